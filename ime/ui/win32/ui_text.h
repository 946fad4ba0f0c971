// The portable code's UTF-16 text as the W functions take it, and its extent in a GDI font.
#pragma once

#include <windows.h>

#include <string>

namespace ovra::ui {

inline LPCWSTR W(const char16_t* s) { return reinterpret_cast<LPCWSTR>(s); }
inline LPCWSTR W(const std::u16string& s) { return W(s.c_str()); }

// The extent of text drawn on dc in font (the system font for none).
inline SIZE GdiTextExtent(HDC dc, HFONT font, const std::u16string& text) {
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE s{0, 0};
  GetTextExtentPoint32W(dc, W(text), int(text.size()), &s);
  SelectObject(dc, old);
  return s;
}

}  // namespace ovra::ui
