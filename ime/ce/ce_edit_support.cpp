// Editing operations of the composition that the conversion side calls: flushing the pending
// keys into the reading, inserting reading, cutting the conversion back, returning to input,
// dropping leading clauses, the left-context snapshot, moving clauses between the fixed and the
// live part, building the focus clause's text from a candidate, the clause marks that learning
// reads, and committing with the result area filled.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

using core::BUNSETSUREC;
using core::CANDITEM;
using core::kMaxBunsetsu;
using core::kMaxHyokiBytes;
using core::kMaxKeys;
using core::kMaxYomi;

// Number of clauses that carry learning marks. The same number is the length of the first group in
// abMark; the other three groups start at 30, 131 and 232.
constexpr int kMarks = 30;

}  // namespace

// Reading ----------------------------------------------------------------------------------------

bool CCeInstance::bInsertReading(int yomiLen, int keyLen, const uint8_t* yomi, const uint8_t* attr,
                                 const uint8_t* attr2, const uint8_t* keys, const uint8_t* byteMap) {
  CHenkanContext& c = *pContext;
  nCursor = int16_t(std::clamp<int>(nCursor, 0, c.nYomiLen));
  // Checked before anything moves, so a refused insertion leaves the reading as it was. Fixed and
  // live lengths are added together because both parts share one buffer.
  if (yomiLen < 0 || keyLen < 0 || c.nFixedYomiLen + c.nYomiLen + yomiLen > kMaxYomi ||
      c.nFixedKeyLen + c.nKeyLen + keyLen > kMaxKeys)
    return false;
  const int at = nCursor;
  // The key position is that of the first character at or after the cursor that has a key of its
  // own; entries of -1 are skipped. With the map 0, 2, -1, 4 and the cursor at 2, the keys go in
  // at 4. At the end of the reading they are appended.
  int keyPos = c.nKeyLen;
  for (int i = at; i <= c.nYomiLen; ++i) {
    if (c.pYomiToKey[i] >= 0) {
      keyPos = c.pYomiToKey[i];
      break;
    }
  }
  const bool inside = at < c.nYomiLen;
  // The tails must move away before the new bytes are copied in. When appending there is no tail
  // to move.
  if (inside) {
    std::memmove(c.pYomi + at + yomiLen, c.pYomi + at, size_t(c.nYomiLen - at));
    std::memmove(c.pYomiAttr + at + yomiLen, c.pYomiAttr + at, size_t(c.nYomiLen - at));
    std::memmove(c.pYomiAttr2 + at + yomiLen, c.pYomiAttr2 + at, size_t(c.nYomiLen - at));
    std::memmove(c.pKeys + keyPos + keyLen, c.pKeys + keyPos, size_t(c.nKeyLen - keyPos));
  }
  std::memcpy(c.pYomi + at, yomi, size_t(yomiLen));
  std::memcpy(c.pYomiAttr + at, attr, size_t(yomiLen));
  std::memcpy(c.pYomiAttr2 + at, attr2, size_t(yomiLen));
  std::memcpy(c.pKeys + keyPos, keys, size_t(keyLen));
  // Runs from the top down so that no entry is overwritten before it has been moved. It starts at
  // nYomiLen, because the map has an end entry after the last reading byte.
  for (int i = c.nYomiLen; i >= at; --i) {
    const int16_t m = c.pYomiToKey[i];
    c.pYomiToKey[i + yomiLen] = m >= 0 ? int16_t(m + keyLen) : m;
  }
  for (int i = 0; i < yomiLen; ++i) {
    // The value 255 says that this byte has no key of its own; other values count from the first
    // inserted key.
    c.pYomiToKey[at + i] = byteMap[i] == 255 ? int16_t(-1) : int16_t(keyPos + byteMap[i]);
  }
  c.nKeyLen = int16_t(c.nKeyLen + keyLen);
  c.nYomiLen = int16_t(c.nYomiLen + yomiLen);
  // When appending, the end entry is set to the new key length, so it relies on both lengths being
  // updated above. For an insertion inside the reading, the shift has already taken care of it.
  if (!inside) c.pYomiToKey[c.nYomiLen] = c.nKeyLen;
  nCursor = int16_t(at + yomiLen);
  return true;
}

