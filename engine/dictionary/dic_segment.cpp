/*
 * Copies byte ranges between a dictionary file and a buffer the segment owns, with capacity_
 * holding the size every later transfer is checked against. The base load needs a buffer allocated
 * beforehand, while the marked and plain-buffer loads allocate first.
 */
#include "engine/dictionary/dic_segment.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

std::unique_ptr<uint8_t[]> AllocBytes(uint32_t n, bool zero) {
  std::unique_ptr<uint8_t[]> p(new (std::nothrow) uint8_t[n == 0 ? 1 : n]);
  if (p && zero) std::memset(p.get(), 0, n == 0 ? 1 : n);
  return p;
}

bool CDicSegment::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  if (size == 0) return true;
  if (data_ == nullptr || size > capacity_) return false;
  return file->bReadAt(offset, data_.get(), size);
}

// size must be at least 1, because the first byte is read and may be written.
bool CDicSegment::bLoadMarked(CDicFile* file, uint32_t offset, uint32_t size, uint8_t mark) {
  if (!CDicSegment::bAlloc(size)) return false;
  if (!file->bReadAt(offset, data_.get(), size)) return false;
  if (data_[0] != mark) {
    std::memset(data_.get(), 0, size);
    data_[0] = mark;
    dirty_ = true;
  } else {
    dirty_ = false;
  }
  return true;
}

bool CDicSegment::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  if (size == 0) {
    dirty_ = false;
    return true;
  }
  // pGetData is virtual, so a derived kind can supply bytes prepared for the file instead of data_
  // itself.
  uint8_t* p = pGetData();
  if (p == nullptr || size > capacity_) return false;
  if (!file->bWriteAt(offset, p, size)) return false;
  dirty_ = false;
  return true;
}

bool CDicSegment::bReset() {
  data_.reset();
  capacity_ = 0;
  dirty_ = false;
  return true;
}

bool CDicSegment::bAlloc(uint32_t size) {
  // A buffer of the same size keeps its address but loses its contents.
  if (data_ != nullptr && capacity_ == size) {
    std::memset(data_.get(), 0, size == 0 ? 1 : size);
    return true;
  }
  // The old buffer goes before the new one is requested, so a failed allocation leaves the segment
  // unloaded with capacity 0.
  data_.reset();
  capacity_ = 0;
  data_ = AllocBytes(size);
  if (data_ == nullptr) return false;
  capacity_ = size;
  return true;
}

bool CDicSegment::bFree() {
  data_.reset();
  capacity_ = 0;
  dirty_ = false;
  return true;
}

bool CDicBufSegment::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  if (!bAlloc(size)) return false;
  return CDicSegment::bLoad(file, offset, size);
}

}  // namespace ovra::dic
