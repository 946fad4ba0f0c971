/*
 * Puts a chosen candidate into a live clause, moves leading clauses from the composition to the
 * result area, and replaces live clauses with a typo correction. In a commit, learning,
 * proofreading and the checker run before the move, and the recent phrases after it, because they
 * read the result area. Written-form offsets count bytes while the text is stored in 16-bit units,
 * hence the halving. Some arrays are indexed from the first live clause, others from the start of
 * the composition, nFocus clauses earlier.
 */
#include "ime/core/commit_driver.h"

#include <algorithm>
#include <cstring>

#include "ime/core/cand_records.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/core_alloc.h"
#include "ime/core/sentence_analyzer.h"

namespace ovra::core {

bool ChooseCandidate(CHenkanContext& c, CHenkanEngine& engine, int clause, int item) {
  if (clause < 0 || clause >= c.nBunsetsu || item < 0 || item >= c.nCand) return false;
  const CANDITEM* it = engine.Item(item);
  const CANDITEM* first = engine.Item(0);
  if (!it || !first || !engine.bItemTextOk(*it)) return false;
  // Returns before the learning marks are set, so keeping item 0 is not recorded as a choice.
  if (item == 0) return true;  // the clause as converted
  char16_t text[kItemMaxChars + 2];
  const int units = engine.nItemFullText(item, text);
  if (units <= 0) return false;
  const int h0 = c.pHyokiEnd[clause], h1 = c.pHyokiEnd[clause + 1];
  const int y0 = c.pYomiEnd[clause], y1 = c.pYomiEnd[clause + 1];
  if (h0 < 0 || h1 < h0 || h1 > c.nHyokiLen || y1 < y0) return false;
  // A clause at bytes 4 to 8 that takes 3 units gets newBytes 6 and delta 2: the text after it
  // moves from byte 8 to byte 10, and each later boundary grows by 2.
  const int oldBytes = h1 - h0, newBytes = 2 * units;
  const int delta = newBytes - oldBytes;
  if (c.nFixedHyokiLen + c.nHyokiLen + delta > kMaxHyokiBytes) return false;
  // The written form of the clauses after it moves by the difference.
  std::memmove(c.pHyoki + (h0 + newBytes) / 2, c.pHyoki + h1 / 2, size_t(c.nHyokiLen - h1));
  // Copied only after the tail has moved; a longer text would otherwise overwrite the start of the
  // next clause.
  std::memcpy(c.pHyoki + h0 / 2, text, size_t(newBytes));
  for (int k = clause + 1; k <= c.nBunsetsu; ++k) c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k] + delta);
  c.nHyokiLen = int16_t(c.nHyokiLen + delta);

  BUNSETSUREC& b = c.pBunsetsu[clause];
  b.headHyokiLen = it->writtenBytes;
  b.tailYomiLen = std::min<uint8_t>(it->uncovered, uint8_t(y1 - y0));
  b.flags = it->flags & ~kItemAlternative;
  std::memcpy(b.attr.b, it->attr, sizeof(b.attr.b));
  b.bunClass = it->classByte;
  b.midLen = it->inflLen;
  b.extra1Len = uint8_t(std::min<int>(it->extraLen, 12));
  // The extra bytes lie in the pool directly behind the item's written text, the layout
  // SeedClauseCand also uses.
  std::memcpy(b.extra1, c.pCandPool + it->textOffset + it->writtenBytes, b.extra1Len);
  b.extra2Len = 0;

  // What the learning pass reads of the choice.
  const int k = c.nFocus + clause;
  // The mark rows count from the composition start and hold 30 clauses; a later clause still takes
  // the candidate but gets no mark.
  if (k < 30) {
    const bool kind = (b.flags & ~kItemAlternative) == kItemPlain;
    c.awMark[k] = int16_t(c.awMark[k] | (kind ? 0x0200 : 0x0100) | 0x1000);
    // Records how much reading item 0 covered, not the new choice: 6 bytes with 2 uncovered give
    // 4. It comes from first because b has already been overwritten.
    c.abMark[30 + k] = uint8_t(std::max(0, (y1 - y0) - first->uncovered));
  }
  return true;
}

