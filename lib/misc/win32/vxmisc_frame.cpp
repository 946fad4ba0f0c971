// VXMISC32.DLL: process attach and detach. Thread attach and detach do nothing.
#include <windows.h>

#include "lib/misc/win32/misc_frame.h"
#include "lib/misc/win32/part2_hooks.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ovra::misc::win32::Attach(instance);
    VxMiscPart2Attach();
    ovra::misc::win32::PostWatcher();
  } else if (reason == DLL_PROCESS_DETACH) {
    ovra::misc::win32::Detach();
    VxMiscPart2Detach();
  }
  return TRUE;
}
