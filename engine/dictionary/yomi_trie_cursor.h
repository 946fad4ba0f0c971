// CYomiTrieCursor: walks the readings of a block's double array in byte order, a reading
// before its extensions (the order of nCompareBytes), forwards or backwards, and keeps its
// place between calls.
#pragma once

#include <cstdint>

namespace ovra::dic {

class CYomiTrie;
class CDicCodeTableSeg;

class CYomiTrieCursor {
 public:
  static constexpr uint32_t kLevels = 33;

  // Starts at the first (forward) or last (backward) label of the root.
  void Start(const CYomiTrie& trie, const CDicCodeTableSeg& codes, bool backward);
  // The next reading in the walk's direction: with step the cursor first moves past the
  // reading it stands on. False at the end. reading receives the bytes and a NUL (33 bytes).
  bool bNext(const CYomiTrie& trie, const CDicCodeTableSeg& codes, bool step, bool backward,
             uint8_t* reading, uint32_t* record);
  bool IsStarted() const { return started_; }

 private:
  void Gather(const CYomiTrie& trie, const CDicCodeTableSeg& codes, uint32_t level, uint32_t node);
  bool Step(bool backward);

  uint8_t labels_[kLevels][257];
  uint16_t counts_[kLevels];
  int32_t pos_[kLevels];
  uint32_t nodes_[kLevels];
  int32_t depth_ = 0;
  bool started_ = false;
  bool ended_ = true;
};

}  // namespace ovra::dic
