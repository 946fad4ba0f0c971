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

// Dispatches the thread's messages until none is waiting.
void DrainMessages();

// Waits until `window` and its children have painted everything they had to paint: dispatches
// this thread's messages meanwhile (a window of another thread paints in its own). The screen
// shows what a window painted as soon as it painted it, so a picture taken then is complete.
// False when something was still unpainted after `limitMs`.
bool WaitUntilPainted(HWND window, int limitMs = 5000);

// Dispatches this thread's messages until `done` holds; false when it did not within `limitMs`.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000);

// Shows the window, lets it paint and keeps its picture at `path`.
bool ShowAndSavePicture(HWND window, const std::wstring& path);

// The visible dialog-class window (a message box, a dialog) that `owner` has among the windows
// of `thread`; null when there is none.
HWND FindOwnedDialog(DWORD thread, HWND owner);

// Runs show(), which opens a message box owned by `owner` on this thread and waits for it: once
// the box shows and has painted, its picture is kept at `path` and `button` pressed (from a timer
// that the box's own message loop serves). True when the box was found.
bool WithOwnedMessageBox(HWND owner, const std::wstring& path, int button,
                         const std::function<void()>& show);

}  // namespace ovra::test
