/*
 * Finds byte patterns in a reading that propose clause ends, and learns from committed clauses
 * which patterns to suppress. The scanner steps the dictionary engine over the reading in nFeed
 * and queues accepted matches; nNextMatch and NextValue then turn the queue into proposed ends in
 * curEnd, with matchState telling what is held. The learner sends committed clauses through the
 * same engine calls, compares each pattern's values with the real clause ends, and sets or clears
 * the ring mark that makes nFeed skip a pattern. Both need bGetStateBlock to have succeeded, and
 * each keeps its own rec, which carries the matching from byte to byte.
 */
#include "ime/core/bunsetsu_check_state.h"

#include <algorithm>
#include <cstring>

#include "ime/core/henkan_context.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {
constexpr uint8_t kEndMarker = 0xA0;
constexpr int kMaxPattern = 64;  // the longest text the learned ring compares
}  // namespace

// Dictionary engine wrappers ------------------------------------------------------------------

bool CBunsetsuCheckState::bGetStateBlock(void* buffer) {
  param = DICPARAM{};
  param.pBuf2 = buffer;
  const bool ok = pDicEngine && pDicEngine->bDicImeCommand(DICIME_GETSTATEBLOCK, &param) != 0;
  // Gates bStateCall and the learner's bFeed: until this call succeeds, neither reaches the
  // engine.
  loaded = ok ? 1 : 0;
  return ok;
}

bool CBunsetsuCheckState::bStateCall(int code, void* record) {
  if (!loaded) return false;
  param = DICPARAM{};
  param.pBuf2 = record;
  return pDicEngine && pDicEngine->bDicImeCommand(code, &param) != 0;
}

bool CBunsetsuCheckState::bStateOp1(void* record) { return bStateCall(DICIME_STATEOP1, record); }
bool CBunsetsuCheckState::bStateOp2(void* record) { return bStateCall(DICIME_STATEOP2, record); }
bool CBunsetsuCheckState::bStateOp3(void* record) { return bStateCall(DICIME_STATEOP3, record); }
bool CBunsetsuCheckState::bPutStateBlock(void* record) {
  return bStateCall(DICIME_PUTSTATEBLOCK, record);
}

// Scanner ---------------------------------------------------------------------------------------

int CBunsetsuCheckState::nCheckModeMask() const {
  // The result is a bit mask tested against a match's nCategory. 0x1C includes the bits 0x04 and
  // 0x08 that settings 1 and 2 select singly.
  if (!pContext) return 1;
  if (pContext->convMode != 1) return pContext->optKougo == 1 ? 2 : 1;
  switch (pContext->optCompoundDetail) {
    case 0: return 0x1C;
    case 1: return 0x04;
    case 2: return 0x08;
    default: return 0x01;
  }
}

bool CBunsetsuCheckState::Init(int pos, CHenkanContext* context, const uint8_t* reading) {
  pContext = context;
  Reset(reading, pos);
  head = tail = 0;
  matchState = 0;
  cursor = -1;
  valueCount = 0;
  prevEnd = -1;
  rec = DICCHECKREC{};
  int32_t status = 0;
  return bGetStateBlock(&status);
}

void CBunsetsuCheckState::Bind(int pos, CHenkanContext* context, IDicLink* dicEngine) {
  // Set before Init, which already calls the engine through it.
  pDicEngine = dicEngine;
  Init(pos, context, context ? context->pYomi : nullptr);
  state = 0;
  position = int16_t(pos);
  length = 0;
  lastPosition = -1;
}

void CBunsetsuCheckState::Reset(const uint8_t* reading, int pos) {
  pReading = reading;
  curLen = 0;
  safePos = fedPos = consumedPos = curEnd = int16_t(pos);
}

