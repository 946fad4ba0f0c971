// The segment-pair pass: after the segmentation has chosen a clause, the boundary between it and
// the word after it is examined once more (the walks over both sides are in
// henkan_engine_pairwalk.cpp). For the alternatives of both sides the candidates of
// the word heads are searched (through the search-result cache), and a left and a right
// candidate that belong together by the dictionary's relation data, or by the honorific rule,
// are recorded in result records; the conversion step then shows those candidates.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Looks for dictionary pairs across clause boundaries and puts the paired candidates into the
// words already chosen. nRunPairPass seeds the position fields and starts nPairStep, which runs
// nPairStateStep; a state sets checkKind and resultMode and then calls nPairCheck. That method
// picks positions and prepares the sides for the matchers, and nRecordPair stores a pair in the
// pairResult slots, where slots 2 and 3 end up as the chosen word and the one after it. checkKind
// decides which strength field is written, so it must be set before the check.
bool IsKai(const char16_t* w) { return w[0] == u'会' && w[1] == 0; }

}  // namespace

// A negative k clears slots 1 to 3 and puts the machine in state 1, but leaves slot 0 alone, so a
// full reset also needs ClearResult(0). Slot 3 takes the alternative kept in pairAlt with it.
void CHenkanEngine::ClearResult(int k) {
  if (k < 0) {
    for (int i = 1; i <= 3; ++i) ClearResult(i);
    pairState = 1;
    return;
  }
  if (k > 3) return;
  pairResult[k] = PAIRRESULT{};
  pResultSeg[k] = nullptr;
  if (k == 3) {
    pairAlt = PAIRRESULT{};
    pAltSeg = nullptr;
  }
}

// Kind 3 is the following word, which also needs a candidate of its own in nextCand.
bool CHenkanEngine::bPositionUsable(int kind, int pos) const {
  if (pos < 0 || pos >= kLanes || !laneEnabled[pos] || !laneValid[pos] || !segLane[pos].len()) return false;
  return kind != 3 || nextCand[pos] >= 0;
}

void CHenkanEngine::UpdateVariantKind() {
  SEGREC& v = segFirstAlt[PairGroup(std::clamp<int>(pairCurPos, 0, 5))];
  // The attributes are put back first because the class on the next line is worked out from the
  // record that holds them.
  std::memcpy(v.b + sg::kAttr, savedVariantCond, sizeof(savedVariantCond));
  v.b[sg::kClass] = uint8_t(nClauseClass(v.b));
}

// Copies a cache entry into a record that no longer depends on the cache, with the partner's text
// beside it. Lengths are cut to the record's fields, and a text that would run past the pool is
// left as zeros. Without an entry or a pool the record stays as it was. State, segMark and
// strength are left to the caller.
void CHenkanEngine::FillResultRec(PAIRRESULT* r, int entry, int partner) const {
  const CANDENTRY* e = CacheEntry(entry);
  const CANDENTRY* p = CacheEntry(partner);
  const uint8_t* pool = CachePool();
  if (!e || !pool) return;
  r->candId = e->candId;
  const uint32_t codes = std::min<uint32_t>(uint32_t(e->dicCodeLen), 12);
  r->codeLen = 0;
  std::memset(r->codes, 0, sizeof(r->codes));
  // The codes start one byte after codesStart. codeLen was set to 0 above and gets its value only
  // when the bytes are really copied.
  if (codes && e->codesStart + 1 + codes <= uint32_t(kCachePoolBytes)) {
    std::memcpy(r->codes, pool + e->codesStart + 1, codes);
    r->codeLen = codes;
  }
  r->extraLen = std::min<uint32_t>(uint32_t(e->extraLen), 18);
  std::memset(r->extra, 0, sizeof(r->extra));
  if (e->extraStart + r->extraLen <= uint32_t(kCachePoolBytes))
    std::memcpy(r->extra, pool + e->extraStart, r->extraLen);
  std::memcpy(r->attr, e->attr, sizeof(r->attr));
  const uint32_t w = std::min<uint32_t>(uint32_t(e->writtenLen), 81);
  std::memset(r->written, 0, sizeof(r->written));
  if (e->writtenStart + 2 * w <= uint32_t(kCachePoolBytes))
    std::memcpy(r->written, pool + e->writtenStart, 2 * w);
  std::memset(r->partner, 0, sizeof(r->partner));
  if (p) {
    const uint32_t pw = std::min<uint32_t>(uint32_t(p->writtenLen), 64);
    if (p->writtenStart + 2 * pw <= uint32_t(kCachePoolBytes))
      std::memcpy(r->partner, pool + p->writtenStart, 2 * pw);
  }
}

