// The rule check of the clause review: known misconversions corrected by rule. A rule names a
// reading, the context in which that reading must be written a certain way, and the word
// (search reading, written form, part of speech) that must then stand in the clause. Three
// tables are tried in order: the written-form rules (a particle alone at the start of a
// conversion is a particle, 時 after a number, 際 after a predicate ...), the exclusion rules
// (written forms a reading must not take in a context) and the auxiliary-verb rules (an
// auxiliary after a te-form in kana or kanji, as the user last wrote it).
#include <algorithm>
#include <cstring>
#include <string>

#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Readings as half-width katakana bytes.
#define GA "\xB6\xDE"
#define NI "\xC6"
#define DE "\xC3\xDE"

const REVIEWRULE kHyokiTable[kHyokiRules + 1] = {
    {GA, 1, GA, u"が", 1, 1},
    {NI, 1, NI, u"に", 1, 1},
    {"\xCD", 1, "\xCD", u"へ", 1, 1},
    {"\xC4", 1, "\xC4", u"と", 1, 1},
    {DE, 1, DE, u"で", 1, 1},
    {"\xD6\xD8", 1, "\xD6\xD8", u"より", 1, 1},
    {"\xB6\xD7", 1, "\xB6\xD7", u"から", 1, 1},
    {"\xC9", 1, "\xC9", u"の", 1, 1},
    {"\xCA", 1, "\xCA", u"は", 1, 1},
    {"\xD3", 1, "\xD3", u"も", 1, 1},
    {"\xB7\xC9\xB3", 1, "\xB7\xC9\xB3", u"昨日", 1, 2},
    {"\xBC\xC0\xB2", 3, "\xBC", u"し", 35, 3},
    {"\xBC\xC0", 3, "\xBC", u"し", 35, 3},
    {"\xBC\xDE", 2, "\xBC\xDE", u"時", 22, 4},
    {"\xB6\xB2", 2, "\xB6\xB2", u"回", 22, 5},
    {"\xB6\xDD", 2, "\xB6\xDD", u"巻", 22, 5},
    {"\xB7", 2, "\xB7", u"期", 22, 5},
    {"\xBA\xDE\xB3", 2, "\xBA\xDE\xB3", u"号", 22, 5},
    {"\xBC\xAE\xB3", 2, "\xBC\xAE\xB3", u"章", 22, 5},
    {"\xBC\xDE", 2, "\xBC\xDE", u"次", 22, 5},
    {"\xBC\xDE\xAE\xB3", 2, "\xBC\xDE\xAE\xB3", u"条", 22, 5},
    {"\xBE\xDD", 2, "\xBE\xDD", u"戦", 22, 5},
    {"\xDC", 2, "\xDC", u"話", 22, 5},
    {"\xBC\xDE\xC0\xB2", 2, "\xBC\xDE\xC0\xB2", u"自体", 21, 6},
    {"\xC0\xCB\xDE", 2, "\xC0\xCB\xDE", u"たび", 1, 7},
    {"\xC0\xCB\xDE", 2, "\xC0\xCB\xDE", u"度", 1, 7},
    {"\xBB\xB2", 2, "\xBB\xB2", u"際", 1, 8},
    {"\xCE\xB3", 2, "\xCE\xB3", u"方", 1, 9},
    {"\xB5\xD3\xB2", 3, "\xB5\xD3\xB2", u"思い", 21, 10},
    {"\xBE\xB2\xB6", 3, "\xBE\xB2", u"せい", 1, 11},
    {"\xB7\xC9\xB3", 2, "\xB7\xC9\xB3", u"機能", 21, 12},
    {"\xBA\xC9", 1, "\xBA\xC9", u"この", 15, 13},
    {"\xBF\xC9", 1, "\xBF\xC9", u"その", 15, 13},
    {"\xC4\xDE\xC9", 1, "\xC4\xDE\xC9", u"どの", 15, 13},
    {"\xB9\xDE\xC2", 1, "\xB9\xDE\xC2", u"月", 1, 14},
    {"\xB6", 1, "\xB6", u"火", 1, 14},
    {"\xBD\xB2", 1, "\xBD\xB2", u"水", 21, 14},
    {"\xD3\xB8", 1, "\xD3\xB8", u"木", 1, 14},
    {"\xB7\xDD", 1, "\xB7\xDD", u"金", 21, 14},
    {"\xC4\xDE", 1, "\xC4\xDE", u"土", 21, 14},
    {"\xC6\xC1", 1, "\xC6\xC1", u"日", 1, 14},
    {"\xB5\xBA\xD7\xDA", 3, "\xB5\xBA", u"怒", 30, 15},
    {"\xB2\xB8\xBC\xDE\xB6\xDE\xC5\xB2", 3, "\xB2\xB8\xBC\xDE", u"意気地", 1, 16},
    {"\xB2\xB8\xBC\xDE\xC9\xC5\xB2", 3, "\xB2\xB8\xBC\xDE", u"意気地", 1, 16},
    {"\xBF\xDE\xB3", 2, "\xBF\xDE\xB3", u"増", 21, 17},
    {"\xBF\xDE\xB3\xC6", 1, "\xBF\xDE\xB3", u"増", 21, 17},
    {"\xB9\xDE\xDD", 2, "\xB9\xDE\xDD", u"減", 10, 17},
    {"\xB9\xDE\xDD\xC6", 1, "\xB9\xDE\xDD", u"減", 10, 17},
    {"\xC0\xDE\xB2", 2, "\xC0\xDE\xB2", u"台", 10, 17},
    {"\xC0\xDE\xB2\xC6", 1, "\xC0\xDE\xB2", u"台", 10, 17},
    {"\xB2\xBC\xDE\xAE\xB3", 2, "\xB2\xBC\xDE\xAE\xB3", u"以上", 10, 17},
    {"\xB2\xB6", 2, "\xB2\xB6", u"以下", 10, 17},
    {"\xBF\xDE\xB3\xB6", 2, "\xBF\xDE\xB3\xB6", u"増加", 9, 17},
    {"\xB9\xDE\xDD\xBC\xAE\xB3", 2, "\xB9\xDE\xDD\xBC\xAE\xB3", u"減少", 9, 17},
    {"\xC0\xB2", 2, "\xC0\xB2", u"対", 10, 18},
    {"\xB7\xB6\xDE\xBD\xD9", 3, "\xB7\xB6\xDE", u"気が", 9, 19},
    {"\xB7\xB6\xDE\xBC", 3, "\xB7\xB6\xDE", u"気が", 9, 19},
    {"\xB5\xD3\xB2", 3, "\xB5\xD3", u"思", 31, 20},
    {"\xB2\xD7\xB2", 2, "\xB2\xD7\xB2", u"依頼", 9, 21},
    {"\xB2\xBE\xDE\xDD", 2, "\xB2\xBE\xDE\xDD", u"以前", 1, 22},
    {"\xB6\xBC\xDE\xA6", 3, "\xB6\xBC\xDE", u"家事", 1, 23},
    {"\xCC\xB3\xA6", 3, "\xCC\xB3", u"封", 10, 23},
    {"\xCC\xD8\xA6", 3, "\xCC\xD8", u"振り", 9, 23},
    {"\xB6\xD8\xA6", 3, "\xB6\xD8", u"狩り", 1, 23},
    {"\xDB\xB8\xB6\xDE", 3, "\xDB\xB8\xB6\xDE", u"録画", 9, 24},
    {"\xCB\xDE\xAE\xB3\xB6\xDE", 3, "\xCB\xDE\xAE\xB3\xB6\xDE", u"描画", 9, 24},
    {"\xB9\xDD", 2, "\xB9\xDD", u"件", 1, 25},
    {"", 0, "", u"", 0, 0},
};

