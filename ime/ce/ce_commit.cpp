// Committing the composition: the whole of it, the clauses up to the focus, the first sound, a
// reading prefix typed under a fixed input kind; moving clauses between the fixed part and the
// live part; removing the focus clause, deleting everything, and the finishing step every commit
// ends with. The committed text goes into the context's result area, from which the key step
// reports it and learning and the committed history take it.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_clause_flags.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/commit_driver.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

bool IsKanaByte(uint8_t b) { return b >= 0xA6 && b <= 0xDF; }

}  // namespace

void CCeInstance::FinishResult(bool noted) {
  CHenkanContext& c = *pContext;
  if (c.nYomiLen == 0 && nPendLen == 0) {
    CeResetConversion();
    ceSubState = 0;
  }
  resultKind = kResultGiven;
  nSortKind = 0;
  fReconverting = 0;
  reconvTextWord = 0;
  if (histRequestKind == 1 || histRequestKind == 2) histRequestKind = 0;
  if (!noted && c.optContextAnalysis == 1) CoreUpdateSentenceStats();
}

void CCeInstance::SaveUndoSnapshot() {
  // The counts were taken before the commit changed them (see CommitAll); they are what the undo
  // restores when the commit left nothing composed. Otherwise the undo puts the result back in
  // front of what is still composed.
  const CHenkanContext& c = *pContext;
  undo.firstUnit = c.wResultHyoki[0];
  nUndoKind = 1;
  fUndoComplete = c.nYomiLen == 0 && nPendLen == 0 && c.nBunsetsu == 0 ? 1 : 0;
}

// The unconverted reading becomes clauses of its display text, in runs of bytes typed with and
// without a fixed kind; what does not fit the written limit stays in the composition.
void CCeInstance::AssembleResult(int learnCount) {
  CHenkanContext& c = *pContext;
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);
  int n = c.nBunsetsu;
  int y = n > 0 ? c.pYomiEnd[n] : 0;
  int h = n > 0 ? c.pHyokiEnd[n] : 0;
  if (n == 0) {
    c.pYomiEnd[0] = 0;
    c.pHyokiEnd[0] = 0;
  }
  while (y < c.nYomiLen && n < core::kMaxBunsetsu) {
    int e = y + 1;
    const bool fixedRun = (c.pYomiAttr[y] & 0x10) != 0;
    while (e < c.nYomiLen && ((c.pYomiAttr[e] & 0x10) != 0) == fixedRun) ++e;
    char16_t text[201];
    const int units = BuildDisplayText(false, e - y, c.pYomi + y, c.pYomiAttr + y, c.pKeys, c.pYomiToKey + y, text,
                                       nullptr, uint16_t(c.widthPairs));
    if (h + 2 * units > core::kMaxHyokiBytes || units == 0) break;
    std::memcpy(c.pHyoki + h / 2, text, size_t(units) * 2);
    core::BUNSETSUREC& r = c.pBunsetsu[n];
    r = core::BUNSETSUREC{};
    r.headHyokiLen = uint8_t(std::min(2 * units, 255));
    r.flags = kPlain;
    SetClauseDigitClass(r, c.pYomi + y, e - y);
    for (int row = 0; row < 6; ++row) c.abPerBunsetsu[row][n] = 0;
    h += 2 * units;
    y = e;
    ++n;
    c.pYomiEnd[n] = int16_t(y);
    c.pHyokiEnd[n] = int16_t(h);
  }
  c.nBunsetsu = int16_t(n);
  c.nHyokiLen = int16_t(h);
  CommitToResult(n, learnCount);
}

