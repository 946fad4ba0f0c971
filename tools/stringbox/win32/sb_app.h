// OVRA13SB.EXE's application: one copy at a time, the text library and the edit control bound
// at start, the suite's layout found, then the main window run modally.
#pragma once

#include <windows.h>

#include <string>

#include "tools/stringbox/win32/sb_ime.h"

namespace ovra::sbox {

class CStringBoxApp {
 public:
  // Runs the program with a link to the module (the system's layouts in the program); the
  // exit code: 0 after the window closed or a second start handed over, 1 when it could not
  // start (no text library, no suite layout).
  int Run(HINSTANCE instance, CSbImeLink* ime);
};

// The help file: the install folder's "OVRA13SB.HLP" when the path is shorter than 259
// characters (empty when longer), the bare name without an install folder.
std::wstring SbHelpPath();

// The NT 3 option of a settings file: on unless the file is valid and its key says otherwise.
bool SbNt3Option(const std::u16string& envPath);

}  // namespace ovra::sbox