const EXCLUSIONRULE kExclusionTable[kExclusionRules + 1] = {
    {"\xB7\xB6\xDA", 3, "\xB7", 23, 101, {u"利", u"効", nullptr}},
    {"\xC4\xDE\xC9\xB8\xD7\xB2", 3, "\xC4\xDE\xC9\xB8\xD7\xB2", 1, 102, {u"殿", nullptr, nullptr}},
    {"\xC4\xDE\xC9\xB8\xDE\xD7\xB2", 3, "\xC4\xDE\xC9\xB8\xDE\xD7\xB2", 1, 102, {u"殿", nullptr, nullptr}},
    {"", 0, "", 0, 0, {nullptr, nullptr, nullptr}},
};

// Pairs: the even entry in kana, the odd one in kanji. The kanji entry of あげれ is 上げれ, so the
// pair switches to kanji with the user, as its partner 上げ does.
const REVIEWRULE kAuxTable[kAuxRules + 1] = {
    {"\xB1\xB9\xDE", 2, "\xB1\xB9\xDE", u"あげ", 33, 201},
    {"\xB1\xB9\xDE", 2, "\xB1\xB9\xDE", u"上げ", 33, 201},
    {"\xB1\xB9\xDE\xDA", 2, "\xB1\xB9\xDE\xDA", u"あげれ", 33, 202},
    {"\xB1\xB9\xDE\xDA", 2, "\xB1\xB9\xDE\xDA", u"上げれ", 33, 202},
    {"\xB8\xC0\xDE\xBB", 2, "\xB8\xC0\xDE\xBB", u"くださ", 30, 203},
    {"\xB8\xC0\xDE\xBB", 2, "\xB8\xC0\xDE\xBB", u"下さ", 30, 203},
    {"\xD5", 2, "\xD5", u"ゆ", 23, 204},
    {"\xD5", 2, "\xD5", u"行", 23, 204},
    {"", 0, "", u"", 0, 0},
};

#undef GA
#undef NI
#undef DE

}  // namespace

const char16_t* CHenkanEngine::pAuxRuleHyoki(int rule) {
  return rule >= 0 && rule < kAuxRules ? kAuxTable[rule].hyoki : nullptr;
}

static const REVIEWRULE* ReviewHyokiRule(int i) {
  return i >= 0 && i < kHyokiRules ? &kHyokiTable[i] : nullptr;
}

// The check -----------------------------------------------------------------------------------

int CHenkanEngine::nReviewRules() {
  if (!bPrepareRuleBlock() || !bRulesApplicable()) return 3;
  if (bTryHyokiRules() || bTryExclusionRules() || bTryAuxRules() || bTryQuoteRule() ||
      bTryBeginRule() || bTryFourRule() || bTryPurposeSuruRule()) return 1;
  return 0;
}

