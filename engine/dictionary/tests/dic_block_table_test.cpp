// Block table: finding the block of a reading and the placement rules of changed blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/dictionary/dic_block_table.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {
namespace {

using Key = uint8_t[kBlockKeyBytes];

// A table of blocks with the given keys, laid out from base 1000: block i at the given offset
// with the given trie size and gap (record and data parts empty), chained in file order.
struct Layout {
  const char* key;
  uint32_t offset;
  uint16_t trie;
  uint32_t gap;
};

void Build(CDicBlockTable* t, std::initializer_list<Layout> blocks, std::vector<int> fileOrder) {
  std::vector<std::array<uint8_t, kBlockKeyBytes>> keys;
  for (const auto& b : blocks) {
    std::array<uint8_t, kBlockKeyBytes> k{};
    std::memcpy(k.data(), b.key, std::strlen(b.key));
    keys.push_back(k);
  }
  keys.push_back({});
  ASSERT_TRUE(t->bInitFromKeys(reinterpret_cast<const uint8_t(*)[kBlockKeyBytes]>(keys.data())));
  t->SetBase(1000);
  uint32_t i = 0;
  for (const auto& b : blocks) {
    t->SetOffset(i, b.offset);
    t->SetTrieBytes(i, b.trie);
    t->SetGap(i, b.gap);
    ++i;
  }
  const uint32_t n = t->nGetCount();
  for (size_t k = 0; k < fileOrder.size(); ++k) {
    t->SetNext(static_cast<uint32_t>(fileOrder[k]),
               k + 1 < fileOrder.size() ? fileOrder[k + 1] : static_cast<int32_t>(n));
  }
  t->SetHead(static_cast<uint32_t>(fileOrder[0]));
  const DicBlockRec& last = t->Rec(static_cast<uint32_t>(fileOrder.back()));
  t->SetOffset(n, last.End() + last.gap);
  ASSERT_TRUE(t->bValidate());
}

TEST(CDicBlockTableTest, FindsTheBlockOfAReading) {
  CDicBlockTable t;
  Build(&t, {{"!", 1000, 12, 0}, {"0123456789ABCDEF", 1012, 12, 0}, {"\xB1", 1024, 12, 0},
             {"\xB6\xB6", 1036, 12, 0}},
        {0, 1, 2, 3});
  struct Case {
    const char* reading;
    int32_t block;
  } cases[] = {
      {"!", 0},           {"#", 0},    {"\xB1", 2},    {"\xB1\xB1", 2},   {"\xB6", 2},
      {"\xB6\xB6", 3},    {"\xDD", 3}, {"0", 0},       {"0123456789ABCDEF", 1},
      {"0123456789ABCDEFGHI", 1},      {"0123456789ABCDE", 0},  {"1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(t.nFindBlock(reinterpret_cast<const uint8_t*>(c.reading)), c.block);
  }
  SetDicError(DICERR_BADARG);
  EXPECT_EQ(t.nFindBlock(reinterpret_cast<const uint8_t*>(" \xB1")), -1);
  EXPECT_EQ(GetDicError(), DICERR_YOMI_BADSTART);

  // Many keys: the halving search and the linear finish agree with a plain scan.
  CDicBlockTable big;
  std::vector<std::array<uint8_t, kBlockKeyBytes>> keys;
  for (uint32_t i = 0; i < 300; ++i) {
    std::array<uint8_t, kBlockKeyBytes> k{};
    k[0] = static_cast<uint8_t>(0xB1 + i / 10);
    k[1] = static_cast<uint8_t>(0xB1 + i % 10);
    keys.push_back(k);
  }
  keys.push_back({});
  ASSERT_TRUE(big.bInitFromKeys(reinterpret_cast<const uint8_t(*)[kBlockKeyBytes]>(keys.data())));
  std::mt19937 rng(7);
  for (int n = 0; n < 2000; ++n) {
    uint8_t r[4] = {static_cast<uint8_t>(0xB0 + rng() % 34),
                    static_cast<uint8_t>(0xB0 + rng() % 14), static_cast<uint8_t>(rng() % 2 ? 0xB5 : 0), 0};
    int32_t expect = -1;
    for (uint32_t i = 0; i < 300; ++i) {
      if (nCompareKey(keys[i].data(), r) <= 0) expect = static_cast<int32_t>(i);
    }
    ASSERT_EQ(big.nFindBlock(r), expect);
  }
}

TEST(CDicBlockTableTest, PlacesAGrownBlock) {
  struct Case {
    const char* name;
    uint32_t block;
    uint16_t newTrie;
    uint32_t offset;     // expected place of the block
    uint32_t gap;        // expected gap after it
    uint32_t predGap;    // expected gap of its predecessor in file order (-1: none)
    int32_t head;
  };
  // Blocks: 0 at 1000 (100 bytes, gap 40), 1 at 1140 (100, gap 20), 2 at 1260 (100, gap 300),
  // 3 at 1660 (100, gap 0); end at 1760. File order 0, 1, 2, 3; 100 bytes free before 0? No:
  // block 0 starts at the base.
  const Case cases[] = {
      // 1 grows by 40: room 20 + 40 = 60, free 20 split 10 before and 10 after.
      {"re-centre", 1, 140, 1000 + 100 + 10, 10, 10, 0},
      // 1 grows by 292: no room around it, no gap holds 392 bytes: to the end, behind block 3
      // with half of (its old trie size + the growth) before it and half after.
      {"to the end", 1, 392, 1760 + 196, 196, 196, 0},
      // 3 grows by 152: room 300 around it (gap of 2, its own 0): re-centred.
      {"re-centre last", 3, 252, 1360 + 74, 74, 74, 0},
      // 0 grows by 152: room 40: the gap of 2 (300) is strictly larger than 252: used.
      {"best gap", 0, 252, 1360 + 24, 24, 24, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDicBlockTable t;
    Build(&t, {{"!", 1000, 100, 40}, {"\xB1", 1140, 100, 20}, {"\xB2", 1260, 100, 300},
               {"\xB3", 1660, 100, 0}},
          {0, 1, 2, 3});
    ASSERT_TRUE(t.bPlaceBlock(c.block, c.newTrie, 0, 0));
    EXPECT_TRUE(t.bValidate());
    const DicBlockRec& r = t.Rec(c.block);
    EXPECT_EQ(r.offset, c.offset);
    EXPECT_EQ(r.trie, c.newTrie);
    EXPECT_EQ(r.gap, c.gap);
    const int32_t p = t.nPredecessor(c.block);
    ASSERT_GE(p, 0);
    EXPECT_EQ(t.Rec(static_cast<uint32_t>(p)).gap, c.predGap);
    EXPECT_EQ(static_cast<int32_t>(t.nGetHead()), c.head);
  }
}

TEST(CDicBlockTableTest, OnlyAStrictlyLargerGapIsUsed) {
  for (uint32_t gap : {300u, 301u}) {
    SCOPED_TRACE(gap);
    CDicBlockTable t;
    Build(&t, {{"!", 1000, 100, 0}, {"\xB1", 1100, 100, gap}, {"\xB2", 1200 + gap, 100, 0}},
          {0, 1, 2});
    // Block 0 (the head, no room around it) needs 300 bytes.
    ASSERT_TRUE(t.bPlaceBlock(0, 300, 0, 0));
    EXPECT_TRUE(t.bValidate());
    if (gap == 300) {
      EXPECT_GT(t.Rec(0).offset, t.Rec(2).End());  // to the end
      EXPECT_EQ(t.nEndOffset(), t.Rec(0).End() + t.Rec(0).gap);
    } else {
      EXPECT_EQ(t.Rec(0).offset, 1200u);  // into the gap behind block 1, which keeps 0 bytes
      EXPECT_EQ(t.Rec(1).gap, 0u);
      EXPECT_EQ(t.Rec(0).gap, 1u);
    }
    EXPECT_EQ(t.nGetHead(), 1u);
    // Shrinking keeps the offset and widens the gap.
    const uint32_t off = t.Rec(0).offset;
    const uint32_t g = t.Rec(0).gap;
    ASSERT_TRUE(t.bPlaceBlock(0, 120, 0, 0));
    EXPECT_EQ(t.Rec(0).offset, off);
    EXPECT_EQ(t.Rec(0).gap, g + 180);
  }
}

TEST(CDicBlockTableTest, InsertAndRemoveRenumberTheChain) {
  CDicBlockTable t;
  // Key order !, ｱ, ｲ; file order 0, 2, 1.
  Build(&t, {{"!", 1000, 100, 0}, {"\xB1", 1112, 100, 600}, {"\xB2", 1100, 12, 0}}, {0, 2, 1});
  uint8_t key[kBlockKeyBytes] = {0xB1, 0xB5};
  ASSERT_TRUE(t.bInsertBlock(1, key, 40, 8, 10));
  ASSERT_EQ(t.nGetCount(), 4u);
  EXPECT_TRUE(t.bValidate());
  EXPECT_EQ(t.Rec(2).offset, 1812u);  // at the old end of the used area
  EXPECT_EQ(t.Rec(2).gap, 40u);
  EXPECT_EQ(t.Rec(1).next, 2);        // the old last block leads to it
  EXPECT_EQ(t.Rec(3).next, 1);        // "ｲ" moved up to index 3, still followed by "ｱ"
  EXPECT_EQ(t.Rec(0).next, 3);
  EXPECT_EQ(t.nEndOffset(), 1812u + 58 + 40);

  // "ｱ" (index 1) is empty: its predecessor in file order ("ｲ") takes over its bytes.
  int32_t index = 2;
  ASSERT_TRUE(t.bRemoveEmptyBlock(&index));
  EXPECT_EQ(t.nGetCount(), 3u);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(t.bValidate());
  EXPECT_EQ(t.Rec(2).gap, 700u);
  EXPECT_EQ(t.Rec(2).next, 1);
  // "ｲ" is empty too; then only the head (never removed) and a block with records are left.
  ASSERT_TRUE(t.bRemoveEmptyBlock(&index));
  EXPECT_TRUE(t.bValidate());
  EXPECT_FALSE(t.bRemoveEmptyBlock(&index));
}

TEST(CDicBlockTableTest, TrimEndGapLimitsTheLastGap) {
  for (uint32_t gap : {600u, 400u}) {
    CDicBlockTable t;
    Build(&t, {{"!", 1000, 100, 0}, {"\xB1", 1100, 100, gap}}, {0, 1});
    t.TrimEndGap();
    const uint32_t expect = gap > 512 ? 512 : gap;
    EXPECT_EQ(t.Rec(1).gap, expect);
    EXPECT_EQ(t.nEndOffset(), 1200 + expect);
  }
}

TEST(CDicBlockTableTest, LargeGapsAreKeptInMemoryAndClampedInTheFile) {
  CDicBlockTable t;
  Build(&t, {{"!", 1000, 100, 0}, {"\xB1", 1100, 8000, 0}, {"\xB2", 9100, 8000, 0},
             {"\xB3", 17100, 8000, 0}, {"\xB4", 25100, 8000, 0}},
        {0, 1, 2, 3, 4});
  // Blocks of 26,000 bytes each.
  for (uint32_t b = 1; b <= 4; ++b) {
    t.SetRecBytes(b, 6000);
    t.SetDataBytes(b, 12000);
    t.SetOffset(b, 1100 + 26000 * (b - 1));
  }
  t.SetOffset(5, t.Rec(4).End());
  ASSERT_TRUE(t.bValidate());
  // Three blocks written behind everything: block 0's gap grows past 16 bits.
  for (uint32_t b = 1; b <= 3; ++b) {
    ASSERT_TRUE(t.bPlaceAtEnd(b, 8000, 6000, 12000, t.nEndOffset()));
  }
  ASSERT_TRUE(t.bValidate());
  EXPECT_EQ(t.Rec(0).gap, 78000u);
  std::vector<uint8_t> image(6 * 30);
  ASSERT_TRUE(t.bToImage(image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(image[26], 0xFF);
  EXPECT_EQ(image[27], 0xFF);
  // The real free space is still used: block 4 grows into it.
  ASSERT_TRUE(t.bPlaceBlock(4, 8000, 6000, 12004));
  EXPECT_TRUE(t.bValidate());
  EXPECT_LT(t.Rec(4).offset, 79100u);
}

TEST(CDicBlockTableTest, RandomPlacementsKeepTheInvariants) {
  std::mt19937 rng(99);
  CDicBlockTable t;
  std::vector<Layout> blocks;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back(std::string(1, static_cast<char>(0xB1 + i)));
  std::vector<std::array<uint8_t, kBlockKeyBytes>> keys;
  for (auto& n : names) {
    std::array<uint8_t, kBlockKeyBytes> k{};
    k[0] = static_cast<uint8_t>(n[0]);
    keys.push_back(k);
  }
  keys.push_back({});
  ASSERT_TRUE(t.bInitFromKeys(reinterpret_cast<const uint8_t(*)[kBlockKeyBytes]>(keys.data())));
  t.SetBase(4096);
  for (uint32_t i = 0; i <= 40; ++i) t.SetOffset(i, 4096 + 256 * i);
  ASSERT_TRUE(t.bValidate());
  for (int n = 0; n < 5000; ++n) {
    const uint32_t b = rng() % t.nGetCount();
    const uint16_t trie = static_cast<uint16_t>(12 + 4 * (rng() % 2000));
    const uint16_t rec = static_cast<uint16_t>(8 * (rng() % 700));
    const uint16_t data = static_cast<uint16_t>(rng() % 12000);
    switch (rng() % 10) {
      case 0: {
        const DicBlockRec& r = t.Rec(b);
        t.bRelayoutBlock(b, r.trie, r.rec, static_cast<uint16_t>(r.data / 2));
        break;
      }
      case 1:
        if (t.nGetCount() < 200) {
          uint8_t key[kBlockKeyBytes + 1] = {};
          std::memcpy(key, t.Rec(b).key, kBlockKeyBytes);
          const size_t len = std::strlen(reinterpret_cast<char*>(key));
          if (len >= kBlockKeyBytes) break;
          key[len] = static_cast<uint8_t>(0xB1 + rng() % 40);
          if (b + 1 < t.nGetCount() && nCompareKey(t.Rec(b + 1).key, key) <= 0) break;
          ASSERT_TRUE(t.bInsertBlock(b, key, trie, rec, data));
        }
        break;
      default:
        ASSERT_TRUE(t.bPlaceBlock(b, trie, rec, data));
    }
    if (t.bValidate()) continue;
    FAIL() << "invariants broken after step " << n;
  }
}

}  // namespace
}  // namespace ovra::dic
