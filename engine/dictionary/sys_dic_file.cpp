// CSysDicFile: opening and loading, reading look-ups, storing a reading back, block splits and
// the maintenance steps. Creation and detection are in sys_dic_file_create.cpp, the word
// operations in sys_dic_file_words.cpp and the walks in sys_dic_file_enum.cpp.
#include "engine/dictionary/sys_dic_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_scramble.h"
#include "engine/dictionary/dic_word_pair_seg.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ovra::dic {

namespace {
constexpr uint32_t kMaxStoreAttempts = 8;

// The largest parts of a block this engine builds (the fixed trie, the record table and the
// data area of CDicBlock).
DicBlockLimits EngineBlockLimits() {
  DicBlockLimits l;
  l.maxTrie = kTrieMaxCells * 4;
  l.maxRec = kMaxBlockRecords * kBlockRecordBytes;
  l.maxData = kMaxDataBytes;
  return l;
}
}  // namespace

CSysDicFile::CSysDicFile() = default;
CSysDicFile::~CSysDicFile() = default;

// ---------------------------------------------------------------------------------------------
// Open, load, close

bool CSysDicFile::bUnload() {
  loaded_ = false;
  batch_ = false;
  block_dirty_ = false;
  bool ok = header_.bReset();
  ext_.bReset();
  ok = single_.bReset() && ok;
  ok = codes_.bReset() && ok;
  ok = summary_.bReset() && ok;
  ok = table_.bReset() && ok;
  group_.Reset();
  block_.Invalidate();
  block_cache_.Clear();
  results_.reset();
  text_.Unload();
  text_tried_ = false;
  return ok;
}

bool CSysDicFile::bOpenDic() { return bOpenAndLoad(false); }

bool CSysDicFile::bWriteBack() {
  if (batch_ && !bEndBatch()) return false;
  return bClose();
}

bool CSysDicFile::bCloseDic() {
  if (batch_ && !bEndBatch()) return false;
  return bClose();
}

bool CSysDicFile::bCheckUnchanged() {
  const bool had = RecordedInfo().valid != 0;
  DICFILEINFO previous;
  if (!bGetFileInfo(&previous)) {
    loaded_ = false;
    return false;
  }
  // The times and size alone cannot tell: a write of another process within one tick of the
  // file system's clock (FAT keeps 2 s) that does not change the size leaves them as they were.
  // The extended header can: every write saves it with a new write generation.
  if (!(had && previous.valid && previous.SameAs(RecordedInfo())) ||
      (loaded_ && !bSameHeaderOnDisk())) {
    loaded_ = false;
  }
  return true;
}

bool CSysDicFile::bSameHeaderOnDisk() {
  if (!loaded_) return false;
  uint8_t image[kExtHeaderBytes];
  const uint32_t e = GetDicError();
  bool read = false;
  if (IsOpen()) {
    read = bReadAt(kExtHeaderOffset, image, kExtHeaderBytes);
  } else {
    // A look of its own, shared with readers and writers alike, that the object's open state
    // does not see.
    platform::File f;
    uint32_t got = 0;
    platform::ScopedNoCriticalErrors no_boxes;
    read = platform::Ok(f.OpenWaiting(GetName(), platform::File::kRead,
                                      platform::File::kShareReadWrite,
                                      platform::File::Disposition::kOpenExisting,
                                      kDicShareWaitMs)) &&
           platform::Ok(f.ReadAt(kExtHeaderOffset, image, kExtHeaderBytes, &got)) &&
           got == kExtHeaderBytes;
  }
  SetDicError(e);  // not being able to look counts as changed; the next open reports why
  return read && ext_.SameAsOnDisk(image);
}

