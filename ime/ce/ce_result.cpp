// Result assembly, the learning hand-over and the clause marks. Every commit copies the
// committed clauses into the result area of the conversion context, appends them to the
// accumulated text of the sentence (which the next analysis and the recent-phrase ring read),
// loads the last committed clause as the next input's left context and hands the clauses to
// learning. While the user works on a conversion, per-clause marks record how each clause was
// decided; learning reads them.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_clause_flags.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/cand_records.h"
#include "ime/core/commit_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/sentence_analyzer.h"

namespace ovra::ce {

namespace {

// The limit equals the 30 bytes that row 0 has in abMark. MarkByte checks nothing, so an index of
// 30 or more in row 0 would land in row 1; callers must stay below it.
constexpr int kMarked = 30;

// Mark rows of the context: word, then four bytes per clause (byte 0 in the first 30 bytes of
// the byte array, bytes 1-3 in its three 101-entry rows).
uint8_t& MarkByte(CHenkanContext& c, int row, int k) {
  // Row 2 of clause 5, for example, is byte 30 + 101 + 5 = 136.
  return row == 0 ? c.abMark[k] : c.abMark[30 + (row - 1) * 101 + k];
}

// Byte 0 starts from markDefault and not from zero, because MarkFocusClause writes it only when
// markValue differs from that default.
void ResetMark(CHenkanContext& c, int k) {
  c.awMark[k] = 0;
  MarkByte(c, 0, k) = uint8_t(c.markDefault);
  for (int r = 1; r < 4; ++r) MarkByte(c, r, k) = 0;
}

void CopyMark(CHenkanContext& c, int to, int from) {
  c.awMark[to] = c.awMark[from];
  for (int r = 0; r < 4; ++r) MarkByte(c, r, to) = MarkByte(c, r, from);
}

}  // namespace

// Clause records --------------------------------------------------------------------------------

void CCeInstance::SetClauseDigitClass(core::BUNSETSUREC& rec, const uint8_t* yomi, int len) {
  // The attribute bytes are cleared first so that nothing of an earlier analysis survives. An
  // empty reading counts as not digits: "12" gives b[10] = 32, while "1a" and an empty reading
  // give b[10] = 64 and b[12] = 32.
  std::memset(rec.attr.b, 0, sizeof(rec.attr.b));
  bool digits = len > 0;
  for (int i = 0; i < len && digits; ++i) digits = yomi[i] >= '0' && yomi[i] <= '9';
  if (digits) {
    rec.attr.b[10] = 32;
  } else {
    rec.attr.b[10] = 64;
    rec.attr.b[12] = 32;
  }
}

// The index counts live clauses from the focus, and one out of range is ignored. The tail, mid and
// first extra lengths and the attribute bytes stay as they were; MakePlainClauseFull resets those
// too.
void CCeInstance::MakePlainClause(int i) {
  CHenkanContext& c = *pContext;
  if (i < 0 || i >= c.nBunsetsu) return;
  core::BUNSETSUREC& r = c.pBunsetsu[i];
  r.flags = kPlain;
  r.auxPos1 = r.auxPos2 = 0;
  r.extra2Len = 0;
}

void CCeInstance::MakePlainClauseFull(int i) {
  CHenkanContext& c = *pContext;
  if (i < 0 || i >= c.nBunsetsu) return;
  MakePlainClause(i);
  core::BUNSETSUREC& r = c.pBunsetsu[i];
  r.tailYomiLen = 0;
  r.midLen = 0;
  r.extra1Len = 0;
  r.reviewFlags = 0;
  const int y0 = c.pYomiEnd[i], y1 = c.pYomiEnd[i + 1];
  SetClauseDigitClass(r, c.pYomi + y0, std::max(0, y1 - y0));
}

// Unlike MakePlainClauseFull this leaves the tail, mid and first extra lengths and reviewFlags
// alone. The flag word is replaced, not added to, so kPlain and all other earlier flags are lost.
void CCeInstance::MakeKindClause(int i) {
  CHenkanContext& c = *pContext;
  if (i < 0 || i >= c.nBunsetsu) return;
  core::BUNSETSUREC& r = c.pBunsetsu[i];
  r.flags = 0x4000000u;
  r.auxPos1 = r.auxPos2 = 0;
  r.extra2Len = 0;
  const int y0 = c.pYomiEnd[i], y1 = c.pYomiEnd[i + 1];
  SetClauseDigitClass(r, c.pYomi + y0, std::max(0, y1 - y0));
}

// Works on the result area, so it is for clauses already committed; the index counts result
// clauses, not live ones.
void CCeInstance::MarkResultPlain(int i) {
  CHenkanContext& c = *pContext;
  if (i < 0 || i >= 100) return;
  core::BUNSETSUREC& r = c.aResultBunsetsu[i];
  r.flags = kPlain;
  r.tailYomiLen = 0;
  r.auxPos1 = r.auxPos2 = 0;
  r.midLen = 0;
  r.extra1Len = r.extra2Len = 0;
  r.reviewFlags = 0;
  const int y0 = c.awResultYomiEnd[i], y1 = c.awResultYomiEnd[i + 1];
  // Both ends are held inside the 200 reading bytes: a clause from 190 to 210 is classified by its
  // first 10 bytes only.
  SetClauseDigitClass(r, c.abResultYomi + std::clamp(y0, 0, 200), std::clamp(y1 - y0, 0, 200 - std::clamp(y0, 0, 200)));
}

// Gives the engine the class and source byte of the clause before the given one as its left
// neighbour. The index counts from the composition start: with nFocus = 2, clause 3 has k = 2 and
// reads pBunsetsu[0]. For clause 0, or one past the end, the neighbour values stay 0.
void CCeInstance::ResetEngineAt(int clause) {
  CHenkanContext& c = *pContext;
  pEngine->nResetHenkan(0);
  int a = 0, b = 0;
  if (clause > 0 && clause <= c.nFocus + c.nBunsetsu) {
    const int k = clause - 1;
    const core::BUNSETSUREC& r = k < c.nFocus ? c.aBunsetsu[k] : c.pBunsetsu[k - c.nFocus];
    a = r.bunClass;
    b = r.srcByte;
  }
  pEngine->nResetHenkan(1, a, b);
}

// Makes the first live clause's record agree with a chosen candidate. The list is raw bytes, so
// the item is copied out before its fields are read. The recheck takes an index from the
// composition start, hence nFocus and not 0.
void CCeInstance::ApplyCandidateRecord(int index) {
  CHenkanContext& c = *pContext;
  if (index < 0 || index >= c.nCand || !c.pCandList || c.nBunsetsu <= 0) return;
  core::CANDITEM item;
  std::memcpy(&item, c.pCandList + size_t(index) * core::kCandItemBytes, sizeof(item));
  core::BUNSETSUREC& b = c.pBunsetsu[0];
  b.headHyokiLen = item.writtenBytes;
  b.tailYomiLen = uint8_t(std::min<int>(item.uncovered, c.pYomiEnd[1]));
  b.flags = item.flags;
  std::memcpy(b.attr.b, item.attr, sizeof(b.attr.b));
  b.bunClass = item.classByte;
  b.midLen = item.inflLen;
  CoreRecheckClause(c.nFocus);
}

// The result area ------------------------------------------------------------------------------

void CCeInstance::CommitToResult(int n, int learnCount) {
  CHenkanContext& c = *pContext;
  // Counted from the composition start: the fixed clauses come back into the live arrays, so
  // that the typed-key map of the result can be read off before the core moves the rest.
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);
  // The clamp must follow the retreat, because nBunsetsu then includes the clauses that were
  // fixed.
  n = std::clamp<int>(n, 0, c.nBunsetsu);
  learnCount = std::clamp(learnCount, 0, n);
  const int ye = std::clamp<int>(c.pYomiEnd[n], 0, c.nYomiLen);
  // A commit of the whole reading takes every key; a partial one stops at the key that belongs to
  // reading position ye.
  const int ke = ye >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(ye);
  bResultFirstAttr = c.nYomiLen ? c.pYomiAttr[0] : 0;
  for (int i = 0; i <= ye; ++i) awResultMap[i] = i == ye ? int16_t(ke) : c.pYomiToKey[i];
  // The learning pairs only the clauses that still hold a conversion: those the user turned
  // into plain text since are left out.
  for (int k = 0; k < std::min(learnCount, kMarked); ++k) {
    c.learn.abSrc[k] = (c.pBunsetsu[k].flags & kPlain) == kPlain ? 0 : 1;
  }
  const unsigned work = learnCount > 0 ? unsigned(core::kCommitLearn) : 0u;
  const int learnt = core::CommitClauses(c, *pEngine, n, work, learnCount);
  if (learnCount > 0) {
    // The character groups the learning changed are shared with the other instances; a failed
    // pass has forgotten the clause marks, which the mode text shows.
    if (learnt) c.CopyCtxHeader(pShared->ctxSettings);
    else CeBuildModeText();
  }
  nResultYomi = int16_t(std::min<int>(c.nResultYomiLen, 60));
  nResultClauses = int16_t(n);
  nResultLen = c.nResultHyokiLen;
  fSingleUnit = 0;
  // The cursor and the kind base now count from the start of what remains. With 5 reading bytes
  // committed, cursor 8 becomes 3 and cursor 2 becomes 0.
  nCursor = int16_t(std::clamp<int>(nCursor - ye, 0, c.nYomiLen));
  nKindBase = int16_t(std::max(0, nKindBase - ye));
}

