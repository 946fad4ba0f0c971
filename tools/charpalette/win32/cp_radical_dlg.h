// Dialog 60 "部首設定": the user finds a radical by the list of all radicals in stroke groups
// (部首一覧), by stroke count (部首画数), by reading (部首名) or by a kanji that holds it (漢字参照),
// and sets its place in the kanji on the preview; run modally by the kanji search page with a
// RADICALREQ. Also the program's radical tables read from the string table.
#pragma once

#include <windows.h>

#include "tools/charpalette/cp_radicals.h"

namespace ovra::cp {

// The string table as the radical look-ups read it (Shift-JIS texts).
const CpStringSource& CpResourceStrings();
// The stroke groups of the program's radical table (counted once).
CpRadicalGroups& CpProgramRadicalGroups();
int CpRadicalCount();
// The number of reading-index entries (counted once).
int CpReadingCount();

// Runs dialog 60 over owner with the request; answers it (req->result 1 with a radical).
// IDOK or IDCANCEL, -1 when the dialog could not be shown.
INT_PTR CpRunRadicalDialog(HWND owner, RADICALREQ* req);
// The running dialog, null when none (the main dialog forwards Ctrl+Tab to it, a second start
// closes it).
HWND CpRadicalDialogWindow();

// Control ids of dialog 60 and its pages.
enum : int {
  IDD_CP_RADICAL = 60,
  IDC_RD_TAB = 61, IDC_RD_OK = 62, IDC_RD_CANCEL = 63, IDC_RD_PLACE_LABEL = 64,
  IDC_RD_PLACE = 65, IDC_RD_PREVIEW = 66,
  IDC_RD_LIST_LABEL = 67, IDC_RD_LIST_STROKES = 68, IDC_RD_LIST_JUMP = 69, IDC_RD_LIST_STRIP = 70,
  IDC_RD_LIST_GRID = 83,
  IDC_RD_STROKE_LABEL = 71, IDC_RD_STROKE_FIELD = 72, IDC_RD_STROKE_JUMP = 73, IDC_RD_STROKE_LIST = 74,
  IDC_RD_NAME_LABEL = 76, IDC_RD_NAME_FIELD = 77, IDC_RD_NAME_JUMP = 78, IDC_RD_NAME_LIST = 75,
  IDC_RD_KANJI_LABEL = 79, IDC_RD_KANJI_FIELD = 80, IDC_RD_KANJI_SEARCH = 81, IDC_RD_KANJI_LIST = 82,
};

}  // namespace ovra::cp
