/*
 * Keeps the texts of 100 clauses packed in one buffer, with a start offset per clause and a count
 * of its message part. Inserting and removing both go through nMoveText, which shifts the text
 * behind the position and the starts of the later clauses; the message counts are left to its
 * callers. A start or end outside the buffer makes nTextLength report no text. Dropping committed
 * clauses moves text, starts and counts down together.
 */
#include "ime/core/bunsetsu_text_store.h"

#include <algorithm>
#include <cstring>

#include "ime/core/henkan_context.h"

namespace ovra::core {

namespace {

int TextUnits(const char16_t* text) {
  if (!text) return 0;
  int n = 0;
  // No line may be longer than a clause's whole text; a longer one is shortened by the move.
  while (n < CBunsetsuTextStore::kClauseUnits + 1 && text[n]) ++n;
  return n;
}

}  // namespace

CBunsetsuTextStore::CBunsetsuTextStore(CHenkanContext* context, CHenkanEngine* engine,
                                       uint32_t value)
    : pContext(context), pEngine(engine), nValue(value) {}

int CBunsetsuTextStore::nSentenceEnd() const {
  if (!pContext) return kClauses;
  return std::clamp(pContext->nFocus + pContext->nBunsetsu, 0, kClauses);
}

int CBunsetsuTextStore::nTextStart(int clause) const {
  if (clause < 0 || clause >= kClauses) return -1;
  const int s = awReplaceStart[clause];
  return s < 0 || s > kTextUnits ? -1 : s;
}

int CBunsetsuTextStore::nTextLength(int clause) const {
  const int s = nTextStart(clause);
  if (s < 0) return 0;
  const int e = awReplaceStart[clause + 1];
  if (e < s || e > kTextUnits) return 0;
  return e - s;
}

// Compares whole lines: among the lines ab and cd the text cd is found, a lone c is not.
bool CBunsetsuTextStore::bFindLine(int from, int to, const char16_t* text, int n) const {
  for (int i = from; i < to;) {
    int end = i;
    while (end < to && wReplace[end] != u'\n') ++end;
    if (end - i == n && std::memcmp(wReplace + i, text, size_t(n) * 2) == 0) return true;
    i = end + 1;
  }
  return false;
}

// The next clause's text follows without a terminator, so read only nGetNoteLength units; with
// messages alone the pointer is at the clause's end.
const char16_t* CBunsetsuTextStore::pGetNoteText(int clause) const {
  if (!bHasText(clause)) return nullptr;
  const int p = std::clamp<int>(awReplacePending[clause], 0, nTextLength(clause));
  return wReplace + nTextStart(clause) + p;
}

int CBunsetsuTextStore::nGetNoteLength(int clause) const {
  const int len = nTextLength(clause);
  if (len == 0) return 0;
  return std::max(0, len - std::max<int>(awReplacePending[clause], 0));
}

int CBunsetsuTextStore::nGetKouseiLength(int clause) const {
  if (clause < 0 || clause >= nSentenceEnd()) return 0;
  const int len = nTextLength(clause);
  if (len == 0) return 0;
  return std::clamp<int>(awReplacePending[clause], 0, len);
}

// The position is an offset into the whole buffer; when closing a gap it is the end of the units
// that vanish, and what follows is moved over them.
int CBunsetsuTextStore::nMoveText(int clause, int position, int count) {
  const int end = nTextEnd();
  if (count == 0 || end < 0 || end > kTextUnits || position < 0 || position > end) return 0;
  const int len = nTextLength(clause);
  if (count > 0) {
    // A gap shortened to the limits must still take two units (a character and its line feed).
    if (end + count > kTextUnits) {
      count = kTextUnits - end;
      if (count < 2) return 0;
    }
    if (len + count > kClauseUnits) {
      // A clause of 75 units asked to take 10 gets 5.
      count = kClauseUnits - len;
      if (count < 2) return 0;
    }
  } else if (position + count < 0 || len + count < 0) {
    return 0;
  }
  // The terminator after the end of all text moves with it.
  std::memmove(wReplace + position + count, wReplace + position, size_t(end - position + 1) * 2);
  if (count < 0) std::fill(wReplace + end + count + 1, wReplace + end + 1, char16_t(0));
  if (clause >= 0 && clause < kClauses) {
    // The clause's own start stays, so a gap opened right there belongs to this clause and not to
    // the one before.
    for (int k = clause + 1; k <= kClauses; ++k) awReplaceStart[k] = int16_t(awReplaceStart[k] + count);
  }
  return count;
}

int CBunsetsuTextStore::nRemoveText(int clause, int position, int count) {
  // Removing 3 units at 10 moves the text from 13 on and returns -3: the result is negative on
  // success.
  return nMoveText(clause, position + count, -count);
}

int CBunsetsuTextStore::nInsertLine(int clause, const char16_t* text, bool message) {
  const int n = TextUnits(text);
  if (n == 0) return 1;
  const int s = nTextStart(clause);
  if (s < 0) return 0;
  const int len = nTextLength(clause);
  if (len == 0) {
    // The clause's first line.
    const int gap = nMoveText(clause, s, n);
    if (gap == 0) return 0;
    std::memcpy(wReplace + s, text, size_t(gap) * 2);
    awReplacePending[clause] = int16_t(message ? gap : 0);
    return 1;
  }
  const int p = std::clamp<int>(awReplacePending[clause], 0, len);
  // A line already in its part is not stored twice.
  if (message ? bFindLine(s, s + p, text, n) : bFindLine(s + p, s + len, text, n)) return 1;
  // Messages go in front, each followed by a line feed; notes go at the end, each after one.
  const int at = message ? s : s + len;
  // The extra unit is the line feed; when the gap is shortened, gap - 1 units of text go in and
  // the line feed is kept.
  const int gap = nMoveText(clause, at, n + 1);
  if (gap == 0) return 0;
  if (message) {
    std::memcpy(wReplace + at, text, size_t(gap - 1) * 2);
    wReplace[at + gap - 1] = u'\n';
    // Message XY put before note AB gives XY, line feed, AB and a count of 3, the separator
    // included.
    awReplacePending[clause] = int16_t(p + gap);
  } else {
    wReplace[at] = u'\n';
    std::memcpy(wReplace + at + 1, text, size_t(gap - 1) * 2);
    // Messages alone end without a separator; the one written now belongs to them.
    if (p == len) awReplacePending[clause] = int16_t(p + 1);
  }
  return 1;
}

bool CBunsetsuTextStore::bAppendNoteText(int clause, const char16_t* text) {
  return nInsertLine(clause, text, false) != 0;
}

bool CBunsetsuTextStore::bAppendKouseiText(int clause, const char16_t* text) {
  return nInsertLine(clause, text, true) != 0;
}

int CBunsetsuTextStore::ForgetClause(int clause) {
  const int len = nTextLength(clause);
  if (len == 0) return 0;
  const int s = nTextStart(clause);
  const int p = std::clamp<int>(awReplacePending[clause], 0, len);
  if (p == len) return 0;
  if (p == 0) return nRemoveText(clause, s, len);
  // The notes go with the line feed in front of them.
  const int r = nRemoveText(clause, s + p - 1, len - p + 1);
  // With XY, line feed, AB the count was 3; the last 3 units went, leaving XY and a count of 2.
  if (r != 0) awReplacePending[clause] = int16_t(p - 1);
  return r;
}

bool CBunsetsuTextStore::bSetNoteText(int clause, const char16_t* text) {
  // The call is virtual, so a derived class can drop its own records too; the old notes are gone
  // even when the new text is refused.
  ForgetClause(clause);
  return bAppendNoteText(clause, text);
}

int CBunsetsuTextStore::bOnNote(int clause, const dic::DICNOTEREC& note, bool firstCheck,
                                int* result) {
  (void)clause;
  (void)note;
  (void)firstCheck;
  (void)result;
  return 1;
}

void CBunsetsuTextStore::ResetTextFrom(int clause) {
  if (clause <= 0) {
    std::memset(wReplace, 0, sizeof(wReplace));
    std::memset(awReplaceStart, 0, sizeof(awReplaceStart));
    std::memset(awReplacePending, 0, sizeof(awReplacePending));
    return;
  }
  if (clause >= kClauses) return;
  const int start = std::clamp<int>(awReplaceStart[clause], 0, kTextUnits);
  std::fill(wReplace + start, wReplace + kTextUnits + 1, char16_t(0));
  // Equal starts make the cleared clauses empty, while the texts before them keep their place.
  for (int k = clause + 1; k <= kClauses; ++k) awReplaceStart[k] = int16_t(start);
  std::fill(awReplacePending + clause, awReplacePending + kClauses, int16_t(0));
}

void CBunsetsuTextStore::DropHeadText(int n) {
  // The context must still count the n committed clauses here, because end - n is taken as the
  // number of clauses left.
  const int end = nSentenceEnd();
  if (n >= end) {
    ResetTextFrom(0);
    return;
  }
  if (n < 1) return;
  const int b = std::clamp<int>(awReplaceStart[n], 0, kTextUnits);
  const int textEnd = std::clamp<int>(nTextEnd(), b, kTextUnits);
  if (b > 0) {
    std::memmove(wReplace, wReplace + b, size_t(textEnd - b + 1) * 2);
    std::fill(wReplace + textEnd - b + 1, wReplace + kTextUnits + 1, char16_t(0));
  }
  // Starts 0, 3, 5, 9 with n = 2 give b = 5 and new starts 0, 4. Going upward reads each entry
  // before it is overwritten.
  for (int k = 0; k + n <= kClauses; ++k) awReplaceStart[k] = int16_t(std::max(0, awReplaceStart[k + n] - b));
  for (int k = kClauses - n + 1; k <= kClauses; ++k) awReplaceStart[k] = int16_t(textEnd - b);
  for (int k = 0; k + n < kClauses; ++k) awReplacePending[k] = awReplacePending[k + n];
  for (int k = kClauses - n; k < kClauses; ++k) awReplacePending[k] = 0;
  // Here n is below end, so this clears from clause 1 or later, not the whole store.
  ResetTextFrom(end - n);
}

}  // namespace ovra::core
