// Range look-up and the hit condition test: every stretch the analysis treats as one word goes
// through nLookupRange, which gives typed runs and single symbols a written form directly and
// sends kana to the dictionary and the number test; bHitFitsCondition decides whether a found
// word fits the grammatical condition expected at its place.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"
#include "ime/core/word_cost.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Fixed conditions (bytes 0-12) of typed runs and single symbols.
const uint8_t kFixedCond[4][kCondBytes] = {
    {0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0x40, 0, 0x20},  // a run taken as typed
    {0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0x0C, 0, 0},     // a single closing symbol
    {0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x08, 0},     // a single other symbol
    {0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0x20, 0, 0},     // a run of digits
};

// The readings of the everyday counters whose sound never changes after a number (the ones that
// change, 十分 じゅっぷん, are words of the list). A stretch read as a whole kana number and
// followed by one of these is the number even where a word of the same reading exists
// (ごじゅう|えん is 50円, not 後住|園): the word would leave the counter without its number.
// A word that is itself the number in kanji (七 of なな, 一 of いち) keeps its place.
// The written forms serve a word that spells a number and its counter together; 時間 stands
// beside 時, whose じ would otherwise stop short.
// A counter with a bound (the hours of a clock, 時) takes no larger number: 戦時 is no 千時.
struct Counter {
  const char* reading;
  const char16_t* written;
  int len;
  int most = 0;  // the largest number the counter takes, 0 any
};
#define OVRA_COUNTER(r, w, ...) {r, w, int(sizeof(r) - 1), ##__VA_ARGS__}
const Counter kCounters[] = {
    OVRA_COUNTER("\xB4\xDD", u"円"),               // えん
    OVRA_COUNTER("\xC6\xDD", u"人"),               // にん
    OVRA_COUNTER("\xCF\xB2", u"枚"),               // まい
    OVRA_COUNTER("\xC8\xDD", u"年"),               // ねん
    OVRA_COUNTER("\xCC\xDD", u"分"),               // ふん
    OVRA_COUNTER("\xCC\xDF\xDD", u"分"),          // ぷん
    OVRA_COUNTER("\xBC\xDE", u"時", 24),           // じ
    OVRA_COUNTER("\xBC\xDE\xB6\xDD", u"時間"),    // じかん
    OVRA_COUNTER("\xB6\xDE\xC2", u"月"),          // がつ
    OVRA_COUNTER("\xC6\xC1", u"日"),               // にち
    OVRA_COUNTER("\xCA\xDE\xB2", u"倍"),          // ばい
    OVRA_COUNTER("\xC0\xDE\xB2", u"台"),          // だい
    OVRA_COUNTER("\xCB\xDE\xAE\xB3", u"秒"),     // びょう
    OVRA_COUNTER("\xCA\xDE\xDD", u"番"),          // ばん
    OVRA_COUNTER("\xBA\xDE\xB3", u"号"),          // ごう
    OVRA_COUNTER("\xD2\xB0\xC4\xD9", u"メートル"),  // めーとる
    OVRA_COUNTER("\xB7\xDB", u"キロ"),             // きろ
    OVRA_COUNTER("\xB8\xDE\xD7\xD1", u"グラム"),    // ぐらむ
    OVRA_COUNTER("\xCA\xDF\xB0\xBE\xDD\xC4", u"パーセント"),  // ぱーせんと
    OVRA_COUNTER("\xCD\xDF\xB0\xBC\xDE", u"ページ"),   // ぺーじ
    // nouns that count what they name and counters said plainly after most numbers (二週間,
    // 三週間; いっしゅうかん and the other changed sounds are words of the list): without them
    // a lone kana number before them is read as a particle or a word of its kana (に+習慣)
    OVRA_COUNTER("\xBE\xC0\xB2", u"世帯"),        // せたい
    OVRA_COUNTER("\xBC\xAD\xB3\xB6\xDD", u"週間"),  // しゅうかん
    OVRA_COUNTER("\xBA\xDE\xB3\xD2", u"合目"),    // ごうめ
    OVRA_COUNTER("\xCB\xDD", u"品"),              // ひん
    OVRA_COUNTER("\xBC\xAD\xD9\xB2", u"種類"),    // しゅるい
    OVRA_COUNTER("\xBC\xB1\xB2", u"試合"),        // しあい
};
#undef OVRA_COUNTER

