/*
 * Finds a word's cost by hashing its reading and written form and searching a constant table that
 * is split into buckets by the hash's high 16 bits. A source installed with SetWordCostSource
 * answers instead, before the argument checks.
 */
#include "ime/core/word_cost.h"

#include <algorithm>

namespace ovra::core {

extern const uint32_t kWordCostCount;
extern const uint32_t kWordCostBucketStarts[];  // 65,537 starts, by the key's high 16 bits
extern const uint16_t kWordCostLowKeys[];        // the keys' low 16 bits, sorted in each bucket
extern const uint8_t kWordCostValues[];

namespace {
WordCostSource g_source = nullptr;
}  // namespace

void SetWordCostSource(WordCostSource source) { g_source = source; }

uint32_t WordCostKey(const uint8_t* yomi, int yomiLen, const char16_t* hyoki, int units) {
  uint32_t h = 0x811C9DC5u;
  auto mix = [&h](uint8_t b) {
    h ^= b;
    h *= 0x01000193u;
  };
  for (int i = 0; i < yomiLen; ++i) mix(yomi[i]);
  mix(0);
  for (int i = 0; i < units; ++i) {
    mix(uint8_t(hyoki[i] & 0xFF));
    mix(uint8_t(hyoki[i] >> 8));
  }
  return h;
}

int WordCost(const uint8_t* yomi, int yomiLen, const char16_t* hyoki, int units) {
  if (g_source != nullptr) return g_source(yomi, yomiLen, hyoki, units);
  // The count test guards the bucket read below: an empty table has a single start, and bucket + 1
  // would run past it.
  if (!yomi || !hyoki || yomiLen <= 0 || units <= 0 || kWordCostCount == 0) return kWordCostUnknown;
  const uint32_t key = WordCostKey(yomi, yomiLen, hyoki, units);
  const uint32_t bucket = key >> 16;
  const uint16_t low = uint16_t(key & 0xFFFF);
  const uint16_t* first = kWordCostLowKeys + kWordCostBucketStarts[bucket];
  const uint16_t* last = kWordCostLowKeys + kWordCostBucketStarts[bucket + 1];
  const uint16_t* it = std::lower_bound(first, last, low);
  if (it == last || *it != low) return kWordCostUnknown;
  // The offset counts from the start of the whole low-key array, not of the bucket, because the
  // values lie in the same order.
  return kWordCostValues[it - kWordCostLowKeys];
}

}  // namespace ovra::core
