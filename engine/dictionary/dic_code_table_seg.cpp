#include "engine/dictionary/dic_code_table_seg.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

bool CDicCodeTableSeg::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  loaded_ = false;
  if (size < kCodeTableBytes) {
    DIC_CORRUPT();
    return false;
  }
  uint8_t image[kCodeTableBytes];
  if (!file->bReadAt(offset, image, kCodeTableBytes)) return false;
  return bSetFromBytes(image);
}

bool CDicCodeTableSeg::bSetFromBytes(const uint8_t* bytes512) {
  loaded_ = false;
  // Each code labels one child cell of the double arrays: two bytes sharing a code, or an end
  // byte without one, would make readings ambiguous.
  bool seen[65536] = {};
  for (uint32_t b = 0; b < 256; ++b) {
    const uint16_t c = GetBE16(bytes512 + 2 * b);
    if (c == 0) continue;
    if (seen[c]) {
      DIC_CORRUPT();
      return false;
    }
    seen[c] = true;
  }
  if (GetBE16(bytes512 + 2 * 0xFD) == 0) {
    DIC_CORRUPT();
    return false;
  }
  if (!bAlloc(kCodeTableBytes)) return false;
  std::memcpy(data_.get(), bytes512, kCodeTableBytes);
  for (uint32_t b = 0; b < 256; ++b) codes_[b] = GetBE16(bytes512 + 2 * b);
  loaded_ = true;
  dirty_ = false;
  return true;
}

uint8_t* CDicCodeTableSeg::pGetData() {
  for (uint32_t b = 0; b < 256; ++b) PutBE16(file_form_ + 2 * b, codes_[b]);
  return file_form_;
}

bool CDicCodeTableSeg::bReset() {
  std::memset(codes_, 0, sizeof(codes_));
  loaded_ = false;
  return CDicSegment::bReset();
}

}  // namespace ovra::dic