// The longest counter of kCounters at pos, nullptr when none begins there.
const Counter* CounterAt(const uint8_t* yomi, int pos, int limit) {
  const Counter* best = nullptr;
  for (const Counter& c : kCounters) {
    if (pos + c.len > limit || std::memcmp(yomi + pos, c.reading, size_t(c.len)) != 0) continue;
    if (pos + c.len < limit && yomi[pos + c.len] >= 0xA7 && yomi[pos + c.len] <= 0xAF) continue;
    if (!best || c.len > best->len) best = &c;
  }
  return best;
}

// Whether the kana at pos ask for a time of day after an hour: its particles (に, で, から, まで),
// the copula (だ, です), 半, ごろ, すぎ, まえ, ちょうど, or the end of the reading. 虹が, 十字を,
// 虹の keep their word: an hour is rarely the subject or object of a sentence.
bool AsksForAnHour(const uint8_t* y, int pos, int limit) {
  if (pos >= limit) return true;
  auto at = [&](const char* k) {
    const int m = int(std::strlen(k));
    return pos + m <= limit && std::memcmp(y + pos, k, size_t(m)) == 0;
  };
  return at("\xC6") ||                         // に
         at("\xC3\xDE") || at("\xC0\xDE") ||    // で だ
         at("\xB6\xD7") ||                     // から
         at("\xCF\xC3\xDE") || at("\xCF\xB4") ||  // まで まえ
         at("\xCA\xDD") ||                     // はん
         at("\xBA\xDE\xDB") ||                 // ごろ
         at("\xBD\xB7\xDE") ||                 // すぎ
         at("\xC1\xAE\xB3\xC4\xDE") ||         // ちょうど
         y[pos] == 0xA4 || y[pos] == 0xA1;       // 、 。
}

bool IsClosingSymbol(uint8_t b) {
  return b == 0x22 || b == ')' || b == '>' || b == ']' || b == '}' || b == 0xA3;
}

// Mask rows of the condition codes (bytes 9-12; the other bytes are 0). Rows 13-15 are not in
// the original table of 13 rows although the code lists name them: they are defined here as
// progressively relaxed masks that the relaxed pass tries before the catch-all row 12 (13 single
// kanji, 14 any noun-like class, 15 any other word class).
const uint8_t kMaskRows[16][4] = {
    {0x00, 0x00, 0xF1, 0x00}, {0x00, 0x00, 0xF1, 0x02}, {0x00, 0x03, 0xF1, 0x02},
    {0xFE, 0xE0, 0x00, 0x00}, {0x00, 0x0C, 0x00, 0x00}, {0x00, 0x00, 0x02, 0x03},
    {0x00, 0x00, 0x00, 0xFC}, {0x00, 0x00, 0x80, 0x00}, {0x00, 0x00, 0x00, 0x38},
    {0x00, 0x00, 0x00, 0xC4}, {0xFE, 0xC0, 0x00, 0x00}, {0x00, 0x20, 0x00, 0x00},
    {0xFE, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x08, 0x00}, {0xFE, 0xFF, 0x00, 0x00},
    {0x00, 0x00, 0xFF, 0xFF},
};

uint8_t g_codeMaskCache[16][kCondBytes];
bool g_codeMaskReady = false;

}  // namespace

bool IsKanjiNumeral(const char16_t* text, int len) {
  static const char16_t kNumerals[] = u"〇一二三四五六七八九十百千万億兆";
  if (len <= 0) return false;
  for (int i = 0; i < len; ++i) {
    const char16_t* k = kNumerals;
    while (*k && *k != text[i]) ++k;
    if (!*k) return false;
  }
  return true;
}

bool PlainCounterAt(const uint8_t* yomi, int pos, int limit) {
  return CounterAt(yomi, pos, limit) != nullptr;
}