void CCeInstance::Accumulate() {
  CHenkanContext& c = *pContext;
  const int n = c.nResultBunsetsu;
  const int yl = c.nResultYomiLen, hl = c.nResultHyokiLen;
  if (n <= 0) return;
  // When the sum does not fit, the older text is dropped and accumulation starts again with this
  // result: 150 bytes of text plus 60 more exceed 200, so only the 60 stay. Text lengths are in
  // bytes, two per character unit.
  if (c.nAccBunsetsu + n > 100 || c.nAccYomiLen + yl > 200 || c.nAccHyokiLen + hl > 200) {
    c.nAccBunsetsu = c.nAccYomiLen = c.nAccHyokiLen = 0;
    c.awAccYomiEnd[0] = c.awAccHyokiEnd[0] = 0;
  }
  // A result too large by itself is not stored; the test above has then already emptied the
  // accumulated text.
  if (n > 100 || yl > 200 || hl > 200) return;
  const int a = c.nAccBunsetsu, y0 = c.nAccYomiLen, h0 = c.nAccHyokiLen;
  std::memcpy(c.abAccYomi + y0, c.abResultYomi, size_t(yl));
  std::memcpy(c.abAccYomiAttr + y0, c.abResultYomiAttr, size_t(yl));
  std::memcpy(c.wAccHyoki + h0 / 2, c.wResultHyoki, size_t(hl));
  for (int i = 0; i < n; ++i) {
    c.aAccBunsetsu[a + i] = c.aResultBunsetsu[i];
    // Result boundaries start at 0 and are shifted behind the existing text: with y0 = 6, a clause
    // end of 4 is stored as 10.
    c.awAccYomiEnd[a + i + 1] = int16_t(y0 + c.awResultYomiEnd[i + 1]);
    c.awAccHyokiEnd[a + i + 1] = int16_t(h0 + c.awResultHyokiEnd[i + 1]);
    for (int r = 0; r < 6; ++r) c.abAccPerBunsetsu[r][a + i] = c.abResultPerBunsetsu[r][i];
  }
  std::memcpy(c.abAccAnnotation, c.abResultAnnotation, sizeof(c.abAccAnnotation));
  c.nAccBunsetsu = int16_t(a + n);
  c.nAccYomiLen = int16_t(y0 + yl);
  c.nAccHyokiLen = int16_t(h0 + hl);
}

