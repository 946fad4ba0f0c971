/*
 * Keeps the directory of blocks in two orders at once. The array is sorted by key for the search
 * by reading, while next links the same records by file position, from head_ to the end record at
 * index count_, whose offset marks the end of the block area. Each gap is the free space behind a
 * block, and the placing methods split and merge gaps to give changed blocks room. Loading checks
 * both orders before the table is used. Later changes are noted by Touch or MarkAllDirty, which
 * decide how much bValidateChanged checks and bSave writes.
 */
#include "engine/dictionary/dic_block_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

namespace {
// Where the last invariant check failed (for diagnostics; no error is set here).
thread_local int t_bad_line = 0;
bool Bad(int line) {
  t_bad_line = line;
  return false;
}
}  // namespace

int BlockTableCheckLine() { return t_bad_line; }

// The sign tells how the key stands to the reading. A key shorter than 16 bytes ends at its first
// zero byte: key AB against reading ABC gives -1. When all 16 bytes agree the result is 0, even if
// the reading goes on.
int nCompareKey(const uint8_t* key, const uint8_t* reading) {
  for (uint32_t i = 0; i < kBlockKeyBytes; ++i) {
    const uint8_t k = key[i];
    const uint8_t r = reading[i];
    if (k == 0) return r == 0 ? 0 : -1;
    if (r == 0) return 1;
    if (k != r) return k > r ? 1 : -1;
  }
  return 0;
}

// Keeps two accounts of a change: the index range that bSave writes and the list of records that
// bValidateChanged checks. The same index may be listed more than once.
void CDicBlockTable::Touch(uint32_t index) {
  dirty_ = true;
  if (index < dirty_lo_) dirty_lo_ = index;
  if (index > dirty_hi_) dirty_hi_ = index;
  if (n_touched_ < kTouchedMax) touched_[n_touched_] = index;
  // The counter stops at kTouchedMax + 1, a value that says the list is incomplete and a full
  // validation is due.
  if (n_touched_ <= kTouchedMax) ++n_touched_;
}

void CDicBlockTable::MarkAllDirty() {
  dirty_ = true;
  all_dirty_ = true;
}

bool CDicBlockTable::bReset() {
  recs_.clear();
  count_ = head_ = base_ = 0;
  // A low bound above the high bound stands for an empty range; the first Touch replaces the low
  // one.
  dirty_lo_ = 0xFFFFFFFFu;
  n_touched_ = 0;
  dirty_hi_ = 0;
  all_dirty_ = false;
  return CDicSegment::bReset();
}

// Records loaded for another count are dropped. Several methods compare recs_.size() with count_ +
// 1 and so treat the table as not loaded.
void CDicBlockTable::SetCount(uint32_t n) {
  if (n != count_) recs_.clear();
  count_ = n;
}

bool CDicBlockTable::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  // The largest 32-bit value as file size leaves the check against the file's end practically
  // without effect.
  return bLoadChecked(file, offset, size, 0xFFFFFFFFu);
}

