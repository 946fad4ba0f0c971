// Reading bytes of a literal written in half-width katakana (UTF-8 in the source): the tables of
// the core are easier to read and check in kana than as byte values.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::core {

// U+FF61-U+FF9F become 0xA1-0xDF; any other byte is kept as it is (ASCII).
inline std::string HalfKanaBytes(const char* utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8);
  while (*p) {
    if (p[0] == 0xEF && (p[1] == 0xBD || p[1] == 0xBE) && p[2]) {
      const int cp = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      out.push_back(char(cp - 0xFF61 + 0xA1));
      p += 3;
    } else {
      out.push_back(char(*p++));
    }
  }
  return out;
}

}  // namespace ovra::core