bool CCeInstance::bCommitAsClause(bool kanaForm) {
  CHenkanContext& c = *pContext;
  const int len = c.nYomiLen;
  if (len == 0 || nPendLen || c.nFocus) return false;
  // Which bytes the form accepts.
  int i = 0;
  if (!kanaForm) {
    while (i < len && (c.pYomiAttr[i] & 0x10)) ++i;
    if (i == 0 || i >= len) return false;
  }
  for (int k = i; k < len; ++k) {
    const uint8_t b = c.pYomi[k];
    if (c.pYomiAttr[k] & 0x10) return false;
    const bool lastPunct = k == len - 1 && (b == 0xA4 || b == 0xA1 || b == ',' || b == '.');
    if (!IsKanaByte(b) && !lastPunct) return false;
  }
  char16_t shown[201];
  const int units = BuildDisplayText(false, len, c.pYomi, c.pYomiAttr, c.pKeys, c.pYomiToKey, shown, nullptr,
                                     uint16_t(c.widthPairs));
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  SetStepPos(0);
  SetStepMark(0);
  pEngine->nResetHenkan(0);
  c.nStepYomiLen = int16_t(len);
  const uint32_t savedJoshi = c.optJoshiRecover;
  if (kanaForm) c.optJoshiRecover = 2;
  bool taken = false;
  for (int step = 0; step < core::kMaxStepIterations; ++step) {
    c.nStepType = 1;
    const int flags = pEngine->nHenkanStep();
    if (flags & core::kStepClause) {
      const bool ok = (flags & core::kStepDone) &&
                      (!kanaForm || (c.fJoinActive && c.nJoinSegDelta > 0)) &&
                      c.nStepHyokiLen == 2 * units;
      if (ok && core::TakeStepOutput(c, *pEngine) && c.pYomiEnd[c.nBunsetsu] == len) taken = true;
      break;
    }
    if (flags & core::kStepDone) break;
  }
  c.optJoshiRecover = savedJoshi;
  if (!taken) {
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
  }
  pEngine->nResetHenkan(0);
  return taken;
}

void CCeInstance::CommitAll() {
  CHenkanContext& c = *pContext;
  // 1. A history completion that is the whole conversion is settled first: one from a history
  // list goes back to the clauses it was committed as, so that learning sees them.
  bool settled = false;
  if ((ceSubState == 2 || ceSubState == 7) && c.nFocus == 0 && c.nBunsetsu == 1 &&
      (c.pBunsetsu[0].flags & kHistCompletion)) {
    settled = true;
    if (!(c.pBunsetsu[0].zero71 & 1)) {
      histCompletionWord = 3;
    } else {
      if (nCandIndex == 0) histCompletionWord = 0;
      nRebuildFocusFromHistory();
    }
  }
  // What the commit starts from (the undo snapshot).
  nClauseTotal = int16_t(c.nFocus + c.nBunsetsu);
  nYomiTotal = int16_t(c.nFixedYomiLen + c.nYomiLen);
  nKeyTotal = int16_t(c.nFixedKeyLen + c.nKeyLen);
  nWrittenTotal = int16_t(c.nFixedHyokiLen + c.nHyokiLen);
  // 2. A reading typed without conversion may still commit as a clause.
  if (ceSubState == 1) {
    bool taken = false;
    if (c.histClauseState) taken = bCommitAsClause(true);
    if (!taken) taken = bCommitAsClause(false);
    if (taken) ceSubState = 2;
    else c.nBunsetsu = 0, c.nHyokiLen = 0;
  } else if (ceSubState == 0) {
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
  }
  if (ceSubState == 8 && nKindBase > 0) {
    // The converted front part stands before the clauses that follow it.
    nKindBase = 0;
  }
  FlushPending();
  undo.clauses = int16_t(c.nFocus + c.nBunsetsu);
  undo.hyokiLen = c.nHyokiLen;
  undo.keyLen = c.nKeyLen;
  undo.subState = ceSubState;
  undo.cursorMoved = fCursorMoved;
  undo.stepPos = int16_t(nGetStepPos());
  undo.stepMark = int16_t(nGetStepMark());
  undo.yomiTotal = int16_t(c.nFixedYomiLen + c.nYomiLen);
  undo.fixedHyoki = c.nFixedHyokiLen;
  undo.fixedYomi = c.nFixedYomiLen;
  undo.fixedKeys = c.nFixedKeyLen;
  undo.focus = c.nFocus;
  // 3-4. Learning marks, the commit-end flags.
  const int learnCount = LearnAllClauses();
  commitEndFlags = 0;
  {
    const int last = c.nFocus + c.nBunsetsu - 1;
    if (last >= 0 && last < 30) {
      if (c.awMark[last] & 0x1000) commitEndFlags |= 0x01;
      if (!(c.awMark[last] & 0x100)) commitEndFlags |= 0x02;
    }
  }
  // 5-6. The result: the core learns, corrects and takes the clauses.
  AssembleResult(learnCount);
  Accumulate();
  LoadCommittedClause();
  // 7. Text the user committed again is no longer a deleted candidate; a settled completion is
  // reported as the one clause it was shown as, no longer marked as taken from the history.
  if (settled) InstallResultAsOneClause(0, 0);
  else RemoveFromDeletedList(c.wResultHyoki, c.nResultHyokiLen / 2);
  // 8.
  nResultLen = c.nResultHyokiLen;
  nResultYomi = int16_t(std::min<int>(c.nResultYomiLen, 60));
  if (c.nBunsetsu == 0 && c.nYomiLen > 0) {
    // A rest that did not fit the written limit stays as the reading being typed.
    ceSubState = 1;
    nCursor = c.nYomiLen;
  }
  SaveUndoSnapshot();
  FinishResult(true);
}

