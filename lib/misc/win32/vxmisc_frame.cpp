// VXMISC32.DLL: process attach and detach.
#include <windows.h>

#include "lib/misc/win32/part2_hooks.h"

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 units cross the library boundary");

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    VxMiscPart2Attach();
  } else if (reason == DLL_PROCESS_DETACH) {
    VxMiscPart2Detach();
  }
  return TRUE;
}
