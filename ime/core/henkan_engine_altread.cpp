// Converting an alternative reading for the typo correction: the corrected reading is converted
// again from the window clause on, with the clause before the window as left context, and each
// clause produced is appended to the typo result block within its limits (100 clauses, 200
// written bytes; change-log entries for fewer than 20 clauses and 200 bytes of their texts).
#include <algorithm>
#include <cstring>

#include "ime/core/conv_driver.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

namespace {
constexpr int kMaxLoggedClauses = 20;
}  // namespace

// Every limit is tested before the first write, so a refused clause leaves the block untouched.
// The written form is counted in bytes of 16-bit units, hence an odd or empty length is refused.
bool CHenkanEngine::bAppendTypoClause() {
  CHenkanContext& c = *pContext;
  TYPORESULT& b = *TypoBlock();
  const int k = b.count;
  const int hl = c.nStepHyokiLen;
  if (k < 0 || k >= kMaxBunsetsu || hl <= 0 || (hl & 1) || b.hyokiLen + hl > kMaxHyokiBytes)
    return false;
  StepClauseRecord(c, &b.rec[k]);
  b.alt[k] = c.stepAlt;
  std::memcpy(b.hyoki + b.hyokiLen, c.wStepHyoki, size_t(hl));
  b.hyokiLen = int16_t(b.hyokiLen + hl);
  // The terminator is one 16-bit unit, thus two zero bytes; the second is dropped when the text
  // fills the buffer to its last byte.
  b.hyoki[b.hyokiLen] = 0;
  if (b.hyokiLen + 1 < int(sizeof(b.hyoki))) b.hyoki[b.hyokiLen + 1] = 0;
  const int start = b.yomiStart[k];
  // Entry k + 1 is both this clause's end and the next one's start. Clamping keeps the starts from
  // running backwards: with start 4, a step position of 3 is stored as 4.
  b.yomiStart[k + 1] = int16_t(std::clamp<int>(c.nStepPos, start, c.nYomiLen));
  b.hyokiStart[k + 1] = b.hyokiLen;
  // The clause's annotation, while the log has room.
  for (int a = 0; a < 6; ++a) b.log[a][k] = 0;
  if (c.stepAnnoKind) {
    int logged = 0, used = 0;
    for (int j = 0; j < k; ++j) {
      if (b.log[0][j]) {
        ++logged;
        used = std::max(used, b.log[2][j] + b.log[4][j]);
        // Rows 2 and 3 hold the offsets of the two texts and rows 4 and 5 their lengths, so the
        // largest sum is the first free byte. Texts of 6 and 4 bytes at 0 and 6 give 10.
        used = std::max(used, b.log[3][j] + b.log[5][j]);
      }
    }
    const int l1 = c.stepAnnoLen1, l2 = c.stepAnnoLen2;
    // An annotation without room is left out of the log, while the clause itself is still
    // appended.
    if (logged < kMaxLoggedClauses && used + l1 + l2 < int(sizeof(b.logText))) {
      b.log[0][k] = c.stepAnnoKind;
      b.log[1][k] = c.stepAnnoFlags;
      b.log[2][k] = uint8_t(used);
      b.log[3][k] = uint8_t(used + l1);
      b.log[4][k] = uint8_t(l1);
      b.log[5][k] = uint8_t(l2);
      std::memcpy(b.logText + used, c.wStepAnno1, size_t(l1));
      std::memcpy(b.logText + used + l1, c.wStepAnno2, size_t(l2));
    }
  }
  b.count = int16_t(k + 1);
  return true;
}

