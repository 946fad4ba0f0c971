// One busy bit of the properties' limit words, for the option and mode commands alike.
#pragma once

#include <cstdint>

namespace ovra::ce {

// Limit word: low byte the largest value accepted, bit 0x100 refused while converting.
constexpr uint16_t kBusy = 0x100;

}  // namespace ovra::ce