// Tests whether the two cached candidates carry the attribute marks that the clauses around them
// have. agreeMode selects the rule; a missing record or entry counts as disagreement, an unlisted
// mode as agreement.
bool CHenkanEngine::bPairClassAgrees() const {
  const uint8_t* lr = pCurLeftRec;
  const uint8_t* rr = pCurRightRec;
  const CANDENTRY* le = CacheEntry(leftEntry);
  const CANDENTRY* re = CacheEntry(rightEntry);
  if (!lr || !rr || !le || !re) return false;
  const uint8_t* lc = SegCond(lr);
  const uint8_t* rc = SegCond(rr);
  const uint8_t* la = le->attr;
  const uint8_t* ra = re->attr;
  // Byte 9 counts only when the top bit of byte 10 is set.
  auto marked = [](const uint8_t* x) { return (x[10] & 0x80) != 0; };
  const uint8_t* side = pSideLeft ? pSideLeft->pRecord : nullptr;
  if (bSpanTest() && (lc[10] & 0xCC) && !SegTailLen(lr) && SegTailLen(side)) return false;
  switch (pContext->agreeMode) {
    case 1:
      if (marked(lc) && (lc[9] & 0x80) && marked(rc) && (rc[9] & 0x40) && !SegTailLen(lr) &&
          !(marked(la) && (la[9] & 0x80) && marked(ra) && (ra[9] & 0x40))) {
        return false;
      }
      // 32 to 127 means that bit 0x80 is clear and 0x20 or 0x40 is set. A clause with 0x20 against
      // a candidate with 0x10 fails, since 16 is below 32.
      if (marked(lc) && lc[9] >= 32 && lc[9] <= 127 && !(marked(la) && la[9] >= 32)) return false;
      if (marked(rc) && rc[9] >= 32 && rc[9] <= 127 && !(marked(ra) && ra[9] >= 32)) return false;
      return true;
    case 2:
      // Here one side is enough: if either clause has bit 0x10, either candidate may supply it.
      if ((marked(lc) && (lc[9] & 0x10)) || (marked(rc) && (rc[9] & 0x10))) {
        return (marked(la) && (la[9] & 0x10)) || (marked(ra) && (ra[9] & 0x10));
      }
      return true;
    case 0:
      if (marked(lc) && (lc[9] & 0x80) && marked(rc) && (rc[9] & 0x40) && !SegTailLen(lr)) {
        if (!(marked(la) && (la[9] & 0x80) && marked(ra) && (ra[9] & 0x40))) {
          const uint8_t* rs = pSideRight ? pSideRight->pRecord : nullptr;
          // A right candidate without the expected marks is still let through when the head is one
          // byte longer than kPre2, the candidate has bit 0x08 and the noted word begins with ｼ
          // (0xBC).
          if (!rs || rs[sg::kHead] - rs[sg::kPre2] != 1 || !(ra[10] & 0x08) || ByteAt(notedWordPos) != 0xBC) {
            return false;
          }
        }
        if ((!marked(lc) || lc[9] < 2) && (!marked(rc) || rc[9] < 2)) return true;
        return (marked(la) && la[9] >= 2) || (marked(ra) && ra[9] >= 2);
      }
      return true;
    default:
      return true;
  }
}

