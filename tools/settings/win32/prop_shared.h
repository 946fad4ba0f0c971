// Helpers every dialog of the settings library shares: help routing and message boxes by string
// number.
#pragma once

#include <windows.h>

#include <string>

namespace ovra::settings {

// The library's resources (strings, templates): the settings DLL's module, or the test
// program's.
HINSTANCE PropInstance();
void SetPropInstance(HINSTANCE instance);

// Loads string `id` of the library (at most 255 characters) and shows it; the button pressed.
int nMessageBoxRes(HWND owner, int id, const std::u16string& caption, UINT style);

// The help topic of a "ﾍﾙﾌﾟ" button (through the application help path).
void PropHelpTopic(HWND owner, DWORD topic);
// WM_HELP: the pop-up of the control under the request, from the dialog's help pairs.
BOOL OnHelpShared(const HELPINFO* info, const DWORD* pairs);
// WM_CONTEXTMENU: the help system's context menu for the window.
void OnContextMenuShared(HWND window, const DWORD* pairs);

}  // namespace ovra::settings
