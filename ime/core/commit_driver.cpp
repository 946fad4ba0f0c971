#include "ime/core/commit_driver.h"

#include <algorithm>
#include <cstring>

#include "ime/core/cand_records.h"
#include "ime/core/core_alloc.h"

namespace ovra::core {

bool ChooseCandidate(CHenkanContext& c, CHenkanEngine& engine, int clause, int item) {
  if (clause < 0 || clause >= c.nBunsetsu || item < 0 || item >= c.nCand) return false;
  const CANDITEM* it = engine.Item(item);
  const CANDITEM* first = engine.Item(0);
  if (!it || !first || !engine.bItemTextOk(*it)) return false;
  if (item == 0) return true;  // the clause as converted
  char16_t text[kItemMaxChars + 2];
  const int units = engine.nItemFullText(item, text);
  if (units <= 0) return false;
  const int h0 = c.pHyokiEnd[clause], h1 = c.pHyokiEnd[clause + 1];
  const int y0 = c.pYomiEnd[clause], y1 = c.pYomiEnd[clause + 1];
  if (h0 < 0 || h1 < h0 || h1 > c.nHyokiLen || y1 < y0) return false;
  const int oldBytes = h1 - h0, newBytes = 2 * units;
  const int delta = newBytes - oldBytes;
  if (c.nFixedHyokiLen + c.nHyokiLen + delta > kMaxHyokiBytes) return false;
  // The written form of the clauses after it moves by the difference.
  std::memmove(c.pHyoki + (h0 + newBytes) / 2, c.pHyoki + h1 / 2, size_t(c.nHyokiLen - h1));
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
  std::memcpy(b.extra1, c.pCandPool + it->textOffset + it->writtenBytes, b.extra1Len);
  b.extra2Len = 0;

  // What the learning pass reads of the choice.
  const int k = c.nFocus + clause;
  if (k < 30) {
    const bool kind = (b.flags & ~kItemAlternative) == kItemPlain;
    c.awMark[k] = int16_t(c.awMark[k] | (kind ? 0x0200 : 0x0100) | 0x1000);
    c.abMark[30 + k] = uint8_t(std::max(0, (y1 - y0) - first->uncovered));
  }
  return true;
}

int CommitComposition(CHenkanContext& c, CHenkanEngine& engine) {
  const int total = c.nFocus + c.nBunsetsu;
  int result = 1;
  if (total > 0) {
    for (int k = 0; k < std::min(total, 30); ++k) c.learn.abSrc[k] = 1;
    result = engine.nLearnResult(total);
    if (result) c.ApplyCharGroupFlags();
  }
  c.ClearComposition();
  return result;
}

bool TakeTypoResult(CHenkanContext& c, const TYPORESULT& b) {
  const int n = std::min<int>(b.count, kMaxBunsetsu - c.nFocus);
  const int hl = b.hyokiLen;
  if (n <= 0 || hl < 0 || (hl & 1) || c.nFixedHyokiLen + hl > kMaxHyokiBytes) return false;
  for (int k = 0; k < n; ++k) {
    c.pBunsetsu[k] = b.rec[k];
    c.aAltBunsetsu[c.nFocus + k] = b.alt[k];
    c.pYomiEnd[k] = b.yomiStart[k];
    c.pHyokiEnd[k] = b.hyokiStart[k];
    for (int a = 0; a < 6; ++a) c.abPerBunsetsu[a][c.nFocus + k] = b.log[a][k];
  }
  c.pYomiEnd[0] = 0;
  c.pHyokiEnd[0] = 0;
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
    if (count > 0 && !TakeTypoResult(c, *block)) count = 0;
    CoreFree(block);
    c.pTypoResult = nullptr;
  }
  return count;
}

}  // namespace ovra::core
