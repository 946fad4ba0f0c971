// The key functions that convert the typed reading and walk through the candidates: what
// "convert" means in each sub-state, waiting for a committed-history offer first, converting
// with another dictionary set, the all-candidates view, and moving the focus clause.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_instance.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

constexpr uint32_t kFromHistory = 0x6000000u;

// Kinds of the committed-history request that a deferred function posts; the reply resumes it.
constexpr int kDeferNext = 3, kDeferPrev = 4, kDeferAll = 5, kDeferSet = 6;

}  // namespace

CCeInstance::KeyHandler CCeInstance::ConversionKeyHandler(int func) {
  if (func >= 17 && func <= 26) return &CCeInstance::KfConvertWithSet;
  if (func >= 54 && func <= 57) return &CCeInstance::KfMoveFocus;
  switch (func) {
    case 6: return &CCeInstance::KfRadicalConversion;
    case 7: return &CCeInstance::KfContinueConversion;
    case 8: return &CCeInstance::KfConvertNext;
    case 9: return &CCeInstance::KfConvertPrev;
    case 28: return &CCeInstance::KfShowAllCandidates;
    case 58: return &CCeInstance::KfDeleteWord;
    case 62: case 63: return &CCeInstance::KfCandidatePage;
    case 94: case 95: return &CCeInstance::KfExampleWindow;
    case 118: case 119: return &CCeInstance::KfCandidateGroup;
    case 141: case 142: case 143: return &CCeInstance::KfSortCandidates;
    case 158: return &CCeInstance::KfHistoryCompletion;
    case 173: return &CCeInstance::KfFullListSelect;
    case 174: return &CCeInstance::KfFullListCancel;
    case 226: return &CCeInstance::KfOpenCandidates;
    case 230: return &CCeInstance::KfTakeHistoryOffer;
    default: return nullptr;
  }
}

void CCeInstance::FnConversionSide(int func) {
  // The moves inside a shown candidate list (168-172, 175) belong to the host's list window.
  if (const KeyHandler h = ConversionKeyHandler(func)) (this->*h)(func);
}

// Deferring to the committed history --------------------------------------------------------------

bool CCeInstance::bDeferToHistory(int kind) {
  CHenkanContext& c = *pContext;
  if (ceSubState != 2 || c.nBunsetsu <= 0) return false;
  if (kind == kDeferAll && !(hostPrefC & 0x02)) return false;
  if (c.pBunsetsu[0].flags & kFromHistory) return false;
  if (!c.optCompletionAdd || nCandCount != 0 || (fHistReady && bHistoryCompletionActive())) return false;
  histRequestKind = uint16_t(kind);
  resultKind = kResultHistory;
  KeepTempDicSet();
  return true;
}

void CCeInstance::ResumeDeferred(int kind) {
  // The reply has been attached; without usable history the request ends here.
  if (!fHistReady) histRequestKind = 0;
  switch (kind) {
    case kDeferNext:
      ConvertOrNext();
      KeepTempDicSet();
      break;
    case kDeferPrev:
      KfConvertPrev(-9);
      break;
    case kDeferAll:
      ShowAllCandidates();
      KeepTempDicSet();
      break;
    case kDeferSet:
      KfConvertWithSet(-(17 + deferredSet));
      break;
    default:
      break;
  }
}

// Convert / next candidate ------------------------------------------------------------------------

void CCeInstance::ConvertOrNext() {
  CHenkanContext& c = *pContext;
  switch (ceSubState) {
    case 1:
      StartConversion(c.convMode);
      return;
    case 2:
      if (c.nBunsetsu > 0 && (c.pBunsetsu[0].flags & kFromHistory) && !(c.pBunsetsu[0].flags & kHistCompletion)) {
        ConvertFocusAlone();
        return;
      }
      [[fallthrough]];
    case 3:
    case 7:
      if (c.convMode == 2 && nGetStepPos() < c.nYomiLen) ConvertRest();
      else NextCandidate(0);
      return;
    case 8:
      ReconvertFrontClause();
      CeBuildComposition();
      return;
    default:
      ConvertFocusAlone();
      return;
  }
}

int CCeInstance::KfConvertNext(int func) {
  if (func >= 0 && bDeferToHistory(kDeferNext)) return 0;
  ConvertOrNext();
  KeepTempDicSet();
  return 0;
}

