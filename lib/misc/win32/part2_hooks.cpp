// Placeholders until the memory manager arrives with the second half of the library.
#include "lib/misc/win32/part2_hooks.h"

void VxMiscPart2Attach() {}
void VxMiscPart2Detach() {}
