// The pair trial of the re-analysis: inside each comma phrase of a run, a clause whose tail is
// exactly a case particle and a later clause that can carry the predicate governing it (at least
// two clauses on) are searched again as a pair, the stems of both as they stand and in their
// alternative analyses, and every left candidate is tested against every right candidate by the
// dictionary's relation rules, strongest (partner words) first. The first accepted connection at
// the highest level rewrites the two clauses (henkan_engine_rewrite.cpp).
//
// The two sides search the clauses' own readings (side kinds 21 and 22), and their candidates
// go straight into the first two rows of 32 of the candidate table (check kind 6).
#include <algorithm>
#include <cstring>

#include "ime/core/half_kana_bytes.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"
#include "ime/core/sentence_analyzer.h"

namespace ovra::core {

// Runs and anchors --------------------------------------------------------------------------

bool CHenkanEngine::bTryPhrases() {
  bool any = false;
  int count = 0;
  while (count < 10 && raPhraseEnds[count] >= 0) ++count;
  for (int i = 0; i < count; ++i) {
    const int p = i == 0 ? raRunStart : raPhraseEnds[i - 1] + 1;
    const int q = raPhraseEnds[i];
    if (q >= raS && q - p >= 2 && bTryPhrase(p, q)) any = true;
  }
  if (raRunEnd - raRunStart >= 2 && count >= 2 && bTryAcrossComma()) return true;
  return any;
}

bool CHenkanEngine::bFindAnchor(int a, int b, int* anchor, int* second) {
  *anchor = *second = -1;
  for (int d = b; d >= a + 1 && d >= raS; --d) {
    if (raMarks[d - 1].punct) return false;
    if (d - a >= 2 && (raMarks[d].pred & 0x80) && (raMarks[d - 1].pred & 0x80)) {
      if (raMarks[d - 2].punct) return false;
      const int f = d - 1;
      int n = 0;
      const uint8_t* y = pClauseYomi(f, &n);
      const BUNSETSUREC* r = GetClauseRec(f);
      if (y && r && n > 0) {
        const int t = r->tailYomiLen;
        // A te-form before another predicate: both may govern the clauses before them.
        if ((y[n - 1] == 0xC3 || y[n - 1] == 0xC4) && t != 0) {
          *anchor = f;
          *second = d;
          return true;
        }
        if ((r->attr.b[12] & 0x40) && t == 0) {
          *anchor = f;
          return true;
        }
        if ((r->attr.b[12] & 0x80) && (t == 1 || (t == 2 && y[n - 1] == kDaku))) {
          *anchor = f;
          return true;
        }
      }
    }
    if ((raMarks[d].pred & 0xC0) || (d == b && (raMarks[d].pred & 0x0C))) {
      *anchor = d;
      return true;
    }
  }
  return false;
}

bool CHenkanEngine::bTryPhrase(int p, int q) {
  int anchor = -1, second = -1;
  if (!bFindAnchor(p, q, &anchor, &second)) return false;
  raAnchor = int16_t(anchor);
  raAnchor2 = int16_t(second);
  const int limit = second >= 0 ? second : anchor;
  for (int b = raS; b <= limit; ++b) {
    if (!(raMarks[b].pred & 0xCC)) continue;
    // A te-form that a subsidiary verb follows (撮って|もらった) is cut from the clause after it
    // differently in the pair pass's look ahead (とっても), which then pairs nothing: the
    // clause before is tried against it here. A companion with と counts as a case particle
    // here: the person met (友達と会って話した) settles the te-form as an object does.
    const int a = b - 1;
    if (a >= p && bTeFormBeforePredicate(b) && !(raMarks[a].punct & 0x20) && (raMarks[a].tail & 0x44) &&
        (raMarks[a].particles & (kPtWo | kPtGa | kPtNi | kPtTo)) && nTryPair(a, b) == 1) {
      return true;
    }
    if (b - p < 2) continue;
    for (int a = b - 2; a >= p; --a) {
      if ((raMarks[a].punct & 0x20) || (raMarks[a + 1].punct & 0x10)) continue;
      if (!(raMarks[a].tail & 0x44)) continue;
      if (bPairAllowed(a, b) && nTryPair(a, b) == 1) return true;
    }
  }
  return false;
}

// A clause of at least three kana whose one-kana tail is く: an adjective's continuative.
bool CHenkanEngine::bAdverbialKu(int c) {
  int n = 0;
  const uint8_t* y = pClauseYomi(c, &n);
  const BUNSETSUREC* r = GetClauseRec(c);
  return y && r && n >= 3 && r->tailYomiLen == 1 && y[n - 1] == 0xB8;
}

// A clause that ends in ほど after more kana of its own: a degree (驚くほど, 見違えるほど).
bool CHenkanEngine::bDegreeHodo(int c) {
  int n = 0;
  const uint8_t* y = pClauseYomi(c, &n);
  const BUNSETSUREC* r = GetClauseRec(c);
  return y && r && n >= 5 && r->tailYomiLen >= 3 && y[n - 3] == 0xCE && y[n - 2] == 0xC4 && y[n - 1] == kDaku;
}

// A clause that ends in だけ after two kana or more of its own: an extent (少しだけ, 一度だけ).
bool CHenkanEngine::bExtentDake(int c) {
  int n = 0;
  const uint8_t* y = pClauseYomi(c, &n);
  const BUNSETSUREC* r = GetClauseRec(c);
  return y && r && n >= 5 && r->tailYomiLen >= 3 && y[n - 3] == 0xC0 && y[n - 2] == kDaku && y[n - 1] == 0xB9;
}

// A clause of a question word (何, 誰, 何か, 誰か) and one case particle.
bool CHenkanEngine::bQuestionWord(int c) {
  int n = 0;
  const uint8_t* y = pClauseYomi(c, &n);
  const BUNSETSUREC* r = GetClauseRec(c);
  if (!y || !r || r->tailYomiLen != 1) return false;
  const int h = n - 1;
  auto is = [&](const char* k) { return h == int(std::strlen(k)) && std::memcmp(y, k, size_t(h)) == 0; };
  return is("\xC5\xC6") || is("\xC0\xDE\xDA") || is("\xC5\xC6\xB6") || is("\xC0\xDE\xDA\xB6");
}

bool CHenkanEngine::bTeFormBeforePredicate(int b) {
  if (b + 1 >= raE || raMarks[b].punct || !(raMarks[b + 1].pred & 0xC0)) return false;
  int n = 0;
  const uint8_t* y = pClauseYomi(b, &n);
  const BUNSETSUREC* r = GetClauseRec(b);
  if (!y || !r || n < 2 || r->tailYomiLen == 0) return false;
  return y[n - 1] == 0xC3 || (y[n - 1] == kDaku && y[n - 2] == 0xC3);
}

bool CHenkanEngine::bTryAcrossComma() {
  int anchor = -1, second = -1;
  if (!bFindAnchor(raRunStart, raRunEnd, &anchor, &second)) return false;
  raAnchor = int16_t(anchor);
  raAnchor2 = int16_t(second);
  int count = 0;
  while (count < 10 && raPhraseEnds[count] >= 0) ++count;
  if (count < 2) return false;
  int a = raPhraseEnds[count - 2];
  if (a > 0 && (raMarks[a].punct & 0x10) && !raMarks[a - 1].punct) --a;
  const int A = anchor;
  if (A - a < 2 || !bNoParticleClash(a + 1, A - 1, raMarks[a].particles & 0xFF600000u) ||
      !(raMarks[a].tail & 0x44) || !(raMarks[A].pred & 0xCC) || raMarks[A].change) {
    return false;
  }
  return nTryPair(a, A) == 1;
}

// Pair tests ----------------------------------------------------------------------------------

bool CHenkanEngine::bPairAllowed(int a, int b) {
  const int d = b - a;
  if (d < 2) return false;
  if (!bNoParticleClash(a + 1, b - 1, raMarks[a].particles & 0xFF600000u) || !bNoFarPredicate(a, b) ||
      !bNextClauseFits(a, b)) {
    return false;
  }
  const bool anchorAB = b == raAnchor || b == raAnchor2;
  if (!raMarks[b].change && !(raMarks[a + 1].change & 0x04) && !(raMarks[a + 2].change & 0x08)) {
    // The topic particle は binds only to the predicate that anchors the phrase.
    if ((raMarks[a].particles & kPtWa) && !anchorAB) return false;
    if (d >= 3) return true;
    // A clause without particle or predicate between them (たくさん, すぐ, もう一度), or an
    // adjective's continuative in く (短く), qualifies the predicate and leaves the argument
    // to it.
    const CLAUSEMARK& mid = raMarks[a + 1];
    if (!mid.particles && !mid.tail && !mid.punct && (!mid.pred || bAdverbialKu(a + 1))) return true;
    // So does a degree in ほど (水は驚くほど澄んでいた).
    if (!mid.punct && bDegreeHodo(a + 1)) return true;
    // So does an extent in だけ without a case particle (髪を少しだけ短くする).
    if (!mid.punct && !mid.pred && !(mid.particles & ~kPtOther & kPtMarkMask) && bExtentDake(a + 1))
      return true;
    // So does a question word with its case particle (誕生日に何を贈ろうか): it has no class
    // that could settle the predicate.
    if (!mid.punct && !mid.pred && (mid.particles & (kPtGa | kPtWo | kPtNi)) && bQuestionWord(a + 1))
      return true;
    return b == raS || (raMarks[b].pred & 0x20);
  }
  if (b != raAnchor || (raMarks[a + 1].change & 0x04) || (raMarks[a + 2].change & 0x08) ||
      !(raMarks[a].particles & (kPtWo | kPtNi))) {
    return false;
  }
  if ((raMarks[b - 1].particles & kPtGa) && (raMarks[b].change & 0x04) && bHasRelationClass(b - 1))
    return true;
  return d >= 3 && (raMarks[b - 2].particles & kPtGa) && (raMarks[b].change & 0x08) &&
         bHasRelationClass(b - 2);
}

bool CHenkanEngine::bNoParticleClash(int x, int y, uint32_t mask) {
  uint32_t all = 0, bound = 0;
  int predicates = 0;
  for (int g = x; g <= y; ++g) {
    const CLAUSEMARK& m = raMarks[g];
    all |= m.particles & 0xFF600000u;
    if (m.pred & 0xCC) ++predicates;
    if (!(m.particles & (kPtGa | kPtWo | kPtNi)) || !(m.tail & 0x40)) continue;
    const bool own1 = y - g >= 2 && (raMarks[g + 1].change & 0x04) && (raMarks[g + 1].pred & 0xC0);
    const bool own2 = y - g >= 3 && (raMarks[g + 2].change & 0x08) && (raMarks[g + 2].pred & 0xC0);
    if (own1 || own2) bound |= m.particles & 0xFF600000u;
  }
  // A repeated particle between the pair is allowed when that clause has its own predicate.
  if ((mask & bound) && predicates == 1) return true;
  return !(mask & all);
}

bool CHenkanEngine::bNoFarPredicate(int a, int b) {
  if (b - a < 5) return true;
  for (int g = b - 2; g >= a + 3; --g) {
    const BUNSETSUREC* r = GetClauseRec(g);
    if (r && (r->attr.b[12] & 0xFC) && r->bunClass != 8) return false;
  }
  return true;
}

bool CHenkanEngine::bLowClassRun(int x, int y) {
  for (int g = x; g <= y; ++g) {
    const BUNSETSUREC* r = GetClauseRec(g);
    if (r && r->attr.b[12] > 3) return false;
  }
  return true;
}

bool CHenkanEngine::bNextClauseFits(int a, int b) {
  const int d = b - a;
  if (d < 3) return true;
  int c = a + 1;
  const BUNSETSUREC* r = GetClauseRec(c);
  if (!r) return false;
  if (r->attr.b[11] & 0x80) {
    if (d < 4) return true;
    c = a + 2;
    r = GetClauseRec(c);
    if (!r) return false;
  }
  const BUNSETSUREC* n = GetClauseRec(c + 1);
  const uint8_t* x = r->attr.b;
  if (x[12] & 0xFC) return r->bunClass == 8 && (raMarks[c + 1].change & 0x04);
  if (x[12] & 0x03) {
    if (r->bunClass != 8 || !n || !(n->attr.b[10] & 0xC0)) return false;
    return bLowClassRun(c + 1, b - 1);
  }
  if (x[11] & 0x02) {
    int len = 0;
    const uint8_t* y = pClauseYomi(c, &len);
    if ((r->bunClass == 8 && n && (n->attr.b[10] & 0xC0)) ||
        (r->tailYomiLen == 1 && y && len > 0 && y[len - 1] == 0xC6)) {
      return bLowClassRun(c + 1, b - 1);
    }
    return false;
  }
  return true;
}

bool CHenkanEngine::bHasRelationClass(int i) {
  const BUNSETSUREC* r = GetClauseRec(i);
  if (!r) return false;
  if (r->attr.b[9] & 0xE0) return true;
  const int n = std::min<int>(r->extra1Len, 12);
  for (int k = 0; k + 1 < n; k += 2) {
    if (r->extra1[k] == connClass && (connValue == 255 || r->extra1[k + 1] == connValue)) return true;
  }
  return false;
}

// Searches --------------------------------------------------------------------------------------

bool CHenkanEngine::bBuildClauseSeg(int clause, int mode, SEGREC* seg, const uint8_t** yomi, int* stem) {
  int n = 0;
  const uint8_t* y = pClauseYomi(clause, &n);
  const BUNSETSUREC* r = mode == 2 ? GetAltClauseRec(clause) : GetClauseRec(clause);
  std::memset(seg, 0, sizeof(*seg));
  if (!y || !r || n <= 0 || n > 60 || r->tailYomiLen == 255) return false;
  const int t = std::min<int>(r->tailYomiLen, n);
  seg->b[sg::kUsed] = 32;
  seg->b[sg::kSrc] = r->srcByte;
  seg->b[sg::kLen] = uint8_t(n);
  seg->b[sg::kHead] = uint8_t(n - t);
  seg->b[sg::kPart] = uint8_t(std::min(n, n - t + r->midLen));
  std::memcpy(seg->b + sg::kAttr, r->attr.b, kAttrBytes);
  seg->b[sg::kClass] = r->bunClass;
  seg->setCand(-1);
  *yomi = y;
  *stem = n - t;
  return true;
}

namespace {

// Points side s of the engine's search at the clause's own reading (copied, with its attributes,
// into the engine's side buffer).
void TakeSideReading(uint8_t* buf, uint8_t* attrBuf, const uint8_t* y, const uint8_t* attr, int n) {
  std::memcpy(buf, y, size_t(n));
  buf[n] = 0;
  if (attr)
    std::memcpy(attrBuf, attr, size_t(n));
  else
    std::memset(attrBuf, 0, size_t(n));
}

}  // namespace

bool CHenkanEngine::bSearchLeft() { return bSearchClause(0); }

bool CHenkanEngine::bSearchRight() { return bSearchClause(1); }

// Searches the stem of the pair's left (side 0) or right (side 1) clause in its own reading,
// from its present record (mode 1: its written form is the side's current one) or its
// alternative record (mode 2). The present analysis of the left clause is only verified (by
// its candidate id) under left policy 1; the right clause is always searched afresh.
bool CHenkanEngine::bSearchClause(int side) {
  const int clause = side == 0 ? raLeft : raRight;
  const int mode = side == 0 ? raLeftMode : raRightMode;
  char16_t* written = side == 0 ? curLeftWritten : curRightWritten;
  const BUNSETSUREC* r = mode == 1 ? GetClauseRec(clause) : GetAltClauseRec(clause);
  std::memset(written, 0, sizeof(curLeftWritten));
  if (!r) return false;
  const uint8_t* y = nullptr;
  int stem = 0;
  SEGREC& seg = raSeg[side];
  if (!bBuildClauseSeg(clause, mode, &seg, &y, &stem)) return false;
  if (mode == 1) {
    int hl = 0;
    const char16_t* h = pClauseHyoki(clause, &hl);
    const int head = std::min<int>(r->headHyokiLen / 2, std::min(hl, 81));
    if (h) std::memcpy(written, h, size_t(head) * 2);
    if (side == 0 ? !(raMarks[clause].tail & 0x40) : !(raMarks[clause].pred & 0xC0)) return false;
  }
  int n = 0;
  const uint8_t* attr = pClauseYomiAttr(clause, &n);
  const int len = seg.len();
  TakeSideReading(raYomiBuf[side], raAttrBuf[side], y, attr, len);
  (side == 0 ? pSideText1 : pSideText2) = raYomiBuf[side];
  sideTextLen[side] = int16_t(len);
  (side == 0 ? pSideLeft : pSideRight)->pRecord = seg.b;
  pSearchRec = seg.b;
  pSearchYomi = raYomiBuf[side];
  pSearchAttr = raAttrBuf[side];
  searchYomiLimit = int16_t(len);
  sideNumber = int16_t(side);
  searchFirst = 0;
  searchLast = int16_t(stem - 1);
  if (!bRangeOk()) return false;
  if (side == 0 && raLeftPolicy == 1) {
    curCandId = r->flags;
    return nSearchSegmentById() != 0;
  }
  return nSearchSegment() != 0;
}

// Pair try ----------------------------------------------------------------------------------------

void CHenkanEngine::BeginPairTrial(int a, int b) {
  raLeft = int16_t(a);
  raRight = int16_t(b);
  checkKind = 6;
  pSideLeft->nKind = 21;
  pSideRight->nKind = 22;
  raBestLevel = 0;
  raLeftPolicy = (a < raS || nGetChangeFlags(a) != 0 || AnalyzerActive(pAnalyzer)) ? 1 : 2;
  ClearResult(1);
  ClearResult(2);
  pLeftResult = &pairResult[1];
  pRightResult = &pairResult[2];
  analysedPos = 0;
}

int CHenkanEngine::nTryPair(int a, int b) {
  BeginPairTrial(a, b);
  int result = 2;
  if (raMarks[a].tail & 0x44) {
    raLeftMode = 1;
    if (bSearchLeft()) {
      const int r = nTryRight();
      if (r != 2) result = r;
      if (raBestLevel == 3) return result;
    }
  }
  if (raLeftPolicy == 1 || !(raMarks[a].tail & 0x04)) return result;
  raLeftMode = 2;
  if (bSearchLeft()) {
    const int r = nTryRight();
    if (r != 2) result = r;
  }
  return result;
}

int CHenkanEngine::nTryRight() {
  const int b = raRight;
  int result = 2;
  if (raMarks[b].pred & 0xCC) {
    raRightMode = 1;
    if (bNotFixedExpression(b, 1) && bSearchRight()) {
      const int r = nMatchPair();
      if (r != 2) result = r;
      if (raBestLevel == 3) return result;
    }
  }
  if (raMarks[b].pred & 0x0C) {
    raRightMode = 2;
    if (bNotFixedExpression(b, 2) && bSearchRight()) {
      const int r = nMatchPair();
      if (r != 2) result = r;
    }
  }
  return result;
}

bool CHenkanEngine::bNotFixedExpression(int b, int mode) {
  if (b <= 0) return false;
  int n = 0, pn = 0;
  const uint8_t* R = pClauseYomi(b, &n);
  const uint8_t* P = pClauseYomi(b - 1, &pn);
  const BUNSETSUREC* rec = mode == 2 ? GetAltClauseRec(b) : GetClauseRec(b);
  const BUNSETSUREC* prec = GetClauseRec(b - 1);
  if (!R || !P || !rec || !prec || n <= 0 || pn <= 0 || rec->tailYomiLen == 255) return true;
  uint8_t r[5] = {};
  if (n >= 2) {
    for (int k = 0; k < 5 && k < n; ++k) r[k] = R[k];
  }
  const int s = n - std::min<int>(rec->tailYomiLen, n);
  const uint8_t* x = rec->attr.b;   // record byte 16 + k is x[10 + k]
  const uint8_t* px = prec->attr.b;
  const int pt = prec->tailYomiLen;
  // Two-byte endings are those of the tail only (the byte before the last counts from the tail).
  auto ends = [&](const char* e) {
    const int m = int(std::strlen(e));
    if (m >= 2 && prec->tailYomiLen < 2) return false;
    return pn >= m && std::memcmp(P + pn - m, e, size_t(m)) == 0;
  };
  auto begins = [&](const char* e) {
    const int m = int(std::strlen(e));
    return n >= m && std::memcmp(R, e, size_t(m)) == 0;
  };
  const bool pVerb = (px[12] & 0xFC) != 0;
  if (pt >= 1) {
    struct Fixed {
      const char* prev;
      const char* prev2;
      const char* begin;
      int rule;
    };
    // ni tsu(ku), te ageru, te iru, te yuku, ga/wa okosu, ni su(ru), ni tsure(te), kamo shirenai,
    // te mireba, to/ni awase(te), ni tsukimashite, ni yoru, ni oite, ni fuke(ru), ni/wa at-,
    // ni totte, no wo yame, wa nara-, wa ina-
    static const Fixed kFixed[] = {
        {"\xC6", nullptr, "\xC2", 1},         {"\xC3", "\xC3\xDE", "\xB1\xB9\xDE", 2},
        {"\xC3", "\xC3\xDE", "\xB2", 3},      {"\xC3", "\xC3\xDE", "\xD5", 4},
        {"\xB6\xDE", "\xCA", "\xB5\xBA", 5},  {"\xC6", nullptr, "\xBD", 6},
        {"\xC6", nullptr, "\xC2\xDA", 7},     {"\xB6\xD3", nullptr, "\xBC\xDA\xC5", 0},
        {"\xC3", nullptr, "\xD0\xDA", 0},     {"\xC4", "\xC6", "\xB1\xDC\xBE", 0},
        {"\xC6", nullptr, "\xC2\xB7\xCF\xBC\xC3", 0}, {"\xC6", nullptr, "\xD6\xD9", 0},
        {"\xC6", nullptr, "\xB5\xB2\xC3", 0}, {"\xC6", nullptr, "\xCC\xB9", 0},
        {"\xC6", "\xCA", "\xB1\xAF", 0},      {"\xC6", nullptr, "\xC4\xAF\xC3", 0},
        {"\xC9\xA6", nullptr, "\xD4\xD2", 0}, {"\xCA", nullptr, "\xC5\xD7\xC5", 0},
        {"\xCA", nullptr, "\xB2\xC5", 0},
    };
    for (const Fixed& f : kFixed) {
      if (!(ends(f.prev) || (f.prev2 && ends(f.prev2))) || !begins(f.begin)) continue;
      bool refuse = false;
      switch (f.rule) {
        case 1: refuse = (x[12] & 0x80) && (x[13] & 0x40) && s == 1 && (pVerb || (px[10] & 0x40)); break;
        case 2: refuse = (x[12] & 0x40) && s == 3 && pVerb; break;
        case 3: refuse = (x[12] & 0x80) && ((x[13] & 0x40) || (x[14] & 0x80)) && s == 1 && pVerb; break;
        case 4: refuse = (x[12] & 0x80) && (x[13] & 0x40) && s == 1 && pVerb; break;
        case 5: refuse = (x[12] & 0x80) && (x[14] & 0x80) && s == 2; break;
        case 6: refuse = (x[12] & 0x80) && (x[13] & 0x01) && s == 1 && pVerb; break;
        case 7: refuse = pVerb; break;
        default: refuse = true; break;
      }
      if (refuse) return false;
    }
  }
  if (((r[0] == 0xC2 && (x[12] & 0x80) && (x[13] & 0x40)) ||
       (r[0] == 0xB1 && r[1] == 0xAF && (x[12] & 0x80) && (x[13] & 0x80))) &&
      s == 1 && pt == 0 && (px[10] & 0xE0) && !(px[3] & 0x10)) {
    return false;
  }
  if (prec->flags == 0x80000000u && px[10] == 0) return false;
  return true;
}

int CHenkanEngine::nMatchPair() {
  int result = 2;
  const uint8_t* pool = CachePool();
  if (!pool) return 2;
  const BUNSETSUREC* rrec = GetClauseRec(raRight);
  for (int i = 0; i < 32; ++i) {
    const CANDENTRY* le = CacheEntry(i);
    if (!le || le->hasData == -1) break;
    secIndex[0] = SECTIONINDEX{};
    if (le->hasData == 1) IndexSections(&secIndex[0], i);
    const bool lPartner = secIndex[0].at[sec::kPartner1] || secIndex[0].at[sec::kPartner2];
    for (int j = 32; j < 64; ++j) {
      const CANDENTRY* re = CacheEntry(j);
      if (!re || re->hasData == -1) break;
      secIndex[1] = SECTIONINDEX{};
      if (re->hasData == 1) IndexSections(&secIndex[1], j);
      const bool rPartner = secIndex[1].at[sec::kPartner1] || secIndex[1].at[sec::kPartner2];
      if ((!lPartner && re->hasData != 1) || (!rPartner && le->hasData != 1)) continue;
      leftEntry = int16_t(i);
      rightEntry = int16_t(j);
      if (rrec && !(rrec->attr.b[3] & 0x03) && (re->attr[3] & 0x03) && !bRepeatsStem(raLeft, raRight))
        continue;
      int r;
      if (AnalyzerActive(pAnalyzer) && pAnalyzer->spanEnd - pAnalyzer->spanStart < 3)
        r = nMatchRelations(secIndex[0], secIndex[1]);
      else
        r = nConnectPair();
      if (r != 2) result = r;
      if (raBestLevel == 3) return result;
    }
  }
  return result;
}

bool CHenkanEngine::bRepeatsStem(int a, int b) {
  int n = 0;
  const uint8_t* y = pClauseYomi(b, &n);
  const BUNSETSUREC* r = GetClauseRec(b);
  if (!y || !r) return false;
  const int s = n - std::min<int>(r->tailYomiLen, n);
  auto same = [&](int g) {
    int gn = 0;
    const uint8_t* gy = pClauseYomi(g, &gn);
    const BUNSETSUREC* gr = GetClauseRec(g);
    if (!gy || !gr || !(gr->attr.b[12] & 0xC0)) return false;
    const int gs = gn - std::min<int>(gr->tailYomiLen, gn);
    return gs == s && std::memcmp(gy, y, size_t(s)) == 0;
  };
  return (b - a >= 3 && same(b - 1)) || (b - a >= 4 && same(b - 2));
}

int CHenkanEngine::nConnectPair() {
  const SECTIONINDEX& L = secIndex[0];
  const SECTIONINDEX& R = secIndex[1];
  pLeftSec = &L;
  pRightSec = &R;
  // Level 3: partner words of either candidate.
  raRuleLevel = 3;
  agreeStage = 3;
  struct Partner {
    int side;
    const SECTIONINDEX* idx;
    int section, key;
  };
  const Partner partners[4] = {{1, &L, sec::kPartner2, 64},
                               {2, &R, sec::kPartner2, 64},
                               {1, &L, sec::kPartner1, 128},
                               {2, &R, sec::kPartner1, 128}};
  for (const Partner& p : partners) {
    if (!p.idx->at[p.section]) continue;
    matchingSide = int16_t(p.side);
    matchRule = int16_t(p.key == 64 ? 1 : 2);
    const int r = nMatchPartnerList(p.idx->at[p.section], p.key);
    if (r != 2) return r;
  }
  if (raBestLevel >= 2) return 2;
  raRuleLevel = 2;
  agreeStage = 2;
  auto run = [&](int side, int rule, int kind, int a, int b) {
    if (!a || !b) return 2;
    matchingSide = int16_t(side);
    matchRule = int16_t(rule);
    switch (kind) {
      case 0: return nRuleKeyList8Both(a, b);
      case 1: return nRuleKeyList8(a, b);
      case 2: return nRuleKeyList5(a, b);
      case 3: return nRuleCodes8(a, b);
      default: return nRuleCodes5(a, b);
    }
  };
  int r = run(1, 6, 0, L.at[sec::kF1Key1], R.at[sec::kF1List0]);
  if (r != 2) return r;
  r = run(1, 5, 1, L.at[sec::kF1Key3], R.at[sec::kF1List2]);
  if (r != 2) return r;
  r = run(2, 5, 1, R.at[sec::kF1Key3], L.at[sec::kF1List2]);
  if (r != 2) return r;
  if (raBestLevel >= 1) return 2;
  raRuleLevel = 1;
  agreeStage = 1;
  r = run(2, 4, 2, R.at[sec::kF2Key7], L.at[sec::kF2List6]);
  if (r != 2) return r;
  if (!L.at[sec::kCodes]) return 2;
  r = run(2, 7, 3, R.at[sec::kF2List5], L.at[sec::kCodes]);
  if (r != 2) return r;
  return run(2, 8, 4, R.at[sec::kF2List4], L.at[sec::kCodes]);
}

}  // namespace ovra::core
