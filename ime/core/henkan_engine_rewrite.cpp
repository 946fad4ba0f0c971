// Clause rewriting of the re-analysis: a clause takes the chosen candidate's written form and
// keeps its own tail, its record takes the candidate's id, attributes, relation codes and extra
// data, and the context's change log notes what changed and with which partner, so that the
// rest of the system (notes, learning, the review) knows the clause was re-analysed. The
// written text of a conversion stays below 200 bytes, and so does the change log's text area.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "ime/core/henkan_engine.h"
#include "ime/core/sentence_analyzer.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

int CHenkanEngine::nLogEnd() const {
  const CHenkanContext& c = *pContext;
  int end = 0;
  for (int j = 0; j < 101; ++j) {
    if (c.abPerBunsetsu[cl::kKind][j])
      end = std::max(end, c.abPerBunsetsu[cl::kPartnerStart][j] + c.abPerBunsetsu[cl::kPartnerLen][j]);
  }
  return end;
}

int CHenkanEngine::nApplyPair() {
  const CANDENTRY* le = CacheEntry(leftEntry);
  const CANDENTRY* re = CacheEntry(rightEntry);
  if (!le || !re) return 2;
  if (raLeftMode == 2 && le->attr[9] > 1 && (le->attr[10] & 0x80)) return 2;
  int level = raRuleLevel;
  PAIRRESULT& L = pairResult[1];
  PAIRRESULT& R = pairResult[2];
  FillResultRec(&L, leftEntry, rightEntry);
  FillResultRec(&R, rightEntry, leftEntry);
  if (level == 3) {
    // The user's own record of the pair may object to it (the pair was corrected before).
    const bool any = bPairTest(L.written, R.written, 1) || bPairTest(L.written, R.written, 2) ||
                     bPairTest(R.written, L.written, 1) || bPairTest(R.written, L.written, 2);
    if (!any) {
      raBestLevel = 3;
    } else {
      if (raBestLevel) return 2;
      level = 2;
      raBestLevel = 2;
    }
  } else {
    raBestLevel = int16_t(level);
  }
  int ly = 0, ry = 0;
  const uint8_t* lyomi = pClauseYomi(raLeft, &ly);
  const uint8_t* ryomi = pClauseYomi(raRight, &ry);
  const bool left = bRewriteClause(raLeft, raRight, lyomi, raSeg[0], L, raLeftMode, false);
  const bool right = bRewriteClause(raRight, raLeft, ryomi, raSeg[1], R, raRightMode, true);
  return (left || right) ? 1 : 2;
}

int CHenkanEngine::nApplyFrame() {
  PAIRRESULT& X = raResult[0];
  PAIRRESULT& Y = raResult[1];
  PAIRRESULT& A = raResult[2];
  FillResultRec(&X, raArgCand[0], raPredCand);
  FillResultRec(&Y, raArgCand[1], raPredCand);
  FillResultRec(&A, raPredCand, raArgCand[1]);
  const int xn = Units(X.written, 81), yn = Units(Y.written, 81);
  if (xn + yn < 63) {
    // The predicate's partner is both arguments, the lower first.
    const bool xFirst = std::u16string_view(X.written, size_t(xn)) <= std::u16string_view(Y.written, size_t(yn));
    const char16_t* a = xFirst ? X.written : Y.written;
    const char16_t* b = xFirst ? Y.written : X.written;
    const int an = xFirst ? xn : yn, bn = xFirst ? yn : xn;
    std::memset(A.partner, 0, sizeof(A.partner));
    std::memcpy(A.partner, a, size_t(an) * 2);
    A.partner[an] = u'＋';
    std::memcpy(A.partner + an + 1, b, size_t(bn) * 2);
  }
  bool args = false;
  raLeftPolicy = 2;
  const int x = raLeft, y = raRight, p = raPred;
  auto isOverride = [&](int i) {
    return pAnalyzer && (pAnalyzer->flags & 0x08) && pAnalyzer->overrideClause == i;
  };
  int n = 0;
  if (x >= raS && !isOverride(x) &&
      bRewriteClause(x, p, pClauseYomi(x, &n), raSeg[1], X, raArgModes[1], false)) {
    args = true;
  }
  if (y >= raS && !isOverride(y) &&
      bRewriteClause(y, p, pClauseYomi(y, &n), raSeg[2], Y, raArgModes[2], false)) {
    args = true;
  }
  if (bRewriteClause(p, y, pClauseYomi(p, &n), raSeg[0], A, raArgModes[0], true)) return 1;
  return args ? 1 : 2;
}