bool CHenkanEngine::bPrepareRuleBlock() {
  REVIEWWINDOW& w = *pReviewWindow;
  RULEBLOCK& b = *pRuleBlock;
  std::memset(&b, 0, sizeof(b));
  const int c = reviewClause;
  ClearView(&w.next);
  if (c + 1 < pContext->nBunsetsu) bBuildView(&w.next, c + 1);
  if (w.pv[1]->state != 3 || w.pv[1]->index != (c > 0 ? c - 1 : raK - 1) ||
      (c == 0) != (w.pv[1]->kind == 3)) {
    bBuildView(w.pv[1], c - 1);
  }
  const REVIEWVIEW& v = *w.pv[0];
  if (v.state != 3 || !v.rec) return false;
  b.headLen = int16_t(BLen(v.head));
  b.tailLen = int16_t(BLen(v.tail));
  if (b.headLen == 0 || v.rec->tailYomiLen != b.tailLen) return false;
  std::memcpy(b.head, v.head, size_t(b.headLen));
  std::memcpy(b.tail, v.tail, size_t(b.tailLen));
  std::memcpy(b.full, v.head, size_t(b.headLen));
  std::memcpy(b.full + b.headLen, v.tail, size_t(b.tailLen));
  b.fullLen = int16_t(b.headLen + b.tailLen);
  int n = 0;
  const char16_t* h = pClauseHyoki(raK + c, &n);
  if (!h || n == 0 || n > 64) return false;  // a form longer than the block is not reviewed
  std::memcpy(b.written, h, size_t(n) * 2);
  b.written[n] = 0;
  b.writtenLen = int16_t(n);
  return true;
}

bool CHenkanEngine::bRulesApplicable() {
  const CHenkanContext& ctx = *pContext;
  const REVIEWWINDOW& w = *pReviewWindow;
  const REVIEWVIEW& v = *w.pv[0];
  if (v.state != 3) return false;
  const BUNSETSUREC& r = *v.rec;
  if (r.flags & 0xBFFE0000u) return false;
  if (nGetChangeKind(raK + reviewClause)) return false;
  if (v.kind == 2) return false;
  if (ctx.convMode == 1) return false;
  if (r.attr.b[10] & 0x20 && r.bunClass == 16 && bNextReady() && (w.next.rec->attr.b[10] & 0x04))
    return false;
  return true;
}

bool CHenkanEngine::bRuleYomiMatches(const char* yomi, int match) const {
  const RULEBLOCK& b = *pRuleBlock;
  const int m = int(std::strlen(yomi));
  switch (match) {
    case 1: return b.fullLen == m && std::memcmp(b.full, yomi, size_t(m)) == 0;
    case 2: return b.headLen == m && std::memcmp(b.head, yomi, size_t(m)) == 0;
    case 3: return b.fullLen >= m && std::memcmp(b.full, yomi, size_t(m)) == 0;
    default: return false;
  }
}

bool CHenkanEngine::bHyokiDiffers(const char16_t* a, const char16_t* b) {
  const int an = Units(a, 0x7FFF), bn = Units(b, 0x7FFF);
  if (!an || !bn) return false;
  // The shorter form is the pattern: related forms begin one another.
  const char16_t* pat = an <= bn ? a : b;
  const char16_t* text = an <= bn ? b : a;
  const int pn = std::min(an, bn);
  return std::memcmp(pat, text, size_t(pn) * 2) != 0;
}

bool CHenkanEngine::bNextReady() const {
  const REVIEWWINDOW& w = *pReviewWindow;
  return reviewClause + 1 < pContext->nBunsetsu && w.next.state == 3 && w.next.rec;
}

bool CHenkanEngine::bPrevReady() const {
  const REVIEWVIEW& p = *pReviewWindow->pv[1];
  if (p.state != 3 || !p.rec) return false;
  if (reviewClause > 0) return p.kind != 3;
  return p.kind == 3 && !(p.rec->flags & 0x04000000u);
}

bool CHenkanEngine::bDateBefore() {
  REVIEWWINDOW& w = *pReviewWindow;
  const int c = reviewClause;
  REVIEWVIEW* q = w.pv[2];
  if (q->state != 3 || q->index != (c >= 2 ? c - 2 : raK + c - 2)) bBuildView(q, c - 2);
  if (q->state != 3 || !q->rec) return false;
  if ((c < 2) != (q->kind == 3)) return false;
  if ((q->rec->attr.b[10] & 0x20) && q->rec->bunClass == 16) return true;
  if (BLen(q->tail)) return false;
  int head = 0;
  const char16_t* h = pViewHead(q, &head);
  return h && head > 0 && h[head - 1] == u'日';
}

