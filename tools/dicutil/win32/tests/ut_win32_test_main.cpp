// The dictionary utility's windows on the shared display: common controls on, the Japanese
// string table of the test program, pictures into the build's screenshots.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "tools/dicutil/win32/tests/ut_test_driver.h"

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  CreateDirectoryW(OVRA_SCREENSHOT_DIR, nullptr);
  ut_test::RegisterEditClass();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
