#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/handwriting/palette/hw_candidates.h"
#include "tools/handwriting/palette/hw_geometry.h"

namespace hw {
namespace {

TEST(HwPlacementTest, DefaultRectangleFollowsTheToolBarOntoTheScreen) {
  const Rect screen{0, 0, 1024, 768};
  struct Case {
    Rect toolBar;
    bool hasToolBar;
    Rect expected;
  } cases[] = {
      {{100, 50, 400, 80}, true, {100, 50, 518, 404}},
      {{800, 700, 1000, 730}, true, {606, 346, 1024, 700}},   // moved up and left
      {{10, 300, 200, 330}, true, {10, 300, 428, 654}},
      {{}, false, {606, 414, 1024, 768}},                       // bottom-right corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HwDefaultRect(screen, c.hasToolBar ? &c.toolBar : nullptr), c.expected)
        << c.toolBar.left << "," << c.toolBar.top;
  }
  // A screen smaller than the palette keeps the palette's top-left on the screen.
  EXPECT_EQ(HwDefaultRect({0, 0, 300, 200}, nullptr), (Rect{0, 0, 418, 354}));
}

TEST(HwPlacementTest, UnsetMarksAreReplacedAndStoredAtOnce) {
  struct Case {
    int32_t x, y, w, h;
    bool unset;
  } cases[] = {
      {INT32_MIN, 10, 418, 354, true}, {10, INT32_MIN, 418, 354, true}, {10, 10, -1, 354, true},
      {10, 10, 418, -1, true},         {10, 10, 0, 354, true},          {-200, -50, 500, 400, false},
  };
  const Rect fallback{100, 50, 518, 404};
  for (const Case& c : cases) {
    HWSETTINGS s{};
    s.pos[0] = c.x, s.pos[1] = c.y, s.size[0] = c.w, s.size[1] = c.h;
    EXPECT_EQ(HwPlacementUnset(s), c.unset);
    const Rect r = HwResolvePlacement(&s, fallback);
    if (c.unset) {
      EXPECT_EQ(r, fallback);
      EXPECT_EQ(s.pos[0], 100);
      EXPECT_EQ(s.pos[1], 50);
      EXPECT_EQ(s.size[0], 418);
      EXPECT_EQ(s.size[1], 354);
    } else {
      EXPECT_EQ(r, (Rect{c.x, c.y, c.x + c.w, c.y + c.h}));
    }
  }
  HWSETTINGS huge{};
  huge.pos[0] = INT32_MAX - 5, huge.size[0] = 100, huge.size[1] = 100;
  EXPECT_EQ(HwResolvePlacement(&huge, fallback), fallback);
}

TEST(HwPlacementTest, EdgesAndFullScreenStrips) {
  EXPECT_EQ(HwEdgeFromSetting(0), 0);
  EXPECT_EQ(HwEdgeFromSetting(2), 2);
  EXPECT_EQ(HwEdgeFromSetting(3), 3);
  EXPECT_EQ(HwEdgeFromSetting(-1), 3);
  EXPECT_EQ(HwEdgeFromSetting(7), 3);
  const Rect work{0, 0, 1024, 738};
  EXPECT_EQ(HwEdgeStrip(work, kEdgeBottom), (Rect{0, 702, 1024, 738}));
  EXPECT_EQ(HwEdgeStrip(work, kEdgeLeft), (Rect{0, 0, 36, 738}));
  EXPECT_EQ(HwEdgeStrip(work, kEdgeTop), (Rect{0, 0, 1024, 36}));
  EXPECT_EQ(HwEdgeStrip(work, kEdgeRight), (Rect{988, 0, 1024, 738}));
}

TEST(HwFrameTest, DockingEdgeFromTheDropPoint) {
  // 1024 × 768: centre (512, 384).
  struct Case {
    int32_t x, y;
    int edge;
  } cases[] = {
      {20, 350, kEdgeLeft},      // a little above the centre, far left: left, not top
      {512, 10, kEdgeTop},       {512, 760, kEdgeBottom}, {1000, 400, kEdgeRight},
      {0, 0, kEdgeLeft},         // the corner is a tie: left or right wins
      {1024, 768, kEdgeRight},
  };
  for (const Case& c : cases) EXPECT_EQ(HwEdgeNearest(1024, 768, c.x, c.y), c.edge) << c.x << "," << c.y;
  // Moving a bottom bar to the left: the work area first gets the bar's own strip back.
  const Rect work{0, 0, 1024, 732};
  EXPECT_EQ(HwStripForEdge(work, kEdgeBottom, 1024, 36, kEdgeLeft), (Rect{0, 0, 36, 768}));
  EXPECT_EQ(HwStripForEdge({36, 0, 1024, 768}, kEdgeLeft, 36, 768, kEdgeTop),
            (Rect{0, 0, 1024, 36}));
}

TEST(HwFrameTest, SizingKeepsTheMinimum) {
  const Rect w{100, 100, 518, 454};
  struct Case {
    int hit;
    int32_t dx, dy;
    Rect expected;
  } cases[] = {
      {kHitLeft, 500, 0, {158, 100, 518, 454}},   // right − 360
      {kHitLeft, -50, 0, {50, 100, 518, 454}},
      {kHitRight, -500, 0, {100, 100, 460, 454}},
      {kHitBottomRight, 20, 30, {100, 100, 538, 484}},
      {kHitTopLeft, 10, 400, {110, 154, 518, 454}},
      {kHitTop, 0, -20, {100, 80, 518, 454}},
  };
  for (const Case& c : cases) EXPECT_EQ(HwSizeRect(w, c.hit, c.dx, c.dy, 360, 300), c.expected) << c.hit;
}

TEST(HwFrameTest, HitCodesOfTheBorderAndGrip) {
  const Rect w{100, 100, 518, 454};
  const Rect client{104, 104, 514, 450};
  struct Case {
    int32_t x, y;
    int hit;
  } cases[] = {
      {50, 50, kHitNone},      {300, 300, kHitClient}, {505, 440, kHitBottomRight},
      {101, 101, kHitTopLeft}, {101, 200, kHitLeft},   {300, 101, kHitTop},
      {516, 102, kHitTopRight}, {516, 300, kHitRight}, {101, 452, kHitBottomLeft},
      {300, 452, kHitBottom},
  };
  for (const Case& c : cases) EXPECT_EQ(HwFrameHitTest(false, w, client, 4, c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(HwFrameHitTest(true, w, client, 4, 0, 0), kHitClient);
}

TEST(HwLayoutTest, NormalFormKeepsButtonsBesideThePad) {
  const HwPaletteLayout l = HwLayoutNormal(410, 327, 16, 48);
  EXPECT_EQ(l.pad, (Rect{18, 34, 236, 252}));  // min(410 − 175, 327 − 48 − 16 − 45)
  EXPECT_EQ(l.frame, (Rect{9, 25, 303, 318}));
  EXPECT_EQ(l.bar, (Rect{18, 261, 294, 309}));
  EXPECT_EQ(l.buttons[5], (Rect{242, 34, 294, 58}));
  EXPECT_EQ(l.buttons[1], (Rect{312, 88, 384, 112}));
  EXPECT_EQ(l.buttons[0], (Rect{395, 1, 409, 15}));
  for (int b = 1; b < kButtonCount; ++b) {
    EXPECT_GE(l.buttons[b].left, l.pad.right) << b;
    EXPECT_LE(l.buttons[b].right, 410) << b;
  }
}

TEST(HwLayoutTest, FullScreenBarPlacesTheListBetweenButtons) {
  const HwPaletteLayout h = HwLayoutFull(1024, 36, kEdgeBottom, false, 26, 26);
  EXPECT_EQ(h.buttons[5], (Rect{6, 6, 60, 30}));
  EXPECT_EQ(h.buttons[7], (Rect{964, 6, 1018, 30}));
  EXPECT_EQ(h.bar, (Rect{186, 5, 750, 31}));
  const HwPaletteLayout v = HwLayoutFull(36, 768, kEdgeLeft, true, 26, 26);
  EXPECT_EQ(v.buttons[4], (Rect{6, 63, 30, 87}));
  EXPECT_EQ(v.bar, (Rect{5, 92, 31, 590}));
  int32_t w, hgt;
  HwMinimumSize(4, 16, 30, &w, &hgt);
  EXPECT_EQ(w, 333);
  EXPECT_EQ(hgt, 245);
}

TEST(HwListGridTest, TwelveCandidatesInOneRowOfTenPage) {
  HwListGrid g;
  g.SetCell(22, 22);
  g.SetOrientation(false, true);
  // Content: 10 cells wide and one row high.
  g.Layout(2 + 220 + kScrollStrip, 4 + 22);
  ASSERT_EQ(g.columns(), 10);
  ASSERT_EQ(g.rows(), 1);
  g.SetCount(12);
  EXPECT_FALSE(g.CanBack());
  EXPECT_TRUE(g.CanForward());
  EXPECT_EQ(g.CellAt(1 + 22 * 3 + 5, 10), 3);
  g.Scroll(true);
  EXPECT_EQ(g.vScroll(), 22);
  EXPECT_TRUE(g.CanBack());
  EXPECT_FALSE(g.CanForward());
  EXPECT_EQ(g.CellAt(1 + 22 * 1 + 5, 10), 11);   // the second row now shows
  EXPECT_EQ(g.CellAt(1 + 22 * 2 + 5, 10), -1);   // past the last candidate
  EXPECT_EQ(g.CellRect(10), (Rect{1, 2, 23, 24}));
  g.Scroll(true);
  EXPECT_EQ(g.vScroll(), 43);  // never past the last line's last pixel
  g.Scroll(false), g.Scroll(false);
  EXPECT_EQ(g.vScroll(), 0);
  EXPECT_EQ(g.BackButton(), (Rect{222, 0, 236, 13}));
  EXPECT_EQ(g.ForwardButton(), (Rect{222, 13, 236, 26}));
}

TEST(HwListGridTest, ColumnMajorPagesByColumnsAndMeasures) {
  HwListGrid g;
  g.SetCell(22, 22);
  g.SetOrientation(true, true);
  g.Layout(2 + 44, 4 + 22 * 5 + kScrollStrip);
  ASSERT_EQ(g.rows(), 5);
  g.SetCount(12);
  EXPECT_EQ(g.CellRect(6), (Rect{23, 24, 45, 46}));
  EXPECT_EQ(g.CellAt(30, 30), 6);
  EXPECT_TRUE(g.CanForward());
  g.Scroll(true);
  EXPECT_EQ(g.hScroll(), 22);
  EXPECT_EQ(g.CellAt(30, 30), 11);
  int32_t w, h;
  g.MeasureFor(1, 1, 1, &w, &h);  // one row of ten cells
  EXPECT_EQ(w, 2 + 2 + 220);
  EXPECT_EQ(h, 22 + kScrollStrip + 2 + 4);
  g.SetOrientation(false, false);
  g.MeasureFor(0, 3, 1, &w, &h);  // three per row: four rows
  EXPECT_EQ(w, 4 + 66);
  EXPECT_EQ(h, 88 + 6);
}

TEST(HwDialogTest, DelayItemsAndDialogPlacement) {
  struct Case {
    int32_t stored;
    const char16_t* item;
  } cases[] = {{0, u"すぐに認識"}, {4, u"すぐに認識"}, {7, u"0.5秒後"}, {10, u"1秒後"},
               {29, u"2.5秒後"}, {34, u"3秒後"},      {40, u"1秒後"},   {-3, u"すぐに認識"}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(HwDelayItemText(HwDelayItemFor(c.stored))), c.item) << c.stored;
  }
  EXPECT_EQ(HwDelayItemValue(HwDelayItemFor(7)), 5);  // OK without a change stores 5
  EXPECT_EQ(HwDelayItemValue(-1), 5);
  EXPECT_EQ(HwDelayItemValue(6), 30);
  HWSETTINGS s{};
  s.pos[0] = 100, s.pos[1] = 50, s.size[0] = 418, s.size[1] = 354;
  int32_t x, y;
  HwDialogOrigin(s, 1024, 768, 300, 200, &x, &y);
  EXPECT_EQ(x, 159);
  EXPECT_EQ(y, 127);
  s.taskbar = 1;
  HwDialogOrigin(s, 1024, 768, 300, 200, &x, &y);
  EXPECT_EQ(x, 362);
  EXPECT_EQ(y, 284);
  EXPECT_EQ(HwStandardColor(9), 0x0000FFu);
  EXPECT_EQ(HwStandardColor(12), 0xFF0000u);
  EXPECT_EQ(HwStandardColor(16), 0u);
}

std::vector<uint8_t> Result(std::vector<uint16_t> codes) {
  std::vector<uint8_t> r(84);
  const int16_t n = static_cast<int16_t>(codes.size());
  std::memcpy(r.data() + 2, &n, 2);
  for (size_t i = 0; i < codes.size() && i < 10; ++i) std::memcpy(r.data() + 4 + 6 * i, &codes[i], 2);
  return r;
}

TEST(HwCandidatesTest, ExtrasFollowTheirCandidate) {
  struct Case {
    std::vector<uint16_t> codes;
    uint32_t extras;
    std::vector<std::u16string> expected;
  } cases[] = {
      {{0x8199, 0x82A0}, kExtraHalfWidth | kExtraFilledShapes, {u"☆", u"★", u"あ"}},
      {{0x834B}, kExtraHalfWidth | kExtraFilledShapes, {u"ガ", u"ｶﾞ"}},
      {{0x8370}, kExtraHalfWidth, {u"パ", u"ﾊﾟ"}},
      {{0x8260, 0x8350}, kExtraHalfWidth, {u"Ａ", u"A", u"ケ", u"ｹ"}},
      {{0x834B, 0x81A2}, kExtraFilledShapes, {u"ガ", u"△", u"▲"}},
      {{0x8199}, kExtraHalfWidth, {u"☆"}},
      {{0x31, 0xB1}, kExtraHalfWidth | kExtraFilledShapes, {u"1", u"ｱ"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HwExpandCandidates(Result(c.codes).data(), c.extras), c.expected) << c.codes[0];
  }
  auto r = Result({});
  const int16_t forged = 300;
  std::memcpy(r.data() + 2, &forged, 2);  // a count past the ten entries reads ten
  EXPECT_EQ(HwExpandCandidates(r.data(), 0).size(), 10u);
  const int16_t negative = -4;
  std::memcpy(r.data() + 2, &negative, 2);
  EXPECT_TRUE(HwExpandCandidates(r.data(), 0).empty());
}

TEST(HwCandidatesTest, TipsNameTheCandidate) {
  const HwKanjiInfoFn none;
  struct Case {
    std::u16string candidate;
    std::u16string tip;
  } cases[] = {
      {u"あ", u"ひらがな"},        {u"ぁ", u"ひらがな小文字"},   {u"ｶﾞ", u"半角カタカナ"},
      {u"Ω", u"ギリシャ文字大文字"}, {u"ω", u"ギリシャ文字小文字"}, {u"7", u"半角数字"},
      {u"!", u"半角感嘆符"},       {u"~", u"半角オーバーライン"}, {u" ", u""},
      {u"ヶ", u"カタカナ小文字"},  {u"ヴ", u"カタカナ"},        {u"ｧ", u"半角カタカナ小文字"},
      {u"～", u"波ダッシュ"},      {u"◯", u"大きな丸"},         {u"Ⅻ", u""},
      {u"ⅲ", u"ローマ数字"},      {u"①", u"丸数字"},           {u"漢", u""},
      {u"２", u"数字"},            {u"ー", u"長音記号"},         {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(HwCandidateTip(c.candidate, none), c.tip) << int(c.candidate.empty() ? 0 : c.candidate[0]);
  // Every id of the table has its text, and only the ids that name something.
  for (int id = 1; id <= 206; ++id) {
    const bool unused = id == 76 || id == 203 || (id > 206);
    EXPECT_EQ(HwSymbolText(id) == nullptr, unused) << id;
  }
}

TEST(HwCandidatesTest, KanjiReadingsComeFirstOneListPerLine) {
  const std::map<char16_t, std::pair<std::string, std::string>> info = {
      {u'漢', {"\x83\x4a\x83\x93", "\x82\xa9\x82\xf1,\x82\xa0"}},  // カン / かん,あ
      {u'あ', {"", ""}},
  };
  const HwKanjiInfoFn kanji = [&](char16_t ch, std::string* on, std::string* kun) {
    auto it = info.find(ch);
    if (it == info.end()) return false;
    *on = it->second.first, *kun = it->second.second;
    return true;
  };
  EXPECT_EQ(HwCandidateTip(u"漢", kanji), u"カン\rかん、あ");
  EXPECT_EQ(HwCandidateTip(u"あ", kanji), u"ひらがな");  // empty lists fall back to the name
  EXPECT_EQ(HwReadingsTip("", "\x82\xa9"), u"か");
  // Long readings are cut to the tip's 80 bytes without splitting a character.
  const std::u16string cut = HwCutTip(std::u16string(50, u'あ') + u"x");
  EXPECT_EQ(cut, std::u16string(40, u'あ'));
  EXPECT_EQ(HwCutTip(u"a" + std::u16string(50, u'あ')).size(), 40u);
}

}  // namespace
}  // namespace hw
