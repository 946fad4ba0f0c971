// CDicWordPairSeg: segment 3 of a user dictionary, the word-pair area (1,024 bytes) that
// remembers in which order and relation two written forms were used together.
//
// Layout: byte 0 = 100 (format mark), byte 1 = 0, then entries from offset 2, newest first, up
// to byte 1,024; a length of 0 ends the list. Entry:
//   2        length L, little-endian: 2 * (a + b) + 4 (a, b: characters of the two forms)
//   2a + 2   the form that sorts first, big-endian UTF-16 with its zero terminator
//   2b       the other form, big-endian UTF-16, no terminator
//   2        relation bits, little-endian (0x40/0x10 relation 1/2 with the first form first,
//            0x80/0x20 with the second form first)
// An entry occupies L + 2 bytes.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kLearnSegBytes = 1024;
constexpr uint8_t kLearnSegMark = 100;

class CDicWordPairSeg : public CDicSegment {
 public:
  // Reads 1,024 bytes whatever the size; another mark than 100 gives an empty, dirty area.
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  // The empty area when no buffer is held.
  bool bReset() override;

  bool bQuery(const char16_t* p, const char16_t* q, int relation) const;
  bool bSet(const char16_t* p, const char16_t* q, int relation);
  bool bSetAll(const char16_t* p, const char16_t* q);
  bool bClear(const char16_t* p, const char16_t* q, int relation);

 private:
  // Offset of the newest entry for the pair, -1 when none; *pFirst tells whether p sorts first.
  int32_t Find(const char16_t* p, const char16_t* q, bool* pFirst) const;
  bool bSetBits(const char16_t* p, const char16_t* q, uint16_t bits, bool lowByteOnly);
};

}  // namespace ovra::dic