// Typed digits, a kana number of two kana or more (さん, じゅう, ひゃく), or one of one kana
// (に, し, ご, く) with an everyday counter after it: one kana alone begins too many words (し of
// 仕事, ご of 午後) to tell a number.
bool NumberBeginsAt(const uint8_t* yomi, const uint8_t* attr, int pos, int limit) {
  if (pos >= limit) return false;
  if (attr && (attr[pos] & 0x80)) return true;
  char digits[33];
  int longest = 0;
  for (int len = 1; len <= 16 && pos + len <= limit; ++len) {
    bool partial = false;
    const int r = ParseKanaNumber(yomi + pos, len, digits, false, &partial);
    if (r == 1) longest = len;
    else if (r < 0 && !partial) break;
  }
  if (!longest) return false;
  // A number whose sound changed before its counter (はっ, いっ) is one only with that counter:
  // はっぴょう is 発表 far more often than 八票.
  if (longest >= 2 && yomi[pos + longest - 1] != 0xAF) return true;
  return PlainCounterAt(yomi, pos + longest, limit);
}

const uint8_t* CHenkanEngine::CodeMask(int code) {
  if (!g_codeMaskReady) {
    for (int r = 0; r < 16; ++r) {
      std::memset(g_codeMaskCache[r], 0, kCondBytes);
      std::memcpy(g_codeMaskCache[r] + 9, kMaskRows[r], 4);
    }
    g_codeMaskReady = true;
  }
  if (code < 0 || code > 15) code = 12;
  return g_codeMaskCache[code];
}

int CHenkanEngine::nAttrRunPattern(uint8_t mask) const {
  const int a = rangeStart, b = rangeEnd;
  if (b < a) return 0;
  int marked = 0;
  bool leading = true;
  bool plainSeen = false;
  bool mixed = false;
  for (int i = a; i <= b; ++i) {
    const bool m = i >= 0 && i < yomiLimit && (pYomiAttr[i] & mask);
    if (m) {
      ++marked;
      if (plainSeen) mixed = true;
    } else {
      plainSeen = true;
      leading = false;
    }
  }
  (void)leading;
  const int n = b - a + 1;
  if (marked == n) return 1;
  if (marked == 0) return -1;
  if (!mixed) return 2;
  return -2;
}

int CHenkanEngine::nLookupTypedRange() {
  lookValue = 0;
  const int pattern = nAttrRunPattern(0x10);
  if (pattern == -1) return 0;
  if (pattern != 1) return -1;
  bool allDigits = true;
  for (int i = rangeStart; i <= rangeEnd; ++i) {
    if (!(pYomiAttr[i] & 0x80)) allDigits = false;
  }
  const uint8_t* row = kFixedCond[allDigits ? 3 : 0];
  if (wordKind == 1) {
    std::memcpy(foundCond, row, kCondBytes);
    return 1;
  }
  if (wordKind == 2 || wordKind == 7 || wordKind == 10) {
    const int n = rangeEnd - rangeStart + 1;
    const int units = pContext->nConvertText(1, pYomi + rangeStart, std::min(n, 100), writtenBuf);
    writtenLen = int16_t(units);
    writtenLen2 = int16_t(units);
    hitAttr[13] = hitAttr[14] = 0;
    std::memcpy(hitAttr, row, kCondBytes);
    std::memset(resultWords3, 0, sizeof(resultWords3));
    if (wordKind == 2) return bHitFitsCondition();
    return 1;
  }
  return -1;
}

int CHenkanEngine::nSymbolWord(int row) {
  std::memcpy(hitAttr, kFixedCond[row], kCondBytes);
  hitAttr[13] = hitAttr[14] = 0;
  char16_t out[4];
  const int n = nYomiToKana(pYomi + rangeStart, 1, out, 2, 0, 0);
  std::memcpy(writtenBuf, out, size_t(n) * 2);
  writtenBuf[n] = 0;
  writtenLen = int16_t(n);
  std::memset(resultWords3, 0, sizeof(resultWords3));
  return n;
}

