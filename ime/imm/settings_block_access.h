// The process's settings block (null while it is not open), for the layer's files that read it.
#pragma once

#include "common/settings_block.h"
#include "ime/imm/settings_host.h"

namespace ovra::imm {

inline SETTINGSBLOCK* Block() { return ProcessSettings().Block(); }

}  // namespace ovra::imm
