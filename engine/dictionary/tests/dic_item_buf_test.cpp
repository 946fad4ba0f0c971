/*
 * Checks the packed areas that carry example and learned-pair items, using bytes built by hand.
 * Item makes one item, Part2 puts items into counted groups behind a flag byte, ViewOf points at
 * the result, and Load copies it into a CDicItemBuf with room to grow, on which the merging,
 * removing and shrinking calls then work. The offsets and sizes expected in the tests follow from
 * that layout.
 */
#include "engine/dictionary/dic_item_buf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_example_items.h"

namespace ovra::dic {
namespace {

const uint8_t* Y(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// One item: kind, reading, written form (one unit), attribute bytes, 6 extra bytes.
std::vector<uint8_t> Item(uint8_t kind, const char* yomi, char16_t ch,
                          std::vector<uint8_t> attr, uint8_t extra = 0) {
  // With reading B1, written form a and one attribute byte 7, kind 1 comes out as 01 01 B1 02 00
  // 61 07 plus six extra bytes, 13 in all; a 0x80 item with a one-byte reading and four attribute
  // bytes takes 16.
  std::vector<uint8_t> v = {kind, static_cast<uint8_t>(std::strlen(yomi))};
  for (const char* p = yomi; *p; ++p) v.push_back(static_cast<uint8_t>(*p));
  v.push_back(2);
  v.push_back(static_cast<uint8_t>(ch >> 8));
  v.push_back(static_cast<uint8_t>(ch));
  // No length is stored for the attributes, so callers must pass the number the kind calls for:
  // one byte for kinds 1, 3 and 4, four for 0x80, or six when the fourth byte has its top bit set.
  v.insert(v.end(), attr.begin(), attr.end());
  v.insert(v.end(), 6, extra);
  return v;
}

// Part 2 with the given groups (empty vector = group absent).
std::vector<uint8_t> Part2(const std::vector<std::vector<uint8_t>>& ex,
                           const std::vector<std::vector<uint8_t>>& pairs) {
  // The flag byte tells which groups follow, and examples (0x80) come before pairs (0x40). One
  // item in each gives C0 01 item 01 item.
  std::vector<uint8_t> v = {0};
  if (!ex.empty()) {
    v[0] |= 0x80;
    v.push_back(static_cast<uint8_t>(ex.size()));
    for (const auto& i : ex) v.insert(v.end(), i.begin(), i.end());
  }
  if (!pairs.empty()) {
    v[0] |= 0x40;
    v.push_back(static_cast<uint8_t>(pairs.size()));
    for (const auto& i : pairs) v.insert(v.end(), i.begin(), i.end());
  }
  return v;
}

// The view owns nothing: the vector has to outlive it and must not be resized while the view is in
// use.
DICITEMVIEW ViewOf(std::vector<uint8_t>& bytes, uint32_t part1 = 0) {
  return DICITEMVIEW{bytes.data(), static_cast<uint32_t>(bytes.size()), part1,
                     static_cast<uint32_t>(bytes.size()) - part1};
}

// The argument is a copy that dies on return, so the buffer must hold its own bytes by then. A
// failed ASSERT leaves just this helper, not the calling test.
void Load(CDicItemBuf* b, std::vector<uint8_t> part2, uint32_t cap = 4096) {
  DICITEMVIEW v = ViewOf(part2);
  ASSERT_TRUE(b->bSetFrom(v, 0xC0));
  ASSERT_TRUE(b->bGrow(cap));
}

// Values up to 127 take one byte. Larger ones put the low seven bits with 0x80 first and the rest
// in a full second byte: 200 gives 72 + 128 = C8, then 200 >> 7 = 1. Fifteen bits is the limit,
// since 32,768 >> 7 is 256 and no longer fits a byte.
TEST(CDicByteReaderTest, SevenFourteenBitLengths) {
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {{0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {200, {0xC8, 0x01}},
               {32767, {0xFF, 0xFF}}};
  for (const auto& c : cases) {
    uint8_t buf[2];
    CDicByteWriter w(buf, sizeof buf);
    w.VarLen(c.value);
    ASSERT_TRUE(w.bOk());
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + w.nPos()), c.bytes) << c.value;
    EXPECT_EQ(nVarLenSize(c.value), c.bytes.size());
    CDicByteReader r(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    uint32_t v;
    ASSERT_TRUE(r.bVarLen(&v));
    EXPECT_EQ(v, c.value);
    CDicByteReader cut(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()) - 1);
    EXPECT_FALSE(cut.bVarLen(&v));  // one byte short
  }
  uint8_t buf[2];
  CDicByteWriter w(buf, sizeof buf);
  w.VarLen(32768);  // does not fit the form
  EXPECT_FALSE(w.bOk());
}

TEST(CDicItemBufTest, FindGroupsAndSetFromKinds) {
  auto ex = Item(1, "\xB1", u'a', {7});
  auto pr = Item(0x80, "\xB2", u'b', {1, 0, 0, 0});
  auto bytes = Part2({ex}, {pr});
  DICITEMVIEW v = ViewOf(bytes);
  uint32_t off, len;
  // A group's offset points at its count byte, and its length includes that byte. The example item
  // has 13 bytes and the pair item 16, so the groups are at 1 with length 14 and at 15 with length
  // 17.
  ASSERT_TRUE(CDicItemBuf::nFindGroup(v, kExampleGroup, &off, &len));
  EXPECT_EQ(off, 1u);
  EXPECT_EQ(len, 1 + ex.size());
  ASSERT_TRUE(CDicItemBuf::nFindGroup(v, kPairGroup, &off, &len));
  EXPECT_EQ(off, 2 + ex.size());
  EXPECT_EQ(len, 1 + pr.size());

  CDicItemBuf b;
  ASSERT_TRUE(b.bSetFrom(v, kPairGroup));
  EXPECT_EQ(b.nPart2(), 2 + pr.size());
  EXPECT_EQ(b.pPart2()[0], kPairGroup);
  ASSERT_TRUE(b.bSetFrom(v, 0));
  EXPECT_EQ(b.nPart2(), bytes.size());
  SetDicError(99);
  EXPECT_FALSE(b.bSetFrom(v, 0x20));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_BADARG));

