// Accent composition keys of the half-width input modes: an accent key sets a pending accent and
// the next vowel comes back in its accented form from the accent table of the shared key data.
// Ctrl with an accent key switches the composition off and on.
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"

namespace ovra::ce {

namespace {

constexpr uint16_t kLayoutCode = 0x0A00;
constexpr uint8_t kAccentOff = 0x80;

bool IsAccentKey(uint16_t key) { return (key & 0x1FF) == 0x16A || (key & 0x1FF) == 0x16B; }

int VowelRow(uint8_t c) {
  switch (c) {
    case 'A': case 'a': return 0;
    case 'I': case 'i': return 1;
    case 'U': case 'u': return 2;
    case 'E': case 'e': return 3;
    case 'O': case 'o': return 4;
    default: return -1;
  }
}

}  // namespace

bool CCeInstance::bAccentKey() const {
  const uint16_t key = wSavedKeyCode;
  if (IsAccentKey(key)) return true;
  if ((key & kLayoutCode) == kLayoutCode) return true;
  const bool printable = (key & 0xE0) != 0;
  if ((accentState & kAccentOff) && printable) return false;
  if (key & kKeyKeypad) return false;
  const int pending = accentState & 0x7F;
  const bool plainChar = printable && !(key & (kKeyNonChar | kKeyCtrl | kKeyExtra));
  if ((pending == 0 || pending > 4) && !plainChar) return false;
  return true;
}

char16_t CCeInstance::wComposeAccent() {
  const uint16_t key = wSavedKeyCode;
  // 1. The accent keys.
  if (IsAccentKey(key)) {
    if (key & kKeyCtrl) {
      accentState = (accentState & kAccentOff) ? 0 : kAccentOff;
    } else if (key & kKeyShift) {
      if (hankakuMode == 4) accentState = accentState == 3 ? 4 : accentState == 4 ? 0 : 3;
    } else if (hankakuMode == 3) {
      accentState = accentState == 4 ? 0 : 4;
    } else {
      accentState = accentState == 1 ? 2 : accentState == 2 ? 0 : 1;
    }
    return 0;
  }
  // 2.
  if (accentState & kAccentOff) return 0;
  // 3. The key's value.
  uint32_t value;
  const uint8_t low = uint8_t(key);
  if ((key & kLayoutCode) == kLayoutCode) {
    if (low == 0x9C) value = 0x0153;
    else if (low == 0x8C) value = 0x0152;
    else if (low >= 1 && low <= 4) value = low;
    else value = 0x8000u | low;
  } else if (key & (kKeyNonChar | kKeyCtrl | kKeyExtra)) {
    accentState = 0;
    return 0;
  } else {
    value = low;
  }
  // 4. A vowel (or a half-width mode 1 letter) under a pending accent.
  const int pending = accentState;
  if (pending >= 1 && pending <= 4 && pShared) {
    const int row = value < 0x100 ? VowelRow(uint8_t(value)) : -1;
    if (row >= 0) {
      value = pShared->accents[row * 4 + pending - 1];
      if (low >= 'a' && low <= 'z') value += 32;
    } else if (hankakuMode == 1) {
      static constexpr uint16_t kExtra[7] = {0x00E6, 0x80BB, 0x80A4, 0x80B4, 0x80A7, 0x80AB, 0x80B0};
      for (int i = 0; i < 7; ++i) {
        if (value == kExtra[i]) {
          const uint16_t v = pShared->accents[(5 + i) * 4 + pending - 1];
          if (v) value = v;
          break;
        }
      }
    }
  }
  // 5. Accent codes set or clear the pending accent.
  if (value >= 1 && value <= 4) {
    accentState = uint8_t(value == uint32_t(accentState) ? 0 : value);
    return 0;
  }
  accentState = 0;
  if (value < 32) return 0;
  // 6. Literal codes.
  if (value & 0x8000) {
    fLiteralChar = 1;
    value &= 0x7FFF;
  }
  return char16_t(value);
}

}  // namespace ovra::ce
