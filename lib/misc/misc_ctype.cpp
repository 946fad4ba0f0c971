#include "lib/misc/misc_ctype.h"

#include "lib/misc/misc_kana.h"
#include "platform/cp932.h"

namespace ovra::misc {

int ByteCtype(int c) {
  unsigned b = static_cast<unsigned char>(c);
  if (b >= 0x80) return 0;
  if (b < 0x20 || b == 0x7F) {
    int bits = kCntrl;
    if (b >= 9 && b <= 13) bits |= kSpace;
    if (b == 9) bits |= kBlank;
    return bits;
  }
  if (b == ' ') return kSpace | kBlank;
  if (b >= '0' && b <= '9') return kDigit | kHex;
  if (b >= 'A' && b <= 'Z') return kUpper | kAlpha | ((b <= 'F') ? kHex : 0);
  if (b >= 'a' && b <= 'z') return kLower | kAlpha | ((b <= 'f') ? kHex : 0);
  return kPunct;
}

int WideCtype(char16_t c) {
  if (c < 0x80) return ByteCtype(c);
  if (c < 0xA0) return kCntrl;
  if (c == 0xA0) return kSpace | kBlank;
  if (c < 0xC0) return (c == 0xAA || c == 0xB5 || c == 0xBA) ? kAlpha | kLower : kPunct;
  if (c == 0xD7 || c == 0xF7) return kPunct;
  if (c < 0xDF) return kAlpha | kUpper;
  if (c <= 0xFF) return kAlpha | kLower;
  if (c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029)
    return kSpace | kBlank;
  if (c >= 0xFF10 && c <= 0xFF19) return kDigit;
  if (c >= 0xFF21 && c <= 0xFF3A) return kAlpha | kUpper;
  if (c >= 0xFF41 && c <= 0xFF5A) return kAlpha | kLower;
  if ((c >= 0xFF01 && c <= 0xFF65) || (c >= 0xFFE0 && c <= 0xFFEE)) return kPunct;
  if ((c >= 0x2010 && c <= 0x2BFF) || (c >= 0x3001 && c <= 0x303F) || c == 0x30FB ||
      c == 0x309B || c == 0x309C)
    return kPunct;
  if (c >= 0xD800 && c <= 0xDFFF) return 0;
  if (c >= 0xE000 && c <= 0xF8FF) return 0;
  return kAlpha;
}

char16_t WideLower(char16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

char16_t WideUpper(char16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

bool IsLead(uint8_t b) { return platform::cp932::IsLeadByte(b); }
bool IsTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool IsKanaLetter(uint8_t b) { return b >= 0xA6 && b <= 0xDF; }
bool IsKanaPunct(uint8_t b) { return b >= 0xA1 && b <= 0xA5; }

bool MbcIsLegal(unsigned c) { return c <= 0xFFFF && IsLead(c >> 8) && IsTrail(c & 0xFF); }
bool MbcIsHira(unsigned c) { return c >= 0x829F && c <= 0x82F1; }
bool MbcIsKata(unsigned c) { return c >= 0x8340 && c <= 0x8396 && c != 0x837F; }
bool MbcIsL0(unsigned c) { return MbcIsLegal(c) && c >= 0x8140 && c <= 0x889E; }
bool MbcIsL1(unsigned c) { return MbcIsLegal(c) && c >= 0x889F && c <= 0x9872; }
bool MbcIsL2(unsigned c) { return MbcIsLegal(c) && c >= 0x989F && c <= 0xEAA4; }
bool MbcIsSymbol(unsigned c) { return c >= 0x8141 && c <= 0x81AC && c != 0x817F; }

unsigned MbcToHira(unsigned c) {
  if (c < 0x8340 || c > 0x8393 || c == 0x837F) return c;
  return 0x829F + (c - 0x8340) - (c > 0x837F ? 1 : 0);
}

unsigned MbcToKata(unsigned c) {
  if (!MbcIsHira(c)) return c;
  unsigned k = 0x8340 + (c - 0x829F);
  return k >= 0x837F ? k + 1 : k;
}

unsigned MbcToLower(unsigned c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0x8260 && c <= 0x8279) return c + 0x21;
  return c;
}

unsigned MbcToUpper(unsigned c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0x8281 && c <= 0x829A) return c - 0x21;
  return c;
}

unsigned MbcToMbb(unsigned c) {
  if (c < 0x100 || !MbcIsLegal(c)) return c;
  char16_t u = platform::cp932::DecodeChar(static_cast<uint16_t>(c));
  if (!u) return c;
  uint32_t half = HalfWidthOf(u);
  if (half >> 16) return c;  // needs a mark: no one-byte form
  int b = platform::cp932::EncodeChar(static_cast<char16_t>(half));
  if (b <= 0 || b > 0xFF || static_cast<char16_t>(half) == u) return c;
  return static_cast<unsigned>(b);
}

unsigned MbbToMbc(unsigned c) {
  if (c > 0xFF) return c;
  char16_t u = platform::cp932::DecodeChar(static_cast<uint16_t>(c));
  if (c < 0x20 || c == 0x7F || !u || (c >= 0x80 && c < 0xA1) || c > 0xDF) return c;
  char16_t full = FullWidthOf(u);
  int code = platform::cp932::EncodeChar(full);
  return code > 0xFF ? static_cast<unsigned>(code) : c;
}

unsigned JisToSjis(unsigned c) {
  unsigned hi = (c >> 8) & 0xFF, lo = c & 0xFF;
  if (c > 0xFFFF || hi < 0x21 || hi > 0x7E || lo < 0x21 || lo > 0x7E) return 0;
  if (hi & 1) {
    lo += 0x1F;
    if (lo >= 0x7F) ++lo;
  } else {
    lo += 0x7E;
  }
  hi = ((hi - 0x21) >> 1) + 0x81;
  if (hi > 0x9F) hi += 0x40;
  return hi << 8 | lo;
}

unsigned SjisToJis(unsigned c) {
  if (!MbcIsLegal(c)) return 0;
  unsigned hi = c >> 8, lo = c & 0xFF;
  if (hi > 0xEF) return 0;
  hi -= hi <= 0x9F ? 0x71 : 0xB1;
  hi = hi * 2 + 1;
  if (lo > 0x7F) --lo;
  if (lo >= 0x9E) {
    ++hi;
    lo -= 0x7D;
  } else {
    lo -= 0x1F;
  }
  return hi << 8 | lo;
}

unsigned ReadMbc(const unsigned char* p, int* bytes) {
  if (IsLead(p[0]) && p[1]) {
    *bytes = 2;
    return p[0] << 8 | p[1];
  }
  *bytes = 1;
  return p[0];
}

}  // namespace ovra::misc
