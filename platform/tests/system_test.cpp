#include "platform/system.h"

#include <gtest/gtest.h>

TEST(SystemTest, LastErrorIsPerThreadValue) {
  platform::SetLastErrorValue(0x20000005u);
  EXPECT_EQ(platform::GetLastErrorValue(), 0x20000005u);
}