void CCeInstance::LoadCommittedClause() {
  CHenkanContext& c = *pContext;
  // Reads the accumulated text, so Accumulate must have run for the clause loaded here to be the
  // one just committed. With nothing accumulated the left context is cleared instead.
  if (c.nAccYomiLen == 0 || c.nAccBunsetsu == 0) {
    CeClearJoin(0);
    return;
  }
  LoadClauseAsCurrent(c, c.nAccBunsetsu - 1);
}

// Learning -------------------------------------------------------------------------------------

bool CCeInstance::bLearnKindTest() {
  CHenkanContext& c = *pContext;
  // Outside these substates, or while nLearnFlags is still pending, both kind fields keep their
  // values. Otherwise kind 1 is settled at once and returns true; another kind is parked in
  // bLearnKind and returns false, for bJoinTest to decide later.
  if (nLearnFlags != 0 || !(ceSubState == 2 || (ceSubState >= 4 && ceSubState <= 7))) return false;
  bLearnKind = 0;
  bLearnJoinKind = 0;
  if (c.nBunsetsu <= 0) return false;
  const core::BUNSETSUREC* next = c.nBunsetsu > 1 ? &c.pBunsetsu[1] : nullptr;
  const int kind = pEngine->nLearnKind(&c.pBunsetsu[0], next);
  if (kind == 1) {
    bLearnJoinKind = 1;
    return true;
  }
  bLearnKind = uint8_t(kind);
  return false;
}

