// The removed-word list: loading, saving, inserting with room made, comparing by width.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/ce/yomi_list.h"
#include "ime/core/henkan_context.h"

namespace {

using namespace ovra::ce;

// No limit is checked here, so the tests can build records the list must refuse, such as 65 units
// with a length of 134. For u"あい" the bytes are 00 08 30 42 30 44 00 00: the length counts itself
// and the terminator.
std::vector<uint8_t> Record(const std::u16string& s) {
  std::vector<uint8_t> r;
  const int len = int(2 * s.size() + 4);
  r.push_back(uint8_t(len >> 8));
  r.push_back(uint8_t(len));
  for (char16_t c : s) {
    r.push_back(uint8_t(c >> 8));
    r.push_back(uint8_t(c));
  }
  r.push_back(0);
  r.push_back(0);
  return r;
}

// The zero padding also supplies the zero length word that ends the chain, so no records at all
// still give a valid, empty image.
std::vector<uint8_t> Image(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> img;
  for (const auto& r : records) img.insert(img.end(), r.begin(), r.end());
  img.resize(kYomiListBytes, 0);
  return img;
}

TEST(CYomiListTest, SaveAndLoadRoundTrip) {
  CYomiList list(nullptr);
  ASSERT_EQ(list.Insert(u"今日", 2), 1);
  ASSERT_EQ(list.Insert(u"京都府", 3), 1);
  uint8_t saved[kYomiListBytes];
  ASSERT_EQ(list.bSave(saved, kYomiListBytes), 1);
  EXPECT_NE(std::memcmp(saved, list.pGetData(), kYomiListBytes), 0);  // scrambled on disk
  CYomiList back(nullptr);
  ASSERT_EQ(back.bLoadScrambled(saved, kYomiListBytes), 1);
  EXPECT_EQ(std::memcmp(back.pGetData(), list.pGetData(), kYomiListBytes), 0);
  EXPECT_EQ(back.Contains(u"京都府", 3), 1);
  // One byte short of the image size is refused in both directions.
  EXPECT_EQ(back.bSave(saved, 1023), 0);
  EXPECT_EQ(back.bLoadScrambled(saved, 1023), 0);
}

TEST(CYomiListTest, DamagedImagesLoadAsEmptyLists) {
  const std::u16string long65(65, u'あ');
  const std::u16string ok64(64, u'あ');
  // Each failing case breaks one check in RecordUnits, which makes ChainEnd return -1. The
  // zero-unit string is built with its count of 3 so that the embedded zero is kept; the length
  // past the end is 0x0410, 1,040 bytes in an image of 1,024.
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int loads;
  } cases[] = {
      {"empty", Image({}), 1},
      {"a 64-unit record", Image({Record(ok64)}), 1},
      {"a 65-unit record", Image({Record(long65)}), 0},
      {"a zero unit inside", Image({Record(std::u16string(u"あ\0い", 3))}), 0},
      {"an odd length", [] { auto r = Record(u"あい"); r[1] = 7; return Image({r}); }(), 0},
      {"no terminator", [] { auto r = Record(u"あい"); r[7] = 1; return Image({r}); }(), 0},
      {"a length past the end", [] { auto i = Image({}); i[1000] = 0; i[0] = 0x04; i[1] = 0x10; return i; }(), 0},
  };
  for (const Case& c : cases) {
    CYomiList list(nullptr);
    // Gives the list something to lose, so that a refused image is seen to clear the earlier
    // contents.
    list.Insert(u"前", 1);
    EXPECT_EQ(list.bLoad(c.image.data(), kYomiListBytes), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_EQ(list.Contains(u"前", 1), 0) << c.what;
      const std::vector<uint8_t> zero(kYomiListBytes, 0);
      EXPECT_EQ(std::memcmp(list.pGetData(), zero.data(), kYomiListBytes), 0) << c.what;
    }
  }
}

TEST(CYomiListTest, OldestRecordsMakeRoom) {
  CYomiList list(nullptr);
  // 1,024 bytes hold seven 64-unit records (132 bytes each); the eighth makes room.
  std::vector<std::u16string> words;
  // Seven records end at 924 and leave 100 bytes, too few for another 132. The character changes
  // with i because a repeated word would return 1 without being added.
  for (int i = 0; i < 7; ++i) {
    words.push_back(std::u16string(64, char16_t(u'ア' + i)));
    ASSERT_EQ(list.Insert(words.back().data(), 64), 1);
  }
  const std::u16string next(64, u'ン');
  ASSERT_EQ(list.Insert(next.data(), 64), 1);
  EXPECT_EQ(list.Contains(words[0].data(), 64), 0);
  EXPECT_EQ(list.Contains(words[1].data(), 64), 1);
  EXPECT_EQ(list.Contains(next.data(), 64), 1);
  EXPECT_EQ(list.Insert(next.data(), 64), 1);  // present: not added twice
  EXPECT_EQ(list.Insert(u"", 0), 0);
  const std::u16string tooLong(65, u'ン');
  EXPECT_EQ(list.Insert(tooLong.data(), 65), 0);
}

TEST(CYomiListTest, RemoveMovesLaterRecordsDown) {
  CYomiList list(nullptr);
  list.Insert(u"あ", 1);
  list.Insert(u"いい", 2);
  list.Insert(u"ううう", 3);
  EXPECT_EQ(list.Remove(u"いい", 2), 1);
  EXPECT_EQ(list.Remove(u"いい", 2), 0);
  EXPECT_EQ(list.Contains(u"ううう", 3), 1);
  // The records take 6, 8 and 10 bytes, so the last one moves from offset 14 to 6 and the chain
  // ends at 16. Comparing the whole image also checks that the vacated bytes 16 to 23 are zero.
  const auto expect = Image({Record(u"あ"), Record(u"ううう")});
  EXPECT_EQ(std::memcmp(list.pGetData(), expect.data(), kYomiListBytes), 0);
}

TEST(CYomiListTest, ComparesInTheUsersWidthWhenTypedTextIsConverted) {
  ovra::core::CHenkanContext ctx(nullptr);
  ctx.SetDefaultOptions();
  ctx.optWidthConv = 1;
  ctx.optWidthApplyTyping = 1;
  ctx.widthSettingBits = 0x20202;  // everything to full width
  CYomiList list(&ctx);
  // The text is stored as typed; a lookup converts the stored record, not its argument, so the
  // full-width form matches.
  ASSERT_EQ(list.Insert(u"ABC", 3), 1);
  EXPECT_EQ(list.Contains(u"ＡＢＣ", 3), 1);
  EXPECT_EQ(list.Insert(u"ＡＢＣ", 3), 1);
  // The full-width insert found the first record and added nothing, so one removal is enough for
  // the lookup below to fail.
  EXPECT_EQ(list.Remove(u"ＡＢＣ", 3), 1);
  EXPECT_EQ(list.Contains(u"ＡＢＣ", 3), 0);
}

}  // namespace
