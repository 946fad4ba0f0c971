// Read-only views of the analyser's lexicons: the system lexicon image (lex_format.h), checked
// once when attached and then read in place, and a word index for any sorted entry array (the
// system words and the user lexicon's words alike).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/lex_format.h"

namespace ovra::mp {

// Entries sorted by surface (UTF-16 unit order) over a pool of UTF-16 text.
class WordIndex {
 public:
  WordIndex() = default;
  WordIndex(const LexEntry* entries, uint32_t count, const char16_t* pool, uint32_t maxSurface)
      : entries_(entries), count_(count), pool_(pool), maxSurface_(maxSurface) {}

  const LexEntry* entries() const { return entries_; }
  uint32_t count() const { return count_; }
  const char16_t* pool() const { return pool_; }
  std::u16string_view Surface(const LexEntry& e) const { return {pool_ + e.surface, e.surfaceLen}; }
  std::u16string_view Reading(const LexEntry& e) const { return {pool_ + e.reading, e.readingLen}; }

  // Every entry whose surface is a prefix of text[0, n): fn(const LexEntry&) is called for
  // each, shortest surfaces first, homographs in lexicon order.
  template <typename Fn>
  void PrefixSearch(const char16_t* text, size_t n, Fn fn) const;
  // The entries whose surface is exactly key: [*first, *last).
  void Find(std::u16string_view key, uint32_t* first, uint32_t* last) const;

 private:
  const LexEntry* entries_ = nullptr;
  uint32_t count_ = 0;
  const char16_t* pool_ = nullptr;
  uint32_t maxSurface_ = 0;
};

class SystemLexicon {
 public:
  // Checks the header, every offset and every entry's pool range against size; false with a
  // message for a damaged or foreign file. The data must outlive the object.
  bool Attach(const void* data, size_t size, std::string* error);

  const LexHeader& header() const { return *header_; }
  const WordIndex& words() const { return words_; }
  int Connect(uint16_t prevRight, uint16_t nextLeft) const {
    return matrix_[static_cast<size_t>(nextLeft) * header_->leftSize + prevRight];
  }
  LexCharInfo CharInfo(char16_t c) const { return charInfo_[c]; }
  const LexCategory& Category(uint32_t i) const { return categories_[i]; }
  const LexEntry& Unknown(uint32_t i) const { return unknown_[i]; }
  const char16_t* pool() const { return words_.pool(); }
  // Context ids and cost for a user word of the code; null when no system word has the code.
  const LexCodeDefault* CodeDefault(uint32_t code) const {
    return code < header_->codeDefaultCount && codeDefaults_[code].words ? &codeDefaults_[code]
                                                                       : nullptr;
  }
  uint16_t leftSize() const { return static_cast<uint16_t>(header_->leftSize); }
  uint16_t rightSize() const { return static_cast<uint16_t>(header_->rightSize); }

 private:
  const LexHeader* header_ = nullptr;
  WordIndex words_;
  const int16_t* matrix_ = nullptr;
  const LexCharInfo* charInfo_ = nullptr;
  const LexCategory* categories_ = nullptr;
  const LexEntry* unknown_ = nullptr;
  const LexCodeDefault* codeDefaults_ = nullptr;
};

template <typename Fn>
void WordIndex::PrefixSearch(const char16_t* text, size_t n, Fn fn) const {
  uint32_t lo = 0, hi = count_;
  size_t limit = n < maxSurface_ ? n : maxSurface_;
  for (size_t len = 1; len <= limit && lo < hi; ++len) {
    const char16_t c = text[len - 1];
    // Within [lo, hi) all surfaces share text[0, len - 1); those of exactly len - 1 units
    // come first, then the rest ordered by unit len - 1.
    auto unitAt = [&](uint32_t i) -> int {
      const LexEntry& e = entries_[i];
      return e.surfaceLen < len ? -1 : static_cast<int>(pool_[e.surface + len - 1]);
    };
    uint32_t a = lo, b = hi;
    while (a < b) {  // first with unit >= c
      uint32_t m = a + (b - a) / 2;
      if (unitAt(m) < static_cast<int>(c)) a = m + 1; else b = m;
    }
    uint32_t first = a;
    b = hi;
    while (a < b) {  // first with unit > c
      uint32_t m = a + (b - a) / 2;
      if (unitAt(m) <= static_cast<int>(c)) a = m + 1; else b = m;
    }
    lo = first;
    hi = a;
    for (uint32_t i = lo; i < hi && entries_[i].surfaceLen == len; ++i) fn(entries_[i]);
  }
}

}  // namespace ovra::mp
