// The half-width kana bytes of a reading that the rules of several passes name, kept in one
// place so that the files of the core can be compiled together.
#pragma once

#include <cstdint>

namespace ovra::core {

constexpr uint8_t kA = 0xB1, kI = 0xB2, kU = 0xB3, kE = 0xB4, kO = 0xB5;
constexpr uint8_t kKa = 0xB6, kKi = 0xB7, kKu = 0xB8, kKe = 0xB9, kKo = 0xBA;
constexpr uint8_t kSa = 0xBB, kShi = 0xBC, kSu = 0xBD, kSe = 0xBE, kSo = 0xBF;
constexpr uint8_t kTa = 0xC0, kChi = 0xC1, kTsu = 0xC2, kTe = 0xC3, kTo = 0xC4;
constexpr uint8_t kNa = 0xC5, kNi = 0xC6, kNu = 0xC7, kNe = 0xC8, kNo = 0xC9;
constexpr uint8_t kHa = 0xCA, kHi = 0xCB, kFu = 0xCC, kHe = 0xCD, kHo = 0xCE;
constexpr uint8_t kMa = 0xCF, kMi = 0xD0, kMu = 0xD1, kMe = 0xD2, kMo = 0xD3;
constexpr uint8_t kYa = 0xD4, kYo = 0xD6;
constexpr uint8_t kRa = 0xD7, kRi = 0xD8, kRu = 0xD9, kRe = 0xDA, kRo = 0xDB;
constexpr uint8_t kWa = 0xDC, kWo = 0xA6, kN = 0xDD, kSmallTsu = 0xAF;
constexpr uint8_t kDaku = 0xDE, kHandaku = 0xDF;

// ﾞ and ﾟ.
inline bool IsVoicingMark(uint8_t b) { return b == kDaku || b == kHandaku; }

// ｧ-ｯ and the extra small kana codes 0xE2-0xE4.
inline bool IsSmallKana(uint8_t b) { return (b >= 0xA7 && b <= 0xAF) || (b >= 0xE2 && b <= 0xE4); }

}  // namespace ovra::core