  // A group that runs past the part is malformed.
  auto cut = bytes;
  cut.pop_back();
  DICITEMVIEW cv = ViewOf(cut);
  EXPECT_FALSE(CDicItemBuf::nFindGroup(cv, kPairGroup, &off, &len));
  EXPECT_EQ(len, 0u);
  // A view whose parts claim more than its capacity is refused.
  DICITEMVIEW lying{bytes.data(), 4, 0, 100};
  EXPECT_FALSE(CDicItemBuf::nFindGroup(lying, kExampleGroup, &off, &len));
}

TEST(CDicItemBufTest, MergeTheLearnedPairGroup) {
  CDicItemBuf b;
  Load(&b, Part2({}, {Item(0x80, "\xB1", u'a', {0x01, 0, 0, 0}, 0x10)}));
  // Same text, overlapping attribute: a duplicate. Disjoint attribute: a second item.
  auto same = Part2({}, {Item(0x80, "\xB1", u'a', {0x01, 0x02, 0, 0}, 0x20)});
  DICITEMVIEW v1 = ViewOf(same);
  ASSERT_TRUE(b.bMergeGroup(v1, kPairGroup, true));
  EXPECT_EQ(b.pPart2()[1], 1);
  auto other = Part2({}, {Item(0x80, "\xB1", u'a', {0x02, 0, 0, 0})});
  DICITEMVIEW v2 = ViewOf(other);
  ASSERT_TRUE(b.bMergeGroup(v2, kPairGroup, false));
  EXPECT_EQ(b.pPart2()[1], 2);
  // Six-byte attributes overlap only when their fifth or sixth bytes do too.
  const uint8_t a6[6] = {0x01, 0, 0, 0x80, 0x01, 0}, b6[6] = {0x01, 0, 0, 0x80, 0x02, 0};
  // The first bytes share 0x01, but 0x01 and 0x02 in the fifth have no common bit and the sixth
  // are zero, so these two do not overlap.
  EXPECT_FALSE(bPairAttrOverlap(a6, b6));
  EXPECT_TRUE(bPairAttrOverlap(a6, a6));
}