// Turns the pending keys into reading and inserts them at the cursor, which empties the pending
// buffer. The conversion is asked with 0x8000 added to the length, unlike the one made for
// display.
void CCeInstance::FlushPending() {
  if (nPendLen <= 0) {
    nPendLen = nPendCursor = 0;
    return;
  }
  uint8_t y[256], ya[256], yk[256], bytes[256];
  int16_t ylen = 0, used = 0, map[258];
  const int r = nTypedToYomi(abPendKeys, abPendAttr, abPendAttr2, uint16_t(nPendLen | 0x8000), y, ya, yk,
                             &ylen, &used, map);
  // On failure nothing counts as converted, so the loop below takes every key over as it was
  // typed.
  if (r < 0) ylen = used = 0;
  ylen = int16_t(std::clamp<int>(ylen, 0, 200));
  used = int16_t(std::clamp<int>(used, 0, nPendLen));
  for (int i = 0; i < ylen; ++i) bytes[i] = map[i] < 0 ? 255 : uint8_t(map[i]);
  // Keys the table could not take stay as they were typed, one reading byte each.
  for (int k = used; k < nPendLen && ylen < 200; ++k, ++ylen) {
    // Example: of three keys two were used and gave one reading byte. The third key becomes
    // reading byte 1, and bytes[1] is 2, its place among the keys.
    y[ylen] = abPendKeys[k];
    ya[ylen] = abPendAttr[k];
    yk[ylen] = abPendAttr2[k];
    bytes[ylen] = uint8_t(k);
  }
  bInsertReading(ylen, nPendLen, y, ya, yk, abPendKeys, bytes);
  nPendLen = nPendCursor = 0;
}

// Clauses ----------------------------------------------------------------------------------------

void CCeInstance::ResetEngineAt(int clause) {
  CHenkanContext& c = *pContext;
  pEngine->nResetHenkan(0);
  if (clause > 0 && clause <= c.nBunsetsu) {
    // The engine restarts with the class and source byte of the clause just before the restart
    // point, as left context. At the front, or for a clause number out of range, zeros are given
    // instead.
    const BUNSETSUREC& b = c.pBunsetsu[clause - 1];
    pEngine->nResetHenkan(1, b.bunClass, b.srcByte);
  } else {
    pEngine->nResetHenkan(1, 0, 0);
  }
}

// Shortens the live conversion so that it ends at or before pos, moves the step positions and the
// engine back to that place, and returns the number of clauses kept.
int CCeInstance::nCutConversion(int pos) {
  CHenkanContext& c = *pContext;
  int n = c.nBunsetsu;
  // Outside mode 2 a cursor within the first 36 bytes drops the whole conversion, as does a
  // position of 0.
  if ((c.convMode != 2 && nCursor <= 36) || pos <= 0) {
    n = 0;
  } else {
    while (n > 0 && c.pYomiEnd[n] > pos) --n;
    if (c.convMode != 2) {
      // Two more clauses are given up so that they are converted again with what follows. With
      // ends at 12, 24, 36, 48 and a position of 40, three clauses lie before it and one remains.
      for (int k = 0; k < 2 && n > 0; ++k) --n;
    }
    // Captures n by reference, so its bound shrinks together with the count in the loop below. Row
    // 0 of the table counts fixed clauses too, hence the nFocus offset.
    auto flag = [&](int k) { return k >= 0 && k < n && c.abPerBunsetsu[0][c.nFocus + k] != 0; };
    if (n == 1) {
      // A single remaining clause is kept only if neither it nor the clause after it has the flag.
      if (flag(0) || c.abPerBunsetsu[0][c.nFocus + 1]) n = 0;
    } else if (n > 1) {
      while (n > 1 && (flag(n - 1) || flag(n - 2))) --n;
      if (n == 1) n = 0;
    }
  }
  // The new count has to be stored first, since RefreshEditClause and ResetEngineAt both read
  // nBunsetsu.
  c.nBunsetsu = int16_t(n);
  c.nHyokiLen = c.pHyokiEnd[n];
  if (c.convMode == 2) RefreshEditClause();
  CeClearMarksFrom(n);
  SetStepPos(c.pYomiEnd[n]);
  SetStepMark(c.pYomiEnd[n]);
  ResetEngineAt(n);
  fCursorMoved = 0;
  return n;
}