// Uses up the kind that bLearnKindTest parked: bLearnKind is 0 on every return, so one kind is
// judged once. This is why callers can write bLearnKindTest() || bJoinTest(1): a kind the first
// call leaves open is settled by the second.
bool CCeInstance::bJoinTest(int second) {
  CHenkanContext& c = *pContext;
  if (!bLearnKind || !(ceSubState == 2 || (ceSubState >= 4 && ceSubState <= 7))) {
    bLearnKind = 0;
    return false;
  }
  const int i = second ? 1 : 0;
  bool yes = false;
  if (i < c.nBunsetsu) {
    const core::BUNSETSUREC* next = i + 1 < c.nBunsetsu ? &c.pBunsetsu[i + 1] : nullptr;
    yes = pEngine->bLearnJoin(&c.pBunsetsu[i], next, bLearnKind);
  }
  bLearnJoinKind = yes ? 1 : 0;
  bLearnKind = 0;
  return yes;
}

void CCeInstance::JoinHandling(int flag) { LoadClauseAnnotation(flag); }

// Writes the mark of the focus clause (second = 0) or the one after it (second = 1). It reads
// nLearnFlags, bLearnJoinKind and the step annotation, so callers set these, through JoinHandling
// for the annotation, before the call.
void CCeInstance::MarkFocusClause(int second) {
  CHenkanContext& c = *pContext;
  const int k = c.nFocus + second;
  if (k >= kMarked) {
    nLearnFlags = 0;
    return;
  }
  uint16_t word = 0;
  if (nLearnFlags) {
    if (ceSubState == 0 || ceSubState == 1 || ceSubState == 3 || ceSubState == 8) {
      nLearnFlags = 0;
      return;
    }
    // Bit 0x0080 is taken from all marks of the current clauses first, so that among them only
    // clause k can carry it after this call.
    for (int m = 0; m < std::min<int>(c.nFocus + c.nBunsetsu, kMarked); ++m) c.awMark[m] = int16_t(c.awMark[m] & ~0x0080);
    if (bLearnJoinKind) {
      word = uint16_t(nLearnFlags | 0x0C00);
    } else {
      word = uint16_t(nLearnFlags | 0x0400);
      if (nLearnFlags < 3) {
        // With flag 1 on the focus clause the classes come from the Prev pair, which
        // LearnMarksOnLeave saved before it recorded a new first clause; otherwise the current
        // pair is used.
        const bool prev = nLearnFlags == 1 && second == 0;
        MarkByte(c, 2, k) = prev ? bFirstClassAPrev : bFirstClassA;
        MarkByte(c, 3, k) = prev ? bFirstClassBPrev : bFirstClassB;
      }
    }
    if (c.editClauseState && c.stepAnnoKind) word |= 0x0080;
  }
  if (second == 0) {
    if (ceSubState >= 4 && ceSubState <= 6) word |= 0x0200;
    // Index 0 is the first candidate and adds no bits; only a move away from it is recorded.
    if (nCandIndex > 0 && nCandIndex < c.nCand && c.pCandList) {
      ApplyCandidateRecord(nCandIndex);
      core::CANDITEM item;
      std::memcpy(&item, c.pCandList + size_t(nCandIndex) * core::kCandItemBytes, sizeof(item));
      // Flags 0x8000005 pass both tests and give bit 0x0200; 0x8000003 fails the second and gives
      // 0x0100.
      const bool kindCand = (item.flags & ~0x7u) == 0x8000000u && (item.flags & 0x7) >= 4;
      word |= kindCand ? 0x0200 : 0x0100;
      word |= 0x1000;
      core::CANDITEM first;
      std::memcpy(&first, c.pCandList, sizeof(first));
      // Stores how much reading the first candidate covers: a clause of 6 bytes with 2 uncovered
      // gives 4.
      MarkByte(c, 1, k) = uint8_t(c.pYomiEnd[1] - first.uncovered);
    }
    if (fClauseResized) {
      word |= 0x2000;
      fClauseResized = 0;
    }
    if (ceSubState == 3) {
      MakePlainClauseFull(0);
    } else if (c.markValue != c.markDefault && c.nBunsetsu > 0) {
      c.pBunsetsu[0].flags |= 0x2000000u;
      MarkByte(c, 0, k) = uint8_t(c.markValue);
    }
  }
  // A zero word leaves the earlier mark standing, so a call that finds nothing new does not erase
  // what was recorded.
  if (word) c.awMark[k] = int16_t(word);
}

