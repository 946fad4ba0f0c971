// Text conversions that several settings files make, kept in one place so that the files can be
// compiled together.
#pragma once

#include <string>

#include "platform/cp932.h"

namespace ovra::settings {

// Shift-JIS, as the old settings files and the fixed buffers hold texts, and back.
inline std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }
inline std::u16string U(const std::string& sjis) { return platform::cp932::ToUtf16(sjis); }

inline std::u16string Decimal(int v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// A hexadecimal digit of either case; -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace ovra::settings
