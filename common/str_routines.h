// The module's own byte and UTF-16 string primitives.
//
// The engines size everything in signed 16-bit counts, so every counted routine here treats a
// count of 0 or less, or of 0x8000 and more (a negative 16-bit value), as "nothing to do" and
// leaves its destination untouched. Byte strings are compared as unsigned bytes. Strings are
// NUL-terminated unless a count is given.
//
// The moves and CopyWords* take (count, source, destination): that order is what every caller
// in the engines passes, so it is kept rather than the standard library's.
#pragma once

#include <cstdint>

namespace ovra::core {

// Byte strings -----------------------------------------------------------------------------

// Copies src including its NUL; returns the number of bytes before the NUL.
int StrCopyA(char* dst, const char* src);
// Number of bytes before the NUL.
int StrLenA(const char* s);
// Appends src at dst's NUL and terminates the result.
void StrCatA(char* dst, const char* src);
// First byte equal to value before the NUL, or null. Searching for 0 gives null, not the NUL.
const char* StrChrA(const char* s, uint8_t value);
char* StrChrA(char* s, uint8_t value);

// 1 when a is greater at the first differing byte (the NUL counts), -1 when smaller, 0 when
// equal; unsigned bytes.
int StrCmpA(const char* a, const char* b);

// Byte that matches the rest of any text in StrMatchWildA (the reading-end mark of the
// dictionary's reading index).
constexpr uint8_t kWildByte = 0xFD;

// Prefix match of a reading against a pattern: 1 when both end together; 0 when the pattern
// ends first, or when a kWildByte of the pattern meets a different text byte (the rest of
// the text is accepted unseen); -1 on any other difference, including a text that ends before
// the pattern. Callers test only the sign: >= 0 means "text starts with pattern".
int StrMatchWildA(const char* pattern, const char* text);

// Counted byte ranges -------------------------------------------------------------------------

void MemFillBytes(void* dst, int count, uint8_t value);
void MemZero(void* dst, int count);
// Overlap-safe move of count bytes (any overlap, in either direction).
void MemMoveA(int count, const void* src, void* dst);

// UTF-16 strings ------------------------------------------------------------------------------

int StrLenW(const char16_t* s);
// Copies src including its terminator; returns the number of units before it.
int StrCopyW(char16_t* dst, const char16_t* src);
void StrCatW(char16_t* dst, const char16_t* src);
// As StrCmpA on 16-bit units.
int StrCmpW(const char16_t* a, const char16_t* b);

constexpr char16_t kWildUnit = 0x00FD;
// As StrMatchWildA on 16-bit units with the wildcard kWildUnit.
int StrMatchWildW(const char16_t* pattern, const char16_t* text);

// 0 when equal, 1 when a is a proper prefix of b, -1 otherwise.
int StrPrefixCmpW(const char16_t* a, const char16_t* b);

// Counted 16-bit ranges (text or word arrays) ---------------------------------------------------

void FillWordsN(char16_t* dst, int count, char16_t value);
void FillWordsN(uint16_t* dst, int count, uint16_t value);
// Sets count words to 0.
void FillWords(char16_t* dst, int count);
void FillWords(uint16_t* dst, int count);

// Overlap-safe move of count 16-bit units.
void MemMoveW(int count, const char16_t* src, char16_t* dst);
void MemMoveW(int count, const uint16_t* src, uint16_t* dst);

// Unit-by-unit copies in a fixed direction. CopyWordsFwd (first to last) is safe only when the
// destination does not overlap the source from behind; CopyWordsBack (last to first) only when
// it does not overlap it from ahead. Callers that know the layout use them instead of a move.
void CopyWordsFwd(int count, const char16_t* src, char16_t* dst);
void CopyWordsFwd(int count, const uint16_t* src, uint16_t* dst);
void CopyWordsBack(int count, const char16_t* src, char16_t* dst);
void CopyWordsBack(int count, const uint16_t* src, uint16_t* dst);

}  // namespace ovra::core
