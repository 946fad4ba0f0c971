// Showing and hiding the bars and palettes of a UI window with the open status of its context,
// mirroring their open state between the UI window, the settings block and the context, and the
// UI requests (UIREQ) the engine's key functions leave in the context.
#pragma once

#include <windows.h>

#include "common/win32/imm_ddk.h"
#include "ime/ui/win32/ui_private.h"

namespace ovra::ui {

void UpdateBars(UIPRIVATE* uip, HWND ui, LPINPUTCONTEXT imc, bool activation);
void ExecUIRequest(UIPRIVATE* uip, HWND ui);
// Keeps or hides the bars (force: hide them in any case).
void ShowOrHideBars(HWND ui, UIPRIVATE* uip, bool force);
bool CreateToolBar(HWND ui, UIPRIVATE* uip);
void OpenGuideBar(HWND ui, UIPRIVATE* uip);
void CloseGuideBar(HWND ui, UIPRIVATE* uip, bool savePlacement);
void HideGuideBar(HWND ui, UIPRIVATE* uip);
void RefreshGuideBar(HWND ui, UIPRIVATE* uip, bool withContext);
void ToggleGuideBar(HWND ui, UIPRIVATE* uip);
int OpenHandwriting(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool open, int form, bool reopen);
void RaiseBars(UIPRIVATE* uip);
// Runs f with the private block of the UI window's context (nothing without one).
template <typename F>
void WithContextPrivate(HWND ui, F f) {
  CImcLock imc(UiContext(ui));
  if (!imc) return;
  CImcPrivateLock priv(imc.Get());
  if (priv) f(priv.Get());
}

// The context's copies of the UI state (each does nothing without a context or private block).
void StoreTrayFlag(LPINPUTCONTEXT imc);
void StorePaletteFlag(HWND ui, UIPRIVATE* uip);
void StoreGuideBarFlag(HWND ui, UIPRIVATE* uip);
void StoreHandwritingFlag(HWND ui, UIPRIVATE* uip);
void StoreToolBarPlacement(HWND ui);
void StoreGuideBarPlacement(HWND ui);
void RefreshSysColors();
void MoveToolBar(const POINT* pt);
// Where a UI request opens its menu: a bar's menu button under the cursor, else the cursor.
void TakeMenuPosition(UIPRIVATE* uip);

}  // namespace ovra::ui