// Goes back from conversion to typing, substate 1, and redraws. A non-zero merge first brings the
// fixed clauses back into the live part.
int CCeInstance::ReturnToInput(int merge) {
  CHenkanContext& c = *pContext;
  // A requested history entry whose first clause is a single blank leaves nothing to edit, so
  // everything is reset to substate 0.
  if (fHistReady && histRequestKind == 2 && c.nBunsetsu > 0 && c.pYomiEnd[1] == 1 && c.pYomi[0] == ' ') {
    CeResetConversion();
    ceSubState = 0;
    CeBuildComposition();
    return 0;
  }
  // Done before the tests below, because a successful call sets the substate to 2 and enlarges the
  // live part that may be cut.
  if (merge && c.nFocus > 0) UnfixClausesFrom(0);
  // Stays set only on the paths that do not cut, as nCutConversion clears it again.
  fCursorMoved = 1;
  // Outside mode 2, with the first candidate still selected, the conversion is not cut and just
  // the cursor goes to the end of the reading. From substate 1 there is nothing to cut.
  if (ceSubState == 2 && c.convMode != 2 && nCandIndex == 0) {
    nCursor = c.nYomiLen;
  } else if (!(ceSubState == 1 && c.convMode != 2)) {
    nCutConversion(0);
  }
  nCandIndex = nCandCount = 0;
  ceSubState = 1;
  CeBuildComposition();
  return 0;
}

// Removes the first b live clauses with their text and records and returns how many went. The
// reading bytes stay where they are; nKindBase advances by the reading that the clauses covered.
int CCeInstance::nDropLeadingClauses(int b) {
  CHenkanContext& c = *pContext;
  const int n = c.nBunsetsu;
  if (n <= 0 || b <= 0) return 0;
  // With no clause left there is nothing to shift, so emptying the counts and the first boundaries
  // is enough.
  if (b >= n) {
    nKindBase = c.nYomiLen;
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
    c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
    return n;
  }
  const int y = c.pYomiEnd[b], h = c.pHyokiEnd[b];
  nKindBase = int16_t(nKindBase + y);
  const int whole = c.nFocus;
  // The per-clause rows and aAltBunsetsu are indexed with the fixed clauses counted, whereas
  // pBunsetsu and the end tables begin at the first live clause.
  for (int r = 0; r < 6; ++r) {
    std::memmove(&c.abPerBunsetsu[r][whole], &c.abPerBunsetsu[r][whole + b], size_t(n - b));
  }
  std::memmove(c.pBunsetsu, c.pBunsetsu + b, sizeof(BUNSETSUREC) * size_t(n - b));
  std::memmove(c.aAltBunsetsu + whole, c.aAltBunsetsu + whole + b, sizeof(BUNSETSUREC) * size_t(n - b));
  std::memmove(c.pHyoki, c.pHyoki + h / 2, size_t(c.nHyokiLen - h));
  c.nHyokiLen = int16_t(c.nHyokiLen - h);
  c.nBunsetsu = int16_t(n - b);
  // Includes the closing boundary, hence <=. Ends of 0, 4, 10, 16 with one clause dropped become
  // 0, 6, 12.
  for (int k = 0; k <= c.nBunsetsu; ++k) {
    c.pYomiEnd[k] = int16_t(c.pYomiEnd[k + b] - y);
    c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k + b] - h);
  }
  return b;
}