// Moves the positions back by n. Queued matches need no change, since their gaps are counted from
// consumedPos. fedPos may become negative, which nFeed treats as 0; curEnd and prevEnd move only
// when they do not fall below zero.
void CBunsetsuCheckState::Shift(int n) {
  safePos = int16_t(safePos - n);
  fedPos = int16_t(fedPos - n);
  consumedPos = int16_t(consumedPos - n);
  if (curEnd >= n) curEnd = int16_t(curEnd - n);
  if (prevEnd > 0 && prevEnd > n) prevEnd = int16_t(prevEnd - n);
  position = int16_t(std::max(0, position - n));
}

// Resumes at fedPos, so a call with a longer reading steps over the new bytes only. With end set,
// one more step feeds the end marker, letting patterns that include the end of the reading match.
// The result counts steps, not matches.
int CBunsetsuCheckState::nFeed(const uint8_t* reading, int len, int end) {
  pReading = reading;
  if (!reading || len < 0) return 0;
  const int mask = nCheckModeMask();
  const int from = std::max<int>(fedPos, 0);
  int fed = 0;
  for (int pos = from; pos < len + (end ? 1 : 0); ++pos, ++fed) {
    const uint8_t input = pos < len ? InputByte(reading[pos]) : kEndMarker;
    rec.nInput = input;
    if (!bStateOp1(&rec) || !(rec.nCategory & mask)) continue;
    const int g = rec.nLength;
    // The match ends at pos: with pos 5 and a length of 3 it covers bytes 3 to 5.
    const int start = pos - g + 1;
    if (g <= 0 || g > kMaxPattern || start < 0) continue;
    uint8_t text[kMaxPattern];
    for (int k = 0; k < g; ++k) {
      const int p = start + k;
      text[k] = p < len ? InputByte(reading[p]) : kEndMarker;
    }
    // The lookup works on a copy, so that the matching state in rec goes on undisturbed. A nonzero
    // nRing means the learner has suppressed this pattern.
    DICCHECKREC look = rec;
    look.pText = text;
    look.nLength = int16_t(g);
    look.nRing = 0;
    if (!bStateOp3(&look) || look.nRing) continue;
    // Later queued matches that start at or after this one give way to it.
    int walked = consumedPos;
    // Each gap counts from the start of the slot before it, the first from consumedPos. With
    // consumedPos 2 and gaps 1 and 3 the starts are 3 and 6; a match starting at 5 replaces the
    // second slot and gets gap 2.
    int s = head;
    for (; s != tail; s = (s + 1) % kQueueSlots) {
      const int slotStart = walked + queue[s].gap;
      if (slotStart >= start) break;
      walked = slotStart;
    }
    tail = int16_t(s);
    if ((tail + 1) % kQueueSlots == head) continue;  // full: the match is dropped
    queue[tail] = Slot{rec.nOutput, int16_t(g), int16_t(start - walked)};
    tail = int16_t((tail + 1) % kQueueSlots);
  }
  // Until the end is known, the last nDepth bytes are held back because a pattern may still be
  // growing there: 10 bytes with a depth of 3 are settled up to 7.
  safePos = int16_t(end ? len : std::max(0, len - rec.nDepth));
  fedPos = int16_t(std::max<int>(fedPos, len));
  // A match already being worked through is left alone; a new one is fetched only when none is
  // held.
  if (matchState == 0) nNextMatch(0);
  return fed;
}

