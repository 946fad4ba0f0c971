// The passes of the conversion core that the commit and edit operations hand clauses to: the
// clause note checker, proofreading and the sentence statistics. Clause numbers count over the
// whole composition (the clauses ahead of the focus first).
#include "ime/ce/ce_instance.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

void CCeInstance::CoreProofread(int type, int clause) {
  uint8_t info[16] = {};
  pEngine->nProofread(type, clause, info);
}

void CCeInstance::CoreRecheckClause(int clause) {
  if (pChecker && clause >= 0 && clause < pContext->nFocus + pContext->nBunsetsu) {
    pChecker->bCheckBunsetsu(clause, nullptr);
  }
}

void CCeInstance::CoreCheckClause(int clause, const char16_t* replacement) {
  if (pChecker && clause >= 0 && clause < pContext->nFocus + pContext->nBunsetsu) {
    pChecker->bCheckBunsetsu(clause, replacement);
  }
}

void CCeInstance::CoreCheckAll() {
  if (pChecker) pChecker->nCheckAll();
}

void CCeInstance::CoreUpdateSentenceStats() { pEngine->UpdateSentenceStats(); }

}  // namespace ovra::ce
