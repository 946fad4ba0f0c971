// ROMAJITBL: the romaji table image (9,192 bytes), kept in the settings block for the current
// style and in the engine's shared key tables, and exchanged between them.
//   +0    entry count (0-550)          +4   flag word (0x1 fill with the built-in table when
//                                           empty, 0x2 keys folded to lower case,
//                                           0x1000000 results hold extra-kana codes)
//   +8    96 index words (one per first key unit 0x20-0x7F: first entry << 16 | count)
//   +392  550 entries of 4 bytes: 16-bit text offset (units), key length, result length
//   +2592 text area: 3,300 UTF-16 units, per entry its key units then its result units
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra {

constexpr int kRomajiMaxEntries = 550;
constexpr int kRomajiTextUnits = 3300;
constexpr int kRomajiIndexWords = 96;

#pragma pack(push, 1)
struct ROMAJIENTRY {
  uint16_t textOffset;
  uint8_t keyLen;
  uint8_t resultLen;
};

struct ROMAJITBL {
  uint32_t count;
  uint32_t flags;
  uint32_t index[kRomajiIndexWords];
  ROMAJIENTRY entries[kRomajiMaxEntries];
  uint16_t text[kRomajiTextUnits];
};
#pragma pack(pop)
static_assert(sizeof(ROMAJIENTRY) == 4);
static_assert(sizeof(ROMAJITBL) == 9192);
static_assert(offsetof(ROMAJITBL, flags) == 4);
static_assert(offsetof(ROMAJITBL, index) == 8);
static_assert(offsetof(ROMAJITBL, entries) == 392);
static_assert(offsetof(ROMAJITBL, text) == 2592);

// The index words of an image's entries: for each first unit 0x20-0x7F, the first entry whose
// key starts with it (or where one would go) and how many do.
// The order of romaji keys (UTF-16 units): -1, 0 or 1; a key is a prefix of another when the
// other begins with all of its units.
int RomajiKeyCompare(const uint16_t* a, int an, const uint16_t* b, int bn);
bool RomajiKeyIsPrefix(const uint16_t* a, int an, const uint16_t* b, int bn);

void ComputeRomajiIndex(const ROMAJITBL& image, uint32_t index[kRomajiIndexWords]);
// The one check of a romaji table image, for the engine that binds or loads one and for the
// style loader that reads one from a user's file: at most 550 entries, keys of 1-4 units and
// results of at most 6, texts laid end to end from 0 within the text area, keys sorted unit by
// unit and prefix-free (an incremental match relies on both), and the index words as the
// entries give them.
bool RomajiImageValid(const ROMAJITBL& image);

// One row of the key assignment (FKEYASSIGNDATA form): four engine key codes (0xFFFF = empty
// slot) and the key function they run.
struct KEYASSIGNROW {
  uint16_t keys[4];
  uint16_t func;
};
static_assert(sizeof(KEYASSIGNROW) == 10);

constexpr int kKeyRowSets = 16;
constexpr int kMaxKeyRows = 800;

}  // namespace ovra
