// Showing the IME menus of a UI window and answering the system's IME menu query.
#pragma once

#include <windows.h>

#include "common/win32/imm_ddk.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/ui_private.h"
#include "ime/ui/win32/ui_state.h"

#include <string>

namespace ovra::ui {

// What the menus read of a context and the settings.
MenuEnvironment MenuEnvironmentOf(HIMC himc, LPINPUTCONTEXT imc, const IMCPRIVATE* priv);

// Shows a menu table (kMenuNone = the IME menu) at a position (null = the cursor) with an
// alignment; returns the chosen command, 0 when nothing was chosen, 1 when a menu is already up.
int ShowImeMenu(HWND ui, const MenuPosition* position, int32_t table, int alignment,
                bool forKeyFunction);

// The body of ImeGetImeMenuItems.
DWORD nGetImeMenuItems(HIMC himc, IMCPRIVATE* priv, DWORD flags, DWORD type,
                       const void* parent, void* items, DWORD size, bool unicode);

// The 16 x 16 bitmap of a key function's menu entry (cached for the nine of the menus), null
// when the module has none.
HBITMAP MenuBitmapOf(int32_t keyFunction, bool large);
// The resource name of a key function's picture: "B" (16 pixels) or "L" (24) and two hex digits.
std::string MenuBitmapName(int32_t keyFunction, bool large);

// Routines of the windows that show menus (pin, zoom, ...), keyed by their handler number.
using MenuRoutine = void (*)(UIPRIVATE* uip);
void SetMenuRoutine(int32_t handler, MenuRoutine routine);
// Runs the handler of an entry: an escape of the handler table, or a window routine.
void RunMenuHandler(HWND ui, UIPRIVATE* uip, int32_t handler);

// UIMSG_CONTEXTCALLBACK names its routine by number.
enum ContextCallback : int32_t { kCallbackToggleOpen = 1 };

}  // namespace ovra::ui
