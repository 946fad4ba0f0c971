// WM_IME_NOTIFY of the UI window: the standard notifications, the private sub-kinds of
// IMN_PRIVATE, the composition hand-out of notification 114, the caret mode indicator and the
// prediction tip.
#include <cstring>
#include <string>

#include "common/handle_word.h"
#include "common/imeesc.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/key_label.h"
#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui {
namespace {

constexpr WPARAM kNotifyHandOut = 114;
constexpr UINT kHandOutWaitMs = 2000;  // how long the hand-out waits for the companion

// The record of notification 114 (1,032 bytes).
#pragma pack(push, 1)
struct COMPHANDOUT {
  // Written as 1 in HandOutComposition, as are the other fields; the fixed widths keep the layout
  // the same for a receiver of another bitness.
  uint32_t one;           // +0 1
  uint32_t contextWnd;    // +4
  char16_t comp[260];     // +8
  char16_t reading[252];  // +528
};
#pragma pack(pop)
// The record crosses a process boundary as raw bytes, so its layout may not drift: 8 + 260 * 2 =
// 528 for the reading, and 528 + 252 * 2 = 1032 for the whole.
static_assert(sizeof(COMPHANDOUT) == 1032);
static_assert(offsetof(COMPHANDOUT, reading) == 528);

// The programs of the suite a composition may be handed to.
const char* const kCompanionPrograms[] = {"OVRA13UT.EXE", "OVRA13CP.EXE", "OVRA13SB.EXE",
                                          "OVRA13AL.EXE", "OVRA13MN.EXE", "OVRA13HE.EXE"};

// The process of a window runs one of the suite's programs from the install folder.
bool IsCompanionWindow(HWND target) {
  // Stays 0 when the window has gone in the meantime, and the target is then refused like every
  // other failure below.
  DWORD pid = 0;
  GetWindowThreadProcessId(target, &pid);
  if (!pid) return false;
  // The limited query right is enough for QueryFullProcessImageNameA and is granted for more
  // processes than the full one.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  char path[MAX_PATH * 2] = {0};
  DWORD size = sizeof(path);
  BOOL ok = QueryFullProcessImageNameA(process, 0, path, &size);
  CloseHandle(process);
  if (!ok) return false;
  const char* slash = std::strrchr(path, '\\');
  if (!slash) return false;
  // The folder is taken without its closing backslash, which is why the install folder loses its
  // own below: "C:\X\A.EXE" gives "C:\X" and matches a setting of "C:\X\".
  std::string folder(path, slash - path);
  const char* base = slash + 1;
  bool known = false;
  for (const char* name : kCompanionPrograms) known = known || lstrcmpiA(base, name) == 0;
  if (!known) return false;
  SETTINGSBLOCK& sb = Sb();
  // strnlen stops at the field's end, so a folder name that fills the field without a terminator
  // is still read within bounds.
  std::string install(sb.installFolder, strnlen(sb.installFolder, sizeof(sb.installFolder)));
  while (!install.empty() && install.back() == '\\') install.pop_back();
  // An empty install folder matches nothing; the comparison ignores case, as the program name's
  // does.
  return !install.empty() && lstrcmpiA(folder.c_str(), install.c_str()) == 0;
}

// Copies a UTF-16 string of the composition block (count in bytes) into a bounded buffer.
void CopyWide(const uint8_t* block, uint32_t blockSize, uint32_t header, uint32_t offset,
              uint32_t bytes, char16_t* out, size_t cap) {
  // Offsets count from the wide header, not from the block's start. The 64-bit sum cannot wrap,
  // and testing it first keeps the subtraction from going below zero. With a block of 1000, header
  // 400 and offset 500, 100 bytes remain: a string of 120 is refused whole and the output stays as
  // it was.
  uint64_t at = uint64_t(header) + offset;
  if (at > blockSize || bytes > blockSize - at) return;
  // Bytes become UTF-16 units, an odd last byte is dropped and one unit is kept for the
  // terminator: with a cap of 260 at most 259 units are copied and the rest is cut off.
  size_t n = std::min<size_t>(bytes / 2, cap - 1);
  std::memcpy(out, block + at, n * 2);
  out[n] = 0;
}

// Answers 1 when the target took the message in time, and 0 when the option is off, the window is
// refused or the send fails. UIWndNotify passes this result back to the sender of the
// notification.
LRESULT HandOutComposition(HWND ui, LPINPUTCONTEXT imc, LPARAM lp) {
  HWND target = reinterpret_cast<HWND>(lp);
  if (!Sb().opt.infoWindowCompat || !IsLive(target)) return 0;
  // Only a window of the suite's own programs gets the composition and its reading.
  if (!IsCompanionWindow(target)) return 0;
  COMPHANDOUT record;
  // Zeroing makes both strings empty in advance, since CopyWide writes nothing when it refuses a
  // string, and a context without a composition skips the copying altogether.
  std::memset(&record, 0, sizeof(record));
  record.one = 1;
  record.contextWnd = HandleWord(imc->hWnd);
  CImccLock comp(imc->hCompStr);
  // The size is checked before the wide header is read, because the block must reach past the
  // whole IMCCOMPSTR that lies at kCompWideHeaderAt.
  if (comp && comp.Size() >= kCompWideHeaderAt + sizeof(IMCCOMPSTR)) {
    const auto* w = reinterpret_cast<const IMCCOMPSTR*>(comp.Get() + kCompWideHeaderAt);
    // The reading goes along only with a composition; an empty composition sends both strings
    // empty.
    if (w->dwCompStrLen) {
      CopyWide(comp.Get(), comp.Size(), kCompWideHeaderAt, w->dwCompStrOffset, w->dwCompStrLen,
               record.comp, 260);
      CopyWide(comp.Get(), comp.Size(), kCompWideHeaderAt, w->dwCompReadStrOffset,
               w->dwCompReadStrLen, record.reading, 252);
    }
  }
  // The record lives on this stack and WM_COPYDATA lends it only for the duration of the call, so
  // the message has to be sent and cannot be posted.
  COPYDATASTRUCT cds{0, sizeof(record), &record};
  // The host's thread waits for the companion only so long: a companion that hangs does not
  // freeze the program the user types into.
  DWORD_PTR answer = 0;
  // A zero return means timeout or failure. The companion's own reply lands in answer and does not
  // affect the result.
  if (!SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(ui),
                           reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG | SMTO_NORMAL,
                           kHandOutWaitMs, &answer)) {
    return 0;
  }
  return 1;
}

