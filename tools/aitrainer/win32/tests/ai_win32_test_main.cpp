// The trainer's windows on the shared display: common controls on (the running dialog's clip),
// pictures into the build's screenshots.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_ANIMATE_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  CreateDirectoryW(OVRA_SCREENSHOT_DIR, nullptr);
  // Right after the display's server starts, the first windows of a process are sometimes
  // refused for a moment: wait until a window can be made before the dialogs are tried.
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 5000;) {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe) {
      DestroyWindow(probe);
      break;
    }
    Sleep(5);  // nothing to wait on: the server takes the window once it is ready
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
