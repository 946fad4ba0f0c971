#include "engine/dictionary/dic_ext_header_seg.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

namespace {

constexpr uint16_t kDefaultFormat[kFormatWords] = {
    32, 64, 15, 8, 253, 16, 4, 0xFFFF, 2048, 8192, 6144, 12288,
    0x7FFF, 8193, 12289, 4097, 4098, 4099, 4353, 4609, 4865, 4351, 0};

}  // namespace

bool CDicExtHeaderSeg::bReset() {
  const uint16_t user = format_[kFmtUserFlag];
  std::memcpy(format_, kDefaultFormat, sizeof(format_));
  format_[kFmtUserFlag] = user;
  std::memset(words_, 0, sizeof(words_));
  serial_ = w82_ = w86_ = 0;
  disk_known_ = false;
  w90_ = w92_ = w94_ = 0;
  std::memset(carried_, 0, sizeof(carried_));
  for (auto& d : dir_) d = DicDirPair{};
  return true;
}

void CDicExtHeaderSeg::FromImage(const uint8_t* image) {
  for (uint32_t i = 0; i < kFormatWords; ++i) format_[i] = GetBE16(image + 2 * i);
  for (uint32_t i = 0; i < 7; ++i) words_[i] = GetBE16(image + 64 + 2 * i);
  serial_ = GetBE32(image + 78);
  w82_ = GetBE32(image + 82);
  w86_ = GetBE32(image + 86);
  w90_ = GetBE16(image + 90);
  w92_ = GetBE16(image + 92);
  w94_ = GetBE16(image + 94);
  std::memcpy(carried_, image + 96, 32);
  for (uint32_t i = 0; i < kDirEntries; ++i) {
    if (i < words_[0]) {
      dir_[i].offset = GetBE32(image + 128 + 8 * i);
      dir_[i].length = GetBE32(image + 132 + 8 * i);
    } else {
      dir_[i] = DicDirPair{};
    }
  }
}

void CDicExtHeaderSeg::ToImage(uint8_t* image) const {
  std::memset(image, 0, kExtHeaderBytes);
  for (uint32_t i = 0; i < kFormatWords; ++i) PutBE16(image + 2 * i, format_[i]);
  for (uint32_t i = 0; i < 7; ++i) PutBE16(image + 64 + 2 * i, words_[i]);
  PutBE32(image + 78, serial_);
  PutBE32(image + 82, w82_);
  PutBE32(image + 86, w86_);
  PutBE16(image + 90, w90_);
  PutBE16(image + 92, w92_);
  PutBE16(image + 94, w94_);
  std::memcpy(image + 96, carried_, 32);
  for (uint32_t i = 0; i < kDirEntries && i < words_[0]; ++i) {
    PutBE32(image + 128 + 8 * i, dir_[i].offset);
    PutBE32(image + 132 + 8 * i, dir_[i].length);
  }
}

bool CDicExtHeaderSeg::bLoad(CDicFile* file, uint32_t offset, uint32_t /*size*/) {
  uint8_t image[kExtHeaderBytes];
  disk_known_ = false;
  if (!file->bReadAt(offset, image, kExtHeaderBytes)) return false;
  FromImage(image);
  std::memcpy(disk_, image, kExtHeaderBytes);
  disk_known_ = true;
  dirty_ = false;
  return true;
}

bool CDicExtHeaderSeg::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  ++w82_;
  uint8_t image[kExtHeaderBytes];
  ToImage(image);
  if (size < 64 || size > kExtHeaderBytes) size = kExtHeaderBytes;
  if (!file->bWriteAt(offset + 64, image + 64, size - 64)) {
    disk_known_ = false;
    return false;
  }
  std::memcpy(disk_ + 64, image + 64, size - 64);
  dirty_ = false;
  return true;
}

bool CDicExtHeaderSeg::bWriteAll(CDicFile* file, uint32_t offset, uint32_t size) {
  uint8_t image[kExtHeaderBytes];
  ToImage(image);
  if (size == 0 || size > kExtHeaderBytes) size = kExtHeaderBytes;
  if (!file->bWriteAt(offset, image, size)) {
    disk_known_ = false;
    return false;
  }
  std::memcpy(disk_, image, size);
  disk_known_ = size == kExtHeaderBytes;
  dirty_ = false;
  return true;
}