// Takes a copy of the clause to the left of the typing position into editClause: the last live
// clause in mode 2, otherwise the last fixed one. With neither, the state becomes 0 and the
// attributes are cleared.
void CCeInstance::RefreshEditClause() {
  CHenkanContext& c = *pContext;
  int y0, y1, h0, h1;
  const BUNSETSUREC* rec;
  if (c.convMode == 2 && c.nBunsetsu > 0) {
    const int k = c.nBunsetsu - 1;
    y0 = c.pYomiEnd[k], y1 = c.pYomiEnd[k + 1], h0 = c.pHyokiEnd[k], h1 = c.pHyokiEnd[k + 1];
    rec = &c.pBunsetsu[k];
    // Live offsets count from the focus, but the copies below read the common buffers from their
    // start, so the fixed lengths are added.
    y0 += c.nFixedYomiLen, y1 += c.nFixedYomiLen, h0 += c.nFixedHyokiLen, h1 += c.nFixedHyokiLen;
  } else if (c.nFocus > 0) {
    const int k = c.nFocus - 1;
    y0 = c.awYomiEnd[k], y1 = c.nFixedYomiLen, h0 = c.awHyokiEnd[k], h1 = c.nFixedHyokiLen;
    rec = &c.aBunsetsu[k];
  } else {
    c.editClauseState = 0;
    std::memset(&c.editClause.attr, 0, sizeof(c.editClause.attr));
    return;
  }
  const int yl = y1 - y0, hl = std::clamp(h1 - h0, 0, 130);
  // The copy takes at most 60 reading bytes. A longer clause is discarded as a whole, while the
  // written text is merely cut to 130 bytes.
  if (yl < 0 || yl > 60 || y0 < 0) {
    CeClearJoin(0);
    c.editClauseState = 0;
    std::memset(&c.editClause.attr, 0, sizeof(c.editClause.attr));
    return;
  }
  core::JOINCLAUSE& j = c.editClause;
  const uint8_t* yomiBase = c.abYomi + core::kYomiHeadRoom;
  j.flags = rec->flags;
  j.headHyokiLen = rec->headHyokiLen;
  j.tailYomiLen = rec->tailYomiLen;
  j.yomiLen = uint8_t(yl);
  std::memcpy(j.yomi, yomiBase + y0, size_t(yl));
  std::memcpy(j.yomiAttr, c.abYomiAttr + core::kYomiHeadRoom + y0, size_t(yl));
  // Cleared first, so no end of a longer earlier text remains behind a shorter one.
  std::memset(j.hyoki, 0, sizeof(j.hyoki));
  std::memcpy(j.hyoki, c.wHyoki + h0 / 2, size_t(hl));
  j.attr = rec->attr;
  c.editClauseState = (rec->flags & 0x6000000u) ? 2 : 1;
}

void CCeInstance::FixClausesUpTo(int target) {
  CHenkanContext& c = *pContext;
  const int n = target - c.nFocus;
  if (n <= 0 || n > c.nBunsetsu) return;
  // Must run while the clause is still the first live one; after bAdvanceFocus the same index
  // would mean another clause.
  MarkFocusClause(0);
  // Read before the advance, which renumbers the live clauses. Cursor and step positions count
  // from the live reading, so a cursor at 10 with 6 bytes fixed ends at 4.
  const int y = c.pYomiEnd[n];
  if (!c.bAdvanceFocus(n)) return;
  nCursor = int16_t(std::max(0, nCursor - y));
  SetStepPos(std::max(0, nGetStepPos() - y));
  SetStepMark(std::max(0, nGetStepMark() - y));
  c.nAutoShift = int16_t(c.nAutoShift + y);
  ceSubState = 2;
  nUndoKind = 0;
  ClearCandidateState();
}

void CCeInstance::UnfixClausesFrom(int index) {
  CHenkanContext& c = *pContext;
  const int n = c.nFocus - index;
  if (n <= 0 || !c.bRetreatFocus(n)) return;
  // After the retreat pYomiEnd[n] is the length of the reading that came back, so the cursor moves
  // forward by that much and stays on the same character.
  nCursor = int16_t(std::min<int>(c.nYomiLen, nCursor + (c.pYomiEnd[n])));
  // Both step positions go to the end of the last live clause, so stepping resumes behind
  // everything converted.
  SetStepPos(c.pYomiEnd[c.nBunsetsu]);
  SetStepMark(c.pYomiEnd[c.nBunsetsu]);
  pEngine->nResetHenkan(0);
  ceSubState = 2;
  nUndoKind = 0;
  ClearCandidateState();
}

int CCeInstance::nYomiPosAtWidth(int from, int count, int budget) {
  // The display of the reading from `from` takes two bytes per character; the answer is the
  // reading position where it would pass the budget, 0 when all of it fits.
  const CHenkanContext& c = *pContext;
  int width = 0;
  const int end = std::min<int>(from + count, c.nYomiLen);
  for (int i = from; i < end; ++i) {
    if (i > from && c.pYomiToKey[i] < 0) continue;  // a mark joined to the character before it
    // With a budget of 6 three characters fit and the position of the fourth is returned. A joined
    // mark at the very start is still counted, as the skip needs i > from.
    if (width + 2 > budget) return i;
    width += 2;
  }
  return 0;
}

// The focus clause's text and record from a candidate -------------------------------------------

