// Costs of dictionary words across readings (how common a word is in general Japanese), for
// weighing two segmentations that cover the same reading equally well. The table is generated
// at build time from the system dictionary's word list (data/sysdic/gen_cost_table.py).
#pragma once

#include <cstdint>

namespace ovra::core {

constexpr int kWordCostUnknown = -1;

// The cost class of the well-known places of the word list (奈良 112, 水戸 and 博多 143): a place
// as common as that is named as often as a common word; a rarer place name is as likely a
// stretch of kana read as a name by chance.
constexpr int kWellKnownPlaceClass = 147;

// The cost class 0 (most common) .. 254 of the word with this reading and written form, or
// kWordCostUnknown when the table does not hold it (or the build has no table).
int WordCost(const uint8_t* yomi, int yomiLen, const char16_t* hyoki, int units);

// The table's hash of a reading and written form (FNV-1a over the reading bytes, a zero byte
// and the written form's UTF-16 units as little-endian bytes).
uint32_t WordCostKey(const uint8_t* yomi, int yomiLen, const char16_t* hyoki, int units);

// Tests of the rules that weigh costs set their own costs here (null: the generated table).
using WordCostSource = int (*)(const uint8_t* yomi, int yomiLen, const char16_t* hyoki, int units);
void SetWordCostSource(WordCostSource source);

}  // namespace ovra::core
