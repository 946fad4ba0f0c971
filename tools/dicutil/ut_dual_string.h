// The dual string the utility passes between its layers: the module's own CDualString (one
// class for every deliverable), held here under the utility's name.
#pragma once

#include "ime/imm/dual_string.h"

namespace ovra::dicutil {

using CDualString = ovra::imm::CDualString;

}  // namespace ovra::dicutil
