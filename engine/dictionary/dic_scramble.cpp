/*
 * Scramble64 and Unscramble64 share one loop, Apply, which rotates each big-endian word left or
 * right by the same scheduled amount, so either call undoes the other.
 */
#include "engine/dictionary/dic_scramble.h"

#include "engine/dictionary/dic_byte_reader.h"

namespace ovra::dic {

namespace {

constexpr uint32_t kRotate[8] = {3, 7, 11, 5, 13, 1, 9, 15};

// k must stay within 1-15, as it does in kRotate; with k = 3, 0x8001 becomes 0x000C.
uint16_t Rotl(uint16_t v, uint32_t k) {
  return static_cast<uint16_t>((v << k) | (v >> (16 - k)));
}
uint16_t Rotr(uint16_t v, uint32_t k) {
  return static_cast<uint16_t>((v >> k) | (v << (16 - k)));
}

void Apply(uint8_t* data, size_t n, bool scramble) {
  for (size_t unit = 0; unit + 64 <= n; unit += 64) {
    for (uint32_t w = 0; w < 32; ++w) {
      uint8_t* p = data + unit + 2 * w;
      const uint16_t v = GetBE16(p);
      const uint32_t k = kRotate[w % 8];
      PutBE16(p, scramble ? Rotl(v, k) : Rotr(v, k));
    }
  }
}

}  // namespace

void Unscramble64(uint8_t* data, size_t n) { Apply(data, n, false); }
void Scramble64(uint8_t* data, size_t n) { Apply(data, n, true); }

}  // namespace ovra::dic