int CCeInstance::nBuildClauseText(int type) {
  // Replaces the written text of the first live clause by the selected candidate followed by the
  // reading it does not cover, and shifts the text of the later clauses. A type other than 0, or
  // no live clause, returns 1.
  CHenkanContext& c = *pContext;
  if (type != 0 || c.nBunsetsu <= 0) return 1;
  char16_t text[kMaxHyokiBytes / 2 + 2];
  int units = 0;
  int covered = 0;
  const int y1 = c.pYomiEnd[1];
  // When no candidate applies, covered stays 0 and the whole reading of the clause is written as
  // hiragana.
  if (nCandIndex != nCandCount && ceSubState != 3 && nCandIndex >= 0 && nCandIndex < c.nCand) {
    CANDITEM item;
    std::memcpy(&item, c.pCandList + size_t(nCandIndex) * core::kCandItemBytes, sizeof(item));
    units = std::min<int>(item.writtenBytes / 2, 100);
    // The offset comes from the record, so it is checked against the pool size before the text is
    // read.
    if (size_t(item.textOffset) + size_t(units) * 2 > size_t(c.candPoolCapacity) + core::kTextBufSpare) units = 0;
    std::memcpy(text, c.pCandPool + item.textOffset, size_t(units) * 2);
    // For a clause of 10 bytes with 4 uncovered this is 6, and bytes 6 to 9 are added as hiragana.
    covered = std::max(0, y1 - std::min<int>(item.uncovered, y1));
  }
  // The reading the word leaves shows as hiragana.
  if (covered < y1) {
    char16_t tail[201];
    const int n = BuildDisplayText(true, y1 - covered, c.pYomi + covered, c.pYomiAttr + covered, c.pKeys,
                                   c.pYomiToKey + covered, tail, nullptr, uint16_t(c.widthPairs));
    for (int i = 0; i < n && units < kMaxHyokiBytes / 2; ++i) text[units++] = tail[i];
  }
  int bytes = 2 * units;
  // Later clauses give way when the new text would not fit.
  const int old = c.pHyokiEnd[1];
  while (c.nBunsetsu > 1 && c.nFixedHyokiLen + c.nHyokiLen - old + bytes > kMaxHyokiBytes) {
    // Clauses are dropped from the end; their reading is not lost, it just becomes unconverted
    // again.
    --c.nBunsetsu;
    c.nHyokiLen = c.pHyokiEnd[c.nBunsetsu];
  }
  bytes = std::min(bytes, kMaxHyokiBytes - c.nFixedHyokiLen - (c.nHyokiLen - old));
  // An odd byte count would split a unit, so it is rounded down.
  bytes = std::max(0, bytes) & ~1;
  const int delta = bytes - old;
  // The later text has to move before the new text is copied, or a longer candidate would
  // overwrite it. From 8 bytes to 12 everything behind shifts by 4.
  std::memmove(c.pHyoki + bytes / 2, c.pHyoki + old / 2, size_t(c.nHyokiLen - old));
  std::memcpy(c.pHyoki, text, size_t(bytes));
  for (int k = 1; k <= c.nBunsetsu; ++k) c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k] + delta);
  c.nHyokiLen = int16_t(c.nHyokiLen + delta);
  return 0;
}

// Copies the data of a candidate into the record of the first live clause, so that the record
// agrees with the text chosen.
void CCeInstance::ApplyCandidateRecord(int index) {
  CHenkanContext& c = *pContext;
  if (index < 0 || index >= c.nCand || c.nBunsetsu <= 0) return;
  CANDITEM it;
  std::memcpy(&it, c.pCandList + size_t(index) * core::kCandItemBytes, sizeof(it));
  BUNSETSUREC& b = c.pBunsetsu[0];
  const int y1 = c.pYomiEnd[1];
  b.headHyokiLen = it.writtenBytes;
  b.tailYomiLen = uint8_t(std::min<int>(it.uncovered, y1));
  b.flags = it.flags & ~core::kItemAlternative;
  std::memcpy(b.attr.b, it.attr, sizeof(b.attr.b));
  b.bunClass = it.classByte;
  b.midLen = it.inflLen;
  b.extra1Len = uint8_t(std::min<int>(it.extraLen, 12));
  // The extra bytes lie directly behind the written text in the pool. If they would reach past its
  // end, the record is left without any.
  if (size_t(it.textOffset) + it.writtenBytes + b.extra1Len <= size_t(c.candPoolCapacity) + core::kTextBufSpare) {
    std::memcpy(b.extra1, c.pCandPool + it.textOffset + it.writtenBytes, b.extra1Len);
  } else {
    b.extra1Len = 0;
  }
  b.extra2Len = 0;
}