int CCeInstance::KfConvertPrev(int func) {
  CHenkanContext& c = *pContext;
  if (func >= 0 && bDeferToHistory(kDeferPrev)) return 0;
  if (ceSubState == 3 || ceSubState == 7) {
    PrevCandidate();
  } else if (ceSubState == 2) {
    if (c.nBunsetsu > 0 && (c.pBunsetsu[0].flags & kFromHistory) && !(c.pBunsetsu[0].flags & kHistCompletion)) {
      ConvertFocusAlone();
    } else {
      NextCandidate(0);
      if (nCandCount >= 2) {
        nCandIndex = int16_t(nCandCount - 1);
        ApplyCandidate();
      }
    }
  } else {
    ConvertOrNext();
  }
  KeepTempDicSet();
  return 0;
}

// Converting the typed reading ----------------------------------------------------------------------

void CCeInstance::StartConversion(int mode) {
  CHenkanContext& c = *pContext;
  // A typing-time step still waiting for the worker runs before the engine is reset here.
  if (bUsesWorker()) CeSyncWorker();
  FlushPending();
  if (mode == 2 && nCursor < c.nYomiLen) {
    ConvertFromStart();
    CeBuildComposition();
    return;
  }
  if (fCursorMoved) nCutConversion(nCursor);
  if (mode != 2) {
    // The steps run while typing could not see the reading that followed, and the clauses and
    // the analysis they left can differ from those of the whole reading: outside automatic
    // conversion (where the user has seen them) the conversion starts over from the front.
    CeClearMarksFrom(0);
    RestartConversion();
  }
  if (fReconverting && fFollowText && followYomiLen > 0) {
    // The text after the reconverted range is the right-hand context: converted with the
    // reading and taken away again when it stayed a clause of its own.
    const int oldLen = c.nYomiLen, oldKeys = c.nKeyLen;
    const int add = std::min<int>(followYomiLen, 60);
    uint8_t attr[61], attr2[61] = {};
    for (int i = 0; i < add; ++i) attr[i] = 0x01;
    const int16_t cursor = nCursor;
    nCursor = c.nYomiLen;
    const bool appended = bInsertReading(add, add, followYomi, attr, attr2, followYomi, nullptr);
    nCursor = cursor;
    const int16_t deep = c.optDeepAnalysis;
    c.optDeepAnalysis = 0;
    ConvertAll();
    c.optDeepAnalysis = uint8_t(deep);
    bool kept = false;
    if (appended) {
      const int n = c.nBunsetsu;
      if (n >= 2 && c.pYomiEnd[n - 1] == oldLen && c.pYomiEnd[n] == c.nYomiLen) {
        const bool annotated = c.abPerBunsetsu[0][c.nFocus + n - 1] != 0;
        const int h0 = c.pHyokiEnd[n - 1], h1 = c.pHyokiEnd[n];
        const bool sameText = !annotated || (h1 - h0 == followHyokiLen &&
                                             std::memcmp(c.pHyoki + h0 / 2, followHyoki, size_t(h1 - h0)) == 0);
        if (sameText) {
          c.nBunsetsu = int16_t(n - 1);
          c.nHyokiLen = int16_t(h0);
          kept = true;
        }
      }
      c.nYomiLen = int16_t(oldLen);
      c.nKeyLen = int16_t(oldKeys);
      c.pYomiToKey[oldLen] = int16_t(oldKeys);
    }
    if (!kept) {
      c.nBunsetsu = 0;
      c.nHyokiLen = 0;
      SetStepPos(0);
      SetStepMark(0);
      pEngine->nResetHenkan(0);
      ConvertAll();
    }
  } else {
    ConvertAll();
  }
  if (c.convMode == 2) {
    TrimUnfitRest();
    if (c.pYomiEnd[c.nBunsetsu] < c.nYomiLen) fCursorMoved = 1;
  } else if (c.nBunsetsu > 0) {
    const int end = c.pYomiEnd[c.nBunsetsu];
    if (end < c.nYomiLen) {
      c.nYomiLen = int16_t(end);
      for (int i = end; i >= 0; --i) {
        if (c.pYomiToKey[i] >= 0) {
          c.nKeyLen = c.pYomiToKey[i] > c.nKeyLen ? c.nKeyLen : c.pYomiToKey[i];
          break;
        }
      }
      c.pYomiToKey[end] = c.nKeyLen;
    }
    nCursor = int16_t(std::min<int>(nCursor, c.nYomiLen));
    nCursor = c.nYomiLen;
  }
  fReviewBoundary = 1;
  ClearCandidateState();
  ceSubState = c.nBunsetsu > 0 ? 2 : 1;
  CeBuildComposition();
}

