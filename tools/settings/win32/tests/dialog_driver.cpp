/*
 * Stands in for the user and for Windows in the test thread: it sends a dialog the messages that a
 * click, F1 or the menu key would cause and captures the help requests that result. Those sends
 * are synchronous, so a test can check right after them. A modal dialog blocks its opener instead,
 * so DriveDialogs queues steps in file globals and starts a timer; the dialog's own message loop
 * then calls Tick, which hands the matching dialog to the next step. Because of those globals a
 * second DriveDialogs must not start before the first returns.
 */
#include "tools/settings/win32/tests/dialog_driver.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <deque>

#include "common/win32/tests/window_picture.h"
#include "platform/utf.h"

namespace ovra::test {

// Cuts a text longer than 599 characters. wchar_t has 16 bits on Windows, so copying unit by unit
// keeps surrogate pairs whole.
std::u16string Text(HWND dialog, int id) {
  wchar_t buffer[600] = L"";
  GetDlgItemTextW(dialog, id, buffer, 600);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

void SetText(HWND dialog, int id, const std::u16string& text) {
  SetDlgItemTextW(dialog, id, reinterpret_cast<const wchar_t*>(text.c_str()));
}

// The command goes straight to the dialog, not through the button, so it arrives even when the
// button is disabled.
void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::vector<wui::HelpRequest> HelpRequestsOf(const std::function<void()>& act) {
  std::vector<wui::HelpRequest> seen;
  wui::SetHelpHandler([&](const wui::HelpRequest& r) { seen.push_back(r); });
  act();
  // The handler refers to the local list, so it has to be removed before the function returns.
  wui::SetHelpHandler(nullptr);
  return seen;
}

void PressF1On(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = id;
  info.hItemHandle = item;
  info.dwContextId = static_cast<DWORD_PTR>(GetWindowContextHelpId(item));
  info.MousePos = CentreOf(item);
  SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void RightClick(HWND dialog, HWND clicked, POINT at) {
  SendMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(clicked), MAKELPARAM(at.x, at.y));
}

void RightClickOn(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RightClick(dialog, item, CentreOf(item));
}

void ContextMenuKey(HWND dialog, HWND focused) {
  SendMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(focused), static_cast<LPARAM>(-1));
}

POINT CentreOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ExpectHelp(HWND dialog, const std::function<void()>& act, const HelpAnswer& want) {
  const std::vector<wui::HelpRequest> seen = HelpRequestsOf(act);
  if (!want.shown) {
    EXPECT_TRUE(seen.empty()) << seen.size() << " requests";
    return;
  }
  // Stops here on none or several, since the lines below index the first request.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, want.kind);
  EXPECT_EQ(seen[0].context, want.context);
  EXPECT_EQ(seen[0].window, want.window == 0 ? dialog : GetDlgItem(dialog, want.window));
  EXPECT_NE(seen[0].pairs, nullptr);
}

void ExpectControlHelp(const ControlHelp& row, HINSTANCE instance, HWND parent) {
  HWND h = row.dialog->Create(instance, MAKEINTRESOURCEW(row.templateId), parent);
  ASSERT_NE(h, nullptr) << "template " << row.templateId;
  ExpectHelp(h, [&] { PressF1On(h, row.f1); }, PopupOf(row.f1, row.f1Topic));
  ExpectHelp(h, [&] { RightClickOn(h, row.click); }, MenuOf(row.click, row.clickTopic));
  DestroyWindow(h);
}

bool ShowPageOnTab(HWND host, int tabsId, int tab, settings::CPropPage& page, HINSTANCE instance) {
  HWND tabs = GetDlgItem(host, tabsId);
  const wchar_t* captions[] = {L"入力･変換1", L"入力･変換2", L" 辞書･学習 ", L" ﾊﾟﾚｯﾄ  ", L"ｷｰ･ﾛｰﾏ字･色"};
  for (int i = 0; i < 5; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(captions[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
  if (!page.CreatePage(instance, host)) return false;
  RECT area;
  GetWindowRect(tabs, &area);
  // The page is placed in the host's client coordinates, so the strip's screen rectangle is mapped
  // first and then shrunk to the area the tabs leave free.
  MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&area), 2);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  SetWindowPos(page.Hwnd(), HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return true;
}

namespace {

std::u16string WindowText16(HWND window) {
  wchar_t buffer[512] = L"";
  GetWindowTextW(window, buffer, 512);
  return std::u16string(buffer, buffer + lstrlenW(buffer));
}

bool IsDialogClass(HWND h) {
  wchar_t cls[32] = L"";
  GetClassNameW(h, cls, 32);
  return lstrcmpW(cls, L"#32770") == 0;
}

struct Search {
  const std::u16string* caption;
  HWND found;
};
BOOL CALLBACK FindShown(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  if (IsDialogClass(h) && IsWindowVisible(h) && IsWindowEnabled(h) && WindowText16(h) == *s->caption) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CancelShown(HWND h, LPARAM) {
  if (IsDialogClass(h) && IsWindowVisible(h)) PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

std::deque<DialogStep> g_steps;
int g_ticks = 0;
bool g_nested = true;
bool g_inTick = false;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  // Without nesting, ticks that arrive while an act pumps messages are dropped and do not count
  // towards the limit.
  if (g_steps.empty() || (g_inTick && !g_nested)) return;
  if (++g_ticks > 300) {
    ADD_FAILURE() << "no dialog " << platform::Utf16ToUtf8(g_steps.front().caption);
    // Emptying the queue makes later ticks return at once and keeps DriveDialogs from reporting
    // the same failure again.
    g_steps.clear();
    EnumThreadWindows(GetCurrentThreadId(), CancelShown, 0);
    return;
  }
  HWND dialog = FindShownDialog(g_steps.front().caption);
  if (dialog == nullptr) return;
  // Taken off the queue before it acts: the act may run a loop that calls Tick again, which must
  // find the next step in front.
  DialogStep step = std::move(g_steps.front());
  g_steps.pop_front();
  g_ticks = 0;
  const bool outer = !g_inTick;
  g_inTick = true;
  step.act(dialog);
  // Only the outermost tick clears the flag; a nested one returns while an earlier act is still
  // running.
  if (outer) g_inTick = false;
}

}  // namespace

HWND FindShownDialog(const std::u16string& caption) {
  Search s = {&caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindShown, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

void DriveDialogs(std::vector<DialogStep> steps, const std::function<void()>& start, bool nested) {
  g_steps.assign(steps.begin(), steps.end());
  g_ticks = 0;
  g_nested = nested;
  g_inTick = false;
  // A timer without a window is served by any message loop of this thread, the modal dialog's
  // included.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, Tick);
  start();
  DrainMessages();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_steps.empty()) << "steps left: " << g_steps.size();
  g_steps.clear();
}

std::u16string MessageText(HWND box) {
  std::u16string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[32] = L"";
    GetClassNameW(c, cls, 32);
    // Only a strictly longer text replaces the one held, so with lengths 0, 24 and 24 the second
    // control wins.
    if (lstrcmpW(cls, L"Static") == 0 && static_cast<size_t>(GetWindowTextLengthW(c)) > text.size()) {
      text = WindowText16(c);
    }
  }
  return text;
}

}  // namespace ovra::test