bool CSysDicFile::bLoadHeaders(bool user) {
  if (!header_.bLoad(this, 0, kHeaderBytes)) return false;
  if (!header_.bIsDicMagic() || header_.version18 != 0) {
    DIC_CORRUPT();
    return false;
  }
  if (header_.version19 != 7 && header_.version19 != 8) {
    SetDicError(DICERR_BADVERSION);
    return false;
  }
  if (!ext_.bLoad(this, kExtHeaderOffset, kExtHeaderBytes)) return false;
  if (ext_.IsUser() != user || ext_.nFormat(kFmtUserFlag) > 1) {
    SetDicError(DICERR_NOSET);
    return false;
  }
  // The words that fix the layout of records, keys and summaries must have the values this
  // reader is built for; a file that says otherwise cannot be read correctly.
  if (ext_.nFormat(kFmtBlockRecLen) != kBlockRecordBytes || ext_.nFormat(kFmtEndByte) != 253 ||
      ext_.nFormat(kFmtKeyLen) != kBlockKeyBytes || ext_.nFormat(kFmtSummaryRecLen) != 4) {
    return (DIC_CORRUPT(), false);
  }
  // The per-block limits bound what a load accepts, and stores build blocks up to the
  // engine's own limits: a file stating lower ones would take registrations that leave it
  // unreadable. Higher ones are harmless, blocks never grow past the engine's.
  const DicBlockLimits engine = EngineBlockLimits();
  if (ext_.nFormat(kFmtMaxTrieBytes) < engine.maxTrie ||
      ext_.nFormat(kFmtMaxRecBytes) < engine.maxRec ||
      ext_.nFormat(kFmtMaxDataBytes) < engine.maxData) {
    return (DIC_CORRUPT(), false);
  }
  return true;
}

bool CSysDicFile::bCheckDirectory(uint32_t size, bool user) {
  // Every place and length the directory gives is checked against the file before a segment
  // is read, in 64-bit arithmetic.
  const uint32_t segs = ext_.nSegCount();
  if (segs < 9 || segs > kDirEntries) return (DIC_CORRUPT(), false);
  auto within = [size](uint64_t off, uint64_t len) { return off + len <= size; };
  const DicDirPair& d1 = ext_.Dir(kSegSingleYomi);
  const DicDirPair& d2 = ext_.Dir(kSegCodeTable);
  const DicDirPair& d6 = ext_.Dir(kSegSummary);
  const DicDirPair& d7 = ext_.Dir(kSegBlockTable);
  const DicDirPair& d8 = ext_.Dir(kSegBlockArea);
  if (!within(d1.offset, d1.length) || !within(d2.offset, d2.length)) return (DIC_CORRUPT(), false);
  if (d1.offset < kExtHeaderOffset + kExtHeaderBytes || d2.offset < kExtHeaderOffset) return (DIC_CORRUPT(), false);
  if (!(d6.offset <= d7.offset && d7.offset <= d8.offset && d8.offset <= size)) return (DIC_CORRUPT(), false);
  if (d6.offset < kExtHeaderOffset + kExtHeaderBytes) return (DIC_CORRUPT(), false);
  if (!within(d6.offset, d6.length) || !within(d7.offset, d7.length)) return (DIC_CORRUPT(), false);
  // The table must hold its end record and stay in front of the block area.
  if (d7.length < 2 * kBlockRecBytes || d8.offset - d7.offset < d7.length) {
    return (DIC_CORRUPT(), false);
  }
  const uint64_t summary_bytes =
      static_cast<uint64_t>(ext_.nSummaryCount()) * ext_.nFormat(kFmtSummaryRecLen);
  if (d6.length < summary_bytes || d7.offset - d6.offset < summary_bytes) return (DIC_CORRUPT(), false);
  if (user) {
    for (uint32_t i : {kSegWordPair, kSegRecentRing, kSegStateBlock}) {
      const DicDirPair& d = ext_.Dir(i);
      if (d.length != 0 && (!within(d.offset, kLearnSegBytes) || d.length > kLearnSegBytes)) {
        return (DIC_CORRUPT(), false);
      }
      if (d.offset + static_cast<uint64_t>(kLearnSegBytes) > d6.offset && d.offset != 0 &&
          i == kSegStateBlock && d.length != 0) {
        return (DIC_CORRUPT(), false);
      }
    }
  }
  if (segs >= 10) {
    const DicDirPair& d9 = ext_.Dir(kSegPairYomi);
    if (d9.offset > d6.offset || !within(d9.offset, d9.length)) return (DIC_CORRUPT(), false);
  }
  // A version-8 file is written with the current count and layout only: any other count is
  // damage, and taking it would make the count's upgrade below write a directory that the
  // next open refuses.
  if (header_.version19 == 8 && !bDirectoryOpensAs(8)) return (DIC_CORRUPT(), false);
  return true;
}

