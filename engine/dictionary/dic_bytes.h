// Small byte and string routines of the dictionary engine (the big-endian accessors of the
// file format live in dic_byte_reader.h). Dictionary files store every multi-byte number and every UTF-16 text big-endian;
// these helpers are the only place where that order is spelled out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dictionary/dic_byte_reader.h"  // GetBE16, GetBE32, PutBE16, PutBE32

namespace ovra::dic {

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Length of a NUL-terminated byte string, looking at most max bytes (max when unterminated).
size_t ByteLen(const uint8_t* s, size_t max = SIZE_MAX);
size_t WideLen(const char16_t* s, size_t max = SIZE_MAX);

// Unsigned comparison of NUL-terminated byte strings: 0 equal, 1 when a sorts after b, -1 before.
int nCompareBytes(const uint8_t* a, const uint8_t* b);
// The same over at most n bytes; equal when n bytes matched or both ended.
int nCompareBytesN(const uint8_t* a, const uint8_t* b, size_t n);
// As nCompareBytesN with ASCII letters folded; where the folded bytes first differ, the sign
// comes from the unfolded bytes at that position.
int nCompareBytesNoCase(const uint8_t* a, const uint8_t* b, size_t n);
// Walks a: -1 at the first byte that differs from b; after a ends, 1 when b ends there too,
// else 0 (a is a proper prefix of b).
int nStartsWith(const uint8_t* a, const uint8_t* b);
int nCompareWide(const char16_t* a, const char16_t* b);
int nCompareWideN(const char16_t* a, const char16_t* b, size_t n);

void FillBytes(void* p, size_t n, uint8_t b);
// Overlap-safe copy; returns n.
size_t MoveBytes(void* dst, const void* src, size_t n);

// Host UTF-16 <-> big-endian byte pairs; nBytes is the byte count (an even number).
void CopyWideToBig(uint8_t* dst, const char16_t* src, size_t nBytes);
void CopyBigToWide(char16_t* dst, const uint8_t* src, size_t nBytes);

// System code page (932) text <-> UTF-16. The length forms convert exactly n units; the others
// stop at the terminator. The results carry no terminator.
std::u16string AnsiToWide(const uint8_t* s, size_t n);
std::u16string AnsiToWide(const char* s);
std::string WideToAnsi(const char16_t* s, size_t n);
std::string WideToAnsi(const char16_t* s);

// Bounded copy in the manner of lstrcpyn: at most cap - 1 bytes and a terminator (cap >= 1).
void CopyBytesN(uint8_t* dst, const uint8_t* src, size_t cap);

// Free bytes on the volume of a path (the current volume when the path has no folder part).
// FALSE when the query fails; the caller maps the error.
bool bGetFreeSpace(const std::u16string& path, uint64_t* bytes);

}  // namespace ovra::dic
