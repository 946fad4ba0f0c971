// History completion and clauses rebuilt from the committed history. The instance has no
// history of its own: the IME side hands over its two history blocks with command 294 when a key
// function asks for them, and the instance reads private copies through two cursors.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ime/ce/ce_history.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/cand_records.h"
#include "ime/core/decision_cursor.h"
#include "ime/core/decision_record.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/hist_completion.h"

namespace ovra::ce {

namespace {

using core::BUNSETSUREC;
using core::CDecisionCursor;
using core::CDecisionRecord;
using core::DECISIONHIST;

// As the count for nReadChain, 100 or more means reading on until the record that closes the
// result; a smaller count, such as 3, reads at most that number of records whatever their kinds.
constexpr int kChainWhole = 100;  // read one committed result

}  // namespace

// Attaching the history --------------------------------------------------------------------------

bool CCeInstance::bEnsureDeletedList() {
  // List and view are created once and kept, the list first because the view is built on its raw
  // pointer. The contents are loaded again on each call, so a change in the settings copy is
  // picked up.
  if (!pDeletedCands) {
    pDeletedCands.reset(new (std::nothrow) CYomiList(pContext));
    if (!pDeletedCands) return false;
    pDeletedView.reset(new (std::nothrow) CDeletedCandsView(pDeletedCands.get()));
    if (!pDeletedView) return false;
  }
  // The list lives in the settings copy of the shared tables (offset 48, 1,024 bytes).
  pDeletedCands->bLoad(pShared->ctxSettings + 48, kYomiListBytes);
  return true;
}

// Creates the finder on first use and otherwise binds the existing one to the current cursors and
// view. Either cursor may be null here, when its block was not given or not accepted.
bool CCeInstance::bEnsureHistFinder() {
  if (!pHistFinder) {
    pHistFinder.reset(new (std::nothrow) core::CHistoryCandFinder(
        pContext, pHistCursor1.get(), pHistCursor2.get(), pDeletedView.get(), pContext->optPredictFreq));
    return pHistFinder != nullptr;
  }
  pHistFinder->SetSources(pHistCursor1.get(), pHistCursor2.get(), pDeletedView.get());
  return true;
}

// Replaces both private copies. readyValue reaches fHistReady only if at least one block was
// given, each given block was accepted and the deleted list is available. If block1 is accepted
// and block2 refused, fHistReady becomes 0 although the first cursor stays attached.
void CCeInstance::AttachHistory(const void* block1, const void* block2, int readyValue) {
  // The finder stays (what it showed and what the user typed past outlive the copies); it is
  // bound to the new cursors below.
  if (pHistFinder) pHistFinder->SetSources(nullptr, nullptr, nullptr);
  // The finder holds raw pointers to these cursors, so they may be freed only after it has been
  // unbound above.
  pHistCursor1.reset();
  pHistCursor2.reset();
  bool allAccepted = true;
  if (block1) {
    int ok = 0;
    pHistCursor1.reset(new (std::nothrow) CDecisionCursor(static_cast<const DECISIONHIST*>(block1), 0, &ok));
    // The constructor reports a refused block through ok, so a non-null cursor is not enough. A
    // refused one is dropped, which lets later code test the pointer alone.
    if (!pHistCursor1 || !ok) {
      pHistCursor1.reset();
      allAccepted = false;
    }
  }
  if (block2) {
    int ok = 0;
    pHistCursor2.reset(new (std::nothrow) CDecisionCursor(static_cast<const DECISIONHIST*>(block2), 1, &ok));
    if (!pHistCursor2 || !ok) {
      pHistCursor2.reset();
      allAccepted = false;
    }
  }
  const bool listOk = bEnsureDeletedList();
  fHistReady = uint16_t(allAccepted && listOk && (block1 || block2) ? readyValue : 0);
  if (pHistFinder) pHistFinder->SetSources(pHistCursor1.get(), pHistCursor2.get(), pDeletedView.get());
}

// Second half of a history request: attaches the blocks, builds the composition from them and
// shows the first candidate. Unusable blocks cancel the request and leave the composition as it
// was; a search without a result goes back to input and releases the history.
void CCeInstance::OnHistoryReply(const void* block1, const void* block2) {
  AttachHistory(block1, block2, 1);
  if (!fHistReady) {
    histRequestKind = 0;
    return;
  }
  if (nBuildFromHistory()) {
    fQuietDisplay = 1;
    ceSubState = 2;
    ClearCandidateState();
    NextCandidate(1);
    fQuietDisplay = 0;
    // NextCandidate may have moved the index, so it is set back to 0 before ApplyCandidate uses
    // it.
    nCandIndex = 0;
    ApplyCandidate();
    if (fTempAlnum) {
      if (fixedKind) fixedKind = savedFixedKind;
      fTempAlnum = fTempAlnumUpper = 0;
    }
  } else {
    ReturnToInput(0);
    CeReleaseHistory();
  }
}

// Building the composition from the history -------------------------------------------------------

int CCeInstance::nBuildFromHistory(int force) {
  // Returns 1 once a clause taken from the history is installed, 0 if there is none. Kind 2 brings
  // back the newest committed result; otherwise the typed reading is completed through the finder.
  // For kind 2 the chain is read before the composition is emptied, so a failed read loses
  // nothing.
  CHenkanContext& c = *pContext;
  if (histRequestKind == 2) {
    uint8_t yomi[201];
    char16_t hyoki[101];
    int16_t yEnds[101], hEnds[101];
    int yl = 0, hl = 0, next = 0;
    if (!pHistCursor1 ||
        !nReadChain(pHistCursor1.get(), 0, kChainWhole, &next, yomi, &yl, yEnds, hyoki, &hl, hEnds))
      return 0;
    // The composition is emptied without letting the history go.
    CeWireContext();
    nCursor = nPendLen = nPendCursor = 0;
    uint8_t attr[201], attr2[201] = {};
    for (int i = 0; i < yl; ++i) attr[i] = 0x01;
    nCursor = 0;
    if (!bInsertReading(yl, yl, yomi, attr, attr2, yomi, nullptr)) return 0;
    // The text must be in place before InstallAsOneClause, which would otherwise build it from the
    // reading. The length is in bytes, so 5 units give 10. The last argument, 1, later tells
    // nRebuildFocusFromHistory to find the records through awHistCandRec.
    std::memcpy(c.pHyoki, hyoki, size_t(hl) * 2);
    c.nHyokiLen = int16_t(2 * hl);
    InstallAsOneClause(kHistCompletion, 1);
    return 1;
  }
  // Kind 1: the completion of what was typed.
  if (!(nCursor == c.nYomiLen && c.nYomiLen > 0)) FlushPending();
  nCutConversion(0);
  if (!bEnsureHistFinder()) return 0;
  // The last accepted clause serves as left context. With nAccBunsetsu 3, a is 2 and the reading
  // lies between awAccYomiEnd[2] and awAccYomiEnd[3]; the written ends are in bytes and are halved
  // to units.
  if (c.histClauseState && c.nAccBunsetsu > 0) {
    const int a = c.nAccBunsetsu - 1;
    const int y0 = c.awAccYomiEnd[a], y1 = c.awAccYomiEnd[a + 1];
    const int h0 = c.awAccHyokiEnd[a] / 2, h1 = c.awAccHyokiEnd[a + 1] / 2;
    pHistFinder->SetInput(&c.aAccBunsetsu[a], c.aAccBunsetsu[a].bunClass, c.abAccYomi + y0, y1 - y0,
                          c.wAccHyoki + h0, h1 - h0);
  } else {
    pHistFinder->SetInput(nullptr, 0);
  }
  // The typed keys with the pending ones after them.
  uint8_t keys[301];
  int keyLen = std::min<int>(c.nKeyLen, 299);
  std::memcpy(keys, c.pKeys, size_t(keyLen));
  for (int i = 0; i < nPendLen && keyLen < 299; ++i) keys[keyLen++] = abPendKeys[i];
  char16_t text[104];
  int units = 0;
  BUNSETSUREC clause = {};
  if (!pHistFinder->bGetCandidate(c.pYomi, c.nYomiLen, keys, keyLen, nPendLen, nullptr, text, &units, &clause, force) ||
      units <= 0)
    return 0;
  // Pending keys are flushed only after a hit. Until then they were merely copied into keys, so a
  // failed search does not consume them here.
  FlushPending();
  pEngine->nResetHenkan(0);
  nCursor = c.nYomiLen;
  // The found text becomes the step's clause over the whole reading.
  units = std::min(units, 79);
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  SetStepPos(c.nYomiLen);
  SetStepMark(c.nYomiLen);
  std::memcpy(c.wStepHyoki, text, size_t(units) * 2);
  c.nStepHyokiLen = int16_t(2 * units);
  // The text may just have been cut to 79 units, so the head length is limited to the bytes that
  // remain.
  c.stepHeadHyokiLen = uint8_t(std::min<int>(clause.headHyokiLen, 2 * units));
  c.stepTailYomiLen = clause.tailYomiLen;
  c.stepFlags = clause.flags | kHistCompletion;
  c.stepAttr = clause.attr;
  c.stepClass = clause.bunClass;
  c.stepSrcByte = clause.srcByte;
  c.stepMidLen = clause.midLen;
  c.stepAuxPos1 = c.stepAuxPos2 = 0;
  c.stepExtra1Len = c.stepExtra2Len = 0;
  c.stepAnnoKind = 0;
  std::memset(&c.stepAlt, 0, sizeof(c.stepAlt));
  // TakeStepOutput runs with sub state 2 and the previous state is put back; OnHistoryReply sets
  // the final state itself.
  const int16_t sub = ceSubState;
  ceSubState = 2;
  TakeStepOutput();
  ceSubState = sub;
  std::memcpy(wHistText, text, size_t(units) * 2);
  wHistText[units] = 0;
  return 1;
}

// Fills the candidate list after SeedCandidates, and leaves it empty if that yields nothing. Kind
// 2 replaces the seed with committed results; otherwise the finder adds its entries behind it.
void CCeInstance::BuildHistoryCandidates() {
  CHenkanContext& c = *pContext;
  SeedCandidates();
  if (c.nCand <= 0) {
    nCandCount = 0;
    return;
  }
  if (histRequestKind == 2) {
    // The newest committed results, one candidate each.
    c.nCand = 0;
    c.nCandPoolUsed = 0;
    int record = 0;
    // Each result starts where the previous one ended, and awHistCandRec keeps its first record
    // for nReadCandidateChain and nRebuildFocusFromHistory. If the newest result has 3 records,
    // candidate 0 starts at record 0 and candidate 1 at record 3.
    for (int i = 0; i < 100 && pHistCursor1; ++i) {
      uint8_t yomi[201];
      char16_t hyoki[101];
      int16_t yEnds[101], hEnds[101];
      int yl = 0, hl = 0, next = 0;
      awHistCandRec[i] = int16_t(record);
      if (!nReadChain(pHistCursor1.get(), record, kChainWhole, &next, yomi, &yl, yEnds, hyoki, &hl, hEnds)) break;
      if (!nAddTextCandidate(hl, hyoki, kHistCompletion, i)) break;
      record = next;
    }
    nCandCount = c.nCand;
    return;
  }
  if (!pHistFinder) {
    nCandCount = c.nCand;
    return;
  }
  c.GrowClauseBuf(101);
  c.GrowReadBuf(3000);
  pHistFinder->InitList(c.nCand, c.pCandList, 100, reinterpret_cast<char16_t*>(c.pCandPool), 3000);
  uint32_t used = c.nCandPoolUsed;
  const int n = pHistFinder->nBuildFromHistory(c.pYomi, std::min<int>(c.pYomiEnd[1], 32), c.pKeys, c.nKeyLen, &used);
  // The finder's count includes the seeded entries. The lower bound of 1 keeps the first seed in
  // the list even when the finder returns 0.
  c.nCand = int16_t(std::clamp(n, 1, 100));
  c.nCandPoolUsed = used;
  nCandCount = c.nCand;
  bFirstClassA = bFirstClassB = 0;
  c.pBunsetsu[0].auxPos1 = c.pBunsetsu[0].auxPos2 = 0;
}

// Reading chains back ------------------------------------------------------------------------------

int CCeInstance::nReadChain(CDecisionCursor* cursor, int first, int count, int* next, uint8_t* yomi,
                            int* yomiLen, int16_t* yomiEnds, char16_t* hyoki, int* hyokiUnits,
                            int16_t* hyokiEnds) {
  // Walks from record first towards older ones, then writes the pieces oldest first. The end
  // tables get one entry more than there are pieces: readings of 2, 3 and 4 bytes, newest first,
  // give yomiEnds 0, 4, 7, 9. next receives the index after the last record taken. If the reading
  // or the text is empty in total, the result is 0 and next stays at first.
  CHenkanContext& c = *pContext;
  *yomiLen = *hyokiUnits = 0;
  *next = first;
  if (!cursor || count <= 0) return 0;
  const bool partial = count < kChainWhole;
  struct Piece {
    std::string yomi;
    std::u16string hyoki;
  };
  std::vector<Piece> pieces;  // newest first
  int ty = 0, th = 0;
  int i = 0;
  for (;; ++i) {
    if (partial && i == count) break;
    CDecisionRecord rec;
    if (!cursor->bGetRecord(first + i, &rec)) break;
    Piece p;
    const int r = rec.nGetYomiLen(0, core::kDecisionNoLimit);
    p.yomi.assign(reinterpret_cast<const char*>(rec.pGetYomi()), size_t(std::max(0, r)));
    const int w = rec.nGetHyokiLen(0, core::kDecisionNoLimit);
    const char16_t* text = rec.pGetHyoki();
    p.hyoki.assign(text, text + std::max(0, w));
    // Conversion can change the length, so it comes before the size check below, which must count
    // the converted text.
    if (c.optWidthConv && c.optWidthApplyTyping && !p.hyoki.empty()) {
      char16_t conv[104];
      const int n = c.nConvertWidthByOptions(p.hyoki.data(), int(p.hyoki.size()), conv, partial ? 80 : 100);
      p.hyoki.assign(conv, conv + std::max(0, n));
    }
    // A record with text but no reading gets a single space, so its clause does not have an empty
    // reading.
    if (!p.hyoki.empty() && p.yomi.empty()) p.yomi = " ";
    // Callers pass buffers of 201 bytes and 101 units, which leaves room for the terminator. A
    // record that does not fit is left out whole and next points at it: after 90 units, one of 15
    // would make 105 and ends the walk.
    if (ty + int(p.yomi.size()) > 200 || th + int(p.hyoki.size()) > 100) break;
    ty += int(p.yomi.size());
    th += int(p.hyoki.size());
    pieces.push_back(std::move(p));
    if (!partial) {
      // The kind is tested after the piece is stored because the closing record belongs to the
      // result. The break skips the loop's own increment, so i is advanced by hand to put next
      // behind that record.
      const int kind = rec.nGetKind();
      if (kind != core::kHistContinued && kind != core::kHistMarked) {
        ++i;
        break;
      }
    }
  }
  if (ty <= 0 || th <= 0) return 0;
  // Oldest first in the text.
  int y = 0, h = 0, k = 0;
  yomiEnds[0] = hyokiEnds[0] = 0;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    std::memcpy(yomi + y, it->yomi.data(), it->yomi.size());
    std::memcpy(hyoki + h, it->hyoki.data(), it->hyoki.size() * 2);
    y += int(it->yomi.size());
    h += int(it->hyoki.size());
    ++k;
    yomiEnds[k] = int16_t(y);
    hyokiEnds[k] = int16_t(h);
  }
  yomi[y] = 0;
  hyoki[h] = 0;
  *yomiLen = y;
  *hyokiUnits = h;
  *next = first + i;
  return 1;
}

