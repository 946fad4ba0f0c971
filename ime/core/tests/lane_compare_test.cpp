// The scoring and choice rules of the segmentation, pinned on lanes set up by hand: which lane
// the comparison takes, the link score of a segment pair, the cost verdict between two lanes,
// and the order in which the staged filling looks the lanes up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/core/lookup_iter.h"
#include "ime/core/tests/engine_fixture.h"
#include "ime/core/word_cost.h"

namespace ovra::core::testing {
namespace {

struct SegSpec {
  int len = 0;           // reading bytes
  int head = 0;          // of which the word (the rest is its tail: endings, particles)
  uint8_t a10 = 0x80;    // grammar flags A (nouns 0x80, numbers 0x20, suffixes 0x08 ...)
  uint8_t a11 = 0;
  uint8_t a12 = 0;
  const char16_t* word = u"";
  int cls = -1;          // the clause class, -1: computed from the attributes
};

struct LaneFixture : EngineFixture {
  std::string yomi;

  void Prime(const std::string& reading) {
    yomi = SetReading(reading);
    ctx->nStepYomiLen = ctx->nYomiLen;
    ASSERT_EQ(engine->nResetHenkan(0), 1);
    engine->pYomi = ctx->pYomi;
    engine->pYomiAttr = ctx->pYomiAttr;
    engine->yomiLimit = int16_t(yomi.size());
    engine->aGroupStart[0] = engine->aGroupStart[1] = 0;
    for (int L = 0; L < kLanes; ++L) {
      engine->segLane[L] = SEGREC{};
      engine->segNext[L] = SEGREC{};
      engine->wordLane[L] = WORDREC{};
      engine->wordNext[L] = WORDREC{};
      engine->nextCand[L] = -1;
      engine->laneValid[L] = 1;
    }
    engine->segFirst[0] = engine->segFirst[1] = SEGREC{};
  }

  static void Fill(SEGREC* s, WORDREC* w, const SegSpec& spec, CHenkanEngine* e) {
    *s = SEGREC{};
    s->b[sg::kUsed] = kEntryAwaitAttached;
    s->b[sg::kLen] = uint8_t(spec.len);
    s->b[sg::kHead] = uint8_t(spec.head);
    s->b[sg::kPart] = uint8_t(spec.head);
    s->A(10) = spec.a10;
    s->A(11) = spec.a11;
    s->A(12) = spec.a12;
    s->b[sg::kClass] = uint8_t(spec.cls >= 0 ? spec.cls : e->nClauseClass(s->b));
    *w = WORDREC{};
    for (int i = 0; spec.word[i] && i < 80; ++i) w->hyoki[i] = spec.word[i];
  }

