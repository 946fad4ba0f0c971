// Small helpers the pages' files share: numbers as the settings keep them, and a control's place
// in its page.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace ovra::cp {

// A settings value written from the digits of std::to_string.
inline std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A settings value of at most nine decimal digits; -1 for anything else.
inline int64_t Number(const std::u16string& text) {
  if (text.empty() || text.size() > 9) return -1;
  int64_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// A child window's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND parent, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace ovra::cp
