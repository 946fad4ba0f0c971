// Reconversion: text that already stands in the application becomes a composition again. The
// host hands the text around the caret, cut into clauses with a reading and a class each
// (command 290 chooses the span and tries it, 291 installs it); 293 serves the document feed
// at the first typed key, 292 installs a plain reading text.
//
// The host's block is checked before anything is read or written through it: the lengths and
// the clause count must be non-zero, both boundary arrays must start at 0, rise strictly and end
// within the reading and text lengths the host gave; every write into the host's reading and
// text stays below those boundaries.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "common/char_conv.h"
#include "common/str_routines.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/expr_span_finder.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

// The host text block of commands 290, 291 and 293 as this file reads it.
struct ReconvBlock {
  int yomiLen, textLen, n, pos, selLen;
  uint8_t* yomi;
  char16_t* text;
  const int32_t* R;  // reading boundaries, n + 1
  const int32_t* B;  // text boundaries, n + 1
  const int16_t* K;  // clause classes, n
};

ReconvBlock BlockOf(const CECMDPARAM* p) {
  ReconvBlock b;
  b.yomiLen = uint16_t(p->nSub1);
  b.textLen = uint16_t(p->nSub2);
  b.n = uint16_t(p->nSub3);
  b.pos = uint16_t(p->nSub4);
  b.selLen = uint16_t(p->nSub5);
  b.yomi = static_cast<uint8_t*>(p->pBuf[0]);
  b.text = static_cast<char16_t*>(p->pBuf[1]);
  b.R = static_cast<const int32_t*>(p->pBuf[2]);
  b.B = static_cast<const int32_t*>(p->pBuf[3]);
  b.K = static_cast<const int16_t*>(p->pBuf[4]);
  return b;
}

// The out fields +268 to +282 (pad268 of the block).
int16_t* Outs(CECMDPARAM* p) { return reinterpret_cast<int16_t*>(p->pad268); }

// +308 the accumulated text of the context, +312 the following text of the instance.
void PutTextPointers(CECMDPARAM* p, char16_t* acc, char16_t* follow) {
  p->pBuf[5] = acc;
  void* f = follow;
  std::memcpy(p->pad312, &f, sizeof(f));
}

bool IsContentClass(int k) { return (k >= 1 && k <= 78) || (k >= 392 && k <= 414); }

bool IsBreakByte(uint8_t b) { return GetSbcsCharClass(b) == 0 || b == ' '; }

}  // namespace

bool ReconvBlockValid(const CECMDPARAM* p) {
  const ReconvBlock b = BlockOf(p);
  if (b.yomiLen == 0 || b.textLen == 0 || b.n == 0) return false;
  if (!b.yomi || !b.text || !b.R || !b.B || !b.K) return false;
  if (b.R[0] != 0 || b.B[0] != 0) return false;
  for (int i = 1; i <= b.n; ++i) {
    if (b.R[i] <= b.R[i - 1] || b.B[i] <= b.B[i - 1]) return false;
  }
  // The boundaries name places inside what the host gave us.
  return b.R[b.n] <= b.yomiLen && b.B[b.n] <= b.textLen;
}

namespace {

int ClauseAtPos(int pos, int count, const int32_t* B) {
  for (int i = 0; i < count; ++i) {
    if (pos < B[i + 1]) return i;
  }
  return count;
}

int PrevContentClause(int index, int count, const int16_t* K, int* out) {
  *out = 0;
  if (index <= 0) return 0;
  for (int i = index - 1; i >= 0; --i) {
    if (IsContentClass(K[i])) {
      *out = i;
      return 1;
    }
  }
  if (IsContentClass(K[index])) {
    *out = index;
    return 0;
  }
  const int last = std::max(count, 1) - 1;
  for (int i = std::min(index, last); i <= last; ++i) {
    if (IsContentClass(K[i])) {
      *out = i;
      return 0;
    }
  }
  return 0;
}

int WordRunEnd(const uint8_t* reading, int low, int high, int backwards) {
  if (!backwards) {
    for (int i = low; i < high; ++i) {
      if (IsBreakByte(reading[i])) return i;
    }
    return high;
  }
  for (int i = high - 1; i >= low; --i) {
    if (IsBreakByte(reading[i])) return i;
  }
  return low - 1;
}

int ReconvEndClause(int start, int end, const ReconvBlock& b) {
  const int first = std::min(end, start + 100);
  int e = first;
  const int textLimit = b.B[e] - b.B[start] > 100 ? b.B[start] + 100 : b.B[e];
  const int yomiLimit = b.R[e] - b.R[start] > 200 ? b.R[start] + 200 : b.R[e];
  while (e > start && (b.B[e] > textLimit || b.R[e] > yomiLimit)) --e;
  if (e < first) {
    for (int i = e - 1; i > start; --i) {
      if (IsContentClass(b.K[i])) {
        e = i;
        break;
      }
    }
  }
  return e;
}

}  // namespace

