// One check of a 16-bit count, which the string routines and the character conversions share.
#pragma once

namespace ovra::core {

// Counts are 16-bit signed inside the engines: anything that would read as zero or negative
// there is refused here too, so a corrupted length cannot turn into a huge move.
inline bool UsableCount(int count) { return count > 0 && count < 0x8000; }

}  // namespace ovra::core
