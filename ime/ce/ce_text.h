// Reading bytes as the user sees them: the single-byte classes and the display text of a stretch
// of the reading, shown by the character kind each byte was typed in.
#pragma once

#include <cstdint>

namespace ovra::ce {

// Class of a reading byte: 8 symbol, 4 digit, 0x42 upper-case letter, 2 letter, 0x28 half-width
// punctuation, 1 half-width katakana, 0x200 an extra kana code, 0 anything else.
int GetSbcsCharClass(uint8_t b);

// The display text of count reading bytes. The reading is walked in runs of equal attribute;
// a run whose kind has 0x04 (alphanumeric) and not 0x10 shows its typed keys (keys from the key
// position map), any other run its reading bytes: one for one for a half-width kind (0x08), as
// katakana for 0x02 or 0x04, as hiragana otherwise. With the all-hiragana view every run without
// 0x10 shows as hiragana. out gets at most 200 units and a terminator; attrOut (may be null) one
// entry per unit with the run's attribute. Returns the units written.
int BuildDisplayText(bool hiraganaView, int count, const uint8_t* yomi, const uint8_t* attr,
                     const uint8_t* keys, const int16_t* map, char16_t* out, uint8_t* attrOut,
                     uint16_t pairFlags);

// Letter case of count characters (letters of either width): mode 0 swaps every letter, mode 2
// raises the first letter of every word (after a symbol or "ー") and lowers the rest, any other
// mode raises the first character and lowers the rest. out has the length of the input; returns
// 1 when any character changed.
int ConvertCase(int mode, const char16_t* text, int count, char16_t* out, uint16_t pairFlags);

// The single-byte form of a JIS X 0208 character: low byte the reading byte, high byte 0x20 for
// one byte, 0xDE or 0xDF when that mark must follow; 0xFFFF when there is none. pairFlags chooses
// the full-width partners of ~ ` * as the character classes do.
uint16_t JisToSbcs(uint16_t jis, uint16_t pairFlags);

// Reading bytes of Shift-JIS text (two-byte characters through JisToSbcs); stops at the output
// capacity. Returns the bytes written.
int SjisToYomi(const uint8_t* text, int length, uint8_t* out, int capacity, uint16_t pairFlags);

}  // namespace ovra::ce
