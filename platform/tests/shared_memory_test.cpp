/*
 * Exercises named shared memory and named mutexes, mostly inside one process, where separate
 * objects opened under one name stand in for separate programs. The names of the objects come from
 * UniqueName, so leftovers of another test cannot decide who is reported as the creator. The
 * memory tests write through one object and read through another. The mutex tests need further
 * threads, because ownership belongs to the thread and not to the object. On POSIX two tests also
 * look at the folder behind the objects, and the last tests cover names decorated with the user.
 */
#include "platform/shared_memory.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/tests/test_support.h"

using platform::Err;
using platform::NamedMutex;
using platform::SharedMemory;
using platform_test::UniqueName;

namespace {

// Looks at every byte up to size(). A size of 0 would also pass, so callers assert a successful
// open first.
bool AllZero(const SharedMemory& m) {
  const auto* p = static_cast<const unsigned char*>(m.data());
  for (uint32_t i = 0; i < m.size(); ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(SharedMemoryTest, CreatorGetsZeroedMemoryThatLaterOpenersShare) {
  // A path-like name, as the dictionary engine builds them.
  const std::u16string name = UniqueName(u"Mem\\C:\\dic\\");
  SharedMemory a, b;
  bool created = false;
  ASSERT_EQ(a.OpenOrCreate(name, 8192, &created), Err::kOk);
  EXPECT_TRUE(created);
  EXPECT_EQ(a.size(), 8192u);
  EXPECT_TRUE(AllZero(a));
  // Seven bytes are the six characters and the terminating zero, which the string comparisons
  // below need to stop at.
  std::memcpy(a.data(), "from a", 7);

  ASSERT_EQ(b.OpenOrCreate(name, 8192, &created), Err::kOk);
  EXPECT_FALSE(created);
  EXPECT_STREQ(static_cast<const char*>(b.data()), "from a");
  // The seven bytes at 8000 end before 8007, inside the 8192 bytes and beyond the first 4096, so
  // sharing is checked past the start of the block.
  std::memcpy(static_cast<char*>(b.data()) + 8000, "from b", 7);
  EXPECT_STREQ(static_cast<const char*>(a.data()) + 8000, "from b");

  SharedMemory c;
  EXPECT_EQ(c.OpenExisting(name, 4096), Err::kOk);  // a smaller view of a larger object
  EXPECT_STREQ(static_cast<const char*>(c.data()), "from a");
  SharedMemory d;
  // Asking for 24576 bytes of an object that has 8192 must fail: an existing object is not grown,
  // and the refused open leaves d closed.
  EXPECT_EQ(d.OpenOrCreate(name, 3 * 8192, &created), Err::kInvalidArgument);
  EXPECT_FALSE(d.IsOpen());
}

TEST(SharedMemoryTest, TheObjectEndsWithItsLastHolderAndComesBackZeroed) {
  const std::u16string name = UniqueName(u"Mem.recreate.");
  bool created = false;
  // OpenExisting must report a name nobody has made instead of making it. A temporary object is
  // enough, as nothing is to stay open.
  EXPECT_EQ(SharedMemory().OpenExisting(name, 4096), Err::kNotFound);
  {
    SharedMemory a, b;
    ASSERT_EQ(a.OpenOrCreate(name, 4096, &created), Err::kOk);
    ASSERT_EQ(b.OpenExisting(name, 4096), Err::kOk);
    std::memset(a.data(), 0x5A, 4096);
    a.Close();
    EXPECT_FALSE(a.IsOpen());
    // b still holds it, so it lives on with its data.
    SharedMemory c;
    ASSERT_EQ(c.OpenOrCreate(name, 4096, &created), Err::kOk);
    EXPECT_FALSE(created);
    // Index 4095 is the last byte of the block, so the pattern written before a closed is still
    // there at the far end.
    EXPECT_EQ(static_cast<unsigned char*>(c.data())[4095], 0x5A);
  }
  // a was closed by hand, b and c by leaving the scope. With no holder left the name must be gone,
  // and the next creation must start from zeros and not from the 0x5A bytes.
  EXPECT_EQ(SharedMemory().OpenExisting(name, 4096), Err::kNotFound);
  SharedMemory again;
  ASSERT_EQ(again.OpenOrCreate(name, 4096, &created), Err::kOk);
  EXPECT_TRUE(created);
  EXPECT_TRUE(AllZero(again));
}

TEST(SharedMemoryTest, BadArgumentsAreRefused) {
  SharedMemory m;
  // Starts as true so that the check below proves a refused call sets it to false.
  bool created = true;
  EXPECT_EQ(m.OpenOrCreate(u"", 4096, &created), Err::kInvalidArgument);
  EXPECT_EQ(m.OpenOrCreate(UniqueName(u"Mem.zero."), 0, &created), Err::kInvalidArgument);
  EXPECT_FALSE(created);
  EXPECT_FALSE(m.IsOpen());
  m.Close();  // harmless when closed
}

TEST(NamedMutexTest, CreatedOnlyByTheFirstOpener) {
  const std::u16string name = UniqueName(u"Mtx\\created\\");
  bool created = false;
  NamedMutex a, b;
  ASSERT_EQ(a.Open(name, &created), Err::kOk);
  EXPECT_TRUE(created);
  ASSERT_EQ(b.Open(name, &created), Err::kOk);
  EXPECT_FALSE(created);
  a.Close();
  b.Close();
  // c counts as a first opener only because both a and b have been closed; with either still open,
  // created would come back false.
  NamedMutex c;
  ASSERT_EQ(c.Open(name, &created), Err::kOk);
  EXPECT_TRUE(created);
  EXPECT_EQ(NamedMutex().Lock(0), NamedMutex::Wait::kFailed);  // never opened
}

// Runs f on another thread and returns its result.
template <typename F>
auto OnOtherThread(F f) -> decltype(f()) {
  // f has to return a value, since a void result could not be declared; that is why a lambda that
  // only unlocks returns 0. The thread writes result through a reference, and the join before the
  // return makes it safe to read.
  decltype(f()) result{};
  std::thread t([&] { result = f(); });
  t.join();
  return result;
}

TEST(NamedMutexTest, IsRecursiveForItsOwnerAndTimesOutForOthers) {
  const std::u16string name = UniqueName(u"Mtx.recursion.");
  NamedMutex mine, other_object;
  ASSERT_EQ(mine.Open(name), Err::kOk);
  ASSERT_EQ(other_object.Open(name), Err::kOk);
  ASSERT_EQ(mine.Lock(0), NamedMutex::Wait::kAcquired);
  EXPECT_EQ(mine.Lock(0), NamedMutex::Wait::kAcquired);
  // Ownership is the thread's, whichever object of the name it uses.
  EXPECT_EQ(other_object.Lock(0), NamedMutex::Wait::kAcquired);
  // Three locks were taken through two objects. Two go back here, one through each object, so this
  // thread still owns the mutex once.
  other_object.Unlock();
  mine.Unlock();

  // Opens its own object on whatever thread runs it and waits at most 30 ms. It gives back what it
  // took, so that a successful try does not leave the mutex owned by a thread that is about to
  // end.
  auto try_elsewhere = [&] {
    NamedMutex m;
    EXPECT_EQ(m.Open(name), Err::kOk);
    const NamedMutex::Wait w = m.Lock(30);
    if (w == NamedMutex::Wait::kAcquired) m.Unlock();
    return w;
  };
  EXPECT_EQ(OnOtherThread(try_elsewhere), NamedMutex::Wait::kTimeout);  // still held once
  // Releasing from a thread that does not own it changes nothing.
  OnOtherThread([&] {
    mine.Unlock();
    return 0;
  });
  EXPECT_EQ(OnOtherThread(try_elsewhere), NamedMutex::Wait::kTimeout);
  // The third unlock matches the third lock, and only now can another thread get in.
  mine.Unlock();
  EXPECT_EQ(OnOtherThread(try_elsewhere), NamedMutex::Wait::kAcquired);
}

TEST(NamedMutexTest, AWaiterGetsTheMutexWhenTheOwnerLetsGo) {
  const std::u16string name = UniqueName(u"Mtx.handover.");
  NamedMutex owner;
  ASSERT_EQ(owner.Open(name), Err::kOk);
  ASSERT_EQ(owner.Lock(), NamedMutex::Wait::kAcquired);
  // 0 means the waiter has not opened the mutex yet, 1 that it is about to wait, 2 that it got the
  // mutex and 3 that the wait ended in another way.
  std::atomic<int> state{0};
  std::thread waiter([&] {
    NamedMutex m;
    ASSERT_EQ(m.Open(name), Err::kOk);
    state = 1;
    const NamedMutex::Wait w = m.Lock(20000);
    state = w == NamedMutex::Wait::kAcquired ? 2 : 3;
    m.Unlock();
  });
  while (state == 0) platform::SleepMs(1);
  // The waiter sets state to 1 just before it calls Lock. The 50 ms let it get into the wait, so
  // that a mutex which wrongly let it through would have time to show as 2.
  platform::SleepMs(50);
  EXPECT_EQ(state, 1);  // still waiting
  owner.Unlock();
  waiter.join();
  EXPECT_EQ(state, 2);
}

TEST(NamedMutexTest, ExcludesThreadsUsingOneObjectOrSeparateObjects) {
  const std::u16string name = UniqueName(u"Mtx.threads.");
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  // One pass shares a single object between all threads, the other gives each thread its own
  // object of the same name. Exclusion that worked only between objects, or only within one, would
  // fail one of the passes.
  for (bool shared_object : {true, false}) {
    SCOPED_TRACE(shared_object ? "one object" : "an object per thread");
    NamedMutex common;
    ASSERT_EQ(common.Open(name), Err::kOk);
    // Guarded by the named mutex alone. volatile makes each read and write really happen but does
    // not join them into one step, so two threads inside at once can lose an increment and leave
    // the total below 4 * 300 = 1200.
    volatile int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        NamedMutex own;
        NamedMutex* m = &common;
        if (!shared_object) {
          ASSERT_EQ(own.Open(name), Err::kOk);
          m = &own;
        }
        for (int i = 0; i < kRounds; ++i) {
          ASSERT_EQ(m->Lock(), NamedMutex::Wait::kAcquired);
          const int seen = counter;
          // The pause falls between the read and the write, in rounds 0, 50 and so on up to 250,
          // to give another thread the chance to break in if the mutex let it.
          if (i % 50 == 0) platform::SleepMs(0);
          counter = seen + 1;
          m->Unlock();
        }
      });
    }
    // The threads use common, counter and shared_object by reference, so all of them must end
    // before this pass does. The join also makes the final read of counter safe.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, kThreads * kRounds);
  }
}

