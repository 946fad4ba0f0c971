// The two popup menus of the candidate window, prepared from the state of the window and its
// list before each showing: check marks of the pin and the magnification, the switch entry with
// its text, the alternative-reading entry and the usage-example entries.
#pragma once

#include <string>
#include <vector>

#include "ime/ui/ime_menu.h"

namespace ovra::ui {

struct CandMenuState {
  bool pinned = false;          // the fixed position of the layout is on
  bool zoomed = false;          // the context's temporary magnification is on
  bool switchRow = false;       // the list has a switch row
  bool predictive = false;      // the list holds predictive candidates
  bool readingLine = false;     // the reading line applies
  bool hasExamples = false;     // the list has usage-example entries
  bool exampleShown = false;    // a usage-example window is attached and visible
  bool exampleWraps = false;    // that window wraps its lines
};

// The list table (layouts 0 and 16) and the grid table (layout 1).
void CandPrepareListMenu(const CandMenuState& state);
void CandPrepareGridMenu(const CandMenuState& state);

// The alternative-reading menu: one entry per reading (texts UTF-16, kept by the caller while
// the table is used), each running the reading handler, then the end marker.
std::vector<IMEMENUDEF> CandBuildReadingMenu(const std::vector<std::u16string>& readings);

}  // namespace ovra::ui
