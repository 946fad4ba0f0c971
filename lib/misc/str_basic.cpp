// The string family in its three models: A on single bytes, M on cp932 characters (a lead byte
// and its trail byte are one character), W on UTF-16 units. The M members stand in for the
// run-time's _mbs functions of code page 932, computed here so that both builds agree.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "lib/misc/misc_ctype.h"
#include "lib/misc/misc_kana.h"
#include "lib/misc/misc_state.h"
#include "lib/misc/vxmisc_api.h"

using namespace ovra::misc;

namespace {

using uchar = unsigned char;
using u16 = char16_t;

const uchar* U(const char* s) { return reinterpret_cast<const uchar*>(s); }
uchar* U(char* s) { return reinterpret_cast<uchar*>(s); }
size_t WLen(const u16* s) { return std::char_traits<u16>::length(s); }

// Steps over one cp932 character; a lead byte before the NUL is one byte.
const uchar* Next(const uchar* p) { return p + ((IsLead(*p) && p[1]) ? 2 : 1); }
unsigned Code(const uchar* p) {
  int n;
  return ReadMbc(p, &n);
}
int Sign(long d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

bool InSetM(unsigned code, const uchar* set) {
  for (const uchar* q = set; *q; q = Next(q))
    if (Code(q) == code) return true;
  return false;
}
bool InSetW(u16 c, const u16* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// Compares at most n characters (n < 0: no limit), folding with fold.
template <typename Fold>
int CompareM(const char* s1, const char* s2, long n, Fold fold) {
  const uchar* a = U(s1);
  const uchar* b = U(s2);
  for (long i = 0; n < 0 || i < n; ++i) {
    unsigned c1 = fold(Code(a)), c2 = fold(Code(b));
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (!c1) return 0;
    a = Next(a);
    b = Next(b);
  }
  return 0;
}
unsigned Same(unsigned c) { return c; }

template <typename Fold>
int CompareW(const u16* a, const u16* b, long n, Fold fold) {
  for (long i = 0; n < 0 || i < n; ++i) {
    u16 c1 = fold(a[i]), c2 = fold(b[i]);
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (!c1) return 0;
  }
  return 0;
}
u16 SameW(u16 c) { return c; }

bool BlankA(uchar c) { return c == ' '; }
bool BlankM(const uchar* p) { return *p == ' ' || (p[0] == 0x81 && p[1] == 0x40); }
bool BlankW(u16 c) { return c == 0x20 || c == 0x3000; }

char* PutCodeM(char* p, unsigned c) {
  if (c > 0xFF) *p++ = static_cast<char>(c >> 8);
  *p++ = static_cast<char>(c);
  return p;
}

char* g_tokA = nullptr;
u16* g_tokW = nullptr;
char* g_tokM = nullptr;

}  // namespace

extern "C" {

// Lengths, copies, appends -------------------------------------------------------------------------
size_t VXMAPI STR_LenA(const char* s) { return std::strlen(s); }
size_t VXMAPI STR_LenM(const char* s) {
  size_t n = 0;
  for (const uchar* p = U(s); *p; p = Next(p)) ++n;
  return n;
}
size_t VXMAPI STR_LenW(const u16* s) { return WLen(s); }
char* VXMAPI STR_CpyA(char* d, const char* s) { return std::strcpy(d, s); }
char* VXMAPI STR_CpyM(char* d, const char* s) { return std::strcpy(d, s); }
u16* VXMAPI STR_CpyW(u16* d, const u16* s) {
  std::memmove(d, s, (WLen(s) + 1) * sizeof(u16));
  return d;
}
char* VXMAPI STR_NCpyA(char* d, const char* s, size_t n) {
  size_t i = 0;
  for (; i < n; ++i) {
    d[i] = s[i];
    if (!s[i]) return d;
  }
  d[i] = 0;
  return d;
}
u16* VXMAPI STR_NCpyW(u16* d, const u16* s, size_t n) {
  size_t i = 0;
  for (; i < n; ++i) {
    d[i] = s[i];
    if (!s[i]) return d;
  }
  d[i] = 0;
  return d;
}
char* VXMAPI STR_NCpyM(char* d, const char* s, size_t n) {
  const uchar* p = U(s);
  char* out = d;
  size_t i = 0;
  for (; i < n && *p; ++i) {
    const uchar* q = Next(p);
    while (p < q) *out++ = static_cast<char>(*p++);
  }
  for (; i < n; ++i) *out++ = 0;  // the run-time pads the rest of the n characters
  return d;
}
char* VXMAPI STR_CatA(char* d, const char* s) { return std::strcat(d, s); }
char* VXMAPI STR_CatM(char* d, const char* s) { return std::strcat(d, s); }
u16* VXMAPI STR_CatW(u16* d, const u16* s) {
  STR_CpyW(d + WLen(d), s);
  return d;
}
char* VXMAPI STR_NCatA(char* d, const char* s, size_t n) { return std::strncat(d, s, n); }
u16* VXMAPI STR_NCatW(u16* d, const u16* s, size_t n) {
  u16* out = d + WLen(d);
  for (size_t i = 0; i < n && s[i]; ++i) *out++ = s[i];
  *out = 0;
  return d;
}
char* VXMAPI STR_NCatM(char* d, const char* s, size_t n) {
  char* out = d + std::strlen(d);
  const uchar* p = U(s);
  for (size_t i = 0; i < n && *p; ++i) {
    const uchar* q = Next(p);
    while (p < q) *out++ = static_cast<char>(*p++);
  }
  *out = 0;
  return d;
}
char* VXMAPI STR_MoveBytesA(const char* src, char* dst, size_t count) {
  std::memmove(dst, src, count);
  return dst;
}
char* VXMAPI STR_CopyBytesA(char* dst, const char* src, size_t count) {
  std::memcpy(dst, src, count);
  return dst;
}
char* VXMAPI STR_DupA(const char* s) {
  size_t n = std::strlen(s) + 1;
  char* d = static_cast<char*>(std::malloc(n));
  return d ? static_cast<char*>(std::memcpy(d, s, n)) : nullptr;
}
char* VXMAPI STR_DupM(const char* s) { return STR_DupA(s); }
u16* VXMAPI STR_DupW(const u16* s) {
  size_t n = (WLen(s) + 1) * sizeof(u16);
  u16* d = static_cast<u16*>(std::malloc(n));
  return d ? static_cast<u16*>(std::memcpy(d, s, n)) : nullptr;
}

// Comparisons --------------------------------------------------------------------------------------
int VXMAPI STR_CmpA(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return static_cast<signed char>(*a) - static_cast<signed char>(*b);
    if (!*a) return 0;
  }
}
int VXMAPI STR_CmpM(const char* a, const char* b) {
  for (const uchar *p = U(a), *q = U(b);; ++p, ++q) {
    if (*p != *q) return *p - *q;
    if (!*p) return 0;
  }
}
int VXMAPI STR_CmpW(const u16* a, const u16* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return static_cast<int>(*a) - static_cast<int>(*b);
    if (!*a) return 0;
  }
}
int VXMAPI STR_NCmpA(const char* a, const char* b, size_t n) {
  for (size_t i = 0; n == 0 || i < n; ++i) {
    if (a[i] != b[i] || !a[i])
      return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
  }
  return 0;
}
int VXMAPI STR_NCmpW(const u16* a, const u16* b, size_t n) {
  for (size_t i = 0; n == 0 || i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    if (!a[i]) return 0;
  }
  return 0;
}
int VXMAPI STR_CompareUnitsW(const u16* a, const u16* b, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  return 0;
}
int VXMAPI STR_ICmpA(const char* a, const char* b) {
  const uchar *p = U(a), *q = U(b);
  for (;; ++p, ++q) {
    int c1 = CH_ToLowerA(*p), c2 = CH_ToLowerA(*q);
    if (c1 != c2) return c1 - c2;
    if (!c1) return 0;
  }
}
int VXMAPI STR_CmpiA(const char* a, const char* b) { return STR_ICmpA(a, b); }
int VXMAPI STR_CmpiW(const u16* a, const u16* b) { return CompareW(a, b, -1, WideLower); }
int VXMAPI STR_CmpiM(const char* a, const char* b) { return CompareM(a, b, -1, MbcToLower); }
int VXMAPI STR_ICmpM(const char* a, const char* b) { return CompareM(a, b, -1, MbcToLower); }
int VXMAPI STR_ICmpW(const u16* a, const u16* b) { return CompareW(a, b, -1, WideLower); }
int VXMAPI STR_CollA(const char* a, const char* b) { return Sign(std::strcmp(a, b)); }
int VXMAPI STR_CollM(const char* a, const char* b) { return CompareM(a, b, -1, Same); }
int VXMAPI STR_CollW(const u16* a, const u16* b) { return CompareW(a, b, -1, SameW); }
int VXMAPI STR_ICollA(const char* a, const char* b) { return Sign(STR_ICmpA(a, b)); }
int VXMAPI STR_ICollM(const char* a, const char* b) { return CompareM(a, b, -1, MbcToLower); }
int VXMAPI STR_ICollW(const u16* a, const u16* b) { return CompareW(a, b, -1, WideLower); }
int VXMAPI STR_NCmpM(const char* a, const char* b, size_t n) {
  return n ? CompareM(a, b, static_cast<long>(n), Same) : 0;
}
int VXMAPI STR_NCollA(const char* a, const char* b, size_t n) { return Sign(std::strncmp(a, b, n)); }
int VXMAPI STR_NCollM(const char* a, const char* b, size_t n) { return STR_NCmpM(a, b, n); }
int VXMAPI STR_NCollW(const u16* a, const u16* b, size_t n) {
  return n ? CompareW(a, b, static_cast<long>(n), SameW) : 0;
}
int VXMAPI STR_NICmpA(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int c1 = CH_ToLowerA(U(a)[i]), c2 = CH_ToLowerA(U(b)[i]);
    if (c1 != c2) return c1 - c2;
    if (!c1) return 0;
  }
  return 0;
}
int VXMAPI STR_NICmpM(const char* a, const char* b, size_t n) {
  return n ? CompareM(a, b, static_cast<long>(n), MbcToLower) : 0;
}
int VXMAPI STR_NICmpW(const u16* a, const u16* b, size_t n) {
  return n ? CompareW(a, b, static_cast<long>(n), WideLower) : 0;
}
int VXMAPI STR_NICollA(const char* a, const char* b, size_t n) { return Sign(STR_NICmpA(a, b, n)); }
int VXMAPI STR_NICollM(const char* a, const char* b, size_t n) { return STR_NICmpM(a, b, n); }
int VXMAPI STR_NICollW(const u16* a, const u16* b, size_t n) { return STR_NICmpW(a, b, n); }