void CCeInstance::CommitUpTo(int n) {
  CHenkanContext& c = *pContext;
  if (ceSubState == 8 && c.nFocus == 0 && nCursor > 0 && nCursor < c.nYomiLen) {
    FlushPending();
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
    CommitReadingPrefix(nCursor);
    nRecoverLeadingLetter();
    nKindBase = 0;
    FinishResult();
    ceSubState = c.nYomiLen ? 1 : 0;
    if (c.nYomiLen) StartConversion(c.convMode);
    CeBuildComposition();
    return;
  }
  if (ceSubState > 1 && ceSubState != 8) {
    if (n == 1 && oneCharCommit && c.nFocus == 0) {
      CommitOneCharOfConversion(oneCharCommit);
      CeBuildComposition();
      return;
    }
    if (n == 1 && (histRequestKind == 1 || histRequestKind == 2)) {
      CommitAll();
      CeBuildComposition();
      return;
    }
    CommitFirstClauses(n);
    const bool recovered = nRecoverLeadingLetter() != 0;
    if (recovered) {
      ResetEngineAt(c.nFocus + 1);
      StartConversion(c.convMode);
    }
    if (c.nYomiLen || nPendLen) ceSubState = c.nBunsetsu ? 2 : 1;
    CeBuildComposition();
    return;
  }
  CommitAll();
  CeBuildComposition();
}

void CCeInstance::CommitFirstClauses(int n) {
  CHenkanContext& c = *pContext;
  n = std::clamp<int>(n, 0, c.nFocus + c.nBunsetsu);
  if (n <= 0) return;
  // 1. Learning marks.
  const int learnCount = LearnMarksOnLeave(n, false);
  // 2-4. The result and what stays: the core learns, corrects, drops the checker's head and
  // takes the clauses (moving the step positions back with the reading it took).
  const int oldCursor = nCursor + c.nFixedYomiLen;
  const int yomiBefore = c.nFixedYomiLen + c.nYomiLen;
  nCursor = int16_t(oldCursor);
  CommitToResult(n, learnCount);
  const int committed = yomiBefore - c.nYomiLen;
  Accumulate();
  LoadCommittedClause();
  if (!(c.convMode == 2 && c.nBunsetsu > 0)) c.editClauseState = 0;
  // 5. The annotation of the committed clause for the next analysis.
  {
    const int k = n - 1;
    lastAnno.kind = c.abResultPerBunsetsu[0][k];
    lastAnno.flags = c.abResultPerBunsetsu[1][k];
    lastAnno.start1 = c.abResultPerBunsetsu[2][k];
    lastAnno.start2 = c.abResultPerBunsetsu[3][k];
    lastAnno.len1 = uint8_t(lastAnno.start2 >= lastAnno.start1 ? lastAnno.start2 - lastAnno.start1 : 0);
    lastAnno.len2 = c.abResultPerBunsetsu[5][k];
    std::memcpy(lastAnno.text, c.abResultAnnotation, sizeof(lastAnno.text));
  }
  // 6. The automatic-shift count.
  c.nAutoShift = int16_t(c.nAutoShift + committed);
  // 7.
  nResultLen = c.nResultHyokiLen;
  nResultYomi = int16_t(std::min<int>(c.nResultYomiLen, 60));
  ceSubState = 2;
  SaveUndoSnapshot();
  FinishResult(true);
  if (c.convMode == 2 && c.nFocus == 0) fUndoOffered = 1;
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
}

