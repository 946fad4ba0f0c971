// Readings of the benchmarks' sentences, which are written in hiragana.
#pragma once

#include <string>

#include "common/char_conv.h"
#include "platform/utf.h"

namespace ovra::core::bench {

// Hiragana (UTF-8) to reading bytes, a voiced or semi-voiced kana as its kana and its mark.
inline std::string Reading(const char* utf8) {
  std::string out;
  for (char16_t c : platform::Utf8ToUtf16(utf8)) {
    const uint32_t cls = GetCharClass(c, 0);
    out.push_back(char(cls & 0xFF));
    const uint8_t mark = uint8_t((cls >> 8) & 0xFF);
    if (mark == 0xDE || mark == 0xDF) out.push_back(char(mark));
  }
  return out;
}

}  // namespace ovra::core::bench
