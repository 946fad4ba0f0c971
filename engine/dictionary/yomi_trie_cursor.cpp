/*
 * Walks the trie depth first without recursion: each level keeps a node, the list of its child
 * labels and the position in that list. Start fills level 0 from the root; bNext goes down until
 * it stands on an end byte, and Step moves along a list or back up when it runs out. The lists and
 * cell numbers are copies, and an insertion can move nodes, so a changed trie needs a new Start.
 */
#include "engine/dictionary/yomi_trie_cursor.h"

#include <cstring>

#include "engine/dictionary/dic_code_table_seg.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/yomi_trie.h"

namespace ovra::dic {

void CYomiTrieCursor::Gather(const CYomiTrie& trie, const CDicCodeTableSeg& codes, uint32_t level,
                             uint32_t node) {
  uint32_t n = 0;
  // The end byte first, so that a reading comes before its extensions.
  const uint32_t t = trie.nChild(codes, node, kYomiEndByte);
  if (t != 0 && trie.Base(t) < 0) labels_[level][n++] = kYomiEndByte;
  // The last level is reached after 32 reading bytes, so it takes the end byte alone.
  if (level + 1 < kLevels) {
    for (uint32_t x = 0; x < 256; ++x) {
      if (x == kYomiEndByte) continue;
      const uint32_t c = trie.nChild(codes, node, static_cast<uint8_t>(x));
      // Only an end byte may lead to a terminal cell.
      if (c != 0 && trie.Base(c) > 0) labels_[level][n++] = static_cast<uint8_t>(x);
    }
  }
  labels_[level][n] = 0;
  counts_[level] = static_cast<uint16_t>(n);
  nodes_[level] = node;
}

void CYomiTrieCursor::Start(const CYomiTrie& trie, const CDicCodeTableSeg& codes, bool backward) {
  depth_ = 0;
  started_ = true;
  ended_ = false;
  if (!trie.HasArray()) {
    ended_ = true;
    return;
  }
  Gather(trie, codes, 0, 1);
  pos_[0] = backward ? static_cast<int32_t>(counts_[0]) - 1 : 0;
  if (counts_[0] == 0) ended_ = true;
}

bool CYomiTrieCursor::Step(bool backward) {
  for (;;) {
    pos_[depth_] += backward ? -1 : 1;
    if (pos_[depth_] >= 0 && pos_[depth_] < static_cast<int32_t>(counts_[depth_])) return true;
    if (depth_ == 0) {
      ended_ = true;
      return false;
    }
    --depth_;
  }
}

bool CYomiTrieCursor::bNext(const CYomiTrie& trie, const CDicCodeTableSeg& codes, bool step,
                            bool backward, uint8_t* reading, uint32_t* record) {
  if (!started_ || ended_) return false;
  // The first call after Start needs step false, or the label the cursor stands on would be passed
  // over.
  if (step && !Step(backward)) return false;
  for (;;) {
    const uint8_t label = labels_[depth_][pos_[depth_]];
    const uint32_t t = trie.nChild(codes, nodes_[depth_], label);
    if (label == kYomiEndByte) {
      if (t != 0 && trie.Base(t) < 0) {
        // The reading is put together from the label chosen on each level above the end byte.
        for (int32_t d = 0; d < depth_; ++d) reading[d] = labels_[d][pos_[d]];
        reading[depth_] = 0;
        *record = static_cast<uint32_t>(-trie.Base(t));
        return true;
      }
    } else if (t != 0 && depth_ + 1 < static_cast<int32_t>(kLevels)) {
      ++depth_;
      Gather(trie, codes, static_cast<uint32_t>(depth_), t);
      if (counts_[depth_] != 0) {
        pos_[depth_] = backward ? static_cast<int32_t>(counts_[depth_]) - 1 : 0;
        continue;
      }
      // A node without usable labels is left again, and Step goes on with its next sibling.
      --depth_;
    }
    if (!Step(backward)) return false;
  }
}

}  // namespace ovra::dic