// Also called without a context: then no tool bar is created, but an existing one is still
// updated, and guideBarForContext falls back to 1.
void OpenStatus(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, IMCPRIVATE* priv) {
  if (imc && !uip->toolBar) CreateToolBar(ui, uip);
  uip->statusShown = 1;
  uip->guideBarForContext = priv ? priv->guideBarForContext : 1;
  if (uip->toolBar && IsLive(uip->toolBarWnd)) UpdateBars(uip, ui, imc, true);
  TellOldTrayManagers();
  RecheckTrayDock(ui, uip, true);
  if (imc && IsLive(imc->hWnd) && uip->himc) StoreTrayFlag(imc);
}

// Without a live tool bar window nothing changes, statusShown included. Otherwise the bar's screen
// position is stored in the UI private data before the bar is hidden.
void CloseStatus(HWND ui, UIPRIVATE* uip) {
  if (!IsLive(uip->toolBarWnd)) return;
  RECT r{};
  GetWindowRect(uip->toolBarWnd, &r);
  uip->toolBarX = r.left;
  uip->toolBarY = r.top;
  ShowWindow(uip->toolBarWnd, SW_HIDE);
  uip->statusShown = 0;
  ShowOrHideBars(ui, uip, true);
}

// Hides the window when the list lacks its show flag or the flag is 0. In that case a waiting
// example request is left in the list untouched.
void ChangeCandidate(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  CImccLock cand(imc->hCandInfo);
  if (!cand) return;
  CandListView view(cand.Get(), cand.Size());
  int32_t* show = view.Trailer(kCandShowFlag);
  if (!show || *show == 0) {
    HideCandWnd(uip);
    return;
  }
  PlaceCandWnd(ui, uip, imc, Sb().opt.candUpdate != 0);
  // The request word is cleared once handled; otherwise each further change of the list would
  // carry out the same request again. The pointer leads into the locked block, so the write must
  // happen while cand holds its lock.
  if (int32_t* request = view.Trailer(kCandExampleRequest)) {
    HandleExampleRequest(ui, uip, imc, *request);
    *request = 0;
  }
}