bool CHenkanEngine::nRuleCondition(int type, int i) {
  const RULEBLOCK& b = *pRuleBlock;
  const REVIEWWINDOW& w = *pReviewWindow;
  const REVIEWVIEW& V = *w.pv[0];
  const REVIEWVIEW& P = *w.pv[1];
  const REVIEWVIEW& N = w.next;
  const BUNSETSUREC& Rc = *V.rec;
  const uint8_t* rc = Rc.attr.b;  // record byte 16 is rc[10]
  const bool pReady = bPrevReady(), nReady = bNextReady();
  const BUNSETSUREC* Rp = pReady ? P.rec : nullptr;
  const BUNSETSUREC* Rn = nReady ? N.rec : nullptr;
  const int ptl = pReady ? BLen(P.tail) : 0;
  const int phl = pReady ? BLen(P.head) : 0;
  uint8_t pfull[122] = {};
  if (pReady) {
    std::memcpy(pfull, P.head, size_t(phl));
    std::memcpy(pfull + phl, P.tail, size_t(ptl));
  }
  const int pfl = phl + ptl;
  const uint8_t* T = b.tail;
  const int tl = b.tailLen;
  auto prevPred8 = [&] { return Rp && (Rp->attr.b[12] || (Rp->attr.b[11] & 0x02)) && Rp->bunClass == 8; };
  auto prevStrong8 = [&] { return Rp && Rp->attr.b[12] > 3 && Rp->bunClass == 8; };
  auto prevClass8 = [&] { return Rp && Rp->bunClass == 8; };
  auto prevBareNoun = [&] { return Rp && (Rp->attr.b[10] & 0xCC) && Rp->tailYomiLen == 0; };
  auto prevOpenParen = [&] { return Rp && Rp->tailYomiLen == 0 && phl == 1 && P.head[0] == '('; };
  auto tailSuru = [&] {
    return Rc.tailYomiLen > 2 && (BeginsWith(T, tl, "\xA6\xBC") || BeginsWith(T, tl, "\xA6\xBD\xD9") ||
                                  BeginsWith(T, tl, "\xBE\xBD\xDE"));
  };
  const bool first = reviewClause == 0;
  const int hi = Rc.segKind >> 4, lo = Rc.segKind & 0x0F;
  const int ml = int(std::strlen(ReviewHyokiRule(i) ? ReviewHyokiRule(i)->yomi : ""));
  switch (type) {
    case 1: {
      if (!first) return false;
      const bool carried = P.state == 3 && P.kind == 3 && pReady;
      if (!carried) return nReady || reviewClause + 1 < pContext->nBunsetsu;
      return P.rec->tailYomiLen == 0 && (P.rec->attr.b[10] & 0xEC);
    }
    case 2:
      return Rn && IsKanaByte(N.head[0]) && !(Rn->attr.b[10] & 0x4C) && !(Rn->attr.b[12] & 0x20);
    case 3: {
      if (!first || !(P.state == 3 && P.kind == 3 && pReady) || P.rec->tailYomiLen != 0 ||
          !(P.rec->attr.b[10] & 0x40)) {
        return false;
      }
      int rest = b.fullLen - ml;
      const uint8_t* r = b.full + ml;
      if (rest >= 4) return false;
      if (rest > 0 && (r[rest - 1] == ',' || r[rest - 1] == '.' || r[rest - 1] == 0xA1 || r[rest - 1] == 0xA4))
        --rest;
      auto is = [&](const char* s) { return rest == int(std::strlen(s)) && std::memcmp(r, s, size_t(rest)) == 0; };
      return rest == 0 || is("\xC4") || is("\xB6\xDE") || is("\xC4\xCA") || is("\xC4\xD3") ||
             is("\xC9\xCA") || is("\xC9\xD3");
    }
    case 4:
      return hi && (lo == 1 || lo == 2 || (tl > 0 && T[0] == 0xC6));
    case 5:
      return lo == 5 && hi;
    case 6:
      return Rp && Rp->tailYomiLen > 2 && pfl > 3 && EndsWith(P.tail, ptl, "\xBA\xC4");
    case 7:
      return prevStrong8() && (tl == 0 || T[0] == ',' || T[0] == 0xA4 || T[0] == 0xC6);
    case 8:
      return prevStrong8() &&
             (tl == 0 || T[0] == ',' || T[0] == 0xA4 || T[0] == 0xC6 || T[0] == 0xCA || T[0] == 0xD3);
    case 9:
      return prevPred8();
    case 10: {
      const bool fullMatch =
          b.fullLen == ml || (b.fullLen == ml + 1 && tl > 0 && (T[tl - 1] == 0xA4 || T[tl - 1] == ','));
      return Rp && fullMatch && ptl > 0 && pfl > 1 && P.tail[ptl - 1] == 0xC4;
    }
    case 11: {
      const bool fullMatch = b.fullLen == ml || (b.fullLen == ml + 1 && (b.full[ml] == 0xA4 || b.full[ml] == ','));
      return prevPred8() && fullMatch;
    }
    case 12:
      return prevBareNoun() || prevClass8() || (tl == 1 && (T[0] == 0xC6 || T[0] == 0xA6));
    case 13:
      return !prevBareNoun() && reviewClause + 1 < pContext->nBunsetsu;
    case 14: {
      if (!prevOpenParen() || !Rn || N.head[0] != ')') return false;
      if (b.fullLen == 1 && b.full[0] == 0xB6) return bDateBefore();
      return true;
    }
    case 15:
      return (rc[12] & 0x80) != 0;
    case 16:
      return (rc[10] & 0xC0) != 0;
    case 17: {
      if (rc[12] != 0 || (rc[11] & 0x02) || !((rc[10] & 0xCF) || (rc[11] & 0x08)) || !Rp) return false;
      return (ptl == 0 && phl > 0 && P.head[phl - 1] == '%') || (ptl == 1 && P.tail[0] == '%');
    }
    case 18:
      return Rp && Rp->tailYomiLen == 0 && (Rp->attr.b[10] & 0x20) && tl == 0 && Rn && (Rn->attr.b[10] & 0x20);
    case 19:
      return prevClass8();
    case 20: {
      if (!Rp) return false;
      if ((Rp->attr.b[11] & 0x40) && ptl == 0) return !(nReady && Rc.bunClass == 8);
      return pfl >= 3 && EndsWith(pfull, pfl, "\xC4\xB2\xB3") && !(nReady && Rp->bunClass == 8);
    }
    case 21:
      return tailSuru() || (Rp && EndsWith(pfull, pfl, "\xC4\xB2\xB3")) ||
             (Rp && tl > 3 && BeginsWith(T, tl, "\xB6\xDE\xB1"));
    case 22:
      return (prevClass8() && tl > 0 && (T[0] == ',' || T[0] == 0xA4 || T[0] == 0xC6 || T[0] == 0xCA)) ||
             (tl >= 2 && BeginsWith(T, tl, "\xB6\xD7"));
    case 23:
      if (i == 61 && prevBareNoun()) return false;
      return tailSuru();
    case 24:
      return !(rc[10] & 0x40) && Rc.tailYomiLen > 3 &&
             (BeginsWith(T, tl, "\xB6\xDE\xBC\xC3") || BeginsWith(T, tl, "\xB6\xDE\xBC\xC0") ||
              BeginsWith(T, tl, "\xB6\xDE\xBD\xD9"));
    case 25: {
      // けん after a demonstrative (その, この, あの, どの, 例の) or a predicate's adnominal form
      // (お電話した, 言った) is the matter spoken of, 件: a prefecture is named by its place
      // (千葉県) or stands alone (県の職員), seldom pointed at or qualified by a clause.
      if (!Rp) return false;
      if (prevPred8()) return true;
      auto is = [&](const char* s) {
        return pfl == int(std::strlen(s)) && std::memcmp(pfull, s, size_t(pfl)) == 0;
      };
      if ((Rp->attr.b[11] & 0x40) && ptl == 0)
        return is("\xBA\xC9") || is("\xBF\xC9") || is("\xB1\xC9") || is("\xC4\xDE\xC9");
      if (!is("\xDA\xB2\xC9")) return false;
      int head = 0;
      const char16_t* h = pViewHead(&P, &head);
      return h && head == 1 && h[0] == u'例';
    }
    default:
      return false;
  }
}

