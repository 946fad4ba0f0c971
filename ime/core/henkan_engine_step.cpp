// The conversion step: one call analyses the reading from where the last step stopped and
// produces at most one clause. Two segmentation groups of three lanes are followed one clause
// ahead of what is emitted; each cycle fills the lanes (the word after each lane's segment),
// compares them, emits the clause decided a cycle before and advances.
//
// This file also holds the join with the accumulated text: right after a commit the last
// committed clause can be carried in front of the new reading, so that the new input is read as
// the continuation of that clause.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"

namespace ovra::core {

namespace {

// Number-prefix words that must not swallow a following ﾆ (午後に, 第二 ...).
struct PrefixWord {
  // Half-width katakana bytes, with the voicing mark as a byte of its own: 第 is read in three
  // bytes, C0 DE B2.
  const char* yomi;
  const char16_t* hyoki;
};
// The declared size must match the number of rows. A spare slot would hold null pointers, and
// bJoinExclusion passes yomi to strlen and reads through hyoki.
const PrefixWord kNumPrefixTable[9] = {
    {"\xBA\xDE\xBA\xDE", u"午後"}, {"\xBA\xDE\xBE\xDE\xDD", u"午前"}, {"\xBC\xAE\xB3\xDC", u"昭和"},
    {"\xC0\xB2\xBC\xAE\xB3", u"大正"}, {"\xC0\xDE\xB2", u"第"}, {"\xCD\xB2\xBE\xB2", u"平成"},
    {"\xCF\xDD", u"満"}, {"\xD2\xB2\xBC\xDE", u"明治"}, {"\xD4\xB8", u"約"},
};

bool IsClosingBracketByte(uint8_t b) {
  return b == '"' || b == ')' || b == '>' || b == ']' || b == '}' || b == 0xA3;
}

}  // namespace

// Points the engine at the start of the new input again. bPrepareJoin moves these pointers back
// over the carried clause, so this also takes the carried bytes out of view; yomiLimit has to be
// corrected separately, as UndoJoin does.
void CHenkanEngine::RefreshPointers() {
  pYomi = pContext->pYomi;
  pYomiAttr = pContext->pYomiAttr;
  pYomiToKey = pContext->pYomiToKey;
}

// Marks with -1 each byte after which a clause must not end. Entries are indexed from pYomi, so
// the table has to be rebuilt whenever pYomi moves or yomiLimit changes.
void CHenkanEngine::ComputeBoundaryTable() {
  const int n = std::clamp<int>(yomiLimit, 0, 200);
  for (int i = 0; i < n; ++i) {
    aBoundary[i] = 0;
    // The last byte has no successor to forbid a break, so the end of the reading stays allowed.
    if (i + 1 >= n) continue;
    const uint8_t next = pYomi[i + 1];
    // A clause never ends in front of a mark, a small kana or a long-vowel mark, nor right after
    // a small ｯ that a kana follows.
    if (next == 0xDE || next == 0xDF || (next >= 0xA7 && next <= 0xAF) || next == 0xB0) aBoundary[i] = -1;
    // 0xA6 to 0xDF covers the half-width kana, so ｯ before a digit or a Latin letter may still end
    // a clause.
    if (pYomi[i] == 0xAF && next >= 0xA6 && next <= 0xDF) aBoundary[i] = -1;
  }
}

void CHenkanEngine::InitLookupTable() {
  // A new conversion: no search result of the last one may answer for a changed dictionary.
  ResetSearchCache();
}

// Only lane 0 wipes the look-ahead of the lanes and the shared candidate table. For another lane
// the call just drops fKeepLanes and selects the grammar set, so what the earlier lanes found
// survives.
void CHenkanEngine::RestartLookup(int lane) {
  if (lane == 0) {
    for (int L = 0; L < kLanes; ++L) {
      nextCand[L] = -1;
      std::memset(nextAttr[L], 0, kCondBytes);
      nextCount[L] = 0;
      wordNext[L].hyoki[0] = 0;
      wordNext[L].extra1Len = wordNext[L].extra2Len = 0;
      segNext[L] = SEGREC{};
      std::memset(candIndex[L], kCandEnd, kEntriesPerLane);
    }
    if (pCandTable) std::memset(pCandTable, 0, sizeof(WORDENTRY) * kEntryTable);
  }
  fKeepLanes = 0;
  SelectGrammarSet();
}

// Forgets the segments, words and lookups of both groups and of the lanes. Positions, stage
// counters and pCandTable are left alone; FullReset and RestartLookup deal with those.
void CHenkanEngine::ClearSegments() {
  for (int g = 0; g < 2; ++g) {
    segFirst[g] = SEGREC{};
    segFirstAlt[g] = SEGREC{};
    wordFirst[g] = WORDREC{};
    segPrev[g] = SEGREC{};
    prevPosWords[g][0] = prevPosWords[g][1] = 0;
  }
  ClearLaneRecords();
  for (int L = 0; L < kLanes; ++L) {
    segNext[L] = SEGREC{};
    wordNext[L] = WORDREC{};
    nextCand[L] = -1;
    std::memset(nextAttr[L], 0, kCondBytes);
    nextCount[L] = 0;
    std::memset(candIndex[L], kCandEnd, kEntriesPerLane);
  }
  segLeft = segLeft2 = segJoin = SEGREC{};
  wordLeft = WORDREC{};
  leftPosWords[0] = leftPosWords[1] = 0;
  std::memset(&lookCur, 0, sizeof(lookCur));
  std::memset(&lookPrev, 0, sizeof(lookPrev));
  std::memset(&lookLeft, 0, sizeof(lookLeft));
  std::memset(&lookScratch, 0, sizeof(lookScratch));
  compoundChosen = 0;
}

void CHenkanEngine::StartAnalysis() {
  CHenkanContext& c = *pContext;
  RefreshPointers();
  c.nJoinHeadYomi = 0;
  c.nJoinYomi = 0;
  c.fJoinAllowed = 1;
  // Without a history clause there is nothing to join to, so both join marks are dropped.
  if (c.histClauseState == 0) {
    c.fJoinActive = 0;
    c.fJoinUndone = 0;
  } else if (c.fJoinActive && c.nFocus == 0 && c.nYomiLen == 0) {
    c.fJoinAllowed = 0;
    c.fJoinActive = 0;
    c.fJoinUndone = 0;
  }
  c.savedHistState = 0;
}

// Puts the engine back to the start of a reading. It zeroes nJoinYomi through StartAnalysis, so a
// pending join must be undone first, or yomiLimit would keep the carried length. It also allows
// joining again, and it leaves aGroupStart and restartPos to the caller.
void CHenkanEngine::FullReset() {
  ClearSegments();
  nAnaState = 1;
  for (int16_t& v : laneValid) v = 1;
  stageCounter = 0;
  firstSegLen = 0;
  StartAnalysis();
  savedPos = savedPosAdj = savedRestart = savedLimit = 0;
  fSaved = 0;
  pContext->nAutoShift = 0;
  nLeftPos = 0;
  SetSegOffset(1, 0, 0);
  fFirstCycle = 1;
  lastStepType = -1;
  specialCount = 0;
  chosenLaneA = 0;
  chosenLaneB = -1;
  std::memset(decisionFlags, 0, sizeof(decisionFlags));
  nResetAnalysis(0);
}

// Returns 0 when the work buffers are not there or the type is unknown. Type 1 returns the index
// of the lane it wrote, not a success flag.
int16_t CHenkanEngine::nResetHenkan(int type, int value1, int value2) {
  if (!bAllocWorkBuffers() || !pCandTable) return 0;
  InitLookupTable();
  switch (type) {
    case 0:
      FullReset();
      return 1;
    case 1:
      segLane[laneA].b[sg::kClass] = uint8_t(value1);
      segLane[laneA].b[sg::kSrc] = uint8_t(value2);
      return laneA;
    case 3: {
      segLane[laneA].b[sg::kClass] = 0;
      segLane[laneA].b[sg::kSrc] = 0x80;
      // This clears pCandTable, so it has to come before the two entries are seeded.
      RestartLookup(0);
      WORDENTRY& e0 = pCandTable[0];
      WORDENTRY& e1 = pCandTable[1];
      e0.b[0] = 4;
      e0.b[sg::kSrc] = 0x80;
      e0.A(10) = 0x80;
      e1.b[0] = 4;
      e1.b[sg::kSrc] = 0x80;
      e1.A(10) = 0x40;
      // A non-zero stage keeps nRunCycle from calling RestartLookup(0) at its start, which would
      // wipe the seeded entries.
      stageCounter = 1;
      return 1;
    }
    default:
      return 0;
  }
}

// Join with the accumulated text ---------------------------------------------------------------

bool CHenkanEngine::bJoinExclusion(const BUNSETSUREC& a) const {
  // Two cases forbid a join: ﾆ after a number-prefix word that stands alone as the last result
  // clause, and a tailless clause of one attribute pattern whose accumulated text ends in
  // hiragana.
  const CHenkanContext& c = *pContext;
  if (pYomi[0] == 0xC6 && c.nResultBunsetsu > 0) {  // ﾆ after a number-prefix word
    const BUNSETSUREC& last = c.aResultBunsetsu[c.nResultBunsetsu - 1];
    if (last.tailYomiLen == 0) {
      const int y0 = c.awResultYomiEnd[c.nResultBunsetsu - 1];
      const int y1 = c.awResultYomiEnd[c.nResultBunsetsu];
      // The written-form ends are byte offsets into UTF-16 text, hence the halving; the reading
      // ends count single bytes.
      const int h0 = c.awResultHyokiEnd[c.nResultBunsetsu - 1] / 2;
      const int h1 = c.awResultHyokiEnd[c.nResultBunsetsu] / 2;
      for (const PrefixWord& p : kNumPrefixTable) {
        const int yl = int(std::strlen(p.yomi));
        int hl = 0;
        while (p.hyoki[hl]) ++hl;
        // Reading and written form must both match over the whole clause. For 午後 that means 4
        // reading bytes and 2 characters; the same reading written in another way does not block
        // the join. The bounds are tested before each memcmp so that it stays within the first 60
        // bytes and 100 characters.
        if (y1 - y0 == yl && y0 >= 0 && y1 <= 60 && std::memcmp(c.abResultYomi + y0, p.yomi, size_t(yl)) == 0 &&
            h1 - h0 == hl && h0 >= 0 && h1 <= 100 &&
            std::memcmp(c.wResultHyoki + h0, p.hyoki, size_t(hl) * 2) == 0) {
          return true;
        }
      }
    }
  }
  if (a.tailYomiLen == 0 && (a.attr.b[7] & 7) == 1 && a.attr.b[10] == 0x40 && c.nAccHyokiLen >= 2) {
    const char16_t last = c.wAccHyoki[c.nAccHyokiLen / 2 - 1];
    if (last >= 0x3041 && last <= 0x3093) return true;
  }
  return false;
}

bool CHenkanEngine::bJoinContinuation(const BUNSETSUREC& a) const {
  if (a.tailYomiLen == 0 && a.flags == 0 && ((a.attr.b[7] & 7) == 4 || (a.attr.b[7] & 7) == 5)) return true;
  if (pYomi[0] == 0xA6) return true;
  return a.tailYomiLen == 0 && (a.flags & kBunForced);
}

// Decides whether the last accumulated clause may be carried in front of the input. This is
// possible only at the very start of a reading, before any clause is produced and with no focus or
// automatic shift pending. A clause marked kBunForced skips the length, flag and continuation
// tests, but not those on the bytes at the seam.
bool CHenkanEngine::bMayJoin() {
  const CHenkanContext& c = *pContext;
  if (!c.fJoinAllowed || (c.nStepType != 0 && c.nStepType != 1) || c.convMode == 1) return false;
  if (nLeftPos > 0 || c.nBunsetsu || c.nFocus || yomiLimit <= 0 || c.nAutoShift > 0) return false;
  if (c.nJoinYomi) return true;
  if (!c.histClauseState || c.nAccBunsetsu <= 0) return false;
  const BUNSETSUREC& a = c.aAccBunsetsu[c.nAccBunsetsu - 1];
  // The end arrays are cumulative with a leading start entry, so clause i covers End[i] to End[i +
  // 1].
  const int aLen = c.awAccYomiEnd[c.nAccBunsetsu] - c.awAccYomiEnd[c.nAccBunsetsu - 1];
  bool bracket = false;
  if (!(a.flags & kBunForced)) {
    if (c.optJoshiRecover != 2 && c.nResultBunsetsu > 0) {
      const int rl = c.awResultYomiEnd[c.nResultBunsetsu] - c.awResultYomiEnd[c.nResultBunsetsu - 1];
      if (rl < aLen) return false;
    }
    if (a.flags & 0x3F000000u) return false;
    // A clause that was itself joined to its predecessor is not carried again, except when it is a
    // single closing bracket. That exception also waives the continuation test at the end.
    if (a.flags & kBunJoinedPrev) {
      const int y0 = c.awAccYomiEnd[c.nAccBunsetsu - 1];
      if (aLen != 1 || a.tailYomiLen || !IsClosingBracketByte(c.abAccYomi[y0])) return false;
      bracket = true;
    }
  }
  const uint8_t lastAcc = c.nAccYomiLen > 0 ? c.abAccYomi[c.nAccYomiLen - 1] : 0;
  if (bIsClauseEndMark(lastAcc) || lastAcc == ' ') return false;
  const uint8_t first = pYomi[0];
  // The input must begin with ｦ, ｯ or a full-size kana from ｱ to ﾝ. Other small kana, the
  // long-vowel mark, voicing marks, digits and Latin letters are refused.
  if (!(first == 0xA6 || first == 0xAF || (first >= 0xB1 && first <= 0xDD))) return false;
  if (pYomiAttr[0] & 0x10) return false;
  if (bJoinExclusion(a)) return false;
  if (!(a.flags & kBunForced) && !c.optJoshiRecover && !bracket && !bJoinContinuation(a)) return false;
  return true;
}

// Widens the reading to the left by the last accumulated clause. With 3 carried bytes and 4 new
// ones, yomiLimit becomes 7 and the first new byte is at index 3. The bytes are written in front
// of c.pYomi, so that buffer needs free room before its start.
bool CHenkanEngine::bPrepareJoin() {
  CHenkanContext& c = *pContext;
  RefreshPointers();
  if (!bMayJoin()) {
    c.nJoinHeadYomi = c.nJoinYomi = 0;
    c.fJoinAllowed = 0;
    if (c.nYomiLen == 0 && (c.nStepType == 2 || c.nStepType == 3) && c.nFocus == 0 && c.fJoinActive) {
      c.fJoinActive = 0;
      c.fJoinUndone = 1;
    }
    return false;
  }
  c.savedHistState = 0;
  c.fJoinActive = 0;
  const int n = c.nAccBunsetsu;
  const BUNSETSUREC& a = c.aAccBunsetsu[n - 1];
  const int y0 = c.awAccYomiEnd[n - 1];
  const int L = c.awAccYomiEnd[n] - y0;
  // Checked before anything is written: the carried clause must fit in the room in front, and the
  // widened reading must stay below the reading and key limits.
  if (L <= 0 || L >= kMaxCarriedYomi || yomiLimit + L >= kMaxYomi || c.nKeyLen + L >= kMaxKeys ||
      y0 < 0 || y0 + L > 200) {
    return false;
  }
  c.nJoinYomi = int16_t(L);
  c.nJoinHeadYomi = int16_t(L - a.tailYomiLen);
  std::memcpy(c.pYomi - L, c.abAccYomi + y0, size_t(L));
  std::memcpy(c.pYomiAttr - L, c.abAccYomiAttr + y0, size_t(L));
  // Carried bytes map to key 0, so that pYomiToKey has a value at each index of the widened
  // reading.
  for (int i = 1; i <= L; ++i) c.pYomiToKey[-i] = 0;
  pYomi = c.pYomi - L;
  pYomiAttr = c.pYomiAttr - L;
  pYomiToKey = c.pYomiToKey - L;
  yomiLimit = int16_t(yomiLimit + L);
  // The history clause is kept before LoadClauseAsCurrent is given the context, so that UndoJoin
  // can put it back.
  c.savedHistState = c.histClauseState;
  if (c.histClauseState) {
    c.savedHistClause = c.histClause;
    c.savedHistKind = c.histClauseKind;
    c.savedHistSub = c.histClauseSub;
  }
  // Clause n - 1 is now part of the reading, so the left context becomes the one before it. With a
  // single accumulated clause the index passed is -1.
  if (pOwner) pOwner->LoadClauseAsCurrent(c, n - 2);
  return true;
}

// Reverses bPrepareJoin but leaves nJoinYomi set, because FinishCycle still needs it to rebase the
// positions. Until it is cleared, a second call would subtract the length again.
void CHenkanEngine::UndoJoin() {
  CHenkanContext& c = *pContext;
  if (!c.nJoinYomi) return;
  yomiLimit = int16_t(yomiLimit - c.nJoinYomi);
  RefreshPointers();
  c.histClauseState = c.savedHistState;
  if (c.savedHistState) {
    c.histClause = c.savedHistClause;
    c.histClauseKind = c.savedHistKind;
    c.histClauseSub = c.savedHistSub;
  }
  c.savedHistState = 0;
}

// Judges the join on the first clause s of the widened reading. It records the clause in the join
// fields, then either clears fJoinActive or cuts the step output down to the part that lies in the
// new input.
void CHenkanEngine::EvaluateJoin(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!c.nJoinYomi || c.nBunsetsu) return;
  c.fJoinActive = 1;
  c.nJoinSegDelta = int16_t(s.len() - c.nJoinYomi);
  c.nJoinSegEnd = int16_t(s.len());
  c.nJoinHyokiLen = c.nStepHyokiLen;
  c.fJoinUndone = 0;
  const int next = nLeftPos + s.len();
  c.nJoinNextHead = (next < yomiLimit && !bIsSymbolByte(ByteAt(next))) ? int16_t(segFirst[0].head()) : 0;
  const int keep = std::min<int>(s.len() + c.nJoinNextHead, 92);
  std::memset(c.abJoinYomi, 0, sizeof(c.abJoinYomi));
  std::memcpy(c.abJoinYomi, pYomi + nLeftPos, size_t(std::max(0, keep)));
  std::memset(c.wJoinHyoki, 0, sizeof(c.wJoinHyoki));
  std::memcpy(c.wJoinHyoki, c.wStepHyoki, size_t(std::min<int>(c.nStepHyokiLen / 2, 64)) * 2);
  std::memset(&c.joinBunsetsu, 0, sizeof(c.joinBunsetsu));
  c.joinBunsetsu.headHyokiLen = c.stepHeadHyokiLen;
  c.joinBunsetsu.tailYomiLen = c.stepTailYomiLen;
  c.joinBunsetsu.flags = c.stepFlags;
  c.joinBunsetsu.attr = c.stepAttr;
  c.joinBunsetsu.bunClass = c.stepClass;
  // The clause ends exactly at the seam, so it holds no new input and nothing is emitted for it.
  // If reading remains, further joining is switched off.
  if (s.len() == c.nJoinYomi) {
    c.nStepHyokiLen = 0;
    if (next < yomiLimit) c.fJoinAllowed = 0;
    return;
  }
  if (c.stepFlags & kBunJoinedPrev) {
    const bool bracketJoin = s.len() == c.stepTailYomiLen + 1 && IsClosingBracketByte(ByteAt(nLeftPos + c.nJoinYomi));
    if (!bracketJoin) {
      const bool keepJoin = c.savedHistState &&
                            ((c.savedHistClause.attr.b[4] & 0x40) ||
                             (c.savedHistClause.tailYomiLen == 0 &&
                              ((c.savedHistClause.attr.b[7] & 7) >= 4 && (c.savedHistClause.attr.b[7] & 7) <= 6)));
      if (!keepJoin) c.fJoinActive = 0;
    }
  }
  // The seam must fall inside the tail or at its start. With 3 carried bytes and a clause of 5, a
  // tail of 2 leaves a head of 3 and the join stands; a tail of 1 makes the head 4, which takes in
  // a new byte, and the join is dropped.
  if (next < c.nJoinYomi || c.nJoinYomi < s.len() - c.stepTailYomiLen) {
    c.fJoinActive = 0;
    return;
  }
  if (!c.fJoinActive) return;
  // The join stands: the clause is the new input only, written in kana.
  const int newLen = s.len() - c.nJoinYomi;
  // The conversion is limited to 79 units, which leaves room for the terminator.
  char16_t kana[80];
  const int units = nYomiToKana(pYomi + nLeftPos + c.nJoinYomi, newLen, kana, 79, 0, 0);
  std::memcpy(c.wStepHyoki, kana, size_t(units) * 2);
  c.wStepHyoki[units] = 0;
  c.nStepHyokiLen = int16_t(units * 2);
  c.stepHeadHyokiLen = uint8_t(units * 2);
  c.stepFlags = kBunJoinedPrev;
  c.stepExtra1Len = c.stepExtra2Len = 0;
  std::memset(&c.stepAttr, 0, sizeof(c.stepAttr));
  c.stepAttr.b[4] = 0x80;
  c.stepClass = c.stepSrcByte = c.stepTailYomiLen = 0;
}

