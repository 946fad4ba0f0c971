// The one length of a NUL-ended reading for the set's search and the registration cache.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

// At most kMaxYomiBytes + 1 bytes are counted, so an unterminated reading shows as too long.
inline uint32_t YomiLen(const uint8_t* y) {
  uint32_t n = 0;
  if (y == nullptr) return 0;
  while (n <= kMaxYomiBytes && y[n] != 0) ++n;
  return n;
}

}  // namespace ovra::dic
