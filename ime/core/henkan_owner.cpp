/*
 * Supplies the default behaviour behind the owner interface. Errors and messages are held as
 * simple latches, and an accumulated clause is copied into histClause with histClauseState telling
 * readers whether it is usable. Typed keys go through the virtual nTypedToYomi into local buffers
 * and reach the request only once the result is known to fit.
 */
#include "ime/core/henkan_owner.h"

#include <algorithm>
#include <cstring>

#include "ime/core/henkan_context.h"

namespace ovra::core {

// Any non-negative code, 0 included, blocks later ones until TakePendingError: after 5 then 7, the
// caller gets 5.
void CHenkanOwnerBase::SetPendingError(int code) {
  if (pendingError < 0) pendingError = code;
}

// A call while messages are off does not use up the single showing.
void CHenkanOwnerBase::ShowEngineMessage(int number) {
  if (messageShown || !messagesOn) return;
  messageShown = true;
  shownMessage = number;
}

int CHenkanOwnerBase::TakePendingError() {
  const int e = pendingError;
  pendingError = -1;
  return e;
}

void CHenkanOwnerBase::LoadClauseAsCurrent(CHenkanContext& ctx, int n) { LoadAccClauseSnapshot(ctx, n); }

void LoadAccClauseSnapshot(CHenkanContext& ctx, int n) {
  if (n < 0 || n >= ctx.nAccBunsetsu || n >= 100) {
    // histClause keeps its earlier contents here, so state 0 alone marks it as not loaded.
    ctx.histClauseState = 0;
    return;
  }
  const BUNSETSUREC& rec = ctx.aAccBunsetsu[n];
  JOINCLAUSE& jc = ctx.histClause;
  std::memset(&jc, 0, sizeof(jc));
  const int y0 = ctx.awAccYomiEnd[n];
  const int y1 = ctx.awAccYomiEnd[n + 1];
  int yl = std::clamp(y1 - y0, 0, kMaxCarriedYomi);
  // A range outside the 200-byte reading becomes an empty reading, and the copies then start at
  // offset 0 instead of the bad one.
  if (y0 < 0 || y0 + yl > 200) yl = 0;
  std::memcpy(jc.yomi, ctx.abAccYomi + (yl ? y0 : 0), size_t(yl));
  std::memcpy(jc.yomiAttr, ctx.abAccYomiAttr + (yl ? y0 : 0), size_t(yl));
  jc.yomiLen = uint8_t(yl);
  const int h0 = ctx.awAccHyokiEnd[n] / 2;
  const int h1 = ctx.awAccHyokiEnd[n + 1] / 2;
  // 64 units fill 128 of the 130 bytes, leaving a zero unit from the memset as terminator.
  const int hl = std::clamp(h1 - h0, 0, 64);
  if (h0 >= 0 && h0 + hl <= 100) std::memcpy(jc.hyoki, ctx.wAccHyoki + h0, size_t(hl) * 2);
  jc.flags = rec.flags;
  jc.headHyokiLen = rec.headHyokiLen;
  jc.tailYomiLen = rec.tailYomiLen;
  jc.attr = rec.attr;
  ctx.histClauseKind = rec.bunClass;
  ctx.histClauseSub = rec.srcByte;
  ctx.histClauseState = (rec.flags & kBunHistoryMask) ? 2 : 1;
}

}  // namespace ovra::core

namespace ovra::core {

bool IHenkanOwner::bTypedToYomi(TYPEDKEYS& req) {
  req.outYomiLen = 0;
  req.outKeysUsed = 0;
  constexpr int kKeys = 300, kYomi = 256;
  if (!req.keys || req.count <= 0 || req.count > kKeys) return false;
  // The owner's reading may run longer than the 120 bytes a request holds: convert into room of
  // our own and refuse what does not fit rather than cut a reading short.
  static const uint8_t kZero[kKeys] = {};
  uint8_t yomi[kYomi], attr1[kYomi], attr2[kYomi];
  int16_t map[kYomi + 2];
  int16_t yomiLen = 0, used = 0;
  // Three finished keys give 0x8003; the limit of 300 keeps the count clear of bit 15.
  const uint16_t count = uint16_t(req.count | (req.finish ? 0x8000 : 0));
  const int r = nTypedToYomi(req.keys, req.keyAttr1 ? req.keyAttr1 : kZero,
                             req.keyAttr2 ? req.keyAttr2 : kZero, count, yomi, attr1, attr2,
                             &yomiLen, &used, map);
  if (r < 0 || yomiLen <= 0 || yomiLen > 120) return false;
  for (int i = 0; i < yomiLen; ++i) {
    // The left neighbour is the byte before replacement, not the one already written to outYomi.
    const uint8_t left = i == 0 ? req.prevChar : yomi[i - 1];
    req.outYomi[i] = left ? nAutoReplaceMark(left, yomi[i]) : yomi[i];
    req.outAttr1[i] = attr1[i];
    req.outAttr2[i] = attr2[i];
    req.outMap[i] = map[i];
  }
  req.outMap[yomiLen] = used;
  req.outYomiLen = yomiLen;
  req.outKeysUsed = used;
  return true;
}

void IHenkanOwner::ResetClauseMarks(CHenkanContext& ctx) {
  std::memset(ctx.awMark, 0, sizeof(ctx.awMark));
  std::memset(ctx.abMark, 0, sizeof(ctx.abMark));
  // Must follow the clearing above, which would wipe these 30 default marks.
  std::memset(ctx.abMark, uint8_t(ctx.markValue), 30);
  std::memset(ctx.learn.abReviewLen, 0, sizeof(ctx.learn.abReviewLen));
  if (ctx.learn.carryMode) ctx.learn.carryMode = uint8_t(ctx.learn.carryMode & ~kCarryPairStart);
}

}  // namespace ovra::core
