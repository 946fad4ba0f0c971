#include "ime/ui/worddel_layout.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

constexpr int kTab = 0x09, kEnter = 0x0D, kAlt = 0x12, kEsc = 0x1B, kSpace = 0x20, kLeft = 0x25,
              kUp = 0x26, kRight = 0x27, kDown = 0x28;

TEST(WordDelLayoutTest, ABoxIsAtLeast46CharactersWideAndAtMostTheWorkArea) {
  WordDelSizeInput in;
  in.a = 8;
  in.h = 16;
  in.questionExtent = 180;
  in.wordExtent = 20;
  EXPECT_EQ(WordDelBoxSize(in).width, 46 * 8);  // a short word
  in.wordExtent = 400;
  EXPECT_EQ(WordDelBoxSize(in).width, 180 + 400 + 160);
  in.titleExtent = 900;
  EXPECT_EQ(WordDelBoxSize(in).width, 900);
  in.workWidth = 640;
  EXPECT_EQ(WordDelBoxSize(in).width, 640);
  EXPECT_EQ(WordDelBoxSize(in).height, 18 + 2 * (3 + 1 + 48));
  in.workHeight = 50;
  EXPECT_EQ(WordDelBoxSize(in).height, 50);
}

TEST(WordDelLayoutTest, TheQuestionHasNoSpaceAroundTheQuotedWord) {
  const struct {
    std::u16string word, question;
  } kCases[] = {
      {u"汽車", u"“汽車”を削除してもよろしいですか？"},
      {u"ABC", u"“ABC”を削除してもよろしいですか？"},
      {u"", u"“”を削除してもよろしいですか？"},  // the template the box is sized by
  };
  for (const auto& c : kCases) {
    std::u16string q = WordDelQuestion(c.word);
    EXPECT_EQ(q, c.question);
    EXPECT_EQ(q.find_first_of(u" \u3000"), std::u16string::npos) << "no half- or full-width space";
  }
  // The window draws the question in three pieces: they must join the same way.
  EXPECT_EQ(std::u16string(kWordDelOpen) + u"汽車" + kWordDelClose, kCases[0].question);
}

TEST(WordDelLayoutTest, ButtonsSitSideBySideUnderTheMessage) {
  WordDelParts p = WordDelGetParts(400, 130, 18, 16, 8, 16);
  EXPECT_EQ(p.yes, (PopRect{200 - 136, 130 - 8 - 28, 200 - 16, 122}));
  EXPECT_EQ(p.no, (PopRect{216, 94, 336, 122}));
  EXPECT_EQ(p.close, (PopRect{384, 0, 400, 18}));
  EXPECT_EQ(p.message, (PopRect{0, 18, 400, 94}));
}

TEST(WordDelLayoutTest, AWordWiderThanTheBoxIsCut) {
  auto ext = [](int n) { return 10 * n; };
  // Room for the whole word (with the closing text and "...").
  WordDelCut c = WordDelFitWord(5, 50 + 30 + 15, ext, 30, 15);
  EXPECT_EQ(c.keep, 5);
  EXPECT_FALSE(c.cut);
  c = WordDelFitWord(5, 49 + 30 + 15, ext, 30, 15);
  EXPECT_EQ(c.keep, 4);
  EXPECT_TRUE(c.cut);
  c = WordDelFitWord(5, 20, ext, 30, 15);
  EXPECT_EQ(c.keep, 0);
  EXPECT_TRUE(c.cut);
}

TEST(WordDelLayoutTest, KeysDriveTheBox) {
  // Each row: the keys pressed from a fresh question, then the last key's result.
  const struct {
    std::vector<std::pair<int, bool>> keys;
    int answer;
    WordDelKeyResult::Move move;
    int defaultButton;
    bool menuShown, moveMode;
  } kCases[] = {
      {{{'Y', false}}, 225, WordDelKeyResult::kNone, 0, false, false},
      {{{'N', false}}, 224, WordDelKeyResult::kNone, 0, false, false},
      {{{kEsc, false}}, 224, WordDelKeyResult::kNone, 0, false, false},
      {{{kEnter, false}}, 225, WordDelKeyResult::kNone, 0, false, false},  // the default button
      {{{kTab, false}, {kEnter, false}}, 224, WordDelKeyResult::kNone, 1, false, false},
      {{{kRight, false}, {kSpace, false}}, 224, WordDelKeyResult::kNone, 1, false, false},
      {{{kDown, false}, {kUp, false}}, 0, WordDelKeyResult::kNone, 0, false, false},
      // Alt arms; Enter shows the menu; Enter on its item starts the keyboard move.
      {{{kAlt, true}, {kEnter, false}}, 0, WordDelKeyResult::kNone, 0, true, false},
      {{{kAlt, true}, {kEnter, false}, {kEnter, false}}, 0, WordDelKeyResult::kStart, 0, false, true},
      {{{kAlt, true}, {kDown, false}, {'M', false}}, 0, WordDelKeyResult::kStart, 0, false, true},
      // In the move the arrows step, Enter keeps the place, Escape puts the box back.
      {{{kAlt, true}, {kEnter, false}, {kEnter, false}, {kLeft, false}}, 0, WordDelKeyResult::kStep, 0, false, true},
      {{{kAlt, true}, {kEnter, false}, {kEnter, false}, {kEnter, false}}, 0, WordDelKeyResult::kEnd, 0, false, false},
      {{{kAlt, true}, {kEnter, false}, {kEnter, false}, {kEsc, false}}, 0, WordDelKeyResult::kCancel, 0, false, false},
      {{{kAlt, true}, {kEnter, false}, {kEnter, false}, {kSpace, false}}, 0, WordDelKeyResult::kStartMouse, 0, false, true},
      // Escape closes the menu, then disarms, and only then answers.
      {{{kAlt, true}, {kEnter, false}, {kEsc, false}}, 0, WordDelKeyResult::kNone, 0, false, false},
      {{{kAlt, true}, {kEsc, false}}, 0, WordDelKeyResult::kNone, 0, false, false},
      // While armed the arrows left and right do nothing, Tab disarms.
      {{{kAlt, true}, {kRight, false}}, 0, WordDelKeyResult::kNone, 0, false, false},
      {{{kAlt, true}, {kTab, false}, {kTab, false}}, 0, WordDelKeyResult::kNone, 1, false, false},
      // F10 (0x79) and the keypad's minus (0x6D) are not letters.
      {{{0x79, false}}, 0, WordDelKeyResult::kNone, 0, false, false},
  };
  int row = 0;
  for (const auto& k : kCases) {
    WordDelKeyState s;
    WordDelKeyResult r;
    for (auto [vk, sys] : k.keys) r = WordDelKey(&s, vk, sys);
    EXPECT_EQ(r.answer, k.answer) << "row " << row;
    EXPECT_EQ(r.move, k.move) << "row " << row;
    EXPECT_EQ(s.defaultButton, k.defaultButton) << "row " << row;
    EXPECT_EQ(s.menuShown, k.menuShown) << "row " << row;
    EXPECT_EQ(s.moveMode, k.moveMode) << "row " << row;
    ++row;
  }
}

}  // namespace
}  // namespace ovra::ui
