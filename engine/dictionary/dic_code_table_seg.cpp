#include "engine/dictionary/dic_code_table_seg.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/dic_yomi_check.h"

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
  // Each code labels one child cell of the double arrays: two bytes sharing a code, or a byte
  // that readings may hold without one, would make readings ambiguous or unfindable. The codes
  // of the K bytes that have one are 1 to K (no table needs a larger one), so one damaged byte
  // of the table always shows: as a code shared, a code above K, or a reading byte left out.
  int16_t byte_of[257];
  std::memset(byte_of, 0xFF, sizeof(byte_of));
  uint32_t count = 0;
  for (uint32_t b = 0; b < 256; ++b) {
    const uint16_t c = GetBE16(bytes512 + 2 * b);
    if (c == 0) {
      if (b == kYomiEndByte || bIsYomiByte(static_cast<uint8_t>(b))) return (DIC_CORRUPT(), false);
      continue;
    }
    if (c > 256 || byte_of[c] >= 0) return (DIC_CORRUPT(), false);
    byte_of[c] = static_cast<int16_t>(b);
    ++count;
  }
  for (uint32_t c = 1; c <= 256; ++c) {
    if ((byte_of[c] >= 0) != (c <= count)) return (DIC_CORRUPT(), false);
  }
  if (!bAlloc(kCodeTableBytes)) return false;
  std::memcpy(data_.get(), bytes512, kCodeTableBytes);
  for (uint32_t b = 0; b < 256; ++b) codes_[b] = GetBE16(bytes512 + 2 * b);
  std::memcpy(byte_of_, byte_of, sizeof(byte_of_));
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
  std::memset(byte_of_, 0xFF, sizeof(byte_of_));
  loaded_ = false;
  return CDicSegment::bReset();
}

}  // namespace ovra::dic
