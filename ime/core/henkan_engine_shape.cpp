// Reading-shape tests of the segment-pair pass: small questions about the half-width kana of the
// two segments of a pair (which particle a tail carries, whether a head ends at an acceptable
// boundary, whether a tail ends in a passive, causative, desire or potential form) and the
// position tests that decide whether an alternative of the right clause may be paired at all.
// Every reading access goes through the engine's bounded byte reader, so a record whose lengths
// point past the reading reads zeros there.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"
#include "ime/core/sentence_analyzer.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// The reading is in half-width kana bytes, and the flag is the bit pattern nParticleFlags returns.
// Several particles share bit 20, so a caller cannot tell those apart.
struct Particle {
  const char* yomi;
  uint32_t flag;
};
// Particles a tail may carry, in the order they are tried.
const Particle kTailParticles[30] = {
    {"\xB6\xDE", 1u << 31},  // ｶﾞ
    {"\xC9", 1u << 23},  // ﾉ
    {"\xA6", 1u << 30},  // ｦ
    {"\xC6", 1u << 29},  // ﾆ
    {"\xCD", 1u << 28},  // ﾍ
    {"\xC4", 1u << 27},  // ﾄ
    {"\xD6\xD8", 1u << 25},  // ﾖﾘ
    {"\xB6\xD7", 1u << 24},  // ｶﾗ
    {"\xCF\xC3\xDE", 1u << 20},  // ﾏﾃﾞ
    {"\xC3\xDE\xD3", (1u << 26) | (1u << 20)},  // ﾃﾞﾓ
    {"\xC3\xDE", 1u << 26},  // ﾃﾞ
    {"\xCA", 1u << 22},  // ﾊ
    {"\xD3", 1u << 21},  // ﾓ
    {"\xBA\xBF", 1u << 20},  // ｺｿ
    {"\xBC\xB6", 1u << 20},  // ｼｶ
    {"\xBB\xB4", 1u << 20},  // ｻｴ
    {"\xBD\xD7", 1u << 20},  // ｽﾗ
    {"\xC0\xDE\xB9", 1u << 20},  // ﾀﾞｹ
    {"\xCA\xDE\xB6\xD8", 1u << 20},  // ﾊﾞｶﾘ
    {"\xB8\xD7\xB2", 1u << 20},  // ｸﾗｲ
    {"\xB8\xDE\xD7\xB2", 1u << 20},  // ｸﾞﾗｲ
    {"\xC5\xC4\xDE", 1u << 20},  // ﾅﾄﾞ
    {"\xC5\xDD\xB6", 1u << 20},  // ﾅﾝｶ
    {"\xC5\xDD\xC3", 1u << 20},  // ﾅﾝﾃ
    {"\xCE\xC4\xDE", 1u << 20},  // ﾎﾄﾞ
    {"\xC0\xDE\xAF\xC3", 1u << 20},  // ﾀﾞｯﾃ
    {"\xD4", 1u << 15},  // ﾔ
    {"\xB6", 1u << 15},  // ｶ
    {"\xA4", 1u << 15},  // ､
    {",", 1u << 15},  // ,
};

// The length is tested before the bytes, so a short or null text is simply no match.
bool Starts(const uint8_t* t, int n, const char* s) {
  const int k = int(std::strlen(s));
  return t && n >= k && std::memcmp(t, s, size_t(k)) == 0;
}

// Kind 3 and a missing record give 0, which never equals the class codes 2 and 8 tested in this
// file.
int KindCode(const uint8_t* r, int kind) { return (r && kind != 3) ? r[sg::kClass] : 0; }

}  // namespace

// Half-width punctuation, 0xA1 to 0xA5, falls outside both ranges, so a comma is not kana here.
bool CHenkanEngine::bIsKanaByte(uint8_t b) { return (b >= 0xA6 && b <= 0xDF) || (b >= 0xE0 && b <= 0xE4); }

// Side 0 is the left segment, any other value the right one. The tail is the part of the segment
// after its head. A result of 0 with a null pointer stands both for "no tail" and for a record
// that cannot be read, so callers treat the two alike.
int CHenkanEngine::nTailOf(int side, const uint8_t** tail) const {
  *tail = nullptr;
  const CSegmentSide* s = side ? pSideRight : pSideLeft;
  if (!s || !s->pRecord) return 0;
  const uint8_t* r = s->pRecord;
  const int head = r[sg::kHead], len = r[sg::kLen];
  if (head >= len) return 0;
  if (s->nKind == 21 || s->nKind == 22) {
    // The re-analysis searches a clause's own reading, held beside the engine.
    const uint8_t* y = pGetSegYomi(s->nKind, 0);
    // The side text has its own length, so the record is checked against that and not against
    // yomiLimit.
    if (!y || len > sideTextLen[s->nKind - 21]) return 0;
    *tail = y + head;
    return len - head;
  }
  // A first segment's record also counts the two prefixes that lie before its stored position, so
  // the start moves back by them. With position 5, one prefix byte, head 3 and length 4, the
  // segment starts at 4 and its one-byte tail is at 7.
  int at = nGetSegOffset(s->nKind, analysedPos);
  if (s->nKind == 1) at -= r[sg::kPre1] + r[sg::kPre2];
  if (s->nKind > 4 || !pYomi || at < 0 || at + len > yomiLimit) return 0;
  *tail = pYomi + at + head;
  return len - head;
}

