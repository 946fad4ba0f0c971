// The click palette window OVRA13SK: an on-screen keyboard that never takes the focus. It is
// created disabled and learns of every mouse action from the cursor-shape request the system
// sends before each mouse message, capturing the mouse while a button is held.
#pragma once

#include <windows.h>

namespace ovra::sk {

enum : UINT {
  SKM_MENUDONE = 1281,
  SKM_CLOSE = 1282,
  SKM_REPAINT = 1524,
  SKM_SELECTSHEET = 1631,
};

extern const wchar_t kPaletteClass[];  // "OVRA13Softkey"
extern const wchar_t kTabClass[];      // "OVRA13TabCtrl"

bool RegisterPaletteClasses(HINSTANCE instance);
void UnregisterPaletteClasses(HINSTANCE instance);

HWND OpenPalette(HINSTANCE instance, HWND owner, int sheetId);
void ClosePalette(HWND palette);
int SetPaletteSheet(HWND palette, int sheetId);
int GetPaletteSheet(HWND palette);

// Sending to the owner's input context; exposed so that tests can watch what a key does.
using EscapeHook = LRESULT (*)(HIMC himc, UINT code, void* data);
void SetEscapeHookForTesting(EscapeHook hook);

}  // namespace ovra::sk
