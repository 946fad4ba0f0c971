// Leaving a conversion without the ordinary full commit: back to the editable reading, removing a
// clause, deleting or committing the first written character of a converted sentence, the
// one-character commits and the jump to the input error that the typo correction found.
#include <algorithm>
#include <cstring>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

// Takes a conversion apart without committing it in full. A one-character commit runs in fixed
// order: a prepare method copies the character into the result arrays, a drop method then takes it
// out of the live clauses, and SettleAfterDroppedChar picks the state from what remains. Reading,
// keys, written form, boundaries and per-clause records describe the same clauses, so a removal
// has to shift them together. Clause numbers passed to RemoveClause count the fixed clauses before
// nFocus, while pBunsetsu and the end arrays start at the live part.
int CCeInstance::ReturnToInput(int merge) {
  CHenkanContext& c = *pContext;
  // 1. A history list reduced to a single space ends the input.
  if (fHistReady && histRequestKind == 2 && c.nBunsetsu > 0 && c.pYomiEnd[1] == 1 && c.pYomi[0] == ' ') {
    ClearInput();
    CeBuildComposition();
    return 0;
  }
  // Read before the calls below, since step 4 depends on the state in which the method was
  // entered.
  const int from = ceSubState;
  // 2. The fixed clauses come back.
  if (merge == 1 && c.nFocus > 0) UnfixClausesFrom(0);
  // 3.
  nFitComposition(1);
  nReopenUnit();
  fCursorMoved = 1;
  // 4. What stays of the conversion.
  if (from == 2 && c.convMode != 2 && nCandIndex == 0) {
    nCursor = c.nYomiLen;
  } else if (!(from == 1 && c.convMode != 2)) {
    nCutConversion(0);
  }
  // 5.
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  ceSubState = c.nYomiLen || nPendLen || c.nFocus ? 1 : 0;
  CeBuildComposition();
  return 0;
}

void CCeInstance::RemoveFirstClauseArrays() {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu <= 0) return;
  ResetClauseMarksAll(false);
  const int ye = c.pYomiEnd[1], he = c.pHyokiEnd[1];
  // The reading end, written end and key end are taken first, because RemoveReadingSpan works on
  // the reading and keys they refer to. A clause that reaches the end of the reading owns the keys
  // up to nKeyLen.
  const int ke = ye >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(ye);
  RemoveReadingSpan(0, ye, 0, ke);
  std::memmove(c.pHyoki, c.pHyoki + he / 2, size_t(c.nHyokiLen - he));
  // Reading ends 0, 3, 5 with ye 3 become 0 and 2; the loop still needs the old clause count,
  // which is lowered afterwards.
  for (int i = 0; i < c.nBunsetsu; ++i) {
    c.pYomiEnd[i] = int16_t(c.pYomiEnd[i + 1] - ye);
    c.pHyokiEnd[i] = int16_t(c.pHyokiEnd[i + 1] - he);
  }
  std::memmove(c.pBunsetsu, c.pBunsetsu + 1, sizeof(core::BUNSETSUREC) * size_t(c.nBunsetsu - 1));
  for (int r = 0; r < 6; ++r) {
    std::memmove(c.abPerBunsetsu[r] + c.nFocus, c.abPerBunsetsu[r] + c.nFocus + 1, size_t(100 - c.nFocus));
  }
  c.nHyokiLen = int16_t(c.nHyokiLen - he);
  c.nBunsetsu = int16_t(c.nBunsetsu - 1);
  nCursor = int16_t(std::max(0, nCursor - ye));
  SetStepPos(std::max(0, nGetStepPos() - ye));
  SetStepMark(std::max(0, nGetStepMark() - ye));
  c.nAutoShift = int16_t(c.nAutoShift + ye);
}

