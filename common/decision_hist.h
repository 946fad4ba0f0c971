// The committed-result history ring DECISIONHIST: its layout, the checks every reader and
// writer applies before trusting it, and the operations that other deliverables need too (the
// string box copies and clears rings). The ring lives twice in SETTINGSBLOCK and is changed
// only under the named history mutex.
//
// DECISIONHIST (12,312 bytes, little-endian in memory):
//   +0  int version (1)            +4  int last source id        +8  int record count (0 live)
//   +12 int ring size (12,288)     +16 int write position        +20 int flags (bit 0 wrapped)
//   +24 ring bytes[12,288]
// DECISIONREC (variable; may wrap from the ring's end to its start):
//   +0 R reading bytes   +1 W written units   +2 clause byte   +3 reading stem
//   +4 written stem      +5 kind (1-5)        +6 zero          +7 reading (R bytes)
//   +7+R written form, big-endian UTF-16 (2W bytes)             +7+R+2W six attribute bytes
//   +13+R+2W record length L = R + 2W + 15, big-endian
//
// A ring is walked backwards from the write position through the length trailers: an
// unwrapped ring ends exactly at offset 0; a wrapped ring ends where the next record would
// pass the write position (the bytes between are the remains of overwritten records).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovra {

constexpr int kDecisionRingSize = 0x3000;  // 12,288
constexpr int kDecisionHeadSize = 7;
constexpr int kDecisionAttrSize = 6;
constexpr int kDecisionRecOverhead = kDecisionHeadSize + kDecisionAttrSize + 2;  // 15
constexpr int kDecisionMaxRecords = 4096;
constexpr uint32_t kDecisionWrapped = 0x1;

// Record kinds.
constexpr uint8_t kDecisionKindNext = 1;         // continuation clause
constexpr uint8_t kDecisionKindFirst = 2;        // first clause, same source
constexpr uint8_t kDecisionKindNewPhrase = 3;    // first clause that starts a new phrase
constexpr uint8_t kDecisionKindText = 4;         // unconverted text
constexpr uint8_t kDecisionKindNewSource = 5;    // first record from a new source

struct DECISIONHIST {
  int32_t version;
  int32_t lastSource;
  int32_t recordCount;
  int32_t ringSize;
  int32_t writePos;
  uint32_t flags;
  uint8_t ring[kDecisionRingSize];
};
static_assert(sizeof(DECISIONHIST) == 12312);
static_assert(offsetof(DECISIONHIST, lastSource) == 4);
static_assert(offsetof(DECISIONHIST, recordCount) == 8);
static_assert(offsetof(DECISIONHIST, ringSize) == 12);
static_assert(offsetof(DECISIONHIST, writePos) == 16);
static_assert(offsetof(DECISIONHIST, flags) == 20);
static_assert(offsetof(DECISIONHIST, ring) == 24);

// Version 1, source 0, count 0, size 12,288, write position 0, flags 0, ring bytes zero.
void ResetDecisionRing(DECISIONHIST* hist);

// One record found by a walk: its start offset in the ring and its length.
struct DecisionRecordSpan {
  int start;
  int length;
};

// Walks the ring from the newest record to the oldest, checking the header, every trailer
// and every record head (lengths agree with the trailer, stems and clause byte inside the
// reading and written form, kind 1-5, byte 6 zero). Calls visit(span) per record, newest
// first, while it returns true. Returns false when the ring does not check out: a header
// value out of range, a record that fails its checks, or (unwrapped) a chain that does not
// end exactly at offset 0. Never reads outside the ring.
template <typename Visit>
bool WalkDecisionRing(const DECISIONHIST& hist, Visit&& visit);

// Whether the ring checks out as WalkDecisionRing says; *records receives the record count.
bool CheckDecisionRing(const DECISIONHIST& hist, int* records = nullptr);

// The linear copy of a ring: header with the record count filled in and the wrapped flag
// cleared, records from the oldest to the newest from offset 0, the write position at the end
// of the newest. A ring that does not check out copies as its intact newest records only
// (the walk stops at the first bad one). Call under the history lock.
void LinearizeDecisionRing(const DECISIONHIST& hist, DECISIONHIST* out);

// Reads the record at start (which may wrap) into out, which holds at least length bytes.
void ReadDecisionRecord(const DECISIONHIST& hist, int start, int length, uint8_t* out);

// The named history mutex, taken around every change and copy of a ring. Callers that
// cannot get it (no mutex could be made) proceed unguarded, as the rings' owners always did.
class CDecisionLock {
 public:
  explicit CDecisionLock(const std::u16string& name);
  ~CDecisionLock();
  CDecisionLock(const CDecisionLock&) = delete;
  CDecisionLock& operator=(const CDecisionLock&) = delete;

 private:
  void* mutex_ = nullptr;  // platform::NamedMutex
  bool owns_ = false;
};

// ----------------------------------------------------------------------------------------

namespace decision_detail {
inline int Trailer(const DECISIONHIST& h, int end) {
  // The two bytes before end (which may be 0 after a wrap: they are the ring's last two).
  const int hi = (end - 2 + kDecisionRingSize) % kDecisionRingSize;
  const int lo = (end - 1 + kDecisionRingSize) % kDecisionRingSize;
  return (h.ring[hi] << 8) | h.ring[lo];
}
bool HeadChecksOut(const DECISIONHIST& h, int start, int length);
}  // namespace decision_detail

template <typename Visit>
bool WalkDecisionRing(const DECISIONHIST& hist, Visit&& visit) {
  using namespace decision_detail;
  if (hist.version != 1 || hist.ringSize != kDecisionRingSize) return false;
  if ((hist.flags & ~kDecisionWrapped) != 0) return false;
  const bool wrapped = (hist.flags & kDecisionWrapped) != 0;
  const int wp = hist.writePos;
  if (wp < 0 || wp > kDecisionRingSize) return false;
  if (wrapped && wp == 0) return false;  // the writer never leaves a wrapped ring there
  int walked = 0;  // bytes behind the write position already taken by records
  int records = 0;
  int end = wp;
  for (;;) {
    if (!wrapped && end == 0) return true;
    if (wrapped && walked == kDecisionRingSize) return true;
    const int length = Trailer(hist, end);
    const int room = wrapped ? kDecisionRingSize - walked : end;
    // In a wrapped ring the bytes behind the oldest record are the tail of the one record the
    // newest write cut into: its intact trailer says it is longer than the room left (with
    // less than two bytes left, its trailer itself was cut).
    if (wrapped && records > 0 && (length > room || room < 2)) return true;
    if (length > room || length < kDecisionRecOverhead + 2) return false;
    const int start = (end - length + kDecisionRingSize) % kDecisionRingSize;
    if (!HeadChecksOut(hist, start, length)) return false;
    if (++records > kDecisionMaxRecords) return false;
    if (!visit(DecisionRecordSpan{start, length})) return true;
    walked += length;
    end = start;
  }
}

}  // namespace ovra