// lParam is a bit mask of candidate lists, bit 0 for list 0, so 1 means that list alone; other
// masks are ignored, as is a call while no candidates are shown.
void SetCandidatePos(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, LPARAM lp) {
  if (lp != 1 || !uip->candShown) return;
  CImccLock cand(imc->hCandInfo);
  if (!cand) return;
  CandListView view(cand.Get(), cand.Size());
  int32_t* show = view.Trailer(kCandShowFlag);
  if (show && *show) PlaceCandWnd(ui, uip, imc, Sb().opt.candUpdate != 0);
}

// The composition is drawn either in line windows or in a single window; the first line window
// stands for all lines.
bool CompWindowsLive(UIPRIVATE* uip) { return IsLive(uip->lines[0].hwnd) || IsLive(uip->compWnd); }

// ReportVertical tells whether the writing direction changed, and just then the candidate window
// is hidden and placed anew. Fonts are rebuilt before the layout that works with them.
void SetCompositionFont(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  bool changed = ReportVertical(uip, imc);
  if (CompWindowsLive(uip)) {
    RefontComp(ui, uip, imc);
    LayoutComp(ui, uip, imc, true, false);
  }
  if (changed && IsLive(uip->candWnd)) {
    HideCandWnd(uip);
    PlaceCandWnd(ui, uip, imc, true);
  }
}

void SetCompositionWindow(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, IMCPRIVATE* priv) {
  bool vertical = ReportVertical(uip, imc);
  if (CompWindowsLive(uip)) {
    RefontComp(ui, uip, imc);
    // Compared before LayoutComp runs, so the answer does not depend on anything the layout may
    // store in the UI data.
    bool styleChanged = int32_t(imc->cfCompForm.dwStyle) != uip->compStyle;
    LayoutComp(ui, uip, imc, true, false);
    // A new direction or form style needs a newly created candidate window here, not just another
    // position.
    if (IsLive(uip->candWnd) && (vertical || styleChanged)) {
      DestroyCandWnd(uip);
      CreateCandWnd(ui, uip, imc);
    }
    SetDefaultCandPos(ui, uip, imc);
  }
  // This kind never shows the indicator: it hides it, or marks it pending while the activation
  // timer runs.
  if (Sb().opt.caretModeShow) ShowModeIndicator(ui, imc, kIndicatorCompMoved);
  // tipState is 0 unless ShowTip last opened a tip for a mode change, so such a tip is not
  // replaced when the composition moves. Posting lets this notification finish first.
  if (priv && UiState().tipState == 0 && priv->noticePending) PostMessageW(ui, UIMSG_SHOWTIP, 0, 0);
}

void GuideLine(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  CImccLock guide(imc->hGuideLine);
  uint32_t kind = 0;
  // A missing or too short guide line leaves kind at 0, which closes both windows below.
  if (guide && guide.Size() >= kGuideKindAt + 4) std::memcpy(&kind, guide.Get() + kGuideKindAt, 4);
  // The same reading of the kind word as at activation: any kind but the comment flag shows the
  // guide window, the comment flag the comment window.
  if (kind & ~kGuideCommentKind)
    CreateGuideWnd(ui, uip, imc);
  else
    CloseGuideWnd(uip);
  // Tested apart from the guide window, so a kind with the comment flag and another bit opens both
  // windows.
  if (kind & kGuideCommentKind)
    CreateCommentWnd(ui, uip, imc);
  else
    CloseCommentWnd(uip);
}