// Written-form rules ---------------------------------------------------------------------------------

int CHenkanEngine::nTestHyokiRule(int i) {
  const REVIEWRULE& rule = kHyokiTable[i];
  const BUNSETSUREC& rc = *pReviewWindow->pv[0]->rec;
  if (rc.segKind && rule.cond != 4 && rule.cond != 5 && rule.cond != 18) return 0;
  if (rule.match == 2 && !(rc.attr.b[10] & 0xCF)) return 0;
  if (!bRuleYomiMatches(rule.yomi, rule.match) || !nRuleCondition(rule.cond, i)) return 0;
  return bHyokiDiffers(pRuleBlock->written, rule.hyoki) ? 1 : 2;
}

bool CHenkanEngine::bTryHyokiRules() {
  RULEBLOCK& b = *pRuleBlock;
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  for (int i = 0; kHyokiTable[i].yomi[0]; ++i) {
    if (ruleDisabled[0][i]) continue;
    b.table = 1;
    b.mark = uint32_t(i);
    const int r = nTestHyokiRule(i);
    const REVIEWRULE& rule = kHyokiTable[i];
    if (r == 2 || (r == 1 && bApplyRule(rule.search, rule.hyoki, rule.hinshi, rule.cond))) {
      b.mark |= 0x80000000u;
      v.rec->reviewRule = b.mark;
      v.kind = 2;
      return true;
    }
  }
  b.mark = 0;
  return false;
}

// Exclusion rules ----------------------------------------------------------------------------------

bool CHenkanEngine::bTryExclusionRules() {
  RULEBLOCK& b = *pRuleBlock;
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  for (int i = 0; kExclusionTable[i].yomi[0]; ++i) {
    if (ruleDisabled[1][i]) continue;
    const EXCLUSIONRULE& rule = kExclusionTable[i];
    b.table = 2;
    b.mark = uint32_t(i);
    if (!bRuleYomiMatches(rule.yomi, rule.match)) continue;
    const REVIEWVIEW& P = *pReviewWindow->pv[1];
    const bool cond = rule.cond == 101 ? (v.rec->attr.b[12] & 0x80) != 0
                                       : (bPrevReady() && P.rec->attr.b[9] < 2);
    if (!cond) continue;
    bool related = false;
    for (const char16_t* e : rule.excluded) {
      if (e && !bHyokiDiffers(b.written, e)) related = true;
    }
    if (!related || !bApplyExclusionRule(i)) continue;
    b.mark |= 0x40000000u;
    v.rec->reviewRule = b.mark;
    v.kind = 2;
    return true;
  }
  b.mark = 0;
  return false;
}

bool CHenkanEngine::bApplyExclusionRule(int i) {
  const EXCLUSIONRULE& rule = kExclusionTable[i];
  SetRuleCondition(rule.search, rule.hinshi, 2);
  const uint8_t saved1 = startCond[1], savedPass = passFlag;
  startCond[1] = 0x0C;
  passFlag = 0;
  searchFirst = 0;
  searchLast = int16_t(std::strlen(rule.search) - 1);
  bool found = false;
  if (bRangeOk()) {
    wordKind = 7;
    for (int guard = 0; guard < 512; ++guard) {
      const int r = nDicLookup();
      wordKind = 8;
      if (r == -1) break;
      if (bHitFitsCondition() < 0) continue;
      lookHyoki[std::clamp<int>(lookHyokiLen, 0, 65)] = 0;
      bool unrelated = true;
      for (const char16_t* e : rule.excluded) {
        if (e && !bHyokiDiffers(lookHyoki, e)) unrelated = false;
      }
      if (unrelated) {
        found = true;
        break;
      }
    }
  }
  startCond[1] = saved1;
  passFlag = savedPass;
  if (!found) return false;
  StoreRuleWord(rule.search);
  return true;
}

// Auxiliary-verb rules -------------------------------------------------------------------------------