// Gives only the reading of a listed result; its text is read and dropped. The index refers to the
// list last built for kind 2, and an index outside 0 to 99 or a missing first history gives 0 with
// length 0.
int CCeInstance::nReadCandidateChain(int index, uint8_t* yomi, int* yomiLen) {
  *yomiLen = 0;
  if (index < 0 || index >= 100 || !pHistCursor1) return 0;
  char16_t hyoki[101];
  int16_t yEnds[101], hEnds[101];
  int hl = 0, next = 0;
  return nReadChain(pHistCursor1.get(), awHistCandRec[index], kChainWhole, &next, yomi, yomiLen, yEnds, hyoki, &hl,
                    hEnds);
}

void CCeInstance::InstallReadingForClause(const uint8_t* yomi, int len) {
  CHenkanContext& c = *pContext;
  // The clause's reading becomes the history item's: the live reading is that reading alone.
  if (len <= 0 || c.nFixedYomiLen + len > core::kMaxYomi) return;
  // Each reading byte becomes its own key, so the reading-to-key map is the identity, with one
  // closing entry at len.
  std::memcpy(c.pYomi, yomi, size_t(len));
  for (int i = 0; i < len; ++i) {
    c.pYomiAttr[i] = 0x01;
    c.pYomiAttr2[i] = 0;
    c.pYomiToKey[i] = int16_t(i);
    c.pKeys[i] = yomi[i];
  }
  c.nYomiLen = int16_t(len);
  c.nKeyLen = int16_t(len);
  c.pYomiToKey[len] = int16_t(len);
  c.pYomiEnd[c.nBunsetsu] = int16_t(len);
  nCursor = int16_t(len);
  SetStepPos(len);
  SetStepMark(len);
}

