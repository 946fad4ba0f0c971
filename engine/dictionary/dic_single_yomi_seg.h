// CDicSingleYomiSeg: segment 1, the entries of the 256 one-byte readings (768 bytes).
//
// File layout: byte b (0-255) = summary byte of the one-byte reading b's word list;
// 256 + 2b = big-endian index of its attribute summary in segment 6 (0xFFFF: none, look the
// reading up in its block).
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kSingleYomiBytes = 768;

class CDicSingleYomiSeg : public CDicBufSegment {
 public:
  CDicSingleYomiSeg() { bReset(); }
  // Refuses a segment of any other length than 768 bytes (DICERR_BADFORMAT).
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  // Writes only when dirty.
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bReset() override;

  uint8_t nGetByte(uint8_t b) const { return bytes_[b]; }
  uint16_t nGetWord(uint8_t b) const { return words_[b]; }
  void SetByte(uint8_t b, uint8_t value);
  void SetWord(uint8_t b, uint16_t value);
  void ToImage(uint8_t* image) const;

 private:
  uint8_t bytes_[256];
  uint16_t words_[256];
};

}  // namespace ovra::dic