bool CHenkanEngine::bAfterTeForm() {
  if (!bPrevReady()) return false;
  const REVIEWVIEW& P = *pReviewWindow->pv[1];
  const uint8_t* a = P.rec->attr.b;
  const int tl = BLen(P.tail);
  if ((a[12] & 0xFC) && (EndsWith(P.tail, tl, "\xC3") || EndsWith(P.tail, tl, "\xC3\xDE"))) return true;
  return (a[10] & 0xCC) && ((a[12] & 0x03) || (a[11] & 0x03)) && EndsWith(P.tail, tl, "\xBC\xC3");
}

bool CHenkanEngine::bPreferredScript(int i) {
  uint8_t& script = auxScript[i];
  const char16_t first = kAuxTable[i].hyoki[0];
  if (script == 0) {
    if (!(first >= 0x3041 && first <= 0x3093)) return false;
  } else if (script == 1) {
    if (!(first >= 0x4E00 && first <= 0x9FFF)) return false;
  } else {
    script = 0;
    return false;
  }
  return bHyokiDiffers(pRuleBlock->written, kAuxTable[i].hyoki);
}

bool CHenkanEngine::bTryAuxRules() {
  RULEBLOCK& b = *pRuleBlock;
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  const uint8_t* a = v.rec->attr.b;
  for (int i = 0; kAuxTable[i].yomi[0]; ++i) {
    if (ruleDisabled[2][i]) continue;
    const REVIEWRULE& rule = kAuxTable[i];
    b.table = 3;
    b.mark = uint32_t(i);
    if (!bAfterTeForm() || !bRuleYomiMatches(rule.yomi, rule.match)) continue;
    bool cond = false;
    switch (rule.cond) {
      case 201:
      case 202: cond = (a[12] & 0x40) != 0; break;
      case 203: cond = (a[12] & 0x80) && (a[14] & 0x08); break;
      case 204: cond = (a[12] & 0x80) && (a[14] & 0x10); break;
      default: break;
    }
    if (!cond || !bPreferredScript(i)) continue;
    if (!bApplyRule(rule.search, rule.hyoki, rule.hinshi, rule.cond)) continue;
    b.mark |= 0x20000000u;
    v.rec->reviewRule = b.mark;
    v.kind = 2;
    return true;
  }
  b.mark = 0;
  return false;
}

// The quoting と -----------------------------------------------------------------------------------

// いっ after a clause that ends in と behind a predicate or an ending (できないと, 無理だと, 来ると)
// is the verb of saying, and so is いっ after an object with を (何を, 同じことを) and after 何と
// and なんて, after an adverb of the manner of saying and after って behind a plain form: 言っ
// and 行っ share the stem's reading, and 行っ, the commoner, comes first everywhere else. A noun
// with と alone (友達と), a way with を (道を, 先を) and a te-form (持って) keep the verb of
// going. Outside the tables: it is kept apart from their rule marks, so the review's learning
// leaves it alone.
bool CHenkanEngine::bTryQuoteRule() {
  static const char kStem[] = "\xB2\xAF";  // ｲｯ
  RULEBLOCK& b = *pRuleBlock;
  // いって is also the noun 一手 (一手も, 一手で); after a quote or an adverb of saying the verb's
  // te-form is meant, its て then going to the tail (今さら言っても).
  const bool move = b.headLen == 3 && b.head[2] == 0xC3 && b.written[0] == u'一' && b.written[1] == u'手';
  if (b.headLen < 2 || std::memcmp(b.head, kStem, 2) != 0) return false;
  // いったとおり is what was said (言ったとおり, as 言うとおり); one goes no "as".
  if (b.headLen == 2 && b.written[0] == u'行' && BeginsWith(b.tail, b.tailLen, "\xC0\xC4\xB5\xD8"))
    return bApplyContextRule(kStem, u"言っ", 33);
  if (!bPrevReady()) return false;
  const REVIEWVIEW& P = *pReviewWindow->pv[1];
  const int ptl = BLen(P.tail);
  const bool quote = ptl >= 2 && P.tail[ptl - 1] == 0xC4;
  // って after a predicate's plain form (行くって, 来たって, ないって) quotes as と does; after a
  // te-form alone (持って|いった) the next verb is the subsidiary one, and だって is "even".
  bool quoteTte = false;
  if (ptl >= 3 && P.tail[ptl - 2] == 0xAF && P.tail[ptl - 1] == 0xC3) {
    static const uint8_t kPlain[] = {0xB2, 0xB3, 0xB8, 0xBD, 0xC0, 0xC2, 0xC7, 0xCC, 0xD1, 0xD9};
    const uint8_t before = P.tail[ptl - 3];
    for (uint8_t k : kPlain) quoteTte = quoteTte || before == k;
    // a voiced u-row kana ends the plain form too (泳ぐって, 遊ぶって)
    if (before == 0xDE && ptl >= 4) {
      const uint8_t base = P.tail[ptl - 4];
      quoteTte = base == 0xB8 || base == 0xCC;
    }
  }
  if (!move && (b.headLen != 2 || (b.written[0] != u'行' && !(quoteTte && b.written[0] == u'い'))))
    return false;
  // The adverbs of the manner of saying go with 言う and never with a place: はっきり, そう,
  // こう, ああ, なんだかんだ, 今さら.
  bool manner = false;
  if (ptl == 0) {
    static const char* const kManner[] = {"\xCA\xAF\xB7\xD8", "\xBF\xB3", "\xBA\xB3", "\xB1\xB1",
                                          "\xC5\xDD\xC0\xDE\xB6\xDD\xC0\xDE", "\xB2\xCF\xBB\xD7"};
    const int n = BLen(P.head);
    for (const char* m : kManner) {
      if (n == int(std::strlen(m)) && std::memcmp(P.head, m, size_t(n)) == 0) manner = true;
    }
  }
  bool object = ptl >= 1 && P.tail[ptl - 1] == 0xA6;
  if (object) {
    // A way or a place passed along is gone (道を行く, 先を行く, 右を行く).
    static const char16_t* const kWays[] = {u"道", u"先", u"上", u"前", u"後ろ", u"横", u"脇", u"端",
                                            u"中", u"真ん中", u"右", u"左", u"通り", u"坂", u"山道"};
    int head = 0;
    const char16_t* h = pViewHead(&P, &head);
    for (const char16_t* way : kWays) {
      const int wl = int(std::char_traits<char16_t>::length(way));
      if (head == wl && std::memcmp(h, way, size_t(wl) * 2) == 0) object = false;
    }
  }
  // 何と and なんて ask what was said.
  const int phl = BLen(P.head);
  uint8_t pfull[8] = {};
  const bool shortPrev = phl + ptl <= 4;
  if (shortPrev) {
    std::memcpy(pfull, P.head, size_t(phl));
    std::memcpy(pfull + phl, P.tail, size_t(ptl));
  }
  auto prevIs = [&](const char* y) { return std::strcmp(reinterpret_cast<const char*>(pfull), y) == 0; };
  const bool what = shortPrev && (prevIs("\xC5\xDD\xC4") || prevIs("\xC5\xDD\xC3"));  // ﾅﾝﾄ ﾅﾝﾃ
  if (!quote && !quoteTte && !object && !what && !manner) return false;
  if (move && object) return false;  // 一手を打つ
  return bApplyContextRule(kStem, u"言っ", 33);
}

