/*
 * Tests events, mutexes, the combined wait and thread objects against each other. A thread
 * function receives a single void pointer, so a test that shares data passes a probe struct from
 * its own stack and has to join the thread before that struct goes. Waits of length 0 ask for the
 * state without blocking, while the longer ones have limits that turn a hang into a failed check.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/system.h"

namespace {

using platform::SyncEvent;
using platform::SyncMutex;
using platform::Thread;
using platform::WaitResult;

TEST(ThreadTest, AutoResetEventWakesOnceManualStaysSet) {
  // A default event starts unset and resets itself: one Set satisfies one wait.
  SyncEvent autoEvent;
  ASSERT_TRUE(autoEvent.IsValid());
  EXPECT_EQ(autoEvent.Wait(0), WaitResult::kTimeout);
  autoEvent.Set();
  EXPECT_EQ(autoEvent.Wait(0), WaitResult::kSignaled);
  EXPECT_EQ(autoEvent.Wait(0), WaitResult::kTimeout);  // consumed

  // Built as manual-reset and already set, so it satisfies wait after wait until Reset.
  SyncEvent manual(true, true);
  EXPECT_EQ(manual.Wait(0), WaitResult::kSignaled);
  EXPECT_EQ(manual.Wait(0), WaitResult::kSignaled);
  manual.Reset();
  EXPECT_EQ(manual.Wait(10), WaitResult::kTimeout);
}

struct MutexProbe {
  SyncMutex* mutex;
  // -1 means the thread has not reported, 0 that the lock was refused and 1 that it was taken.
  std::atomic<int> result{-1};
};

// Gives a lock it got straight back, so the thread does not end as the owner.
uint32_t TryLockOnce(void* p) {
  auto* probe = static_cast<MutexProbe*>(p);
  const WaitResult r = probe->mutex->Lock(0);
  probe->result = r == WaitResult::kSignaled ? 1 : 0;
  if (r == WaitResult::kSignaled) probe->mutex->Unlock();
  return 0;
}

TEST(ThreadTest, MutexBelongsToItsThreadAndNests) {
  SyncMutex m;
  ASSERT_TRUE(m.IsValid());
  ASSERT_EQ(m.Lock(0), WaitResult::kSignaled);
  ASSERT_EQ(m.Lock(0), WaitResult::kSignaled);  // again by the owner
  MutexProbe probe{&m};
  Thread t;
  ASSERT_TRUE(t.Start(TryLockOnce, &probe));
  ASSERT_EQ(t.Join(5000), WaitResult::kSignaled);
  EXPECT_EQ(probe.result, 0);  // another thread cannot take it
  m.Unlock();
  // Back to -1, so that the 0 of the previous round cannot pass for a new answer. The Thread
  // object can be started again because Join has succeeded.
  probe.result = -1;
  ASSERT_TRUE(t.Start(TryLockOnce, &probe));
  ASSERT_EQ(t.Join(5000), WaitResult::kSignaled);
  EXPECT_EQ(probe.result, 0);  // still held once
  m.Unlock();
  probe.result = -1;
  ASSERT_TRUE(t.Start(TryLockOnce, &probe));
  ASSERT_EQ(t.Join(5000), WaitResult::kSignaled);
  EXPECT_EQ(probe.result, 1);
}

// HoldMutex sets holding once it has the mutex, and keeps the mutex until the test sets release.
struct BothProbe {
  SyncEvent* event = nullptr;
  SyncMutex* mutex = nullptr;
  SyncEvent holding;
  SyncEvent release;
};

uint32_t HoldMutex(void* p) {
  auto* probe = static_cast<BothProbe*>(p);
  probe->mutex->Lock();
  probe->holding.Set();
  probe->release.Wait(platform::kWaitInfinite);
  probe->mutex->Unlock();
  return 0;
}

TEST(ThreadTest, WaitBothTakesEventAndMutexTogether) {
  SyncEvent work;
  SyncMutex m;
  BothProbe probe;
  probe.event = &work;
  probe.mutex = &m;
  Thread holder;
  ASSERT_TRUE(holder.Start(HoldMutex, &probe));
  // Without this wait the test might reach WaitBoth before the holder has locked the mutex, and
  // the expected timeout would not be certain.
  ASSERT_EQ(probe.holding.Wait(5000), WaitResult::kSignaled);
  work.Set();
  // The event is set but the mutex is held: the wait must not consume the event alone.
  EXPECT_EQ(platform::WaitBoth(work, m, 20), WaitResult::kTimeout);
  probe.release.Set();
  // The event was set only once, so this success also proves that the timed-out wait left it set.
  EXPECT_EQ(platform::WaitBoth(work, m, 5000), WaitResult::kSignaled);
  EXPECT_EQ(work.Wait(0), WaitResult::kTimeout);  // consumed together with the mutex
  // Now the mutex is free and the event unset, the reverse of the first timeout, which the last
  // check makes use of.
  m.Unlock();
  EXPECT_EQ(holder.Join(5000), WaitResult::kSignaled);
  // Neither object alone satisfies the wait.
  EXPECT_EQ(platform::WaitBoth(work, m, 10), WaitResult::kTimeout);
}

struct SleepProbe {
  SyncEvent go;
  std::atomic<bool> current{false};
  // Lets the thread ask its own Thread object whether it is the current one. It must be filled in
  // before Start, as the thread reads it at once.
  Thread* self = nullptr;
};

uint32_t SleepUntilGo(void* p) {
  auto* probe = static_cast<SleepProbe*>(p);
  probe->current = probe->self->IsCurrent();
  probe->go.Wait(platform::kWaitInfinite);
  return 0;
}

TEST(ThreadTest, JoinWaitsForTheEndAndTimesOut) {
  SleepProbe probe;
  Thread t;
  probe.self = &t;
  ASSERT_TRUE(t.Start(SleepUntilGo, &probe));
  t.SetLowPriority();
  EXPECT_TRUE(t.IsStarted());
  EXPECT_FALSE(t.IsCurrent());
  // A timed-out Join leaves the thread attached, so it can be joined again; only the successful
  // one ends IsStarted.
  EXPECT_EQ(t.Join(20), WaitResult::kTimeout);
  EXPECT_TRUE(t.IsStarted());
  probe.go.Set();
  EXPECT_EQ(t.Join(5000), WaitResult::kSignaled);
  EXPECT_FALSE(t.IsStarted());
  EXPECT_TRUE(probe.current);
  EXPECT_EQ(t.Join(0), WaitResult::kSignaled);  // nothing left to wait for
}

TEST(ThreadTest, DetachedThreadRunsToItsEnd) {
  // Static, because the thread outlives its Thread object and must still have something valid to
  // write to. It also lets the lambda do without captures, and the reset to 0 covers repeated runs
  // in one process.
  static std::atomic<int> ran{0};
  ran = 0;
  {
    Thread t;
    ASSERT_TRUE(t.Start([](void*) -> uint32_t {
      platform::SleepMs(20);
      ran = 1;
      return 0;
    }, nullptr));
  }  // the object goes while the thread still sleeps
  // With no object left to join, the test polls, for 500 * 10 ms or about five seconds at the
  // most.
  for (int i = 0; i < 500 && ran == 0; ++i) platform::SleepMs(10);
  EXPECT_EQ(ran, 1);
}

}  // namespace
