/*
 * Finds the run of morphemes that belongs with a position in an analysed text and checks its
 * content word in the dictionary. nFindSpan validates the offsets, locates the key morpheme, then
 * lets bExtends widen the run one neighbour at a time in the asked direction. nMorphClass sorts
 * the run into written head and reading tail, bLookupContent hands the content morpheme to the
 * engine, and ApplyTail adjusts the record by the tail's bytes. The part of speech has to be
 * stored in nHinshi before the lookup, which reads it from there.
 */
#include "ime/core/expr_span_finder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Longest text and reading the analyser hands over (its request block's areas).
constexpr int kMaxText = 4096;
constexpr int kMaxMorphemes = 512;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool Suffixlike(int c) { return In(c, 105, 379) || In(c, 456, 524); }
bool Prefixlike(int c) { return In(c, 79, 104) || In(c, 415, 455); }

// Analyser codes 0-78 to the dictionary's parts of speech (0: none).
struct CODEROW {
  int16_t first, last, hinshi;
};
// Codes in the gaps between rows, such as 2-6 or 35, have no part of speech and come out as 0. A
// row may cover a range: 32 lies in 30-34 and gives 19.
constexpr CODEROW kCodeRows[] = {
    {1, 1, 1},    {7, 7, 2},    {8, 8, 3},    {9, 9, 4},    {10, 10, 5},  {11, 11, 6},
    {12, 12, 7},  {13, 13, 8},  {17, 17, 9},  {20, 20, 10}, {21, 21, 11}, {22, 22, 12},
    {23, 23, 13}, {24, 24, 14}, {26, 26, 15}, {27, 27, 16}, {28, 28, 17}, {29, 29, 18},
    {30, 34, 19}, {36, 36, 20}, {37, 42, 21}, {43, 43, 22}, {44, 44, 23}, {46, 46, 24},
    {48, 48, 25}, {50, 50, 26}, {52, 52, 27}, {54, 54, 28}, {56, 56, 29}, {58, 58, 30},
    {60, 60, 31}, {62, 62, 32}, {63, 63, 33}, {65, 65, 34}, {68, 68, 35}, {71, 71, 36},
    {72, 72, 37}, {75, 75, 38}, {76, 76, 39}, {77, 77, 40}, {78, 78, 41},
};


// Counts one byte past the limit at most, so a result of kMaxText + 1 tells the caller that the
// reading is too long.
int Bytes(const uint8_t* s) {
  int n = 0;
  while (n <= kMaxText && s[n]) ++n;
  return n;
}

// The offsets of the outside analyser, trusted nowhere: each list runs from within its text to
// its end without going back.
bool OffsetsFit(const int32_t* starts, int n, int length) {
  // Runs to n inclusive, since n morphemes have n + 1 offsets. Equal neighbours pass, so a
  // morpheme may be empty.
  for (int i = 0; i <= n; ++i) {
    if (starts[i] < 0 || starts[i] > length) return false;
    if (i > 0 && starts[i] < starts[i - 1]) return false;
  }
  return true;
}

}  // namespace

int CSpanFinder::nHinshiOfCode(int code) {
  for (const CODEROW& r : kCodeRows) {
    if (code >= r.first && code <= r.last) return r.hinshi;
  }
  return 0;
}

// A suffix-like code right after a prefix-like one counts as 2 instead of 1. Whatever no range
// claims, 0 and 380-414 among them, falls through to 4; nFindSpan then refuses those outside 0-78.
int CSpanFinder::nMorphClass(int code, int previous) {
  if (In(code, 105, 150) || In(code, 456, 524)) return Prefixlike(previous) ? 2 : 1;
  if (In(code, 151, 379) || Prefixlike(code)) return 2;
  return 4;
}

// Decides on one adjacent pair, always judged in text order as p before q. Direction picks which
// pair is looked at: from = 3 tests 3 and 4 going forward, 2 and 3 going backward. A pair reaching
// past either end gives false, which is what stops the caller's loops.
bool CSpanFinder::bExtends(const char16_t* text, const int32_t* starts, const int16_t* codes,
                           int n, int from, int direction) const {
  const int earlier = direction > 0 ? from : from - 1;
  const int later = earlier + 1;
  if (earlier < 0 || later >= n) return false;
  const int p = codes[earlier], q = codes[later];
  const bool forward = direction > 0;
  const char16_t* t = text + starts[later];
  const int tl = starts[later + 1] - starts[later];
  // The three direction-bound rules must come before the general ones, which would otherwise
  // accept some of the same pairs both ways. A percent sign after code 23 joins when walking
  // forward but not when walking backward.
  if (tl == 1 && (t[0] == u'%' || t[0] == u'％') && p == 23) return forward;
  if (q == 393 || q == 394 || q == 399) return !forward;
  if (p == 33 && In(q, 1, 78)) return forward;
  if (Prefixlike(p)) return true;
  if (In(p, 1, 78) && Suffixlike(q)) return true;
  return Suffixlike(p) && Suffixlike(q);
}