// Each particle is searched from the end of the tail backwards, and the first table entry that
// settles the matter wins. Table order therefore counts: ﾃﾞﾓ stands before ﾃﾞ, or a tail ﾃﾞﾓ would
// report bit 26 without bit 20.
uint32_t CHenkanEngine::nParticleFlags(const uint8_t* t, int n) {
  if (!t || n <= 0) return 0;
  for (int e = 0; e < 30; ++e) {
    const Particle& p = kTailParticles[e];
    const int len = int(std::strlen(p.yomi));
    for (int j = n - 1; j >= 0; --j) {
      if (len > n - j || std::memcmp(t + j, p.yomi, size_t(len)) != 0) continue;
      const int after = j + len;
      // A voicing mark after the match makes it another kana: the ﾄ in ﾄﾞ is not the particle ﾄ.
      if (after < n && (t[after] == 0xDE || t[after] == 0xDF)) continue;
      const int d = n - after;
      const uint8_t b = after < n ? t[after] : 0;
      // Text going on with ｻ, ｼ or ｽ and at least two more bytes, or with ﾅﾙ or ﾅﾘ, rejects the
      // whole tail, not just this match. In ﾆｼﾃﾓ the ﾆ has three bytes after it starting with ｼ,
      // so the result is 0 and ﾓ is never tried.
      if ((d > 2 && (b == 0xBB || b == 0xBC || b == 0xBD)) ||
          (d > 1 && t[after] == 0xC5 && (t[after + 1] == 0xD9 || t[after + 1] == 0xD8))) {
        return 0;
      }
      // The case numbers are positions in kTailParticles, so moving or inserting an entry means
      // renumbering them.
      switch (e) {
        case 0:  // ｶﾞ: only as the whole tail, with at most a comma after it
          return (j == 0 && (d == 0 || (d == 1 && (b == 0xA4 || b == ',')))) ? p.flag : 0;
        case 1:  // ﾉ
          // ﾉ counts only as the whole tail, with at most a comma. One or two other bytes after it
          // give 0 unless they start with ﾐ; in the remaining cases the search goes on. In ﾀﾞｹﾉ
          // the ﾉ ends a longer tail, so it is passed over and ﾀﾞｹ later returns bit 20.
          if (j == 0 && (d == 0 || (d == 1 && (b == 0xA4 || b == ',')))) return p.flag;
          if ((d == 1 || d == 2) && b != 0xD0) return 0;
          continue;
        case 7:  // ｶﾗ after ﾀﾞ reads as だから
          if (j == 2 && t[0] == 0xC0 && t[1] == 0xDE) return 0;
          return p.flag;
        case 26:
        case 27:
        case 28:
        case 29:
          // ﾔ, ｶ and the two commas count only when they are the entire tail.
          return n == 1 ? p.flag : 0;
        default:
          return p.flag;
      }
    }
  }
  return 0;
}

// Unlike nParticleFlags, this wants the text to be exactly one particle, apart from one closing
// punctuation byte: ﾆ with a comma gives bit 29, while ﾆﾊ gives 0. ﾉ is not in the list and gives
// 0, so bShapeAllowed tests it separately.
uint32_t CHenkanEngine::nParticleOf(const uint8_t* r, int n) {
  if (!r) return 0;
  if (n > 0 && (r[n - 1] == 0xA4 || r[n - 1] == ',' || r[n - 1] == '.' || r[n - 1] == 0xA1)) --n;
  if (n == 1) {
    switch (r[0]) {
      case 0xA6:
        return 1u << 30;
      case 0xC4:
        return 1u << 27;
      case 0xC6:
        return 1u << 29;
      case 0xCA:
        return 1u << 22;
      case 0xCD:
        return 1u << 28;
      case 0xD3:
        return 1u << 21;
      default:
        return 0;
    }
  }
  if (n == 2) {
    if (r[0] == 0xB6 && r[1] == 0xDE) return 1u << 31;
    if (r[0] == 0xC3 && r[1] == 0xDE) return 1u << 26;
    if (r[0] == 0xB6 && r[1] == 0xD7) return 1u << 24;
    if (r[0] == 0xD6 && r[1] == 0xD8) return 1u << 25;
  }
  return 0;
}

bool CHenkanEngine::bTailIsParticle() const {
  const uint8_t* t = nullptr;
  const int n = nTailOf(0, &t);
  // No tail passes the test, and so does one that nTailOf cannot read.
  if (n == 0) return true;
  for (const Particle& p : kTailParticles) {
    if (int(std::strlen(p.yomi)) == n && std::memcmp(t, p.yomi, size_t(n)) == 0) return true;
  }
  return false;
}

