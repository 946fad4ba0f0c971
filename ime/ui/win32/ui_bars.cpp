// Bars and palettes of a UI window with the open status of its context, the three copies of
// their open state, and the UI requests of the engine.
#include "ime/ui/win32/ui_bars.h"

#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {
namespace {

constexpr UINT kRaiseFlags = SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE |
                             SWP_NOSIZE;

// Brings a window to the top of its order without activating, moving or resizing it. A hidden
// window is left hidden, so raising the bars never opens one.
void Reshow(HWND hwnd, bool orderOnly = false) {
  if (!IsLive(hwnd) || !IsWindowVisible(hwnd)) return;
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, orderOnly ? (kRaiseFlags & ~SWP_SHOWWINDOW) : kRaiseFlags);
}

// Reshows a bar window and its two child windows (the bars' backing and overlay windows).
void ReshowWithChildren(HWND hwnd, bool orderOnly) {
  Reshow(hwnd, orderOnly);
  if (!IsLive(hwnd)) return;
  int n = 0;
  // The count also ends the loop: raising the second child puts it before the first, so its next
  // sibling is the first child again and the walk would otherwise circle.
  for (HWND child = GetWindow(hwnd, GW_CHILD); child && n < 2; child = GetWindow(child, GW_HWNDNEXT), ++n)
    Reshow(child, orderOnly);
}

// Depending on paletteOpenMode, the open state is remembered either once in the settings block or
// separately in each UI window.
bool PaletteRememberedOpen(UIPRIVATE* uip) {
  SETTINGSBLOCK& sb = Sb();
  return sb.paletteOpenMode ? sb.clickPalette.state != 0 : uip->softkeyOpen != 0;
}

// The guide row of the context (IMCPRIVATE +576 of the table at +584), or null.
const uint16_t* GuideRow(LPINPUTCONTEXT imc, int32_t* modifiers) {
  *modifiers = 0;
  CImcPrivateLock priv(imc);
  if (!priv || !priv->guideTable) return nullptr;
  int32_t row = priv->guideKeyState;
  // The table has 13 rows of 60 16-bit values, so row 2 starts at element 120. For an invalid row
  // the modifiers stay 0.
  if (row < 0 || row > 12) return nullptr;
  *modifiers = priv->guideModifier;
  return priv->guideTable + size_t(row) * 60;
}

}  // namespace

void StoreTrayFlag(LPINPUTCONTEXT imc) {
  if (!imc) return;
  CImcPrivateLock priv(imc);
  if (priv) priv->trayState = Sb().tray.iconShown;
}

void StorePaletteFlag(HWND ui, UIPRIVATE* uip) {
  WithContextPrivate(ui, [&](IMCPRIVATE* p) { p->clickPaletteOpen = uip->softkeyOpen; });
}

void StoreGuideBarFlag(HWND ui, UIPRIVATE* uip) {
  WithContextPrivate(ui, [&](IMCPRIVATE* p) {
    p->guideBarOpen = uip->guideBarOpen;
    // Set on opening but not cleared on closing, so it records that the context has had the bar
    // open.
    if (uip->guideBarOpen) p->guideBarForContext = 1;
  });
}

void StoreHandwritingFlag(HWND ui, UIPRIVATE* uip) {
  WithContextPrivate(ui, [&](IMCPRIVATE* p) { p->handwritingOpen = uip->hwOpen; });
}

void StoreToolBarPlacement(HWND ui) {
  SETTINGSBLOCK& sb = Sb();
  WithContextPrivate(ui, [&](IMCPRIVATE* p) {
    p->toolBarDocked = sb.toolbar.paletteTaskbar;
    p->toolBarEdge = sb.toolbar.paletteTaskbarEdge;
  });
}

void StoreGuideBarPlacement(HWND ui) {
  SETTINGSBLOCK& sb = Sb();
  WithContextPrivate(ui, [&](IMCPRIVATE* p) {
    p->guideBarDocked = sb.toolbar.keyGuideTaskbar;
    p->guideBarEdge = sb.toolbar.keyGuideTaskbarEdge;
  });
}

void RaiseBars(UIPRIVATE* uip) {
  // The tool bar is not part of this test: when it is the only window there is, nothing is raised.
  if (!uip->guideBar && !IsLive(uip->softkeyWnd) && !IsLive(uip->candWnd) && !IsLive(uip->hwWnd))
    return;
  bool lock = HostFlags().guideRedrawLock;
  // Each call puts its window on top of the ones before, so the order of the calls is the final
  // stacking, with the candidate window uppermost.
  Reshow(uip->hwWnd);
  Reshow(uip->softkeyWnd);
  ReshowWithChildren(uip->guideBarWnd, lock);
  ReshowWithChildren(uip->toolBarWnd, false);
  Reshow(uip->candWnd);
}

