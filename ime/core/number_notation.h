// Number notation: kana numerals parsed into digits, and digit strings written in one of ten
// notations (digits, kanji digits, kanji numerals with units, formal numerals, thousands
// separators, circled numbers, Roman numerals). Pure functions; the conversion engine wraps them
// with its width rules and learned notation.
#pragma once

#include <cstdint>

namespace ovra::core {

// Notation types.
enum NumberNotation : int {
  kNumDigits = 0,          // ordinary conversion of the digits (then the width rules)
  kNumDigitsTyped = 1,     // the digits as typed, then the width rules
  kNumKanjiDigits = 2,     // 一二三四
  kNumKanji = 3,           // 千二百三十四
  kNumFormal = 4,          // 壱千弐百参拾四
  kNumSeparated = 5,       // 1,234 then the ordinary conversion
  kNumSeparatedTyped = 6,  // 1,234 as typed, then the width rules
  kNumCircled = 7,         // ①-⑳
  kNumRomanUpper = 8,      // Ⅰ-Ⅹ
  kNumRomanLower = 9,      // ⅰ-ⅹ
};
constexpr int kNumNotationCount = 10;
constexpr int kMaxNumberDigits = 13;   // place buffers of the kana parser, kanji units up to 兆
constexpr int kNumberBufUnits = 80;

// Parses a reading of kana numerals (half-width katakana bytes, length len) into ASCII digits
// without leading zeros (out holds 33 bytes, NUL-terminated). Returns 1 when the words form a
// valid sequence, -1 otherwise. A valid sequence whose value is not well formed (or is 0) gives
// an empty digit string. With valueToo false only the sequence is checked and out is left empty.
// *partial (when given) is set when the parse failed only because the reading ends inside a
// number word, so that a longer reading may still be a number.
int ParseKanaNumber(const uint8_t* yomi, int len, char* out, bool valueToo = true,
                    bool* partial = nullptr);

// Writes the digits (ASCII, count of them) in a notation that does not depend on the width
// settings: types 2, 3, 4, 7, 8 and 9. Types 5 and 6 insert the separators only (the caller
// converts widths). Returns the number of units written (terminated; out holds
// kNumberBufUnits + 1), or -1 when the notation does not apply to this number (circled and
// Roman numerals out of range), so that the caller falls back to type 0. kanjiOneThousand
// writes 一千 instead of 千 for a 1 in the thousands place.
int FormatNumber(int type, const char* digits, int count, char16_t* out, bool kanjiOneThousand);

// Whether the text (len units, at least one) is written in kanji numerals alone (二十, 三千).
bool IsKanjiNumeral(const char16_t* text, int len);

// Whether the reading at pos (half-width katakana bytes, limit the end of the reading) begins
// with an everyday counter whose sound never changes after a number (えん, にん, じ ...).
bool PlainCounterAt(const uint8_t* yomi, int pos, int limit);

// Whether a number begins at pos (attr the reading's attribute bytes, bit 0x80 typed digits).
bool NumberBeginsAt(const uint8_t* yomi, const uint8_t* attr, int pos, int limit);

}  // namespace ovra::core