// The test only restricts check kinds 4 and 6, and kind 1 in pair state 17; everything else
// passes. For those the sentence analyser must be running and its two span counters must differ by
// exactly 1.
bool CHenkanEngine::bSpanTest() const {
  if (checkKind != 4 && checkKind != 6 && !(checkKind == 1 && pairState == 17)) return true;
  return pAnalyzer && pAnalyzer->running &&
         std::abs(pAnalyzer->spanCounters[0] - pAnalyzer->spanCounters[1]) == 1;
}

bool CHenkanEngine::bLeftHeadTest() const {
  const uint8_t* t = nullptr;
  return bSpanTest() && nTailOf(0, &t) == 0;
}

bool CHenkanEngine::bSideTest(int side) const {
  const CSegmentSide* s = side ? pSideRight : pSideLeft;
  if (!s || !s->pRecord) return false;
  if (s->nKind == 2 || s->nKind == 3) {
    // Lane and next-word records are judged by two flag bits, the first set and the second clear.
    // Other kinds are judged by their class code.
    const uint8_t k = s->pRecord[sg::kFlags];
    return (k & 0x10) && !(k & 0x01);
  }
  return KindCode(s->pRecord, s->nKind) == 8;
}

// Endings of a right tail -------------------------------------------------------------------------

bool CHenkanEngine::bPassiveOrCausative(const uint8_t* t, int n, int kind) {
  // The scan stops at the second byte because the mark needs a kana before it. Kind 1 looks for ﾚ,
  // any other kind for ｼ, ｽ or ｾ.
  for (int i = n - 1; i >= 1; --i) {
    const uint8_t c = t[i];
    const bool mark = kind == 1 ? c == 0xDA : (c == 0xBC || c == 0xBD || c == 0xBE);
    if (!mark) continue;
    const uint8_t p = t[i - 1];
    // The kana before the mark must be from the a-row: ｶ ｻ ﾀ ﾅ ﾏ ﾗ ﾜ, or the two-byte ｶﾞ and ﾊﾞ.
    // ｶﾚﾙ passes for kind 1, while ｹﾚﾙ does not.
    const bool stem = p == 0xB6 || p == 0xBB || p == 0xC0 || p == 0xC5 || p == 0xCF || p == 0xD7 ||
                      p == 0xDC || (p == 0xDE && i >= 2 && (t[i - 2] == 0xB6 || t[i - 2] == 0xCA));
    if (!stem) continue;
    // ﾚﾊﾞ is a conditional, so ﾅﾚﾊﾞ is not taken as a passive; the scan goes on to earlier bytes.
    if (kind == 1 && n - i - 1 >= 2 && t[i + 1] == 0xCA && t[i + 2] == 0xDE) continue;  // …れば
    return true;
  }
  return false;
}

// Matches an optional i-row kana, then ﾀ, then ｲ, ｸ, ｶｯ or ｹﾚﾊﾞ. For ﾐﾀｲ one byte is skipped, ﾀ is
// found at index 1 and ｲ follows, so it matches.
bool CHenkanEngine::bDesireEnding(const uint8_t* t, int n) {
  if (n <= 1) return false;
  int i = 0;
  // The voiced pair is tested first because ｷ is also in the single-byte list; in ｷﾞﾀｲ that branch
  // would stop at the voicing mark and miss ﾀ.
  if ((t[0] == 0xB7 || t[0] == 0xCB) && t[1] == 0xDE)
    i = 2;
  else if (std::strchr("\xB2\xB7\xBC\xC1\xC6\xD0\xD8", t[0]))
    i = 1;
  if (i >= n || t[i] != 0xC0) return false;
  const uint8_t* r = t + i + 1;
  const int left = n - i - 1;
  return (left >= 1 && (r[0] == 0xB2 || r[0] == 0xB8)) || Starts(r, left, "\xB6\xAF") ||
         Starts(r, left, "\xB9\xDA\xCA\xDE");
}

namespace {

// Reads the first byte unchecked, so the tail must not be empty. The skipped byte is a ｯ, ｲ, ｼ or
// ﾝ that joins the stem to the ending.
int SkipLead(const uint8_t* t) {
  return (t[0] == 0xAF || t[0] == 0xB2 || t[0] == 0xBC || t[0] == 0xDD) ? 1 : 0;
}

}  // namespace

bool CHenkanEngine::bEaseEnding(const uint8_t* t, int n) {
  if (n <= 2) return false;
  const int i = SkipLead(t);
  // Three bytes must remain after the skipped one, so ｼﾔｽｲ matches but ｼﾔｽ, with only two left,
  // does not.
  if (n - i < 3) return false;
  return Starts(t + i, n - i, "\xD4\xBD") || Starts(t + i, n - i, "\xC6\xB8") ||
         Starts(t + i, n - i, "\xC2\xDE\xD7") || Starts(t + i, n - i, "\xB6\xDE\xC0");
}

