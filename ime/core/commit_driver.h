// Choosing a candidate and committing clauses, the way the engine instance does around the
// core: the chosen candidate becomes the clause's conversion and the clause is marked for
// learning; a commit is the one entry that the instance and the console converter share for
// what the core does when text leaves the composition (learning, the ら correction of the
// proofreading, the result area, the clause checker, the recent phrases, the topic statistics).
#pragma once

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

// Takes item `item` of the candidate list that ListClauseCands built for live clause `clause`
// as the clause's conversion (record, written form and marks). False, changing nothing, when the
// item or the clause does not exist or the written form would pass the composition's limit.
bool ChooseCandidate(CHenkanContext& ctx, CHenkanEngine& engine, int clause, int item);

// What a commit does besides moving the clauses into the result area.
enum CommitWork : unsigned {
  kCommitLearn = 0x01,  // the learning pass over the committed clauses
};

// Commits the first n clauses of the composition, counted from its start (fixed clauses first;
// n < 0 or past the last clause: all of them), in this order:
//   1. with kCommitLearn, the learning pass over them (at most 30); when it succeeds the learnt
//      character groups go back into the context's settings word;
//   2. the proofreading's ら correction on each of them (when its option asks for it);
//   3. the result area takes them: reading, attributes, typed keys, written form, boundaries,
//      clause records, per-clause rows and annotation texts; the clause checker drops them;
//      they leave the composition, whose remaining clauses move to its front with their marks
//      (the focus is then 0);
//   4. the recent phrases of the sentence analyser take them, a sentence at a time;
//   5. when the context analysis option (optContextAnalysis) is 1, their topic and unit codes go
//      into the topic statistics.
// learnCount limits the learning pass to the first clauses (the instance learns only those it
// converted, not the plain clauses it appends for reading left unconverted); < 0: all n.
// Returns the learning pass's result (1 learnt, 0 failed), 1 when it did not run.
int CommitClauses(CHenkanContext& ctx, CHenkanEngine& engine, int n, unsigned work, int learnCount = -1);

// Step 4 of a commit on its own, for a result laid in the result area by other means (a reading
// committed as displayed): the recent phrases take it a sentence at a time.
void AddRecentPhrases(const CHenkanContext& ctx, CHenkanEngine& engine);

// The typo check the instance runs when a conversion step asks for it: the corrected conversion
// replaces the live clauses when the check found one. Returns the result block's clause count
// (0 nothing corrected, -1 a correction was refused, otherwise the clauses taken).
int RunTypoCheck(CHenkanContext& ctx, CHenkanEngine& engine);

// Takes the clauses of the typo result block into the live part; false when there are none.
bool TakeTypoResult(CHenkanContext& ctx, const TYPORESULT& block);

}  // namespace ovra::core