namespace {

bool IsSentenceEnd(uint8_t b) { return b == '!' || b == '?' || b == '.' || b == 0xA1; }
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// The typed-key position of reading position y of the live part (the next mapped key at or
// after it, the key count at the end).
int KeyAt(const CHenkanContext& c, int y) {
  // Negative entries have no key and are passed over: with entries 0, -1, 1, position 1 yields key
  // 1.
  for (int i = y; i < c.nYomiLen; ++i) {
    if (c.pYomiToKey[i] >= 0) return std::min<int>(c.pYomiToKey[i], c.nKeyLen);
  }
  return c.nKeyLen;
}

// Moves per-clause entries [n, size) down to [0, size - n) and fills the vacated ones.
template <typename T>
void ShiftDown(T* row, int size, int n, T fill) {
  // Without this, n = 35 on a 30-entry row would give a size of -5, which becomes huge as a
  // size_t.
  if (n >= size) {
    std::fill(row, row + size, fill);
    return;
  }
  std::memmove(row, row + n, sizeof(T) * size_t(size - n));
  std::fill(row + size - n, row + size, fill);
}

// The first n clauses of the composition into the result area; the rest moves to the front.
void MoveClausesToResult(CHenkanContext& c, int n) {
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);  // boundaries counted from the composition start
  const int total = c.nBunsetsu;
  // Each cut is limited by what the composition holds and by the result area's capacity, which
  // bounds the copies below. The written cut is also made even, so no 16-bit unit is split.
  const int ye = std::clamp<int>(c.pYomiEnd[n], 0, std::min<int>(c.nYomiLen, kMaxYomi));
  const int he = std::clamp<int>(c.pHyokiEnd[n], 0, std::min<int>(c.nHyokiLen, kMaxHyokiBytes)) & ~1;
  const int ke = std::clamp(KeyAt(c, ye), 0, kMaxKeys);
  c.nResultBunsetsu = int16_t(n);
  c.nResultYomiLen = int16_t(ye);
  c.nResultKeyLen = int16_t(ke);
  c.nResultHyokiLen = int16_t(he);
  std::memcpy(c.abResultYomi, c.pYomi, size_t(ye));
  c.abResultYomi[ye] = 0;
  std::memcpy(c.abResultYomiAttr, c.pYomiAttr, size_t(ye));
  std::memcpy(c.abResultKeys, c.pKeys, size_t(ke));
  std::memcpy(c.wResultHyoki, c.pHyoki, size_t(he));
  c.wResultHyoki[he / 2] = 0;
  // n clauses have n + 1 boundaries, the last being the end of the text.
  for (int i = 0; i <= n; ++i) {
    c.awResultYomiEnd[i] = int16_t(std::clamp<int>(c.pYomiEnd[i], 0, ye));
    c.awResultHyokiEnd[i] = int16_t(std::clamp<int>(c.pHyokiEnd[i], 0, he));
  }
  std::memcpy(c.aResultBunsetsu, c.pBunsetsu, sizeof(BUNSETSUREC) * size_t(n));
  for (int k = 0; k < 6; ++k) std::memcpy(c.abResultPerBunsetsu[k], c.abPerBunsetsu[k], size_t(n));
  std::memcpy(c.abResultAnnotation, c.abAnnotation, sizeof(c.abResultAnnotation));

  // What is left moves to the front. The annotation texts stay where they are, so the text
  // starts of the remaining clauses stay valid.
  const int restYomi = c.nYomiLen - ye, restKeys = c.nKeyLen - ke, restHyoki = c.nHyokiLen - he;
  // If reading remains beyond the last clause, the composition survives with no clauses and just
  // that reading.
  if (n >= total && restYomi <= 0) {
    c.ClearComposition();
    return;
  }
  std::memmove(c.pYomi, c.pYomi + ye, size_t(restYomi) + 1);
  std::memmove(c.pYomiAttr, c.pYomiAttr + ye, size_t(restYomi));
  std::memmove(c.pYomiAttr2, c.pYomiAttr2 + ye, size_t(restYomi));
  // Keys are renumbered from the cut: with ke = 3, entry 5 becomes 2, while a negative entry stays
  // as it is.
  for (int i = 0; i <= restYomi; ++i) {
    const int16_t k = c.pYomiToKey[i + ye];
    c.pYomiToKey[i] = k >= 0 ? int16_t(std::max(0, k - ke)) : k;
  }
  std::memmove(c.pKeys, c.pKeys + ke, size_t(std::max(0, restKeys)));
  std::memmove(c.pHyoki, c.pHyoki + he / 2, size_t(std::max(0, restHyoki)));
  const int rest = total - n;
  // Boundaries 0, 4, 7, 10 with n = 1 become 0, 3, 6.
  for (int i = 0; i <= rest; ++i) {
    c.pYomiEnd[i] = int16_t(c.pYomiEnd[i + n] - ye);
    c.pHyokiEnd[i] = int16_t(c.pHyokiEnd[i + n] - he);
  }
  std::memmove(c.pBunsetsu, c.pBunsetsu + n, sizeof(BUNSETSUREC) * size_t(rest));
  std::memmove(c.aAltBunsetsu, c.aAltBunsetsu + n, sizeof(BUNSETSUREC) * size_t(rest));
  for (int k = 0; k < 6; ++k) ShiftDown<uint8_t>(c.abPerBunsetsu[k], kMaxBunsetsu + 1, n, 0);
  ShiftDown<int16_t>(c.awMark, 30, n, 0);
  // The first 30 entries of abMark form a row that rests at markDefault; the rows of 101 behind it
  // start at 30, 131 and 232 and rest at 0.
  ShiftDown<uint8_t>(c.abMark, 30, n, uint8_t(c.markDefault));
  for (int r = 0; r < 3; ++r) ShiftDown<uint8_t>(c.abMark + 30 + r * 101, 101, n, 0);
  ShiftDown<uint8_t>(c.learn.abSrc, 30, n, 0);
  ShiftDown<uint8_t>(c.learn.abReviewLen, 30, n, 0);
  c.nBunsetsu = int16_t(rest);
  c.nYomiLen = int16_t(restYomi);
  c.nKeyLen = int16_t(std::max(0, restKeys));
  c.nHyokiLen = int16_t(std::max(0, restHyoki));
  // Step positions follow the reading; one that lay before the cut becomes 0.
  c.nStepPos = int16_t(std::max(0, c.nStepPos - ye));
  c.nStepRestart = int16_t(std::max(0, c.nStepRestart - ye));
  c.nStepYomiLen = int16_t(std::max(0, c.nStepYomiLen - ye));
}

}  // namespace

