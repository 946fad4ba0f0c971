// CDicCodeTableSeg: segment 2, the 256 big-endian 16-bit child-label codes of the reading
// bytes used by the double arrays (code 0: the byte cannot occur in a reading). New files take
// the table from the engine's collation resource; the engine never rewrites it.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kCodeTableBytes = 512;

class CDicCodeTableSeg : public CDicBufSegment {
 public:
  // Refuses a segment shorter than 512 bytes, and a table whose codes are not 1 to K for its K
  // coded bytes or that leaves a reading byte without a code (DICERR_BADFORMAT); the codes are
  // kept in host order.
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  // The table in big-endian file form (what a save writes).
  uint8_t* pGetData() override;
  bool bReset() override;
  // Takes the table from 512 big-endian bytes (a new file, or tests).
  bool bSetFromBytes(const uint8_t* bytes512);
  int16_t nGetCode(uint8_t byte) const { return static_cast<int16_t>(codes_[byte]); }
  // The byte whose code is c, or -1.
  int32_t nByteOfCode(int32_t c) const { return c >= 1 && c <= 256 ? byte_of_[c] : -1; }
  bool HasTable() const { return loaded_; }

 private:
  uint16_t codes_[256] = {};
  int16_t byte_of_[257] = {};
  uint8_t file_form_[kCodeTableBytes] = {};
  bool loaded_ = false;
};

}  // namespace ovra::dic
