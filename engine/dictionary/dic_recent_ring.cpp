/*
 * Keeps the last records as fixed-size keys in a circular buffer, so that a record handed in
 * earlier can be recognised or struck out. Add, bContains and bInvalidate all build their key with
 * MakeKey and so compare the same selected bytes. pos_ is the working write position; bSave copies
 * it into byte 1 of the segment and bLoad takes it back.
 */
#include "engine/dictionary/dic_recent_ring.h"

#include <cstring>

#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_word_pair_seg.h"

namespace ovra::dic {

void CDicRecentRing::MakeKey(const uint8_t* r, uint8_t key[kRingRecordBytes]) {
  std::memset(key, 0, kRingRecordBytes);
  key[0] = r[0];
  key[1] = r[4];
  key[2] = r[8];
  key[3] = r[9];
  key[4] = r[11];
  key[5] = r[12];
  uint32_t head = 0;
  std::memcpy(&head, r, 4);  // a host-order int of the caller's record
  if (head == 5) {
    key[6] = r[14];
    key[7] = r[15];
    key[8] = r[17];
    key[9] = r[18];
  }
}

bool CDicRecentRing::bReset() {
  if (data_ != nullptr) return true;
  if (!CDicSegment::bAlloc(kLearnSegBytes)) return false;
  data_[0] = kLearnSegMark;
  pos_ = 0;
  return true;
}

bool CDicRecentRing::bLoad(CDicFile* file, uint32_t offset, uint32_t /*size*/) {
  if (!bLoadMarked(file, offset, kLearnSegBytes, kLearnSegMark)) return false;
  pos_ = data_[1];
  if (pos_ >= kRingRecords) pos_ = 0;
  return true;
}

bool CDicRecentRing::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  if (data_ == nullptr) return false;
  if (pos_ > kRingRecords) pos_ = 0;
  data_[1] = static_cast<uint8_t>(pos_);
  return CDicSegment::bSave(file, offset, size < kLearnSegBytes ? kLearnSegBytes : kLearnSegBytes);
}

int32_t CDicRecentRing::FindNewest(const uint8_t key[kRingRecordBytes]) const {
  if (data_ == nullptr) return -1;
  const uint8_t* recs = data_.get() + 2;
  for (int32_t i = static_cast<int32_t>(pos_) - 1; i >= 0; --i) {
    if (std::memcmp(recs + i * kRingRecordBytes, key, kRingRecordBytes) == 0) return i;
  }
  // A zero first byte in the last record is taken to mean that the ring has not wrapped yet, so
  // the slots from pos_ up are skipped. After a wrap with pos_ = 3 the search order is 2, 1, 0,
  // then 101 down to 3.
  if (recs[(kRingRecords - 1) * kRingRecordBytes] != 0) {
    for (int32_t i = kRingRecords - 1; i >= static_cast<int32_t>(pos_); --i) {
      if (std::memcmp(recs + i * kRingRecordBytes, key, kRingRecordBytes) == 0) return i;
    }
  }
  return -1;
}

bool CDicRecentRing::bContains(const uint8_t* r) const {
  uint8_t key[kRingRecordBytes];
  MakeKey(r, key);
  return FindNewest(key) >= 0;
}

bool CDicRecentRing::bInvalidate(const uint8_t* r) {
  uint8_t key[kRingRecordBytes];
  MakeKey(r, key);
  const int32_t i = FindNewest(key);
  if (i < 0) return false;
  // Only the newest match is struck out; Add stores duplicates, so an older equal key can still be
  // found.
  data_[2 + i * kRingRecordBytes] = 0xFF;
  dirty_ = true;
  return true;
}

void CDicRecentRing::Add(const uint8_t* r) {
  if (data_ == nullptr) return;
  uint8_t key[kRingRecordBytes];
  MakeKey(r, key);
  if (pos_ >= kRingRecords) pos_ = 0;
  std::memcpy(data_.get() + 2 + pos_ * kRingRecordBytes, key, kRingRecordBytes);
  ++pos_;
  if (pos_ >= kRingRecords) pos_ = 0;
  dirty_ = true;
}

}  // namespace ovra::dic
