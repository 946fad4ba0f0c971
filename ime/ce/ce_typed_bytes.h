// Tests of the typed bytes that the typing, the cursor and the composition files share.
#pragma once

#include <cstdint>

namespace ovra::ce {

// The half-width voicing marks.
inline bool IsMark(uint8_t b) { return b == 0xDE || b == 0xDF; }
inline bool IsAsciiLetter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

}  // namespace ovra::ce
