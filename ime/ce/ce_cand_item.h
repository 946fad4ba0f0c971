// One copy of a candidate item out of the context's list, for the list and its commands alike.
#pragma once

#include <cstddef>
#include <cstring>

#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

inline core::CANDITEM ItemAt(const core::CHenkanContext& c, int i) {
  core::CANDITEM item;
  std::memcpy(&item, c.pCandList + size_t(i) * core::kCandItemBytes, sizeof(item));
  return item;
}

}  // namespace ovra::ce