TEST(CDicItemBufTest, MergeIntoExamplesUpdatesExtrasAndKeepsTheLimit) {
  CDicItemBuf b;
  Load(&b, Part2({Item(1, "\xB1", u'a', {5}, 0x11)}, {}));
  auto dup = Part2({Item(1, "\xB1", u'a', {5}, 0x22)}, {});
  DICITEMVIEW v = ViewOf(dup);
  ASSERT_TRUE(b.bMergeGroup(v, kExampleGroup, true));
  EXPECT_EQ(b.pPart2()[1], 1);
  EXPECT_EQ(b.pPart2()[b.nPart2() - 1], 0x22);  // extra bytes updated

  // 250 items plus 4 new ones would pass 253: refused, nothing changes.
  std::vector<std::vector<uint8_t>> many;
  for (int i = 0; i < 250; ++i) many.push_back(Item(1, "\xB1", static_cast<char16_t>(0x4E00 + i), {0}));
  CDicItemBuf big;
  Load(&big, Part2(many, {}), 4096);
  std::vector<std::vector<uint8_t>> four;
  for (int i = 0; i < 4; ++i) four.push_back(Item(1, "\xB2", static_cast<char16_t>(0x5000 + i), {0}));
  auto add = Part2(four, {});
  DICITEMVIEW av = ViewOf(add);
  const uint32_t before = big.nPart2();
  SetDicError(99);
  // Space is not the reason for the refusal: 254 items of 13 bytes need 3,304 with flag and count,
  // well under the capacity of 4,096.
  EXPECT_FALSE(big.bMergeGroup(av, kExampleGroup, false));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_BADARG));
  EXPECT_EQ(big.nPart2(), before);
  EXPECT_EQ(big.pPart2()[1], 250);
}

TEST(CDicItemBufTest, InsertsAMissingGroupInItsPlace) {
  CDicItemBuf b;
  Load(&b, Part2({}, {Item(0x80, "\xB1", u'a', {1, 0, 0, 0})}));
  auto ex = Part2({Item(1, "\xB2", u'b', {3})}, {});
  DICITEMVIEW v = ViewOf(ex);
  ASSERT_TRUE(b.bMergeGroup(v, kExampleGroup, false));
  EXPECT_EQ(b.pPart2()[0], 0xC0);
  DICITEMVIEW mine = b.View();
  uint32_t off, len;
  ASSERT_TRUE(CDicItemBuf::nFindGroup(mine, kExampleGroup, &off, &len));
  EXPECT_EQ(off, 1u);  // the example group comes first
  ASSERT_TRUE(CDicItemBuf::nFindGroup(mine, kPairGroup, &off, &len));
  EXPECT_EQ(len, 1 + Item(0x80, "\xB1", u'a', {1, 0, 0, 0}).size());
}

TEST(CDicItemBufTest, MalformedGroupsAreReportedAndLeftAlone) {
  auto bytes = Part2({Item(1, "\xB1", u'a', {5})}, {});
  bytes[3] = 40;  // reading length beyond 32
  CDicItemBuf b;
  Load(&b, bytes);
  uint32_t pos;
  // To find where a pair group belongs, the search has to step over the example group, and the
  // reading length of 40 in its first item stops it.
  EXPECT_FALSE(b.bGroupPos(kPairGroup, &pos));
  EXPECT_EQ(b.nPart2(), bytes.size());  // the stored bytes survive
  EXPECT_EQ(0, std::memcmp(b.pPart2(), bytes.data(), bytes.size()));
}

