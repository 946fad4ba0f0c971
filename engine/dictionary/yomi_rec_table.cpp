/*
 * Keeps a block's fixed-size records in their stored big-endian form and reads or patches fields
 * directly in that buffer. The table is filled by bLoad, bFromBytes or bReset, after which records
 * are copied to and from CDicYomiGroup or changed field by field. count_ decides which record
 * numbers are valid, and changes set dirty_. The last three methods scan the offsets to show how
 * the word lists lie in the data area.
 */
#include "engine/dictionary/yomi_rec_table.h"

#include <cstring>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_yomi_group.h"

namespace ovra::dic {

namespace {
constexpr uint32_t kTableBytes = kMaxBlockRecords * kBlockRecordBytes;
}

// Growing goes to the base class; a buffer that already fits is reused with its contents.
bool CYomiRecTable::bAlloc(uint32_t size) {
  if (data_ != nullptr && capacity_ >= size) return true;
  return CDicSegment::bAlloc(size);
}

bool CYomiRecTable::bReset() {
  count_ = 0;
  if (!bAlloc(kTableBytes)) return false;
  dirty_ = false;
  return true;
}

bool CYomiRecTable::bFromBytes(const uint8_t* bytes, uint32_t size) {
  count_ = 0;
  if ((size % kBlockRecordBytes) != 0 || size > kTableBytes) {
    DIC_CORRUPT();
    return false;
  }
  // The buffer is sized for all 768 records whatever was passed in, so adding records later needs
  // no larger one.
  if (!bAlloc(kTableBytes)) return false;
  if (size != 0) std::memcpy(data_.get(), bytes, size);
  count_ = size / kBlockRecordBytes;
  dirty_ = false;
  return true;
}

bool CYomiRecTable::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  count_ = 0;
  if ((size % kBlockRecordBytes) != 0 || size > kTableBytes) {
    DIC_CORRUPT();
    return false;
  }
  if (!bAlloc(kTableBytes)) return false;
  if (size != 0 && !file->bReadAt(offset, data_.get(), size)) return false;
  // Set only after the read has succeeded, so a failed load leaves an empty table. 24 bytes give 3
  // records.
  count_ = size / kBlockRecordBytes;
  dirty_ = false;
  return true;
}

// Fills only the fields that come from the record; the rest of the group keeps its values.
bool CYomiRecTable::bGetRecord(uint32_t r, CDicYomiGroup* g) const {
  if (r == 0 || r > count_) return false;
  const uint8_t* p = Rec(r);
  g->summaryByte = p[0];
  g->flagByte = p[1];
  g->recNo = static_cast<uint16_t>(r);
  g->summaryIndex = GetBE16(p + 2);
  g->dataOffset = GetBE16(p + 4);
  g->listLen = GetBE16(p + 6);
  return true;
}

bool CYomiRecTable::bAddRecord(const CDicYomiGroup& g, uint32_t* r) {
  if (count_ >= kMaxBlockRecords || !bAlloc(kTableBytes)) return false;
  // The count goes up first because bPutRecord refuses numbers above it.
  ++count_;
  *r = count_;
  return bPutRecord(g, count_);
}

bool CYomiRecTable::bPutRecord(const CDicYomiGroup& g, uint32_t r) {
  if (r == 0 || r > count_) return false;
  uint8_t* p = Rec(r);
  p[0] = g.summaryByte;
  p[1] = g.flagByte;
  PutBE16(p + 2, g.summaryIndex);
  PutBE16(p + 4, g.dataOffset);
  PutBE16(p + 6, g.listLen);
  dirty_ = true;
  return true;
}

// An invalid record number gives 0, the same as an empty list.
uint32_t CYomiRecTable::nGetLength(uint32_t r) const {
  return (r == 0 || r > count_) ? 0 : GetBE16(Rec(r) + 6);
}

uint32_t CYomiRecTable::nGetOffset(uint32_t r) const {
  return (r == 0 || r > count_) ? 0 : GetBE16(Rec(r) + 4);
}

uint32_t CYomiRecTable::nGetSummaryIndex(uint32_t r) const {
  return (r == 0 || r > count_) ? 0 : GetBE16(Rec(r) + 2);
}

// The field is 16 bits wide, so the offset must fit in it.
void CYomiRecTable::SetOffset(uint32_t r, uint32_t offset) {
  if (r == 0 || r > count_) return;
  PutBE16(Rec(r) + 4, offset);
  dirty_ = true;
}

void CYomiRecTable::SetLength(uint32_t r, uint32_t length) {
  if (r == 0 || r > count_) return;
  PutBE16(Rec(r) + 6, length);
  dirty_ = true;
}

// Gaps between lists are not subtracted: lists at 0 (40 bytes) and 100 (20 bytes) give 120.
uint32_t CYomiRecTable::nDataEnd() const {
  uint32_t end = 0;
  for (uint32_t r = 1; r <= count_; ++r) {
    const uint32_t e = nGetOffset(r) + nGetLength(r);
    if (e > end) end = e;
  }
  return end;
}

// done is indexed by record number, so it needs nCount() + 1 entries. Equal offsets go to the
// lower number. With offsets 50, 10, 30 and from 20 the result is record 3.
int32_t CYomiRecTable::nNextByOffset(uint32_t from, const bool* done) const {
  int32_t best = -1;
  uint32_t best_off = 0;
  for (uint32_t r = 1; r <= count_; ++r) {
    if (done != nullptr && done[r]) continue;
    const uint32_t off = nGetOffset(r);
    if (off >= from && (best < 0 || off < best_off)) {
      best = static_cast<int32_t>(r);
      best_off = off;
    }
  }
  return best;
}

// Only a strictly larger offset in another record counts; an equal one does not.
bool CYomiRecTable::bIsLastData(uint32_t r, uint32_t offset) const {
  for (uint32_t k = 1; k <= count_; ++k) {
    if (k != r && nGetOffset(k) > offset) return false;
  }
  return true;
}

}  // namespace ovra::dic
