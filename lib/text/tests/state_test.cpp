// The library state a load sets up: its two scratch areas come together or not at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/text/txi_state.h"

namespace ovra::text {
namespace {

int g_allocated = 0;
int g_freed = 0;

void* CountingAlloc(size_t size) {
  ++g_allocated;
  return std::calloc(1, size);
}
void CountingFree(void* block) {
  ++g_freed;
  std::free(block);
}

TEST(TxiStateTest, ScratchAreasComeTogetherOrNotAtAll) {
  TxiHeapOps ops;
  ops.alloc = CountingAlloc;
  ops.free = CountingFree;
  SetHeapOps(ops);
  // A load whose first or second allocation fails keeps nothing.
  for (int failing : {1, 2}) {
    g_allocated = g_freed = 0;
    FailNthAllocationForTesting(failing);
    uint8_t* work = reinterpret_cast<uint8_t*>(1);
    uint8_t* small = reinterpret_cast<uint8_t*>(1);
    EXPECT_FALSE(AllocateWorkAreas(&work, &small)) << "allocation " << failing;
    EXPECT_EQ(work, nullptr) << "allocation " << failing;
    EXPECT_EQ(small, nullptr) << "allocation " << failing;
    EXPECT_EQ(g_allocated, g_freed) << "allocation " << failing;
  }
  FailNthAllocationForTesting(0);
  g_allocated = g_freed = 0;
  uint8_t* work = nullptr;
  uint8_t* small = nullptr;
  ASSERT_TRUE(AllocateWorkAreas(&work, &small));
  ASSERT_NE(work, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(g_allocated, 2);
  EXPECT_EQ(work[kWorkAreaBytes - 1], 0);  // zero-filled
  EXPECT_EQ(small[kSmallWorkAreaBytes - 1], 0);
  HeapFreeBlock(work);
  HeapFreeBlock(small);
  EXPECT_EQ(g_freed, 2);
  SetHeapOps(TxiHeapOps{});
}

}  // namespace
}  // namespace ovra::text
