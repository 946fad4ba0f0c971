// The stored form of a word list (the engine's deleted-candidate list): a 1,024-byte image of
// records from offset 0, each a big-endian length L = 2n + 4, n big-endian non-zero UTF-16
// units (1 <= n <= 64) and a zero terminator, ended by a zero length word; the bytes after the
// chain are zero. Saved images are scrambled byte by byte with one fixed key, the same for
// every file and both directions. The history file carries one such image, and the engine's
// list loads and saves through these, so both sides agree on the key.
#pragma once

#include <cstdint>

namespace ovra {

constexpr int kYomiImageSize = 1024;
constexpr int kYomiMaxUnits = 64;
constexpr uint8_t kYomiImageKey = 0xA7;

// Whether the chain from offset 0 is made of valid records and ends cleanly (a zero length
// word, or the image's end).
bool YomiImageChainValid(const uint8_t* image);

// XORs every byte with kYomiImageKey (its own inverse).
void ScrambleYomiImage(uint8_t* image);

}  // namespace ovra