int CSpanFinder::nFindSpan(const char16_t* text, const uint8_t* reading, int n, int key,
                           const int32_t* ts, const int32_t* ys, const int16_t* codes,
                           int direction, int* yomiStartOut, int* yomiLenOut, int* textStartOut,
                           int* textLenOut, BUNSETSUREC* rec) {
  // Cleared before any refusal, so that lengths and part of speech of an earlier call do not
  // survive a failed one. The two start members keep their old values until a span is known.
  nYomiLen = nTextLen = 0;
  nHinshi = 0;
  if (!text || !reading || !ts || !ys || !codes || !rec || n <= 0 || n > kMaxMorphemes) return 0;
  const int textLen = Units(text, kMaxText + 1), yomiLen = Bytes(reading);
  if (textLen > kMaxText || yomiLen > kMaxText || !OffsetsFit(ts, n, textLen) ||
      !OffsetsFit(ys, n, yomiLen)) {
    return 0;
  }
  // The key morpheme.
  int k = -1;
  // Forward, the key must be the start of a morpheme; backward, the end of one. A key inside a
  // morpheme matches nothing, and among empty morphemes sharing an offset the first match wins.
  if (direction > 0) {
    if (key >= ts[n]) return 0;
    for (int i = 0; i < n && k < 0; ++i) {
      if (ts[i] == key) k = i;
    }
  } else {
    if (key <= 0) return 0;
    for (int i = 0; i < n && k < 0; ++i) {
      if (ts[i + 1] == key) k = i;
    }
  }
  if (k < 0 || k >= n) return 0;
  // Inside the text, a backward search also needs a plausible boundary: the next morpheme is a
  // content word or has a code of 392-414, or the key morpheme itself has a code of 1-22. Reading
  // codes[k + 1] is within bounds because key differs from the last offset.
  if (direction < 0 && key != ts[n]) {
    const int at = codes[k + 1];
    if (!(In(at, 1, 78) || In(at, 392, 414)) && !In(codes[k], 1, 22)) return 0;
  }
  // Refusals above this point leave the caller's record as it was.
  std::memset(rec, 0, sizeof(*rec));
  int start = k, end = k;
  if (direction > 0) {
    while (bExtends(text, ts, codes, n, end, 1)) ++end;
  } else {
    while (bExtends(text, ts, codes, n, start, -1)) --start;
  }
  if (end < start) return 0;
  int content = -1;
  int tail = 0, written = 0;
  for (int i = start; i <= end; ++i) {
    // The previous code is taken from the whole text, so a morpheme before the span can still
    // influence the class of its first one.
    const int cls = nMorphClass(codes[i], i > 0 ? codes[i - 1] : 0);
    const int rl = ys[i + 1] - ys[i], tl = ts[i + 1] - ts[i];
    if (cls == 4) {
      if (!In(codes[i], 0, 78)) return 0;
      // With several content morphemes the last one wins, for the part of speech, the record's
      // attributes and the later lookup.
      nHinshi = int16_t(nHinshiOfCode(codes[i]));
      CHenkanEngine::WordAttrFromCode(&rec->attr, nHinshi);
      content = i;
    }
    // The first two morphemes are split by class; from the third on, all reading goes to the tail.
    // A two-unit content word followed by a suffix read in three bytes gives written = 4 (bytes of
    // UTF-16) and tail = 3.
    if (i - start < 2) {
      if (cls == 1 || cls == 2) tail += rl;
      else written += 2 * tl;
    } else {
      tail += rl;
    }
  }
  // The record's fields are single bytes, hence the cap; the uncapped tail is what the later
  // length check sees.
  rec->tailYomiLen = uint8_t(std::min(tail, 255));
  rec->headHyokiLen = uint8_t(std::min(written, 255));
  if (content < 0) return 0;
  nYomiStart = ys[start];
  nTextStart = ts[start];
  nYomiLen = ys[end + 1] - ys[start];
  nTextLen = ts[end + 1] - ts[start];
  // Reported before the size and dictionary checks, so a return of 0 can still come with usable
  // ranges.
  if (yomiStartOut) *yomiStartOut = nYomiStart;
  if (yomiLenOut) *yomiLenOut = nYomiLen;
  if (textStartOut) *textStartOut = nTextStart;
  if (textLenOut) *textLenOut = nTextLen;
  if (nTextLen == 0) return 0;
  const int cu = ts[content + 1] - ts[content], cb = ys[content + 1] - ys[content];
  // Matches the 64 units and 32 bytes that bLookupContent's buffers hold besides their
  // terminators.
  if (cu >= 65 || cb >= 33) return 0;
  const int found = bLookupContent(text + ts[content], cu, reading + ys[content], cb) ? 1 : 0;
  if (tail > 0) {
    if (tail > 32 || tail > nYomiLen) return 0;
    ApplyTail(rec, reading + ys[end + 1] - tail, tail);
  }
  return found;
}

