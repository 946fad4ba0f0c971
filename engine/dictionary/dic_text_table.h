// CDicTextTable: the text table of a dictionary's segment 10 (handed over unscrambled by the file
// classes). All numbers big-endian:
//   0 total size T  4 format word (high byte 0x0D)  6 second word (kept)  8 offset of the text
//   area from the table start  12 first code F (nonzero)  14 last code L (> F)
//   16 per code F..L: the index (UTF-16 units into the text area) of its first text; the entry
//      of the following code ends it
//   text area: per code, pairs of zero-terminated big-endian UTF-16 texts.
// Every offset and index is checked against T and the bytes given before it is used.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

class CDicTextTable {
 public:
  CDicTextTable() = default;

  // Copies the table into a buffer of (T / 1,024 + 1) x 1,024 bytes (zero beyond T). FALSE for
  // a format word other than 0x0Dxx, F of 0, F not below L, or a table whose size, index entries
  // or text area do not fit the n bytes given.
  bool bLoad(const uint8_t* table, uint32_t n);
  // The n-th (from 1) pair of texts of a code: pointers into the loaded table.
  bool bGetPair(DICTEXTPAIR* out, uint32_t code, uint32_t n) const;
  bool bIsLoaded() const { return loaded_; }
  void Unload();

  uint16_t nFormat() const { return format_; }
  uint16_t nSecond() const { return second_; }
  uint16_t nFirstCode() const { return first_; }
  uint16_t nLastCode() const { return last_; }

 private:
  std::unique_ptr<uint8_t[]> buf_;
  uint32_t total_ = 0;
  uint32_t textOffset_ = 0;
  uint16_t format_ = 0;
  uint16_t second_ = 0;
  uint16_t first_ = 0;
  uint16_t last_ = 0;
  bool loaded_ = false;
};

}  // namespace ovra::dic
