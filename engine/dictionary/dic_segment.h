// CDicSegment: one byte range of a dictionary file mirrored in memory. A segment loads its
// range, keeps it (the kinds keep host-order values), remembers whether it changed and writes
// it back. CDicBufSegment is the plain kind whose load first allocates exactly the range.
//
// Allocation failures return false without an engine error (the file classes report them);
// load and save failures keep the error of the file layer.
#pragma once

#include <cstdint>
#include <memory>

namespace ovra::dic {

class CDicFile;

class CDicSegment {
 public:
  CDicSegment() = default;
  virtual ~CDicSegment() = default;
  CDicSegment(const CDicSegment&) = delete;
  CDicSegment& operator=(const CDicSegment&) = delete;

  // Reads size bytes at offset into the buffer already held (which must be large enough).
  virtual bool bLoad(CDicFile* file, uint32_t offset, uint32_t size);
  // Writes size bytes of pGetData() at offset; clears dirty on success.
  virtual bool bSave(CDicFile* file, uint32_t offset, uint32_t size);
  virtual uint8_t* pGetData() { return data_.get(); }
  virtual bool bReset();
  // A zero-filled buffer of exactly size bytes (reused when it already has that size).
  virtual bool bAlloc(uint32_t size);
  virtual bool bFree();
  bool bIsLoaded() const { return data_ != nullptr; }
  void ClearDirty() { dirty_ = false; }
  void SetDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_; }
  uint32_t Capacity() const { return capacity_; }
  const uint8_t* Data() const { return data_.get(); }

 protected:
  // Reads size bytes at offset into a buffer of exactly that size. A first byte other than mark
  // (a damaged area, or one never written) gives a zero-filled area that begins with mark and
  // is dirty, so that it is written out whole.
  bool bLoadMarked(CDicFile* file, uint32_t offset, uint32_t size, uint8_t mark);

  std::unique_ptr<uint8_t[]> data_;
  uint32_t capacity_ = 0;
  bool dirty_ = false;
};

class CDicBufSegment : public CDicSegment {
 public:
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
};

// Allocates n bytes without throwing; null when memory runs out (n == 0 gives a 1-byte block).
std::unique_ptr<uint8_t[]> AllocBytes(uint32_t n, bool zero = true);

}  // namespace ovra::dic
