// CDicRecentRing: segment 4 of a user dictionary, the ring of the last 102 records handed in by
// the typing-correction commands.
//
// Layout (1,024 bytes): byte 0 = 100, byte 1 = write position (0-101), 102 records of 10 bytes
// from offset 2, two zero bytes at 1,022. A record is a key built from the caller's record R:
// R[0], R[4], R[8..9], R[11..12], and when the 32-bit value at R's start is 5, R[14..15] and
// R[17..18] (zero otherwise). A record whose first byte is 255 is invalidated.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kRingRecords = 102;
constexpr uint32_t kRingRecordBytes = 10;
constexpr uint32_t kRingInputBytes = 19;  // bytes of R that the key reads

class CDicRecentRing : public CDicSegment {
 public:
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bReset() override;

  // R is the caller's record (at least 19 bytes).
  bool bContains(const uint8_t* r) const;
  bool bInvalidate(const uint8_t* r);
  void Add(const uint8_t* r);
  uint32_t nWritePos() const { return pos_; }

  static void MakeKey(const uint8_t* r, uint8_t key[kRingRecordBytes]);

 private:
  int32_t FindNewest(const uint8_t key[kRingRecordBytes]) const;
  uint32_t pos_ = 0;
};

}  // namespace ovra::dic
