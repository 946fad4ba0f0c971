// The dictionary browse dialog under Windows: it opens in the nearest existing folder of the
// start path; a picture of it is kept in the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>

#include <atomic>
#include <string>
#include <thread>

#include "common/win32/tests/window_picture.h"
#include "common/win32/util_browse.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"


namespace ovra::ut {
namespace {


TEST(BrowseDialogTest, OpensInTheNearestExistingFolderOfTheStartPath) {
  platform_test::TempDir dir;
  const std::u16string sub = dir.Path() + u"\\DIC";
  ASSERT_TRUE(platform::Ok(platform::CreateDirectories(sub)));
  // The file's own folder is gone: the dialog opens one level up.
  const std::string start = platform::cp932::FromUtf16(sub + u"\\GONE\\USER.DIC");

  std::atomic<bool> found{false};
  std::wstring folder;
  std::thread watcher([&] {
    for (int i = 0; i < 200 && !found; ++i) {
      HWND dialog = FindWindowW(L"#32770", UtBrowseDicTitle());
      if (dialog != nullptr) {
        Sleep(700);  // let it paint its list
        wchar_t path[MAX_PATH] = L"";
        SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
        folder = path;
        ovra::test::SaveWindowPicture(dialog, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\browse_dic_dialog.bmp");
        found = true;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      Sleep(50);
    }
  });
  char out[261] = "";
  const bool chosen = bUtBrowseDicFile(nullptr, out, start.c_str());
  watcher.join();
  EXPECT_FALSE(chosen);  // cancelled
  ASSERT_TRUE(found);
  const std::u16string want = sub;
  std::wstring got = folder;
  if (!got.empty() && got.back() == L'\\') got.pop_back();
  EXPECT_EQ(CompareStringOrdinal(got.c_str(), -1, reinterpret_cast<const wchar_t*>(want.c_str()), -1, TRUE),
            CSTR_EQUAL)
      << platform::cp932::FromUtf16(std::u16string(got.begin(), got.end()));
}

}  // namespace
}  // namespace ovra::ut
