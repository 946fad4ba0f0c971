// The UI window of a thread (class "OVRA13UI"): its classes, UIWndProc message by message,
// UIPRIVATE, the private messages and the routines that destroy the child windows.
#include <cstring>

#include "common/handle_word.h"
#include "common/imeesc.h"
#include "common/win32/ui_context.h"
#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/default_ime_dlg.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui {

// Runs the input method's UI window: messages from the system, the IMM and the module's own
// windows enter UIWndProc, which looks up the input context and hands the work to a handler.
// Per-window state lives in a global memory block whose handle OnCreate stores in the window's
// extra bytes; handlers reach it through CUiPrivateLock and give up when the lock yields nothing.
// State outliving a single window sits in the settings block Sb() and the module state UiState().
// Context activation rebuilds the child windows from the context's data, deactivation takes them
// down but keeps flags for palettes to reopen. OnDestroy frees the block last.
HIMC UiContext(HWND ui) { return UiWindowContext(ui, kUiLongHimc); }

namespace {

// Turns a window handle kept as a 32-bit word in the settings block back into an HWND; HandleWord
// makes the trip the other way. The result may name a window that has since gone, so callers pass
// it through IsLive first.
HWND Hwnd32(uint32_t value) { return HandleFromWord<HWND>(value); }

// Allocates the private block and publishes the window as the current one. A failed allocation
// does not fail the window: the extra bytes then hold no handle, and the handlers' lock checks
// turn their work into nothing.
void OnCreate(HWND ui) {
  SETTINGSBLOCK& sb = Sb();
  // The cast to unsigned makes one comparison cover both ends: 4096 adds 4096 bytes, while -1
  // becomes 0xFFFFFFFF, exceeds 0x100000 and adds nothing.
  SIZE_T extra = SIZE_T(uint32_t(sb.opt.memoryAdjust) <= 0x100000 ? sb.opt.memoryAdjust : 0);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kUiPrivateSize + extra);
  if (mem) {
    if (auto* uip = static_cast<UIPRIVATE*>(GlobalLock(mem))) {
      // The block arrives zeroed, so only fields whose empty value is not 0 are written here. A
      // coordinate of -1 means no position is set; DestroyCandWnd puts the candidate pair back to
      // the same value.
      uip->candX = uip->candY = -1;
      uip->compX = uip->compY = -1;
      uip->reserved324[0] = uip->reserved324[1] = -1;
      uip->toolBarX = uip->toolBarY = kUnplaced;
      uip->guideBarOpen = sb.toolbar.keyGuideInitial ? 1 : 0;
      uip->guideBarX = uip->guideBarY = kUnplaced;
      uip->guideBarForContext = 1;
      uip->reserved388[0] = uip->reserved388[1] = kUnplaced;
      GlobalUnlock(mem);
    }
    SetWindowLongPtrW(ui, kUiLongPrivate, reinterpret_cast<LONG_PTR>(mem));
  }
  UiState().currentUi = ui;
  // The first live UI window receives the hand-over messages 3044-3046; a second one leaves it.
  if (!IsLive(Hwnd32(sb.handover.uiWnd))) {
    sb.handover.uiWnd = HandleWord(ui);
    sb.stringBox.uiWnd = HandleWord(ui);
  }
}

// Tears down the children while the private block is still locked, then the tips, then the block
// itself. The inner braces matter: they end the lock before GlobalFree runs on the same memory.
void OnDestroy(HWND ui) {
  {
    CUiPrivateLock uip(ui);
    if (uip) {
      // The guide bar goes with the window; its open flag stays for the next window.
      if (uip->guideBar) DeleteGuideBarObject(uip.Get(), true);
      uip->guideBar = nullptr;
      uip->guideBarWnd = nullptr;
      DestroyCandWnd(uip.Get());
      DestroyCompWnds(uip.Get());
      CloseGuideWnd(uip.Get());
      CloseCommentWnd(uip.Get());
      if (IsLive(uip->softkeyWnd)) {
        // softkeyOpen records whether the soft keyboard was up when the window went. It is settled
        // in both branches before StorePaletteFlag is called.
        uip->softkeyOpen = 1;
        CloseSoftkey(ui, uip.Get());
      } else {
        uip->softkeyOpen = 0;
      }
      StorePaletteFlag(ui, uip.Get());
      DeleteToolBarObject(uip.Get());
      uip->toolBar = nullptr;
    }
  }
  DeleteIndicator();
  DestroyTip();
  HGLOBAL mem = reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(ui, kUiLongPrivate));
  // The stored handle is cleared before the memory is freed, so a message that still reaches this
  // window cannot pick up a handle to freed memory.
  SetWindowLongPtrW(ui, kUiLongPrivate, 0);
  if (mem) GlobalFree(mem);
  // Another UI window may have become current since, through its creation or WM_ACTIVATEAPP; only
  // this window's own entry is cleared.
  if (UiState().currentUi == ui) UiState().currentUi = nullptr;
}