int CHenkanEngine::nSymbolTableHyoki() {
  int n = yomiLimit - pContext->heldPos;
  if (extraKind == 3) n -= extraLen;
  const uint8_t* y = pYomi + rangeStart;
  if (!(n == 1 || (n == 2 && bIsPunct(y[1])))) return 0;
  char16_t cands[20];
  if (bIsBracketYomi(y, 1)) {
    if (!GetBracketCands(y[0], cands)) return 0;
  } else if (bIsSymbolYomi(y, 1)) {
    if (!GetSymbolCands(y[0], cands)) return 0;
  } else {
    return 0;
  }
  flagsWord |= kBunPlainText;
  char16_t c[2] = {cands[0], 0};
  int len = 1;
  if (!(pContext->widthSel & 0x1000000)) {
    char16_t out[65];
    len = pContext->nConvertWidth(c, 1, out, 64);
    if (len > 0) c[0] = out[0];
    len = 1;
  }
  writtenBuf[0] = c[0];
  writtenBuf[1] = 0;
  writtenLen = int16_t(len);
  return len;
}

int CHenkanEngine::bHitFitsCondition() const {
  const uint8_t* H = hitAttr;
  const uint8_t* M = condMask;
  uint8_t B[15];
  for (int i = 0; i < 15; ++i) B[i] = uint8_t(H[i] & M[i]);
  if (!B[10] && !B[11] && !B[12]) return -1;
  if (!B[10] && !B[11] && (B[12] & 0x80) && !B[13] && !B[14]) return -1;
  if ((M[6] & 0x08) && (B[6] & 0x08)) return -1;
  if ((M[6] & 0x40) && (B[6] & 0x40)) {
    if (!((M[6] & 0x80) && !(B[6] & 0x80))) return -1;
  } else if ((M[6] & 0x80) && (B[6] & 0x80)) {
    return -1;
  }
  if ((B[12] & 0x02) && (M[13] & 0xE0) && !B[13]) return -1;
  if ((B[11] & 0x02) && (M[13] & 0x40) && !(B[13] & 0x40)) return -1;
  if ((B[12] & 0x30) && (M[13] & 0x80) && (B[13] & 0x80)) return -1;
  if (((B[10] & 0x03) || (B[11] & 0x78)) && (M[3] & 0x08) && !(H[3] & 0x08)) return -1;
  if ((B[11] & 0x80) && (M[13] & 0xC0) && !B[13]) return -1;
  if ((B[12] & 0x40) && (M[3] & 0x02) && (B[3] & 0x02)) return -1;
  if (passFlag == 0 && (H[3] & 0x20) && !B[10] && !(B[11] & 0xF9)) return -1;
  if (B[10] & 0x0C) {
    if (!(H[10] & startCond[1]) && !B[11] && !B[12]) return -1;
    if ((H[6] & 0x08) && condPresent && ((H[3] ^ M[3]) & 0x80)) return -1;
    return 1;
  }
  if (!condPresent) return 1;
  if (B[11] & 0x01) {
    if (!(M[3] & 0x80) && (H[3] & 0x80)) return -1;
    if (!(M[3] & 0x40) && (H[3] & 0x40)) return -1;
    return 1;
  }
  if ((H[3] ^ M[3]) & 0x80) return -1;
  return 1;
}

int CHenkanEngine::nNumberWordTest() {
  ++numTrialCount;
  const int len = rangeEnd - rangeStart + 1;
  if (len <= 0 || len > 32) return -1;
  bool typedDigits = true;
  for (int i = 0; i < len; ++i) {
    if (!(pYomiAttr[rangeStart + i] & 0x80)) typedDigits = false;
  }
  int r = 1;
  if (!typedDigits) {
    // 0 for a stretch that only begins a number, so that the growth goes on.
    bool partial = false;
    char digits[33];
    r = ParseKanaNumber(pYomi + rangeStart, len, digits, false, &partial);
    if (r < 0) r = partial ? 0 : -1;
  }
  if (r == 1 && wordKind == 1) foundCond[10] |= 0x20;
  return r;
}

