// The conversion engine object: construction, the reset of its state, and its two work buffers.
#include "ime/core/henkan_engine.h"

#include <cstring>
#include <new>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/core_alloc.h"
#include "ime/core/segment_side.h"
#include "ime/core/sentence_analyzer.h"

namespace ovra::core {

// Ties the engine's lifetime to its helper objects and two heap blocks. The helpers are created
// here without throwing, so a failed allocation leaves a null member, and the destructor deletes
// them. The heap blocks start null: bAllocWorkBuffers obtains them, and ResetState gives them
// back, so it must run again before the word-entry table or work block is used after a reset.
CHenkanEngine::CHenkanEngine(CHenkanContext* context, IHenkanOwner* owner, IDicLink* dicEngine,
                             CBunsetsuChecker** outChecker)
    : pContext(context), pOwner(owner), pDicEngine(dicEngine) {
  // A next-word index of 0 or more counts as present in bHasNext, so the zero from the member
  // initializer would claim a word.
  for (int16_t& c : nextCand) c = -1;
  std::memset(candIndex, kCandEnd, sizeof(candIndex));
  pChecker = new (std::nothrow) CBunsetsuChecker(context, this, dicEngine);
  // The caller only borrows this pointer; the destructor deletes the object.
  if (outChecker) *outChecker = pChecker;
  pAnalyzer = new (std::nothrow) CSentenceAnalyzer(context, this);
  pSideLeft = new (std::nothrow) CSegmentSide(context, this);
  pSideRight = new (std::nothrow) CSegmentSide(context, this);
  checkState.pContext = context;
  checkState.pDicEngine = dicEngine;
  checkLearner.SetScanner(&checkState);
  InitRelationCodes();
}

CHenkanEngine::~CHenkanEngine() {
  delete pChecker;
  delete pAnalyzer;
  delete pSideLeft;
  delete pSideRight;
  bFreeWorkBuffers();
}

void CHenkanEngine::ClearJoinMemo() { std::memset(joinMemo, 0, sizeof(joinMemo)); }

void CHenkanEngine::ResetState() {
  CHenkanContext& c = *pContext;
  fSaved = 0;
  std::memset(reviewBlock, 0, sizeof(reviewBlock));
  reviewFlags[0] = reviewFlags[1] = 0;
  std::memset(reviewLists, 0, sizeof(reviewLists));
  pReview = nullptr;
  reviewWord = -1;
  // These option values go into the shared context, so settings applied before a reset are
  // overwritten.
  c.optDeepAnalysis = 1;
  c.optContextAnalysis = 1;
  c.optAnaphora = 1;
  c.optJoshiRecover = 0;
  ClearJoinMemo();
  c.optKakkoConv = 1;
  LoadSymbolSets();
  c.optKousei = 1;
  c.optKouseiJoshi = 15;
  c.optKouseiRanuki = 1;
  c.optKouseiBuntai = 0;
  c.optKouseiShuushoku = 1;
  c.optKouseiUkemi = 0;
  c.optKouseiHitei = 1;
  c.optKouseiKanazukai = 1;
  c.optKouseiShouhyou = 0;
  c.optKouseiGoyou = 1;
  c.optKouseiKishuizon = 0;
  c.optKouseiDouongo = 1;
  c.optWordComment = 1;
  c.optCommentLearnClause = 1;
  c.optCommentLearnCompound = 0;
  c.optCommentLearnAlpha = 0;
  laneA = 0;
  laneB = 1;
  laneC = 2;
  typo.spotState = 0;
  typo.savedSpot = -1;
  typo.applied = 0;
  typo.refusedCount = 0;
  bFreeWorkBuffers();  // an instance that resets twice must not lose its buffers
}

// Returns 1 with both blocks ready, 0 on failure. Blocks already held are kept, but the work block
// is cleared on every call, cached search results included.
int CHenkanEngine::bAllocWorkBuffers() {
  if (!pCandTable) {
    pCandTable = static_cast<WORDENTRY*>(CoreAllocZero(kCandTableBytes));
    if (!pCandTable) {
      if (pWork) {
        CoreFree(pWork);
        pWork = pWorkPosRecs = pWorkMatchRecs = pWorkArea2 = pWorkMatchRecs2 = pWorkScratch = nullptr;
      }
      return 0;
    }
  }
  if (!pWork) {
    pWork = static_cast<uint8_t*>(CoreAlloc(kWorkBufferBytes));
    if (!pWork) return 0;
  }
  std::memset(pWork, 0, kWorkBufferBytes);
  // Every area pointer aliases this one block, so only pWork is ever freed. The areas take 768,
  // 6,912, 8,192, 1,728 and 4,096 bytes, together 21,696.
  pWorkPosRecs = pWork;
  pWorkMatchRecs = pWork + 768;
  pWorkArea2 = pWork + 7680;
  pWorkMatchRecs2 = pWork + 15872;
  pWorkScratch = pWork + 17600;
  return 1;
}

int CHenkanEngine::bFreeWorkBuffers() {
  CoreFree(pCandTable);
  CoreFree(pWork);
  // Nulling lets a repeated call avoid a double free and makes the next allocation start afresh.
  pCandTable = nullptr;
  pWork = pWorkPosRecs = pWorkMatchRecs = pWorkArea2 = pWorkMatchRecs2 = pWorkScratch = nullptr;
  return 1;
}

}  // namespace ovra::core
