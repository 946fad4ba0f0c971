// The tool bar in the notification area: the start of the tray manager program (which owns the
// notification icon on Windows 95 and registers the bars' application bars), the docking
// decision with its messages to the tray manager or the system's language indicator, the tray
// menu and the release at process detach. The routines the UI window calls are in ui_parts.h.
#pragma once

#include <windows.h>

namespace ovra::ui {

// Starts the tray manager hidden from the install folder (at most once per docking attempt);
// 0 when skipped in this host, else 1.
int StartTrayManager();
// A task bar ("Shell_TrayWnd") exists; a positive answer is cached in the settings block.
bool bHasTaskTray();
// state 0/1: show or update the icon, 2: remove it. 0 failed, 1 done, 2 try once more with the
// context.
int TrayDock(HWND ui, int state, bool useContext);
void RemoveFromTray(HWND ui);
// Process detach: the last process closes the tray manager.
int ReleaseTrayManager();
// The module-wide state of this Part back to load time (tests).
void ResetTrayDockForTesting();
// The tray manager program's name and whether a start was tried, for tests.
bool TrayManagerUsable();

}  // namespace ovra::ui
