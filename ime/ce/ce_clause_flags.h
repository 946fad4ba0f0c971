// The flags of a clause of plain text, which the commit and the result set write alike.
#pragma once

#include <cstdint>

namespace ovra::ce {

constexpr uint32_t kPlain = 0x84000000u;

}  // namespace ovra::ce
