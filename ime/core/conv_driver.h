// The conversion loop around the engine, as the engine instance runs it: at most 100 steps, each
// step's flag word choosing what happens next, every produced clause taken into the live clause
// table within the composition limits (100 clauses, 200 written bytes). The passes that the flag
// word can ask for beyond taking clauses belong to other parts of the core and run only when a
// hook is set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

struct ConvertHooks {
  std::function<void()> typo;        // flag 0x40
  std::function<void()> reanalyze;   // flag 0x80
  std::function<void()> review;      // flag 0x08
  bool checks = false;               // after the loop: clause notes and proofreading
};

struct ConvertStats {
  int steps = 0;
  int clausesTaken = 0;
  int clausesDropped = 0;  // produced but over the composition limits
  bool done = false;       // the engine reported the end of the reading
};

// The clause record of the clause the last step produced (its step clause fields).
void StepClauseRecord(const CHenkanContext& ctx, BUNSETSUREC* rec);

// Publishes the live clauses in the context's pointer block for the re-analysis and the review.
void PublishRefinePointers(CHenkanContext& ctx);

// The hooks the engine instance sets for the refinement passes: the re-analysis (flag 0x80),
// followed by the sentence analyser's rescan when its option is on, and the clause review
// (flag 0x08), each with the pointers it reads published in the context.
ConvertHooks RefineHooks(CHenkanContext& ctx, CHenkanEngine& engine);

// Takes the step clause into the live clause table (appending); false when it did not fit.
bool TakeStepOutput(CHenkanContext& ctx, CHenkanEngine& engine);

// The length of the particle the live reading begins with when a conversion may hold it as a
// clause of its own (nothing fixed or focused before it), else 0.
int LeadParticleSplitLength(const CHenkanContext& ctx);
// After a conversion of the whole reading: whether holding the leading particle of length m is
// worth a second conversion (the first clause is not already the particle, nor a number or a
// conjunction or adverb that begins with the particle's kana).
bool LeadParticleSplitWorthTrying(const CHenkanContext& ctx, int m);
// Whether the first clause of a conversion is hiragana that reaches past the particle of length
// m (a stretch no word was found for: のねの for の値の).
bool FirstClauseUnread(const CHenkanContext& ctx, int m);
// After the second conversion: whether its clause after the held particle is an adnominal
// (この, その), which the whole reading's first word may have taken in (箱の for はこの).
bool AdnominalAfterParticle(const CHenkanContext& ctx);
// After the second conversion: whether it loses against the whole reading's, which had the given
// clause count and written length (more clauses, or a text longer by more than two characters).
bool LeadParticleSplitLoses(const CHenkanContext& ctx, int clauses, int writtenBytes);
// The first clause of a conversion of a reading that begins with a particle of length m: where it
// ends, how many clauses the conversion made, and the cost class of its head word when that head
// took the particle's kana into it (-1 otherwise; a head the word list does not rank
// counts as kUnknownLeadWordCost).
struct LeadWord {
  int end = 0;
  int clauses = 0;
  int cost = -1;
  bool ranked = false;  // the cost is the word list's, not kUnknownLeadWordCost
  bool alone = false;   // the head is the whole reading, nothing attached
  bool verb = false;    // the head is a verb
  // the head reaches past the particle's kana and the clause after it is no word of one kana
  bool longer = false;
  // the head is the name of a place as common as the well-known cities and sights, of the
  // particle's kana (奈良) or with の after it (博多の)
  bool place = false;
};
constexpr int kUnknownLeadWordCost = 150;
LeadWord LeadWordOf(const CHenkanContext& ctx, int m);
// After the conversion with the particle held: whether it reads the stretch of `whole`'s first
// clause as the particle and one word far more common than the word that took the particle in
// (は|異なります against 箱となります, は|他の against 旗の), the rest of the reading alike.
bool LeadParticleWordWins(const CHenkanContext& ctx, int m, const LeadWord& whole);
// After the conversion with the particle held, when it needs no more clauses than `whole`:
// whether the word that took the particle's kana is far more common than the word after the
// held particle (画面|上で against が|免状で, 文字|参照が against も|持参証が).
bool LeadWordKeepsItsKana(const CHenkanContext& ctx, int m, const LeadWord& whole);

// After a conversion of the whole live reading that begins with the particle of length m: the
// conversion with the particle held as a clause of its own, made by `convert` from the start of
// the reading; the context is left with the one that wins (the whole reading's is made again
// when the split loses).
void ChooseLeadParticleSplit(CHenkanContext& ctx, int m, const std::function<void()>& convert);

// Converts the whole live reading of the context. The engine is reset first.
ConvertStats ConvertAll(CHenkanContext& ctx, CHenkanEngine& engine, const ConvertHooks* hooks = nullptr);

// After a conversion, as the engine instance does: the clause note checker starts again from
// the converted clauses, checks them, and the proofreading checks the sentence (and pairs the
// brackets before it). Returns 1 when a note or a message was filed.
int CheckSentence(CHenkanContext& ctx, CHenkanEngine& engine);

// The comment text of live clause i (proofreading messages, then notes, a line each); empty
// when it has none.
std::u16string ClauseComment(const CHenkanContext& ctx, const CHenkanEngine& engine, int clause);

// The live clauses as text: their written forms joined, or with "|" between them.
std::u16string LiveText(const CHenkanContext& ctx, bool boundaries);

// Makes live clause `clause` as converted the only item of the context's candidate list (the
// first item of every list); false when the clause does not exist.
bool SeedClauseCand(CHenkanContext& ctx, int clause);

// Lists the candidates of live clause `clause` into the context's candidate list, as the engine
// instance does when the user opens the list: the clause as converted is the first item, then
// the dictionary's words and the other forms. Returns the number of items (0 when the clause
// does not exist or its reading cannot be analysed).
int ListClauseCands(CHenkanContext& ctx, CHenkanEngine& engine, int clause);

// Item i of the list just built, as it would be shown: its written form followed by the kana of
// the reading it does not cover. Empty when there is no such item.
std::u16string CandText(const CHenkanContext& ctx, const CHenkanEngine& engine, int i);

}  // namespace ovra::core