bool CreateToolBar(HWND ui, UIPRIVATE* uip) { return CreateToolBarObject(ui, uip); }

void RefreshGuideBar(HWND ui, UIPRIVATE* uip, bool withContext) {
  if (!uip->guideBar) return;
  CImcLock imc(withContext ? UiContext(ui) : nullptr);
  int32_t modifiers = 0;
  const uint16_t* row = imc ? GuideRow(imc.Get(), &modifiers) : nullptr;
  // Also called without a row, when there is no context or no valid table row; the bar then gets
  // null and modifiers 0.
  RefreshGuideBarRow(uip, row, modifiers);
}

namespace {
void RequestGuideRefresh(HWND ui, UIPRIVATE* uip) {
  // In this case the refresh is posted and happens when the UI window handles the message;
  // otherwise it is done before returning.
  if (HostFlags().guideRedrawLock && Sb().opt.paletteBackground == 2)
    PostMessageW(ui, UIMSG_REFRESHGUIDEBAR, UiContext(ui) ? 1 : 0, 0);
  else
    RefreshGuideBar(ui, uip, UiContext(ui) != nullptr);
}
}  // namespace

void OpenGuideBar(HWND ui, UIPRIVATE* uip) {
  SETTINGSBLOCK& sb = Sb();
  if (uip->statusShown) {
    if (!IsLive(uip->guideBarWnd)) {
      if (CreateGuideBarObject(ui, uip)) {
        RequestGuideRefresh(ui, uip);
        ShowGuideBar(uip, false);
      }
    } else if (!GuideBarIsCombined(uip)) {
      RequestGuideRefresh(ui, uip);
      ShowGuideBar(uip, IsWindowVisible(uip->guideBarWnd) != FALSE);
    }
  }
  // The flags are set even if no window was made, for example while statusShown is 0, so the bar
  // counts as open from here on.
  uip->guideBarOpen = 1;
  sb.toolbar.keyGuideShown = 1;
  uip->guideBarForContext = 1;
  StoreGuideBarFlag(ui, uip);
}

// Clears the open flags as well as the window, so a caller that closes the bar only for a while
// must save and restore them, as UpdateBars does.
void CloseGuideBar(HWND ui, UIPRIVATE* uip, bool savePlacement) {
  if (uip->guideBar) DeleteGuideBarObject(uip, savePlacement);
  uip->guideBar = nullptr;
  uip->guideBarWnd = nullptr;
  uip->guideBarOpen = 0;
  Sb().toolbar.keyGuideShown = 0;
  StoreGuideBarFlag(ui, uip);
}

// Leaves guideBarOpen as it is, so the context goes on recording an open bar while its window is
// hidden.
void HideGuideBar(HWND ui, UIPRIVATE* uip) {
  if (IsLive(uip->guideBarWnd)) ShowWindow(uip->guideBarWnd, SW_HIDE);
  StoreGuideBarFlag(ui, uip);
}

void ToggleGuideBar(HWND ui, UIPRIVATE* uip) {
  SETTINGSBLOCK& sb = Sb();
  if (sb.toolbar.keyGuideShown) {
    CloseGuideBar(ui, uip, true);
    RaiseBars(uip);
    // When both bars share one docked line, removing the guide part changes that line, so a
    // visible tool bar is shown anew.
    if (sb.toolbar.keyGuideTaskbar && sb.toolbar.keyGuideOneLine && IsLive(uip->toolBarWnd) &&
        IsWindowVisible(uip->toolBarWnd))
      ShowToolBar(uip, SW_SHOWNOACTIVATE);
  } else {
    OpenGuideBar(ui, uip);
    RaiseBars(uip);
  }
}

void ShowOrHideBars(HWND ui, UIPRIVATE* uip, bool force) {
  SETTINGSBLOCK& sb = Sb();
  // A forced call hides both bars whatever the setting says.
  bool keep = sb.opt.showWhenOff && !force;
  if (IsLive(uip->toolBarWnd)) {
    if (!(keep && uip->statusShown && IsWindowVisible(uip->toolBarWnd)))
      ShowWindow(uip->toolBarWnd, SW_HIDE);
  }
  if (IsLive(uip->guideBarWnd)) {
    if (keep && uip->guideBarOpen && IsWindowVisible(uip->guideBarWnd)) {
      RequestGuideRefresh(ui, uip);
    } else {
      ShowWindow(uip->guideBarWnd, SW_HIDE);
      StoreGuideBarFlag(ui, uip);
    }
  }
}

