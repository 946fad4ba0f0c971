// The tray manager with the input method installed (the prefix of scripts/ime-e2e.sh): the tool
// bar docked on the bottom edge through its menu (パレット > タスクバーと結合) starts the real
// OVRA13MN.EXE of the install folder, which registers the bar's strip with the shell, and the bar
// sits in the rectangle the shell granted; undocked and put into the notification area, the bar
// has the tray manager show its mode icon, and a mode change moves trayIconId.
//
//   traymanager_e2e.exe <screenshot folder>
// Prints one line per check ("ok" or "FAIL"), lines "note" about what Wine's shell answered,
// and ends with the number of failures.
#include <windows.h>
#include <imm.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings_block.h"
#include "common/settings_view.h"
#include "common/win32/tests/e2e_check.h"

namespace {

const wchar_t kClass[] = L"OvraTrayManagerE2E";
using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::Activated;
using ovra::e2e::Drain;
using ovra::e2e::PumpUntil;
using ovra::e2e::SendKey;
using ovra::e2e::WaitPainted;
using ovra::e2e::g_failures;

std::wstring g_shots;
// The test's window: its thread runs the module's menus.
HWND g_top = nullptr;

// How long a step may take before it counts as failed (an upper bound: each wait ends as soon as
// its condition holds).
constexpr DWORD kWait = 10000;

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

std::wstring Describe(const RECT& r) {
  return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
         std::to_wstring(r.bottom) + L")";
}

// The module's tool bar of this process: the widest lying shown window of the bar class.
HWND ToolBarWindow() {
  HWND best = nullptr;
  int width = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"OVRAPaletteCommonWnd", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"OVRAPaletteCommonWnd", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(w)) continue;
    RECT r;
    GetWindowRect(w, &r);
    if (r.right - r.left > r.bottom - r.top && r.right - r.left > width) {
      width = r.right - r.left;
      best = w;
    }
  }
  return best;
}

// The module's UI windows of this thread (top-level, message-only or children).
std::vector<HWND> UiWindowsOfThread() {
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

// The tool bar as an application asks for its input method's status window; Wine does not pass
// that request on, so the UI window also gets the notification Windows sends it.
HWND ShowToolBar(HWND edit) {
  if (HWND bar = ToolBarWindow()) return bar;
  // The request reaches the module's UI window by sent messages, which shows the bar or posts
  // what shows it: once nothing is left to dispatch, the bar is there or this road is closed.
  if (HWND ime = ImmGetDefaultIMEWnd(edit)) SendMessageW(ime, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0);
  Drain();
  if (HWND bar = ToolBarWindow()) return bar;
  for (HWND ui : UiWindowsOfThread()) SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENSTATUSWINDOW, 0);
  PumpUntil([] { return ToolBarWindow() != nullptr; }, kWait);
  return ToolBarWindow();
}

// The visible pop-up menu windows of the screen.
int MenuWindows() {
  int n = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"#32768", nullptr))
    if (IsWindowVisible(w)) ++n;
  return n;
}

// Waits until `n` menus show and the menu loop that shows them (the test's own thread) is back at
// its messages, done with what opened the last one: a key sent then is the menu's.
bool WaitMenus(int n, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (MenuWindows() < n) {
    if (int(end - GetTickCount()) <= 0) return false;
    Sleep(5);
  }
  SyncWith(g_top);
  return true;
}

// Chooses パレット(&P) > タスクバーと結合(&L) or タスクバーから分離(&S) (the letter in the
// parameter) with the keyboard, as a user does, while the menu loop runs on the test's own
// thread (the menu belongs to the module's UI window there).
DWORD WINAPI ChoosePaletteItem(void* letter) {
  if (!WaitMenus(1, kWait)) return 1;
  SendKey('P');
  if (!WaitMenus(2, kWait)) {
    SendKey(VK_ESCAPE);
    return 2;
  }
  SendKey(WORD(reinterpret_cast<uintptr_t>(letter)));
  return 0;
}

