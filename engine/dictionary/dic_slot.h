// The one range check of a set slot number, for the instance's two files that take slots.
#pragma once

#include "engine/dictionary/dic_param.h"

namespace ovra::dic {

inline bool bValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

}  // namespace ovra::dic