// Over the live clause ends: 1 with the clause whose end equals len, else 0 with the first clause
// whose end is above len (at most nBunsetsu).
static int ClauseAtReadingLen(const CHenkanContext& c, int len, int* out) {
  for (int i = 0; i <= c.nBunsetsu; ++i) {
    if (c.pYomiEnd[i] == len) {
      *out = i;
      return 1;
    }
    if (c.pYomiEnd[i] > len) {
      *out = i;
      return 0;
    }
  }
  *out = c.nBunsetsu;
  return 0;
}

// Builds a trial composition from host clauses [first, end): their reading and text, converted.
static void ReconvTrialConvert(CCeInstance& ce, int first, int end, const ReconvBlock& b) {
  CHenkanContext& c = *ce.pContext;
  ce.CeResetConversion();
  ce.ceState = kStateCompose;
  ce.ceSubState = 1;
  const int y0 = b.R[first], y1 = b.R[end];
  const int len = std::min(y1 - y0, core::kMaxYomi - c.nFixedYomiLen);
  if (len <= 0) return;
  uint8_t attr[core::kMaxYomi], attr2[core::kMaxYomi] = {};
  for (int i = 0; i < len; ++i) {
    attr[i] = uint8_t(c.optInputCharKind | ((GetSbcsCharClass(b.yomi[y0 + i]) & 0x0A) ? 0x20 : 0));
  }
  ce.nCursor = 0;
  ce.bInsertReading(len, len, b.yomi + y0, attr, attr2, b.yomi + y0, nullptr);
  ce.pEngine->nResetHenkan(0);
  ce.fQuietDisplay = 1;
  ce.StartConversion(c.convMode == 2 ? 0 : c.convMode);
  ce.fQuietDisplay = 0;
}

// 1 when trial clause cl's text continues the host text at clause a (the following text is
// stored either way when it fits).
static int CheckFollowingClause(CCeInstance& ce, int a, int e, const ReconvBlock& b, int cl, int* h) {
  CHenkanContext& c = *ce.pContext;
  *h = a;
  if (cl == 0 ? c.nBunsetsu <= 0 : cl >= c.nBunsetsu) return 0;
  if (cl > 0 && (c.abPerBunsetsu[0][c.nFocus + cl] == 0 || !(c.abPerBunsetsu[1][c.nFocus + cl] & 0x0C))) return 0;
  const int yl = c.pYomiEnd[cl + 1] - c.pYomiEnd[cl];
  const int hl = c.pHyokiEnd[cl + 1] - c.pHyokiEnd[cl];
  ce.followYomiLen = int16_t(yl);
  ce.followHyokiLen = int16_t(hl);
  if (yl > 60 || hl > 160 || yl < 0 || hl < 0) return 0;
  std::memcpy(ce.followYomi, c.pYomi + c.pYomiEnd[cl], size_t(yl));
  ce.followYomi[yl] = 0;
  std::memcpy(ce.followHyoki, c.pHyoki + c.pHyokiEnd[cl] / 2, size_t(hl));
  ce.followHyoki[hl / 2] = 0;
  const int units = hl / 2;
  if (b.B[e] - b.B[a] < units) return 0;
  char16_t host[82];
  std::memcpy(host, b.text + b.B[a], size_t(units) * 2);
  host[units] = 0;
  if (core::StrMatchWildW(ce.followHyoki, host) < 0) return 0;
  int i = a;
  while (i < e && b.B[i] - b.B[a] < units) ++i;
  *h = i;
  return 1;
}

// 290 --------------------------------------------------------------------------------------------

