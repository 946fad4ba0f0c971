// The tool bar and the function-key guide bar as the UI window drives them: creation and
// deletion of the bar objects, the guide row, placements handed over from a context, colours,
// the menu positions and the bars' menu routines. The notification area is in tray_dock.cpp.
#include "ime/ui/win32/ui_parts.h"

#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/fkey_guide_wnd.h"
#include "ime/ui/win32/tool_bar_wnd.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {
namespace {

// The instance recorded by RegisterUIClasses is preferred. Before that has run it is null, and the
// handle of the process's executable stands in, so CreateBar is still given a module handle.
HINSTANCE BarInstance() {
  HINSTANCE instance = UiState().instance;
  return instance ? instance : GetModuleHandleW(nullptr);
}

void ToolBarDock(UIPRIVATE* uip) {
  if (uip->toolBar) uip->toolBar->DockToTaskBar(1, -1);
}

// Reads the owner window first, undocks, then locks the context for the rest of the routine, so
// that UpdateBars works on a locked context and sees the bar already undocked.
void ToolBarUndock(UIPRIVATE* uip) {
  if (!uip->toolBar) return;
  HWND ui = uip->toolBar->Owner();
  uip->toolBar->DockToTaskBar(0, -1);
  CImcLock imc(uip->himc);
  UpdateBars(uip, ui, imc.Get(), false);
}

void ToolBarVertical(UIPRIVATE* uip) {
  if (uip->toolBar) uip->toolBar->SetLayout(1);
}

void ToolBarHorizontal(UIPRIVATE* uip) {
  if (uip->toolBar) uip->toolBar->SetLayout(0);
}

// Both bar creators call this on every run, so the menu commands have their routines whichever bar
// comes first. The routines test for a missing bar themselves because registration says nothing
// about which bars exist.
void RegisterBarMenuRoutines() {
  SetMenuRoutine(kHToolBarTray, ToolBarDock);
  SetMenuRoutine(kHToolBarUndock, ToolBarUndock);
  SetMenuRoutine(kHToolBarVertical, ToolBarVertical);
  SetMenuRoutine(kHToolBarHorizontal, ToolBarHorizontal);
  RegisterGuideBarMenuRoutines();
}

// A bar object can exist without a window, so the pointer alone is not enough. The routines below
// that act on a bar's window ask GuideLive or ToolLive first and do nothing, or return 0, when it
// fails.
bool GuideLive(UIPRIVATE* uip) { return uip->guideBar && uip->guideBar->bIsWindow(); }
bool ToolLive(UIPRIVATE* uip) { return uip->toolBar && uip->toolBar->bIsWindow(); }

}  // namespace

// Works in two steps that can be repeated: the object is made once, while the window is made
// whenever the object has none. Calling it again with a live window only refreshes the handle kept
// in the block.
bool CreateToolBarObject(HWND ui, UIPRIVATE* uip) {
  RegisterBarMenuRoutines();
  if (!uip->toolBar) {
    auto* bar = new CToolBarWnd();
    bar->Init();
    uip->toolBar = bar;
    // The two bars point at each other. Whichever is created second sets both directions, so the
    // order of creation does not matter.
    if (uip->guideBar) {
      bar->SetGuideBar(uip->guideBar);
      uip->guideBar->SetToolBar(bar);
    }
  }
  if (!uip->toolBar->bIsWindow()) uip->toolBar->CreateBar(BarInstance(), ui);
  uip->toolBarWnd = uip->toolBar->Hwnd();
  return uip->toolBar != nullptr;
}

// The guide bar's pointer to the tool bar is cleared before the delete, otherwise it would be left
// pointing at freed memory. The fields are cleared even without an object, so no old handle stays
// in the block.
void DeleteToolBarObject(UIPRIVATE* uip) {
  if (uip->toolBar) {
    if (uip->guideBar) uip->guideBar->SetToolBar(nullptr);
    delete uip->toolBar;
  }
  uip->toolBar = nullptr;
  uip->toolBarWnd = nullptr;
}

int ShowToolBar(UIPRIVATE* uip, int command) {
  if (!ToolLive(uip)) return 0;
  return uip->toolBar->ShowBar(command);
}

bool CreateGuideBarObject(HWND ui, UIPRIVATE* uip) {
  RegisterBarMenuRoutines();
  if (!uip->guideBar) {
    auto* bar = new CFkeyGuideWnd();
    bar->Init();
    bar->SetToolBar(uip->toolBar);
    if (uip->toolBar) uip->toolBar->SetGuideBar(bar);
    uip->guideBar = bar;
  }
  if (!uip->guideBar->bIsWindow()) uip->guideBar->CreateBar(BarInstance(), ui);
  uip->guideBarWnd = uip->guideBar->Hwnd();
  // Without a window the new object is of no use, so it is deleted again. That also takes it out
  // of the tool bar, and the next call starts from a clean block.
  if (!uip->guideBarWnd) {
    DeleteGuideBarObject(uip, false);
    return false;
  }
  return true;
}

// Mirrors DeleteToolBarObject: unlink from the other bar, delete, then clear both fields. The flag
// has no effect.
void DeleteGuideBarObject(UIPRIVATE* uip, bool) {
  // The bar keeps its placement in the settings block as it goes; nothing is left to save.
  if (uip->guideBar) {
    if (uip->toolBar) uip->toolBar->SetGuideBar(nullptr);
    delete uip->guideBar;
  }
  uip->guideBar = nullptr;
  uip->guideBarWnd = nullptr;
}

bool GuideBarIsCombined(UIPRIVATE* uip) { return GuideLive(uip) && uip->guideBar->IsCombined(); }

