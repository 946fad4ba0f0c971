/*
 * Holds encoded word lists, either in a buffer of kMaxDataBytes or left in the file and read list
 * by list. Loading or initialising sets bound_, the end of the used bytes, and in_file_;
 * bGetList() and bPutList() then work at the offset kept in the group. While the lists are left in
 * the file they can be read, but bPutList() refuses.
 */
#include "engine/dictionary/yomi_data_area.h"

#include <cstring>

#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_yomi_group.h"

namespace ovra::dic {

bool CYomiDataArea::bAlloc(uint32_t size) {
  // A buffer kept from earlier still has its old bytes, so the callers here clear it before
  // filling.
  if (data_ != nullptr && capacity_ >= size) return true;
  return CDicSegment::bAlloc(size);
}

bool CYomiDataArea::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  if (!CDicSegment::bSave(file, offset, size)) return false;
  in_file_ = false;
  return true;
}

bool CYomiDataArea::bLoadEx(CDicFile* file, uint32_t offset, uint32_t size, bool read) {
  if (size > kMaxDataBytes) {
    DIC_CORRUPT();
    return false;
  }
  file_offset_ = offset;
  bound_ = size;
  // Only the place and size are noted here; bGetList() later reads a single list from file_offset_
  // plus the group's offset.
  if (!read) {
    in_file_ = true;
    return true;
  }
  if (!bAlloc(kMaxDataBytes)) return false;
  std::memset(data_.get(), 0, kMaxDataBytes);
  if (size != 0 && !file->bReadAt(offset, data_.get(), size)) return false;
  in_file_ = false;
  dirty_ = false;
  return true;
}

bool CYomiDataArea::bFromBytes(const uint8_t* bytes, uint32_t size) {
  if (size > kMaxDataBytes) {
    DIC_CORRUPT();
    return false;
  }
  if (!bAlloc(kMaxDataBytes)) return false;
  std::memset(data_.get(), 0, kMaxDataBytes);
  if (size != 0) std::memcpy(data_.get(), bytes, size);
  bound_ = size;
  in_file_ = false;
  dirty_ = false;
  return true;
}

bool CYomiDataArea::bInit(uint32_t size) {
  if (size > kMaxDataBytes) size = kMaxDataBytes;
  if (!bAlloc(kMaxDataBytes)) return false;
  std::memset(data_.get(), 0, kMaxDataBytes);
  in_file_ = false;
  file_offset_ = 0;
  bound_ = 0;
  dirty_ = false;
  return true;
}

namespace {
bool ListInBounds(const CDicYomiGroup& g, uint32_t bound) {
  // Comparing with what is left after the offset avoids a sum that could overflow: with bound 140
  // and offset 100, a length of 50 exceeds the remaining 40 and is refused.
  return g.listLen >= 2 && g.dataOffset <= bound && g.listLen <= bound - g.dataOffset;
}
}  // namespace

bool CYomiDataArea::bGetListMem(CDicYomiGroup* g) const {
  if (data_ == nullptr || in_file_) return false;
  if (!ListInBounds(*g, bound_)) {
    DIC_CORRUPT();
    return false;
  }
  return g->bLoadListFrom(data_.get() + g->dataOffset, g->listLen);
}

bool CYomiDataArea::bGetList(CDicFile* file, CDicYomiGroup* g) const {
  if (!in_file_) return bGetListMem(g);
  if (!ListInBounds(*g, bound_)) {
    DIC_CORRUPT();
    return false;
  }
  uint8_t local[2048];
  std::unique_ptr<uint8_t[]> big;
  uint8_t* buf = local;
  if (g->listLen > sizeof(local)) {
    big = AllocBytes(g->listLen, false);
    if (big == nullptr) return false;
    buf = big.get();
  }
  if (!file->bReadAt(file_offset_ + g->dataOffset, buf, g->listLen)) return false;
  return g->bLoadListFrom(buf, g->listLen);
}

bool CYomiDataArea::bPutList(CDicYomiGroup* g) {
  if (data_ == nullptr || in_file_) return false;
  const uint32_t total = g->list.nTotal();
  if (g->dataOffset > kMaxDataBytes || total > kMaxDataBytes - g->dataOffset) return false;
  uint32_t written = 0;
  if (!g->list.bEncode(data_.get() + g->dataOffset, kMaxDataBytes - g->dataOffset, &written)) {
    return false;
  }
  if (written != total) return false;
  g->listLen = static_cast<uint16_t>(written);
  // The bound only grows here: a list of 50 bytes at 100 raises a bound of 120 to 150, and one
  // ending below the bound leaves it.
  if (g->dataOffset + written > bound_) bound_ = g->dataOffset + written;
  dirty_ = true;
  return true;
}

void CYomiDataArea::MoveData(uint32_t to, uint32_t from, uint32_t length) {
  if (data_ == nullptr || from > kMaxDataBytes || to > kMaxDataBytes ||
      length > kMaxDataBytes - from || length > kMaxDataBytes - to) {
    return;
  }
  // The two ranges may overlap, which memmove() allows. bound_ is not adjusted.
  std::memmove(data_.get() + to, data_.get() + from, length);
  dirty_ = true;
}

}  // namespace ovra::dic
