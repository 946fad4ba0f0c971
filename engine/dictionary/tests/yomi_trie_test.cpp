// The double array of readings, its ordered walk, and the block built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "engine/dictionary/dic_block.h"
#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_code_table_seg.h"
#include "engine/dictionary/dic_resources.h"
#include "engine/dictionary/dic_yomi_group.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "engine/dictionary/yomi_trie.h"
#include "engine/dictionary/yomi_trie_cursor.h"

namespace ovra::dic {
namespace {

const CDicCodeTableSeg& Codes() {
  static CDicCodeTableSeg* c = [] {
    auto* t = new CDicCodeTableSeg();
    t->bSetFromBytes(LoadResDouble().pData);
    return t;
  }();
  return *c;
}

std::string KeyOf(const std::string& r) { return r + "\xFD"; }
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.c_str()); }

// Adds readings with record numbers 1, 2, ... as a block does.
bool AddAll(CYomiTrie* t, const CDicCodeTableSeg& codes, const std::vector<std::string>& rs) {
  uint32_t rec = 0;
  for (const auto& r : rs) {
    int32_t out = 0;
    if (!t->bFindOrAdd(codes, U(KeyOf(r)), &out) || out <= 0) return false;
    t->SetBase(static_cast<uint32_t>(out), -static_cast<int32_t>(++rec));
    t->SetHeader(rec);
  }
  return true;
}

TEST(CYomiTrieTest, FindsReadingsAndTellsPrefixesApart) {
  const auto& codes = Codes();
  CYomiTrie t;
  ASSERT_TRUE(t.bInit(8192));
  EXPECT_EQ(t.nGetBytes(), 12u);
  ASSERT_TRUE(AddAll(&t, codes, {"\xB1\xB2\xB3"}));
  EXPECT_EQ(t.nHeaderValue(), 1u);
  EXPECT_EQ(t.Check(1), 0u);
  struct Case {
    std::string reading;
    bool found;
    int32_t value;
  } cases[] = {{"\xB1\xB2\xB3", true, 1}, {"\xB1\xB2", false, 2}, {"\xB1", false, 2},
               {"\xB2", false, 0},         {"\xB1\xB2\xB3\xB4", false, 0}};
  for (const auto& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(t.bFind(codes, U(KeyOf(c.reading)), &v), c.found) << c.reading;
    EXPECT_EQ(v, c.value) << c.reading;
  }
}

TEST(CYomiTrieTest, ManyReadingsWithClashesAreAllFoundAndWalkedInOrder) {
  const auto& codes = Codes();
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    CYomiTrie t;
    ASSERT_TRUE(t.bInit(8192));
    std::set<std::string> set;
    std::vector<std::string> order;
    // Fill the fixed array until it refuses: from 1,792 cells on it is full.
    for (;;) {
      std::string r = testing::RandomYomi(rng, 1, 6);
      if (set.count(r) != 0) continue;
      int32_t out = 0;
      if (!t.bFindOrAdd(codes, U(KeyOf(r)), &out)) {
        ASSERT_EQ(out, kTrieResultFull);
        ASSERT_GE(t.nInUse(), kTrieFullCells);
        break;
      }
      ASSERT_GT(out, 0);
      set.insert(r);
      order.push_back(r);
      t.SetBase(static_cast<uint32_t>(out), -static_cast<int32_t>(order.size()));
    }
    for (size_t i = 0; i < order.size(); ++i) {
      int32_t v = 0;
      ASSERT_TRUE(t.bFind(codes, U(KeyOf(order[i])), &v)) << i;
      ASSERT_EQ(v, static_cast<int32_t>(i + 1));
    }
    // Both directions of the walk give byte order, a reading before its extensions.
    std::vector<std::string> sorted(set.begin(), set.end());
    for (bool backward : {false, true}) {
      CYomiTrieCursor cur;
      cur.Start(t, codes, backward);
      std::vector<std::string> walked;
      uint8_t buf[40];
      uint32_t rec = 0;
      for (bool step = false; cur.bNext(t, codes, step, backward, buf, &rec); step = true) {
        walked.emplace_back(reinterpret_cast<char*>(buf));
        ASSERT_EQ(order[rec - 1], walked.back());
      }
      if (backward) std::reverse(walked.begin(), walked.end());
      ASSERT_EQ(walked, sorted);
    }
    // The file form reads back to the same array.
    CYomiTrie copy;
    std::vector<uint8_t> bytes(t.nGetBytes());
    t.ToBytes(bytes.data());
    ASSERT_TRUE(copy.bFromBytes(bytes.data(), static_cast<uint32_t>(bytes.size())));
    int32_t v = 0;
    ASSERT_TRUE(copy.bFind(codes, U(KeyOf(order.back())), &v));
  }
}