// Moves the composition lines up first and the candidate window last, so where they overlap the
// candidates end up on top. Neither position, size nor activation changes.
void RaiseCompAndCand(UIPRIVATE* uip) {
  for (UILINEWND& line : uip->lines)
    if (IsLive(line.hwnd))
      SetWindowPos(line.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  if (IsLive(uip->candWnd))
    SetWindowPos(uip->candWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

// Reads the length from the wide composition header, which lies at kCompWideHeaderAt inside the
// hCompStr block. The size check comes first because a shorter block has no such header; it counts
// as an empty composition.
bool CompositionNotEmpty(LPINPUTCONTEXT imc) {
  CImccLock comp(imc->hCompStr);
  if (!comp || comp.Size() < kCompWideHeaderAt + sizeof(IMCCOMPSTR)) return false;
  const auto* wide = reinterpret_cast<const IMCCOMPSTR*>(comp.Get() + kCompWideHeaderAt);
  return wide->dwCompStrLen != 0;
}

bool FirstListHasCandidates(LPINPUTCONTEXT imc) {
  CImccLock cand(imc->hCandInfo);
  if (!cand) return false;
  CandListView view(cand.Get(), cand.Size());
  return view.Count() >= 1;
}

// Returns the kind bits of the guide line, or 0 when the block is absent or too short.
// OpenGuideOrComment opens nothing for 0, so callers need no check of their own.
uint32_t GuideKindOf(LPINPUTCONTEXT imc) {
  CImccLock guide(imc->hGuideLine);
  if (!guide || guide.Size() < kGuideKindAt + 4) return 0;
  uint32_t kind;
  std::memcpy(&kind, guide.Get() + kGuideKindAt, 4);
  return kind;
}

// The kind is a set of bits: kGuideCommentKind alone opens the comment window, other bits alone
// the guide window, and a mix opens both.
void OpenGuideOrComment(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, uint32_t kind) {
  if (kind & ~kGuideCommentKind) CreateGuideWnd(ui, uip, imc);
  if (kind & kGuideCommentKind) CreateCommentWnd(ui, uip, imc);
}

// Brings the window in line with the context that just became active. The ISC_ bits in lp say
// which parts this window may show itself; a part whose bit is missing is hidden or destroyed,
// even when the context has data for it.
void OnSetContextActive(HWND ui, LPARAM lp) {
  SETTINGSBLOCK& sb = Sb();
  HIMC himc = UiContext(ui);
  CUiPrivateLock uip(ui);
  if (!uip) return;
  // In an old host process on NT 3, a topmost tool bar is taken down to the normal level when the
  // UI window itself is not topmost.
  if (HostFlags().oldHostProcess && bIsWindowsNT3() &&
      !(GetWindowLongW(ui, GWL_EXSTYLE) & WS_EX_TOPMOST) && IsLive(uip->toolBarWnd) &&
      (GetWindowLongW(uip->toolBarWnd, GWL_EXSTYLE) & WS_EX_TOPMOST))
    SetWindowPos(uip->toolBarWnd, HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
  // Must come before ReportVertical, which sends its escape to uip->himc and would otherwise
  // report to the previous context.
  uip->himc = himc;
  CImcLock imc(himc);
  if (imc) {
    ReportVertical(uip.Get(), imc.Get());
    if ((lp & ISC_SHOWUICOMPOSITIONWINDOW) && CompositionNotEmpty(imc.Get())) {
      StartCompWnd(ui, uip.Get(), imc.Get());
      LayoutComp(ui, uip.Get(), imc.Get(), true, false);
    } else {
      HideCompWnds(uip.Get());
    }
    // The candidate window is always destroyed first and only rebuilt if the first list has an
    // entry, so the list of the previous context cannot stay on screen. This also resets its
    // stored position to -1.
    DestroyCandWnd(uip.Get());
    if ((lp & ISC_SHOWUICANDIDATEWINDOW) && FirstListHasCandidates(imc.Get()))
      CreateCandWnd(ui, uip.Get(), imc.Get());
    CloseGuideWnd(uip.Get());
    CloseCommentWnd(uip.Get());
    if (lp & ISC_SHOWUIGUIDELINE) OpenGuideOrComment(ui, uip.Get(), imc.Get(), GuideKindOf(imc.Get()));
    if (sb.opt.zOrderFix) RaiseCompAndCand(uip.Get());
    CopyToolBarPosToContext(uip.Get(), imc.Get());
    if (sb.opt.caretModeShow) ShowModeIndicator(ui, imc.Get(), kIndicatorActivated);
  } else {
    HideCompWnds(uip.Get());
    DestroyCandWnd(uip.Get());
    CloseGuideWnd(uip.Get());
    CloseCommentWnd(uip.Get());
  }
  // From here the code runs for a context that could not be locked too; UpdateBars and
  // StoreTrayFlag then receive a null pointer.
  UpdateBars(uip.Get(), ui, imc.Get(), true);
  TellOldTrayManagers();
  RecheckTrayDock(ui, uip.Get(), true);
  StoreTrayFlag(imc.Get());
  // With no context at all, the composition windows, so far only hidden, are destroyed as well and
  // the bars are told to go. A context that exists but could not be locked does not get here.
  if (!himc) {
    DestroyCandWnd(uip.Get());
    DestroyCompWnds(uip.Get());
    CloseGuideWnd(uip.Get());
    CloseCommentWnd(uip.Get());
    ShowOrHideBars(ui, uip.Get(), false);
    TellOldTrayManagers();
    RecheckTrayDock(ui, uip.Get(), false);
  }
}

// Takes down what belongs to the context that lost the focus. The private block and the UI window
// stay, ready for the next activation.
void OnSetContextInactive(HWND ui) {
  SETTINGSBLOCK& sb = Sb();
  {
    CUiPrivateLock uip(ui);
    if (!uip) return;
    // The tool bar's actual place on screen is saved before it is hidden, so the stored
    // coordinates include any move made since they were last written.
    if (!uip->statusShown && sb.opt.showWhenOff && IsLive(uip->toolBarWnd)) {
      RECT r{};
      GetWindowRect(uip->toolBarWnd, &r);
      uip->toolBarX = r.left;
      uip->toolBarY = r.top;
      ShowWindow(uip->toolBarWnd, SW_HIDE);
    }
    DestroyCandWnd(uip.Get());
    if (IsLive(uip->compWnd) && uip->compShown) DestroyCompWnds(uip.Get());
    CloseGuideWnd(uip.Get());
    CloseCommentWnd(uip.Get());
    // The palettes close with the context and open again at the next activation.
    if (IsLive(uip->softkeyWnd)) {
      CloseSoftkey(ui, uip.Get());
      // Both flags are set after the closing so that they read open at the end. OnSoftkeyClosed
      // copies softkeyOpen into clickPalette.state, so a close notice that arrives later keeps the
      // value 1.
      uip->softkeyOpen = 1;
      sb.clickPalette.state = 1;
    }
    if (HW_IsOpenWrap(uip->hwWnd) && uip->hwOpen) {
      OpenHandwriting(ui, uip.Get(), nullptr, false, 0, true);
      // Same pattern as the soft keyboard: hwOpen stays 1, and OnHandwritingClosed with a nonzero
      // lParam copies it back to handwritingShown, which OnImeSelect reads to decide on reopening.
      uip->hwOpen = 1;
      sb.toolbar.handwritingShown = 1;
    }
  }
  // Posted, so the tips go when the queue is next served and not in the middle of the context
  // switch.
  if (IndicatorWindowLive() || TipExists()) PostMessageW(ui, UIMSG_HIDETIPS, 0, 0);
}

// On selection, refreshes the cached context and the tool bar position in it, then queues
// follow-up work. On deselection (wp 0) only the indicator is hidden.
void OnImeSelect(HWND ui, WPARAM wp) {
  SETTINGSBLOCK& sb = Sb();
  if (!wp) {
    HideIndicator();
    return;
  }
  HIMC himc = UiContext(ui);
  {
    CUiPrivateLock uip(ui);
    if (!uip) return;
    uip->himc = himc;
    CImcLock imc(himc);
    if (imc) {
      CopyToolBarPosToContext(uip.Get(), imc.Get());
      if (sb.opt.caretModeShow) ShowModeIndicator(ui, imc.Get(), kIndicatorActivated);
    }
  }
  UiModuleState& state = UiState();
  // The palette is reopened through a posted message, after the selection has finished and the
  // lock above is released.
  if (sb.toolbar.handwritingShown && !UiPort().IsDefaultInputLang())
    PostMessageW(ui, UIMSG_HWOPEN, 1, 0);
  // With windowsVersion below 0x40A the request is posted whatever the default language is, from
  // 0x40A on only when this input method is not the default. The UIMSG_ASKDEFAULTIME handler
  // checks the default again before it shows the dialog.
  if (sb.makeDefaultConfirm && !state.askedDefault && !HostFlags().isCompanion &&
      (sb.windowsVersion < 0x40A || !UiPort().IsDefaultInputLang())) {
    // Set before posting, so further selections do not queue the question again.
    state.askedDefault = true;
    PostMessageW(ui, UIMSG_ASKDEFAULTIME, 0, 0);
  }
}

// Who may ask what of the UI window.
//
// WM_IME_CONTROL writes 4 to 32 bytes to the address in lParam. The system carries no data
// across processes for this message (as for every message from WM_USER up), so a request sent
// from another process hands us an address of its choosing in this process. The window answers
// only requests that come from its own thread: the application asks through the default IME
// window, which passes the message on in the same thread. A request sent from any other thread,
// which is every request from another process, is refused without touching lParam (the system
// tells a sent message from another thread, though not the sender; a thread of this process
// that asks from elsewhere is refused alike and can ask the IMM instead). A request posted into
// the thread's queue cannot be told from one of the thread itself by any system call; nothing
// in the suite posts it.
//
// The private messages that run a key function (UIMSG_RUNKEYFUNC, 1282) or switch the input
// method on or off (UIMSG_TOGGLEOPEN, 1133) are answered from any process: they carry no
// address (a key-function number, checked, and a flag), the suite's own windows post them, and
// what they do is what every program may already do through the private escape that runs a key
// function, which the companions use from their own processes by design, or through typed keys.
bool FromOwnThread() {
  return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) == 0;
}

// Answers three position queries by writing to the address in lp; 0 means the answer was written,
// 1 that it was not. The thread check must stay ahead of everything that touches lp.
LRESULT OnImeControl(HWND ui, WPARAM sub, LPARAM lp) {
  if (!FromOwnThread()) return 1;
  CUiPrivateLock uip(ui);
  CImcLock imc(UiContext(ui));
  if (!imc || !uip) return 1;
  switch (sub) {
    case IMC_GETCANDIDATEPOS:
      // A candidate position is reported only while the candidate window exists, even though the
      // context holds a form at other times too.
      if (!IsLive(uip->candWnd) || !lp) return 1;
      std::memcpy(reinterpret_cast<void*>(lp), &imc->cfCandForm[0], sizeof(CANDIDATEFORM));
      return 0;
    case IMC_GETCOMPOSITIONWINDOW:
      if (!lp) return 1;
      std::memcpy(reinterpret_cast<void*>(lp), &imc->cfCompForm, sizeof(COMPOSITIONFORM));
      return 0;
    case IMC_GETSTATUSWINDOWPOS: {
      if (!lp) return 1;
      auto* out = reinterpret_cast<int16_t*>(lp);
      // The answer is two 16-bit values, x then y, 4 bytes in all. Masking and the signed cast
      // keep negative screen positions: -8 becomes 0xFFF8 and reads back as -8.
      out[0] = int16_t(imc->ptStatusWndPos.x & 0xFFFF);
      out[1] = int16_t(imc->ptStatusWndPos.y & 0xFFFF);
      return 0;
    }
    default:
      return 1;
  }
}

void OnTimer(HWND ui, WPARAM id) {
  UiModuleState& state = UiState();
  if (id == kIndicatorTimer) {
    // The indicator timer ends as soon as a request is pending, or after some idle ticks. Counting
    // from 0, five firings pass with nothing pending and the sixth sees 5 and stops the timer.
    if (state.indicatorPending || state.indicatorTicks >= 5) {
      KillTimer(ui, kIndicatorTimer);
      state.indicatorTimer = false;
    }
    if (state.indicatorPending) {
      CImcLock imc(UiContext(ui));
      if (imc) {
        // Cleared before the call, so a new request that showing the indicator may raise is not
        // wiped out afterwards.
        state.indicatorPending = false;
        ShowModeIndicator(ui, imc.Get(), kIndicatorTick);
      }
    }
    ++state.indicatorTicks;
  } else if (id == kDelayedRequestTimer) {
    UiPort().PostOlixRequest(UiContext(ui));
    KillTimer(ui, kDelayedRequestTimer);
    state.delayedRequestTimer = false;
  }
}

// The shared colours are refreshed first because the bars reload theirs afterwards. The private
// block is unlocked again before the menu bitmaps are dropped.
void OnSysColorChange(HWND ui) {
  RefreshSysColors();  // the display colours that follow the system colours
  UiPort().CopyDisplayColorOption();
  {
    CUiPrivateLock uip(ui);
    if (uip) ReloadBarColors(uip.Get());
  }
  DeleteMenuBitmaps();
}

void OnEndSession(WPARAM wp) {
  SETTINGSBLOCK& sb = Sb();
  // A zero wParam means the session is not ending after all, so nothing is marked or saved.
  if (!wp) return;
  // Marked for every confirmed end of session; saving the tool bar settings below depends on
  // further conditions on the system and the host process.
  sb.tray.endSession = 1;
  if ((sb.osClass & 0x80000000u) && sb.windowsVersion == 0x500 && HostFlags().placementSaving &&
      !HostFlags().noPlacementSaving)
    UiPort().SaveToolBarSettings();
}

// Makes this window the current one when its application is activated and records the handles the
// tray code works with. Deactivation is ignored, so the last activated window stays recorded.
void OnActivateApp(HWND ui, WPARAM wp) {
  if (!wp) return;
  UiState().currentUi = ui;
  TellOldTrayManagers();
  if (!UiContext(ui)) return;
  HWND target = GetForegroundWindow();
  // GetForegroundWindow can return null while activation passes from one window to another, hence
  // the second search. If that fails too, the recorded handles stay as they were.
  if (!target) target = FindForegroundTarget();
  if (!target) return;
  SETTINGSBLOCK& sb = Sb();
  sb.tray.foregroundWnd = int32_t(HandleWord(target));
  sb.tray.clickTarget = HandleWord(ui);
  CUiPrivateLock uip(ui);
  if (uip && uip->toolBar) sb.tray.word41964 = int32_t(HandleWord(uip->toolBarWnd));
}

// Applies text handed over by another part of the suite to the context of a target window. The
// result is 1 only when the target was also brought to the front; 0 covers both a plain success
// and a missing target or context.
LRESULT OnHandover(HWND ui, UINT msg) {
  SETTINGSBLOCK& sb = Sb();
  HWND target = reinterpret_cast<HWND>(GetWindowLongPtrW(ui, kUiLongHandoverTarget));
  // The target set on this window comes first. If it is dead, the escape messages fall back to the
  // target stored in the settings block, while UIMSG_APPLYPENDINGTEXT has no fallback and ends
  // here.
  if (!IsLive(target)) {
    if (msg == UIMSG_APPLYESCAPECHAR) target = Hwnd32(sb.handover.target);
    else if (msg == UIMSG_APPLYESCAPETEXT) target = Hwnd32(sb.escText.target);
    else target = nullptr;
  }
  if (!IsLive(target)) return 0;
  HIMC himc = ImmGetContext(target);
  if (!himc) return 0;
  UiPort().ApplyHandover(himc, msg == UIMSG_APPLYESCAPECHAR   ? kHandoverChar
                               : msg == UIMSG_APPLYPENDINGTEXT ? kHandoverPendingText
                                                               : kHandoverEscapeText);
  // Each successful ImmGetContext needs this release, and it comes before the focus change that
  // may follow.
  ImmReleaseContext(target, himc);
  if (HostFlags().bringTargetToFront) {
    SetForegroundWindow(target);
    return 1;
  }
  return 0;
}

// Copies the remembered open state to the settings block rather than clearing it, so a close
// caused by a context switch, which leaves softkeyOpen at 1, still counts as open. The handle is
// forgotten only once the window is really gone.
void OnSoftkeyClosed(HWND ui) {
  SETTINGSBLOCK& sb = Sb();
  CUiPrivateLock uip(ui);
  if (!uip) return;
  sb.clickPalette.state = uip->softkeyOpen;
  if (!IsLive(uip->softkeyWnd)) uip->softkeyWnd = nullptr;
  StorePaletteFlag(ui, uip.Get());
}

// A zero keep means closed for good and clears both flags; otherwise the window's own flag wins,
// as after OnSetContextInactive. The context's handwritingOpen is cleared either way.
void OnHandwritingClosed(HWND ui, LPARAM keep) {
  SETTINGSBLOCK& sb = Sb();
  CUiPrivateLock uip(ui);
  if (!uip) return;
  if (!keep) {
    sb.toolbar.handwritingShown = 0;
    uip->hwOpen = 0;
  } else {
    sb.toolbar.handwritingShown = uip->hwOpen;
  }
  if (!HW_IsOpenWrap(uip->hwWnd)) uip->hwWnd = nullptr;
  WithContextPrivate(ui, [](IMCPRIVATE* p) { p->handwritingOpen = 0; });
}

// Changes the form by closing the palette and opening it again. A form of 2 is passed on as 2, and
// every other value as 1.
void OnHandwritingReopen(HWND ui, LPARAM form) {
  CUiPrivateLock uip(ui);
  if (!uip) return;
  CImcLock imc(uip->himc);
  OpenHandwriting(ui, uip.Get(), imc.Get(), false, 0, true);
  // The user switched the form: the new palette is the user's (the full-screen notice may show
  // and it starts empty), not one the module brings back after a context switch.
  OpenHandwriting(ui, uip.Get(), imc.Get(), true, form == 2 ? 2 : 1, true);
}

void OnHandwritingOpened(HWND ui) {
  SETTINGSBLOCK& sb = Sb();
  CUiPrivateLock uip(ui);
  if (!uip) return;
  uip->hwOpen = 1;
  sb.toolbar.handwritingShown = 1;
  // The context is told what HW_IsOpenWrap reports at this moment, while the two flags above are
  // set to 1 regardless.
  int32_t open = HW_IsOpenWrap(uip->hwWnd) ? 1 : 0;
  WithContextPrivate(ui, [&](IMCPRIVATE* p) { p->handwritingOpen = open; });
}

// Resets the menu flags so that later key functions are not taken as coming from a menu, then
// brings the guide bar up to date.
void OnMenuEnd(HWND ui, WPARAM wp) {
  UiModuleState& state = UiState();
  state.menuOpen = wp == 0;
  state.menuShown = false;
  state.kfFromMenu = false;
  state.menuForKf = false;
  CImcLock imc(UiContext(ui));
  if (imc) {
    CImcPrivateLock priv(imc.Get());
    if (priv) {
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      // Shift counts 1 and Ctrl 2, so both held give 3. The keys are read afresh because they may
      // have changed while the menu was up, and this must precede RefreshGuideBar.
      priv->guideModifier = (shift ? 1 : 0) | (ctrl ? 2 : 0);
    }
  }
  CUiPrivateLock uip(ui);
  if (uip) RefreshGuideBar(ui, uip.Get(), imc.Get() != nullptr);
}

void OnRunKeyFunction(HWND ui, WPARAM kf, LPARAM fromMenu) {
  // Key functions are numbered 0-255; anything else names none.
  if (kf > 255) return;
  UiModuleState& state = UiState();
  // The old value is put back afterwards, so a key function run inside another does not disturb
  // the outer one's flag. A zero fromMenu leaves the flag as it stands instead of clearing it.
  bool previous = state.kfFromMenu;
  if (fromMenu) state.kfFromMenu = true;
  RunKeyFunction(ui, int32_t(kf));
  state.kfFromMenu = previous;
}

// A posted menu callback runs only the command this window's own notification asked for.
void OnMenuCallback(HWND ui, LPARAM lp) {
  CUiPrivateLock uip(ui);
  if (!uip) return;
  int32_t command = int32_t(lp);
  // A pendingMenuCommand of 0 means nothing was asked for, so command 0 is refused explicitly; it
  // would otherwise match.
  if (command == 0 || command != uip->pendingMenuCommand) return;
  // Cleared before the handler runs: a second copy of the same message finds nothing pending, and
  // a command the handler itself requests is kept.
  uip->pendingMenuCommand = 0;
  IMEMENUDEF* entry = FindMenuEntry(nullptr, command);
  if (entry && entry->handler > 0) RunMenuHandler(ui, uip.Get(), entry->handler);
}

void OnContextCallback(HWND ui, LPARAM lp) {
  HIMC himc = UiContext(ui);
  if (!himc) return;
  if (lp == kCallbackToggleOpen) UiPort().SetOpenStatus(himc, !UiPort().GetOpenStatus(himc));
}

// Menus named by number: 0 the whole IME menu, else a table of ours; anything else is ignored.
bool ValidMenu(LPARAM table) { return table == 0 || MenuTable(int32_t(table)) != nullptr; }

// Three ways to open a menu, which differ in placement and in when state.remembered is reused: any
// nonzero wp for UIMSG_SHOWMENU, exactly 1 for the other two. Table numbers are checked before the
// indicator is hidden, so a bad request changes nothing.
void OnShowMenu(HWND ui, UINT msg, WPARAM wp, LPARAM lp) {
  UiModuleState& state = UiState();
  switch (msg) {
    case UIMSG_SHOWMENU: {
      if (!ValidMenu(lp)) return;
      HideIndicator();
      // The guide bar's own menu goes next to the guide bar, every other one next to the tool bar.
      ShowImeMenu(ui, wp ? &state.remembered : nullptr, int32_t(lp), lp == kMenuGuideBar ? 2 : 1,
                  state.menuForKf);
      state.menuForKf = false;
      break;
    }
    case UIMSG_SHOWSUBMENU:
      // A submenu must be a named table, so 0, the whole IME menu, is refused here although
      // ValidMenu accepts it.
      if (!lp || !ValidMenu(lp)) return;
      HideIndicator();
      ShowImeMenu(ui, wp == 1 ? &state.remembered : nullptr, int32_t(lp),
                  wp == 1 ? state.remembered.alignment : 0, state.menuForKf);
      break;
    case UIMSG_TRAYRCLICK: {
      if (!ValidMenu(lp)) return;
      HideIndicator();
      int chosen = ShowImeMenu(ui, wp == 1 ? &state.remembered : nullptr, int32_t(lp), 0,
                               state.menuForKf);
      if (wp == 0 && chosen == 0) {
        // The block is locked only once ShowImeMenu has returned, so it is not held while the menu
        // is up. The dock is rechecked only if a freshly placed menu ended without a choice.
        CUiPrivateLock uip(ui);
        if (uip) {
          RecheckTrayDock(ui, uip.Get(), true);
          CImcLock imc(uip->himc);
          StoreTrayFlag(imc.Get());
        }
      }
      break;
    }
    default:
      break;
  }
}

void OnPositionMessage(HWND ui, UINT msg, LPARAM lp) {
  CUiPrivateLock uip(ui);
  if (!uip) return;
  // The low word is x and the high word y: 0x00640032 gives x = 50 and y = 100.
  int32_t x = int32_t(uint32_t(lp) & 0xFFFF), y = int32_t((uint32_t(lp) >> 16) & 0xFFFF);
  if (msg == UIMSG_SETTOOLBARPOS) {
    uip->toolBarX = x, uip->toolBarY = y;
  } else if (msg == UIMSG_SETCOMPPOS) {
    // A composition position is accepted only while compStyle is 0; with another style the message
    // has no effect.
    if (uip->compStyle == 0) uip->compX = x, uip->compY = y;
  } else {
    uip->candX = x, uip->candY = y;
  }
}

}  // namespace

// Dispatches every message of the UI window. The context is looked up anew for each message, so
// handlers do not depend on one remembered from an earlier call.
LRESULT CALLBACK UIWndProc(HWND ui, UINT msg, WPARAM wp, LPARAM lp) {
  UiModuleState& state = UiState();
  // Once the module is detaching, handlers must no longer touch its state, so everything goes to
  // the default procedure.
  if (state.detaching) return DefWindowProcW(ui, msg, wp, lp);
  HIMC himc = UiContext(ui);
  // Without a context these IME messages are answered with 0 and go no further. WM_IME_SETCONTEXT
  // and WM_IME_NOTIFY are deliberately absent from the list: the first still has windows to clean
  // up, and the second passes a null himc to UIWndNotify.
  if (!himc) {
    switch (msg) {
      case WM_IME_STARTCOMPOSITION:
      case WM_IME_ENDCOMPOSITION:
      case WM_IME_COMPOSITION:
      case WM_IME_CONTROL:
      case WM_IME_COMPOSITIONFULL:
      case WM_IME_SELECT:
      case WM_IME_CHAR:
      case WM_IME_KEYDOWN:
      case WM_IME_KEYUP:
        return 0;
      case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wp) != ui) RefreshSysColors();
        return DefWindowProcW(ui, msg, wp, lp);
      default:
        // WM_CREATE, WM_DESTROY and the private messages have to work without a context, so they
        // go on to the main switch, where himc may be null.
        break;
    }
  }
  switch (msg) {
    case WM_CREATE:
      OnCreate(ui);
      return 0;
    case WM_DESTROY:
      OnDestroy(ui);
      return 0;
    case WM_IME_SETCONTEXT:
      if (wp)
        OnSetContextActive(ui, lp);
      else
        OnSetContextInactive(ui);
      return 0;
    case WM_IME_SELECT:
      OnImeSelect(ui, wp);
      return 0;
    case WM_IME_STARTCOMPOSITION: {
      CUiPrivateLock uip(ui);
      CImcLock imc(himc);
      if (uip && imc) {
        ReportVertical(uip.Get(), imc.Get());
        StartCompWnd(ui, uip.Get(), imc.Get());
      }
      return 0;
    }
    case WM_IME_ENDCOMPOSITION: {
      CUiPrivateLock uip(ui);
      if (uip) DestroyCompWnds(uip.Get());
      DestroyTip();
      return 0;
    }
    case WM_IME_COMPOSITION: {
      CUiPrivateLock uip(ui);
      CImcLock imc(himc);
      if (!uip || !imc) return 0;
      // The composition is laid out before the default candidate position is set, so that the
      // latter can go by the new layout.
      LayoutComp(ui, uip.Get(), imc.Get(), Sb().opt.inputUpdate != 0, true);
      SetDefaultCandPos(ui, uip.Get(), imc.Get());
      CImcPrivateLock priv(imc.Get());
      // Posted with wp 0, which ShowTip receives as "not from a mode change". The tip appears
      // after this handler has released its locks.
      if (priv && priv->noticePending) PostMessageW(ui, UIMSG_SHOWTIP, 0, 0);
      return 0;
    }
    case WM_IME_NOTIFY:
      return UIWndNotify(himc, ui, msg, wp, lp);
    case WM_IME_COMPOSITIONFULL:
    case WM_IME_CHAR:
    case WM_IME_KEYDOWN:
    case WM_IME_KEYUP:
      return 0;
    case WM_IME_CONTROL:
      return OnImeControl(ui, wp, lp);
    case WM_TIMER:
      OnTimer(ui, wp);
      return 0;
    case WM_DRAWITEM:
      // Owner-drawn menu messages go to the window that owns the menu, so they are passed to the
      // popup currently open. With none open, the default procedure answers.
      if (CImePopupMenu* menu = CImePopupMenu::Current()) {
        menu->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
      }
      return DefWindowProcW(ui, msg, wp, lp);
    case WM_MEASUREITEM:
      if (CImePopupMenu* menu = CImePopupMenu::Current()) {
        menu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
      }
      return DefWindowProcW(ui, msg, wp, lp);
    case WM_MENUCHAR:
      if (CImePopupMenu* menu = CImePopupMenu::Current())
        return menu->MenuChar(LOWORD(wp), reinterpret_cast<HMENU>(lp));
      return DefWindowProcW(ui, msg, wp, lp);
    case WM_SYSCOLORCHANGE:
      OnSysColorChange(ui);
      return 0;
    case WM_PALETTECHANGED:
      return DefWindowProcW(ui, msg, wp, lp);
    case WM_ENDSESSION:
      OnEndSession(wp);
      return 0;
    case WM_ACTIVATEAPP:
      OnActivateApp(ui, wp);
      return 0;
    case UIMSG_SHOWMENU:
    case UIMSG_SHOWSUBMENU:
    case UIMSG_TRAYRCLICK:
      OnShowMenu(ui, msg, wp, lp);
      return 0;
    case UIMSG_EDITMENU:
      ShowCompMenu(ui);
      return 0;
    case UIMSG_TRAYLCLICK: {
      HideIndicator();
      if (ShowTrayMenu(ui) == 0) {
        CUiPrivateLock uip(ui);
        if (uip) RecheckTrayDock(ui, uip.Get(), true);
      }
      return 0;
    }
    case UIMSG_TRAYREDOCK: {
      CUiPrivateLock uip(ui);
      if (uip) {
        RecheckTrayDock(ui, uip.Get(), true);
        CImcLock imc(uip->himc);
        StoreTrayFlag(imc.Get());
      }
      return 0;
    }
    case UIMSG_TOGGLEOPEN:
      // The check is needed because this message is not among those stopped above when there is no
      // context.
      if (himc) UiPort().SetOpenStatus(himc, !UiPort().GetOpenStatus(himc));
      return 0;
    case UIMSG_HIDETIPS:
      if (IndicatorWindowLive()) HideIndicator();
      DestroyTip();
      return 0;
    case UIMSG_ASKDEFAULTIME:
      // Checked again because the message was posted and the default may have changed in the
      // meantime. Without a lockable context the dialog is shown without an owner window.
      if (!UiPort().IsDefaultInputLang()) {
        CImcLock imc(himc);
        ShowDefaultImeDialog(state.instance, imc ? imc->hWnd : nullptr);
      }
      return 0;
    case UIMSG_SHOWTIP:
      ShowTip(ui, wp == 1);
      return 0;
    case UIMSG_SOFTKEYCLOSED:
      OnSoftkeyClosed(ui);
      return 0;
    case UIMSG_HWCLOSED:
      OnHandwritingClosed(ui, lp);
      return 0;
    case UIMSG_HWREOPEN:
      OnHandwritingReopen(ui, lp);
      return 0;
    case UIMSG_HWOPENED:
      OnHandwritingOpened(ui);
      return 0;
    case UIMSG_HWOPEN: {
      CUiPrivateLock uip(ui);
      if (uip) {
        CImcLock imc(uip->himc);
        OpenHandwriting(ui, uip.Get(), imc.Get(), true, 0, false);
      }
      return 0;
    }
    case UIMSG_REFRESHBAR: {
      CUiPrivateLock uip(ui);
      if (uip) RebuildBar(ui, uip.Get(), wp == 1);
      return 0;
    }
    case UIMSG_REFRESHGUIDEBAR: {
      CUiPrivateLock uip(ui);
      if (uip) RefreshGuideBar(ui, uip.Get(), wp == 1);
      return 0;
    }
    case UIMSG_MENUBEGIN:
      state.menuOpen = true;
      state.menuShown = true;
      return 0;
    case UIMSG_MENUEND:
      OnMenuEnd(ui, wp);
      return 0;
    case UIMSG_RUNKEYFUNC:
      OnRunKeyFunction(ui, wp, lp);
      return 0;
    case UIMSG_MENUCALLBACK:
      OnMenuCallback(ui, lp);
      return 0;
    case UIMSG_CONTEXTCALLBACK:
      OnContextCallback(ui, lp);
      return 0;
    case UIMSG_SETTOOLBARPOS:
    case UIMSG_SETCOMPPOS:
    case UIMSG_SETCANDPOS:
      OnPositionMessage(ui, msg, lp);
      return 0;
    case UIMSG_PLACEBARS: {
      CUiPrivateLock uip(ui);
      if (uip) PlaceBarFromAppBar(ui, uip.Get(), wp == 1);
      return 0;
    }
    case UIMSG_APPLYESCAPECHAR:
    case UIMSG_APPLYPENDINGTEXT:
    case UIMSG_APPLYESCAPETEXT:
      return OnHandover(ui, msg);
    default:
      return DefWindowProcW(ui, msg, wp, lp);
  }
}

