// Small helpers the composition, candidate, guide, comment and word-delete windows share: their
// window longs, the context's composition font in its narrow form, the display colours, text
// fonts made and freed without a window's text DC, and the escapes of a window's UI window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/settings_block.h"
#include "common/win32/imm_ddk.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/win32/text_layer.h"

namespace ovra::ui {

// Every child window keeps its owner UI window in long 2.
constexpr int kChildLongOwner = WndLong(2);

template <typename T>
T GetLong(HWND hwnd, int at) {
  return reinterpret_cast<T>(GetWindowLongPtrW(hwnd, at));
}
template <typename T>
void SetLong(HWND hwnd, int at, T value) {
  SetWindowLongPtrW(hwnd, at, reinterpret_cast<LONG_PTR>(value));
}
inline int32_t GetLongInt(HWND hwnd, int at) { return int32_t(GetWindowLongPtrW(hwnd, at)); }
inline void SetLongInt(HWND hwnd, int at, int32_t value) { SetWindowLongPtrW(hwnd, at, LONG_PTR(value)); }

inline HWND OwnerUi(HWND child) { return GetLong<HWND>(child, kChildLongOwner); }
// The context a UI window serves (ui_private.h says how it is found).
HIMC UiContext(HWND ui);
inline HIMC ContextOfUi(HWND ui) { return ui ? UiContext(ui) : nullptr; }

// The context's composition font as a LOGFONTA (converted from the wide form on a wide
// platform).
LOGFONTA ContextFontA(LPINPUTCONTEXT imc);
// Its escapement (2700 = vertical writing).
LONG ContextEscapement(LPINPUTCONTEXT imc);
// A face name without the vertical-font prefix "@".
void StripVerticalPrefix(LOGFONTA* lf);

// The display colours of an attribute: the first colour of an entry is drawn behind the text,
// the second is the text's own, and the third word asks for an underline (the defaults show the
// target clause, attribute 1, black on cyan).
struct AttrColors {
  COLORREF back;
  COLORREF text;
  bool underline;
};
AttrColors ColorsOfAttr(unsigned attr);

// Text-layer fonts made and freed on a context of the screen, for windows whose own text DCs
// may be gone when a font is freed.
TEXTFONT CreateUiTextFont(const LOGFONTA* lf);
void DeleteUiTextFont(TEXTFONT font);

// The extent of a text on a text-layer DC (nothing for an empty text).
inline SIZE TextExtent(TEXTDC dc, const std::u16string& s) {
  SIZE size{0, 0};
  if (!s.empty()) TextGetExtentW(dc, s.data(), int(s.size()), &size);
  return size;
}

// Escapes and notifications of a UI window's context (nothing without a context).
void UiEscape(HWND ui, UINT code, LPARAM value);
void UiNotify(HWND ui, DWORD action, DWORD index, DWORD value);

// The process-wide candidate title the entry layer left for the candidate window.
std::u16string CandidateTitleText();

// The marks of comments the engine left for the context (each at most eight units): the lead and
// the end of a comment line (the candidate list's opening and closing marks) and the clause mark
// (the grid's comment mark); the settings' copies when the context has none.
struct CommentMarks {
  std::u16string lead, end, mark;
};
CommentMarks CommentMarksOf(LPINPUTCONTEXT imc);

// While a menu of the UI is open the module's windows ignore the mouse: true then (the state is
// cleared once no menu is tracked any more).
bool MouseHeldByMenu();

// The caption strip of the module's small windows: three quarters of the system caption, at
// least 14 pixels, then one more.
int SmallCaptionHeight();

}  // namespace ovra::ui