// Left context -------------------------------------------------------------------------------------

void CHenkanEngine::StartFromSnapshot() {
  // Sets up the left context from a stored clause; an edit clause takes precedence over the
  // history clause. State 1 gives a whole segment in segJoin, while history state 2 only
  // contributes whether its reading ended in a digit.
  CHenkanContext& c = *pContext;
  pLeftClause = c.editClauseState ? &c.editClause : &c.histClause;
  if (c.editClauseState == 2) return;
  if (c.editClauseState == 1 || (c.editClauseState == 0 && c.histClauseState == 1)) {
    nAnaState = 2;
    segJoin = SEGREC{};
    segJoin.b[0] = 0x20;
    const int len = std::min<int>(pLeftClause->yomiLen, 60);
    segJoin.b[sg::kLen] = uint8_t(len);
    // The part before the tail: length 5 with a tail of 2 gives 3. Without a tail this equals
    // kLen, which is the condition ForceJoinLane tests.
    segJoin.b[sg::kHead] = segJoin.b[sg::kPart] = uint8_t(std::max(0, len - pLeftClause->tailYomiLen));
    std::memcpy(segJoin.b + sg::kAttr, pLeftClause->attr.b, kAttrBytes);
    if (c.editClauseState == 0) {
      const uint8_t k = c.histClauseKind;
      segLane[laneA].b[sg::kClass] = (k == 4 || k == 6 || k == 22) ? 0 : k;
      segLane[laneA].b[sg::kSrc] = c.histClauseSub;
    }
    segJoin.b[sg::kClass] = segLane[laneA].b[sg::kClass];
    segJoin.b[sg::kSrc] = segLane[laneA].b[sg::kSrc];
    return;
  }
  if (c.editClauseState == 0 && c.histClauseState == 2 && pLeftClause->yomiLen > 0) {
    const uint8_t last = pLeftClause->yomi[std::min<int>(pLeftClause->yomiLen, 60) - 1];
    if (last >= '0' && last <= '9') {
      segLane[laneA].b[sg::kClass] = 16;
      segLane[laneA].b[sg::kSrc] = 0x80;
    }
  }
}

