// The module's name for the one dual string of the suite (common/dual_string.h).
#pragma once

#include "common/dual_string.h"

namespace ovra::imm {

using ovra::CDualString;

}  // namespace ovra::imm
