/*
 * Drives an edit model without a window: the model holds text, caret, selection, undo record,
 * limit and scroll, and takes character widths from a function passed to its constructor. The
 * model tests build an edit through one helper, send it typing, key and press calls, and compare
 * the state that results. The last three tests call the free ucsedit functions directly with
 * tables of inputs, so a wrong word stop, hit test or scroll value shows up apart from the model's
 * own state.
 */
#include "common/ucs_edit_model.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra::charpalette {
namespace {

// Half-width characters are 6 pixels wide, the rest 12 (as a 12-pixel Japanese font measures).
int Measure(char16_t c) { return c < 0x100 ? 6 : 12; }

// Even an empty edit goes through SetText, so a test starts with nothing to undo and with the
// caret behind the text.
CUcsEditModel Edit(const std::u16string& text = u"") {
  CUcsEditModel m(Measure);
  m.SetText(text);
  return m;
}

void Type(CUcsEditModel& m, const std::u16string& s) {
  for (char16_t c : s) m.InsertChar(c);
}

TEST(CUcsEditModelTest, UndoRestoresDeletedTypingAndASecondUndoReversesIt) {
  CUcsEditModel m = Edit();
  Type(m, u"ab");
  // Both deletions hit characters typed just before, yet one undo brings them back together and
  // leaves them selected. Undo swaps with its own record instead of stepping further back, so the
  // second call removes ab again and the third restores it.
  EXPECT_TRUE(m.DeleteBackward());
  EXPECT_TRUE(m.DeleteBackward());
  EXPECT_EQ(u"", m.Text());
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(u"ab", m.Text());
  EXPECT_EQ(0, m.SelStart());
  EXPECT_EQ(2, m.SelEnd());
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(u"", m.Text());
  ASSERT_TRUE(m.Undo());  // and back again
  EXPECT_EQ(u"ab", m.Text());
}

TEST(CUcsEditModelTest, UndoOfTypingRemovesWhatWasTyped) {
  CUcsEditModel m = Edit(u"xy");
  m.MoveKey(CUcsEditModel::Key::kEnd, false, false);
  // SetText left no record behind, so the record covers these two characters alone and undoing
  // stops at xy, not at an empty text.
  Type(m, u"12");
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(u"xy", m.Text());
  EXPECT_EQ(2, m.Caret());
}

TEST(CUcsEditModelTest, ForwardAndBackwardDeletionShareOneRecord) {
  CUcsEditModel m = Edit(u"abcd");
  // The caret stands between b and c. A forward deletion goes to the end of the record and a
  // backward one to its front, so c followed by b reads bc, their order in the text.
  m.PressAt(2, false);
  m.DeleteForward();    // c
  m.DeleteBackward();   // b
  EXPECT_EQ(u"ad", m.Text());
  EXPECT_EQ(u"bc", m.UndoText());
  m.Undo();
  EXPECT_EQ(u"abcd", m.Text());
}

TEST(CUcsEditModelTest, TheLimitStopsInsertionAndIsOnlyRaised) {
  CUcsEditModel m = Edit();
  m.SetLimit(4);
  Type(m, u"abcde");
  EXPECT_EQ(u"abcd", m.Text());
  // A selection is replaced, but nothing more is added.
  m.PressAt(1, false);
  // Extends from 1 to 2 and so selects b. X takes its place at an unchanged length of 4; Y then
  // has no selection to replace and is dropped.
  m.PressAt(2, true);
  Type(m, u"XY");
  EXPECT_EQ(u"aXcd", m.Text());

  m.SetLimit(0);
  EXPECT_EQ(4, m.Limit());
  m.SetLimit(3);  // below the length
  EXPECT_EQ(4, m.Limit());
  m.SetLimit(10);
  EXPECT_EQ(10, m.Limit());
}

TEST(CUcsEditModelTest, ACompositionResultIsCutAtTheLimit) {
  CUcsEditModel m = Edit();
  std::u16string result(300, u'あ');
  // The result is true although only 256 of the 300 characters, the limit of a new edit, go in.
  EXPECT_TRUE(m.InsertString(result.c_str(), result.size()));
  EXPECT_EQ(256, m.Length());
  const char16_t withNul[] = {u'a', 0, u'b'};
  CUcsEditModel n = Edit();
  // The count is 3, but the NUL ends the string, so b is not inserted.
  n.InsertString(withNul, 3);
  EXPECT_EQ(u"a", n.Text());
}

TEST(CUcsEditModelTest, WordMovesStopAtClassChanges) {
  CUcsEditModel m = Edit(u"abc あい def");
  ASSERT_EQ(10, m.Length());
  EXPECT_EQ(10, m.Caret());  // setting the text types it
  m.MoveKey(CUcsEditModel::Key::kHome, false, false);
  // Passes abc and then the blanks and kana, which form one run of the same class, and stops at d.
  // From the end, the move left passes def and that same run, down to 3.
  m.MoveKey(CUcsEditModel::Key::kRight, false, true);
  EXPECT_EQ(7, m.Caret());
  m.MoveKey(CUcsEditModel::Key::kEnd, false, false);
  m.MoveKey(CUcsEditModel::Key::kLeft, false, true);
  EXPECT_EQ(3, m.Caret());
  // Half-width katakana count with ASCII.
  EXPECT_FALSE(CUcsEditModel::WordClass(u'ｱ'));
  EXPECT_TRUE(CUcsEditModel::WordClass(u'ア'));
}

TEST(CUcsEditModelTest, ShiftMovesExtendAndShrinkTheSelection) {
  CUcsEditModel m = Edit(u"abcdef");
  m.PressAt(2, false);
  m.MoveKey(CUcsEditModel::Key::kRight, true, false);
  m.MoveKey(CUcsEditModel::Key::kRight, true, false);
  EXPECT_EQ(2, m.SelStart());
  EXPECT_EQ(4, m.SelEnd());
  m.MoveKey(CUcsEditModel::Key::kLeft, true, false);
  EXPECT_EQ(3, m.SelEnd());
  m.MoveKey(CUcsEditModel::Key::kLeft, true, false);
  EXPECT_FALSE(m.HasSelection());
  // The anchor is still at 2 after the selection shrank to nothing, so Home now selects on its
  // other side, 0 to 2.
  m.MoveKey(CUcsEditModel::Key::kHome, true, false);
  EXPECT_EQ(0, m.SelStart());
  EXPECT_EQ(2, m.SelEnd());
  // The caret is at 0 already, but losing the selection counts as a change and gives true. The
  // next call changes nothing and gives false.
  EXPECT_TRUE(m.MoveKey(CUcsEditModel::Key::kHome, false, false));  // drops the selection
  EXPECT_FALSE(m.MoveKey(CUcsEditModel::Key::kHome, false, false));
  CUcsEditModel empty = Edit();
  EXPECT_FALSE(empty.MoveKey(CUcsEditModel::Key::kEnd, false, false));
}

TEST(CUcsEditModelTest, PositionsFollowTheCallersWidths) {
  CUcsEditModel m = Edit(u"aあb");
  EXPECT_EQ(1, m.XOf(0));
  EXPECT_EQ(7, m.XOf(1));
  EXPECT_EQ(19, m.XOf(2));
  m.ScrollToCaret(0, 100);  // scroll 1: client x = index x + 1
  EXPECT_EQ(1, m.IndexAt(8 + 1));   // left half of あ
  EXPECT_EQ(2, m.IndexAt(14 + 1));  // right half
  EXPECT_EQ(3, m.IndexAt(500));
}

TEST(CUcsEditModelTest, ScrollingKeepsTheCaretInView) {
  CUcsEditModel m = Edit();
  Type(m, std::u16string(20, u'x'));  // caret x = 121
  ASSERT_TRUE(m.ScrollToCaret(0, 99));  // w = 100: the caret comes to three quarters
  // The caret x of 121 needs scroll -46 to appear at 75. A repeated call then finds it in view and
  // reports no change.
  EXPECT_EQ(75, m.XOf(m.Caret()) + m.Scroll());
  EXPECT_FALSE(m.ScrollToCaret(0, 99));
  m.MoveKey(CUcsEditModel::Key::kHome, false, false);
  ASSERT_TRUE(m.ScrollToCaret(0, 99));
  EXPECT_EQ(0, m.Scroll());
  m.MoveKey(CUcsEditModel::Key::kEnd, false, false);
  m.ScrollToCaret(0, 99);
  m.PressAt(10, false);  // x 61, in view at -? depends on scroll; move left past the edge
  m.MoveKey(CUcsEditModel::Key::kHome, false, false);
  m.MoveKey(CUcsEditModel::Key::kRight, false, false);
  // End had left the scroll at -46. The caret is now at index 1, x 7, which would show at -39, so
  // the view returns to scroll 0.
  m.ScrollToCaret(0, 99);
  EXPECT_GT(m.XOf(m.Caret()) + m.Scroll(), 0);
}

TEST(CUcsEditModelTest, SetTextDropsControlsAndResetsTheRecord) {
  CUcsEditModel m = Edit();
  Type(m, u"zz");
  EXPECT_TRUE(m.Modified());
  m.SetText(u"a\tb\nc");
  EXPECT_EQ(u"abc", m.Text());
  EXPECT_FALSE(m.Modified());
  EXPECT_FALSE(m.Undo());
  m.SelectAll();
  EXPECT_EQ(u"abc", m.SelectedText());
  m.PressAt(1, false);
  m.SelectWordAtCaret();
  EXPECT_EQ(u"abc", m.SelectedText());
}

// The line rules both edit controls take from ucsedit: word stops, hit test and caret scrolling.
TEST(UcsEditLineTest, WordStops) {
  const std::u16string text = u"abc あい def";  // classes 000 1111 000 (the blanks are class 1)
  const int n = static_cast<int>(text.size());
  const struct {
    // Index 20 lies past the 10 characters and gives the same stops as the end of the text.
    int from, left, right;
  } rows[] = {{0, 0, 7}, {1, 0, 7}, {3, 0, 7}, {7, 3, 10}, {8, 3, 10}, {10, 3, 10}, {20, 3, 10}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.left, ucsedit::WordLeft(text.data(), n, r.from)) << r.from;
    EXPECT_EQ(r.right, ucsedit::WordRight(text.data(), n, r.from)) << r.from;
  }
  EXPECT_EQ(0, ucsedit::WordLeft(text.data(), 0, 0));
  EXPECT_EQ(0, ucsedit::WordRight(text.data(), 0, 0));
  // Half-width katakana count with ASCII, full-width characters with the blank.
  const struct {
    char16_t c;
    bool cls;
  } classes[] = {{u' ', true},  {u'a', false}, {u'\x80', false}, {u'\x81', true},
                 {u'ｱ', false}, {u'\xFF60', false}, {u'\xFF9F', false}, {u'\xFFA0', true},
                 {u'ア', true}};
  for (const auto& c : classes) EXPECT_EQ(c.cls, ucsedit::WordClass(c.c)) << int(c.c);
}

