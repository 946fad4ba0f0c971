#include "tools/dicutil/pages/listedit/ut_list_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/dicutil/pages/listedit/ut_list_pager.h"

namespace ovra::dicutil {
namespace {

// The page's message queue: the posts of the worker, waited for one at a time.
struct Queue {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<uintptr_t, intptr_t>> posts;
  std::vector<std::thread::id> from;

  void Post(uintptr_t w, intptr_t l) {
    std::lock_guard<std::mutex> lock(m);
    posts.emplace_back(w, l);
    from.push_back(std::this_thread::get_id());
    cv.notify_all();
  }
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return posts.size() >= n; });
  }
};

TEST(ListWorkerTest, EveryResumeReadsOnePageAndPostsIt) {
  Queue q;
  std::atomic<uint8_t> stop{0};
  std::atomic<int> reads{0};
  // Page 5 reaches the end of the dictionary; page 7 is stopped by the user.
  CUtListWorker worker(
      [&] {
        const int n = ++reads;
        if (n == 7) stop = 1;
        return n == 5 ? kUtListAtEnd : n == 7 ? kUtListStopped : kUtListPageDone;
      },
      [&](uintptr_t w, intptr_t l) { q.Post(w, l); }, &stop);
  for (size_t i = 1; i <= 40; ++i) {
    stop = 0;
    // The first resume comes before the new thread waits: it must not be lost.
    ASSERT_TRUE(worker.bResume());
    ASSERT_TRUE(q.WaitFor(i)) << "resume " << i << " was lost";
  }
  EXPECT_EQ(reads.load(), 40);
  ASSERT_EQ(q.posts.size(), 40u);
  for (size_t i = 0; i < q.posts.size(); ++i) {
    EXPECT_EQ(q.posts[i].first, i == 4 ? 1u : 0u) << i;
    EXPECT_EQ(q.posts[i].second, i == 6 ? 1 : 0) << i;
    EXPECT_NE(q.from[i], std::this_thread::get_id());  // the worker posts; it never calls in
  }
}

TEST(ListWorkerTest, EndingThePageEndsTheThread) {
  for (bool used : {false, true}) {
    Queue q;
    std::atomic<uint8_t> stop{0};
    {
      CUtListWorker worker([] { return kUtListPageDone; },
                           [&](uintptr_t w, intptr_t l) { q.Post(w, l); }, &stop);
      if (used) {
        ASSERT_TRUE(worker.bResume());
        ASSERT_TRUE(q.WaitFor(1));
      }
    }  // joins: a hang here fails the test by its time-out
    EXPECT_EQ(q.posts.size(), used ? 1u : 0u);
  }
}

TEST(ListWorkerTest, EndingWhileAPageIsReadWaitsForIt) {
  Queue q;
  std::atomic<uint8_t> stop{0};
  std::atomic<bool> inRead{false}, release{false};
  auto worker = std::make_unique<CUtListWorker>(
      [&] {
        inRead = true;
        while (!release) std::this_thread::yield();
        return kUtListPageDone;
      },
      [&](uintptr_t w, intptr_t l) { q.Post(w, l); }, &stop);
  ASSERT_TRUE(worker->bResume());
  while (!inRead) std::this_thread::yield();
  EXPECT_TRUE(worker->bBusy());
  std::thread ender([&] { worker.reset(); });
  release = true;
  ender.join();
  EXPECT_EQ(q.posts.size(), 1u);
}

}  // namespace
}  // namespace ovra::dicutil