int VXMAPI STR_CompareExA(const char* a, const char* b, uint32_t flags) {
  if (!flags) return Sign(std::strcmp(a, b));
  auto fold = [flags](const char* s) {
    // Read like strcmp reads it (a null string faults as it would there); a std::string made
    // from null would throw into a caller that knows no C++ instead.
    std::string t(s, std::strlen(s));
    if (flags & 1) {
      for (size_t i = 0; i < t.size(); ++i) {
        uchar c = static_cast<uchar>(t[i]);
        if (IsLead(c) && i + 1 < t.size()) {
          unsigned code = c << 8 | static_cast<uchar>(t[i + 1]);
          if (code >= 0x8260 && code <= 0x8279) t[i + 1] = static_cast<char>(t[i + 1] + 0x21);
          ++i;
        } else {
          t[i] = static_cast<char>(CH_ToLowerA(c));
        }
      }
    }
    if (flags & 2) {
      std::string w;
      for (size_t i = 0; i < t.size(); ++i) {
        uchar c = static_cast<uchar>(t[i]);
        if (IsLead(c) && i + 1 < t.size()) {
          unsigned half = CH_ToHalfWidthM(c << 8 | static_cast<uchar>(t[++i]));
          if (half > 0xFF && (half >> 8 == 0xDE || half >> 8 == 0xDF) && IsKanaLetter(half & 0xFF)) {
            w += static_cast<char>(half & 0xFF);
            w += static_cast<char>(half >> 8);
          } else {
            if (half > 0xFF) w += static_cast<char>(half >> 8);
            w += static_cast<char>(half);
          }
        } else {
          w += static_cast<char>(c);
        }
      }
      t.swap(w);
    }
    if (flags & 4) {
      std::string k;
      for (size_t i = 0; i < t.size(); ++i) {
        uchar c = static_cast<uchar>(t[i]);
        if (IsLead(c) && i + 1 < t.size()) {
          unsigned kata = MbcToKata(c << 8 | static_cast<uchar>(t[++i]));
          if (kata > 0xFF) k += static_cast<char>(kata >> 8);
          k += static_cast<char>(kata);
        } else {
          k += static_cast<char>(c);
        }
      }
      t.swap(k);
    }
    return t;
  };
  try {
    return Sign(std::strcmp(fold(a).c_str(), fold(b).c_str()));
  } catch (const std::bad_alloc&) {
    return Sign(std::strcmp(a, b));  // no room for the folded copies: the plain comparison
  }
}