// Stores the pair the matcher has just found, with s as its strength. Returns 1 when it is
// recorded, 2 when it is refused and the search should go on, and 3 when the left word was already
// recorded with another candidate and the new one waits in pairAlt. nPairCheck must have set the
// result pointers, the sides and the current records.
int CHenkanEngine::nRecordPair(int value, int s) {
  (void)value;
  // Under the re-analysis's pair trial a found pair rewrites the clauses at once.
  if (checkKind == 6) return nApplyPair();
  if (!pLeftResult || !pRightResult) return 2;
  if (fSinglePosition && agreeStage != 3 && !bPairClassAgrees()) return 2;
  if (agreeStage == 3) {
    const CANDENTRY* le = CacheEntry(leftEntry);
    const CANDENTRY* re = CacheEntry(rightEntry);
    const uint8_t* pool = CachePool();
    char16_t l[65] = {}, r[65] = {};
    if (le && re && pool) {
      const uint32_t ln = std::min<uint32_t>(uint32_t(le->writtenLen), 64),
                     rn = std::min<uint32_t>(uint32_t(re->writtenLen), 64);
      if (le->writtenStart + 2 * ln <= uint32_t(kCachePoolBytes))
        std::memcpy(l, pool + le->writtenStart, 2 * ln);
      if (re->writtenStart + 2 * rn <= uint32_t(kCachePoolBytes))
        std::memcpy(r, pool + re->writtenStart, 2 * rn);
    }
    // The two texts are tried in both orders and with both test kinds. A hit counts only while
    // pairOutcome is still 0, the value nPairCheck gives it at its start.
    const bool any = bPairTest(l, r, 1) || bPairTest(l, r, 2) || bPairTest(r, l, 1) || bPairTest(r, l, 2);
    if (!any) {
      pairOutcome = 3;
    } else {
      if (pairOutcome) return 2;
      pairOutcome = 2;
    }
  } else {
    pairOutcome = agreeStage;
  }
  PAIRRESULT& L = *pLeftResult;
  PAIRRESULT& R = *pRightResult;
  const uint16_t st = uint16_t(std::clamp(s, 0, 0xFFFF));
  // The strength index keeps apart the scores a word gets in different roles. As the right word of
  // kind 5, slot 2 is scored in strength[2]; as the left word of kind 3, in strength[0].
  // AlternativeChoice later compares the two.
  switch (checkKind) {
    case 1:
      R.strength[pairState == 17 ? 3 : 2] = st;
      break;
    case 2:
      R.strength[2] = st;
      break;
    case 4:
      L.strength[1] = st;
      R.strength[3] = st;
      break;
    case 3:
    case 5:
      L.strength[0] = st;
      R.strength[2] = st;
      break;
    default:
      break;
  }
  R.state = 1;
  R.segMark = 1;
  // The pointer difference gives the slot number, so the segment is stored under the same index as
  // its result.
  pResultSeg[&R - pairResult] = pSideRight->pRecord;
  FillResultRec(&R, rightEntry, leftEntry);
  // Mode 1 records the right word alone and leaves the left slot untouched.
  if (resultMode == 1) return 1;
  const CANDENTRY* le = CacheEntry(leftEntry);
  if (resultMode == 3 && le) {
    PAIRRESULT probe{};
    FillResultRec(&probe, leftEntry, rightEntry);
    // In mode 3 the left slot may already hold a candidate from an earlier check. A different one
    // must not overwrite it before AlternativeChoice has compared them; the right slot and the
    // strengths are already the new ones by then.
    if (L.candId != probe.candId || std::memcmp(L.written, probe.written, sizeof(L.written)) != 0) {
      L.state = 2;
      pAltSeg = pSideLeft->pRecord;
      FillResultRec(&pairAlt, leftEntry, rightEntry);
      pairAlt.segMark = 1;
      return 3;
    }
  }
  L.state = 1;
  L.segMark = 1;
  pResultSeg[&L - pairResult] = pSideLeft->pRecord;
  FillResultRec(&L, leftEntry, rightEntry);
  return 1;
}

// Positions ----------------------------------------------------------------------------------------

