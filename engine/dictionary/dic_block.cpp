/*
 * Turns a block's file bytes into three linked parts and back again: the double array takes a
 * reading to a record number, the record gives an offset and length, and these cut the word list
 * out of the data area. A block becomes usable through bReset, bLoad or bLoadWhole, and index_
 * stays -1 until that has succeeded. Storing and saving need the data area in memory, and bSave
 * expects a block-table record that already carries the new lengths. The two kept cursors belong
 * to the loaded double array and are dropped when another block is decoded.
 */
#include "engine/dictionary/dic_block.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_code_table_seg.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_yomi_group.h"

namespace ovra::dic {

CDicBlock::CDicBlock() = default;

bool CDicBlock::bReset(int32_t index) {
  index_ = -1;
  if (!trie_.bInit(8192) || !recs_.bReset() || !data_.bInit(kMaxDataBytes)) return false;
  index_ = index;
  return true;
}

// Checked before any length is used to size a buffer or step through one. The lengths are byte
// counts, so cells are multiplied by 4 and records by their record size.
bool CDicBlock::bRecordFits(const DicBlockRec& rec) {
  if (rec.trie > kTrieMaxCells * 4 || rec.rec > kMaxBlockRecords * kBlockRecordBytes ||
      rec.data > kMaxDataBytes) {
    DIC_CORRUPT();
    return false;
  }
  return true;
}

bool CDicBlock::bLoad(CDicFile* file, const DicBlockRec& rec, int32_t index, bool readData) {
  // The shortcut covers calls without readData only, because the block in memory may have left its
  // lists in the file. The test index >= 0 keeps an unloaded block (-1) from matching a request
  // for -1.
  if (index_ == index && index >= 0 && !readData) return true;
  index_ = -1;
  if (!bRecordFits(rec)) return false;
  const bool with_data = readData && rec.data != 0;
  // With lengths 12, 8 and 20 this reads 40 bytes when the lists are wanted, or 20 when they stay
  // in the file.
  const uint32_t n = static_cast<uint32_t>(rec.trie) + rec.rec + (with_data ? rec.data : 0);
  auto buf = AllocBytes(n, false);
  if (buf == nullptr) return false;
  if (!file->bReadAt(rec.offset, buf.get(), n)) return false;
  return bDecode(file, buf.get(), rec, index, readData);
}

// The byte count is not passed in, so the caller must supply all three parts in full. With no file
// and readData set, bDecode cannot reach its branch that reads from the file.
bool CDicBlock::bLoadWhole(const uint8_t* bytes, const DicBlockRec& rec, int32_t index) {
  index_ = -1;
  if (!bRecordFits(rec)) return false;
  return bDecode(nullptr, bytes, rec, index, true);
}

bool CDicBlock::bDecode(CDicFile* file, const uint8_t* bytes, const DicBlockRec& rec,
                        int32_t index, bool readData) {
  if (!trie_.bFromBytes(bytes, rec.trie)) return false;
  if (!recs_.bFromBytes(bytes + rec.trie, rec.rec)) return false;
  // Three cases: lists taken from the bytes, an empty area in memory when the block has no lists
  // yet, or an area that stays in the file and is told where its bytes begin.
  if (readData && rec.data != 0) {
    if (!data_.bFromBytes(bytes + rec.trie + rec.rec, rec.data)) return false;
  } else if (readData) {
    if (!data_.bInit(kMaxDataBytes)) return false;
  } else if (!data_.bLoadEx(file, rec.offset + rec.trie + rec.rec, rec.data, false)) {
    return false;
  }
  data_.SetFileOffset(rec.offset + rec.trie + rec.rec);
  data_.SetBound(rec.data);
  // Every list must lie inside the data area; a record beyond it means a damaged block.
  for (uint32_t r = 1; r <= recs_.nCount(); ++r) {
    const uint32_t off = recs_.nGetOffset(r);
    const uint32_t len = recs_.nGetLength(r);
    // The offset is tested before the subtraction, which would wrap for an offset beyond the area.
    // With 100 data bytes, a list at 90 may be 10 bytes long; one of 12 is refused because only 10
    // remain.
    if (len < 2 || off > rec.data || len > rec.data - off) {
      DIC_CORRUPT();
      return false;
    }
  }
  // The cursors hold positions in the double array that has just been replaced, so the next walk
  // must start afresh.
  near_.reset();
  first_.reset();
  index_ = index;
  return true;
}

bool CDicBlock::bSave(CDicFile* file, const DicBlockRec& rec) {
  const uint32_t trie = trie_.nGetBytes();
  const uint32_t recb = recs_.nBytes();
  const uint32_t data = recs_.nDataEnd();
  // The record's lengths decide where the parts lie in the file, so they must equal what memory
  // holds now. The caller places the block in the table with the new lengths first, then saves.
  if (trie != rec.trie || recb != rec.rec || data != rec.data || !data_.bIsInMemory()) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const uint32_t n = trie + recb + data;
  auto buf = AllocBytes(n, false);
  if (buf == nullptr) return false;
  trie_.ToBytes(buf.get());
  if (recb != 0) std::memcpy(buf.get() + trie, recs_.Data(), recb);
  if (data != 0) std::memcpy(buf.get() + trie + recb, data_.Bytes(), data);
  if (!file->bWriteAt(rec.offset, buf.get(), n)) return false;
  data_.SetFileOffset(rec.offset + trie + recb);
  data_.SetBound(data);
  // The marks are cleared only after the write succeeded, so a failed save leaves the parts marked
  // as changed.
  trie_.ClearDirty();
  recs_.ClearDirty();
  data_.ClearDirty();
  return true;
}

bool CDicBlock::bFillGroup(uint32_t record, CDicYomiGroup* group) const {
  if (!recs_.bGetRecord(record, group)) {
    DIC_CORRUPT();
    return false;
  }
  return true;
}

bool CDicBlock::bLookup(CDicFile* file, CDicYomiGroup* group, const CDicCodeTableSeg& codes,
                        int32_t* result, bool loadList) {
  *result = 0;
  // An unloaded block answers "absent" and not an error, so callers that need the difference must
  // check nIndex first.
  if (index_ < 0) return true;
  int32_t value = 0;
  // On a miss, value carries the kind of miss and is handed on as the result; on a hit it is the
  // record number.
  if (!trie_.bFind(codes, group->Key(), &value)) {
    *result = value;
    return true;
  }
  if (!bFillGroup(static_cast<uint32_t>(value), group)) return false;
  if (loadList && !data_.bGetList(file, group)) return false;
  *result = 1;
  return true;
}

bool CDicBlock::bGetListFromFile(CDicFile* file, CDicYomiGroup* group) const {
  return data_.bGetList(file, group);
}

void CDicBlock::CompactData() {
  // Lists keep their order in the area: move them down one after the other by offset.
  const uint32_t count = recs_.nCount();
  std::vector<std::pair<uint32_t, uint32_t>> order;  // (offset, record)
  try {
    order.reserve(count);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (uint32_t r = 1; r <= count; ++r) order.emplace_back(recs_.nGetOffset(r), r);
  // Sorting by offset means that a list moves down or stays, and lands on space whose own list has
  // already been moved. Lists at 0 (10 bytes), 30 (5) and 50 (8) end up at 0, 10 and 15, with the
  // area ending at 23.
  std::stable_sort(order.begin(), order.end());
  uint32_t start = 0;
  for (const auto& o : order) {
    const uint32_t len = recs_.nGetLength(o.second);
    if (o.first != start) data_.MoveData(start, o.first, len);
    recs_.SetOffset(o.second, start);
    start += len;
  }
}

// Adds up the list lengths without the holes between them. Records are numbered from 1, so passing
// 0 leaves none out.
uint32_t CDicBlock::nUsedDataBytes(uint32_t except) const {
  uint32_t sum = 0;
  for (uint32_t r = 1; r <= recs_.nCount(); ++r) {
    if (r != except) sum += recs_.nGetLength(r);
  }
  return sum;
}

bool CDicBlock::bMakeRoom(uint32_t len, uint32_t except, uint32_t* place) {
  // Nothing is changed unless the list fits: a block reported full must stay as it was, so
  // that it can be split with every reading it held.
  if (nUsedDataBytes(except) + len > kMaxDataBytes) return false;
  if (*place + len > kMaxDataBytes) {
    // The old list of this record is about to be replaced; with length 0 it takes no space in the
    // compaction.
    if (except != 0) recs_.SetLength(except, 0);
    CompactData();
    *place = recs_.nDataEnd();
  }
  return true;
}

// False with *full set means that the block has to be split; false with *full clear is a real
// error. The checks for room come before the lists are touched.
bool CDicBlock::bStoreList(CDicYomiGroup* group, const CDicCodeTableSeg& codes, bool* full) {
  *full = false;
  if (index_ < 0 || !data_.bIsInMemory()) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const uint32_t len = group->list.nTotal();
  if (len > kMaxDataBytes) {
    // No block could ever hold this list.
    SetDicError(DICERR_DICFULL);
    return false;
  }
  int32_t value = 0;
  const bool exists = trie_.bFind(codes, group->Key(), &value);
  if (exists) {
    const uint32_t r = static_cast<uint32_t>(value);
    if (r == 0 || r > recs_.nCount()) {
      DIC_CORRUPT();
      return false;
    }
    uint32_t place = recs_.nGetOffset(r);
    const uint32_t old_len = recs_.nGetLength(r);
    // A list that does not grow stays where it is, and so does the last list, which has free space
    // behind it. Any other growing list goes to the end and leaves a hole for CompactData. A list
    // at 100 shrinking from 20 to 18 bytes stays at 100.
    if (len > old_len && !recs_.bIsLastData(r, place)) place = recs_.nDataEnd();
    if (!bMakeRoom(len, r, &place)) {
      *full = true;
      return false;
    }
    group->dataOffset = static_cast<uint16_t>(place);
    group->listLen = static_cast<uint16_t>(len);
    group->recNo = static_cast<uint16_t>(r);
  } else {
    uint32_t place = recs_.nDataEnd();
    // Records, live data and cells are tested before the key is added, because a key put in first
    // would be left without a record.
    if (recs_.nCount() >= kMaxBlockRecords || nUsedDataBytes(0) + len > kMaxDataBytes ||
        trie_.nInUse() >= kTrieFullCells) {
      *full = true;
      return false;
    }
    int32_t out = 0;
    if (!trie_.bFindOrAdd(codes, group->Key(), &out) || out <= 0) {
      // No place for the key in this array: splitting the block makes room.
      *full = true;
      return false;
    }
    // The result needs no test: the same total was checked above, so this call can only compact
    // and correct the place.
    bMakeRoom(len, 0, &place);
    group->dataOffset = static_cast<uint16_t>(place);
    group->listLen = static_cast<uint16_t>(len);
    uint32_t r = 0;
    if (!recs_.bAddRecord(*group, &r)) return false;
    // The key's final cell stores its record number negated, so record 5 is kept as -5 and cannot
    // be taken for an ordinary positive base.
    trie_.SetBase(static_cast<uint32_t>(out), -static_cast<int32_t>(r));
    trie_.SetHeader(r);
    group->recNo = static_cast<uint16_t>(r);
  }
  if (!data_.bPutList(group)) return false;
  // Comes last, since for an existing reading the record table still lacks the new place and
  // length until this line.
  return recs_.bPutRecord(*group, group->recNo);
}

// Copies the list unread and neither compacts nor sets an error for lack of room. The caller
// passes each reading once, with a list of at least 2 bytes, as bDecode refuses shorter ones.
bool CDicBlock::bAppendRaw(const uint8_t* key, const uint8_t* list, uint32_t len, uint8_t summaryByte,
                           uint8_t flagByte, uint16_t summaryIndex, const CDicCodeTableSeg& codes) {
  if (index_ < 0 || !data_.bIsInMemory() || recs_.nCount() >= kMaxBlockRecords) return false;
  uint32_t place = recs_.nDataEnd();
  if (place + len > kMaxDataBytes) return false;
  int32_t out = 0;
  if (!trie_.bFindOrAdd(codes, key, &out) || out <= 0) return false;
  CDicYomiGroup g;
  g.summaryByte = summaryByte;
  g.flagByte = flagByte;
  g.summaryIndex = summaryIndex;
  g.dataOffset = static_cast<uint16_t>(place);
  g.listLen = static_cast<uint16_t>(len);
  uint32_t r = 0;
  if (!recs_.bAddRecord(g, &r)) return false;
  trie_.SetBase(static_cast<uint32_t>(out), -static_cast<int32_t>(r));
  trie_.SetHeader(r);
  std::memcpy(data_.Bytes() + place, list, len);
  data_.SetBound(place + len);
  return true;
}

bool CDicBlock::bListReadings(std::vector<DicBlockEntry>* out, const CDicCodeTableSeg& codes) const {
  out->clear();
  if (index_ < 0) return false;
  CYomiTrieCursor cur;
  cur.Start(trie_, codes, false);
  DicBlockEntry e;
  uint32_t record = 0;
  // The first bNext must deliver the starting entry itself; later calls step past the entry
  // already delivered.
  bool step = false;
  while (cur.bNext(trie_, codes, step, false, e.reading, &record)) {
    step = true;
    if (record == 0 || record > recs_.nCount()) {
      DIC_CORRUPT();
      return false;
    }
    e.record = record;
    try {
      out->push_back(e);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

// The cursor in near_ survives between calls, so a walk goes on where it stopped. The data area
// must be in memory, because the list is fetched with bGetListMem.
int32_t CDicBlock::nSeekNear(uint8_t* reading, CDicYomiGroup* group,
                             const CDicCodeTableSeg& codes, bool restart, bool backward) {
  if (index_ < 0) return 0;
  if (!near_) {
    near_.reset(new (std::nothrow) CYomiTrieCursor());
    if (!near_) return -1;
    restart = true;
  }
  bool step = !restart;
  if (restart || !near_->IsStarted()) {
    near_->Start(trie_, codes, backward);
    step = false;
  }
  uint8_t found[kMaxYomiBytes + 2];
  uint32_t record = 0;
  while (near_->bNext(trie_, codes, step, backward, found, &record)) {
    step = true;
    const int c = nCompareBytes(found, reading);
    // With readings a, b and c and *reading at b, a forward restart finds b and the following call
    // finds c. A backward restart passes over c and finds b.
    const bool ok = backward ? c <= 0 : (restart ? c >= 0 : c > 0);
    if (!ok) continue;
    std::memcpy(reading, found, ByteLen(found) + 1);
    group->Reset();
    if (!group->bSetReading(found) || !bFillGroup(record, group) || !data_.bGetListMem(group)) {
      return -1;
    }
    return 1;
  }
  return 0;
}

// Scans from the smallest reading to the first one not below the given reading, and leaves the
// cursor there for bSeekNextDiff. False means either no such reading or a failure.
bool CDicBlock::bSeekFirst(const uint8_t* reading, uint8_t* out, CDicYomiGroup* group,
                           const CDicCodeTableSeg& codes) {
  if (index_ < 0) return false;
  if (!first_) {
    first_.reset(new (std::nothrow) CYomiTrieCursor());
    if (!first_) return false;
  }
  first_->Start(trie_, codes, false);
  uint8_t found[kMaxYomiBytes + 2];
  uint32_t record = 0;
  bool step = false;
  while (first_->bNext(trie_, codes, step, false, found, &record)) {
    step = true;
    if (nCompareBytes(found, reading) < 0) continue;
    std::memcpy(out, found, ByteLen(found) + 1);
    group->Reset();
    if (!group->bSetReading(found) || !bFillGroup(record, group)) return false;
    return data_.bGetListMem(group);
  }
  return false;
}

// Needs an earlier bSeekFirst on this block, whose cursor it moves on. It tests for inequality
// only, so the order of the results comes from the cursor.
bool CDicBlock::bSeekNextDiff(const uint8_t* reading, uint8_t* out, CDicYomiGroup* group,
                              const CDicCodeTableSeg& codes) {
  if (index_ < 0 || !first_ || !first_->IsStarted()) return false;
  uint8_t found[kMaxYomiBytes + 2];
  uint32_t record = 0;
  while (first_->bNext(trie_, codes, true, false, found, &record)) {
    if (nCompareBytes(found, reading) == 0) continue;
    std::memcpy(out, found, ByteLen(found) + 1);
    group->Reset();
    if (!group->bSetReading(found) || !bFillGroup(record, group)) return false;
    return data_.bGetListMem(group);
  }
  return false;
}

bool CDicBlock::bCheckContents(const CDicCodeTableSeg& codes, const uint8_t* lo,
                               const uint8_t* hi, uint32_t summaries) const {
  CYomiTrie::TrieShape shape;
  if (!trie_.bCheckStructure(codes, recs_.nCount(), true, &shape)) return false;
  // The readings lie between the block's key and the next block's key when the smallest and
  // the largest of them do.
  if (recs_.nCount() != 0 && (nCompareKey(lo, shape.first) > 0 ||
                              (hi != nullptr && nCompareKey(hi, shape.last) <= 0))) {
    return false;
  }
  // Lists must not overlap. They usually lie in record order (appended, compacted in order);
  // only when they do not are they sorted first.
  bool in_order = true;
  uint32_t end = 0;
  for (uint32_t r = 1; r <= recs_.nCount(); ++r) {
    if (recs_.nGetSummaryIndex(r) >= summaries) return false;
    // When every list starts at or after the end of the one before, none can overlap. Lists at
    // 20-30 and then 0-20 clear the flag, yet pass below once sorted.
    if (recs_.nGetOffset(r) < end) in_order = false;
    end = recs_.nGetOffset(r) + recs_.nGetLength(r);
  }
  if (in_order) return true;
  std::vector<std::pair<uint32_t, uint32_t>> lists;
  try {
    lists.reserve(recs_.nCount());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t r = 1; r <= recs_.nCount(); ++r) lists.emplace_back(recs_.nGetOffset(r), recs_.nGetLength(r));
  std::sort(lists.begin(), lists.end());
  for (size_t i = 1; i < lists.size(); ++i) {
    if (lists[i - 1].first + lists[i - 1].second > lists[i].first) return false;
  }
  return true;
}

}  // namespace ovra::dic