// Looks for the next queued match that yields a usable end, first discarding the current one if
// drop is set. Matches without values, or whose first end lies before the curEnd found on entry,
// are skipped. When nothing usable is left, matchState is 0 and curEnd is safePos.
int CBunsetsuCheckState::nNextMatch(int drop) {
  if (drop && head != tail) head = int16_t((head + 1) % kQueueSlots);
  const int startEnd = curEnd;
  for (;;) {
    if (head == tail || consumedPos >= safePos) {
      matchState = 0;
      consumedPos = safePos;
      curLen = 0;
      curEnd = safePos;
      return curEnd;
    }
    Slot& slot = queue[head];
    consumedPos = int16_t(consumedPos + slot.gap);
    // The slot stays at the head while its values are used, so its gap is cleared to keep it from
    // being added twice.
    slot.gap = 0;
    DICCHECKREC v = rec;
    v.nOutput = slot.output;
    v.nValueCount = 0;
    if (!bStateOp2(&v)) v.nValueCount = 0;
    valueCount = int16_t(std::clamp<int>(v.nValueCount, 0, 2));
    values[0] = v.values[0];
    values[1] = v.values[1];
    if (valueCount == 0) {
      head = int16_t((head + 1) % kQueueSlots);
      continue;
    }
    const int first = values[0];
    const int t = consumedPos + first;
    curEnd = int16_t(t);
    if (t < startEnd) {
      head = int16_t((head + 1) % kQueueSlots);
      continue;
    }
    curLen = int16_t(first);
    cursor = 0;
    matchState = 1;
    // A flagged match proposes a boundary at its own start first; at position 0 there is nothing
    // before it to end, so its first value is proposed at once.
    if (v.nFlag) {
      if (consumedPos != 0) {
        matchState = 4;
        cursor = -1;
        curEnd = consumedPos;
        curLen = 0;
      } else {
        matchState = 2;
      }
      return matchState;
    }
    if (consumedPos != 0) return 1;
    // At the start of the reading a first value of 0 would give an empty clause, so the second is
    // taken: values 0 and 3 propose an end at 3.
    if (first == 0 && valueCount == 2) {
      cursor = 1;
      curLen = values[1];
      curEnd = int16_t(consumedPos + values[1]);
      matchState = 2;
      return matchState;
    }
    head = int16_t((head + 1) % kQueueSlots);
  }
}

// Values are successive clause lengths: a match at 4 with values 3 and 2 proposes 7, then 9. In
// state 4 the cursor is -1, so the first value comes next. Once the values run out, the match is
// dropped and the next one sought.
void CBunsetsuCheckState::NextValue() {
  if (matchState == 0) return;
  ++cursor;
  prevEnd = curEnd;
  if (cursor >= 0 && cursor < valueCount) {
    matchState = 2;
    curLen = values[cursor];
    curEnd = int16_t(curEnd + curLen);
  } else {
    nNextMatch(1);
  }
}

// The segmentation's director asks at the start of each look-up; it is told that nothing is
// proposed at the position it asks about, so the clause analysis runs there unchanged.
void CBunsetsuCheckState::Scan(const uint8_t*, int from, int, int) {
  state = 0;
  position = int16_t(from);
  length = 0;
  lastPosition = int16_t(from);
}

// Learner ---------------------------------------------------------------------------------------

void CCheckStateLearner::Clear() {
  first = next = 0;
  total = 0;
  rec = DICCHECKREC{};
}

void CCheckStateLearner::PushByte(uint8_t flag, uint8_t count, uint8_t b) {
  // One slot stays unused so that first == next means empty; a full ring loses its oldest byte.
  if ((next + 1) % kRingBytes == first) first = int16_t((first + 1) % kRingBytes);
  flags[next] = flag;
  toEnd[next] = count;
  bytes[next] = b;
  next = int16_t((next + 1) % kRingBytes);
}

void CCheckStateLearner::DropOld(int keep) {
  keep = std::max(keep, 0);
  while (nRingCount() > keep) first = int16_t((first + 1) % kRingBytes);
}

