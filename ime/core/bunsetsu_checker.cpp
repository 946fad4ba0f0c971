#include "ime/core/bunsetsu_checker.h"

#include <cstring>

#include "ime/core/core_alloc.h"

namespace ovra::core {

void CBunsetsuFindList::Reset() {
  CCheckFinding* p = pHead;
  while (p) {
    CCheckFinding* next = p->pNext;
    delete p;
    p = next;
  }
  pHead = pPrev = pCur = nullptr;
}

CCheckFinding* CBunsetsuFindList::pDeleteCurrent() {
  if (!pCur) return nullptr;
  CCheckFinding* next = pCur->pNext;
  if (pPrev) pPrev->pNext = next;
  else pHead = next;
  delete pCur;
  pCur = next;
  return next;
}

CBunsetsuChecker::CBunsetsuChecker(CHenkanContext* context, CHenkanEngine* engine,
                                   IDicLink* dicEngine)
    : CBunsetsuCheckerBase(context, engine, dicEngine) {}

CBunsetsuChecker::~CBunsetsuChecker() {
  ClearResults();
  findList.Reset();
  CoreFree(pResults);
}

void CBunsetsuChecker::ClearResults() {
  for (int i = 0; i < nResultCount; ++i) delete pResults[i];
  nResultCount = 0;
}

bool CBunsetsuChecker::bAddResult(CCheckFinding* finding) {
  if (nResultCount == nResultCap) {
    const int cap = nResultCap ? nResultCap * 2 : 8;
    auto* p = static_cast<CCheckFinding**>(CoreAlloc(sizeof(CCheckFinding*) * size_t(cap)));
    if (!p) return false;
    if (pResults) std::memcpy(p, pResults, sizeof(CCheckFinding*) * size_t(nResultCount));
    CoreFree(pResults);
    pResults = p;
    nResultCap = cap;
  }
  pResults[nResultCount++] = finding;
  return true;
}

void CBunsetsuChecker::ResetFrom(int clause) {
  if (clause >= 0 && clause < 100) std::memset(abFound + clause, 0, size_t(100 - clause));
  findList.Reset();
  counters[0] = counters[1] = 0;
  if (clause <= 0) {
    std::memset(wReplace, 0, sizeof(wReplace));
    std::memset(awReplaceStart, 0, sizeof(awReplaceStart));
    std::memset(awReplacePending, 0, sizeof(awReplacePending));
  } else if (clause < 100) {
    const int start = awReplaceStart[clause] < 0 ? 0 : (awReplaceStart[clause] > 200 ? 200 : awReplaceStart[clause]);
    std::memset(wReplace + start, 0, sizeof(char16_t) * size_t(201 - start));
    for (int k = clause + 1; k <= 100; ++k) awReplaceStart[k] = int16_t(start);
    std::memset(awReplacePending + clause, 0, sizeof(int16_t) * size_t(100 - clause));
  }
}

}  // namespace ovra::core
