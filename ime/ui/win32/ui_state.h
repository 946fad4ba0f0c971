// Process-wide state of the UI windows (one set per process that loaded the module, used only
// from the threads that own UI windows, without a lock), the registration of the window classes,
// and the small routines every UI window shares.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/settings_block.h"
#include "common/win32/imm_ddk.h"
#include "ime/ui/win32/ui_port.h"
#include "ime/ui/win32/ui_private.h"

namespace ovra::ui {

class CModeIndicatorTip;
class CPredictTip;

extern const wchar_t kUiClassName[];  // "OVRA13UI"

// Where a UI request wants its menu: a rectangle (or the cursor point twice) and the alignment a
// bar gave for it (0 = at the cursor).
struct MenuPosition {
  RECT rect{};
  int alignment = 0;
};

struct UiModuleState {
  HINSTANCE instance = nullptr;
  bool detaching = false;
  HWND currentUi = nullptr;
  // Menus.
  MenuPosition remembered;
  bool menuOpen = false;
  bool menuShown = false;
  bool kfFromMenu = false;   // a key function chosen from a menu is running
  bool menuForKf = false;    // the menu being opened arose from such a key function
  // Caret-side mode indicator and its timer.
  CModeIndicatorTip* indicator = nullptr;
  int indicatorKind = -1;    // the kind index it showed last (-1: none yet)
  bool indicatorTimer = false;
  int indicatorTicks = 0;
  bool indicatorPending = false;
  // Prediction tip: -1 none, 0 shown for the composition, 1 after a mode change.
  CPredictTip* tip = nullptr;
  int tipState = -1;
  bool tipForComposition = false;
  bool delayedRequestTimer = false;
  bool askedDefault = false;
  // Font metrics taken at registration.
  int fixedFontHeight = 0;
  int fixedFontHalfWidth = 0;
  int pixels12pt = 16, pixels10pt = 13, pixels9pt = 12;
  // Menu bitmaps: nine by key function, ten macro icons.
  HBITMAP menuBitmaps[9] = {};
  HBITMAP macroBitmaps[10] = {};
};
UiModuleState& UiState();

// Timer ids of the UI window.
constexpr UINT_PTR kIndicatorTimer = 1;
constexpr UINT_PTR kDelayedRequestTimer = 200;

// The settings block of the module; a zero block of the process when none is mapped, so that
// the windows never read through a null pointer.
SETTINGSBLOCK& Sb();

int RegisterUIClasses(HINSTANCE instance);
void UnregisterUIClasses();
// Called by process detach: every UI window then passes its messages to DefWindowProc.
void SetUiDetaching(bool on);

bool bIsWindowsNT3();
// WM_IME_STARTCOMPOSITION .. WM_IME_COMPOSITION and WM_IME_SETCONTEXT .. WM_IME_CHAR.
bool IsImeMessage(UINT msg);
void DeleteMenuBitmaps();

LRESULT CALLBACK UIWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT UIWndNotify(HIMC himc, HWND ui, UINT msg, WPARAM sub, LPARAM lp);

// Reports the vertical flag of the context to it (private escape 0x82D) when it changed.
// Returns whether it changed.
bool ReportVertical(UIPRIVATE* uip, LPINPUTCONTEXT imc);
// The child-window routines of the UI window.
void DestroyCandWnd(UIPRIVATE* uip);
void CopyToolBarPosToContext(UIPRIVATE* uip, LPINPUTCONTEXT imc);
int CompositionFontHeight(UIPRIVATE* uip);
// The ten dictionary-set names (UTF-16) and macro names (Shift-JIS) of the settings block, each
// cut at its field's end.
void ReadSetAndMacroNames(const SETTINGSBLOCK& sb, std::u16string setNames[10],
                          std::string macroNames[10]);
int FontHeightInWindow(HWND hwnd, HFONT font);

}  // namespace ovra::ui