bool CDicExtHeaderSeg::SameAsOnDisk(const uint8_t image[kExtHeaderBytes]) const {
  return disk_known_ && std::memcmp(disk_, image, kExtHeaderBytes) == 0;
}

bool CDicExtHeaderSeg::bSetSummaryCount(uint32_t n) {
  if (n > format_[kFmtMaxSummaries]) return false;
  words_[1] = static_cast<uint16_t>(n);
  return true;
}

bool CDicExtHeaderSeg::bSetBlockCount(uint32_t n) {
  if (n > format_[kFmtMaxBlocks]) return false;
  words_[2] = static_cast<uint16_t>(n);
  return true;
}

bool CDicExtHeaderSeg::bSetHeadBlock(uint32_t n) {
  if (n > format_[kFmtMaxBlocks]) return false;
  words_[3] = static_cast<uint16_t>(n);
  return true;
}

bool CDicExtHeaderSeg::bSetMaxTrieBytes(uint32_t n) {
  if (n > format_[kFmtMaxTrieBytes]) return false;
  words_[4] = static_cast<uint16_t>(n);
  return true;
}

bool CDicExtHeaderSeg::bSetMaxRecBytes(uint32_t n) {
  if (n > format_[kFmtMaxRecBytes]) return false;
  words_[5] = static_cast<uint16_t>(n);
  return true;
}

bool CDicExtHeaderSeg::bSetMaxDataBytes(uint32_t n) {
  if (n > format_[kFmtMaxDataBytes]) return false;
  words_[6] = static_cast<uint16_t>(n);
  return true;
}

bool CDicExtHeaderSeg::bLoadSeg(CDicFile* file, CDicSegment* seg, uint32_t i) {
  if (i >= kDirEntries) return false;
  return seg->bLoad(file, dir_[i].offset, dir_[i].length);
}

bool CDicExtHeaderSeg::bSaveSeg(CDicFile* file, CDicSegment* seg, uint32_t i) {
  if (i >= kDirEntries) return false;
  return seg->bSave(file, dir_[i].offset, dir_[i].length);
}

bool CDicExtHeaderSeg::bGrowSeg(uint32_t needed, uint32_t i, uint32_t* grown) {
  if (grown != nullptr) *grown = 0;
  // The growable chain, in file order: 9, 6, 7, then the block area.
  static constexpr uint32_t kChain[4] = {kSegPairYomi, kSegSummary, kSegBlockTable, kSegBlockArea};
  uint32_t pos = 4;
  for (uint32_t k = 0; k < 3; ++k) {
    if (kChain[k] == i) pos = k;
  }
  if (pos == 4) return false;
  const DicDirPair& self = dir_[kChain[pos]];
  const DicDirPair& next = dir_[kChain[pos + 1]];
  const uint32_t room = next.offset >= self.offset ? next.offset - self.offset : 0;
  if (needed < room) {
    // A segment placed without a length in front of room of its own (the reading index of a
    // file of the earlier revision, put where its room begins) takes that room: nothing moves.
    if (needed > self.length) {
      dir_[kChain[pos]].length = room;
      dirty_ = true;
    }
    return false;
  }
  // A fixed 1,024-byte step could leave an insertion larger than that without room; grow by
  // as many steps as the insertion needs.
  const uint64_t steps = (static_cast<uint64_t>(needed) - room) / kSegGrowStep + 1;
  const uint64_t growth = steps * kSegGrowStep;
  for (uint32_t k = pos + 1; k < 4; ++k) {
    if (dir_[kChain[k]].offset + growth > 0xFFFFFFFFull) return false;
  }
  if (self.length + growth > 0xFFFFFFFFull) return false;
  dir_[kChain[pos]].length += static_cast<uint32_t>(growth);
  for (uint32_t k = pos + 1; k < 4; ++k) dir_[kChain[k]].offset += static_cast<uint32_t>(growth);
  dirty_ = true;
  if (grown != nullptr) *grown = static_cast<uint32_t>(growth);
  return true;
}

}  // namespace ovra::dic
