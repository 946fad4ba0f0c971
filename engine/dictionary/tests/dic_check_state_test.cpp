#include "engine/dictionary/dic_check_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_byte_reader.h"

namespace ovra::dic {
namespace {

// Patterns over plain letters keep the cases readable (any byte value works).
const DicCheckPattern kTestPatterns[] = {
    {"ab", 0x01, false, 1, {1, 0}},
    {"bc", 0x02, false, 2, {1, 2}},
    {"abcd", 0x04, true, 1, {0, 0}},
    {"x", 0x01, false, 0, {0, 0}},
};

class CDicCheckStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = BuildCheckTable(kTestPatterns, 4);
    ASSERT_FALSE(table_.empty());
    ASSERT_TRUE(state_.bExpand(table_.data(), static_cast<uint32_t>(table_.size())));
    ASSERT_TRUE(state_.bIsExpanded());
    state_.LoadRing(nullptr, 0);
  }

  // Feeds a string from the root; returns the output index reported at each byte (-1 none).
  std::vector<int> Feed(const std::string& s, DICCHECKREC* rec) {
    std::vector<int> outs;
    rec->nState = 0;
    for (char c : s) {
      rec->nInput = static_cast<uint8_t>(c);
      outs.push_back(state_.bStep(rec) ? rec->nOutput : -1);
    }
    return outs;
  }

  bool Ring(const char* text, int op) {
    DICCHECKREC rec{};
    rec.nOutput = 1;
    rec.pText = reinterpret_cast<const uint8_t*>(text);
    rec.nLength = static_cast<int16_t>(std::strlen(text));
    rec.nRing = op;
    if (op < 0) {
      EXPECT_TRUE(state_.bRingLookup(&rec));
      return rec.nRing == 1;
    }
    return state_.bRingUpdate(&rec);
  }

  std::vector<uint8_t> table_;
  CDicCheckState state_;
};

TEST_F(CDicCheckStateTest, StepsFindPatternsThroughFailureLinks) {
  DICCHECKREC rec{};
  // "abcd": ab at b, bc at c (reached through the failure link of "abc"), abcd at d.
  EXPECT_EQ(Feed("abcd", &rec), (std::vector<int>{-1, 1, 2, 3}));
  EXPECT_EQ(rec.nLength, 4);
  EXPECT_EQ(rec.nCategory, 0x04);
  // After a pattern ends in a leaf the state falls back to where it can continue.
  EXPECT_EQ(rec.nState, 0);
  EXPECT_EQ(rec.nDepth, 0);
  EXPECT_EQ(Feed("zbc", &rec), (std::vector<int>{-1, -1, 2}));
  EXPECT_EQ(rec.nLength, 2);
  EXPECT_EQ(rec.nCategory, 0x02);

  // From the root, a byte that starts no pattern: state 0, depth 0, FALSE.
  rec.nState = 0;
  rec.nInput = 'q';
  EXPECT_FALSE(state_.bStep(&rec));
  EXPECT_EQ(rec.nState, 0);
  EXPECT_EQ(rec.nDepth, 0);
  // A state beyond the node count is taken as the root.
  rec.nState = 30000;
  rec.nInput = 'a';
  EXPECT_FALSE(state_.bStep(&rec));
  EXPECT_EQ(rec.nDepth, 1);
}

