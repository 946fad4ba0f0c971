/*
 * Keeps an ordered list of words that share one reading, with written form and part of speech
 * together acting as the key. Appending first looks for a node with the same key and merges into
 * it, and only otherwise builds a new one. Callers read by index, and each get copies the shared
 * reading and the node's data into their buffers. Removing, filtering and inserting at the front
 * shift the indexes, so an index is good only until the next change.
 */
#include "engine/dictionary/dic_word_list.h"

#include <cstring>
#include <new>

namespace ovra::dic {

namespace {

// The loop includes index kMaxHyokiChars, where a full-length stored form has its terminator, so a
// longer string with the same beginning does not match.
bool bSameHyoki(const char16_t* a, const char16_t* b) {
  for (uint32_t i = 0; i <= kMaxHyokiChars; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

void CDicWordList::Clear() {
  nodes_.clear();
  yomi_[0] = 0;
}

void CDicWordList::SetReading(const uint8_t* yomi) {
  uint32_t n = 0;
  if (yomi != nullptr) {
    while (n < kMaxYomiBytes && yomi[n] != 0 && yomi[n] != kYomiEndByte) {
      yomi_[n] = yomi[n];
      ++n;
    }
  }
  // The array is two bytes longer than kMaxYomiBytes, so the terminator fits even after a full
  // copy; a null reading becomes an empty one.
  yomi_[n] = 0;
}

bool CDicWordList::bGet(uint32_t n, DICWORDKEY* out, uint32_t* flags, DICPAIRREC* pair) const {
  const DICWORDNODE* node = Node(n);
  if (node == nullptr) return false;
  if (out != nullptr) {
    if (out->pYomi != nullptr) {
      auto* y = const_cast<uint8_t*>(out->pYomi);
      std::memcpy(y, yomi_, std::strlen(reinterpret_cast<const char*>(yomi_)) + 1);
    }
    if (out->pHyoki != nullptr) {
      auto* h = const_cast<char16_t*>(out->pHyoki);
      std::memcpy(h, node->szHyoki, sizeof(node->szHyoki));
    }
    out->nHinshi = node->nHinshi;
    out->nKind = node->nKind;
  }
  // Bits are ORed in, so *flags must be initialized by the caller; node flags 0x10001 contribute
  // only 0x10000.
  if (flags != nullptr) *flags |= node->nFlags & 0xFFFF0000u;
  if (pair != nullptr && (node->nFlags & kWordHasPair) != 0) *pair = node->pair;
  return true;
}

bool CDicWordList::bGetWithExample(uint32_t n, DICWORDKEY* out, uint32_t* flags,
                                   DICPAIRREC* pair, DICITEMVIEW* area) const {
  if (!bGet(n, out, flags, pair)) return false;
  const DICWORDNODE* node = Node(n);
  if (area != nullptr) {
    const uint32_t total = node->nPart1 + node->nPart2;
    // The example is copied whole or not at all: parts of 60 and 50 bytes against a capacity of
    // 100 report two zero lengths, and the word itself still succeeds.
    if (node->example != nullptr && area->pBytes != nullptr && total <= area->nCapacity) {
      std::memcpy(area->pBytes, node->example.get(), total);
      area->nPart1 = node->nPart1;
      area->nPart2 = node->nPart2;
    } else {
      area->nPart1 = 0;
      area->nPart2 = 0;
    }
  }
  return true;
}

bool CDicWordList::bAppend(const char16_t* hyoki, int32_t hinshi, int32_t kind, uint32_t flags,
                           const DICPAIRREC* pair, const DICITEMVIEW* example, bool at_front,
                           bool from_user) {
  for (auto& node : nodes_) {
    if (node->nHinshi != hinshi || !bSameHyoki(node->szHyoki, hyoki)) continue;
    if (from_user && node->nKind != kind) node->nKind = kind;
    // A merge leaves the node's position and its example as they were.
    node->nFlags |= flags & (kWordHasComment | kWordHasPair);
    if ((flags & kWordHasPair) != 0 && pair != nullptr) node->pair = *pair;
    return true;
  }
  std::unique_ptr<DICWORDNODE> node(new (std::nothrow) DICWORDNODE());
  if (node == nullptr) return false;
  for (uint32_t i = 0; i < kMaxHyokiChars && hyoki[i] != 0; ++i) node->szHyoki[i] = hyoki[i];
  node->nHinshi = hinshi;
  node->nKind = kind;
  node->nFlags = flags;
  if ((flags & kWordHasPair) != 0 && pair != nullptr) node->pair = *pair;
  if (example != nullptr && example->pBytes != nullptr) {
    const uint32_t p1 = example->nPart1, p2 = example->nPart2;
    // Comparing by subtraction cannot wrap as p1 + p2 could; an oversized example is dropped and
    // the word is added without it.
    if (p1 <= kItemAreaLimit && p2 <= kItemAreaLimit - p1) {
      node->example.reset(new (std::nothrow) uint8_t[kItemAreaLimit]);
      if (node->example == nullptr) return false;
      std::memcpy(node->example.get(), example->pBytes, p1 + p2);
      node->nPart1 = p1;
      node->nPart2 = p2;
    }
  }
  if (at_front && kind == 2) {
    nodes_.insert(nodes_.begin(), std::move(node));
  } else {
    nodes_.push_back(std::move(node));
  }
  return true;
}

bool CDicWordList::bRemove(const char16_t* hyoki, int32_t hinshi) {
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if ((*it)->nHinshi == hinshi && bSameHyoki((*it)->szHyoki, hyoki)) {
      nodes_.erase(it);
      return true;
    }
  }
  return false;
}

void CDicWordList::Filter(uint32_t kinds, bool need_comment) {
  std::vector<std::unique_ptr<DICWORDNODE>> kept;
  kept.reserve(nodes_.size());
  for (auto& node : nodes_) {
    // With kinds 5, nodes of kind 1 and 4 stay, while kind 2 goes because 2 & 5 is 0.
    if ((static_cast<uint32_t>(node->nKind) & kinds & 7u) == 0) continue;
    if (need_comment && (node->nFlags & kWordHasComment) == 0) continue;
    kept.push_back(std::move(node));
  }
  nodes_.swap(kept);
}

}  // namespace ovra::dic