// Works out whether writing is vertical and tells the context only on a change; returns true only
// then. The escape goes to uip->himc, so that field has to be current before the call.
bool ReportVertical(UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  bool wide = Sb().widePlatform != 0;
  LONG escapement = wide ? imc->lfFont.W.lfEscapement : imc->lfFont.A.lfEscapement;
  // Escapement is in tenths of a degree, so 2700 is text turned by 270 degrees. With a candidate
  // style of CFS_CANDIDATEPOS and a composition style of CFS_DEFAULT, even such a font counts as
  // horizontal.
  bool vertical = escapement == 2700 && !(imc->cfCandForm[0].dwStyle == CFS_CANDIDATEPOS &&
                                          imc->cfCompForm.dwStyle == CFS_DEFAULT);
  int32_t value = vertical ? 1 : 0;
  if (value == uip->vertical) return false;
  uip->vertical = value;
  UiPort().Escape(uip->himc, IMEESC_SETVERTICAL, value);
  return true;
}

// May be called at any time and repeatedly: the fields are reset and the example window deleted
// even when no candidate window is live.
void DestroyCandWnd(UIPRIVATE* uip) {
  if (IsLive(uip->candWnd)) {
    // The candidate window's scroll bar belongs to this UI window only.
    delete uip->candScroll;
    // Nulled before DestroyWindow, which sends its messages before it returns; code run by them
    // must not find the deleted scroll bar.
    uip->candScroll = nullptr;
    DestroyWindow(uip->candWnd);
  }
  uip->candWnd = nullptr;
  uip->candX = uip->candY = -1;
  uip->candShown = 0;
  DeleteExampleWnd(uip);
  uip->yourei = nullptr;
  uip->examplesRequested = 0;
}