bool CHenkanEngine::bRewriteClause(int i, int p, const uint8_t* yomi, const SEGREC& seg,
                                   const PAIRRESULT& r, int mode, bool head) {
  CHenkanContext& c = *pContext;
  CLAUSEMARK* mark = i >= 0 && i < kMarkRecords ? &raMarks[i] : nullptr;
  const int dist = head ? i - p : p - i;
  if (!head && raLeftPolicy == 1) {
    // The left clause keeps its analysis; it was only verified.
    if (checkKind == 6 && mark) mark->dist = uint8_t(dist);
    return false;
  }
  if (i < raS || !yomi) return false;
  PAIRRESULT taken = r;
  if (head && pAnalyzer) {
    // While the sentence analyser tries a phrase it has the last word on the candidate, and the
    // partner text it logs is marked as its own.
    WORDATTR attr;
    std::memcpy(attr.b, taken.attr, sizeof(attr.b));
    if (!pAnalyzer->bAcceptCandidate(attr)) return false;
    taken.partner[64] = 0;
    if (!pAnalyzer->bMarkCandidate(taken.partner)) return false;
  }
  // The new written form: the candidate's own text and the clause's tail in kana.
  char16_t text[66] = {};
  const int own = std::min(Units(taken.written, 81), 64);
  std::memcpy(text, taken.written, size_t(own) * 2);
  const int tl = seg.len() - seg.head();
  int units = own;
  if (tl > 0) units += nYomiToKana(yomi + seg.head(), tl, text + own, 64 - own, 0, 1);
  units = std::min(units, 64);
  text[units] = 0;
  int oldUnits = 0;
  if (!pClauseHyoki(i, &oldUnits)) return false;
  const int oldBytes = oldUnits * 2, newBytes = units * 2;
  if (c.nFixedHyokiLen + c.nHyokiLen - oldBytes + newBytes >= kMaxHyokiBytes) return false;
  const int partner = Units(taken.partner, 65);
  if (nLogEnd() + 2 * own + 2 * partner >= cl::kTextBytes) return false;
  if (bPairTest(taken.written, taken.partner, 1)) {
    LogClauseChange(i, taken, cl::kRefused);
    return false;
  }
  if (checkKind == 6 && mark) mark->dist = uint8_t(dist);
  const BUNSETSUREC* rec = GetClauseRec(i);
  const bool headChanged =
      rec && (rec->headHyokiLen != 2 * own || [&] {
        int hl = 0;
        const char16_t* h = pClauseHyoki(i, &hl);
        return !h || std::memcmp(h, taken.written, size_t(std::min(hl, own)) * 2) != 0;
      }());
  if (mode == 2) SwapAltRecord(i);
  ReplaceClauseHyoki(i, text, oldBytes, newBytes);
  LogClauseChange(i, taken, cl::kRewritten);
  StoreClauseRec(i, taken, 2 * own);
  if (head) {
    const int j = c.nFocus + i - raK;
    if (j >= 0 && j <= 100) {
      uint8_t& f = c.abPerBunsetsu[cl::kFlags][j];
      f = uint8_t(f & ~(cl::kAnalyzerActive | cl::kHeadChanged));
      if (AnalyzerActive(pAnalyzer)) {
        f |= cl::kAnalyzerActive;
        if (headChanged) f |= cl::kHeadChanged;
      }
    }
  }
  ++nRewrites;
  return true;
}

bool CHenkanEngine::bApplyCandidate(int clause, int mode, const PAIRRESULT& cand) {
  SEGREC seg;
  const uint8_t* yomi = nullptr;
  int stem = 0;
  if (!bBuildClauseSeg(clause, mode, &seg, &yomi, &stem)) return false;
  const int16_t kind = checkKind;
  checkKind = 0;  // no pair under trial: no pair distance to note
  const bool ok = bRewriteClause(clause, clause, yomi, seg, cand, mode, true);
  checkKind = kind;
  return ok;
}

void CHenkanEngine::SwapAltRecord(int i) {
  BUNSETSUREC* a = GetClauseRec(i);
  BUNSETSUREC* b = GetAltClauseRec(i);
  if (!a || !b) return;
  std::swap(*a, *b);
}