// Reads the records, finds their number and the head from the data itself, then validates. base_
// must be set before, since block offsets are checked against it. A refused table is left without
// records.
bool CDicBlockTable::bLoadChecked(CDicFile* file, uint32_t offset, uint32_t size,
                                  uint32_t fileSize) {
  recs_.clear();
  const uint32_t limit = std::min<uint32_t>(limits_.maxBlocks, kMaxBlockCountAbs);
  // The table is the commit point of every store and split: its own end record (the first
  // record whose next is 0xFFFF) says how many blocks there are. The count word of the extended
  // header is written in another step and only says how much to expect.
  const uint32_t n = std::min<uint32_t>(size, (limit + 1) * kBlockRecBytes) /
                     kBlockRecBytes * kBlockRecBytes;
  // The smallest table has one block and the end record.
  if (n < 2 * kBlockRecBytes) {
    DIC_CORRUPT();
    return false;
  }
  auto buf = AllocBytes(n, false);
  if (buf == nullptr) return false;
  if (!file->bReadAt(offset, buf.get(), n)) return false;
  uint32_t count = 0xFFFFFFFFu;
  for (uint32_t i = 1; i * kBlockRecBytes < n; ++i) {
    if (GetBE16(buf.get() + i * kBlockRecBytes + 28) == 0xFFFF) {
      count = i;
      break;
    }
  }
  if (count == 0xFFFFFFFFu || count > limit) {
    DIC_CORRUPT();
    return false;
  }
  count_ = count;
  try {
    recs_.resize(count_ + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t i = 0; i <= count_; ++i) {
    const uint8_t* p = buf.get() + i * kBlockRecBytes;
    DicBlockRec& r = recs_[i];
    std::memcpy(r.key, p, kBlockKeyBytes);
    r.offset = GetBE32(p + 16);
    r.trie = GetBE16(p + 20);
    r.rec = GetBE16(p + 22);
    r.data = GetBE16(p + 24);
    r.gap = GetBE16(p + 26);
    // The cast turns a stored 0xFFFF into -1, the value bValidate expects in the end record.
    r.next = static_cast<int16_t>(GetBE16(p + 28));
  }
  // The head word of the extended header is written in a separate step from the table; the
  // chain itself says which block comes first, so a stale word does not make the file unusable.
  std::vector<uint8_t> indeg(count_ + 1, 0);
  // No index may be the target of two links. With three blocks linked 0 to 2, 1 to 3 and 2 to 1,
  // nothing leads to block 0, so it is the head and the file order is 0, 2, 1, end.
  for (uint32_t i = 0; i < count_; ++i) {
    const int32_t nx = recs_[i].next;
    if (nx < 0 || static_cast<uint32_t>(nx) > count_ || indeg[nx] != 0) {
      recs_.clear();
      DIC_CORRUPT();
      return false;
    }
    indeg[nx] = 1;
  }
  int32_t head = -1;
  for (uint32_t i = 0; i < count_; ++i) {
    if (indeg[i] == 0) {
      head = static_cast<int32_t>(i);
      break;
    }
  }
  // If every block has a predecessor, the links form closed rings and none of them reaches the end
  // record.
  if (head < 0) {
    recs_.clear();
    DIC_CORRUPT();
    return false;
  }
  head_ = static_cast<uint32_t>(head);
  if (!bValidate(fileSize)) {
    recs_.clear();
    DIC_CORRUPT();
    return false;
  }
  dirty_ = false;
  dirty_lo_ = 0xFFFFFFFFu;
  n_touched_ = 0;
  dirty_hi_ = 0;
  all_dirty_ = false;
  return true;
}

// Checks a single record against the limits, the file and the key before it, but not the links.
// Bad notes the failing line for BlockTableCheckLine.
bool CDicBlockTable::bRecordSound(uint32_t i, uint32_t fileSize) const {
  const DicBlockRec& r = recs_[i];
  if (r.trie < 12 || r.trie > limits_.maxTrie || (r.trie % 4) != 0) return Bad(__LINE__);
  if (r.rec > limits_.maxRec || (r.rec % 8) != 0) return Bad(__LINE__);
  if (r.data > limits_.maxData) return Bad(__LINE__);
  if (r.offset < base_) return Bad(__LINE__);
  // Added in 64 bits, since an offset near the 32-bit limit would wrap round and seem to fit.
  if (static_cast<uint64_t>(r.offset) + r.Size() > fileSize) return Bad(__LINE__);
  if (i > 0) {
    // Keys ascend strictly (the binary search of nFindBlock relies on it).
    uint8_t k[kBlockKeyBytes + 1];
    std::memcpy(k, r.key, kBlockKeyBytes);
    k[kBlockKeyBytes] = 0;
    if (nCompareKey(recs_[i - 1].key, k) >= 0) return Bad(__LINE__);
  }
  return true;
}

bool CDicBlockTable::bValidate(uint32_t fileSize) const {
  if (recs_.size() != static_cast<size_t>(count_) + 1 || count_ == 0) return Bad(__LINE__);
  const DicBlockRec& end = recs_[count_];
  if (end.next != -1 || end.key[0] != 0) return Bad(__LINE__);
  for (uint32_t i = 0; i < count_; ++i) {
    if (!bRecordSound(i, fileSize)) return false;
  }
  // Walk the file order: every block once, ascending offsets, no overlaps.
  uint32_t at = head_;
  uint32_t visited = 0;
  while (at != count_) {
    // The count of visited blocks stops a walk caught in a ring; the comparison after the loop
    // finds blocks that the chain passes by.
    if (at > count_ || visited >= count_) return Bad(__LINE__);
    const DicBlockRec& r = recs_[at];
    const uint32_t nx = static_cast<uint32_t>(r.next);
    const uint64_t reach = static_cast<uint64_t>(r.offset) + r.Size() + r.gap;
    // Between two blocks the gap counts as part of the reach. For the last block only its own
    // bytes must end before the end offset.
    if (nx != count_ && reach > recs_[nx].offset) return Bad(__LINE__);
    if (nx == count_ && static_cast<uint64_t>(r.offset) + r.Size() > end.offset) return Bad(__LINE__);
    ++visited;
    at = nx;
  }
  return visited == count_;
}

// Checks just the records noted by Touch, which is enough if the table was sound before them. It
// falls back to bValidate when the list of touched records overflowed, the whole table is marked,
// nothing is marked, or count and head do not agree with the records.
bool CDicBlockTable::bValidateChanged(uint32_t fileSize) const {
  if (all_dirty_ || !dirty_ || n_touched_ > kTouchedMax ||
      recs_.size() != static_cast<size_t>(count_) + 1 || head_ >= count_) {
    return bValidate(fileSize);
  }
  // Placing a block changes the records it touches (its own, the one whose gap it takes or
  // leaves, the ones it is linked between): each of them must be sound, in key order with the
  // record after it, and end before the block that follows it in the file.
  const DicBlockRec& end = recs_[count_];
  for (uint32_t k = 0; k < n_touched_; ++k) {
    const uint32_t i = touched_[k];
    if (i >= count_) continue;
    if (!bRecordSound(i, fileSize)) return false;
    // bRecordSound compares a key with the one before it, so a changed key in record 4 also needs
    // record 5 checked.
    if (i + 1 < count_ && !bRecordSound(i + 1, fileSize)) return false;
    const DicBlockRec& r = recs_[i];
    if (r.next < 0 || static_cast<uint32_t>(r.next) > count_) return Bad(__LINE__);
    const uint32_t nx = static_cast<uint32_t>(r.next);
    if (nx == i) return Bad(__LINE__);
    const uint64_t reach = static_cast<uint64_t>(r.offset) + r.Size() + (nx == count_ ? 0 : r.gap);
    if (reach > (nx == count_ ? end.offset : recs_[nx].offset)) return Bad(__LINE__);
  }
  return true;
}

void CDicBlockTable::ToFile(uint32_t index, uint8_t* p) const {
  const DicBlockRec& r = recs_[index];
  std::memcpy(p, r.key, kBlockKeyBytes);
  PutBE32(p + 16, r.offset);
  PutBE16(p + 20, r.trie);
  PutBE16(p + 22, r.rec);
  PutBE16(p + 24, r.data);
  // The file has 16 bits for the gap while memory keeps 32, so 70,000 is stored as 65,535. The
  // table still validates after loading, because a gap may be smaller than the real distance to
  // the next block.
  PutBE16(p + 26, static_cast<uint16_t>(std::min<uint32_t>(r.gap, 0xFFFF)));
  PutBE16(p + 28, static_cast<uint16_t>(r.next));
}

// Writes the span from the lowest to the highest touched record, or the whole segment if
// everything or nothing is marked. A failed write leaves the marks in place, so a later save
// covers the same records.
bool CDicBlockTable::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  if (recs_.size() != static_cast<size_t>(count_) + 1) return false;
  if (size < nNeededBytes()) return false;
  uint32_t lo = 0;
  uint32_t hi = 0;
  uint32_t bytes = 0;
  if (all_dirty_ || !dirty_ || dirty_lo_ > dirty_hi_) {
    // Whole segment: records and the zero tail (a shrunk table must not leave old records).
    lo = 0;
    bytes = size;
  } else {
    lo = dirty_lo_;
    hi = std::min(dirty_hi_, count_);
    // Records 3 to 5 make three records, written at three record sizes past the segment's start,
    // including record 4 even if it is unchanged.
    bytes = (hi - lo + 1) * kBlockRecBytes;
  }
  auto buf = AllocBytes(bytes);
  if (buf == nullptr) return false;
  const uint32_t last = all_dirty_ || !dirty_ || dirty_lo_ > dirty_hi_ ? count_ : hi;
  for (uint32_t i = lo; i <= last; ++i) ToFile(i, buf.get() + (i - lo) * kBlockRecBytes);
  if (!file->bWriteAt(offset + lo * kBlockRecBytes, buf.get(), bytes)) return false;
  dirty_ = false;
  all_dirty_ = false;
  dirty_lo_ = 0xFFFFFFFFu;
  n_touched_ = 0;
  dirty_hi_ = 0;
  return true;
}