// Seeds the first entry of lane 2 when the left clause has no tail and analysis is at the start.
// It must run after RestartLookup(0), which clears the table.
void CHenkanEngine::ForceJoinLane() {
  if (aGroupStart[0] != 0 || restartPos != 0) return;
  if (segJoin.b[sg::kPart] != segJoin.b[sg::kLen]) return;
  SEGREC& s = segLane[2];
  s.b[sg::kClass] = 0;
  s.b[sg::kSrc] = 0x80;
  if (pCandTable) {
    WORDENTRY& e = pCandTable[2 * kEntriesPerLane];
    e.b[0] = 4;
    e.b[sg::kSrc] = 0x80;
    e.A(10) = 0x80;
  }
}

// Cycles ---------------------------------------------------------------------------------------------

void CHenkanEngine::PrepareCycle() {
  CHenkanContext& c = *pContext;
  if (fFirstCycle) {
    checkState.Bind(aGroupStart[0], pContext, pDicEngine);
    InitLookupTable();
    fFirstCycle = 0;
  }
  c.nStepHyokiLen = 0;
  if (c.nStepType != 2 && nAnaState == 1 && (c.histClauseState != 0 || c.editClauseState == 1) &&
      (c.convMode == 2 || (aGroupStart[0] == 0 && restartPos == 0))) {
    StartFromSnapshot();
  }
  // Step type 2 analyses from the beginning of the reading; the real positions are parked here and
  // put back by FinishCycle.
  if (c.nStepType == 2) {
    saved2Pos = aGroupStart[0];
    saved2PosAdj = aGroupStart[1];
    saved2Restart = restartPos;
    aGroupStart[0] = aGroupStart[1] = 0;
    restartPos = 0;
  }
  const int shift = c.nAutoShift;
  if (fSaved) {
    // The caller resumes at the end of the emitted clause while analysis had run further. If the
    // last step ended with nLeftPos 5 and analysis at 9, a call at 5 reaches savedLimit and goes
    // back to 9.
    if (aGroupStart[0] >= savedLimit) {
      aGroupStart[0] = savedPos;
      aGroupStart[1] = savedPosAdj;
      restartPos = savedRestart;
    } else if (c.convMode == 2 && shift > 0) {
      nLeftPos = int16_t(std::max(0, nLeftPos - shift));
      SetSegOffset(1, 0, std::max(0, nFirstPos - shift));
      aGroupStart[0] = int16_t(std::max(0, savedPos - shift));
      aGroupStart[1] = int16_t(std::max(0, savedPosAdj - shift));
      restartPos = int16_t(std::max(0, savedRestart - shift));
      checkState.Shift(shift);
    }
    fSaved = 0;
  } else if (c.convMode == 2 && shift > 0) {
    // aGroupStart[0] and restartPos were just taken from the caller, so only the engine's own
    // positions are shifted.
    nLeftPos = int16_t(std::max(0, nLeftPos - shift));
    SetSegOffset(1, 0, std::max(0, nFirstPos - shift));
    aGroupStart[1] = int16_t(std::max(0, aGroupStart[1] - shift));
    checkState.Shift(shift);
  }
}

