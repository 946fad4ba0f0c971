// The module's name for the analysis request block (common/morph_req.h).
#pragma once

#include "common/morph_req.h"

namespace ovra::imm {

using ovra::kMorphMaxUnits;
using ovra::MORPHREQ;

}  // namespace ovra::imm
