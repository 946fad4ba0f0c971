// CDicPairYomiSeg: segment 9, the index of the readings of exactly two bytes: a growable double
// array over them, then per indexed reading a 16-bit entry and one byte.
//
// File layout: a bytes of double array (extended-header word 92), then n big-endian entries
// (word 94; bit 15: the reading value is nonzero, bits 0-14: the reading's summary index in
// segment 6), then n summary bytes. Entries are numbered from 1 in the double array.
//
// The index only repeats what the blocks hold (look-ups fall back to the reading's block), so
// a segment 9 that does not agree with its sizes is dropped when loading instead of making the
// dictionary unusable; it is rebuilt by the next stores.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dictionary/dic_segment.h"
#include "engine/dictionary/yomi_trie.h"

namespace ovra::dic {

class CDicCodeTableSeg;

class CDicPairYomiSeg : public CDicBufSegment {
 public:
  void SetSizes(uint32_t a, uint32_t n) {
    a_ = a;
    n_ = n;
  }
  uint32_t nArrayBytes() const { return a_; }
  uint32_t nEntries() const { return n_; }
  // Bytes the segment needs in the file.
  uint32_t nNeededBytes() const { return a_ + 3 * n_; }
  // True when the loaded contents were inconsistent and have been dropped.
  bool WasDropped() const { return dropped_; }

  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bReset() override;

  // Checks the loaded index against the code table and the summary count: a well-formed
  // double array of two-byte readings naming each entry once, each entry's summary index below
  // `summaries`. An index that fails is dropped (WasDropped) and false is returned.
  bool bCheck(const CDicCodeTableSeg& codes, uint32_t summaries);
  bool bFind(const uint8_t* reading, const CDicCodeTableSeg& codes, uint16_t* entry,
             uint8_t* byte, bool* flag) const;
  bool bPut(const uint8_t* reading, const CDicCodeTableSeg& codes, uint16_t summaryIndex,
            uint8_t summaryByte, bool flag);

 private:
  void MakeKey(const uint8_t* reading, uint8_t* key) const;
  // Forgets the loaded index (the blocks answer for it until stores rebuild it).
  void Drop();

  uint32_t a_ = 0;
  uint32_t n_ = 0;
  bool dropped_ = false;
  CYomiTrieEx trie_;
  std::vector<uint16_t> entries_;
  std::vector<uint8_t> bytes_;
};

}  // namespace ovra::dic