// Splits the position in two: the analysis position is saved for the next PrepareCycle, and the
// caller is shown the end of the emitted clause. It expects UndoJoin to have run already.
void CHenkanEngine::FinishCycle(int flags) {
  CHenkanContext& c = *pContext;
  if ((flags & kStepClause) || (c.nBunsetsu == 0 && c.fJoinActive)) {
    if ((c.nStepType == 0 || c.nStepType == 1) && c.nBunsetsu == 0 && c.nFocus == 0 && c.fJoinActive &&
        c.nJoinYomi > 0) {
      // Positions were counted from the carried clause and must now count from the new input: with
      // 3 carried bytes, 5 becomes 2. Clearing nJoinYomi keeps this from happening twice.
      const int J = c.nJoinYomi;
      nLeftPos = int16_t(std::max(0, nLeftPos - J));
      SetSegOffset(1, 0, std::max(0, nFirstPos - J));
      aGroupStart[0] = int16_t(std::max(0, aGroupStart[0] - J));
      aGroupStart[1] = int16_t(std::max(0, aGroupStart[1] - J));
      restartPos = int16_t(std::max(0, restartPos - J));
      checkState.Shift(J);
      c.nJoinYomi = 0;
      c.nJoinHeadYomi = 0;
    }
    savedPos = aGroupStart[0];
    savedPosAdj = aGroupStart[1];
    savedRestart = restartPos;
    fSaved = 1;
    aGroupStart[0] = nLeftPos;
    savedLimit = nLeftPos;
  }
  if (c.nStepType == 2) {
    aGroupStart[0] = saved2Pos;
    aGroupStart[1] = saved2PosAdj;
    restartPos = saved2Restart;
  }
  c.nAutoShift = 0;
  lastStepType = c.nStepType;
}

