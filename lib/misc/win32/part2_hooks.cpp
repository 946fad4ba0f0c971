// The memory manager reads its settings at every process attach (so a changed VXCFG32.INI
// takes effect in the next process) and gives its address range back at detach.
#include "lib/misc/win32/part2_hooks.h"

#include "lib/misc/wmm_manager.h"

void VxMiscPart2Attach() { misc::ProcessWmm().SetSettings(misc::ReadWmmSettings()); }
void VxMiscPart2Detach() { misc::ProcessWmm().Shutdown(); }