int CCeInstance::CmdReconvQuery(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const int16_t v = inValue_;
  int message = -1;
  auto fail = [&]() {
    std::memset(Outs(p), 0, 16);
    p->nValue = -1;
    PutTextPointers(p, c.wAccHyoki, followHyoki);
    if (fReconvModeSwitched) {
      inputMode = kModeHankaku;
      fModeSwitch12 = 1;
      CeEnterInputMode();
      accentState = savedAccentState;
      fReconvModeSwitched = 0;
    }
    guideOwner &= 0xFF;
    kanaLockRequest = beepRequest = changeFlags = 0;
    if (message >= 0) ShowMessage(message);
    changeFlags &= kChgMessage | kChgGuide | kChgGuideEnded;
    return 0;
  };
  if (!ReconvBlockValid(p)) return fail();
  ReconvBlock b = BlockOf(p);
  // 1. Half-width input goes to kanji input for the reconversion.
  if (ceState == kStateHankaku) {
    savedAccentState = accentState;
    accentState = 0;
    inputMode = kModeKanji;
    fModeSwitch12 = 1;
    CeEnterInputMode();
    fReconvModeSwitched = 1;
  }
  if (ceState != kStateInput) return fail();
  // 2. The selection.
  const int n = b.n;
  int P = b.pos, L = b.selLen, M = n;
  const bool exact = v != 0 && L != 0;
  if (P >= b.B[n]) {
    if (v != 0) return fail();
    P = b.B[n - 1];
  }
  if (P + L > b.B[n]) {
    if (v != 0) return fail();
    L = b.B[n] - P;
  } else if (v != 0) {
    M = -1;
    for (int i = n; i >= 1; --i) {
      if (P + L == b.B[i]) {
        M = i;
        break;
      }
    }
    if (M < 0) return fail();
  }
  // 3.
  const int Q = ClauseAtPos(P, M, b.B);
  if (Q >= n || b.yomi[b.R[Q]] == ' ') {
    message = L != 0 ? 21 : 22;
    return fail();
  }
  // 4. The target clause and the clause the trial starts at.
  int T, S;
  if (exact) {
    T = S = Q;
  } else {
    int f = 0;
    for (int i = Q; i >= 0; --i) {
      if (IsContentClass(b.K[i])) {
        f = i;
        break;
      }
    }
    bool lowByte = false;
    if (b.K[f] >= 392 && b.K[f] <= 414) {
      for (int i = b.R[f]; i < b.R[f + 1]; ++i) lowByte |= b.yomi[i] <= 0x20;
    }
    if (lowByte && f + 1 < n) {
      T = S = f + 1;
    } else if (!IsContentClass(b.K[f])) {
      T = S = Q;
    } else {
      T = S = f;
      int prev;
      if (PrevContentClause(S, n, b.K, &prev)) {
        S = prev;
        if (PrevContentClause(S, n, b.K, &prev)) S = prev;
      }
      if (WordRunEnd(b.yomi, b.R[S], b.R[f], 1) >= b.R[S]) S = f;
    }
  }
  // 5-7.
  int E = ReconvEndClause(S, M, b);
  if (L != 0 && P + L > b.B[E] && S != T) {
    S = T;
    E = ReconvEndClause(T, E, b);
  }
  if (exact && E != M) {
    message = 20;
    return fail();
  }
  // 8, 9. A break inside the span ends it there.
  int X = WordRunEnd(b.yomi, b.R[S], b.R[E], 0);
  if (S != T && X < b.R[T]) {
    S = T;
    X = WordRunEnd(b.yomi, b.R[T], b.R[E], 0);
  }
  if (X < b.R[E]) {
    int e2 = E;
    for (int i = S; i <= E; ++i) {
      if (b.R[i] >= X) {
        e2 = i;
        break;
      }
    }
    E = e2;
    if (exact && E != M) {
      message = 21;
      return fail();
    }
    for (int i = b.R[S]; i < b.R[E]; ++i) {
      if (GetSbcsCharClass(b.yomi[i]) == 0) b.yomi[i] = ' ';
    }
    for (int i = b.B[S]; i < b.B[E]; ++i) {
      if (b.text[i] < 0x20) b.text[i] = 0x20;
    }
  }
  // 10.
  if (S == E) return fail();
  // 11. The trial conversion: clauses before the target are committed as left context.
  for (int guard = 0; guard <= n; ++guard) {
    CeClearJoin(0);
    CeSetHistWord(0);
    ReconvTrialConvert(*this, S, E, b);
    const int D = b.R[T] - b.R[S];
    if (D == 0) break;
    if (c.nBunsetsu > 0 && c.pYomiEnd[1] > D) {
      T = S;
      break;
    }
    int cl;
    if (ClauseAtReadingLen(c, D, &cl)) {
      CommitUpTo(cl);
      break;
    }
    int pc;
    PrevContentClause(T, E, b.K, &pc);
    int cp;
    if (S < pc && pc < T && ClauseAtReadingLen(c, b.R[pc] - b.R[S], &cp)) {
      T = pc;
      CommitUpTo(cp);
      break;
    }
    S = T;
    E = ReconvEndClause(T, E, b);
  }
  // 12. How many trial clauses make up the target.
  int cnt;
  if (L != 0) {
    const int dist = P > b.B[T] ? L + P - b.B[T] : L;
    int i = 1;
    while (i < E - T && b.B[T + i] - b.B[T] < dist) ++i;
    while (i > 1 && b.R[T + i] - b.R[T] > c.nYomiLen) --i;
    ClauseAtReadingLen(c, b.R[T + i] - b.R[T], &cnt);
    if (cnt > 1 && cnt - 1 < c.nBunsetsu && (c.pBunsetsu[cnt - 1].flags & 0x4000000u)) --cnt;
  } else {
    cnt = 1;
    const int k = std::min(ClauseAtPos(P, E, b.B) + 1, E);
    const int len = b.R[k] - b.R[T];
    if (c.nBunsetsu > 0 && len > c.pYomiEnd[1]) ClauseAtReadingLen(c, len, &cnt);
  }
  cnt = std::clamp(cnt, 0, int(c.nBunsetsu));
  // 13.
  c.nYomiLen = c.pYomiEnd[cnt];
  int j = 0;
  while (j < E - T && b.R[T + j] - b.R[T] < c.nYomiLen) ++j;
  int h = T + j;
  fFollowText = uint16_t(CheckFollowingClause(*this, T + j, E, b, cnt, &h));
  {
    const uint16_t follow = fFollowText;
    CECMDPARAM scratch = {};
    CmdResetInput(&scratch);
    fFollowText = follow;
  }
  // 14.
  if (exact && T + j != M) {
    message = 20;
    return fail();
  }
  int16_t* o = Outs(p);
  o[0] = int16_t(b.B[T]);
  o[1] = int16_t(b.B[T + j] - b.B[T]);
  o[2] = int16_t(T);
  o[3] = int16_t(j);
  o[4] = int16_t(S);
  o[5] = int16_t(h);
  o[6] = int16_t(c.histClauseState ? c.nAccHyokiLen / 2 : 0);
  o[7] = int16_t(fFollowText ? followHyokiLen / 2 : 0);
  PutTextPointers(p, c.wAccHyoki, followHyoki);
  if (!fReconvModeSwitched) kanaLockRequest = beepRequest = changeFlags = 0;
  return 0;
}