// Splits a clause that came from the history into one clause per record. All checks come before
// the first write, so a false result leaves the composition untouched.
bool CCeInstance::nRebuildFocusFromHistory() {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu <= 0 || !pHistCursor1) return false;
  const BUNSETSUREC& rec = c.pBunsetsu[0];
  CDecisionCursor* cursor = pHistCursor1.get();
  int first = 0, count = kChainWhole;
  // With bit 0 of zero71 set, the clause is a listed result found by candidate index. Otherwise
  // flags holds its place: bits 0 to 11 the newest record, bits 13 to 16 the count, bit 30 the
  // second history. For example, 0x40006005 means records 5, 6 and 7 of the second history. A
  // count of 0 is read as 1.
  if (!(rec.zero71 & 1)) {
    const uint32_t f = rec.flags;
    cursor = (f & 0x40000000u) ? pHistCursor2.get() : pHistCursor1.get();
    const int newest = int(f & 0xFFF);
    count = std::max(1, int((f >> 13) & 0xF));
    first = newest;
    if (!cursor) return false;
  } else {
    first = awHistCandRec[std::clamp<int>(nCandIndex, 0, 99)];
  }
  uint8_t yomi[201];
  char16_t hyoki[101];
  int16_t yEnds[101], hEnds[101];
  int yl = 0, hl = 0, next = 0;
  if (!nReadChain(cursor, first, count, &next, yomi, &yl, yEnds, hyoki, &hl, hEnds)) return false;
  const int clauseUnits = c.pHyokiEnd[1] / 2;
  // The chain must still give exactly the text the clause shows; otherwise the records found are
  // not the ones it was made from.
  if (hl != clauseUnits || std::memcmp(hyoki, c.pHyoki, size_t(hl) * 2) != 0) return false;
  // A listed result carries its whole reading, so the lengths must match. A completion may have a
  // longer reading than what was typed, but not a shorter one.
  if ((rec.zero71 & 1) ? yl != c.nYomiLen : yl < c.nYomiLen) return false;
  const int records = next - first;
  if (records <= 0 || records > core::kMaxBunsetsu - c.nFocus) return false;
  // One clause per record, the oldest first.
  std::memcpy(c.pHyoki, hyoki, size_t(hl) * 2);
  c.nHyokiLen = int16_t(2 * hl);
  for (int k = 0; k < records; ++k) {
    CDecisionRecord r;
    // Ends are cut at the typed length. With ends 0, 4, 9 and 6 bytes typed, the clauses cover 0
    // to 4 and 4 to 6, and the last record is asked for only 2 bytes of its reading.
    const int y0 = std::min<int>(yEnds[k], c.nYomiLen), y1 = std::min<int>(yEnds[k + 1], c.nYomiLen);
    c.pYomiEnd[k] = int16_t(y0);
    c.pYomiEnd[k + 1] = int16_t(y1);
    c.pHyokiEnd[k] = int16_t(2 * hEnds[k]);
    c.pHyokiEnd[k + 1] = int16_t(2 * hEnds[k + 1]);
    BUNSETSUREC& b = c.pBunsetsu[k];
    std::memset(&b, 0, sizeof(b));
    // Clauses run from oldest to newest while record numbers grow with age, so the index counts
    // down: first 5 with 3 records reads 7, 6, 5.
    if (!cursor->bGetRecord(first + records - 1 - k, &r)) break;
    const bool last = k == records - 1;
    r.MakeBunsetsu(&b, last && !(rec.zero71 & 1) ? 1 : 0, last ? c.nYomiLen - y0 : core::kDecisionNoLimit);
    b.headHyokiLen = uint8_t(std::min<int>(b.headHyokiLen, 2 * (hEnds[k + 1] - hEnds[k])));
    if (rec.zero71 & 1) b.zero71 = 1;
  }
  c.nBunsetsu = int16_t(records);
  c.pYomiEnd[records] = c.nYomiLen;
  nCursor = c.nYomiLen;
  SetStepPos(c.nYomiLen);
  SetStepMark(c.nYomiLen);
  pEngine->nResetHenkan(0);
  return true;
}