void CCeInstance::CommitOneCharPrepare() {
  CHenkanContext& c = *pContext;
  nClauseTotal = int16_t(c.nFocus + c.nBunsetsu);
  // A written form under 2 bytes holds no whole UTF-16 unit; the result arrays then stay as they
  // were.
  if (nClauseTotal == 0 || c.nHyokiLen < 2) return;
  c.nResultYomiLen = c.nResultKeyLen = 0;
  c.abResultYomi[0] = 0;
  c.nResultBunsetsu = 1;
  c.aResultBunsetsu[0] = core::BUNSETSUREC{};
  c.aResultBunsetsu[0].headHyokiLen = 2;
  // The result has an empty reading: the reading stays with the conversion, so both ends are 0.
  c.awResultYomiEnd[0] = c.awResultYomiEnd[1] = 0;
  MarkResultPlain(0);
  c.wResultHyoki[0] = c.pHyoki[0];
  c.wResultHyoki[1] = 0;
  c.nResultHyokiLen = 2;
  nResultLen = 2;
  nResultYomi = 0;
  nResultClauses = 1;
  c.awResultHyokiEnd[0] = 0;
  c.awResultHyokiEnd[1] = 2;
  awResultMap[0] = 0;
  fSingleUnit = 0;
}

void CCeInstance::CommitLastCharPrepare() {
  CHenkanContext& c = *pContext;
  const int units = c.nHyokiLen / 2;
  if (c.nFocus + c.nBunsetsu == 0 || units < 1) return;
  const char16_t last = c.pHyoki[units - 1];
  CommitOneCharPrepare();
  c.wResultHyoki[0] = last;
}

void CCeInstance::DropLastWrittenChar() {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu <= 0) return;
  const int k = c.nBunsetsu - 1;
  if (c.pHyokiEnd[k + 1] - c.pHyokiEnd[k] <= 2) {
    // A clause of one character goes as a whole, with its reading.
    RemoveClause(c.nFocus + k);
    return;
  }
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  // Nothing follows the last clause, so lowering its end and the total is enough. Ends 0, 6, 12
  // become 0, 6, 10 and headHyokiLen is 4; the old head and tail split no longer fits, so the
  // clause is made plain.
  c.pHyokiEnd[k + 1] = int16_t(c.pHyokiEnd[k + 1] - 2);
  c.nHyokiLen = int16_t(c.nHyokiLen - 2);
  core::BUNSETSUREC& r = c.pBunsetsu[k];
  r.headHyokiLen = uint8_t(c.pHyokiEnd[k + 1] - c.pHyokiEnd[k]);
  r.tailYomiLen = 0;
  r.midLen = 0;
  c.abPerBunsetsu[0][c.nFocus + k] = 0;
  MakePlainClause(k);
  CoreRecheckClause(c.nFocus + k);
  CoreProofread(1, c.nFocus + k);
  CeClearUndoAll();
}

void CCeInstance::CommitOneCharOfConversion(int which) {
  CHenkanContext& c = *pContext;
  if (c.nFocus != 0 || c.nBunsetsu <= 0) return;
  // Only one written character leaves; the clause that gave it keeps its whole reading and the
  // rest of the conversion stays as it is.
  if (which == 2) {
    // The prepare call must come first, as the drop call removes the character that it reads.
    CommitLastCharPrepare();
    DropLastWrittenChar();
  } else {
    CommitOneCharPrepare();
    DropFirstWrittenChar();
  }
  SettleAfterDroppedChar();
  resultKind = kResultGiven;
}

// After a character left the conversion: what remains is still converted, only a reading, or
// nothing (then the conversion is reset).
void CCeInstance::SettleAfterDroppedChar() {
  const CHenkanContext& c = *pContext;
  if (c.nYomiLen == 0 || c.nBunsetsu == 0) ceSubState = c.nYomiLen ? 1 : 0;
  else ceSubState = 2;
  if (ceSubState == 0) CeResetConversion();
}

