/*
 * Runs a hidden window that shows the input mode's icon in the notification area and reserves
 * screen strips for two docked bars. Requests arrive as TMM_ messages, while edges, thickness,
 * rectangles and the icon number travel through the shared SETTINGSBLOCK. TrayStart checks for
 * another instance, maps that block and then creates the window; the order matters because the
 * window procedure writes to the block from WM_CREATE on. Icon and application-bar requests go
 * through g_shell, which SetTrayShell can replace. What the shell reports back reaches the
 * module's UI window as UIMSG_ messages.
 */
#include "tools/traymanager/win32/tray_app.h"

#include <cstring>
#include <string>

#include "common/handle_word.h"
#include "common/suite_names.h"
#include "platform/shared_memory.h"
#include "tools/traymanager/tray_tables.h"

namespace ovra::tray {

const char kTrayClassName[] = "OVRA13TRAYMANAGER";
const char kKeyGuideClassName[] = "FKAManagerWnd";
const char16_t kInstanceMappingName[] = u"VxMmf_OVRA13_TRAYMANAGER";

// The notification record is the first-generation one the module's protocol was made with.
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the notification record of the 32-bit program");
static_assert(sizeof(APPBARDATA) == 36, "the application-bar record of the 32-bit program");
#endif

namespace {

constexpr uint32_t kSettingsBlockBytes = sizeof(SETTINGSBLOCK);
constexpr UINT_PTR kRightClickTimer = 1;
constexpr UINT_PTR kLeftClickTimer = 2;
constexpr UINT kClickDelayMs = 50;
// Byte offset into the extra window data; the flag takes bytes 8 to 11 of the 16 reserved by
// kKeyGuideWindowBytes.
constexpr int kKeyGuideDockedByte = 8;  // window data of the key-guide owner: docked flag
constexpr int kKeyGuideWindowBytes = 16;

// Offsets inside APPBARSTATE's rectangle area (settings block +67000).
constexpr size_t kThicknessAt = 0;
constexpr size_t kPaletteRectAt = 4;
constexpr size_t kKeyGuideRectAt = 20;
// A rectangle is four 32-bit words, so the fields follow on: 4 + 16 = 20, 20 + 16 = 36. From here
// slots of 16 bytes are indexed by edge in AppBarQueryEdges and by bar in AppBarNotify, so the
// later write to a slot replaces the earlier one.
constexpr size_t kNotifyRectsAt = 36;

// The values index Globals::bars and are sent as the WPARAM of UIMSG_APPBARCHANGED, so they are
// part of the protocol with the module.
enum Bar { kPaletteBar = 0, kKeyGuideBar = 1 };

// One bar's shell record. `docked` is the module's view (what TMM_DOCKBAR set); `registered`
// says whether the shell holds a reservation, so that a bar flagged docked without one gets it
// at its next dock or move instead of only being moved.
struct BarState {
  // Kept between calls: rc feeds the next position proposal, and uEdge is the edge a shell
  // notification repositions on.
  APPBARDATA record{};
  bool docked = false;
  bool registered = false;
};

TrayShell g_realShell;
TrayShell* g_shell = &g_realShell;

struct Globals {
  HINSTANCE instance = nullptr;
  platform::SharedMemory instanceMapping;
  platform::SharedMemory block;
  HWND wnd = nullptr;
  bool iconAdded = false;
  BarState bars[2];
  // Last positive thickness given to AppBarSetPos, one value for both bars; a notification passes
  // 0 and gets this one.
  int32_t lastThickness = 0;
  HWND keyGuideOwner = nullptr;
};
Globals* g = nullptr;

// Creates the state on first use, so a call after TrayFinish would start a fresh one with no block
// mapped.
Globals& G() {
  if (!g) g = new Globals;
  return *g;
}

// Valid only after TrayOpenSettingsBlock has succeeded; callers that may run earlier test
// block.IsOpen() first.
SETTINGSBLOCK& Sb() { return *static_cast<SETTINGSBLOCK*>(G().block.data()); }

int32_t ReadWord(size_t at) {
  int32_t v;
  std::memcpy(&v, Sb().appBar.rects + at, 4);
  return v;
}

void WriteRect(size_t at, const RECT& r) {
  int32_t v[4] = {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
  std::memcpy(Sb().appBar.rects + at, v, sizeof(v));
}

BarRect ToBar(const RECT& r) { return {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)}; }
RECT ToRect(const BarRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

int32_t& EdgeField(Bar bar) { return bar == kKeyGuideBar ? Sb().appBar.keyGuideEdge : Sb().appBar.paletteEdge; }
HWND BarOwner(Bar bar) { return bar == kKeyGuideBar ? G().keyGuideOwner : G().wnd; }

// Guards handles read from shared memory, which may be stale or reused. The comparison ignores
// case, as Windows does for class names.
bool IsWindowOfClass(HWND hwnd, const char* className) {
  if (!hwnd || !IsWindow(hwnd)) return false;
  char name[64] = {};
  return GetClassNameA(hwnd, name, sizeof(name)) > 0 && lstrcmpiA(name, className) == 0;
}

// The module's UI window that trayTargetWnd names, only while it is one: the field outlives
// the window, and its handle may by now belong to another program.
HWND LiveTarget() {
  HWND target = HandleFromWord<HWND>(Sb().tray.clickTarget);
  return IsWindowOfClass(target, SuiteNameTable[kSnUiClass]) ? target : nullptr;
}

// Converts to code page 932 whatever the system's ANSI code page is. The length -1 makes n include
// the terminator, so two ASCII letters give n = 3 and the final resize leaves 2. A failed
// conversion gives an empty string.
std::string ShiftJis(const char16_t* text) {
  int n = WideCharToMultiByte(932, 0, reinterpret_cast<const wchar_t*>(text), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(932, 0, reinterpret_cast<const wchar_t*>(text), -1, &out[0], n, nullptr, nullptr);
  out.resize(size_t(n - 1));
  return out;
}

// --- The icon ---------------------------------------------------------------------------------

void TrayNotifyIcon(DWORD op, int icon, const char16_t* tip) {
  Globals& s = G();
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = s.wnd;
  record.uID = kTrayIconUid;
  record.uCallbackMessage = TMM_ICONCALLBACK;
  std::string text = ShiftJis(tip ? tip : kDefaultTip);
  lstrcpynA(record.szTip, text.c_str(), int(sizeof(record.szTip)));
  if (op == NIM_ADD) record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  else if (op == NIM_MODIFY) record.uFlags = NIF_ICON | NIF_TIP;
  if (op == NIM_DELETE || icon == 0) {
    g_shell->NotifyIcon(op, &record);
  } else if (icon != Sb().tray.iconId) {
    if (icon > 0)
      record.hIcon = static_cast<HICON>(LoadImageW(s.instance, MAKEINTRESOURCEW(icon), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    Sb().tray.iconId = icon;
    g_shell->NotifyIcon(op, &record);
    if (op == NIM_ADD) s.iconAdded = true;
    // LoadImageW without LR_SHARED leaves the icon owned by this code, and the shell keeps its own
    // copy, so without this each mode change would leak one.
    if (record.hIcon) DestroyIcon(record.hIcon);
  }
  // Forgetting the number lets the next add go through even when it asks for the same icon as
  // before.
  if (op == NIM_DELETE) Sb().tray.iconId = kNoIcon;
}

void TraySetIcon(int32_t mode) {
  TrayModeIcon m = TrayModeIconOf(mode);
  // The icon counts as added only once the shell was asked to add it: an unknown first mode
  // sends nothing, and the next mode must then add rather than modify a missing icon.
  TrayNotifyIcon(G().iconAdded ? NIM_MODIFY : NIM_ADD, m.icon, m.tip);
}

// Does nothing when no icon was added, so TMM_REMOVEICON followed by WM_DESTROY sends one
// NIM_DELETE.
void TrayRemoveIcon() {
  if (!G().iconAdded) return;
  TrayNotifyIcon(NIM_DELETE, 0, nullptr);
  G().iconAdded = false;
}

// Takes a button press on the icon, gives the foreground back to the window recorded in the block,
// and leaves telling the module to a timer 50 ms later. Another press of the same button within
// that time restarts its timer, so the two are handed over as one click.
void TrayIconClick(HWND hwnd, WPARAM id, LPARAM mouse) {
  if (id != WPARAM(kTrayIconUid) || (mouse != WM_LBUTTONDOWN && mouse != WM_RBUTTONDOWN)) return;
  SetTimer(hwnd, mouse == WM_RBUTTONDOWN ? kRightClickTimer : kLeftClickTimer, kClickDelayMs, nullptr);
  HWND front = HandleFromWord<HWND>(uint32_t(Sb().tray.foregroundWnd));
  if (front && IsWindow(front)) {
    // If the window has an open dialog, that dialog is activated instead of its owner; without one
    // the call returns the window itself.
    HWND popup = GetLastActivePopup(front);
    SetForegroundWindow(popup ? popup : front);
  }
  Sb().tray.clickPending = 1;
}

// Passes the delayed click to the module's UI window. clickPending stays set when the post
// succeeds and is cleared here only when nobody can receive the click.
void HandOverClick(UINT message) {
  HWND target = LiveTarget();
  if (!target || !PostMessageW(target, message, 0, 0)) Sb().tray.clickPending = 0;
}

// --- Application bars -------------------------------------------------------------------------

void FillRecord(APPBARDATA& r, HWND owner) {
  r.cbSize = sizeof(APPBARDATA);
  r.hWnd = owner;
  r.uCallbackMessage = TMM_APPBARCALLBACK;
}

// Negotiates a strip with the shell and leaves the result in r.rc. A thickness of 0 or less reuses
// the last positive one. For the bottom edge of a screen 768 high and a thickness of 30, with
// nothing else in the way, the strip runs from 738 to 768.
void AppBarSetPos(int32_t edge, APPBARDATA& r, int32_t thickness) {
  Globals& s = G();
  if (thickness > 0) s.lastThickness = thickness;
  const int32_t t = s.lastThickness;
  SIZE screen = g_shell->ScreenSize();
  r.rc = ToRect(ProposeStrip(edge, t, screen.cx, screen.cy, ToBar(r.rc)));
  r.uEdge = UINT(edge);
  g_shell->AppBar(ABM_QUERYPOS, &r);
  // ABM_QUERYPOS may shift the rectangle to clear the taskbar or other bars, so the thickness is
  // applied again before ABM_SETPOS reserves the space.
  r.rc = ToRect(CutToThickness(edge, t, ToBar(r.rc)));
  g_shell->AppBar(ABM_SETPOS, &r);
}

void StoreBarRect(Bar bar) {
  WriteRect(bar == kKeyGuideBar ? kKeyGuideRectAt : kPaletteRectAt, G().bars[bar].record.rc);
}

// Registers the bar and reserves its strip. ABM_NEW has to come first, since the shell handles
// position requests for registered windows. Callers check the edge with IsDockEdge beforehand; it
// is not checked here.
void AppBarDock(Bar bar) {
  BarState& b = G().bars[bar];
  FillRecord(b.record, BarOwner(bar));
  b.record.uEdge = UINT(EdgeField(bar));
  g_shell->AppBar(ABM_NEW, &b.record);
  b.registered = true;
  AppBarSetPos(EdgeField(bar), b.record, ReadWord(kThicknessAt));
  StoreBarRect(bar);
}

// Repositions a registered bar. One that was flagged docked while its edge was no dock edge has no
// registration yet and takes the full docking path here.
void AppBarMove(Bar bar) {
  BarState& b = G().bars[bar];
  if (!b.registered) return AppBarDock(bar);
  FillRecord(b.record, BarOwner(bar));
  AppBarSetPos(EdgeField(bar), b.record, ReadWord(kThicknessAt));
  StoreBarRect(bar);
}

// Gives the reservation back and can be called twice. The docked flag is left to the caller.
void AppBarRemove(Bar bar) {
  BarState& b = G().bars[bar];
  if (!b.registered) return;
  FillRecord(b.record, BarOwner(bar));
  g_shell->AppBar(ABM_REMOVE, &b.record);
  b.registered = false;
}

// Asks where a strip of kQueryThickness would fit on each of the four edges, without reserving
// anything. The local record keeps the bar's own position untouched. With the bottom edge as 3,
// its answer is stored at 36 + 48 = 84.
void AppBarQueryEdges(HWND owner) {
  SIZE screen = g_shell->ScreenSize();
  for (int32_t edge : {kEdgeTop, kEdgeBottom, kEdgeLeft, kEdgeRight}) {
    APPBARDATA r{};
    FillRecord(r, owner);
    r.rc = ToRect(ProposeStrip(edge, kQueryThickness, screen.cx, screen.cy, BarRect{0, 0, 0, 0}));
    r.uEdge = UINT(edge);
    g_shell->AppBar(ABM_QUERYPOS, &r);
    WriteRect(kNotifyRectsAt + 16 * size_t(edge), ToRect(CutToThickness(edge, kQueryThickness, ToBar(r.rc))));
  }
}

void PlaceInZOrder(HWND owner, bool topmost) {
  SetWindowPos(owner, topmost ? HWND_TOPMOST : HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TaskBarOnTop(HWND owner) {
  APPBARDATA r{};
  FillRecord(r, owner);
  return (g_shell->AppBar(ABM_GETSTATE, &r) & ABS_ALWAYSONTOP) != 0;
}

// Handles what the shell reports about a bar. A taskbar state change only adjusts the z-order; a
// full-screen change or a moved neighbour also repositions the bar and tells the module.
void AppBarNotify(Bar bar, HWND owner, WPARAM code, LPARAM value) {
  BarState& b = G().bars[bar];
  switch (code) {
    case ABN_STATECHANGE:
      PlaceInZOrder(owner, TaskBarOnTop(owner));
      return;
    case ABN_FULLSCREENAPP:
      if (value) PlaceInZOrder(owner, TaskBarOnTop(owner));
      else if (TaskBarOnTop(owner)) PlaceInZOrder(owner, true);
      break;
    case ABN_POSCHANGED:
      break;
    default:
      return;
  }
  b.record.cbSize = sizeof(APPBARDATA);
  b.record.hWnd = owner;
  // Uses the edge the bar was last placed on, not the one in the settings block, so an edge the
  // module has changed takes effect only with its next dock or move request.
  AppBarSetPos(int32_t(b.record.uEdge), b.record, 0);
  WriteRect(kNotifyRectsAt + 16 * size_t(bar), b.record.rc);
  if (HWND target = LiveTarget()) {
    DWORD_PTR reply = 0;
    // The rectangle is written before this message so that the module can read it while handling
    // it. The timeout keeps a UI thread that does not answer from blocking the tray manager for
    // good.
    SendMessageTimeoutW(target, UIMSG_APPBARCHANGED, WPARAM(bar), 0, SMTO_NORMAL, kNotifyTimeoutMs, &reply);
  }
}

// The flag is mirrored into the window's own data because KeyGuideBarWndProc reads it there when
// the window is destroyed.
void SetKeyGuideDocked(bool docked) {
  G().bars[kKeyGuideBar].docked = docked;
  if (G().keyGuideOwner) SetWindowLongW(G().keyGuideOwner, kKeyGuideDockedByte, docked ? 1 : 0);
}

bool EnsureKeyGuideOwner() {
  Globals& s = G();
  if (s.keyGuideOwner && IsWindow(s.keyGuideOwner)) return true;
  // A new owner window has no reservation: whatever the old one had ended with it.
  s.bars[kKeyGuideBar] = BarState{};
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = KeyGuideBarWndProc;
  wc.cbWndExtra = kKeyGuideWindowBytes;
  wc.hInstance = s.instance;
  wc.lpszClassName = kKeyGuideClassName;
  WNDCLASSA existing{};
  // Registration fails when the class already exists from an earlier owner window, which is fine
  // as long as the class can be found.
  if (!RegisterClassA(&wc) && !GetClassInfoA(s.instance, kKeyGuideClassName, &existing)) return false;
  s.keyGuideOwner = CreateWindowExA(0, kKeyGuideClassName, kKeyGuideClassName, WS_DISABLED, 0, 0, 0, 0,
                                    nullptr, nullptr, s.instance, nullptr);
  return s.keyGuideOwner != nullptr;
}

// Carries out a bar request: wp 1 means the key guide, other values reach the palette bar, which
// docks and moves only for wp 0. Returns 1 when the request was carried out and 0 when it was not,
// for example when undocking a bar that is not docked.
LRESULT BarMessage(UINT msg, WPARAM wp) {
  Globals& s = G();
  if (wp == 1) {
    BarState& b = s.bars[kKeyGuideBar];
    const int32_t edge = Sb().appBar.keyGuideEdge;
    switch (msg) {
      case TMM_DOCKBAR:
        // This may recreate the owner and reset the bar's state. As b refers to that same element,
        // the docked test below already sees the reset.
        if (!EnsureKeyGuideOwner()) return 0;
        if (b.docked) {
          if (IsDockEdge(edge)) AppBarMove(kKeyGuideBar);
          return 1;
        }
        // The flag is set before the edge is checked, so a request without a usable edge returns 0
        // but a later TMM_MOVEBAR can still register the bar.
        SetKeyGuideDocked(true);
        if (!IsDockEdge(edge)) return 0;
        AppBarDock(kKeyGuideBar);
        return 1;
      case TMM_UNDOCKBAR:
        if (!b.docked) return 0;
        SetKeyGuideDocked(false);
        // Keeps the edge the bar really occupied. A bar that was never registered still has uEdge
        // 0, which is ABE_LEFT, and must not overwrite the setting.
        if (b.registered) Sb().appBar.keyGuideEdge = int32_t(b.record.uEdge);
        AppBarRemove(kKeyGuideBar);
        return 1;
      case TMM_MOVEBAR:
        if (!b.docked || !IsDockEdge(edge)) return 0;
        AppBarMove(kKeyGuideBar);
        return 1;
      case TMM_QUERYBAR:
        if (!b.docked) return 0;
        AppBarQueryEdges(s.keyGuideOwner);
        return 1;
      default:  // TMM_ACTIVATEBAR
        if (!b.docked) return 0;
        FillRecord(b.record, s.keyGuideOwner);
        b.record.lParam = 0;
        g_shell->AppBar(ABM_ACTIVATE, &b.record);
        return 1;
    }
  }
  BarState& b = s.bars[kPaletteBar];
  const int32_t edge = Sb().appBar.paletteEdge;
  switch (msg) {
    case TMM_DOCKBAR:
      if (b.docked) {
        if (IsDockEdge(edge)) AppBarMove(kPaletteBar);
        return 1;
      }
      b.docked = true;
      if (wp != 0 || !IsDockEdge(edge)) return 0;
      AppBarDock(kPaletteBar);
      return 1;
    case TMM_UNDOCKBAR:
      if (!b.docked) return 0;
      b.docked = false;
      // Only a registered record holds an edge worth saving, as with the key guide above.
      if (b.registered) Sb().appBar.paletteEdge = int32_t(b.record.uEdge);
      AppBarRemove(kPaletteBar);
      return 1;
    case TMM_MOVEBAR:
      if (!b.docked || wp != 0 || !IsDockEdge(edge)) return 0;
      AppBarMove(kPaletteBar);
      return 1;
    case TMM_QUERYBAR:
      if (!b.docked) return 0;
      AppBarQueryEdges(s.wnd);
      return 1;
    default:  // TMM_ACTIVATEBAR
      if (!b.docked) return 0;
      FillRecord(b.record, s.wnd);
      b.record.lParam = 0;
      g_shell->AppBar(ABM_ACTIVATE, &b.record);
      return 1;
  }
}

}  // namespace

// The shell object is not owned and must outlive its use here; null goes back to the real shell.
void SetTrayShell(TrayShell* shell) { g_shell = shell ? shell : &g_realShell; }

// Tests g directly rather than through G(), so asking does not create the state.
SETTINGSBLOCK* TrayBlock() { return g && g->block.IsOpen() ? &Sb() : nullptr; }
HWND KeyGuideOwnerWindow() { return g ? g->keyGuideOwner : nullptr; }

LRESULT CALLBACK TrayWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Globals& s = G();
  switch (msg) {
    case WM_CREATE:
      // Runs inside CreateWindowExA, before trayWnd is published, so the module does not find the
      // window through the block with old icon state.
      Sb().tray.iconShown = 0;
      Sb().tray.clickPending = 0;
      Sb().tray.iconId = kNoIcon;
      return 0;
    case WM_DESTROY:
      // The key guide's window goes first and removes its own reservation in its WM_DESTROY. s.wnd
      // is cleared only near the end, because removing the palette bar and the icon both pass it
      // to the shell.
      if (s.keyGuideOwner && IsWindow(s.keyGuideOwner)) DestroyWindow(s.keyGuideOwner);
      s.keyGuideOwner = nullptr;
      if (s.bars[kPaletteBar].docked) AppBarRemove(kPaletteBar);
      Sb().tray.iconShown = 0;
      TrayRemoveIcon();
      // The field is cleared only while it still names this window, so another tray manager's
      // entry is left alone.
      if (Sb().tray.trayWnd == HandleWord(hwnd)) Sb().tray.trayWnd = 0;
      s.wnd = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_ENDSESSION:
      // A zero wp means the session is not ending after all, so nothing is torn down.
      if (!wp) return 0;
      Sb().tray.iconShown = 0;
      Sb().tray.trayWnd = 0;
      Sb().tray.hasTaskbar = 0;
      Sb().tray.clickTarget = 0;
      Sb().tray.attachCount = 0;
      // Set before DestroyWindow, which runs the WM_DESTROY case at once: application-bar
      // notifications arriving from here on are ignored.
      Sb().tray.endSession = 1;
      DestroyWindow(hwnd);
      return 0;
    case WM_TIMER:
      // Windows timers repeat, so stopping this one makes each click go out once.
      KillTimer(hwnd, wp);
      if (wp == kRightClickTimer) PostMessageW(hwnd, TMM_RCLICKTIMER, 0, 0);
      else if (wp == kLeftClickTimer) PostMessageW(hwnd, TMM_LCLICKTIMER, 0, 0);
      return 0;
    case TMM_RCLICKTIMER:
      HandOverClick(UIMSG_TRAYRCLICK);
      return 0;
    case TMM_LCLICKTIMER:
      HandOverClick(UIMSG_TRAYLCLICK);
      return 0;
    case TMM_SETICON:
      TraySetIcon(int32_t(lp));
      return 0;
    case TMM_REMOVEICON:
      TrayRemoveIcon();
      return 0;
    case TMM_ICONCALLBACK:
      TrayIconClick(hwnd, wp, lp);
      return 0;
    case TMM_APPBARCALLBACK:
      if (s.bars[kPaletteBar].docked && !Sb().tray.endSession) AppBarNotify(kPaletteBar, hwnd, wp, lp);
      return 0;
    case TMM_DOCKBAR:
    case TMM_UNDOCKBAR:
    case TMM_MOVEBAR:
    case TMM_QUERYBAR:
    case TMM_ACTIVATEBAR:
      return BarMessage(msg, wp);
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT CALLBACK KeyGuideBarWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      // The removal needs keyGuideOwner as the record's window, so it comes before the field is
      // cleared below.
      if (GetWindowLongW(hwnd, kKeyGuideDockedByte)) AppBarRemove(kKeyGuideBar);
      G().bars[kKeyGuideBar].docked = false;
      if (G().keyGuideOwner == hwnd) G().keyGuideOwner = nullptr;
      return 0;
    case TMM_APPBARCALLBACK:
      if (G().block.IsOpen() && !Sb().tray.endSession) AppBarNotify(kKeyGuideBar, hwnd, wp, lp);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

// A second instance is recognised by a named mapping of one byte. Windows drops the name when its
// last handle closes, so the mark is kept in Globals for as long as this process runs its tray
// manager.
bool TrayCheckInstance() {
  Globals& s = G();
  platform::SharedMemory other;
  if (platform::Ok(other.OpenExisting(kInstanceMappingName, 1))) return false;
  bool created = false;
  // Not being able to make the mark does not stop the start.
  s.instanceMapping.OpenOrCreate(kInstanceMappingName, 1, &created);
  return true;
}

bool TrayOpenSettingsBlock() {
  Globals& s = G();
  platform::NamedMutex mutex;
  if (!platform::Ok(mutex.Open(SuiteNameW(kSnBlockMutex)))) return false;
  mutex.Lock();
  platform::OpenDecoratedMapping(&s.block, SuiteNameW(kSnBlockMapping), kSettingsBlockBytes);
  // Unlocked before the result is tested, so a failed mapping does not leave the mutex held.
  mutex.Unlock();
  if (!s.block.IsOpen()) return false;
  Sb().tray.managerMapped = 1;
  return true;
}

HWND TrayRegisterClasses(HINSTANCE instance) {
  Globals& s = G();
  s.instance = instance;
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TrayWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTrayClassName;
  WNDCLASSA existing{};
  if (!RegisterClassA(&wc) && !GetClassInfoA(instance, kTrayClassName, &existing)) return nullptr;
  // An earlier tray manager still running is asked to close; a handle left behind by one that
  // crashed may by now name another program's window, which is left alone.
  HWND earlier = HandleFromWord<HWND>(Sb().tray.trayWnd);
  if (IsWindowOfClass(earlier, kTrayClassName)) {
    // DestroyWindow works only on windows of the calling thread, so the earlier instance gets the
    // message posted and leaves its loop through PostQuitMessage. This start then gives up too.
    PostMessageW(earlier, WM_DESTROY, 0, 0);
    return nullptr;
  }
  s.wnd = CreateWindowExA(0, kTrayClassName, kTrayClassName, WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                          instance, nullptr);
  // Published once the window exists and WM_CREATE has reset the icon fields; the module finds the
  // tray manager through this handle.
  if (s.wnd) Sb().tray.trayWnd = HandleWord(s.wnd);
  return s.wnd;
}

HWND TrayStart(HINSTANCE instance) {
  if (!TrayCheckInstance()) return nullptr;
  if (!TrayOpenSettingsBlock()) return nullptr;
  return TrayRegisterClasses(instance);
}

// Also cleans up after a start that failed halfway. The windows must go before g is deleted,
// because their procedures use it. The key guide's window is normally destroyed along with the
// tray window, and the second test covers the case where it was not.
void TrayFinish() {
  if (!g) return;
  if (g->wnd && IsWindow(g->wnd)) DestroyWindow(g->wnd);
  if (g->keyGuideOwner && IsWindow(g->keyGuideOwner)) DestroyWindow(g->keyGuideOwner);
  delete g;
  g = nullptr;
}

int TrayManagerMain(HINSTANCE instance) {
  if (!TrayStart(instance)) {
    TrayFinish();
    return 0;
  }
  MSG m;
  int code = 0;
  for (;;) {
    // GetMessageW has three outcomes: 0 for WM_QUIT, whose wParam becomes the exit code, -1 for an
    // error, which ends the loop with code 0, and other values for a message to dispatch.
    BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r == 0) {
      code = int(m.wParam);
      break;
    }
    if (r == -1) break;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  TrayFinish();
  return code;
}

}  // namespace ovra::tray
