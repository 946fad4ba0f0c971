// Small instance operations that the editing operations share: resetting an input, the clause
// marks, the context's working pointers, the input limits, blanking the guide, the display bytes
// of a reading, and entering the symbol table from a reading.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_history.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/cand_records.h"
#include "ime/core/decision_cursor.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {
#include "ime/ce/symbol_table.inc"
}  // namespace

// The four step accessors work on the context, not the instance, and the setters cut the value to
// 16 bits.
void CCeInstance::SetStepPos(int value) { pContext->nStepPos = int16_t(value); }
void CCeInstance::SetStepMark(int value) { pContext->nStepRestart = int16_t(value); }
int CCeInstance::nGetStepPos() const { return pContext->nStepPos; }
int CCeInstance::nGetStepMark() const { return pContext->nStepRestart; }
// Stores whatever value it is given, so a caller that wants the state cleared must pass zero.
void CCeInstance::CeClearJoin(int value) { pContext->histClauseState = int16_t(value); }

void CCeInstance::CeClearUndo() {
  nUndoKind = 0;
  fUndoOffered = 0;
}

void CCeInstance::CeClearUndoAll() {
  CeClearUndo();
  fUndoComplete = 0;
}

void CCeInstance::CeClearMarksFrom(int first) {
  CHenkanContext& c = *pContext;
  // The start counts from the focus clause: with nFocus 2 and first 1, slots 3 to 29 are cleared.
  // A negative first reaches back before the focus, and the max keeps it from going below slot 0.
  for (int k = std::max(0, c.nFocus + first); k < 30; ++k) {
    c.awMark[k] = 0;
    c.abMark[k] = uint8_t(c.markDefault);
    // Behind the first 30 bytes lie three rows spaced 101 apart, so k = 3 clears bytes 33, 134 and
    // 235 here. Only the first 30 slots of each row are touched.
    c.abMark[30 + k] = 0;
    c.abMark[30 + 101 + k] = 0;
    c.abMark[30 + 202 + k] = 0;
  }
}

void CCeInstance::CeWireContext() {
  pContext->ClearComposition();
  wComp[0] = 0;
}

void CCeInstance::CeReleaseHistory() {
  // The finder lives as long as the instance; it only lets go of the copies.
  if (pHistFinder) pHistFinder->SetSources(nullptr, nullptr, nullptr);
  pHistCursor1.reset();
  pHistCursor2.reset();
  std::memset(awHistCandRec, 0, sizeof(awHistCandRec));
  histRequestKind = 0;
  fHistReady = 0;
  fHistAdded = 0;
  checkerState = 0;
}

void CCeInstance::CeResetConversion() {
  CHenkanContext& c = *pContext;
  // 1. Step positions, the converted clauses and the candidate list.
  SetStepPos(0);
  SetStepMark(0);
  c.nHyokiLen = 0;
  c.nBunsetsu = 0;
  fReviewBoundary = nPageEnd = nPageFirst = nCandIndex = nCandCount = 0;
  c.AllocClauseBuf();
  c.AllocReadBuf();
  // 2. The reading, the typed keys and the clause marks.
  nLearnFlags = nFirstYomiEnd = 0;
  bFirstClassA = bFirstClassB = 0;
  firstWords[0] = firstWords[1] = 0;
  nPendLen = nPendCursor = nCursor = 0;
  c.nYomiLen = c.nKeyLen = 0;
  CeWireContext();
  bLearnJoinKind = bLearnKind = 0;
  nKindBase = 0;
  // Only the offer is withdrawn; nUndoKind and fUndoComplete keep their values, unlike in
  // CeClearUndoAll.
  fUndoOffered = 0;
  c.nFixedYomiLen = c.nFixedKeyLen = c.nFixedHyokiLen = 0;
  c.nFocus = 0;
  // Must follow the zeroing of nFocus, because clearing starts at nFocus + 0. With the focus still
  // at 3, the marks of clauses 0 to 2 would survive the reset.
  CeClearMarksFrom(0);
  editWord = 0;
  c.abPerBunsetsu[0][0] = 0;
  c.editClauseState = 0;
  // 3. A temporary alphanumeric input ends with it.
  if (fTempAlnum) {
    // The saved kind comes back only if a fixed kind is still set; once it is zero it stays zero.
    if (fixedKind) fixedKind = savedFixedKind;
    fTempAlnum = fTempAlnumUpper = 0;
  }
  // 4. A conversion mode forced for one key goes back.
  if (fConvModeForced) {
    // The mode is put back before CeBuildModeText runs, so the context already holds the restored
    // mode by then.
    c.convMode = savedConvMode;
    fConvModeForced = 0;
    CeBuildModeText();
  }
  // 5. Prediction, findings and the engine's work buffers.
  // (a prediction shown goes with a change the input-context layer sees)
  if (wPrediction[0] || nPredictionLen) changeFlags |= kChgPrediction;
  // Cleared only after the test above, which needs the old text and length to decide whether a
  // change is reported.
  nPredictionLen = 0;
  wPrediction[0] = 0;
  if (pChecker) pChecker->ClearResults();
  if (pEngine) pEngine->bFreeWorkBuffers();
  // 6. Candidate order, reconversion and the history objects.
  nSortKind = 0;
  fReconverting = reconvTextWord = 0;
  CeReleaseHistory();
}

