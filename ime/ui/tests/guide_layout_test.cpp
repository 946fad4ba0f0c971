#include "ime/ui/guide_layout.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

GuideMetrics Metrics(int kind) {
  GuideMetrics m;
  m.hg = 15;
  m.h = 8;
  m.H = 16;
  GuideClientSize(kind, 300, 16, &m);
  return m;
}

TEST(GuideLayoutTest, ClientSizeByKind) {
  GuideMetrics m = Metrics(kGuideCodeInput);
  EXPECT_EQ(m.width, 72 * 8);
  EXPECT_EQ(m.height, 16 + 4 + 15);
  m = Metrics(7);
  EXPECT_EQ(m.width, 300);
  EXPECT_EQ(m.height, 16 + 15);
}

TEST(GuideLayoutTest, PartsUnderPointsInTheirOrder) {
  GuideMetrics code = Metrics(kGuideCodeInput), list = Metrics(kGuideCodeList), text = Metrics(7);
  const struct {
    const GuideMetrics* m;
    int kind;
    bool codeChar;
    int listCount, x, y, part;
  } kCases[] = {
      {&code, 1, false, 0, 5, 5, kGuidePin},             // the pin wins over the drag area
      {&code, 1, false, 0, 100, 5, kGuideDrag},
      {&code, 1, false, 0, 575, 5, kGuideClose},
      {&code, 1, false, 0, 10, 20, kGuideCodeSystem},
      {&code, 1, false, 0, 70 * 8 + 2, 20, kGuideMenu},
      {&code, 1, false, 0, 22 * 8 + 2, 20, kGuideNone},  // no character: nothing there
      {&code, 1, true, 0, 22 * 8 + 2, 20, kGuideCodeChar},
      {&code, 1, true, 0, 67 * 8 + 2, 20, kGuideNone},   // no arrows for code input
      {&list, 2, false, 10, 67 * 8 - 3, 20, kGuidePrevGroup},
      {&list, 2, false, 10, 67 * 8 + 3, 20, kGuideNextGroup},
      {&list, 2, false, 10, 22 * 8 + 1, 30, 1},
      {&list, 2, false, 10, (22 + 4 * 9) * 8 + 1, 30, 10},
      {&list, 2, false, 3, (22 + 4 * 3) * 8 + 1, 30, kGuideNone},  // past the list's count
      {&list, 2, false, 25, (22 + 4 * 10) * 8 + 1, 30, kGuideNone},  // only ten are clickable
      {&text, 7, false, 0, 10, 20, kGuideNone},          // no code-system label for text
  };
  for (const auto& k : kCases)
    EXPECT_EQ(GuideHitTest(*k.m, k.kind, k.codeChar, k.listCount, k.x, k.y), k.part)
        << k.kind << " " << k.x << "," << k.y;
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// Every part's rectangle, for the code input (kind 1) and the code list (kind 2) of a client
// 72 h wide: hg 15, h 8, H 16.
TEST(GuideLayoutTest, RectangleOfEveryPart) {
  const int hg = 15, h = 8, H = 16, right = 72 * 8, bottom = H + 4 + hg;
  const struct {
    int kind, part;
    PopRect rect;
  } kCases[] = {
      {1, kGuidePin, {1, 1, hg - 1, hg - 1}},
      {1, kGuideClose, {right - hg + 1, 1, right, hg - 1}},
      {1, kGuideDrag, {hg - 1, 0, right - hg + 2, hg - 1}},
      {1, kGuideCodeSystem, {0, hg + 1, 8 * h, hg + H + 3}},
      {1, kGuideMenu, {70 * h, hg + 3, 70 * h + H - 2, hg + H + 1}},
      {1, kGuideCodeChar, {22 * h, hg + 2, 22 * h + H, hg + H + 2}},
      {1, kGuidePrevGroup, {}},
      {1, 1, {}},
      {2, kGuidePrevGroup, {67 * h - (H - 2), hg + 3, 67 * h, hg + H + 1}},
      {2, kGuideNextGroup, {67 * h, hg + 3, 67 * h + H - 2, hg + H + 1}},
      {2, kGuideMenu, {70 * h, hg + 3, 70 * h + H - 2, hg + H + 1}},
      {2, kGuideCodeSystem, {0, hg + 1, 8 * h, hg + H + 3}},
      {2, kGuideCodeChar, {}},
      {2, 1, {22 * h, hg, 26 * h, bottom}},
      {2, 10, {58 * h, hg, 62 * h, bottom}},
      {2, 11, {}},
      {7, kGuideCodeSystem, {}},
      {7, kGuideMenu, {}},
  };
  for (const auto& c : kCases) {
    GuideMetrics m = Metrics(c.kind == 7 ? kGuideCodeInput : c.kind);
    PopRect r = GuidePartRect(m, c.kind, c.part, true, 12);
    EXPECT_EQ(r.left, c.rect.left) << c.kind << "/" << c.part;
    EXPECT_EQ(r.top, c.rect.top) << c.kind << "/" << c.part;
    EXPECT_EQ(r.right, c.rect.right) << c.kind << "/" << c.part;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.kind << "/" << c.part;
  }
  // Only as many list characters as the count names, at most ten.
  GuideMetrics m = Metrics(kGuideCodeList);
  EXPECT_EQ(GuidePartRect(m, kGuideCodeList, 3, false, 3).right, 34 * h);
  EXPECT_EQ(GuidePartRect(m, kGuideCodeList, 4, false, 3).right, 0);
  EXPECT_EQ(GuidePartRect(m, kGuideCodeInput, kGuideCodeChar, false, 0).right, 0);
  // Other guides: as wide and high as their text, never negative.
  GuideClientSize(7, -5, -5, &m);
  EXPECT_EQ(m.width, 0);
  EXPECT_EQ(m.height, hg);
}

}  // namespace
}  // namespace ovra::ui