void CCeInstance::CommitReadingPrefix(int n) {
  CHenkanContext& c = *pContext;
  n = std::clamp<int>(n, 0, c.nYomiLen);
  if (n <= 0) return;
  char16_t text[201];
  const int units = BuildDisplayText(false, n, c.pYomi, c.pYomiAttr, c.pKeys, c.pYomiToKey, text, nullptr,
                                     uint16_t(c.widthPairs));
  const int ke = n >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(n);
  const int hl = std::min(2 * units, core::kMaxHyokiBytes);
  c.nResultYomiLen = int16_t(n);
  std::memcpy(c.abResultYomi, c.pYomi, size_t(n));
  c.abResultYomi[n] = 0;
  std::memcpy(c.abResultYomiAttr, c.pYomiAttr, size_t(n));
  c.nResultKeyLen = int16_t(ke);
  std::memcpy(c.abResultKeys, c.pKeys, size_t(ke));
  for (int i = 0; i <= n; ++i) awResultMap[i] = i == n ? int16_t(ke) : c.pYomiToKey[i];
  std::memcpy(c.wResultHyoki, text, size_t(hl));
  c.wResultHyoki[hl / 2] = 0;
  c.nResultHyokiLen = int16_t(hl);
  c.nResultBunsetsu = 1;
  c.awResultHyokiEnd[0] = 0;
  c.awResultHyokiEnd[1] = int16_t(hl);
  c.awResultYomiEnd[0] = 0;
  c.awResultYomiEnd[1] = int16_t(n);
  c.aResultBunsetsu[0] = core::BUNSETSUREC{};
  c.aResultBunsetsu[0].headHyokiLen = uint8_t(std::min(hl, 255));
  MarkResultPlain(0);
  for (int r = 0; r < 6; ++r) c.abResultPerBunsetsu[r][0] = 0;
  bResultFirstAttr = c.pYomiAttr[0];
  // The reading loses the committed part.
  const int16_t cursor = nCursor;
  nCursor = int16_t(std::max<int>(cursor, n));
  bDeleteReadingRange(0, n);
  nCursor = int16_t(std::clamp<int>(cursor - n, 0, c.nYomiLen));
  nKindBase = int16_t(std::max(0, nKindBase - n));
  nResultLen = int16_t(hl);
  nResultYomi = int16_t(std::min(n, 60));
  nResultClauses = 1;
  fSingleUnit = 0;
  if (hl > 100 || n > 60) CeClearUndo();
  // The accumulated text starts again after a prefix.
  c.nAccBunsetsu = c.nAccYomiLen = c.nAccHyokiLen = 0;
  Accumulate();
  core::AddRecentPhrases(c, *pEngine);
  LoadCommittedClause();
}

void CCeInstance::FixClausesUpTo(int target) {
  CHenkanContext& c = *pContext;
  const int n = target - c.nFocus;
  if (n <= 0 || n > c.nBunsetsu) return;
  LearnMarksOnLeave(target, true);
  const int passedYomi = c.pYomiEnd[n];
  if (!c.bAdvanceFocus(n)) return;
  nCursor = int16_t(std::max(0, nCursor - passedYomi));
  SetStepPos(std::max(0, nGetStepPos() - passedYomi));
  SetStepMark(std::max(0, nGetStepMark() - passedYomi));
  c.nAutoShift = int16_t(c.nAutoShift + passedYomi);
  nKindBase = int16_t(std::max(0, nKindBase - passedYomi));
  ceSubState = 2;
  nUndoKind = 0;
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
}