TEST(NamedMutexTest, ScopedLockReleasesAtTheEndOfItsScope) {
  const std::u16string name = UniqueName(u"Mtx.scoped.");
  NamedMutex m;
  ASSERT_EQ(m.Open(name), Err::kOk);
  {
    platform::ScopedNamedLock lock(m, 1000);
    EXPECT_TRUE(lock.owns());
    // The try has to come from another thread, since the owner itself would simply lock again.
    EXPECT_EQ(OnOtherThread([&] { return platform::ScopedNamedLock(m, 10).owns(); }), false);
  }
  // The temporary lock lives until the end of the return expression: owns() is read first, then
  // the destructor gives the mutex back before the thread ends.
  EXPECT_EQ(OnOtherThread([&] { return platform::ScopedNamedLock(m, 10).owns(); }), true);
}

#ifndef _WIN32
// The POSIX objects live as files in the runtime folder; once the last holder has gone, they
// must not stay behind (names built from paths and user names would pile up).
TEST(SharedMemoryTest, ClosedObjectsLeaveNoFilesInTheRuntimeFolder) {
  const std::u16string folder = platform::GetEnv(u"OVRA_RUNTIME_DIR");
  ASSERT_FALSE(folder.empty());
  std::vector<std::u16string> before, after;
  // PrepareEnvironment names this folder without creating it, so there may be nothing to list yet
  // and the result is not checked. Comparing with this listing, and not with an empty one, allows
  // for files that were already there.
  platform::ListDirectory(folder, &before);
  {
    SharedMemory a, b;
    NamedMutex m, n;
    bool created = false;
    ASSERT_EQ(a.OpenOrCreate(UniqueName(u"Mem\\files\\"), 4096, &created), Err::kOk);
    // A failed open of an absent name must not leave a file behind either.
    ASSERT_EQ(b.OpenExisting(UniqueName(u"Mem.absent."), 4096), Err::kNotFound);
    ASSERT_EQ(m.Open(UniqueName(u"Mtx\\files\\")), Err::kOk);
    ASSERT_EQ(m.Lock(), NamedMutex::Wait::kAcquired);
    m.Unlock();
  }
  platform::ListDirectory(folder, &after);
  EXPECT_EQ(after, before);
}

