// Segment tables: every pass reaches the segments of the pair area by kind and position through
// these accessors.
//   kind 0  the left context (two variants)        kind 1  the first segment of a group
//   kind 2  a lane's segment (15 variants)          kind 3  the word after a lane's segment
//   kind 4  offset only                             kind 10 the special segment
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"
#include "common/str_routines.h"

namespace ovra::core {

// Offsets are byte positions in the reading. Only kinds 0 to 2 are stored; kind 3 is the lane's
// start plus its length, and kind 4 adds the next word's length. With a group start of 6, a lane
// of 3 bytes and a next word of 2, kind 3 gives 9 and kind 4 gives 11.
int CHenkanEngine::nGetSegOffset(int kind, int pos) const {
  switch (kind) {
    case 0: return nLeftPos;
    case 1: return nFirstPos;
    // Three lanes share one start: positions 0 to 2 read entry 0, 3 to 5 read entry 1.
    case 2: return aGroupStart[std::clamp(pos, 0, 5) / 3];
    case 3: return nGetSegOffset(2, pos) + nGetSegLen(2, pos);
    case 4: return nGetSegOffset(3, pos) + nGetSegLen(3, pos);
    default: return 0;
  }
}

// Kinds 3 and 4 are derived from lengths, so setting them does nothing. Setting kind 2 moves all
// three lanes of the group at once.
void CHenkanEngine::SetSegOffset(int kind, int pos, int value) {
  switch (kind) {
    case 0: nLeftPos = int16_t(value); break;
    case 1:
      nFirstPos = int16_t(value);
      // The context holds a copy of this position, so both must change together.
      pContext->nFirstSegPos = int16_t(value);
      break;
    case 2: aGroupStart[std::clamp(pos, 0, 5) / 3] = int16_t(value); break;
    default: break;
  }
}

// The pointer is not checked against the end of the reading, so a caller must bound its own reads.
// Kinds 21 and 22 ignore the position.
const uint8_t* CHenkanEngine::pGetSegYomi(int kind, int pos) const {
  if (kind >= 0 && kind <= 4) return pYomi ? pYomi + nGetSegOffset(kind, pos) : nullptr;
  if (kind == 10) return nullptr;  // no special word is held
  if (kind == 21) return pSideText1;
  if (kind == 22) return pSideText2;
  return nullptr;
}

const uint8_t* CHenkanEngine::pGetSeg(int kind, int pos) const {
  if (pos < 0 || pos >= kLanes) return nullptr;
  switch (kind) {
    case 0: return segLeft.b;
    case 1: return segFirst[pos / 3].b;
    case 2: return segLane[pos].b;
    case 3:
      // A negative index means the lane has no next word. The null returned here becomes length 0
      // in nGetSegLen, and kind 4 then starts where kind 3 does.
      if (nextCand[pos] < 0 || !pCandTable || nextCand[pos] >= kEntryTable) return nullptr;
      return pCandTable[nextCand[pos]].b;
    case 10: return specialSeg.b;
    default: return nullptr;
  }
}

int CHenkanEngine::nGetSegLen(int kind, int pos) const {
  // Kind -1 is the whole span of a position: first segment, lane and next word, where a missing
  // record adds 0.
  if (kind == -1) return nGetSegLen(1, pos) + nGetSegLen(2, pos) + nGetSegLen(3, pos);
  const uint8_t* s = pGetSeg(kind, pos);
  return s ? s[sg::kLen] : 0;
}

// Variants are read by rising n until null comes back, which is how CountVariants finds the end.
const uint8_t* CHenkanEngine::pGetSegVariant(int kind, int pos, int n) const {
  if (pos < 0 || pos >= kLanes || n < 0) return nullptr;
  switch (kind) {
    case 0: return n == 0 ? segLeft.b : n == 1 ? segLeft2.b : nullptr;
    case 1: return n == 0 ? segFirst[pos / 3].b : n == 1 ? segFirstAlt[pos / 3].b : nullptr;
    case 2:
      // A zero first byte marks an unused slot and so ends the lane's list.
      if (n >= kAltSlots || segAlt[pos][n].b[0] == 0) return nullptr;
      return segAlt[pos][n].b;
    case 3: {
      if (n >= kEntriesPerLane || !pCandTable) return nullptr;
      const uint8_t i = candIndex[pos][n];
      if (i == kCandEnd || i >= kEntryTable) return nullptr;
      return pCandTable[i].b;
    }
    case 10: return specialSeg.b;
    default: return nullptr;
  }
}

WORDREC* CHenkanEngine::pGetSegHyokiRec(int kind, int pos) {
  if (pos < 0 || pos >= kLanes) return nullptr;
  switch (kind) {
    case 0: return &wordLeft;
    case 1: return &wordFirst[pos / 3];
    case 2: return &wordLane[pos];
    case 3: return &wordNext[pos];
    default: return nullptr;
  }
}

int CHenkanEngine::nGetSegHyokiLen(int kind, int pos) const {
  if (pos < 0 || pos >= kLanes) return 0;
  const WORDREC* r = nullptr;
  switch (kind) {
    case 0: r = &wordLeft; break;
    case 1: r = &wordFirst[pos / 3]; break;
    case 2: r = &wordLane[pos]; break;
    case 3: r = &wordNext[pos]; break;
    default: return 0;
  }
  // A text that fills the record has no terminator, so the size limit is needed as well.
  int n = 0;
  while (n < kWordRecUnits && r->hyoki[n]) ++n;
  return n;
}

// The buffer needs room for kWordRecUnits units plus the terminator.
void CHenkanEngine::CopyHyokiRec(const WORDREC* rec, char16_t* buffer) {
  int n = 0;
  while (n < kWordRecUnits && rec->hyoki[n]) {
    buffer[n] = rec->hyoki[n];
    ++n;
  }
  buffer[n] = 0;
}

void CHenkanEngine::GetSegHyoki(char16_t* buffer, int kind, int pos) const {
  // Emptied first, so a bad position or kind leaves an empty string rather than old text.
  buffer[0] = 0;
  if (pos < 0 || pos >= kLanes) return;
  switch (kind) {
    case 0: CopyHyokiRec(&wordLeft, buffer); break;
    case 1: CopyHyokiRec(&wordFirst[pos / 3], buffer); break;
    case 2: CopyHyokiRec(&wordLane[pos], buffer); break;
    case 3: CopyHyokiRec(&wordNext[pos], buffer); break;
    default: break;
  }
}

const uint8_t* CHenkanEngine::pGetSegCond(int kind, int pos) const {
  if (pos < 0 || pos >= kLanes) return nullptr;
  switch (kind) {
    case 0: return segLeft.b + sg::kAttr;
    case 1: return segFirst[pos / 3].b + sg::kAttr;
    case 2: return segLane[pos].b + sg::kAttr;
    // The next word's attributes come from a separate array, so this is non-null even where
    // pGetSeg finds no record.
    case 3: return nextAttr[pos];
    case 10: return specialSeg.b + sg::kAttr;
    default: return nullptr;
  }
}

uint8_t* CHenkanEngine::pGetResultRec(int kind) {
  return (kind >= 0 && kind < 4) ? reinterpret_cast<uint8_t*>(&pairResult[kind]) : nullptr;
}

int CHenkanEngine::nCountSegMora(int kind, int pos) const {
  if (kind == -1) return nCountSegMora(1, pos) + nCountSegMora(2, pos) + nCountSegMora(3, pos);
  const uint8_t* y = pGetSegYomi(kind, pos);
  const int len = nGetSegLen(kind, pos);
  if (!y) return 0;
  int n = 0;
  for (int i = 0; i < len; ++i) {
    const uint8_t c = y[i];
    // Small ｬ ｭ ｮ ｯ, the long mark and the two voicing marks add no mora: ｶﾞｯｺｳ is 5 bytes but
    // counts 3.
    if ((c >= 0xAC && c <= 0xB0) || c == 0xDE || c == 0xDF) continue;
    ++n;
  }
  return n;
}

// Bytes compare as unsigned values with no terminator check, so both texts must hold the full
// length.
int CHenkanEngine::nCompareYomi(const uint8_t* a, const uint8_t* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (a[i] != b[i]) return int(a[i]) - int(b[i]);
  }
  return 0;
}

int CSegmentSide::CountVariants(int pos) {
  int n = 0;
  for (int i = 0; i < 64; ++i) {
    const uint8_t* v = pEngine->pGetSegVariant(nKind, pos, i);
    if (!v) break;
    // Kind 10 returns the same record for every n, so without this stop it would be counted 64
    // times.
    if (nKind == 10) {
      ++n;
      break;
    }
    // A flagged entry is skipped without ending the list, so the count is no index bound: with
    // entry 1 of three flagged the result is 2, yet entry 2 is still usable.
    if (nKind == 3 && (v[we::kAttr + 11] & 0x08)) continue;
    ++n;
  }
  nVariants = int16_t(n);
  return n;
}

}  // namespace ovra::core
