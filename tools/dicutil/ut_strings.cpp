#include "tools/dicutil/ut_strings.h"

#include <atomic>
#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace ovra::dicutil {

int16_t UtStrCpyUntilW(char16_t* dst, const char16_t* src, char16_t key) {
  int16_t i = 0;
  for (;; ++i) {
    dst[i] = src[i];
    if (src[i] == key || src[i] == 0) return i;
  }
}

int16_t UtStrCpyW(char16_t* dst, const char16_t* src) { return UtStrCpyUntilW(dst, src, 0); }

int16_t UtStrNCpyW(char16_t* dst, const char16_t* src, int count) {
  if (count <= 0) return 0;
  std::memmove(dst, src, static_cast<size_t>(count) * sizeof(char16_t));
  return static_cast<int16_t>(count);
}

int16_t nUtStrLenW(const char16_t* s) {
  int16_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

void UtFillW(char16_t* buf, char16_t value, int count) {
  if (count <= 0 || count >= 0x8000) return;
  for (int i = 0; i < count; ++i) buf[i] = value;
}

int nUtStrCmpW(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a > *b ? 1 : -1;
    if (*a == 0) return 0;
  }
}

int16_t nUtStrCatW(char16_t* dst, const char16_t* src) {
  return UtStrCpyW(dst + nUtStrLenW(dst), src);
}

int16_t nUtFindCharW(const char16_t* s, char16_t c) {
  for (int16_t i = 0; s[i] != 0; ++i) {
    if (s[i] == c) return i;
  }
  return -1;
}

void UtCopyW(char16_t* dst, const char16_t* src, int count) {
  if (count <= 0) return;
  std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(char16_t));
}

// --- Half-width/full-width correspondence -------------------------------------------------
namespace {

struct WidthCorrRow {
  const char16_t* key;
  const char16_t* def;
  int flagWhenDefault;
  uint16_t half;       // half-width character
  uint16_t fullCorr;   // corresponding full-width character (Shift-JIS)
};

const WidthCorrRow kWidthCorr[kWidthCorrRows] = {
    {u"半角全角対応(~:～)", u"する", 1, 0x7E, 0x8160},
    {u"半角全角対応(`:‘)", u"しない", 0, 0x60, 0x8165},
    {u"半角全角対応(*:※)", u"しない", 0, 0x2A, 0x81A6},
};

// Written once on the main thread before the worker exists; atomics keep later reads clean.
std::atomic<int> g_widthCorr[kWidthCorrRows] = {{0}, {0}, {0}};

}  // namespace

void UtLoadWidthCorrespondence(const std::u16string& settingsPath) {
  platform::ProfileDocument doc;
  const bool loaded = platform::Ok(doc.Load(settingsPath));
  for (int row = 0; row < kWidthCorrRows; ++row) {
    const WidthCorrRow& r = kWidthCorr[row];
    std::u16string value = r.def;
    if (loaded) doc.GetString(u"入力・変換", r.key, &value);
    // The value is read into 8 bytes: at most 7 bytes of it count.
    std::string narrow = platform::cp932::FromUtf16(value);
    if (narrow.size() > 7) narrow.resize(7);
    const bool isDefault = narrow == platform::cp932::FromUtf16(r.def);
    g_widthCorr[row] = isDefault ? r.flagWhenDefault : !r.flagWhenDefault;
  }
}

int UtGetWidthCorrespondence(int row) {
  return row >= 0 && row < kWidthCorrRows ? g_widthCorr[row].load() : 0;
}

void UtSetWidthCorrespondence(int row, int flag) {
  if (row >= 0 && row < kWidthCorrRows) g_widthCorr[row] = flag;
}

bool bUtFullToHalfCorr(uint16_t* code) {
  for (int row = 0; row < kWidthCorrRows; ++row) {
    if (g_widthCorr[row] != 0 && *code == kWidthCorr[row].fullCorr) {
      *code = kWidthCorr[row].half;
      return true;
    }
  }
  return false;
}

// --- Numbers, dates and times ---------------------------------------------------------------
char* UtFormatNumber(uint32_t number, char* buf) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  int out = 0;
  for (int i = n - 1; i >= 0; --i) {
    buf[out++] = digits[i];
    if (i > 0 && i % 3 == 0) buf[out++] = ',';
  }
  buf[out] = '\0';
  return buf;
}