TEST(CDicItemBufTest, EncodeDecodeAndCopyTo) {
  std::vector<uint8_t> both(300, 0x41);
  auto p2 = Part2({Item(1, "\xB1", u'a', {5})}, {});
  both.insert(both.end(), p2.begin(), p2.end());
  DICITEMVIEW v = ViewOf(both, 300);
  CDicItemBuf b;
  ASSERT_TRUE(b.bSetFrom(v, 0));
  EXPECT_EQ(b.nPresenceFlags(), 0xC0);
  // Part 1 needs a two-byte length and the 15 bytes of part 2 a one-byte length, so the encoding
  // is 2 + 300 + 1 + 15 = 318 bytes.
  EXPECT_EQ(b.nEncodedSize(), 300u + 2 + p2.size() + 1);
  std::vector<uint8_t> enc(b.nEncodedSize());
  uint32_t n;
  ASSERT_TRUE(b.bEncode(enc.data(), static_cast<uint32_t>(enc.size()), &n, 0xC0));
  EXPECT_EQ(enc[0], (300 & 0x7F) | 0x80);
  EXPECT_EQ(enc[1], 300 >> 7);
  CDicItemBuf c;
  uint32_t used;
  ASSERT_TRUE(c.bDecode(enc.data(), n, &used, 0xC0));
  EXPECT_EQ(used, n);
  EXPECT_EQ(c.nPart1(), 300u);
  for (uint32_t k = 0; k < n; ++k) EXPECT_FALSE(c.bDecode(enc.data(), k, &used, 0xC0)) << k;

  uint8_t small[310];
  DICITEMVIEW out{small, sizeof small, 0, 0};
  // The two parts have 315 bytes and the target 310. Part 1 is kept when it fits by itself; with
  // room for just 10, both lengths come back 0 and no part is cut short.
  b.CopyTo(&out);  // both parts do not fit: part 1 alone
  EXPECT_EQ(out.nPart1, 300u);
  EXPECT_EQ(out.nPart2, 0u);
  DICITEMVIEW tiny{small, 10, 0, 0};
  b.CopyTo(&tiny);
  EXPECT_EQ(tiny.nPart1 + tiny.nPart2, 0u);
}

// The resulting order is the same whichever way round the caller passes two words. The first
// difference decides: when the left byte is smaller, an odd difference swaps, and when it is
// larger, an even one does. B1/B3 stays and B3/B1 swaps, both giving B1 first; B1/B2 and B2/B1
// both give B2 first.
TEST(ExampleItemsTest, OrderPair) {
  struct Case {
    const char *y1, *y2;
    const char16_t *h1, *h2;
    int v1, v2;
    bool swapped;
  } cases[] = {
      {"\xB1", "\xB3", u"a", u"a", 1, 1, false},  // x < y, even difference
      {"\xB1", "\xB2", u"a", u"a", 1, 1, true},   // x < y, odd difference
      {"\xB3", "\xB1", u"a", u"a", 1, 1, true},   // x > y, even difference
      {"\xB2", "\xB1", u"a", u"a", 1, 1, false},  // x > y, odd difference
      {"\xB1", "\xB1", u"a", u"b", 1, 1, true},   // written forms decide
      {"\xB1", "\xB1", u"a", u"a", 3, 1, true},   // values decide
      {"\xB1", "\xB1", u"a", u"a", 1, 1, false},  // equal keys never swap
      {"\xB1", "\xB1\xB2", u"a", u"a", 1, 1, false},  // 0 against 0xB2: even
  };
  for (const auto& c : cases) {
    DICWORDKEY k1{Y(c.y1), c.h1, c.v1, 1}, k2{Y(c.y2), c.h2, c.v2, 1};
    // The data blocks must move with their keys, or each would describe the other word.
    uint8_t d1[3] = {1, 1, 1}, d2[3] = {2, 2, 2};
    EXPECT_EQ(bOrderPair(&k1, &k2, d1, d2), c.swapped) << c.y1 << "/" << c.y2;
    EXPECT_EQ(d1[0], c.swapped ? 2 : 1);
    EXPECT_EQ(k1.pYomi, Y(c.swapped ? c.y2 : c.y1));
  }
}

