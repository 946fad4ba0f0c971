// OVRA13SK.DLL: load, unload and the exports the module binds by their compiler-given names.
#include <windows.h>

#include "common/settings_view.h"
#include "tools/clickpalette/win32/sk_palette.h"

namespace {
HINSTANCE g_module = nullptr;
}

// The module resolves these by the names C++ gives them, so they are not extern "C".
HWND SK_OpenSoftkey(HWND owner, int sheetId) {
  return ovra::sk::OpenPalette(g_module, owner, sheetId);
}
void SK_CloseSoftkey(HWND palette) { ovra::sk::ClosePalette(palette); }
int SK_SetCurrentSheet(HWND palette, int sheetId) {
  return ovra::sk::SetPaletteSheet(palette, sheetId);
}
int SK_GetCurrentSheet(HWND palette) {
  return ovra::sk::GetPaletteSheet(palette);
}
HWND OpenSoftkeyPallete(HWND owner) { return SK_OpenSoftkey(owner, -1); }
void CloseSoftkeyPalette(HWND palette) { SK_CloseSoftkey(palette); }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      DisableThreadLibraryCalls(instance);
      // Without the module's block there is nothing to feed. The load is refused quietly: a
      // message box here would run under the loader lock of whatever application loads us.
      if (!ovra::OpenSettingsBlockView()) return FALSE;
      ovra::sk::RegisterPaletteClasses(instance);
      return TRUE;
    case DLL_PROCESS_DETACH:
      ovra::sk::UnregisterPaletteClasses(instance);
      ovra::CloseSettingsBlockView();
      return TRUE;
    default:
      return TRUE;
  }
}
