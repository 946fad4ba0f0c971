// CYomiDataArea: the data area of a block, holding the encoded word lists at the offsets of the
// block's records. A block can be loaded without its data area; its word lists are then read
// from the file one at a time on demand (the in-file flag), so a search does not read whole
// blocks.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

class CDicYomiGroup;

constexpr uint32_t kMaxDataBytes = 12288;

class CYomiDataArea : public CDicSegment {
 public:
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bAlloc(uint32_t size) override;

  // read != 0: takes a 12,288-byte buffer and reads size bytes; otherwise only records where
  // the area lies in the file. size is the block's data bytes (the bound of every list).
  bool bLoadEx(CDicFile* file, uint32_t offset, uint32_t size, bool read);
  // Takes the area from size bytes in memory.
  bool bFromBytes(const uint8_t* bytes, uint32_t size);
  // An empty area of size bytes, kept in memory.
  bool bInit(uint32_t size);
  // Decodes the group's word list (its data offset and length, checked against the area).
  bool bGetListMem(CDicYomiGroup* group) const;
  bool bGetList(CDicFile* file, CDicYomiGroup* group) const;
  // Encodes the group's list at its data offset; sets the group's list length.
  bool bPutList(CDicYomiGroup* group);
  void MoveData(uint32_t to, uint32_t from, uint32_t length);
  void SetFileOffset(uint32_t offset) { file_offset_ = offset; }
  bool bIsInMemory() const { return !in_file_; }
  // Bytes of the area that the block records may address.
  uint32_t nBound() const { return bound_; }
  void SetBound(uint32_t b) { bound_ = b; }
  uint8_t* Bytes() { return data_.get(); }
  const uint8_t* Bytes() const { return data_.get(); }

 private:
  uint32_t file_offset_ = 0;
  uint32_t bound_ = 0;
  bool in_file_ = true;
};

}  // namespace ovra::dic
