/*
 * Adjusts entries of two menu tables in place for the current state and builds a third table from
 * scratch. Each prepare function first hides its optional entries and clears the switch text, then
 * turns on what the state calls for, so an entry enabled by an earlier call cannot linger. Entries
 * are reached by fixed position, which ties the enumerators to the order of the tables.
 */
#include "ime/ui/cand_menu.h"

namespace ovra::ui {
namespace {

// Entries of the list table.
enum : int {
  kListPin = 12, kListZoom = 13, kListSep1 = 14, kListSwitch = 15, kListReading = 16,
  kListSep2 = 17, kListExamples = 18, kListHideExamples = 19,
};
// Entries of the grid table.
enum : int { kGridZoom = 15, kGridSep = 16, kGridSwitch = 17, kGridReading = 18 };

const char16_t* SwitchText(const CandMenuState& s) {
  return s.predictive ? u"変換候補へ切替(&0)" : u"省入力候補へ切替(&0)";
}

}  // namespace

void CandPrepareListMenu(const CandMenuState& s) {
  IMEMENUDEF* t = MenuTable(kMenuCandSingle);
  t[kListPin].checked = s.pinned ? 1 : 0;
  t[kListZoom].checked = s.zoomed ? 1 : 0;
  // The loop needs the optional entries to stay contiguous, from the first separator to the hide
  // entry.
  for (int i = kListSep1; i <= kListHideExamples; ++i) t[i].enable = kEnableHidden;
  t[kListSwitch].text = nullptr;
  if (s.switchRow) {
    t[kListSep1].enable = 1;
    t[kListSwitch].enable = 1;
    t[kListSwitch].text = SwitchText(s);
  }
  // The switch entry and the reading entry share one separator, so either of them brings it in.
  if (s.readingLine) {
    t[kListSep1].enable = 1;
    t[kListReading].enable = 1;
  }
  if (s.hasExamples) {
    t[kListSep2].enable = 1;
    t[kListExamples].enable = kEnableAsk;
    // While no example window shows, the hide entry keeps the hidden state from the loop above.
    if (!s.exampleShown) {
      t[kListExamples].text = u"同音語用例表示(&H)";
    } else {
      // The text names the change a click would make, not the present state.
      t[kListExamples].text = s.exampleWraps ? u"同音語用例表示折り返しオフ(&H)" : u"同音語用例表示折り返しオン(&H)";
      t[kListHideExamples].enable = kEnableAsk;
    }
  }
}

void CandPrepareGridMenu(const CandMenuState& s) {
  IMEMENUDEF* t = MenuTable(kMenuCandMulti);
  t[kGridZoom].checked = s.zoomed ? 1 : 0;
  t[kGridSep].enable = kEnableHidden;
  t[kGridSwitch].enable = kEnableHidden;
  t[kGridSwitch].text = nullptr;
  t[kGridReading].enable = kEnableHidden;
  if (s.switchRow) {
    t[kGridSep].enable = 1;
    t[kGridSwitch].enable = 1;
    t[kGridSwitch].text = SwitchText(s);
  }
  if (s.readingLine) {
    t[kGridSep].enable = 1;
    t[kGridReading].enable = 1;
  }
}

// The table borrows each string's buffer, so changing or destroying the readings leaves its text
// pointers dangling.
std::vector<IMEMENUDEF> CandBuildReadingMenu(const std::vector<std::u16string>& readings) {
  std::vector<IMEMENUDEF> table;
  for (const std::u16string& r : readings)
    table.push_back(IMEMENUDEF{0, 0, 1, 0, kKfNone, kHCandReading, r.c_str(), nullptr, 0, 0});
  table.push_back(IMEMENUDEF{0, 0, 0, 0, kKfEnd, 0, nullptr, nullptr, 0, 0});
  return table;
}

}  // namespace ovra::ui