int CHenkanEngine::nLookupRange(int a, int b, bool fromAnalysisStart) {
  const int base = GroupStartOfClause() + (fromAnalysisStart ? anaStart : 0);
  rangeStart = int16_t(base + a);
  rangeEnd = int16_t(base + b);
  flagsWord &= 0x1FFFF;
  hitRank = 0;
  if (rangeStart < 0 || rangeEnd >= yomiLimit || rangeEnd < rangeStart) return -1;
  int result = nLookupTypedRange();
  if (result != 0) return result;
  const int n = rangeEnd - rangeStart + 1;
  std::memset(rangeText, 0, sizeof(rangeText));
  if (n >= 33) return -1;
  std::memcpy(rangeText, pYomi + rangeStart, size_t(n));
  if (wordKind == 1) {
    numTrialCount = 0;
    if (GroupStartOfClause() == 0 && extraLen == 0 && stepCount == 1) bVerifySet();
  }
  result = nDicLookup();
  if (result > 0 && wordKind == 2 &&
      PlainCounterAt(pYomi, rangeEnd + 1, yomiLimit) &&
      !IsKanjiNumeral(lookHyoki, std::min<int>(lookHyokiLen, 100))) {
    char digits[33];
    if (ParseKanaNumber(rangeText, n, digits, false) == 1) result = 0;
  }
  // A word that spells a whole kana number and a counter after it (選任 of せん|にん, 参事官 of
  // さん|じかん, 十字 of じゅう|じ, 三票 of さん|びょう) gives the stretch to the number and the
  // counter unless it is at least as common as the counter itself: people type a number with
  // its counter far more often than such a homophone. The number in kanji with that counter
  // (十時, 一番) is the same text and stays.
  if (result > 0 && wordKind == 2 && n >= 2) {
    for (int k = 1; k < n; ++k) {
      const Counter* ctr = CounterAt(pYomi, rangeStart + k, rangeEnd + 1);
      if (!ctr || ctr->len != n - k) continue;
      char digits[33];
      if (ParseKanaNumber(rangeText, k, digits, true) != 1 || !digits[0]) continue;
      if (ctr->most && (std::strlen(digits) > 4 || std::atoi(digits) > ctr->most)) break;
      if (ctr->most && !AsksForAnHour(pYomi, rangeEnd + 1, yomiLimit)) break;
      char16_t both[kNumberBufUnits + 8];
      int f = FormatNumber(kNumKanji, digits, int(std::strlen(digits)), both, false);
      const int cl = Units(ctr->written, 8);
      if (f < 0 || f + cl > kNumberBufUnits + 7) break;
      std::memcpy(both + f, ctr->written, size_t(cl) * 2);
      f += cl;
      const int units = std::min<int>(lookHyokiLen, 100);
      const bool same = f == units && std::memcmp(both, lookHyoki, size_t(f) * 2) == 0;
      const int wordCost = WordCost(rangeText, n, lookHyoki, units);
      const int counterCost = WordCost(rangeText + k, n - k, ctr->written, cl);
      if (!same && wordCost >= 0 && counterCost >= 0 && wordCost >= counterCost) result = 0;
      break;
    }
  }
  if (result > 0 && wordKind == 1) {
    // The reading check gives the classes of every word with this reading.
    for (int i = 0; i < 4; ++i) foundCond[9 + i] |= lookClass[i];
    foundCond[8] = lookFlagByte;
  }
  if (result > 0 && wordKind != 1) {
    // The word keeps the dictionary's candidate id, which its learning after a commit names.
    flagsWord = (flagsWord & ~kBunCandIdMask) | (lookCandId & kBunCandIdMask);
    const int units = std::min<int>(lookHyokiLen, 100);
    std::memcpy(writtenBuf, lookHyoki, size_t(units) * 2);
    writtenBuf[units] = 0;
    writtenLen = int16_t(units);
    std::memset(resultWords3, 0, sizeof(resultWords3));
  }
  // The number test.
  bool ranNumber = false;
  int num = -2;
  if (wordKind == 1 && numMarker[0] != -1 && rangeStart >= pContext->heldPos) {
    num = nNumberWordTest();
    numMarker[0] = int16_t(num);
    ranNumber = true;
  } else if (result <= 0 && (wordKind == 2 || wordKind == 7 || wordKind == 8) &&
             (condMask[10] & 0x20)) {
    num = nNumberWordTest();
    numMarker[1] = int16_t(num);
    ranNumber = true;
  }
  if (ranNumber) {
    if (num == 1) {
      if (wordKind != 1 && result <= 0) {
        // A number word: its written form is the number in the notation in use.
        // Every look-up is a first request: the notation is the learned one.
        numTestMode = 0;
        numRequest = 0;
        if (nNumberCandidate() < 0) return -1;
        std::memset(hitAttr, 0, sizeof(hitAttr));
        hitAttr[4] = 0x40;
        hitAttr[10] = 0x20;
        const int fit = bHitFitsCondition();
        if (wordKind == 2 && fit < 0) return -1;
      }
      result = 1;
    } else if (num == 0 && result < 0) {
      result = 0;
    }
    if (result > 0) {
      if ((wordKind == 2 || wordKind == 7 || wordKind == 8 || wordKind == 10) &&
          (hitAttr[4] & 0x40)) {
        flagsWord |= 0x80000000u;
      }
      return result;
    }
  }
  // Single symbols.
  if (result <= 0 && n == 1 &&
      (wordKind == 1 || wordKind == 2 || wordKind == 7 || wordKind == 10)) {
    const uint8_t c = rangeText[0];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool kana = c >= 0xA6 && c <= 0xDF;
    bool symbol = false;
    if (IsClosingSymbol(c)) {
      symbol = true;
      if (wordKind == 1) {
        foundCond[10] = 0x0C;
        result = 1;
      } else {
        nSymbolWord(1);
        result = wordKind == 7 ? 1 : bHitFitsCondition();
      }
    } else if (!alnum && !kana && c != ' ' && !(c >= 0xE0 && c <= 0xE4)) {
      symbol = true;
      if (wordKind == 1) {
        foundCond[11] = 0x08;
        result = 1;
      } else {
        nSymbolWord(2);
        result = wordKind == 2 ? bHitFitsCondition() : 1;
      }
    }
    if (symbol && result == 1 && wordKind != 1) {
      foundCond[8] = 0xFF;
      if (wordKind == 2) nSymbolTableHyoki();
    }
  }
  if (result > 0 && (wordKind == 2 || wordKind == 7 || wordKind == 8 || wordKind == 10) &&
      (hitAttr[4] & 0x40)) {
    flagsWord |= 0x80000000u;
  }
  return result;
}