int CHenkanEngine::nListPositions(int m, int16_t* out) {
  int16_t raw[16];
  int n = 0;
  const int cur = pairCurPos;
  const int L = pSideLeft->nKind, R = pSideRight->nKind;
  // Keeps the first occurrence only, so the order of the pushes is the order of trial. A
  // pairChosen of -1 is dropped here as well.
  auto push = [&](int p) {
    if (p < 0 || p > 5 || n >= 15) return;
    for (int i = 0; i < n; ++i) {
      if (raw[i] == p) return;
    }
    raw[n++] = int16_t(p);
  };
  if (fSinglePosition) {
    if (!(m == 0 || m == 4) || cur != 0) push(cur);
  } else {
    switch (m) {
      case 0:
        push(cur);
        break;
      case 1:
        for (int p = 0; p < 3; ++p) {
          if (bPositionUsable(R, p)) push(p);
        }
        break;
      case 5:
        push(pairChosen[1]);
        break;
      case 2: {
        const int g = PairGroup(cur);
        const int other = 1 - g;
        // Four sweeps: preferred positions of the current group, then of the other, then the rest
        // in the same order. Each group is walked in a circle from its starting position. With the
        // current position at 1, the other group's choice at 5 and everything preferred, the list
        // is 1, 2, 0, 5, 3, 4.
        for (int sweep = 0; sweep < 4; ++sweep) {
          const bool mine = sweep == 0 || sweep == 2;
          const bool wantPreferred = sweep < 2;
          const int from = mine ? cur : pairChosen[other];
          if (from < 0) continue;
          const int base = PairGroup(from) * 3;
          for (int k = 0; k < 3; ++k) {
            const int p = base + (from - base + k) % 3;
            if ((preferred[p] != 0) == wantPreferred) push(p);
          }
        }
        break;
      }
      case 4:
        if (cur != 0) push(cur);
        if (PairGroup(cur) == 1) push(pairChosen[0]);
        if (L == 1 && PairGroup(cur) == 0 && pairChosen[1] >= 0) {
          const int p = pairChosen[1];
          // A choice from the other group joins only if its kind 4 offset equals the current one.
          // From position 0 the kind 3 offsets must differ as well.
          if (nGetSegOffset(4, p) == nGetSegOffset(4, cur) &&
              !(cur == 0 && nGetSegOffset(3, p) == nGetSegOffset(3, cur))) {
            push(p);
          }
        }
        break;
      default:
        break;
    }
  }
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const int p = raw[i];
    // Preferred positions skip these tests. The others are measured against the group's choice, or
    // against themselves if there is none, and fall out when they are shorter in total or have a
    // longer tail.
    if (!preferred[p]) {
      const int c = pairChosen[PairGroup(p)] >= 0 ? pairChosen[PairGroup(p)] : p;
      if (nTotalLen(p) < nTotalLen(c)) continue;
      if (SegTailLen(pGetSeg(R, p)) > SegTailLen(pGetSeg(R, c))) continue;
      const int cr = nGetSegOffset(R, c);
      // 0xC9 is ﾉ, directly before the right word of the chosen position; two lines below, 0xC4
      // 0xB3 is ﾄｳ as that word's two-byte head.
      if (ByteAt(cr - 1) == 0xC9) continue;
      const uint8_t* crec = pGetSeg(R, c);
      if (crec && crec[sg::kHead] == 2 && ByteAt(cr) == 0xC4 && ByteAt(cr + 1) == 0xB3) continue;
      const uint8_t* lr = pGetSeg(L, p);
      if (lr && lr[sg::kLen] == 2 && lr[sg::kHead] == 1 && lr[sg::kPart] == 2 && SegCond(lr)[12] >= 4) continue;
    }
    // Changing groups moves the boundary. Pairs of kinds 1 and 3 may not do so; pairs of 2 and 3
    // may if the new place fits the offsets and the pair already recorded in slot 1.
    if (PairGroup(p) != PairGroup(cur)) {
      if (L == 1 && R == 3) continue;
      if (L == 2 && R == 3) {
        if (PairGroup(p) == 0) {
          const PAIRRESULT& r1 = pairResult[1];
          const uint8_t* s1 = pResultSeg[1];
          if (nGetSegOffset(3, cur) >= nGetSegOffset(4, p)) continue;
          if (r1.state == 1 && r1.strength[2] && s1 && s1[sg::kLen] != nGetSegLen(1, p)) continue;
        } else if (!bRightPosOk(p)) {
          continue;
        }
      }
    }
    out[k++] = int16_t(p);
  }
  out[k] = -1;
  return k;
}

// Tries the listed positions for a pair between a word of kind L and one of kind R and returns the
// first answer other than 2. With m at 0 the position fields stay as they are; otherwise a hit
// elsewhere moves pairCurPos there. Cache slots are unlocked here only on failure, so after a hit
// that is left to the caller.
int CHenkanEngine::nPairCheck(int L, int R, int m) {
  pSideLeft->nKind = int16_t(L);
  pSideRight->nKind = int16_t(R);
  // A run of more than five equal bytes (a line of marks, a long ー) pairs with nothing.
  const int gs = aGroupStart[PairGroup(std::clamp<int>(pairCurPos, 0, 5))];
  if (gs < 100) {
    int run = 1;
    for (int i = gs + 1; i < yomiLimit && ByteAt(i) == ByteAt(gs); ++i) ++run;
    if (run > 5 && gs < yomiLimit) return 2;
  }
  pRightResult = &pairResult[R & 3];
  // Kind 10 lands on slot 2, as 10 & 3 is 2. The states that use it run in resultMode 1, which
  // never writes the left slot.
  pLeftResult = &pairResult[L & 3];
  fHonorKey = false;
  pairOutcome = 0;
  pairSavedPos = pairCurPos;
  int16_t list[16];
  const int n = nListPositions(m, list);
  for (int i = 0; i < n; ++i) {
    const int e = list[i];
    const int chosen = pairChosen[PairGroup(e)];
    // A position before the current one is tried only if its group has a choice and it is at least
    // as long in total.
    if (!(e >= pairCurPos || (chosen >= 0 && nTotalLen(e) >= nTotalLen(chosen)))) continue;
    if (fSinglePosition && e != pairCurPos) continue;
    const uint8_t* right = pGetSeg(R, e);
    if (!right) continue;
    // The matchers and nRecordPair work from these fields, so both records and both texts have to
    // be in place before the match.
    pCurRightRec = right;
    pCurLeftRec = pGetSeg(L, e);
    if (!pCurLeftRec) continue;
    GetSegHyoki(curRightWritten, R, e);
    GetSegHyoki(curLeftWritten, L, e);
    analysedPos = int16_t(e);
    int r = 2;
    if (L == 0 || L == 1)
      r = nMatchLeftWhole();
    else if (L == 2)
      r = nMatchLeftWord();
    else if (L == 10)
      r = nMatchLeftSpecial();
    if (r == 2) continue;
    if (m == 0) return r;
    // The old positions are saved before the move so that TakeAltResult can go back to them.
    lastPairPos[0] = pairPrevPos;
    lastPairPos[1] = pairCurPos;
    if (e != pairCurPos) {
      pairCurPos = int16_t(e);
      pairPrevPos = -1;
      pairChosen[PairGroup(e)] = int16_t(e);
    }
    return r;
  }
  UnlockAllSlots();
  return 2;
}

