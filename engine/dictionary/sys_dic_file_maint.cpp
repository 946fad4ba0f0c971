// CSysDicFile: splitting blocks, the maintenance steps of the dictionary utility, and the
// whole-file queries that read segments on demand.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_scramble.h"
#include "engine/dictionary/sys_dic_file.h"

namespace ovra::dic {

// ---------------------------------------------------------------------------------------------
// Splitting and maintenance

bool CSysDicFile::bSplitBlock(uint32_t i) {
  // Splits blocks that have grown too large, closes the gaps left in the file, and answers queries
  // that read a segment on demand. The methods share block_, table_ and ext_: a block is loaded or
  // built in memory, table_ is given its new place, the block is written and the table follows
  // last. The step methods do one block per call and return where to go on. bSplitBlock reports
  // DICERR_DICFULL both for a full table and for a block that cannot be divided, and
  // bSplitLargeStep relies on that code.
  const uint32_t bound = std::min<uint32_t>(ext_.nFormat(kFmtMaxBlocks), kMaxBlockCountAbs);
  if (table_.nGetCount() + 1 > bound) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  if (!bWritable()) return false;
  if (!(block_.nIndex() == static_cast<int32_t>(i) && block_.bDataInMemory())) {
    if (!bLoadBlock(i, true)) return false;
  }
  const uint32_t size = static_cast<uint32_t>(block_.nTrieBytes()) + block_.nRecBytes() +
                        block_.nDataBytes();
  uint64_t free_bytes = 0;
  // Both halves are written while the old block still takes its space, so about a whole block must
  // be free. If the free space cannot be found out, the split goes ahead.
  if (bGetFreeSpace(GetName(), &free_bytes) && free_bytes <= size) {
    SetDicError(DICERR_NOBLOCK);
    return false;
  }
  std::vector<DicBlockEntry> entries;
  if (!block_.bListReadings(&entries, codes_)) return false;
  const uint32_t n = static_cast<uint32_t>(entries.size());
  if (n < 2) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  const CYomiRecTable& recs = block_.Records();
  const uint32_t data_bytes = block_.nDataBytes();
  const uint32_t m = n;
  uint8_t block_key[kBlockKeyBytes + 1];
  table_.bGetKey(i, block_key);
  if (block_key[0] == 253) block_key[0] = 0;
  // The first reading that moves: past half of the data or half of the readings, and able to
  // give the new block a key (at most 16 bytes) that separates it from the reading before.
  auto sep_len = [](const uint8_t* stay, const uint8_t* move) {
    // Counts the bytes up to and including the first difference: "ABC" and "ABD" give 3, and so do
    // "AB" and "ABC", where the shorter reading ends first.
    uint32_t j = 0;
    while (stay[j] != 0 && stay[j] == move[j]) ++j;
    return j + 1;
  };
  // 0 means that no point was found. The search starts at 1, so at least one reading stays in the
  // old block.
  uint32_t point = 0;
  uint32_t passed = 0;
  for (uint32_t k = 1; k < n; ++k) {
    // passed holds the data bytes of the readings before k, those that would stay. With 1000 bytes
    // in all and 300 in each of the first two readings, k = 1 gives 600 and goes on, k = 2 gives
    // 1200 and is past half.
    passed += recs.nGetLength(entries[k - 1].record);
    if (passed * 2 > data_bytes || k >= m / 2) {
      if (nCompareKey(block_key, entries[k].reading) != 0 &&
          sep_len(entries[k - 1].reading, entries[k].reading) <= kBlockKeyBytes) {
        point = k;
        break;
      }
    }
  }
  if (point == 0) {
    // Nothing past the halfway mark was usable, so going down from the end finds the usable point
    // nearest to it.
    for (uint32_t k = n - 1; k >= 1; --k) {
      if (sep_len(entries[k - 1].reading, entries[k].reading) <= kBlockKeyBytes &&
          nCompareKey(block_key, entries[k].reading) != 0) {
        point = k;
        break;
      }
    }
  }
  if (point == 0) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  uint8_t new_key[kBlockKeyBytes] = {};
  const uint32_t klen = sep_len(entries[point - 1].reading, entries[point].reading);
  // Both searches accepted only points with klen within kBlockKeyBytes, so the copy fits; the rest
  // of the key stays zero.
  std::memcpy(new_key, entries[point].reading, klen);

  std::unique_ptr<CDicBlock> a(new (std::nothrow) CDicBlock());
  std::unique_ptr<CDicBlock> bb(new (std::nothrow) CDicBlock());
  if (!a || !bb || !a->bReset(static_cast<int32_t>(i)) || !bb->bReset(static_cast<int32_t>(i + 1))) {
    return false;
  }
  const uint8_t* data = block_.Data().Bytes();
  for (uint32_t k = 0; k < n; ++k) {
    CDicYomiGroup g;
    recs.bGetRecord(entries[k].record, &g);
    if (!g.bSetReading(entries[k].reading)) return false;
    CDicBlock* dst = k < point ? a.get() : bb.get();
    // Copies the stored word data as it is, without unpacking the words, so data must keep
    // pointing into the unchanged old block.
    if (!dst->bAppendRaw(g.Key(), data + g.dataOffset, g.listLen, g.summaryByte, g.flagByte,
                         g.summaryIndex, codes_)) {
      SetDicError(DICERR_DICFULL);
      return false;
    }
  }
  // Both halves go behind everything the file uses; the old block stays readable until the
  // table that points to the halves is written.
  if (!table_.bInsertBlock(i, new_key, bb->nTrieBytes(), bb->nRecBytes(), bb->nDataBytes())) {
    SetDicError(DICERR_DICFULL);
    return false;
  }
  // Runs after the insertion, so that nEndOffset already counts the upper half and the lower half
  // lands behind it.
  if (!table_.bPlaceAtEnd(i, a->nTrieBytes(), a->nRecBytes(), a->nDataBytes(),
                         table_.nEndOffset())) {
    return false;
  }
  // The table gained a record. It may outgrow its recorded length or the room in front of the
  // block area, and then its segment has to grow before anything is written.
  if (table_.nNeededBytes() > ext_.Dir(kSegBlockTable).length ||
      table_.nNeededBytes() > ext_.Dir(kSegBlockArea).offset - ext_.Dir(kSegBlockTable).offset) {
    block_.Invalidate();
    if (!bGrowAndClear(table_.nNeededBytes(), kSegBlockTable)) {
      FailWrite();
      return false;
    }
  }
  // block_ still carries index i with the contents from before the split; left valid, the index
  // test at the top would take it for the new block i.
  block_.Invalidate();
  block_dirty_ = false;  // its words are in the two halves now
  auto fail = [this]() {
    FailWrite();
    return false;
  };
  if (!bb->bSave(this, table_.Rec(i + 1))) return fail();
  if (!a->bSave(this, table_.Rec(i))) return fail();
  NoteWritten(table_.Rec(i + 1).offset);
  NoteWritten(table_.Rec(i).offset);
  ext_.bSetBlockCount(table_.nGetCount());
  ext_.bSetHeadBlock(table_.nGetHead());
  // Inside a batch the headers and the table are not saved here; only the two halves have been
  // written.
  if (!batch_) {
    if (!ext_.bSaveSeg(this, &summary_, kSegSummary)) return fail();
    if (!ext_.bSaveSeg(this, &ext_, kSegExtHeader)) return fail();
    if (!bSaveTable()) return fail();  // commit point of the split
  }
  return true;
}

// Compacts one block and moves it to the place the new layout gives it. A negative i starts at the
// head of the chain; the caller passes *next back in until *more is false. A pending batch is
// ended first, because the step saves the tables itself.
bool CSysDicFile::bCompactStep(int32_t i, int32_t* next, bool* more) {
  *more = false;
  if (!bWritable()) return false;
  if (batch_ && !bEndBatch()) return false;
  uint32_t b = i < 0 ? table_.nGetHead() : static_cast<uint32_t>(i);
  if (b >= table_.nGetCount()) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if (!bLoadBlock(b, true)) return false;
  block_.CompactData();
  CDicBlockTable::Snapshot before;
  if (!table_.bTakeSnapshot(&before)) return false;
  // A copy, not a reference: the relayout changes the record, and the old place is needed for the
  // overlap test.
  const DicBlockRec old = table_.Rec(b);
  table_.bRelayoutBlock(b, block_.nTrieBytes(), block_.nRecBytes(), block_.nDataBytes());
  const DicBlockRec now = table_.Rec(b);
  auto fail = [this]() {
    FailWrite();
    return false;
  };
  // Compaction keeps the trie and the records' sizes: rewritten where it stood, the block stays
  // consistent with either table. A block that moves onto its own bytes goes through a copy.
  const bool overlap = now.offset != old.offset && now.offset < old.End() && old.offset < now.End();
  if (overlap && !bCommitCopyFirst(b, before, now)) return false;
  if (!block_.bSave(this, now)) return fail();
  NoteWritten(now.offset);
  ext_.bSetHeadBlock(table_.nGetHead());
  if (!ext_.bSaveSeg(this, &ext_, kSegExtHeader)) return fail();
  if (!bSaveTable()) return fail();
  const int32_t nx = table_.Rec(b).next;
  // A next index equal to the block count marks the end of the chain.
  if (nx == static_cast<int32_t>(table_.nGetCount())) {
    table_.TrimEndGap();
    // The table is saved before the file is cut; if the cut fails, the file is merely longer than
    // the table needs.
    if (!bSaveTable()) return fail();
    if (!bTruncate(table_.nEndOffset())) return fail();
    *more = false;
    *next = -1;
    return true;
  }
  *next = nx;
  *more = true;
  return true;
}

// Splits the first block from i on with more than 10240 data bytes or more than 5120 record bytes.
// *next is set only when *more is true.
bool CSysDicFile::bSplitLargeStep(int32_t i, int32_t* next, int32_t* progress, bool* more) {
  *more = false;
  if (!bWritable()) return false;
  const uint32_t count = table_.nGetCount();
  int32_t at = -1;
  for (uint32_t k = i < 0 ? 0 : static_cast<uint32_t>(i); k < count; ++k) {
    const DicBlockRec& r = table_.Rec(k);
    if (r.data > 10240 || r.rec > 5120) {
      at = static_cast<int32_t>(k);
      break;
    }
  }
  if (at < 0) {
    *progress = 100;
    return true;
  }
  // The halves now stand at at and at + 1, so the search goes on at at + 2 and does not look at
  // them again. With at = 4 and 10 blocks after the split the progress is 50.
  if (bSplitBlock(static_cast<uint32_t>(at))) {
    *next = at + 2;
    *progress = static_cast<int32_t>(100u * static_cast<uint32_t>(at + 1) / ext_.nBlockCount());
    *more = true;
    return true;
  }
  if (GetDicError() != DICERR_DICFULL) return false;
  // Gives up an empty block to make room in the table. at is passed by address because removing an
  // earlier entry shifts the index of the large block. Without an empty block the pass ends
  // without an error.
  if (!table_.bRemoveEmptyBlock(&at)) {
    *progress = 100;
    return true;
  }
  ext_.bSetBlockCount(table_.nGetCount());
  ext_.bSetHeadBlock(table_.nGetHead());
  block_.Invalidate();
  if (!bWriteTables()) {
    FailWrite();
    return false;
  }
  if (bSplitBlock(static_cast<uint32_t>(at))) {
    *next = at + 2;
    *progress = static_cast<int32_t>(100u * static_cast<uint32_t>(at + 1) / ext_.nBlockCount());
  } else {
    // Still refused with a free table entry, so this block is passed over and the search goes on
    // behind it.
    if (GetDicError() != DICERR_DICFULL) return false;
    *next = at + 1;
    *progress = static_cast<int32_t>(100u * static_cast<uint32_t>(at) / ext_.nBlockCount());
  }
  *more = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Other whole-file operations

bool CSysDicFile::bGetFormatCodes(uint16_t out[7]) {
  bSetAccess(IsOpen() ? GetAccess() : kDicAccessRead);
  if (!bOpenDic()) return false;
  // Returns the format words 15 to 21, in that order.
  for (uint32_t k = 0; k < 7; ++k) out[k] = ext_.nFormat(15 + k);
  return true;
}

bool CSysDicFile::bGetTextPair(DICTEXTPAIR* out, uint32_t code, uint32_t n) {
  if (!text_tried_) {
    // Set before the attempt, so a failed load is not repeated on each query; later calls then end
    // at the bIsLoaded test.
    text_tried_ = true;
    if (!loaded_ || ext_.nSegCount() <= kSegTextTable) return false;
    const DicDirPair& d = ext_.Dir(kSegTextTable);
    // The length comes from the file, so it is limited to 16 MiB before memory is taken for it.
    if (d.length == 0 || d.length > 0x1000000) return false;
    auto buf = AllocBytes(d.length, false);
    if (buf == nullptr || !bReadAt(d.offset, buf.get(), d.length)) return false;
    Unscramble64(buf.get(), d.length);
    if (!text_.bLoad(buf.get(), d.length)) return false;
  }
  if (!text_.bIsLoaded()) return false;
  return text_.bGetPair(out, code, n);
}

bool CSysDicFile::bLoadUserSegments() { return true; }

// The system class has no learning segments: the user-dictionary operations do nothing.
bool CSysDicFile::bQueryPair(const char16_t*, const char16_t*, int) { return true; }
bool CSysDicFile::bClearPair(const char16_t*, const char16_t*, int) { return true; }
bool CSysDicFile::bSetPair(const char16_t*, const char16_t*, int) { return true; }
bool CSysDicFile::bSetPairAll(const char16_t*, const char16_t*) { return true; }
// Returns true without looking at the reading, so on a system dictionary the result says nothing
// about a stored reading.
bool CSysDicFile::bRingContains(const uint8_t*) { return true; }
bool CSysDicFile::bRingInvalidate(const uint8_t*) { return true; }
bool CSysDicFile::bRingAdd(const uint8_t*, bool) { return true; }
bool CSysDicFile::bSetTrailerFromHinshi(const uint8_t*, int) { return true; }
bool CSysDicFile::bSetTrailer(const uint8_t*, const uint8_t*, uint8_t) { return true; }

}  // namespace ovra::dic