int OpenHandwriting(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool open, int form, bool reopen) {
  SETTINGSBLOCK& sb = Sb();
  if (!open) {
    if (uip->hwWnd) HW_CloseWrap(uip->hwWnd, reopen ? 1 : 0);
    uip->hwOpen = 0;
    uip->hwWnd = nullptr;
  } else if (!HW_IsOpenWrap(uip->hwWnd)) {
    // Any form other than 1 or 2 becomes 0.
    if (form != 1 && form != 2) form = 0;
    HWND owner = imc && IsLive(imc->hWnd) ? imc->hWnd : nullptr;
    HWND palette = HW_OpenWrap(ui, owner, form, reopen ? 1 : 0);
    if (palette) {
      // The old window is closed only after the new one has opened; if opening fails, the window
      // and flag stay as they were.
      if (IsLive(uip->hwWnd) && uip->hwWnd != palette) HW_CloseWrap(uip->hwWnd, 0);
      uip->hwWnd = palette;
      uip->hwOpen = 1;
      RaiseBars(uip);
    }
  }
  StoreHandwritingFlag(ui, uip);
  sb.toolbar.handwritingShown = uip->hwOpen;
  return uip->hwOpen;
}

void UpdateBars(UIPRIVATE* uip, HWND ui, LPINPUTCONTEXT imc, bool activation) {
  SETTINGSBLOCK& sb = Sb();
  if (activation && !uip->toolBar && imc && uip->statusShown) CreateToolBar(ui, uip);
  HIMC himc = UiContext(ui);
  bool open = himc && UiPort().GetOpenStatus(himc);
  bool keep = sb.opt.showWhenOff != 0;
  if (uip->toolBar && IsLive(uip->toolBarWnd) && uip->statusShown && (keep || open)) {
    bool lock = HostFlags().guideRedrawLock && IsLive(uip->guideBarWnd);
    // Fetched before the raise, because RaiseBars reorders the children and GW_CHILD could then
    // give a different one when drawing is switched on again.
    HWND guideChild = lock ? GetWindow(uip->guideBarWnd, GW_CHILD) : nullptr;
    if (guideChild) SendMessageW(guideChild, WM_SETREDRAW, FALSE, 0);
    ShowToolBar(uip, SW_SHOWNOACTIVATE);
    RaiseBars(uip);
    if (guideChild) {
      SendMessageW(guideChild, WM_SETREDRAW, TRUE, 0);
      // Painting suppressed by WM_SETREDRAW is not made up for by switching it on again, so the
      // bar and its children are redrawn at once.
      RedrawWindow(uip->guideBarWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    HWND wordDel = reinterpret_cast<HWND>(GetWindowLongPtrW(ui, kUiLongWordDelete));
    Reshow(wordDel);
  } else {
    if (IsLive(uip->toolBarWnd)) ShowWindow(uip->toolBarWnd, SW_HIDE);
    if (IsLive(uip->guideBarWnd)) {
      // CloseGuideBar sets both flags to 0. Restoring them keeps the wish for an open bar although
      // its window is gone.
      int32_t wasOpen = sb.toolbar.keyGuideShown;
      CloseGuideBar(ui, uip, false);
      uip->guideBarOpen = wasOpen;
      sb.toolbar.keyGuideShown = wasOpen;
    }
  }
  if (keep || open) {
    if (himc && PaletteRememberedOpen(uip)) SetSoftkeySheet(ui, 0);
    if (himc && sb.toolbar.handwritingShown) OpenHandwriting(ui, uip, imc, true, 0, false);
  } else {
    if (IsLive(uip->softkeyWnd)) {
      CloseSoftkey(ui, uip);
      // Set after CloseSoftkey so that the palette still counts as remembered open, and the branch
      // above brings it back when the context is opened again.
      uip->softkeyOpen = 1;
      sb.clickPalette.state = 1;
    }
    if (HW_IsOpenWrap(uip->hwWnd)) {
      OpenHandwriting(ui, uip, imc, false, 0, true);
      // The close has just written 0 here; 1 makes a later update open the handwriting window
      // again.
      sb.toolbar.handwritingShown = 1;
    }
  }
  if (himc) ExecUIRequest(uip, ui);
}

// Tries the tool bar first, then the guide bar. Without either, the menu position is the cursor as
// an empty rectangle with alignment 0, which ExecUIRequest uses to choose the tray form of the
// menu.
void TakeMenuPosition(UIPRIVATE* uip) {
  MenuPosition& pos = UiState().remembered;
  RECT r{};
  int align = ToolBarMenuPosition(uip, &r);
  if (!align) align = GuideBarMenuPosition(uip, &r);
  if (align) {
    pos.rect = r;
    pos.alignment = align;
    return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  pos.rect = {cursor.x, cursor.y, cursor.x, cursor.y};
  pos.alignment = 0;
}

void ExecUIRequest(UIPRIVATE* uip, HWND ui) {
  CImcLock imc(UiContext(ui));
  if (!imc) return;
  int32_t request;
  {
    CImcPrivateLock priv(imc.Get());
    if (!priv) return;
    request = priv->uiRequest;
    if (!request) return;
    // Cleared before it is carried out, so a request runs only once even if its handling leads
    // back here. The private data is unlocked first too, as several handlers lock it themselves.
    priv->uiRequest = 0;
  }
  UiModuleState& state = UiState();
  int32_t menu = MenuForUiRequest(request);
  if (menu != kMenuNone) {
    TakeMenuPosition(uip);
    state.menuForKf = state.kfFromMenu;
    PostMessageW(ui, UIMSG_SHOWSUBMENU, 1, menu);
    return;
  }
  switch (request) {
    case kUiReqImeMenu:
      TakeMenuPosition(uip);
      state.menuForKf = state.kfFromMenu;
      if (state.remembered.alignment)
        PostMessageW(ui, UIMSG_SHOWMENU, 0, 0);
      else
        PostMessageW(ui, UIMSG_TRAYRCLICK, 1, 0);
      break;
    case kUiReqCharPalette:
      UiPort().RunProgram("OVRA13CP.EXE");
      break;
    case kUiReqCodeSystemMenu:
      if (IsLive(uip->guideWnd)) PostMessageW(uip->guideWnd, GUIDEMSG_CODESYSTEMMENU, 0, 1);
      break;
    case kUiReqOpenWordDelete:
      OpenWordDeleteWnd(ui, uip, imc.Get());
      break;
    case kUiReqCloseWordDelete:
      CloseWordDeleteWnd(ui);
      break;
    case kUiReqToggleTray:
      ToggleTrayDock(ui, uip);
      break;
    case kUiReqEditMenu:
      PostMessageW(ui, UIMSG_EDITMENU, 0, 0);
      break;
    case kUiReqClickPalette: {
      if (PaletteRememberedOpen(uip))
        CloseSoftkey(ui, uip);
      else
        SetSoftkeySheet(ui, 0);
      // Taken from the window itself, so a palette that failed to open is stored as closed.
      uip->softkeyOpen = IsLive(uip->softkeyWnd) ? 1 : 0;
      Sb().clickPalette.state = uip->softkeyOpen;
      StorePaletteFlag(ui, uip);
      break;
    }
    case kUiReqGuideBar:
      ToggleGuideBar(ui, uip);
      break;
    case kUiReqVersion:
      if (IsLive(imc->hWnd)) UiPort().ShowVersionDialog(state.instance, imc->hWnd);
      break;
    case kUiReqAltReadingMenu:
      TakeMenuPosition(uip);
      ShowAltReadingMenu(ui, uip);
      break;
    case kUiReqHandwriting:
      OpenHandwriting(ui, uip, imc.Get(), !HW_IsOpenWrap(uip->hwWnd), 0, true);
      break;
    default:  // 12, 17, 18, 23 and unknown requests are consumed and do nothing
      break;
  }
}

void RefreshSysColors() {
  SETTINGSBLOCK& sb = Sb();
  for (int i = 0; i < 40; ++i) {
    const COLORSOURCE& source = sb.colorSources[i];
    // Bit 2 selects the foreground and bit 1 the background: flags of 3 refresh both, while 0
    // keeps both stored colours.
    if (source.flags & 2) sb.colors[i].fg = GetSysColor(source.fgSysIndex);
    if (source.flags & 1) sb.colors[i].bg = GetSysColor(source.bgSysIndex);
  }
}

// Acts on the current UI window and does nothing if that window, its private data or its tool bar
// is gone.
void MoveToolBar(const POINT* pt) {
  HWND ui = UiState().currentUi;
  if (!IsLive(ui) || !pt) return;
  CUiPrivateLock uip(ui);
  if (uip && IsLive(uip->toolBarWnd)) MoveToolBarTo(uip.Get(), *pt);
}

}  // namespace ovra::ui
