// Choosing a candidate and committing the composition, the way the engine instance does around
// the core: the chosen candidate becomes the clause's conversion and the clause is marked for
// learning; a commit runs the learning pass over the committed clauses, writes the learned
// character widths back, and leaves the composition empty. Used by the console converter and the
// tests; the engine instance has its own commit code with the result area and the history.
#pragma once

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

// Takes item `item` of the candidate list that ListClauseCands built for live clause `clause`
// as the clause's conversion (record, written form and marks). False, changing nothing, when the
// item or the clause does not exist or the written form would pass the composition's limit.
bool ChooseCandidate(CHenkanContext& ctx, CHenkanEngine& engine, int clause, int item);

// Commits every clause of the composition: the learning pass runs over them (at most 30) and the
// composition is cleared. Returns the learning pass's result (1 learnt, 0 failed); an empty
// composition gives 1 without a pass.
int CommitComposition(CHenkanContext& ctx, CHenkanEngine& engine);

// The typo check the instance runs when a conversion step asks for it: the corrected conversion
// replaces the live clauses when the check found one. Returns the result block's clause count
// (0 nothing corrected, -1 a correction was refused, otherwise the clauses taken).
int RunTypoCheck(CHenkanContext& ctx, CHenkanEngine& engine);

// Takes the clauses of the typo result block into the live part; false when there are none.
bool TakeTypoResult(CHenkanContext& ctx, const TYPORESULT& block);

}  // namespace ovra::core