bool CHenkanEngine::bTeAruEnding(const uint8_t* t, int n) {
  if (n <= 2) return false;
  const int i = SkipLead(t);
  // The length test also keeps the read of t[i + 2] below inside the tail. ｯﾃｱﾙ passes with ﾃ at
  // index 1 and ｱ at 2.
  if (n - i < 3 || t[i] != 0xC3) return false;
  return t[i + 1] == 0xB1 || (t[i + 1] == 0xDE && t[i + 2] == 0xB1);
}

bool CHenkanEngine::bDekiEnding(const uint8_t* t, int n) { return n > 2 && Starts(t, n, "\xC3\xDE\xB7"); }

// Only a tail that is exactly ﾃﾞｷ fails here; ﾃﾞｷﾙ returns true although bDekiEnding accepts it
// too. No tail returns false.
bool CHenkanEngine::bNotDeki(int side) const {
  const uint8_t* t = nullptr;
  const int n = nTailOf(side, &t);
  if (n == 0) return false;
  return !(n == 3 && Starts(t, n, "\xC3\xDE\xB7"));
}

// Looks at the left tail only, and at how it starts: ﾅ or ﾀﾞ.
bool CHenkanEngine::bTailStartsNaDa() const {
  const uint8_t* t = nullptr;
  const int n = nTailOf(0, &t);
  return n > 0 && (t[0] == 0xC5 || Starts(t, n, "\xC0\xDE"));
}

// Boundaries -------------------------------------------------------------------------------------------

bool CHenkanEngine::bRangeOk() const { return searchLast >= searchFirst && searchLast - searchFirst < 32; }

// Tests whether record v, starting at offset s, may end its head where it does, compared with
// record c. A head shorter than c's with any of the 0xCC bits set must earn acceptance through the
// listed tails; any other is accepted unless a later test rejects it.
bool CHenkanEngine::bHeadBoundaryOk(const uint8_t* v, const uint8_t* c, int s) const {
  if (!v || !c) return false;
  const int e = v[sg::kHead], a = v[sg::kLen], d = c[sg::kHead];
  const uint8_t* vc = v + sg::kAttr;
  const uint8_t* cc = c + sg::kAttr;
  const uint8_t* y = (pYomi && s >= 0 && s < yomiLimit) ? pYomi + s : nullptr;
  // With s outside the reading the room is 0, so every Starts call on y fails.
  const int room = y ? yomiLimit - s : 0;
  auto at = [&](int i) { return ByteAt(s + i); };
  if ((vc[10] & 0xCC) && e < d) {
    // This is a head of one kana, either one byte or a byte with a voicing mark.
    if (e == 1 || (e == 2 && at(1) == 0xDE)) {
      if (d == 4 && Starts(y, room, "\xB7\xB6\xDE\xB1")) return true;  // ｷｶﾞｱ
      if (cc[12] || (cc[11] & 0x52)) return false;
    }
    if (a - e > 1) {
      if (a == 4 && Starts(y, room, "\xBE\xB2\xB6\xD3")) return true;  // ｾｲｶﾓ
      const bool comma = IsSentencePunct(at(a - 1));
      // Two bytes ending in punctuation are a one-kana tail closed off, which is enough of a
      // boundary.
      if (comma && a - e == 2) return true;
      const int t = a - e - (comma ? 1 : 0);
      // Positions count back from the end without the punctuation. With head 3 and length 6 ending
      // in a comma, t is 2, last is 5, and the pair compared is bytes 3 and 4.
      const int last = a - (comma ? 1 : 0);
      if (t == 2) {
        const uint8_t x = at(last - 2), z = at(last - 1);
        auto is = [&](uint8_t p, uint8_t q) { return x == p && z == q; };
        // The accepted two-byte tails are ｶﾗ, ｺｿ, ｻｴ, ｼｶ, ﾖﾘ, ｶﾞ and ﾃﾞ.
        if (is(0xB6, 0xD7) || is(0xBA, 0xBF) || is(0xBB, 0xB4) || is(0xBC, 0xB6) || is(0xD6, 0xD8) ||
            (z == 0xDE && (x == 0xB6 || x == 0xC3))) {
          return true;
        }
        // ﾀﾞ is accepted only after the three-byte head ﾀﾞｲ.
        if (is(0xC0, 0xDE) && e == 3 && Starts(y, room, "\xC0\xDE\xB2")) return true;
      } else if (t == 3) {
        // The accepted three-byte tails are ﾏﾃﾞ, ﾃﾞﾓ and ﾀﾞｹ.
        const uint8_t w = at(last - 3), x = at(last - 2), z = at(last - 1);
        if ((w == 0xCF && x == 0xC3 && z == 0xDE) || (w == 0xC3 && x == 0xDE && z == 0xD3) ||
            (w == 0xC0 && x == 0xDE && z == 0xB9)) {
          return true;
        }
      }
    }
    // A shorter head that got this far passes only if it lies wholly within the two prefixes. A
    // bare one-byte tail such as ﾊ ends up here, since the lists above need at least two bytes.
    return e <= v[sg::kPre1] + v[sg::kPre2];
  }
  if (vc[12] & 0x4C) {
    const uint8_t last = at(a - 1);
    const bool sep = last == ' ' || IsSentencePunct(last) || last == 0xA5;
    // Rejects a segment that is a single kana, voiced or not, with or without one separator after
    // it.
    if (a == 1 || (a == 2 && last == 0xDE) || (sep && (a == 2 || (a == 3 && at(a - 2) == 0xDE)))) {
      return false;
    }
  }
  if ((vc[12] & 0x80) && a > 3 && Starts(y, room, "\xBD\xCF\xC5\xBB")) return false;  // ｽﾏﾅｻ
  if ((vc[10] & 0x04) && v[sg::kKind]) {
    const int hs = s + v[sg::kPre1] + v[sg::kPre2];
    // Kind 4 is the end of the lane's next word; the four bytes compared must end by there.
    const int k4 = nGetSegOffset(4, pairCurPos);
    if (k4 >= hs + 4 && hs >= 0 && hs < yomiLimit && Starts(pYomi + hs, yomiLimit - hs, "\xC6\xC1\xB6\xB2")) {
      return false;  // ﾆﾁｶｲ
    }
  }
  return true;
}