// Returns how many clauses the commit should learn, counted from the composition start, or 0 when
// the clauses are only fixed. The focus clause is finished first, because its join test uses up
// the kind left from before; only then may bLearnKindTest park a new one for the clause after it.
int CCeInstance::LearnMarksOnLeave(int n, bool fixOnly) {
  CHenkanContext& c = *pContext;
  int learnCount = 0;
  // 1. The focus clause.
  if (bJoinTest(0)) {
    nLearnFlags = 1;
    JoinHandling(1);
  }
  MarkFocusClause(0);
  // 2. Commit: learning, and the marks move down.
  if (!fixOnly) {
    const int learnt = c.nFocus + 1;
    const uint16_t word = learnt - 1 < kMarked ? uint16_t(c.awMark[learnt - 1]) : 0;
    if (word & 0x1000) commitEndFlags |= 0x01;
    // The mask leaves out 0x1100, so the bit is set when the mark holds nothing else: 0x1100 sets
    // both end flags, 0x1200 only 0x01, and 0 only 0x02.
    if (!(word & 0xEEFF)) commitEndFlags |= 0x02;
    learnCount = learnt;
  } else if (c.nFocus < kMarked) {
    const int k = c.nFocus;
    // Removes 0x0C83, the bits that MarkFocusClause derives from nLearnFlags and the join, and
    // keeps the candidate and resize bits.
    c.awMark[k] = int16_t(c.awMark[k] & 0xF37C);
    MarkByte(c, 2, k) = MarkByte(c, 3, k) = 0;
  }
  // 3. The first live clause changed its end.
  nLearnFlags = (nFirstYomiEnd && c.nBunsetsu > 0 && nFirstYomiEnd != c.pYomiEnd[1]) ? 1 : 0;
  if (bLearnKindTest()) {
    nLearnFlags = 1;
    JoinHandling(0);
  }
  // 4. The clause after the focus.
  if (n - c.nFocus > 1) {
    if (bJoinTest(1)) {
      nLearnFlags = 1;
      JoinHandling(0);
    }
    MarkFocusClause(1);
    bLearnJoinKind = bLearnKind = 0;
    nLearnFlags = 0;
  }
  // 5. The first clause of what stays.
  nFirstYomiEndPrev = nFirstYomiEnd;
  bFirstClassAPrev = bFirstClassA;
  bFirstClassBPrev = bFirstClassB;
  const int m = n - c.nFocus;
  if (m >= 0 && m < c.nBunsetsu) {
    nFirstYomiEnd = int16_t(c.pYomiEnd[m + 1] - c.pYomiEnd[m]);
    bFirstClassA = c.pBunsetsu[m].auxPos1;
    bFirstClassB = c.pBunsetsu[m].auxPos2;
  }
  return learnCount;
}