void CCeInstance::ConvertRest() {
  CHenkanContext& c = *pContext;
  const int before = c.nBunsetsu;
  ConvertAll();
  TrimUnfitRest();
  if (before > 0 && c.nBunsetsu > 99) FixClausesUpTo(c.nFocus + 1);
  pEngine->nResetHenkan(0);
  nCursor = c.nYomiLen;
  SetSubStateFromClauses();
  CeBuildComposition();
}

void CCeInstance::TrimUnfitRest() {
  CHenkanContext& c = *pContext;
  const int e = c.pYomiEnd[c.nBunsetsu];
  if (c.nYomiLen <= e) return;
  const int budget = core::kMaxHyokiBytes - c.nFixedHyokiLen - c.nHyokiLen;
  if (nYomiPosAtWidth(e, c.nYomiLen - e, budget) == 0) return;
  SetStepPos(e);
  SetStepMark(e);
  nCursor = int16_t(e);
  c.nYomiLen = int16_t(e);
  int keys = c.nKeyLen;
  for (int i = e; i >= 0; --i) {
    if (c.pYomiToKey[i] >= 0) {
      keys = std::min<int>(c.pYomiToKey[i], c.nKeyLen);
      break;
    }
  }
  c.nKeyLen = int16_t(keys);
  c.pYomiToKey[e] = int16_t(keys);
  if (c.convMode == 2) RefreshEditClause();
  pEngine->nResetHenkan(0);
}

void CCeInstance::SetSubStateFromClauses() {
  if (ceSubState == 3 && pContext->nBunsetsu > 0) return;
  ceSubState = pContext->nBunsetsu > 0 ? 2 : 1;
}

void CCeInstance::ConvertFocusAlone() {
  CHenkanContext& c = *pContext;
  nKindBase = 0;
  ClearCandidateState();
  if (c.nBunsetsu <= 0) return;
  nCursor = c.pYomiEnd[1];
  if (c.convMode == 2 && nGetStepPos() < c.nYomiLen) {
    nDropLeadingClauses(c.nBunsetsu);
    nKindBase = c.nYomiLen;
  } else {
    nDropLeadingClauses(1);
  }
  ceSubState = 8;
  const int k = c.nFocus;
  if (k < 30) {
    c.awMark[k] = 0;
    c.abMark[k] = uint8_t(c.markDefault);
    c.abMark[30 + k] = c.abMark[30 + 101 + k] = c.abMark[30 + 202 + k] = 0;
  }
  ReconvertFrontClause();
  CeBuildComposition();
}

