// The companions' one way to reach the shared settings block: map the block the input-method
// module made, never make one. The mapping is opened under the block's mutex (so it cannot meet
// a half-made block) through the per-user name variants, and kept for the process's life.
#pragma once

#include <string>

#include "common/settings_block.h"

namespace ovra {

// The mapped block, or null when no process has made it (the module is unavailable then). A
// second call while mapped gives the same view.
SETTINGSBLOCK* OpenSettingsBlockView();
// Unmaps the block and forgets it; nothing happens when it is not mapped.
void CloseSettingsBlockView();
// The view while mapped, else null.
SETTINGSBLOCK* SettingsBlockView();

// The same over other names, for tests that must not meet a real block.
SETTINGSBLOCK* OpenSettingsBlockViewNamed(const std::u16string& mapping,
                                          const std::u16string& mutex);

}  // namespace ovra
