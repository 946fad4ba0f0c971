// Reading bytes of a literal written in half-width katakana (UTF-8 in the source): the tables of
// the core are easier to read and check in kana than as byte values.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace ovra::core {

// U+FF61-U+FF9F become 0xA1-0xDF; any other byte is kept as it is (ASCII). Writes at most cap
// bytes and returns how many.
inline int HalfKanaBytesTo(const char* utf8, uint8_t* out, int cap) {
  int n = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8);
  while (*p && n < cap) {
    if (p[0] == 0xEF && (p[1] == 0xBD || p[1] == 0xBE) && p[2]) {
      const int cp = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      out[n++] = uint8_t(cp - 0xFF61 + 0xA1);
      p += 3;
    } else {
      out[n++] = *p++;
    }
  }
  return n;
}

inline std::string HalfKanaBytes(const char* utf8) {
  std::string out(std::strlen(utf8), '\0');  // never more bytes than the literal has
  out.resize(size_t(HalfKanaBytesTo(utf8, reinterpret_cast<uint8_t*>(out.data()), int(out.size()))));
  return out;
}

}  // namespace ovra::core
