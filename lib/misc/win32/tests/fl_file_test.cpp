// The file wrappers on both paths: NT (what Wine reports) and Windows 95/98 (forced).
#include "lib/misc/win32/fl_file_win32.h"

#include <string>

#include <gtest/gtest.h>

#include "lib/misc/misc_state.h"
#include "lib/misc/win32/misc_frame.h"
#include "platform/tests/temp_dir.h"

namespace {

namespace frame = ovra::misc::win32;

// The parameter is the NT flag, so each test body runs once on each path. The flag is global,
// which is why TearDown sets it back to true whatever the test used.
class FlFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { frame::SetNtFlag(GetParam()); }
  void TearDown() override {
    frame::SetNtFlag(true);
    frame::PoolRelease();
  }
  // A and W give the same file in the temporary folder, as a narrow and as a UTF-16 path, so a
  // test can create it through one form and check it through the other.
  std::string A(const char* name) const { return platform_test::Narrow(dir_.File(name)); }
  std::u16string W(const char* name) const { return dir_.File(name); }
  platform_test::TempDir dir_;
};

// Makes a three-byte file. The attributes are set after the handle is closed, so a read-only file
// can still be written first. An ASSERT that fails here leaves only this helper, not the calling
// test.
void Touch(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  HANDLE h = FL_CreateFileA(name.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FL_WriteFile(h, "abc", 3), 3);
  FL_CloseHandle(h);
  ASSERT_EQ(FL_SetFileAttributesA(name.c_str(), attributes), 1);
}

TEST_P(FlFileTest, ReadWriteAndEndOfFile) {
  HANDLE h = FL_CreateFileW(W("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FL_WriteFile(h, "0123456789", 10), 10);
  EXPECT_EQ(FL_GetFileSize(h), 10);
  EXPECT_EQ(FL_SetFilePointer(h, 4, FILE_BEGIN), 4);
  char buf[16] = {};
  // Six of the ten bytes remain after position 4, so a request for 16 returns 6. The buffer was
  // zeroed, which ends the text for the comparison below.
  EXPECT_EQ(FL_ReadFile(h, buf, 16), 6);
  EXPECT_STREQ(buf, "456789");
  EXPECT_EQ(FL_ReadFile(h, buf, 16), 0);  // at the end: 0, not -1
  FL_CloseHandle(h);
  EXPECT_EQ(FL_DeleteFileW(W("data.bin").c_str()), 1);
  // The second delete must fail, and the library's own last-error value must carry the system's
  // reason.
  EXPECT_EQ(FL_DeleteFileW(W("data.bin").c_str()), 0);
  EXPECT_EQ(ovra::misc::LastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST_P(FlFileTest, PlainFilesAndNamesBeginningWithASpace) {
  Touch(A("plain.txt"));
  Touch(A("readonly.txt"), FILE_ATTRIBUTE_READONLY);
  Touch(A("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
  Touch(A("system.txt"), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(FL_IsPlainFileA(A("plain.txt").c_str()), 1);
  EXPECT_EQ(FL_IsPlainFileA(A("readonly.txt").c_str()), 1);
  EXPECT_EQ(FL_IsPlainFileW(W("hidden.txt").c_str()), 1);
  // The system attribute and a folder disqualify a name; read-only and hidden do not.
  EXPECT_EQ(FL_IsPlainFileA(A("system.txt").c_str()), 0);
  EXPECT_EQ(FL_IsPlainFileW(dir_.Path().c_str()), 0);
  EXPECT_EQ(FL_IsPlainFileA(A("missing.txt").c_str()), 0);
  // A name beginning with a space is refused before the file system is asked, and the last
  // error stays as it was.
  ovra::misc::SetLastErrorValue(12345);
  // The value 12345 set above would be replaced if one of these three calls recorded an error of
  // its own.
  EXPECT_EQ(FL_GetFileAttributesA(" plain.txt"), -1);
  EXPECT_EQ(FL_GetFileAttributesW(u" plain.txt"), -1);
  WIN32_FIND_DATAW found;
  EXPECT_EQ(FL_FindFirstFileW(u" *", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ovra::misc::LastError(), 12345u);
  // The same search without the leading space must succeed, which shows that the refusal above
  // came from the space.
  HANDLE search = FL_FindFirstFileW(W("plain.*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(found.cFileName)), u"plain.txt");
  FL_FindClose(search);
  // Windows refuses to delete a read-only file, so the attributes are put back to normal before
  // the temporary folder is cleaned up.
  for (const char* name : {"readonly.txt", "hidden.txt", "system.txt"}) {
    FL_SetFileAttributesA(A(name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_P(FlFileTest, ShortPathsAndTemporaryNames) {
  Touch(A("a long file name.text"));
  char16_t short_path[MAX_PATH];
  // Only success and a non-empty result are checked, because whether a volume keeps short names
  // depends on its settings.
  EXPECT_EQ(FL_GetShortPathW(W("a long file name.text").c_str(), short_path), 1);
  EXPECT_GT(std::u16string(short_path).size(), 0u);
  // More than 16 in a row: no scratch buffer stays taken.
  for (int i = 0; i < 20; ++i) {
    char16_t name[MAX_PATH];
    // A failure prints the round, which tells a call that never works from one that runs out of
    // buffers after some rounds.
    ASSERT_EQ(FL_GetTempFileNameInW(dir_.Path().c_str(), u"vx", 0, name), 1) << i;
    FL_DeleteFileW(name);
  }
  char16_t temp[MAX_PATH];
  EXPECT_GT(FL_GetTempPathW(MAX_PATH, temp), 0u);
}

// True runs the NT path and false the Windows 95/98 path.
INSTANTIATE_TEST_SUITE_P(NtAnd9x, FlFileTest, ::testing::Values(true, false));

}  // namespace
