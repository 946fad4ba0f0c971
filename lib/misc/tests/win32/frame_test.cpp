// The Windows frame linked in directly: the scratch-buffer pool, the Windows 95/98 path of the
// W functions (forced, since Wine reports NT), the last-error value and the system queries.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/misc/vxmisc_api.h"
#include "lib/misc/win32/misc_frame.h"

namespace fw = ovra::misc::win32;

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { fw::Attach(GetModuleHandleW(nullptr)); }
  void TearDown() override {
    fw::SetNtFlag(true);
    fw::PoolRelease();
  }
};

TEST_F(FrameTest, PoolHasSixteenSlotsThatKeepTheirBlocks) {
  std::vector<void*> taken;
  for (int i = 0; i < 16; ++i) {
    void* p = fw::PoolTake(64);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(static_cast<char*>(p)[63], 0);  // a first allocation is zero-filled
    taken.push_back(p);
  }
  EXPECT_EQ(fw::PoolTake(8), nullptr);  // the seventeenth
  std::memcpy(taken[5], "left over", 10);
  EXPECT_EQ(fw::PoolGive(taken[5]), 1);
  EXPECT_EQ(fw::PoolGive(taken[5]), 0);  // no longer in use
  char* again = static_cast<char*>(fw::PoolTake(32));
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again, "left over");  // reused, not cleared
  EXPECT_EQ(fw::PoolGive(again), 1);
  char* grown = static_cast<char*>(fw::PoolTake(100000));
  ASSERT_NE(grown, nullptr);
  EXPECT_GE(GlobalSize(GlobalHandle(grown)), 100000u);
  std::memset(grown, 1, 100000);
  EXPECT_EQ(fw::PoolGive(grown), 1);
  int dummy = 0;
  EXPECT_EQ(fw::PoolGive(&dummy), 0);
}

TEST_F(FrameTest, SearchPathReportsLengthOnNtAndOneOnTheOldPath) {
  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::wstring path(exe, n);
  size_t slash = path.find_last_of(L'\\');
  std::u16string dir(reinterpret_cast<const char16_t*>(path.substr(0, slash).c_str()));
  std::u16string name(reinterpret_cast<const char16_t*>(path.substr(slash + 1).c_str()));
  char16_t found[MAX_PATH] = {};
  const uint32_t r = FL_SearchPathW(dir.c_str(), name.c_str(), MAX_PATH, found);
  EXPECT_EQ(r, std::char_traits<char16_t>::length(found));
  EXPECT_GT(r, 1u);
  std::u16string onNt(found);

  fw::SetNtFlag(false);
  std::fill(found, found + MAX_PATH, 0);
  EXPECT_EQ(FL_SearchPathW(dir.c_str(), name.c_str(), MAX_PATH, found), 1u);
  EXPECT_EQ(std::u16string(found), onNt);

  // A full pool fails the old path before the system is asked.
  std::vector<void*> all;
  for (int i = 0; i < 16; ++i) all.push_back(fw::PoolTake(4));
  EXPECT_EQ(FL_SearchPathW(dir.c_str(), name.c_str(), MAX_PATH, found), 0u);
  for (void* p : all) fw::PoolGive(p);
  EXPECT_EQ(FL_SearchPathW(dir.c_str(), u"no such file.xyz", MAX_PATH, found), 0u);
  EXPECT_EQ(SYS_GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FrameTest, LastErrorIsTheSystemsReason) {
  char buffer[MAX_PATH];
  EXPECT_EQ(FL_SearchPathA(nullptr, "no such file.xyz", MAX_PATH, buffer), 0u);
  EXPECT_EQ(SYS_GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FrameTest, SystemQueries) {
  char16_t name[MAX_PATH];
  EXPECT_EQ(SYS_GetModuleFileNameW(nullptr, name, 0), 0u);
  uint32_t n = SYS_GetModuleFileNameW(nullptr, name, MAX_PATH);
  EXPECT_EQ(n, std::char_traits<char16_t>::length(name));
  EXPECT_GT(n, 0u);
  EXPECT_EQ(SYS_IsOsVersion(0), 1);
  EXPECT_EQ(SYS_IsOsVersion(0x3), SYS_IsOsVersion(0x1));
  EXPECT_EQ(SYS_IsOsVersion(0x2), 1);  // Wine reports NT
  unsigned char record[sizeof(OSVERSIONINFOA)] = {};
  SYS_GetOsVersionInfo(record);
  OSVERSIONINFOA info;
  std::memcpy(&info, record, sizeof info);
  EXPECT_EQ(info.dwOSVersionInfoSize, sizeof(OSVERSIONINFOA));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_GT(SYS_GetAvailPageFile(), 0u);
}

}  // namespace
