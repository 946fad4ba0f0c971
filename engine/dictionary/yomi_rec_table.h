// CYomiRecTable: the record table of a block, one 8-byte record per reading (numbered from 1):
//   0 1 summary byte of the word list     1 1 flag byte (low 5 bits: the reading value)
//   2 2 index of the attribute summary in segment 6
//   4 2 offset of the word list in the data area   6 2 length of the encoded list
// (all big-endian). At most 768 records (6,144 bytes).
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

class CDicYomiGroup;

constexpr uint32_t kMaxBlockRecords = 768;
constexpr uint32_t kBlockRecordBytes = 8;

class CYomiRecTable : public CDicSegment {
 public:
  // Size must be a multiple of 8 and at most 6,144 (DICERR_BADFORMAT otherwise).
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bFromBytes(const uint8_t* bytes, uint32_t size);
  bool bReset() override;
  // Keeps a buffer that is large enough.
  bool bAlloc(uint32_t size) override;

  uint32_t nCount() const { return count_; }
  uint32_t nBytes() const { return count_ * kBlockRecordBytes; }
  // Record r (1-based) into the group's record fields.
  bool bGetRecord(uint32_t r, CDicYomiGroup* group) const;
  bool bAddRecord(const CDicYomiGroup& group, uint32_t* r);
  bool bPutRecord(const CDicYomiGroup& group, uint32_t r);
  uint32_t nGetLength(uint32_t r) const;
  uint32_t nGetOffset(uint32_t r) const;
  uint32_t nGetSummaryIndex(uint32_t r) const;
  void SetOffset(uint32_t r, uint32_t offset);
  void SetLength(uint32_t r, uint32_t length);
  // The largest offset + length over all records (0 when empty).
  uint32_t nDataEnd() const;
  // The record with the smallest data offset not below from; -1 when none.
  int32_t nNextByOffset(uint32_t from, const bool* done) const;
  bool bIsLastData(uint32_t r, uint32_t offset) const;

 private:
  uint8_t* Rec(uint32_t r) const { return data_.get() + (r - 1) * kBlockRecordBytes; }
  uint32_t count_ = 0;
};

}  // namespace ovra::dic
