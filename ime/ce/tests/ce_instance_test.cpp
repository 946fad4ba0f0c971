// The engine instance linked directly: creation from an open block, key look-up, options.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/henkan_context.h"

namespace {

using namespace ovra::ce;

std::unique_ptr<CCeInstance> Open(uint8_t fill = 0xFF) {
  uint8_t block[kOpenParamSize];
  std::memset(block, fill, sizeof(block));
  std::memset(block + openp::kShareFlag, 0, 4);  // a private copy of the tables
  auto ce = std::make_unique<CCeInstance>();
  if (!ce->bInit(block)) return nullptr;
  return ce;
}

TEST(CCeInstanceTest, OpensFromAnAllOnesBlock) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  EXPECT_EQ(ce->ceState, kStateOff);
  EXPECT_EQ(ce->pRomajiTable->GetCount(), 245);
}

}  // namespace