// Returns true only if the reset succeeded, every clause was appended and the last one ends
// exactly at the end of the reading. The arguments name the first clause to replace and its
// reading offset; clauses before it stay in the block.
bool CHenkanEngine::bConvertAltReading(int start, int clause) {
  CHenkanContext& c = *pContext;
  TYPORESULT* b = TypoBlock();
  if (!b || start < 0 || start > c.nYomiLen || clause < 0 || clause > c.nBunsetsu) return false;
  // What the conversion of the composition had, put back afterwards.
  const int16_t joinYomi = c.nJoinYomi, joinHead = c.nJoinHeadYomi, convMode = c.convMode;
  // Each context field overwritten directly below must be saved here and restored at the end.
  const int16_t histState = c.histClauseState, editState = c.editClauseState;
  const JOINCLAUSE editClause = c.editClause;
  const uint32_t joinAllowed = c.fJoinAllowed;
  const int16_t stepType = c.nStepType, stepPos = c.nStepPos, stepRestart = c.nStepRestart,
                stepLen = c.nStepYomiLen;
  c.nJoinYomi = c.nJoinHeadYomi = 0;
  c.fJoinAllowed = 0;
  b->count = int16_t(clause);
  // New text starts where the kept clauses end. With clause 2 and pHyokiEnd[2] at 12, the next 6
  // bytes go to 12 to 17.
  b->hyokiLen = int16_t(std::clamp<int>(c.pHyokiEnd[clause], 0, kMaxHyokiBytes));
  b->yomiStart[clause] = int16_t(start);
  b->hyokiStart[clause] = b->hyokiLen;
  uint8_t cls = 0, src = 0;
  if (clause > 0) {
    const BUNSETSUREC& prev = c.pBunsetsu[clause - 1];
    JOINCLAUSE& jc = c.editClause;
    std::memset(&jc, 0, sizeof(jc));
    const int y0 = c.pYomiEnd[clause - 1], y1 = c.pYomiEnd[clause];
    const int h0 = c.pHyokiEnd[clause - 1], h1 = c.pHyokiEnd[clause];
    const int yl = y1 - y0;
    if (yl > kMaxCarriedYomi || yl < 0 || y0 < 0) {
      c.editClauseState = 0;
    } else {
      std::memcpy(jc.yomi, c.pYomi + y0, size_t(yl));
      std::memcpy(jc.yomiAttr, c.pYomiAttr + y0, size_t(yl));
      jc.yomiLen = uint8_t(yl);
      // The offsets are bytes but the copy counts units: 4 and 10 give 3 units, taken from unit 2.
      const int units = std::clamp((h1 - h0) / 2, 0, 65);
      if (h0 >= 0) std::memcpy(jc.hyoki, c.pHyoki + h0 / 2, size_t(units) * 2);
      jc.flags = prev.flags;
      jc.headHyokiLen = prev.headHyokiLen;
      jc.tailYomiLen = prev.tailYomiLen;
      jc.attr = prev.attr;
      c.editClauseState = (prev.flags & 0x6000000u) ? 2 : 1;
    }
    cls = prev.bunClass;
    src = prev.srcByte;
  }
  if (c.convMode == 2) c.convMode = 0;
  bool allFit = false;
  c.nStepType = 1;
  altReadClauses = int16_t(clause);
  if (nResetHenkan(0)) {
    nResetHenkan(1, cls, src);
    c.nStepPos = int16_t(start);
    c.nStepRestart = int16_t(start);
    c.nStepYomiLen = c.nYomiLen;
    allFit = true;
    for (int i = 0; i < kMaxStepIterations; ++i) {
      c.nStepType = 1;
      const int flags = nHenkanStep();
      // Appending comes before the done test, because one step may report both a clause and the
      // end.
      if ((flags & kStepClause) && !bAppendTypoClause()) allFit = false;
      if (flags & kStepDone) break;
    }
    if (b->yomiStart[b->count] != c.nYomiLen) allFit = false;
    // This reset runs ahead of the restore, so the saved values are the last ones written.
    nResetHenkan(0);
  }
  altReadClauses = -1;
  c.nJoinYomi = joinYomi;
  c.nJoinHeadYomi = joinHead;
  c.convMode = convMode;
  c.histClauseState = histState;
  c.editClauseState = editState;
  c.editClause = editClause;
  c.fJoinAllowed = joinAllowed;
  c.nStepType = stepType;
  c.nStepPos = stepPos;
  c.nStepRestart = stepRestart;
  c.nStepYomiLen = stepLen;
  return allFit;
}

}  // namespace ovra::core
