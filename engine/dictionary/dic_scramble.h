// The 64-byte unscrambler of the oldest dictionary generation's header and of the text table
// (segment 10) of current files. A unit is 32 big-endian 16-bit words in four groups of eight;
// each word is rotated by the amount of its place in its group:
//   place    0  1  2  3  4  5  6  7
//   rotate   3  7 11  5 13  1  9 15   (bits; unscrambling rotates right, scrambling left)
// This schedule is the format's own; whole units are processed in place, a shorter tail is left
// as it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::dic {

void Unscramble64(uint8_t* data, size_t n);
void Scramble64(uint8_t* data, size_t n);

}  // namespace ovra::dic
