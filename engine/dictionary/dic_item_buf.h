// CDicItemBuf: the example area of a word record, a buffer of two parts. Part 1 is opaque and
// only copied. Part 2 is a flags byte followed by up to two item groups, each a count byte and
// its items:
//   0x80 group (flags bit 7): examples  - kind, r, reading (r), w, written form (w bytes, UTF-16
//                                         big-endian), 1 attribute byte, 6 extra bytes
//   0x40 group (flags bit 6): learned pairs - the same, but a 4-byte attribute, or 6 bytes when
//                                         bit 7 of its fourth byte is set
// The 0x80 group comes first. Groups never reach past byte 4,096 of the area.
//
// Encoded inside a word record (which parts are present is the record's flags byte B): with
// bit 0x80 a 7/14-bit part-1 length and the part-1 bytes; with 0x40 a 7/14-bit part-2 length
// and the part-2 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ovra::dic {

// A caller-owned window on item bytes (also the third record of the extended look-ups).
//   +0 bytes  +4 capacity  +8 part-1 length  +12 part-2 length
struct DICITEMVIEW {
  uint8_t* pBytes;
  uint32_t nCapacity;
  uint32_t nPart1;
  uint32_t nPart2;
};
static_assert(sizeof(void*) != 4 || sizeof(DICITEMVIEW) == 16);

constexpr uint8_t kExampleGroup = 0x80;
constexpr uint8_t kPairGroup = 0x40;
constexpr uint32_t kItemAreaLimit = 4096;  // groups never reach past this byte
constexpr uint32_t kMaxGroupItems = 253;   // items of a group after a merge

class CDicItemBuf {
 public:
  CDicItemBuf() = default;
  CDicItemBuf(const CDicItemBuf&) = delete;
  CDicItemBuf& operator=(const CDicItemBuf&) = delete;

  uint32_t nCapacity() const { return cap_; }
  uint32_t nPart1() const { return part1_; }
  uint32_t nPart2() const { return part2_; }
  bool bIsEmpty() const { return part1_ == 0 && part2_ == 0; }
  const uint8_t* pBytes() const { return bytes_.get(); }
  uint8_t* pBytes() { return bytes_.get(); }
  const uint8_t* pPart2() const { return bytes_.get() + part1_; }
  // A view on the buffer itself (capacity, both parts).
  DICITEMVIEW View();
  DICITEMVIEW View() const { return const_cast<CDicItemBuf*>(this)->View(); }

  // Empties both parts; 0 frees the bytes; a capacity below n is replaced by n new bytes.
  bool bReserve(uint32_t n);
  // Keeps the contents; grows the capacity to n when smaller.
  bool bGrow(uint32_t n);
  // Copies part 2 and, when asked, part 1 of another buffer into a fresh exact-size buffer.
  bool bCopyFrom(const CDicItemBuf& other, bool withPart1);
  // Empties the buffer, then: kind 0 copies both parts of the view; 0x80 or 0x40 keeps only
  // that group of the view (part 2 = the kind's flag and the group; nothing when the view lacks
  // it); 0xC0 copies only part 2; any other kind: error 0 and FALSE.
  bool bSetFrom(const DICITEMVIEW& view, uint8_t kind);
  // Copies both parts when they fit the view's capacity, else part 1 alone when it fits, else
  // nothing.
  void CopyTo(DICITEMVIEW* view) const;
  // Sets both lengths after the caller wrote bytes through pBytes() (each checked against the
  // capacity).
  bool bSetLengths(uint32_t part1, uint32_t part2);
  void Free();

  // Decodes the parts that flags (the word's flags byte B: 0x80 part 1, 0x40 part 2) announce.
  bool bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed, uint8_t flags);
  // Writes the encoded parts (the same flags); FALSE when cap is too small.
  bool bEncode(uint8_t* out, uint32_t cap, uint32_t* written, uint8_t flags) const;
  // Encoded size of the parts that flags announce (by default the non-empty parts).
  uint32_t nEncodedSize() const;
  uint32_t nEncodedSize(uint8_t flags) const;
  // 0x80 when part 1 is non-empty, | 0x40 when part 2 is.
  uint8_t nPresenceFlags() const;

  // Locates a group in a view's part 2: offset of its count byte from the view's start and its
  // length in bytes (count byte included); length 0 when the view lacks it. FALSE (length 0)
  // when the view is empty or a group runs past the view's part 2 or past byte 4,096.
  static bool nFindGroup(const DICITEMVIEW& view, uint8_t kind, uint32_t* offset,
                         uint32_t* length);
  // Position (from the buffer's start) of the group of the kind, or where it would go. FALSE,
  // with part 2 emptied, when the groups are malformed.
  bool bGroupPos(uint8_t kind, uint32_t* pos);
  bool bMergeGroup(const DICITEMVIEW& view, uint8_t kind, bool updateExtras);
  bool bTakePart1AndMerge(const CDicItemBuf& other, uint8_t kind, bool takePart1);

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t cap_ = 0;
  uint32_t part1_ = 0;
  uint32_t part2_ = 0;
};

// Size in bytes of the item that starts at p (at most n bytes), for a group of the given kind;
// 0 when the item is malformed or runs past n. With the converter layout, 0x80 items carry 4
// bytes after the attribute byte instead of 6.
uint32_t nItemSize(const uint8_t* p, uint32_t n, uint8_t groupKind, bool converterLayout = false);

// Attribute field size of a 0x40 item whose attribute starts at a (at least 4 bytes readable).
inline uint32_t nPairAttrSize(const uint8_t* a) { return (a[3] & 0x80) ? 6u : 4u; }

// The two attribute fields of 0x40 items overlap: the first four bytes share a bit, and either
// both have bit 7 of the fourth byte clear, or both have it set and bytes 5-6 share a bit.
bool bPairAttrOverlap(const uint8_t* a, const uint8_t* b);

}  // namespace ovra::dic
