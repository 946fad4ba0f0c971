// ovra13hw.dll: load, unload and the four exports. The load itself does no more than keep the
// instance: starting the recogniser and talking to it wait for the first HW_Open, away from the
// loader lock of whatever application loads us.
#include <windows.h>

#include "tools/handwriting/win32/palette/hw_library.h"

extern "C" {
int HW_Close(HWND palette, int how) { return hw::HwClose(palette, how); }
int HW_GetForm(HWND palette) { return hw::HwGetForm(palette); }
BOOL HW_IsOpen(HWND palette) { return hw::HwIsOpen(palette); }
HWND HW_Open(HWND ui, HWND owner, int form, int userRequest) {
  return hw::HwOpen(ui, owner, form, userRequest);
}
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    hw::HwLibraryLoaded(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Freed by the module: let the recogniser and the kanji library go. At process end the
    // system takes everything back and other libraries may already be gone.
    hw::HwLibraryUnloaded();
  }
  return TRUE;
}