TEST_F(CDicCheckStateTest, OutputValues) {
  DICCHECKREC rec{};
  struct Case {
    int16_t index;
    bool ok;
    int count;
    uint8_t v0, v1, flag;
  } cases[] = {{1, true, 1, 1, 0, 0}, {2, true, 2, 1, 2, 0}, {3, true, 1, 0, 0, 1},
               {4, true, 0, 0, 0, 0}, {5, false, 0, 0, 0, 0}, {-1, false, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    rec.nOutput = c.index;
    ASSERT_EQ(state_.bOutputValues(&rec), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(rec.nValueCount, c.count);
    EXPECT_EQ(rec.values[0], c.v0);
    EXPECT_EQ(rec.values[1], c.v1);
    EXPECT_EQ(rec.nFlag, c.flag);
  }
}

TEST_F(CDicCheckStateTest, RingAddLookupRemove) {
  EXPECT_FALSE(Ring("kyou", -1));
  EXPECT_TRUE(Ring("kyou", 1));
  EXPECT_TRUE(Ring("kyou", 1));
  EXPECT_TRUE(Ring("kyou", -1));
  EXPECT_TRUE(Ring("kyou", 0));  // removes one of the two
  EXPECT_TRUE(Ring("kyou", -1));
  EXPECT_TRUE(Ring("kyou", 0));
  EXPECT_FALSE(Ring("kyou", -1));
  EXPECT_FALSE(Ring("kyo", -1));
  // Stored through the substitution, not as plain text.
  uint8_t area[kStateAreaBytes];
  state_.StoreRing(area, sizeof area);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(area) + 4).find("kyou"), std::string::npos);
  // Texts beyond 64 bytes: not in the ring, not added.
  const std::string longText(65, 'z');
  EXPECT_TRUE(Ring(longText.c_str(), 1));
  EXPECT_FALSE(Ring(longText.c_str(), -1));
  // Invalid output index.
  DICCHECKREC rec{};
  rec.nOutput = 9;
  EXPECT_FALSE(state_.bRingLookup(&rec));
  EXPECT_FALSE(state_.bRingUpdate(&rec));
}

TEST_F(CDicCheckStateTest, RingWrapsWithFillerAndDropsTheOldest) {
  // 60-byte texts (61-byte records): 16 fit before 1,020; the 17th leaves a filler and wraps.
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) {
    std::string t(60, static_cast<char>('A' + i % 26));
    t[0] = static_cast<char>('0' + i % 10);
    t[1] = static_cast<char>('a' + i);
    texts.push_back(t);
    ASSERT_TRUE(Ring(t.c_str(), 1));
    EXPECT_TRUE(Ring(t.c_str(), -1)) << i;
    EXPECT_NE(state_.nRingStart(), state_.nRingWrite()) << i;  // never reads as empty
    EXPECT_LE(state_.nRingWrite(), kRingBytes);
    if (i == 16) {
      EXPECT_EQ(state_.pRing()[16 * 61], (kRingBytes - 16 * 61) | 0x80);  // the filler
      EXPECT_EQ(state_.nRingWrite(), 61);
      // The new record took the place of the oldest; the next one goes too, because a write
      // position equal to the start would make the whole ring read as empty.
      EXPECT_EQ(state_.nRingStart(), 2 * 61);
      EXPECT_FALSE(Ring(texts[0].c_str(), -1));
      EXPECT_FALSE(Ring(texts[1].c_str(), -1));
      EXPECT_TRUE(Ring(texts[2].c_str(), -1));
      EXPECT_TRUE(Ring(texts[15].c_str(), -1));
    }
  }
  // A ring full of records keeps the newest 16.
  int live = 0;
  for (const auto& t : texts) live += Ring(t.c_str(), -1) ? 1 : 0;
  EXPECT_GE(live, 15);
  EXPECT_LE(live, 16);
  // The state area round-trips.
  uint8_t area[kStateAreaBytes];
  state_.StoreRing(area, sizeof area);
  CDicCheckState other;
  ASSERT_TRUE(other.bExpand(table_.data(), static_cast<uint32_t>(table_.size())));
  other.LoadRing(area, sizeof area);
  EXPECT_EQ(other.nRingStart(), state_.nRingStart());
  EXPECT_EQ(other.nRingWrite(), state_.nRingWrite());
  EXPECT_EQ(0, std::memcmp(other.pRing(), state_.pRing(), kRingBytes));
}

TEST_F(CDicCheckStateTest, DamagedRingsNeverHangOrOverflow) {
  std::mt19937 rng(77);
  for (int round = 0; round < 500; ++round) {
    uint8_t area[kStateAreaBytes];
    for (auto& b : area) b = static_cast<uint8_t>(rng());
    PutBE16(area, rng() % 1100);
    PutBE16(area + 2, rng() % 1100);
    state_.LoadRing(area, sizeof area);
    EXPECT_LT(state_.nRingStart(), kRingBytes);
    EXPECT_LE(state_.nRingWrite(), kRingBytes);
    for (int k = 0; k < 20; ++k) {
      std::string t(1 + rng() % 64, static_cast<char>('a' + k));
      Ring(t.c_str(), static_cast<int>(rng() % 3) - 1);
      EXPECT_LE(state_.nRingWrite(), kRingBytes);
    }
  }
}

