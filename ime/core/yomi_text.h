// Small readers of reading bytes and UTF-16 text that the passes of the core share.
#pragma once

#include <cstdint>
#include <cstring>

namespace ovra::core {

// A kana byte of a reading: half-width katakana 0xA6-0xDF or one of the extra kana codes
// 0xE0-0xE4.
inline bool IsKanaByte(uint8_t b) { return b >= 0xA6 && b <= 0xE4; }

// A comma or full stop of a reading, ASCII or half-width.
inline bool IsSentencePunct(uint8_t b) { return b == ',' || b == '.' || b == 0xA1 || b == 0xA4; }

inline bool IsAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Whether the n bytes at s begin (end) with the m bytes of p.
inline bool BeginsWith(const uint8_t* s, int n, const uint8_t* p, int m) {
  return n >= m && std::memcmp(s, p, size_t(m)) == 0;
}
inline bool EndsWith(const uint8_t* s, int n, const uint8_t* p, int m) {
  return n >= m && std::memcmp(s + n - m, p, size_t(m)) == 0;
}
// The same with a zero-terminated pattern.
inline bool BeginsWith(const uint8_t* s, int n, const char* p) {
  return BeginsWith(s, n, reinterpret_cast<const uint8_t*>(p), int(std::strlen(p)));
}
inline bool EndsWith(const uint8_t* s, int n, const char* p) {
  return EndsWith(s, n, reinterpret_cast<const uint8_t*>(p), int(std::strlen(p)));
}

// Length of a zero-terminated reading.
inline int BLen(const uint8_t* s) { return int(std::strlen(reinterpret_cast<const char*>(s))); }

inline bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3093; }

// Units of a zero-terminated UTF-16 text, counting at most cap (0 for no text).
inline int Units(const char16_t* s, int cap) {
  int n = 0;
  while (s && n < cap && s[n]) ++n;
  return n;
}

}  // namespace ovra::core
