// The Japanese code table's codes: conversions between JIS, Shift-JIS and 区点 (row-cell), the
// parsers of the code field, the grid's item numbering of each code system in 16 and 8 columns,
// and the 大漢和 dash table and character map.
//
// Values: Shift-JIS and JIS codes have the lead byte high, single bytes are below 0x100; a 区点
// code is BCD (bits 0-7 the 点, 8-15 the last two digits of the 区, bit 16 its hundreds digit);
// a 大漢和 number is five BCD digits; a 大漢和 cell code is its decade's number with the units
// digit (or B-F for a dash cell) in the low nibble. 0 means no valid code.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovra::cp {

enum CpCodeSystem : int { kCodeJis = 0, kCodeSjis = 1, kCodeKuten = 2, kCodeDaikanwa = 3,
                          kCodeUnicode = 4 };

constexpr int kDaikanwaMax = 49964;
constexpr uint32_t kKutenMax = 0x12094;  // 区 120 点 94

uint32_t CpJisToSjis(uint32_t jis);
uint32_t CpSjisToJis(uint32_t sjis);
uint32_t CpSjisToKuten(uint32_t sjis);
uint32_t CpKutenToSjis(uint32_t kuten);
// Hexadecimal digits only (either case); -1 for anything else, an empty text or more than
// eight digits.
int64_t CpParseHex(std::u16string_view text);
// Decimal digits with an optional leading '-', at most maxChars characters in all; false (out
// untouched) for anything else or an empty text.
bool CpParseDecimal(std::u16string_view text, size_t maxChars, int64_t* out);

uint32_t CpToBcd(uint32_t n);
// The decimal value of BCD digits; -1 when a nibble is above 9.
int64_t CpFromBcd(uint32_t bcd);

// The code field's text while typing, extended and clamped as each system wants: the
// Shift-JIS code for JIS, Shift-JIS and 区点 (single bytes kept), the BCD number for 大漢和, the
// code for Unicode. 0 when the text is not hexadecimal.
uint32_t CpParseCodeText(int system, std::u16string_view text);

// Enter in the code field: the whole text read as hexadecimal and checked. For 大漢和 a
// trailing apostrophe or double quote asks for the single or double dash cell. True with the
// code the grid selects (Shift-JIS or single byte; 大漢和 cell code; Unicode code point);
// false for an invalid code.
bool CpCodeOfEnteredText(int system, std::u16string_view text, uint32_t* code);

// Dash table.
struct CpDashEntry {
  uint32_t base;  // BCD number
  uint32_t cell;  // cell code; bit 31 for a double dash
  char16_t ch;    // U+25A1 where the variant has no character of its own
};
constexpr uint32_t kDoubleDash = 0x80000000u;
// The dash entry of a BCD number, single or double; nullptr when the table has none.
const CpDashEntry* CpFindDash(uint32_t baseBcd, bool doubleDash);
// The dash entry shown in a cell (cell code without bit 31); nullptr when none.
const CpDashEntry* CpDashOfCell(uint32_t cell);
// The character of a 大漢和 number, 0 when it has none.
char32_t CpDaikanwaChar(int number);

// Grid items. Items are numbered in the current layout (16 or 8 columns).
int CpJItemCount(int system, bool enlarged);
// The code of an item: single byte, JIS, Shift-JIS, 区点 or 大漢和 cell code; 0 for the
// separator, the 大漢和 number 0 and items outside the table.
uint32_t CpJCodeOfItem(int system, int item, bool enlarged);
bool CpJIsSelectable(int system, int item, bool enlarged);
// The first selectable item at or after the item of a code (Shift-JIS or single byte for
// systems 0-2, the cell code for 大漢和); -1 when none.
int CpJItemOfCode(int system, uint32_t code, bool enlarged);
// The Shift-JIS code of an item of systems 0-2 (single bytes as they are), 0 when none.
uint32_t CpJSjisOfItem(int system, int item, bool enlarged);

}  // namespace ovra::cp

namespace ovra::cp {

// The page state stored as "%d,%d,%d" (a BCD value as the decimal value of its bits); a field
// that is missing keeps the value passed in, an invalid one takes the start value.
struct CpJCodeState {
  uint32_t currentCode = 32;  // Shift-JIS (systems 0-2) or 大漢和 cell code
  uint32_t otherCode = 1;
  char16_t currentChar = 32;
};
void CpParseJCodeState(std::u16string_view value, bool daikanwaShown, CpJCodeState* state);

}  // namespace ovra::cp
