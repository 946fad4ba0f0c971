// The in-use bit of handle and page entries, which the manager and its backup test alike.
#pragma once

#include <cstdint>

namespace misc {

constexpr uint32_t kInUse = 0x1;

}  // namespace misc
