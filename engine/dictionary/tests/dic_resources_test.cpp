#include "engine/dictionary/dic_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {
namespace {

TEST(DicResourcesTest, HinshiNameTable) {
  DICHINSHINAME table[41];
  SetDicError(DICERR_NOWORD);
  ASSERT_TRUE(bGetHinshiNames(table));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_BADARG));  // set first, as the command does
  for (int i = 0; i < 41; ++i) EXPECT_EQ(table[i].nCode, i + 1);
  EXPECT_EQ(0, std::memcmp(table[40].szName, "\x92\x50\x8a\xbf\x8e\x9a\0\0\0\0\0\0", 12));  // 単漢字
  EXPECT_EQ(0, std::memcmp(table[0].szName, "\x96\xbc\x8e\x8c\0\0\0\0\0\0\0\0", 12));  // 名詞
  EXPECT_EQ(LoadResDicHinshiString().nSize, 492u);
}

TEST(DicResourcesTest, CollationCodes) {
  const DicResource r = LoadResDouble();
  ASSERT_EQ(r.nSize, 512u);
  auto code = [&](int b) { return GetBE16(r.pData + 2 * b); };
  EXPECT_EQ(code(0xFD), 0x01);
  EXPECT_EQ(code(0xDE), 0x02);
  EXPECT_EQ(code(0xB1), 0x04);
  EXPECT_EQ(code(0xDD), 0x30);
  EXPECT_EQ(code(0xA6), 0x31);
  EXPECT_EQ(code(0xB0), 0x40);
  EXPECT_EQ(code(0x41), 0x42);
  EXPECT_EQ(code(0x20), 0x81);
  EXPECT_EQ(code(0x00), 0xE0);
  EXPECT_EQ(code(0xA0), 0x100);
  std::set<int> seen;
  for (int b = 0; b < 256; ++b) seen.insert(code(b));
  EXPECT_EQ(seen.size(), 256u);  // one distinct nonzero label per byte
  EXPECT_EQ(seen.count(0), 0u);
}

TEST(DicResourcesTest, InitialBlockKeys) {
  const DicResource r = LoadResBlockInfo();
  ASSERT_EQ(r.nSize, 7504u);
  const char* first[] = {"!", "0", "068", "10011", "12100", "152"};
  for (int i = 0; i < 6; ++i) {
    char key[17] = {};
    std::memcpy(key, r.pData + 16 * i, 16);
    EXPECT_STREQ(key, first[i]);
  }
  // 468 keys in ascending byte order, then the all-zero end key.
  for (uint32_t i = 0; i + 1 < 468; ++i)
    EXPECT_LT(std::memcmp(r.pData + 16 * i, r.pData + 16 * (i + 1), 16), 0) << i;
  for (uint32_t i = 0; i < 468; ++i) EXPECT_NE(r.pData[16 * i], 0) << i;
  for (int b = 0; b < 16; ++b) EXPECT_EQ(r.pData[16 * 468 + b], 0);
  EXPECT_GE(r.pData[16 * 467], 0xA6);  // ends with half-width katakana readings
  // The block table room of a new user dictionary: 30 bytes a block plus the end record.
  EXPECT_EQ(((30 * 468 + 30 + 1023) / 1024) * 1024, 14336);
}

TEST(DicResourcesTest, HeaderTemplate) {
  const DicResource r = LoadResCmnHeader();
  ASSERT_EQ(r.nSize, 128u);
  uint8_t want[128] = {'D', 'I', 'C'};
  std::memcpy(want + 8, "OVRA13", 6);
  want[31] = 1;
  want[60] = 0x19;
  want[61] = 0x89;
  want[62] = 0x02;
  want[63] = 0x22;
  EXPECT_EQ(0, std::memcmp(r.pData, want, 128));
}

}  // namespace
}  // namespace ovra::dic
