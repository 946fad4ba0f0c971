// CDicBlockTable: segment 7, the table of the blocks of the block area (segment 8).
//
// Every block holds the readings from its key up to the next block's key. The table lists the
// blocks in key order; where a block lies in the file is independent of that order: the `next`
// fields chain the blocks in file order from the head block to the end record. Each block may
// have free bytes (its gap) behind it, where growth is absorbed without a move.
//
// File form: count + 1 records of 30 bytes, then zero bytes up to the segment length (a
// multiple of 1,024):
//   0  16 key: the first reading of the block, NUL-padded (16 bytes: no terminator)
//   16 4  file offset of the block
//   20 2  trie bytes (double array)     22 2 record bytes (8 per reading)
//   24 2  data bytes (word lists)       26 2 gap: free bytes after the block
//   28 2  next block in file order (the end record's index for the last; 0xFFFF in the end
//         record)
// Record `count` is the end record: empty key, offset = end of the used block area.
//
// Invariants (checked when the table is loaded, see bValidate): keys ascend; following next
// from the head visits every block once in ascending offset order and ends at the end record;
// offset + size + gap <= offset of the next block in file order.
//
// A gap is a 16-bit field in the file. Gaps are kept exactly in memory; a larger gap is
// written as 0xFFFF, which only hides free space until the next compaction (the invariant
// above holds with <=).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kBlockKeyBytes = 16;
constexpr uint32_t kBlockRecBytes = 30;
constexpr uint32_t kMaxBlockCountAbs = 32767;  // `next` is a signed 16-bit index

struct DicBlockRec {
  uint8_t key[kBlockKeyBytes] = {};
  uint32_t offset = 0;
  uint16_t trie = 0;
  uint16_t rec = 0;
  uint16_t data = 0;
  uint32_t gap = 0;
  int32_t next = -1;
  uint32_t Size() const { return static_cast<uint32_t>(trie) + rec + data; }
  uint32_t End() const { return offset + Size(); }
};

// Limits a loaded table is checked against.
struct DicBlockLimits {
  uint32_t maxBlocks = 2048;
  uint32_t maxTrie = 8192;
  uint32_t maxRec = 6144;
  uint32_t maxData = 12288;
};

class CDicBlockTable : public CDicSegment {
 public:
  // Reads the table from a segment of size bytes: the block count is where the end record is
  // (the extended header's count word may be stale after an interrupted store). Checks the
  // invariants against the file's size (DICERR_BADFORMAT when they do not hold).
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bLoadChecked(CDicFile* file, uint32_t offset, uint32_t size, uint32_t fileSize);
  // Writes the changed records (all of them after an insertion or removal) as one write.
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bReset() override;

  void SetCount(uint32_t n);
  uint32_t nGetCount() const { return count_; }
  void SetHead(uint32_t h) { head_ = h; }
  uint32_t nGetHead() const { return head_; }
  void SetBase(uint32_t base) { base_ = base; }
  uint32_t nGetBase() const { return base_; }
  void SetLimits(const DicBlockLimits& l) { limits_ = l; }

  // count = number of keys (the list ends with an empty key); block i gets the key, an empty
  // 12-byte double array and a gap of 244; the end record an empty key. Offsets are set by the
  // creator.
  bool bInitFromKeys(const uint8_t (*keys)[kBlockKeyBytes]);
  // The table index of the block that holds the reading (the last block whose key is not
  // after it), -1 when even the first key sorts after it, and -1 with DICERR_YOMI_BADSTART for
  // a reading whose first byte is 0x20 or less.
  int32_t nFindBlock(const uint8_t* reading) const;
  bool bGetBlockFor(const uint8_t* reading, DicBlockRec* out, int32_t* index) const;
  bool bGetBlock(uint32_t index, DicBlockRec* out) const;
  const DicBlockRec& Rec(uint32_t index) const { return recs_[index]; }
  // 16 key bytes and a NUL; a key whose first byte is 0 comes back starting with 253.
  bool bGetKey(uint32_t index, uint8_t* out17) const;

  void SetKey(uint32_t index, const uint8_t* key16);
  void SetOffset(uint32_t index, uint32_t v);
  void SetTrieBytes(uint32_t index, uint16_t v);
  void SetRecBytes(uint32_t index, uint16_t v);
  void SetDataBytes(uint32_t index, uint16_t v);
  void SetGap(uint32_t index, uint32_t v);
  void SetNext(uint32_t index, int32_t v);