TEST(CDicCheckStateBuildTest, MalformedTablesStayUnexpanded) {
  std::vector<uint8_t> t = BuildCheckTable(kTestPatterns, 4);
  ASSERT_FALSE(t.empty());
  auto expands = [](std::vector<uint8_t> b) {
    CDicCheckState s;
    EXPECT_TRUE(s.bExpand(b.data(), static_cast<uint32_t>(b.size())));
    DICCHECKREC rec{};
    rec.nInput = 'a';
    if (!s.bIsExpanded()) {
      EXPECT_FALSE(s.bStep(&rec));
    }
    return s.bIsExpanded();
  };
  EXPECT_TRUE(expands(t));
  auto disabled = t;
  disabled[0] = 0;
  EXPECT_FALSE(expands(disabled));
  auto truncated = t;
  truncated.resize(t.size() - 1);
  EXPECT_FALSE(expands(truncated));
  // Node 1's failure link pointing forward would let a walk loop.
  const uint32_t levels = t[2];
  auto loop = t;
  PutBE16(&loop[9 + 2 * levels + 8 * 1 + 4], 3);
  EXPECT_FALSE(expands(loop));
  // Seeded damage: expanded or not, no walk leaves the tables.
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    auto b = t;
    for (int f = 0; f < 3; ++f) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    CDicCheckState s;
    s.bExpand(b.data(), static_cast<uint32_t>(b.size()));
    DICCHECKREC rec{};
    for (int k = 0; k < 40; ++k) {
      rec.nInput = static_cast<uint8_t>("abcdxz"[rng() % 6]);
      if (s.bStep(&rec)) s.bOutputValues(&rec);
    }
  }
}

TEST(CDicCheckStateBuildTest, RingIsKeptWithoutAnAutomaton) {
  // A disabled table expands nothing, but the user dictionary's ring still goes back unchanged.
  std::vector<uint8_t> t = BuildCheckTable(kTestPatterns, 4);
  t[0] = 0;
  CDicCheckState s;
  ASSERT_TRUE(s.bExpand(t.data(), static_cast<uint32_t>(t.size())));
  uint8_t area[kStateAreaBytes], back[kStateAreaBytes] = {};
  for (uint32_t i = 0; i < sizeof area; ++i) area[i] = static_cast<uint8_t>(i * 7);
  PutBE16(area, 10);
  PutBE16(area + 2, 500);
  s.LoadRing(area, sizeof area);
  s.StoreRing(back, sizeof back);
  EXPECT_EQ(0, std::memcmp(area, back, sizeof area));
  DICCHECKREC rec{};
  rec.nInput = 'a';
  EXPECT_FALSE(s.bStep(&rec));
  EXPECT_FALSE(s.bRingLookup(&rec));
}

TEST(CDicCheckStateBuildTest, BuiltinTableMatchesItsPatterns) {
  CDicCheckState s;
  ASSERT_TRUE(s.bExpand());
  ASSERT_TRUE(s.bIsExpanded());
  EXPECT_GT(s.nNodeCount(), 40u);
  // ｺﾚﾊ: a 3-byte pattern suggesting a boundary after 2 bytes.
  DICCHECKREC rec{};
  const uint8_t yomi[] = {0xBA, 0xDA, 0xCA};
  bool last = false;
  for (uint8_t b : yomi) {
    rec.nInput = b;
    last = s.bStep(&rec);
  }
  ASSERT_TRUE(last);
  EXPECT_EQ(rec.nLength, 3);
  ASSERT_TRUE(s.bOutputValues(&rec));
  EXPECT_EQ(rec.nValueCount, 1);
  EXPECT_EQ(rec.values[0], 2);
}

}  // namespace
}  // namespace ovra::dic
