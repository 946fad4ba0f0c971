// The honorific suffix rule of the segment-pair pass: when no relation pairs a clause with the
// word after it, a right head that reads as a personal honorific (さん, くん, さま, ちゃん) after a
// name-like left candidate takes the honorific's usual written form, and a name followed by a
// given name pairs by their classes alone.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"

namespace ovra::core {

namespace {

// One honorific, keyed by its reading in single-byte kana. head is the byte count the right head
// must have, and forms holds the accepted written forms, with nullptr in an unused place.
struct HonorificRow {
  const char* yomi;
  int head;
  const char16_t* forms[2];
};
// Rows 1-4; row 0 is a right head that is no honorific.
const HonorificRow kHonorifics[4] = {
    {"\xBB\xDD", 2, {u"さん", nullptr}},
    {"\xB8\xDD", 2, {u"君", u"くん"}},
    {"\xBB\xCF", 2, {u"様", u"さま"}},
    {"\xC1\xAC\xDD", 3, {u"ちゃん", nullptr}},
};

// The head reaches the end of the segment, so nothing is attached after it.
bool NoTail(const uint8_t* r) { return r[sg::kHead] == r[sg::kLen]; }

}  // namespace

// The two tests differ only in the bit of byte 9, so one word can pass both: 0xC0 there satisfies
// either.
bool CHenkanEngine::bNameClass(const uint8_t* a) { return (a[10] & 0x80) && (a[9] & 0x80); }
bool CHenkanEngine::bNameClass2(const uint8_t* a) { return (a[10] & 0x80) && (a[9] & 0x40); }

// Returns 1 when a pair was recorded, else 2. The right reading selects the row, the row decides
// which left variant fits, and nHonorificPair then settles the right side and records the pair.
int CHenkanEngine::nHonorificRule(int a, int d) {
  const uint8_t* s = pCurLeftRec;
  const uint8_t* p = pCurRightRec;
  const int L = pSideLeft->nKind, R = pSideRight->nKind;
  const uint8_t* k = pGetSegCond(R, a);
  if (!s || !p || !k) return 2;
  const int m = pSideRight->CountVariants(a);
  const int o = pSideLeft->CountVariants(a);
  // The row of the right head.
  const int rs = nGetSegOffset(R, a) + p[sg::kPre1] + p[sg::kPre2];
  // A start outside the reading leaves ry null, which skips the table and keeps row 0.
  const uint8_t* ry = (rs >= 0 && rs < yomiLimit) ? pYomi + rs : nullptr;
  const int room = ry ? yomiLimit - rs : 0;
  int row = 0;
  for (int i = 0; i < 4 && ry; ++i) {
    const HonorificRow& h = kHonorifics[i];
    const int n = int(std::strlen(h.yomi));
    // The head length must agree as well, so a longer head that merely begins with さん does not
    // match. room is tested before memcmp to keep the comparison within yomiLimit.
    if (p[sg::kHead] == h.head && room >= n && std::memcmp(ry, h.yomi, size_t(n)) == 0) row = i + 1;
  }
  const uint8_t* sc = SegCond(s);
  if (row == 0) {
    // Both sides need a variant, and one side must have exactly one: o = 1 with m = 3 goes on, o =
    // 2 with m = 2 is refused.
    if (!(m > 0 && (o == 1 || (m == 1 && o > 0)))) return 2;
    if (NoTail(s) && bNameClass(sc) && bNameClass2(k)) return 2;
    const bool plain =
        !(sc[10] & 0x08) && !(SegCond(p)[10] & 0x08) && (s[sg::kClass] != 8 || !(s[1] & 0x20)) && sc[11] < 32;
    if (!plain) return 2;
  }
  if (!((o == 1 && NoTail(s) && bNameClass(sc)) || (m == 1 && bNameClass2(k)) || row != 0)) return 2;
  // A name-like left variant that may carry the honorific.
  const uint8_t* c1 = pGetSegCond(1, a);
  // With a bNameClass word already in segment 1, a left head in segment 2 must pass bNameClass2 to
  // take さん, くん or さま. ちゃん asks for bNameClass2 in either case.
  const bool firstIsName = L == 2 && c1 && bNameClass(c1);
  auto leftFits = [&](const uint8_t* x) {
    if (row == 0) return bNameClass(x);
    if (row == 4) return bNameClass2(x);
    return firstIsName ? bNameClass2(x) : bNameClass(x);
  };
  const uint8_t* chosen = nullptr;
  const int start = nGetSegOffset(L, a);
  for (int n = 0; n < 64 && !chosen; ++n) {
    const uint8_t* v = pGetSegVariant(L, a, n);
    if (!v) break;
    if (!NoTail(v) || !(SegCond(v)[10] & 0x80) || !leftFits(SegCond(v))) continue;
    if (v[sg::kPre1] != s[sg::kPre1] || v[sg::kPre2] != s[sg::kPre2] || v[sg::kKind]) continue;
    const uint8_t* ls = pResultSeg[2];
    // In result mode 1 the variant must be the word of the stored result, and a missing result
    // segment refuses it. The next test binds the word only if that segment exists.
    if (resultMode == 1 && (!ls || SegWordId(ls) != SegWordId(v))) continue;
    if (pLeftResult && pLeftResult->state && ls && SegWordId(ls) != SegWordId(v)) continue;
    sideNumber = 0;
    // The range is inclusive and leaves out the prefixes, which kHead counts: start 4, one prefix
    // byte and head 3 give 5 to 6.
    searchFirst = int16_t(start + v[sg::kPre1] + v[sg::kPre2]);
    searchLast = int16_t(start + v[sg::kHead] - 1);
    if (!bRangeOk() || !bHeadBoundaryOk(v, s, start) ||
        !bLeftBoundaryOk(ByteAt(start + v[sg::kLen] - 1), ByteAt(start + v[sg::kLen]), v)) {
      continue;
    }
    chosen = v;
  }
  if (!chosen) return 2;
  pSideLeft->pRecord = chosen;
  pSearchRec = chosen;
  sideNumber = 0;
  // With d = 1 and a lone left variant no search is made here, and nHonorificPair reads the
  // entries side 0 already has.
  if (resultMode == 1) {
    curCandId = pLeftResult->candId;
    if (!nSearchSegmentById()) return 2;
  } else if (!(d == 1 && o == 1)) {
    if (!nSearchSegment()) return 2;
  }
  // The lock spans the right-hand search, because nHonorificPair reads the left entries only after
  // it.
  LockSlot(0);
  const int r = nHonorificPair(a, row);
  UnlockSlot(0);
  return r == 1 ? 1 : 2;
}

// Tries the right variants in order. A failed search, or no fitting entry on either side, ends the
// whole attempt with 2; only a pair that nRecordPair does not accept moves on to the next variant.
int CHenkanEngine::nHonorificPair(int a, int row) {
  const int L = pSideLeft->nKind, R = pSideRight->nKind;
  const uint8_t* g = pGetSeg(R, a);
  if (!g) return 2;
  const uint8_t* c1 = pGetSegCond(1, a);
  const bool firstIsName = L == 2 && c1 && bNameClass(c1);
  const int start = nGetSegOffset(R, a);
  const uint8_t* pool = CachePool();
  for (int n = 0; n < 64; ++n) {
    const uint8_t* w = pGetSegVariant(R, a, n);
    if (!w) break;
    if (w[sg::kKind]) continue;
    if (row >= 1 ? !(SegCond(w)[10] & 0x08) : !bNameClass2(SegCond(w))) continue;
    sideNumber = 1;
    if (R == 3) notedWordPos = int16_t(nGetSegOffset(3, a));
    searchFirst = int16_t(start + w[sg::kPre1] + w[sg::kPre2]);
    searchLast = int16_t(start + w[sg::kHead] - 1);
    if (!bRangeOk() || !bHeadBoundaryOk(w, g, start) ||
        !bRightBoundaryOk(ByteAt(searchFirst), ByteAt(searchFirst - 1))) {
      continue;
    }
    pSideRight->pRecord = w;
    pSearchRec = w;
    // The right head was searched already when the key the right walk left still applies.
    int keyLen = 0;
    while (keyLen < 32 && honorKeyYomi[keyLen]) ++keyLen;
    // The search is skipped only if the kept key is not empty, matches the reading at this
    // position and belongs to this same, sole variant.
    const bool keyApplies = fHonorKey && keyLen > 0 && pSideRight->nVariants == 1 &&
                            searchFirst + keyLen <= yomiLimit &&
                            std::memcmp(pYomi + searchFirst, honorKeyYomi, size_t(keyLen)) == 0 &&
                            std::memcmp(w, honorKeyVariant, size_t(honorKeyVariantLen)) == 0;
    if (!keyApplies && !nSearchSegment()) return 2;
    // The left candidate: the first name of the left head.
    int le = -1;
    // The walk takes the first fitting entry, looks at no more than 32, stops at one whose hasData
    // is -1 and passes over those with 255 in attr[14].
    for (int i = nSideFirstEntry(0), c = 0; i >= 0 && c < 32 && i < kCacheEntries; ++i, ++c) {
      const CANDENTRY* e = CacheEntry(i);
      if (e->hasData == -1) break;
      if (e->attr[14] == 255) continue;
      // These conditions must stay in step with leftFits in nHonorificRule, or the variant chosen
      // there finds no entry here.
      const bool fits = row == 0   ? bNameClass(e->attr)
                        : row == 4 ? bNameClass2(e->attr)
                                   : (firstIsName ? bNameClass2(e->attr) : bNameClass(e->attr));
      if (fits) {
        le = i;
        break;
      }
    }
    if (le < 0) return 2;
    // The right candidate: the honorific in its usual written form.
    int re = -1;
    for (int i = nSideFirstEntry(1), c = 0; i >= 0 && c < 32 && i < kCacheEntries; ++i, ++c) {
      const CANDENTRY* e = CacheEntry(i);
      if (e->hasData == -1) break;
      if (e->attr[14] == 255) continue;
      bool fits = false;
      if (row == 0) {
        fits = bNameClass2(e->attr);
      } else if ((e->attr[10] & 0x08) && e->writtenStart + 2 * e->writtenLen <= uint32_t(kCachePoolBytes)) {
        // writtenLen counts 16-bit units, so 君 compares 2 bytes and くん 4. Entry order decides
        // between the two forms, not their order in the table.
        for (const char16_t* form : kHonorifics[row - 1].forms) {
          if (!form) continue;
          int fl = 0;
          while (form[fl]) ++fl;
          if (e->writtenLen == uint32_t(fl) && std::memcmp(pool + e->writtenStart, form, size_t(fl) * 2) == 0)
            fits = true;
        }
      }
      if (fits) {
        re = i;
        break;
      }
    }
    if (re < 0) return 2;
    leftEntry = int16_t(le);
    rightEntry = int16_t(re);
    agreeStage = 1;
    const int r = nRecordPair(0, 6);
    if (r == 1) return 1;
    // Result 3 still succeeds if the alternative is the candidate the left result already holds.
    // Otherwise the strengths on both sides are cleared before the next variant is tried.
    if (r == 3) {
      if (pLeftResult && pairAlt.candId == pLeftResult->candId) {
        KeepPairResult();
        return 1;
      }
      if (pLeftResult) pLeftResult->strength[0] = 0;
      if (pRightResult) {
        pRightResult->strength[2] = 0;
        pRightResult->state = 0;
      }
      pairState = 15;
    }
  }
  return 2;
}

}  // namespace ovra::core