void CCeInstance::ReconvertFrontClause() {
  CHenkanContext& c = *pContext;
  if (bUsesWorker()) CeSyncWorker();
  // 1. A trailing n typed in romaji is the syllabic n.
  if (c.optKanjiInputMode != 1 && nCursor > 0 && nCursor <= c.nYomiLen) {
    uint8_t& b = c.pYomi[nCursor - 1];
    const uint8_t a = c.pYomiAttr[nCursor - 1];
    if ((b == 'n' || b == 'N') && (a & 0x14) != 0x14 && !(a & 0x20)) b = 0xDD;
  }
  // 2. The engine starts again from the front; the clauses after the front stay.
  const int16_t keepN = c.nBunsetsu, keepH = c.nHyokiLen;
  SetStepPos(0);
  SetStepMark(0);
  pEngine->nResetHenkan(0);
  c.nBunsetsu = keepN;
  c.nHyokiLen = keepH;
  nInsHyoki = nInsBunsetsu = 0;
  c.nStepYomiLen = nCursor;
  // 3. The reading converted now ends at the front's end.
  const int16_t fullYomi = c.nYomiLen, fullKeys = c.nKeyLen;
  const bool front = nKindBase < c.nYomiLen;
  if (front) {
    c.nYomiLen = nKindBase;
    for (int i = nKindBase; i >= 0; --i) {
      if (c.pYomiToKey[i] >= 0) {
        c.nKeyLen = c.pYomiToKey[i];
        break;
      }
    }
  }
  // 4.
  if (c.convMode == 2) {
    CeClearJoin(0);
    c.editClauseState = 0;
  }
  // 5. One step after the cut, then the rest without the passes that rewrite the reading.
  const int flags = nRunStep(3, 0);
  if (flags & core::kStepClause) TakeStepOutput();
  const uint8_t assist = c.optInputAssist;
  const uint32_t romajiAuto = c.optRomajiAuto;
  const uint8_t deep = c.optDeepAnalysis;
  c.optInputAssist = 0;
  c.optRomajiAuto = 0;
  c.optDeepAnalysis = 0;
  if (!(flags & core::kStepDone)) ConvertAll();
  else pEngine->nResetHenkan(0);
  c.optInputAssist = assist;
  c.optRomajiAuto = romajiAuto;
  c.optDeepAnalysis = deep;
  // 6.
  if (front) {
    c.nYomiLen = fullYomi;
    c.nKeyLen = fullKeys;
  }
  nInsHyoki = nInsBunsetsu = nKindBase = 0;
  const int end = c.pYomiEnd[c.nBunsetsu];
  SetStepPos(end);
  SetStepMark(end);
  nCursor = int16_t(end);
  if (c.nBunsetsu > 0 && end < c.nYomiLen && c.convMode != 2) {
    // Reading the front conversion left uncovered (the front was moved past the clauses kept
    // after it, or those were given up) converts after it; only a rest that cannot be shown is
    // dropped. The clauses of the rest follow the front's.
    ceSubState = 2;
    ResetEngineAt(c.nFocus + c.nBunsetsu);
    c.optInputAssist = 0;
    c.optRomajiAuto = 0;
    c.optDeepAnalysis = 0;
    ConvertAll();
    c.optInputAssist = assist;
    c.optRomajiAuto = romajiAuto;
    c.optDeepAnalysis = deep;
    TrimUnfitRest();
    const int done = c.pYomiEnd[c.nBunsetsu];
    SetStepPos(done);
    SetStepMark(done);
    nCursor = int16_t(done);
  }
  pEngine->nResetHenkan(0);
  ceSubState = 2;
}

// All candidates and the list on request --------------------------------------------------------

void CCeInstance::ShowAllCandidates() {
  CHenkanContext& c = *pContext;
  if (specialRequest != kNoRequest && (specialRequest & 0x8000) && specialRequest != 0x8001) specialRequest = kNoRequest;
  if (nCandCount == 0) {
    if (fQuietDisplay && fAllCandRequest) {
      ConvertOrNext();
      if (nCandCount == 0) ConvertOrNext();
      if (specialRequest != 0x8001) PrevCandidate();
    }
    fQuietDisplay = 0;
    fAllCandRequest = 0;
    CeBuildComposition();
    return;
  }
  if (!fCandListShown && ceSubState == 3 && fHistAdded == 1) {
    fCandListShown = 1;
    specialRequest = 0x8001;
  }
  if (!fCandListShown && nCandCount <= 2) {
    ConvertOrNext();
    return;
  }
  if (ceSubState == 3) {
    nCandIndex = 0;
    ApplyCandidate();
  }
  fCandListShown = 1;
  specialRequest = 0x8001;
  ceSubState = 7;
  LayoutPage();
  CeBuildComposition();
  (void)c;
}

int CCeInstance::KfShowAllCandidates(int func) {
  if (specialRequest == 0x8001) {
    KeepTempDicSet();
    return 0;
  }
  if (!(hostPrefC & 0x02)) {
    ConvertOrNext();
    KeepTempDicSet();
    return 0;
  }
  if (func >= 0 && bDeferToHistory(kDeferAll)) return 0;
  ShowAllCandidates();
  if (fTempAlnum) {
    if (fixedKind) fixedKind = savedFixedKind;
    fTempAlnum = fTempAlnumUpper = 0;
  }
  KeepTempDicSet();
  return 0;
}