int CHenkanEngine::nSetCondition(int kind, const uint8_t* R, int row) {
  uint8_t* M = condMask;
  const uint8_t* A = R + we::kAttr;
  const int cls = R[we::kClass];
  int heldDist = yomiLimit - pContext->heldPos;
  if (extraKind == 3) heldDist -= extraLen;
  if (kind == 1) {
    condPresent = 1;
    const uint8_t* mask = CodeMask(row);
    for (int i = 0; i < kCondBytes; ++i) M[i] = uint8_t(A[i] & mask[i]);
    M[10] &= startCond[0];
    if (row == 12) M[3] |= 0x80;
    if (M[11] & 0x01) {
      if (A[15] & 0xBE) M[3] |= 0xC0;
      else if (A[15] & 0x40) M[3] |= 0x80;
    }
    if (R[we::kAccEnd] != heldDist) M[6] |= 0x40;
    if ((A[10] & 0x20) && R[we::kPrefixExtra] == 0 &&
        heldDist != R[we::kStemEnd] - R[we::kPrefixLen]) {
      M[6] |= 0x80;
    }
  } else if (kind == 0) {
    condPresent = 0;
    std::memcpy(M, A, kCondBytes);
    std::memset(M, 0, 9);
  }
  const int len = R[we::kAccEnd];
  const int head = R[we::kStemEnd];
  const int infl = R[we::kInflEnd];
  const bool attached = R[we::kEndHist] != 0 || len != infl;
  if (attached && (M[12] & 0x40) && (A[15] & 0x40)) {
    const int s = GroupStartOfClause() + anaStart;
    if (bTailHasAux(len - head, pYomi + s + infl)) M[3] |= 0x02;
  }
  if ((cls & 0x40) && (A[13] & 0x04)) M[3] |= 0x08;
  if (!(pContext->dicStateWords[0] == 1 && pContext->dicStateWords[1] == 1)) M[6] |= 0x08;
  if (pContext->analysisModeByte == 1 && (cls & 0x80) && (M[10] & 0x80) && M[9] > 1) {
    M[6] &= uint8_t(~0x40);
  }
  if (!(cls & 0x80)) {
    M[13] = A[13];
    M[14] = A[14];
  } else {
    M[13] = M[14] = 0;
    if (A[11] & 0x80) {
      if (A[13] & 0x02) M[13] |= 0x80;
      else if (A[13] & 0x01) M[13] |= 0x40;
    }
    if ((A[11] & 0x02) && (A[14] & 0x04)) M[13] |= 0x40;
    if ((A[12] & 0x30) && (A[14] & 0x10)) M[13] |= 0x80;
    if (A[12] & 0x03) {
      if (A[14] & 0x80) M[13] |= 0x80;
      else if (A[14] & 0x40) M[13] |= 0x40;
      else if (A[14] & 0x20) M[13] |= 0x20;
    }
    if (len != infl) {
      const uint8_t g = uint8_t(((A[13] & 0x10) ? 0x20 : 0) | ((A[13] & 0x20) ? 0xCC : 0));
      if ((M[10] & 0x80) && M[9] > 1) {
        M[10] &= g;
        M[11] &= uint8_t((A[13] & 0x80) ? 0x80 : 0);
        M[12] = 0;
      } else {
        M[10] &= g;
        M[11] &= uint8_t((A[13] & 0x80) | (A[14] & 0x03));
        M[12] &= uint8_t(A[15] & 0x33);
      }
    }
  }
  if (!(M[10] & 0x80)) M[9] = 0;
  return (M[10] || M[11] || M[12]) ? 1 : 0;
}

