/*
 * Turns kana numerals into ASCII digits, and digit strings into kanji, circled, Roman or
 * comma-separated numbers. The parser cuts the reading into table words from left to right, tests
 * each word against the one before it, and feeds it to two place buffers: the group being built
 * and the total so far. A sequence can therefore be valid while its value is not, and the two
 * outcomes are reported separately. The formatter works from digit text alone and answers -1, with
 * an empty output, when a notation does not fit the number.
 */
#include "ime/core/number_notation.h"

#include <cstring>

namespace ovra::core {

namespace {

// Kana number words in the order the parser tries them: reading, value (digit, or the power of
// ten of a unit), unit flag.
struct NumWord {
  const char* yomi;
  int value;
  bool unit;
};
enum NumWordId {
  kNumWordRei, kNumWordZero, kNumWordIt, kNumWordIchi, kNumWordNi, kNumWordSan, kNumWordJuu,
  kNumWordYon, kNumWordYo, kNumWordGo, kNumWordRok6, kNumWordRoku, kNumWordShichi, kNumWordNana,
  kNumWordHat, kNumWordHachi, kNumWordKyuu, kNumWordKu, kNumWordJut, kNumWordShi, kNumWordHyak,
  kNumWordHyaku, kNumWordByaku, kNumWordPyaku, kNumWordSen, kNumWordZen, kNumWordMan, kNumWordOku,
  kNumWordChou, kNumWordCount
};
// Row order is match order, so a word stands before a shorter one that begins it: ﾖﾝ before ﾖ, ｼﾁ
// and ｼﾞｭｳ before ｼ. NumWordId indexes the rows, so a row and its enumerator must move together.
const NumWord kWords[kNumWordCount] = {
    {"\xDA\xB2", 0, false},              // ﾚｲ
    {"\xBE\xDE\xDB", 0, false},          // ｾﾞﾛ
    {"\xB2\xAF", 1, false},              // ｲｯ
    {"\xB2\xC1", 1, false},              // ｲﾁ
    {"\xC6", 2, false},                  // ﾆ
    {"\xBB\xDD", 3, false},              // ｻﾝ
    {"\xBC\xDE\xAD\xB3", 1, true},       // ｼﾞｭｳ
    {"\xD6\xDD", 4, false},              // ﾖﾝ
    {"\xD6", 4, false},                  // ﾖ
    {"\xBA\xDE", 5, false},              // ｺﾞ
    {"\xDB\xAF", 6, false},              // ﾛｯ
    {"\xDB\xB8", 6, false},              // ﾛｸ
    {"\xBC\xC1", 7, false},              // ｼﾁ
    {"\xC5\xC5", 7, false},              // ﾅﾅ
    {"\xCA\xAF", 8, false},              // ﾊｯ
    {"\xCA\xC1", 8, false},              // ﾊﾁ
    {"\xB7\xAD\xB3", 9, false},          // ｷｭｳ
    {"\xB8", 9, false},                  // ｸ
    {"\xBC\xDE\xAD\xAF", 1, true},       // ｼﾞｭｯ
    {"\xBC", 4, false},                  // ｼ
    {"\xCB\xAC\xAF", 2, true},           // ﾋｬｯ
    {"\xCB\xAC\xB8", 2, true},           // ﾋｬｸ
    {"\xCB\xDE\xAC\xB8", 2, true},       // ﾋﾞｬｸ
    {"\xCB\xDF\xAC\xB8", 2, true},       // ﾋﾟｬｸ
    {"\xBE\xDD", 3, true},               // ｾﾝ
    {"\xBE\xDE\xDD", 3, true},           // ｾﾞﾝ
    {"\xCF\xDD", 4, true},               // ﾏﾝ
    {"\xB5\xB8", 8, true},               // ｵｸ
    {"\xC1\xAE\xB3", 12, true},          // ﾁｮｳ
};

// A number of at most 13 decimal places, place 0 the ones.
struct Places {
  uint8_t d[kMaxNumberDigits] = {};
  bool empty() const {
    for (uint8_t x : d) {
      if (x) return false;
    }
    return true;
  }
  int lead() const {  // place of the leading digit, -1 when empty
    for (int i = kMaxNumberDigits - 1; i >= 0; --i) {
      if (d[i]) return i;
    }
    return -1;
  }
  // A failed shift leaves the digits untouched. Copying runs from the top place down, so each
  // source digit is read before it is overwritten.
  bool shift(int p) {  // multiply by 10^p when it still fits
    const int l = lead();
    if (l < 0) return true;
    if (l + p >= kMaxNumberDigits) return false;
    for (int i = kMaxNumberDigits - 1; i >= 0; --i) d[i] = (i - p >= 0) ? d[i - p] : 0;
    return true;
  }
  void addInto(Places& t) const {  // each digit where t's place is still 0
    for (int i = 0; i < kMaxNumberDigits; ++i) {
      if (d[i] && !t.d[i]) t.d[i] = d[i];
    }
  }
};

bool IsFirstRefused(int w) {
  return w == kNumWordYo || w == kNumWordKu || w == kNumWordShi || w == kNumWordRei ||
         w == kNumWordZero || w == kNumWordZen || w == kNumWordMan || w == kNumWordOku ||
         w == kNumWordChou;
}

bool SequenceOk(int prev, int w) {
  // only as the first word, where they are refused
  if (w == kNumWordRei || w == kNumWordZero) return false;
  if (prev < 0) return !IsFirstRefused(w);
  const NumWord& p = kWords[prev];
  const NumWord& c = kWords[w];
  if (prev == kNumWordJut || prev == kNumWordHyak) return false;
  if (!p.unit && !c.unit) return false;
  if (p.unit && c.unit && p.value == c.value) return false;
  // The voiced forms depend on the digit before them: ｻﾝﾋﾞｬｸ passes, ﾆﾋﾞｬｸ does not.
  if ((w == kNumWordByaku || w == kNumWordZen) && prev != kNumWordSan) return false;
  if (w == kNumWordPyaku && prev != kNumWordRok6 && prev != kNumWordHat) return false;
  // Right after another unit, a thousand is taken only behind a group unit: ｲﾁﾏﾝｾﾝ is 11000, but
  // ﾋｬｸｾﾝ is refused.
  if ((w == kNumWordSen || w == kNumWordZen) && p.unit && prev != kNumWordMan &&
      prev != kNumWordOku && prev != kNumWordChou) {
    return false;
  }
  if (w == kNumWordMan && (prev == kNumWordOku || prev == kNumWordChou)) return false;
  if (w == kNumWordOku && prev == kNumWordChou) return false;
  return true;
}

// Applies one word to the total and the current group; false marks the number invalid.
bool ApplyWord(int prev, int w, Places& t, Places& g) {
  // t holds what the units read so far have contributed, g the latest group. In ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞ the
  // 3 enters t as 300, the 2 as 20, and the final 5 waits in g until the parser adds it, giving
  // 325.
  const NumWord& c = kWords[w];
  if (!c.unit) {
    g = Places{};
    g.d[0] = uint8_t(c.value);
    return true;
  }
  const int p = c.value;
  // A smaller unit right after a larger one has no digit of its own and counts as one: ﾋｬｸｼﾞｭｳ is
  // 110.
  if (prev >= 0 && kWords[prev].unit && kWords[prev].value > p) {
    g = Places{};
    g.d[p] = 1;
    g.addInto(t);
    return true;
  }
  const bool wasEmpty = g.empty();
  if (wasEmpty) {
    g.d[p] = 1;
  } else {
    // If the shift does not fit, g keeps its old digits. Their leading place is already taken in
    // t, so the test below rejects the number, as for ｼﾞｭｳﾁｮｳ.
    Places shifted = g;
    if (shifted.shift(p)) g = shifted;
  }
  const int l = g.lead();
  if (t.d[l]) return false;
  // The low part of the total (the places at or below the group's leading digit) belongs to the
  // unit now read: it moves up by the unit's power.
  Places low;
  // In ｻﾝﾋﾞｬｸﾆｼﾞｭｳﾏﾝ, g is only 20, so the whole 320 in t has to move up four places to give
  // 3200000.
  bool anyLow = false;
  for (int i = 0; i < kMaxNumberDigits; ++i) {
    if (t.d[i] && (wasEmpty || i <= l)) {
      low.d[i] = t.d[i];
      anyLow = true;
    }
  }
  if (anyLow) {
    if (low.lead() >= p) return false;
    // Hundreds and thousands cannot multiply an amount already counted: ｻﾝｼﾞｭｳﾆﾋｬｸ (30, then 200)
    // is rejected here.
    if (!(p == 1 || p == 4 || p == 12 || (p == 8 && low.lead() < 4))) return false;
    if (!low.shift(p)) return false;
    for (int i = 0; i < kMaxNumberDigits; ++i) {
      if (wasEmpty || i <= l) t.d[i] = 0;
    }
    low.addInto(t);
  }
  g.addInto(t);
  return true;
}

const char16_t kKanjiDigit[10] = {0x3007, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                                  0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D};  // 〇一二三四五六七八九
constexpr char16_t kJu = 0x5341, kHyakuK = 0x767E, kSenK = 0x5343;          // 十 百 千
constexpr char16_t kManK = 0x4E07, kOkuK = 0x5104, kChoK = 0x5146;          // 万 億 兆
constexpr char16_t kFormal1 = 0x58F1, kFormal2 = 0x5F10, kFormal3 = 0x53C2;  // 壱 弐 参
constexpr char16_t kFormal10 = 0x62FE;                                      // 拾

// p is a digit's power of ten and r its place in a group of four: r selects 十, 百 or 千, and the
// group unit follows when r is 0. Zeros write nothing, so "0" gives an empty text of length 0.
int KanjiNumeral(const char* digits, int count, char16_t* out, bool formal, bool oneThousand) {
  int n = 0;
  auto put = [&](char16_t c) {
    if (n < kNumberBufUnits) out[n++] = c;
  };
  const char16_t unit[4] = {0, formal ? kFormal10 : kJu, kHyakuK, kSenK};
  const char16_t group[4] = {0, kManK, kOkuK, kChoK};
  for (int i = 0; i < count; ++i) {
    const int d = digits[i] - '0';
    const int p = count - 1 - i;
    const int r = p % 4;
    if (d > 0) {
      if (formal) {
        const char16_t fd = d == 1 ? kFormal1 : d == 2 ? kFormal2 : d == 3 ? kFormal3 : kKanjiDigit[d];
        put(fd);
        if (r) put(unit[r]);
      } else if (d == 1 && (r == 1 || r == 2)) {
        put(unit[r]);
      } else if (d == 1 && r == 3) {
        if (oneThousand) put(kKanjiDigit[1]);
        put(kSenK);
      } else {
        put(kKanjiDigit[d]);
        if (r) put(unit[r]);
      }
    }
    // A group of four zeros gets no unit: for 100000000 the last character at p = 4 is still 億, so
    // 万 is left out.
    if (r == 0 && p > 0 && n > 0 && p / 4 < 4) {
      const char16_t last = out[n - 1];
      if (last != kOkuK && last != kChoK) put(group[p / 4]);
    }
  }
  out[n] = 0;
  return n;
}

}  // namespace

int ParseKanaNumber(const uint8_t* yomi, int len, char* out, bool valueToo, bool* partial) {
  if (out) out[0] = 0;
  if (partial) *partial = false;
  if (!yomi || len <= 0) return -1;
  Places t, g;
  bool invalid = false;
  int prev = -1;
  int pos = 0;
  while (pos < len) {
    const int rest = len - pos;
    bool endsInside = false;
    int taken = -1;
    for (int w = 0; w < kNumWordCount; ++w) {
      const char* word = kWords[w].yomi;
      const int wl = int(std::strlen(word));
      int k = 0;
      while (k < wl && k < rest && uint8_t(word[k]) == yomi[pos + k]) ++k;
      if (k == wl) {
        // When the rest of the reading also begins an earlier table word, a shorter word must use
        // up that whole rest. ﾖ alone is taken as 4, but ｼﾞｭ is not cut after ｼ; it is reported as
        // partial.
        if (!endsInside || wl == rest) {
          taken = w;
          break;
        }
      } else if (k == rest) {
        endsInside = true;  // the reading ends inside this word
      }
    }
    if (taken < 0) {
      if (partial) *partial = endsInside;
      return -1;
    }
    if (!SequenceOk(prev, taken)) return -1;
    // A bad value does not end the loop, because the remaining words still decide between 1 and
    // -1.
    if (valueToo && !invalid && !ApplyWord(prev, taken, t, g)) invalid = true;
    prev = taken;
    pos += int(std::strlen(kWords[taken].yomi));
  }
  if (!valueToo || !out) return 1;
  // A closing digit without a unit is so far only in g; after a unit this changes nothing.
  g.addInto(t);
  if (invalid || t.empty()) return 1;
  int n = 0;
  for (int i = t.lead(); i >= 0; --i) out[n++] = char('0' + t.d[i]);
  out[n] = 0;
  return 1;
}

int FormatNumber(int type, const char* digits, int count, char16_t* out, bool kanjiOneThousand) {
  out[0] = 0;
  // The limit leaves room for separators: 40 digits take 13 commas, 53 units in all.
  if (!digits || count <= 0 || count > kNumberBufUnits / 2) return -1;
  for (int i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
  }
  int n = 0;
  switch (type) {
    case kNumKanjiDigits:
      for (int i = 0; i < count; ++i) out[n++] = kKanjiDigit[digits[i] - '0'];
      break;
    case kNumKanji:
    case kNumFormal: {
      if (count > kMaxNumberDigits + 3) return -1;  // 兆 is the largest unit
      return KanjiNumeral(digits, count, out, type == kNumFormal, kanjiOneThousand);
    }
    case kNumSeparated:
    case kNumSeparatedTyped: {
      const int head = count % 3;
      for (int i = 0; i < count; ++i) {
        // head is the size of the incomplete leading group: 12345 has head 2, so the comma goes
        // before index 2.
        if (i > 0 && count >= 4 && (i - head) % 3 == 0) out[n++] = u',';
        out[n++] = char16_t(digits[i]);
      }
      break;
    }
    case kNumCircled:
    case kNumRomanUpper:
    case kNumRomanLower: {
      if (digits[0] == '0' || count > 2) return -1;
      const int v = count == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
      if (type == kNumCircled) {
        if (v < 1 || v > 20) return -1;
        out[n++] = char16_t(0x2460 + v - 1);
      } else {
        if (v < 1 || v > 10) return -1;
        out[n++] = char16_t((type == kNumRomanUpper ? 0x2160 : 0x2170) + v - 1);
      }
      break;
    }
    default:
      for (int i = 0; i < count; ++i) out[n++] = char16_t(digits[i]);
      break;
  }
  out[n] = 0;
  return n;
}

}  // namespace ovra::core