// The state machine --------------------------------------------------------------------------------

void CHenkanEngine::TakeAltResult() {
  PAIRRESULT& r2 = pairResult[2];
  PAIRRESULT& r3 = pairResult[3];
  r2.strength[0] = 0;
  r3.state = 0;
  r3.strength[2] = 0;
  pairCurPos = lastPairPos[1];
  pairPrevPos = lastPairPos[0];
  pairState = 15;
}

// Moves the waiting candidate from pairAlt into slot 2, replacing the earlier one. The strengths
// are not copied, since nRecordPair had already written them to the slot.
void CHenkanEngine::KeepPairResult() {
  PAIRRESULT& r2 = pairResult[2];
  r2.candId = pairAlt.candId;
  std::memcpy(r2.written, pairAlt.written, sizeof(r2.written));
  r2.codeLen = pairAlt.codeLen;
  std::memcpy(r2.codes, pairAlt.codes, sizeof(r2.codes));
  r2.extraLen = pairAlt.extraLen;
  std::memcpy(r2.extra, pairAlt.extra, sizeof(r2.extra));
  pResultSeg[2] = pAltSeg;
  std::memcpy(r2.partner, pairAlt.partner, sizeof(r2.partner));
  std::memcpy(r2.attr, pairAlt.attr, sizeof(r2.attr));
  r2.state = 1;
  pairState = 13;
  // Slot 1 was matched in the group that has just been left, so it cannot stand beside the new
  // pair.
  if (PairGroup(pairSavedPos) != PairGroup(pairCurPos)) ClearResult(1);
}

namespace {

void FollowUpCopy(CHenkanEngine& e) {
  const int cur = std::clamp<int>(e.pairCurPos, 0, 5);
  const int g = cur / 3;
  // The copy is made only if the recorded segment is the very record in use at this position; an
  // equal record elsewhere does not count.
  if (e.pResultSeg[1] && e.pResultSeg[1] == e.pGetSeg(1, cur)) e.segFirstAlt[g] = e.segFirst[g];
  if (e.pResultSeg[0] && e.pResultSeg[0] == e.pGetSeg(0, cur)) e.segLeft2 = e.segLeft;
}

}  // namespace

// Runs states until one returns 1, which ends the call with pairState kept for the next one. A
// state that returns 2 hands over to its successor within the same call. Reaching state 1 ends the
// round and rearms state 3.
int CHenkanEngine::nPairStep() {
  PAIRRESULT& r1 = pairResult[1];
  PAIRRESULT& r2 = pairResult[2];
  // A left noun of the form …ﾀﾞｲ paired across a two-character word is taken apart again.
  if (r1.state == 1 && r1.strength[0] && r2.state == 1 && r2.strength[2] &&
      (pairState == 12 || pairState == 13)) {
    const uint8_t* r = pGetSegVariant(1, 0, 1);
    const uint8_t* seg2 = pResultSeg[2];
    const int s = nGetSegOffset(2, 0);
    const int n = seg2 ? seg2[sg::kHead] : 0;
    const int cur = pairCurPos;
    const uint8_t* c2 = pGetSegCond(2, cur);
    const uint8_t* rec2 = pGetSeg(2, cur);
    const uint8_t* c3 = pGetSegCond(3, cur);
    const int h3 = nGetSegHyokiLen(3, cur);
    // Above 63 means that one of the top two bits is set. The head's last three bytes must be 0xC0
    // 0xDE 0xB2, that is ﾀ, the voicing mark and ｲ. State 16 then goes on without slots 1 and 2.
    if (r && r[sg::kUsed] && SegCond(r)[10] > 63 && !SegTailLen(r) && r2.attr[10] > 63 && (r2.attr[0] & 0x07) &&
        Units(r2.written, 82) == 3 && ByteAt(s + n - 3) == 0xC0 && ByteAt(s + n - 2) == 0xDE &&
        ByteAt(s + n - 1) == 0xB2 && c2 && rec2 && c2[10] > 63 && !SegTailLen(rec2) &&
        nGetSegHyokiLen(2, cur) == 2 && c3 && c3[10] > 63 && ((h3 == 3 && (c3[0] & 0x07)) || h3 == 2)) {
      ClearResult(1);
      ClearResult(2);
      pairState = 16;
    }
  }
  int result = 2;
  for (int guard = 0; guard < 32; ++guard) {
    if (pairState == 1) {
      pairState = 3;
      return result;
    }
    result = nPairStateStep();
    if (result == 1) return 1;
  }
  return result;
}