// One clause from a text --------------------------------------------------------------------------

void CCeInstance::InstallAsOneClause(uint32_t flags, uint8_t byte71) {
  // Turns the whole live reading into a single clause and leaves sub state 2. Text already in
  // pHyoki is kept; if there is none, it is built from the reading and keys. fQuietDisplay is
  // cleared meanwhile and restored at the end.
  CHenkanContext& c = *pContext;
  const uint8_t quiet = fQuietDisplay;
  fQuietDisplay = 0;
  // The display text of the composition is what the clause shows.
  int units = c.nHyokiLen / 2;
  char16_t text[101];
  if (units <= 0) {
    units = BuildDisplayText(false, c.nYomiLen, c.pYomi, c.pYomiAttr, c.pKeys, c.pYomiToKey, text, nullptr,
                             uint16_t(c.widthPairs));
  } else {
    std::memcpy(text, c.pHyoki, size_t(units) * 2);
  }
  // Fixed and live text share one limit in bytes, so the clause gets only what the fixed part
  // leaves, halved to units.
  units = std::clamp(units, 0, (core::kMaxHyokiBytes - c.nFixedHyokiLen) / 2);
  BUNSETSUREC& b = c.pBunsetsu[0];
  std::memset(&b, 0, sizeof(b));
  b.headHyokiLen = uint8_t(2 * units);
  b.flags = flags | 0x84000000u;
  b.zero71 = byte71;
  for (int r = 0; r < 6; ++r) c.abPerBunsetsu[r][c.nFocus] = 0;
  c.nBunsetsu = 1;
  c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
  c.pYomiEnd[1] = c.nYomiLen;
  c.nHyokiLen = int16_t(2 * units);
  c.pHyokiEnd[1] = c.nHyokiLen;
  bFirstClassA = bFirstClassB = 0;
  nFirstYomiEnd = c.nYomiLen;
  std::memcpy(c.pHyoki, text, size_t(units) * 2);
  pEngine->nResetHenkan(0);
  nCursor = c.nYomiLen;
  SetStepPos(c.nYomiLen);
  SetStepMark(c.nYomiLen);
  ceSubState = 2;
  fQuietDisplay = quiet;
}

