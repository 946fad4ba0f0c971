#include "engine/dictionary/dic_yomi_check.h"

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_types.h"
#include "common/char_conv.h"

namespace ovra::dic {

bool bIsYomiByte(uint8_t b) {
  if (b >= 0xE0 && b <= 0xE4) return true;
  if (b >= 0xA1 && b <= 0xA4) return false;  // ｡ ｢ ｣ ､
  if (b >= 0xA5 && b <= 0xDF) return true;
  if (b < 0x21 || b > 0x7E) return false;
  switch (b) {
    case '!': case '"': case '(': case ')': case ',': case '.': case '?':
    case '[': case ']': case '{': case '|': case '}':
      return false;
    default:
      return true;
  }
}

uint32_t nYomiFlags(const uint8_t* yomi) {
  uint32_t flags = 0;
  if (yomi == nullptr) return 0;
  const uint8_t first = yomi[0];
  if (first == 0xB0 || first == 0xDE || first == 0xDF) flags |= kYomiBadStart;
  uint32_t n = 0;
  for (const uint8_t* p = yomi; *p; ++p, ++n) {
    if (!bIsYomiByte(*p)) flags |= kYomiBadChar;
    if (n >= kMaxYomiBytes) {  // stop walking a runaway string once it is known to be too long
      flags |= kYomiTooLong;
      break;
    }
  }
  return flags;
}

bool bCheckYomi(const uint8_t* yomi) {
  const uint32_t f = nYomiFlags(yomi);
  if (f == 0) return true;
  if (f & kYomiTooLong)
    SetDicError(DICERR_YOMI_TOOLONG);
  else if (f & kYomiBadChar)
    SetDicError(DICERR_YOMI_BADCHAR);
  else
    SetDicError(DICERR_YOMI_BADSTART);
  return false;
}

bool bCheckHyoki(const char16_t* hyoki) {
  if (hyoki == nullptr) return true;
  uint32_t n = 0;
  for (const char16_t* p = hyoki; *p; ++p, ++n) {
    if (n >= kMaxHyokiChars) {
      SetDicError(DICERR_HYOKI_TOOLONG);
      return false;
    }
  }
  for (const char16_t* p = hyoki; *p; ++p) {
    if (*p < 0x20) {
      SetDicError(DICERR_HYOKI_BADCHAR);
      return false;
    }
  }
  return true;
}

uint32_t YomiToKana(char16_t* out, const uint8_t* yomi, int kind) {
  uint32_t n = 0;
  if (yomi != nullptr)
    while (n < kMaxYomiBytes && yomi[n] != 0 && yomi[n] != kYomiEndByte) ++n;
  if (n == 0) {
    out[0] = 0;
    return 0;
  }
  // The conversion engine's own reading-to-kana conversion, so that a written form it produced
  // from a reading is recognised as "the reading in kana" (the extra kana codes 0xE0-0xE4 give
  // their kana, not a space).
  const int r = core::KanaKeyBytesToKana(yomi, static_cast<int>(n), out, kind == 1 ? 1 : 2, 0);
  return r < 0 ? 0 : static_cast<uint32_t>(r);
}

}  // namespace ovra::dic
