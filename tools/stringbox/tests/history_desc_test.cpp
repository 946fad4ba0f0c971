/*
 * Checks that the descriptor's ring address and text slot are accepted only with the block's own
 * layout, and that the slot takes 1 to 100 units. The fixture fills in a valid descriptor, and
 * each test then changes one value or text at a time.
 */
#include "tools/stringbox/history_desc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ovra::sbox {
namespace {

class HistoryDescTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The block starts zeroed, which the later check of `text[0]` needs.
    block_.reset(new SETTINGSBLOCK());
    desc_ = &block_->stringBox;
    desc_->ring1Address = uint32_t(reinterpret_cast<uintptr_t>(&block_->history[0]));
    desc_->textOffset = 44;
    desc_->textCapacity = 101;
  }
  std::unique_ptr<SETTINGSBLOCK> block_;
  STRINGBOXDESC* desc_ = nullptr;
};

TEST_F(HistoryDescTest, UsesTheRingAndSlotOnlyWhenTheyAreTheBlocksOwn) {
  EXPECT_EQ(DescriptorRing(desc_), &block_->history[0]);
  EXPECT_EQ(HandOverSlot(desc_), desc_->text);

  desc_->ring1Address += 4;
  EXPECT_EQ(DescriptorRing(desc_), nullptr);
  // This is a real ring of the same block, so lying inside the block is not enough.
  desc_->ring1Address = uint32_t(reinterpret_cast<uintptr_t>(&block_->history[1]));
  EXPECT_EQ(DescriptorRing(desc_), nullptr) << "the second ring is not the first";

  // The ring address is still wrong here, but the slot check does not look at it.
  desc_->textOffset = 48;
  EXPECT_EQ(HandOverSlot(desc_), nullptr);
  desc_->textOffset = 44;
  desc_->textCapacity = 200;
  EXPECT_EQ(HandOverSlot(desc_), nullptr);
  EXPECT_FALSE(PutHandOverText(desc_, u"字"));
  EXPECT_EQ(desc_->text[0], 0) << "nothing written through a foreign layout";
  EXPECT_EQ(DescriptorRing(nullptr), nullptr);
}

TEST_F(HistoryDescTest, PutsATextOfAtMost100UnitsTerminated) {
  ASSERT_TRUE(PutHandOverText(desc_, u"漢字列"));
  EXPECT_EQ(std::u16string(desc_->text), u"漢字列");
  const std::u16string u100(100, u'字');
  ASSERT_TRUE(PutHandOverText(desc_, u100));
  EXPECT_EQ(std::u16string(desc_->text), u100);
  EXPECT_FALSE(PutHandOverText(desc_, std::u16string(101, u'字')));
  EXPECT_FALSE(PutHandOverText(desc_, u""));
  // The 100 units and their zero fill all 101 places; the two refused texts leave them untouched.
  EXPECT_EQ(std::u16string(desc_->text), u100);
}

}  // namespace
}  // namespace ovra::sbox