TEST(ExampleItemsTest, RemovingTheOnlyExampleEmptiesTheArea) {
  DICWORDKEY k1{Y("\xB1"), u"亜", 3, 1}, k2{Y("\xB2"), u"伊", 4, 1};
  const uint8_t data[3] = {1, 2, 3}, extra[3] = {4, 5, 6};
  uint8_t item[kExampleItemMax];
  uint32_t n;
  ASSERT_TRUE(BuildExampleItem(k1, k2, data, extra, item, sizeof item, &n));
  std::vector<uint8_t> bytes(item, item + n);
  CDicItemBuf area;
  Load(&area, bytes);
  // Another partner, or the same partner with another value, is not this example.
  DICWORDKEY k3{Y("\xB2"), u"伊", 5, 1};
  EXPECT_FALSE(bRemoveExample(&area, k1, k3, data, extra));
  ASSERT_TRUE(bRemoveExample(&area, k1, k2, data, extra));
  // Removing the last item takes its group along and, with no other group there, the flag byte
  // too.
  EXPECT_EQ(area.nPart2(), 0u);

  // With a pair group behind it, only the example group goes.
  auto pr = Item(0x80, "\xB3", u'c', {1, 0, 0, 0});
  bytes[0] |= kPairGroup;
  bytes.push_back(1);
  bytes.insert(bytes.end(), pr.begin(), pr.end());
  Load(&area, bytes);
  ASSERT_TRUE(bRemoveExample(&area, k1, k2, data, extra));
  EXPECT_EQ(area.pPart2()[0], kPairGroup);
  EXPECT_EQ(area.nPart2(), 2 + pr.size());

  DICWORDKEY bad{Y(""), u"x", 1, 1};
  EXPECT_FALSE(BuildExampleItem(k1, bad, data, extra, item, sizeof item, &n));
}

TEST(ExampleItemsTest, NextExampleWalksItemsOfTheKind) {
  DICWORDKEY k1{Y("\xB1"), u"亜", 3, 1};
  auto bytes = Part2({Item(3, "\xB2", u'b', {9}, 7), Item(4, "\xB3", u'c', {9}),
                      Item(3, "\xB4", u'd', {8}, 1)},
                     {});
  DICITEMVIEW v = ViewOf(bytes);
  uint32_t pos = 0;
  DICEXAMPLEWORD w;
  uint8_t d[3], e[3];
  // The position carries over from call to call and starts at 0. The key's value 3 picks the items
  // of kind 3, so the kind 4 item between them is passed over. The attribute byte comes back as
  // the partner's value.
  ASSERT_TRUE(bNextExample(v, &pos, k1, &w, d, e));
  EXPECT_EQ(w.szYomi[0], 0xB2);
  EXPECT_EQ(w.szHyoki[0], u'b');
  EXPECT_EQ(w.nValue, 9);
  EXPECT_EQ(d[0], 7);
  ASSERT_TRUE(bNextExample(v, &pos, k1, &w, d, e));
  EXPECT_EQ(w.szYomi[0], 0xB4);
  EXPECT_FALSE(bNextExample(v, &pos, k1, &w, d, e));
}

