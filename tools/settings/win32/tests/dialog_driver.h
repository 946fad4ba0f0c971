// Tests drive the settings dialogs as the user does: they type into a field, press a button,
// act on the modal dialogs that show, and ask for help (F1 on a control, a right click, the
// menu key), checking what reaches the help seam.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "lib/wui/wui_help.h"
#include "tools/settings/win32/prop_page.h"

namespace ovra::test {

// The text of control `id`, and the text typed into it.
std::u16string Text(HWND dialog, int id);
void SetText(HWND dialog, int id, const std::u16string& text);
// Button `id` pressed: the dialog hears of the click.
void Press(HWND dialog, int id);

// The requests that reach the help seam while act() runs.
std::vector<wui::HelpRequest> HelpRequestsOf(const std::function<void()>& act);

// F1 on control `id` of the dialog, as the system sends it (WM_HELP for a control window).
void PressF1On(HWND dialog, int id);

// A right click at `at` (screen coordinates) that the system reports for window `clicked`: the
// control, or the dialog itself where the control (a static text, a group box) lets the click
// through.
void RightClick(HWND dialog, HWND clicked, POINT at);
// The same on the control `id` at its centre.
void RightClickOn(HWND dialog, int id);
// The context-menu key with the focus on `focused`.
void ContextMenuKey(HWND dialog, HWND focused);

POINT CentreOf(HWND window);

// The settings dialog's tab strip as page tests stand in for it: the five tabs in control
// `tabsId` of `host` with tab `tab` selected, and `page` created on the host and shown in the
// strip's display area. False when the page could not be created.
bool ShowPageOnTab(HWND host, int tabsId, int tab, settings::CPropPage& page, HINSTANCE instance);

// --- Modal dialogs, driven from a timer of the test thread while their loops run ---------------

// What to do once a dialog with that caption shows.
struct DialogStep {
  std::u16string caption;
  std::function<void(HWND)> act;
};
// The visible and enabled dialog of this thread with that caption (a dialog under a modal child
// of its own waits until the child is gone); null when none shows.
HWND FindShownDialog(const std::u16string& caption);
// Runs start(), which opens a modal dialog, while the steps act in turn on the dialogs that
// show. With `nested`, a step may act while an earlier one still runs: an act that sends a
// command opening a modal dialog waits inside it for the later steps. Without, each step acts
// alone: acts post their commands and may pump messages (for a picture) freely. A dialog that
// does not show within about nine seconds fails the test, and every dialog shown is cancelled
// so that start() returns.
void DriveDialogs(std::vector<DialogStep> steps, const std::function<void()>& start, bool nested = true);
// The message of a message box: its longest static text.
std::u16string MessageText(HWND box);

// What one request should be: none (shown false), or its kind, its number and the control it
// is for (0: the dialog itself).
struct HelpAnswer {
  bool shown;
  wui::HelpKind kind;
  DWORD context;
  int window;
};
constexpr HelpAnswer kNoHelp = {false, wui::HelpKind::kTopic, 0, 0};
inline HelpAnswer PopupOf(int id, DWORD topic) { return {true, wui::HelpKind::kPopup, topic, id}; }
inline HelpAnswer MenuOf(int id, DWORD topic) { return {true, wui::HelpKind::kContextMenu, topic, id}; }

// Runs act() on the dialog and expects what reaches the help seam to be `want` (a request
// carries the dialog's help pairs).
void ExpectHelp(HWND dialog, const std::function<void()>& act, const HelpAnswer& want);

// A row of a help table: the dialog made modeless from its template, where F1 on control `f1`
// shows its pop-up and a right click on control `click` its help menu, each with its topic.
struct ControlHelp {
  wui::CWuiDialog* dialog;
  int templateId;
  int f1;
  DWORD f1Topic;
  int click;
  DWORD clickTopic;
};
// Creates the row's dialog (a child of `parent` when given), expects both answers, destroys it.
void ExpectControlHelp(const ControlHelp& row, HINSTANCE instance, HWND parent = nullptr);

}  // namespace ovra::test
