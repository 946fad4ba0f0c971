/*
 * Checks the arithmetic and lookup tables behind the tool bar, the key guide, edge docking, mask
 * shapes, label fitting and the notification-area icon, with GoogleTest and no window. Most cases
 * are tables of inputs with worked results, looped over so that a failure prints its own input.
 * The strip tests share a fixture that lends its buttons to a strip and then reads the layout back
 * from those same buttons. The label tests replace font measuring with fixed character widths, so
 * every expected width can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ime/ui/bar_item.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/bar_strip.h"

namespace ovra::ui {
namespace {

// The first two numbers are the small width and height, the next two the large ones. A button's
// rectangle is two pixels more each way: 19 x 17 gives 21 x 19, and 27 x 25 gives 29 x 27.
const BARITEMTEMPLATE kFunc = {19, 17, 27, 25, 65, "B41", 0, 0, 0};
const BARITEMTEMPLATE kNoBitmap = {19, 17, 27, 25, 5, nullptr, 0, 0, 0};

TEST(CBarButtonTest, TemplateSizesLargeAndVertical) {
  CBarFuncButton b;
  b.Reset();
  b.LoadTemplate(kFunc);
  EXPECT_EQ(b.GetRect(), (BarRect{0, 0, 21, 19}));
  EXPECT_TRUE(b.Visible());
  b.SetVertical(true);
  EXPECT_EQ(b.GetRect(), (BarRect{0, 0, 19, 21})) << "a 19 x 17 item turned is 19 high, 17 wide";
  // Size and direction are set independently here: the turned button takes the large size and
  // stays turned, and turning it back keeps the large size.
  b.SetLarge(true);
  EXPECT_EQ(b.GetRect(), (BarRect{0, 0, 27, 29})) << "large sizes, still turned";
  b.SetVertical(false);
  EXPECT_EQ(b.GetRect(), (BarRect{0, 0, 29, 27}));
  EXPECT_STREQ(b.Bitmap(), "B41");
  EXPECT_EQ(b.Number(), 65);
}

TEST(CBarButtonTest, AnItemWithoutBitmapIsHiddenAndNeverHit) {
  CBarButton b;
  b.LoadTemplate(kNoBitmap);
  // Placing the item does not make up for the null bitmap: it stays invisible, and a point inside
  // its rectangle misses.
  b.Place(BarRect{0, 0, 21, 19}, true);
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(b.HitTest(5, 5), 0);
  CBarButton shown;
  shown.LoadTemplate(kFunc);
  EXPECT_EQ(shown.HitTest(5, 5), 0) << "not placed yet";
  shown.Place(BarRect{10, 0, 31, 19}, true);
  // The hit test uses the placed rectangle, left edge included: x 10 hits, while 31 = 10 + 21
  // already misses.
  EXPECT_EQ(shown.HitTest(10, 0), 1);
  EXPECT_EQ(shown.HitTest(31, 0), 0) << "right edge exclusive";
}

TEST(CBarButtonTest, VariantsResetTheirFlagsAndCursors) {
  CBarTrayButton tray;
  CBarHandle handle;
  CBarLamp lamp;
  CBarResizeHandle resize;
  CBarScrollArrow arrow;
  CBarKeyButton key;
  // Flags and cursors are read only after Reset, which gives each variant its own values.
  tray.Reset(), handle.Reset(), lamp.Reset(), resize.Reset(), arrow.Reset(), key.Reset();
  EXPECT_EQ(tray.Flags(), kBarActTray);
  EXPECT_EQ(handle.Flags(), kBarActMoveHandle);
  EXPECT_EQ(handle.GetCursor(), kCursorHandOpen);
  EXPECT_EQ(handle.offset, 1);
  EXPECT_EQ(lamp.GetCursor(), kCursorLamp);
  EXPECT_EQ(resize.Flags(), kBarActResizeEnd);
  EXPECT_EQ(resize.GetCursor(), kCursorSizeWE);
  resize.SetVerticalResize(true);
  EXPECT_EQ(resize.GetCursor(), kCursorSizeNS);
  EXPECT_EQ(arrow.Flags(), kBarActScrollForward);
  EXPECT_EQ(key.Flags(), kBarActToggle);
  key.SetCursor(0x10000 | kCursorHandClosed);
  EXPECT_EQ(key.GetCursor(), kCursorHandClosed) << "only the low 16 bits are kept";
}

// Six identical buttons, each 21 x 19 when lying flat, so expected positions are multiples of 21.
// GoogleTest builds a new fixture for every test, so no scroll position or margin carries over
// from one to the next.
class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      items_[i].Reset();
      items_[i].LoadTemplate(kFunc);
      ptrs_[i] = &items_[i];
    }
    // The strip works on the fixture's own buttons through these pointers, which is why the tests
    // can read positions and visibility directly from items_.
    strip_.SetItems(ptrs_, 6);
  }
  int VisibleCount() {
    int n = 0;
    for (auto& item : items_) n += item.Visible() ? 1 : 0;
    return n;
  }
  CBarFuncButton items_[6];
  CBarButton* ptrs_[6];
  CBarStrip strip_;
};

TEST_F(StripTest, PackingHidesWhatDoesNotFit) {
  // The strip runs from x 10 to 78. Three buttons take 63 pixels, and the 5 left over cannot hold
  // a fourth, so the last three are hidden. The shown ones start at 10, 31 and 52.
  strip_.SetRect(BarRect{10, 1, 10 + 3 * 21 + 5, 20});
  EXPECT_EQ(VisibleCount(), 3);
  EXPECT_EQ(items_[0].GetRect(), (BarRect{10, 1, 31, 20}));
  EXPECT_EQ(items_[2].GetRect().left, 52);
  EXPECT_EQ(strip_.LastVisible(), -1) << "without scrolling";
  EXPECT_EQ(strip_.HitTest(55, 5), &items_[2]);
  // x 80 is past the strip's right edge at 78, where the fourth button would have been.
  EXPECT_EQ(strip_.HitTest(80, 5), nullptr);
  strip_.SetVisible(false);
  EXPECT_EQ(strip_.HitTest(15, 5), nullptr) << "a hidden strip hits nothing";
}

TEST_F(StripTest, ScrollingShowsArrowsAndMovesByOne) {
  strip_.EnableScrolling(true);
  // Each arrow is 11 pixels long, and ArrowLength reports both together. Adding them to the width
  // leaves room for exactly three buttons between them.
  int32_t arrows = 2 * 11;
  strip_.SetRect(BarRect{0, 0, arrows + 3 * 21, 19});
  EXPECT_TRUE(strip_.BackShown());
  EXPECT_EQ(strip_.ArrowLength(), arrows);
  EXPECT_EQ(VisibleCount(), 3);
  EXPECT_EQ(strip_.LastVisible(), 2);
  EXPECT_EQ(strip_.Scroll(true), 0) << "already at the first item";
  EXPECT_EQ(strip_.FirstVisible(), 0);
  // Scroll(true) goes back and Scroll(false) goes forward. The result is 1 when the first index
  // moved and 0 when it was already at that end. The buttons are checked after Relayout has placed
  // them for the new index.
  EXPECT_EQ(strip_.Scroll(false), 1);
  strip_.Relayout();
  EXPECT_FALSE(items_[0].Visible());
  EXPECT_TRUE(items_[1].Visible());
  EXPECT_EQ(items_[1].GetRect().left, 11) << "right behind the back arrow";
  EXPECT_EQ(strip_.HitTest(2, 5), &strip_.BackArrow());
  // The first index never passes the point where the last items fill the strip.
  strip_.SetFirstVisible(5);
  // With six buttons and room for three, the first index can be at most 6 - 3 = 3, so the 5 set
  // above comes back as 3 after the layout.
  strip_.Relayout();
  EXPECT_EQ(strip_.FirstVisible(), 3);
  // When the row reaches the end of the list, LastVisible is the item count, one past the last
  // index. Earlier, with more items to come, it was the index of the last shown button, 2.
  EXPECT_EQ(strip_.LastVisible(), 6) << "every item from the first fitted";
  EXPECT_EQ(strip_.Scroll(false), 0);
}

TEST_F(StripTest, EmptyStripWithScrollingStillShowsArrows) {
  strip_.SetItems(nullptr, 0);
  strip_.EnableScrolling(true);
  strip_.SetRect(BarRect{0, 0, 100, 19});
  EXPECT_TRUE(strip_.BackShown());
  EXPECT_TRUE(strip_.ForwardShown());
  EXPECT_EQ(strip_.ItemAt(-1), nullptr);
}

TEST_F(StripTest, TurningTheStripExchangesWidthAndHeight) {
  strip_.LayoutDefault(false);
  EXPECT_EQ(items_[1].GetRect(), (BarRect{21, 0, 42, 19}));
  EXPECT_EQ(strip_.SetVertical(true), 0);
  // No Relayout is called in between: SetVertical places the buttons again itself. The second
  // button moves from 21 pixels right of the start to 21 pixels below it.
  EXPECT_EQ(items_[1].GetRect(), (BarRect{0, 21, 19, 42}));
  EXPECT_STREQ(strip_.BackArrow().Bitmap(), "BMBTN21H");
}

TEST_F(StripTest, SpreadLayoutShareEvenly) {
  strip_.SetSpread(true);
  strip_.SetRect(BarRect{0, 0, 200, 19});
  EXPECT_EQ(items_[0].GetRect().Width(), 34) << "200 / 6 = 33 rest 2: the first two get one more";
  EXPECT_EQ(items_[1].GetRect().Width(), 34);
  EXPECT_EQ(items_[2].GetRect().Width(), 33);
  // Two buttons of 34 and four of 33 make exactly 200, so the spread row ends at the strip's edge
  // with no gap.
  EXPECT_EQ(items_[5].GetRect().right, 200);
}

// The spread layout shares the room between the margins; turning scrolling off hides both
// arrows again and starts from the first item.
TEST_F(StripTest, MarginsAndScrollingOff) {
  strip_.SetSpread(true);
  strip_.SetMargins(8, 4);
  // The strip is 192 wide. Less the margins of 8 and 4, that leaves 180, or 30 for each button, so
  // the first spans 8 to 38 and the last ends at 188.
  strip_.SetRect(BarRect{0, 0, 8 + 6 * 30 + 4, 19});
  EXPECT_EQ(items_[0].GetRect().left, 8);
  EXPECT_EQ(items_[0].GetRect().right, 38);
  EXPECT_EQ(items_[5].GetRect().right, 8 + 6 * 30);
  strip_.SetSpread(false);
  strip_.SetMargins(0, 0);
  strip_.EnableScrolling(true);
  strip_.SetRect(BarRect{0, 0, 2 * 11 + 3 * 21, 19});
  // Moves the first index to 1, so that the 0 expected after scrolling is switched off proves a
  // reset and not just the starting value.
  EXPECT_EQ(strip_.Scroll(false), 1);
  strip_.Relayout();
  ASSERT_TRUE(strip_.BackShown());
  strip_.EnableScrolling(false);
  strip_.Relayout();
  EXPECT_FALSE(strip_.BackShown());
  EXPECT_FALSE(strip_.ForwardShown());
  EXPECT_FALSE(strip_.BackArrow().Visible());
  EXPECT_FALSE(strip_.ForwardArrow().Visible());
  EXPECT_EQ(strip_.FirstVisible(), 0);
  EXPECT_TRUE(items_[0].Visible());
  EXPECT_EQ(strip_.LastVisible(), -1);
}

TEST(ToolBarModelTest, ButtonCounts) {
  struct Case {
    int32_t shown;
    int configured;
    // Mode buttons first, then function buttons. The mode count stays between 3 and 4. The
    // function count is the smaller of shown minus four and the configured number, and not below
    // 0: 6 shown with 9 configured gives 4 and 2, 10 shown with 3 configured gives 4 and 3, and -5
    // shown still gives 3 and 0.
    ToolBarCounts expected;
  } cases[] = {
      {6, 1, {4, 1}},  {6, 9, {4, 2}},  {2, 9, {3, 0}},  {4, 0, {4, 0}},
      {68, 64, {4, 64}}, {10, 3, {4, 3}}, {-5, 9, {3, 0}},
      // Exactly five: four mode buttons and the first function button.
      {5, 9, {4, 1}},  {5, 1, {4, 1}},  {5, 0, {4, 0}},  {3, 9, {3, 0}},
      {69, 64, {4, 64}}, {68, 70, {4, 64}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonCounts(c.shown, c.configured), c.expected) << c.shown << "/" << c.configured;
  // A negative setting gives the default of 9 buttons, and a setting above 64 is cut to 64.
  EXPECT_EQ(ConfiguredButtonCount(-1), 9);
  EXPECT_EQ(ConfiguredButtonCount(100), 64);
}

TEST(ToolBarModelTest, FunctionButtonBitmapNames) {
  // The middle of the name is the button number in hexadecimal: 65 is 41 and 176 is B0. The first
  // flag changes the leading B to L, and the second appends G.
  EXPECT_EQ(FunctionButtonBitmap(65, false, false), "B41");
  EXPECT_EQ(FunctionButtonBitmap(65, true, true), "L41G");
  EXPECT_EQ(FunctionButtonBitmap(176, false, true), "BB0G");
}

TEST(ToolBarModelTest, ModeButtonPictures) {
  struct Case {
    // The second word chooses the first button's picture. Adding 8 to a kind changes it: 2 gives
    // BMBtn2 but 10 gives BMBtn3, and 4 gives BMBtn4 but 12 gives BMBtn5. Adding 0x20 to 4 or 12
    // selects the BMBTN5 forms. The 0x10 bit leaves the first picture alone but switches the
    // second to BMBtn9, although the third word is 0.
    ModeWords w;
    const char* b1;
    const char* b2;
    const char* b3;
  } cases[] = {
      {{1, 1, 0, 1, 0, 0}, "BMBtn1", "BMBtn6", "BMBtn11"},
      {{1, 2, 1, 0, 0, 0}, "BMBtn2", "BMBtn8", "BMBtn12"},
      {{1, 4, 2, 1, 0, 0}, "BMBtn4", "BMBtn7", "BMBtn11"},
      {{1, 10, 0, 1, 0, 0}, "BMBtn3", "BMBtn6", "BMBtn11"},
      {{1, 12, 0, 1, 0, 0}, "BMBtn5", "BMBtn6", "BMBtn11"},
      {{1, 0x20 | 4, 0, 1, 0, 0}, "BMBTN5_1", "BMBtn6", "BMBtn11"},
      {{1, 0x28 | 4, 0, 1, 0, 0}, "BMBTN5_2", "BMBtn6", "BMBtn11"},
      {{1, 0x11, 0, 1, 0, 0}, "BMBtn1", "BMBtn9", "BMBtn11"},
  };
  for (const Case& c : cases) {
    ModeButtonLook look = ModeButtons(c.w, true, true, false, false, false, false);
    EXPECT_EQ(look.bitmap[0], c.b1) << c.w.charKindFlags;
    EXPECT_EQ(look.bitmap[1], c.b2);
    EXPECT_EQ(look.bitmap[2], c.b3);
    EXPECT_TRUE(look.show[0] && look.show[1]);
  }
}

TEST(ToolBarModelTest, OtherInputModesHideTheFirstTwoButtons) {
  ModeWords symbol;
  symbol.inputMode = 4;
  ModeButtonLook look = ModeButtons(symbol, true, true, false, false, false, false);
  EXPECT_EQ(look.bitmap[2], "BMBtn14");
  EXPECT_FALSE(look.show[0]);
  EXPECT_FALSE(look.show[1]);
  EXPECT_TRUE(look.wideThird);
  ModeWords code;
  code.inputMode = 3;
  EXPECT_EQ(ModeButtons(code, true, true, false, false, false, false).bitmap[2], "BMBtn19");
  ModeWords half;
  half.inputMode = 2;
  half.halfMode = 3;
  half.symbolForm = 128;
  // The last two flags are both set here, and the picture name ends in LH.
  EXPECT_EQ(ModeButtons(half, true, true, false, false, true, true).bitmap[2], "BMBtn17_1LH");
}

TEST(ToolBarModelTest, ClosedAndMissingContextsTakeTheGrayForms) {
  ModeWords w;
  // A context that exists but is closed: the mode button takes the gray picture, whose name ends
  // in G, while the label keeps its plain name.
  ModeButtonLook closed = ModeButtons(w, true, false, true, false, false, false);
  EXPECT_EQ(closed.bitmap[0], "BMBtn1G");
  EXPECT_EQ(closed.bitmap[3], "BMLbl1") << "the lock label is gray only without a context";
  ModeButtonLook none = ModeButtons(w, false, false, false, true, true, false);
  EXPECT_EQ(none.bitmap[3], "BMLbl3LG");
}

TEST(GuideModelTest, KeyCountsAndRowCodes) {
  // 15 keys for the keyboards with F13-F15, 12 for every other type, neighbours included.
  const struct {
    // The whole value is compared, not just its low byte: 0x0D06 has 15 keys but 0x1D06 has 12.
    // Among the negative values tested, -2 alone gives 15.
    int32_t type;
    int keys;
  } kCases[] = {
      {0x0D01, 15}, {0x0D04, 15}, {0x0D06, 15}, {0x0D07, 15}, {-2, 15},
      {0x0D00, 12}, {0x0D02, 12}, {0x0D03, 12}, {0x0D05, 12}, {0x0D08, 12}, {-1, 12},
      {-3, 12},     {0, 12},      {1, 12},      {7, 12},      {13, 12},     {15, 12},
      {0x0501, 12}, {0x1D06, 12},
  };
  for (const auto& c : kCases) EXPECT_EQ(GuideKeyCount(c.type), c.keys) << std::hex << c.type;
  uint16_t row[60];
  for (int i = 0; i < 60; ++i) row[i] = uint16_t(i);
  int32_t codes[kGuideMaxKeys];
  // A row holds four groups of 15 codes, so group 2 covers entries 30 to 44.
  GuideRowCodes(row, 2, codes);
  EXPECT_EQ(codes[0], 30);
  EXPECT_EQ(codes[14], 44);
  // Without a row the codes are -1, the mark for no code.
  GuideRowCodes(nullptr, 0, codes);
  EXPECT_EQ(codes[3], -1);
  // Widened to 32 bits this must stay 65535. If it were sign-extended it would become -1 and look
  // like a missing code.
  row[15] = 0xFFFF;
  GuideRowCodes(row, 1, codes);
  EXPECT_EQ(codes[0], 0xFFFF) << "codes are unsigned 16-bit";
}

TEST(EdgeModelTest, EdgesFromPointsAndTurns) {
  // Edges are numbered 0 left, 1 top, 2 right and 3 bottom.
  ScreenRect area{0, 0, 1000, 600};
  EXPECT_EQ(EdgeFromPoint(500, 300, area), 2) << "the centre itself reads as right";
  EXPECT_EQ(EdgeFromPoint(500, 10, area), 1);
  EXPECT_EQ(EdgeFromPoint(500, 590, area), 3);
  EXPECT_EQ(EdgeFromPoint(10, 300, area), 0);
  // The point lies right of and above the centre. The flag decides which of the two sides wins:
  // true gives the right edge, false the top.
  EXPECT_EQ(ChooseEdge(800, 100, area, true), 2);
  EXPECT_EQ(ChooseEdge(800, 100, area, false), 1);
  EXPECT_EQ(NormalizeEdge(7), 3);
  // The four turns with valid edges each go one step on: top to right, bottom to left, left to top
  // and right to bottom. The out-of-range 9 ends at the bottom edge.
  EXPECT_EQ(TurnEdge(1, true), 2);
  EXPECT_EQ(TurnEdge(3, true), 0);
  EXPECT_EQ(TurnEdge(0, false), 1);
  EXPECT_EQ(TurnEdge(2, false), 3);
  EXPECT_EQ(TurnEdge(9, false), 3);
  // The 200 x 23 rectangle becomes 23 x 200 and keeps its top right corner: left is 300 - 23 = 277
  // and bottom is 50 + 200 = 250.
  EXPECT_EQ(QuarterTurn(ScreenRect{100, 50, 300, 73}), (ScreenRect{277, 50, 300, 250}));
  EXPECT_EQ(StripAlongEdge(ScreenRect{0, 0, 800, 600}, 3, 23), (ScreenRect{0, 577, 800, 600}));
  EXPECT_EQ(StripAlongEdge(ScreenRect{0, 0, 800, 600}, 0, 31), (ScreenRect{0, 0, 31, 600}));
}

TEST(MaskModelTest, Rectangles) {
  EXPECT_TRUE(MaskRectangles(4, 3, std::vector<uint8_t>(12, 0), false).empty())
      << "an all-white mask has no shape";
  // The window is one pixel larger than the mask on every side, so mask cell (0, 0) lies at (1,
  // 1). The last argument adds the border pieces; the shift by one applies without them too.
  std::vector<BarRect> box = MaskRectangles(3, 2, std::vector<uint8_t>(6, 1), true);
  ASSERT_EQ(box.size(), 5u) << "one merged rectangle and the four border pieces";
  EXPECT_EQ(box[0], (BarRect{1, 1, 4, 3}));
  int area = 0;
  for (const BarRect& r : box) area += r.Width() * r.Height();
  EXPECT_EQ(area, 5 * 4) << "the pieces tile the 5 x 4 window without overlap";
  // A one-pixel vertical line in a wide mask merges into one rectangle.
  std::vector<uint8_t> line(6 * 4, 0);
  for (int y = 0; y < 4; ++y) line[size_t(y) * 6 + 2] = 1;
  std::vector<BarRect> merged = MaskRectangles(6, 4, line, false);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0], (BarRect{3, 1, 4, 5}));
  // A tall mask is scanned by columns.
  std::vector<uint8_t> tall(2 * 5, 1);
  // Clears the left cell of the middle row. The left column splits into rows 0 to 1 and rows 3 to
  // 4, and the right column stays whole, which makes three rectangles.
  tall[2 * 2 + 0] = 0;
  EXPECT_EQ(MaskRectangles(2, 5, tall, false).size(), 3u);
}

// Every character 12 pixels wide, the ellipsis too: widths in whole characters.
int TwelvePerCharacter(const std::u16string& text, void*) {
  int n = 0;
  // A high surrogate with a unit after it advances by two units but counts once, so a character
  // outside the BMP is also 12 wide.
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ++i;
  return n * 12;
}

TEST(LabelModelTest, FittedLabelsKeepAMarkWhereTheyAreCut) {
  struct Case {
    const char16_t* label;
    // The full label needs 9 x 12 = 108. At 107 the mark takes 12 and the remaining 95 holds seven
    // characters. At 23 there is no room for a character and the mark, so a single character
    // stands alone; at 11 nothing fits. The cut flag is set in those cases as well, although no
    // mark is shown.
    int room;
    const char16_t* shown;
    bool cut;
  } cases[] = {
      {u"入力モードメニュー", 108, u"入力モードメニュー", false},
      {u"入力モードメニュー", 107, u"入力モードメニ…", true},
      {u"入力モードメニュー", 48, u"入力モ…", true},
      {u"入力モードメニュー", 24, u"入…", true},
      {u"入力モードメニュー", 23, u"入", true},  // not even one character and the mark
      {u"入力モードメニュー", 11, u"", true},
      {u"\U00020B9F\U00020B9F変換", 36, u"\U00020B9F\U00020B9F…", true},  // pairs stay whole
      {u"", 0, u"", false},
  };
  for (const Case& c : cases) {
    FittedLabel f = FitLabel(c.label, c.room, TwelvePerCharacter, nullptr, u'…');
    EXPECT_EQ(f.text, std::u16string(c.shown)) << c.room;
    EXPECT_EQ(f.cut, c.cut) << c.room;
    EXPECT_LE(TwelvePerCharacter(f.text, nullptr), std::max(c.room, 0));
  }
}

TEST(LabelModelTest, RoomKeepsDifferentLabelsApart) {
  struct Case {
    std::vector<std::u16string> labels;
    int least;
    // The least room is the shared start, one differing character and the mark: カーソル is four
    // characters, so 4 + 1 + 1 gives 72. When one label is the start of the other, showing the
    // shorter one whole is enough: 36 for ヘルプ. With nothing to tell apart, the given least room is
    // returned.
    int room;
  } cases[] = {
      // F2 and F4 of a conversion: three characters and the mark tell them apart.
      {{u"入力モードメニュー", u"入力文字メニュー", u"ヘルプ"}, 0, 48},
      // A label as short as the cut form of the others is shown whole.
      {{u"半角変換", u"半角英数変換"}, 0, 48},
      {{u"カーソル後移動", u"カーソル前移動"}, 0, 72},
      {{u"再変換", u"単語登録"}, 0, 24},
      {{u"再変換", u"再変換", u""}, 30, 30},  // repeats and empty keys do not count
      {{u"ヘルプ", u"ヘルプ表示"}, 0, 36},     // one label is the start of the other
      {{}, 19, 19},
  };
  for (const Case& c : cases) {
    int room = DistinctLabelRoom(c.labels, c.least, TwelvePerCharacter, nullptr, u'…');
    EXPECT_EQ(room, c.room) << std::string(c.labels.empty() ? "" : "case");
    // In that room the fitted labels differ wherever the labels differ.
    for (size_t i = 0; i < c.labels.size(); ++i)
      for (size_t j = 0; j < c.labels.size(); ++j)
        if (c.labels[i] != c.labels[j] && !c.labels[i].empty() && !c.labels[j].empty())
          EXPECT_NE(FitLabel(c.labels[i], room, TwelvePerCharacter, nullptr, u'…').text,
                    FitLabel(c.labels[j], room, TwelvePerCharacter, nullptr, u'…').text);
  }
}

TEST(LabelModelTest, LabelsAlikeAtTheirStartKeepTheirEnds) {
  auto texts = [](const std::vector<std::u16string>& labels, int room) {
    std::vector<std::u16string> out;
    for (const FittedLabel& f : FitLabelsApart(labels, room, TwelvePerCharacter, nullptr, u'…')) out.push_back(f.text);
    return out;
  };
  struct Case {
    std::vector<std::u16string> labels;
    int room;
    // In 60 pixels the starts would all read カーソル…, so the room is split into one leading
    // character, the mark and three from the end. ヘルプ needs 36 and is left whole.
    std::vector<std::u16string> shown;
  } cases[] = {
      {{u"カーソル後移動", u"カーソル前移動", u"カーソル末尾移動", u"ヘルプ", u""},
       60,
       {u"カ…後移動", u"カ…前移動", u"カ…尾移動", u"ヘルプ", u""}},
      // Too narrow for the first character as well: the ellipsis and the ends.
      {{u"カーソル後移動", u"カーソル前移動"}, 48, {u"…後移動", u"…前移動"}},
      // Labels apart at their start keep their start.
      {{u"入力モードメニュー", u"入力文字メニュー"}, 48, {u"入力モ…", u"入力文…"}},
      // Ends alike too: nothing better than the starts.
      {{u"入力モードメニュー", u"入力文字メニュー"}, 36, {u"入力…", u"入力…"}},
      // The same label twice is not a clash.
      {{u"カーソル後移動", u"カーソル後移動"}, 60, {u"カーソル…", u"カーソル…"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.labels, c.room), c.shown) << c.room;
}

TEST(LabelModelTest, KeysShareWhatTheWorkAreaLeaves) {
  EXPECT_EQ(KeyLengthWithin(71, 12, 24, 1280), 71) << "room enough";
  EXPECT_EQ(KeyLengthWithin(120, 12, 24, 1280), 104) << "(1280 - 24) / 12";
  EXPECT_EQ(KeyLengthWithin(120, 12, 24, 1268), 103);
  // The margin comes off the work area first: (100 - 24) / 15 is 5, rounded down.
  EXPECT_EQ(KeyLengthWithin(37, 15, 24, 100), 5);
  // The margin is larger than the area, and the length stops at 1 instead of going negative.
  EXPECT_EQ(KeyLengthWithin(37, 15, 200, 100), 1);
  // With no keys there is nothing to divide by, and the wanted length comes back unchanged.
  EXPECT_EQ(KeyLengthWithin(37, 0, 24, 100), 37);
}

TEST(LabelModelTest, PrefixOfWholeCharacters) {
  std::u16string text = u"変換\U00020B9FA";  // a character outside the BMP takes two units
  auto width = [](size_t units) { return int(units) * 6; };
  EXPECT_EQ(FitLabelPrefix(text, 30, width), 5u);
  // Three units, 18 pixels, would fit, but the third is the first half of the pair, so the prefix
  // stops at two.
  EXPECT_EQ(FitLabelPrefix(text, 23, width), 2u) << "the pair is not split";
  EXPECT_EQ(FitLabelPrefix(text, 5, width), 0u);
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

TEST(TrayModelTest, ModeIconIndexOfTheContext) {
  EXPECT_EQ(ModeIconIndex(nullptr), kTrayModeOff);
  EXPECT_EQ(TrayMode(ModeIconIndex(nullptr)).icon, 123) << "日本語入力ｵﾌ";
  IMCPRIVATE p{};
  // Has to be set before the mode fields count: with engineState 0 the result is the off record
  // whatever the input mode, as the end of this test shows.
  p.engineState = 1;
  p.inputMode = 1;
  struct Case {
    // The low bits of flags give the kind, and adding 8 gives its half-width form: 2 is record 3
    // and 10 is record 4. With 0x10 set the record follows fixed, and with 0x20 set it follows
    // alpha.
    int32_t flags, kind, fixed, alpha;
    int expected;
  } kanji[] = {
      {1, 1, 0, 0, 2},   {2, 2, 0, 0, 3},    {10, 4, 0, 0, 4},   {4, 3, 0, 0, 5},
      {12, 5, 0, 0, 6},  {0x11, 0, 1, 0, 7}, {0x10, 0, 4, 0, 9}, {0x10, 0, 5, 0, 11},
      {0x24, 0, 0, 3, 12}, {0x2C, 0, 0, 5, 13},
  };
  for (const Case& c : kanji) {
    p.charKindFlags = c.flags, p.charKind = c.kind, p.fixedCharKind = c.fixed, p.alphaKind = c.alpha;
    EXPECT_EQ(ModeIconIndex(&p), c.expected) << c.flags;
  }
  // The character fields still hold the last case's values; in this mode the record comes from
  // halfMode and accentKind instead.
  p.inputMode = 2;
  p.halfMode = 0;
  EXPECT_EQ(ModeIconIndex(&p), 14);
  p.halfMode = 3;
  EXPECT_EQ(ModeIconIndex(&p), 16);
  p.accentKind = 128;
  EXPECT_EQ(ModeIconIndex(&p), 19);
  EXPECT_EQ(std::u16string(TrayMode(19).tip), u"N独語半角入力");
  p.inputMode = 4;
  EXPECT_EQ(ModeIconIndex(&p), 21);
  p.inputMode = 3;
  EXPECT_EQ(ModeIconIndex(&p), 22);
  p.engineState = 0;
  EXPECT_EQ(ModeIconIndex(&p), kTrayModeOff);
  // An index outside the table gets the icon of the off record.
  EXPECT_EQ(TrayMode(99).icon, 123);
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// The icon and tip of every input mode of the notification area, by record.
TEST(TrayModelTest, EveryRecordOfTheModeTable) {
  const struct {
    int index, icon;
    const char16_t* tip;
  } kCases[] = {
      {0, 101, u""},              {1, 124, u"OVRA13"},         {2, 111, u"ひらがな"},
      {3, 118, u"全角ｶﾀｶﾅ"},     {4, 117, u"半角ｶﾀｶﾅ"},       {5, 105, u"全角英数"},
      {6, 104, u"半角英数"},      {7, 114, u"ひらがな固定"},   {8, 116, u"全角ｶﾀｶﾅ固定"},
      {9, 115, u"半角ｶﾀｶﾅ固定"}, {10, 113, u"全角英数固定"},  {11, 112, u"半角英数固定"},
      {12, 107, u"全角英字"},     {13, 106, u"半角英字"},      {14, 109, u"半角入力"},
      {15, 110, u"発音半角入力"}, {16, 103, u"独語半角入力"},  {17, 108, u"仏語半角入力"},
      {18, 122, u"N発音半角入力"}, {19, 120, u"N独語半角入力"}, {20, 121, u"N仏語半角入力"},
      {21, 119, u"記号入力"},     {22, 102, u"ｺｰﾄﾞ入力"},      {23, 123, u"日本語入力ｵﾌ"},
      {24, 123, u"日本語入力ｵﾌ"}, {-1, 123, u"日本語入力ｵﾌ"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TrayMode(c.index).icon, c.icon) << c.index;
    EXPECT_EQ(std::u16string(TrayMode(c.index).tip), c.tip) << c.index;
  }
  // Half-width input by its kind, with and without the second accent form.
  IMCPRIVATE p{};
  p.engineState = 1;
  p.inputMode = 2;
  const struct {
    int32_t half, accent;
    int index;
  } kHalf[] = {{0, 0, 14}, {0, 128, 14}, {1, 0, 15}, {1, 128, 18}, {3, 0, 16},
               {3, 128, 19}, {4, 0, 17}, {2, 128, 20}};
  for (const auto& c : kHalf) {
    p.halfMode = c.half;
    p.accentKind = c.accent;
    EXPECT_EQ(ModeIconIndex(&p), c.index) << c.half << "/" << c.accent;
  }
  p.inputMode = 3;
  EXPECT_EQ(ModeIconIndex(&p), 22);
  p.engineState = 0;
  EXPECT_EQ(ModeIconIndex(&p), kTrayModeOff);
}

// The four modifier groups of a guide row: none, Shift, Ctrl, Ctrl+Shift; no fifth.
TEST(GuideModelTest, EveryGroupOfARow) {
  uint16_t row[60];
  // Starting at 100 keeps each code different from its own index, so returning an index by mistake
  // would fail.
  for (int i = 0; i < 60; ++i) row[i] = uint16_t(100 + i);
  // -1 and 4 lie just outside the valid groups and must fill the whole output with -1. The array
  // is not initialised, so every entry has to be written by the call. For group 2, key 3 the code
  // is 100 + 30 + 3 = 133.
  for (int group = -1; group <= 4; ++group) {
    int32_t codes[kGuideMaxKeys];
    GuideRowCodes(row, group, codes);
    for (int k = 0; k < kGuideMaxKeys; ++k)
      EXPECT_EQ(codes[k], group >= 0 && group <= 3 ? 100 + 15 * group + k : -1) << group << "/" << k;
  }
}

}  // namespace
}  // namespace ovra::ui
