// The conversion side of the key functions as far as typing and committing rely on it: converting
// the typed reading through the core's conversion step, the typing-time look-ahead step, moving
// the focus clause and resizing it. Stepping through candidates, the candidate lists, the
// dictionary-set conversions and the committed-history offers belong to the conversion driver;
// until it is wired here those functions convert (or do nothing) as below.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_instance.h"
#include "ime/core/commit_driver.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

constexpr int kMaxSteps = core::kMaxStepIterations;

}  // namespace

void CCeInstance::StepInBackground() {
  CHenkanContext& c = *pContext;
  c.nStepYomiLen = c.nYomiLen;
  c.nStepType = 0;
  const int flags = pEngine->nHenkanStep();
  if (flags & core::kStepClause) core::TakeStepOutput(c, *pEngine);
  if (pendingError >= 0) {
    ShowMessage(pendingError);
    pendingError = -1;
  }
}

void CCeInstance::ConvertAllLive() {
  CHenkanContext& c = *pContext;
  c.nStepYomiLen = c.nYomiLen;
  const core::ConvertHooks refine = core::RefineHooks(c, *pEngine);
  for (int i = 0; i < kMaxSteps; ++i) {
    c.nStepType = 1;
    const int flags = pEngine->nHenkanStep();
    if (flags & core::kStepClause) core::TakeStepOutput(c, *pEngine);
    if ((flags & core::kStepTypo) && c.optInputAssist) core::RunTypoCheck(c, *pEngine);
    if (flags & core::kStepReanalyze) refine.reanalyze();
    if (flags & core::kStepReview) refine.review();
    if (flags & core::kStepDone) break;
  }
  if (c.convMode == 2) RefreshEditClause();
  pEngine->RewriteBunsetsuHyoki();
  core::CheckSentence(c, *pEngine);
  pEngine->nResetHenkan(0);
  if (pendingError >= 0) {
    ShowMessage(pendingError);
    pendingError = -1;
  }
}

void CCeInstance::StartConversion(int) {
  CHenkanContext& c = *pContext;
  FlushPending();
  nCutConversion(0);
  ConvertAllLive();
  if (c.nBunsetsu > 0 && c.convMode != 2) {
    const int end = c.pYomiEnd[c.nBunsetsu];
    if (end < c.nYomiLen) {
      // What the conversion did not reach stays as a plain clause of its own rather than being
      // lost.
      fCursorMoved = 1;
    }
  }
  nCursor = c.nYomiLen;
  fReviewBoundary = 1;
  nCandIndex = nCandCount = 0;
  ceSubState = c.nBunsetsu > 0 ? 2 : 1;
  CeBuildComposition();
}

void CCeInstance::ConvertFocusAlone() {
  if (pContext->nYomiLen == 0) return;
  StartConversion(pContext->convMode);
}

void CCeInstance::ConvertOrNext() {
  switch (ceSubState) {
    case 1:
    case 8:
      StartConversion(pContext->convMode);
      break;
    default:
      break;
  }
}

void CCeInstance::MoveFocus(int target) {
  CHenkanContext& c = *pContext;
  if (ceSubState == 0 || ceSubState == 8) return;
  if (target < 0 || target >= c.nFocus + c.nBunsetsu || target == c.nFocus) return;
  if (target > c.nFocus) {
    const int passed = c.pHyokiEnd[target - c.nFocus];
    if (c.nFixedHyokiLen + passed > maxCompBytes) {
      CeBeepRequest();
      return;
    }
    FixClausesUpTo(target);
  } else {
    UnfixClausesFrom(target);
  }
  CeBuildComposition();
  if (c.convMode == 2) RefreshEditClause();
}

void CCeInstance::ResizeFocusClause(int end) {
  CHenkanContext& c = *pContext;
  end = std::clamp<int>(end, 1, c.nYomiLen);
  // The focus clause over [0, end): its conversion as one clause.
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  SetStepPos(0);
  SetStepMark(0);
  ResetEngineAt(c.nFocus);
  c.nStepYomiLen = int16_t(end);
  for (int i = 0; i < kMaxSteps; ++i) {
    c.nStepType = 1;
    const int flags = pEngine->nHenkanStep();
    if (flags & core::kStepClause) core::TakeStepOutput(c, *pEngine);
    if (flags & core::kStepDone) break;
  }
  if (c.nBunsetsu > 1) {
    core::BUNSETSUREC& r = c.pBunsetsu[0];
    r.headHyokiLen = uint8_t(std::min<int>(c.nHyokiLen, 255));
    r.tailYomiLen = 0;
    c.nBunsetsu = 1;
    c.pHyokiEnd[1] = c.nHyokiLen;
  }
  if (c.nBunsetsu == 1) c.pYomiEnd[1] = int16_t(end);
  // The rest converts after it.
  if (end < c.nYomiLen && c.nBunsetsu == 1) {
    SetStepPos(end);
    SetStepMark(end);
    ResetEngineAt(c.nFocus + 1);
    c.nStepYomiLen = c.nYomiLen;
    for (int i = 0; i < kMaxSteps; ++i) {
      c.nStepType = 1;
      const int flags = pEngine->nHenkanStep();
      if (flags & core::kStepClause) core::TakeStepOutput(c, *pEngine);
      if (flags & core::kStepDone) break;
    }
  }
  pEngine->RewriteBunsetsuHyoki();
  pEngine->nResetHenkan(0);
  fClauseResized = 1;
  ceSubState = c.nBunsetsu > 0 ? 2 : 1;
}

void CCeInstance::FnConversionSide(int func) {
  CHenkanContext& c = *pContext;
  switch (func) {
    case 6:
      FlushPending();
      fRadicalMode = 1;
      symOrigin = 1;
      fRadicalMode = int16_t(CeSymbolByReading());
      if (!fRadicalMode) symOrigin = 0;
      break;
    case 7:
      if (c.convMode != 2) break;
      if (nCursor != c.nYomiLen) FlushPending();
      StartConversion(pContext->convMode);
      break;
    case 8: case 9: case 28:
      ConvertOrNext();
      KeepTempDicSet();
      break;
    case 54: case 55: case 56: case 57: {
      int target = -1;
      if (func == 54 && c.nBunsetsu >= 2) target = c.nFocus + 1;
      if (func == 55 && c.nFocus > 0) target = c.nFocus - 1;
      if (func == 56 && c.nBunsetsu >= 2) target = c.nFocus + c.nBunsetsu - 1;
      if (func == 57 && c.nFocus > 0) target = 0;
      if (target >= 0) MoveFocus(target);
      KeepTempDicSet();
      break;
    }
    default:
      if (func >= 17 && func <= 26) {
        fTempDicSet = 1;
        ConvertOrNext();
      }
      break;
  }
}

}  // namespace ovra::ce