void CCeInstance::MakePlainClause(int i) {
  CHenkanContext& c = *pContext;
  if (i < 0 || i >= c.nBunsetsu) return;
  BUNSETSUREC& b = c.pBunsetsu[i];
  // The same flag value that CommitAll gives to a clause made from plain reading.
  b.flags = 0x84000000u;
  b.auxPos1 = b.auxPos2 = 0;
  b.extra2Len = 0;
}

// Records how a clause was chosen, for learning to read later. The parameter counts from the
// focus, while the marks are numbered with the fixed clauses included.
void CCeInstance::MarkFocusClause(int second) {
  CHenkanContext& c = *pContext;
  const int k = c.nFocus + second;
  // Clauses past the mark table are not recorded, and the learning flags are cleared.
  if (k >= kMarks || second >= c.nBunsetsu) {
    nLearnFlags = 0;
    return;
  }
  uint16_t word = 0;
  if (second == 0) {
    if (ceSubState >= 4 && ceSubState <= 6) word |= 0x0200;
    // Index 0 is the engine's own first choice, so a mark is made only for a different candidate.
    if (nCandIndex > 0 && nCandIndex < nCandCount && nCandIndex < c.nCand) {
      ApplyCandidateRecord(nCandIndex);
      CANDITEM it, first;
      std::memcpy(&it, c.pCandList + size_t(nCandIndex) * core::kCandItemBytes, sizeof(it));
      std::memcpy(&first, c.pCandList, sizeof(first));
      const bool kind = it.flags == 0x8000000u && (it.attr[7] & 7) >= 4 && (it.attr[7] & 7) <= 6;
      word |= kind ? 0x0200 : 0x0100;
      word |= 0x1000;
      // Keeps how much reading the first candidate covered: 10 bytes with 4 uncovered gives 6.
      c.abMark[30 + k] = uint8_t(c.pYomiEnd[1] - first.uncovered);
    }
    if (fClauseResized) {
      word |= 0x2000;
      // The resize is used up here, so the next clause marked does not inherit it.
      fClauseResized = 0;
    }
    if (ceSubState == 3) {
      MakePlainClause(0);
    } else if (c.markValue != c.markDefault) {
      // Comes after ApplyCandidateRecord, which assigns the flags anew and would erase this bit.
      c.pBunsetsu[0].flags |= 0x2000000u;
      c.abMark[k] = uint8_t(c.markValue);
    }
  }
  // With nothing to note, an earlier mark of this clause stays in place.
  if (word) c.awMark[k] = int16_t(word);
}

// Committing -------------------------------------------------------------------------------------

