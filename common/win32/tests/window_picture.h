// Tests keep pictures of their windows as the screen shows them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ovra::test {

// The window's rectangle of the screen as a 24-bit BMP file at `path`; false when it cannot be
// written.
bool SaveWindowPicture(HWND window, const std::wstring& path);

// Dispatches the thread's messages for `ms` milliseconds.
void PumpMessages(int ms);

// Shows the window, lets it paint for `settleMs` and keeps its picture at `path`.
bool ShowAndSavePicture(HWND window, const std::wstring& path, int settleMs);

// The visible dialog-class window (a message box, a dialog) that `owner` has among the windows
// of `thread`; null when there is none.
HWND FindOwnedDialog(DWORD thread, HWND owner);

// Runs show(), which opens a message box owned by `owner` on this thread and waits for it: a
// watcher thread keeps the box's picture at `path` and presses `button`. True when the box was
// found.
bool WithOwnedMessageBox(HWND owner, const std::wstring& path, int button,
                         const std::function<void()>& show);

}  // namespace ovra::test