void CCeInstance::InstallResultAsOneClause(uint32_t flags, uint8_t byte71) {
  // Does for the committed result what InstallAsOneClause does for the composition, but rewrites
  // only the clause tables and counts; the result's text and reading stay as they are.
  CHenkanContext& c = *pContext;
  BUNSETSUREC& b = c.aResultBunsetsu[0];
  std::memset(&b, 0, sizeof(b));
  b.headHyokiLen = uint8_t(std::min<int>(c.nResultHyokiLen, 200));
  b.flags = flags | 0x84000000u;
  b.zero71 = byte71;
  for (int r = 0; r < 6; ++r) c.abResultPerBunsetsu[r][0] = 0;
  c.nResultBunsetsu = 1;
  c.awResultYomiEnd[0] = c.awResultHyokiEnd[0] = 0;
  c.awResultYomiEnd[1] = c.nResultYomiLen;
  c.awResultHyokiEnd[1] = c.nResultHyokiLen;
  nResultClauses = 1;
  nResultLen = c.nResultHyokiLen;
  nResultYomi = int16_t(std::min<int>(c.nResultYomiLen, 60));
}

int CCeInstance::nAddFinderCandidates(const uint8_t* yomi, int len, const uint8_t* keys, int keyLen) {
  // Adds history forms behind the conversion's own candidates when the composition is one clause
  // and the history is ready. The list must already hold a candidate, since its first entry is
  // copied as the seed. The finder works on scratch buffers, so the real list changes only through
  // nAddTextCandidate. Returns 1 if anything was added.
  CHenkanContext& c = *pContext;
  if (c.nFocus != 0 || c.nBunsetsu != 1 || !fHistReady) return 0;
  if (!bEnsureHistFinder()) return 0;
  pHistFinder->SetInput(nullptr, 0);
  // The finder lists the history's forms of the reading after a copy of the conversion's own;
  // those the list lacks follow the conversion's own there.
  std::vector<uint8_t> items(101 * size_t(core::kCandItemBytes), 0);
  std::vector<char16_t> pool(1500, 0);
  core::CANDITEM seed;
  std::memcpy(&seed, c.pCandList, sizeof(seed));
  const int seedUnits = std::min<int>(seed.writtenBytes / 2, 100);
  std::memcpy(pool.data(), c.pCandPool + seed.textOffset, size_t(seedUnits) * 2);
  // The seed's text now sits at the start of the scratch pool, so its offset into the real pool no
  // longer applies.
  seed.textOffset = 0;
  seed.writtenBytes = uint8_t(2 * seedUnits);
  seed.extraLen = seed.secondLen = 0;
  std::memcpy(items.data(), &seed, sizeof(seed));
  pHistFinder->InitList(1, items.data(), 100, pool.data(), int(pool.size()) * 2);
  uint32_t used = 0;
  const int n = std::min(pHistFinder->nBuildFromHistory(yomi, std::min(len, 32), keys, keyLen, &used), 100);
  int added = 0;
  // Entry 0 is the seed, which the real list already has.
  for (int i = 1; i < n; ++i) {
    core::CANDITEM it;
    std::memcpy(&it, items.data() + size_t(i) * core::kCandItemBytes, sizeof(it));
    const int units = std::min<int>(it.writtenBytes / 2, 100);
    if (units <= 0 || size_t(it.textOffset) / 2 + size_t(units) > pool.size()) continue;
    const char16_t* text = pool.data() + it.textOffset / 2;
    bool present = false;
    // nCand is read again on each pass, so a form added a moment ago also counts as present.
    for (int k = 0; k < c.nCand && !present; ++k) {
      char16_t t[104];
      const int m = nGetCandText(0, k, t);
      present = m == units && std::memcmp(t, text, size_t(m) * 2) == 0;
    }
    if (present || !nAddTextCandidate(units, text, it.flags | kHistCompletion, 1 + added)) continue;
    // Only the first form added is kept in wHistText and measured for nCompletionFit.
    if (added++ == 0) {
      std::memcpy(wHistText, text, size_t(units) * 2);
      wHistText[units] = 0;
      nCompletionFit = uint16_t(pHistFinder->nFitLength(wHistText, units, pHistFinder->Breaks()));
    }
  }
  nCandCount = c.nCand;
  return added > 0 ? 1 : 0;
}

// Key function 158 ------------------------------------------------------------------------------

int CCeInstance::KfHistoryCompletion(int) {
  // In sub state 1 this only notes the request; the search runs in OnHistoryReply once the blocks
  // arrive. Pressed again while a completion is shown, it steps to the next candidate. It does
  // nothing when the focus is past the first clause.
  CHenkanContext& c = *pContext;
  if (c.nFocus > 0) return 0;
  if (ceSubState == 1) {
    histRequestKind = 1;
    resultKind = kResultHistory;
  } else if ((ceSubState == 2 || ceSubState == 3 || ceSubState == 7) && histRequestKind == 1 && fHistReady) {
    NextCandidate(0);
  }
  return 0;
}

}  // namespace ovra::ce