void CCeInstance::BuildResult(int n) {
  CHenkanContext& c = *pContext;
  // Brings the fixed clauses back, so that n and all the tables below count from the first clause
  // of the composition.
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);
  n = std::clamp<int>(n, 0, c.nBunsetsu);
  const int ye = c.pYomiEnd[n], he = c.pHyokiEnd[n];
  int ke = c.nKeyLen;
  // The keys are cut at the first mapped character at or after the end of the result; if there is
  // none, all keys go with it.
  for (int i = ye; i <= c.nYomiLen; ++i) {
    if (c.pYomiToKey[i] >= 0) {
      ke = c.pYomiToKey[i];
      break;
    }
  }
  c.nResultBunsetsu = int16_t(n);
  c.nResultHyokiLen = int16_t(he);
  std::memcpy(c.wResultHyoki, c.pHyoki, size_t(he));
  c.wResultHyoki[he / 2] = 0;
  for (int k = 0; k <= n; ++k) {
    c.awResultYomiEnd[k] = c.pYomiEnd[k];
    c.awResultHyokiEnd[k] = c.pHyokiEnd[k];
  }
  std::memcpy(c.aResultBunsetsu, c.pBunsetsu, sizeof(BUNSETSUREC) * size_t(n));
  for (int r = 0; r < 6; ++r) std::memcpy(c.abResultPerBunsetsu[r], c.abPerBunsetsu[r], size_t(n));
  std::memcpy(c.abResultAnnotation, c.abAnnotation, sizeof(c.abResultAnnotation));
  c.nResultYomiLen = int16_t(ye);
  c.nResultKeyLen = int16_t(ke);
  std::memcpy(c.abResultYomi, c.pYomi, size_t(ye));
  std::memcpy(c.abResultYomiAttr, c.pYomiAttr, size_t(ye));
  std::memcpy(c.abResultKeys, c.pKeys, size_t(ke));
  nResultLen = int16_t(he);
  nResultYomi = int16_t(std::min(ye, 60));
  nResultClauses = int16_t(n);
  // The rest of the composition moves to the front.
  const int restY = c.nYomiLen - ye, restK = c.nKeyLen - ke, restH = c.nHyokiLen - he, restN = c.nBunsetsu - n;
  // The result was copied out above, so its place can now be overwritten. The moves are
  // overlapping, hence memmove.
  std::memmove(c.pYomi, c.pYomi + ye, size_t(restY));
  std::memmove(c.pYomiAttr, c.pYomiAttr + ye, size_t(restY));
  std::memmove(c.pYomiAttr2, c.pYomiAttr2 + ye, size_t(restY));
  std::memmove(c.pKeys, c.pKeys + ke, size_t(restK));
  for (int i = 0; i <= restY; ++i) {
    const int16_t m = c.pYomiToKey[i + ye];
    // Key positions are counted from the new start: with 5 keys gone, 7 becomes 2. Entries of -1
    // keep their meaning and are not shifted.
    c.pYomiToKey[i] = m >= 0 ? int16_t(m - ke) : m;
  }
  std::memmove(c.pHyoki, c.pHyoki + he / 2, size_t(restH));
  std::memmove(c.pBunsetsu, c.pBunsetsu + n, sizeof(BUNSETSUREC) * size_t(restN));
  for (int k = 0; k <= restN; ++k) {
    c.pYomiEnd[k] = int16_t(c.pYomiEnd[k + n] - ye);
    c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k + n] - he);
  }
  for (int r = 0; r < 6; ++r) std::memmove(c.abPerBunsetsu[r], c.abPerBunsetsu[r] + n, size_t(restN));
  for (int k = 0; k < kMarks; ++k) {
    const int from = k + n;
    if (from < kMarks && k < restN) {
      c.awMark[k] = c.awMark[from];
      // The first group has 30 entries and the others are 101 apart, which is why group 0 needs an
      // index of its own.
      for (int r = 0; r < 4; ++r) c.abMark[r == 0 ? k : 30 + 101 * (r - 1) + k] = c.abMark[r == 0 ? from : 30 + 101 * (r - 1) + from];
    } else {
      // Marks without a remaining clause go back to their defaults, so the next clauses do not
      // take over old ones.
      c.awMark[k] = 0;
      c.abMark[k] = uint8_t(c.markDefault);
      c.abMark[30 + k] = c.abMark[30 + 101 + k] = c.abMark[30 + 202 + k] = 0;
    }
  }
  c.nYomiLen = int16_t(restY);
  c.nKeyLen = int16_t(restK);
  c.nHyokiLen = int16_t(restH);
  c.nBunsetsu = int16_t(restN);
  nCursor = int16_t(std::max(0, nCursor - ye));
  SetStepPos(std::max(0, nGetStepPos() - ye));
  SetStepMark(std::max(0, nGetStepMark() - ye));
}

// Appends the last result to the running record of committed text and makes its last clause the
// current one for the context.
void CCeInstance::Accumulate() {
  CHenkanContext& c = *pContext;
  const int n = c.nResultBunsetsu;
  if (n <= 0) return;
  // When one of the limits would be passed, the record starts over: 95 clauses and 8 new ones
  // leave just the 8.
  if (c.nAccBunsetsu + n > 100 || c.nAccYomiLen + c.nResultYomiLen > 200 || c.nAccHyokiLen + c.nResultHyokiLen > 200) {
    c.nAccBunsetsu = c.nAccYomiLen = c.nAccHyokiLen = 0;
    c.awAccYomiEnd[0] = c.awAccHyokiEnd[0] = 0;
  }
  if (n > 100 || c.nResultYomiLen > 200 || c.nResultHyokiLen > 200) return;
  const int a = c.nAccBunsetsu, y = c.nAccYomiLen, h = c.nAccHyokiLen;
  std::memcpy(c.abAccYomi + y, c.abResultYomi, size_t(c.nResultYomiLen));
  std::memcpy(c.abAccYomiAttr + y, c.abResultYomiAttr, size_t(c.nResultYomiLen));
  // The offset h is in bytes, so the destination is addressed through a byte pointer.
  std::memcpy(reinterpret_cast<uint8_t*>(c.wAccHyoki) + h, c.wResultHyoki, size_t(c.nResultHyokiLen));
  for (int k = 0; k < n; ++k) {
    c.aAccBunsetsu[a + k] = c.aResultBunsetsu[k];
    // Ends are shifted by what was there before: a clause ending at 6 behind 20 accumulated bytes
    // ends at 26.
    c.awAccYomiEnd[a + k + 1] = int16_t(y + c.awResultYomiEnd[k + 1]);
    c.awAccHyokiEnd[a + k + 1] = int16_t(h + c.awResultHyokiEnd[k + 1]);
    for (int r = 0; r < 6; ++r) c.abAccPerBunsetsu[r][a + k] = 0;
  }
  c.nAccBunsetsu = int16_t(a + n);
  c.nAccYomiLen = int16_t(y + c.nResultYomiLen);
  c.nAccHyokiLen = int16_t(h + c.nResultHyokiLen);
  LoadClauseAsCurrent(c, c.nAccBunsetsu - 1);
}

