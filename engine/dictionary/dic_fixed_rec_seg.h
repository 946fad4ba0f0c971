// CDicFixedRecSeg: segment 6, the list of distinct 4-byte attribute summaries. A summary is the
// OR over all words of one reading of bytes R9-R12 of their attribute records; block records
// and segment 1 refer to a summary by its index. Record size = format word 6 (4), record
// count = extended-header word 66; both are given after loading.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

class CDicFixedRecSeg : public CDicBufSegment {
 public:
  // Writes the records in use, whole (only when dirty).
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  // Resizes keeping the content.
  bool bAlloc(uint32_t size) override;

  // Record size (4: a summary) and count; false when the records would not fit the loaded
  // bytes or the size is another.
  bool bSetLayout(uint32_t recSize, uint32_t count);
  uint32_t nGetCount() const { return count_; }
  uint32_t nGetRecSize() const { return rec_size_; }
  bool bGetRecord(uint32_t index, uint8_t* out) const;
  bool bFindRecord(uint32_t* index, const uint8_t* rec) const;
  // Returns the index of an equal record, or appends one (the buffer grows in steps of 256
  // records). False when memory runs out or the count would pass `limit`.
  bool bAddRecord(uint32_t* index, const uint8_t* rec, uint32_t limit = 0xFFFF);
  // Bytes the segment needs in the file.
  uint32_t nUsedBytes() const { return count_ * rec_size_; }

 private:
  uint32_t rec_size_ = 4;
  uint32_t count_ = 0;
};

}  // namespace ovra::dic