// Makes one check and sets the next state from its outcome. From state 3, a pair of kinds 2 and 3
// leads to 12; 12 may check the word before it and passes to 9, which looks for the next pair with
// mode 3, so a conflict over slot 2 ends in AlternativeChoice.
int CHenkanEngine::nPairStateStep() {
  const int st = pairState;
  auto setup = [&](int kind, int mode) {
    checkKind = int16_t(kind);
    resultMode = int16_t(mode);
  };
  const PAIRRESULT& r1 = pairResult[1];
  const PAIRRESULT& r2 = pairResult[2];
  switch (st) {
    case 2:
      setup(1, 1);
      pairState = nPairCheck(10, 3, 2) == 1 ? 11 : 14;
      return 1;
    case 3:
      setup(3, 2);
      pairState = nPairCheck(2, 3, 2) == 1 ? 12 : 16;
      return 1;
    case 4:
      setup(3, 2);
      if (nPairCheck(2, 3, 2) == 1) {
        pairState = 12;
        return 1;
      }
      pairState = 17;
      return 2;
    case 6:
      setup(3, 2);
      if (nPairCheck(2, 3, 2) == 1) {
        pairState = 12;
        return 1;
      }
      if (r1.strength[2]) {
        pairState = 18;
        return 2;
      }
      pairState = 16;
      return 1;
    case 7:
      setup(3, 2);
      if (nPairCheck(2, 3, 2) == 1) {
        pairState = 12;
        GroupOneFollowUp();
        return 1;
      }
      pairState = 19;
      return 2;
    case 8:
    case 9:
    case 10: {
      setup(3, 3);
      const int r = nPairCheck(2, 3, 2);
      if (r == 1) {
        pairState = 13;
        return 1;
      }
      if (r == 3) {
        AlternativeChoice(st);
        return 1;
      }
      pairState = 20;
      return 2;
    }
    case 11:
    case 12:
    case 13: {
      setup(st == 11 ? 2 : 5, 1);
      const int cur = pairCurPos;
      const uint8_t* rec = pGetSeg(2, cur);
      // This check only adds to slot 2: its answer is ignored and the next state is the same
      // either way. It is left out at position 0 and for a word with a tail.
      if (cur != 0 && rec && !SegTailLen(rec) && (SegCond(rec)[10] & 0xCC) &&
          ((r2.attr[12] & 0x30) || (r2.attr[11] & 0x02))) {
        nPairCheck(st == 11 ? 10 : 1, 2, 0);
      }
      pairState = st == 11 ? 8 : 9;
      return 2;
    }
    case 14: {
      setup(2, 1);
      const int r = pairCurPos != 0 ? nPairCheck(10, 2, 0) : 2;
      pairState = r == 1 ? 8 : 4;
      return 2;
    }
    case 15: {
      setup(5, 1);
      const int r = pairCurPos != 0 ? nPairCheck(1, 2, 4) : 2;
      pairState = r == 1 ? 9 : 6;
      return 2;
    }
    case 16: {
      setup(5, 2);
      // In the second group the pair before this one is tried first; a hit leads to state 15
      // instead of the check of kinds 1 and 2.
      if (PairGroup(pairCurPos) == 1 && nPairCheck(0, 1, 0) == 1) {
        FollowUpCopy(*this);
        pairState = 15;
        return 2;
      }
      pairState = nPairCheck(1, 2, 4) == 1 ? 9 : 7;
      return 2;
    }
    case 17:
      setup(1, 1);
      pairState = nPairCheck(10, 3, 2) == 1 ? 10 : 16;
      return 1;
    case 18:
      setup(4, 1);
      pairState = nPairCheck(1, 3, 2) == 1 ? 10 : 16;
      return 1;
    case 19:
      setup(4, 2);
      pairState = nPairCheck(1, 3, 2) == 1 ? 10 : 16;
      return 1;
    case 20:
      setup(4, 1);
      pairState = nPairCheck(1, 3, 1) == 1 ? 10 : 15;
      return 1;
    default:
      pairState = 1;
      return 2;
  }
}

