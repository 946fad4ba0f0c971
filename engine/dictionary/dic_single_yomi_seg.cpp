/*
 * Keeps the two 256-entry tables of one-byte readings in memory and converts them to and from
 * their big-endian file image. A load or reset clears the dirty mark, a setter raises it on a real
 * change, and a save writes the full image back when it is raised.
 */
#include "engine/dictionary/dic_single_yomi_seg.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

bool CDicSingleYomiSeg::bReset() {
  std::memset(bytes_, 0, sizeof(bytes_));
  for (auto& w : words_) w = 0xFFFF;
  dirty_ = false;
  return true;
}

bool CDicSingleYomiSeg::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  if (size != kSingleYomiBytes) {
    DIC_CORRUPT();
    return false;
  }
  // Read into a local image first, so that a failed read leaves the tables and the dirty mark as
  // they were.
  uint8_t image[kSingleYomiBytes];
  if (!file->bReadAt(offset, image, kSingleYomiBytes)) return false;
  std::memcpy(bytes_, image, 256);
  for (uint32_t b = 0; b < 256; ++b) words_[b] = GetBE16(image + 256 + 2 * b);
  dirty_ = false;
  return true;
}

void CDicSingleYomiSeg::ToImage(uint8_t* image) const {
  std::memcpy(image, bytes_, 256);
  for (uint32_t b = 0; b < 256; ++b) PutBE16(image + 256 + 2 * b, words_[b]);
}

bool CDicSingleYomiSeg::bSave(CDicFile* file, uint32_t offset, uint32_t /*size*/) {
  if (!dirty_) return true;
  uint8_t image[kSingleYomiBytes];
  ToImage(image);
  if (!file->bWriteAt(offset, image, kSingleYomiBytes)) return false;
  dirty_ = false;
  return true;
}

void CDicSingleYomiSeg::SetByte(uint8_t b, uint8_t value) {
  if (bytes_[b] != value) {
    bytes_[b] = value;
    dirty_ = true;
  }
}

void CDicSingleYomiSeg::SetWord(uint8_t b, uint16_t value) {
  if (words_[b] != value) {
    words_[b] = value;
    dirty_ = true;
  }
}

}  // namespace ovra::dic