bool CSysDicFile::bDirectoryOpensAs(uint8_t version) const {
  if (version != 8) return true;
  return ext_.nSegCount() == kCurrentSegCount && bLayoutIsCurrent(ext_.IsUser());
}

bool CSysDicFile::bLayoutIsCurrent(bool user) const {
  // Files of the current version keep the layout they were created with: the fixed segments
  // where creation put them, then segments 9, 6, 7 and the block area one right behind the
  // other, each a whole number of 1,024-byte steps (they grow only by moving the ones after
  // them). A changed byte anywhere in those places or lengths would otherwise read another
  // segment's bytes as this one's: wrong words, not an error.
  auto is = [this](uint32_t i, uint32_t offset, uint32_t length) {
    return ext_.Dir(i).offset == offset && ext_.Dir(i).length == length;
  };
  if (!is(kSegExtHeader, kExtHeaderOffset, kExtHeaderBytes) ||
      !is(kSegSingleYomi, 512, kSingleYomiBytes) || !is(kSegCodeTable, 1280, kCodeTableBytes)) {
    return false;
  }
  uint32_t next = 1280 + kCodeTableBytes;
  for (uint32_t i : {kSegWordPair, kSegRecentRing, kSegStateBlock}) {
    if (!user) {
      if (!is(i, 0, 0)) return false;
      continue;
    }
    if (!is(i, next, 0) && !is(i, next, kLearnSegBytes)) return false;
    next += kStateRoomBytes;
  }
  for (uint32_t i : {kSegPairYomi, kSegSummary, kSegBlockTable}) {
    const DicDirPair& d = ext_.Dir(i);
    if (d.offset != next || d.length % kSegGrowStep != 0) return false;
    next += d.length;
  }
  return ext_.Dir(kSegBlockArea).offset == next;
}

bool CSysDicFile::bStillLoaded() {
  // Asked only while the file is held, so that no other process can write between the check
  // and the use.
  return bCheckUnchanged() && loaded_;
}

