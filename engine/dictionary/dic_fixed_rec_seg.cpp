/*
 * Keeps equal-sized records packed in the segment's buffer, finds them by comparing from the first
 * on, and appends those not yet present. Once the bytes are loaded, bSetLayout has to supply the
 * count before lookups can see the records. An append marks the segment dirty, and bSave writes
 * only the part in use.
 */
#include "engine/dictionary/dic_fixed_rec_seg.h"

#include <cstring>

#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

bool CDicFixedRecSeg::bAlloc(uint32_t size) {
  if (data_ == nullptr) return CDicSegment::bAlloc(size);
  if (size == capacity_) return true;
  auto p = AllocBytes(size);
  if (p == nullptr) return false;
  std::memcpy(p.get(), data_.get(), size < capacity_ ? size : capacity_);
  data_ = std::move(p);
  capacity_ = size;
  return true;
}

bool CDicFixedRecSeg::bSetLayout(uint32_t recSize, uint32_t count) {
  if (recSize != 4) {
    DIC_CORRUPT();
    return false;
  }
  // Multiplied in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass the capacity
  // test.
  const uint64_t need = static_cast<uint64_t>(recSize) * count;
  if (need > capacity_) {
    DIC_CORRUPT();
    return false;
  }
  if (data_ == nullptr && !CDicSegment::bAlloc(0)) return false;
  rec_size_ = recSize;
  count_ = count;
  return true;
}

bool CDicFixedRecSeg::bGetRecord(uint32_t index, uint8_t* out) const {
  if (index >= count_ || data_ == nullptr) return false;
  std::memcpy(out, data_.get() + static_cast<size_t>(index) * rec_size_, rec_size_);
  return true;
}

bool CDicFixedRecSeg::bFindRecord(uint32_t* index, const uint8_t* rec) const {
  if (data_ == nullptr) return false;
  const uint32_t cmp = rec_size_ < 4 ? rec_size_ : 4;
  for (uint32_t i = 0; i < count_; ++i) {
    if (std::memcmp(data_.get() + static_cast<size_t>(i) * rec_size_, rec, cmp) == 0) {
      *index = i;
      return true;
    }
  }
  return false;
}

bool CDicFixedRecSeg::bAddRecord(uint32_t* index, const uint8_t* rec, uint32_t limit) {
  // Looking first means a full list still returns the index of a record it already holds.
  if (bFindRecord(index, rec)) return true;
  if (count_ >= limit) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  const uint32_t n = count_ + 1;
  const uint32_t need = n * rec_size_;
  // With 256 records in 1,024 bytes, n is 257 and 1,028 bytes are needed, so the buffer grows to 4
  // * 256 * 2 = 2,048 bytes, room for 512 records.
  if (need > capacity_ && !bAlloc(rec_size_ * 256 * (n / 256 + 1))) return false;
  std::memcpy(data_.get() + static_cast<size_t>(count_) * rec_size_, rec, rec_size_);
  count_ = n;
  dirty_ = true;
  *index = count_ - 1;
  return true;
}

bool CDicFixedRecSeg::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  if (!dirty_) return true;
  uint32_t n = nUsedBytes();
  // The segment stays dirty here, so the save can be repeated once the caller has made enough room
  // in the file.
  if (n > size) return false;
  if (n == 0) {
    dirty_ = false;
    return true;
  }
  if (!file->bWriteAt(offset, data_.get(), n)) return false;
  dirty_ = false;
  return true;
}

}  // namespace ovra::dic
