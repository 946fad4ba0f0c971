// The module's tool bar as the end-to-end programs use it: shown as an application asks for its
// input method's status window, widened to show every button, and a button found as a user
// finds one, by moving the mouse along the bar and reading the tips, then clicked. Nothing here
// knows where the bar puts a button: the tip window keeps the lines it shows as its window text.
#pragma once

#include <windows.h>

#include <imm.h>

#include <string>
#include <vector>

#include "common/win32/tests/e2e_check.h"

namespace ovra::e2e {

inline std::wstring Describe(const RECT& r) {
  wchar_t s[80];
  wsprintfW(s, L"(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
  return s;
}

// The module's tool bar windows of this process that are shown (the bar is the widest lying one).
inline std::vector<HWND> BarWindows() {
  std::vector<HWND> out;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"OVRAPaletteCommonWnd", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"OVRAPaletteCommonWnd", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(w)) out.push_back(w);
  }
  return out;
}

inline HWND ToolBarWindow(std::wstring* seen) {
  HWND best = nullptr;
  int width = 0;
  for (HWND w : BarWindows()) {
    RECT r;
    GetWindowRect(w, &r);
    if (seen) *seen += (seen->empty() ? L"" : L"; ") + Describe(r);
    if (r.right - r.left > r.bottom - r.top && r.right - r.left > width) {
      width = r.right - r.left;
      best = w;
    }
  }
  return best;
}

// The module's UI windows of this thread (top-level, message-only or children of the default
// input-method window).
inline std::vector<HWND> UiWindowsOfThread() {
  struct Walk {
    static BOOL CALLBACK Add(HWND w, LPARAM lp) {
      wchar_t cls[32] = {};
      GetClassNameW(w, cls, 32);
      if (lstrcmpW(cls, L"OVRA13UI") == 0) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
      EnumChildWindows(w, Add, lp);
      return TRUE;
    }
  };
  std::vector<HWND> out;
  EnumThreadWindows(GetCurrentThreadId(), Walk::Add, reinterpret_cast<LPARAM>(&out));
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, L"OVRA13UI", nullptr); w != nullptr;
       w = FindWindowExW(HWND_MESSAGE, w, L"OVRA13UI", nullptr)) {
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) out.push_back(w);
  }
  return out;
}

// The tool bar as an application asks for its input method's status window; where the system
// does not pass that request on (Wine's), the module's UI window gets the notification the
// system sends it on Windows. *how says which road showed it.
inline HWND ShowToolBar(HWND edit, std::wstring* how) {
  if (HWND bar = ToolBarWindow(nullptr)) return bar;
  // The request reaches the module's UI window by sent messages, which shows the bar or posts
  // what shows it: once nothing is left to dispatch, the bar is there or this road is closed.
  if (HWND ime = ImmGetDefaultIMEWnd(edit)) SendMessageW(ime, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0);
  Drain();
  if (HWND bar = ToolBarWindow(nullptr)) {
    *how = L"IMC_OPENSTATUSWINDOW";
    return bar;
  }
  for (HWND ui : UiWindowsOfThread()) SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENSTATUSWINDOW, 0);
  PumpUntil([] { return ToolBarWindow(nullptr) != nullptr; }, 3000);
  *how = L"IMN_OPENSTATUSWINDOW to the UI window";
  return ToolBarWindow(nullptr);
}

inline int Width(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r.right - r.left;
}

// A click on the tool bar's small end button that shows every button or the remembered number
// (the lower of the two at the bar's right end). The bar is a disabled window, as the input
// method's windows are: the system gives it the press as WM_SETCURSOR with the mouse message and
// the cursor where the click is, then the release.
inline void ClickBarToggle(HWND bar) {
  RECT r;
  GetWindowRect(bar, &r);
  const POINT at = {r.right - 16, r.bottom - 6};
  SetCursorPos(at.x, at.y);
  SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  POINT client = at;
  ScreenToClient(bar, &client);
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  SetCursorPos(0, 0);
  WaitPainted(bar);
}

// The tool bar showing all its buttons: a bar cut short is widened with its end button.
inline void ShowEveryButton(HWND bar) {
  const int before = Width(bar);
  ClickBarToggle(bar);
  if (Width(bar) < before) ClickBarToggle(bar);  // it showed every button already
}

// --- Real mouse input -----------------------------------------------------------------------

inline void MouseEvent(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof(in));
}

// The mouse input sent has reached the window under the cursor (the bar is a window of this
// thread) and everything it brought about is dispatched.
inline void TakeMouse() {
  PumpUntil([] { return HIWORD(GetQueueStatus(QS_MOUSE)) == 0; }, 2000);
}

// The mouse moved to a screen point: the system sends the window there its cursor request and
// the move.
inline void MouseTo(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  MouseEvent(MOUSEEVENTF_MOVE);
  TakeMouse();
}