void CCeInstance::DropFirstWrittenChar() {
  CHenkanContext& c = *pContext;
  nClauseTotal = int16_t(c.nFocus + c.nBunsetsu);
  nWrittenTotal = int16_t(c.nFixedHyokiLen + c.nHyokiLen);
  if (nClauseTotal == 0 || c.nBunsetsu == 0) return;
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  const int firstLen = c.pHyokiEnd[1] - c.pHyokiEnd[0];
  if (firstLen <= 2) {
    // In mode 2 the reading may go on after the last clause, so the input is cleared only when
    // this single clause covers it; otherwise the clause alone is removed.
    if (c.nBunsetsu == 1 && (c.convMode != 2 || c.pYomiEnd[1] >= c.nYomiLen)) {
      ClearInput();
      return;
    }
    RemoveFirstClauseArrays();
    --nClauseTotal;
  } else {
    // The reading is kept whole and the written form loses its first unit. Ends 0, 6, 10 become 0,
    // 4, 8, and entry 0 is left at 0.
    std::memmove(c.pHyoki, c.pHyoki + 1, size_t(c.nHyokiLen - 2));
    for (int i = 1; i <= c.nBunsetsu; ++i) c.pHyokiEnd[i] = int16_t(c.pHyokiEnd[i] - 2);
    c.nHyokiLen = int16_t(c.nHyokiLen - 2);
    core::BUNSETSUREC& r = c.pBunsetsu[0];
    r.headHyokiLen = uint8_t(c.pHyokiEnd[1]);
    r.tailYomiLen = 0;
    r.midLen = 0;
    c.abPerBunsetsu[0][c.nFocus] = 0;
    bLearnJoinKind = bLearnKind = 0;
    nLearnFlags = nFirstYomiEnd = nFirstYomiEndPrev = 0;
    bFirstClassA = bFirstClassB = bFirstClassAPrev = bFirstClassBPrev = 0;
    MakePlainClause(0);
    CoreRecheckClause(c.nFocus);
    CoreProofread(1, c.nFocus);
  }
  CeClearUndoAll();
}

void CCeInstance::RemoveClause(int i) {
  CHenkanContext& c = *pContext;
  nClauseTotal = int16_t(c.nFocus + c.nBunsetsu);
  // Fixed clauses are refused: only indexes from nFocus up to the last clause go on.
  if (c.nFocus < 0 || nClauseTotal == 0 || i < 0 || i >= nClauseTotal || i < c.nFocus) return;
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  const int j = i - c.nFocus;
  const int y0 = c.pYomiEnd[j], y1 = c.pYomiEnd[j + 1];
  const int removed = y1 - y0;
  if (c.nBunsetsu == 1 && c.nFocus == 0) {
    if (c.convMode != 2 || y1 >= c.nYomiLen) {
      ClearInput();
      return;
    }
    RemoveFirstClauseArrays();
    ceSubState = 1;
  } else if (j == 0 && c.nBunsetsu == 1) {
    // The last of several clauses: the clause before it becomes the live part.
    ResetClauseMarksAll(true);
    // Emptying the live part first lets UnfixClausesFrom bring the previous clause back as the
    // live one.
    c.nYomiLen = int16_t(y0);
    c.nKeyLen = int16_t(nKeyIndexAt(y0));
    c.nHyokiLen = c.pHyokiEnd[0];
    c.nBunsetsu = 0;
    UnfixClausesFrom(c.nFocus - 1);
  } else {
    ResetClauseMarksAll(true);
    const int k0 = nKeyIndexAt(y0), k1 = y1 >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(y1);
    const int h0 = c.pHyokiEnd[j], h1 = c.pHyokiEnd[j + 1];
    RemoveReadingSpan(y0, y1, k0, k1);
    std::memmove(c.pHyoki + h0 / 2, c.pHyoki + h1 / 2, size_t(c.nHyokiLen - h1));
    // For reading ends 0, 3, 5, 9 and j 1, two bytes go and the ends become 0, 3, 7: entry j
    // stays, as it is also the start of the removed clause.
    for (int m = j + 1; m < c.nBunsetsu; ++m) {
      c.pYomiEnd[m] = int16_t(c.pYomiEnd[m + 1] - removed);
      c.pHyokiEnd[m] = int16_t(c.pHyokiEnd[m + 1] - (h1 - h0));
    }
    std::memmove(c.pBunsetsu + j, c.pBunsetsu + j + 1, sizeof(core::BUNSETSUREC) * size_t(c.nBunsetsu - j - 1));
    // This array and the rows below are indexed over the whole sentence, so they use i where
    // pBunsetsu uses j.
    std::memmove(c.aAltBunsetsu + i, c.aAltBunsetsu + i + 1, sizeof(core::BUNSETSUREC) * size_t(nClauseTotal - i - 1));
    for (int r = 0; r < 6; ++r) std::memmove(c.abPerBunsetsu[r] + i, c.abPerBunsetsu[r] + i + 1, size_t(100 - i));
    c.nHyokiLen = int16_t(c.nHyokiLen - (h1 - h0));
    c.nBunsetsu = int16_t(c.nBunsetsu - 1);
  }
  nCursor = c.nYomiLen;
  SetStepPos(std::max(0, nGetStepPos() - removed));
  SetStepMark(std::max(0, nGetStepMark() - removed));
  c.nAutoShift = int16_t(c.nAutoShift + removed);
  pEngine->nResetHenkan(0);
  --nClauseTotal;
  CeClearUndoAll();
}

