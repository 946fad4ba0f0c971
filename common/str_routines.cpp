/*
 * Implements the byte and 16-bit string helpers over a few file-local templates, so that the
 * char16_t and uint16_t overloads share their loops. Narrow text is viewed as uint8_t before it
 * reaches the comparison templates, which orders bytes of 0x80 and more above ASCII. Counted
 * routines ask UsableCount first and return early when it refuses; the NUL-terminated ones check
 * no capacity, so the caller must provide the room.
 */
#include "common/str_routines.h"

#include <cstring>

#include "common/usable_count.h"

namespace ovra::core {
namespace {

template <typename Unit>
int MatchWild(const Unit* pattern, const Unit* text, Unit wild) {
  for (;; ++pattern, ++text) {
    // The pattern's end is tested before the units are compared: "AB" gives 1 against "AB" and 0
    // against "ABC".
    if (*pattern == 0) return *text == 0 ? 1 : 0;
    // The wildcard is looked at only on a mismatch, and a text that has just ended is one too: "A"
    // plus the wildcard gives 0 against "A".
    if (*pattern != *text) return *pattern == wild ? 0 : -1;
  }
}

template <typename Unit>
int Compare(const Unit* a, const Unit* b) {
  // Testing a alone is enough, since b holds the same unit whenever the second condition is
  // reached.
  while (*a == *b && *a != 0) {
    ++a;
    ++b;
  }
  if (*a == *b) return 0;
  return *a > *b ? 1 : -1;
}

template <typename Unit>
void FillUnits(Unit* dst, int count, Unit value) {
  if (!UsableCount(count)) return;
  for (int i = 0; i < count; ++i) dst[i] = value;
}

template <typename Unit>
void CopyForward(int count, const Unit* src, Unit* dst) {
  if (!UsableCount(count)) return;
  // With dst one unit ahead of src, each step reads what the last one wrote: 1,2,3 would become
  // 1,1,1.
  for (int i = 0; i < count; ++i) dst[i] = src[i];
}

template <typename Unit>
void CopyBackward(int count, const Unit* src, Unit* dst) {
  if (!UsableCount(count)) return;
  // The test sees i before the decrement and the body after it, so the indexes run from count - 1
  // down to 0.
  for (int i = count; i-- > 0;) dst[i] = src[i];
}

}  // namespace

int StrCopyA(char* dst, const char* src) {
  int n = 0;
  while ((dst[n] = src[n]) != 0) ++n;
  return n;
}

int StrLenA(const char* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// dst must not be src itself: the first copied byte would overwrite the NUL that ends the copy.
void StrCatA(char* dst, const char* src) { StrCopyA(dst + StrLenA(dst), src); }

const char* StrChrA(const char* s, uint8_t value) {
  if (value == 0) return nullptr;
  for (; *s != 0; ++s) {
    // Plain char may be signed; without the cast 0xB1 would compare as a negative number.
    if (static_cast<uint8_t>(*s) == value) return s;
  }
  return nullptr;
}

char* StrChrA(char* s, uint8_t value) {
  return const_cast<char*>(StrChrA(static_cast<const char*>(s), value));
}

int StrCmpA(const char* a, const char* b) {
  return Compare(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b));
}

int StrMatchWildA(const char* pattern, const char* text) {
  return MatchWild(reinterpret_cast<const uint8_t*>(pattern),
                   reinterpret_cast<const uint8_t*>(text), kWildByte);
}

void MemFillBytes(void* dst, int count, uint8_t value) {
  if (!UsableCount(count)) return;
  std::memset(dst, value, static_cast<size_t>(count));
}

void MemZero(void* dst, int count) { MemFillBytes(dst, count, 0); }

void MemMoveA(int count, const void* src, void* dst) {
  if (!UsableCount(count)) return;
  std::memmove(dst, src, static_cast<size_t>(count));
}

int StrLenW(const char16_t* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

int StrCopyW(char16_t* dst, const char16_t* src) {
  int n = 0;
  while ((dst[n] = src[n]) != 0) ++n;
  return n;
}

void StrCatW(char16_t* dst, const char16_t* src) { StrCopyW(dst + StrLenW(dst), src); }

int StrCmpW(const char16_t* a, const char16_t* b) { return Compare(a, b); }

int StrMatchWildW(const char16_t* pattern, const char16_t* text) {
  return MatchWild(pattern, text, kWildUnit);
}

int StrPrefixCmpW(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  // What is left of a decides: "ab" against "abc" gives 1, "abc" against "ab" gives -1.
  if (*a != 0) return -1;
  return *b == 0 ? 0 : 1;
}

void FillWordsN(char16_t* dst, int count, char16_t value) { FillUnits(dst, count, value); }
void FillWordsN(uint16_t* dst, int count, uint16_t value) { FillUnits(dst, count, value); }
void FillWords(char16_t* dst, int count) { FillUnits(dst, count, char16_t{0}); }
void FillWords(uint16_t* dst, int count) { FillUnits(dst, count, uint16_t{0}); }

void MemMoveW(int count, const char16_t* src, char16_t* dst) {
  if (!UsableCount(count)) return;
  // The count is in units and memmove takes bytes, so 3 units move 6 bytes.
  std::memmove(dst, src, static_cast<size_t>(count) * sizeof(char16_t));
}

void MemMoveW(int count, const uint16_t* src, uint16_t* dst) {
  if (!UsableCount(count)) return;
  std::memmove(dst, src, static_cast<size_t>(count) * sizeof(uint16_t));
}

void CopyWordsFwd(int count, const char16_t* src, char16_t* dst) { CopyForward(count, src, dst); }
void CopyWordsFwd(int count, const uint16_t* src, uint16_t* dst) { CopyForward(count, src, dst); }
void CopyWordsBack(int count, const char16_t* src, char16_t* dst) { CopyBackward(count, src, dst); }
void CopyWordsBack(int count, const uint16_t* src, uint16_t* dst) { CopyBackward(count, src, dst); }

}  // namespace ovra::core