// Works through the engine's own state: rangeText, wordKind and checkState are overwritten by each
// lookup that passes the length checks.
bool CSpanFinder::bLookupContent(const char16_t* text, int units, const uint8_t* yomi, int bytes) {
  CHenkanEngine* e = pEngine;
  if (!e || units <= 0 || units > 64 || bytes <= 0 || bytes > 32) return false;
  // The reading check first, as the conversion looks a word up.
  std::memset(e->rangeText, 0, sizeof(e->rangeText));
  std::memcpy(e->rangeText, yomi, size_t(bytes));
  e->wordKind = 1;
  e->nDicLookup();
  e->checkState.Init(0, e->pContext, yomi);
  // Then the word itself: the review's search for a rule's word, with this written form and the
  // part of speech of the content morpheme (no rule table).
  char search[33] = {};
  std::memcpy(search, yomi, size_t(bytes));
  char16_t hyoki[65] = {};
  std::memcpy(hyoki, text, size_t(units) * 2);
  return e->bFindRuleWord(search, hyoki, nHinshi, 0);
}

// Settles ambiguous attribute bits by looking at the reading that follows the word. It reads the
// first and last tail bytes unchecked, so n must be at least 1.
void CSpanFinder::ApplyTail(BUNSETSUREC* rec, const uint8_t* tail, int n) {
  uint8_t* b = reinterpret_cast<uint8_t*>(rec);
  auto startsWith = [&](const uint8_t* p, int m) { return n >= m && std::memcmp(tail, p, size_t(m)) == 0; };
  if (b[18] != 0 || (b[17] & 0x02)) {
    // A voicing mark is its own byte, so the test steps back to the kana it belongs to: a tail
    // ending in C0 DE is judged by C0.
    int last = n - 1;
    if (last > 0 && (tail[last] == 0xDE || tail[last] == 0xDF)) --last;
    // ｲ ｳ ｸ ｽ ﾀ ﾂ ﾅ ﾇ ﾌ ﾑ ﾙ: a form that ends a clause.
    static const uint8_t kEnds[] = {0xB2, 0xB3, 0xB8, 0xBD, 0xC0, 0xC2, 0xC5, 0xC7, 0xCC, 0xD1, 0xD9};
    if (std::find(std::begin(kEnds), std::end(kEnds), tail[last]) != std::end(kEnds)) b[24] = 8;
  } else if ((b[16] & 0x40) && (b[18] & 0x20)) {
    // Both bits set means two readings of the word are still open. The start of the tail decides
    // which bit is dropped, and the other stays; the three-byte sequence counts only when more
    // reading follows it.
    static const uint8_t kDeki[] = {0xC3, 0xDE, 0xB7};
    if (tail[0] == 0xBB || tail[0] == 0xBC || tail[0] == 0xBD || (n > 3 && startsWith(kDeki, 3))) {
      b[16] &= uint8_t(~0x40);
    } else {
      b[18] &= uint8_t(~0x20);
    }
  }
  if ((b[16] & 0x80) && (b[17] & 0x02)) {
    static const uint8_t kDa[] = {0xC0, 0xDE};
    if (tail[0] == 0xC5 || (n > 1 && startsWith(kDa, 2))) {
      b[16] &= uint8_t(~0x80);
    } else {
      b[17] &= uint8_t(~0x02);
    }
  }
}

}  // namespace ovra::core
