// The comment texts of the clauses of a conversion: proofreading messages and dictionary notes,
// shown by the comment window and the composition next to their clause.
//
// All clauses share one 201-unit buffer. Clause i's text runs from start entry i to start entry
// i + 1; entry 100 is always the end of all text. A clause's text is its proofreading messages
// (one a line, lines separated by U+000A) followed, when both exist, by one line feed and the
// dictionary notes; the proofreading length counts the messages and that separator.
//
// Limits: all texts together at most 200 units, one clause's text at most 80. An insertion that
// would pass a limit is shortened to what fits and refused when fewer than 2 units would fit; a
// refused insertion leaves the buffer as it was. Nothing is allocated.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

class CBunsetsuTextStore {
 public:
  static constexpr int kTextUnits = 200;   // all clause texts together
  static constexpr int kClauseUnits = 80;  // one clause's text
  static constexpr int kClauses = 100;

  CBunsetsuTextStore(CHenkanContext* context, CHenkanEngine* engine, uint32_t value);
  virtual ~CBunsetsuTextStore() = default;
  CBunsetsuTextStore(const CBunsetsuTextStore&) = delete;
  CBunsetsuTextStore& operator=(const CBunsetsuTextStore&) = delete;

  // Drops the dictionary-note part of a clause's text (the messages stay); the checker also
  // forgets the notes it filed for the clause. Returns what the removal applied (0 nothing).
  virtual int ForgetClause(int clause);
  // Files one note of a clause (word comments and trademark notes here): 1 to go on with the
  // next note, 0 to stop; *result becomes 1 when something was stored or replaced.
  virtual int bOnNote(int clause, const dic::DICNOTEREC& note, bool firstCheck, int* result);

  // The clause's note part (after the messages), null when the clause has no text.
  const char16_t* pGetNoteText(int clause) const;
  // Units of the note part (never negative); 0 without text.
  int nGetNoteLength(int clause) const;
  // Units of the proofreading part; 0 without text, outside the sentence or for a negative index.
  int nGetKouseiLength(int clause) const;

  // Replaces the clause's notes by the text (forgetting the notes first).
  bool bSetNoteText(int clause, const char16_t* text);
  // Appends a note line; true on success or when the line is there already, false when it does
  // not fit.
  bool bAppendNoteText(int clause, const char16_t* text);
  // Puts a proofreading message line in front; true on success or when the line is there.
  bool bAppendKouseiText(int clause, const char16_t* text);
  // Opens (count > 0) or closes (count < 0) a gap of |count| units at position; the count
  // applied (shortened to the limits) or 0 when refused.
  int nMoveText(int clause, int position, int count);
  // Removes count units from position.
  int nRemoveText(int clause, int position, int count);
  // After the first n clauses were committed: forgets their texts and renumbers the rest.
  void DropHeadText(int n);
  // The store's part of the checker's reset from a clause on (0 everything, 100 and above
  // nothing).
  void ResetTextFrom(int clause);

  // Start offset and length of a clause's text (length 0 when it has none).
  int nTextStart(int clause) const;
  int nTextLength(int clause) const;
  bool bHasText(int clause) const { return nTextLength(clause) > 0; }
  // End of all text.
  int nTextEnd() const { return awReplaceStart[kClauses]; }
  // The clause after the last clause of the sentence (the clauses before the conversion's first
  // clause count to it).
  int nSentenceEnd() const;

  CHenkanContext* pContext;
  CHenkanEngine* pEngine;
  uint32_t nValue;

  char16_t wReplace[kTextUnits + 1] = {};
  int16_t awReplaceStart[kClauses + 1] = {};
  int16_t awReplacePending[kClauses] = {};

 protected:
  // A line equal to text[0, n) among the lines of wReplace[from, to).
  bool bFindLine(int from, int to, const char16_t* text, int n) const;
  // A message line in front of the clause's text, or a note line at its end; 1 on success or
  // when the line is there already, 0 when it does not fit.
  int nInsertLine(int clause, const char16_t* text, bool message);
};

}  // namespace ovra::core
