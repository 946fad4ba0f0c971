// "UCSEDIT2": the palette's single-line edit control. Its text is UTF-16 whatever the system code
// page (the model is ucs_edit_model.h), drawn and measured through VXTEX, with composed text
// taken from the input method through OVRALIB. No multi-line, password or reconversion modes.
// Parents use WM_SETTEXT / WM_GETTEXT (multibyte), EM_LIMITTEXT, WM_SETFONT, WM_ENABLE, and
// UcsEdit2GetText for the UTF-16 text; it notifies EN_SETFOCUS and EN_KILLFOCUS.
#pragma once

#include <windows.h>

namespace ovra::charpalette {

// Registers "UCSEDIT2" (a registered class is accepted) and binds its 16 text-library entries;
// when one is missing the class is unregistered again and 0 is returned.
int UcsEdit2RegisterClass(HINSTANCE instance);
void UcsEdit2UnregisterClass(HINSTANCE instance);
// Tests: another file instead of "VXTEX.DLL" (null restores it); forgets an earlier binding.
void UcsEdit2SetTextLibNameForTesting(const wchar_t* name);

// The text as UTF-16 into buffer (zeroed; at most n - 1 units copied): the count copied; 0 when
// the handle is no "UCSEDIT2" window.
int UcsEdit2GetText(HWND edit, char16_t* buffer, int n);

// Context-menu commands.
enum : int {
  kUcs2Undo = 100,
  kUcs2Cut = 101,
  kUcs2Copy = 102,
  kUcs2Paste = 103,
  kUcs2Delete = 104,
  kUcs2SelectAll = 105,
};

// Tests: caret and selection (-1, -1 without one); false for no "UCSEDIT2".
bool UcsEdit2StateForTesting(HWND edit, int* caret, int* selStart, int* selEnd, int* scroll);
// Tests: the context menu as it would open now (the caller destroys it).
HMENU UcsEdit2BuildMenuForTesting(HWND edit);
// Tests: insert a composition result string as the window would (units up to the first 0).
void UcsEdit2InsertResultForTesting(HWND edit, const char16_t* units, int count);

}  // namespace ovra::charpalette