inline void ClickAt(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
  MouseTo(screen);
  MouseEvent(down);
  TakeMouse();
  MouseEvent(up);
  TakeMouse();
  WaitPainted(nullptr);
}

// --- Tips -----------------------------------------------------------------------------------

// The text of the module's tip window of this process that is shown, or empty.
inline std::wstring ShownTipText() {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"OVRA13ToolTip", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"OVRA13ToolTip", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(w)) continue;
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    return text;
  }
  return std::wstring();
}

// The first line of a tip's text.
inline std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find(L"\r\n")); }

inline bool IsTipWindow(HWND w) {
  wchar_t cls[32] = {};
  return w != nullptr && GetClassNameW(w, cls, 32) != 0 && lstrcmpW(cls, L"OVRA13ToolTip") == 0;
}

// The timer messages this thread's loop has taken for the module's shown tip windows. A shown
// tip of the bar looks at the cursor on each of its timer's ticks and goes when the cursor has
// left its button.
inline int g_tipTicks = 0;
inline LRESULT CALLBACK CountTipTicks(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && wp == PM_REMOVE && m->message == WM_TIMER && IsWindowVisible(m->hwnd) &&
      IsTipWindow(m->hwnd)) {
    ++g_tipTicks;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The times a tip window of this thread has been given its lines: the bar gives them when the
// cursor comes onto a button that has a tip, and the tip shows them after its delay. Where the
// bar gave none, no tip is coming.
inline int g_tipRequests = 0;
inline LRESULT CALLBACK CountTipRequests(int code, WPARAM wp, LPARAM lp) {
  const CWPSTRUCT* c = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && c->message == WM_SETTEXT && IsTipWindow(c->hwnd)) ++g_tipRequests;
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Moves the mouse along the bar's middle line and reads the tip at each place where one shows;
// true with the screen point of the button whose tip's first line is `name`. *seen collects the
// tips read. A tip shows after its delay, so a place where the bar asked for one waits for it.
inline bool FindByTip(HWND bar, const wchar_t* name, POINT* at, std::wstring* seen) {
  HHOOK ticksHook = SetWindowsHookExW(WH_GETMESSAGE, CountTipTicks, nullptr, GetCurrentThreadId());
  HHOOK requestsHook = SetWindowsHookExW(WH_CALLWNDPROC, CountTipRequests, nullptr, GetCurrentThreadId());
  // The requests for a tip up to the last one seen shown: a later one has its tip still to come.
  int answered = g_tipRequests;
  bool found = false;
  RECT r;
  GetWindowRect(bar, &r);
  const bool lying = r.right - r.left >= r.bottom - r.top;
  const int length = lying ? r.right - r.left : r.bottom - r.top;
  std::wstring last;
  for (int along = 3; along < length - 2; along += 4) {
    const POINT p = lying ? POINT{r.left + along, (r.top + r.bottom) / 2}
                          : POINT{(r.left + r.right) / 2, r.top + along};
    const int ticks = g_tipTicks;
    MouseTo(p);
    // A tip already shown stays while the cursor is on its button and goes on its timer's next
    // tick once the cursor has left it; the tip of a new button comes after its delay. A tip
    // still shown is believed only once it has looked at the cursor where it is now.
    PumpUntil([&] { return ShownTipText().empty() || g_tipTicks != ticks; }, 10000);
    std::wstring tip = ShownTipText();
    if (!tip.empty()) answered = g_tipRequests;
    if (!tip.empty() && FirstLine(tip) == last) continue;
    // A tip asked for here or at a place before that has not shown yet comes after its delay. A
    // tip that does not show in time leaves its request open, and the next place waits again.
    if (tip.empty() && g_tipRequests != answered) {
      PumpUntil([&] { return !(tip = ShownTipText()).empty(); }, 2000);
      if (!tip.empty()) answered = g_tipRequests;
    }
    if (tip.empty()) {
      last.clear();
      continue;
    }
    const std::wstring line = FirstLine(tip);
    if (line == last) continue;
    last = line;
    if (seen) *seen += (seen->empty() ? L"" : L" | ") + line;
    if (line == name) {
      *at = p;
      found = true;
      break;
    }
  }
  UnhookWindowsHookEx(requestsHook);
  UnhookWindowsHookEx(ticksHook);
  return found;
}

// Finds a button of the tool bar by its tip (showing every button first when it is not among
// those shown) and clicks it with the mouse. *seen: the tips read on the way.
inline bool ClickBarButtonByTip(HWND bar, const wchar_t* name, std::wstring* seen) {
  POINT at{};
  bool found = FindByTip(bar, name, &at, seen);
  if (!found) {
    ShowEveryButton(bar);
    if (seen) *seen += L" || every button:";
    found = FindByTip(bar, name, &at, seen);
  }
  if (!found) return false;
  ClickAt(at);
  MouseTo(POINT{0, 0});
  return true;
}

}  // namespace ovra::e2e
