// The dual string the utility passes between its layers: the suite's one CDualString
// (common/dual_string.h), under the utility's namespace.
#pragma once

#include "common/dual_string.h"

namespace ovra::dicutil {

using CDualString = ovra::CDualString;

}  // namespace ovra::dicutil