void CHenkanEngine::GroupOneFollowUp() {
  // Runs only while slots 0 and 1 are both empty, so an earlier result is not overwritten.
  if (PairGroup(pairCurPos) != 1 || pairResult[0].state || pairResult[1].state) return;
  if (nPairCheck(0, 1, 5) == 1) FollowUpCopy(*this);
}

// Decides between slot 2's earlier candidate and the one in pairAlt. The lower strength wins and a
// tie goes to the new one: 3 against 5 keeps the earlier, 4 against 4 does not. An earlier
// candidate written 会 alone is always given up.
void CHenkanEngine::AlternativeChoice(int st) {
  PAIRRESULT& r2 = pairResult[2];
  const int saved = pairSavedPos, cur = pairCurPos;
  bool take;
  if (st == 8 || st == 9) {
    int a = r2.strength[2], c = r2.strength[0];
    // 99 puts one side out of the running after a change of group: the new pair if it lies in
    // group 1 or at a position that is not preferred, otherwise the earlier one.
    if (PairGroup(saved) != PairGroup(cur)) {
      if (PairGroup(cur) == 1 || !preferred[cur])
        c = 99;
      else
        a = 99;
    }
    const uint8_t* s3 = pResultSeg[3];
    const uint8_t* k3 = pGetSeg(3, saved);
    if (s3 && s3[sg::kKind] && saved != cur && k3 &&
        (k3[sg::kPre1] != s3[sg::kPre1] || k3[sg::kPre2] != s3[sg::kPre2])) {
      c = 99;
    }
    take = a < c && !IsKai(r2.written);
    if (!take) r2.strength[2] = 0;
  } else {
    take = r2.strength[3] < r2.strength[0] && !IsKai(r2.written);
    if (!take) r2.strength[3] = 0;
  }
  if (take)
    TakeAltResult();
  else
    KeepPairResult();
}

// The step's use of the pass ------------------------------------------------------------------------

namespace {

// Compares only how the bytes are divided, not which candidate the record stands for; a null
// record matches nothing.
bool SameShape(const uint8_t* a, const uint8_t* b) {
  return a && b && a[sg::kLen] == b[sg::kLen] && a[sg::kHead] == b[sg::kHead] &&
         a[sg::kPre1] == b[sg::kPre1] && a[sg::kPre2] == b[sg::kPre2];
}

// Replaces the word's text, flags and codes as a whole. A result without text leaves the word as
// it was, so it cannot become empty.
void TakeCandidate(WORDREC& w, const PAIRRESULT& r) {
  const int n = Units(r.written, 81);
  if (n == 0) return;
  std::memset(w.hyoki, 0, sizeof(w.hyoki));
  std::memcpy(w.hyoki, r.written, size_t(n) * 2);
  w.flags = (r.candId & kBunCandIdMask) | ((r.attr[4] & 0x40) ? kBunJoinedPrev : 0u);
  w.extra1Len = std::min<uint32_t>(uint32_t(r.codeLen), 12);
  std::memset(w.extra1, 0, sizeof(w.extra1));
  std::memcpy(w.extra1, r.codes, w.extra1Len);
  w.extra2Len = std::min<uint32_t>(uint32_t(r.extraLen), 18);
  std::memset(w.extra2, 0, sizeof(w.extra2));
  std::memcpy(w.extra2, r.extra, w.extra2Len);
}

}  // namespace

