// The re-analysis pass: once a whole reading is converted, clauses that end in a case particle
// and the predicates that govern them are searched again together, as a pair (the particle
// clause and a predicate at least two clauses on) or as a case frame (a predicate and the two
// particle clauses before it), and when the dictionary's relation data accepts an analysis the
// clauses take its candidates. Clause boundaries never move.
//
// This file holds the frame: the clause numbering (carried clauses of the previous conversion
// first, then the conversion's own), the mark table built before any trial, and the walk over
// runs of clauses between full stops and over the comma phrases of a run.
#include <algorithm>
#include <cstring>

#include "ime/core/half_kana_bytes.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/sentence_analyzer.h"

namespace ovra::core {

namespace {

bool IsComma(uint8_t b) { return b == ',' || b == 0xA4; }
bool IsStop(uint8_t b) { return b == '.' || b == 0xA1; }

}  // namespace

// Clause views --------------------------------------------------------------------------------

int CHenkanEngine::nCarriedCount() const {
  const CHenkanContext& c = *pContext;
  // The previous conversion's clauses count while they are the live left context and none of
  // them has been carried into the reading itself.
  if (!c.histClauseState || c.fJoinActive || c.nAccBunsetsu <= 0) return 0;
  return std::min<int>(c.nAccBunsetsu, kMaxBunsetsu);
}

BUNSETSUREC* CHenkanEngine::GetClauseRec(int i) const {
  CHenkanContext& c = *pContext;
  if (i < 0) return nullptr;
  if (i < raK) return i < c.nAccBunsetsu ? &c.aAccBunsetsu[i] : nullptr;
  const int j = i - raK;
  return j < c.nBunsetsu ? &c.pBunsetsu[j] : nullptr;
}

BUNSETSUREC* CHenkanEngine::GetAltClauseRec(int i) const {
  CHenkanContext& c = *pContext;
  const int j = i - raK;
  if (i < raK || j >= c.nBunsetsu || c.nFocus + j > kMaxBunsetsu) return nullptr;
  return &c.aAltBunsetsu[c.nFocus + j];
}

const uint8_t* CHenkanEngine::pClauseYomi(int i, int* len) const {
  const CHenkanContext& c = *pContext;
  *len = 0;
  CLAUSESPAN s;
  if (i < 0 || !(i < raK ? c.bAccSpan(i, &s) : c.bLiveSpan(i - raK, &s))) return nullptr;
  *len = s.nYomi();
  return (i < raK ? c.abAccYomi : c.pYomi) + s.y0;
}

const uint8_t* CHenkanEngine::pClauseYomiAttr(int i, int* len) const {
  const CHenkanContext& c = *pContext;
  const uint8_t* y = pClauseYomi(i, len);
  if (!y) return nullptr;
  return i < raK ? c.abAccYomiAttr + (y - c.abAccYomi) : c.pYomiAttr + (y - c.pYomi);
}

const char16_t* CHenkanEngine::pClauseHyoki(int i, int* len) const {
  const CHenkanContext& c = *pContext;
  *len = 0;
  CLAUSESPAN s;
  if (i < 0 || !(i < raK ? c.bAccSpan(i, &s) : c.bLiveSpan(i - raK, &s))) return nullptr;
  *len = s.nHyokiBytes() / 2;
  return (i < raK ? c.wAccHyoki : c.pHyoki) + s.h0 / 2;
}

int CHenkanEngine::nGetChangeKind(int i) const {
  const CHenkanContext& c = *pContext;
  if (i < 0) return 0;
  if (i < raK) return i < 101 ? c.abAccPerBunsetsu[cl::kKind][i] : 0;
  const int j = c.nFocus + i - raK;
  return j <= 100 ? c.abPerBunsetsu[cl::kKind][j] : 0;
}

int CHenkanEngine::nGetChangeFlags(int i) const {
  const CHenkanContext& c = *pContext;
  if (i < 0) return 0;
  if (i < raK) return i < 101 ? c.abAccPerBunsetsu[cl::kFlags][i] : 0;
  const int j = c.nFocus + i - raK;
  return j <= 100 ? c.abPerBunsetsu[cl::kFlags][j] : 0;
}

// The pass -------------------------------------------------------------------------------------

void CHenkanEngine::SetClauseWindow() {
  const CHenkanContext& c = *pContext;
  raK = int16_t(nCarriedCount());
  raS = raK;
  raE = int16_t(raS + c.nBunsetsu);
  if (raE >= kMaxBunsetsu) {
    // A long conversion drops the carried clauses rather than grow the tables.
    raK = 0;
    raS = 0;
    raE = int16_t(std::min<int>(c.nBunsetsu, kMaxBunsetsu));
  }
}

int CHenkanEngine::nReanalyze() {
  if (!pWork) return 0;
  RefreshPointers();
  yomiLimit = int16_t(std::clamp<int>(pContext->nYomiLen, 0, kMaxYomi));
  ResetSearchCache();
  SetClauseWindow();
  MarkClauses();
  if (raE < 2) return 0;
  raRunStart = raRunEnd = 0;
  bool any = false;
  for (int guard = 0; guard < kMaxBunsetsu && bNextRun(); ++guard) {
    if (!bSplitRun(raRunStart, raRunEnd)) continue;
    if (bTryPhrases()) any = true;
    if (bTryCaseFrame()) any = true;
  }
  checkKind = 0;
  ResetSearchCache();
  return any ? 1 : 0;
}

// Marks -----------------------------------------------------------------------------------------

namespace {

bool TailIsCopula(const uint8_t* t, int n) {
  return (n >= 1 && t[0] == kNa) || (n >= 2 && t[0] == kTa && t[1] == kDaku);
}

}  // namespace

void CHenkanEngine::MarkClauses() {
  std::memset(raMarks, 0, sizeof(raMarks));
  for (int i = 0; i < raE && i < kMarkRecords; ++i) {
    int n = 0;
    const uint8_t* y = pClauseYomi(i, &n);
    const BUNSETSUREC* rec = GetClauseRec(i);
    if (!y || n <= 0 || !rec) continue;
    CLAUSEMARK& m = raMarks[i];
    // a. punctuation
    const uint8_t f = y[0], l = y[n - 1];
    if (f == '!') m.punct |= 0x04;
    if (f == '?') m.punct |= 0x08;
    if (f == '(' || f == '[' || f == '{' || f == 0xA2) m.punct |= 0x02;
    if (f == ')' || f == ']' || f == '}' || f == 0xA3) m.punct |= 0x01;
    if (IsComma(l)) m.punct |= n == 1 ? 0x10 : 0x20;
    if (IsStop(l)) m.punct |= n == 1 ? 0x40 : 0x80;
    const uint8_t* a = rec->attr.b;  // record bytes 6-21: a[10] is record byte 16
    const int t = std::min<int>(rec->tailYomiLen, n);
    // b. particle tail
    const bool tailNo = (t != 0 && l == kNo) || (t >= 2 && (m.punct & 0x20) && y[n - 2] == kNo);
    const BUNSETSUREC* alt = GetAltClauseRec(i);
    if (raE - i >= 2 && !(rec->flags & 0x86000000u) && !(m.punct & 0x80) && !tailNo) {
      if (i >= raS && alt && alt->tailYomiLen != 255) {
        const uint8_t* b = alt->attr.b;
        const int at = std::min<int>(alt->tailYomiLen, n);
        if (((b[10] & 0xCC) || (b[11] & 0x02)) &&
            !((b[11] & 0x02) && TailIsCopula(y + n - at, at))) {
          m.tail |= 0x08;
        }
      }
      const bool mainTail = ((a[10] & 0xCC) || (a[11] & 0x02)) &&
                            !((a[11] & 0x02) && TailIsCopula(y + n - t, t)) && t != 0 &&
                            !(t == 1 && (m.punct & 0x20));
      if (mainTail) m.tail |= 0x80;
    }
    // c. particle classes of the tail(s)
    auto classify = [&](int tl, uint8_t exact) {
      if (tl <= 0) return;
      const uint32_t r = nParticleFlags(y + n - tl, tl);
      m.particles |= r & kPtMarkMask;
      const int k = (r & kPtOneByteCase) ? 1 : (r & kPtTwoByteCase) ? 2 : 0;
      if (k > 0 && (k == tl || (tl - k == 1 && ((m.punct & 0x20) || l == kHa)) ||
                    (tl - k == 2 && (m.punct & 0x20) && n >= 2 && y[n - 2] == kHa))) {
        m.tail |= exact;
      }
    };
    if (m.tail & 0x80) classify(t, 0x40);
    if ((m.tail & 0x08) && alt && alt->tailYomiLen != 0) classify(std::min<int>(alt->tailYomiLen, n), 0x04);
    if (!m.particles) m.tail = 0;
    // d. predicate flags
    bool mayJoin = i > 0 && !(rec->flags & 0x86000000u) && !(raMarks[i - 1].punct & 0xCC);
    if (mayJoin) {
      int pn = 0;
      const uint8_t* py = pClauseYomi(i - 1, &pn);
      const BUNSETSUREC* prev = GetClauseRec(i - 1);
      const int s = n - t;
      // bStemAllowsJoin: verbs of thinking and saying do not govern the clause before them.
      if (s >= 2 && y[0] == kO && n >= 2 && y[1] == kMo) mayJoin = false;
      if (mayJoin && py && pn > 0 && py[pn - 1] == kTo &&
          ((s == 1 && y[0] == kI) || (s == 2 && y[0] == kI && n >= 2 && y[1] == kE))) {
        mayJoin = false;
      }
      if (mayJoin && ((s == 1 && y[0] == kA) || (s == 2 && y[0] == kA && n >= 2 && y[1] == kE)) &&
          prev && (prev->attr.b[12] & 0xE0) && prev->bunClass == 2) {
        mayJoin = false;
      }
      // bPairLongEnough: a clause of one or two bytes is too short to be sure of.
      if (mayJoin) {
        const bool comma = (m.punct & 0x20) || (m.punct & 0x80);
        if (n == 1 || (n == 2 && (comma || y[1] == kDaku)) || (n == 3 && comma && y[1] == kDaku))
          mayJoin = false;
        if (py && (pn == 1 || (pn == 2 && (py[1] == kDaku || py[1] == kHandaku)))) mayJoin = false;
        if (!py) mayJoin = false;
      }
    }
    if (mayJoin) {
      if (i >= raS && alt && alt->tailYomiLen != 255) {
        if (alt->attr.b[12] >= 32)
          m.pred |= 0x08;
        else if (alt->attr.b[12] & 0x02)
          m.pred |= 0x04;
      }
      if (a[12] & 0xE0) {
        m.pred |= 0x80;
      } else if ((a[12] & 0x13) || (a[11] & 0x02)) {
        m.pred |= 0x40;
      } else if (raE - i == 1 && (a[10] & 0x40) &&
                 (t == 0 || (t == 1 && (m.punct & 0xA0)))) {
        m.pred |= 0xA0;
      }
    }
    // e. change flags
    if (nGetChangeKind(i)) m.change = uint8_t(nGetChangeFlags(i));
  }
}

// Runs and phrases ------------------------------------------------------------------------------

namespace {

bool IsDelimiter(const CLAUSEMARK& m) { return (m.punct & 0xCF) != 0; }

}  // namespace

bool CHenkanEngine::bFirstRun() {
  int start = 0;
  for (int i = raS - 1; i >= 0; --i) {
    if (IsDelimiter(raMarks[i])) {
      start = i + 1;
      break;
    }
  }
  int end = raE - 1;
  for (int i = raS; i < raE; ++i) {
    if (IsDelimiter(raMarks[i])) {
      end = i;
      break;
    }
  }
  raRunStart = int16_t(start);
  raRunEnd = int16_t(end);
  return end >= raS && end - start >= 2;
}

bool CHenkanEngine::bFollowingRun() {
  for (int guard = 0; guard < kMarkRecords; ++guard) {
    int i = raRunEnd == 0 ? 0 : raRunEnd + 1;
    while (i < raE && IsDelimiter(raMarks[i])) ++i;
    if (raE - i < 2) {
      raRunEnd = int16_t(raE - 1);
      return false;
    }
    raRunStart = int16_t(i);
    int end = raE - 1;
    for (int k = i + 1; k < raE; ++k) {
      if (IsDelimiter(raMarks[k])) {
        end = k;
        break;
      }
    }
    raRunEnd = int16_t(end);
    if (end - i >= 2) return true;
    if (raE - raRunEnd <= 1) return false;
  }
  return false;
}

bool CHenkanEngine::bNextRun() {
  if (raRunEnd == 0 && raS > 0 && bFirstRun()) return true;
  if (raRunEnd == 0 && raS > 0) {
    // the first run was too short: the walk goes on after it
  }
  if (raE - raRunEnd > 1) return bFollowingRun();
  return false;
}

bool CHenkanEngine::bSplitRun(int a, int b) {
  int n = 0;
  auto rec16 = [&](int j) {
    const BUNSETSUREC* r = GetClauseRec(j);
    return r ? r->attr.b[10] : uint8_t(0);
  };
  auto tailOf = [&](int j) {
    const BUNSETSUREC* r = GetClauseRec(j);
    return r ? int(r->tailYomiLen) : 0;
  };
  for (int j = a; j <= b; ++j) {
    const CLAUSEMARK& m = raMarks[j];
    bool end = false;
    if (m.punct & 0x20) {
      // A comma inside a listing of nouns (駅、空港) does not end a phrase.
      end = !((rec16(j) & 0xC8) && tailOf(j) == 1 && j < b && (rec16(j + 1) & 0xC8));
    } else if (m.punct & 0x10) {
      end = !(j >= 1 && (rec16(j - 1) & 0xC8) && tailOf(j - 1) == 0 && j < b && (rec16(j + 1) & 0xC8));
    }
    if (!end) continue;
    if (n == 9) return false;
    raPhraseEnds[n++] = int16_t(j);
  }
  if (n == 0) {
    raPhraseEnds[0] = int16_t(b);
    raPhraseEnds[1] = -1;
  } else if (raPhraseEnds[n - 1] == b) {
    raPhraseEnds[n] = -1;
  } else {
    if (n == 9) return false;
    raPhraseEnds[n] = int16_t(b);
    raPhraseEnds[n + 1] = -1;
  }
  return true;
}

}  // namespace ovra::core