// Without an explicit runtime folder the objects go to a per-user folder whose name others
// can guess; a folder there that others may enter must be refused, not used.
TEST(SharedMemoryTest, ARuntimeFolderOthersCanEnterIsRefused) {
  platform_test::TempDir xdg;
  const std::string chosen = platform_test::Narrow(platform::GetEnv(u"OVRA_RUNTIME_DIR"));
  const char* xdg_before = getenv("XDG_RUNTIME_DIR");
  // The text is copied because the pointer from getenv may not survive the setenv below.
  // Afterwards the pointer only tells whether the variable was set at all, which decides between
  // setting it back and unsetting it.
  const std::string xdg_saved = xdg_before != nullptr ? xdg_before : "";
  const std::string folder = platform_test::Narrow(xdg.File(u"ovra13"));
  // The explicit folder would win over XDG_RUNTIME_DIR, so it has to go for this test. Later tests
  // rely on it, hence the restoring at the end.
  unsetenv("OVRA_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", platform_test::Narrow(xdg.Path()).c_str(), 1);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // mkdir's mode is reduced by the umask: with 022, a request for 0777 would give 0755. chmod is
  // not, so the folder really is open to everyone.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  SharedMemory m;
  NamedMutex n;
  bool created = false;
  EXPECT_EQ(m.OpenOrCreate(UniqueName(u"Mem.open-folder."), 4096, &created), Err::kAccessDenied);
  EXPECT_EQ(n.Open(UniqueName(u"Mtx.open-folder.")), Err::kAccessDenied);
  // The same folder with a private mode is accepted, which shows that the mode alone caused the
  // refusals.
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(m.OpenOrCreate(UniqueName(u"Mem.private-folder."), 4096, &created), Err::kOk);
  m.Close();
  setenv("OVRA_RUNTIME_DIR", chosen.c_str(), 1);
  if (xdg_before != nullptr) {
    setenv("XDG_RUNTIME_DIR", xdg_saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}
#endif

// Variant 0 is the bare name and variant 1 adds the user. From 2 on, the variant minus 2 is
// appended as well, so 2 ends in _0 and 11 in _9.
TEST(SharedMemoryTest, DecoratedNamesFollowTheUser) {
  const std::u16string user = platform::UserName();
  EXPECT_EQ(platform::DecorateSharedName(u"Block", 0), u"Block");
  EXPECT_EQ(platform::DecorateSharedName(u"Block", 1), u"Block_" + user);
  EXPECT_EQ(platform::DecorateSharedName(u"Block", 2), u"Block_" + user + u"_0");
  EXPECT_EQ(platform::DecorateSharedName(u"Block", 11), u"Block_" + user + u"_9");
}

TEST(SharedMemoryTest, DecoratedOpenMeetsTheVariantAnotherOpenerCreated) {
  const std::u16string name = UniqueName(u"Decorated");
  SharedMemory none;
  // Opening must not create any variant, or the mapping made below would not be the only one to
  // find.
  EXPECT_NE(platform::OpenDecoratedMapping(&none, name, 4096), Err::kOk);

  // A mapping that exists only under variant 3 (as when the plainer names are taken by
  // another user's objects) is found by the opener.
  SharedMemory third;
  bool created = false;
  ASSERT_EQ(third.OpenOrCreate(platform::DecorateSharedName(name, 3), 4096, &created), Err::kOk);
  static_cast<unsigned char*>(third.data())[10] = 0x5A;
  SharedMemory opened;
  ASSERT_EQ(platform::OpenDecoratedMapping(&opened, name, 4096), Err::kOk);
  EXPECT_EQ(static_cast<unsigned char*>(opened.data())[10], 0x5A);

  // Creation starts at variant 0 and tells it made the mapping.
  SharedMemory made, again;
  // Variant 3 is still held by third and opened, yet created must be true: creation does not
  // search for existing variants first. The second call then joins the mapping just made and does
  // not move on to the next variant.
  ASSERT_EQ(platform::CreateDecoratedMapping(&made, name, 4096, &created), Err::kOk);
  EXPECT_TRUE(created);
  ASSERT_EQ(platform::CreateDecoratedMapping(&again, name, 4096, &created), Err::kOk);
  EXPECT_FALSE(created);
  static_cast<unsigned char*>(made.data())[0] = 7;
  EXPECT_EQ(static_cast<unsigned char*>(again.data())[0], 7);
}

}  // namespace
