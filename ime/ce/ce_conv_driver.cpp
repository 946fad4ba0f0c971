// The instance side of the conversion step: one step here or on the worker, the loop that
// converts a whole reading with the passes the step's flag word asks for, taking a produced
// clause into the live clause table within the composition limits (100 clauses, 200 written
// bytes), and installing the result of the typo correction.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_instance.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/conv_driver.h"
#include "ime/core/core_alloc.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/sentence_analyzer.h"
#include "ime/core/typo_records.h"

namespace ovra::ce {

namespace {

using core::BUNSETSUREC;
using core::kMaxBunsetsu;
using core::kMaxHyokiBytes;

constexpr int kRows = 6;
constexpr int kAnnotationBytes = 200;

// End of the annotation texts of the nearest clause at or before whole-composition index k that
// has an annotation (0 when none has).
int AnnotationEndBefore(const CHenkanContext& c, int k) {
  for (int j = std::min(k, kMaxBunsetsu); j >= 0; --j) {
    if (c.abPerBunsetsu[0][j]) return c.abPerBunsetsu[3][j] + c.abPerBunsetsu[5][j];
  }
  return 0;
}

// End of all annotation texts of the clauses from whole index k on.
int AnnotationEndFrom(const CHenkanContext& c, int k, int end) {
  int used = 0;
  for (int j = std::max(k, 0); j < end && j <= kMaxBunsetsu; ++j) {
    if (c.abPerBunsetsu[0][j]) used = std::max(used, c.abPerBunsetsu[3][j] + c.abPerBunsetsu[5][j]);
  }
  return used;
}

}  // namespace

bool CCeInstance::bUsesWorker() const { return fUseThread && CeThreadsUsable() && hWorkEvent && hWorker; }

// One step -------------------------------------------------------------------------------------

int CCeInstance::nRunStep(int stepType, int background) {
  CHenkanContext& c = *pContext;
  if (stepType == 2 && pChecker) pChecker->ClearResults();
  int flags = 0;
  if (bUsesWorker() && background) {
    CeWakeWorker();
  } else {
    if (bUsesWorker()) CeSyncWorker();
    c.nStepType = int16_t(stepType);
    flags = nAnalysisStep();
  }
  if (pendingError >= 0) {
    ShowMessage(pendingError);
    pendingError = -1;
  }
  return flags;
}

void CCeInstance::StepInBackground() {
  const bool worker = bUsesWorker();
  if (!worker) pContext->nStepYomiLen = pContext->nYomiLen;
  const int flags = nRunStep(0, 1);
  if (!worker && (flags & core::kStepClause)) TakeStepOutput();
}

void CCeInstance::WorkerStep() {
  CHenkanContext& c = *pContext;
  c.nStepYomiLen = c.nYomiLen;
  c.nStepType = 0;
  const int flags = nAnalysisStep();
  if (flags & core::kStepClause) TakeStepOutput();
}

// The whole reading ------------------------------------------------------------------------------

int CCeInstance::ConvertAll() {
  CHenkanContext& c = *pContext;
  // A reading converted from its start that begins with a particle is converted once more with
  // the particle held as a clause of its own, as the core's conversion loop does (the typed road
  // gives what the direct one gives).
  const bool fromStart = c.nBunsetsu == 0 && c.nStepPos == 0 && ceSubState != 8;
  const int lead = fromStart ? core::LeadParticleSplitLength(c) : 0;
  RunConvertSteps();
  core::ChooseLeadParticleSplit(c, lead, [this]() {
    RestartConversion();
    RunConvertSteps();
  });
  if (c.convMode == 2) RefreshEditClause();
  pEngine->RewriteBunsetsuHyoki();
  if (pChecker) pChecker->nCheckAll();
  pEngine->nProofread(1, 0, nullptr);
  pEngine->nProofread(7, 0, nullptr);
  return pEngine->nResetHenkan(0);
}

void CCeInstance::RestartConversion() {
  CHenkanContext& c = *pContext;
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  nInsBunsetsu = nInsHyoki = 0;
  SetStepPos(0);
  SetStepMark(0);
  pEngine->nResetHenkan(0);
}

void CCeInstance::RunConvertSteps() {
  CHenkanContext& c = *pContext;
  c.nStepYomiLen = c.nYomiLen;
  for (int i = 0; i < core::kMaxStepIterations; ++i) {
    const int flags = nRunStep(1, 0);
    if (flags & core::kStepClause) TakeStepOutput();
    if (flags & core::kStepTypo) {
      c.typoMode = 1;
      pEngine->nTypoCorrect();
      if (c.pTypoResult) {
        ApplyTypoResult();
        core::CoreFree(c.pTypoResult);
        c.pTypoResult = nullptr;
      }
    }
    if (flags & core::kStepReanalyze) {
      Reanalyze();
      if (pEngine->pAnalyzer && c.optAnaphora == 1) pEngine->pAnalyzer->nRescanSegments();
    }
    if (flags & core::kStepReview) {
      core::PublishRefinePointers(c);
      pEngine->ReviewBunsetsu();
    }
    if (flags & core::kStepDone) break;
  }
}

void CCeInstance::ConvertFromStart() {
  CHenkanContext& c = *pContext;
  if (bUsesWorker()) CeSyncWorker();
  nCursor = c.nYomiLen;
  SetStepPos(0);
  SetStepMark(0);
  nPageFirst = nPageEnd = nCandIndex = nCandCount = 0;
  // The live clauses are made again from the start of the reading.
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  nInsBunsetsu = nInsHyoki = 0;
  pEngine->nResetHenkan(0);
  if (c.convMode == 2) {
    c.nStepYomiLen = c.nYomiLen;
    for (int i = 0; i < 3; ++i) {
      const int flags = nRunStep(0, 0);
      if (flags & core::kStepClause) TakeStepOutput();
      if (flags & (core::kStepClause | core::kStepDone)) break;
    }
  } else {
    ConvertAll();
  }
  ceSubState = c.nBunsetsu > 0 ? 2 : 1;
}

// Taking a clause --------------------------------------------------------------------------------

void CCeInstance::GetCurrentBunsetsuRec(BUNSETSUREC* rec) { core::StepClauseRecord(*pContext, rec); }

void CCeInstance::TakeStepOutput() {
  CHenkanContext& c = *pContext;
  int hl = c.nStepHyokiLen & ~1;
  if (hl <= 0) return;
  const bool inserting = ceSubState == 8;
  // 1. Where the clause goes.
  if (!inserting) {
    nInsBunsetsu = c.nBunsetsu;
    nInsHyoki = c.nHyokiLen;
  } else {
    nInsBunsetsu = int16_t(std::clamp<int>(nInsBunsetsu, 0, c.nBunsetsu));
    nInsHyoki = c.pHyokiEnd[nInsBunsetsu];
    while (c.nBunsetsu > nInsBunsetsu &&
           (c.nFocus + c.nBunsetsu + 1 >= kMaxBunsetsu || c.nFixedHyokiLen + c.nHyokiLen + hl > kMaxHyokiBytes)) {
      --c.nBunsetsu;
      c.nHyokiLen = c.pHyokiEnd[c.nBunsetsu];
    }
  }
  // 2, 3. The composition limits.
  if (c.nFocus + c.nBunsetsu >= kMaxBunsetsu) return;
  const int used = c.nFixedHyokiLen + c.nHyokiLen;
  bool plain = false;
  if (used + hl > kMaxHyokiBytes) {
    if (used >= kMaxHyokiBytes) return;
    hl = (kMaxHyokiBytes - used) & ~1;
    if (hl <= 0) return;
    plain = true;
  }
  const int i = nInsBunsetsu;
  const int n = c.nBunsetsu;
  const int whole = c.nFocus + i;
  // 5. Room for the clause before later ones.
  if (i < n) {
    std::memmove(c.pBunsetsu + i + 1, c.pBunsetsu + i, sizeof(BUNSETSUREC) * size_t(n - i));
    std::memmove(c.aAltBunsetsu + whole + 1, c.aAltBunsetsu + whole, sizeof(BUNSETSUREC) * size_t(n - i));
    std::memmove(c.pHyoki + (nInsHyoki + hl) / 2, c.pHyoki + nInsHyoki / 2, size_t(c.nHyokiLen - nInsHyoki));
  }
  // 6. The record.
  BUNSETSUREC& rec = c.pBunsetsu[i];
  GetCurrentBunsetsuRec(&rec);
  c.aAltBunsetsu[whole] = c.stepAlt;
  bool annotated = c.stepAnnoKind != 0;
  if (plain) {
    std::memset(&rec, 0, sizeof(rec));
    rec.headHyokiLen = uint8_t(hl);
    rec.flags = 0x84000000u;
    annotated = false;
  }
  // 4. Another set than the base set: no class bytes carried over and no annotation.
  if (c.markValue != c.markDefault) {
    rec.auxPos1 = rec.auxPos2 = 0;
    annotated = false;
  }
  // 7. The per-clause rows move with the clauses; the annotation texts follow the texts of the
  // nearest earlier annotated clause.
  const int last = c.nFocus + n;  // whole index after the last clause
  if (i < n) {
    for (int r = 0; r < kRows; ++r) {
      std::memmove(&c.abPerBunsetsu[r][whole + 1], &c.abPerBunsetsu[r][whole], size_t(last - whole));
    }
  }
  for (int r = 0; r < kRows; ++r) c.abPerBunsetsu[r][whole] = 0;
  if (annotated) {
    const int l1 = c.stepAnnoLen1, l2 = c.stepAnnoLen2;
    const int base = AnnotationEndBefore(c, whole - 1);
    const int tail = std::max(base, AnnotationEndFrom(c, whole + 1, last + 1));
    if (tail + l1 + l2 <= kAnnotationBytes && l1 + l2 > 0) {
      std::memmove(c.abAnnotation + base + l1 + l2, c.abAnnotation + base, size_t(tail - base));
      for (int j = whole + 1; j <= last; ++j) {
        if (c.abPerBunsetsu[0][j]) {
          c.abPerBunsetsu[2][j] = uint8_t(c.abPerBunsetsu[2][j] + l1 + l2);
          c.abPerBunsetsu[3][j] = uint8_t(c.abPerBunsetsu[3][j] + l1 + l2);
        }
      }
      std::memcpy(c.abAnnotation + base, c.wStepAnno1, size_t(l1));
      std::memcpy(c.abAnnotation + base + l1, c.wStepAnno2, size_t(l2));
      c.abPerBunsetsu[0][whole] = c.stepAnnoKind;
      c.abPerBunsetsu[1][whole] = c.stepAnnoFlags;
      c.abPerBunsetsu[2][whole] = uint8_t(base);
      c.abPerBunsetsu[3][whole] = uint8_t(base + l1);
      c.abPerBunsetsu[4][whole] = uint8_t(l1);
      c.abPerBunsetsu[5][whole] = uint8_t(l2);
    }
  }
  // 8, 9. Boundaries, written form and counts.
  const int reached = std::clamp<int>(nGetStepPos(), c.pYomiEnd[i], c.nYomiLen);
  if (i < n) {
    const int dy = reached - c.pYomiEnd[i];
    for (int k = n; k > i; --k) {
      c.pYomiEnd[k + 1] = int16_t(c.pYomiEnd[k] + dy);
      c.pHyokiEnd[k + 1] = int16_t(c.pHyokiEnd[k] + hl);
    }
  }
  std::memcpy(c.pHyoki + nInsHyoki / 2, c.wStepHyoki, size_t(hl));
  c.nBunsetsu = int16_t(n + 1);
  nInsBunsetsu = int16_t(i + 1);
  c.pYomiEnd[i + 1] = int16_t(reached);
  c.nHyokiLen = int16_t(c.nHyokiLen + hl);
  nInsHyoki = int16_t(nInsHyoki + hl);
  c.pHyokiEnd[i + 1] = nInsHyoki;
  // 10. The first live clause as it was produced.
  if (!inserting && i == 0) {
    nFirstYomiEnd = c.pYomiEnd[1];
    bFirstClassA = rec.auxPos1;
    bFirstClassB = rec.auxPos2;
  }
}

// Typo correction and re-analysis --------------------------------------------------------------

void CCeInstance::ApplyTypoResult() {
  CHenkanContext& c = *pContext;
  if (ceSubState == 8 || !c.pTypoResult) return;
  const auto& b = *static_cast<const core::TYPORESULT*>(c.pTypoResult);
  if (b.count == 0) return;
  if (b.count == -1) {
    fTypoApplied = 1;
    return;
  }
  if (b.count < 0 || b.count > kMaxBunsetsu) return;
  int count = std::min<int>(b.count, kMaxBunsetsu - c.nFocus);
  // The block must describe a reading and a written form that fit the composition.
  auto endOk = [&](int k) {
    const int h = b.hyokiStart[k];
    return h >= 0 && !(h & 1) && h <= kMaxHyokiBytes && b.yomiStart[k] >= 0 && b.yomiStart[k] <= c.nYomiLen;
  };
  while (count > 0 && (!endOk(count) || c.nFixedHyokiLen + b.hyokiStart[count] > kMaxHyokiBytes)) --count;
  for (int k = 1; k <= count; ++k) {
    if (!endOk(k) || b.hyokiStart[k] < b.hyokiStart[k - 1] || b.yomiStart[k] < b.yomiStart[k - 1]) return;
  }
  if (count <= 0) return;
  nCursor = c.nYomiLen;
  c.nBunsetsu = int16_t(count);
  c.nHyokiLen = b.hyokiStart[count];
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  for (int k = 1; k <= count; ++k) {
    c.pYomiEnd[k] = b.yomiStart[k];
    c.pHyokiEnd[k] = b.hyokiStart[k];
  }
  std::memcpy(c.pBunsetsu, b.rec, sizeof(BUNSETSUREC) * size_t(count));
  std::memcpy(c.pHyoki, b.hyoki, size_t(c.nHyokiLen));
  const int whole = c.nFocus;
  std::memcpy(c.aAltBunsetsu + whole, b.alt, sizeof(BUNSETSUREC) * size_t(count));
  // The block's rows count their texts from 0; here they follow the fixed clauses' texts.
  const int base = AnnotationEndBefore(c, whole - 1);
  for (int k = 0; k < count; ++k) {
    for (int r = 0; r < kRows; ++r) c.abPerBunsetsu[r][whole + k] = 0;
    if (!b.log[0][k]) continue;
    const int s1 = b.log[2][k], l1 = b.log[4][k], l2 = b.log[5][k];
    if (s1 + l1 + l2 > int(sizeof(b.logText)) || base + s1 + l1 + l2 > kAnnotationBytes) continue;
    std::memcpy(c.abAnnotation + base + s1, b.logText + s1, size_t(l1 + l2));
    c.abPerBunsetsu[0][whole + k] = b.log[0][k];
    c.abPerBunsetsu[1][whole + k] = b.log[1][k];
    c.abPerBunsetsu[2][whole + k] = uint8_t(base + s1);
    c.abPerBunsetsu[3][whole + k] = uint8_t(base + s1 + l1);
    c.abPerBunsetsu[4][whole + k] = uint8_t(l1);
    c.abPerBunsetsu[5][whole + k] = uint8_t(l2);
  }
  nFirstYomiEnd = c.pYomiEnd[1];
  bFirstClassA = c.pBunsetsu[0].auxPos1;
  bFirstClassB = c.pBunsetsu[0].auxPos2;
  fTypoApplied = 1;
}

void CCeInstance::Reanalyze() {
  core::PublishRefinePointers(*pContext);
  pEngine->nReanalyze();
}

}  // namespace ovra::ce
