// The properties dialog 133 and the full-screen notice 120, both editing HWSETTINGS in the
// shared block; and the help viewer call of the library.
#pragma once

#include <windows.h>

namespace hw {

INT_PTR HwOpenDialog(HWND parent, int id);
bool HwDialogHasFocus(HWND window, int id);
// The dialog up now (null when none): tests drive it.
HWND HwDialogWindow(int id);
void HwShowHelp(HWND window, const char* name, UINT command, DWORD data);

}  // namespace hw