int CHenkanEngine::nRunCycle() {
  CHenkanContext& c = *pContext;
  if (aGroupStart[0] < yomiLimit) {
    // The look-ahead has reached the end of the reading, so there is nothing to look up and the
    // first lane is taken.
    if (restartPos >= yomiLimit) {
      chosenLaneA = 0;
      chosenLaneB = -1;
    } else if (specialCount == 0) {
      if (stageCounter == 0) {
        firstSegLen = int16_t(segLane[laneA].len());
        RestartLookup(0);
        if (nAnaState == 2) ForceJoinLane();
        stageCounter = int16_t(laneA + 1);
      }
      chosenLaneA = 0;
      chosenLaneB = -1;
      if (!nFillLanes()) return 0;
    }
  }
  if (c.convMode == 1 && (c.optCompoundDetail == 0 || c.optCompoundDetail == 1)) {
    compoundChosen = compoundValue[std::clamp<int>(chosenLaneA, 0, kLanes - 1)];
  }
  if (!fKeepLanes) {
    for (int16_t& v : laneValid) v = 1;
  }
  int flags = 0;
  // nAdvance may find that no clause came out; the positions changed below are then put back from
  // these copies.
  const int16_t rememberedLeft = nLeftPos;
  const int16_t rememberedFirst = nFirstPos;
  if (aGroupStart[0] != 0) {
    c.nFirstSegPos = nFirstPos;
    // nFirstPos 0 means no clause has been decided yet, so there is nothing to emit and the cycle
    // only advances.
    if (nFirstPos != 0) {
      flags = nEmitClause(0, chosenLaneA);
    } else {
      nLeftPos = 0;
    }
  } else {
    nLeftPos = 0;
    SetSegOffset(1, 0, 0);
  }
  if (!(flags & kStepDone)) {
    const int r = nAdvance(flags);
    if (r & kStepNoClause) {
      nLeftPos = rememberedLeft;
      SetSegOffset(1, 0, rememberedFirst);
      return r & ~kStepNoClause;
    }
    flags = r;
  }
  return flags;
}

