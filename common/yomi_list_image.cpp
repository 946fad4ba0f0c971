/*
 * Checks a fixed-size image of length-prefixed strings of two-byte units, and applies a constant
 * XOR that undoes itself when run again.
 */
#include "common/yomi_list_image.h"

namespace ovra {

bool YomiImageChainValid(const uint8_t* image) {
  int pos = 0;
  while (pos < kYomiImageSize) {
    if (kYomiImageSize - pos < 2) return false;
    const int length = (image[pos] << 8) | image[pos + 1];
    if (length == 0) return true;
    if (kYomiImageSize - pos < 6 || length > kYomiImageSize - pos) return false;
    if ((length & 1) != 0 || length < 6) return false;
    // The length counts itself and the closing zero unit: 8 gives two units at pos + 2 and the
    // terminator at pos + 6.
    const int units = (length - 4) / 2;
    if (units > kYomiMaxUnits) return false;
    for (int i = 0; i < units; ++i) {
      if (image[pos + 2 + 2 * i] == 0 && image[pos + 3 + 2 * i] == 0) return false;
    }
    if (image[pos + length - 2] != 0 || image[pos + length - 1] != 0) return false;
    pos += length;
  }
  return true;
}

void ScrambleYomiImage(uint8_t* image) {
  for (int i = 0; i < kYomiImageSize; ++i) image[i] ^= kYomiImageKey;
}

}  // namespace ovra
