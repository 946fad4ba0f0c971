#include "lib/misc/win32/fl_disk_win32.h"

#include <string>

#include <gtest/gtest.h>

#include "lib/misc/win32/misc_frame.h"
#include "platform/tests/temp_dir.h"

namespace {

namespace frame = ovra::misc::win32;

TEST(FlDiskTest, CurrentRootAndFolders) {
  char saved[MAX_PATH];
  ASSERT_EQ(FL_GetCurDirA(MAX_PATH, saved), 1);
  ASSERT_EQ(FL_SetCurDirA("C:\\windows"), 1);
  char root[8] = "xxxxxxx";
  EXPECT_EQ(FL_GetCurRootExA(2, root), 3);  // too small: the size needed, nothing written
  EXPECT_EQ(root[0], 'x');
  EXPECT_EQ(FL_GetCurRootExA(8, root), 2);
  EXPECT_STREQ(root, "C:");
  EXPECT_EQ(FL_GetCurRootA(1, root), 1);
  EXPECT_STREQ(root, "C:");
  char16_t wroot[8];
  EXPECT_EQ(FL_GetCurRootExW(8, wroot), 3);  // the converted count, terminator included
  EXPECT_EQ(FL_GetCurRootExW(2, wroot), 0);
  EXPECT_EQ(std::u16string(wroot), u"C:");
  ASSERT_EQ(FL_SetCurDirA("C:\\windows\\system32"), 1);
  ASSERT_EQ(FL_SetCurDriveA("C:\\"), 1);  // the drive keeps its own current folder
  char now[MAX_PATH];
  ASSERT_EQ(FL_GetCurDirA(MAX_PATH, now), 1);
  EXPECT_STREQ(now, "C:\\windows\\system32");
  FL_SetCurDirA(saved);
}

TEST(FlDiskTest, WritableFoldersAndTheProbeFile) {
  platform_test::TempDir dir;
  const std::string folder = platform_test::Narrow(dir.Path());
  EXPECT_EQ(FL_IsWritableDirA(folder.c_str()), 1);
  EXPECT_EQ(FL_IsWritableDirW(dir.Path().c_str()), 1);
  EXPECT_EQ(FL_IsWritableDirA((folder + "\\missing").c_str()), 0);
  const std::string probe = folder + "\\~FL~_~_~.$$$";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(FL_IsWritableDirA(folder.c_str()), 0);
  EXPECT_NE(GetFileAttributesA(probe.c_str()), INVALID_FILE_ATTRIBUTES);  // left in place
  DeleteFileA(probe.c_str());
  const std::u16string sub = dir.File("sub");
  EXPECT_EQ(FL_CreateDirW(sub.c_str()), 1);
  EXPECT_EQ(FL_RemoveDirW(sub.c_str()), 1);
}

TEST(FlDiskTest, DisksAndDriveTests) {
  EXPECT_EQ(FL_GetDiskFreeA("C:\\", nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(FL_IsRemovableDriveA("C:\\"), 0);
  EXPECT_EQ(FL_IsFloppyDiskDriveA("C:\\"), 0);  // a fixed disk is no floppy drive
  EXPECT_EQ(FL_IsFloppyDiskDriveW(u"C:"), 0);
  // Wine's device control answers no media list, so the classes are checked directly.
  EXPECT_EQ(misc::FloppyKindOfMediaType(1), 2);  // F5_1Pt2_512: 5.25-inch, 1.2 MB
  EXPECT_EQ(misc::FloppyKindOfMediaType(2), 1);
  EXPECT_EQ(misc::FloppyKindOfMediaType(13), 3);
  EXPECT_EQ(misc::FloppyKindOfMediaType(11), 0);
  EXPECT_EQ(misc::FloppyKindOfMediaType(1), 2);
  EXPECT_EQ(misc::FloppyKindOfMediaType(22), 0);
  EXPECT_EQ(SYS_GetFreeResources(0), 100);
}

// The resource meter is not shipped: a file of its name in the current folder (any library will
// do as the stand-in) is not loaded, and every kind reads as fully free. The library is looked
// for once per process, so this is the only test here that asks on the Windows 95/98 path.
TEST(FlDiskTest, TheMeterLibraryIsNotTakenFromTheCurrentFolder) {
  wchar_t exe[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::wstring stand = exe;
  stand.resize(stand.find_last_of(L'\\') + 1);
  stand += L"OVRA13DA.DLL";
  platform_test::TempDir dir;
  const std::u16string decoy = dir.File("VXRSCH32.DLL");
  ASSERT_TRUE(CopyFileW(stand.c_str(), reinterpret_cast<const wchar_t*>(decoy.c_str()), FALSE));
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(dir.Path().c_str())));
  ASSERT_EQ(GetModuleHandleW(L"VXRSCH32.DLL"), nullptr);
  frame::SetNtFlag(false);
  EXPECT_EQ(SYS_GetFreeResources(1), 100);
  EXPECT_EQ(GetModuleHandleW(L"VXRSCH32.DLL"), nullptr);
  frame::SetNtFlag(true);
  SetCurrentDirectoryW(saved);
}

}  // namespace