// A byte that is not kana passes only as a comma forming the whole one-byte tail, with attribute
// byte 12 zero and the span test passed. For a kana byte, either the span test or a second kana
// byte is enough.
bool CHenkanEngine::bLeftBoundaryOk(uint8_t c, uint8_t n, const uint8_t* r) const {
  if (!bIsKanaByte(c)) {
    return bSpanTest() && r && r[sg::kAttr + 12] == 0 && r[sg::kLen] - r[sg::kHead] == 1 &&
           (c == 0xA4 || c == ',');
  }
  return bSpanTest() || bIsKanaByte(n);
}

bool CHenkanEngine::bRightBoundaryOk(uint8_t f, uint8_t p) const {
  // Unlike the left side, the right one makes no exception for a comma.
  if (!bIsKanaByte(f)) return false;
  return bSpanTest() || bIsKanaByte(p);
}

bool CHenkanEngine::bSameWritten(int side) const {
  const int entry = side == 1 ? rightEntry : leftEntry;
  const char16_t* cur = side == 1 ? curRightWritten : curLeftWritten;
  const CANDENTRY* e = CacheEntry(entry);
  const uint8_t* pool = CachePool();
  // The start is in bytes and the length in 16-bit units, hence the doubling. The check keeps the
  // comparison below inside the pool.
  if (!e || !pool || e->writtenStart + 2 * e->writtenLen > uint32_t(kCachePoolBytes)) return false;
  int n = 0;
  while (n < 81 && cur[n]) ++n;
  return e->writtenLen == uint32_t(n) && std::memcmp(pool + e->writtenStart, cur, size_t(n) * 2) == 0;
}

// Position tests -----------------------------------------------------------------------------------

bool CHenkanEngine::bRightPosOk(int y) const {
  const int x = pairCurPos;
  // The alternative must lie in the second group, positions 3 to 5, while the pair's own position
  // may be in either.
  if (y < 3 || y > 5 || x < 0 || x > 5) return false;
  if (nTotalLen(y) < nTotalLen(x)) {
    const uint8_t* q = pGetSeg(2, y);
    // An alternative covering less of the reading may fall short by 5 bytes at most.
    if (!q || !q[sg::kLen] || !pGetSeg(3, y) || nTotalLen(x) > nTotalLen(y) + 5) return false;
    const uint8_t* c2 = pGetSegCond(2, y);
    const uint8_t* c3 = pGetSegCond(3, y);
    // The strong case for a shorter alternative: a lane without a tail, and two written units each
    // in the lane and the next word. Without it, a lane score above 2 at x blocks the alternative.
    const bool ok = q[sg::kHead] == q[sg::kLen] && c2 && c3 && c2[10] && c3[10] &&
                    nGetSegHyokiLen(2, y) == 2 && nGetSegHyokiLen(3, y) == 2;
    const uint8_t* x2 = pGetSeg(2, x);
    const uint8_t* y2 = pGetSegYomi(2, x);
    const int xl = nGetSegLen(2, x);
    if (x2 && x2[sg::kHead] > 3 && Starts(y2, xl, "\xB6\xDE\xB2\xBC")) return false;  // ｶﾞｲｼ
    if (x2 && x2[sg::kHead] > 2 && Starts(y2, xl, "\xC6\xBB\xB2")) return false;      // ﾆｻｲ
    const uint8_t* cx2 = pGetSegCond(2, x);
    if (cx2 && (cx2[11] & 0x80)) return false;
    if (!ok && laneScore[x] > 2) return false;
  }
  // Compares y with the lane of x's group whose next word starts at the same place, falling back
  // to x itself. If y's next word starts at 8 and lanes 0, 1 and 2 have theirs at 7, 9 and 8, lane
  // 2 is used.
  int i = x;
  for (int p = (x / 3) * 3; p < (x / 3) * 3 + 3; ++p) {
    if (nGetSegOffset(3, p) == nGetSegOffset(3, y)) {
      i = p;
      break;
    }
  }
  // A missing record has length 0 and fails here, so the unchecked pGetSeg results below cannot be
  // null.
  for (int k = 1; k <= 3; ++k) {
    if (!nGetSegLen(k, i) || !nGetSegLen(k, y)) return false;
  }
  if (pGetSeg(1, i)[sg::kKind] != pGetSeg(1, y)[sg::kKind] || pGetSeg(2, i)[sg::kKind]) return false;
  if (pGetSeg(2, y)[sg::kKind]) return false;
  return bShapeAllowed(i, y);
}

