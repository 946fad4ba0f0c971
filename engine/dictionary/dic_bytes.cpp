/*
 * Compares, measures, copies and converts the NUL-terminated byte and UTF-16 strings of the
 * dictionary code, and asks for free disk space. The functions keep no state and can be called in
 * any order. Comparisons return 1, 0 or -1 by unsigned code value, not by locale. Conversions
 * between bytes and UTF-16 go through code page 932, while the big-endian copies only swap the
 * form of each 16-bit unit.
 */
#include "engine/dictionary/dic_bytes.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dic {

// Returns max when no NUL lies within the first max bytes; s[max] itself is not read.
size_t ByteLen(const uint8_t* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n] != 0) ++n;
  return n;
}

size_t WideLen(const char16_t* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n] != 0) ++n;
  return n;
}

int nCompareBytes(const uint8_t* a, const uint8_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a > *b ? 1 : -1;
    if (*a == 0) return 0;
  }
}

// Equal if the first n bytes match or both strings end earlier, so fields that fill all n bytes
// need no terminator.
int nCompareBytesN(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

namespace {
uint8_t Fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 0x20) : c; }
}  // namespace

int nCompareBytesNoCase(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return a[i] > b[i] ? 1 : -1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

// Returns 1 when the strings are equal, 0 when a is a proper prefix of b, and -1 otherwise. If a
// is longer, b's NUL mismatches, so b is not read past its end: "ab" against "abc" gives 0, "abc"
// against "ab" gives -1.
int nStartsWith(const uint8_t* a, const uint8_t* b) {
  size_t i = 0;
  for (; a[i] != 0; ++i) {
    if (a[i] != b[i]) return -1;
  }
  return b[i] == 0 ? 1 : 0;
}

int nCompareWide(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a > *b ? 1 : -1;
    if (*a == 0) return 0;
  }
}

int nCompareWideN(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

void FillBytes(void* p, size_t n, uint8_t b) {
  // The C library requires valid pointers even for zero bytes, so an empty range skips the call.
  if (n != 0) std::memset(p, b, n);
}

size_t MoveBytes(void* dst, const void* src, size_t n) {
  if (n != 0) std::memmove(dst, src, n);
  return n;
}

void CopyWideToBig(uint8_t* dst, const char16_t* src, size_t nBytes) {
  // nBytes counts bytes, not characters; an odd last byte is left out, so 5 writes only 4.
  for (size_t i = 0; i + 1 < nBytes; i += 2) PutBE16(dst + i, static_cast<uint16_t>(src[i / 2]));
}

void CopyBigToWide(char16_t* dst, const uint8_t* src, size_t nBytes) {
  for (size_t i = 0; i + 1 < nBytes; i += 2) dst[i / 2] = static_cast<char16_t>(GetBE16(src + i));
}

std::u16string AnsiToWide(const uint8_t* s, size_t n) {
  return platform::cp932::ToUtf16(std::string_view(reinterpret_cast<const char*>(s), n));
}

std::u16string AnsiToWide(const char* s) {
  return platform::cp932::ToUtf16(std::string_view(s));
}

std::string WideToAnsi(const char16_t* s, size_t n) {
  return platform::cp932::FromUtf16(std::u16string_view(s, n));
}

std::string WideToAnsi(const char16_t* s) { return WideToAnsi(s, WideLen(s)); }

// cap includes the terminator: "abcde" with cap 4 becomes "abc" and a NUL. Bytes after the NUL
// keep their old values.
void CopyBytesN(uint8_t* dst, const uint8_t* src, size_t cap) {
  if (cap == 0) return;
  size_t i = 0;
  for (; i + 1 < cap && src[i] != 0; ++i) dst[i] = src[i];
  dst[i] = 0;
}

bool bGetFreeSpace(const std::u16string& path, uint64_t* bytes) {
  // A path that names its drive asks that drive's root; anything else asks the current volume.
  std::u16string root;
  if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) {
    root = path.substr(0, 3);
  } else {
    std::u16string dir = platform::DirName(path);
    root = dir;
  }
  uint64_t free_bytes = 0;
  // On failure *bytes stays unchanged.
  if (!platform::Ok(platform::GetFreeDiskSpace(root, &free_bytes))) return false;
  *bytes = free_bytes;
  return true;
}

}  // namespace ovra::dic
