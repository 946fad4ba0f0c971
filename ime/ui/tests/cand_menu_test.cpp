/*
 * Checks the candidate menus by filling a CandMenuState, running a prepare function and reading
 * the table MenuTable returns. A prepare call rewrites the table in place, so it must come before
 * the read, and a pointer fetched earlier then shows the new state. The reading menu instead comes
 * back as a table of its own, built from the readings passed in.
 */
#include "ime/ui/cand_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra::ui {
namespace {

// The texts of the entries a menu shows, separators as "-".
std::vector<std::u16string> Shown(const IMEMENUDEF* t) {
  std::vector<std::u16string> out;
  // The table carries no length; the kKfEnd entry ends it.
  for (int i = 0; t[i].keyFunction != kKfEnd; ++i) {
    // Hidden entries keep their slot in the table, so a position in the result can be lower than
    // the table index.
    if (t[i].enable == kEnableHidden) continue;
    out.push_back(IsSeparator(t[i]) ? u"-" : std::u16string(t[i].text));
  }
  return out;
}

TEST(CandMenuTest, APlainListShowsNothingAfterTheZoomEntry) {
  CandPrepareListMenu(CandMenuState{});
  auto shown = Shown(MenuTable(kMenuCandSingle));
  // Stops the test here on an empty list, since back() needs an element.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), u"拡大表示(&Z)");
  EXPECT_EQ(shown.size(), 14u);
}

// The pin and zoom entries carry their check marks exactly while the state is on.
TEST(CandMenuTest, PinAndZoomChecksFollowTheState) {
  for (bool pinned : {false, true}) {
    for (bool zoomed : {false, true}) {
      CandMenuState s;
      s.pinned = pinned;
      s.zoomed = zoomed;
      CandPrepareListMenu(s);
      const IMEMENUDEF* t = MenuTable(kMenuCandSingle);
      for (int i = 0; t[i].keyFunction != kKfEnd; ++i) {
        if (t[i].handler == kHCandPin) {
          EXPECT_EQ(t[i].checked, pinned ? 1 : 0);
        }
        if (t[i].handler == kHCandZoom) {
          EXPECT_EQ(t[i].checked, zoomed ? 1 : 0);
        }
      }
      CandPrepareGridMenu(s);
      const IMEMENUDEF* g = MenuTable(kMenuCandMulti);
      for (int i = 0; g[i].keyFunction != kKfEnd; ++i) {
        if (g[i].handler == kHCandZoom) {
          EXPECT_EQ(g[i].checked, zoomed ? 1 : 0);
        }
      }
    }
  }
}

TEST(CandMenuTest, UsageExamplesShownAndWrappingOfferTurningWrappingOffAndHiding) {
  CandMenuState s;
  s.hasExamples = s.exampleShown = s.exampleWraps = true;
  s.pinned = true;
  CandPrepareListMenu(s);
  const IMEMENUDEF* t = MenuTable(kMenuCandSingle);
  auto shown = Shown(t);
  // Without two entries, size() - 2 would wrap round, being unsigned.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], u"同音語用例表示折り返しオフ(&H)");
  EXPECT_EQ(shown.back(), u"同音語用例非表示(&C)");
  // These are raw table indexes, which count hidden entries too.
  EXPECT_EQ(t[12].checked, 1);
  EXPECT_EQ(t[18].enable, kEnableAsk);
  s.exampleWraps = false;
  CandPrepareListMenu(s);
  // Shown returns copies, so it has to run again after each prepare call.
  EXPECT_EQ(Shown(t)[Shown(t).size() - 2], u"同音語用例表示折り返しオン(&H)");
  s.exampleShown = false;
  CandPrepareListMenu(s);
  EXPECT_EQ(Shown(t).back(), u"同音語用例表示(&H)");
  EXPECT_EQ(t[19].enable, kEnableHidden);
}

TEST(CandMenuTest, TheSwitchEntryNamesTheOtherKind) {
  CandMenuState s;
  s.switchRow = true;
  s.predictive = true;
  CandPrepareListMenu(s);
  auto shown = Shown(MenuTable(kMenuCandSingle));
  EXPECT_EQ(shown.back(), u"変換候補へ切替(&0)");
  EXPECT_EQ(shown[shown.size() - 2], u"-");
  s.predictive = false;
  // switchRow is still set, so the reading entry follows the switch entry, which moves to second
  // last.
  s.readingLine = true;
  CandPrepareGridMenu(s);
  shown = Shown(MenuTable(kMenuCandMulti));
  EXPECT_EQ(shown[shown.size() - 2], u"省入力候補へ切替(&0)");
  EXPECT_EQ(shown.back(), u"別読みに変更(&Y)");
  // The grid has no pin entry.
  for (const auto& text : shown) EXPECT_EQ(text.find(u"表示位置を固定"), std::u16string::npos);
}

TEST(CandMenuTest, TheReadingMenuHasOneEntryPerReading) {
  std::vector<std::u16string> readings = {u"かい", u"がい"};
  auto table = CandBuildReadingMenu(readings);
  // Two readings plus the end entry make three.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].handler, kHCandReading);
  EXPECT_EQ(std::u16string(table[1].text), u"がい");
  EXPECT_EQ(table[2].keyFunction, kKfEnd);
}

}  // namespace
}  // namespace ovra::ui
