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