std::wstring ProcessImage(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!QueryFullProcessImageNameW(process, 0, path, &size)) path[0] = 0;
  CloseHandle(process);
  return path;
}

RECT BlockRect(const ovra::SETTINGSBLOCK* sb, size_t offset) {
  RECT r{};
  const int32_t* v = reinterpret_cast<const int32_t*>(sb->appBar.rects + offset);
  r.left = v[0];
  r.top = v[1];
  r.right = v[2];
  r.bottom = v[3];
  return r;
}

// The module's menu opened with a right press on the tool bar's grip, and an item of its パレット
// submenu chosen; 0 when the keys reached the menu. The item docks the bar (タスクバー化 1) or
// undocks it (0), the module asking the tray manager with sent messages while the menu's command
// runs on this thread: the wait ends once the setting follows the choice, the tray manager's
// thread has finished what it was doing and this thread has dispatched and painted what came of
// it.
DWORD MenuChoice(ovra::SETTINGSBLOCK* sb, HWND bar, char letter, HWND tray) {
  HANDLE chooser = CreateThread(nullptr, 0, ChoosePaletteItem, reinterpret_cast<void*>(uintptr_t(letter)), 0, nullptr);
  RECT r;
  GetWindowRect(bar, &r);
  SetCursorPos(r.left + 4, r.top + (r.bottom - r.top) / 2);
  SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
  PumpUntil([&] { return WaitForSingleObject(chooser, 0) == WAIT_OBJECT_0; }, 2 * kWait);
  DWORD chose = 99;
  GetExitCodeThread(chooser, &chose);
  CloseHandle(chooser);
  const int32_t docked = letter == 'L' ? 1 : 0;
  PumpUntil([&] { return MenuWindows() == 0 && sb->toolbar.paletteTaskbar == docked; }, kWait);
  SyncWith(tray);
  WaitPainted(ToolBarWindow());
  return chose;
}

// A click on the floating tool bar's small button that puts the bar into the notification area
// (the upper of the two at the bar's right end). The bar is disabled, as the input method's
// windows are: the press comes as WM_SETCURSOR with the mouse message. The click is taken when
// the bar's state says it lives in the notification area.
void ClickTrayButton(ovra::SETTINGSBLOCK* sb, HWND bar) {
  RECT r;
  GetWindowRect(bar, &r);
  const POINT at = {r.right - 16, r.top + 5};
  SetCursorPos(at.x, at.y);
  SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  POINT client = at;
  ScreenToClient(bar, &client);
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  SetCursorPos(0, 0);
  PumpUntil([&] { return sb->toolbar.paletteState == 1; }, kWait);
}

// What this system's shell answers to each application-bar request of the tray manager (Wine's
// answers only part of the protocol), printed as notes.
void ShellAnswers(HWND owner) {
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  APPBARDATA d{};
  d.cbSize = sizeof d;
  d.hWnd = owner;
  d.uCallbackMessage = WM_APP + 1;
  const UINT_PTR added = SHAppBarMessage(ABM_NEW, &d);
  d.uEdge = ABE_TOP;
  d.rc = RECT{0, 0, cx, 30};
  const UINT_PTR queried = SHAppBarMessage(ABM_QUERYPOS, &d);
  const RECT query = d.rc;
  const UINT_PTR placed = SHAppBarMessage(ABM_SETPOS, &d);
  const RECT set = d.rc;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  APPBARDATA t{};
  t.cbSize = sizeof t;
  const UINT_PTR state = SHAppBarMessage(ABM_GETSTATE, &t);
  const UINT_PTR taskbar = SHAppBarMessage(ABM_GETTASKBARPOS, &t);
  d.lParam = 0;
  const UINT_PTR activated = SHAppBarMessage(ABM_ACTIVATE, &d);
  const UINT_PTR removed = SHAppBarMessage(ABM_REMOVE, &d);
  std::printf("note shell: ABM_NEW %u, ABM_QUERYPOS %u %s, ABM_SETPOS %u %s, work area %s, ABM_GETSTATE %u, "
              "ABM_GETTASKBARPOS %u %s, ABM_ACTIVATE %u, ABM_REMOVE %u\n",
              unsigned(added), unsigned(queried), ovra::e2e::Utf8(Describe(query)).c_str(), unsigned(placed),
              ovra::e2e::Utf8(Describe(set)).c_str(), ovra::e2e::Utf8(Describe(work)).c_str(), unsigned(state),
              unsigned(taskbar), ovra::e2e::Utf8(Describe(t.rc)).c_str(), unsigned(activated), unsigned(removed));
}