// Takes the position from the window on screen, not from toolBarX and toolBarY. The stored point
// is what IMC_GETSTATUSWINDOWPOS later reports; without a context or a live tool bar it stays
// unchanged.
void CopyToolBarPosToContext(UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  if (!imc || !IsLive(uip->toolBarWnd)) return;
  RECT r{};
  GetWindowRect(uip->toolBarWnd, &r);
  imc->ptStatusWndPos.x = r.left;
  imc->ptStatusWndPos.y = r.top;
}

// Measures the context's composition font on the screen and returns its full cell height, falling
// back to 16 without a context or device. It calls ReportVertical first, so it can also send an
// escape and change uip->vertical.
int CompositionFontHeight(UIPRIVATE* uip) {
  CImcLock imc(uip->himc);
  if (!imc) return 16;
  ReportVertical(uip, imc.Get());
  LOGFONTA lf{};
  if (Sb().widePlatform)
    LogFontWToA(&lf, &imc->lfFont.W);
  else
    lf = imc->lfFont.A;
  // Only horizontal and vertical text are supported, so an escapement of, say, 900 is treated as
  // 0. The next test applies the same exception as ReportVertical.
  if (lf.lfEscapement != 2700) lf.lfEscapement = 0;
  if (imc->cfCandForm[0].dwStyle == CFS_CANDIDATEPOS && imc->cfCompForm.dwStyle == CFS_DEFAULT &&
      lf.lfEscapement == 2700) {
    lf.lfEscapement = 0;
    // A leading @ selects the vertical variant of a face, so it goes when the text turns
    // horizontal: "@Face" becomes "Face". The ranges overlap, hence memmove, and the 31 bytes
    // moved include the terminator.
    if (lf.lfFaceName[0] == '@') std::memmove(lf.lfFaceName, lf.lfFaceName + 1, LF_FACESIZE - 1);
  }
  // An information context is enough for metrics, as nothing is drawn.
  HDC dc = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return 16;
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The old font has to be selected back before DeleteObject, because a font still selected into a
  // device context must not be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return tm.tmHeight;
}

// Measures a font the caller keeps owning, so it is deselected but not deleted. A dead window
// gives 0 here, not the 16 of CompositionFontHeight.
int FontHeightInWindow(HWND hwnd, HFONT font) {
  if (!IsLive(hwnd)) return 0;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight;
}

}  // namespace ovra::ui