// 291 --------------------------------------------------------------------------------------------

int CCeInstance::CmdReconvSet(CECMDPARAM* p) {
  const int yomiLen = uint16_t(p->nSub1), textLen = uint16_t(p->nSub2);
  const auto* yomi = static_cast<const uint8_t*>(p->pBuf[0]);
  const auto* text = static_cast<const char16_t*>(p->pBuf[1]);
  if ((ceState != kStateInput && ceState != kStateCompose) || yomiLen == 0 || textLen == 0 || !yomi || !text) {
    p->nValue = -1;
    return 0;
  }
  // 1.
  if (fReconvModeSwitched) {
    CeBuildModeText();
    const int want = CeKanaLockWanted();
    if (want == 1) CeRequestKanaLock(16);
    if (want == 0) CeRequestKanaLock(32);
    fReconvModeSwitched = 0;
  }
  // 2. The copy, at most 200 reading bytes and 100 text units.
  reconvYomiLen = int16_t(std::min(yomiLen, 200));
  reconvHyokiLen = int16_t(std::min(textLen, 100));
  std::memcpy(reconvYomi, yomi, size_t(reconvYomiLen));
  std::memcpy(reconvHyoki, text, size_t(reconvHyokiLen) * 2);
  for (int i = 0; i < reconvYomiLen; ++i) {
    if (GetSbcsCharClass(reconvYomi[i]) == 0) reconvYomi[i] = ' ';
  }
  for (int i = 0; i < reconvHyokiLen; ++i) {
    if (reconvHyoki[i] < 0x20) reconvHyoki[i] = 0x20;
  }
  const int units = reconvHyokiLen;
  reconvHyokiLen = int16_t(2 * units);
  // 3.
  if (ceState == kStateCompose) {
    CECMDPARAM scratch = {};
    CmdResetInput(&scratch);
  }
  // 4.
  RebuildFromText(reconvYomi, reconvYomiLen, reconvHyoki, units, true);
  fReconverting = 1;
  return 0;
}

