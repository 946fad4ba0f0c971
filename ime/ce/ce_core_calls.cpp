// The passes of the conversion core that the commit and edit operations hand clauses to: the
// clause checker (notes and their replacement texts), proofreading and the sentence statistics.
// Each call does what the core offers today; the clause checker's note checks, proofreading and
// the sentence statistics are built with their own passes and take over these calls.
#include "ime/ce/ce_instance.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

void CCeInstance::CoreProofread(int, int) {
  // Proofreading findings live in the clause checker; without its checks there are none to
  // refresh.
}

void CCeInstance::CoreRecheckClause(int) {}

void CCeInstance::CoreCheckClause(int, const char16_t*) {}

void CCeInstance::CoreCheckAll() {}

void CCeInstance::CoreDropCheckedHead(int) {
  // The committed clauses take their findings with them.
  if (pChecker) pChecker->ResetFrom(0);
}

void CCeInstance::CoreUpdateSentenceStats() {}

}  // namespace ovra::ce
