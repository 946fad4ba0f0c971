// Spelling helpers for the core's tests: readings are written in UTF-8 half-width katakana and
// turned into the engines' single-byte reading code; written forms are compared as UTF-16.
#pragma once

#include <string>

#include "platform/utf.h"

namespace ovra::core::testing {

inline std::u16string U(const std::string& utf8) { return platform::Utf8ToUtf16(utf8); }
inline std::string U8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// Half-width katakana (U+FF61-U+FF9F) become 0xA1-0xDF; ASCII stays; ゐゑヵヶゎ take the
// extra codes 0xE0-0xE4.
inline std::string Yomi(const std::string& utf8) {
  std::string out;
  for (char16_t c : platform::Utf8ToUtf16(utf8)) {
    if (c >= 0xFF61 && c <= 0xFF9F) out.push_back(char(0xA1 + (c - 0xFF61)));
    else if (c == u'ゐ') out.push_back(char(0xE0));
    else if (c == u'ゑ') out.push_back(char(0xE1));
    else if (c == u'ヵ') out.push_back(char(0xE2));
    else if (c == u'ヶ') out.push_back(char(0xE3));
    else if (c == u'ゎ') out.push_back(char(0xE4));
    else out.push_back(char(c));
  }
  return out;
}

}  // namespace ovra::core::testing