// はじめ after a verb's bare continuative (食べ, 読み, 勉強し), or after a noun made of one (働き),
// is the verb 始める that the continuative begins, not the adverb 初めて the order puts first
// (食べ始めて, 働き始めて); はじめての alone is the adverb's (初めての経験).
bool CHenkanEngine::bTryBeginRule() {
  static const char kStem[] = "\xCA\xBC\xDE\xD2";  // ﾊｼﾞﾒ
  RULEBLOCK& b = *pRuleBlock;
  if (b.headLen < 4 || std::memcmp(b.head, kStem, 4) != 0) return false;
  // はじめての is the first of its kind (初めての経験); a te-form takes no の.
  static const char kFirstOf[] = "\xCA\xBC\xDE\xD2\xC3\xC9";  // ﾊｼﾞﾒﾃﾉ
  if (b.written[0] == u'始' && b.fullLen == 6 && std::memcmp(b.full, kFirstOf, 6) == 0) {
    return bApplyContextRule("\xCA\xBC\xDE\xD2\xC3", u"初めて", 14);
  }
  if (b.written[0] != u'初' || !bPrevReady()) return false;
  const REVIEWVIEW& P = *pReviewWindow->pv[1];
  const uint8_t* a = P.rec->attr.b;
  const int ptl = BLen(P.tail);
  bool continuative = false;
  if ((a[12] & 0xC0) && !(a[10] & 0x40)) {
    // a one-row stem alone, or a five-row stem with its i-row ending
    static const char* const kEndings[] = {"\xB2", "\xB7", "\xB7\xDE", "\xBC", "\xC1", "\xC6",
                                           "\xCB\xDE", "\xD0", "\xD8"};  // ｲ ｷ ｷﾞ ｼ ﾁ ﾆ ﾋﾞ ﾐ ﾘ
    continuative = ptl == 0;
    for (const char* e : kEndings) {
      if (ptl == int(std::strlen(e)) && std::memcmp(P.tail, e, size_t(ptl)) == 0) continuative = true;
    }
  } else if (a[10] & 0x40) {
    continuative = ptl == 1 && P.tail[0] == 0xBC;  // a noun taking suru with し
  } else if (ptl == 0) {
    // a noun made of a continuative (働き, 読み): a kanji and an i-row kana
    int head = 0;
    const char16_t* h = pViewHead(&P, &head);
    static const char16_t kIRow[] = u"いきぎしちにびみり";
    continuative = head >= 2 && h[head - 2] >= 0x4E00 && h[head - 2] <= 0x9FFF &&
                   std::char_traits<char16_t>::find(kIRow, 9, h[head - 1]) != nullptr;
  }
  if (!continuative) return false;
  return bApplyContextRule(kStem, u"始め", 33);
}

// しに after an object with を is する's continuative with the に of a purpose (質問をしに行った,
// 買い物をしに来た): 死ぬ, whose continuative the analysis takes for the kana, has no object.
bool CHenkanEngine::bTryPurposeSuruRule() {
  RULEBLOCK& b = *pRuleBlock;
  if (b.headLen != 1 || b.head[0] != 0xBC || b.written[0] != u'死' || b.tailLen != 1 ||
      b.tail[0] != 0xC6) {  // ｼ, ﾆ
    return false;
  }
  if (!bPrevReady()) return false;
  const REVIEWVIEW& P = *pReviewWindow->pv[1];
  const int ptl = BLen(P.tail);
  if (ptl < 1 || P.tail[ptl - 1] != 0xA6) return false;  // ｦ
  return bApplyContextRule("\xBC", u"し", 34);
}

