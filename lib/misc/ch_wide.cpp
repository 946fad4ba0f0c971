// The character family on UTF-16 units: class tests, width and kana conversion, the comparison
// normaliser and the string converter. The tables follow JIS X 0201 / 0208.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "lib/misc/misc_ctype.h"
#include "lib/misc/misc_kana.h"
#include "lib/misc/misc_state.h"
#include "lib/misc/vxmisc_api.h"

namespace ovra::misc {

namespace {

// U+FF61-U+FF9F to full width.
const char16_t kHalfKanaFull[63] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// Katakana U+30A1-U+30F6 to half width: base unit and mark.
struct HalfKata {
  char16_t base[0x56];
  char16_t mark[0x56];
  HalfKata() : base(), mark() {
    for (int i = 5; i < 61; ++i) {  // the letters ｦ-ﾝ
      char16_t k = kHalfKanaFull[i];
      if (k >= 0x30A1 && k <= 0x30F6) base[k - 0x30A1] = static_cast<char16_t>(0xFF61 + i);
    }
    for (char16_t k = 0x30A1; k <= 0x30F6; ++k) {
      int f = VoicingFlag(static_cast<char16_t>(k - 1));
      int g = VoicingFlag(static_cast<char16_t>(k - 2));
      if (!base[k - 0x30A1] && f && base[k - 1 - 0x30A1]) {
        base[k - 0x30A1] = base[k - 1 - 0x30A1];
        mark[k - 0x30A1] = 0xFF9E;
      } else if (!base[k - 0x30A1] && g == 3 && base[k - 2 - 0x30A1]) {
        base[k - 0x30A1] = base[k - 2 - 0x30A1];
        mark[k - 0x30A1] = 0xFF9F;
      }
    }
    auto set = [this](char16_t k, char16_t b, char16_t m) {
      base[k - 0x30A1] = b;
      mark[k - 0x30A1] = m;
    };
    set(0x30F4, 0xFF73, 0xFF9E);  // ヴ
    set(0x30EE, 0xFF9C, 0);       // ヮ
    set(0x30F0, 0xFF72, 0);       // ヰ
    set(0x30F1, 0xFF74, 0);       // ヱ
    set(0x30F5, 0xFF76, 0);       // ヵ
    set(0x30F6, 0xFF79, 0);       // ヶ
  }
};

const HalfKata& Kata() {
  static const HalfKata table;
  return table;
}

}  // namespace

int VoicingFlag(char16_t c) {
  if ((c >= 0x306F && c <= 0x307B && (c - 0x306F) % 3 == 0) ||
      (c >= 0x30CF && c <= 0x30DB && (c - 0x30CF) % 3 == 0))
    return 3;
  if ((c >= 0x304B && c <= 0x3061 && (c & 1)) || c == 0x3064 || c == 0x3066 || c == 0x3068 ||
      c == 0x309D || (c >= 0x30AB && c <= 0x30C1 && (c & 1)) || c == 0x30C4 || c == 0x30C6 ||
      c == 0x30C8 || c == 0x30FD)
    return 1;
  return 0;
}

bool IsVoicedMarkUnit(char16_t c) { return c == 0x309B || c == 0xFF9E; }
bool IsSemiVoicedMarkUnit(char16_t c) { return c == 0x309C || c == 0xFF9F; }

bool IsVoicedKatakana(char16_t c) {
  if (c == 0x30F4) return true;
  if (c < 0x30AC || c > 0x30DD) return false;
  return VoicingFlag(static_cast<char16_t>(c - 1)) ||
         VoicingFlag(static_cast<char16_t>(c - 2)) == 3;
}

char16_t FullWidthOf(char16_t c) {
  switch (c) {
    case 0x20: return 0x3000;
    case 0x22: return 0x201D;
    case 0x27: return 0x2019;
    case 0x5C: return 0xFFE5;
    case 0x7E: return 0xFFE3;
    default: break;
  }
  if (c > 0x20 && c < 0x7F) return static_cast<char16_t>(c + 0xFEE0);
  if (c >= 0xFF61 && c <= 0xFF9F) return kHalfKanaFull[c - 0xFF61];
  return c;
}

char16_t FoldFullWidth(char16_t c, char16_t next, bool* consumed) {
  char16_t f = FullWidthOf(c);
  *consumed = false;
  if (IsVoicedMarkUnit(next)) {
    if (f == 0x30A6) {
      *consumed = true;
      return 0x30F4;
    }
    if (VoicingFlag(f)) {
      *consumed = true;
      return static_cast<char16_t>(f + 1);
    }
  } else if (IsSemiVoicedMarkUnit(next) && VoicingFlag(f) == 3) {
    *consumed = true;
    return static_cast<char16_t>(f + 2);
  }
  return f;
}

uint32_t HalfWidthOf(char16_t c) {
  switch (c) {
    case 0x2019: return 0x27;
    case 0x201D: return 0x22;
    case 0x3000: return 0x20;
    case 0x3001: return 0xFF64;
    case 0x3002: return 0xFF61;
    case 0x300C: return 0xFF62;
    case 0x300D: return 0xFF63;
    case 0x309B: return 0xFF9E;
    case 0x309C: return 0xFF9F;
    case 0x30FB: return 0xFF65;
    case 0x30FC: return 0xFF70;
    case 0xFFE3: return 0x7E;
    case 0xFFE5: return 0x5C;
    default: break;
  }
  if (c >= 0x30A1 && c <= 0x30F6 && Kata().base[c - 0x30A1])
    return Kata().base[c - 0x30A1] | static_cast<uint32_t>(Kata().mark[c - 0x30A1]) << 16;
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0u;
  return c;
}

}  // namespace ovra::misc