int CHenkanEngine::nHenkanStep() {
  CHenkanContext& c = *pContext;
  RefreshPointers();
  yomiLimit = std::clamp<int16_t>(c.nStepYomiLen, 0, kMaxYomi);
  // The reading end is a word boundary only when the reading is complete (converting).
  const int16_t savedModeWord = c.analysisModeWord;
  // Taken from the caller's value, before the next line may set the mode to 1 for this step alone.
  fSinglePosition = savedModeWord == 1;
  if (c.analysisModeWord == 0 && (c.nStepType == 1 || c.nStepType == 3)) c.analysisModeWord = 1;
  if (segFirst[1].len()) {
    // The second group starts after its own first segment, which may differ in length: position 5
    // with first segments of 2 and 3 puts it at 6.
    const int adj = c.nStepPos + (segFirst[1].len() - segFirst[0].len());
    if (aGroupStart[1] != adj) aGroupStart[1] = int16_t(adj);
  } else {
    aGroupStart[1] = c.nStepPos;
  }
  aGroupStart[0] = c.nStepPos;
  restartPos = c.nStepRestart;
  // Must precede ComputeBoundaryTable, since a join moves pYomi and lengthens the reading.
  bPrepareJoin();
  ComputeBoundaryTable();
  int flags = 0;
  for (int guard = 0; guard < 4; ++guard) {
    PrepareCycle();
    flags = (yomiLimit > 0 && pCandTable) ? nRunCycle() : kStepDone;
    if (!(flags & kStepClause)) break;
    // The join failed: either analysis still stands inside the carried clause or fJoinActive was
    // cleared. The reading is then analysed afresh without it.
    if ((c.nStepType == 0 || c.nStepType == 1) && c.nBunsetsu == 0 && c.nFocus == 0 && c.nJoinYomi > 0 &&
        (aGroupStart[0] < c.nJoinYomi || !c.fJoinActive)) {
      UndoJoin();
      aGroupStart[0] = aGroupStart[1] = 0;
      restartPos = 0;
      FullReset();
      // Needed after FullReset, which has just allowed joining again.
      c.fJoinAllowed = 0;
      ComputeBoundaryTable();
      continue;
    }
    break;
  }
  // Has to come before FinishCycle, which may clear nJoinYomi and would leave the carried length
  // in yomiLimit. After a dropped join nJoinYomi is already 0 and this does nothing.
  UndoJoin();
  FinishCycle(flags);
  if ((flags & kStepDone) && c.nStepType == 1) {
    if (c.optInputAssist == 1 || c.optRomajiAuto) flags |= kStepTypo;
    if (c.optDeepAnalysis == 1 && c.convMode != 1) flags |= kStepReanalyze;
    if (c.optContextAnalysis == 1 && c.convMode != 1) flags |= kStepReview;
  }
  c.nStepPos = aGroupStart[0];
  c.nStepRestart = restartPos;
  c.analysisModeWord = savedModeWord;
  return flags;
}

}  // namespace ovra::core
