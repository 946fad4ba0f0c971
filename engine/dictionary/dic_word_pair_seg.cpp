/*
 * Remembers relations between two words in one fixed-size area of packed entries, newest first.
 * Each pair is stored once, in sorted order, and its flag bits record which way round the caller
 * named the words. Queries, sets and clears all locate the entry through the same linear search,
 * then read or change its last two bytes. A new entry pushes the older ones towards the end, where
 * the oldest are lost. Real changes to the bits or entries raise dirty_.
 */
#include "engine/dictionary/dic_word_pair_seg.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

namespace {

constexpr uint32_t kAreaEnd = kLearnSegBytes;

// The bits that setting a relation sets, for the caller's order (p first in the call).
uint16_t SetBitsFor(int relation, bool pSortsFirst) {
  // Relation 1 also sets the bit of relation 2 for the same order: 0x50 is 0x40 plus 0x10. A query
  // for relation 2 therefore succeeds after setting relation 1, but not the reverse.
  if (relation == 1) return pSortsFirst ? 0x50 : 0xA0;
  if (relation == 2) return pSortsFirst ? 0x10 : 0x20;
  return 0;
}

uint16_t QueryBitFor(int relation, bool pSortsFirst) {
  if (relation == 1) return pSortsFirst ? 0x40 : 0x80;
  if (relation == 2) return pSortsFirst ? 0x10 : 0x20;
  return 0;
}

}  // namespace

bool CDicWordPairSeg::bReset() {
  // An area that already exists keeps its entries; only a new one gets the mark.
  if (data_ != nullptr) return true;
  if (!CDicSegment::bAlloc(kLearnSegBytes)) return false;
  data_[0] = kLearnSegMark;
  return true;
}

bool CDicWordPairSeg::bLoad(CDicFile* file, uint32_t offset, uint32_t /*size*/) {
  return bLoadMarked(file, offset, kLearnSegBytes, kLearnSegMark);
}

int32_t CDicWordPairSeg::Find(const char16_t* p, const char16_t* q, bool* pFirst) const {
  *pFirst = nCompareWide(p, q) <= 0;
  if (data_ == nullptr) return -1;
  const char16_t* first = *pFirst ? p : q;
  const char16_t* second = *pFirst ? q : p;
  const size_t a = WideLen(first);
  const size_t b = WideLen(second);
  // The length counts both words, the zero between them and the two flag bytes, but not itself.
  // Words of 2 and 3 units give 14, so an entry at 2 has its flags at 16 and the next entry starts
  // at 18.
  const size_t want = 2 * (a + b) + 4;
  uint32_t pos = 2;
  while (pos + 2 <= kAreaEnd) {
    const uint32_t len = GetLE16(data_.get() + pos);
    if (len == 0) break;
    if (static_cast<uint64_t>(pos) + 2 + len > kAreaEnd) break;  // cut off by the end
    if (len == want) {
      const uint8_t* e = data_.get() + pos + 2;
      bool same = true;
      for (size_t i = 0; i < a && same; ++i) same = GetBE16(e + 2 * i) == first[i];
      // Equal lengths do not prove an equal split: "ab" with "c" and "a" with "bc" both give 10,
      // and the position of the zero tells them apart.
      same = same && GetBE16(e + 2 * a) == 0;
      const uint8_t* s = e + 2 * a + 2;
      for (size_t i = 0; i < b && same; ++i) same = GetBE16(s + 2 * i) == second[i];
      if (same) return static_cast<int32_t>(pos);
    }
    pos += 2 + len;
  }
  return -1;
}

bool CDicWordPairSeg::bQuery(const char16_t* p, const char16_t* q, int relation) const {
  bool pf = false;
  const int32_t at = Find(p, q, &pf);
  if (at < 0) return false;
  const uint32_t len = GetLE16(data_.get() + at);
  const uint16_t bits = GetLE16(data_.get() + at + len);
  return (bits & QueryBitFor(relation, pf)) != 0;
}

bool CDicWordPairSeg::bSetBits(const char16_t* p, const char16_t* q, uint16_t bits,
                               bool lowByteOnly) {
  bool pf = false;
  const int32_t at = Find(p, q, &pf);
  if (data_ == nullptr) return false;
  if (at >= 0) {
    const uint32_t len = GetLE16(data_.get() + at);
    uint8_t* bp = data_.get() + at + len;
    const uint16_t old = GetLE16(bp);
    const uint16_t nw = lowByteOnly ? static_cast<uint16_t>(old | (bits & 0xFF))
                                    : static_cast<uint16_t>(old | bits);
    if (nw != old) {
      PutLE16(bp, nw);
      dirty_ = true;
    }
    return true;
  }
  const char16_t* first = pf ? p : q;
  const char16_t* second = pf ? q : p;
  const size_t a = WideLen(first);
  const size_t b = WideLen(second);
  const size_t len = 2 * (a + b) + 4;
  // This check also keeps the unsigned move size below from wrapping.
  if (len + 2 > kAreaEnd - 2) return true;  // too long to remember: nothing is stored
  const uint32_t entry = static_cast<uint32_t>(len + 2);
  // The move must come before the writes, since the new entry takes the place of the current first
  // one. An entry cut off at the end keeps its old length, which is how the search notices it.
  std::memmove(data_.get() + 2 + entry, data_.get() + 2, kAreaEnd - 2 - entry);
  uint8_t* e = data_.get() + 2;
  PutLE16(e, static_cast<uint16_t>(len));
  CopyWideToBig(e + 2, first, 2 * a);
  PutBE16(e + 2 + 2 * a, 0);
  CopyWideToBig(e + 4 + 2 * a, second, 2 * b);
  PutLE16(e + 4 + 2 * a + 2 * b, bits);
  dirty_ = true;
  return true;
}

bool CDicWordPairSeg::bSet(const char16_t* p, const char16_t* q, int relation) {
  if (relation != 1 && relation != 2) return false;
  const bool pf = nCompareWide(p, q) <= 0;
  return bSetBits(p, q, SetBitsFor(relation, pf), false);
}

bool CDicWordPairSeg::bSetAll(const char16_t* p, const char16_t* q) {
  // 0xF0 covers both relations in both orders, so any later query with relation 1 or 2 succeeds.
  return bSetBits(p, q, 0xF0, true);
}

bool CDicWordPairSeg::bClear(const char16_t* p, const char16_t* q, int relation) {
  bool pf = false;
  const int32_t at = Find(p, q, &pf);
  if (at < 0) return false;
  const uint32_t len = GetLE16(data_.get() + at);
  uint8_t* bp = data_.get() + at + len;
  const uint16_t old = GetLE16(bp);
  // Clearing relation 1 removes the relation 2 bit of that order too, while clearing relation 2
  // turns 0x50 into 0x40. The entry stays in place even when no bits remain.
  const uint16_t nw = static_cast<uint16_t>(old & ~SetBitsFor(relation, pf));
  if (nw != old) {
    PutLE16(bp, nw);
    dirty_ = true;
  }
  return true;
}

}  // namespace ovra::dic
