/*
 * Checks what the platform layer reports about the system: the error value of each thread, the
 * critical error mode, clocks, environment, process identity and a few settings. Such values
 * differ between machines, so the tests mostly assert ranges, differences and agreement between
 * calls. The error value and the error mode are the exceptions, as the tests set these themselves
 * and then read them back.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/file.h"

namespace {

TEST(SystemTest, LastErrorIsPerThreadValue) {
  // Both threads hold their values at the same time; they meet only through atomics, since
  // any system call may change the value (on Windows even a successful one).
  std::atomic<int> step{0};
  uint32_t other_start = 1, other_end = 0;
  std::thread t([&] {
    other_start = platform::GetLastErrorValue();
    platform::SetLastErrorValue(7);
    // step goes to 1 once this thread has stored 7, and to 2 once the main thread has stored and
    // read its own value. The main thread's store thus falls between this thread's store and its
    // second read, where a value shared by both would show.
    step = 1;
    while (step != 2) {
    }
    other_end = platform::GetLastErrorValue();
  });
  while (step != 1) {
  }
  platform::SetLastErrorValue(0x20000005u);
  const uint32_t mine = platform::GetLastErrorValue();
  step = 2;
  t.join();
  EXPECT_EQ(mine, 0x20000005u);
  EXPECT_EQ(other_end, 7u);
  EXPECT_NE(other_start, 0x20000005u);
}

TEST(SystemTest, CriticalErrorModeIsRestoredByTheScope) {
  // Clearing the mode first makes sure that a flag seen later comes from the scope; the old mode
  // is kept for the last line to put back.
  const uint32_t before = platform::SetCriticalErrorMode(0);
  {
    platform::ScopedNoCriticalErrors quiet;
    // The call returns the previous mode, which is how the test sees what the scope set. It also
    // leaves the flag on, so the 0 expected after the scope can only come from the destructor
    // restoring the mode.
    EXPECT_EQ(platform::SetCriticalErrorMode(platform::kFailCriticalErrors) &
                  platform::kFailCriticalErrors,
              platform::kFailCriticalErrors);
  }
  EXPECT_EQ(platform::SetCriticalErrorMode(before) & platform::kFailCriticalErrors, 0u);
}

TEST(SystemTest, ClocksAgreeAndMoveForward) {
  const uint32_t start = platform::TickCount();
  const uint64_t wall = platform::NowFileTime();
  platform::SleepMs(100);
  // Tick counts may move in steps of tens of milliseconds.
  EXPECT_GE(static_cast<uint32_t>(platform::TickCount() - start), 50u);
  // File times count units of 100 ns, 10000 to the millisecond, so 50 ms are 500000 units.
  EXPECT_GE(platform::NowFileTime() - wall, 50u * 10000u);
  EXPECT_GT(wall, 132223104000000000ull);  // after 2020-01-01
  const platform::LocalTime t = platform::GetLocalTime();
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_LE(t.day_of_week, 6);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  EXPECT_LE(t.millisecond, 999);
}

TEST(SystemTest, ProcessFacts) {
  EXPECT_FALSE(platform::GetEnv(u"PATH").empty());
  EXPECT_TRUE(platform::GetEnv(u"OVRA_SURELY_UNSET_VARIABLE").empty());
  EXPECT_FALSE(platform::UserName().empty());

  const std::u16string exe = platform::ExecutablePath();
  const std::u16string folder = platform::ExecutableFolder();
  EXPECT_TRUE(platform::FileExists(exe));
  EXPECT_TRUE(platform::DirectoryExists(folder));
  EXPECT_EQ(platform::DirName(exe), folder);
  // Holds only while the test executable keeps platform_tests in its name or path.
  EXPECT_NE(exe.find(u"platform_tests"), std::u16string::npos);

  EXPECT_NE(platform::CurrentProcessId(), 0u);
  uint32_t other = platform::CurrentThreadId();
  std::thread t([&] { other = platform::CurrentThreadId(); });
  t.join();
  EXPECT_NE(other, platform::CurrentThreadId());
}

TEST(SystemTest, SystemFactsTheSettingsNeed) {
  platform::OsVersion v;
  ASSERT_TRUE(platform::GetOsVersion(&v));
  EXPECT_TRUE(v.nt_family);  // every system we run on
  EXPECT_GE(v.major, 5u);

  std::u16string user, domain;
  EXPECT_TRUE(platform::GetWorkstationUser(&user, &domain));
  EXPECT_FALSE(user.empty());

  EXPECT_GE(platform::GetKeyboardTypeValue(0), 1);
  // Window text and button face are distinct colours in any scheme.
  EXPECT_NE(platform::GetSystemColor(8), platform::GetSystemColor(15));

  const std::u16string windows = platform::WindowsFolder();
  EXPECT_FALSE(windows.empty());
  EXPECT_NE(windows.back(), u'\\');
  EXPECT_NE(windows.back(), u'/');
}

}  // namespace