bool CSysDicFile::bOpenAndLoad(bool user) {
  if (IsOpen()) {
    if (loaded_) return true;
    bClose();
  }
  if (!bOpen()) return false;
  if (!bStillLoaded()) loaded_ = false;
  if (loaded_) return true;
  ++load_count_;
  auto fail = [this]() {
    const uint32_t e = GetDicError();
    bClose();
    loaded_ = false;
    SetDicError(e);
    return false;
  };
  const int64_t size64 = nGetSize();
  if (size64 < 0) return fail();
  const uint32_t size = static_cast<uint32_t>(size64);
  if (size < kExtHeaderOffset + kExtHeaderBytes) {
    // Too short for the two headers: a file of another kind, or a cut one.
    DIC_CORRUPT();
    return fail();
  }
  if (!bLoadHeaders(user)) return fail();
  if (!bCheckDirectory(size, user)) return fail();
  if (!ext_.bLoadSeg(this, &single_, kSegSingleYomi)) return fail();
  if (!ext_.bLoadSeg(this, &codes_, kSegCodeTable)) return fail();
  if (!bLoadUserSegments()) return fail();

  pair_.bReset();
  pair_.SetSizes(ext_.nWord92(), ext_.nWord94());
  const uint32_t seg5_end = ext_.Dir(kSegStateBlock).offset + kStateRoomBytes;
  if (ext_.nSegCount() != kCurrentSegCount) {
    ext_.SetSegCount(kCurrentSegCount);
    if (user) {
      ext_.SetDir(kSegPairYomi, seg5_end, 0);
    } else {
      ext_.SetDir(kSegPairYomi, ext_.Dir(kSegSummary).offset, 0);
    }
    ext_.SetWord92(0);
    ext_.SetWord94(0);
    pair_.SetSizes(0, 0);
  } else if (user && ext_.Dir(kSegPairYomi).offset != seg5_end) {
    ext_.SetDir(kSegPairYomi, seg5_end, 0);
    ext_.SetWord92(0);
    ext_.SetWord94(0);
    pair_.SetSizes(0, 0);
  } else if (pair_.nEntries() != 0) {
    if (!ext_.bLoadSeg(this, &pair_, kSegPairYomi)) return fail();
    if (pair_.WasDropped()) {
      ext_.SetWord92(0);
      ext_.SetWord94(0);
    }
  }
  if (ext_.Dir(kSegPairYomi).offset > ext_.Dir(kSegSummary).offset) {
    DIC_CORRUPT();
    return fail();
  }

  if (!ext_.bLoadSeg(this, &summary_, kSegSummary)) return fail();
  if (!summary_.bSetLayout(ext_.nFormat(kFmtSummaryRecLen), ext_.nSummaryCount())) return fail();
  // The two index segments name summaries; an index naming one that is not there would give a
  // reading wrong attributes. The two-byte index only repeats the blocks and is dropped; the
  // one-byte table is the only place those readings' summaries live.
  for (uint32_t b = 0; b < 256; ++b) {
    const uint16_t w = single_.nGetWord(static_cast<uint8_t>(b));
    if (w != 0xFFFF && w >= summary_.nGetCount()) return (DIC_CORRUPT(), fail());
  }
  if (!pair_.bCheck(codes_, summary_.nGetCount())) {
    ext_.SetWord92(0);
    ext_.SetWord94(0);
  }

  // One limit for loading and storing: the engine's (the file's words were checked above).
  DicBlockLimits limits = EngineBlockLimits();
  limits.maxBlocks = std::min<uint32_t>(ext_.nFormat(kFmtMaxBlocks), kMaxBlockCountAbs);
  table_.SetLimits(limits);
  table_.SetBase(ext_.Dir(kSegBlockArea).offset);
  if (!table_.bLoadChecked(this, ext_.Dir(kSegBlockTable).offset,
                           ext_.Dir(kSegBlockTable).length, size)) {
    return fail();
  }
  // The table names its blocks and the first of them; the header words follow it.
  ext_.bSetBlockCount(table_.nGetCount());
  ext_.bSetHeadBlock(table_.nGetHead());

  loaded_ = true;
  checked_.clear();
  group_.Reset();
  block_.Invalidate();
  block_cache_.Clear();
  results_.reset();
  text_.Unload();
  text_tried_ = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Blocks and readings

bool CSysDicFile::bLoadBlock(uint32_t i, bool readData) {
  if (!loaded_) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if (block_dirty_ && block_.nIndex() == static_cast<int32_t>(i)) return true;
  if (block_dirty_ && !bFlushBatchBlock()) return false;
  if (block_.nIndex() == static_cast<int32_t>(i) && block_.bDataInMemory()) return true;
  DicBlockRec rec;
  if (!table_.bGetBlock(i, &rec) || i >= table_.nGetCount()) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  // Opened for reading only, the file changes under this object only through a reload, which
  // empties the cache; a file open for writing is read as before.
  if ((GetAccess() & kDicAccessWrite) == 0 && !batch_) {
    if (!CDicBlock::bRecordFits(rec)) return false;
    const uint8_t* whole = block_cache_.Get(this, rec.offset, static_cast<uint32_t>(rec.trie) +
                                                                   rec.rec + rec.data);
    if (whole == nullptr || !block_.bLoadWhole(whole, rec, static_cast<int32_t>(i))) return false;
  } else if (!block_.bLoad(this, rec, static_cast<int32_t>(i), readData)) {
    return false;
  }
  // Each block is checked as a whole the first time it is read after the file was loaded. The
  // blocks are known by their place in the file, which a split or removal elsewhere does not
  // change (their table indexes it does); a block this object rewrote came from memory, and
  // whatever now lies where a checked block was is such a block.
  if (checked_.count(rec.offset) == 0) {
    uint8_t lo[kBlockKeyBytes + 1] = {};
    uint8_t hi[kBlockKeyBytes + 1] = {};
    std::memcpy(lo, table_.Rec(i).key, kBlockKeyBytes);
    const bool last = i + 1 >= table_.nGetCount();
    if (!last) std::memcpy(hi, table_.Rec(i + 1).key, kBlockKeyBytes);
    if (!block_.bCheckContents(codes_, lo, last ? nullptr : hi, summary_.nGetCount())) {
      block_.Invalidate();
      DIC_CORRUPT();
      return false;
    }
    checked_.insert(rec.offset);
  }
  return true;
}

void CSysDicFile::NoteWritten(uint32_t offset, bool checked) {
  if (checked) {
    checked_.insert(offset);
  } else {
    checked_.erase(offset);
  }
}

bool CSysDicFile::bLoadBlockFor(const uint8_t* reading, bool readData) {
  if (!loaded_) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const int32_t i = table_.nFindBlock(reading);
  if (i < 0) {
    SetDicError(DICERR_YOMI_BADSTART);
    return false;
  }
  return bLoadBlock(static_cast<uint32_t>(i), readData);
}

bool CSysDicFile::bLookupYomi(const uint8_t* reading, uint8_t summary[4], int32_t* value,
                              int32_t* status) {
  *status = 0;
  if (!(group_.bSameReading(reading) && group_.bHasRecord())) {
    group_.Reset();
    if (!group_.bSetReading(reading)) return false;
    const uint32_t len = group_.nLength();
    bool have = false;
    if (len == 1 && single_.nGetWord(reading[0]) != 0xFFFF) {
      group_.summaryIndex = single_.nGetWord(reading[0]);
      group_.summaryByte = single_.nGetByte(reading[0]);
      have = true;
    } else if (len == 2) {
      uint16_t entry = 0;
      uint8_t byte = 0;
      bool flag = false;
      if (pair_.bFind(reading, codes_, &entry, &byte, &flag)) {
        group_.summaryIndex = entry;
        group_.summaryByte = byte;
        group_.flagByte = static_cast<uint8_t>((group_.flagByte & 0xE0) | (flag ? 1 : 0));
        have = true;
      }
    }
    if (!have) {
      if (!bLoadBlockFor(reading, false)) {
        if (GetDicError() == DICERR_YOMI_BADSTART) return true;
        return false;
      }
      int32_t result = 0;
      if (!block_.bLookup(this, &group_, codes_, &result, false)) return false;
      if (result == 0) {
        const int32_t next = block_.nIndex() + 1;
        uint8_t key[kBlockKeyBytes + 1];
        if (next < static_cast<int32_t>(table_.nGetCount()) &&
            table_.bGetKey(static_cast<uint32_t>(next), key) && nStartsWith(reading, key) >= 0) {
          result = 2;
        }
      }
      if (result != 1) {
        *status = result;
        return true;
      }
    }
  }
  if (!summary_.bGetRecord(group_.summaryIndex, summary)) {
    DIC_CORRUPT();
    return false;
  }
  *value = group_.flagByte & 0x1F;
  *status = 1;
  return true;
}

bool CSysDicFile::bPrepareYomi(const uint8_t* reading, int32_t* status, bool force) {
  *status = 0;
  const bool held = group_.bSameReading(reading) && group_.bHasRecord() &&
                    block_.nIndex() == table_.nFindBlock(reading);
  if (!held || force) {
    group_.Reset();
    if (!group_.bSetReading(reading)) return false;
    if (!bLoadBlockFor(reading, false)) {
      if (GetDicError() == DICERR_YOMI_BADSTART) return true;
      return false;
    }
    int32_t result = 0;
    if (!block_.bLookup(this, &group_, codes_, &result, false)) return false;
    if (result != 1) return true;
  }
  if (!group_.listLoaded && !block_.bGetListFromFile(this, &group_)) return false;
  *status = 1;
  return true;
}

int32_t CSysDicFile::nLoadYomiForUpdate(const uint8_t* reading, bool force) {
  const int32_t bi = table_.nFindBlock(reading);
  if (group_.bSameReading(reading) && group_.bHasRecord() && group_.listLoaded &&
      block_.nIndex() == bi && bi >= 0) {
    if (!force || block_.bDataInMemory()) return 1;
    if (!bLoadBlock(static_cast<uint32_t>(bi), true)) return -1;
    return 1;
  }
  group_.Reset();
  if (!group_.bSetReading(reading)) return -1;
  if (!bLoadBlockFor(reading, true)) return -1;
  int32_t result = 0;
  if (!block_.bLookup(this, &group_, codes_, &result, true)) return -1;
  if (result == 1) return 1;
  // The reading is new: the group starts with an empty list.
  group_.listLoaded = true;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Storing a reading back

bool CSysDicFile::bWritable() {
  if (!loaded_ || !IsOpen()) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if ((GetAccess() & kDicAccessWrite) == 0 || WriteFailed()) {
    SetDicError(DICERR_IO);
    return false;
  }
  // Nothing is written that the next open would refuse: the words stored would be lost.
  if (!bDirectoryOpensAs(header_.version19)) return (DIC_CORRUPT(), false);
  return true;
}

void CSysDicFile::FailWrite() {
  // The file may now hold a state that the loaded segments do not describe: forget them, so
  // that nothing more is written until the file is opened and loaded again.
  const uint32_t e = GetDicError();
  loaded_ = false;
  batch_ = false;
  block_dirty_ = false;
  group_.Reset();
  block_.Invalidate();
  SetDicError(e);
}

uint32_t CSysDicFile::NextSerial() {
  const uint32_t s = ext_.nWord78() + 1;
  ext_.SetWord78(s);
  return s;
}

bool CSysDicFile::bStoreYomi(const uint8_t* reading) {
  if (!bWritable()) return false;
  if (!group_.bSameReading(reading)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const int32_t bi = table_.nFindBlock(reading);
  if (bi < 0) {
    SetDicError(DICERR_YOMI_BADSTART);
    return false;
  }
  if ((block_.nIndex() != bi || !block_.bDataInMemory()) &&
      !bLoadBlock(static_cast<uint32_t>(bi), true)) {
    return false;
  }
  group_.RefreshSummary();
  uint8_t sum[4];
  if (!group_.list.bGetAttrSummary(sum)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  uint32_t index = 0;
  if (!summary_.bAddRecord(&index, sum, ext_.nFormat(kFmtMaxSummaries))) {
    if (GetDicError() != DICERR_DICFULL) SetDicError(DICERR_BADARG);
    return false;
  }
  ext_.bSetSummaryCount(summary_.nGetCount());
  group_.summaryIndex = static_cast<uint16_t>(index);

  bool stored = false;
  for (uint32_t attempt = 0; attempt < kMaxStoreAttempts && !stored; ++attempt) {
    bool full = false;
    if (block_.bStoreList(&group_, codes_, &full)) {
      stored = true;
      break;
    }
    if (!full) {
      block_.Invalidate();
      return false;
    }
    if (!bSplitAndReload(reading)) return false;
  }
  if (!stored) {
    block_.Invalidate();
    SetDicError(DICERR_DICFULL);
    return false;
  }
  const uint32_t len = group_.nLength();
  if (len == 2) {
    if (!pair_.bPut(reading, codes_, group_.summaryIndex, group_.summaryByte,
                    (group_.flagByte & 0x1F) != 0)) {
      // The index only repeats the block; a reading it cannot hold is found through the block.
      pair_.SetDirty();
    }
    ext_.SetWord92(static_cast<uint16_t>(pair_.nArrayBytes()));
    ext_.SetWord94(static_cast<uint16_t>(pair_.nEntries()));
  } else if (len == 1) {
    single_.SetByte(reading[0], group_.summaryByte);
    single_.SetWord(reading[0], group_.summaryIndex);
  }
  if (batch_) {
    block_dirty_ = true;
    return true;
  }
  if (!bWriteBackStore(reading)) {
    FailWrite();
    return false;
  }
  return true;
}

bool CSysDicFile::bSplitAndReload(const uint8_t* reading) {
  int32_t i = block_.nIndex();
  if (i < 0) return false;
  if (!bSplitBlock(static_cast<uint32_t>(i))) {
    if (GetDicError() != DICERR_DICFULL ||
        table_.nGetCount() < std::min<uint32_t>(ext_.nFormat(kFmtMaxBlocks), kMaxBlockCountAbs)) {
      return false;
    }
    // The table is at its bound: give up an empty block to make one split possible.
    if (!table_.bRemoveEmptyBlock(&i)) {
      SetDicError(DICERR_DICFULL);
      return false;
    }
    block_.SetIndex(i);  // the loaded block (with its unsaved changes) keeps its words
    ext_.bSetBlockCount(table_.nGetCount());
    ext_.bSetHeadBlock(table_.nGetHead());
    if (!batch_ && !bWriteTables()) {
      FailWrite();
      return false;
    }
    if (!bSplitBlock(static_cast<uint32_t>(i))) return false;
  }
  return bLoadBlockFor(reading, true);
}

bool CSysDicFile::bGrowAndClear(uint32_t needed, uint32_t seg) {
  uint32_t grown = 0;
  if (!ext_.bGrowSeg(needed, seg, &grown)) return true;
  // Segments behind the grown one moved: they are written at their new places.
  summary_.SetDirty();
  pair_.SetDirty();
  table_.MarkAllDirty();
  const uint32_t base = ext_.Dir(kSegBlockArea).offset;
  table_.SetBase(base);
  // Blocks that now lie in front of the block area are moved out of the way. The block being
  // stored is left to its own placement (it is written from memory afterwards).
  for (uint32_t guard = 0; guard <= table_.nGetCount(); ++guard) {
    const uint32_t head = table_.nGetHead();
    if (head >= table_.nGetCount() || table_.Rec(head).offset >= base) return true;
    const DicBlockRec before = table_.Rec(head);
    const bool is_current = block_.nIndex() == static_cast<int32_t>(head) && block_.bDataInMemory();
    std::unique_ptr<CDicBlock> tmp;
    if (!is_current) {
      tmp.reset(new (std::nothrow) CDicBlock());
      if (tmp == nullptr || !tmp->bLoad(this, before, static_cast<int32_t>(head), true)) {
        return false;
      }
    }
    uint32_t moved = 0;
    if (!table_.bMoveHeadAway(&moved)) return false;
    if (tmp && !tmp->bSave(this, table_.Rec(moved))) return false;
    // The bytes moved as they were: checked where they went only if they were where they came
    // from.
    if (tmp) NoteWritten(table_.Rec(moved).offset, checked_.count(before.offset) != 0);
  }
  DIC_CORRUPT();
  return false;
}

bool CSysDicFile::bSaveTable() {
  // Every save of the table commits what was written before it: it must describe a file that
  // a load accepts, or the words would be acknowledged and then refused as damaged. (The blocks
  // it points to were just written, so they lie within the file.)
  if (!table_.bValidateChanged(0xFFFFFFFFu)) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  // The directory the header on disk now holds is the one the next open reads.
  if (!bDirectoryOpensAs(header_.version19)) return (DIC_CORRUPT(), false);
  return table_.bSave(this, ext_.Dir(kSegBlockTable).offset, ext_.Dir(kSegBlockTable).length);
}

bool CSysDicFile::bWriteTables() {
  ext_.bSetBlockCount(table_.nGetCount());
  ext_.bSetHeadBlock(table_.nGetHead());
  if (!ext_.bSaveSeg(this, &summary_, kSegSummary)) return false;
  if (!ext_.bSaveSeg(this, &ext_, kSegExtHeader)) return false;
  if (!bSaveTable()) return false;
  if (!ext_.bSaveSeg(this, &single_, kSegSingleYomi)) return false;
  if (pair_.IsDirty() && !ext_.bSaveSeg(this, &pair_, kSegPairYomi)) return false;
  return true;
}

bool CSysDicFile::bCommitCopyFirst(uint32_t b, const CDicBlockTable::Snapshot& before,
                                   const DicBlockRec& now) {
  // The table on disk still points at the old bytes, which the new place covers: commit a
  // table that points to a copy behind everything first.
  CDicBlockTable::Snapshot placed;
  if (!table_.bTakeSnapshot(&placed)) return false;
  // Behind every block of both tables; bytes there are free (earlier copies included).
  const uint32_t scratch = std::max<uint32_t>(before.recs[before.count].offset,
                                              placed.recs[placed.count].offset);
  table_.RestoreSnapshot(before);
  if (!table_.bPlaceAtEnd(b, now.trie, now.rec, now.data, scratch)) return false;
  if (!block_.bSave(this, table_.Rec(b)) || !(NoteWritten(table_.Rec(b).offset), bSaveTable())) {
    FailWrite();
    return false;
  }
  table_.RestoreSnapshot(placed);
  return true;
}

bool CSysDicFile::bWriteBackStore(const uint8_t* reading) {
  const int32_t b = block_.nIndex();
  if (b < 0) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  // Room for the index segments; growing them moves the block area forward.
  if (pair_.IsDirty() && !bGrowAndClear(pair_.nNeededBytes(), kSegPairYomi)) return false;
  if (!bGrowAndClear(summary_.nUsedBytes(), kSegSummary)) return false;

  CDicBlockTable::Snapshot before;
  if (!table_.bTakeSnapshot(&before)) return false;
  const DicBlockRec old = table_.Rec(static_cast<uint32_t>(b));
  table_.bPlaceBlock(static_cast<uint32_t>(b), block_.nTrieBytes(), block_.nRecBytes(),
                     block_.nDataBytes());
  const DicBlockRec now = table_.Rec(static_cast<uint32_t>(b));
  ext_.SetWord90(1);
  ext_.bSetBlockCount(table_.nGetCount());
  ext_.bSetHeadBlock(table_.nGetHead());
  ext_.bSetSummaryCount(summary_.nGetCount());

  if (!ext_.bSaveSeg(this, &summary_, kSegSummary)) return false;
  if (!ext_.bSaveSeg(this, &ext_, kSegExtHeader)) return false;

  const bool overlap = old.Size() != 0 && now.offset < old.End() && old.offset < now.End();
  if (overlap && !bCommitCopyFirst(static_cast<uint32_t>(b), before, now)) return false;
  if (!block_.bSave(this, now)) return false;
  NoteWritten(now.offset);
  if (!bSaveTable()) return false;  // commit point
  if (group_.nLength() == 1 && !ext_.bSaveSeg(this, &single_, kSegSingleYomi)) return false;
  if (pair_.IsDirty() && !ext_.bSaveSeg(this, &pair_, kSegPairYomi)) return false;
  (void)reading;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Batch

void CSysDicFile::BeginBatch() {
  if (loaded_) batch_ = true;
}

bool CSysDicFile::bFlushBatchBlock() {
  if (!block_dirty_) return true;
  block_dirty_ = false;
  const int32_t b = block_.nIndex();
  if (b < 0) return false;
  auto fail = [this]() {
    FailWrite();
    return false;
  };
  if (pair_.IsDirty() && !bGrowAndClear(pair_.nNeededBytes(), kSegPairYomi)) return fail();
  if (!bGrowAndClear(summary_.nUsedBytes(), kSegSummary)) return fail();
  table_.bPlaceBlock(static_cast<uint32_t>(b), block_.nTrieBytes(), block_.nRecBytes(),
                     block_.nDataBytes());
  if (!block_.bSave(this, table_.Rec(static_cast<uint32_t>(b)))) return fail();
  NoteWritten(table_.Rec(static_cast<uint32_t>(b)).offset);
  return true;
}

bool CSysDicFile::bEndBatch() {
  if (!batch_) return true;
  if (!bFlushBatchBlock()) return false;
  batch_ = false;
  ext_.SetWord90(1);
  ext_.bSetSummaryCount(summary_.nGetCount());
  single_.SetDirty();
  summary_.SetDirty();
  table_.MarkAllDirty();
  if (!bWriteTables() || !bFlush()) {
    FailWrite();
    return false;
  }
  return true;
}

}  // namespace ovra::dic
