// Process-wide values of the dictionary utility's windows: the module instance and the main
// window (set by the main dialog, read by every message box and page), the help file with its
// secondary window, and the part-of-speech names of the string table.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "lib/wui/wui_help.h"

namespace ovra::dicutil {

// The caption of the main dialog and of every message box of the start-up.
extern const wchar_t kUtMainTitle[];

HINSTANCE UtInstance();  // the program's module until the main dialog sets it
void UtSetInstance(HINSTANCE instance);
HWND UtMainWindow();
void UtSetMainWindow(HWND window);

// The help file of the program (empty when it cannot be resolved); the application sets it
// from the utility's settings, tests set their own.
const std::wstring& UtHelpPath();
void UtSetHelpPath(const std::wstring& path);
// A numbered topic in the secondary window ">PROC1" (the "ﾍﾙﾌﾟ" buttons).
void UtShowHelpTopic(HWND window, DWORD context);
// F1 and the context menu of a control, with a dialog's control-ID / help-ID pairs.
void UtShowControlHelp(HWND control, wui::HelpKind kind, const DWORD* pairs);
// F1 (WM_HELP on a control) and right clicks (WM_CONTEXTMENU) answered with a dialog's pairs;
// true when the message was one of the two.
bool bUtHandleHelpMessage(UINT msg, WPARAM wp, LPARAM lp, const DWORD* pairs);
// The same as a dialog's message handler answers: TRUE, with *handled set, for the two.
INT_PTR UtHelpMessage(UINT msg, WPARAM wp, LPARAM lp, const DWORD* pairs, bool* handled);
// Enter (a key message about to be dispatched) on one of the given buttons presses that button
// instead of the dialog's default one; true when it did.
bool bUtPressFocusedButton(HWND dialog, const MSG* msg, std::initializer_list<int> buttons);

// The 41 part-of-speech names (9-byte entries: up to 8 Shift-JIS bytes and a NUL), loaded by
// the main dialog from its string table.
constexpr int kUtHinshiNames = 41;
extern char UtHinshiNameList[kUtHinshiNames][9];
void UtLoadHinshiNames(HINSTANCE instance);

}  // namespace ovra::dicutil
