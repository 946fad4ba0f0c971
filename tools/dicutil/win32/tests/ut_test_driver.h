// Tests drive the utility's modal dialogs as a user does: once a dialog with a caption shows,
// a step acts on it (presses a button, keeps its picture); whatever is still open at the end is
// cancelled so that the call that opened it returns.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/wui/wui_help.h"

namespace ut_test {

struct Step {
  std::wstring caption;              // the dialog's caption
  std::function<void(HWND)> act;     // what the user does there
};
// Runs start(), which opens modal dialogs on this thread, while the steps act in turn. False
// when a step's dialog did not show within about eight seconds.
bool Drive(const std::vector<Step>& steps, const std::function<void()>& start);

// A program that starts only once hands over to a window of its caption that is already there,
// whoever left it: a test that starts such a program in its own process first closes every
// top-level window of that caption (WM_CLOSE, then at most ten seconds). Returns what was found,
// "image-path (process id)" each, empty when nothing was; `cleared` says whether all went.
std::wstring CloseStrayWindows(const std::wstring& caption, bool* cleared);
// The visible top-level dialog of this thread with that caption; null when none.
HWND FindDialog(const std::wstring& caption);
// The visible, enabled top-level dialog (class #32770) with that caption on any thread of this
// process other than `except`: message boxes that a job shows from its worker thread. Null
// when none shows.
HWND FindProcessDialog(const std::wstring& caption, HWND except);
// Presses button id of a dialog as a click does (posted, so that modal loops stay free).
void Click(HWND dialog, int id);
// A key pressed in a dialog (key-down and key-up posted to the focused window).
void PostKey(HWND target, WORD vk);
// Keeps the window's picture as <screenshots>/<name>.bmp after letting it paint.
void Picture(HWND window, const wchar_t* name);
// Runs open(), which shows a popup menu and tracks it on this thread: once the menu shows, its
// picture is kept as <screenshots>/<name>.bmp and the menu is closed.
void PictureOfMenu(const wchar_t* name, const std::function<void()>& open);
// The text of a control.
std::wstring Text(HWND dialog, int id);
// Pumps this thread's messages, dialog keys included and timers left queued, until done()
// holds; false after ten seconds (a loaded machine may take that long).
bool PumpUntil(const std::function<bool()>& done);

// Serves this thread's messages for ms milliseconds: a job's reports reach its dialog's
// controls by messages to this thread, so a plain Sleep would hold the job up.
void PumpFor(DWORD ms);
// Serves messages until the progress dialog's last report has come through (its button then
// says "閉じる" and its texts are final), at most ten seconds. The dialog must have opened under
// Drive.
void WaitUntilClosable(HWND dialog);

// The help requests that reach the help seam while act() runs.
std::vector<wui::HelpRequest> HelpOf(const std::function<void()>& act);

// A captioned top-level window standing for the main dialog around one page: a control parent
// in the dialog face colour, at (x, y) with the given outer size until FitPageHost sizes it to
// its page. Null when the window could not be made.
HWND CreatePageHost(const wchar_t* caption, int x = 60, int y = 60, int width = 560,
                    int height = 480);
// Sizes the host so that its client area is exactly the page's window.
void FitPageHost(HWND host, HWND page);

// Registers "UCSEDIT3" for the dialogs that hold it (the real control where it is built).
void RegisterEditClass();

}  // namespace ut_test
