// Colour rules of the text contexts.
#pragma once

#include <cstdint>

namespace ovra::text {

// The pure colour (black, white, the two greys, or one of the six bright or dark hues) that
// stands nearest to a COLORREF on a device of `levels` colours.
uint32_t NearestPureColor(int levels, uint32_t colour);

}  // namespace ovra::text