int CCeInstance::KfOpenCandidates(int) {
  int remembered = -1;
  if (ceSubState == 7 && specialRequest == 0x8001) {
    remembered = nCandIndex >= nCandCount ? 0 : nCandIndex;
    KfFullListCancel(174);
  } else if (ceSubState == 7) {
    return 0;
  } else if (nCandCount > 0) {
    remembered = nCandIndex >= nCandCount ? 0 : nCandIndex;
  }
  const uint16_t before = optCandListAfter;
  optCandListAfter = 2;
  fQuietDisplay = 1;
  if (ceSubState != 7) {
    ConvertOrNext();
    if (nCandCount == 0) ConvertOrNext();
  }
  fQuietDisplay = 0;
  optCandListAfter = before;
  if (nCandCount > 0 && remembered >= 0) {
    nCandIndex = int16_t(std::min<int>(remembered, nCandCount - 1));
    ApplyCandidate();
  }
  return 0;
}

int CCeInstance::KfCandidatePage(int func) {
  if (ceSubState == 3) NextCandidate(0);
  if (func == 62) NextPage();
  else PrevPage();
  KeepTempDicSet();
  return 0;
}

int CCeInstance::KfSortCandidates(int func) {
  const int kind = func - 140;
  SortCandidates(nSortKind == kind ? 0 : kind);
  KeepTempDicSet();
  return 0;
}

// Dictionary-set conversion ---------------------------------------------------------------------------

int CCeInstance::KfConvertWithSet(int func) {
  CHenkanContext& c = *pContext;
  const bool resumed = func < 0;
  const int s = (resumed ? -func : func) - 17;
  // 1. A history completion shown as the clause gives way first.
  if (!resumed && bHistoryCompletionActive() && fHistReady && c.nBunsetsu > 0 &&
      (ceSubState == 2 || ceSubState == 3 || ceSubState == 7) && (c.pBunsetsu[0].flags & kHistCompletion)) {
    if (c.nYomiLen == 1 && c.pYomi[0] == ' ') return 0;
    fQuietDisplay = 1;
    ReturnToInput(0);
    fQuietDisplay = 0;
    if (c.optCompletionAdd) {
      histRequestKind = kDeferSet;
      deferredSet = int16_t(s);
      resultKind = kResultHistory;
      KeepTempDicSet();
      return 0;
    }
    histRequestKind = 0;
  }
  // 2.
  fTempDicSet = 1;
  if (s < 0 || s >= CeDicSetCount()) return 0;
  // 3. The left context was found with the set in use.
  if (s != c.markValue) {
    if (c.histClauseState == 1) c.histClauseState = 2;
    if (c.editClauseState == 1) c.editClauseState = 2;
  }
  if (ceSubState == 1) {
    // 4.
    nFlushDicSet();
    c.markValue = int16_t(CeSetCurDicSet(s));
    nCutConversion(0);
    FlushPending();
    ceSubState = 8;
    nKindBase = nCursor = c.nYomiLen;
    ReconvertFrontClause();
    CeBuildComposition();
    return 0;
  }
  if (ceSubState == 8) {
    // 5.
    if (s == c.markValue) {
      ConvertOrNext();
      return 0;
    }
    nFlushDicSet();
    c.markValue = int16_t(CeSetCurDicSet(c.markDefault));
    ReconvertFrontClause();
  } else {
    // 6.
    if (s == c.markValue) {
      ConvertOrNext();
      return 0;
    }
    if (c.convMode == 2 && nGetStepPos() < c.nYomiLen) ConvertRest();
  }
  nFlushDicSet();
  c.markValue = int16_t(CeSetCurDicSet(s));
  if (ceSubState != 8) FlushPending();
  ConvertFocusAlone();
  return 0;
}

// Continuing and radical conversion ------------------------------------------------------------

int CCeInstance::KfContinueConversion(int) {
  CHenkanContext& c = *pContext;
  if (c.convMode != 2) return 0;
  if (nCursor < c.nYomiLen) FlushPending();
  ConvertFromStart();
  CeBuildComposition();
  return 0;
}

int CCeInstance::KfRadicalConversion(int) {
  FlushPending();
  fRadicalMode = 1;
  fRadicalMode = int16_t(CeSymbolByReading());
  return 0;
}

// Moving the focus -------------------------------------------------------------------------------

