#include "ime/ce/ce_text.h"

#include <algorithm>

#include "common/char_conv.h"

namespace ovra::ce {

int GetSbcsCharClass(uint8_t b) {
  if ((b >= 0x20 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
      (b >= 0x7B && b <= 0x7E)) {
    return 8;
  }
  if (b >= 0x30 && b <= 0x39) return 4;
  if (b >= 0x41 && b <= 0x5A) return 0x42;
  if (b >= 0x61 && b <= 0x7A) return 2;
  if (b >= 0xA1 && b <= 0xA5) return 0x28;
  if (b >= 0xA6 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xE4) return 0x200;
  return 0;
}

int BuildDisplayText(bool hiraganaView, int count, const uint8_t* yomi, const uint8_t* attr,
                     const uint8_t* keys, const int16_t* map, char16_t* out, uint8_t* attrOut,
                     uint16_t pairFlags) {
  constexpr int kMax = 200;
  int n = 0;
  count = std::clamp(count, 0, kMax);
  for (int i = 0; i < count && n < kMax;) {
    int j = i + 1;
    while (j < count && attr[j] == attr[i]) ++j;
    int kind = attr[i] & 0x1F;
    if (hiraganaView && !(kind & 0x10)) kind = 0x01;
    const uint8_t* src = yomi + i;
    int len = j - i;
    if ((kind & 0x04) && !(kind & 0x10) && keys && map && map[i] >= 0) {
      // The typed keys of the run: up to the key position of the next byte that has one (the
      // entry after the last byte holds the key count).
      int kEnd = -1;
      for (int t = j; t <= count; ++t) {
        if (map[t] >= 0) {
          kEnd = map[t];
          break;
        }
      }
      if (kEnd >= map[i]) {
        src = keys + map[i];
        len = std::min(kEnd - map[i], kMax);
      }
    }
    char16_t buf[kMax + 1];
    int m;
    if (kind & 0x08) {
      m = 0;
      for (int k = 0; k < len && src[k]; ++k) buf[m++] = core::ConvKanaKeyChar(src[k]);
    } else {
      m = core::KanaKeyBytesToKana(src, len, buf, (kind & 0x06) ? 2 : 1, pairFlags);
    }
    for (int k = 0; k < m && n < kMax; ++k) {
      if (attrOut) attrOut[n] = attr[i];
      out[n++] = buf[k];
    }
    i = j;
  }
  out[n] = 0;
  return n;
}

}  // namespace ovra::ce