// Builds the composition from a reading (and the text it stood for): the reading converted, the
// candidate that shows the text put first when the list has it.
void CCeInstance::RebuildFromText(const uint8_t* yomi, int yomiLen, const char16_t* text, int units,
                                  bool reconversion) {
  CHenkanContext& c = *pContext;
  CeResetConversion();
  ceState = kStateCompose;
  ceSubState = 1;
  const int len = std::min(yomiLen, core::kMaxYomi - c.nFixedYomiLen);
  if (len <= 0) return;
  uint8_t attr[core::kMaxYomi], attr2[core::kMaxYomi] = {};
  for (int i = 0; i < len; ++i) {
    attr[i] = uint8_t(c.optInputCharKind | ((GetSbcsCharClass(yomi[i]) & 0x0A) ? 0x20 : 0));
  }
  nCursor = 0;
  bInsertReading(len, len, yomi, attr, attr2, yomi, nullptr);
  pEngine->nResetHenkan(0);
  fQuietDisplay = 1;
  StartConversion(c.convMode == 2 ? 0 : c.convMode);
  if (reconversion && c.nBunsetsu > 0) {
    NextCandidate(1);
    if (specialRequest != kNoRequest && text && units > 0) {
      const std::u16string whole(text, size_t(units));
      for (int i = 0; i < nCandCount; ++i) {
        char16_t t[104];
        const int m = nGetCandText(0, i, t);
        if (m > 0 && m <= units && whole.compare(0, size_t(m), t, size_t(m)) == 0) {
          MoveCandidate(i, 0);
          break;
        }
      }
    }
    char16_t first[104];
    const int m = nGetCandText(0, 0, first);
    reconvKeepUnits = int16_t(m > 0 && m <= units && m <= 80 ? m : 0);
    nCandIndex = 0;
    ApplyCandidate();
  }
  fQuietDisplay = 0;
  CeBuildComposition();
}

// 292 --------------------------------------------------------------------------------------------

int CCeInstance::CmdReconv292(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const auto* text = static_cast<const char16_t*>(p->pBuf[0]);
  const int units = std::min<int>(uint16_t(p->nSub1), 100);
  const int mode = inValue_ == 8192 ? 0x2000 : 0x1000;
  if (!text || units <= 0 || (ceState != kStateInput && ceState != kStateCompose)) return 0;
  // The text is typed: its characters become keys and the keys reading.
  uint8_t keys[101], kattr[101], kattr2[101];
  CopyYomiWithAttr(units, text, keys, kattr, nullptr);
  std::memset(kattr2, 0, sizeof(kattr2));
  uint8_t y[256], ya[256], yk[256];
  int16_t ylen = 0, used = 0, map[258];
  if (nTypedToYomi(keys, kattr, kattr2, uint16_t(units | 0x8000), y, ya, yk, &ylen, &used, map) < 0) return 0;
  ylen = int16_t(std::clamp<int>(ylen, 0, 200));
  if (ceState == kStateInput) {
    CeResetConversion();
    ceState = kStateCompose;
    ceSubState = 1;
  }
  FlushPending();
  if (!bInsertReading(ylen, used, y, ya, yk, keys, map)) return 0;
  if (ceSubState <= 1) {
    ceSubState = 1;
    nCutConversion(0);
    nCursor = c.nYomiLen;
  } else if (mode == 0x2000 || ceSubState == 8) {
    pEngine->nResetHenkan(0);
  } else {
    ConvertFocusAlone();
  }
  CeBuildComposition();
  return 0;
}

// 293 --------------------------------------------------------------------------------------------

