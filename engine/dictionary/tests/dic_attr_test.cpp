/*
 * Checks CDicAttr by moving word attributes between a part-of-speech number, the packed byte form
 * and the 15-byte attribute record, then comparing what comes back. The helpers build an object
 * from a few record bytes, pack it, and list its parts of speech, so most cases read as record in,
 * list or bytes out. Further cases cover exclusions, comparison, optional groups, the sub-kind and
 * refused input. The last test covers the Shift-JIS name lookup, which is independent of the
 * attribute objects.
 */
#include "engine/dictionary/dic_attr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ovra::dic {
namespace {

std::vector<uint8_t> Packed(const CDicAttr& a) {
  std::vector<uint8_t> v(a.nGetSize());
  // EXPECT is used because gtest's fatal ASSERT macros need a function returning void, so a failed
  // pack is reported and the test goes on.
  EXPECT_TRUE(a.bPack(v.data(), static_cast<uint32_t>(v.size())));
  return v;
}

// Takes index and value pairs; bytes not listed stay zero. Indexes must be 0 to 14, as nothing
// here checks them.
CDicAttr FromRecord(std::initializer_list<std::pair<int, uint8_t>> bytes) {
  uint8_t r[15] = {};
  for (auto [i, v] : bytes) r[i] = v;
  CDicAttr a;
  EXPECT_TRUE(a.bFromAttrRecord(r));
  return a;
}

// The count and the getter must receive the same apply flag, because the index counts within the
// list that flag selects. Order is kept, so expectations depend on it.
std::vector<int> Hinshis(const CDicAttr& a, bool apply) {
  std::vector<int> v;
  for (int i = 0; i < a.nCountHinshi(apply); ++i) v.push_back(a.nGetHinshi(i, apply));
  return v;
}

// Every part of speech survives part of speech -> packed -> stored bytes -> record -> packed.
TEST(CDicAttrTest, EveryHinshiRoundTripsThroughStoredFormAndRecord) {
  for (int h = 1; h <= 41; ++h) {
    SCOPED_TRACE(h);
    CDicAttr a;
    ASSERT_TRUE(a.bFromHinshi(h));
    EXPECT_EQ(Hinshis(a, true), std::vector<int>{h});
    const auto bytes = Packed(a);
    CDicAttr b;
    ASSERT_TRUE(b.bUnpack(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(a, b);
    uint8_t r[15];
    ASSERT_TRUE(b.bToAttrRecord(r, true));
    CDicAttr c;
    ASSERT_TRUE(c.bFromAttrRecord(r));
    // 独立語 (18) has the record bytes of 感動詞 (17): a record cannot tell them apart.
    const int back = h == 18 ? 17 : h;
    EXPECT_EQ(Hinshis(c, true), std::vector<int>{back});
    // For 18 the record came back as 17, so the comparison with the original must fail there and
    // hold for the other numbers.
    EXPECT_EQ(c.bSameHinshi(a, true), back == h);
  }
  CDicAttr a;
  EXPECT_FALSE(a.bFromHinshi(0));
  EXPECT_FALSE(a.bFromHinshi(42));
  EXPECT_TRUE(a.bIsEmpty());
}

TEST(CDicAttrTest, DocumentedPackings) {
  CDicAttr a;
  ASSERT_TRUE(a.bFromHinshi(14));
  EXPECT_EQ(Packed(a), (std::vector<uint8_t>{0x00, 0x10}));
  uint8_t r[15];
  ASSERT_TRUE(a.bToAttrRecord(r, false));
  EXPECT_EQ(r[11], 0x80);

  ASSERT_TRUE(a.bFromHinshi(31));
  EXPECT_EQ(a.nCode(), 128);
  EXPECT_EQ(a.nSubCode(), 1);
  // The sub-code is the one-based position of the single set bit in R13:R14, counted from the top:
  // 1 gives 0x80 0x00, and 13 corresponds to 0x00 0x08.
  ASSERT_TRUE(a.bToAttrRecord(r, false));
  EXPECT_EQ(r[13], 0x80);
  EXPECT_EQ(r[14], 0x00);

  ASSERT_TRUE(a.bFromHinshi(21));
  EXPECT_EQ(a.nCode(), 100);
  EXPECT_EQ(a.nSubCode(), 0x01);
}

TEST(CDicAttrTest, MultiHinshiRecords) {
  const CDicAttr both = FromRecord({{10, 0x80}, {11, 0x80}});
  EXPECT_EQ(both.nCode(), 17);
  EXPECT_EQ(Hinshis(both, true), (std::vector<int>{1, 14}));

  const CDicAttr names = FromRecord({{10, 0x80}, {9, 0x24}});
  EXPECT_EQ(names.nCode(), 2);
  EXPECT_EQ(names.nSubCode(), 0x24);
  // Bit 0x20 of R9 stands for 4 and bit 0x04 for 7, so 0x24 lists both.
  EXPECT_EQ(Hinshis(names, true), (std::vector<int>{4, 7}));

  const CDicAttr c100 = FromRecord({{10, 0x48}});
  EXPECT_EQ(c100.nCode(), 100);
  EXPECT_EQ(c100.nSubCode(), 0x81);
  EXPECT_EQ(Hinshis(c100, true), (std::vector<int>{21, 1}));
  uint8_t r[15];
  ASSERT_TRUE(c100.bToAttrRecord(r, true));
  // The record does not come back byte for byte: 0x48 went in, but 1 is written as 0x80 beside the
  // 0x08 of 21, giving 0x88.
  EXPECT_EQ(r[10], 0x88);
}

TEST(CDicAttrTest, ExclusionsSwitchSinglePartsOff) {
  CDicAttr both = FromRecord({{10, 0x80}, {11, 0x80}});
  const uint32_t size = both.nGetSize();
  EXPECT_TRUE(both.ExcludeHinshi(1));
  EXPECT_EQ(both.nGetSize(), size + 1);
  EXPECT_EQ(Hinshis(both, true), std::vector<int>{14});
  // An exclusion only masks: passing false still lists the excluded part of speech.
  EXPECT_EQ(Hinshis(both, false), (std::vector<int>{1, 14}));
  CDicAttr adverb;
  adverb.bFromHinshi(14);
  EXPECT_TRUE(both.bSameHinshi(adverb, true));
  EXPECT_FALSE(both.bSameHinshi(adverb, false));
  uint8_t r[15];
  ASSERT_TRUE(both.bToAttrRecord(r, true));
  EXPECT_EQ(r[10], 0x00);
  EXPECT_EQ(r[11], 0x80);

  // A part of speech the code cannot exclude adds a zero exclusion byte and changes nothing.
  CDicAttr both2 = FromRecord({{10, 0x80}, {11, 0x80}});
  both2.ExcludeHinshi(30);
  EXPECT_EQ(Hinshis(both2, true), (std::vector<int>{1, 14}));

  CDicAttr c100 = FromRecord({{10, 0x48}});
  c100.ExcludeHinshi(21);
  EXPECT_EQ(Hinshis(c100, true), std::vector<int>{1});
  ASSERT_TRUE(c100.bToAttrRecord(r, true));
  EXPECT_EQ(r[10], 0x80);

  CDicAttr names = FromRecord({{10, 0x80}, {9, 0x24}});
  names.ExcludeHinshi(4);
  EXPECT_EQ(Hinshis(names, true), std::vector<int>{7});
  ASSERT_TRUE(names.bToAttrRecord(r, true));
  EXPECT_EQ(r[9], 0x04);
}

TEST(CDicAttrTest, CoveringAndSameClass) {
  const CDicAttr both = FromRecord({{10, 0x80}, {11, 0x80}});
  CDicAttr noun, adverb, verb;
  noun.bFromHinshi(1);
  adverb.bFromHinshi(14);
  verb.bFromHinshi(23);
  EXPECT_TRUE(both.bCovers(noun, true));
  EXPECT_TRUE(both.bCovers(adverb, true));
  EXPECT_FALSE(both.bCovers(verb, true));
  // Covering is one-way: the noun lacks the adverb that the combined attribute has.
  EXPECT_FALSE(noun.bCovers(both, true));
  EXPECT_FALSE(noun.bSameHinshi(verb, true));
  // Code 2 sub-codes compare without bit 0x01.
  CDicAttr n1 = FromRecord({{10, 0x80}, {9, 0x24}});
  CDicAttr n2 = FromRecord({{10, 0x80}, {9, 0x25}});
  EXPECT_TRUE(n1.bSameHinshi(n2, true));
}

TEST(CDicAttrTest, GroupsRoundTripAndMarks) {
  const CDicAttr a = FromRecord({{0, 0x35}, {1, 0x12}, {2, 0x34}, {3, 0x41}, {4, 0xF0},
                                 {5, 0x70}, {6, 0x10}, {7, 0x03}, {10, 0x80}, {13, 0x22}});
  // The total is 12 bytes. DropGroups later leaves 4, which matches losing the parts of 2, 3 and 3
  // bytes.
  EXPECT_EQ(a.nGetSize(), 2u + 2 + 3 + 3 + 1 + 1);
  const auto bytes = Packed(a);
  CDicAttr b;
  ASSERT_TRUE(b.bUnpack(bytes.data(), static_cast<uint32_t>(bytes.size())));
  uint8_t r[15];
  ASSERT_TRUE(b.bToAttrRecord(r, true));
  const uint8_t want[15] = {0x35, 0x12, 0x34, 0x41, 0xF0, 0x70, 0x10, 0x03,
                            0, 0, 0x80, 0, 0, 0x22, 0};
  // The buffer starts uninitialised, so comparing all 15 bytes also requires the unused ones to be
  // written as zero.
  EXPECT_EQ(0, std::memcmp(r, want, 15));
  EXPECT_TRUE(b.bIsReplaceable());
  EXPECT_TRUE(b.bHasMarks());
  EXPECT_EQ(b.nGetSubKind(), 3);
  b.DropGroups();
  EXPECT_EQ(b.nGetSize(), 4u);
  EXPECT_FALSE(b.bIsReplaceable());
  EXPECT_FALSE(b.bHasMarks());
}

TEST(CDicAttrTest, SubKind) {
  CDicAttr a;
  EXPECT_FALSE(a.bSetSubKind(3));  // empty
  a.bFromHinshi(1);
  EXPECT_TRUE(a.bSetSubKind(3));
  EXPECT_EQ(a.nGetSize(), 3u);
  EXPECT_EQ(a.nGetSubKind(), 3);
  // Setting 9 succeeds but removes the stored sub-kind: the size falls from 3 back to 2 and the
  // getter gives 0.
  EXPECT_TRUE(a.bSetSubKind(9));
  EXPECT_EQ(a.nGetSize(), 2u);
  EXPECT_EQ(a.nGetSubKind(), 0);
}

TEST(CDicAttrTest, UnpackChecksTheAnnouncedSize) {
  const uint8_t subkindOnly[] = {0x02, 0x10, 0x05};
  CDicAttr a;
  // Presence byte 0x02 announces one byte beyond the two basic ones, so two bytes are refused and
  // the object stays empty.
  EXPECT_FALSE(a.bUnpack(subkindOnly, 2));
  EXPECT_TRUE(a.bIsEmpty());
  EXPECT_TRUE(a.bUnpack(subkindOnly, 3));
  EXPECT_EQ(a.nGetSubKind(), 5);
  EXPECT_FALSE(a.bUnpack(subkindOnly, 0));
  const uint8_t lowBit[] = {0x01, 0x10, 0, 0};
  EXPECT_FALSE(a.bUnpack(lowBit, 4));
  // Every presence byte with every available length: never reads past what it is given.
  for (int p = 0; p < 256; ++p) {
    uint8_t buf[16] = {static_cast<uint8_t>(p), 0x10};
    for (uint32_t n = 0; n <= 16; ++n) {
      // The copy holds exactly the bytes offered, so a memory checker can catch a read beyond
      // them, which the 16-byte buffer would hide.
      std::vector<uint8_t> exact(buf, buf + n);
      CDicAttr x;
      if (x.bUnpack(exact.data(), n)) {
        EXPECT_LE(x.nGetSize(), n);
      }
    }
  }
}

TEST(CDicAttrTest, Code128NeedsAValidSubCode) {
  // A record whose R13:R14 is no single bit gives code 128 without a sub-code, which cannot be
  // turned back into a record.
  const CDicAttr a = FromRecord({{12, 0x80}, {13, 0xC0}});
  EXPECT_EQ(a.nCode(), 128);
  EXPECT_FALSE(a.bHas(CDicAttr::kSubCode));
  uint8_t r[15];
  EXPECT_FALSE(a.bToAttrRecord(r, true));
  const CDicAttr k13 = FromRecord({{12, 0x80}, {14, 0x08}});
  EXPECT_EQ(k13.nSubCode(), 13);
  EXPECT_EQ(Hinshis(k13, true), std::vector<int>{30});
}

TEST(HinshiNamesTest, ShiftJisNames) {
  EXPECT_STREQ(HinshiNameSjis(41), "\x92\x50\x8a\xbf\x8e\x9a");  // 単漢字
  // Valid numbers run from 1 to 41, as for bFromHinshi; either side gives null.
  EXPECT_EQ(HinshiNameSjis(0), nullptr);
  EXPECT_EQ(HinshiNameSjis(42), nullptr);
}

}  // namespace
}  // namespace ovra::dic
