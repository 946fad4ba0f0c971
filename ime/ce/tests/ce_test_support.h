// Small helpers of the engine tests and benchmarks: readings written as half-width katakana in
// the source, and an instance's dictionary set opened on the built system dictionary.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::ce::testing_support {

// Half-width katakana written in UTF-8 as the engine's reading bytes; ASCII stays as it is.
inline std::string Yomi(const char* utf8) {
  std::string out;
  for (const char* p = utf8; *p;) {
    const unsigned c = uint8_t(*p);
    if (c < 0x80) {
      out.push_back(char(c));
      ++p;
      continue;
    }
    const unsigned cp = ((c & 0x0F) << 12) | ((uint8_t(p[1]) & 0x3F) << 6) | (uint8_t(p[2]) & 0x3F);
    out.push_back(char(cp >= 0xFF61 && cp <= 0xFF9F ? cp - 0xFF61 + 0xA1 : '?'));
    p += 3;
  }
  return out;
}

}  // namespace ovra::ce::testing_support