// The recent phrases take the result a sentence at a time; a full stop after a digit is a
// decimal point, not the end of a sentence.
void AddRecentPhrases(const CHenkanContext& c, CHenkanEngine& engine) {
  if (!engine.pAnalyzer) return;
  CRecentPhrases& ring = engine.pAnalyzer->phrases;
  const int n = std::min<int>(c.nResultBunsetsu, kMaxBunsetsu);
  int first = 0;
  for (int k = 0; k < n; ++k) {
    CLAUSESPAN s;
    // A skipped clause does not move first, so it stays inside the range handed over next.
    if (!c.bResultSpan(k, &s) || s.nYomi() <= 0) continue;
    const uint8_t last = c.abResultYomi[s.y1 - 1];
    // The digit must be in the same clause: a clause holding only a full stop ends the sentence
    // whatever precedes it.
    const bool decimal = last == '.' && s.nYomi() >= 2 && IsDigit(c.abResultYomi[s.y1 - 2]);
    if (IsSentenceEnd(last) && !decimal) {
      ring.AddFromResult(first, k + 1);
      first = k + 1;
    }
  }
  // Clauses after the last sentence end form a final phrase; with 5 clauses and an end in the
  // second, the ranges are 0 to 2 and 2 to 5.
  if (first < n) ring.AddFromResult(first, n);
}

int CommitClauses(CHenkanContext& c, CHenkanEngine& engine, int n, unsigned work, int learnCount) {
  const int total = c.nFocus + c.nBunsetsu;
  if (n < 0 || n > total) n = total;
  if (learnCount < 0 || learnCount > n) learnCount = n;
  int result = 1;
  if ((work & kCommitLearn) && learnCount > 0) {
    result = engine.nLearnResult(learnCount);
    if (result) c.ApplyCharGroupFlags();
  }
  // k counts from the composition start, so this must precede the move, which renumbers the
  // remaining clauses.
  for (int k = 0; k < n; ++k) engine.nProofread(3, k, nullptr);
  if (engine.pChecker) engine.pChecker->DropHead(n);
  MoveClausesToResult(c, n);
  AddRecentPhrases(c, engine);
  if (c.optContextAnalysis == 1) engine.UpdateSentenceStats();
  return result;
}

bool TakeTypoResult(CHenkanContext& c, const TYPORESULT& b) {
  const int n = std::min<int>(b.count, kMaxBunsetsu - c.nFocus);
  const int hl = b.hyokiLen;
  if (n <= 0 || hl < 0 || (hl & 1) || c.nFixedHyokiLen + hl > kMaxHyokiBytes) return false;
  for (int k = 0; k < n; ++k) {
    // With 2 fixed clauses, k = 0 writes pBunsetsu[0] but aAltBunsetsu[2].
    c.pBunsetsu[k] = b.rec[k];
    c.aAltBunsetsu[c.nFocus + k] = b.alt[k];
    c.pYomiEnd[k] = b.yomiStart[k];
    c.pHyokiEnd[k] = b.hyokiStart[k];
    for (int a = 0; a < 6; ++a) c.abPerBunsetsu[a][c.nFocus + k] = b.log[a][k];
  }
  c.pYomiEnd[0] = 0;
  c.pHyokiEnd[0] = 0;
  // The correction does not replace the reading, so its last boundary may not pass the current
  // reading's end.
  c.pYomiEnd[n] = int16_t(std::clamp<int>(b.yomiStart[n], 0, c.nYomiLen));
  c.pHyokiEnd[n] = int16_t(hl);
  std::memcpy(c.pHyoki, b.hyoki, size_t(hl));
  std::memcpy(c.abAnnotation, b.logText, sizeof(c.abAnnotation));
  c.nBunsetsu = int16_t(n);
  c.nHyokiLen = int16_t(hl);
  return true;
}

int RunTypoCheck(CHenkanContext& c, CHenkanEngine& engine) {
  c.typoMode = 1;
  engine.nTypoCorrect();
  auto* block = static_cast<TYPORESULT*>(c.pTypoResult);
  int count = 0;
  if (block) {
    count = block->count;
    // A negative count passes through to the caller; a positive one that cannot be taken becomes
    // 0.
    if (count > 0 && !TakeTypoResult(c, *block)) count = 0;
    // The block has been copied by now; clearing the pointer keeps the context from holding freed
    // memory.
    CoreFree(block);
    c.pTypoResult = nullptr;
  }
  return count;
}

}  // namespace ovra::core
