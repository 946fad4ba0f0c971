// OVRA13MN.EXE: the hidden program that owns, for the input-method module, the things that must
// outlive the applications the module runs in: the notification-area icon of the input mode and
// the shell's application-bar reservations of the module's palette bar and key-guide bar.
//
// The module posts the icon messages and sends the bar messages to the window "OVRA13TRAYMANAGER"
// that SETTINGSBLOCK's trayManagerWnd names; clicks on the icon go back to the module's UI window
// as UIMSG_TRAYRCLICK / UIMSG_TRAYLCLICK, bar moves made by the shell as UIMSG_APPBARCHANGED.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "common/settings_block.h"
#include "common/win32/shell_seam.h"

namespace ovra::tray {

// Every call into the shell goes through the companions' shell seam.
using TrayShell = ShellSeam;
// Null puts the real shell back.
void SetTrayShell(TrayShell* shell);

extern const char kTrayClassName[];      // "OVRA13TRAYMANAGER"
extern const char kKeyGuideClassName[];  // "FKAManagerWnd"
extern const char16_t kInstanceMappingName[];  // "VxMmf_OVRA13_TRAYMANAGER"

// The steps of the program's start. TrayStart runs them all and answers the window, or null
// when the program must end (another instance, no block, or an earlier window asked to close).
bool TrayCheckInstance();
bool TrayOpenSettingsBlock();
HWND TrayRegisterClasses(HINSTANCE instance);
HWND TrayStart(HINSTANCE instance);
// Everything after a start: ends the mappings and forgets the state (the program's end; tests
// call it between cases).
void TrayFinish();
// The whole program: start, message loop, end. Answers the exit code.
int TrayManagerMain(HINSTANCE instance);

LRESULT CALLBACK TrayWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK KeyGuideBarWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The mapped block, null before a start.
SETTINGSBLOCK* TrayBlock();
// The key-guide bar's owner window, null until a key-guide message made it.
HWND KeyGuideOwnerWindow();

}  // namespace ovra::tray