TEST(ExampleItemsTest, MakeRoomDropsFromTheEnd) {
  std::vector<std::vector<uint8_t>> items;
  for (int i = 0; i < 5; ++i) items.push_back(Item(0x80, "\xB1", static_cast<char16_t>('a' + i), {1, 0, 0, 0}));
  const uint32_t one = static_cast<uint32_t>(items[0].size());
  CDicItemBuf area;
  Load(&area, Part2({}, items));
  // Offset 1 is the group's count byte. An item has 16 bytes and 17 are asked for, so one is not
  // enough and two are dropped, leaving 2 + 3 * 16 = 50.
  ASSERT_TRUE(bMakeRoom(&area, 1, one + 1));  // two items go
  EXPECT_EQ(area.pPart2()[1], 3);
  EXPECT_EQ(area.nPart2(), 2 + 3 * one);
  EXPECT_FALSE(bMakeRoom(&area, 1, 10 * one));  // the whole group frees less
  EXPECT_EQ(area.pPart2()[1], 3);
}

TEST(ExampleItemsTest, RepackConverterArea) {
  // A converter area of about 5,000 bytes: its 0x80 items are cut to what fits in 4,095.
  std::vector<uint8_t> in = {0x80, 0};
  int count = 0;
  // Input items have 41 bytes, so the loop ends with 122 of them, 5,004 bytes; the bound of 200
  // keeps the count within its byte.
  while (in.size() < 5000 && count < 200) {
    const uint8_t item[] = {1, 1, 0xB1, 32};
    in.insert(in.end(), item, item + 4);
    in.insert(in.end(), 32, 0x30);
    in.push_back(2);                      // value
    in.insert(in.end(), {9, 8, 7, 6});    // converter bytes
    ++count;
  }
  in[1] = static_cast<uint8_t>(count);
  std::vector<uint8_t> out(kRepackMax);
  uint32_t len = 0;
  EXPECT_EQ(nRepackOldExamples(out.data(), &len, in.data(), static_cast<uint32_t>(in.size())), len);
  EXPECT_LE(len, kRepackMax);
  // Output items have 43 bytes, since four converter bytes become six with a zero after each two.
  // (4,095 - 2) / 43 leaves room for 95 items and gives a length of 4,087.
  const uint32_t itemOut = 4 + 32 + 1 + 6;
  EXPECT_EQ(out[1], (kRepackMax - 2) / itemOut);
  EXPECT_EQ(len, 2 + out[1] * itemOut);
  EXPECT_EQ(0, std::memcmp(&out[2 + 4 + 32 + 1], "\x09\x08\x00\x07\x06\x00", 6));

  const uint8_t small[] = {0x3F, 1, 2};
  EXPECT_EQ(nRepackOldExamples(out.data(), &len, small, sizeof small), 0u);
  // Truncated input never reads past its end (sanitizer build).
  for (uint32_t n = 1; n < 200; ++n) nRepackOldExamples(out.data(), &len, in.data(), n);
}

TEST(ItemRecTest, UnpackPairItem) {
  auto item = Item(0x80, "\xB1\xB2", u'語', {1, 2, 3, 0x80, 5, 6}, 9);
  DICITEMREC r;
  uint32_t used;
  // The 0x80 in the fourth attribute byte marks the six-byte form, so the item takes 19 bytes. The
  // written form comes out with a closing zero that the packed item does not have.
  ASSERT_TRUE(r.bUnpack(item.data(), static_cast<uint32_t>(item.size()), &used));
  EXPECT_EQ(used, item.size());
  EXPECT_EQ(r.szYomi[1], 0xB2);
  EXPECT_EQ(r.szHyoki[0], u'語');
  EXPECT_EQ(r.szHyoki[1], 0);
  EXPECT_EQ(r.attr[5], 6);
  EXPECT_EQ(r.extra[5], 9);
  for (uint32_t n = 0; n < item.size(); ++n) EXPECT_FALSE(r.bUnpack(item.data(), n, &used)) << n;
  item[1] = 33;
  EXPECT_FALSE(r.bUnpack(item.data(), static_cast<uint32_t>(item.size()), &used));
}

}  // namespace
}  // namespace ovra::dic
