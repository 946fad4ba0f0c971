// Wine's network provider knows no connections: what it answers is checked, and the path
// questions that need none.
#include "lib/misc/win32/net_drive_win32.h"

#include <cstdio>

#include <gtest/gtest.h>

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

}  // namespace