// A plain reset leaves specialRequest standing; use this one when the request must go too.
void CCeInstance::CeResetConversionAndRequest() {
  CeResetConversion();
  specialRequest = kNoRequest;
}

void CCeInstance::CeRefreshInputLimit() {
  // Zero in the option means the default of 100 characters.
  const int limit = optInputChars ? optInputChars : 100;
  const bool alnum = (pContext->optInputCharKind & 0x04) != 0;
  // The cap of 70 applies only in mode 2 without the alphanumeric bit. A limit of 100 then gives
  // 70 characters, maxCompBytes 140 (141 with the flag bit) and maxCompLen 138.
  maxInputChars = int16_t(pContext->convMode == 2 && limit > 70 && !alnum ? 70 : limit);
  maxCompBytes = int16_t(2 * maxInputChars + ((flagByte1158 & 0x2) ? 1 : 0));
  maxCompLen = int16_t(2 * maxInputChars - 2);
  nPendMax = int16_t(alnum ? maxInputChars : 32);
}

void CCeInstance::CeBlankGuide() {
  char16_t spaces[kGuideUnits];
  // A negative width gives no spaces and a large one stops at kGuideUnits - 1. The buffer gets no
  // terminator, so n has to go along with it.
  const int n = std::clamp<int>(guideBlankWidth, 0, kGuideUnits - 1);
  std::fill(spaces, spaces + n, u' ');
  WriteGuide(spaces, n, 0, kGuideWriteClear);
}

void CCeInstance::CeBlankGuide2() {
  char16_t spaces[kGuideUnits];
  const int n = std::clamp<int>(guideBlankWidth2, 0, kGuideUnits - 1);
  std::fill(spaces, spaces + n, u' ');
  WriteGuide(spaces, n, 0, kGuideWriteClear);
}

void CCeInstance::CeBeepRequest() {
  if (optErrorBeep) beepRequest = 1;
}

// Gives the reading range (y0, y1) and the written range (h0, h1) of clause k, counted over the
// whole composition. k is not checked; it must be below nFocus + nBunsetsu.
void CCeInstance::ClauseBounds(int k, int* y0, int* y1, int* h0, int* h1) const {
  const CHenkanContext& c = *pContext;
  if (k < c.nFocus) {
    *y0 = c.awYomiEnd[k];
    *y1 = k + 1 < c.nFocus ? c.awYomiEnd[k + 1] : c.nFixedYomiLen;
    *h0 = c.awHyokiEnd[k];
    *h1 = k + 1 < c.nFocus ? c.awHyokiEnd[k + 1] : c.nFixedHyokiLen;
  } else {
    // From the focus on, positions are stored relative to the fixed part. With nFocus 2,
    // nFixedYomiLen 4 and pYomiEnd 0, 3, 5, clause 3 has j = 1 and covers reading bytes 7 to 9,
    // the end excluded.
    const int j = k - c.nFocus;
    *y0 = c.nFixedYomiLen + c.pYomiEnd[j];
    *y1 = c.nFixedYomiLen + c.pYomiEnd[j + 1];
    *h0 = c.nFixedHyokiLen + c.pHyokiEnd[j];
    *h1 = c.nFixedHyokiLen + c.pHyokiEnd[j + 1];
  }
}

// Returns the display width in bytes, two for each cell. With disp null it only measures;
// otherwise it also rewrites the display bytes of spans with attribute bit 0x10, indexed from the
// start of the range.
int CCeInstance::CeReadingDisplay(int start, int count, uint8_t* disp) {
  const CHenkanContext& c = *pContext;
  const uint8_t* y = c.pYomi;
  const int16_t* map = c.pYomiToKey;
  const int end = std::min<int>(start + count, c.nYomiLen);
  // Width-marked attributes, indexed like the reading.
  uint8_t marked[kCompBytes + 1];
  const int from = std::max(0, start);
  const uint8_t* shown = DisplayAttrs(from, end - from, marked);
  int pos = 0;
  for (int i = from; i < end;) {
    const uint8_t at = shown[i - from];
    if ((at & 0x10) || !(at & 0x04)) {
      int take = 1;
      // A base and its voiced mark share one cell, so two reading bytes may add only two display
      // bytes.
      if (!(at & 0x08) && i + 1 < end && core::IsVoicedPair(y[i], y[i + 1], (at & 0x06) ? 0 : 1)) take = 2;
      if ((at & 0x10) && disp && pos + 1 < kCompBytes) {
        for (int k = 0; k < 2; ++k) {
          uint8_t& d = disp[pos + k];
          if (ceSubState == 8) d = d == 0 ? 6 : 8;
          else d = d == 5 ? 7 : d == 7 ? 7 : 6;
        }
      }
      pos += 2;
      i += take;
    } else {
      // An alphanumeric span shows its typed keys; bytes without a map entry belong to it.
      int j = i + 1;
      while (j < end && map[j] < 0) ++j;
      // The key count is the distance between map entries: 4 at i and 7 at j give 3 keys, so 6
      // bytes. j may equal end, so the map needs a readable entry behind the last reading byte.
      // Without usable entries the reading bytes are counted instead.
      const int keys = map[i] >= 0 && map[j] >= map[i] ? map[j] - map[i] : j - i;
      pos += 2 * keys;
      i = j;
    }
  }
  return pos;
}