  // Lane L reads `seg` and then `next` (none when next.len is 0).
  void Lane(int L, const SegSpec& seg, const SegSpec& next) {
    Fill(&engine->segLane[L], &engine->wordLane[L], seg, engine.get());
    if (next.len) {
      Fill(&engine->segNext[L], &engine->wordNext[L], next, engine.get());
      engine->nextCand[L] = int16_t(L * kEntriesPerLane);
      std::memcpy(engine->nextAttr[L], engine->segNext[L].b + sg::kAttr, kCondBytes);
    } else {
      engine->nextCand[L] = -1;
    }
  }
};

// Which lane the comparison takes: the longest chain of a lane's segment and the word after
// it, then among equally long chains the better link between the two, then the word costs.
TEST_F(LaneFixture, ComparisonTakesTheLongestChainThenTheBetterLink) {
  struct Row {
    const char* what;
    SegSpec l0, n0, l1, n1, l2, n2;
    int chosen;
  } rows[] = {
      {"the longest chain wins", {4, 4}, {2, 2}, {2, 2}, {2, 2}, {1, 1}, {1, 1}, 0},
      {"a shorter segment with a longer chain wins", {2, 2}, {1, 1}, {3, 3}, {3, 3}, {}, {}, 1},
      {"a lane without a following word loses to one with it", {3, 3}, {}, {1, 1}, {3, 3},
       {}, {}, 1},
      // equal chains: a number followed by a counter links best (25) against a noun
      // followed by a noun (3)
      {"a number before a counter beats two nouns", {2, 2}, {2, 2}, {2, 2, 0x20}, {2, 2, 0x24},
       {}, {}, 1},
      {"a noun before a suffix beats a noun before a noun", {2, 2}, {2, 2}, {2, 2},
       {2, 2, 0x08}, {}, {}, 1},
      {"the better link wins from the first lane too", {2, 2, 0x20}, {2, 2, 0x24}, {2, 2},
       {2, 2}, {}, {}, 0},
      {"equal links: the later lane", {2, 2, 0x80, 0, 0, u"ab"}, {2, 2, 0x80, 0, 0, u"cd"},
       {2, 2, 0x80, 0, 0, u"ab"}, {2, 2, 0x80, 0, 0, u"cd"}, {}, {}, 1},
  };
  for (const Row& r : rows) {
    Prime("ｱｲｳｴｵｶｷｸ");
    Lane(0, r.l0, r.n0);
    Lane(1, r.l1, r.n1);
    Lane(2, r.l2, r.n2);
    engine->CompareLanes();
    EXPECT_EQ(engine->chosenLaneA, r.chosen) << r.what;
    EXPECT_LT(engine->chosenLaneB, 3) << r.what << ": the runner-up stays in the chosen group";
  }
}

TEST_F(LaneFixture, AllTotalsZeroTakeTheDefaultLane) {
  Prime("ｱｲｳｴ");
  Lane(0, {}, {});
  Lane(1, {}, {});
  engine->CompareLanes();
  EXPECT_EQ(engine->chosenLaneA, 0);
}

// The link score of a segment and the word after it, by the classes of the two.
TEST_F(LaneFixture, LinkScoreByClass) {
  struct Row {
    const char* what;
    SegSpec p, q;
    int score;
  } rows[] = {
      {"number and counter", {2, 2, 0x20, 0, 0, u"十二", 16}, {2, 2, 0x24}, 25},
      {"noun and suffix", {2, 2, 0x80, 0, 0, u"", 4}, {2, 2, 0x08}, 21},
      {"two-kana noun and a one-kana noun with a particle", {2, 2, 0x80, 0, 0, u"ab", 4},
       {2, 1, 0x80, 0, 0, u"c"}, 5},
      // a one-kana word with nothing attached after the first lane's segment loses 10
      {"two-kana noun and a bare one-kana noun", {2, 2, 0x80, 0, 0, u"ab", 4},
       {1, 1, 0x80, 0, 0, u"c"}, 0},
      {"noun and noun", {2, 2, 0x80, 0, 0, u"abc", 4}, {2, 2, 0x80, 0, 0, u"de"}, 11},
      {"adverb and verb", {2, 2, 0, 0x80, 0, u"ab"}, {2, 2, 0, 0, 0x80, u"cd"}, 14},
      {"noun before a counter", {2, 2, 0x80, 0, 0, u"ab", 4}, {2, 2, 0x04, 0, 0, u"cd"}, 0},
  };
  for (const Row& r : rows) {
    Prime("ｱｲｳｴｵｶ");
    Lane(0, r.p, r.q);
    EXPECT_EQ(engine->nLinkScore(2, 3, 0), r.score) << r.what;
  }
  // No following word, no link.
  Prime("ｱｲ");
  Lane(0, {2, 2}, {});
  EXPECT_EQ(engine->nLinkScore(2, 3, 0), 0);
}

// The cost verdict between two lanes of equal chains: the common words win, only by a clear
// margin, and never firmly; chains of different length and words of one kana get none.
TEST_F(LaneFixture, PairPreferenceWeighsTheWordCosts) {
  if (WordCost(reinterpret_cast<const uint8_t*>("\xBC\xDE\xB6\xDD"), 4, u"時間", 2) < 0) {
    GTEST_SKIP() << "this build has no table of word costs";
  }
  // ｼﾞｶﾝｶﾞ: 時間 against 時艱, then the same word after them
  Prime("ｼﾞｶﾝｶﾞｱﾙ");
  Lane(0, {5, 4, 0x80, 0, 0, u"時艱"}, {2, 2, 0x80, 0, 0, u"有"});
  Lane(1, {5, 4, 0x80, 0, 0, u"時間"}, {2, 2, 0x80, 0, 0, u"有"});
  const int v = engine->nPairPreference(2, 3, 1, 0);
  EXPECT_EQ(v % 10, 1) << v;
  EXPECT_EQ(v / 10, 0);
  EXPECT_EQ(engine->nPairPreference(2, 3, 0, 1) % 10, 2);
  // the same words on both sides: no verdict
  Lane(2, {5, 4, 0x80, 0, 0, u"時間"}, {2, 2, 0x80, 0, 0, u"有"});
  EXPECT_EQ(engine->nPairPreference(2, 3, 1, 2), 0);
  // chains of different length are not weighed
  Lane(2, {5, 4, 0x80, 0, 0, u"時間"}, {1, 1, 0x80, 0, 0, u"亜"});
  EXPECT_EQ(engine->nPairPreference(2, 3, 2, 0), 0);
  // a word of one kana counts as unknown, whatever its written form's cost
  Prime("ｲｸｼﾞｶﾝ");
  Lane(0, {4, 4, 0x80, 0, 0, u"ｘｙ"}, {2, 2, 0x80, 0, 0, u"ｚ"});
  Lane(1, {2, 1, 0, 0, 0x80, u"い"}, {4, 4, 0x80, 0, 0, u"ｖｕ"});
  EXPECT_EQ(engine->nPairPreference(2, 3, 0, 1), 0);
}

// The rank list of the word-entry choice: entries of the best length in order of priority
// (the stem end; no stem counts 100, a one-kana one-row stem 2; +5 for a ku-irregular class;
// less prefix and extra lengths), a later entry after those of equal priority.
TEST_F(LaneFixture, RankListOrdersEntriesByPriority) {
  Prime("ｱｲｳｴｵｶｷｸ");
  struct E {
    int stem, prefix, extra;
    uint8_t a12;
  } entries[] = {
      {3, 0, 0, 0},     // 3
      {4, 1, 0, 0},     // 3, after the first
      {1, 0, 0, 0x40},  // 2
      {0, 0, 0, 0},     // 100
      {2, 0, 0, 0x04},  // 7
      {5, 1, 1, 0},     // 3
  };
  for (int i = 0; i < 6; ++i) {
    WORDENTRY& e = engine->pCandTable[i];
    e = WORDENTRY{};
    e.b[we::kState] = kEntryAwaitAttached;
    e.b[we::kStemEnd] = uint8_t(entries[i].stem);
    e.b[we::kPrefixLen] = uint8_t(entries[i].prefix);
    e.b[we::kPrefixExtra] = uint8_t(entries[i].extra);
    e.A(12) = entries[i].a12;
    engine->RankEntry(i > 0, i);
  }
  ASSERT_EQ(engine->rankCount, 6);
  const int expected[6] = {3, 4, 0, 1, 5, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(engine->rankList[i], expected[i]) << i;
  // without insertion the list restarts with the entry
  engine->RankEntry(false, 2);
  EXPECT_EQ(engine->rankCount, 1);
  EXPECT_EQ(engine->rankList[0], 2);
}

TEST(WordCostTest, KeyIsFnvOverReadingZeroAndUtf16) {
  // FNV-1a of the empty reading, the zero byte and no written form.
  const uint8_t y = 0;
  EXPECT_EQ(WordCostKey(&y, 0, u"", 0), (0x811C9DC5u ^ 0u) * 0x01000193u);
  EXPECT_NE(WordCostKey(reinterpret_cast<const uint8_t*>("\xB1"), 1, u"亜", 1),
            WordCostKey(reinterpret_cast<const uint8_t*>("\xB1"), 1, u"阿", 1));
  EXPECT_EQ(WordCost(nullptr, 1, u"亜", 1), kWordCostUnknown);
  EXPECT_EQ(WordCost(reinterpret_cast<const uint8_t*>("\xB1"), 0, u"亜", 1), kWordCostUnknown);
}

// The staged filling: every lane with a segment is looked up once, in lane order, and a lane
// of group 1 whose next position equals a group-0 lane's takes that lane's look-up.
TEST_F(LaneFixture, FillingLooksEveryLaneUpOnce) {
  Prime("ｶﾞｯｺｳﾆｲｸ");
  ConvertReading("ｶﾞｯｺｳﾆｲｸ");
  EXPECT_GT(ctx->nBunsetsu, 0);
  // The iterator's answers.
  Prime("ｱｲｳｴｵ");
  CLookupIter it(&engine->checkState, ctx.get(), engine.get());
  engine->stageCounter = 1;
  engine->segLane[0].b[sg::kLen] = 2;
  EXPECT_EQ(it.nNext(), 2);
  EXPECT_EQ(it.nAdvance(), 1);
  EXPECT_EQ(it.nNext(), CLookupIter::kSamePosition);
  EXPECT_TRUE(it.bKeepFirst());
  it.Forget();
  EXPECT_EQ(it.nNext(), 2);
  engine->aGroupStart[0] = 5;
  EXPECT_EQ(it.nNext(), CLookupIter::kEnd);
  EXPECT_FALSE(it.bKeepFirst());
}

}  // namespace
}  // namespace ovra::core::testing