void CCeInstance::UnfixClausesFrom(int index) {
  CHenkanContext& c = *pContext;
  index = std::max(index, 0);
  const int n = c.nFocus - index;
  if (n <= 0) return;
  const int before = c.nFixedYomiLen;
  if (!c.bRetreatFocus(n)) return;
  const int back = before - c.nFixedYomiLen;
  nCursor = int16_t(std::min<int>(nCursor + back, c.nYomiLen));
  nKindBase = int16_t(std::min<int>(nKindBase + back, c.nYomiLen));
  const int end = c.nBunsetsu > 0 ? c.pYomiEnd[c.nBunsetsu] : 0;
  SetStepPos(end);
  SetStepMark(end);
  pEngine->nResetHenkan(0);
  ceSubState = 2;
  nUndoKind = 0;
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  UpdateMarksOnUnfix(index, 1);
}

void CCeInstance::OneSoundCommit() {
  CHenkanContext& c = *pContext;
  if (c.nFocus != 0 || (c.nYomiLen == 0 && nPendLen == 0)) return;
  // Pending characters go in as they are (alphanumerics through the romaji table).
  if (EffectiveKind() & 0x04) {
    FlushPending();
  } else if (nPendLen) {
    InsertPendingLiterally(0, nPendLen);
    nPendLen = nPendCursor = 0;
  }
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  nKindBase = c.nYomiLen;
  const int wasSub = ceSubState;
  const int cursor0 = nCursor;
  CommitReadingPrefix(nNextCharStart(0));
  if (c.nYomiLen || nPendLen) {
    nRecoverLeadingLetter();
    if (wasSub == 1) {
      pEngine->nResetHenkan(0);
      SetStepPos(0);
      SetStepMark(0);
    } else {
      nKindBase = c.nYomiLen;
      if (cursor0 == 0) nCursor = int16_t(nNextCharStart(0));
    }
  }
  FinishResult();
  CeBuildComposition();
  nUndoKind = 0;
}

void CCeInstance::RemoveFocusClause() {
  CHenkanContext& c = *pContext;
  if (ceSubState < 2 || ceSubState == 8) return;
  RemoveClause(c.nFocus);
  if (c.nBunsetsu + c.nFocus > 0) {
    if (pChecker) pChecker->ResetFrom(c.nFocus);
    CoreCheckClause(c.nFocus, nullptr);
  }
  ceSubState = c.nBunsetsu > 0 && c.nYomiLen ? 2 : c.nYomiLen ? 1 : 0;
  if (ceSubState == 0) CeResetConversion();
  CeBuildComposition();
  resultKind = 0;
}

void CCeInstance::DeleteAll() {
  if (fReconverting && nPendLen == 0) {
    // The text the application had before the reconversion goes back as a commit.
    CHenkanContext& c = *pContext;
    if (pChecker) pChecker->ResetFrom(0);
    if (c.nResultHyokiLen > 0 && reconvTextWord) {
      CommitAll();
      CeBuildComposition();
      histCompletionWord = 0;
      return;
    }
  }
  CeResetConversion();
  fReconverting = 0;
  nSortKind = 0;
  histRequestKind = 0;
  ceSubState = 0;
  CeBuildComposition();
}

void CCeInstance::CommitPrediction() {
  if (ceSubState != 1 || !wPrediction[0] || !pHistFinder || !pHistCursor1 || histRequestKind) return;
  histRequestKind = 1;
  // The completion shown is built again from its history records and committed whole.
  if (nBuildFromHistory(0)) {
    ceSubState = 2;
    CommitAll();
    CeBuildComposition();
  } else {
    ReturnToInput(0);
  }
}

}  // namespace ovra::ce