// The pair was met by another split of the following word that ends where the chosen one ends
// (置|きました against 起き|ました: a five-row verb's continuative against a one-row stem of
// the same kana): that split becomes the following word's, so the clause still ends where it
// ended and only its head changes.
bool CHenkanEngine::bTakeNextSplit(int p, const uint8_t* s3) {
  const uint8_t* word3 = pGetSeg(3, p);
  if (!s3 || !word3 || !pCandTable || s3[sg::kLen] != word3[sg::kLen] ||
      s3[sg::kPre1] != word3[sg::kPre1] || s3[sg::kPre2] != word3[sg::kPre2]) {
    return false;
  }
  // Only the continuative's one kana (き, or ぎ with its voicing mark) may move from the head.
  const int cut = nGetSegOffset(3, p) + s3[sg::kHead];
  // For 起きました the chosen head ｵｷ has two bytes and the paired head ｵ one, so moved is 1 and cut
  // points at ｷ. For ｷﾞ moved is 2, the voicing mark being a byte of its own.
  const int moved = int(word3[sg::kHead]) - int(s3[sg::kHead]);
  const uint8_t k = ByteAt(cut);
  const bool iRow = k == 0xB2 || k == 0xB7 || k == 0xBC || k == 0xC1 || k == 0xC6 || k == 0xCB ||
                    k == 0xD0 || k == 0xD8;
  const bool voiced = moved == 2 && (ByteAt(cut + 1) == 0xDE || ByteAt(cut + 1) == 0xDF);
  if (!iRow || !(moved == 1 || voiced)) return false;
  // The chosen word is another stem in kanji with that kana after it (起き), the pair's a kanji
  // stem of its own (置): a verb of the same kana, not the same word cut another way (読み込み
  // against 読み込) nor a word in kana (でき).
  const char16_t* chosen = wordNext[p].hyoki;
  const char16_t* paired = pairResult[3].written;
  const int n = Units(paired, 81);
  const auto kanji = [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
  // A continuative with に alone after it is the purpose of going (写真を撮り|に against the
  // noun 鳥|に, 本を買い|に against 下位|に): the object paired with the verb speaks for it
  // whatever noun took the kana.
  const int end = nGetSegOffset(3, p) + s3[sg::kLen];
  // In ﾄﾘﾆ the paired head is ﾄ, cut is at ﾘ, the next byte is ﾆ (0xC6) and the word ends two
  // bytes after cut.
  const bool purpose = moved == 1 && end == cut + 2 && ByteAt(cut + 1) == 0xC6;
  // A chosen text that begins with the paired one is the same word cut later: 読み込み and 読み込 share
  // their first three units.
  if (n < 1 || !kanji(paired[n - 1]) || std::memcmp(chosen, paired, size_t(n) * 2) == 0) return false;
  // The chosen text must be one unit longer and have hiragana at index n: 起き against 置 has n = 1
  // and き at index 1. The purpose form skips this, as 鳥 has no kana to show.
  if (!purpose && (Units(chosen, 81) != n + 1 || !kanji(chosen[0]) || chosen[n] < 0x3041 ||
                   chosen[n] > 0x3096)) {
    return false;
  }
  for (int slot = 0; slot < kEntriesPerLane; ++slot) {
    const uint8_t i = candIndex[p][slot];
    if (i == kCandEnd || i >= kEntryTable) break;
    // The entry is found by address, because s3 points into the candidate table. Nothing is
    // changed before it is found, so a false return leaves the following word intact.
    if (pCandTable[i].b != s3) continue;
    nextCand[p] = int16_t(i);
    SEGREC& seg = segNext[p];
    seg = SEGREC{};
    std::memcpy(seg.b, Entry(i).b, 33);
    std::memcpy(seg.b + sg::kAttr, Entry(i).b + we::kAttr, kCondBytes);
    std::memcpy(nextAttr[p], Entry(i).b + we::kAttr, kCondBytes);
    // The class is computed from the finished record, so this has to follow both copies.
    seg.b[sg::kClass] = uint8_t(nClauseClass(seg.b));
    seg.setCand(int16_t(i));
    return true;
  }
  return false;
}

// Returns 1 if the two words received paired candidates, otherwise 0. A run needs the option, a
// chosen lane with a segment and a candidate for the following word.
int CHenkanEngine::nRunPairPass() {
  const int p = chosenLaneA;
  if (!pContext->optPairPass || !pWork || p < 0 || p >= kLanes || !segLane[p].len() || nextCand[p] < 0)
    return 0;
  pairCurPos = int16_t(p);
  pairPrevPos = -1;
  pairChosen[0] = bestOfGroup[0];
  pairChosen[1] = bestOfGroup[1];
  ClearResult(0);
  ClearResult(-1);
  // Must follow ClearResult(-1), which sets state 1. From state 3 nPairStep makes one check, of
  // kinds 2 and 3, and stops.
  pairState = 3;
  nPairStep();
  // The results were copied out of the cache when they were recorded, so the slots can be released
  // before they are read below.
  UnlockAllSlots();
  const PAIRRESULT& r2 = pairResult[2];
  const PAIRRESULT& r3 = pairResult[3];
  // Only a pair at the chosen clause is taken: the pass then changes which candidates the two
  // words show, never where the clause ends (the following word's head may move by the
  // continuative's kana, bTakeNextSplit).
  if (pairCurPos != p || r2.state != 1 || r3.state != 1) return 0;
  const uint8_t* word3 = pGetSeg(3, p);
  if (!SameShape(pResultSeg[2], segLane[p].b)) return 0;
  // Has to come before TakeCandidate: bTakeNextSplit compares the pair with the text still in
  // wordNext, which the copy replaces.
  if (!SameShape(pResultSeg[3], word3) && !bTakeNextSplit(p, pResultSeg[3])) return 0;
  TakeCandidate(wordLane[p], r2);
  TakeCandidate(wordNext[p], r3);
  ++nPairRecorded;
  return 1;
}

}  // namespace ovra::core