// Final marking before everything is learned; returns the count of all clauses, fixed and live.
// Bit 2 of nLearnFlags stands for a change that concerns the clause after the focus.
int CCeInstance::LearnAllClauses() {
  CHenkanContext& c = *pContext;
  if (c.nFocus + c.nBunsetsu <= 0) return 0;
  if (ceSubState == 1) CeClearMarksFrom(0);
  if (nFirstYomiEnd && c.nBunsetsu > 0 && nFirstYomiEnd != c.pYomiEnd[1]) nLearnFlags |= 2;
  bool ran = false, yes = false;
  bool resized = false;
  // A single clause has no follower to carry bit 2, so the change is kept in resized and becomes
  // bit 0x2000 of its own mark.
  if (c.nBunsetsu == 1) {
    resized = (nLearnFlags & 2) != 0;
    nLearnFlags &= 1;
    ran = bLearnKind != 0;
    yes = bJoinTest(0);
  } else if (bLearnKind) {
    ran = true;
    yes = bJoinTest(0);
  }
  if (yes) {
    nLearnFlags = 1;
    JoinHandling(1);
  }
  if (!ran || !yes) {
    if (bLearnKindTest() || bJoinTest(1)) {
      nLearnFlags = 2;
      JoinHandling(0);
    }
  }
  // The flags are split over two clauses: 3 marks the focus clause with 1 and the next with 2,
  // while 2 gives 0 and then 1. The value is saved first because nLearnFlags is overwritten for
  // the first call.
  if (nLearnFlags & 2) {
    const int before = nLearnFlags;
    nLearnFlags &= 1;
    MarkFocusClause(0);
    nLearnFlags = int16_t(before - 1);
    MarkFocusClause(1);
  } else {
    if (resized) fClauseResized = 1;
    MarkFocusClause(0);
  }
  return c.nFocus + c.nBunsetsu;
}

void CCeInstance::UpdateMarksOnUnfix(int index, int unfix) {
  CHenkanContext& c = *pContext;
  if (!unfix) {
    const int n = c.nResultBunsetsu;
    // Shifts the marks up to make room for n result clauses in front. It runs from the top so that
    // no mark is overwritten before it is copied: with n = 2, mark 5 takes mark 3, and marks 0 and
    // 1 are reset.
    for (int j = kMarked - 1; j >= 0; --j) {
      if (j - n >= 0) CopyMark(c, j, j - n);
      else ResetMark(c, j);
    }
    if (n > 0) {
      nFirstYomiEnd = c.awResultYomiEnd[1];
      bFirstClassA = c.aResultBunsetsu[0].auxPos1;
      bFirstClassB = c.aResultBunsetsu[0].auxPos2;
    }
  } else {
    if (bJoinTest(0)) {
      nLearnFlags = 1;
      JoinHandling(1);
    }
    MarkFocusClause(0);
    const bool changed = nFirstYomiEnd && c.nBunsetsu > 0 && nFirstYomiEnd != c.pYomiEnd[1];
    // With one live clause there is no next one to hold the change, so the focus clause is marked
    // a second time, now as resized.
    if (changed && c.nBunsetsu == 1) {
      nLearnFlags = 0;
      fClauseResized = 1;
      MarkFocusClause(0);
    } else {
      nLearnFlags = changed ? 1 : 0;
    }
    if (bLearnKindTest() || bJoinTest(1)) {
      nLearnFlags = 1;
      JoinHandling(0);
    }
    MarkFocusClause(1);
    // The index counts from the composition start. The clause it names supplies the length and
    // classes that later changes are measured against.
    if (index >= 0 && index - c.nFocus >= 0 && index - c.nFocus < c.nBunsetsu) {
      const int m = index - c.nFocus;
      nFirstYomiEnd = int16_t(c.pYomiEnd[m + 1] - c.pYomiEnd[m]);
      bFirstClassA = c.pBunsetsu[m].auxPos1;
      bFirstClassB = c.pBunsetsu[m].auxPos2;
    }
  }
  bLearnJoinKind = bLearnKind = 0;
  nLearnFlags = 0;
}

void CCeInstance::ResetClauseMarks(CHenkanContext& ctx) {
  // The instance fields describe its own context only, so for another context just the base class
  // reset runs.
  if (&ctx != pContext) {
    IHenkanOwner::ResetClauseMarks(ctx);
    return;
  }
  ResetClauseMarksAll(false);
}