int CCeInstance::CmdReconvClause(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  auto failOuts = [&]() {
    std::memset(Outs(p), 0, 16);
    p->nValue = -1;
    PutTextPointers(p, c.wAccHyoki, followHyoki);
    return 0;
  };
  if (!ReconvBlockValid(p) || ceState != kStateCompose || ceSubState != 1 || nPendLen + c.nKeyLen != 1) {
    return failOuts();
  }
  ReconvBlock b = BlockOf(p);
  // 1. The key typed first.
  uint8_t key, attr2;
  if (nPendLen > 0) {
    key = abPendKeys[0];
    attr2 = abPendAttr2[0];
  } else {
    key = c.pKeys[0];
    attr2 = c.pYomiAttr2[0];
  }
  uint16_t code = key;
  if (attr2 & 0x01) code |= 0x4000;
  if (attr2 & 0x02) code |= 0x400;
  if (attr2 & 0x04) code |= 0x200;
  // 2. The host's texts end at their lengths; breaks become spaces.
  const int n = b.n;
  const int yl = std::min(b.yomiLen, int(b.R[n])), tl = std::min(b.textLen, int(b.B[n]));
  std::unique_ptr<uint8_t[]> yomi(new (std::nothrow) uint8_t[size_t(yl) + 1]);
  std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[size_t(tl) + 1]);
  std::unique_ptr<core::CSpanFinder> finder(new (std::nothrow) core::CSpanFinder(pEngine));
  std::unique_ptr<core::BUNSETSUREC[]> recs(new (std::nothrow) core::BUNSETSUREC[2]);
  if (!yomi || !text || !finder || !recs) return failOuts();
  for (int i = 0; i < yl; ++i) yomi[size_t(i)] = GetSbcsCharClass(b.yomi[i]) == 0 ? ' ' : b.yomi[i];
  for (int i = 0; i < tl; ++i) text[size_t(i)] = b.text[i] < 0x20 ? 0x20 : b.text[i];
  yomi[size_t(yl)] = 0;
  text[size_t(tl)] = 0;
  // 3.
  CeClearJoin(0);
  CeSetHistWord(0);
  std::memset(recs.get(), 0, 2 * sizeof(core::BUNSETSUREC));
  int ys = 0, yn = 0, ts = 0, tn = 0;
  // 4. An expression before the caret is committed as one clause, and the key typed again.
  if (finder->nFindSpan(text.get(), yomi.get(), n, b.pos, b.B, b.R, b.K, -1, &ys, &yn, &ts, &tn, &recs[0]) &&
      yn > 0 && tn > 0 && ys >= 0 && ts >= 0 && ys + yn <= yl && ts + tn <= tl) {
    RebuildFromText(yomi.get() + ys, yn, text.get() + ts, tn, false);
    if (c.nBunsetsu > 0) {
      c.pBunsetsu[0] = recs[0];
      c.pBunsetsu[0].headHyokiLen = uint8_t(std::min(2 * tn, 200));
      c.nHyokiLen = int16_t(std::min(2 * tn, 200));
      std::memcpy(c.pHyoki, text.get() + ts, size_t(c.nHyokiLen));
      c.nBunsetsu = 1;
      c.pYomiEnd[1] = c.nYomiLen;
      c.pHyokiEnd[1] = c.nHyokiLen;
      CommitUpTo(1);
    }
    CECMDPARAM scratch = {};
    CmdResetInput(&scratch);
    // The key that started the composition is typed again after the committed expression.
    wTypedKeyCode = code;
    CeKeyByState();
  }
  // 5. An expression after the caret is the following text of the next conversion.
  ys = yn = ts = tn = 0;
  if (finder->nFindSpan(text.get(), yomi.get(), n, b.pos, b.B, b.R, b.K, 1, &ys, &yn, &ts, &tn, &recs[1]) &&
      yn > 0 && tn > 0 && ys >= 0 && ts >= 0 && ys + yn <= yl && ts + tn <= tl) {
    followYomiLen = int16_t(yn);
    followHyokiLen = int16_t(2 * tn);
    if (yn < 60 && 2 * tn < 160) {
      std::memcpy(followYomi, yomi.get() + ys, size_t(yn));
      followYomi[yn] = 0;
      std::memcpy(followHyoki, text.get() + ts, size_t(tn) * 2);
      followHyoki[tn] = 0;
      CeSetHistWord(1);
    }
  }
  // 6.
  std::memset(Outs(p), 0, 16);
  PutTextPointers(p, c.wAccHyoki, followHyoki);
  Outs(p)[6] = int16_t(c.histClauseState ? c.nAccHyokiLen / 2 : 0);
  Outs(p)[7] = int16_t(fFollowText ? followHyokiLen / 2 : 0);
  return 0;
}

}  // namespace ovra::ce
