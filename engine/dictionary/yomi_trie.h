// CYomiTrie: the double array (a trie over reading bytes) that maps each reading of a block to
// its record number. CYomiTrieEx is the growable form used by the two-byte reading index.
//
// File form: cells 0 to n, 4 bytes each: a big-endian signed 16-bit base, then a big-endian
// unsigned 16-bit check.
//   cell 0: (n = number of cells in use, number of records after the last insertion)
//   cell 1: (base of the root node, 0)
//   cell t, child of node s for label byte x: t = base(s) + code(x), check(t) = s; a negative
//           base -r marks a terminal cell (the end byte 253 of a reading) of record r.
// A child exists when t is within the cells in use, check(t) = s and base(t) != 0. An empty
// array is 12 bytes: (2, 1), (1, 0), (0, 0). Keys are readings followed by the end byte 253.
//
// Every cell index computed from stored values is checked against the cells in use and the
// buffer, so a damaged array gives "not found" or a failure, never an access outside it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dictionary/dic_code_table_seg.h"
#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {


constexpr uint32_t kTrieMaxCells = 2048;      // fixed arrays of blocks: 8,192 bytes
constexpr uint32_t kTrieFullCells = 1792;     // a block refuses new readings from here on
constexpr uint32_t kTrieExMaxCells = 32767;   // cell 0 stores the count as a signed word
constexpr int32_t kTrieResultFull = 14;       // bFindOrAdd: the block is full (split it)
constexpr int32_t kTrieResultNoPlace = 12;    // bFindOrAdd: the key found no place
constexpr uint32_t kMaxYomiBytesInTrie = 32;  // longest reading a key of the arrays holds

class CYomiTrie : public CDicSegment {
 public:
  CYomiTrie() : CYomiTrie(false) {}

  // Loads size bytes (the array's cells) and checks the header cells.
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bReset() override;
  bool bFree() override;
  // An empty array in a buffer of size bytes (fixed arrays: false above 8,192).
  bool bInit(uint32_t size);
  // Takes an array from its file form (size bytes); false (DICERR_BADFORMAT) when its header
  // does not agree with the size.
  bool bFromBytes(const uint8_t* bytes, uint32_t size);
  // Writes the file form of the cells in use (nGetBytes bytes).
  void ToBytes(uint8_t* out) const;
  // 4 * (cells in use + 1); 0 when no array is held.
  uint32_t nGetBytes() const;
  uint32_t nInUse() const { return in_use_; }
  bool HasArray() const { return !cells_.empty(); }

  // Looks a key (reading + 253 + NUL) up. Found: true, *value = record number. Absent: false,
  // *value = 2 when the reading itself is absent but longer readings begin with it, else 0.
  bool bFind(const CDicCodeTableSeg& codes, const uint8_t* key, int32_t* value) const;
  // Finds or adds a key. Existing: true, *out = -(record number). Added: true, *out = the new
  // terminal cell (positive), whose base the caller sets to -(record number). Failure: false,
  // *out = 14 (the fixed array is full) or 12 (no place for the key).
  bool bFindOrAdd(const CDicCodeTableSeg& codes, const uint8_t* key, int32_t* out);

  int32_t Base(uint32_t cell) const { return cell < cells_.size() ? cells_[cell].base : 0; }
  uint32_t Check(uint32_t cell) const { return cell < cells_.size() ? cells_[cell].check : 0; }
  void SetBase(uint32_t cell, int32_t value);
  void SetCheck(uint32_t cell, uint32_t value);
  void SetHeader(uint32_t value);
  uint32_t nHeaderValue() const { return cells_.empty() ? 0 : cells_[0].check; }
  // The cell of the child of node for label byte, or 0 when there is none.
  uint32_t nChild(const CDicCodeTableSeg& codes, uint32_t node, uint8_t label) const {
    return nChildOfCode(node, codes.nGetCode(label));
  }
  uint32_t nChildOfCode(uint32_t node, int32_t code) const {
    if (node == 0 || node > in_use_ || code <= 0) return 0;
    const int32_t b = cells_[node].base;
    if (b <= 0) return 0;
    const uint32_t t = static_cast<uint32_t>(b + code);
    if (t > in_use_ || cells_[t].check != node || cells_[t].base == 0) return 0;
    return t;
  }
  // Child label bytes of a node in ascending byte order; the count.
  uint32_t nGetLabels(const CDicCodeTableSeg& codes, uint32_t node, uint8_t* labels) const;

  // Checks the array as a whole (false, no error set, when it does not hold): every cell in
  // use hangs below the root, within 33 levels, from a node with a positive base by the code of
  // a reading byte, or of the end byte for a terminal; free cells are all zero; the terminals
  // name the records 1 to `records`, each once; with `strict` every inner node has a child
  // (arrays that were never left half-changed on disk: the blocks). *shape (when given)
  // receives the shortest and longest reading lengths and, with `strict`, the smallest and
  // largest readings in byte order.
  struct TrieShape {
    uint32_t shortest = 0;
    uint32_t longest = 0;
    uint8_t first[kMaxYomiBytesInTrie + 1] = {};
    uint8_t last[kMaxYomiBytesInTrie + 1] = {};
  };
  bool bCheckStructure(const CDicCodeTableSeg& codes, uint32_t records, bool strict,
                       TrieShape* shape) const;

 protected:
  explicit CYomiTrie(bool growable) : growable_(growable) {}

 private:
  struct Cell {
    int16_t base;
    uint16_t check;
  };

  bool EnsureCell(uint32_t cell);
  void ExtendInUse(uint32_t n);
  bool IsFree(uint32_t cell) const;
  uint32_t nFindBase(const CDicCodeTableSeg& codes, const uint8_t* labels, uint32_t n);
  bool bAddTail(const CDicCodeTableSeg& codes, uint32_t parent, uint32_t cell, const uint8_t* rest,
                int32_t* out);
  uint32_t nResolveClash(const CDicCodeTableSeg& codes, uint32_t s, uint32_t o, uint8_t label);
  uint32_t nRelocate(const CDicCodeTableSeg& codes, uint32_t m, uint8_t* labels, uint32_t n,
                     bool hasNew, uint32_t s);
  void Grow();
  uint32_t MaxCells() const { return growable_ ? kTrieExMaxCells : kTrieMaxCells; }

  std::vector<Cell> cells_;
  uint32_t in_use_ = 0;
  uint32_t free_hint_ = 2;  // no free cell lies below this index
  bool growable_;
};

class CYomiTrieEx : public CYomiTrie {
 public:
  CYomiTrieEx() : CYomiTrie(true) {}
};

}  // namespace ovra::dic
