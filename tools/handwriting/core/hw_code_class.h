// Character classes of the recogniser: one class bit per Shift-JIS code, used by the request's
// mode mask, by the sub-dictionaries' class masks and by every candidate; and the single-byte
// form of a full-width code.
#pragma once

#include <cstdint>

namespace hw {

constexpr uint32_t kClassLower = 0x1;
constexpr uint32_t kClassUpper = 0x2;
constexpr uint32_t kClassDigit = 0x4;
constexpr uint32_t kClassSymbol = 0x78;
constexpr uint32_t kClassGesture = 0x4000;
constexpr uint32_t kClassHiragana = 0x10000;
constexpr uint32_t kClassKatakana = 0x20000;
constexpr uint32_t kClassKanji = 0x40000;
constexpr uint32_t kClassOther = 0xFF80000;
constexpr uint32_t kAllClasses = 0x0FFF407F;

constexpr uint16_t kEmptyCode = 0x8140;  // the full-width space: an empty slot, end of a list

uint32_t HwCodeClass(uint16_t code);

// The single-byte code of the same form in code page 932, or 0 when there is none.
uint8_t ToSingleByteCode(uint16_t code);

}  // namespace hw