// The numbered rules run in order and the first that applies decides. Most reject; rule 2 can also
// accept at once, which skips all rules after it, so moving it changes results.
bool CHenkanEngine::bShapeAllowed(int x, int y) const {
  const uint8_t *r1x = pGetSeg(1, x), *r2x = pGetSeg(2, x), *r1y = pGetSeg(1, y), *r2y = pGetSeg(2, y);
  const uint8_t *c1x = pGetSegCond(1, x), *c2x = pGetSegCond(2, x), *c1y = pGetSegCond(1, y),
                *c2y = pGetSegCond(2, y), *c3x = pGetSegCond(3, x), *c3y = pGetSegCond(3, y);
  if (!r1x || !r2x || !r1y || !r2y || !c1x || !c2x || !c1y || !c2y || !c3x || !c3y) return false;
  const uint8_t *y1x = pGetSegYomi(1, x), *y2x = pGetSegYomi(2, x), *y1y = pGetSegYomi(1, y),
                *y2y = pGetSegYomi(2, y);
  const int o2x = nGetSegOffset(2, x), o2y = nGetSegOffset(2, y), o3y = nGetSegOffset(3, y);
  const int n1x = yomiLimit - nGetSegOffset(1, x), n2x = yomiLimit - o2x;
  const int n1y = yomiLimit - nGetSegOffset(1, y), n2y = yomiLimit - o2y;
  auto tail = [](const uint8_t* r) { return int(r[sg::kLen]) - int(r[sg::kHead]); };
  const int t1x = tail(r1x), t2x = tail(r2x), t1y = tail(r1y), t2y = tail(r2y);
  const int k1x = KindCode(r1x, 1), k2x = KindCode(r2x, 2), k2y = KindCode(r2y, 2);
  const int h1y = nGetSegHyokiLen(1, y), h2x = nGetSegHyokiLen(2, x);
  // Counts back from an offset: one byte before a lane's start is read as the last byte of the
  // first segment's tail.
  auto before = [&](int off, int back) { return ByteAt(off - back); };
  // 1
  if (k1x == 8 && (c2x[10] & 0xC8)) {
    // After ﾉ, y is refused if its first segment has the longer tail, or if x's lane starts with
    // ｳﾁ, ｳｼ or an unvoiced ｼ.
    if (t1x > 0 && before(o2x, 1) == 0xC9) {
      if (t1x < t1y || Starts(y2x, n2x, "\xB3\xC1") || Starts(y2x, n2x, "\xB3\xBC") ||
          (Starts(y2x, n2x, "\xBC") && ByteAt(o2x + 1) != 0xDE)) {
        return false;
      }
    }
    if (r1x[sg::kPart] == r1x[sg::kLen]) return false;
    if (c1x[12] >= 4 && t1x <= 2 && before(o2x, 1) == 0xC0) return false;
    if (c2y[10] && r2y[sg::kHead] == 1) return false;
    if (r1y[sg::kLen] - r1y[sg::kPart] > 1 && before(o2y, 1) == 0xBC) return false;
  }
  // 2
  if (c1x[10] > 63 && c1x[9] < 2 && !(c1x[0] & 0x0F) && t1x == 0 && (c2x[10] & 0x08)) {
    // A first segment of y longer than one byte and one written unit is accepted here, unless it
    // starts with ｺｳ.
    if ((c1y[11] & 0x80) && r1y[sg::kLen] > 1 && h1y > 1 && !Starts(y1y, n1y, "\xBA\xB3")) return true;
    if (r1y[sg::kLen] == 3 && Starts(y1y, n1y, "\xC4\xDE\xB3") && c2y[10]) return true;
    // A lane written with a single unit is refused; one with two units only if it has a head over
    // 3 bytes starting with ｶﾞ, or is ﾄｼ.
    if (h2x == 1) return false;
    if (h2x == 2 && ((r2x[sg::kHead] > 3 && Starts(y2x, n2x, "\xB6\xDE")) ||
                     (r2x[sg::kHead] == 2 && Starts(y2x, n2x, "\xC4\xBC")))) {
      return false;
    }
  }
  // 3
  if ((c2x[11] & 0x80) && (c3x[12] || (c3x[11] & 0x02)) && !(c2y[11] & 0x80) &&
      (c3y[12] || (c3y[11] & 0x02))) {
    return false;
  }
  // x's lane has no tail while y's has one: not allowed when only x's lane carries the 0x80 bit
  // and y's next word has attribute byte 10 set.
  if ((c2x[11] & 0x80) && t2x == 0 && !(c2y[11] & 0x80) && t2y != 0 && c3y[10]) return false;
  // 4
  if ((c1x[11] & 0x80) && t1x == 0) {
    // The three tests share one premise: x's first segment carries the 0x80 bit and has no tail.
    if (k2x == 8 && c3x[10] && (c1y[11] & 0x80) && t1y && k2y == 8 && c3y[10]) return false;
    if ((c2x[12] || (c2x[11] & 0x02)) && !(c1y[11] & 0x80) && c1y[10] == 0 && k2y == 8 && c3y[10])
      return false;
    if (c2x[10] && !(c1y[11] & 0xA0) && c2y[10]) return false;
  }
  // 5
  if (c1x[10] && t1x == 0 && (c2x[11] & 0x20) && t2x == 0 && c3x[10]) return false;
  if ((c2y[12] & 0xDC) && !(c1y[11] & 0x80)) return false;
  // 6
  if ((c1y[12] & 0xDC) && t2y) {
    const int zo = o2y + r2y[sg::kHead];
    // A tail reaching past the reading gives a null pointer, which nParticleOf turns into 0.
    const uint8_t* z = (zo >= 0 && zo + t2y <= yomiLimit) ? pYomi + zo : nullptr;
    const uint32_t p = nParticleOf(z, t2y);
    if (p == 0 || p == (1u << 20)) {
      // A lane tail that is no known particle is refused, except a bare ﾉ when the lane does not
      // start with ﾃ and the 0x02 bit is clear. So ﾆ passes as bit 29, ﾉ may pass here, and ﾀﾞ is
      // refused.
      if (!(t2y == 1 && z && z[0] == 0xC9 && !Starts(y2y, n2y, "\xC3") && !(c1y[3] & 0x02))) return false;
    }
  }
  // 7
  if ((c1x[11] & 0x02) && k1x == 2 && t1x == 1 && before(o2x, 1) == 0xC6 && c2x[12] >= 32) return false;
  if ((c1x[10] & 0x20) && t1x == 0) return false;
  // 8
  if ((c1x[4] & 0x80) && t1x == 0) {
    // Here the first segment is itself spelled like a one-byte particle; the next test does the
    // same for ｶﾞ, ﾃﾞ, ﾖﾘ and ｶﾗ.
    if (r1x[sg::kHead] == 1 && n1x > 0 && std::strchr("\xC6\xCD\xC4\xC9\xCA\xD3", y1x[0])) return false;
    if (r1x[sg::kHead] == 2 && (Starts(y1x, n1x, "\xB6\xDE") || Starts(y1x, n1x, "\xC3\xDE") ||
                                Starts(y1x, n1x, "\xD6\xD8") || Starts(y1x, n1x, "\xB6\xD7"))) {
      return false;
    }
  }
  // 9
  if (t1y >= 1 && before(o2y, 1) == 0xB6 && !r1y[sg::kKind]) return false;
  if (t1y > 1) {
    const uint8_t a = before(o2y, 2), b = before(o2y, 1);
    // Refuses a first-segment tail that ends in ﾀﾞ, ﾀﾆ or ﾆﾄ.
    if ((a == 0xC0 && b == 0xDE) || (a == 0xC0 && b == 0xC6) || (a == 0xC6 && b == 0xC4)) return false;
  }
  // 10
  if (t1y >= 4 && before(o2y, 4) == 0xB6 && before(o2y, 3) == 0xDE && before(o2y, 2) == 0xC0 &&
      before(o2y, 1) == 0xB2) {
    // The four bytes before the lane spell ｶﾞﾀｲ.
    return false;
  }
  if (t1y == 3) {
    const int w0 = nGetSegOffset(1, y) + r1y[sg::kHead];
    const uint8_t w[3] = {ByteAt(w0), ByteAt(w0 + 1), ByteAt(w0 + 2)};
    // A tail ｦｼﾃ needs an object of its own kind after it: the lane must have a tail ending in ｦ.
    if (w[0] == 0xA6 && w[1] == 0xBC && w[2] == 0xC3 && !(t2y > 0 && before(o3y, 1) == 0xA6)) return false;
    // A tail ﾃﾞﾓ is refused for certain attributes of x's lane and next word, or when y's lane has
    // the two-byte head ｼﾞ.
    if (w[0] == 0xC3 && w[1] == 0xDE && w[2] == 0xD3 &&
        ((c2x[10] > 63 && !(c2x[0] & 0x08) && t2x == 0 && (c3x[10] & 0x08)) ||
         (r2y[sg::kHead] == 2 && Starts(y2y, n2y, "\xBC\xDE")))) {
      return false;
    }
  }
  // 11
  return !(c1y[3] & 0x80) && !(c1y[11] & 0x08);
}