void CCeInstance::MoveFocus(int target) {
  CHenkanContext& c = *pContext;
  if (ceSubState == 0 || ceSubState == 8) return;
  const int total = c.nFocus + c.nBunsetsu;
  if (target < 0 || target >= total || target == c.nFocus) return;
  if (target > c.nFocus) {
    const int passed = target - c.nFocus;
    if (c.nFixedHyokiLen + c.pHyokiEnd[passed] > maxCompBytes) {
      CeBeepRequest();
      return;
    }
  }
  if (c.convMode == 2 && nGetStepPos() < c.nYomiLen) ConvertRest();
  if (target > c.nFocus) FixClausesUpTo(target);
  else UnfixClausesFrom(target);
  CeBuildComposition();
  if (c.convMode == 2) RefreshEditClause();
}

void CCeInstance::ResizeFocusClause(int end) {
  // The host moved the end of the focus clause: everything live goes back to reading, the
  // front up to the new end converts as the focus clause and the rest after it as usual.
  CHenkanContext& c = *pContext;
  if (ceSubState == 0 || c.nBunsetsu <= 0) return;
  end = std::clamp<int>(end, 1, c.nYomiLen);
  while (end < c.nYomiLen && c.pYomiToKey[end] < 0) ++end;
  if (c.convMode == 2 && nGetStepPos() < c.nYomiLen) ConvertRest();
  ClearCandidateState();
  nDropLeadingClauses(c.nBunsetsu);
  nKindBase = int16_t(end);
  nCursor = int16_t(end);
  ceSubState = 8;
  const int k = c.nFocus;
  if (k < 30) {
    c.awMark[k] = 0;
    c.abMark[k] = uint8_t(c.markDefault);
    c.abMark[30 + k] = c.abMark[30 + 101 + k] = c.abMark[30 + 202 + k] = 0;
  }
  ReconvertFrontClause();
  fClauseResized = 1;
}

int CCeInstance::KfMoveFocus(int func) {
  CHenkanContext& c = *pContext;
  int target = -1;
  switch (func) {
    case 54: if (c.nBunsetsu >= 2) target = c.nFocus + 1; break;
    case 55: if (c.nFocus > 0) target = c.nFocus - 1; break;
    case 56: if (c.nBunsetsu >= 2) target = c.nFocus + c.nBunsetsu - 1; break;
    case 57: if (c.nFocus > 0) target = 0; break;
    default: break;
  }
  if (target >= 0) MoveFocus(target);
  KeepTempDicSet();
  return 0;
}

// Taking up a history offer ------------------------------------------------------------------------

int CCeInstance::KfTakeHistoryOffer(int) {
  CHenkanContext& c = *pContext;
  if (nCandCount <= 0 || c.nBunsetsu <= 0) return 0;
  const uint32_t f = c.pBunsetsu[0].flags;
  if ((f & kFromHistory) && !(f & kHistCompletion)) return 0;
  // The offer came with a conversion that waited for the history (kinds 1-6).
  if (!fHistReady || histRequestKind == 0 || histRequestKind == kHistPredict) return 0;
  if (fHistAdded != 1 && fHistAdded != 2) return 0;
  fQuietDisplay = 1;
  if (specialRequest == 0x8001) fAllCandRequest = 1;
  if (fHistAdded == 1) {
    char16_t text[104];
    const int n = std::clamp(nGetCandText(0, 0, text), 0, 40);
    std::memcpy(wHistText, text, size_t(n) * 2);
    wHistText[n] = 0;
  }
  // The reading comes back first; the offer is then built on it as a completion would be.
  ReturnToInput(0);
  if (fHistAdded == 1) {
    histRequestKind = 1;
    if (nBuildFromHistory()) {
      ceSubState = 2;
      fHistAdded = 2;
      fReviewBoundary = 1;
      ClearCandidateState();
      NextCandidate(1);
    } else {
      histRequestKind = 0;
      fHistAdded = 0;
      ConvertOrNext();
    }
  } else {
    histRequestKind = 3;
    ConvertOrNext();
    NextCandidate(0);
    if (fHistAdded != 1) specialRequest = 0x8010;
  }
  fQuietDisplay = 0;
  fAllCandRequest = 0;
  nCandIndex = 0;
  ApplyCandidate();
  if (specialRequest != kNoRequest && (specialRequest & 0x8000)) fCandWinRefresh = 1;
  KeepTempDicSet();
  return 0;
}

}  // namespace ovra::ce