using namespace ovra::misc;

namespace {

int IsWide(char16_t c, int mask) { return (WideCtype(c) & mask) ? 1 : 0; }
bool InUnitRange(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

// The A tests take the byte as a signed char promoted to int.
bool SignedIn(int c, int lo, int hi) {
  return c >= static_cast<signed char>(lo) && c <= static_cast<signed char>(hi);
}

char16_t NormalizeUnit(char16_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  switch (c) {
    case 0x2019: return 0x27;
    case 0x201D: return 0x22;
    case 0x3000: return 0x20;
    case 0x3001: return 0x2C;
    case 0x3002: return 0xFF61;
    case 0x300C: return 0xFF62;
    case 0x300D: return 0xFF63;
    case 0xFF02: case 0xFF07: case 0xFF3C: case 0xFF40: return c;
    case 0xFFE5: return 0x5C;
    default: break;
  }
  if (InUnitRange(c, 0xFF01, 0xFF5E)) {
    char16_t a = static_cast<char16_t>(c - 0xFEE0);
    return (a >= 'a' && a <= 'z') ? a - 0x20 : a;
  }
  if (InUnitRange(c, 0xFF66, 0xFF9F)) return FullWidthOf(c);
  return c;
}

// JIS level tests of a unit through its cp932 form.
unsigned Cp932Code(char16_t c) {
  char buf[4] = {};
  int n = WideToMb(&c, 1, buf, 4, nullptr);
  if (n == 1) return static_cast<unsigned char>(buf[0]);
  if (n == 2) return static_cast<unsigned char>(buf[0]) << 8 | static_cast<unsigned char>(buf[1]);
  return 0;
}

}  // namespace

extern "C" {

int VXMAPI CH_IsClassW(char16_t c, uint32_t mask) {
  static const struct {
    uint32_t bit;
    char16_t lo, hi;
  } kRanges[] = {{0x1, 0x00, 0x1F},        {0x2, 0x20, 0x2F},        {0x4, 0x30, 0x39},
                 {0x8, 0x3A, 0x40},        {0x10, 0x41, 0x5A},       {0x20, 0x5B, 0x60},
                 {0x40, 0x61, 0x7A},       {0x80, 0x7B, 0x7E},       {0x200, 0xFF01, 0xFF0F},
                 {0x400, 0xFF10, 0xFF19},  {0x800, 0xFF1A, 0xFF20},  {0x1000, 0xFF21, 0xFF3A},
                 {0x2000, 0xFF3B, 0xFF40}, {0x4000, 0xFF41, 0xFF5A}, {0x8000, 0xFF5B, 0xFF5E},
                 {0x10000, 0xFF61, 0xFF65}, {0x20000, 0xFF66, 0xFF9D}, {0x40000, 0xFF9E, 0xFF9F}};
  for (const auto& r : kRanges)
    if ((mask & r.bit) && InUnitRange(c, r.lo, r.hi)) return 1;
  return 0;
}

int VXMAPI CH_IsAlnumW(char16_t c) {
  return (c < 0x80 && (ByteCtype(c) & kAlpha)) || (c < 0x100 && (WideCtype(c) & kDigit));
}
int VXMAPI CH_IsAlphaW(char16_t c) { return InUnitRange(c, 'A', 'Z') || InUnitRange(c, 'a', 'z'); }
int VXMAPI CH_IsAsciiW(char16_t c) { return c < 0x80; }
int VXMAPI CH_IsCntrlW(char16_t c) { return IsWide(c, kCntrl); }
int VXMAPI CH_IsCsymW(char16_t c) { return CH_IsAlphaW(c) || c == '_' || c < 0x80; }
int VXMAPI CH_IsCsymfW(char16_t c) { return c == '_' || c < 0x80; }
int VXMAPI CH_IsCtypeW(char16_t c, int mask) { return IsWide(c, mask); }
int VXMAPI CH_IsDigitW(char16_t c) { return c < 0x100 && IsWide(c, kDigit); }
int VXMAPI CH_IsGraphW(char16_t c) { return IsWide(c, kAlpha | kUpper | kLower | kDigit | kPunct); }
int VXMAPI CH_IsLowerW(char16_t c) { return IsWide(c, kLower); }
int VXMAPI CH_IsPrintW(char16_t c) {
  return IsWide(c, kAlpha | kUpper | kLower | kDigit | kPunct | kBlank);
}
int VXMAPI CH_IsPunctW(char16_t c) { return WidePunct(c); }
int VXMAPI CH_IsSpaceW(char16_t c) { return IsWide(c, kSpace); }
int VXMAPI CH_IsUpperW(char16_t c) { return IsWide(c, kUpper); }
int VXMAPI CH_IsXdigitW(char16_t c) { return IsWide(c, kHex); }
int VXMAPI CH_IsMbcHiraW(char16_t c) { return InUnitRange(c, 0x3041, 0x3093); }
int VXMAPI CH_IsMbcKataW(char16_t c) { return InUnitRange(c, 0x30A1, 0x30F6); }
int VXMAPI CH_IsFullDigitW(char16_t c) { return InUnitRange(c, 0xFF10, 0xFF19); }
int VXMAPI CH_IsFullLowerW(char16_t c) { return InUnitRange(c, 0xFF41, 0xFF5A); }
int VXMAPI CH_IsFullUpperW(char16_t c) { return InUnitRange(c, 0xFF21, 0xFF3A); }
int VXMAPI CH_IsFullXdigitW(char16_t c) {
  return InUnitRange(c, 0xFF10, 0xFF19) || InUnitRange(c, 0xFF21, 0xFF26) ||
         InUnitRange(c, 0xFF41, 0xFF46);
}

int VXMAPI CH_IsMbcSymbolW(char16_t c) {
  if (c < 0x1000) return InUnitRange(c, 0xA1, 0xFF);
  if (c < 0x3000)
    return c >= 0x2000 &&
           (c <= 0x214F || InUnitRange(c, 0x2190, 0x245F) || InUnitRange(c, 0x25A0, 0x275F));
  if (c < 0x4000)
    return InUnitRange(c, 0x3001, 0x303F) || InUnitRange(c, 0x309B, 0x309F) ||
           InUnitRange(c, 0x30FB, 0x30FF);
  if (c < 0x5000) return c == 0x4EDD;
  return InUnitRange(c, 0xFF01, 0xFF0F) || InUnitRange(c, 0xFF1A, 0xFF20) ||
         InUnitRange(c, 0xFF3B, 0xFF40) || InUnitRange(c, 0xFF5B, 0xFF5F) ||
         InUnitRange(c, 0xFFE0, 0xFFE5);
}

int VXMAPI CH_IsMbcL0W(char16_t c) { return MbcIsL0(Cp932Code(c)); }
int VXMAPI CH_IsMbcL1W(char16_t c) { return MbcIsL1(Cp932Code(c)); }
int VXMAPI CH_IsMbcL2W(char16_t c) { return MbcIsL2(Cp932Code(c)); }

int VXMAPI CH_IsVoicableW(char16_t c) {
  return InUnitRange(c, 0xFF76, 0xFF84) || InUnitRange(c, 0xFF8A, 0xFF8E);
}
int VXMAPI CH_IsSemiVoicableW(char16_t c) { return InUnitRange(c, 0xFF8A, 0xFF8E); }
int VXMAPI CH_IsVoicedMarkW(char16_t c) { return c == 0xFF9E; }
int VXMAPI CH_IsSemiVoicedMarkW(char16_t c) { return c == 0xFF9F; }
int VXMAPI CH_IsVoicedPairW(char16_t c, char16_t next) {
  return (CH_IsVoicableW(c) && next == 0xFF9E) || (CH_IsSemiVoicableW(c) && next == 0xFF9F);
}
int VXMAPI CH_IsVoicableA(int c) { return SignedIn(c, 0xB6, 0xC4) || SignedIn(c, 0xCA, 0xCE); }
int VXMAPI CH_IsSemiVoicableA(int c) { return SignedIn(c, 0xCA, 0xCE); }
int VXMAPI CH_IsVoicedMarkA(int c) { return c == static_cast<signed char>(0xDE); }
int VXMAPI CH_IsSemiVoicedMarkA(int c) { return c == static_cast<signed char>(0xDF); }
int VXMAPI CH_IsVoicedPairA(int c, int next) {
  return (CH_IsVoicableA(c) && CH_IsVoicedMarkA(next)) ||
         (CH_IsSemiVoicableA(c) && CH_IsSemiVoicedMarkA(next));
}

int VXMAPI CH_CharBytesW(const char16_t*) { return 2; }
int VXMAPI CH_GetByteA(const char* p) { return static_cast<unsigned char>(*p); }
int VXMAPI CH_GetCharW(const char16_t* p) { return *p; }
int VXMAPI CH_PeekCharW(const char16_t* p) { return *p; }

int VXMAPI CH_ToAsciiW(char16_t c) { return c & 0x7F; }
int VXMAPI CH_ToLowerW(char16_t c) { return WideLower(c); }
int VXMAPI CH_ToUpperW(char16_t c) { return WideUpper(c); }
int VXMAPI CH_FullToLowerW(char16_t c) { return InUnitRange(c, 0xFF21, 0xFF3A) ? c + 0x20 : c; }
int VXMAPI CH_FullToUpperW(char16_t c) { return InUnitRange(c, 0xFF41, 0xFF5A) ? c - 0x20 : c; }
int VXMAPI CH_ToHiraganaW(char16_t c) { return InUnitRange(c, 0x30A1, 0x30F3) ? c - 0x60 : c; }
int VXMAPI CH_ToKatakanaW(char16_t c) { return InUnitRange(c, 0x3041, 0x3093) ? c + 0x60 : c; }
unsigned VXMAPI CH_ToHiraganaM(unsigned c) { return MbcIsKata(c) ? MbcToHira(c) : c; }
unsigned VXMAPI CH_ToKatakanaM(unsigned c) { return MbcIsHira(c) ? MbcToKata(c) : c; }

int VXMAPI CH_NormalizeCharW(char16_t c) { return NormalizeUnit(c); }

int VXMAPI CH_NormalizeStringW(char16_t* dst, const char16_t* src) {
  int n = 0;
  while (*src) {
    char16_t r = NormalizeUnit(*src++);
    if (InUnitRange(r, 0x3000, 0x30FF)) {
      int flag = VoicingFlag(r);
      if (IsVoicedMarkUnit(*src)) {
        if (r == 0x30A6) {
          r = 0x30F4;
          ++src;
        } else if (flag) {
          ++r;
          ++src;
        }
      } else if (IsSemiVoicedMarkUnit(*src) && (flag & 2)) {
        r += 2;
        ++src;
      }
    }
    dst[n++] = r;
  }
  dst[n] = 0;
  return n;
}

int VXMAPI CH_ToFullWidthW(uint32_t arg) {
  char16_t c = static_cast<char16_t>(arg), next = static_cast<char16_t>(arg >> 16);
  if (InUnitRange(c, 0xFF61, 0xFF65)) return FullWidthOf(c);
  if (InUnitRange(c, 0xFF66, 0xFF9F)) {
    char16_t in[3] = {c, 0, 0}, out[3];
    if (next == 0xFF9E || next == 0xFF9F) in[1] = next;
    CH_NormalizeStringW(out, in);
    return out[0];
  }
  if (InUnitRange(c, 0x20, 0x7E)) return FullWidthOf(c);
  return c;
}

uint32_t VXMAPI CH_ToHalfWidthW(char16_t c) { return HalfWidthOf(c); }

namespace {

int ConvertString(char16_t* dst, const char16_t* src, int n, uint32_t flags) {
  std::u16string cur(src);
  if (flags == 0) {
    if (n < 0 || cur.size() > static_cast<size_t>(n)) return 0;
    std::memcpy(dst, cur.c_str(), (cur.size() + 1) * sizeof(char16_t));
    return static_cast<int>(cur.size());
  }
  if (!(flags & 0x3F) || (flags & 0x3) == 0x3 || (flags & 0xC) == 0xC || (flags & 0x30) == 0x30)
    return 0;
  std::u16string next;
  auto fits = [&] { return n >= 0 && next.size() <= static_cast<size_t>(n); };
  if (flags & 0x3) {
    next.clear();
    for (char16_t u : cur)
      next += static_cast<char16_t>((flags & 1) ? CH_FullToUpperW(WideUpper(u))
                                                : CH_FullToLowerW(WideLower(u)));
    if (!fits()) return 0;
    cur.swap(next);
  }
  if (flags & 0xC) {
    next.clear();
    for (size_t i = 0; i < cur.size(); ++i) {
      char16_t u = cur[i];
      char16_t after = i + 1 < cur.size() ? cur[i + 1] : 0;
      if (flags & 0x4) {
        if (after == 0xFF9E || after == 0xFF9F) {
          char16_t f = static_cast<char16_t>(CH_ToFullWidthW(u | static_cast<uint32_t>(after) << 16));
          next += f;
          if (!IsVoicedKatakana(f)) next += after;
          ++i;
        } else {
          next += static_cast<char16_t>(CH_ToFullWidthW(u));
        }
      } else {
        uint32_t h = HalfWidthOf(u);
        next += static_cast<char16_t>(h);
        if (IsVoicedKatakana(u)) next += static_cast<char16_t>(h >> 16);
      }
    }
    if (!fits()) return 0;
    cur.swap(next);
  }
  if (flags & 0x30) {
    next.clear();
    for (char16_t u : cur)
      next += static_cast<char16_t>((flags & 0x10) ? CH_ToKatakanaW(u) : CH_ToHiraganaW(u));
    if (!fits()) return 0;
    cur.swap(next);
  }
  // The destination holds n units and the terminator, which is written even when the result
  // takes all n units.
  std::memcpy(dst, cur.c_str(), (cur.size() + 1) * sizeof(char16_t));
  return static_cast<int>(cur.size());
}

}  // namespace

int VXMAPI CH_ConvertStringW(char16_t* dst, const char16_t* src, int n, uint32_t flags) {
  // The function answers failure with 0, so a null string is a failure, not a fault, and
  // nothing may be thrown into a caller that knows no C++ (a failed allocation included).
  if (!dst || !src) return 0;
  try {
    return ConvertString(dst, src, n, flags);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // extern "C"