// Compares the analysed position a with the pair's position x, using result records 2 and 3 for
// the words found. Missing segments reject; after the special cases the default is to accept.
bool CHenkanEngine::bCrossGroupOk() const {
  const int a = analysedPos, x = pairCurPos;
  const PAIRRESULT& L = pairResult[2];
  const PAIRRESULT& R = pairResult[3];
  if (a < 0 || a > 5 || x < 0 || x > 5) return false;
  if (nTotalLen(a) < nTotalLen(x)) {
    // When a covers less of the reading than x, any of these attribute bits in either result
    // rejects it.
    if (L.attr[12] || (L.attr[11] & 0x02) || R.attr[12] || (R.attr[11] & 0x02)) return false;
  }
  const uint8_t* c2x = pGetSegCond(2, x);
  const uint8_t* c1x = pGetSegCond(1, x);
  const uint8_t* c1a = pGetSegCond(1, a);
  const uint8_t* r2x = pGetSeg(2, x);
  const uint8_t* r1x = pGetSeg(1, x);
  const uint8_t* r1a = pGetSeg(1, a);
  if (!c2x || !c1x || !c1a || !r2x || !r1x || !r1a) return false;
  if (L.attr[9] > 15) {
    int lw = 0;
    while (lw < 82 && L.written[lw]) ++lw;
    const uint8_t* ls = pResultSeg[2];
    // In this case the left word needs at least two written units, no tail and three morae in the
    // reading.
    if (lw < 2 || (ls && ls[sg::kHead] != ls[sg::kLen]) || nCountSegMora(2, a) < 3 || (c2x[11] & 0x80)) {
      return false;
    }
    const uint8_t* y2x = pGetSegYomi(2, x);
    // The length is cut at the end of the reading, so a lane must be exactly ﾀﾉ or ｼﾞﾏ to be
    // refused below.
    const int l2x = std::min<int>(r2x[sg::kLen], yomiLimit - nGetSegOffset(2, x));
    if ((l2x == 2 && Starts(y2x, l2x, "\xC0\xC9")) || (l2x == 3 && Starts(y2x, l2x, "\xBC\xDE\xCF")))
      return false;
    if (r2x[sg::kHead] != r2x[sg::kLen]) {
      const uint8_t* r2a = pGetSeg(2, a);
      // x's lane ends its tail in ﾄ while a's lane has a head of at most 3 bytes.
      if (r2a && r2a[sg::kHead] <= 3 && ByteAt(nGetSegOffset(3, x) - 1) == 0xC4) return false;
    }
    if ((c1x[10] & 0x80) && (c1x[9] & 0x80) && r1x[sg::kHead] == r1x[sg::kLen] && (c2x[10] & 0x80) &&
        (c2x[9] & 0x40)) {
      return false;
    }
    if (const uint8_t* r3a = pGetSeg(3, a)) {
      const int e = r3a[sg::kHead];
      const uint8_t* w = pGetSegYomi(3, a);
      const int room = yomiLimit - nGetSegOffset(3, a);
      // The next word's head must have just this length, so a longer word that merely starts with
      // ｱﾃ or ﾃﾝ is not caught.
      if (e == 2 && (Starts(w, room, "\xB1\xC3") || Starts(w, room, "\xC3\xDD"))) return false;
      if (e == 5 && Starts(w, room, "\xBC\xAD\xAF\xBC\xDD")) return false;
    }
  }
  // The first lane of x's group stands for the group: position 4 gives 3.
  const int gs = (x / 3) * 3;
  const uint8_t* c2g = pGetSegCond(2, gs);
  // From here on, each condition that is not met accepts, so only one narrow combination reaches
  // the last line.
  if (r1x[sg::kHead] != r1x[sg::kLen] || r1a[sg::kHead] != r1a[sg::kLen]) return true;
  if (!(c1x[10] & 0xC8) || !(c1a[10] & 0xC8) || !c2g || !(c2g[10] & 0xC8)) return true;
  if (L.attr[10] & 0x08) return true;
  if (nGetSegHyokiLen(1, x) != 2 || nGetSegHyokiLen(2, gs) != 2) return true;
  int lw = 0;
  while (lw < 82 && L.written[lw]) ++lw;
  // Where x is written as 2 units plus 2, a split into 3 units plus 1 is refused.
  return !(nGetSegHyokiLen(1, a) == 3 && lw == 1);
}

}  // namespace ovra::core
