/*
 * Converts Japanese text between single-byte reading codes and half-width and full-width UTF-16,
 * and sorts characters into classes. The reading byte is the common middle form: kKanaTable turns
 * a katakana into a byte plus an optional mark, and hiragana reaches the same table by a fixed
 * shift. GetCharClass packs that byte together with a class byte; ConvertWidthChar unpacks the
 * value, decides by class, and rebuilds the character in the other width, while ConvertWidthString
 * applies this along a string. ClassifyChars stores the same class bytes beside code page 932
 * findings. The symbol pairings chosen by pairFlags are spelled out separately in ToFullWidthChar,
 * ToHalfWidthChar and GetCharClass, so a change to one must be matched in the others.
 */
#include "common/char_conv.h"

#include <cstring>

#include "common/usable_count.h"
#include "platform/cp932.h"

namespace ovra::core {
namespace {

// Class byte zero with the code of a space in the low byte. With no group bit set,
// ConvertWidthChar falls through all its branches and returns such a character unchanged.
constexpr uint32_t kNoClass = 0x20;

constexpr uint32_t ClassValue(uint8_t cls, uint16_t code) {
  return (static_cast<uint32_t>(cls) << 16) | code;
}

// Half-width katakana of U+30A1-U+30FA as reading bytes, a voiced (0xDE) or semi-voiced (0xDF)
// mark in the high byte. The five rows of the extra kana hold the dictionary engine's
// substitutes; the conversion engine's codes are patched in by KanaCode.
constexpr uint16_t kKanaTable[90] = {
    0x00A7, 0x00B1, 0x00A8, 0x00B2, 0x00A9, 0x00B3, 0x00AA, 0x00B4,  // ァアィイゥウェエ
    0x00AB, 0x00B5, 0x00B6, 0xDEB6, 0x00B7, 0xDEB7, 0x00B8, 0xDEB8,  // ォオカガキギクグ
    0x00B9, 0xDEB9, 0x00BA, 0xDEBA, 0x00BB, 0xDEBB, 0x00BC, 0xDEBC,  // ケゲコゴサザシジ
    0x00BD, 0xDEBD, 0x00BE, 0xDEBE, 0x00BF, 0xDEBF, 0x00C0, 0xDEC0,  // スズセゼソゾタダ
    0x00C1, 0xDEC1, 0x00AF, 0x00C2, 0xDEC2, 0x00C3, 0xDEC3, 0x00C4,  // チヂッツヅテデト
    0xDEC4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0xDECA,  // ドナニヌネノハバ
    0xDFCA, 0x00CB, 0xDECB, 0xDFCB, 0x00CC, 0xDECC, 0xDFCC, 0x00CD,  // パヒビピフブプヘ
    0xDECD, 0xDFCD, 0x00CE, 0xDECE, 0xDFCE, 0x00CF, 0x00D0, 0x00D1,  // ベペホボポマミム
    0x00D2, 0x00D3, 0x00AC, 0x00D4, 0x00AD, 0x00D5, 0x00AE, 0x00D6,  // メモャヤュユョヨ
    0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DC, 0x00B2,  // ラリルレロヮワヰ
    0x00B4, 0x00A6, 0x00DD, 0xDEB3, 0x00B6, 0x00B9, 0xDEDC, 0xDEB2,  // ヱヲンヴヵヶヷヸ
    0xDEB4, 0xDEA6,                                                  // ヹヺ
};

constexpr char16_t kKatakanaFirst = 0x30A1;
// U+30FA minus U+30A1 is 89, the last index of the 90-entry kKanaTable, so widening this range
// means extending the table too.
constexpr char16_t kKatakanaLast = 0x30FA;
constexpr char16_t kHiraganaFirst = 0x3041;
constexpr char16_t kHiraganaLast = 0x3094;
// Distance from a hiragana to its katakana. The last accepted hiragana, U+3094, lands on U+30F4,
// still inside the table.
constexpr char16_t kHiraToKata = 0x60;

// Katakana c (U+30A1-U+30FA) as the chosen build reads it.
uint16_t KanaCode(char16_t c, KanaTable table) {
  // The table stores substitutes for these five, for example 0xB6 for ヵ, which would make it the
  // same as カ. The conversion build needs them distinct, so they are answered before the lookup.
  if (table == kConversion) {
    switch (c) {
      case 0x30EE: return kReadSmallWa;  // ヮ
      case 0x30F0: return kReadWi;       // ヰ
      case 0x30F1: return kReadWe;       // ヱ
      case 0x30F5: return kReadSmallKa;  // ヵ
      case 0x30F6: return kReadSmallKe;  // ヶ
      default: break;
    }
  }
  // There is no bounds check here. The caller must pass U+30A1 to U+30FA, as both kana branches of
  // GetCharClass do.
  return kKanaTable[c - kKatakanaFirst];
}

// Hiragana of half-width U+FF66-U+FF9D (the U+FF70 row, ｰ, is handled before the table).
constexpr char16_t kHalfToHiragana[56] = {
    0x3092, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3083, 0x3085,  // ｦｧｨｩｪｫｬｭ
    0x3087, 0x3063, 0x30FC, 0x3042, 0x3044, 0x3046, 0x3048, 0x304A,  // ｮｯｰｱｲｳｴｵ
    0x304B, 0x304D, 0x304F, 0x3051, 0x3053, 0x3055, 0x3057, 0x3059,  // ｶｷｸｹｺｻｼｽ
    0x305B, 0x305D, 0x305F, 0x3061, 0x3064, 0x3066, 0x3068, 0x306A,  // ｾｿﾀﾁﾂﾃﾄﾅ
    0x306B, 0x306C, 0x306D, 0x306E, 0x306F, 0x3072, 0x3075, 0x3078,  // ﾆﾇﾈﾉﾊﾋﾌﾍ
    0x307B, 0x307E, 0x307F, 0x3080, 0x3081, 0x3082, 0x3084, 0x3086,  // ﾎﾏﾐﾑﾒﾓﾔﾕ
    0x3088, 0x3089, 0x308A, 0x308B, 0x308C, 0x308D, 0x308F, 0x3093,  // ﾖﾗﾘﾙﾚﾛﾜﾝ
};

// Extra kana codes 0xE0-0xE4: hiragana and katakana output, and the half-width substitute.
constexpr char16_t kExtraHiragana[5] = {0x3090, 0x3091, 0x30F5, 0x30F6, 0x308E};
constexpr char16_t kExtraKatakana[5] = {0x30F0, 0x30F1, 0x30F5, 0x30F6, 0x30EE};
// Like the two arrays above, indexed by code minus kReadWi, so the order must follow the codes:
// 0xE2 gives index 2, which is 0xB6 (ｶ).
constexpr uint8_t kExtraSubstitute[5] = {0xB2, 0xB4, 0xB6, 0xB9, 0xDC};

// Guards each index into the five-element extra arrays; kReadWi to kReadSmallWa must stay
// consecutive for the subtraction to work.
bool IsExtraKana(uint8_t b) { return b >= kReadWi && b <= kReadSmallWa; }

// Reading-byte ranges of the kana that take marks.
bool TakesVoiced(uint8_t b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
bool TakesSemiVoiced(uint8_t b) { return b >= 0xCA && b <= 0xCE; }
// Kept out of TakesVoiced because its voiced form is not the next code point after the plain kana:
// う is U+3046 but ゔ is U+3094. Callers handle it separately.
constexpr uint8_t kReadU = 0xB3;  // ｳ

bool InSymbolList(const char* list, uint8_t code) {
  if (list == nullptr || code == 0) return false;
  for (int i = 0; i < kMaxWidthSymbols && list[i] != 0; ++i) {
    // The cast matters where char is signed: a listed 0xA1 would otherwise compare as a negative
    // number and never equal the code.
    if (static_cast<uint8_t>(list[i]) == code) return true;
  }
  return false;
}

uint8_t ClassByte(uint32_t value) { return static_cast<uint8_t>(value >> 16); }

}  // namespace

bool IsSjisLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

bool IsVoicedPair(uint8_t kana, uint8_t next, int noVu) {
  // noVu affects only ｳ. KanaKeyBytesToKana sets it for hiragana, so 0xB3 0xDE stays two
  // characters there, while ConvertWidthChar passes 0 and gets the single ヴ.
  if (next == kVoicedMark) return TakesVoiced(kana) || (kana == kReadU && noVu == 0);
  if (next == kSemiVoicedMark) return TakesSemiVoiced(kana);
  return false;
}

char16_t HalfByteToChar(uint8_t b) {
  if (b >= 0x21 && b <= 0x7E) return b;
  // The offset maps 0xA1 to U+FF61 and 0xDF to U+FF9F. The extra kana codes lie above this range
  // and would come out as spaces, which is why ConvKanaKeyChar substitutes them first.
  if (b >= 0xA1 && b <= 0xDF) return static_cast<char16_t>(b + 0xFEC0);
  return 0x0020;
}

char16_t ConvKanaKeyChar(uint8_t b) {
  if (IsExtraKana(b)) b = kExtraSubstitute[b - kReadWi];
  return HalfByteToChar(b);
}

char16_t ToFullWidthChar(char16_t c, unsigned kind, uint16_t pairFlags) {
  // Answered before the table because the katakana shift below would move U+30FC to an unrelated
  // code point.
  if (c == 0xFF70) return 0x30FC;
  if (c >= 0xFF66 && c <= 0xFF9D) {
    // Undoes the offset of HalfByteToChar, so the mark tests can work on reading bytes: U+FF76
    // becomes 0xB6.
    const uint8_t read = static_cast<uint8_t>(c - 0xFEC0);
    char16_t kana = kHalfToHiragana[c - 0xFF66];
    // A mark on a kana that has no such form is ignored, rather than shifting it onto the
    // neighbouring code point (ｱ + voiced must stay ア, not become ィ).
    if ((kind & kKindVoiced) != 0 && (TakesVoiced(read) || read == kReadU)) {
      // In Unicode the voiced form directly follows the plain kana and the semi-voiced one comes
      // after that: は U+306F, ば U+3070, ぱ U+3071. Hence +1 here and +2 below, with ｳ as the
      // exception.
      kana = read == kReadU ? char16_t{0x3094} : static_cast<char16_t>(kana + 1);
    } else if ((kind & kKindSemiVoiced) != 0 && TakesSemiVoiced(read)) {
      kana = static_cast<char16_t>(kana + 2);
    }
    // The table holds hiragana, so katakana is the default result and is reached by the shift.
    // This runs after the mark step, so ゔ U+3094 correctly becomes ヴ U+30F4.
    if ((kind & kKindHiragana) == 0) kana = static_cast<char16_t>(kana + kHiraToKata);
    return kana;
  }
  switch (c) {
    case 0xFF61: return 0x3002;  // 。
    case 0xFF62: return 0x300C;  // 「
    case 0xFF63: return 0x300D;  // 」
    case 0xFF64: return 0x3001;  // 、
    case 0xFF65: return 0x30FB;  // ・
    case 0xFF9E: return 0x309B;  // ゛
    case 0xFF9F: return 0x309C;  // ゜
    case 0x0020: return 0x3000;
    case 0x0022: return 0x201D;
    case 0x0027: return 0x2019;
    case 0x005C: return 0xFFE5;
    // The three flag-dependent symbols. ToHalfWidthChar accepts just the partner chosen here, so a
    // converted symbol finds its way back under the same flags.
    case 0x007E: return (pairFlags & kPairTilde) != 0 ? 0xFF5E : 0xFFE3;
    case 0x0060: return (pairFlags & kPairGrave) != 0 ? 0x2018 : 0xFF40;
    case 0x002A: return (pairFlags & kPairAsterisk) != 0 ? 0x203B : 0xFF0A;
    default: break;
  }
  // DEL is not printable and has no full-width form.
  if (c >= 0x21 && c <= 0x7E) return static_cast<char16_t>(c + 0xFEE0);
  return c;
}

char16_t HalfKanaToFull(uint16_t byteAndMark, unsigned kind, uint16_t pairFlags) {
  const uint8_t mark = static_cast<uint8_t>(byteAndMark >> 8);
  if (mark == kVoicedMark) kind |= kKindVoiced;
  if (mark == kSemiVoicedMark) kind |= kKindSemiVoiced;
  return ToFullWidthChar(HalfByteToChar(static_cast<uint8_t>(byteAndMark)), kind, pairFlags);
}

uint32_t ToHalfWidthChar(char16_t c, int hiragana, uint16_t pairFlags) {
  // The flag tells the caller that no conversion took place, unlike a full-width character without
  // a half-width form, which comes back bare.
  if (c < 0x80 || (c >= 0xFF60 && c <= 0xFF9F)) return kHalfAlready | c;

  const bool isHira = hiragana != 0 && c >= kHiraganaFirst && c <= kHiraganaLast;
  // Stops at ヴ rather than kKatakanaLast. ヵ and ヶ would otherwise be turned into the table's
  // substitutes ｶ and ｹ and lose their identity; ConvertWidthChar does accept that loss.
  const bool isKata = c >= kKatakanaFirst && c <= 0x30F4;
  if (isHira || isKata) {
    const char16_t kata = isHira ? static_cast<char16_t>(c + kHiraToKata) : c;
    // ヮ ヰ ヱ have no half-width letter of their own.
    if (kata == 0x30EE || kata == 0x30F0 || kata == 0x30F1) return c;
    // For ガ, U+30AC, the index is 11 and the entry 0xDEB6. The low byte gives U+FF76 and the high
    // byte sets the voiced flag, so the result is 0x0100FF76; the caller has to write the mark
    // itself.
    const uint16_t code = kKanaTable[kata - kKatakanaFirst];
    uint32_t r = static_cast<uint32_t>(HalfByteToChar(static_cast<uint8_t>(code)));
    if ((code >> 8) == kVoicedMark) r |= kHalfNeedsVoiced;
    if ((code >> 8) == kSemiVoicedMark) r |= kHalfNeedsSemiVoiced;
    if (isHira) r |= kHalfFromHiragana;
    return r;
  }

  // Full-width ASCII lies a fixed 0xFEE0 above ASCII. The cases inside are the symbols whose ASCII
  // partner is another character, such as U+201D for the double quote, so they must not take the
  // plain offset.
  if (c >= 0xFF01 && c <= 0xFF5E) {
    switch (c) {
      case 0xFF02:
      case 0xFF07:
      case 0xFF3C: return c;
      case 0xFF40: if ((pairFlags & kPairGrave) != 0) return c; break;
      case 0xFF0A: if ((pairFlags & kPairAsterisk) != 0) return c; break;
      case 0xFF5E: if ((pairFlags & kPairTilde) == 0) return c; break;
      default: break;
    }
    return static_cast<char16_t>(c - 0xFEE0);
  }

  switch (c) {
    case 0x3000: return 0x0020;
    case 0x3001: return 0xFF64;
    case 0x3002: return 0xFF61;
    case 0x300C: return 0xFF62;
    case 0x300D: return 0xFF63;
    case 0x309B: return 0xFF9E;
    case 0x309C: return 0xFF9F;
    case 0x30FB: return 0xFF65;
    case 0x30FC: return 0xFF70;
    case 0x2019: return 0x0027;
    case 0x201D: return 0x0022;
    case 0xFFE3: return (pairFlags & kPairTilde) != 0 ? c : 0x007E;
    case 0xFFE5: return 0x005C;
    case 0x2018: return (pairFlags & kPairGrave) != 0 ? 0x0060 : c;
    case 0x203B: return (pairFlags & kPairAsterisk) != 0 ? 0x002A : c;
    default: return c;
  }
}

int KanaKeyBytesToKana(const uint8_t* bytes, int count, char16_t* out, int kind,
                       uint16_t pairFlags) {
  const bool hira = kind == 1;
  const unsigned fullKind = hira ? kKindHiragana : 0;
  // A rejected count is treated as zero, so out still receives its terminator.
  if (!UsableCount(count)) count = 0;
  int written = 0;
  int i = 0;
  while (i < count && bytes[i] != 0) {
    const uint8_t b = bytes[i];
    if (IsExtraKana(b)) {
      // Handled before HalfKanaToFull, which would turn codes above 0xDF into a full-width space.
      out[written++] = hira ? kExtraHiragana[b - kReadWi] : kExtraKatakana[b - kReadWi];
      ++i;
      continue;
    }
    // At the last byte next becomes 0, which is no mark, so nothing is read past count.
    const uint8_t next = i + 1 < count ? bytes[i + 1] : 0;
    // ｳﾞ is ヴ in katakana; hiragana keeps う and ゛ apart.
    const bool paired = IsVoicedPair(b, next, hira ? 1 : 0);
    // The mark goes into the high byte, where HalfKanaToFull looks for it. The bytes 0xB6 0xDE
    // form 0xDEB6 and give one が or ガ, and both are consumed; a mark that does not pair is written
    // as its own ゛ or ゜.
    const uint16_t withMark = paired ? static_cast<uint16_t>(b | (next << 8)) : b;
    out[written++] = HalfKanaToFull(withMark, fullKind, pairFlags);
    i += paired ? 2 : 1;
  }
  out[written] = 0;
  return written;
}

uint32_t ConvertWidthChar(char16_t c, char16_t next, uint16_t pairFlags, uint32_t widthSel,
                          const char* toHalfSymbols, const char* toFullSymbols) {
  // The conversion build returns the extra codes for ヮ ヰ ヱ ヵ ヶ; toHalf later maps them to ordinary
  // half-width kana through ConvKanaKeyChar.
  const uint32_t v = GetCharClass(c, pairFlags, kConversion);
  const uint8_t cls = ClassByte(v);
  // Drops the punctuation and upper-case bits, which play no part in choosing a group. Plain
  // hiragana keeps only its own bit and the width bit, matches no branch below and is returned as
  // is, while ゛ ゜ ー also carry the kana bit and are converted.
  const uint8_t group = cls & 0x9F;
  const bool full = (cls & kClassFull) != 0;
  const uint8_t code = static_cast<uint8_t>(v);
  const uint8_t mark = static_cast<uint8_t>(v >> 8);

  auto toHalf = [&](uint32_t extra) { return kWidthToHalf | extra | ConvKanaKeyChar(code); };
  auto toFull = [&]() { return kWidthToFull | HalfKanaToFull(code, 0, pairFlags); };

  if ((group & kClassKana) != 0) {
    // ガ has the value 0x81DEB6: code 0xB6 with mark 0xDE. The result is 0x12FF76, meaning ｶ in the
    // low bits, converted to half width, with a voiced mark still to be appended by the caller.
    if (full && (widthSel & kWidthKanaToHalf) != 0) {
      uint32_t extra = 0;
      if (mark == kVoicedMark) extra = kWidthNeedsVoiced;
      if (mark == kSemiVoicedMark) extra = kWidthNeedsSemiVoiced;
      return toHalf(extra);
    }
    if (!full && (widthSel & kWidthKanaToFull) != 0) {
      uint8_t nextMark = 0;
      if (next == 0xFF9E) nextMark = kVoicedMark;
      if (next == 0xFF9F) nextMark = kSemiVoicedMark;
      // ｶ followed by ﾞ returns 0x4130AC, which is ガ plus the flag that next was used. The caller
      // must then skip next, or the mark would appear a second time.
      if (IsVoicedPair(code, nextMark, 0)) {
        const uint16_t withMark = static_cast<uint16_t>(code | (nextMark << 8));
        return kWidthToFull | kWidthMarkUsed | HalfKanaToFull(withMark, 0, pairFlags);
      }
      return toFull();
    }
    return c;
  }
  if ((group & kClassLetter) != 0 || (group & kClassDigit) != 0) {
    const bool letter = (group & kClassLetter) != 0;
    const uint32_t halfSel = letter ? kWidthLatinToHalf : kWidthDigitToHalf;
    const uint32_t fullSel = letter ? kWidthLatinToFull : kWidthDigitToFull;
    if (full && (widthSel & halfSel) != 0) return toHalf(0);
    if (!full && (widthSel & fullSel) != 0) return toFull();
    return c;
  }
  // Symbols ignore widthSel; only the two lists decide. Matching is by single-byte code, so a list
  // entry 0x60 covers whichever full-width partner pairFlags selects.
  if ((group & kClassSymbol) != 0) {
    if (full && InSymbolList(toHalfSymbols, code)) return toHalf(0);
    if (!full && InSymbolList(toFullSymbols, code)) return toFull();
  }
  return c;
}

// Walks the source one character at a time, collecting output in a local buffer and copying it to
// dst at the end, so dst may be the same array as src. A conversion can take two units and write
// one (ｶﾞ to ガ) or take one and write two (ガ to ｶﾞ), so source and output positions advance
// separately. When the limit stops it early, dst and *outCount still hold the part that fitted.
int ConvertWidthString(const char16_t* src, int count, char16_t* dst, int* outCount, int maximum,
                       uint16_t pairFlags, uint32_t widthSel, const char* toHalfSymbols,
                       const char* toFullSymbols) {
  if (!UsableCount(count)) count = 0;
  // The limit also bounds buf, which has exactly kMaxWidthOutput elements. A negative maximum
  // becomes 0, and a non-empty source then returns -1 with nothing written.
  int limit = maximum < kMaxWidthOutput ? maximum : kMaxWidthOutput;
  if (limit < 0) limit = 0;

  char16_t buf[kMaxWidthOutput];
  int out = 0;
  int i = 0;
  bool changed = false;
  char16_t previous = 0;
  while (i < count) {
    const char16_t c = src[i];
    const char16_t next = i + 1 < count ? src[i + 1] : 0;
    if (out >= limit) break;
    const uint32_t r = ConvertWidthChar(c, next, pairFlags, widthSel, toHalfSymbols,
                                        toFullSymbols);
    char16_t produced = static_cast<char16_t>(r);
    int consumed = 1;
    char16_t markAfter = 0;
    if ((r & kWidthToFull) != 0 && (r & kWidthMarkUsed) != 0) consumed = 2;
    if ((r & kWidthToHalf) != 0) {
      // A long-vowel mark is half width only behind half-width kana; after a kanji or at the
      // start it stays as typed.
      if (produced == 0xFF70 && !(previous >= 0xFF66 && previous <= 0xFF9F)) {
        produced = c;
      } else if ((r & kWidthNeedsVoiced) != 0) {
        markAfter = 0xFF9E;
      } else if ((r & kWidthNeedsSemiVoiced) != 0) {
        markAfter = 0xFF9F;
      }
    }
    // A kana and its mark go out together or not at all: splitting them would change the
    // character, and writing the mark beyond the limit would overrun the buffers.
    if (markAfter != 0 && out + 2 > limit) break;
    buf[out++] = produced;
    if (markAfter != 0) buf[out++] = markAfter;
    if (produced != c || consumed == 2) changed = true;
    // Remembers the output, not the source, because the long-vowel test asks what now stands
    // before the mark. With kana set to half width, カー becomes ｶｰ, and a second ー follows too
    // since ｰ itself lies in the accepted range.
    previous = markAfter != 0 ? markAfter : produced;
    i += consumed;
  }

  int result = changed ? 1 : 0;
  // Not fitting takes precedence over changed, so -1 does not tell whether the part written
  // differs from the source.
  if (i < count) result = -1;
  *outCount = out;
  std::memcpy(dst, buf, static_cast<size_t>(out) * sizeof(char16_t));
  return result;
}

uint32_t GetCharClass(char16_t c, uint16_t pairFlags, KanaTable table) {
  if (c < 0x80) {
    // Digits and letters are taken out first; whatever else is below U+007F, control characters
    // included, counts as a symbol.
    if (c >= u'0' && c <= u'9') return ClassValue(kClassDigit, c);
    if (c >= u'A' && c <= u'Z') return ClassValue(kClassLetter | kClassUpper, c);
    if (c >= u'a' && c <= u'z') return ClassValue(kClassLetter, c);
    if (c == 0x7F) return kNoClass;
    return ClassValue(kClassSymbol, c);
  }
  if (c >= kHiraganaFirst && c <= kHiraganaLast) {
    return ClassValue(kClassFull | kClassHiragana,
                      KanaCode(static_cast<char16_t>(c + kHiraToKata), table));
  }
  if (c >= kKatakanaFirst && c <= kKatakanaLast) {
    return ClassValue(kClassFull | kClassKana, KanaCode(c, table));
  }

  constexpr uint8_t kFullSymbol = kClassFull | kClassSymbol;
  constexpr uint8_t kFullPunct = kClassFull | kClassPunct | kClassSymbol;
  // These marks belong to both kana scripts, so they carry both bits.
  constexpr uint8_t kFullMark = kClassFull | kClassHiragana | kClassKana;
  // Must come before the full-width ASCII range below, which would give U+FF02, U+FF07 and U+FF3C
  // an ASCII code and ignore pairFlags for the paired symbols.
  switch (c) {
    case 0x3000: return ClassValue(kFullSymbol, 0x20);
    case 0x3001: return ClassValue(kFullPunct, 0xA4);
    case 0x3002: return ClassValue(kFullPunct, 0xA1);
    case 0x300C: return ClassValue(kFullPunct, 0xA2);
    case 0x300D: return ClassValue(kFullPunct, 0xA3);
    case 0x30FB: return ClassValue(kFullPunct, 0xA5);
    case 0x309B: return ClassValue(kFullMark, 0xDE);
    case 0x309C: return ClassValue(kFullMark, 0xDF);
    case 0x30FC: return ClassValue(kFullMark, 0xB0);
    case 0x2019: return ClassValue(kFullSymbol, 0x27);
    case 0x201D: return ClassValue(kFullSymbol, 0x22);
    case 0x2018: return (pairFlags & kPairGrave) != 0 ? ClassValue(kFullSymbol, 0x60) : kNoClass;
    case 0x203B:
      return (pairFlags & kPairAsterisk) != 0 ? ClassValue(kFullSymbol, 0x2A) : kNoClass;
    case 0xFF02:
    case 0xFF07:
    case 0xFF3C: return kNoClass;
    case 0xFF0A:
      return (pairFlags & kPairAsterisk) != 0 ? kNoClass : ClassValue(kFullSymbol, 0x2A);
    case 0xFF40: return (pairFlags & kPairGrave) != 0 ? kNoClass : ClassValue(kFullSymbol, 0x60);
    case 0xFF5E: return (pairFlags & kPairTilde) != 0 ? ClassValue(kFullSymbol, 0x7E) : kNoClass;
    case 0xFFE3: return (pairFlags & kPairTilde) != 0 ? kNoClass : ClassValue(kFullSymbol, 0x7E);
    case 0xFFE5: return ClassValue(kFullSymbol, 0x5C);
    default: break;
  }
  if (c >= 0xFF01 && c <= 0xFF5E) {
    // The low byte plus 0x20 is the ASCII code: Ａ U+FF21 gives 0x41, and with the full, letter and
    // upper bits the value is 0xC20041.
    const uint16_t code = static_cast<uint16_t>((c & 0xFF) + 0x20);
    if (c >= 0xFF10 && c <= 0xFF19) return ClassValue(kClassFull | kClassDigit, code);
    if (c >= 0xFF21 && c <= 0xFF3A) {
      return ClassValue(kClassFull | kClassLetter | kClassUpper, code);
    }
    if (c >= 0xFF41 && c <= 0xFF5A) return ClassValue(kClassFull | kClassLetter, code);
    return ClassValue(kFullSymbol, code);
  }
  if (c >= 0xFF61 && c <= 0xFF65) {
    return ClassValue(kClassPunct | kClassSymbol, static_cast<uint16_t>((c & 0xFF) + 0x40));
  }
  if (c >= 0xFF66 && c <= 0xFF9F) {
    // The low byte plus 0x40 is the reading byte: ｶ U+FF76 gives 0xB6. The separate marks U+FF9E
    // and U+FF9F are classed as kana as well.
    return ClassValue(kClassKana, static_cast<uint16_t>((c & 0xFF) + 0x40));
  }
  return kNoClass;
}

uint16_t ClassifyChars(int mode, const char16_t* text, int count, uint16_t* words,
                       uint16_t pairFlags) {
  // An unusable count leaves words untouched, so the caller cannot rely on its contents after a
  // return of 0.
  if (!UsableCount(count)) return 0;
  const int n = count < kMaxClassifyChars ? count : kMaxClassifyChars;
  uint16_t all = 0;
  for (int i = 0; i < n; ++i) {
    const char16_t c = text[i];
    uint16_t word = 0;
    if (mode != 0) {
      // Each character goes to code page 932 and back on its own, so the class words stay in
      // step with the text even where a character becomes a single byte that looks like a lead
      // byte, or a surrogate pair becomes one '?'.
      const int code = platform::cp932::EncodeChar(c);
      if (code > 0xFF && IsSjisLeadByte(static_cast<uint8_t>(code >> 8))) {
        if ((code >= 0x8540 && code <= 0x889E) || code >= 0xEB40) word |= kClassWordMachineDep;
      }
      // The sign test comes first so that a failed encoding is never cast and decoded. Comparing
      // the round trip also catches characters that encode to something else, such as a
      // replacement.
      if (code < 0 || platform::cp932::DecodeChar(static_cast<uint16_t>(code)) != c) {
        word |= kClassWordNoSjis;
      }
      if (c >= 0xE000 && c <= 0xE757) word |= kClassWordUserDefined;
    }
    // The class byte fills the low half of the word and the code page findings the high half, so
    // the two can be combined without clashing.
    if (mode != 1) word |= ClassByte(GetCharClass(c, pairFlags, kConversion));
    words[i] = word;
    all |= word;
  }
  return all;
}

uint16_t ClassifyCharsEx(int mode, const char16_t* text, int count, uint16_t* words) {
  uint16_t all = ClassifyChars(mode, text, count, words, kPairTilde);
  // The count is tested again because a 0 from ClassifyChars does not reveal whether it was
  // rejected, and the loop below must not run on such a count.
  if (mode == 1 || !UsableCount(count)) return all;
  // The same cap as in ClassifyChars, so only words that call has written are modified.
  const int n = count < kMaxClassifyChars ? count : kMaxClassifyChars;
  for (int i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c == 0x2018 || c == 0x203B || c == 0xFFE3) {
      words[i] |= kClassFull | kClassSymbol;
      all |= kClassFull | kClassSymbol;
    }
  }
  return all;
}

int AnsiToWide(const char* text, int count, char16_t* out, int capacity) {
  // -1 is the only negative count accepted. A null out passes the next check only with capacity 0,
  // the size query.
  if (text == nullptr || count == 0 || count < -1 || capacity < 0) return 0;
  if (capacity > 0 && out == nullptr) return 0;
  const size_t n = count == -1 ? std::strlen(text) + 1 : static_cast<size_t>(count);
  const size_t r = platform::cp932::ToUtf16(reinterpret_cast<const uint8_t*>(text), n, out,
                                            static_cast<size_t>(capacity));
  // A result beyond the int range is reported as failure instead of turning into a negative count.
  return r > 0x7FFFFFFF ? 0 : static_cast<int>(r);
}

int WideToAnsi(const char16_t* text, int count, char* out, int capacity) {
  if (text == nullptr || count == 0 || count < -1 || capacity < 0) return 0;
  if (capacity > 0 && out == nullptr) return 0;
  // For -1 this cast yields a huge value, which the block below replaces with the measured length.
  size_t n = static_cast<size_t>(count);
  if (count == -1) {
    n = 0;
    while (text[n] != 0) ++n;
    // Counts the terminator as well, so it is converted with the text and an empty string has
    // length 1.
    ++n;
  }
  const size_t r = platform::cp932::FromUtf16(text, n, reinterpret_cast<uint8_t*>(out),
                                              static_cast<size_t>(capacity));
  return r > 0x7FFFFFFF ? 0 : static_cast<int>(r);
}

}  // namespace ovra::core
