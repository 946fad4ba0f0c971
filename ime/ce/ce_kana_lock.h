// The requests of CeRequestKanaLock, made alike by the mode commands and the key functions.
#pragma once

#include <cstdint>

namespace ovra::ce {

constexpr uint16_t kLockOn = 16;
constexpr uint16_t kLockOff = 32;

}  // namespace ovra::ce
