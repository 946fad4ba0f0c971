// Reading-entry lists: their encoded size, the order table and the list operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "engine/dictionary/yomi_entry_list.h"

namespace ovra::dic {
namespace {

const uint8_t kYomi[] = {0xB1, 0xB2, 0};
const DICSEARCHOPT kOpt{};

// A word record built from a key (held in a small pool so it can be passed by reference).
const CDicWordRec& Word(const std::u16string& h, int hinshi = 1) {
  // The single static record is refilled by each call, so a returned reference shows its word only
  // until the next call; callers hand it to bAppend() at once.
  static CDicWordRec w;
  DICWORDKEY k{kYomi, h.c_str(), hinshi, 1};
  EXPECT_TRUE(w.bFromKey(k));
  return w;
}

std::vector<uint8_t> Encode(const CYomiEntryList& l) {
  // The 16 spare bytes leave room for an encoding slightly longer than nTotal(), so that such a
  // difference shows up in n.
  std::vector<uint8_t> out(l.nTotal() + 16);
  uint32_t n = 0;
  EXPECT_TRUE(l.bEncode(out.data(), static_cast<uint32_t>(out.size()), &n));
  EXPECT_EQ(n, l.nTotal());
  out.resize(n);
  return out;
}

TEST(CYomiEntryListTest, TotalIsTheEncodedSize) {
  CYomiEntryList l;
  EXPECT_EQ(Encode(l), (std::vector<uint8_t>{0, 0}));
  for (uint32_t i = 0; i < 130; ++i) {
    ASSERT_TRUE(l.bAppend(Word(testing::NumberedHyoki(i))));
    ASSERT_EQ(Encode(l).size(), l.nTotal()) << i;
  }
  const auto bytes = Encode(l);
  // The count holds seven bits per byte, low part first, with the top bit set when another byte
  // follows: 130 is 2 + 1 * 128, hence 0x82 and 0x01.
  EXPECT_EQ(bytes[1], 0x82);  // 130 words: two count bytes
  EXPECT_EQ(bytes[2], 0x01);
  const uint32_t before = l.nTotal();
  ASSERT_TRUE(l.bSetOrder(5, 0));
  EXPECT_EQ(l.nTotal(), before + 4);  // the table's count word and one value
  ASSERT_TRUE(l.bSetOrder(7, 0));
  EXPECT_EQ(l.nTotal(), before + 6);
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  l.SetTrailer(six, 3);
  // The order table accounts for 6 of these 13 bytes; the trailer adds the other 7, its six bytes
  // and one more.
  EXPECT_EQ(l.nTotal(), before + 13);
  // Removing words down to 127 takes the second count byte away.
  while (l.nCount() > 127) l.RemoveAt(l.nCount() - 1);
  EXPECT_EQ(Encode(l).size(), l.nTotal());
  // What was encoded decodes to the same bytes.
  CYomiEntryList back;
  const auto enc = Encode(l);
  uint32_t used = 0;
  ASSERT_TRUE(back.bDecode(enc.data(), static_cast<uint32_t>(enc.size()), &used));
  EXPECT_EQ(used, enc.size());
  EXPECT_EQ(Encode(back), enc);
  uint8_t got[6];
  EXPECT_TRUE(back.GetTrailer(3, got));
  EXPECT_FALSE(back.GetTrailer(4, got));
}

TEST(CYomiEntryListTest, OrderTableOperations) {
  DICORDERTABLE t;
  for (uint16_t v : {1, 5, 3, 7}) ASSERT_TRUE(t.bInsert(t.count, v));
  // Removing word 3 drops its value and lowers each greater one, because the words behind it move
  // down by one: 1, 5, 3, 7 becomes 1, 4, 6.
  ASSERT_TRUE(t.bRemove(3));
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.values[0], 1);
  EXPECT_EQ(t.values[1], 4);
  EXPECT_EQ(t.values[2], 6);

  // Marks of the words after a removed one stay set.
  DICORDERTABLE m;
  for (uint16_t v : {0, 1, 2, 3}) ASSERT_TRUE(m.bInsert(m.count, v));
  ASSERT_TRUE(m.bMark(2));
  ASSERT_TRUE(m.bMark(3));
  ASSERT_TRUE(m.bRemove(0));
  EXPECT_EQ(m.values[0], 0);
  EXPECT_EQ(m.values[1], 0x8001);
  EXPECT_EQ(m.values[2], 0x8002);