int CCeInstance::CeSymbolByReading() {
  CHenkanContext& c = *pContext;
  // Only the first 32 reading bytes take part in the comparison.
  const int n = std::min<int>(c.nYomiLen, 32);
  if (n > 0) {
    const uint8_t* y = c.pYomi;
    int at = 0;
    for (int e = 0; e < kSymbolTableEntries; ++e) {
      int len = 0;
      while (len <= 33 && kSymbolTable[at + len] != 0xF0) ++len;
      if (len > 33) break;
      if (len == n && std::memcmp(kSymbolTable + at, y, size_t(n)) == 0) {
        // An entry is the reading, the byte 0xF0 and a two-byte code, low byte first.
        const uint16_t code = uint16_t(kSymbolTable[at + len + 1] | (kSymbolTable[at + len + 2] << 8));
        CeEnterSymbolCands(code);
        return 1;
      }
      // Steps over reading, end byte and code: a reading of 3 bytes puts the next entry 6 further
      // on.
      at += len + 3;
    }
  }
  // Reached for an empty reading as well as for one the table does not hold.
  ShowMessage(17);
  return 0;
}

void CCeInstance::CeEnterSymbolCands(uint16_t code) {
  symStartCode = code;
  ceState = kStateSymbolList;
  inputMode = kModeSymbol;
  fRebuildDisplay = 0;
  guideOwner = 0;
  symListPos[0] = symListPos[1] = 0;
  CeBlankGuide();
  CeBuildModeText();
  symPos = 0;
  BuildSymbolRow(code, 1);
  DrawSymbolRow();
}

int CCeInstance::CopyYomiWithAttr(int count, const char16_t* text, uint8_t* yomi, uint8_t* attr,
                                  uint8_t* marks) {
  const uint8_t kind = pContext->optInputCharKind;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = WideToYomi1(text[i]);
    yomi[i] = b;
    const int cls = GetSbcsCharClass(b);
    // Class bits 0x2 and 0x8 each add 0x20 to the context's input kind.
    attr[i] = uint8_t(kind | ((cls & 0x2) || (cls & 0x8) ? 0x20 : 0));
    if (marks) marks[i] = 224;
  }
  return count;
}

// Returns the length in UTF-16 units, at most 100, so out needs room for 101 with the terminator.
// A bad index or a missing list leaves an empty string.
int CCeInstance::nGetCandText(int withTail, int index, char16_t* out) {
  const CHenkanContext& c = *pContext;
  out[0] = 0;
  if (index < 0 || index >= c.nCand || !c.pCandList || !c.pCandPool) return 0;
  core::CANDITEM item;
  std::memcpy(&item, c.pCandList + size_t(index) * core::kCandItemBytes, sizeof(item));
  int n = item.writtenBytes >= 202 ? 100 : std::min(item.writtenBytes / 2, 100);
  // A record whose text would run past the pool gives no text instead of a read beyond it.
  if (size_t(item.textOffset) + size_t(n) * 2 > c.candPoolCapacity + core::kTextBufSpare) n = 0;
  std::memcpy(out, c.pCandPool + item.textOffset, size_t(n) * 2);
  if (withTail && item.uncovered) {
    const int y1 = c.pYomiEnd[1];
    // The tail is the end of the focus clause's reading that the candidate leaves uncovered. With
    // y1 = 6 and uncovered = 2, reading bytes 4 and 5 are converted and appended.
    const int tail = std::min<int>(item.uncovered, y1);
    char16_t kana[101];
    const int k = c.nConvertText(1, c.pYomi + y1 - tail, tail, kana);
    for (int i = 0; i < k && n < 100; ++i) out[n++] = kana[i];
  }
  out[n] = 0;
  return n;
}

bool CCeInstance::bIsMarkedBoundary(int n) const {
  const CHenkanContext& c = *pContext;
  const int clauses = c.nFocus + c.nBunsetsu;
  if (n < 0 || n >= clauses || n > 100) return false;
  if (c.abPerBunsetsu[0][n]) return true;
  // A marked neighbour can mark clause n too: the one before through bits 0x3, the one after
  // through bits 0xC.
  if (n > 0 && c.abPerBunsetsu[0][n - 1] && (c.abPerBunsetsu[1][n - 1] & 0x3)) return true;
  if (n + 1 < clauses && c.abPerBunsetsu[0][n + 1] && (c.abPerBunsetsu[1][n + 1] & 0xC)) return true;
  return false;
}

}  // namespace ovra::ce
