// The layouts that cross deliverables and the names they are reached by.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/decision_hist.h"
#include "common/settings_block.h"
#include "common/suite_names.h"
#include "common/yomi_list_image.h"

namespace {

TEST(SuiteNamesTest, NarrowNamesAreShiftJis) {
  EXPECT_STREQ(ovra::SuiteNameTable[ovra::kSnModuleFile], "OVRA13W.IME");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnBlockMapping), u"VxMmfOvra13wSharedMemory");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnHistoryMutex), u"VxMtxOvra13wCDecision");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnWordDelTitle), u"OVRA13単語削除");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnDicUtilityTitle), u"OVRA13辞書ﾕｰﾃｨﾘﾃｨ");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnAiTrainerTitle), u"OVRA13AI辞書ﾄﾚｰﾅｰ");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnProfileKey), u"Software\\Palindrova\\OVRA\\13.0\\Profile");
  EXPECT_EQ(ovra::SuiteNameW(ovra::kSnHomePageQuery), u"?p=o13");
  EXPECT_TRUE(ovra::SuiteNameW(static_cast<ovra::SuiteName>(42)).empty());
}

TEST(SettingsLayoutTest, RingsOfTheBlockStartEmptyAndWalk) {
  std::unique_ptr<ovra::SETTINGSBLOCK> block(new ovra::SETTINGSBLOCK());
  for (ovra::DECISIONHIST& h : block->history) {
    ovra::ResetDecisionRing(&h);
    int n = -1;
    EXPECT_TRUE(ovra::CheckDecisionRing(h, &n));
    EXPECT_EQ(n, 0);
  }
  ovra::DECISIONHIST& h = block->history[0];
  // A wrapped ring with the write position at 0 is never written so: it does not check out.
  h.flags = ovra::kDecisionWrapped;
  EXPECT_FALSE(ovra::CheckDecisionRing(h));
  // A record whose trailer disagrees with its head.
  ovra::ResetDecisionRing(&h);
  const uint8_t rec[] = {0, 1, 0, 0, 1, 4, 0, 0x30, 0x42, 0, 0, 0, 0, 0, 0, 0, 18};
  std::memcpy(h.ring, rec, sizeof rec);
  h.writePos = sizeof rec;
  EXPECT_FALSE(ovra::CheckDecisionRing(h));
  h.ring[16] = 17;
  EXPECT_TRUE(ovra::CheckDecisionRing(h));
  h.ring[6] = 1;  // byte 6 must be zero
  EXPECT_FALSE(ovra::CheckDecisionRing(h));
}

TEST(SettingsLayoutTest, WordListImages) {
  uint8_t image[ovra::kYomiImageSize] = {};
  EXPECT_TRUE(ovra::YomiImageChainValid(image));  // an empty list
  const uint8_t two[] = {0, 6, 0x30, 0x42, 0, 0, 0, 8, 0x4E, 0xCA, 0x65, 0xE5, 0, 0};
  std::memcpy(image, two, sizeof two);
  EXPECT_TRUE(ovra::YomiImageChainValid(image));
  uint8_t scrambled[ovra::kYomiImageSize];
  std::memcpy(scrambled, image, sizeof image);
  ovra::ScrambleYomiImage(scrambled);
  EXPECT_NE(std::memcmp(scrambled, image, sizeof image), 0);
  ovra::ScrambleYomiImage(scrambled);
  EXPECT_EQ(std::memcmp(scrambled, image, sizeof image), 0);

  image[9] = 0;  // a zero unit inside a record
  image[8] = 0;
  EXPECT_FALSE(ovra::YomiImageChainValid(image));
  std::memset(image, 0, sizeof image);
  image[1] = 2 * 65 + 4;  // 65 units
  for (int i = 0; i < 65; ++i) image[3 + 2 * i] = 0x41;
  EXPECT_FALSE(ovra::YomiImageChainValid(image));
  std::memset(image, 0, sizeof image);
  image[0] = 0x04;  // longer than the image
  image[1] = 0x10;
  EXPECT_FALSE(ovra::YomiImageChainValid(image));
}

}  // namespace
