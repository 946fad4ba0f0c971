// The click palette (OVRA13SK) and the handwriting library (ovra13hw), bound at run time on
// first need. A missing library or entry point turns every request into nothing, without a
// message: the UI then behaves as if the palette were closed.
#pragma once

#include <windows.h>

#include "ime/ui/win32/ui_private.h"

namespace ovra::ui {

// Libraries that this module loads into every host program are named by their full path: the
// suite's own from the install folder of the settings block, the system's from the system
// folder. A bare name would be looked for in the host program's folder and current directory
// first, and a file of that name there would run inside the host. Null when the folder is
// unknown (no install folder, or one that is not a full path) or the library cannot be loaded.
HMODULE LoadSuiteLibrary(const char* fileName);
HMODULE LoadSystemLibrary(const char* fileName);

int LoadSoftkeyLib();
// sheet 1-9 selects that sheet; any other number the sheet shown last.
void SetSoftkeySheet(HWND ui, int sheet);
void CloseSoftkey(HWND ui, UIPRIVATE* uip);

int LoadHandwritingLib();
HWND HW_OpenWrap(HWND ui, HWND owner, int form, int flag);
int HW_CloseWrap(HWND palette, int flag);
int HW_IsOpenWrap(HWND palette);

// Tests: the file names the libraries are loaded under in the install folder (null restores the
// real names), and forgetting a binding.
void SetCompanionLibNamesForTesting(const char* softkey, const char* handwriting);
void ResetCompanionLibsForTesting();

}  // namespace ovra::ui
