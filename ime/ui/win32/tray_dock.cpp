/*
 * Shows the context's input mode as an icon in the notification area by posting messages to one of
 * two receivers: the system's "Indicator" window or the tray manager program. TrayDock makes the
 * decision; it starts the tray manager when neither receiver is ready, then posts the icon or its
 * removal. RecheckTrayDock repeats that for the current state, and ToggleTrayDock switches between
 * icon and tool bar. The indicator handle is cached by StartTrayManager, so that must run before
 * the indicator path can be taken. The rest of the state sits in the tray part of the settings
 * block.
 */
#include "ime/ui/win32/tray_dock.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/handle_word.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/tool_bar_wnd.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {
namespace {

// Messages of the shell's language indicator.
constexpr UINT kIndicatorIcon = 1124;
constexpr UINT kIndicatorTip = 1125;
constexpr UINT kIndicatorRefresh = 1126;
constexpr DWORD kTrayManagerVersionMS = 0x00010000;
constexpr DWORD kTrayManagerVersionLS = 0x00040000;

HWND g_indicator = nullptr;
ATOM g_tipAtom = 0;
bool g_startedHere = false;
// Turns false when a start fails and stays so until the test reset; below version 0x40A TrayDock
// then gives up at once.
bool g_usable = true;

// 0x40A reads as 4.10, the version number of Windows 98; 4.0 would be 0x400 and falls below it.
bool Windows98OrLater() { return Sb().windowsVersion >= 0x40A; }

// Does not wait, and drops the message when there is no tray manager window, so callers never
// learn whether it arrived.
void PostToTrayManager(UINT msg, WPARAM wp, LPARAM lp) {
  if (HWND tray = TrayManagerWindow()) PostMessageW(tray, msg, wp, lp);
}

bool IndicatorLive() { return IsLive(g_indicator); }

// Either slot can be null, so callers test each one before posting for it.
void Layouts(HKL out[2]) {
  out[0] = FindOwnKeyboardLayout(0);
  out[1] = FindOwnKeyboardLayout(1);
}

// Global atoms outlive the process that added them, so each one added for a tip must be deleted
// here. The zero guards against a second delete.
void DropTipAtom() {
  if (g_tipAtom) GlobalDeleteAtom(g_tipAtom);
  g_tipAtom = 0;
}

bool TrayManagerVersionOk(const std::string& path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (!size) return false;
  std::vector<uint8_t> data(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  return info->dwFileVersionMS == kTrayManagerVersionMS && info->dwFileVersionLS == kTrayManagerVersionLS;
}

// Removes the icon: from the language indicator, or through the tray manager.
int RemoveIcon(HWND ui, const HKL layouts[2], bool reset) {
  SETTINGSBLOCK& sb = Sb();
  if (Windows98OrLater() && IndicatorLive()) {
    for (int i = 0; i < 2; ++i) {
      if (!layouts[i]) continue;
      LPARAM l = reinterpret_cast<LPARAM>(layouts[i]);
      PostMessageW(g_indicator, kIndicatorIcon, WPARAM(-1), l);
      PostMessageW(g_indicator, kIndicatorTip, WPARAM(-1), l);
      // Sent only for an explicit removal; the one at session end passes reset as false and leaves
      // this message out.
      if (reset) PostMessageW(g_indicator, kIndicatorRefresh, 0, l);
      PostMessageW(g_indicator, kIndicatorRefresh, 2, l);
    }
    DropTipAtom();
  } else {
    sb.tray.clickTarget = HandleWord(ui);
    PostToTrayManager(TMM_REMOVEICON, reinterpret_cast<WPARAM>(ui), 0);
  }
  sb.tray.iconShown = 0;
  return 1;
}

}  // namespace

bool TrayManagerUsable() { return g_usable; }

void ResetTrayDockForTesting() {
  g_indicator = nullptr;
  DropTipAtom();
  g_startedHere = false;
  g_usable = true;
}

// Searches again on each call; hasTaskbar is set on success but not cleared when the search fails.
bool bHasTaskTray() {
  SETTINGSBLOCK& sb = Sb();
  if (FindWindowA("Shell_TrayWnd", nullptr)) {
    sb.tray.hasTaskbar = 1;
    return true;
  }
  return false;
}

void TellOldTrayManagers() {
  for (const char* name : {"TrayManagerWnd", "Ovra12TrayManagerWnd"})
    if (HWND old = FindWindowA(name, name)) PostMessageW(old, TMM_REMOVEICON, 0, 0);
}

// Returns 1 even when the program could not be started; that failure shows only in g_usable.
int StartTrayManager() {
  SETTINGSBLOCK& sb = Sb();
  if (HostFlags().noTrayManager) return 0;
  // The length is bounded by the field size, so a folder name that fills the field without a
  // terminator is still read correctly.
  std::string folder(sb.installFolder, strnlen(sb.installFolder, sizeof(sb.installFolder)));
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  std::string path = folder + "\\OVRA13MN.EXE";
  // TrayDock refuses to work while this word and managerMapped are both 0.
  sb.tray.word41996 = 0;
  TellOldTrayManagers();
  UINT oldMode = 0;
  bool quiet = (sb.osClass & 0x80000000u) && sb.opt.noShutdownBlock;
  // The error mode belongs to the whole process, so the old value is kept and put back after the
  // start.
  if (quiet) oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  bool started = false;
  if (!folder.empty() && TrayManagerVersionOk(path)) {
    // The program is named as the application, so a folder with spaces cannot make another
    // program run; the command line carries the quoted path only.
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + path + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    if (CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
      // Closing the handles does not end the program; it only gives up this process's references
      // to it.
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      started = true;
    }
  }
  g_startedHere = started;
  if (!started) g_usable = false;
  if (quiet) SetErrorMode(oldMode);
  // Runs whether or not the program started, because the indicator can show the icon without it.
  if (Windows98OrLater() && !IndicatorLive()) {
    if (HWND indicator = FindWindowA("Indicator", nullptr)) {
      g_indicator = indicator;
      PostMessageW(indicator, kIndicatorRefresh, 2, reinterpret_cast<LPARAM>(FindOwnKeyboardLayout(0)));
      sb.tray.managerMapped = 1;
    }
  }
  return 1;
}

int TrayDock(HWND ui, int state, bool useContext) {
  SETTINGSBLOCK& sb = Sb();
  bool win98 = Windows98OrLater();
  // 1. Can docking happen at all.
  if (sb.opt.noTrayStore) return 0;
  // A failed start matters only on the older systems here, since later ones may still have the
  // indicator.
  if (!win98 && (!g_usable || HostFlags().noTrayDock95 || bIsWindowsNT3())) return 0;
  if (!sb.tray.word41996 && !sb.tray.managerMapped) return 0;
  HKL layouts[2] = {nullptr, nullptr};
  // 2. Windows is ending: only a removal.
  if (sb.tray.endSession) {
    if (!sb.tray.iconShown) return 0;
    Layouts(layouts);
    RemoveIcon(ui, layouts, false);
    return 0;
  }
  // 3. Where to dock.
  if (state == 0 || state == 1) {
    bool start = false;
    if (win98) {
      // The empty branches mean a receiver is ready. An indicator that exists but is not cached
      // yet first has the tray manager's icon removed, then goes through StartTrayManager to be
      // cached.
      if (IndicatorLive()) {
      } else if (FindWindowA("Indicator", nullptr)) {
        sb.tray.clickTarget = HandleWord(ui);
        PostToTrayManager(TMM_REMOVEICON, reinterpret_cast<WPARAM>(ui), 0);
        start = true;
      } else if (TrayManagerWindow()) {
      } else if (FindWindowA("Shell_TrayWnd", nullptr)) {
        start = true;
      }
    } else if (!IndicatorLive() && !TrayManagerWindow() && FindWindowA("Shell_TrayWnd", nullptr)) {
      start = true;
    }
    // 4. Start the tray manager and come back.
    if (start && !sb.tray.endSession) {
      StartTrayManager();
      bool usable = g_usable && !HostFlags().noTrayManager && !bIsWindowsNT3();
      if (usable) {
        // The caller is expected to call again; the second pass finds the indicator that
        // StartTrayManager has just cached.
        if (win98) return 2;
        if (!TrayManagerWindow()) return 0;
        PostMessageW(ui, UIMSG_TRAYREDOCK, 0, 0);
        return 1;
      }
      // Without a usable tray manager, docking goes on only if the start routine found a live
      // indicator.
      if (!(win98 && IndicatorLive())) return 0;
    }
  }
  // 5. The context and the module's keyboard layouts.
  HIMC himc = useContext ? UiContext(ui) : nullptr;
  Layouts(layouts);
  // 6. Not set to dock, or a removal.
  if (state != 2 && !sb.toolbar.paletteState) return 1;
  if (state == 2) return RemoveIcon(ui, layouts, true);
  // 7. Show the icon of the context's mode.
  int index;
  {
    CImcLock imc(himc);
    CImcPrivateLock priv(imc.Get());
    index = ModeIconIndex(priv.Get());
  }
  const TrayModeRecord& record = TrayMode(index);
  if (win98 && IndicatorLive()) {
    for (int i = 0; i < 2; ++i)
      if (layouts[i])
        PostMessageW(g_indicator, kIndicatorIcon, WPARAM(record.icon - 101), reinterpret_cast<LPARAM>(layouts[i]));
    // The new atom is added before the old one is dropped. With an unchanged text the reference
    // count goes from 1 to 2 and back to 1, so the atom stays valid throughout.
    ATOM atom = GlobalAddAtomW(reinterpret_cast<const wchar_t*>(record.tip));
    DropTipAtom();
    g_tipAtom = atom;
    for (int i = 0; i < 2; ++i) {
      if (!layouts[i]) continue;
      PostMessageW(g_indicator, kIndicatorTip, WPARAM(atom), reinterpret_cast<LPARAM>(layouts[i]));
      PostMessageW(g_indicator, kIndicatorRefresh, 2, reinterpret_cast<LPARAM>(layouts[i]));
    }
  } else {
    HWND front = GetForegroundWindow();
    if (!front) front = FindForegroundTarget();
    sb.tray.foregroundWnd = int32_t(HandleWord(front));
    sb.tray.clickTarget = HandleWord(ui);
    {
      CUiPrivateLock uip(ui);
      if (uip && uip->toolBar) sb.tray.word41964 = int32_t(HandleWord(uip->toolBarWnd));
    }
    PostToTrayManager(TMM_SETICON, reinterpret_cast<WPARAM>(ui), LPARAM(index));
  }
  // Records that the messages were posted, not that the icon appeared.
  sb.tray.iconShown = 1;
  return 1;
}

void RemoveFromTray(HWND ui) {
  if (bHasTaskTray()) TrayDock(ui, 2, false);
}

int RecheckTrayDock(HWND ui, UIPRIVATE*, bool useContext) {
  SETTINGSBLOCK& sb = Sb();
  // ShowTrayMenu clears clickPending once its menu has closed; until then the icon is left alone.
  if (!bHasTaskTray() || sb.tray.clickPending == 1) return 0;
  if (sb.opt.noTrayStore) {
    sb.tray.iconShown = 0;
    return 0;
  }
  int state = sb.tray.iconShown ? 1 : 0;
  int result = TrayDock(ui, state, useContext);
  // The one retry always uses the context; a second 2 is reported as failure.
  if (result == 2) result = TrayDock(ui, state, true);
  return result == 2 ? 0 : result;
}

void UpdateTrayIcon(HWND ui, UIPRIVATE* uip) {
  if (Sb().toolbar.paletteState) RecheckTrayDock(ui, uip, true);
}

void ToggleTrayDock(HWND ui, UIPRIVATE* uip) {
  SETTINGSBLOCK& sb = Sb();
  bool showAgain;
  HIMC himc = UiContext(ui);
  if (sb.toolbar.paletteState) {
    sb.toolbar.paletteState = 0;
    RemoveFromTray(ui);
    bool open = himc && UiPort().GetOpenStatus(himc);
    showAgain = (open || sb.opt.showWhenOff) && uip && uip->statusShown;
  } else {
    sb.toolbar.paletteState = 1;
    // If docking fails the flag goes back to 0, so the code below shows the tool bar again instead
    // of leaving neither bar nor icon.
    if (!RecheckTrayDock(ui, uip, true)) sb.toolbar.paletteState = 0;
    showAgain = true;
  }
  {
    CImcLock imc(himc);
    StoreTrayFlag(imc.Get());
  }
  if (showAgain && uip && uip->toolBar && uip->toolBar->bIsWindow()) {
    uip->toolBar->ShowBar(SW_HIDE);
    if (!sb.toolbar.paletteState) uip->toolBar->ShowBar(SW_SHOWNOACTIVATE);
  }
}

int ShowTrayMenu(HWND ui) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  AppendMenuW(menu, MF_STRING, 1, L"ﾄﾚｲから出す");
  PostMessageW(ui, UIMSG_MENUBEGIN, 0, 0);
  POINT pt{};
  GetCursorPos(&pt);
  UINT flags = TPM_RETURNCMD | (bIsWindowsNT3() ? 0 : TPM_RIGHTBUTTON);
  int chosen = int(TrackPopupMenu(menu, flags, pt.x, pt.y, 0, ui, nullptr));
  DestroyMenu(menu);
  // The menu runs its own message loop, during which the UI window may have been destroyed.
  if (IsWindow(ui)) PostMessageW(ui, UIMSG_MENUEND, 1, 0);
  if (chosen == 1) {
    CUiPrivateLock uip(ui);
    ToggleTrayDock(ui, uip.Get());
    if (uip) RaiseBars(uip.Get());
  }
  Sb().tray.clickPending = 0;
  return chosen;
}

int ReleaseTrayManager() {
  SETTINGSBLOCK& sb = Sb();
  // With two processes attached, the first release goes from 2 to 1 and leaves the program
  // running; the second reaches 0 and closes it. The test keeps the count from going below zero.
  if (sb.tray.attachCount != 0) --sb.tray.attachCount;
  if (sb.tray.attachCount == 0) {
    sb.tray.iconShown = 0;
    PostToTrayManager(WM_DESTROY, 0, 0);
    g_startedHere = false;
  }
  return 1;
}

}  // namespace ovra::ui