// Carries out the command left in the context's private data. The tray item is handled before the
// table lookup; a command without an entry or handler is dropped.
void MenuCommandFromSystem(HWND ui, UIPRIVATE* uip, IMCPRIVATE* priv) {
  int32_t command = priv->menuCommand;
  if (command == int32_t(kTrayItemCommand)) {
    ToggleTrayDock(ui, uip);
    RaiseBars(uip);
    Sb().tray.clickPending = 0;
    return;
  }
  IMEMENUDEF* entry = FindMenuEntry(nullptr, command);
  if (!entry || entry->handler == kHandlerNone) return;
  if (entry->handler == kHandlerRunKeyFunction) {
    PostMessageW(ui, UIMSG_RUNKEYFUNC, WPARAM(entry->keyFunction), 0);
  } else {
    // The posted callback runs only this command (a forged one names nothing).
    uip->pendingMenuCommand = command;
    PostMessageW(ui, UIMSG_MENUCALLBACK, 0, LPARAM(command));
  }
}

// The context's private data holds the wanted state, and the UI data and settings block are
// brought into line with it. Most steps act on a difference, so a repeated notification finds
// little to do; steps 1 and 8 run each time their window is live.
void SyncWithContext(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, IMCPRIVATE* priv) {
  SETTINGSBLOCK& sb = Sb();
  // (1) the tool bar follows the open status
  if (IsLive(uip->toolBarWnd)) {
    if (imc->fOpen || sb.opt.showWhenOff)
      ShowToolBar(uip, SW_SHOWNOACTIVATE);
    else
      ShowWindow(uip->toolBarWnd, SW_HIDE);
  }
  // (2) the tray docking
  if (priv->trayState != sb.tray.iconShown) ToggleTrayDock(ui, uip);
  // (3) the function-key guide bar
  if (priv->guideBarOpen != uip->guideBarOpen) {
    if (priv->guideBarOpen) {
      OpenGuideBar(ui, uip);
      RaiseBars(uip);
    } else {
      CloseGuideBar(ui, uip, true);
    }
    uip->guideBarForContext = priv->guideBarForContext;
    uip->guideBarOpen = priv->guideBarOpen;
    sb.toolbar.keyGuideShown = priv->guideBarOpen;
  }
  // (4) the click palette
  if (priv->clickPaletteOpen != uip->softkeyOpen || (priv->clickPaletteOpen && priv->clickSheet != -1)) {
    // The wanted state is read before the palette calls and written to all three places after
    // them, so whatever those calls change in between does not win. An open palette with a sheet
    // other than -1 comes here even when the open states agree.
    int32_t open = priv->clickPaletteOpen;
    if (open)
      SetSoftkeySheet(ui, priv->clickSheet);
    else
      CloseSoftkey(ui, uip);
    uip->softkeyOpen = open;
    sb.clickPalette.state = open;
    priv->clickPaletteOpen = open;
  }
  // (5) the tool bar's placement
  // The tool bar keeps its placement in the settings block (the bar reads it from there).
  if (priv->toolBarDocked != sb.toolbar.paletteTaskbar ||
      (priv->toolBarDocked && priv->toolBarEdge != sb.toolbar.paletteTaskbarEdge)) {
    // The edge counts as a difference only while docked, but both values are copied together.
    // Undocked with another edge changes nothing; docking later brings that edge along.
    sb.toolbar.paletteTaskbar = priv->toolBarDocked;
    sb.toolbar.paletteTaskbarEdge = priv->toolBarEdge;
    if (IsLive(uip->toolBarWnd)) ApplyToolBarPlacement(uip, priv->toolBarDocked, priv->toolBarEdge);
  }
  // (6) the guide bar's placement
  if (priv->guideBarDocked != sb.toolbar.keyGuideTaskbar ||
      (priv->guideBarDocked && priv->guideBarEdge != sb.toolbar.keyGuideTaskbarEdge)) {
    sb.toolbar.keyGuideTaskbar = priv->guideBarDocked;
    sb.toolbar.keyGuideTaskbarEdge = priv->guideBarEdge;
    if (IsLive(uip->guideBarWnd)) ApplyGuideBarPlacement(uip, priv->guideBarDocked, priv->guideBarEdge);
  }
  // (7) the handwriting palette
  bool hwOpen = HW_IsOpenWrap(uip->hwWnd) != 0;
  // With handwritingOpen 0 this acts only if the palette is still open, to close it. With a
  // nonzero value it always acts, so an open palette also takes up a change of the full-screen
  // setting.
  if ((priv->handwritingOpen != 0) != hwOpen || priv->handwritingOpen) {
    // Kept aside and put back because the open or close call may alter the context's flag.
    int32_t keep = priv->handwritingOpen;
    OpenHandwriting(ui, uip, imc, keep != 0, priv->handwritingFullScreen ? 2 : 1, false);
    priv->handwritingOpen = keep;
  }
  // (8) the visible bars again on top
  if (IsLive(uip->guideBarWnd) && IsWindowVisible(uip->guideBarWnd))
    SetWindowPos(uip->guideBarWnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (IsLive(uip->toolBarWnd) && IsWindowVisible(uip->toolBarWnd)) {
    ApplyToolBarStyle(uip, sb.toolbar.paletteVertical);
    // SWP_NOACTIVATE leaves the focus with the program the user types into.
    SetWindowPos(uip->toolBarWnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  }
}

// With guideRedrawLock set and palette background 2, a live guide bar is refreshed through a
// posted message instead of within this call. The tip survives only key state 2; states 0 and 1
// also close the word-delete window.
void KeyStateChanged(HWND ui, UIPRIVATE* uip, IMCPRIVATE* priv) {
  SETTINGSBLOCK& sb = Sb();
  if (HostFlags().guideRedrawLock && IsLive(uip->guideBarWnd) && sb.opt.paletteBackground == 2)
    PostMessageW(ui, UIMSG_REFRESHGUIDEBAR, 1, 0);
  else
    RefreshGuideBar(ui, uip, true);
  if (!priv || priv->guideKeyState != 2) DestroyTip();
  if (priv && (priv->guideKeyState == 0 || priv->guideKeyState == 1)) {
    // The word-delete window's handle is kept in the UI window's extra bytes, not in UIPRIVATE.
    HWND wordDel = reinterpret_cast<HWND>(GetWindowLongPtrW(ui, kUiLongWordDelete));
    if (IsLive(wordDel)) CloseWordDeleteWnd(ui);
  }
}

// With a positive delay the request waits for the timer. Without a delay, or while that timer is
// already running, it is posted at once.
void MacroRequest(HWND ui, HIMC himc) {
  UiModuleState& state = UiState();
  int32_t delay = Sb().opt.olixDelay;
  if (!state.delayedRequestTimer && delay > 0) {
    SetTimer(ui, kDelayedRequestTimer, UINT(delay), nullptr);
    state.delayedRequestTimer = true;
  } else {
    UiPort().PostOlixRequest(himc);
  }
}

// The kind is the lParam of IMN_PRIVATE; unknown kinds do nothing. priv may be null, so the cases
// that read it test it first.
LRESULT PrivateNotification(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, IMCPRIVATE* priv,
                            LPARAM kind) {
  switch (kind) {
    case 0:
      UpdateBars(uip, ui, imc, false);
      UpdateTrayIcon(ui, uip);
      StoreTrayFlag(imc);
      if (Sb().opt.caretModeShow) ShowModeIndicator(ui, imc, kIndicatorModeChanged);
      break;
    case 1:
      HideIndicator();
      break;
    case 2:
      if (priv) MenuCommandFromSystem(ui, uip, priv);
      break;
    case 3:
      if (priv) SyncWithContext(ui, uip, imc, priv);
      break;
    case 4:
      KeyStateChanged(ui, uip, priv);
      break;
    case 5:
      PostMessageW(ui, UIMSG_TOGGLEOPEN, 0, 0);
      break;
    case 6:
      if (priv) MacroRequest(ui, uip->himc);
      break;
    case 7:
      // A host that wants no mode tips still gets an existing tip refreshed; it is just never
      // given a first one here.
      if (priv && !(HostFlags().noModeTips && !TipExists())) PostMessageW(ui, UIMSG_SHOWTIP, 1, 0);
      break;
    case 8:
      if (priv && priv->handwritingOpen) {
        // An open palette is asked to close by message and the context's flag stays set here. If
        // it is no longer open, the stale handle and flag are cleared directly.
        if (HW_IsOpenWrap(uip->hwWnd) && uip->hwWnd)
          PostMessageW(uip->hwWnd, UIMSG_SOFTKEYCLOSED, 0, 0);
        else {
          uip->hwWnd = nullptr;
          priv->handwritingOpen = 0;
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

// Takes the locks that the handlers above rely on and holds them until it returns. Without UI data
// nothing happens; without a context only the status window can be opened or closed.
LRESULT UIWndNotify(HIMC himc, HWND ui, UINT, WPARAM sub, LPARAM lp) {
  CImcLock imc(himc);
  CUiPrivateLock uip(ui);
  if (!uip) return 0;
  if (!imc) {
    if (sub == IMN_CLOSESTATUSWINDOW) CloseStatus(ui, uip.Get());
    if (sub == IMN_OPENSTATUSWINDOW) OpenStatus(ui, uip.Get(), nullptr, nullptr);
    return 0;
  }
  CImcPrivateLock priv(imc.Get());
  switch (sub) {
    case IMN_CLOSESTATUSWINDOW:
      CloseStatus(ui, uip.Get());
      break;
    case IMN_OPENSTATUSWINDOW:
      OpenStatus(ui, uip.Get(), imc.Get(), priv.Get());
      break;
    case IMN_CHANGECANDIDATE:
      ChangeCandidate(ui, uip.Get(), imc.Get());
      break;
    case IMN_CLOSECANDIDATE:
      DestroyCandWnd(uip.Get());
      break;
    case IMN_OPENCANDIDATE:
      // The direction is reported before the window is created. Its result is not needed, since
      // the window is built anew anyway.
      ReportVertical(uip.Get(), imc.Get());
      CreateCandWnd(ui, uip.Get(), imc.Get());
      break;
    case IMN_SETOPENSTATUS:
      UpdateBars(uip.Get(), ui, imc.Get(), false);
      break;
    case IMN_SETCANDIDATEPOS:
      SetCandidatePos(ui, uip.Get(), imc.Get(), lp);
      break;
    case IMN_SETCOMPOSITIONFONT:
      SetCompositionFont(ui, uip.Get(), imc.Get());
      break;
    case IMN_SETCOMPOSITIONWINDOW:
      SetCompositionWindow(ui, uip.Get(), imc.Get(), priv.Get());
      break;
    case IMN_SETSTATUSWINDOWPOS:
      if (IsLive(uip->toolBarWnd)) MoveToolBarTo(uip.Get(), imc->ptStatusWndPos);
      break;
    case IMN_GUIDELINE:
      GuideLine(ui, uip.Get(), imc.Get());
      break;
    case IMN_PRIVATE:
      return PrivateNotification(ui, uip.Get(), imc.Get(), priv.Get(), lp);
    case kNotifyHandOut:
      return HandOutComposition(ui, imc.Get(), lp);
    default:
      break;
  }
  // Comes after the switch because the comment window is placed beside the candidate window, which
  // must have reached its new place or be gone by then.
  if (sub == IMN_OPENCANDIDATE || sub == IMN_CHANGECANDIDATE || sub == IMN_CLOSECANDIDATE ||
      sub == IMN_SETCANDIDATEPOS)
    FollowCandidateList(uip.Get());
  return 0;
}

// --- The caret mode indicator ---------------------------------------------------------------

void ShowModeIndicator(HWND ui, LPINPUTCONTEXT imc, int kind) {
  // Activation only starts the timer, and the tick shows the indicator later. A mode change shows
  // it at once unless that timer is running, and a composition move hides or defers it.
  UiModuleState& state = UiState();
  if (!imc || state.menuShown) return;
  CImcPrivateLock priv(imc);
  if (!priv) return;
  // Both values are bit masks: context bits 1 with a setting of 2 share no bit and show nothing,
  // while 1 with 3 does.
  if (!(priv->indicatorBits & Sb().opt.caretModeShow)) return;
  if (priv->engineState == 2 || priv->engineState == 5) return;
  if (kind == kIndicatorActivated) {
    // A renewed activation starts the wait and the tick count over.
    KillTimer(ui, kIndicatorTimer);
    state.indicatorTicks = 0;
    SetTimer(ui, kIndicatorTimer, 500, nullptr);
    state.indicatorTimer = true;
    if (imc->cfCompForm.dwStyle != CFS_DEFAULT) state.indicatorPending = true;
    return;
  }
  // Without INIT_COMPFORM the form was never filled in, and CFS_DEFAULT names no position to show
  // the indicator at.
  if (!(imc->fdwInit & INIT_COMPFORM) || imc->cfCompForm.dwStyle == CFS_DEFAULT) return;
  if (kind == kIndicatorCompMoved) {
    if (state.indicatorTimer)
      state.indicatorPending = true;
    else
      HideIndicator();
    return;
  }
  if (state.indicatorTimer && kind != kIndicatorTick) return;
  state.indicatorPending = false;
  if (kind == kIndicatorTick) {
    // Both points are in client coordinates and can be compared directly. If they differ, the form
    // does not describe where the caret is now, and this tick shows nothing.
    POINT caret{};
    GetCaretPos(&caret);
    if (caret.x != imc->cfCompForm.ptCurrentPos.x || caret.y != imc->cfCompForm.ptCurrentPos.y) return;
  }
  if (!state.indicator) state.indicator = new CModeIndicatorTip();
  // Beside the composition's current position, one font height down (or left when vertical).
  POINT pt = imc->cfCompForm.ptCurrentPos;
  bool wide = Sb().widePlatform != 0;
  LONG escapement = wide ? imc->lfFont.W.lfEscapement : imc->lfFont.A.lfEscapement;
  // Escapement counts tenths of a degree, so 2700 is 270 degrees: text running downwards.
  bool vertical = escapement == 2700;
  // Stands in for the line height when the font cannot be created or measured.
  int height = GetSystemMetrics(SM_CYVSCROLL);
  HFONT font = wide ? CreateFontIndirectW(&imc->lfFont.W) : CreateFontIndirectA(&imc->lfFont.A);
  if (font) {
    HDC dc = GetDC(imc->hWnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) height = tm.tmHeight;
    // GDI does not delete a font that is still selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    ReleaseDC(imc->hWnd, dc);
    DeleteObject(font);
  }
  // Converted to screen coordinates before the shift: a point at 100,200 with height 16 becomes
  // 100,216, or 84,200 when vertical.
  ClientToScreen(imc->hWnd, &pt);
  if (vertical)
    pt.x -= height;
  else
    pt.y += height;
  state.indicator->SetVerticalPlacement(vertical);
  // Indexes 0 to 2 belong to input mode 1 with a nonzero engine state, 3 to 5 to all else. Kana
  // lock adds 2 and takes precedence over caps lock, which adds 1: mode 1 with caps lock gives 1,
  // any other mode with kana lock 5.
  int index = (priv->engineState != 0 && priv->inputMode == 1) ? 0 : 3;
  BYTE keys[256] = {0};
  GetKeyboardState(keys);
  if (priv->kanaLock)
    index += 2;
  else if (keys[VK_CAPITAL] & 1)
    index += 1;
  // A mode notification that leaves the index unchanged is ignored; a tick shows the indicator
  // even then.
  if (kind == kIndicatorModeChanged && index == state.indicatorKind) return;
  state.indicatorKind = index;
  state.indicator->ShowIndicator(state.instance, ui, pt, index);
}

// --- The prediction tip ----------------------------------------------------------------------

void ShowTip(HWND ui, bool fromModeChange) {
  // Shows, moves or closes the tip according to the notice in the context's private data.
  UiModuleState& state = UiState();
  CUiPrivateLock uip(ui);
  if (!uip) return;
  CImcLock imc(UiContext(ui));
  if (!imc) return;
  CImcPrivateLock priv(imc.Get());
  if (!priv) return;
  char16_t text[101] = {0};
  // Copies by the size of the notice, which therefore must not outgrow the 202 bytes of text. The
  // terminator is set afterwards because the notice may fill its field.
  std::memcpy(text, priv->notice, sizeof(priv->notice));
  text[100] = 0;
  if (!priv->noticePending || !text[0]) {
    DestroyTip();
    return;
  }
  // A mode change right after a composition tip is swallowed once so that it does not move that
  // tip; the cleared flag lets the next one through.
  if (fromModeChange && state.tipForComposition) {
    state.tipForComposition = false;
    return;
  }
  if (!state.tip) state.tip = new CPredictTip();
  SETTINGSBLOCK& sb = Sb();
  bool wide = sb.widePlatform != 0;
  LONG escapement = wide ? imc->lfFont.W.lfEscapement : imc->lfFont.A.lfEscapement;
  bool vertical = false;
  POINT pt{};
  // Without a forced position or placement, a mode-change tip goes to the lower left corner of the
  // application's window, always horizontal.
  if (fromModeChange && !state.tipForComposition && !HostFlags().noModeTips &&
      sb.opt.forcePredictPos == 0 && priv->tipPlacement == 0) {
    RECT r{};
    GetWindowRect(imc->hWnd, &r);
    pt = {r.left, r.bottom};
  } else {
    vertical = escapement == 2700;
    bool found = false;
    if (uip->compStyle != 0) {
      // Searched from the last line backwards, so the tip stands at the end of a composition of
      // several lines. A shown line at 100,50 to 300,70 gives 100,71, or 99,50 when vertical.
      for (int i = 9; i >= 0 && !found; --i) {
        const UILINEWND& line = uip->lines[i];
        if (!IsLive(line.hwnd) || !line.shown) continue;
        pt = vertical ? POINT{line.rect.left - 1, line.rect.top} : POINT{line.rect.left, line.rect.bottom + 1};
        found = true;
      }
    } else if (IsLive(uip->compWnd) && uip->compShown) {
      RECT r{};
      GetWindowRect(uip->compWnd, &r);
      pt = {r.left, r.bottom + 1};
      found = true;
    }
    if (!found) {
      const CANDIDATEFORM& form = imc->cfCandForm[0];
      if (form.dwStyle == CFS_CANDIDATEPOS) {
        pt = form.ptCurrentPos;
        ClientToScreen(imc->hWnd, &pt);
        found = true;
      } else if (form.dwStyle == CFS_EXCLUDE) {
        // The tip goes to the edge of the excluded area: an area of 10,20 to 200,40 with the
        // current position 50,30 gives 50,40, or 10,30 when vertical.
        pt = vertical ? POINT{form.rcArea.left, form.ptCurrentPos.y}
                      : POINT{form.ptCurrentPos.x, form.rcArea.bottom};
        ClientToScreen(imc->hWnd, &pt);
        found = true;
      } else {
        // This point is already in screen coordinates, so unlike the others it is not converted.
        found = DefaultCandPoint(ui, uip.Get(), imc.Get(), &pt);
      }
    }
    if (!found) {
      // The last resort takes the form's position whatever its style, so that the tip always has a
      // place.
      pt = imc->cfCandForm[0].ptCurrentPos;
      ClientToScreen(imc->hWnd, &pt);
    }
  }
  // Remembered for the next mode change, which is skipped once after a composition tip.
  state.tipForComposition = !fromModeChange;
  CPredictTip* tip = state.tip;
  tip->SetVertical(vertical);
  int32_t keyboard = sb.opt.keyboardType;
  std::u16string commit, predict;
  // Without an engine context both key labels stay empty.
  if (priv->context) {
    commit = KeyLabel(priv->context->pGetKeyListA(KF_PREDICT_COMMIT), keyboard);
    predict = KeyLabel(priv->context->pGetKeyListA(KF_PREDICT_CONVERT), keyboard);
  }
  tip->SetKeyLabels(commit, predict);
  // With the same text at the same place an existing tip is merely repainted, and tipState keeps
  // its value. Anything else closes it and opens it again at the new point.
  int changed = tip->SetPredictText(text);
  if (changed == 0 && tip->IsWindow() && tip->IsAt(pt)) {
    InvalidateRect(tip->Hwnd(), nullptr, TRUE);
    return;
  }
  tip->Close();
  tip->ShowAt(state.instance, ui, pt);
  // Read by SetCompositionWindow, which asks for a new tip only while this is 0.
  state.tipState = fromModeChange ? 1 : 0;
}

}  // namespace ovra::ui
