// Wine's network provider knows no connections: what it answers is checked, and the path
// questions that need none.
#include "lib/misc/win32/net_drive_win32.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/misc/win32/misc_frame.h"

extern "C" {
int32_t NET_AddConnectionW(DWORD type, const char16_t* local, const char16_t* remote,
                           const char16_t* password, const char16_t* user);
int32_t NET_OpenEnumA(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* container, HANDLE* out);
int32_t NET_OpenEnumW(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container, HANDLE* out);
int32_t NET_GetConnectionInfoW(int32_t mode, const char16_t* name, char16_t* result, int32_t* kind);
int32_t NET_GetUniversalNameW(const char16_t* path, DWORD size, char16_t* result);
int32_t NET_GetUniversalNameLenW(const char16_t* path, DWORD size, char16_t* result);
int32_t NET_GetLocalPathW(const char16_t* path, DWORD size, char16_t* result);
int32_t NET_GetLocalPathLenW(const char16_t* path, DWORD size, char16_t* result);
}

namespace {

TEST(NetDriveTest, UnconnectedDrivesAndPathKinds) {
  char result[MAX_PATH] = "unchanged";
  int32_t kind = -1;
  // Windows answers "not connected" (kind 2); Wine's provider stub fails the query with an
  // error of its own, which the function reports as a failure.
  const int32_t answered = NET_GetConnectionInfoA(2, "Q:", result, &kind);
  const DWORD error = GetLastError();
  if (answered == 1) {
    EXPECT_EQ(kind, 2);
  } else {
    EXPECT_NE(error, static_cast<DWORD>(ERROR_NOT_CONNECTED)) << error;
    EXPECT_EQ(kind, -1);
  }
  std::printf("connection info of an unconnected drive: %d, error %lu\n", answered,
              static_cast<unsigned long>(error));
  EXPECT_EQ(NET_GetPathKindA("\\\\srv\\share\\x", 1), 2);
  EXPECT_EQ(NET_GetPathKindA("C:\\x", 1), 2);
  EXPECT_EQ(NET_GetPathKindA("C:x", 1), 1);
  EXPECT_EQ(NET_GetPathKindA("x\\y", 1), 1);
  EXPECT_EQ(NET_GetPathKindA("\\\\srv\\share\\x", 2), 1);
  EXPECT_EQ(NET_GetPathKindA("C:\\x", 2), 2);
  EXPECT_EQ(NET_GetPathKindW(u"C:\\x", 2), 2);
  EXPECT_EQ(NET_GetPathKindA("C:\\x", 3), 0);
  char unc[MAX_PATH];
  DWORD size = MAX_PATH;
  EXPECT_FALSE(misc::DriveToUnc("c:x", unc, &size));  // a colon without a backslash
  EXPECT_FALSE(misc::DriveToUnc("1:\\x", unc, &size));
  EXPECT_EQ(NET_GetUniversalNameLenA("C:\\x", MAX_PATH, unc), 0);
  // A share connected to no drive letter has no local path, and nothing is written.
  EXPECT_EQ(NET_GetLocalPathA("\\\\srv\\share\\x", MAX_PATH, result), 0);
  EXPECT_STREQ(result, "unchanged");
}

namespace frame = ovra::misc::win32;

// The single-byte records widened for the caller: strings after twice the records, null
// pointers kept, and a buffer one byte short left as it was with the size needed.
TEST(NetDriveTest, WidenedRecords) {
  char local[] = "Z:";
  char remote[] = "\\\\srv\\\x93\xfa\x96\x7b";  // \\srv\日本
  char provider[] = "Net";
  NETRESOURCEA in[2] = {};
  in[0] = {RESOURCE_CONNECTED, RESOURCETYPE_DISK, 3, 1, local, remote, nullptr, provider};
  in[1] = {RESOURCE_CONNECTED, RESOURCETYPE_PRINT, 4, 2, nullptr, remote, nullptr, nullptr};
  const size_t strings = (3 + 9 + 4 + 9) * sizeof(WCHAR);
  const DWORD needed = static_cast<DWORD>(2 * 2 * sizeof(NETRESOURCEW) + strings);
  std::vector<uint8_t> out(needed, 0xAB);
  DWORD need = 0;
  EXPECT_EQ(misc::WidenResources(in, 2, out.data(), needed - 1, &need),
            static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(need, needed);
  EXPECT_EQ(out, std::vector<uint8_t>(needed, 0xAB));
  ASSERT_EQ(misc::WidenResources(in, 2, out.data(), needed, &need), static_cast<DWORD>(NO_ERROR));
  const auto* w = reinterpret_cast<const NETRESOURCEW*>(out.data());
  EXPECT_EQ(w[0].dwType, static_cast<DWORD>(RESOURCETYPE_DISK));
  EXPECT_EQ(w[0].dwDisplayType, 3u);
  EXPECT_EQ(w[1].dwUsage, 2u);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(w[0].lpLocalName), out.data() + 4 * sizeof(NETRESOURCEW));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w[0].lpLocalName)), u"Z:");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w[0].lpRemoteName)), u"\\\\srv\\日本");
  EXPECT_EQ(w[0].lpComment, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w[0].lpProvider)), u"Net");
  EXPECT_EQ(w[1].lpLocalName, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w[1].lpRemoteName)), u"\\\\srv\\日本");
  EXPECT_EQ(w[1].lpProvider, nullptr);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(w[1].lpRemoteName) + 9 * sizeof(WCHAR), out.data() + needed);
}

class NetDriveWideTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { frame::SetNtFlag(GetParam()); }
  void TearDown() override {
    frame::SetNtFlag(true);
    frame::PoolRelease();
  }
};

// With no connection anywhere the UTF-16 forms answer as the single-byte ones do, write
// nothing, and give every scratch buffer back.
TEST_P(NetDriveWideTest, AnswersWithoutConnections) {
  char a[MAX_PATH] = "unchanged";
  char16_t w[MAX_PATH] = u"unchanged";
  int32_t kind_a = -1, kind_w = -1;
  EXPECT_EQ(NET_GetConnectionInfoW(2, u"Q:", w, &kind_w), NET_GetConnectionInfoA(2, "Q:", a, &kind_a));
  EXPECT_EQ(kind_w, kind_a);
  EXPECT_EQ(std::u16string(w), u"unchanged");
  EXPECT_EQ(NET_GetConnectionInfoW(1, u"\\\\srv\\share", w, &kind_w), NET_GetConnectionInfoA(1, "\\\\srv\\share", a, &kind_a));
  EXPECT_EQ(kind_w, kind_a);
  EXPECT_EQ(NET_GetConnectionInfoW(2, nullptr, w, &kind_w), 0);

  EXPECT_EQ(NET_GetUniversalNameW(u"C:\\x", MAX_PATH, w), 0);
  EXPECT_EQ(NET_GetUniversalNameW(u"c:x", MAX_PATH, w), 0);
  const int32_t len = NET_GetUniversalNameLenW(u"C:\\x", MAX_PATH, w);
  if (GetParam()) {
    EXPECT_NE(len, 0);  // the system's code: the drive is no network drive
    std::printf("universal name of a local drive: code %d\n", len);
  } else {
    EXPECT_EQ(len, 0);
  }
  EXPECT_EQ(std::u16string(w), u"unchanged");

  EXPECT_EQ(NET_GetLocalPathW(u"\\\\srv\\share\\x", MAX_PATH, w), 0);
  EXPECT_EQ(NET_GetLocalPathLenW(u"\\\\srv\\share\\x", MAX_PATH, w), 0);
  EXPECT_EQ(NET_GetLocalPathW(nullptr, MAX_PATH, w), 0);
  EXPECT_EQ(std::u16string(w), u"unchanged");

  // No remote name: refused before the system is asked on the old path; the system refuses
  // it on NT.
  EXPECT_EQ(NET_AddConnectionW(RESOURCETYPE_DISK, u"Q:", nullptr, nullptr, nullptr), 0);

  HANDLE ha = nullptr, hw = nullptr;
  NETRESOURCEW container = {};
  container.lpRemoteName = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"\\\\srv"));
  const int32_t opened_a = NET_OpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &ha);
  const int32_t opened_w = NET_OpenEnumW(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &hw);
  EXPECT_EQ(opened_w, opened_a);
  if (opened_a) NET_CloseEnum(ha);
  if (opened_w) {
    DWORD count = 0xFFFFFFFF, size = 4096;
    std::vector<uint8_t> buffer(size);
    const DWORD rc = NET_EnumResourceW(hw, &count, buffer.data(), &size);
    std::printf("enumeration of connections: %lu, count %lu\n", static_cast<unsigned long>(rc),
                static_cast<unsigned long>(count));
    EXPECT_TRUE(rc == NO_ERROR || rc == ERROR_NO_MORE_ITEMS) << rc;
    EXPECT_EQ(NET_CloseEnum(hw), 0);
  }
  HANDLE hc = nullptr;
  const int32_t opened_c = NET_OpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &container, &hc);
  std::printf("enumeration inside \\\\srv: %d\n", opened_c);
  if (opened_c) NET_CloseEnum(hc);
  // Every pool buffer came back: sixteen can be taken again.
  void* taken[frame::kPoolSlots];
  for (void*& p : taken) p = frame::PoolTake(8);
  for (void* p : taken) EXPECT_NE(p, nullptr);
  for (void* p : taken) frame::PoolGive(p);
}

INSTANTIATE_TEST_SUITE_P(NtAnd9x, NetDriveWideTest, ::testing::Bool());

}  // namespace
