/*
 * Checks the window geometry, the help topic tables and the keyboard order of controls. Sizes
 * derive from a base unit that follows the screen resolution, and the default window size is in
 * turn the lower limit for a saved one. The lookups answer 0 when there is no topic or no next
 * control.
 */
#include "tools/charpalette/cp_layout.h"

#include <gtest/gtest.h>

#include "tools/charpalette/cp_help_topics.h"

namespace ovra::cp {
namespace {

// The base unit is an eighth of the resolution, 96 / 8 = 12. Zoom sizes are percentages of the
// normal size, rounded down: 13 at 125% is 16.25, so 16. A size of 0 is replaced by 16.
TEST(CpLayoutTest, BaseUnitAndZoomSizes) {
  EXPECT_EQ(CpBaseUnit(96), 12);
  EXPECT_EQ(CpBaseUnit(120), 15);
  EXPECT_EQ(CpBaseUnit(144), 18);
  EXPECT_EQ(CpZoomSizes(16), (std::array<int, 8>{12, 16, 20, 24, 32, 48, 64, 96}));
  EXPECT_EQ(CpZoomSizes(0), CpZoomSizes(16));
  EXPECT_EQ(CpZoomSizes(13), (std::array<int, 8>{9, 13, 16, 19, 26, 39, 52, 78}));
  EXPECT_EQ(CpZoomIndexOfText(u"150%"), 3);
  EXPECT_EQ(CpZoomIndexOfText(u"150"), -1);
}

TEST(CpLayoutTest, DefaultAndSavedWindowSize) {
  CpMetrics m;  // u 12, borders 1, scroll 16, dialog frame 3, frame 4, caption and menu 19
  const CpSize def = CpDefaultWindowSize(m);
  // (12+2)*20 + 32 + 132 + 6 + 6 + 4 + 8 and 19 + 38 + (12+2)*19 + 28 + 6 + 7 + 8.
  EXPECT_EQ(def, (CpSize{468, 372}));
  m.nt3 = true;
  EXPECT_EQ(CpDefaultWindowSize(m).cy, 369);
  // Reset so that the next case differs from the first only in its base unit.
  m.nt3 = false;
  m.baseUnit = 15;  // the divisions are integer ones: 15/2 = 7, 7*15/3 = 35
  EXPECT_EQ(CpDefaultWindowSize(m), (CpSize{(17 * 20) + 32 + 165 + 6 + 7 + 4 + 8,
                                            19 + 38 + 17 * 19 + 35 + 6 + 7 + 8}));

  EXPECT_EQ(CpStartWindowSize(def, false, {10, 10}), def);
  EXPECT_EQ(CpStartWindowSize(def, true, {100, 100}), def);          // never below the default
  EXPECT_EQ(CpStartWindowSize(def, true, {800, 100}), (CpSize{800, 372}));  // per dimension
  EXPECT_EQ(CpStartWindowSize(def, true, {800, 600}), (CpSize{800, 600}));
}

// The tab loses 6 on the left and right, 460 - 12 = 448, but only 6 in height. The page starts one
// base unit below the 6 margin, at 18.
TEST(CpLayoutTest, TabAndPageRectangles) {
  const CpRect tab = CpTabRect(460, 340, 3, 3);
  EXPECT_EQ(tab.x, 6);
  EXPECT_EQ(tab.cx, 448);
  EXPECT_EQ(tab.cy, 334);
  const CpRect page = CpPageRect(460, 340, 3, 3, 12);
  EXPECT_EQ(page.y, 18);
  EXPECT_EQ(page.cy, 340 - 12 - 6 - 6);
}

TEST(CpHelpTopicsTest, Tables) {
  const int cases[][2] = {
      {62, 998}, {63, 999}, {65, 47}, {72, 43}, {73, 44}, {1275, 2}, {1106, 5}, {1604, 7},
      {1207, 7}, {1406, 26}, {1428, 28}, {1430, 34}, {1601, 64}, {1606, 65}, {1603, 71},
      {2101, 73}, {2102, 73}, {2103, 74}, {2124, 84}, {2154, 89}, {2177, 100}, {2178, 101},
      {2182, 101}, {2181, 996}, {2126, 996}, {2180, 0}, {1104, 0}, {0, 0}, {1426, 0},
  };
  // Topics are assigned per control, not by range: 2180 has none although 2178 and 2181 do.
  for (const auto& c : cases) EXPECT_EQ(CpHelpTopicOfControl(c[0]), c[1]) << c[0];
  const int pages[] = {1, 8, 15, 23, 58, 63};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CpHelpTopicOfPage(i), pages[i]);
  EXPECT_EQ(CpHelpTopicOfPage(6), 0);
  EXPECT_EQ(CpHelpTopicOfPage(-1), 0);
  const int tabs[] = {42, 48, 50, 54};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CpHelpTopicOfRadicalTab(i), tabs[i]);
  EXPECT_EQ(CpHelpTopicOfRadicalTab(4), 0);
}

}  // namespace
}  // namespace ovra::cp

#include "tools/charpalette/cp_tab_order.h"

namespace ovra::cp {
namespace {

TEST(CpTabOrderTest, SkipsWhatCannotTakeTheFocusAndLeavesAtTheEnds) {
  // The 0 ends the list, so no control in it can have the ID 0, and a result of 0 can safely mean
  // leaving the page.
  const int order[] = {10, 20, 30, 40, 0};
  auto all = [](int) { return true; };
  auto no30 = [](int id) { return id != 30; };  // hidden or disabled
  EXPECT_EQ(CpNextInTabOrder(order, 10, false, all), 20);
  EXPECT_EQ(CpNextInTabOrder(order, 20, false, no30), 40);
  EXPECT_EQ(CpNextInTabOrder(order, 40, true, no30), 20);
  EXPECT_EQ(CpNextInTabOrder(order, 40, false, all), 0);   // the last: out of the page
  EXPECT_EQ(CpNextInTabOrder(order, 10, true, all), 0);    // the first, backwards
  // When nothing after the current control can take the focus, the search does not wrap round to
  // the start.
  EXPECT_EQ(CpNextInTabOrder(order, 30, false, [](int id) { return id != 40; }), 0);
  EXPECT_EQ(CpNextInTabOrder(order, 99, false, all), 0);   // not in the list
  EXPECT_EQ(CpNextInTabOrder(nullptr, 10, false, all), 0);
}

}  // namespace
}  // namespace ovra::cp