  uint32_t nMaxTrieBytes() const;
  uint32_t nMaxRecBytes() const;
  uint32_t nMaxDataBytes() const;
  // The index whose next is `index`; -1 for the head or when nothing points to it.
  int32_t nPredecessor(uint32_t index) const;
  // The block whose next is the end record.
  int32_t nLastBlock() const;

  // Makes room for block b after its contents changed to the given part lengths (re-centre in
  // the gaps around it, move to the space in front of the head, into the smallest gap that is
  // strictly larger, or to the end of the file). Never fails for lack of room.
  bool bPlaceBlock(uint32_t b, uint16_t trie, uint16_t rec, uint16_t data);
  // Inserts a block record with the key at table index after + 1, placed at the end of the file.
  bool bInsertBlock(uint32_t after, const uint8_t* key16, uint16_t trie, uint16_t rec,
                    uint16_t data);
  // Moves the head block (which lies before the block-area start) into a gap behind the start
  // or to the end of the file; returns its table index in *moved.
  bool bMoveHeadAway(uint32_t* moved);
  // Places a compacted block right behind its predecessor.
  bool bRelayoutBlock(uint32_t b, uint16_t trie, uint16_t rec, uint16_t data);
  // Limits the gap of the last block to 512 bytes.
  void TrimEndGap();
  // Removes one empty block (not block 0, not the head); the caller's index follows.
  bool bRemoveEmptyBlock(int32_t* index);

  // File bytes the table needs: (count + 1) * 30.
  uint32_t nNeededBytes() const { return (count_ + 1) * kBlockRecBytes; }
  // Unlinks block b and puts it behind every other block at `offset` (at or after the end of
  // the used area) with the given lengths and a gap of its trie size: a place that no block
  // of the current table uses, so that writing there cannot damage what the file holds.
  bool bPlaceAtEnd(uint32_t b, uint16_t trie, uint16_t rec, uint16_t data, uint32_t offset);
  // End of the used block area (the end record's offset).
  uint32_t nEndOffset() const { return recs_.empty() ? 0 : recs_[count_].offset; }

  // A copy of the records and head, to compute a second table state from the same start.
  struct Snapshot {
    std::vector<DicBlockRec> recs;
    uint32_t count = 0;
    uint32_t head = 0;
  };
  bool bTakeSnapshot(Snapshot* out) const;
  // Takes a snapshot's state back; every record that differs from the state being replaced is
  // marked for the next save (so the file, which holds the replaced state, ends up equal).
  void RestoreSnapshot(const Snapshot& s);

  // The file form of the whole segment (size bytes: the records, then zeros).
  bool bToImage(uint8_t* out, uint32_t size) const;

  // Checks the invariants (and that every block ends within fileSize); false (no error set)
  // when they do not hold.
  bool bValidate(uint32_t fileSize = 0xFFFFFFFFu) const;
  // The same checks for the records changed since the table was last loaded or saved (the
  // whole table when it is all changed): what a save is about to commit.
  bool bValidateChanged(uint32_t fileSize) const;
  // Marks every record for the next save.
  void MarkAllDirty();

 private:
  void Touch(uint32_t index);
  bool bRecordSound(uint32_t i, uint32_t fileSize) const;
  void Unlink(uint32_t b);
  void MoveToEnd(uint32_t b, int64_t growth);
  int32_t FindBestGap(uint32_t b, uint32_t size, bool afterBase) const;
  void ToFile(uint32_t index, uint8_t* out) const;

  std::vector<DicBlockRec> recs_;
  uint32_t count_ = 0;
  uint32_t head_ = 0;
  uint32_t base_ = 0;
  DicBlockLimits limits_;
  uint32_t dirty_lo_ = 0xFFFFFFFFu;
  uint32_t dirty_hi_ = 0;
  bool all_dirty_ = false;
  // The records changed since the last load or save, while there are few of them (more than
  // kTouchedMax: n_touched_ is kTouchedMax + 1 and the whole table is checked).
  static constexpr uint32_t kTouchedMax = 16;
  uint32_t touched_[kTouchedMax] = {};
  uint32_t n_touched_ = 0;
};

// Source line of the last failed invariant check of bValidate (diagnostics).
int BlockTableCheckLine();

// Compares a block key with a reading: 0 equal (the key ends where the reading ends, or 16
// bytes matched), 1 when the key sorts after the reading, -1 before.
int nCompareKey(const uint8_t* key16, const uint8_t* reading);

}  // namespace ovra::dic
