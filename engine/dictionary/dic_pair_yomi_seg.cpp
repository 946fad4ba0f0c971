/*
 * Maps two-byte readings to a 15-bit summary index, a flag and a byte. The double array turns a
 * terminated key into a number v counted from 1, and position v - 1 of two parallel vectors holds
 * the data. The sizes must be set before loading, and the check against the code table follows it.
 * Stores change memory only and mark the segment dirty until a save succeeds.
 */
#include "engine/dictionary/dic_pair_yomi_seg.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

bool CDicPairYomiSeg::bReset() {
  a_ = n_ = 0;
  dropped_ = false;
  entries_.clear();
  bytes_.clear();
  dirty_ = false;
  return trie_.bFree();
}

bool CDicPairYomiSeg::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  dropped_ = false;
  entries_.clear();
  bytes_.clear();
  trie_.bFree();
  // Summed in 64 bits because the products can wrap: 3 * 0x55555556 would be 2 in 32 bits and pass
  // the size test.
  const uint64_t need = static_cast<uint64_t>(a_) + 3ull * n_;
  if (need == 0) return true;
  auto drop = [this]() {
    Drop();
    return true;
  };
  if (need > size || a_ == 0 || n_ > 0x7FFF) return drop();
  auto buf = AllocBytes(static_cast<uint32_t>(need), false);
  if (buf == nullptr) return false;
  if (!file->bReadAt(offset, buf.get(), static_cast<uint32_t>(need))) {
    // Only a format error costs the index while the load still succeeds; other read errors fail
    // the load.
    if (GetDicError() == DICERR_BADFORMAT) return drop();
    return false;
  }
  if (!trie_.bFromBytes(buf.get(), a_)) return drop();
  try {
    entries_.resize(n_);
    bytes_.resize(n_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t i = 0; i < n_; ++i) {
    // With a_ = 100 and n_ = 3 the entries start at 100, 102 and 104, and the bytes at 106, 107
    // and 108.
    entries_[i] = GetBE16(buf.get() + a_ + 2 * i);
    bytes_[i] = buf.get()[a_ + 2 * n_ + i];
  }
  dirty_ = false;
  return true;
}

bool CDicPairYomiSeg::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  if (!dirty_) return true;
  const uint32_t need = nNeededBytes();
  // The entries are placed at a_, so an array of another size would overlap them or leave a gap.
  if (need > size || trie_.nGetBytes() != a_) return false;
  if (need == 0) {
    dirty_ = false;
    return true;
  }
  auto buf = AllocBytes(need, false);
  if (buf == nullptr) return false;
  trie_.ToBytes(buf.get());
  for (uint32_t i = 0; i < n_; ++i) {
    PutBE16(buf.get() + a_ + 2 * i, entries_[i]);
    buf.get()[a_ + 2 * n_ + i] = bytes_[i];
  }
  if (!file->bWriteAt(offset, buf.get(), need)) return false;
  dirty_ = false;
  return true;
}

bool CDicPairYomiSeg::bCheck(const CDicCodeTableSeg& codes, uint32_t summaries) {
  if (n_ == 0 || !trie_.HasArray()) return true;
  bool ok = entries_.size() == n_;
  // Bit 15 is the flag and is masked off: with 10 summaries 0x8009 passes as 9, 0x800A fails.
  for (uint32_t i = 0; ok && i < n_; ++i) ok = (entries_[i] & 0x7FFF) < summaries;
  // Not strict: a store that failed half-way may have left a node without children here.
  CYomiTrie::TrieShape shape;
  if (ok && trie_.bCheckStructure(codes, n_, false, &shape) && shape.shortest == 2 &&
      shape.longest == 2) {
    return true;
  }
  Drop();
  return false;
}

void CDicPairYomiSeg::Drop() {
  // Zero sizes make look-ups miss at once and the segment need no bytes in the file.
  a_ = n_ = 0;
  entries_.clear();
  bytes_.clear();
  trie_.bFree();
  dropped_ = true;
}

// Builds the zero-terminated trie key: 12 34 becomes 12 34 FD 00, while 12 FD already ends in FD
// and becomes 12 FD 00. Callers need a four-byte buffer.
void CDicPairYomiSeg::MakeKey(const uint8_t* reading, uint8_t* key) const {
  key[0] = reading[0];
  key[1] = reading[1];
  if (key[1] == 0xFD) {
    key[2] = 0;
  } else {
    key[2] = 0xFD;
    key[3] = 0;
  }
}

bool CDicPairYomiSeg::bFind(const uint8_t* reading, const CDicCodeTableSeg& codes,
                            uint16_t* entry, uint8_t* byte, bool* flag) const {
  if (a_ == 0 || !trie_.HasArray()) return false;
  uint8_t key[4];
  MakeKey(reading, key);
  int32_t v = 0;
  if (!trie_.bFind(codes, key, &v)) return false;
  // Numbers start at 1, so 0 or a value above n_ would index outside the vectors.
  if (v < 1 || static_cast<uint32_t>(v) > n_) return false;
  *entry = entries_[v - 1] & 0x7FFF;
  *byte = bytes_[v - 1];
  *flag = (entries_[v - 1] & 0x8000) != 0;
  return true;
}

bool CDicPairYomiSeg::bPut(const uint8_t* reading, const CDicCodeTableSeg& codes,
                           uint16_t summaryIndex, uint8_t summaryByte, bool flag) {
  if (!trie_.HasArray() && !trie_.bInit(8192)) return false;
  uint8_t key[4];
  MakeKey(reading, key);
  int32_t out = 0;
  if (!trie_.bFindOrAdd(codes, key, &out)) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  const uint16_t value = static_cast<uint16_t>((summaryIndex & 0x7FFF) | (flag ? 0x8000 : 0));
  // A negative result names an existing entry, otherwise it is the new key's node: -3 overwrites
  // position 2, while 57 with n_ = 3 appends position 3 and gives node 57 the base -4.
  if (out < 0) {
    const uint32_t e = static_cast<uint32_t>(-out);
    if (e == 0 || e > n_) {
      DIC_CORRUPT();
      return false;
    }
    entries_[e - 1] = value;
    bytes_[e - 1] = summaryByte;
  } else {
    if (n_ >= 0x7FFF) {
      // Releases the new end node, which has no entry number yet; nodes added on the way to it may
      // remain, which the check tolerates.
      trie_.SetCheck(static_cast<uint32_t>(out), 0);
      SetDicError(DICERR_DICFULL);
      return false;
    }
    try {
      entries_.push_back(value);
      bytes_.push_back(summaryByte);
    } catch (const std::bad_alloc&) {
      trie_.SetCheck(static_cast<uint32_t>(out), 0);
      return false;
    }
    ++n_;
    trie_.SetBase(static_cast<uint32_t>(out), -static_cast<int32_t>(n_));
    trie_.SetHeader(n_);
  }
  // The array may have grown, and saving refuses an a_ that differs from its size.
  a_ = trie_.nGetBytes();
  dirty_ = true;
  return true;
}

}  // namespace ovra::dic
