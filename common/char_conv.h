// Character conversion of the module: reading bytes to kana, half/full width in both
// directions, the character class of a UTF-16 unit and the class words of a string, and the
// ANSI (code page 932) wrappers.
//
// Reading bytes are the engines' single-byte code: ASCII 0x21-0x7E, half-width punctuation
// 0xA1-0xA5, half-width katakana 0xA6-0xDF (0xDE/0xDF the separate voiced and semi-voiced
// marks) and five further kana codes that half-width katakana lacks:
//   0xE0 ゐ/ヰ  0xE1 ゑ/ヱ  0xE2 ヵ  0xE3 ヶ  0xE4 ゎ/ヮ
//
// pairFlags (from the conversion context's options) picks the full-width partner of three ASCII
// symbols: bit 0 ~ with ～ (else ￣), bit 1 ` with ‘ (else ｀), bit 2 * with ※ (else ＊).
#pragma once

#include <cstdint>

namespace ovra::core {

// Five extra kana codes of the reading.
constexpr uint8_t kReadWi = 0xE0;
constexpr uint8_t kReadWe = 0xE1;
constexpr uint8_t kReadSmallKa = 0xE2;
constexpr uint8_t kReadSmallKe = 0xE3;
constexpr uint8_t kReadSmallWa = 0xE4;

constexpr uint8_t kVoicedMark = 0xDE;      // ﾞ as a reading byte
constexpr uint8_t kSemiVoicedMark = 0xDF;  // ﾟ

constexpr uint16_t kPairTilde = 0x0001;
constexpr uint16_t kPairGrave = 0x0002;
constexpr uint16_t kPairAsterisk = 0x0004;

// Single characters -----------------------------------------------------------------------------

// Lead byte of a two-byte Shift-JIS character as the engines test it: 0x80-0x9F, 0xE0-0xFF.
bool IsSjisLeadByte(uint8_t b);

// Whether next is a mark that joins kana: ﾞ after ｶ-ﾄ, ﾊ-ﾎ and (unless noVu) ｳ; ﾟ after ﾊ-ﾎ.
bool IsVoicedPair(uint8_t kana, uint8_t next, int noVu);

// One reading byte as UTF-16: 0x21-0x7E unchanged, 0xA1-0xDF to U+FF61-U+FF9F, else U+0020.
char16_t HalfByteToChar(uint8_t b);
// As HalfByteToChar, the extra kana codes 0xE0-0xE4 first replaced by ｲ ｴ ｶ ｹ ﾜ.
char16_t ConvKanaKeyChar(uint8_t b);

// ToFullWidthChar kind flags.
constexpr unsigned kKindHiragana = 0x001;
constexpr unsigned kKindVoiced = 0x100;
constexpr unsigned kKindSemiVoiced = 0x200;

// Full-width form of a half-width character (ASCII or U+FF61-U+FF9F); anything else comes
// back unchanged. A voiced or semi-voiced kind flag applies only to kana that have that form
// (ｶ-ﾄ, ﾊ-ﾎ, ｳ; ﾊ-ﾎ), other kana ignore it.
char16_t ToFullWidthChar(char16_t c, unsigned kind, uint16_t pairFlags);
// ToFullWidthChar of HalfByteToChar(low byte); a high byte of 0xDE / 0xDF adds the voiced /
// semi-voiced flag.
char16_t HalfKanaToFull(uint16_t byteAndMark, unsigned kind, uint16_t pairFlags);

// ToHalfWidthChar result bits (the half-width character is in the low 16 bits).
constexpr uint32_t kHalfFromHiragana = 0x00010000;
constexpr uint32_t kHalfNeedsVoiced = 0x01000000;      // ﾞ must follow
constexpr uint32_t kHalfNeedsSemiVoiced = 0x02000000;  // ﾟ must follow
constexpr uint32_t kHalfAlready = 0x80000000;          // c was already single width

// Half-width form of a full-width character. Already single-width characters (below U+0080 and
// U+FF60-U+FF9F) come back with kHalfAlready; characters without a half-width form come back
// unchanged with no flag (among them ゎ ゐ ゑ ヮ ヰ ヱ ヵ ヶ). Hiragana is converted only when
// hiragana is non-zero.
uint32_t ToHalfWidthChar(char16_t c, int hiragana, uint16_t pairFlags);

// Strings ----------------------------------------------------------------------------------------

// Reading bytes to full-width kana (kind 1 hiragana, anything else katakana), joining a kana
// with its following mark; ｳﾞ joins into ヴ only for katakana. ASCII becomes full-width ASCII,
// any other byte U+3000. Stops at count or a NUL byte; out must hold count + 1 units. Writes a
// terminator and returns the number of characters before it.
int KanaKeyBytesToKana(const uint8_t* bytes, int count, char16_t* out, int kind,
                       uint16_t pairFlags);

// Width-unification selection (widthSel): per group, which width to unify to.
constexpr uint32_t kWidthKanaToHalf = 0x00001;
constexpr uint32_t kWidthKanaToFull = 0x00002;
constexpr uint32_t kWidthLatinToHalf = 0x00100;
constexpr uint32_t kWidthLatinToFull = 0x00200;
constexpr uint32_t kWidthDigitToHalf = 0x10000;
constexpr uint32_t kWidthDigitToFull = 0x20000;

// Symbol lists of the width unification: NUL-terminated single-byte symbol codes, only the
// first kMaxWidthSymbols are looked at. A null list is an empty one.
constexpr int kMaxWidthSymbols = 40;

// ConvertWidthChar flags, bits 16-23 of its result (bits 0-15 hold the produced character). A
// result below 0x10000 means unchanged.
constexpr uint32_t kWidthToFull = 0x010000;
constexpr uint32_t kWidthToHalf = 0x020000;
constexpr uint32_t kWidthNeedsVoiced = 0x100000;      // with kWidthToHalf: append ﾞ
constexpr uint32_t kWidthNeedsSemiVoiced = 0x200000;  // with kWidthToHalf: append ﾟ
constexpr uint32_t kWidthMarkUsed = 0x400000;         // with kWidthToFull: next was joined

// One character of the width unification; next is the following character (0 at the end), which
// a half-width kana may join as its mark. Full-width hiragana is never converted.
uint32_t ConvertWidthChar(char16_t c, char16_t next, uint16_t pairFlags, uint32_t widthSel,
                          const char* toHalfSymbols, const char* toFullSymbols);

// Most characters ConvertWidthString produces, whatever the caller's maximum.
constexpr int kMaxWidthOutput = 100;

// Width unification of count source characters into dst (no terminator), at most
// min(maximum, kMaxWidthOutput) characters; *outCount receives the number written.
// Returns 1 when anything changed, 0 when nothing did, -1 when the source did not fit; a kana
// whose mark does not fit is left out whole. A full-width ー that is not preceded by a
// half-width kana stays full width.
int ConvertWidthString(const char16_t* src, int count, char16_t* dst, int* outCount, int maximum,
                       uint16_t pairFlags, uint32_t widthSel, const char* toHalfSymbols,
                       const char* toFullSymbols);

// Character classes ----------------------------------------------------------------------------

// Class byte bits (bits 16-23 of a class value; the low byte of a class word).
constexpr uint8_t kClassKana = 0x01;  // katakana, half-width katakana, ゛ ゜ ー
constexpr uint8_t kClassLetter = 0x02;
constexpr uint8_t kClassDigit = 0x04;
constexpr uint8_t kClassSymbol = 0x08;
constexpr uint8_t kClassHiragana = 0x10;  // also ゛ ゜ ー
constexpr uint8_t kClassPunct = 0x20;     // 、。「」・ and their half-width forms
constexpr uint8_t kClassUpper = 0x40;
constexpr uint8_t kClassFull = 0x80;

// Which build of the kana codes: the conversion engine reads ヮ ヰ ヱ ヵ ヶ as the extra codes
// 0xE4 0xE0 0xE1 0xE2 0xE3, the dictionary engine as their substitutes ﾜ ｲ ｴ ｶ ｹ.
enum KanaTable { kConversion, kDictionary };

// Class value: bits 16-23 the class byte, bits 0-15 the single-byte equivalent (the mark byte
// 0xDE/0xDF in bits 8-15 for a voiced or semi-voiced kana: ガ gives 0x81DEB6). Characters outside
// the handled ranges, and those the pairing flags exclude, give 0x20.
uint32_t GetCharClass(char16_t c, uint16_t pairFlags, KanaTable table = kConversion);

// Class word findings of code page 932 (high byte of a class word).
constexpr uint16_t kClassWordUserDefined = 0x2000;  // U+E000-U+E757
constexpr uint16_t kClassWordMachineDep = 0x4000;   // Shift-JIS 0x8540-0x889E or >= 0xEB40
constexpr uint16_t kClassWordNoSjis = 0x8000;       // does not survive 932 and back

// Most characters ClassifyChars and ClassifyCharsEx look at; the rest of words is untouched.
constexpr int kMaxClassifyChars = 100;

// One class word per character of text into words; returns the OR of the words written.
// Mode 0: the class byte only. Mode 1: the code page 932 findings only. Any other mode: both.
uint16_t ClassifyChars(int mode, const char16_t* text, int count, uint16_t* words,
                       uint16_t pairFlags);
// ClassifyChars with pairFlags kPairTilde; unless mode is 1, ‘ ※ ￣ (left unclassified by that
// pairing) are marked 0x88 as well.
uint16_t ClassifyCharsEx(int mode, const char16_t* text, int count, uint16_t* words);

// ANSI code page (932) ----------------------------------------------------------------------

// In the manner of the system's code page calls: count -1 converts up to and including the NUL;
// capacity 0 asks for the size needed. Returns the number of units (bytes) written, 0 on failure
// (bad arguments or output that does not fit). Characters without a 932 form become '?'.
int AnsiToWide(const char* text, int count, char16_t* out, int capacity);
int WideToAnsi(const char16_t* text, int count, char* out, int capacity);

}  // namespace ovra::core