void CCeInstance::FnDeleteConverted() {
  CHenkanContext& c = *pContext;
  if (c.nFocus != 0) return;
  nClauseTotal = int16_t(c.nFocus + c.nBunsetsu);
  // The character is thrown away, so no result is prepared and resultKind is 0.
  DropFirstWrittenChar();
  SettleAfterDroppedChar();
  resultKind = 0;
  CeBuildComposition();
}

void CCeInstance::FnOneSoundConverted() {
  CHenkanContext& c = *pContext;
  if (c.nFocus != 0 || c.nBunsetsu == 0) return;
  CommitOneCharPrepare();
  DropFirstWrittenChar();
  SettleAfterDroppedChar();
  resultKind = kResultGiven;
  CeBuildComposition();
}

void CCeInstance::FnOneCharCommit(int which) {
  CHenkanContext& c = *pContext;
  if (c.nFocus != 0 || ceSubState == 8) return;
  oneCharCommit = uint8_t(which);
  // Learning is kept out of this commit: the set's flag is switched off around it.
  int32_t slot = c.markValue;
  dic::DICPARAM get = {};
  get.pRec2 = &slot;
  const bool haveFlag = pDicLink->bDicCommand(dic::DICCMD_GETSLOTFLAG, &get) != 0;
  const int32_t old = get.nValue;
  // The flag is changed and later put back only if it could be read; otherwise a value never read
  // would be written as the old one.
  if (haveFlag) {
    dic::DICPARAM set = {};
    set.pRec2 = &slot;
    set.nValue = 0;
    pDicLink->bDicCommand(dic::DICCMD_SETSLOTFLAG, &set);
  }
  CommitUpTo(1);
  bLearnJoinKind = bLearnKind = 0;
  nLearnFlags = 0;
  if (haveFlag) {
    dic::DICPARAM set = {};
    set.pRec2 = &slot;
    set.nValue = old;
    pDicLink->bDicCommand(dic::DICCMD_SETSLOTFLAG, &set);
  }
}

void CCeInstance::FnJumpToInputError() {
  CHenkanContext& c = *pContext;
  fQuietDisplay = 1;
  if (ceSubState == 8) ReturnToInput(0);
  FlushPending();
  nCursor = c.nYomiLen;
  c.nStepYomiLen = c.nYomiLen;
  c.typoMode = 3;
  // Starting from the end of the reading means that a search that does not change this value
  // leaves the cursor there.
  c.nTypoFound = int16_t(c.nYomiLen);
  pEngine->nTypoCorrect();
  ReturnToInput(0);
  nCutConversion(0);
  // Pending letters belong at the cursor, so they are written into the reading before the cursor
  // moves back to the error.
  if (nPendLen && c.nTypoFound < nCursor) FlushPending();
  nCursor = int16_t(std::clamp<int>(c.nTypoFound, 0, c.nYomiLen));
  // Cleared before CeBuildComposition so that the last build is not a quiet one.
  fQuietDisplay = 0;
  CeBuildComposition();
}

}  // namespace ovra::ce
