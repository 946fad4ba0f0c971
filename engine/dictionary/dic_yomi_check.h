// Checks every added or changed word passes (reading and written-form rules) and the reading to
// full-width kana conversion.
#pragma once

#include <cstdint>

namespace ovra::dic {

// Flag bits of nYomiFlags.
constexpr uint32_t kYomiBadStart = 0x04;  // begins with ｰ, ﾞ or ﾟ
constexpr uint32_t kYomiBadChar = 0x02;   // a byte that is not a reading byte
constexpr uint32_t kYomiTooLong = 0x10;   // longer than 32 bytes

// A reading byte: 0xE0-0xE4, or 0x21-0x7E or 0xA1-0xDF except ! " ( ) , . ? [ ] { | } and
// 0xA1-0xA4.
bool bIsYomiByte(uint8_t b);
// The reading is NUL-terminated.
uint32_t nYomiFlags(const uint8_t* yomi);
// TRUE when no flag is set; otherwise error 19 (too long), else 20 (bad byte), else 21.
bool bCheckYomi(const uint8_t* yomi);
// FALSE with error 22 when longer than 64 units, with 23 when any unit is below 0x20.
bool bCheckHyoki(const char16_t* hyoki);
// Full-width kana of a reading (kind 1 hiragana, else katakana): a half-width kana followed by a
// mark that combines with it becomes one character. Stops at NUL, at the end byte 0xFD and after
// 32 bytes; out needs 33 units; returns the characters written (out is NUL-terminated).
uint32_t YomiToKana(char16_t* out, const uint8_t* yomi, int kind);

}  // namespace ovra::dic
