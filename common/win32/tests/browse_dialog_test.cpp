// The dictionary browse dialog under Windows: it opens in the nearest existing folder of the
// start path; a picture of it is kept in the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "common/win32/tests/window_picture.h"
#include "common/win32/util_browse.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"


namespace ovra::ut {
namespace {

// What the look at the file dialog found.
struct BrowseVisit {
  DWORD start;
  bool found;
  std::wstring folder;
} g_visit;

// Looks from a timer that the file dialog's own loop serves: the dialog is set up once it
// shows, and its picture is taken by the thread that paints it.
void CALLBACK VisitBrowse(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_visit.found) return;
  HWND dialog = FindWindowW(L"#32770", UtBrowseDicTitle());
  if (dialog == nullptr || !IsWindowVisible(dialog)) return;
  // The folder's list is a view the dialog makes once it browses to the folder.
  if (FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr) == nullptr &&
      GetTickCount() - g_visit.start < 10000) {
    return;
  }
  KillTimer(nullptr, id);
  g_visit.found = true;
  ovra::test::WaitUntilPainted(dialog);
  wchar_t path[MAX_PATH] = L"";
  SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
  g_visit.folder = path;
  ovra::test::SaveWindowPicture(dialog, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\browse_dic_dialog.bmp");
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}


TEST(BrowseDialogTest, OpensInTheNearestExistingFolderOfTheStartPath) {
  platform_test::TempDir dir;
  const std::u16string sub = dir.Path() + u"\\DIC";
  ASSERT_TRUE(platform::Ok(platform::CreateDirectories(sub)));
  // The file's own folder is gone: the dialog opens one level up.
  const std::string start = platform::cp932::FromUtf16(sub + u"\\GONE\\USER.DIC");

  g_visit = BrowseVisit{GetTickCount(), false, L""};
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, VisitBrowse);
  char out[261] = "";
  const bool chosen = bUtBrowseDicFile(nullptr, out, start.c_str());
  KillTimer(nullptr, timer);
  EXPECT_FALSE(chosen);  // cancelled
  ASSERT_TRUE(g_visit.found);
  const std::wstring folder = g_visit.folder;
  const std::u16string want = sub;
  std::wstring got = folder;
  if (!got.empty() && got.back() == L'\\') got.pop_back();
  EXPECT_EQ(CompareStringOrdinal(got.c_str(), -1, reinterpret_cast<const wchar_t*>(want.c_str()), -1, TRUE),
            CSTR_EQUAL)
      << platform::cp932::FromUtf16(std::u16string(got.begin(), got.end()));
}

}  // namespace
}  // namespace ovra::ut
