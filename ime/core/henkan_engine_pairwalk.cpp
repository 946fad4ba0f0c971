// The walks of the segment-pair pass: the alternatives of the left segment are tried one by one,
// its word head is searched, and for each left result the alternatives of the right word are
// tried the same way; every left and right candidate of two such searches is then matched by
// the relation rules. Each walk keeps the last pair it recorded and stops early only when a pair
// has settled the matter (outcome 3).
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"

namespace ovra::core {

// Finds a left and a right candidate that a relation rule joins. nMatchLeftWord and
// nMatchLeftWhole pick a left record, search it through nSearchLeftRecord and pass the position to
// nMatchRight, which searches the right records and ends in nMatchCandPairs, where the cached
// entries of both sides meet. A return of 2 means no pair, and a later 2 does not erase an earlier
// result. The search range, sideNumber and pSearchRec are shared members that the right walk
// overwrites, so the left search must be finished first; pSideLeft->pRecord must stay set because
// the right walk reads it.
int CHenkanEngine::nMatchCandPairs() {
  const int lf = nSideFirstEntry(0), rf = nSideFirstEntry(1);
  if (lf < 0 || rf < 0 || !pSideLeft->pRecord) return 2;
  const uint8_t* lc = SegCond(pSideLeft->pRecord);
  // The left record's condition bytes choose the side that drives the outer loop. As a later pair
  // replaces an earlier one, this order also decides which pair remains when several fit.
  const bool rightOuter = lc[12] || (lc[11] & 0x02);
  const int outer = rightOuter ? rf : lf;
  const int inner = rightOuter ? lf : rf;
  int result = 2;
  for (int i = 0; i < 32 && outer + i < kCacheEntries; ++i) {
    const CANDENTRY* oe = CacheEntry(outer + i);
    if (oe->hasData == -1) break;
    // secIndex[0] belongs to the outer side and secIndex[1] to the inner one, not to left and
    // right. Each is cleared first because an entry whose hasData is not 1 is not indexed and
    // would otherwise show the sections of the entry before it.
    secIndex[0] = SECTIONINDEX{};
    if (oe->hasData == 1) IndexSections(&secIndex[0], outer + i);
    const bool oPartner = secIndex[0].at[sec::kPartner1] || secIndex[0].at[sec::kPartner2];
    for (int j = 0; j < 32 && inner + j < kCacheEntries; ++j) {
      const CANDENTRY* ie = CacheEntry(inner + j);
      if (ie->hasData == -1) break;
      secIndex[1] = SECTIONINDEX{};
      if (ie->hasData == 1) IndexSections(&secIndex[1], inner + j);
      const bool iPartner = secIndex[1].at[sec::kPartner1] || secIndex[1].at[sec::kPartner2];
      // A pair is skipped when one entry has no partner section and the other has no data. Two
      // entries with data go on even if neither has a partner section.
      if ((!oPartner && ie->hasData != 1) || (!iPartner && oe->hasData != 1)) continue;
      leftEntry = int16_t(rightOuter ? inner + j : outer + i);
      rightEntry = int16_t(rightOuter ? outer + i : inner + j);
      const SECTIONINDEX& L = rightOuter ? secIndex[1] : secIndex[0];
      const SECTIONINDEX& R = rightOuter ? secIndex[0] : secIndex[1];
      const int r = nMatchRelations(L, R);
      if (r != 2) result = r;
      if (pairOutcome == 3) return result;
    }
  }
  return result;
}

// Walks -----------------------------------------------------------------------------------------

int CHenkanEngine::nMatchRight(int p) {
  analysedPos = int16_t(p);
  const int R = pSideRight->nKind;
  const int L = pSideLeft->nKind;
  const int m = pSideRight->CountVariants(p);
  const uint8_t* cur = pCurRightRec;
  if (!cur) return 2;
  int result = 2;
  for (int n = 0; n < 64; ++n) {
    const uint8_t* w = pGetSegVariant(R, p, n);
    if (!w) break;
    if (w[sg::kPre1] != cur[sg::kPre1] || w[sg::kPre2] != cur[sg::kPre2]) continue;
    // A variant with a nonzero kind byte must pass extra tests on length, tail and span, and is
    // refused outright when R is 2. The null test on at has to stay ahead of SegTailLen(at).
    if (w[sg::kKind]) {
      const uint8_t* at = pGetSeg(R, pairCurPos);
      if (R == 2 || !at || nTotalLen(p) != nTotalLen(pairCurPos) ||
          SegTailLen(at) < SegTailLen(pGetSeg(3, p)) || !bSpanTest()) {
        continue;
      }
    }
    if (R == 3) {
      if (SegCond(w)[11] & 0x08) continue;
      notedWordPos = int16_t(nGetSegOffset(3, p));
    }
    const int start = nGetSegOffset(R, p);
    sideNumber = 1;
    // Both ends are inclusive and kHead counts from the segment start, prefixes included: start 4,
    // prefixes 1 and 0 and head 3 search bytes 5 to 6.
    searchFirst = int16_t(start + w[sg::kPre1] + w[sg::kPre2]);
    searchLast = int16_t(start + w[sg::kHead] - 1);
    if (!bRangeOk() || !bHeadBoundaryOk(w, cur, start) ||
        !bRightBoundaryOk(ByteAt(searchFirst), ByteAt(searchFirst - 1))) {
      continue;
    }
    pSideRight->pRecord = w;
    pSearchRec = w;
    if (R == 3) {
      const uint8_t* lc = SegCond(pSideLeft->pRecord);
      const uint8_t* wc = SegCond(w);
      if (!bSpanTest() && !bConnects(lc, wc)) continue;
      if (L == 2) {
        // Loose means bit 0x10 of c[8] is clear, or c[9] is above 1 with bit 0x80 of c[10] set.
        // Two words that both carry 0x08 in c[8] are paired only if both are loose.
        auto loose = [](const uint8_t* c) { return !(c[8] & 0x10) || (c[9] > 1 && (c[10] & 0x80)); };
        if ((lc[8] & 0x08) && (wc[8] & 0x08) && !(loose(lc) && loose(wc))) continue;
      }
      const int d = nSearchSegment();
      // The key is stored before any pair is matched, so it does not prove that one was found.
      // Every other way through this branch, a failed search included, resets fHonorKey so that an
      // earlier variant's key does not stay in force.
      if (d && pSideLeft->nVariants > 1 && m == 1) {
        std::memcpy(honorKeyYomi, searchYomi, sizeof(honorKeyYomi));
        honorKeyVariantLen = int16_t(we::kSize);
        std::memcpy(honorKeyVariant, w, size_t(honorKeyVariantLen));
        fHonorKey = true;
      } else {
        fHonorKey = false;
        if (!d) continue;
      }
    } else if (!nSearchSegment()) {
      continue;
    }
    const int r = nMatchCandPairs();
    if (r != 2) result = r;
    if (pairOutcome == 3) break;
  }
  return result;
}

int CHenkanEngine::nMatchLeftWord() {
  const int a = analysedPos;
  const int R = pSideRight->nKind;
  const uint8_t* cur = pCurLeftRec;
  if (!cur) return 2;
  pSideLeft->CountVariants(a);
  // What the right side's variants allow of a left word's class flags.
  int summary = 0;
  for (int n = 0; n < 64; ++n) {
    const uint8_t* w = pGetSegVariant(R, a, n);
    if (!w) break;
    const uint8_t* c = SegCond(w);
    if (c[11] & 0x08) continue;
    // Bit 2 notes a right variant without 0x08 in c[8], bit 1 a loose one. If neither turns up,
    // summary stays 0 and the test further down refuses every left word carrying 0x08 before a
    // search is spent on it.
    if (!(c[8] & 0x08)) summary |= 2;
    if (!(c[8] & 0x10) || (c[9] > 1 && (c[10] & 0x80))) summary |= 1;
  }
  const uint8_t* resultSeg = pResultSeg[2];
  int result = 2;
  int lastSearch = 0;
  for (int n = 0; n < kAltSlots; ++n) {
    const uint8_t* v = pGetSegVariant(2, a, n);
    if (!v) break;
    if (v[sg::kPre1] != cur[sg::kPre1] || v[sg::kPre2] != cur[sg::kPre2]) continue;
    if (v[sg::kKind]) {
      if (SegWordId(v) != SegWordId(cur)) continue;
      if (nGetSegOffset(R + 1, a) == nGetSegOffset(R + 1, pairCurPos) &&
          v[sg::kPre1] + v[sg::kPre2] == nGetSegLen(2, pairCurPos)) {
        continue;
      }
    }
    if (resultMode == 1 && SegWordId(v) != SegWordId(resultSeg)) continue;
    const int start = nGetSegOffset(2, a);
    sideNumber = 0;
    searchFirst = int16_t(start + v[sg::kPre1] + v[sg::kPre2]);
    searchLast = int16_t(start + v[sg::kHead] - 1);
    if (!bRangeOk() || !bHeadBoundaryOk(v, cur, start) ||
        !bLeftBoundaryOk(ByteAt(start + v[sg::kLen] - 1), ByteAt(start + v[sg::kLen]), v)) {
      continue;
    }
    const uint8_t* c = SegCond(v);
    const bool loose = !(c[8] & 0x10) || ((c[10] & 0x80) && c[9] > 1);
    if ((c[8] & 0x08) && !(summary & 2) && !(loose && (summary & 1))) continue;
    const int d = nSearchLeftRecord(v, true);
    // Keeps the result of the last variant that got as far as the search, 0 if none did, for
    // nHonorificRule at the end.
    lastSearch = d;
    if (!d) continue;
    // Slot 0 stays locked for the whole right walk, which runs searches of its own. A return
    // placed between the two calls would leave it locked.
    LockSlot(0);
    int h = nMatchRight(a);
    UnlockSlot(0);
    // A pair reaching from group 1 into another group is withdrawn unless bCrossGroupOk allows it.
    // In mode 3 a result of 1 stands; otherwise h goes back to 2, so result keeps what an earlier
    // variant gave.
    if (h != 2 && R == 3 && PairGroup(a) == 1 && PairGroup(a) != PairGroup(pairCurPos) &&
        !bCrossGroupOk()) {
      if (resultMode == 3) {
        if (h != 1) {
          ClearResult(3);
          h = 2;
        }
      } else {
        if (h == 1) ClearResult(2);
        ClearResult(3);
        h = 2;
      }
    }
    if (h != 2) result = h;
    if (pairOutcome == 3) return result;
  }
  if (result == 2 && a == pairCurPos && !fSinglePosition) return nHonorificRule(a, lastSearch);
  return result;
}

int CHenkanEngine::nSearchLeftRecord(const uint8_t* v, bool promote) {
  pSideLeft->pRecord = v;
  pSearchRec = v;
  // Mode 1 searches by the candidate id of the stored left result and returns before the
  // promotion, so promote has no effect there. In the other modes the promotion depends on
  // pairState, not on whether the search found anything.
  if (resultMode == 1) {
    curCandId = pLeftResult->candId;
    return nSearchSegmentById();
  }
  const int d = nSearchSegment();
  if (promote && pairState >= 8 && pairState <= 10) PromoteCand();
  return d;
}

// A whole left segment (kinds 0 and 1) tried against the right side.
int CHenkanEngine::nTryWholeLeft(const uint8_t* v, int a) {
  const uint8_t* cur = pCurLeftRec;
  if (!v || !cur || v[sg::kPre1] != cur[sg::kPre1] || v[sg::kPre2] != cur[sg::kPre2]) return 2;
  if (v[sg::kKind] && PairGroup(a) != PairGroup(pairCurPos)) return 2;
  const uint8_t* c = SegCond(v);
  if (pSideRight->nKind == 3 && c[12] && !(c[12] & 0x38)) return 2;
  const int start = nGetSegOffset(pSideLeft->nKind, a);
  sideNumber = 0;
  searchFirst = int16_t(start);
  // The range begins at the segment offset itself and is as long as the head without its prefixes:
  // start 4, head 5 and prefixes 1 and 0 give 4 to 7.
  searchLast = int16_t(start + int(v[sg::kHead]) - v[sg::kPre1] - v[sg::kPre2] - 1);
  if (!bRangeOk() || !bLeftBoundaryOk(ByteAt(start + v[sg::kLen] - 1), ByteAt(start + v[sg::kLen]), v))
    return 2;
  if (!nSearchLeftRecord(v, false)) return 2;
  LockSlot(0);
  const int h = nMatchRight(a);
  UnlockSlot(0);
  return h;
}

int CHenkanEngine::nMatchLeftWhole() {
  const int a = analysedPos;
  const int L = pSideLeft->nKind;
  // The clamp serves the group look-up alone: with a = 7 the group is that of 5, while the variant
  // is still fetched and tried at 7.
  const int g = PairGroup(std::clamp(a, 0, 5));
  if (pLeftResult->state == 0) {
    const int r = nTryWholeLeft(pGetSegVariant(L, a, 0), a);
    if (r != 2) {
      // The record that gave the pair is kept as the side's second variant.
      if (L == 0)
        segLeft2 = segLeft;
      else
        segFirstAlt[g] = segFirst[g];
      std::memcpy(savedVariantCond, (L == 0 ? segLeft2 : segFirstAlt[g]).b + sg::kAttr,
                  sizeof(savedVariantCond));
    }
    return r;
  }
  const uint8_t* v1 = pGetSegVariant(L, a, 1);
  if (!v1 || !v1[sg::kUsed]) return 2;
  const int r = nTryWholeLeft(v1, a);
  if (r != 2 && L == 1) UpdateVariantKind();
  return r;
}

int CHenkanEngine::nMatchLeftSpecial() {
  // The special segment stands for a special word the engine would hold with its own reading;
  // this engine holds none (its reading is null), so there is nothing to search or pair.
  return 2;
}

}  // namespace ovra::core