int VXMAPI STR_CompareExW(const u16* a, const u16* b, int kind) {
  if (kind < 1 || kind > 7) return CompareW(a, b, -1, SameW);
  auto foldAt = [kind](const u16*& p) -> u16 {
    u16 c = *p;
    if (kind & 1) c = static_cast<u16>(CH_FullToLowerW(WideLower(c)));
    if (kind & 2) {
      bool consumed = false;
      c = FoldFullWidth(c, p[0] ? p[1] : 0, &consumed);
      if (consumed) ++p;
    }
    if (kind & 4) c = static_cast<u16>(CH_ToKatakanaW(c));
    if (*p) ++p;
    return c;
  };
  for (;;) {
    bool endA = !*a, endB = !*b;
    if (endA || endB) return endA && endB ? 0 : endA ? -1 : 1;
    u16 c1 = foldAt(a), c2 = foldAt(b);
    if (c1 != c2) return c1 < c2 ? -1 : 1;
  }
}

// Searches ------------------------------------------------------------------------------------------
char* VXMAPI STR_ChrA(const char* s, int c) { return const_cast<char*>(std::strchr(s, static_cast<uchar>(c))); }
char* VXMAPI STR_RChrA(const char* s, int c) {
  const char* found = nullptr;
  for (const char* p = s;; ++p) {
    if (static_cast<signed char>(*p) == c) found = p;
    if (!*p) break;
  }
  return const_cast<char*>(found);
}
char* VXMAPI STR_ChrM(const char* s, unsigned c) {
  for (const uchar* p = U(s); *p; p = Next(p))
    if (Code(p) == c) return const_cast<char*>(reinterpret_cast<const char*>(p));
  return nullptr;
}
char* VXMAPI STR_RChrM(const char* s, unsigned c) {
  const uchar* found = nullptr;
  const uchar* p = U(s);
  for (; *p; p = Next(p))
    if (Code(p) == c) found = p;
  if (c == 0) found = p;
  return const_cast<char*>(reinterpret_cast<const char*>(found));
}
u16* VXMAPI STR_ChrW(const u16* s, u16 c) {
  for (;; ++s) {
    if (*s == c) return const_cast<u16*>(s);
    if (!*s) return nullptr;
  }
}
u16* VXMAPI STR_RChrW(const u16* s, u16 c) {
  const u16* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return const_cast<u16*>(found);
  }
}
size_t VXMAPI STR_CSpnA(const char* s, const char* set) { return std::strcspn(s, set); }
size_t VXMAPI STR_CSpnW(const u16* s, const u16* set) {
  size_t i = 0;
  while (s[i] && !InSetW(s[i], set)) ++i;
  return i;
}
size_t VXMAPI STR_CSpnM(const char* s, const char* set) {
  const uchar* p = U(s);
  while (*p && !InSetM(Code(p), U(set))) p = Next(p);
  return static_cast<size_t>(p - U(s));
}
size_t VXMAPI STR_SpnA(const char* s, const char* set) { return std::strspn(s, set); }
size_t VXMAPI STR_SpnW(const u16* s, const u16* set) {
  size_t i = 0;
  while (s[i] && InSetW(s[i], set)) ++i;
  return i;
}
size_t VXMAPI STR_SpnM(const char* s, const char* set) {
  const uchar* p = U(s);
  while (*p && InSetM(Code(p), U(set))) p = Next(p);
  return static_cast<size_t>(p - U(s));
}
char* VXMAPI STR_SpnPA(const char* s, const char* set) {
  const char* p = s + std::strspn(s, set);
  return *p ? const_cast<char*>(p) : nullptr;
}
u16* VXMAPI STR_SpnPW(const u16* s, const u16* set) {
  const u16* p = s + STR_SpnW(s, set);
  return *p ? const_cast<u16*>(p) : nullptr;
}
char* VXMAPI STR_SpnPM(const char* s, const char* set) {
  const char* p = s + STR_SpnM(s, set);
  return *p ? const_cast<char*>(p) : nullptr;
}
char* VXMAPI STR_PBrkA(const char* s, const char* set) { return const_cast<char*>(std::strpbrk(s, set)); }
u16* VXMAPI STR_PBrkW(const u16* s, const u16* set) {
  for (; *s; ++s)
    if (InSetW(*s, set)) return const_cast<u16*>(s);
  return nullptr;
}
char* VXMAPI STR_PBrkM(const char* s, const char* set) {
  for (const uchar* p = U(s); *p; p = Next(p))
    if (InSetM(Code(p), U(set))) return const_cast<char*>(reinterpret_cast<const char*>(p));
  return nullptr;
}
char* VXMAPI STR_NPBrkA(const char* s, const char* set, size_t n) {
  for (size_t i = 0; i < n && s[i]; ++i)
    if (std::strchr(set, s[i])) return const_cast<char*>(s + i);
  return nullptr;
}
char* VXMAPI STR_NPBrkM(const char* s, const char* set, size_t n) {
  const uchar* p = U(s);
  for (size_t i = 0; i < n && *p; ++i, p = Next(p))
    if (InSetM(Code(p), U(set))) return const_cast<char*>(reinterpret_cast<const char*>(p));
  return nullptr;
}
u16* VXMAPI STR_NPBrkW(const u16* s, const u16* set, size_t n) {
  for (size_t i = 0; i < n && s[i]; ++i)
    if (InSetW(s[i], set)) return const_cast<u16*>(s + i);
  return nullptr;
}
char* VXMAPI STR_StrA(const char* s, const char* sub) { return const_cast<char*>(std::strstr(s, sub)); }
char* VXMAPI STR_StrM(const char* s, const char* sub) {
  size_t n = std::strlen(sub);
  for (const uchar* p = U(s);; p = Next(p)) {
    if (!std::strncmp(reinterpret_cast<const char*>(p), sub, n))
      return const_cast<char*>(reinterpret_cast<const char*>(p));
    if (!*p) return nullptr;
  }
}
u16* VXMAPI STR_StrW(const u16* s, const u16* sub) {
  size_t n = WLen(sub);
  for (;; ++s) {
    if (!STR_CompareUnitsW(s, sub, n)) return const_cast<u16*>(s);
    if (!*s) return nullptr;
  }
}

