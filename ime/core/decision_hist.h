// The committed-result history ring as the conversion core reads it, and the small view that
// walks its records.
//
// A ring (DECISIONHIST, 12,312 bytes) lives in the module's shared settings block; the entry
// layer appends every committed clause to it under the history lock and saves it to the history
// file. The core never writes a ring: it reads records back through a private copy taken under
// the same lock (CDecisionCursor) or, for a short look, through CDecisionRing on the block.
//
// Block, host byte order (the history file stores the header big-endian, the block does not):
//   0 version (1)   4 last source id   8 record count (0 in a live ring)
//   12 ring size (12,288)   16 write position (0 = empty)   20 flags (bit 0: wrapped)
//   24 ring bytes (12,288)
// Record (DECISIONREC), variable length, may wrap from the ring's end to its start:
//   0 reading length r   1 written length w (UTF-16 units)   2 inflection length
//   3 head reading length   4 head written length   5 kind   6 zero
//   7 reading (r bytes)   7+r written form (w units, big-endian)   7+r+2w six attribute bytes
//   13+r+2w total length r + 2w + 15, big-endian
// A position is the offset in the ring bytes where a record ends (1 to the ring size); the
// newest record ends at the write position and every record is found from the one after it
// through the length trailer just before that record's end.
//
// Everything read here comes from another process's writer (or a file that was only
// scrambled), so the header words are bounded before use and every step is checked against
// the ring size and the overwritten stretch: a damaged block gives no record, never a read
// outside the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/decision_hist.h"

namespace ovra::core {

constexpr int kHistBlockBytes = 12312;
constexpr int kHistHeaderBytes = 24;
constexpr int kHistRingBytes = 12288;
constexpr int kHistRecHead = 7;        // header bytes of a record
constexpr int kHistAttrBytes = 6;      // attribute bytes of a record (WORDATTR bytes 9-14)
constexpr int kHistRecOverhead = 15;   // header, attributes and trailer
constexpr int kHistMaxRecord = 255 + 2 * 255 + kHistRecOverhead;  // 780
constexpr int32_t kHistVersion = 1;
constexpr int32_t kHistWrapped = 1;

// The block is the settings block's ring (common/decision_hist.h), which the entry layer writes.
using ovra::DECISIONHIST;
static_assert(sizeof(DECISIONHIST) == kHistBlockBytes);
static_assert(offsetof(DECISIONHIST, ringSize) == 12);
static_assert(offsetof(DECISIONHIST, writePos) == 16);
static_assert(offsetof(DECISIONHIST, flags) == 20);
static_assert(offsetof(DECISIONHIST, ring) == kHistHeaderBytes);

// Record field offsets.
namespace hr {
constexpr int kYomiLen = 0;
constexpr int kHyokiLen = 1;
constexpr int kInflLen = 2;
constexpr int kHeadYomi = 3;
constexpr int kHeadHyoki = 4;
constexpr int kKind = 5;
constexpr int kYomi = 7;
}  // namespace hr

// Record kinds.
constexpr uint8_t kHistContinued = 1;   // a later clause of one result
constexpr uint8_t kHistOrdinary = 2;    // first clause of a result from the same source
constexpr uint8_t kHistMarked = 3;      // ... that starts a new phrase
constexpr uint8_t kHistText = 4;        // ... an unconverted text (its written form stands alone)
constexpr uint8_t kHistNewSource = 5;   // first record from a new source

inline int HistRecordLength(int r, int w) { return r + 2 * w + kHistRecOverhead; }

// The history lock of the entry layer (the named mutex every process takes around a change or
// a copy of a ring). The core only asks for it around its copies.
class IHistoryLock {
 public:
  virtual ~IHistoryLock() = default;
  virtual bool bLock() = 0;
  virtual void Unlock() = 0;
};

// Copies a whole block under the lock (when one is given). False, with nothing copied, when
// there is no block or the lock cannot be taken.
bool CopyHistoryBlock(const DECISIONHIST* block, IHistoryLock* lock, DECISIONHIST* out);

// A view of one ring: the block and the current position (0 = not positioned).
class CDecisionRing {
 public:
  // Binds a block whose version word is 1; false (binding unchanged) otherwise.
  bool bAttach(const DECISIONHIST* block);
  const DECISIONHIST* pBlock() const { return block_; }

  // 0 newest record, 1 one older, 2 one newer; false when the ring is empty or damaged, the type
  // is unknown or there is no such record (the position is then unchanged).
  bool bStep(int type);
  int nPosition() const { return pos_; }

  // End positions of the older and newer neighbour of the current record, 0 when none.
  int nOlder() const;
  int nNewer() const;
  // True when the write position lies strictly inside the stretch from start to end (wrapping at
  // the ring's end): a record there has been overwritten.
  bool bInGap(int start, int end) const;

  // The ring size when the header is usable (16 to 12,288 bytes, write position within it),
  // else 0; a ring whose header is not usable has no records.
  int nRingSize() const;
  bool bWrapped() const;
  int nWritePos() const;

  // Length of the record ending at pos (its trailer), 0 when pos cannot end a record.
  int nRecordLength(int pos) const;
  // Copies the record ending at pos into out (unwrapping it); its length, or 0 when it does not
  // fit cap or pos ends no record.
  int nCopyRecord(int pos, uint8_t* out, int cap) const;

 private:
  uint8_t ByteAt(int offset) const;  // offset taken modulo the ring size
  int nStartOf(int pos, int len) const;

  const DECISIONHIST* block_ = nullptr;
  int pos_ = 0;
};

}  // namespace ovra::core
