// OVRA13RG.DLL, our stand-in for the outside quick word-registration library: the module loads it
// for one call (ImeConfigure with IME_CONFIG_REGISTERWORD, the escape of its quick registration)
// and frees it afterwards. Its one entry shows the registration dialog over the caller's window.
#include <windows.h>

#include "outside/ovra13rg/quick_reg.h"
#include "outside/ovra13rg/win32/quick_reg_dlg.h"

namespace {
HINSTANCE g_instance = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// Owner window, input context (unused: the words go to the input method of the calling thread's
// keyboard layout), the word (UTF-16) or null, the reading (Shift-JIS) or null, and the module's
// old-host flag (unused). 1 when a word was registered, 0 when the user cancelled or the dialog
// could not run.
extern "C" int WINAPI QuickRegWord(HWND owner, void* himc, const char16_t* word,
                                   const char* reading, int oldHost) {
  (void)himc;
  (void)oldHost;
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  ovra::quickreg::CImmQuickRegTarget target(GetKeyboardLayout(0), g_instance);
  ovra::quickreg::CQuickRegDialog dialog(&target, ovra::quickreg::WordFromModule(word),
                                         ovra::quickreg::ReadingFromModule(reading));
  const INT_PTR result =
      dialog.DoModal(g_instance, MAKEINTRESOURCEW(ovra::quickreg::IDD_QUICKREG), owner);
  return result == IDOK ? 1 : 0;
}
