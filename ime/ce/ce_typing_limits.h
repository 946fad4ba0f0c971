// The lengths of the typed keys and the reading, one pair for the files that type into them.
#pragma once

#include "ime/core/henkan_context.h"

namespace ovra::ce {

constexpr int kMaxReading = core::kMaxYomi;
constexpr int kMaxTyped = core::kMaxKeys;

}  // namespace ovra::ce