// Builds the same bytes as a whole save but leaves the change marks alone, so the table still
// counts as unsaved.
bool CDicBlockTable::bToImage(uint8_t* out, uint32_t size) const {
  if (recs_.size() != static_cast<size_t>(count_) + 1 || size < nNeededBytes()) return false;
  std::memset(out, 0, size);
  for (uint32_t i = 0; i <= count_; ++i) ToFile(i, out + i * kBlockRecBytes);
  return true;
}

// The key list ends at the first key that begins with a zero byte, and must ascend as bRecordSound
// demands. File order equals key order at first; offsets are not worked out here.
bool CDicBlockTable::bInitFromKeys(const uint8_t (*keys)[kBlockKeyBytes]) {
  uint32_t n = 0;
  while (keys[n][0] != 0) ++n;
  try {
    recs_.assign(n + 1, DicBlockRec{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    std::memcpy(recs_[i].key, keys[i], kBlockKeyBytes);
    recs_[i].trie = 12;
    // 12 bytes of double array and a gap of 244 give each new block 256 bytes.
    recs_[i].gap = 244;
    recs_[i].next = static_cast<int32_t>(i + 1);
  }
  recs_[n].next = -1;
  count_ = n;
  head_ = 0;
  MarkAllDirty();
  return true;
}

// Finds the last block whose key is not above the reading. The result is also -1 when the reading
// lies before the first key, and in that case no error is set.
int32_t CDicBlockTable::nFindBlock(const uint8_t* reading) const {
  if (reading[0] <= 0x20) {
    SetDicError(DICERR_YOMI_BADSTART);
    return -1;
  }
  if (recs_.size() != static_cast<size_t>(count_) + 1) return -1;
  uint32_t lo = 0;
  uint32_t hi = count_;
  // Halving stops at ten candidates or fewer, which the loop below scans. With keys A, F and M,
  // the reading G stops the scan at M, index 2, and gives block 1.
  while (hi - lo > 10) {
    const uint32_t mid = (lo + hi) / 2;
    const int c = nCompareKey(recs_[mid].key, reading);
    if (c > 0) {
      hi = mid;
    } else if (c == 0) {
      return static_cast<int32_t>(mid);
    } else {
      lo = mid;
    }
  }
  for (uint32_t i = lo; i < hi; ++i) {
    if (nCompareKey(recs_[i].key, reading) > 0) return static_cast<int32_t>(i) - 1;
  }
  return static_cast<int32_t>(hi) - 1;
}

bool CDicBlockTable::bGetBlockFor(const uint8_t* reading, DicBlockRec* out, int32_t* index) const {
  const int32_t i = nFindBlock(reading);
  if (i < 0) return false;
  if (out != nullptr) *out = recs_[i];
  if (index != nullptr) *index = i;
  return true;
}

bool CDicBlockTable::bGetBlock(uint32_t index, DicBlockRec* out) const {
  // The index count_ is accepted on purpose: it gives the end record, whose offset tells where the
  // block area stops.
  if (index > count_ || index >= recs_.size()) return false;
  *out = recs_[index];
  return true;
}

bool CDicBlockTable::bGetKey(uint32_t index, uint8_t* out17) const {
  if (index > count_ || index >= recs_.size()) return false;
  std::memcpy(out17, recs_[index].key, kBlockKeyBytes);
  out17[kBlockKeyBytes] = 0;
  // The end record's key is empty and would compare below every reading. With 253 as first byte it
  // compares above readings that start with a lower byte.
  if (out17[0] == 0) out17[0] = 253;
  return true;
}

// This and the following setters change one field and mark the record, but adjust nothing else.
// The caller has to keep key order, neighbouring gaps and the end offset consistent.
void CDicBlockTable::SetKey(uint32_t i, const uint8_t* key16) {
  std::memcpy(recs_[i].key, key16, kBlockKeyBytes);
  Touch(i);
}
void CDicBlockTable::SetOffset(uint32_t i, uint32_t v) {
  recs_[i].offset = v;
  Touch(i);
}
void CDicBlockTable::SetTrieBytes(uint32_t i, uint16_t v) {
  recs_[i].trie = v;
  Touch(i);
}
void CDicBlockTable::SetRecBytes(uint32_t i, uint16_t v) {
  recs_[i].rec = v;
  Touch(i);
}
void CDicBlockTable::SetDataBytes(uint32_t i, uint16_t v) {
  recs_[i].data = v;
  Touch(i);
}
void CDicBlockTable::SetGap(uint32_t i, uint32_t v) {
  recs_[i].gap = v;
  Touch(i);
}
void CDicBlockTable::SetNext(uint32_t i, int32_t v) {
  recs_[i].next = v;
  Touch(i);
}

uint32_t CDicBlockTable::nMaxTrieBytes() const {
  uint32_t m = 0;
  // The second bound matters after SetCount has dropped the records: the result is then 0.
  for (uint32_t i = 0; i < count_ && i < recs_.size(); ++i) m = std::max<uint32_t>(m, recs_[i].trie);
  return m;
}
uint32_t CDicBlockTable::nMaxRecBytes() const {
  uint32_t m = 0;
  for (uint32_t i = 0; i < count_ && i < recs_.size(); ++i) m = std::max<uint32_t>(m, recs_[i].rec);
  return m;
}
uint32_t CDicBlockTable::nMaxDataBytes() const {
  uint32_t m = 0;
  for (uint32_t i = 0; i < count_ && i < recs_.size(); ++i) m = std::max<uint32_t>(m, recs_[i].data);
  return m;
}

// Links run forward only, so this searches the whole table. -1 means the block is the head or
// nothing leads to it; asked for count_, it gives the last block in the file.
int32_t CDicBlockTable::nPredecessor(uint32_t index) const {
  if (index == head_) return -1;
  for (uint32_t i = 0; i < count_; ++i) {
    if (recs_[i].next == static_cast<int32_t>(index)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CDicBlockTable::nLastBlock() const { return nPredecessor(count_); }

// Takes a block out of the file order but leaves its own offset, gap and next as they were; the
// caller must set them when it links the block in again.
void CDicBlockTable::Unlink(uint32_t b) {
  DicBlockRec& r = recs_[b];
  if (b == head_) {
    // No gap takes over the head's space, because free space before the first block is measured
    // from base_ to the new head's offset.
    head_ = static_cast<uint32_t>(r.next);
    return;
  }
  const int32_t p = nPredecessor(b);
  if (p < 0) return;
  // The predecessor takes over the block's space.
  recs_[p].gap += r.Size() + r.gap;
  recs_[p].next = r.next;
  Touch(static_cast<uint32_t>(p));
}

// Picks the smallest gap that is larger than size, and the earlier one in the file on a tie. For
// 300 bytes and gaps of 300, 500 and 400 it takes 400. The step count ends the walk even if the
// links form a ring.
int32_t CDicBlockTable::FindBestGap(uint32_t b, uint32_t size, bool afterBase) const {
  int32_t best = -1;
  uint32_t best_gap = 0;
  uint32_t at = head_;
  for (uint32_t steps = 0; at < count_ && steps < count_; ++steps) {
    const DicBlockRec& r = recs_[at];
    if (at != b && r.gap > size && (best < 0 || r.gap < best_gap) &&
        (!afterBase || r.End() >= base_)) {
      best = static_cast<int32_t>(at);
      best_gap = r.gap;
    }
    at = static_cast<uint32_t>(r.next);
  }
  return best;
}

// Makes the block the last one and spreads spare space around it. growth is the new size minus the
// old, and the record still has its old lengths here; the caller stores the new ones afterwards.
void CDicBlockTable::MoveToEnd(uint32_t b, int64_t growth) {
  DicBlockRec& r = recs_[b];
  const uint32_t old_size = r.Size();
  const int32_t last = nLastBlock();
  uint64_t s = 0;
  // A block that is already last keeps its links. Only the gap before it and its own are set anew,
  // or just its own if it has no predecessor.
  if (last == static_cast<int32_t>(b)) {
    s = static_cast<uint64_t>(std::max<int64_t>(0, static_cast<int64_t>(r.trie) + growth));
    const int32_t p = nPredecessor(b);
    if (p >= 0) {
      s += recs_[p].gap;
      recs_[p].gap = static_cast<uint32_t>(s / 2);
      r.offset = recs_[p].End() + recs_[p].gap;
      Touch(static_cast<uint32_t>(p));
    }
  } else {
    Unlink(b);
    const uint32_t l = static_cast<uint32_t>(nLastBlock());
    // The spare space is the double array's size plus growth plus the old last gap. With 400, 100
    // and 60 it is 560, so 280 bytes go before the block and 280 behind it.
    s = static_cast<uint64_t>(std::max<int64_t>(0, static_cast<int64_t>(r.trie) + growth)) +
        recs_[l].gap;
    recs_[l].gap = static_cast<uint32_t>(s / 2);
    r.offset = recs_[l].End() + recs_[l].gap;
    recs_[l].next = static_cast<int32_t>(b);
    r.next = static_cast<int32_t>(count_);
    Touch(l);
  }
  r.gap = static_cast<uint32_t>(s - s / 2);
  const int64_t new_size = static_cast<int64_t>(old_size) + growth;
  // Uses the size including growth, as r.Size() would still give the old one.
  recs_[count_].offset = static_cast<uint32_t>(r.offset + new_size + r.gap);
  Touch(b);
  Touch(count_);
}

// Finds room for a block's new size by the nearest means first: its own place, the gaps on both
// sides, the space before the head, the smallest fitting gap, and last the end of the area. Only
// the table changes, so the caller must write the block at its new offset.
bool CDicBlockTable::bPlaceBlock(uint32_t b, uint16_t trie, uint16_t rec, uint16_t data) {
  if (b >= count_) return false;
  DicBlockRec& r = recs_[b];
  const uint32_t old_size = r.Size();
  const uint32_t new_size = static_cast<uint32_t>(trie) + rec + data;
  Touch(b);
  if (new_size <= old_size) {
    r.gap += old_size - new_size;
  } else {
    const uint32_t d = new_size - old_size;
    const int32_t p = nPredecessor(b);
    // Room is the free space on both sides; for the head, the space before it reaches back to
    // base_.
    uint64_t room = r.gap;
    if (p >= 0) {
      room += recs_[p].gap;
    } else if (r.offset >= base_) {
      room += r.offset - base_;
    }
    if (room >= d) {
      // Re-centre between the same neighbours.
      const uint64_t free = room - d;
      if (p >= 0) {
        recs_[p].gap = static_cast<uint32_t>(free / 2);
        r.offset = recs_[p].End() + recs_[p].gap;
        Touch(static_cast<uint32_t>(p));
      } else {
        r.offset = base_ + static_cast<uint32_t>(free / 2);
      }
      r.gap = static_cast<uint32_t>(free - free / 2);
    } else if (recs_[head_].offset >= base_ && recs_[head_].offset - base_ >= new_size &&
               head_ != b) {
      // Into the space in front of the head block.
      const uint32_t free = recs_[head_].offset - base_ - new_size;
      Unlink(b);
      r.offset = base_ + free / 2;
      r.gap = free - free / 2;
      r.next = static_cast<int32_t>(head_);
      head_ = b;
    } else {
      const int32_t g = FindBestGap(b, new_size, false);
      if (g >= 0) {
        Unlink(b);
        DicBlockRec& gr = recs_[g];
        // Worked out after Unlink, because the chosen gap may belong to the block's own
        // predecessor and has then just grown by the block's old space.
        const uint32_t free = gr.gap - new_size;
        gr.gap = free / 2;
        r.offset = gr.End() + free / 2;
        r.next = gr.next;
        gr.next = static_cast<int32_t>(b);
        r.gap = free - free / 2;
        Touch(static_cast<uint32_t>(g));
      } else {
        MoveToEnd(b, d);
      }
    }
  }
  r.trie = trie;
  r.rec = rec;
  r.data = data;
  return true;
}

// Adds a block right after `after` in key order but at the end in file order. key16 must lie
// between the neighbouring keys. As the record goes into the middle of the array, links to later
// records have to be renumbered.
bool CDicBlockTable::bInsertBlock(uint32_t after, const uint8_t* key16, uint16_t trie,
                                  uint16_t rec, uint16_t data) {
  if (after >= count_ || count_ + 1 > kMaxBlockCountAbs) return false;
  try {
    recs_.insert(recs_.begin() + after + 1, DicBlockRec{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  const uint32_t new_index = after + 1;
  const uint32_t new_end = count_ + 1;
  for (uint32_t i = 0; i <= new_end; ++i) {
    if (i == new_index) continue;
    // Inserting after block 0 in the chain 0, 1, 2, end makes the old blocks 1 and 2 into 2 and 3.
    // Once the new block is linked, the chain runs 0, 2, 3, 1 and ends at 4.
    if (recs_[i].next > static_cast<int32_t>(after)) ++recs_[i].next;
  }
  if (head_ > after) ++head_;
  // The block that ended the file order now leads to the new block.
  for (uint32_t i = 0; i < new_end; ++i) {
    if (i != new_index && recs_[i].next == static_cast<int32_t>(new_end)) {
      recs_[i].next = static_cast<int32_t>(new_index);
    }
  }
  DicBlockRec& r = recs_[new_index];
  std::memcpy(r.key, key16, kBlockKeyBytes);
  // The new block starts where the area ended, and the end record moves behind it and its gap.
  r.offset = recs_[new_end].offset;
  r.trie = trie;
  r.rec = rec;
  r.data = data;
  r.gap = trie;
  r.next = static_cast<int32_t>(new_end);
  recs_[new_end].offset = r.offset + r.Size() + r.gap;
  count_ = new_end;
  MarkAllDirty();
  return true;
}

// Clears the front of the block area by moving the first block elsewhere. base_ must already hold
// the new start. Only the table changes; *moved names the block whose bytes have to be written at
// the new offset.
bool CDicBlockTable::bMoveHeadAway(uint32_t* moved) {
  const uint32_t h = head_;
  if (h >= count_) return false;
  DicBlockRec& r = recs_[h];
  const uint32_t size = r.Size();
  if (moved != nullptr) *moved = h;
  if (r.next == static_cast<int32_t>(count_)) {
    // The only block: it starts again at the block-area start.
    r.offset = base_;
    r.gap = r.trie;
    recs_[count_].offset = r.End() + r.gap;
    Touch(h);
    Touch(count_);
    return true;
  }
  // Limited to gaps that begin at or after base_, since a gap further forward would put the block
  // back into the part being cleared.
  const int32_t g = FindBestGap(h, size, true);
  if (g >= 0) {
    Unlink(h);
    DicBlockRec& gr = recs_[g];
    const uint32_t free = gr.gap - size;
    gr.gap = free / 2;
    r.offset = gr.End() + free / 2;
    r.next = gr.next;
    gr.next = static_cast<int32_t>(h);
    r.gap = free - free / 2;
    Touch(static_cast<uint32_t>(g));
    Touch(h);
  } else {
    MoveToEnd(h, 0);
    // The end may still lie in front of the new start when the area moved far.
    if (r.offset < base_) {
      const int32_t l = nPredecessor(h);
      // With base_ at 5,000 and a computed offset of 4,700, the block moves up by 300 and the gap
      // before it grows by the same 300, so the chain still accounts for the space between them.
      const uint32_t shift = base_ - r.offset;
      r.offset = base_;
      if (l >= 0) {
        recs_[l].gap += shift;
        Touch(static_cast<uint32_t>(l));
      }
      recs_[count_].offset = r.End() + r.gap;
    }
  }
  return true;
}

// Lays a block out again between its present neighbours without changing the links, preferring a
// start on a multiple of 256. False means that the new size does not fit there.
bool CDicBlockTable::bRelayoutBlock(uint32_t b, uint16_t trie, uint16_t rec, uint16_t data) {
  if (b >= count_) return false;
  DicBlockRec& r = recs_[b];
  const uint32_t old_size = r.Size();
  const uint32_t new_size = static_cast<uint32_t>(trie) + rec + data;
  Touch(b);
  if (b == head_) {
    if (static_cast<uint64_t>(r.offset) + new_size + r.gap > static_cast<uint64_t>(r.offset) + old_size + r.gap &&
        new_size > old_size + r.gap) {
      return false;
    }
    if (r.offset != base_) {
      const uint32_t next_off = recs_[static_cast<uint32_t>(r.next)].offset;
      // Rounds up to the next multiple of 256, so a base of 1,000 gives 1,024. If the block would
      // then run into the next one, it starts at base_ itself.
      uint32_t start = (base_ + 255) / 256 * 256;
      if (static_cast<uint64_t>(start) + new_size > next_off) start = base_;
      r.offset = start;
      r.gap = next_off - start - new_size;
    }
  } else {
    const int32_t p = nPredecessor(b);
    if (p < 0) return false;
    DicBlockRec& pr = recs_[p];
    const uint64_t room = static_cast<uint64_t>(r.gap) + old_size + pr.gap;
    if (new_size > room) return false;  // only a block that kept or lost bytes is re-laid out
    const uint64_t free = room - new_size;
    const uint32_t pend = pr.End();
    if (free >= 512) {
      // Gives the first multiple of 256 at least 256 bytes behind the predecessor: an end at 1,000
      // gives 1,280 and a gap of 280. The distance is at most 511, which is why 512 free bytes are
      // required.
      const uint32_t start = (pend + 256 + 255) / 256 * 256;
      pr.gap = start - pend;
      r.offset = start;
      r.gap = static_cast<uint32_t>(free - pr.gap);
    } else {
      pr.gap = static_cast<uint32_t>(free / 2);
      r.offset = pend + pr.gap;
      r.gap = static_cast<uint32_t>(free - free / 2);
    }
    Touch(static_cast<uint32_t>(p));
  }
  r.trie = trie;
  r.rec = rec;
  r.data = data;
  return true;
}

// Cuts the last gap to 512 bytes and pulls the end offset in to match, so that long growth at the
// end does not keep the area larger than needed.
void CDicBlockTable::TrimEndGap() {
  const int32_t l = nLastBlock();
  if (l < 0) return;
  DicBlockRec& r = recs_[l];
  if (r.gap > 512) {
    r.gap = 512;
    recs_[count_].offset = r.End() + 512;
    Touch(static_cast<uint32_t>(l));
    Touch(count_);
  }
}

// Removes at most one block without records and data per call. An index passed in is lowered when
// it lies behind the removed block, so it keeps naming the same block.
bool CDicBlockTable::bRemoveEmptyBlock(int32_t* index) {
  if (count_ <= 1) return false;
  uint32_t victim = 0;
  int32_t pred = -1;
  // Block 0 is left out because it has the lowest key: without it, nFindBlock would give -1 for
  // readings below the next key. An empty head block is passed over too, having no predecessor to
  // take its space.
  for (uint32_t i = 1; i < count_; ++i) {
    if (recs_[i].rec == 0 && recs_[i].data == 0) {
      pred = nPredecessor(i);
      if (pred >= 0) {
        victim = i;
        break;
      }
    }
  }
  if (pred < 0) return false;
  // Copied, because erasing shifts the later records down over this one.
  const DicBlockRec v = recs_[victim];
  recs_[pred].gap += v.Size() + v.gap;
  recs_[pred].next = v.next;
  recs_.erase(recs_.begin() + victim);
  --count_;
  for (uint32_t i = 0; i < count_; ++i) {
    // Nothing links to the removed block any more, so only links behind it shift: with block 2
    // gone, a link to 3 becomes 2.
    if (recs_[i].next > static_cast<int32_t>(victim)) --recs_[i].next;
  }
  if (head_ > victim) --head_;
  if (index != nullptr && *index > static_cast<int32_t>(victim)) --*index;
  MarkAllDirty();
  return true;
}

// Makes the block the last one at an offset chosen by the caller, where MoveToEnd works out the
// offset itself. It looks for no other space and keeps a gap as large as the double array behind
// the block.
bool CDicBlockTable::bPlaceAtEnd(uint32_t b, uint16_t trie, uint16_t rec, uint16_t data,
                                 uint32_t offset) {
  if (b >= count_ || recs_.size() != static_cast<size_t>(count_) + 1) return false;
  DicBlockRec& r = recs_[b];
  const int32_t last = nLastBlock();
  if (last != static_cast<int32_t>(b)) {
    Unlink(b);
    const int32_t l = nLastBlock();
    if (l < 0) return false;
    recs_[l].next = static_cast<int32_t>(b);
    r.next = static_cast<int32_t>(count_);
    Touch(static_cast<uint32_t>(l));
  }
  // The block before it keeps the bytes up to the new place as its gap.
  const int32_t p = nPredecessor(b);
  if (p >= 0) {
    const uint32_t pend = recs_[p].End();
    // With the predecessor ending at 900 and the block put at 1,024, the gap becomes 124. The
    // offset should not lie before that end, since a gap cannot be negative.
    recs_[p].gap = offset >= pend ? offset - pend : 0;
    Touch(static_cast<uint32_t>(p));
  } else if (b == head_ && offset < base_) {
    return false;
  }
  r.offset = offset;
  r.trie = trie;
  r.rec = rec;
  r.data = data;
  r.gap = trie;
  recs_[count_].offset = r.End() + r.gap;
  Touch(b);
  Touch(count_);
  return true;
}

// Copies the records, count and head so that a failed change can be undone in memory. base_ and
// the change marks are not part of the copy.
bool CDicBlockTable::bTakeSnapshot(Snapshot* out) const {
  try {
    out->recs = recs_;
  } catch (const std::bad_alloc&) {
    return false;
  }
  out->count = count_;
  out->head = head_;
  return true;
}

// Puts the saved records back and marks only those that differ, so the next save can stay small.
// If the number of blocks changed, indexes have shifted and the whole table is marked.
void CDicBlockTable::RestoreSnapshot(const Snapshot& s) {
  if (s.count != count_ || s.recs.size() != recs_.size()) {
    recs_ = s.recs;
    count_ = s.count;
    head_ = s.head;
    MarkAllDirty();
    return;
  }
  for (uint32_t i = 0; i <= count_; ++i) {
    const DicBlockRec& a = recs_[i];
    const DicBlockRec& b = s.recs[i];
    if (a.offset != b.offset || a.trie != b.trie || a.rec != b.rec || a.data != b.data ||
        std::min<uint32_t>(a.gap, 0xFFFF) != std::min<uint32_t>(b.gap, 0xFFFF) ||
        a.next != b.next || std::memcmp(a.key, b.key, kBlockKeyBytes) != 0) {
      Touch(i);
    }
    recs_[i] = b;
  }
  head_ = s.head;
}

}  // namespace ovra::dic
