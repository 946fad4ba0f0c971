// Records of the candidate side of the conversion engine: the items of a clause's candidate list
// (kept in the context and read by the engine instance when it shows the list), the entries and
// slots of the search-result cache, the index of an entry's data sections, and the result records
// of the segment-pair pass. The list items are read by position outside the core, and the cache
// lives in one fixed work block, so every layout is fixed here with its byte map.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::core {

// ---------------------------------------------------------------------------------------------
// CANDITEM (57 bytes, packed): one candidate of a clause's candidate list.
//   0  written length (bytes)          1  uncovered length (reading bytes after the covered part)
//   2  flags (u32)                     6  attributes (16)
//   22 class byte                      23 inflection length
//   24 reading surplus                 25 special byte
//   26 extra length (bytes)            27 second text length (characters)
//   28 result byte                     29 relation bytes (18)
//   47 text offset (u16)               49 score (u32)
//   53 note index 1 (u16)              55 note index 2 (u16)
// The item's texts lie one after the other in the context's text buffer from its text offset:
// the written form, the extra text, the second text (notes, lines separated by a line feed).
#pragma pack(push, 1)
struct CANDITEM {
  uint8_t writtenBytes;
  uint8_t uncovered;
  uint32_t flags;
  uint8_t attr[16];
  uint8_t classByte;
  uint8_t inflLen;
  uint8_t surplus;
  uint8_t special;
  uint8_t extraLen;
  uint8_t secondLen;
  uint8_t resultByte;
  uint8_t relation[18];
  uint16_t textOffset;
  uint32_t score;
  uint16_t note1;
  uint16_t note2;
};
#pragma pack(pop)
static_assert(sizeof(CANDITEM) == 57);
static_assert(offsetof(CANDITEM, flags) == 2);
static_assert(offsetof(CANDITEM, attr) == 6);
static_assert(offsetof(CANDITEM, classByte) == 22);
static_assert(offsetof(CANDITEM, extraLen) == 26);
static_assert(offsetof(CANDITEM, relation) == 29);
static_assert(offsetof(CANDITEM, textOffset) == 47);
static_assert(offsetof(CANDITEM, score) == 49);
static_assert(offsetof(CANDITEM, note2) == 55);

// Item flags of the list.
constexpr uint32_t kItemAlternative = 0x01000000u;  // shown with the item before it
constexpr uint32_t kItemPlain = 0x08000000u;        // not a dictionary word
constexpr uint32_t kItemNoted = 0x00800000u;        // carries a replacement note
constexpr uint32_t kItemMaxCount = 500;
constexpr int kItemMaxChars = 80;  // a candidate's written form with its uncovered kana

// ---------------------------------------------------------------------------------------------
// CANDENTRY (54 bytes, packed): one dictionary candidate of a cached search.
//   0  has data (i16; -1 terminator)   2  candidate id
//   6  grammar block start             10 link block start
//   14 relation codes start            18 extra data start
//   22 written form start              26 written length (units)
//   30 dictionary code length          34 extra length
//   38 word attributes (16)
// The five starts are offsets into the memory the entry's text lies in (the scratch text while a
// search runs, the text pool once stored); they are never 0 for a present section, because each
// result's text begins after two spare bytes.
#pragma pack(push, 1)
struct CANDENTRY {
  int16_t hasData;
  uint32_t candId;
  uint32_t grammarStart;
  uint32_t linkStart;
  uint32_t codesStart;
  uint32_t extraStart;
  uint32_t writtenStart;
  uint32_t writtenLen;
  uint32_t dicCodeLen;
  uint32_t extraLen;
  uint8_t attr[16];
};
#pragma pack(pop)
static_assert(sizeof(CANDENTRY) == 54);
static_assert(offsetof(CANDENTRY, candId) == 2);
static_assert(offsetof(CANDENTRY, writtenStart) == 22);
static_assert(offsetof(CANDENTRY, attr) == 38);

// CANDCACHESLOT (96 bytes): one cached search.
//   0 text start (i32, -1 none)  4 first entry (i16, -1 none)  6 reading key (61)
//   67 condition key (16)  84 candidate id  88 extra  90 mode  92 lock count
struct CANDCACHESLOT {
  int32_t textStart;
  int16_t firstEntry;
  uint8_t yomiKey[61];
  uint8_t condKey[16];
  uint32_t candId;
  uint16_t extra;
  int16_t mode;
  uint16_t lockCount;
};
static_assert(sizeof(CANDCACHESLOT) == 96);
static_assert(offsetof(CANDCACHESLOT, condKey) == 67);
static_assert(offsetof(CANDCACHESLOT, candId) == 84);
static_assert(offsetof(CANDCACHESLOT, lockCount) == 92);

