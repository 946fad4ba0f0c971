// Operations on the example items of a word's example area (the 0x80 group of usage examples
// and the 0x40 group of learned word pairs, formats in dic_item_buf.h).
//
// The word key of an example is a DICWORDKEY whose part of speech is the item's value byte
// (reading 1-32 bytes, written form 1-64 units). An example's "data" and "extra" are 3 bytes
// each, stored after the value byte.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

// One word of an example as the readers deliver it.
struct DICEXAMPLEWORD {
  uint8_t szYomi[33];
  char16_t szHyoki[65];
  uint8_t nValue;
};

// Learning-pass records handed to the pair learning (DICIME_LEARNPAIR and DICUT_LEARNPAIRADD).
// Clause snapshot, 220 bytes (snapshot 0 the clause before, 1 the learnt clause, 2 the clause
// after):
//   +0 flags word (bits 0-13 candidate id, 14-15 variant)  +4 reading length  +8 tail length
//   +12 reading (62 bytes)  +74 written form (65 UTF-16 units)  +204 attribute area (15 bytes;
//   its first six bytes hold attribute record bytes 9-14)  +219 unused
// Pair relation entry, 12 bytes (entry 0: snapshot 0 with 1, entry 1: snapshot 1 with 2):
//   +0 valid flag  +4 relation bits of the first word  +8 relation bits of the second word
struct DICPAIRSNAPSHOT {
  uint32_t nFlags;
  int32_t nYomiLen;
  int32_t nTailLen;
  uint8_t yomi[62];
  char16_t hyoki[65];
  uint8_t attr[15];
  uint8_t unused;
};
static_assert(sizeof(DICPAIRSNAPSHOT) == 220);
static_assert(offsetof(DICPAIRSNAPSHOT, yomi) == 12);
static_assert(offsetof(DICPAIRSNAPSHOT, hyoki) == 74);
static_assert(offsetof(DICPAIRSNAPSHOT, attr) == 204);

struct DICPAIRRELATION {
  int32_t nValid;
  uint32_t nFirst;
  uint32_t nSecond;
};
static_assert(sizeof(DICPAIRRELATION) == 12);

// Brings an example pair into its stored order: at the first difference between the keys
// (reading bytes, then written-form units, then the value) with x from key 1 and y from key 2,
// the keys and their 3-byte data are swapped when x > y and x - y is even, or x < y and y - x
// is odd. TRUE when swapped.
bool bOrderPair(DICWORDKEY* key1, DICWORDKEY* key2, uint8_t data1[3], uint8_t data2[3]);

// A one-item 0x80 group (flags byte, count 1, the item) in out (at most cap bytes); kind = key
// 1's value, partner = key 2. FALSE for a reading outside 1-32 bytes or a written form outside
// 1-64 units, or when cap is too small.
bool BuildExampleItem(const DICWORDKEY& key1, const DICWORDKEY& key2, const uint8_t data[3],
                      const uint8_t extra[3], uint8_t* out, uint32_t cap, uint32_t* written);
constexpr uint32_t kExampleItemMax = 2 + 1 + 1 + 32 + 1 + 128 + 1 + 6;

// Removes the example of key 1 with partner key 2 from the area's 0x80 group (matching kind,
// value, reading and written form). FALSE when absent or malformed; a group left empty loses
// its flag bit and count byte, and an area whose flags byte becomes 0 becomes empty.
bool bRemoveExample(CDicItemBuf* area, const DICWORDKEY& key1, const DICWORDKEY& key2,
                    const uint8_t data[3], const uint8_t extra[3]);

// From item position *pos of the view's 0x80 group on, the next item whose kind equals key 1's
// value; fills key 2, data and extra and advances *pos. FALSE at the end or on a malformed
// item. With the converter layout the items carry 4 bytes after the value (data gets the
// first two and a zero, extra the last two and a zero).
bool bNextExample(const DICITEMVIEW& view, uint32_t* pos, const DICWORDKEY& key1,
                  DICEXAMPLEWORD* key2, uint8_t data[3], uint8_t extra[3],
                  bool converterLayout = false);

// Adds the learned pairs of snapshot 0 (with relation entry 0) and snapshot 2 (with entry 1),
// each only when its relation is valid, to the area's 0x40 group with the given kind byte.
// TRUE when at least one word was added or merged.
bool bAddPairItems(CDicItemBuf* area, const DICPAIRSNAPSHOT& word0, const DICPAIRSNAPSHOT& word2,
                   const DICPAIRRELATION& rel0, const DICPAIRRELATION& rel1, uint8_t kind);

// Drops items from the end of the 0x40 group (its count byte at groupPos) until at least n
// bytes are freed. FALSE when the whole group frees less (nothing is then dropped).
bool bMakeRoom(CDicItemBuf* area, uint32_t groupPos, uint32_t n);

// Converts the older converter's example area (in bytes) into the current part-2 layout in out
// (at most 4,095 bytes); *outLen the bytes written. Returns *outLen.
constexpr uint32_t kRepackMax = 4095;
uint32_t nRepackOldExamples(uint8_t* out, uint32_t* outLen, const uint8_t* in, uint32_t inLen);

}  // namespace ovra::dic
