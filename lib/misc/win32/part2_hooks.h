// What the second half of the library does at process attach (the memory manager's settings)
// and detach (its shutdown); called by the frame's DllMain.
#pragma once

void VxMiscPart2Attach();
void VxMiscPart2Detach();
