// Width and kana rules of the library on UTF-16 units, shared by the character and the string
// functions.
#pragma once

#include <cstdint>

namespace ovra::misc {

// Voicing flag of a unit: 1 takes the voiced mark, 3 both marks, 0 neither (U+30xx only).
int VoicingFlag(char16_t c);
bool IsVoicedMarkUnit(char16_t c);      // ゛ or ﾞ
bool IsSemiVoicedMarkUnit(char16_t c);  // ゜ or ﾟ
// One of the 26 katakana whose half-width form takes two units (ガ ... ポ, ヴ).
bool IsVoicedKatakana(char16_t c);
// Half to full width of one unit (ASCII 0x20-0x7E and U+FF61-U+FF9F), else the unit itself.
char16_t FullWidthOf(char16_t c);
// The width fold of a unit and the unit after it; *consumed is set when next merged.
char16_t FoldFullWidth(char16_t c, char16_t next, bool* consumed);
// Full to half width: the half-width unit in the low half, ﾞ or ﾟ in the high half.
uint32_t HalfWidthOf(char16_t c);

}  // namespace ovra::misc
