// The clause-check scanner and its learner. The dictionary engine carries a pattern automaton
// over readings (stretches whose segmentation a user usually means one way) and a small ring of
// learned texts that suppress patterns. The scanner is fed the reading byte by byte; every
// pattern that ends at a byte, fits the analysis mode and is not suppressed is queued, and the
// queue yields suggested segment lengths. The learner is fed the committed reading after a
// commit: a pattern whose suggestion disagrees with how the user committed goes into the ring,
// one that agrees comes out of it again.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"
#include "ime/core/dic_link.h"

namespace ovra::core {

class CHenkanContext;

using ovra::dic::DICCHECKREC;

class CBunsetsuCheckState {
 public:
  static constexpr int kQueueSlots = 16;

  // Binds the scanner to a reading position of the context and loads the set's state block; the
  // result of the load.
  bool Init(int position, CHenkanContext* context, const uint8_t* reading);
  // As Init, for the conversion step (the reading is the context's live reading).
  void Bind(int position, CHenkanContext* context, IDicLink* dicEngine);
  // The reading lost n bytes at its front.
  void Shift(int n);
  void Reset(const uint8_t* reading, int position);
  // Feeds the bytes from the fed position to len (and the end marker when end is set); returns
  // the number of bytes fed.
  int nFeed(const uint8_t* reading, int len, int end);
  void NextValue();
  void DropMatch() { nNextMatch(1); }
  int nNextMatch(int drop);

  // The dictionary engine wrappers of the automaton and the learned ring.
  bool bGetStateBlock(void* buffer);
  bool bStateOp1(void* record);
  bool bStateOp2(void* record);
  bool bStateOp3(void* record);
  bool bPutStateBlock(void* record);

  // The analysis mode's category mask (a pattern is used when its categories share a bit).
  int nCheckModeMask() const;
  static uint8_t InputByte(uint8_t b) { return b >= 0xA6 && b <= 0xDF ? b : 0xA0; }

  // Current match, as the callers read it: state (0 none, 1 current, 2 current with a length,
  // 4 flagged match not at the start), length and end, the previous end.
  int nMatchState() const { return matchState; }
  int nMatchLength() const { return curLen; }
  int nMatchEnd() const { return curEnd; }
  int nPrevEnd() const { return prevEnd; }
  int nQueued() const { return (tail - head + kQueueSlots) % kQueueSlots; }

  // What the segmentation's director sees (Scan proposes no learnt segmentation of its own).
  void Scan(const uint8_t* yomi, int from, int end, int direction);
  int nState() const { return state; }
  int nPosition() const { return position; }
  int nLength() const { return length; }
  int nLastPosition() const { return lastPosition; }

  DICPARAM param = {};
  CHenkanContext* pContext = nullptr;
  IDicLink* pDicEngine = nullptr;
  const uint8_t* pReading = nullptr;
  uint32_t loaded = 0;
  int16_t safePos = 0;
  int16_t fedPos = 0;
  int16_t consumedPos = 0;
  struct Slot {
    int16_t output;
    int16_t length;
    int16_t gap;
  };
  Slot queue[kQueueSlots] = {};
  int16_t head = 0, tail = 0;
  DICCHECKREC rec = {};
  int16_t valueCount = 0;
  uint8_t values[2] = {};
  int16_t cursor = -1;
  int16_t matchState = 0;
  int16_t curLen = 0;
  int16_t curEnd = 0;
  int16_t prevEnd = -1;
  // The director's view.
  int16_t state = 0;
  int16_t position = 0;
  int16_t length = 0;
  int16_t lastPosition = -1;

 private:
  bool bStateCall(int code, void* record);
};

class CCheckStateLearner {
 public:
  static constexpr int kRingBytes = 200;

  explicit CCheckStateLearner(CBunsetsuCheckState* scanner = nullptr) : pScanner(scanner) {}
  void SetScanner(CBunsetsuCheckState* scanner) { pScanner = scanner; }
  void Clear();
  void Shift(int n) { total = int16_t(total - n); }
  // Feeds n committed bytes of the unit at the fed total of reading, then d end markers.
  // asOne: the unit was committed as one piece; forced: the user fixed its extent; cont: the
  // unit continues the one before. 0 when the scanner has no state block or a ring update
  // failed (the feeding goes on), else 1.
  int bFeed(const uint8_t* reading, int n, bool asOne, bool forced, int d, bool cont);
  int nTotal() const { return total; }

  CBunsetsuCheckState* pScanner;
  int16_t first = 0, next = 0;  // ring of the last committed bytes
  uint8_t flags[kRingBytes] = {};
  uint8_t toEnd[kRingBytes] = {};
  uint8_t bytes[kRingBytes] = {};
  int16_t total = 0;
  DICCHECKREC rec = {};

 private:
  int nRingCount() const { return (next - first + kRingBytes) % kRingBytes; }
  int nRingIndex(int k) const { return (first + k) % kRingBytes; }
  void PushByte(uint8_t flag, uint8_t count, uint8_t b);
  void DropOld(int keep);
};

}  // namespace ovra::core