bool CHenkanEngine::bTailHasAux(int n, const uint8_t* t) {
  auto is = [&](int i, uint8_t b) { return n > i && t[i] == b; };
  if (n > 1 && ((t[0] == 0xC0 && t[1] == 0xB2) || (t[0] == 0xD7 && t[1] == 0xDA))) return true;  // ﾀｲ ﾗﾚ
  if (n > 1 && t[0] == 0xC0 && t[1] == 0xB8 && (n == 2 || (t[2] != 0xDE && t[2] != 0xD7))) {
    return true;  // ﾀｸ
  }
  if (n > 2 && t[0] == 0xC3 && t[1] == 0xB5 && t[2] != 0xD8) return true;  // ﾃｵ
  if (n > 3) {
    if (t[0] == 0xC0 && t[1] == 0xB6 && t[2] != 0xDE) return true;                      // ﾀｶ
    if (t[0] == 0xC0 && t[1] == 0xB9 && t[2] == 0xDA) return true;                      // ﾀｹﾚ
    if (t[0] == 0xC0 && t[1] == 0xB6 && t[2] == 0xDE && t[3] > 0xB0 && t[3] != 0xC8) {  // ﾀｶﾞ
      return true;
    }
    if (t[0] == 0xC5 && t[1] == 0xB6 && is(2, 0xDE) && is(3, 0xD7)) return true;  // ﾅｶﾞﾗ
  }
  return false;
}

bool CHenkanEngine::bRecheckEntry(const WORDENTRY* e, bool whole) {
  wordKind = 2;
  flagsWord = 0;
  numTrialCount = 0;
  std::memset(condMask, 0, kCondBytes);
  condMask[10] = 0x20;
  condMask[6] = 0x80;
  const int extra = e->b[we::kPrefixExtra];
  int r;
  if (whole) {
    const int p = e->b[we::kPrefixLen];
    r = nLookupRange(p, p + extra - 1, true);
  } else {
    r = nLookupRange(0, extra - 1, false);
  }
  return r == 1;
}

}  // namespace ovra::core