// よんで and よんだ are the te-form and past of 読む (or of 呼ぶ, which a pair chooses before
// the review): the numeral 四 with で or だ and no counter is a bare figure people write
// in digits if at all, while the verb is everyday (読んでください, 本を読んだ). A copula's polite
// or past forms after it (四です, 四でした, 四だった) keep the numeral.
bool CHenkanEngine::bTryFourRule() {
  RULEBLOCK& b = *pRuleBlock;
  if (b.headLen != 2 || b.head[0] != 0xD6 || b.head[1] != 0xDD || b.written[0] != u'四' ||
      (b.written[1] != u'で' && b.written[1] != u'だ') || b.tailLen < 2 || b.tail[1] != 0xDE ||
      (b.tail[0] != 0xC3 && b.tail[0] != 0xC0)) {
    return false;
  }
  static const char* const kCopula[] = {"\xC3\xDE\xBD", "\xC3\xDE\xBC", "\xC0\xDE\xAF",
                                        "\xC0\xDE\xDB"};  // ﾃﾞｽ ﾃﾞｼ ﾀﾞｯ ﾀﾞﾛ
  for (const char* c : kCopula) {
    if (b.tailLen >= 3 && std::memcmp(b.tail, c, 3) == 0) return false;
  }
  return bApplyContextRule("\xD6", u"読", 29);
}

// The rules beside the tables put their word in as the tables' written-form rules do, but leave
// no rule mark: the review's learning never turns a table row off because of them.
bool CHenkanEngine::bApplyContextRule(const char* search, const char16_t* hyoki, int hinshi) {
  RULEBLOCK& b = *pRuleBlock;
  b.table = 4;
  b.mark = 0;
  if (!bApplyRule(search, hyoki, hinshi, 10)) return false;
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  v.rec->reviewRule = 0;
  v.kind = 2;
  return true;
}

// Applying a rule's word ------------------------------------------------------------------------------

void CHenkanEngine::SetRuleCondition(const char* search, int hinshi, int type) {
  const int n = std::min<int>(int(std::strlen(search)), 32);
  std::memcpy(rangeText, search, size_t(n));
  rangeText[n] = 0;
  SetClassCondition(hinshi);
  if (pRuleBlock && pRuleBlock->table == 3) {
    if (type == 203) condMask[13] = 0, condMask[14] = 8;
    if (type == 204) condMask[13] = 0, condMask[14] = 16;
  }
  if (condMask[10] >= 64) condMask[10] |= 0xC0;
}

bool CHenkanEngine::bFindRuleWord(const char* search, const char16_t* hyoki, int hinshi, int type) {
  SetRuleCondition(search, hinshi, type);
  const int n = std::min(Units(hyoki, 0x7FFF), 64);
  std::memcpy(ownTarget, hyoki, size_t(n) * 2);
  ownTarget[n] = 0;
  const uint8_t saved1 = startCond[1], savedPass = passFlag;
  const int16_t savedPresent = condPresent;
  startCond[1] = 0x0C;
  passFlag = 0;
  condPresent = 0;
  const int16_t savedKind = wordKind;
  wordKind = 11;
  const bool ok = nDicLookup() == 1;
  wordKind = savedKind;
  startCond[1] = saved1;
  passFlag = savedPass;
  condPresent = savedPresent;
  return ok;
}

bool CHenkanEngine::bApplyRule(const char* search, const char16_t* hyoki, int hinshi, int type) {
  if (!bFindRuleWord(search, hyoki, hinshi, type)) return false;
  StoreRuleWord(search);
  return true;
}

void CHenkanEngine::StoreRuleWord(const char* search) {
  RULEBLOCK& b = *pRuleBlock;
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  BUNSETSUREC& r = *v.rec;
  uint8_t hit[15];
  std::memcpy(hit, lookAttr, sizeof(hit));
  hit[10] &= condMask[10];
  hit[11] &= condMask[11];
  hit[12] &= condMask[12];
  std::memcpy(r.attr.b, hit, 13);
  if ((hit[10] & 0x80) && hit[9] > 1) r.attr.b[13] = hit[13];
  if (hit[12] & 0x80) {
    r.attr.b[13] = uint8_t(hit[13] & condMask[13]);
    r.attr.b[14] = uint8_t(hit[14] & condMask[14]);
  }
  if (hit[10] & 0xCC) r.attr.b[13] = 32;
  const int sl = int(std::strlen(search));
  const int len = std::clamp<int>(lookHyokiLen, 0, 64);
  if (!bReplaceReviewHyoki(2 * len, lookHyoki, v.index, b.headLen - sl)) return;
  r.flags = lookCandId & kBunCandIdMask;
  r.headHyokiLen = uint8_t(2 * len);
  if (b.headLen != sl) {
    // A search reading shorter than the head hands the rest of the head to the tail.
    std::memset(v.head, 0, sizeof(v.head));
    std::memset(v.tail, 0, sizeof(v.tail));
    std::memcpy(v.head, b.full, size_t(sl));
    std::memcpy(v.tail, b.full + sl, size_t(b.fullLen - sl));
    r.tailYomiLen = uint8_t(b.fullLen - sl);
  }
  r.extra1Len = uint8_t(std::min<uint32_t>(lookData1Len, 12) & ~1u);
  std::memcpy(r.extra1, lookData1, r.extra1Len);
  uint32_t x = std::min<uint32_t>(lookData2Len, 18);
  r.extra2Len = uint8_t(x - x % 3);
  std::memcpy(r.extra2, lookData2, r.extra2Len);
  r.bunClass = 0;
  r.srcByte = 0;
  ++nReviewChanges;
}

}  // namespace ovra::core