int nUtDigitsToZenkaku(const char* text, char* buf) {
  int out = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      buf[0] = '\0';
      return -1;
    }
    buf[out++] = static_cast<char>(0x82);
    buf[out++] = static_cast<char>(*p + 31);
  }
  buf[out] = '\0';
  return out;
}

bool bUtSwapCaseA(char* text) {
  bool changed = false;
  for (auto* p = reinterpret_cast<unsigned char*>(text); *p != 0; ++p) {
    if (platform::cp932::IsLeadByte(*p)) {
      if (p[1] == 0) break;
      ++p;  // the trail byte is part of a double-byte character, not a letter
      continue;
    }
    if (*p >= 'A' && *p <= 'Z') {
      *p = static_cast<unsigned char>(*p + 0x20);
      changed = true;
    } else if (*p >= 'a' && *p <= 'z') {
      *p = static_cast<unsigned char>(*p - 0x20);
      changed = true;
    }
  }
  return changed;
}

void UtInitTime() {}

namespace {
void Put2(char* p, int v) {
  p[0] = static_cast<char>('0' + (v / 10) % 10);
  p[1] = static_cast<char>('0' + v % 10);
}
}  // namespace

char* UtFormatTimeHHMM(const platform::LocalTime& t, char* buf) {
  Put2(buf, t.hour);
  buf[2] = ':';
  Put2(buf + 3, t.minute);
  buf[5] = '\0';
  return buf;
}

char* UtFormatDateYYMMDD(const platform::LocalTime& t, char* buf) {
  Put2(buf, t.year % 100);
  buf[2] = '/';
  Put2(buf + 3, t.month);
  buf[5] = '/';
  Put2(buf + 6, t.day);
  buf[8] = '\0';
  return buf;
}

char* UtGetTimeHHMM(char* buf) { return UtFormatTimeHHMM(platform::GetLocalTime(), buf); }
char* UtGetDateYYMMDD(char* buf) { return UtFormatDateYYMMDD(platform::GetLocalTime(), buf); }

// --- Comparisons and file tests -----------------------------------------------------------
int nUtStrCmpRevA(const char* a, const char* b) {
  auto* pa = reinterpret_cast<const unsigned char*>(a);
  auto* pb = reinterpret_cast<const unsigned char*>(b);
  for (;; ++pa, ++pb) {
    if (*pa != *pb) return *pa < *pb ? 1 : -1;
    if (*pa == 0) return 0;
  }
}

int nUtStrCmpW2(const char16_t* a, const char16_t* b) { return -nUtStrCmpW(a, b); }

int nUtStrMatchI(const char* a, const char* b) {
  if (a[0] == '\0' || b[0] == '\0') return 0;
  auto* pa = reinterpret_cast<const unsigned char*>(a);
  auto* pb = reinterpret_cast<const unsigned char*>(b);
  auto fold = [](unsigned char c) {
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  };
  while (*pa != 0 && *pb != 0) {
    if (platform::cp932::IsLeadByte(*pa)) {
      // A double-byte character matches only itself, trail byte included.
      if (*pa != *pb || pa[1] != pb[1]) return 0;
      if (pa[1] == 0) return -1;
      pa += 2;
      pb += 2;
      continue;
    }
    if (fold(*pa) != fold(*pb)) return 0;
    ++pa;
    ++pb;
  }
  return *pa == *pb ? -1 : 0;
}

std::u16string UtPathFromSjis(const char* path) { return platform::cp932::ToUtf16(path); }

std::u16string UtJoinPath(const std::u16string& folder, const std::u16string& name) {
  // In UTF-16 a separator is never part of another character, as it can be in Shift-JIS.
  auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (folder.empty()) return name;
  size_t skip = 0;
  while (skip < name.size() && separator(name[skip])) ++skip;
  std::u16string path = folder;
  if (!separator(path.back())) path += u'\\';
  path.append(name, skip, std::u16string::npos);
  return path;
}

int nUtCheckReadOnly(const char* path) {
  platform::FileInfo info;
  if (!platform::Ok(platform::GetFileInfo(UtPathFromSjis(path), &info))) return -1;
  return (info.attributes & platform::kAttrReadOnly) != 0 ? -1 : 0;
}

int nUtAccess(const char* path, int mode) {
  platform::FileInfo info;
  if (!platform::Ok(platform::GetFileInfo(UtPathFromSjis(path), &info))) return -1;
  if ((mode & 2) != 0 && (info.attributes & platform::kAttrReadOnly) != 0) return -1;
  return 0;
}

}  // namespace ovra::dicutil
