// CDicAttr: the packed word attribute stored in dictionary files (2 to 14 bytes), its
// conversions to and from the 15-byte attribute record (R0-R14, the first 15 bytes of the
// conversion engine's WORDATTR) and the part-of-speech number (Hinshi 1-41), and the tests the
// engine makes on attributes.
//
// Stored form: byte 0 presence, byte 1 code, then only when present and in this order:
//   0x80 sub-code (1)  0x40 exclusion (1)  0x20 group (2)  0x10 group (3)  0x08 group (3, the
//   third byte always 0)  0x04 group (1)  0x02 sub-kind (1, a value 1-7)
// Bit 0x01 of the presence byte is never set.
//
// One packed attribute may stand for several parts of speech (codes 2, 17 and 100); the
// exclusion byte switches single ones off without deleting the word. "apply" flags below ask for
// exclusions to be honoured.
#pragma once

#include <cstdint>

namespace ovra::dic {

class CDicAttr {
 public:
  static constexpr uint32_t kMaxSize = 14;

  // Presence bits.
  static constexpr uint8_t kSubCode = 0x80;
  static constexpr uint8_t kExclusion = 0x40;
  static constexpr uint8_t kGroup20 = 0x20;
  static constexpr uint8_t kGroup10 = 0x10;
  static constexpr uint8_t kGroup08 = 0x08;
  static constexpr uint8_t kGroup04 = 0x04;
  static constexpr uint8_t kSubKind = 0x02;

  CDicAttr() { Clear(); }
  void Clear();

  // Decodes the stored form from at most n bytes; FALSE (and cleared) when n is 0, shorter
  // than the size the presence byte announces, or the presence byte has bit 0x01 set.
  bool bUnpack(const uint8_t* bytes, uint32_t n);
  // Writes the stored form; FALSE when empty or cap is below the size.
  bool bPack(uint8_t* out, uint32_t cap) const;

  bool bFromAttrRecord(const uint8_t rec[15]);
  bool bToAttrRecord(uint8_t rec[15], bool applyExclusions) const;
  bool bFromHinshi(int hinshi);

  uint32_t nGetSize() const { return size_; }
  bool bIsEmpty() const { return size_ == 0; }
  int nCountHinshi(bool applyExclusions) const;
  int nGetHinshi(int n, bool applyExclusions) const;
  bool bSameHinshi(const CDicAttr& other, bool applyExclusions) const;
  bool bCovers(const CDicAttr& other, bool applyExclusions) const;
  bool ExcludeHinshi(int hinshi);
  bool bSetSubKind(int value);
  int nGetSubKind() const;
  bool bIsReplaceable() const;
  bool bHasMarks() const;
  void DropGroups();

  // Raw fields (tests and the set layer read them).
  uint8_t nPresence() const { return presence_; }
  uint8_t nCode() const { return code_; }
  uint8_t nSubCode() const { return subCode_; }
  uint8_t nExclusion() const { return exclusion_; }
  bool bHas(uint8_t bit) const { return (presence_ & bit) != 0; }

  bool operator==(const CDicAttr& o) const;
  bool operator!=(const CDicAttr& o) const { return !(*this == o); }

 private:
  // The code and sub-code with exclusions applied (as bSameHinshi compares them).
  void EffectiveCode(bool applyExclusions, int* code, int* subCode, bool* hasSub) const;

  uint32_t size_;
  uint8_t presence_;
  uint8_t code_;
  uint8_t subCode_;
  uint8_t exclusion_;
  uint8_t g20_[2];
  uint8_t g10_[3];
  uint8_t g08_[3];
  uint8_t g04_;
  uint8_t subKind_;
};

// Part-of-speech names (Shift-JIS, as the resource table holds them); null outside 1-41.
const char* HinshiNameSjis(int hinshi);

}  // namespace ovra::dic