// In-place changes ------------------------------------------------------------------------------------
char* VXMAPI STR_UprA(char* s) {
  for (uchar* p = U(s); *p; ++p) *p = static_cast<uchar>(CH_ToUpperA(*p));
  return s;
}
char* VXMAPI STR_LwrA(char* s) {
  for (uchar* p = U(s); *p; ++p) *p = static_cast<uchar>(CH_ToLowerA(*p));
  return s;
}
u16* VXMAPI STR_UprW(u16* s) {
  for (u16* p = s; *p; ++p) *p = WideUpper(*p);
  return s;
}
u16* VXMAPI STR_LwrW(u16* s) {
  for (u16* p = s; *p; ++p) *p = WideLower(*p);
  return s;
}
static char* MapM(char* s, unsigned (*f)(unsigned)) {
  for (uchar* p = U(s); *p;) {
    uchar* q = const_cast<uchar*>(Next(p));
    unsigned c = f(Code(p));
    if (q - p == 2) {
      p[0] = static_cast<uchar>(c >> 8);
      p[1] = static_cast<uchar>(c);
    } else if (c < 0x100) {
      p[0] = static_cast<uchar>(c);
    }
    p = q;
  }
  return s;
}
char* VXMAPI STR_UprM(char* s) { return MapM(s, MbcToUpper); }
char* VXMAPI STR_LwrM(char* s) { return MapM(s, MbcToLower); }
char* VXMAPI STR_RevA(char* s) {
  std::reverse(s, s + std::strlen(s));
  return s;
}
u16* VXMAPI STR_RevW(u16* s) {
  std::reverse(s, s + WLen(s));
  return s;
}
char* VXMAPI STR_RevM(char* s) {
  // Reverse the bytes, then put every pair back in order.
  size_t n = std::strlen(s);
  std::string order;
  for (const uchar* p = U(s); *p;) {
    const uchar* q = Next(p);
    order.insert(0, reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
    p = q;
  }
  std::memcpy(s, order.data(), n);
  return s;
}
char* VXMAPI STR_SetA(char* s, int c) {
  for (char* p = s; *p; ++p) *p = static_cast<char>(c);
  return s;
}
u16* VXMAPI STR_SetW(u16* s, u16 c) {
  for (u16* p = s; *p; ++p) *p = c;
  return s;
}
char* VXMAPI STR_NSetA(char* s, int c, size_t n) {
  for (size_t i = 0; i < n && s[i]; ++i) s[i] = static_cast<char>(c);
  return s;
}
u16* VXMAPI STR_NSetW(u16* s, u16 c, size_t n) {
  for (size_t i = 0; i < n && s[i]; ++i) s[i] = c;
  return s;
}
// The run-time's _mbsnset / _mbsset: a double-byte value that would take the last byte alone
// leaves a space there instead.
char* VXMAPI STR_NSetM(char* s, unsigned c, size_t n) {
  uchar* p = U(s);
  for (size_t i = 0; i < n && *p; ++i) {
    if (c > 0xFF) {
      if (!p[1]) {
        *p = ' ';
        break;
      }
      p = U(PutCodeM(reinterpret_cast<char*>(p), c));
    } else {
      const uchar* q = Next(p);
      *p++ = static_cast<uchar>(c);
      while (p < q) *p++ = static_cast<uchar>(c == 0 ? 0 : ' ');
    }
  }
  return s;
}
char* VXMAPI STR_SetM(char* s, unsigned c) { return STR_NSetM(s, c, static_cast<size_t>(-1)); }

// Tokens ------------------------------------------------------------------------------------------
char* VXMAPI STR_TokA(char* s, const char* delims) {
  if (s) g_tokA = s;
  if (!g_tokA) return nullptr;
  char* start = g_tokA + std::strspn(g_tokA, delims);
  if (!*start) {
    g_tokA = nullptr;
    return nullptr;
  }
  char* end = start + std::strcspn(start, delims);
  if (*end) {
    *end = 0;
    g_tokA = end + 1;
  } else {
    g_tokA = nullptr;
  }
  return start;
}
u16* VXMAPI STR_TokW(u16* s, const u16* delims) {
  if (s) g_tokW = s;
  if (!g_tokW) return nullptr;
  u16* start = g_tokW + STR_SpnW(g_tokW, delims);
  if (!*start) {
    g_tokW = nullptr;
    return nullptr;
  }
  u16* end = start + STR_CSpnW(start, delims);
  if (*end) {
    *end = 0;
    g_tokW = end + 1;
  } else {
    g_tokW = nullptr;
  }
  return start;
}
char* VXMAPI STR_TokM(char* s, const char* delims) {
  if (s) g_tokM = s;
  if (!g_tokM) return nullptr;
  char* start = g_tokM + STR_SpnM(g_tokM, delims);
  if (!*start) {
    g_tokM = nullptr;
    return nullptr;
  }
  char* end = start + STR_CSpnM(start, delims);
  if (*end) {
    uchar* after = const_cast<uchar*>(Next(U(end)));
    std::memset(end, 0, static_cast<size_t>(after - U(end)));
    g_tokM = reinterpret_cast<char*>(after);
  } else {
    g_tokM = nullptr;
  }
  return start;
}

size_t VXMAPI STR_XfrmA(char* dst, const char* src, size_t n) {
  size_t len = std::strlen(src);
  if (len < n) std::memcpy(dst, src, len + 1);
  return len;
}
size_t VXMAPI STR_XfrmW(u16* dst, const u16* src, size_t n) {
  size_t len = WLen(src);
  if (len < n) std::memcpy(dst, src, (len + 1) * sizeof(u16));
  return len;
}

// Positions ---------------------------------------------------------------------------------------
char* VXMAPI STR_DecA(const char*, const char* pos) { return const_cast<char*>(pos - 1); }
u16* VXMAPI STR_DecW(const u16*, const u16* pos) { return const_cast<u16*>(pos - 1); }
char* VXMAPI STR_DecM(const char* start, const char* pos) {
  if (pos <= start) return nullptr;
  const uchar* p = U(start);
  const uchar* prev = p;
  while (p < U(pos)) {
    prev = p;
    p = p + (IsLead(*p) ? 2 : 1);
  }
  return const_cast<char*>(reinterpret_cast<const char*>(prev));
}
char* VXMAPI STR_IncA(const char* p) { return const_cast<char*>(p + 1); }
u16* VXMAPI STR_IncW(const u16* p) { return const_cast<u16*>(p + 1); }
char* VXMAPI STR_IncM(const char* p) { return const_cast<char*>(reinterpret_cast<const char*>(Next(U(p)))); }
char* VXMAPI STR_NIncA(const char* p, size_t n) { return const_cast<char*>(p + n); }
u16* VXMAPI STR_NIncW(const u16* p, size_t n) { return const_cast<u16*>(p + n); }
char* VXMAPI STR_NIncM(const char* s, size_t n) {
  if (!s) return nullptr;
  const uchar* p = U(s);
  for (size_t i = 0; i < n && *p; ++i) p = Next(p);
  return const_cast<char*>(reinterpret_cast<const char*>(p));
}
size_t VXMAPI STR_NCntA(const char* s, size_t n) {
  size_t len = std::strlen(s);
  return len < n ? len : n;
}
size_t VXMAPI STR_NCntW(const u16* s, size_t n) {
  size_t len = WLen(s);
  return len < n ? len : n;
}
size_t VXMAPI STR_NCntM(const char* s, size_t n) {
  size_t len = STR_LenM(s);
  return len < n ? len : n;
}
int VXMAPI STR_NextCA(const char* p) { return static_cast<signed char>(*p); }
unsigned VXMAPI STR_NextCW(const u16* p) { return *p; }
unsigned VXMAPI STR_NextCM(const char* p) { return Code(U(p)); }

char* VXMAPI STR_NextCharA(const char* p) { return const_cast<char*>(p + 1); }
char* VXMAPI STR_NextCharM(const char* p) {
  return const_cast<char*>(p + (IsLead(static_cast<uchar>(*p)) ? 2 : 1));
}
u16* VXMAPI STR_NextCharW(const u16* p) { return const_cast<u16*>(p + 1); }
char* VXMAPI STR_AdvanceA(const char* s, size_t n) { return const_cast<char*>(s + n); }
char* VXMAPI STR_AdvanceM(const char* s, size_t n) { return STR_NIncM(s, n); }
u16* VXMAPI STR_AdvanceW(const u16* s, size_t n) { return const_cast<u16*>(s + n); }
char* VXMAPI STR_CharPtrA(const char* s, size_t limit) {
  size_t pos = 0;
  while (s[pos] && pos + 1 < limit) pos += IsLead(static_cast<uchar>(s[pos])) ? 2 : 1;
  return const_cast<char*>(s + pos);
}
// The last character boundary whose character lies wholly inside the first limit bytes.
char* VXMAPI STR_CharPtrM(const char* s, size_t limit) {
  const uchar* p = U(s);
  while (*p) {
    const uchar* q = Next(p);
    if (static_cast<size_t>(q - U(s)) > limit) break;
    p = q;
  }
  return const_cast<char*>(reinterpret_cast<const char*>(p));
}
u16* VXMAPI STR_CharPtrW(const u16* s, size_t index) { return const_cast<u16*>(s + index); }
char* VXMAPI STR_LastCharPtrA(const char* s, size_t n) { return const_cast<char*>(n ? s + n - 1 : s); }
char* VXMAPI STR_LastCharPtrM(const char* s, size_t pos) {
  const uchar* p = U(s);
  const uchar* last = p;
  while (*p && static_cast<size_t>(p - U(s)) <= pos) {
    last = p;
    p = Next(p);
  }
  return const_cast<char*>(reinterpret_cast<const char*>(last));
}
u16* VXMAPI STR_LastCharPtrW(const u16* s, size_t n) {
  // n counts bytes; the start of the last whole unit inside them (the string for n below 2).
  const char* base = reinterpret_cast<const char*>(s);
  if (n < 2) return const_cast<u16*>(s);
  return reinterpret_cast<u16*>(const_cast<char*>(base + ((n & 1) ? n - 3 : n - 2)));
}
char* VXMAPI STR_PosPtrA(const char* s, size_t pos) { return const_cast<char*>(s + pos); }
char* VXMAPI STR_PosPtrM(const char* s, size_t pos) { return STR_LastCharPtrM(s, pos); }
char* VXMAPI STR_NextPosA(const char* s, size_t pos, size_t* index) {
  *index = pos + 1;
  return const_cast<char*>(s + pos + 1);
}
char* VXMAPI STR_NextPosM(const char* s, size_t pos, size_t* index) {
  const char* here = STR_LastCharPtrM(s, pos);
  const char* next = *here ? reinterpret_cast<const char*>(Next(U(here))) : here;
  *index = static_cast<size_t>(next - s);
  return const_cast<char*>(next);
}
char* VXMAPI STR_PrevPosA(const char* s, size_t pos, size_t* index) {
  if (pos == 0) return const_cast<char*>(s);
  *index = pos - 1;
  return const_cast<char*>(s + pos - 1);
}
char* VXMAPI STR_PosCharM(const char* s, size_t pos, size_t* count) {
  const uchar* p = U(s);
  const uchar* last = p;
  size_t n = 0;
  while (*p && static_cast<size_t>(p - U(s)) <= pos) {
    last = p;
    ++n;
    p = Next(p);
  }
  *count = n;
  return const_cast<char*>(reinterpret_cast<const char*>(last));
}
int VXMAPI STR_ByteTypeAtM(const char* s, uint16_t offset) { return CH_ByteTypeM(s + offset); }
int VXMAPI STR_EndCharA(const char* s) { return static_cast<uchar>(s[std::strlen(s)]); }
int VXMAPI STR_EndCharW(const u16* s) { return s[WLen(s)]; }

// Blanks and file names --------------------------------------------------------------------------------
char* VXMAPI STR_SkipBlanksA(const char* s) {
  while (BlankA(static_cast<uchar>(*s))) ++s;
  return *s ? const_cast<char*>(s) : nullptr;
}
char* VXMAPI STR_SkipBlanksM(const char* s) {
  const uchar* p = U(s);
  while (BlankM(p)) p = Next(p);
  return *p ? const_cast<char*>(reinterpret_cast<const char*>(p)) : nullptr;
}
u16* VXMAPI STR_SkipBlanksW(const u16* s) {
  while (BlankW(*s)) ++s;
  return *s ? const_cast<u16*>(s) : nullptr;
}
char* VXMAPI STR_LastNonBlankA(const char* s) {
  const char* last = nullptr;
  for (const char* p = s; *p; ++p)
    if (!BlankA(static_cast<uchar>(*p))) last = p;
  return const_cast<char*>(last);
}
char* VXMAPI STR_LastNonBlankM(const char* s) {
  const uchar* last = nullptr;
  for (const uchar* p = U(s); *p; p = Next(p))
    if (!BlankM(p)) last = p;
  return const_cast<char*>(reinterpret_cast<const char*>(last));
}
u16* VXMAPI STR_LastNonBlankW(const u16* s) {
  const u16* last = nullptr;
  for (const u16* p = s; *p; ++p)
    if (!BlankW(*p)) last = p;
  return const_cast<u16*>(last);
}
char* VXMAPI STR_TrimA(char* s) {
  char* p = STR_SkipBlanksA(s);
  if (!p) return s;
  char* q = STR_LastNonBlankA(p);
  q[1] = 0;
  return p;
}
char* VXMAPI STR_TrimM(char* s) {
  char* p = STR_SkipBlanksM(s);
  char* q = STR_LastNonBlankM(s);
  if (q) *const_cast<uchar*>(Next(U(q))) = 0;
  return p ? p : s;
}
u16* VXMAPI STR_TrimW(u16* s) {
  u16* p = STR_SkipBlanksW(s);
  u16* q = STR_LastNonBlankW(s);
  if (q) q[1] = 0;
  return p ? p : s;
}
char* VXMAPI STR_FileNamePartA(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return const_cast<char*>(slash ? slash + 1 : path);
}
char* VXMAPI STR_FileNamePartM(const char* path) {
  const uchar* part = U(path);
  for (const uchar* p = U(path); *p; p = Next(p))
    if (*p == '\\') part = p + 1;
  return const_cast<char*>(reinterpret_cast<const char*>(part));
}
u16* VXMAPI STR_FileNamePartW(const u16* path) {
  const u16* part = path;
  for (const u16* p = path; *p; ++p)
    if (*p == '\\') part = p + 1;
  return const_cast<u16*>(part);
}

// Numbers as text --------------------------------------------------------------------------------
u16* VXMAPI STR_FormatIntW(int n, u16* buffer, int32_t value) {
  if (n <= 0) return buffer;
  for (int i = 0; i < n; ++i) buffer[i] = ' ';
  bool negative = value < 0;
  unsigned long long mag =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // A negative number keeps one position for its sign, so nothing is written before buffer.
  int room = negative ? n - 1 : n;
  int pos = n;
  do {
    if (n - pos >= room) break;
    buffer[--pos] = static_cast<u16>('0' + mag % 10);
    mag /= 10;
  } while (mag);
  if (negative) buffer[--pos] = '-';
  return buffer + pos;
}

char* VXMAPI STR_DoubleToTextA(double value, int digits, char* out) {
  char work[32];
  std::snprintf(work, sizeof work, "%.*g", digits, value);
  // The run-time writes three exponent digits; some write two.
  if (char* e = std::strpbrk(work, "eE")) {
    if ((e[1] == '+' || e[1] == '-') && std::strlen(e + 2) == 2) {
      std::memmove(e + 3, e + 2, 3);
      e[2] = '0';
    }
  }
  work[25] = 0;
  std::string text, counted;
  const char* p = work;
  bool minus = false;
  if (*p == '-') {
    minus = true;
    text += *p++;
  }
  while (*p && *p != '.' && *p != 'e' && *p != 'E') {
    counted += *p;
    text += *p++;
  }
  if (*p == '.') {
    ++p;
    if (*p >= '0' && *p <= '9') {
      text += '.';
      while (*p && *p != 'e' && *p != 'E') {
        counted += *p;
        text += *p++;
      }
    }
  }
  if (*p == 'e' || *p == 'E') {
    if (p[1] == '-' && p[2] == '0' && p[3] == '0' && p[4] >= '2' && p[4] <= '4' && !p[5]) {
      text = minus ? "-" : "";
      text += "0.";
      text.append(static_cast<size_t>(p[4] - '1'), '0');
      size_t start = (!counted.empty() && counted[0] == '0') ? 1 : 0;
      text += counted.substr(start);
    } else if (p[1] == '+' && p[2] == '0' && p[3] == '1' && p[4] == '4' && !p[5]) {
      text = minus ? "-" : "";
      text += counted;
      if (counted.size() < 15) text.append(15 - counted.size(), '0');
    } else {
      text += p;
    }
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

u16* VXMAPI STR_DoubleToTextW(double value, int digits, u16* buffer) {
  char text[40];
  STR_DoubleToTextA(value, digits, text);
  int len = static_cast<int>(std::strlen(text)) + 1;
  STR_MultiByteToWideW(text, len, buffer, len, nullptr);
  return buffer;
}

// The conversion pair over the text display library (the project's own table natively).
int VXMAPI STR_MultiByteToWideW(const char* src, int len, u16* dst, int size, void* font) {
  return MbToWide(src, len, dst, size, font);
}
int VXMAPI STR_WideToMultiByteA(const u16* src, int len, char* dst, int size, void* font) {
  return WideToMb(src, len, dst, size, font);
}

}  // extern "C"

extern "C" {

// The run-time's text of an error number, and of errno after the caller's message.
char* VXMAPI STR_ErrorA(int number) { return std::strerror(number); }
char* VXMAPI STR_ErrorMsgA(const char* message) {
  static char text[256];
  int number = errno;
  if (message && *message)
    std::snprintf(text, sizeof text, "%s: %s\n", message, std::strerror(number));
  else
    std::snprintf(text, sizeof text, "%s\n", std::strerror(number));
  return text;
}

}  // extern "C"