// Feeds one committed clause of n bytes, then d end-marker steps. The bytes are read at total,
// which advances by n, so successive clauses must come in order from the same reading, with Clear
// before a new one. A failed write gives 0, but the remaining bytes are still processed.
int CCheckStateLearner::bFeed(const uint8_t* reading, int n, bool asOne, bool forced, int d,
                              bool cont) {
  if (!pScanner || !pScanner->loaded || !reading || n < 0) return 0;
  const int mask = pScanner->nCheckModeMask();
  int result = 1;
  DICCHECKREC saved = rec;
  for (int count = 0; count < n + d; ++count) {
    const bool endMarker = count >= n;
    uint8_t input = 0xA0;
    if (endMarker) {
      // The marker step is undone afterwards, so that a following clause continues from the state
      // after the last real byte.
      saved = rec;
    } else {
      uint8_t flag = 0;
      if (count == 0 && !cont) flag |= 0x01;
      if (asOne) flag |= 0x02;
      input = CBunsetsuCheckState::InputByte(reading[total + count]);
      // The distance to the clause's end, counting this byte: a 3-byte clause stores 3, 2, 1. At a
      // clause's first byte it is therefore the clause length, up to 255.
      PushByte(flag, uint8_t(std::min(n - count, 255)), input);
    }
    rec.nInput = input;
    if (pScanner->bStateOp1(&rec) && (rec.nCategory & mask)) {
      const int g = rec.nLength;
      // The end marker is never put in the ring, so a pattern of 4 that ends on it has 3 bytes
      // there.
      const int inRing = g - (endMarker ? 1 : 0);
      const int have = nRingCount();
      DICCHECKREC v = rec;
      if (g > 0 && g <= kMaxPattern && inRing <= have && pScanner->bStateOp2(&v) &&
          v.nValueCount > 0) {
        const int vc = std::min<int>(v.nValueCount, 2);
        const int r = have - inRing;  // the pattern's first byte
        const uint8_t rf = flags[nRingIndex(r)];
        // Bit 0x01 records that the pattern disagrees with the clause ends, bit 0x02 that a clause
        // fed with asOne supports the evidence.
        int bits = 0, vi = 0;
        bool flagged = false, done = false;
        if (v.nFlag) {
          if (!(rf & 0x01)) done = true;
          flagged = true;
        } else if (v.values[0] != 0) {
          // A nonzero first value puts the pattern's start inside a clause, so a clause beginning
          // right there is a disagreement.
          bits = rf & 0x01;
        } else {
          bits = ((rf & 0x01) || !(asOne || forced)) ? 0 : 0x03;
          vi = 1;
        }
        if (!done && !v.nFlag && (rf & 0x02)) bits |= 0x02;
        // Walks from clause to clause: with values 2 and 3, the first byte must be 2 from its
        // clause's end, and the clause 2 bytes on must be 3 long. Clauses not yet fed are not
        // compared.
        for (int k = r; !done && vi < vc && !(bits & 0x01);) {
          if (k >= have) break;
          const int idx = nRingIndex(k);
          if (v.values[vi] != toEnd[idx]) bits |= 0x01;
          if (flags[idx] & 0x02) bits |= 0x02;
          ++vi;
          if (toEnd[idx] == 0) break;
          k += toEnd[idx];
        }
        if (!done && r >= 0) {
          uint8_t text[kMaxPattern];
          for (int k = 0; k < inRing; ++k) text[k] = bytes[nRingIndex(r + k)];
          if (endMarker) text[g - 1] = 0xA0;
          v.pText = text;
          v.nLength = int16_t(g);
          v.nRing = 0;
          const bool present = pScanner->bStateOp3(&v) && v.nRing != 0;
          bool update = false;
          // Without the 0x02 bit or forced, an agreement leaves a suppressed pattern as it is.
          if (present && ((bits & 0x02) || forced) && !(bits & 0x01)) {
            v.nRing = 0;  // agrees with the commit: the pattern is trusted again
            update = true;
          } else if (!present && ((bits & 0x02) || (flagged && forced)) && (bits & 0x01)) {
            v.nRing = 1;  // disagrees: the pattern is suppressed from now on
            update = true;
          }
          if (update) {
            v.pText = text;
            v.nLength = int16_t(g);
            if (!pScanner->bPutStateBlock(&v)) result = 0;
          }
        }
      }
    }
    if (endMarker) {
      rec = saved;
    } else {
      // Only the last nDepth bytes can still belong to a growing pattern; older ones are no longer
      // needed.
      DropOld(rec.nDepth);
    }
  }
  total = int16_t(total + n);
  return result;
}

}  // namespace ovra::core
