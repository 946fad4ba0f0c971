/*
 * Lines up the committed clauses and the composition's clauses as one run of positions and edits
 * the written text of the latter. Go turns a position into a record and pointers into the
 * context's buffers, without copying. The getters for other positions and the write routine move
 * the view with Go and then return to the position they found. Both replacement methods end in
 * bWriteHyoki, which shifts the text behind the clause and corrects the boundaries.
 */
#include "ime/core/bunsetsu_iter.h"

#include <algorithm>
#include <cstring>

#include "ime/core/henkan_context.h"

namespace ovra::core {

namespace {

// A clause's range [a, b) in a table of boundaries, checked against the text it indexes.
bool Range(int a, int b, int limit, int* outA, int* outB) {
  if (a < 0 || b < a || b > limit) return false;
  *outA = a;
  *outB = b;
  return true;
}

}  // namespace

CBunsetsuIter::CBunsetsuIter(CHenkanContext* context, CHenkanEngine* engine)
    : ctx_(context), engine_(engine) {
  // Both counts are taken once, while Go reads nFocus and the tables anew, so build a new iterator
  // when clauses are added or committed.
  nPrev_ = std::clamp<int>(ctx_->nAccBunsetsu, 0, 100);
  nEnd_ = std::clamp<int>(ctx_->nFocus + ctx_->nBunsetsu, 0, kMaxBunsetsu);
}

CBunsetsuIter::CBunsetsuIter(CHenkanContext* context, CHenkanEngine* engine, int position)
    : CBunsetsuIter(context, engine) {
  Go(position);
}

int CBunsetsuIter::nFirst() const { return ctx_->nFocus; }

BUNSETSUREC* CBunsetsuIter::pClauseRec(CHenkanContext* c, int clause) {
  if (!c || clause < 0 || clause >= c->nFocus + c->nBunsetsu || clause >= kMaxBunsetsu) return nullptr;
  return &c->aBunsetsu[clause];
}

void CBunsetsuIter::Go(int i) {
  i_ = i;
  // Everything loaded is cleared first, so a position out of range or with bad bounds leaves a
  // null record and zero lengths.
  rec_ = nullptr;
  yomi_ = yomiAttr_ = nullptr;
  hyoki_ = nullptr;
  yomiLen_ = hyokiBytes_ = yomiStart_ = 0;
  CHenkanContext& c = *ctx_;
  int y0 = 0, y1 = 0, h0 = 0, h1 = 0;
  if (i < 0 || i >= nTotal()) return;
  if (i < nPrev_) {
    CLAUSESPAN s;
    if (!c.bAccSpan(i, &s)) return;
    y0 = s.y0;
    y1 = s.y1;
    h0 = s.h0;
    h1 = s.h1;
    rec_ = &c.aAccBunsetsu[i];
    yomi_ = c.abAccYomi + y0;
    yomiAttr_ = c.abAccYomiAttr + y0;
    hyoki_ = c.wAccHyoki + h0 / 2;
  } else {
    const int k = i - nPrev_;
    const uint8_t* base = c.abYomi + kYomiHeadRoom;
    if (k < c.nFocus) {
      // These tables hold starts here: clause k begins at entry k and ends at entry k + 1, the
      // last one at the fixed length.
      const int ya = c.awYomiEnd[k], yb = k + 1 < c.nFocus ? c.awYomiEnd[k + 1] : c.nFixedYomiLen;
      const int ha = c.awHyokiEnd[k], hb = k + 1 < c.nFocus ? c.awHyokiEnd[k + 1] : c.nFixedHyokiLen;
      if (!Range(ya, yb, c.nFixedYomiLen, &y0, &y1)) return;
      if (!Range(ha, hb, c.nFixedHyokiLen, &h0, &h1)) return;
    } else {
      CLAUSESPAN s;
      if (!c.bLiveSpan(k - c.nFocus, &s)) return;
      // Live spans count from the focus: with a fixed length of 6, a span of 2 to 5 becomes 8 to
      // 11.
      y0 = s.y0 + c.nFixedYomiLen;
      y1 = s.y1 + c.nFixedYomiLen;
      h0 = s.h0 + c.nFixedHyokiLen;
      h1 = s.h1 + c.nFixedHyokiLen;
    }
    rec_ = &c.aBunsetsu[k];
    yomi_ = base + y0;
    yomiAttr_ = c.abYomiAttr + kYomiHeadRoom + y0;
    hyoki_ = c.wHyoki + h0 / 2;
  }
  yomiStart_ = y0;
  yomiLen_ = y1 - y0;
  hyokiBytes_ = (h1 - h0) & ~1;
}

bool CBunsetsuIter::bIsEditable(int i) {
  if (i < nPrev_ || i >= nTotal()) return false;
  const int keep = i_;
  Go(i);
  bool ok = rec_ != nullptr;
  for (int k = 0; ok && k < yomiLen_; ++k) ok = !(yomiAttr_[k] & 0x10);
  Go(keep);
  return ok;
}

// The copied pointer stays usable after the return to the old position, because it leads into the
// context and not into the iterator.
#define OVRA_ITER_AT(type, name, member)  \
  type CBunsetsuIter::name(int i) {        \
    const int keep = i_;                   \
    Go(i);                                 \
    type r = member;                       \
    Go(keep);                              \
    return r;                              \
  }
OVRA_ITER_AT(BUNSETSUREC*, pGetRec, rec_)
OVRA_ITER_AT(int, nGetYomiLen, yomiLen_)
OVRA_ITER_AT(const uint8_t*, pGetYomi, yomi_)
OVRA_ITER_AT(const uint8_t*, pGetYomiAttr, yomiAttr_)
OVRA_ITER_AT(int, nGetHyokiBytes, hyokiBytes_)
OVRA_ITER_AT(const char16_t*, pGetHyoki, hyoki_)
#undef OVRA_ITER_AT

bool CBunsetsuIter::bWriteHyoki(int k, int from, int count, const char16_t* text, int units) {
  CHenkanContext& c = *ctx_;
  if (k < 0 || k >= nEnd_ || units < 0 || from < 0 || count < 0) return false;
  const int keep = i_;
  Go(nPrev_ + k);
  if (!rec_ || 2 * (from + count) > hyokiBytes_) {
    Go(keep);
    return false;
  }
  const int total = c.nFixedHyokiLen + c.nHyokiLen;
  const int h0 = int(hyoki_ - c.wHyoki) * 2 + 2 * from, h1 = h0 + 2 * count;
  // Replacing 2 units at byte 10 by 3 gives h1 14 and delta 2, so the bytes from 14 on move to 16.
  const int delta = 2 * (units - count);
  if (total + delta > kMaxHyokiBytes || h1 > total) {
    Go(keep);
    return false;
  }
  // The written text behind the clause moves, then the new form goes in.
  std::memmove(reinterpret_cast<uint8_t*>(c.wHyoki) + h1 + delta,
               reinterpret_cast<uint8_t*>(c.wHyoki) + h1, size_t(total - h1));
  std::memcpy(reinterpret_cast<uint8_t*>(c.wHyoki) + h0, text, size_t(units) * 2);
  const int newTotal = total + delta;
  std::memset(reinterpret_cast<uint8_t*>(c.wHyoki) + newTotal, 0,
              sizeof(c.wHyoki) - size_t(newTotal));
  if (k < c.nFocus) {
    // A clause before the focus: its successors there and the live text start move.
    for (int j = k + 1; j < c.nFocus; ++j) c.awHyokiEnd[j] = int16_t(c.awHyokiEnd[j] + delta);
    // Live boundaries count from pHyoki, so moving that pointer is enough and their table stays as
    // it is.
    c.nFixedHyokiLen = int16_t(c.nFixedHyokiLen + delta);
    c.pHyoki = c.wHyoki + c.nFixedHyokiLen / 2;
  } else {
    const int j = k - c.nFocus;
    // Boundary j is the clause's own start and stays; the later ones shift, and the last is the
    // live length.
    for (int m = j + 1; m <= c.nBunsetsu; ++m) c.pHyokiEnd[m] = int16_t(c.pHyokiEnd[m] + delta);
    c.nHyokiLen = c.pHyokiEnd[c.nBunsetsu];
  }
  // Loading again matters even at the same position, since the cached length dates from before the
  // move.
  Go(keep);
  return true;
}

bool CBunsetsuIter::bSetHyoki(const char16_t* text, int units) {
  if (i_ < nPrev_ || !rec_ || units < 0 || units > 80) return false;
  return bWriteHyoki(i_ - nPrev_, 0, hyokiBytes_ / 2, text, units);
}

bool CBunsetsuIter::bReplaceClauseHyoki(int clause, const char16_t* text, int units) {
  if (units < 1 || units > 64) return false;
  BUNSETSUREC* rec = pClauseRec(ctx_, clause);
  if (!rec) return false;
  // The word's written form gives way; the kana of its tail stay behind it.
  const int whole = nGetHyokiBytes(nPrev_ + clause) / 2;
  // A head of 3 units with 2 of kana, replaced by 5 units, makes 7 in all and a headHyokiLen of
  // 10.
  const int head = std::min<int>(rec->headHyokiLen / 2, whole);
  if (head + units > 80) return false;
  if (!bWriteHyoki(clause, 0, head, text, units)) return false;
  // The record changes only after the text was written, so a refusal leaves it alone; 64 units
  // give 128, which fits the byte.
  rec->headHyokiLen = uint8_t(2 * units);
  rec->attr.b[6] &= uint8_t(~0x20);
  rec->attr.b[4] |= 0x03;
  rec->attr.b[5] &= 0x0F;
  return true;
}

}  // namespace ovra::core
