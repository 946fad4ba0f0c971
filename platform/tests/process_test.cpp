// Child processes, and the proof that shared memory and mutexes work across processes: the
// test executable starts itself as the other process (test_main.cpp).
#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"
#include "platform/shared_memory.h"
#include "platform/system.h"
#include "platform/tests/test_support.h"

using platform::Err;
using platform::NamedMutex;
using platform::Process;
using platform::SharedMemory;
using platform_test::ChildArgs;
using platform_test::ChildCommandLine;
using platform_test::CrossBlock;
using platform_test::kCrossBlockSize;
using platform_test::Narrow;
using platform_test::UniqueName;

namespace {

Err StartChild(Process* p, const ChildArgs& child) {
  return p->Start(platform::ExecutablePath(), ChildCommandLine(child));
}

TEST(ProcessTest, ArgumentsArriveIntactAndTheExitCodeComesBack) {
  Process p;
  ASSERT_EQ(StartChild(&p, {"args", platform_test::QuotingCases()}), Err::kOk);
  uint32_t code = 1234;
  ASSERT_EQ(p.Wait(60000, &code), Err::kOk);
  EXPECT_EQ(code, 0u) << "9: wrong count, 10 + i: case i arrived changed";

  Process q;
  ASSERT_EQ(StartChild(&q, {"exit", {"42"}}), Err::kOk);
  ASSERT_EQ(q.Wait(60000, &code), Err::kOk);
  EXPECT_EQ(code, 42u);
  EXPECT_FALSE(q.IsRunning());
  EXPECT_EQ(q.Wait(0, &code), Err::kOk);  // waiting again gives the same answer
  EXPECT_EQ(code, 42u);
}

TEST(ProcessTest, WaitTimesOutOnARunningChildThatCanBeKilled) {
  Process p;
  ASSERT_EQ(StartChild(&p, {"sleep", {"60000"}}), Err::kOk);
  EXPECT_EQ(p.Wait(50, nullptr), Err::kTimeout);
  EXPECT_TRUE(p.IsRunning());
  p.Kill();
  uint32_t code = 0;
  EXPECT_EQ(p.Wait(60000, &code), Err::kOk);
  EXPECT_NE(code, 0u);
  EXPECT_FALSE(p.IsRunning());
}

TEST(ProcessTest, AMissingProgramIsReported) {
  Process p;
  EXPECT_EQ(p.Start(platform::JoinPath(platform::ExecutableFolder(), u"no-such-program.exe"), {}),
            Err::kNotFound);
  EXPECT_FALSE(p.IsRunning());
  EXPECT_EQ(p.Wait(0, nullptr), Err::kInvalidHandle);
}

// The parent creates the mapping and holds the mutex; the child opens the same names (not
// creating anything), waits on the mutex until the parent lets go, and then both increment
// one counter in the mapping under the mutex. Only mutual exclusion across the two processes
// gives the full count.
TEST(CrossProcessTest, TwoProcessesShareAMappingAndTakeTurnsOnAMutex) {
  const std::u16string map_name = UniqueName(u"Cross\\map\\");
  const std::u16string mutex_name = UniqueName(u"Cross\\mutex\\");
  constexpr uint32_t kRounds = 2000;

  SharedMemory memory;
  bool created = false;
  ASSERT_EQ(memory.OpenOrCreate(map_name, kCrossBlockSize, &created), Err::kOk);
  ASSERT_TRUE(created);
  volatile CrossBlock* block = static_cast<volatile CrossBlock*>(memory.data());
  NamedMutex mutex;
  ASSERT_EQ(mutex.Open(mutex_name), Err::kOk);
  ASSERT_EQ(mutex.Lock(), NamedMutex::Wait::kAcquired);

  Process child;
  ASSERT_EQ(StartChild(&child, {"counter", {Narrow(map_name), Narrow(mutex_name),
                                            std::to_string(kRounds)}}),
            Err::kOk);
  for (int i = 0; i < 60000 && block->child_ready == 0 && child.IsRunning(); ++i) {
    platform::SleepMs(1);
  }
  ASSERT_EQ(block->child_ready, 1u) << "the child did not open the objects";
  EXPECT_EQ(block->child_created, 0u);
  platform::SleepMs(100);
  EXPECT_EQ(block->counter, 0u) << "the child went ahead without the mutex";
  mutex.Unlock();

  for (uint32_t i = 0; i < kRounds; ++i) {
    ASSERT_EQ(mutex.Lock(60000), NamedMutex::Wait::kAcquired);
    const uint32_t seen = block->counter;
    if (i % 50 == 0) platform::SleepMs(0);
    block->counter = seen + 1;
    mutex.Unlock();
  }
  uint32_t code = 1234;
  ASSERT_EQ(child.Wait(120000, &code), Err::kOk);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(block->child_done, 1u);
  EXPECT_EQ(block->counter, 2 * kRounds);
}

// A holder that dies without closing anything: the mapping it alone held is gone and comes
// back zeroed, and the mutex it owned passes to the next waiter.
TEST(CrossProcessTest, ObjectsOfADeadProcessAreReleased) {
  const std::u16string map_name = UniqueName(u"Cross\\dead-map\\");
  const std::u16string mutex_name = UniqueName(u"Cross\\dead-mutex\\");
  NamedMutex mutex;
  ASSERT_EQ(mutex.Open(mutex_name), Err::kOk);

  Process child;
  ASSERT_EQ(StartChild(&child, {"die", {Narrow(map_name), Narrow(mutex_name)}}), Err::kOk);
  uint32_t code = 0;
  ASSERT_EQ(child.Wait(60000, &code), Err::kOk);
  ASSERT_EQ(code, 3u) << "the child did not create the mapping or take the mutex";

  EXPECT_EQ(SharedMemory().OpenExisting(map_name, kCrossBlockSize), Err::kNotFound);
  SharedMemory memory;
  bool created = false;
  ASSERT_EQ(memory.OpenOrCreate(map_name, kCrossBlockSize, &created), Err::kOk);
  EXPECT_TRUE(created);
  EXPECT_EQ(static_cast<CrossBlock*>(memory.data())->counter, 0u);

#ifdef _WIN32
  const NamedMutex::Wait expected = NamedMutex::Wait::kAbandoned;
#else
  const NamedMutex::Wait expected = NamedMutex::Wait::kAcquired;  // cannot be told apart here
#endif
  EXPECT_EQ(mutex.Lock(5000), expected);
  mutex.Unlock();
}

}  // namespace