void RefreshGuideBarRow(UIPRIVATE* uip, const uint16_t* row, int32_t modifiers) {
  if (GuideLive(uip)) uip->guideBar->SetKeyFunctions(row, modifiers);
  if (ToolLive(uip)) uip->toolBar->RefreshUsability();
}

// With relayout set the bar is laid out and repainted but not shown. Otherwise it is shown without
// activation, so the focus stays with the application.
void ShowGuideBar(UIPRIVATE* uip, bool relayout) {
  if (!GuideLive(uip)) return;
  if (relayout) {
    uip->guideBar->Relayout();
    uip->guideBar->Invalidate(nullptr, false);
  } else {
    uip->guideBar->ShowBar(SW_SHOWNOACTIVATE);
  }
}

// The result names the bar under the cursor: 1 here, 2 from GuideBarMenuPosition, 0 for no hit.
// The hit test takes the cursor in screen coordinates and receives the rectangle to fill.
int ToolBarMenuPosition(UIPRIVATE* uip, RECT* position) {
  if (!ToolLive(uip)) return 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  return uip->toolBar->bHitButton(cursor, position) ? 1 : 0;
}

int GuideBarMenuPosition(UIPRIVATE* uip, RECT* position) {
  if (!GuideLive(uip)) return 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  return uip->guideBar->bHitButton(cursor, position) ? 2 : 0;
}

void MoveToolBarTo(UIPRIVATE* uip, POINT pt) {
  if (ToolLive(uip)) uip->toolBar->MoveTo(pt.x, pt.y);
}

// A change between docked and floating goes through DockToTaskBar. A bar that is docked and stays
// docked is only handed to the app-bar client again with its edge and thickness. A floating bar
// that stays floating is left alone.
void ApplyToolBarPlacement(UIPRIVATE* uip, int32_t docked, int32_t edge) {
  if (!ToolLive(uip)) return;
  CToolBarWnd* bar = uip->toolBar;
  if (docked && !bar->IsDocked())
    bar->DockToTaskBar(1, NormalizeEdge(edge));
  else if (!docked && bar->IsDocked())
    bar->DockToTaskBar(0, -1);
  else if (docked)
    AppBarClient().DockToolBar(bar, NormalizeEdge(edge), bar->Thickness());
}

// Both flags are reduced to true or false before they are compared, so a docked value of 2 against
// a bar reporting 1 counts as no change. An undocked bar gets edge -1.
void ApplyGuideBarPlacement(UIPRIVATE* uip, int32_t docked, int32_t edge) {
  if (!GuideLive(uip)) return;
  CFkeyGuideWnd* bar = uip->guideBar;
  if ((docked != 0) != (bar->IsDocked() != 0))
    bar->SetDocked(docked, docked ? NormalizeEdge(edge) : -1);
  else if (docked)
    AppBarClient().DockGuideBar(bar, NormalizeEdge(edge), bar->GetThickness());
}

void ApplyToolBarStyle(UIPRIVATE* uip, int32_t vertical) {
  if (ToolLive(uip) && (vertical != 0) != (uip->toolBar->Vertical() != 0)) uip->toolBar->SetLayout(vertical);
}

void ReloadBarColors(UIPRIVATE* uip) {
  if (ToolLive(uip)) uip->toolBar->RefreshColour();
  if (GuideLive(uip)) uip->guideBar->ApplyColours();
}

void PlaceBarFromAppBar(HWND, UIPRIVATE* uip, bool guideBar) {
  SETTINGSBLOCK& sb = Sb();
  if (guideBar) {
    // A guide bar combined with a live tool bar gets no placement of its own. If the tool bar has
    // no window, the guide bar is placed by itself even when combined.
    if (!GuideLive(uip) || (ToolLive(uip) && uip->guideBar->IsCombined())) return;
    RECT r = NotifiedRect(kBarKindGuideBar);
    // The layout follows the edge and is set before the move: edge 0 or 2 passes true, another
    // edge false. Relayout comes after the new rectangle and edge are known.
    uip->guideBar->SetLayout(sb.appBar.keyGuideEdge == 0 || sb.appBar.keyGuideEdge == 2);
    uip->guideBar->MoveToRect(r, true);
    uip->guideBar->SetEdgeRect(&r, NormalizeEdge(sb.appBar.keyGuideEdge));
    uip->guideBar->Relayout();
    uip->guideBar->Show(SW_SHOWNOACTIVATE);
    return;
  }
  if (!ToolLive(uip) || !uip->statusShown) return;
  RECT r = NotifiedRect(kBarKindToolBar);
  uip->toolBar->MoveToRect(r, true);
  uip->toolBar->SetEdgeRect(&r, NormalizeEdge(sb.appBar.paletteEdge));
  uip->toolBar->Layout();
  if (GuideLive(uip) && uip->guideBar->IsCombined()) uip->toolBar->Show(SW_SHOWNOACTIVATE);
  uip->toolBar->RenderAgain();
}

// RaiseBars runs at the end in both cases, even when the bar asked for has no window.
void RebuildBar(HWND, UIPRIVATE* uip, bool guideBar) {
  if (guideBar) {
    if (GuideLive(uip)) {
      uip->guideBar->EnsureHelpers();
      uip->guideBar->MarkShapeRefresh();
      uip->guideBar->Invalidate(nullptr, false);
    }
  } else if (ToolLive(uip)) {
    uip->toolBar->UpdateHelperWindows();
    uip->toolBar->RenderAgain();
  }
  RaiseBars(uip);
}

}  // namespace ovra::ui
