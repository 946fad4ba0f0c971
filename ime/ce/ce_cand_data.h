// The candidate data that the candidate commands (822, 824) write into the caller's three
// buffers, and the most they write. The engine stops at these maxima and every caller sizes its
// buffers by them, so this header is the one place both sides take them from: a caller with a
// smaller number of its own would have the engine write past its buffers, and a caller that
// stopped short of them would cut a long list.
//
//   +292 texts    UTF-16, the candidates one after another, no separators or terminator;
//                 at most kCandDataMaxUnits units in all, cut only at a whole candidate
//   +296 lengths  one byte per candidate written: its length in units (at most
//                 kCandDataMaxItemUnits, so a byte above it never comes from the engine)
//   +300 kinds    one byte per candidate written: its kind byte
//   +260          the units written; +262 the whole count (which may exceed what was written)
#pragma once

#include <cstdint>

#include "ime/core/cand_records.h"

namespace ovra::ce {

// Candidates whose bytes are written: the candidate list never holds more.
constexpr int kCandDataMaxItems = int(core::kItemMaxCount);
// UTF-16 units of candidate text written, all candidates together.
constexpr int kCandDataMaxUnits = 4096;
// Units of one candidate's text.
constexpr int kCandDataMaxItemUnits = 100;

static_assert(kCandDataMaxItems == 500);
static_assert(kCandDataMaxUnits <= INT16_MAX, "the units written are answered in a 16-bit word");
static_assert(kCandDataMaxItemUnits < 0xFF, "a length byte of 0xFF marks a candidate not written");
static_assert(core::kItemMaxChars <= kCandDataMaxItemUnits);

}  // namespace ovra::ce