  DICORDERTABLE full;
  for (uint32_t i = 0; i < kMaxWordsPerYomi; ++i) full.bInsert(full.count, static_cast<uint16_t>(i));
  // Inserting into a full table succeeds by pushing out the last value, so the count stays and the
  // table now ends with the value that stood one before last.
  ASSERT_TRUE(full.bInsert(0, 999));
  EXPECT_EQ(full.count, kMaxWordsPerYomi);
  EXPECT_EQ(full.values[0], 999);
  EXPECT_EQ(full.values[kMaxWordsPerYomi - 1], kMaxWordsPerYomi - 2);
  EXPECT_FALSE(full.bInsert(kMaxWordsPerYomi + 1, 1));
  // The second argument is a word number, not a position: word 10 stands at position 11 after the
  // insertion, and it is moved to the front, which shifts 999 to position 1.
  ASSERT_TRUE(full.bMove(0, 10));
  EXPECT_EQ(full.values[0], 10);
  EXPECT_EQ(full.nFind(999), 1);
  EXPECT_EQ(full.nGet(kMaxWordsPerYomi), 0xFFFF);
}

TEST(CYomiEntryListTest, DeleteRemovesWordsAndKeepsTheOthersHidden) {
  CYomiEntryList l;
  for (const char16_t* h : {u"一", u"二", u"三"}) ASSERT_TRUE(l.bAppend(Word(h)));
  ASSERT_TRUE(l.bMark(2));
  // The key differs from the stored word in its last two values, -1 and 7 against 1 and 1, and
  // still selects it by reading and written form.
  DICWORDKEY k{kYomi, u"一", -1, 7};
  ASSERT_TRUE(l.bDelete(k, &kOpt));
  ASSERT_EQ(l.nCount(), 2u);
  EXPECT_FALSE(l.bIsMarked(0));
  EXPECT_TRUE(l.bIsMarked(1));
  EXPECT_EQ(Encode(l).size(), l.nTotal());
  SetDicError(DICERR_BADARG);
  EXPECT_FALSE(l.bDelete(k, &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
}

TEST(CYomiEntryListTest, CapacityTest) {
  CYomiEntryList l;
  const uint8_t* reading = kYomi;  // 2 bytes: limit 1,192 bytes of written forms
  // 40 words of 30 bytes (15 characters each): 1,200 bytes.
  for (uint32_t i = 0; i < 39; ++i) {
    ASSERT_TRUE(l.bCanAdd(reading));
    ASSERT_TRUE(l.bAppend(Word(std::u16string(14, u'字') + static_cast<char16_t>(u'０' + i % 10))));
  }
  EXPECT_TRUE(l.bCanAdd(reading));  // 1,170 bytes
  ASSERT_TRUE(l.bAppend(Word(std::u16string(15, u'字'))));
  EXPECT_FALSE(l.bCanAdd(reading));  // 1,200 bytes
  CYomiEntryList many;
  // Empty written forms add no bytes to the limit tested above, so it is the number of words that
  // makes bCanAdd() refuse.
  for (uint32_t i = 0; i < 300; ++i) ASSERT_TRUE(many.bAppend(Word(u"")));
  EXPECT_FALSE(many.bCanAdd(reading));
}

TEST(CYomiEntryListTest, DecodeRefusesDamagedLists) {
  CYomiEntryList l;
  for (const char16_t* h : {u"一", u"二"}) ASSERT_TRUE(l.bAppend(Word(h)));
  // One order value makes the encoding end in four bytes, the table's count and the value, both
  // high byte first; the damaged copies below rely on that.
  ASSERT_TRUE(l.bSetOrder(1, 0));
  const auto good = Encode(l);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  auto count = good;
  count[1] = 0x81;  // 513 words announced
  count.insert(count.begin() + 2, 0x04);
  cases.push_back({"count above 512", count});
  auto order = good;
  order[order.size() - 1] = 9;  // the order table names word 9
  cases.push_back({"order table names a missing word", order});
  auto big_order = good;
  big_order[big_order.size() - 4] = 0x02;
  big_order[big_order.size() - 3] = 0x01;
  cases.push_back({"order table above 512", big_order});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CYomiEntryList d;
    uint32_t used = 0;
    EXPECT_FALSE(d.bDecode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &used));
    EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
    EXPECT_EQ(d.nCount(), 0u);
  }
}

}  // namespace
}  // namespace ovra::dic
