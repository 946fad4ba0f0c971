#include "ime/core/henkan_owner.h"

#include <algorithm>
#include <cstring>

#include "ime/core/henkan_context.h"

namespace ovra::core {

void CHenkanOwnerBase::SetPendingError(int code) {
  if (pendingError < 0) pendingError = code;
}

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
    ctx.histClauseState = 0;
    return;
  }
  const BUNSETSUREC& rec = ctx.aAccBunsetsu[n];
  JOINCLAUSE& jc = ctx.histClause;
  std::memset(&jc, 0, sizeof(jc));
  const int y0 = ctx.awAccYomiEnd[n];
  const int y1 = ctx.awAccYomiEnd[n + 1];
  int yl = std::clamp(y1 - y0, 0, kMaxCarriedYomi);
  if (y0 < 0 || y0 + yl > 200) yl = 0;
  std::memcpy(jc.yomi, ctx.abAccYomi + (yl ? y0 : 0), size_t(yl));
  std::memcpy(jc.yomiAttr, ctx.abAccYomiAttr + (yl ? y0 : 0), size_t(yl));
  jc.yomiLen = uint8_t(yl);
  const int h0 = ctx.awAccHyokiEnd[n] / 2;
  const int h1 = ctx.awAccHyokiEnd[n + 1] / 2;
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