int Run() {
  ovra::SETTINGSBLOCK* sb = nullptr;
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, kClass, L"OVRA13 tray manager", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 200, 400, 120,
                             nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 8, 370, 40, top, nullptr,
                              wc.hInstance, nullptr);
  g_top = top;
  SetForegroundWindow(top);
  SetFocus(edit);
  PumpUntil([&] { return Activated(top, edit); }, kWait);
  HIMC himc = ImmGetContext(edit);
  ImmSetOpenStatus(himc, TRUE);
  ImmReleaseContext(edit, himc);
  Drain();

  sb = ovra::OpenSettingsBlockView();
  Check(sb != nullptr, "the module's settings block is mapped");
  if (sb == nullptr) return g_failures;

  HWND bar = ShowToolBar(edit);
  Check(bar != nullptr, "the module's tool bar is shown");
  if (bar == nullptr) return g_failures;

  // Showing the bar starts the tray manager of the install folder (the module starts only a
  // program of version 1.0.4.0).
  HWND tray = nullptr;
  auto named = [&] {
    HWND w = reinterpret_cast<HWND>(uintptr_t(sb->tray.trayWnd));
    wchar_t cls[32] = {};
    if (w != nullptr && IsWindow(w)) GetClassNameW(w, cls, 32);
    return lstrcmpW(cls, L"OVRA13TRAYMANAGER") == 0 ? w : nullptr;
  };
  PumpUntil([&] { return (tray = named()) != nullptr; }, 15000);

  Check(tray != nullptr, "the tray manager's window exists",
        "install folder " + std::string(sb->installFolder, strnlen(sb->installFolder, sizeof(sb->installFolder))) +
            ", trayManagerMapped " + std::to_string(sb->tray.managerMapped) + ", trayManagerWnd " +
            std::to_string(sb->tray.trayWnd));
  if (tray == nullptr) return g_failures;
  DWORD pid = 0;
  GetWindowThreadProcessId(tray, &pid);
  const std::wstring image = ProcessImage(pid);
  const size_t slash = image.find_last_of(L"\\/");
  Check(pid != GetCurrentProcessId() && slash != std::wstring::npos &&
            lstrcmpiW(image.c_str() + slash + 1, L"OVRA13MN.EXE") == 0,
        "it is the installed OVRA13MN.EXE in a process of its own", image);
  Check(sb->tray.trayWnd == uint32_t(reinterpret_cast<uintptr_t>(tray)) && sb->tray.managerMapped == 1,
        "trayManagerWnd names it and trayManagerMapped is 1");
  std::printf("note Shell_TrayWnd %s\n", FindWindowW(L"Shell_TrayWnd", nullptr) ? "exists" : "is missing");

  // The bottom edge: the menu's dock takes the edge nearest the bar, so the bar goes there first.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  RECT before;
  GetWindowRect(bar, &before);
  const POINT place = {200, cy - (before.bottom - before.top) - 10};
  SetWindowPos(bar, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntil(
      [&] {
        RECT now;
        GetWindowRect(bar, &now);
        return now.left == place.x && now.top == place.y;
      },
      kWait);
  WaitPainted(bar);
  // A press and release without a move on the bar's grip, so that the bar takes its new place
  // as the one it docks from.
  {
    RECT g;
    GetWindowRect(bar, &g);
    const POINT at = {g.left + 4, g.top + (g.bottom - g.top) / 2};
    SetCursorPos(at.x, at.y);
    SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    POINT client = at;
    ScreenToClient(bar, &client);
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    WaitPainted(bar);
  }
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);

  RECT r;
  Check(MenuChoice(sb, bar, 'L', tray) == 0, "the menu's パレット > タスクバーと結合 is chosen");

  bar = ToolBarWindow();
  Check(bar != nullptr, "the tool bar is still shown");
  if (bar == nullptr) return g_failures;
  GetWindowRect(bar, &r);
  const RECT granted = BlockRect(sb, 4);
  const int thickness = *reinterpret_cast<const int32_t*>(sb->appBar.rects);
  Check(sb->toolbar.paletteTaskbar == 1 && sb->appBar.paletteEdge == 3,
        "the bar is docked on the bottom edge (タスクバー化 1, paletteBarEdge 3)",
        std::to_wstring(sb->toolbar.paletteTaskbar) + L", " + std::to_wstring(sb->appBar.paletteEdge));
  Check(granted.bottom == cy && granted.bottom - granted.top == thickness && granted.left == 0 && granted.right == cx,
        "paletteBarRect is the bottom strip of the bar's thickness",
        Describe(granted) + L" thickness " + std::to_wstring(thickness));
  Check(EqualRect(&r, &granted) != FALSE, "the bar sits in the granted rectangle",
        Describe(r) + L" granted " + Describe(granted));
  RECT workAfter{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workAfter, 0);
  std::printf("note work area %s before the dock, %s after\n", ovra::e2e::Utf8(Describe(work)).c_str(),
              ovra::e2e::Utf8(Describe(workAfter)).c_str());
  if (!g_shots.empty()) {
    // The bottom part of the screen, the docked bar with what lies above it.
    HWND shot = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_LAYERED, kClass, L"", WS_POPUP, 0,
                                granted.top - 60, cx, cy - (granted.top - 60), nullptr, nullptr, wc.hInstance, nullptr);
    ovra::e2e::Shot(g_shots, L"traymanager_e2e_docked", shot);
    DestroyWindow(shot);
  }

  // Undocked again, the bar goes into the notification area: the tray manager shows the icon of
  // the input mode, and a mode change moves trayIconId.
  Check(MenuChoice(sb, bar, 'S', tray) == 0, "the menu's パレット > タスクバーから分離 is chosen");
  bar = ToolBarWindow();
  Check(bar != nullptr && sb->toolbar.paletteTaskbar == 0, "the tool bar floats again");
  if (bar == nullptr) return g_failures;
  ClickTrayButton(sb, bar);
  // The tray manager shows the icon on messages the module posts it and then writes the icon's
  // number into the settings block; it finishes that message before the number is read.
  PumpUntil([&] { return sb->tray.iconId != -1; }, kWait);
  SyncWith(tray);
  const int32_t first = sb->tray.iconId;
  Check(sb->toolbar.paletteState == 1 && first >= 102 && first <= 125,
        "the tray button puts the bar into the notification area with a mode icon",
        "state " + std::to_string(sb->toolbar.paletteState) + ", trayIconId " + std::to_string(first));
  himc = ImmGetContext(edit);
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(himc, &conversion, &sentence);
  const DWORD katakana = IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE;
  ImmSetConversionStatus(himc, conversion == katakana ? (IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE) : katakana, sentence);
  ImmReleaseContext(edit, himc);
  PumpUntil([&] { return sb->tray.iconId != first; }, kWait);
  SyncWith(tray);
  // 全角ｶﾀｶﾅ shows icon 104, ひらがな 103.
  const int32_t expected = conversion == katakana ? 103 : 104;
  Check(sb->tray.iconId == expected, "a mode change moves trayIconId",
        std::to_string(first) + " -> " + std::to_string(sb->tray.iconId) + ", expected " + std::to_string(expected));
  ShellAnswers(top);

  DestroyWindow(top);
  Drain();
  return g_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) g_shots = argv[1];
  const int failures = Run();
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
