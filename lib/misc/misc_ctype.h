// The character tables the library answers from, its own so that both builds agree: the
// run-time's single-byte classification of the "C" locale, the cp932 byte types, the wide
// classification of the units the library's tests meet, and the run-time's cp932 character
// functions (_mbctohira, _mbctombb, ...) computed from the code page's known layout.
#pragma once

#include <cstdint>

namespace ovra::misc {

// Single-byte classification bits, as the run-time's table holds them.
constexpr int kUpper = 0x1, kLower = 0x2, kDigit = 0x4, kSpace = 0x8, kPunct = 0x10,
              kCntrl = 0x20, kBlank = 0x40, kHex = 0x80, kAlpha = 0x100;
constexpr int kMaskAlpha = 0x103, kMaskAlnum = 0x107, kMaskGraph = 0x117, kMaskPrint = 0x157;

// Bits of a byte in the "C" locale (bytes from 0x80 have none); c is taken as a byte.
int ByteCtype(int c);
// Bits of a UTF-16 unit (ASCII as ByteCtype, Latin-1, full-width forms, CJK as letters).
int WideCtype(char16_t c);
char16_t WideLower(char16_t c);
char16_t WideUpper(char16_t c);
// Punctuation for the W functions of both character families: Latin-1 and the full-width forms
// only, whatever WideCtype says of other blocks.
inline bool WidePunct(char16_t c) {
  return (c < 0x100 || (c >= 0xFF00 && c <= 0xFFEF)) && (WideCtype(c) & kPunct);
}

// cp932 byte types.
bool IsLead(uint8_t b);       // 0x81-0x9F, 0xE0-0xFC
bool IsTrail(uint8_t b);      // 0x40-0x7E, 0x80-0xFC
bool IsKanaLetter(uint8_t b); // 0xA6-0xDF
bool IsKanaPunct(uint8_t b);  // 0xA1-0xA5

// cp932 character functions on a code (single byte, or lead << 8 | trail).
bool MbcIsHira(unsigned c);   // 0x829F-0x82F1
bool MbcIsKata(unsigned c);   // 0x8340-0x8396 without 0x837F
bool MbcIsLegal(unsigned c);  // lead and trail bytes of the code page
bool MbcIsL0(unsigned c);     // JIS non-kanji row 0x8140-0x889E
bool MbcIsL1(unsigned c);     // level-1 kanji 0x889F-0x9872
bool MbcIsL2(unsigned c);     // level-2 kanji 0x989F-0xEA9E
bool MbcIsSymbol(unsigned c); // 0x8141-0x81AC without 0x817F
unsigned MbcToHira(unsigned c);
unsigned MbcToKata(unsigned c);
unsigned MbcToLower(unsigned c);
unsigned MbcToUpper(unsigned c);
unsigned MbcToMbb(unsigned c);  // the single-byte form, or c
unsigned MbbToMbc(unsigned c);  // the double-byte form, or c
unsigned JisToSjis(unsigned c); // 0 when c is not a JIS X 0208 code
unsigned SjisToJis(unsigned c); // 0 when c is not a double-byte cp932 code

// Reads one character at p: its code and its byte count (a lead byte before a NUL counts as
// the one byte it is).
unsigned ReadMbc(const unsigned char* p, int* bytes);

}  // namespace ovra::misc