// Hands at most 30 clauses to the engine for learning, the range that has marks. A count of 0 or
// less returns 1 without calling it.
int CCeInstance::LearnResult(int count) {
  CHenkanContext& c = *pContext;
  if (count <= 0) return 1;
  for (int k = 0; k < std::min(count, kMarks); ++k) c.learn.abSrc[k] = 1;
  const int r = pEngine->nLearnResult(std::min(count, 30));
  if (r) {
    c.ApplyCharGroupFlags();
    if (c.GetCtxSettings()) c.CopyCtxHeader(pShared->ctxSettings);
  } else {
    CeBuildModeText();
  }
  return r;
}

// Commits everything: pending keys first, then learning, then the result area, and finally the
// reset to substate 0. BuildResult must run before CeResetConversion, as it reads the composition.
void CCeInstance::CommitAll() {
  CHenkanContext& c = *pContext;
  FlushPending();
  if (ceSubState >= 2 && ceSubState != 8 && c.nFocus + c.nBunsetsu > 0) {
    // The focus clause has not been fixed, so its choice has not been marked yet; this has to
    // precede learning.
    MarkFocusClause(0);
    LearnResult(c.nFocus + c.nBunsetsu);
  }
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);
  // Reading after the last clause (or all of it while typing) is committed as it is shown.
  const int converted = ceSubState >= 2 && ceSubState != 8 ? c.nBunsetsu : 0;
  // While typing, or in substate 8, any clauses are discarded so that the reading is committed
  // from its start.
  if (converted == 0) {
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
  }
  const int e = c.pYomiEnd[converted];
  if (e < c.nYomiLen && c.nBunsetsu < kMaxBunsetsu) {
    char16_t text[201];
    int n = BuildDisplayText(false, c.nYomiLen - e, c.pYomi + e, c.pYomiAttr + e, c.pKeys, c.pYomiToKey + e,
                             text, nullptr, uint16_t(c.widthPairs));
    n = std::min(n, (kMaxHyokiBytes - c.nHyokiLen) / 2);
    const int k = c.nBunsetsu;
    std::memcpy(c.pHyoki + c.nHyokiLen / 2, text, size_t(n) * 2);
    // The remaining reading becomes a clause of its own, so BuildResult can treat it like the
    // converted ones.
    std::memset(&c.pBunsetsu[k], 0, sizeof(BUNSETSUREC));
    c.pBunsetsu[k].headHyokiLen = uint8_t(2 * n);
    c.pBunsetsu[k].flags = 0x84000000u;
    c.nHyokiLen = int16_t(c.nHyokiLen + 2 * n);
    c.nBunsetsu = int16_t(k + 1);
    c.pYomiEnd[k + 1] = c.nYomiLen;
    c.pHyokiEnd[k + 1] = c.nHyokiLen;
  }
  BuildResult(c.nBunsetsu);
  Accumulate();
  if (nResultLen > 0) RemoveFromDeletedList(c.wResultHyoki, nResultLen / 2);
  CeResetConversion();
  ceSubState = 0;
  resultKind = kResultGiven;
}

// Commits the first n clauses and leaves the rest in the composition. Unlike CommitAll it neither
// flushes pending keys nor runs learning.
void CCeInstance::CommitUpTo(int n) {
  CHenkanContext& c = *pContext;
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);
  n = std::clamp<int>(n, 0, c.nBunsetsu);
  if (n <= 0) return;
  BuildResult(n);
  Accumulate();
  ClearCandidateState();
  // What remains decides the substate: 2 with clauses left, 1 with reading alone, 0 with nothing.
  ceSubState = c.nBunsetsu > 0 ? 2 : (c.nYomiLen > 0 ? 1 : 0);
}

}  // namespace ovra::ce