TEST(CYomiTrieTest, RefusesDamagedArraysAndStaysInsideThem) {
  const auto& codes = Codes();
  CYomiTrie t;
  ASSERT_TRUE(t.bInit(8192));
  ASSERT_TRUE(AddAll(&t, codes, {"\xB1\xB2", "\xB1\xB3", "\xB4"}));
  std::vector<uint8_t> good(t.nGetBytes());
  t.ToBytes(good.data());
  // Header cell disagreeing with the size, odd sizes, a root without a base.
  CYomiTrie d;
  EXPECT_FALSE(d.bFromBytes(good.data(), static_cast<uint32_t>(good.size() - 4)));
  EXPECT_FALSE(d.bFromBytes(good.data(), 10));
  std::vector<uint8_t> bad = good;
  bad[4] = bad[5] = 0;
  EXPECT_FALSE(d.bFromBytes(bad.data(), static_cast<uint32_t>(bad.size())));
  // Every single-byte change either is refused or gives answers without leaving the array.
  std::mt19937 rng(11);
  for (int n = 0; n < 3000; ++n) {
    bad = good;
    bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
    CYomiTrie x;
    if (!x.bFromBytes(bad.data(), static_cast<uint32_t>(bad.size()))) continue;
    int32_t v = 0;
    x.bFind(codes, U(KeyOf("\xB1\xB2")), &v);
    CYomiTrieCursor cur;
    cur.Start(x, codes, false);
    uint8_t buf[40];
    uint32_t rec = 0;
    for (int k = 0; k < 100 && cur.bNext(x, codes, k > 0, false, buf, &rec); ++k) {
    }
  }
}

TEST(CDicBlockTest, StoresListsAndReportsFullBlocksWithoutChangingThem) {
  const auto& codes = Codes();
  CDicBlock block;
  ASSERT_TRUE(block.bReset(0));
  // A reading whose list grows while another list lies behind it moves to the data end; the
  // last list grows in place.
  auto store = [&](const std::string& reading, uint32_t words, bool* full) {
    CDicYomiGroup g;
    g.bSetReading(U(reading));
    for (uint32_t i = 0; i < words; ++i) {
      CDicWordRec w;
      const std::u16string h = testing::NumberedHyoki(i);
      DICWORDKEY k{U(reading), h.c_str(), 1, 1};
      if (!w.bFromKey(k) || !g.bAppendWord(w)) return -1;
    }
    if (!block.bStoreList(&g, codes, full)) return -1;
    return static_cast<int>(g.dataOffset);
  };
  bool full = false;
  EXPECT_EQ(store("\xB1", 2, &full), 0);
  const int second = store("\xB2", 2, &full);
  EXPECT_GT(second, 0);
  EXPECT_EQ(store("\xB2", 3, &full), second);   // last list: grows in place
  const int moved = store("\xB1", 3, &full);     // followed by another list: to the end
  EXPECT_GT(moved, second);
  EXPECT_EQ(block.nRecordCount(), 2u);

  // Fill the data area; the failing store leaves the block as it was.
  uint32_t n = 0;
  for (;; ++n) {
    std::string r = "\xB3" + std::string(1, static_cast<char>(0xB1 + n % 40)) +
                    std::string(1, static_cast<char>(0xB1 + n / 40));
    const uint16_t trie = block.nTrieBytes();
    const uint16_t data = block.nDataBytes();
    const uint32_t recs = block.nRecordCount();
    if (store(r, 40, &full) < 0) {
      ASSERT_TRUE(full);
      EXPECT_EQ(block.nTrieBytes(), trie);
      EXPECT_EQ(block.nDataBytes(), data);
      EXPECT_EQ(block.nRecordCount(), recs);
      break;
    }
    ASSERT_LT(n, 1000u);
  }
  EXPECT_GT(n, 10u);
  std::vector<DicBlockEntry> entries;
  ASSERT_TRUE(block.bListReadings(&entries, codes));
  EXPECT_EQ(entries.size(), block.nRecordCount());
}

}  // namespace
}  // namespace ovra::dic
