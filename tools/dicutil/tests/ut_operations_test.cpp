#include "tools/dicutil/ut_operations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/system.h"
#include "platform/thread.h"

namespace ovra::dicutil {
namespace {

// A factory of counting placeholders that fails at its n-th creation.
int g_deleted = 0;
class CountedOp : public CUtOperation {
 public:
  explicit CountedOp(int slot) : slot(slot) {}
  ~CountedOp() override { ++g_deleted; }
  int slot;
};
class TestFactory : public CUtOpFactory {
 public:
  explicit TestFactory(int failAt) : failAt_(failAt) {}
  std::vector<int> order;
#define OVRA_TEST_CREATOR(fn, slot) \
  CUtOperation* fn() override { return Make(slot); }
  OVRA_TEST_CREATOR(CreateListEditOp, 1)
  OVRA_TEST_CREATOR(CreateWordOutputOp, 2)
  OVRA_TEST_CREATOR(CreateYoreiOutputOp, 3)
  OVRA_TEST_CREATOR(CreateWordBatchOp, 4)
  OVRA_TEST_CREATOR(CreateYoreiBatchOp, 5)
  OVRA_TEST_CREATOR(CreateCommentBatchOp, 6)
  OVRA_TEST_CREATOR(CreateDicMergeOp, 7)
  OVRA_TEST_CREATOR(CreateYoreiMergeOp, 8)
  OVRA_TEST_CREATOR(CreateDicCleanupOp, 9)
  OVRA_TEST_CREATOR(CreateDicCreateOp, 10)
  OVRA_TEST_CREATOR(CreateReconvFeedbackOp, 11)
  OVRA_TEST_CREATOR(CreateWordRegistOp, 12)
  OVRA_TEST_CREATOR(CreateYoreiRegistOp, 13)
#undef OVRA_TEST_CREATOR

 private:
  CUtOperation* Make(int slot) {
    order.push_back(slot);
    if (static_cast<int>(order.size()) == failAt_) return nullptr;
    return new CountedOp(slot);
  }
  int failAt_;
};

TEST(UtOpFactoryTest, CreatesInItsOrderAndStopsAtTheFirstFailure) {
  EXPECT_FALSE(bUtCreateOperations(nullptr));

  TestFactory all(0);
  g_deleted = 0;
  ASSERT_TRUE(bUtCreateOperations(&all));
  EXPECT_EQ(all.order, (std::vector<int>{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  for (int slot = 1; slot <= kUtOpCount; ++slot) {
    auto* op = dynamic_cast<CountedOp*>(UtGetOperation(slot));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->slot, slot);
  }
  EXPECT_EQ(UtGetOperation(0), nullptr);
  EXPECT_EQ(UtGetOperation(14), nullptr);
  UtDeleteOperations();
  EXPECT_EQ(g_deleted, 13);
  EXPECT_EQ(UtGetOperation(1), nullptr);

  // The tenth creation fails: the nine before it (slot 3 before slot 2) stay, then go.
  TestFactory failing(10);
  g_deleted = 0;
  EXPECT_FALSE(bUtCreateOperations(&failing));
  EXPECT_EQ(failing.order.size(), 10u);
  for (int slot = 1; slot <= 9; ++slot) EXPECT_NE(UtGetOperation(slot), nullptr) << slot;
  EXPECT_EQ(UtGetOperation(10), nullptr);
  EXPECT_EQ(UtGetOperation(11), nullptr);
  UtDeleteOperations();
  EXPECT_EQ(g_deleted, 9);

  // A kind's operation is the one of its slot.
  TestFactory again(0);
  ASSERT_TRUE(bUtCreateOperations(&again));
  struct KindCase {
    int kind;
    int slot;
  };
  const KindCase kinds[] = {{0, 0},  {1, 2},  {2, 2},  {3, 3},  {4, 4},   {5, 5},  {6, 6},
                            {7, 7},  {8, 7},  {9, 8},  {10, 9}, {11, 11}, {12, 0}, {-1, 0}};
  for (const KindCase& k : kinds) {
    EXPECT_EQ(UtOperationOfJob(k.kind), k.slot == 0 ? nullptr : UtGetOperation(k.slot)) << k.kind;
  }
  UtDeleteOperations();
}

// A list-edit page whose reading delivers `pages` pages and then the end (state 2).
class FakePage : public CUtListReadPage {
 public:
  explicit FakePage(int pages) : pages_(pages) {}
  void ReadOnePage(int* state, uint8_t* flag) override {
    const int n = ++reads;
    *flag = static_cast<uint8_t>(n % 4 == 2 ? 0 : n);  // every fourth read has no flag
    *state = n >= pages_ ? 2 : 1;
  }
  void PostListRead(uint8_t flag) override { posted.push_back(flag); }
  void UpdatePage() override {
    ++updates;
    delivered.Set();
  }
  bool WaitDelivered() { return delivered.Wait(10000) == platform::WaitResult::kSignaled; }

  std::atomic<int> reads{0};
  std::atomic<int> updates{0};
  std::vector<int> posted;
  platform::SyncEvent delivered{false, false};

 private:
  int pages_;
};

TEST(UtListReadJobTest, ReadsAPagePerResume) {
  FakePage page(3);
  auto job = CUtListReadJob::Create(&page);
  ASSERT_TRUE(job->bStart());
  platform::SleepMs(10);
  EXPECT_EQ(page.reads, 0);  // waits for its first resume
  for (int i = 1; i <= 3; ++i) {
    job->Resume();
    ASSERT_TRUE(page.WaitDelivered()) << i << " reads " << page.reads << " updates "
                                      << page.updates << " state " << job->nState();
  }
  job->Stop();
  EXPECT_EQ(page.reads, 3);
  EXPECT_EQ(page.updates, 3);
  EXPECT_EQ(page.posted, (std::vector<int>{1, 3}));  // a read without a flag posts nothing
}

TEST(UtListReadJobTest, ResumeBeforeTheWaitIsNotLost) {
  // The page resumes at once after each delivery, often before the job waits again.
  FakePage page(1000);
  auto job = CUtListReadJob::Create(&page);
  ASSERT_TRUE(job->bStart());
  job->Resume();
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(page.WaitDelivered()) << i;
    job->Resume();
  }
  ASSERT_TRUE(page.WaitDelivered());
  job->Stop();
  EXPECT_GE(page.reads, 51);
}

TEST(UtListReadJobTest, PageGoneBeforeItsFirstResumeEndsTheJob) {
  for (int i = 0; i < 200; ++i) {
    std::weak_ptr<CUtListReadJob> watch;
    {
      FakePage page(5);
      auto job = CUtListReadJob::Create(&page);
      watch = job;
      ASSERT_TRUE(job->bStart());
      if (i % 2 == 1) {
        job->Resume();  // sometimes the first page is under way
      }
      job->Stop();
      EXPECT_LE(page.reads, 1);
    }  // the page is gone; the job must not touch it
    // The thread lets the job go when it ends.
    for (int wait = 0; wait < 1000 && !watch.expired(); ++wait) platform::SleepMs(1);
    EXPECT_TRUE(watch.expired()) << i;
  }
}

}  // namespace
}  // namespace ovra::dicutil