void CHenkanEngine::ReplaceClauseHyoki(int i, const char16_t* text, int oldBytes, int newBytes) {
  CHenkanContext& c = *pContext;
  const int j = i - raK;
  const int n = c.nBunsetsu;
  if (j < 0 || j >= n) return;
  const int d = newBytes - oldBytes;
  const int start = c.pHyokiEnd[j];
  const int end = c.pHyokiEnd[j + 1];
  if (start < 0 || end < start || end > c.nHyokiLen || c.nHyokiLen + d > kMaxHyokiBytes) return;
  if (d != 0) {
    if (j + 1 < n) {
      std::memmove(reinterpret_cast<uint8_t*>(c.pHyoki) + end + d, reinterpret_cast<uint8_t*>(c.pHyoki) + end,
                   size_t(c.nHyokiLen - end));
    }
    for (int k = j + 1; k <= n; ++k) c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k] + d);
  }
  std::memcpy(reinterpret_cast<uint8_t*>(c.pHyoki) + start, text, size_t(std::max(newBytes, 0)));
  c.nHyokiLen = int16_t(c.nHyokiLen + d);
}

void CHenkanEngine::LogClauseChange(int i, const PAIRRESULT& r, int kind) {
  CHenkanContext& c = *pContext;
  const int j = c.nFocus + i - raK;
  if (i < raK || j < 0 || j > 100) return;
  uint8_t(*row)[101] = c.abPerBunsetsu;
  const int own = 2 * Units(r.written, 64);
  const int partner = 2 * Units(r.partner, 64);
  const int newSize = own + partner;
  int place = 0, oldSize = 0;
  if (row[cl::kKind][j]) {
    place = row[cl::kTextStart][j];
    oldSize = row[cl::kOwnLen][j] + row[cl::kPartnerLen][j];
  } else {
    for (int k = j - 1; k >= 0; --k) {
      if (row[cl::kKind][k]) {
        place = row[cl::kPartnerStart][k] + row[cl::kPartnerLen][k];
        break;
      }
    }
  }
  const int e = nLogEnd();
  if (place + newSize + (e - place - oldSize) > cl::kTextBytes) return;
  if (place < e && oldSize != newSize) {
    const int from = place + oldSize;
    if (from < e) std::memmove(c.abAnnotation + place + newSize, c.abAnnotation + from, size_t(e - from));
  }
  row[cl::kKind][j] = uint8_t(kind);
  row[cl::kFlags][j] = 0;
  row[cl::kTextStart][j] = uint8_t(place);
  row[cl::kPartnerStart][j] = uint8_t(place + own);
  row[cl::kOwnLen][j] = uint8_t(own);
  row[cl::kPartnerLen][j] = uint8_t(partner);
  std::memcpy(c.abAnnotation + place, r.written, size_t(own));
  std::memcpy(c.abAnnotation + place + own, r.partner, size_t(partner));
  const int shift = newSize - oldSize;
  for (int k = j + 1; k <= 100 && shift; ++k) {
    if (!row[cl::kKind][k]) continue;
    row[cl::kTextStart][k] = uint8_t(row[cl::kTextStart][k] + shift);
    row[cl::kPartnerStart][k] = uint8_t(row[cl::kPartnerStart][k] + shift);
  }
}

void CHenkanEngine::StoreClauseRec(int i, const PAIRRESULT& r, int headBytes) {
  BUNSETSUREC* rec = GetClauseRec(i);
  if (!rec) return;
  rec->headHyokiLen = uint8_t(headBytes);
  rec->flags = r.candId;
  std::memcpy(rec->attr.b, r.attr, sizeof(rec->attr.b));
  // The record holds 12 bytes of relation codes and 18 of extra data; the lengths stored are
  // the bytes actually copied, so no reader runs past what the record holds.
  const uint32_t codeLen = r.codeLen, extraLen = r.extraLen;  // packed fields, read by value
  const uint32_t codes = std::min<uint32_t>(codeLen, sizeof(rec->extra1));
  std::memset(rec->extra1, 0, sizeof(rec->extra1));
  std::memcpy(rec->extra1, r.codes, codes);
  rec->extra1Len = uint8_t(codes);
  uint32_t extra = std::min<uint32_t>(extraLen, sizeof(rec->extra2));
  extra -= extra % 3;
  std::memset(rec->extra2, 0, sizeof(rec->extra2));
  std::memcpy(rec->extra2, r.extra, extra);
  rec->extra2Len = uint8_t(extra);
}

}  // namespace ovra::core
