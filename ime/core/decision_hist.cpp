/*
 * Walks a byte ring of variable-length records in both directions. A position is the offset just
 * past a record, from 1 to the ring size, and writePos is that of the newest one. Stepping older
 * reads the length from the two bytes before a position; stepping newer works it out from the next
 * record's own length fields and checks it against that trailer. Lengths and positions are tested
 * before use, so damaged data ends a walk instead of leading it astray.
 */
#include "ime/core/decision_hist.h"

#include <cstring>

namespace ovra::core {

namespace {

// Smallest ring that can hold a record at all.
constexpr int kMinRingSize = kHistRecOverhead + 1;

// Whether w lies strictly inside the cyclic stretch (s, e) of a ring of n bytes.
bool InsideCyclic(int s, int e, int w, int n) {
  if (s == e) return false;
  // With n = 100, s = 90 and e = 10 the span is 20: w = 95 is at 5, inside, while w = 10 is at 20,
  // outside.
  const int span = (e - s + n) % n;
  const int at = (w - s + n) % n;
  return at > 0 && at < span;
}

}  // namespace

bool CopyHistoryBlock(const DECISIONHIST* block, IHistoryLock* lock, DECISIONHIST* out) {
  if (!block || !out) return false;
  if (lock && !lock->bLock()) return false;
  std::memcpy(out, block, sizeof(DECISIONHIST));
  if (lock) lock->Unlock();
  return true;
}

bool CDecisionRing::bAttach(const DECISIONHIST* block) {
  if (!block || block->version != kHistVersion) return false;
  // The block is borrowed and must outlive the ring. Position 0 means no current record, so
  // bStep(0) has to come first.
  block_ = block;
  pos_ = 0;
  return true;
}

int CDecisionRing::nRingSize() const {
  if (!block_) return 0;
  const int32_t n = block_->ringSize;
  if (n < kMinRingSize || n > kHistRingBytes) return 0;
  const int32_t w = block_->writePos;
  if (w < 0 || w > n) return 0;
  return n;
}

bool CDecisionRing::bWrapped() const { return block_ && (block_->flags & kHistWrapped) != 0; }

int CDecisionRing::nWritePos() const { return nRingSize() ? block_->writePos : 0; }

uint8_t CDecisionRing::ByteAt(int offset) const {
  const int n = nRingSize();
  // The second modulo brings negative offsets into range: -1 in a ring of 100 is 99. The ring size
  // must be nonzero here.
  return block_->ring[((offset % n) + n) % n];
}

int CDecisionRing::nRecordLength(int pos) const {
  const int n = nRingSize();
  if (!n || pos <= 0 || pos > n) return 0;
  if (pos < 2 && !bWrapped()) return 0;
  // The trailer is high byte first and may itself straddle the ring's end.
  const int len = (ByteAt(pos - 2) << 8) | ByteAt(pos - 1);
  if (len < kHistRecOverhead || len >= n) return 0;
  if (!bWrapped() && len > pos) return 0;
  return len;
}

int CDecisionRing::nStartOf(int pos, int len) const {
  int s = pos - len;
  if (s < 0) {
    if (!bWrapped()) return -1;
    s += nRingSize();
  }
  return s;
}

bool CDecisionRing::bInGap(int start, int end) const {
  const int n = nRingSize();
  if (!n || !bWrapped()) return false;
  // A write position strictly inside a record means that newer data has overwritten part of it.
  return InsideCyclic(start % n, end % n, block_->writePos % n, n);
}

int CDecisionRing::nOlder() const {
  const int n = nRingSize();
  if (!n || pos_ <= 0) return 0;
  const int w = block_->writePos;
  const int len = nRecordLength(pos_);
  if (!len) return 0;
  const int s = nStartOf(pos_, len);
  if (s < 0) return 0;
  int q = s;
  if (!bWrapped()) {
    if (q == 0) return 0;  // the current record is the oldest
  } else {
    // Ends run from 1 to n, so a record ending at the ring's edge has position n, not 0.
    if (q == 0) q = n;
    if (q == w || (q == n && w == 0)) return 0;  // round the ring to the newest again
  }
  // The older record itself must be whole.
  const int lq = nRecordLength(q);
  if (!lq) return 0;
  const int sq = nStartOf(q, lq);
  if (sq < 0) return 0;
  if (bInGap(sq, q)) return 0;
  return q;
}

int CDecisionRing::nNewer() const {
  const int n = nRingSize();
  if (!n || pos_ <= 0) return 0;
  const int w = block_->writePos;
  if (pos_ == w) return 0;  // nothing is newer than the newest
  const int s = pos_ % n;
  if (s == 0 && !bWrapped()) return 0;
  const int len = HistRecordLength(ByteAt(s + hr::kYomiLen), ByteAt(s + hr::kHyokiLen));
  if (len >= n) return 0;
  int e = s + len;
  if (e > n) {
    if (!bWrapped()) return 0;
    e -= n;
  }
  // The newer record must end no later than the newest one, and its trailer must agree.
  const int distEnd = (e - pos_ + n) % n;
  const int distWrite = (w - pos_ + n) % n;
  // Distances are measured forward from pos_ so that the test holds across the wrap.
  if (distEnd == 0 || (distWrite != 0 && distEnd > distWrite)) return 0;
  if (nRecordLength(e) != len) return 0;
  return e;
}

bool CDecisionRing::bStep(int type) {
  if (!nRingSize() || block_->writePos == 0) return false;
  int p = 0;
  switch (type) {
    case 0:
      p = block_->writePos;
      if (!nRecordLength(p)) return false;
      break;
    case 1:
      p = nOlder();
      break;
    case 2:
      p = nNewer();
      break;
    default:
      return false;
  }
  // A failed step leaves pos_ unchanged, which CDecisionCursor relies on to keep its record number
  // in step.
  if (p <= 0) return false;
  pos_ = p;
  return true;
}

int CDecisionRing::nCopyRecord(int pos, uint8_t* out, int cap) const {
  const int len = nRecordLength(pos);
  if (!len || len > cap) return 0;
  const int s = nStartOf(pos, len);
  if (s < 0) return 0;
  // Copied byte by byte because a record may run over the ring's end.
  for (int i = 0; i < len; ++i) out[i] = ByteAt(s + i);
  return len;
}

}  // namespace ovra::core
