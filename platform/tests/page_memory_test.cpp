/*
 * Takes pages through reserve, commit, decommit and release, checking that each commit gives
 * zeroed memory.
 */
#include "platform/page_memory.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(PageMemoryTest, CommittedPagesAreZeroAndDecommitDropsThem) {
  const size_t size = 16 * platform::kMemoryPageSize;
  auto* base = static_cast<uint8_t*>(platform::ReserveAddressRange(size));
  ASSERT_NE(base, nullptr);
  uint8_t* page = base + 3 * platform::kMemoryPageSize;
  ASSERT_TRUE(platform::CommitPages(page, 2 * platform::kMemoryPageSize));
  EXPECT_EQ(page[0], 0);
  EXPECT_EQ(page[2 * platform::kMemoryPageSize - 1], 0);
  page[10] = 0x5A;
  // Only the first of the two committed pages is dropped. Its addresses stay reserved, so the same
  // page can be committed again, and the 0x5A must be gone.
  ASSERT_TRUE(platform::DecommitPages(page, platform::kMemoryPageSize));
  ASSERT_TRUE(platform::CommitPages(page, platform::kMemoryPageSize));
  EXPECT_EQ(page[10], 0);
  platform::ReleaseAddressRange(base, size);
}

}  // namespace
