// CDicBlock: the block of the block area that a dictionary file object has loaded: its double
// array (reading -> record number), its record table and its data area of word lists.
//
// Block layout in the file, from the block's offset (lengths from its block-table record):
//   trie bytes   = 4 * (cells in use + 1)   the double array (yomi_trie.h)
//   record bytes = 8 * records              the record table (yomi_rec_table.h)
//   data bytes                              the encoded word lists (yomi_entry_list.h)
// Limits: 2,048 cells (no new reading from 1,792 cells on), 768 records, 12,288 data bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dictionary/dic_block_table.h"
#include "engine/dictionary/yomi_data_area.h"
#include "engine/dictionary/yomi_rec_table.h"
#include "engine/dictionary/yomi_trie.h"
#include "engine/dictionary/yomi_trie_cursor.h"

namespace ovra::dic {

class CDicFile;
class CDicCodeTableSeg;
class CDicYomiGroup;

// One reading of a block with its record number (for splitting and checks).
struct DicBlockEntry {
  uint8_t reading[34];
  uint32_t record;
};

class CDicBlock {
 public:
  CDicBlock();

  // Loads block `index` described by rec. With readData the data area is read too; a block
  // already loaded is not read again unless readData is set. Every part is checked against the
  // block record (DICERR_BADFORMAT): trie size and cell count, record table, and each record's
  // list inside the data area.
  bool bLoad(CDicFile* file, const DicBlockRec& rec, int32_t index, bool readData);
  // The same from the block's bytes already in memory (trie, records and data area as the file
  // holds them, rec.trie + rec.rec + rec.data bytes): the data area is taken into memory.
  bool bLoadWhole(const uint8_t* bytes, const DicBlockRec& rec, int32_t index);
  // Whether the record's lengths are within the block limits (DICERR_BADFORMAT when not).
  static bool bRecordFits(const DicBlockRec& rec);
  // Writes the whole block (trie, records, data area) at rec.offset as one write.
  bool bSave(CDicFile* file, const DicBlockRec& rec);
  // Looks the group's reading up: *result 1 found (group filled, list loaded when asked), 2 the
  // reading is absent but longer ones begin with it, 0 absent. False on a failed list read or
  // damaged block data.
  bool bLookup(CDicFile* file, CDicYomiGroup* group, const CDicCodeTableSeg& codes,
               int32_t* result, bool loadList);
  // An empty block (in memory) with the given table index.
  bool bReset(int32_t index);
  // Stores the group's word list: adds the reading when new, places the list in the data area
  // (compacting when needed) and updates the record. *full is set when the trie, the record
  // table or the data area has no room (the caller splits the block).
  bool bStoreList(CDicYomiGroup* group, const CDicCodeTableSeg& codes, bool* full);
  bool bGetListFromFile(CDicFile* file, CDicYomiGroup* group) const;
  // Adds a reading (key form) with an encoded list copied as it is; false when it does not fit.
  bool bAppendRaw(const uint8_t* key, const uint8_t* list, uint32_t len, uint8_t summaryByte,
                  uint8_t flagByte, uint16_t summaryIndex, const CDicCodeTableSeg& codes);
  // Every reading of the block in byte order with its record number.
  bool bListReadings(std::vector<DicBlockEntry>* out, const CDicCodeTableSeg& codes) const;
  const CYomiDataArea& Data() const { return data_; }
  // Checks the loaded block as a whole (false, no error set, when it does not hold): the
  // double array's structure (CYomiTrie::bCheckStructure), every reading at or after the
  // block's key lo and before hi (null: the last block), lists that do not overlap, and summary
  // indexes below `summaries`.
  bool bCheckContents(const CDicCodeTableSeg& codes, const uint8_t* lo, const uint8_t* hi,
                      uint32_t summaries) const;
  // Moves the lists to the front of the data area, keeping their order.
  void CompactData();

  // Cursor walks. nSeekNear: forward, the first reading after *reading (at or after it when
  // restarting); backward, the first at or before it. The found reading replaces *reading and
  // the group receives its record and word list.
  // 1 found, 0 no further reading in this block, -1 damaged data (error set).
  int32_t nSeekNear(uint8_t* reading, CDicYomiGroup* group, const CDicCodeTableSeg& codes,
                    bool restart, bool backward);
  bool bSeekFirst(const uint8_t* reading, uint8_t* out, CDicYomiGroup* group,
                  const CDicCodeTableSeg& codes);
  bool bSeekNextDiff(const uint8_t* reading, uint8_t* out, CDicYomiGroup* group,
                     const CDicCodeTableSeg& codes);

  int32_t nIndex() const { return index_; }
  void Invalidate() { index_ = -1; }
  // The table index changed under a loaded block (an empty block before it was removed).
  void SetIndex(int32_t index) { index_ = index; }
  uint16_t nTrieBytes() const { return static_cast<uint16_t>(trie_.nGetBytes()); }
  uint16_t nRecBytes() const { return static_cast<uint16_t>(recs_.nBytes()); }
  uint16_t nDataBytes() const { return static_cast<uint16_t>(recs_.nDataEnd()); }
  uint32_t nRecordCount() const { return recs_.nCount(); }
  bool bDataInMemory() const { return data_.bIsInMemory(); }
  const CYomiTrie& Trie() const { return trie_; }
  const CYomiRecTable& Records() const { return recs_; }

 private:
  // Takes the block from its bytes (the data area only with readData; otherwise it stays in
  // the file, read list by list).
  bool bDecode(CDicFile* file, const uint8_t* bytes, const DicBlockRec& rec, int32_t index,
               bool readData);
  bool bFillGroup(uint32_t record, CDicYomiGroup* group) const;
  uint32_t nUsedDataBytes(uint32_t except) const;
  bool bMakeRoom(uint32_t len, uint32_t except, uint32_t* place);

  int32_t index_ = -1;
  CYomiTrie trie_;
  CYomiRecTable recs_;
  CYomiDataArea data_;
  std::unique_ptr<CYomiTrieCursor> near_;
  std::unique_ptr<CYomiTrieCursor> first_;
};

}  // namespace ovra::dic
