// CYomiEntryList: all words that share one reading in a dictionary file, with the optional
// order table (the order in which the words are offered; bit 15 of a value hides the word) and
// the optional 7-byte reading trailer.
//
// Encoded form (inside the data area of a block):
//   flags  1      0x80 trailer present, 0x40 order table present
//   count  1 or 2 below 128 one byte, else (count & 0x7F) | 0x80 and count >> 7
//   words  the words' encoded records in index order (CDicWordRec)
//   trailer 7     with 0x80: six bytes and the tag byte
//   order  2+2n   with 0x40: big-endian count n (at most 512), then n big-endian values
//                 (bits 0-13 word index, bit 14 used by the set layer, bit 15 the mark)
// total = the encoded size, kept exact by every operation.
//
// The words of a reading are at most 512; a stored count above that, an order table above 512
// values or naming a word that does not exist, and any word record that does not decode make
// the list refuse to load (DICERR_BADFORMAT).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/dic_word_rec.h"

namespace ovra::dic {

constexpr uint32_t kMaxWordsPerYomi = 512;
constexpr uint16_t kOrderMark = 0x8000;
constexpr uint16_t kOrderIndexMask = 0x3FFF;

struct DICORDERTABLE {
  uint16_t count = 0;
  uint16_t values[kMaxWordsPerYomi] = {};

  // The value at a position, 0xFFFF beyond the count.
  uint16_t nGet(uint32_t position) const {
    return position < count && position < kMaxWordsPerYomi ? values[position] : 0xFFFF;
  }
  // Inserts at a position (not beyond the count); a full table drops its last value first.
  bool bInsert(uint32_t position, uint16_t value);
  // Moves the value of a word index to a position (its flag bits dropped).
  bool bMove(uint32_t position, uint32_t index);
  int32_t nFind(uint32_t index) const;
  bool bMark(uint32_t index);
  bool bUnmark(uint32_t index);
  // Deletes the value of a word index and lowers the word index of every later word by one
  // (also when the word had no value); false when it had none. The marks of the remaining
  // values are kept: a word that was hidden stays hidden.
  bool bRemove(uint32_t index);
  uint32_t nEncodedSize() const { return 2u + 2u * count; }
};

class CYomiEntryList {
 public:
  CYomiEntryList() = default;
  CYomiEntryList(const CYomiEntryList&) = delete;
  CYomiEntryList& operator=(const CYomiEntryList&) = delete;

  // Empty list: total 2, flags 0, no words, no order table.
  void Clear();
  bool bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed);
  bool bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const;

  uint32_t nTotal() const { return total_; }
  uint8_t nFlags() const { return flags_; }
  uint32_t nCount() const { return static_cast<uint32_t>(words_.size()); }
  CDicWordRec& Word(uint32_t i) { return *words_[i]; }
  const CDicWordRec& Word(uint32_t i) const { return *words_[i]; }
  const DICORDERTABLE* Order() const { return order_.get(); }

  bool bAppend(const CDicWordRec& word);
  bool bReplaceAt(const CDicWordRec& word, uint32_t i);
  bool bInsertAt(const CDicWordRec& word, uint32_t i);

  // The first word from *i on that nCompare does not find different; its result (0 same, 1
  // covers), -1 when none. mode is the exclusions flag.
  int nMatchFrom(const uint8_t* reading, const CDicWordRec& key, const DICSEARCHOPT* opt,
                 uint32_t* i, bool mode) const;
  bool bFindFrom(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* i, bool mode,
                 bool* sameKind) const;
  bool bFindFirstMatch(const uint8_t* reading, const CDicWordRec& key, const DICSEARCHOPT* opt,
                       uint32_t* i, uint32_t limit) const;

  bool bDelete(const DICWORDKEY& key, const DICSEARCHOPT* opt);
  bool bChange(const uint8_t* reading, const DICWORDKEY& oldKey, const DICWORDKEY& newKey,
               const DICSEARCHOPT* opt, uint32_t serial);

  bool bSetOrder(uint32_t i, uint32_t position);
  bool bIsMarked(uint32_t i) const;
  void ClearMark(uint32_t i);
  // Marks word i (the set layer hides words this way; tests use it too).
  bool bMark(uint32_t i);

  bool GetTrailer(uint8_t tag, uint8_t out[6]) const;
  void SetTrailer(const uint8_t bytes[6], uint8_t tag);
  bool SetTrailerFromHinshi(int hinshi);

  bool bGetAttrSummary(uint8_t out[4]) const;
  uint8_t nSummaryByte() const;
  bool bCanAdd(const uint8_t* reading) const;
  void GetHinshiPresence(const uint8_t* reading, const DICWORDKEY& key, uint8_t presence[41],
                         int32_t* found, int32_t* status) const;

  // Runs an editing operation on word i with the total kept exact.
  template <typename F>
  auto EditWord(uint32_t i, F f) {
    total_ -= words_[i]->nGetSize();
    auto r = f(*words_[i]);
    total_ += words_[i]->nGetSize();
    return r;
  }

  // Removes word i (and its order-table value).
  void RemoveAt(uint32_t i);

 private:
  void AddCountBytes(uint32_t before, uint32_t after);
  std::unique_ptr<CDicWordRec> CopyOf(const CDicWordRec& w) const;
  bool bAppendNew(const DICWORDKEY& key, uint32_t serial, bool setSerial,
                  const CDicCommentList* comments, uint32_t* index);

  uint32_t total_ = 2;
  uint8_t flags_ = 0;
  std::vector<std::unique_ptr<CDicWordRec>> words_;
  std::unique_ptr<DICORDERTABLE> order_;
  uint8_t trailer_[6] = {};
  uint8_t tag_ = 0;
};

}  // namespace ovra::dic