TEST(UcsEditLineTest, HitTestAndPositions) {
  const int16_t widths[] = {6, 12, 6};  // "aあb": cells 1-6, 7-18, 19-24
  // The middle of a cell decides: in cell 1-6, x 3 still gives index 0 and x 4 gives 1. Positions
  // outside the line clamp to 0 or to the length.
  const struct {
    int x, index;
  } rows[] = {{-50, 0}, {0, 0}, {1, 0}, {3, 0}, {4, 1}, {12, 1}, {13, 2}, {18, 2},
              {19, 2}, {22, 3}, {25, 3}, {500, 3}};
  for (const auto& r : rows) EXPECT_EQ(r.index, ucsedit::HitTest(widths, 3, r.x)) << r.x;
  EXPECT_EQ(0, ucsedit::HitTest(widths, 0, 10));
  const int xs[] = {1, 7, 19, 25, 25};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(xs[i], ucsedit::XOf(widths, 3, i)) << i;
}

TEST(UcsEditLineTest, ScrollForCaret) {
  // View 0..99 (w = 100).
  const struct {
    // The caret shows at caretX + scroll. At 98 it moves to 75, so the scroll is 75 - 98 = -23; at
    // the left edge, x 30 goes to 25 with scroll -5.
    int caretX, scroll, next;
    const char* what;
  } rows[] = {
      {50, 1, 1, "inside: no move"},
      {97, 0, 0, "at the last position that stays"},
      {98, 0, -23, "past the right edge: to three quarters"},
      {121, 1, -46, "far right"},
      {30, -30, -5, "at the left edge, far enough in: to a quarter"},
      {20, -20, 0, "at the left edge near the start: back to the start"},
      {25, -40, 0, "a quarter exactly is near the start"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.next, ucsedit::ScrollForCaret(r.caretX, r.scroll, 0, 99)) << r.what;
  }
}

}  // namespace
}  // namespace ovra::charpalette