void CCeInstance::ResetClauseMarksAll(bool keepRecords) {
  CHenkanContext& c = *pContext;
  IHenkanOwner::ResetClauseMarks(c);
  for (int k = 0; k < kMarked; ++k) ResetMark(c, k);
  if (c.histClauseState == 1) CeClearJoin(2);
  if (c.editClauseState == 1) c.editClauseState = 2;
  bLearnJoinKind = bLearnKind = 0;
  nLearnFlags = 0;
  nFirstYomiEnd = nFirstYomiEndPrev = 0;
  bFirstClassA = bFirstClassB = bFirstClassAPrev = bFirstClassBPrev = 0;
  c.stepAnnoKind = 0;
  const int total = c.nFocus + c.nBunsetsu;
  // Fixed clauses lose their annotation kind and are rechecked, but only live records are made
  // plain, and a history completion keeps its record even then.
  for (int m = 0; m < total && m < 100; ++m) {
    c.abPerBunsetsu[0][m] = 0;
    if (!keepRecords && m >= c.nFocus) {
      const core::BUNSETSUREC& r = c.pBunsetsu[m - c.nFocus];
      if (!(r.flags & kHistCompletion)) MakePlainClause(m - c.nFocus);
    }
    CoreRecheckClause(m);
  }
  if (!keepRecords && c.pCandList) {
    for (int i = 0; i < c.nCand; ++i) {
      core::CANDITEM item;
      uint8_t* at = c.pCandList + size_t(i) * core::kCandItemBytes;
      std::memcpy(&item, at, sizeof(item));
      // Candidates with 0x2000000 or 0x4000000 set are left as they are; the others keep only bit
      // 0x1000000 of their old flags beside kPlain.
      if (item.flags & 0x6000000u) continue;
      item.flags = (item.flags & 0x1000000u) | kPlain;
      std::memcpy(at, &item, sizeof(item));
    }
  }
  CoreProofread(1, 0);
}

// Annotation of a clause for the next analysis --------------------------------------------------

void CCeInstance::LoadClauseAnnotation(int flag) {
  CHenkanContext& c = *pContext;
  // A nonzero flag asks for the clause before the focus. When the focus is the first clause, that
  // is the last one committed, taken from lastAnno. Past index 28 nothing is loaded and the kind
  // becomes 0.
  const int k = flag ? c.nFocus - 1 : c.nFocus;
  uint8_t kind = 0, flags = 0, s1 = 0, l1 = 0, s2 = 0, l2 = 0;
  const uint8_t* texts = nullptr;
  if (k >= 0 && k <= 28) {
    kind = c.abPerBunsetsu[0][k];
    flags = c.abPerBunsetsu[1][k];
    s1 = c.abPerBunsetsu[2][k];
    s2 = c.abPerBunsetsu[3][k];
    // The first length is not stored but is the distance between the two starts: 10 and 18 give 8
    // bytes, or 4 units.
    l1 = uint8_t(s2 >= s1 ? s2 - s1 : 0);
    l2 = c.abPerBunsetsu[5][k];
    texts = c.abAnnotation;
  } else if (k < 0 && flag) {
    kind = lastAnno.kind;
    flags = lastAnno.flags;
    s1 = lastAnno.start1;
    l1 = lastAnno.len1;
    s2 = lastAnno.start2;
    l2 = lastAnno.len2;
    texts = lastAnno.text;
  }
  // The kind is written even when it is 0, since MarkFocusClause tests it; the other step fields
  // then keep old values and must not be read.
  c.stepAnnoKind = kind;
  if (!kind || !texts) return;
  c.stepAnnoFlags = flags;
  // Counts are in units, held to 50 and to the 200 bytes of annotation text: start 180 with length
  // 60 gives min(30, 50, 10) = 10. The lengths stored below are bytes again.
  const int n1 = std::min<int>({l1 / 2, 50, std::max(0, (200 - s1) / 2)});
  const int n2 = std::min<int>({l2 / 2, 50, std::max(0, (200 - s2) / 2)});
  std::memcpy(c.wStepAnno1, texts + s1, size_t(n1) * 2);
  std::memcpy(c.wStepAnno2, texts + s2, size_t(n2) * 2);
  c.stepAnnoLen1 = uint8_t(n1 * 2);
  c.stepAnnoLen2 = uint8_t(n2 * 2);
}

}  // namespace ovra::ce
