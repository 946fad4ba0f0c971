// CDicCheckState: the check automaton over readings (expanded from the packed table in the
// library's constant data) and the learned ring of texts that suppress its patterns. Each
// dictionary set holds one; the conversion core drives it through codes 268-272 with the check
// record DICCHECKREC.
//
// Packed automaton (all multi-byte numbers big-endian):
//   0 enable flag (expanded only when 1)  1 level entry size (2)  2 level count
//   3 node size (8)  4 node count (16-bit)  6 output size (4)  7 output count (16-bit)
//   9 level table: entry d = index of the last node at depth d (entry 0 = 0, the root)
//   then the nodes, breadth-first: key byte, child count, first child (16), failure link (16),
//   output index (16, 0 = none); then the outputs: byte 0 (bit 7 flag, bit 6 no values,
//   bits 0-5 categories), bytes 1-2 (up to two values), byte 3 (pattern length 0-16).
// A node's children are consecutive and sorted by key byte; a key byte is the reading byte
// plus kCheckKeyOffset, modulo 256.
//
// Learned ring: 1,020 bytes of records, each a length byte L (bit 7: deleted or filler; low 7
// bits the record length including L) and L - 1 substituted text bytes. Live records lie from
// S to W, wrapping at 1,020 when W < S; S = W is empty. In the user dictionary it is kept in the
// 1,024-byte state area: S and W as big-endian 16-bit words, then the 1,020 ring bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

constexpr uint8_t kCheckKeyOffset = 0x60;  // reading byte + offset = key byte (mod 256)
constexpr uint32_t kRingBytes = 1020;
constexpr uint32_t kStateAreaBytes = 1024;
constexpr uint32_t kMaxCheckText = 64;

// The engine's fixed one-byte substitution of ring texts (the same on storing and comparing).
uint8_t RingSubstitute(uint8_t b);

// One pattern of the automaton's source list: the reading bytes (0xA0 stands for a byte that is
// not kana, and for the end of the reading), category bits 0-5, the output flag and up to two
// values (segment lengths suggested from the pattern's start).
struct DicCheckPattern {
  const char* pBytes;  // NUL-terminated reading bytes, at most 16
  uint8_t nCategory;
  bool bFlag;
  uint8_t nValueCount;
  uint8_t values[2];
};

// Builds the packed form from a pattern list (an Aho-Corasick automaton); an empty vector when
// the list does not fit the packed form (more than 32,767 nodes, 65,535 outputs, a pattern
// longer than 16 bytes or with a byte of 0).
std::vector<uint8_t> BuildCheckTable(const DicCheckPattern* patterns, uint32_t count);
// The library's built-in packed table (built once from the built-in pattern list).
const std::vector<uint8_t>& BuiltinCheckTable();

class CDicCheckState {
 public:
  CDicCheckState() = default;

  // Expands a packed table once; with a disabled or malformed table nothing is expanded and
  // every operation answers FALSE. FALSE only when memory runs out.
  bool bExpand(const uint8_t* packed, uint32_t size);
  bool bExpand();  // the built-in table
  bool bIsExpanded() const { return expanded_; }
  void Reset();  // drops the tables and the ring (the set's state is empty again)

  // Code 268 (part): S, W and the ring from the user dictionary's 1,024-byte state area; a
  // damaged S or W (beyond the ring) leaves an empty ring. No area: an empty ring.
  void LoadRing(const uint8_t* area, uint32_t size);
  // Writes S, W and the ring back into a 1,024-byte state area.
  void StoreRing(uint8_t* area, uint32_t size) const;

  bool bStep(DICCHECKREC* rec) const;          // code 269
  bool bOutputValues(DICCHECKREC* rec) const;  // code 270
  bool bRingLookup(DICCHECKREC* rec) const;    // code 271
  bool bRingUpdate(DICCHECKREC* rec);          // code 272

  uint32_t nNodeCount() const { return static_cast<uint32_t>(nodes_.size()); }
  uint32_t nOutputCount() const { return static_cast<uint32_t>(outputs_.size() / 4); }
  uint16_t nRingStart() const { return ringS_; }
  uint16_t nRingWrite() const { return ringW_; }
  const uint8_t* pRing() const { return ring_.data(); }

 private:
  struct Node {
    uint8_t key;
    uint8_t childCount;
    uint16_t firstChild;
    uint16_t fail;
    uint16_t output;
  };
  int nFindChild(int p, uint8_t readingByte) const;
  int nDepthOf(int node) const;
  bool bFindInRing(const uint8_t* sub, uint32_t n, uint32_t* at) const;
  void Append(const uint8_t* sub, uint32_t n);

  bool expanded_ = false;
  std::vector<uint16_t> levels_;
  std::vector<Node> nodes_;
  std::vector<uint8_t> outputs_;  // 4 bytes each, as stored
  std::vector<uint8_t> ring_;     // 1,021 bytes when expanded
  uint16_t ringS_ = 0;
  uint16_t ringW_ = 0;
};

}  // namespace ovra::dic
