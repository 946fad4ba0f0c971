// Where the callers' side of OVRALIB finds the library: in the folder it is given (or its own)
// and nowhere else, whatever sits in the current folder or beside the program.
#include "common/win32/ovralib_client.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tests/temp_dir.h"

namespace ovra::ovl {
namespace {

std::wstring ProgramFolder() {
  wchar_t exe[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// The library is beside this program and a file of its name (another library of the suite as
// the stand-in) is in the current folder: a folder without the library loads neither.
TEST(COvraLibTest, AFolderWithoutTheLibraryLoadsNoneOfTheSameName) {
  platform_test::TempDir empty, current;
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\OVRA13DA.DLL").c_str(),
                        W(current.File("OVRALIB.DLL")).c_str(), FALSE));
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(W(current.Path()).c_str()));
  {
    COvraLib lib;
    EXPECT_FALSE(lib.Load(W(empty.Path())));
    EXPECT_FALSE(lib.Loaded());
    EXPECT_EQ(lib.Entry(kOrdGetImeLink), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"OVRALIB.DLL"), nullptr);
  }
  SetCurrentDirectoryW(saved);
}

// The file in the given folder is the one loaded, and without a folder the one beside the code.
TEST(COvraLibTest, TheGivenFolderOrTheOwnFolderIsTheOneLoaded) {
  platform_test::TempDir folder;
  const std::wstring copy = W(folder.File("OVRALIB.DLL"));
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\OVRALIB.DLL").c_str(), copy.c_str(), FALSE));
  {
    COvraLib lib;
    ASSERT_TRUE(lib.Load(W(folder.Path()) + L"\\"));
    EXPECT_NE(lib.Entry(kOrdGetImeLink), nullptr);
    EXPECT_NE(GetModuleHandleW(copy.c_str()), nullptr);
  }
  EXPECT_EQ(GetModuleHandleW(copy.c_str()), nullptr);
  {
    COvraLib lib;
    ASSERT_TRUE(lib.Load());
    EXPECT_NE(GetModuleHandleW((ProgramFolder() + L"\\OVRALIB.DLL").c_str()), nullptr);
  }
}

}  // namespace
}  // namespace ovra::ovl