// The candidate work block: cache slots, the shared entry table, the text pool, and the scratch
// entries and text of a search in progress.
constexpr int kCacheSlots = 8;
constexpr int kCacheEntries = 128;
constexpr int kCachePoolBytes = 8192;
constexpr int kSearchMaxEntries = 31;   // entries of one search, before its terminator
constexpr int kSearchTextBytes = 4094;  // text bytes of one search after the two spare bytes
constexpr int kBlockSlots = 0;
constexpr int kBlockEntries = 768;
constexpr int kBlockPool = 7680;
constexpr int kBlockScratchEntries = 15872;
constexpr int kBlockScratchText = 17600;
constexpr int kCandBlockBytes = 21696;
static_assert(kBlockEntries == kCacheSlots * int(sizeof(CANDCACHESLOT)));
static_assert(kBlockPool == kBlockEntries + kCacheEntries * int(sizeof(CANDENTRY)));
static_assert(kBlockScratchEntries == kBlockPool + kCachePoolBytes);
static_assert(kBlockScratchText == kBlockScratchEntries + 32 * int(sizeof(CANDENTRY)));
static_assert(kCandBlockBytes == kBlockScratchText + 4096);

// ---------------------------------------------------------------------------------------------
// SECTIONINDEX (34 bytes): pool offsets of the data sections of one candidate entry, 0 when a
// section is absent: the thirteen grammar-block sections (F1 bits 7-0, F2 bits 7-3), the last
// grammar section (F2 bit 2), the two partner-word lists of the link block, the relation codes.
// A section is indexed only when it lies whole inside its block (a list with all its items), so
// the rules that read an indexed section stay inside the pool without checking again.
namespace sec {
constexpr int kF1Key7 = 0, kF1List6 = 1, kF1Key5 = 2, kF1List4 = 3, kF1Key3 = 4, kF1List2 = 5, kF1Key1 = 6,
              kF1List0 = 7, kF2Key7 = 8, kF2List6 = 9, kF2List5 = 10, kF2List4 = 11, kF2List3 = 12,
              kLast = 13, kPartner1 = 14, kPartner2 = 15, kCodes = 16;
constexpr int kCount = 17;
}  // namespace sec
struct SECTIONINDEX {
  uint16_t at[sec::kCount];
};
static_assert(sizeof(SECTIONINDEX) == 34);

// ---------------------------------------------------------------------------------------------
// Result record of the segment-pair pass (368 bytes), one per side kind 0-3:
//   0 state  2 first strength  4 second  6 third  8 fourth  10 segment mark
//   14 candidate id  18 written form (82 units)  182 code length  186 codes (12)
//   198 extra length  202 extra (20)  222 attributes (16)  238 partner written form (65 units)
// The alternative record (358 bytes) has the layout of a result record from its segment field on.
// The segment a record names is a pointer into the engine's segment tables; the engine keeps it
// beside the record (it never leaves the engine), and the record itself only marks that one is
// set, so the layout is the same whatever the pointer size.
#pragma pack(push, 1)
struct PAIRRESULT {
  uint16_t state;
  uint16_t strength[4];
  int32_t segMark;
  uint32_t candId;
  char16_t written[82];
  uint32_t codeLen;
  uint8_t codes[12];
  uint32_t extraLen;
  uint8_t extra[20];
  uint8_t attr[16];
  char16_t partner[65];
};
#pragma pack(pop)
static_assert(sizeof(PAIRRESULT) == 368);
static_assert(offsetof(PAIRRESULT, segMark) == 10);
static_assert(offsetof(PAIRRESULT, candId) == 14);
static_assert(offsetof(PAIRRESULT, written) == 18);
static_assert(offsetof(PAIRRESULT, codeLen) == 182);
static_assert(offsetof(PAIRRESULT, extraLen) == 198);
static_assert(offsetof(PAIRRESULT, attr) == 222);
static_assert(offsetof(PAIRRESULT, partner) == 238);
constexpr int kPairAltBytes = 368 - 10;
static_assert(kPairAltBytes == 358);

}  // namespace ovra::core
