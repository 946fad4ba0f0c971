/*
 * Checks the lookups and rectangle arithmetic of the tray tables with fixed values, without a
 * window or a shell. The mode lookup is sampled inside and outside its range, then shown to be
 * one-to-one. The two strip functions share a table, so each edge runs from proposal to trimmed
 * answer.
 */
#include "tools/traymanager/tray_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra::tray {
namespace {

TEST(TrayModeIconTest, MapsEachModeToItsIconAndTip) {
  struct Case {
    int32_t mode;
    int icon;
    const char16_t* tip;
  };
  const Case cases[] = {
      {0, 102, nullptr},         {1, 125, u"OVRA13"},        {2, 103, u"ひらがな"},
      {3, 104, u"全角ｶﾀｶﾅ"},     {7, 108, u"ひらがな固定"},  {12, 113, u"全角英字"},
      {18, 119, u"N発音半角入力"}, {22, 123, u"ｺｰﾄﾞ入力"},    {23, 124, u"日本語入力ｵﾌ"},
  };
  for (const Case& c : cases) {
    TrayModeIcon m = TrayModeIconOf(c.mode);
    EXPECT_EQ(m.icon, c.icon) << c.mode;
    if (c.tip) {
      ASSERT_NE(m.tip, nullptr) << c.mode;
      EXPECT_EQ(std::u16string(m.tip), c.tip) << c.mode;
    } else {
      EXPECT_EQ(m.tip, nullptr) << c.mode;
    }
  }
  for (int32_t mode : {-1, 24, 1000}) {
    EXPECT_EQ(TrayModeIconOf(mode).icon, kNoIcon) << mode;
    EXPECT_EQ(TrayModeIconOf(mode).tip, nullptr) << mode;
  }
}

// 24 modes fall on the 24 numbers 102 to 125; with no repeat, none of the numbers is left over.
TEST(TrayModeIconTest, GivesEveryIconOfTheProgramToExactlyOneMode) {
  // Indexed by the icon number itself, so 126 slots reach 125. The range ASSERTs must come before
  // the access.
  bool seen[126] = {};
  for (int mode = 0; mode < kTrayModeCount; ++mode) {
    const int icon = TrayModeIconOf(mode).icon;
    ASSERT_GE(icon, 102);
    ASSERT_LE(icon, 125);
    EXPECT_FALSE(seen[icon]) << icon;
    seen[icon] = true;
  }
}

TEST(BarStripTest, ProposesTheStripAlongEachEdgeAndCutsTheAnswerBack) {
  const BarRect keep{5, 6, 7, 8};
  struct Case {
    int32_t edge;
    BarRect proposed;
    BarRect answer;  // what a shell might give back
    BarRect cut;
  };
  // The edge side of the answer stays: right edge, thickness 30, {900, 0, 980, 768} keeps right =
  // 980 and gets left = 950.
  const Case cases[] = {
      {kEdgeLeft, {0, 0, 30, 768}, {40, 0, 90, 740}, {40, 0, 70, 740}},
      {kEdgeTop, {0, 0, 1024, 30}, {0, 10, 1024, 50}, {0, 10, 1024, 40}},
      {kEdgeRight, {994, 0, 1024, 768}, {900, 0, 980, 768}, {950, 0, 980, 768}},
      {kEdgeBottom, {0, 738, 1024, 768}, {0, 700, 1024, 740}, {0, 710, 1024, 740}},
      {4, keep, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposeStrip(c.edge, 30, 1024, 768, keep), c.proposed) << c.edge;
    EXPECT_EQ(CutToThickness(c.edge, 30, c.answer), c.cut) << c.edge;
  }
  EXPECT_FALSE(IsDockEdge(4));
  EXPECT_FALSE(IsDockEdge(-1));
  EXPECT_TRUE(IsDockEdge(3));
}

}  // namespace
}  // namespace ovra::tray
