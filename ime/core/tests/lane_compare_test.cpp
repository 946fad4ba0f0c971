// The scoring and choice rules of the segmentation, pinned on lanes set up by hand: which lane
// the comparison takes, the link score of a segment pair, the cost verdict between two lanes,
// and the order in which the staged filling looks the lanes up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/core/lookup_iter.h"
#include "ime/core/tests/engine_fixture.h"
#include "ime/core/tests/engine_probe.h"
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

// The margins of the cost verdict, on costs the test sets: a clear margin of 60 classes, an
// unknown word counting 150, and the smaller margin of 25 when one lane reads a rare native word
// (118 or more) across words the other reads that are all common (below 110).
int g_costA = 0, g_costB = 0, g_costNext = 0;
int TestCosts(const uint8_t*, int, const char16_t* hyoki, int) {
  switch (hyoki[0]) {
    case u'甲': return g_costA;
    case u'乙':
    case u'ガ': return g_costB;
    case u'ゲ': return g_costA;
    case u'有': return g_costNext;
    default: return kWordCostUnknown;
  }
}

TEST_F(LaneFixture, PairPreferenceMarginsAndTheRareWordAcrossCommonOnes) {
  SetWordCostSource(&TestCosts);
  struct Row {
    int a, b;   // the costs of lane 0's and lane 1's own words (-1: not in the table)
    int next;   // the cost of the word both lanes read after them
    int verdict;  // 1: lane 0, 2: lane 1, 0: none
    int loan = -1;  // the lane that reads a loan word: its cost says little of how rare it is
  } rows[] = {
      {40, 100, 0, 1},   {41, 100, 0, 0},   {100, 40, 0, 2},  {100, 41, 0, 0},  // plain margin
      {90, -1, 0, 1},    {91, -1, 0, 0},    {-1, 90, 0, 2},   {-1, 91, 0, 0},   // unknown = 150
      {109, 134, 0, 1},  {109, 133, 0, 0},  {134, 109, 0, 2}, {133, 109, 0, 0},  // rare: 25
      {110, 135, 0, 0},  {135, 110, 0, 0},                                     // not common
      {93, 118, 0, 1},   {92, 117, 0, 0},   {118, 93, 0, 2},  {117, 92, 0, 0},  // rare from 118
      {93, 118, 110, 0}, {93, 118, 109, 1},                                    // the next word too
      {93, 118, 0, 0, 1},  {40, 100, 0, 1, 1},  {118, 93, 0, 0, 0},  {100, 40, 0, 2, 0},
  };
  Prime("ｼﾞｶﾝｶﾞｱﾙ");
  for (const Row& r : rows) {
    g_costA = r.a;
    g_costB = r.b;
    g_costNext = r.next;
    Lane(0, {6, 4, 0x80, 0, 0, r.loan == 0 ? u"ゲン" : u"甲乙"}, {2, 2, 0x80, 0, 0, u"有"});
    Lane(1, {6, 4, 0x80, 0, 0, r.loan == 1 ? u"ガン" : u"乙甲"}, {2, 2, 0x80, 0, 0, u"有"});
    EXPECT_EQ(engine->nPairPreference(2, 3, 0, 1) % 10, r.verdict)
        << r.a << " " << r.b << " " << r.next;
  }
  SetWordCostSource(nullptr);
}

// A five-row verb of one kana's stem spelt with a kanji (買+った) reads a stretch of its own when
// two kana or more of endings and attached words follow: its cost counts when it is common.
// Spelt in kana (な+った), with one kana after it (押+す), rare or of one row, it counts as
// unknown, as any word of one kana does.
int VerbCosts(const uint8_t*, int, const char16_t* hyoki, int) {
  switch (hyoki[0]) {
    case u'先': return 30;
    case u'選': return 60;
    case u'買': case u'か': case u'見': return g_costA;
    case u'受': return 100;
    default: return kWordCostUnknown;
  }
}

TEST_F(LaneFixture, PairPreferenceWeighsACommonVerbOfOneKanasStem) {
  SetWordCostSource(&VerbCosts);
  struct Row {
    const char16_t* verb;
    int cost;      // the verb's cost class
    int after;     // kana after its stem in the segment (the tail)
    uint8_t a12;   // its conjugation: 0x80 five-row, 0x40 one-row
    int verdict;   // 1: the lane with the verb, 0: none
  } rows[] = {
      {u"買", 50, 2, 0x80, 1},   // 先週|買った against 選手|受かった
      {u"か", 50, 2, 0x80, 0},   // spelt in kana
      {u"買", 50, 1, 0x80, 0},   // one kana after the stem
      {u"買", 110, 2, 0x80, 0},  // not common
      {u"見", 50, 2, 0x40, 0},   // a one-row verb
  };
  for (const Row& r : rows) {
    g_costA = r.cost;
    Prime(r.after == 2 ? "ｾﾝｼｭｳｶｯﾀ" : "ｾﾝｼｭｳｶｽ");
    const int n = 1 + r.after;
    Lane(0, {5, 5, 0x80, 0, 0, u"先週"}, {n, 1, 0, 0, r.a12, r.verb});
    engine->segNext[0].b[sg::kPart] = 2;
    Lane(1, {4, 4, 0x80, 0, 0, u"選手"}, {n + 1, 2, 0, 0, 0x80, u"受か"});
    EXPECT_EQ(engine->nPairPreference(2, 3, 0, 1) % 10, r.verdict)
        << r.cost << " " << r.after << " " << int(r.a12);
  }
  SetWordCostSource(nullptr);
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

// A tie between lanes whose chains are equally long is decided by the link score; a lane that
// reads one kana as a bare noun of its own loses part of it.
TEST_F(LaneFixture, ATiedLaneThatReadsARareOneKanaNounLoses) {
  Prime("ｱｲｳｴｵｶｷｸ");
  // lane 0: two-kana noun + two-kana noun; lane 1: a one-kana bare noun + a three-kana noun
  Lane(0, {2, 2, 0x80, 0, 0, u"ab"}, {2, 2, 0x80, 0, 0, u"cd"});
  Lane(1, {1, 1, 0x80, 0, 0, u"ef"}, {3, 3, 0x80, 0, 0, u"fgh"});
  engine->CompareLanes();
  EXPECT_EQ(engine->chosenLaneA, 0) << "the later lane wins equal links, but not with a rare word";
  Prime("ｱｲｳｴｵｶｷｸ");
  Lane(0, {2, 2, 0x80, 0, 0, u"ab"}, {2, 2, 0x80, 0, 0, u"cd"});
  Lane(1, {2, 2, 0x80, 0, 0, u"ef"}, {2, 2, 0x80, 0, 0, u"gh"});
  engine->segNext[1].A(9) = 0x02;  // the word after it is a name
  engine->CompareLanes();
  EXPECT_EQ(engine->chosenLaneA, 0) << "nor with a name";
}

// The cross-group check weighs the two groups' best lanes only when their next segments start
// at the same position.
TEST_F(LaneFixture, CrossGroupCheckNeedsTheNextSegmentsToStartTogether) {
  struct Row {
    const char* what;
    int seg3;   // length of lane 3's segment
    int next3;  // length of lane 3's next segment
    int group;  // the group taken when group 0 was chosen
  } rows[] = {
      {"next segments start together: the marked lane's group gives way", 3, 2, 1},
      {"next segments only end together: no check", 2, 3, 0},
  };
  for (const Row& r : rows) {
    Prime("ｱｲｳｴｵｶｷｸ");
    // group 0: a first segment of 3 bytes, then lane 1; group 1: 2 bytes, then lane 3
    engine->aGroupStart[0] = 3;
    engine->aGroupStart[1] = 2;
    Fill(&engine->segFirst[0], &engine->wordFirst[0], {3, 3}, engine.get());
    Fill(&engine->segFirst[1], &engine->wordFirst[1], {2, 2}, engine.get());
    Lane(1, {2, 2}, {2, 2});
    Lane(3, {r.seg3, r.seg3}, {r.next3, r.next3});
    // lane 1's segment asks for what lane 3's segment gives (attach bits 0x10 and 0x20)
    engine->segLane[1].b[sg::kAttr] = 0x10;
    engine->segLane[3].b[sg::kAttr] = 0x20;
    engine->bestOfGroup[0] = 1;
    engine->bestOfGroup[1] = 3;
    int group = 0;
    EngineProbe::CrossGroupCheck(*engine, &group);
    EXPECT_EQ(group, r.group) << r.what;
  }
}

// The look-up block of the current position names the word its look-up chose there. While it
// is in use the lane that reads that word as an alternative of its segment becomes the clause,
// the first segment takes that word's attributes, and the runner-up group stays only when it
// reads the word too.
TEST_F(LaneFixture, TheCurrentLookupBlockChoosesTheLaneOfItsWord) {
  Prime("ｱｲｳｴｵｶｷｸ");
  Lane(0, {2, 2, 0x80, 0, 0, u"ab"}, {2, 2});
  Lane(1, {3, 3, 0x80, 0, 0, u"abc"}, {2, 2});
  Lane(3, {3, 3, 0x80, 0, 0, u"abc"}, {2, 2});
  SEGREC remembered{};
  remembered.b[sg::kUsed] = kEntryAwaitAttached;
  remembered.b[sg::kLen] = remembered.b[sg::kHead] = remembered.b[sg::kPart] = 3;
  remembered.A(10) = 0x40;
  remembered.A(11) = 0x01;
  remembered.setCand(37);
  engine->segAlt[1][0] = remembered;
  engine->segAlt[1][1] = SEGREC{};
  engine->lookCur = LOOKUPBLOCK{};
  engine->lookCur.inUse = 1;
  engine->lookCur.rec = remembered;
  engine->chosenLaneA = 0;
  engine->chosenLaneB = 3;
  engine->nFirstPos = 0;
  EngineProbe::ChooseFirstSegments(*engine);
  EXPECT_EQ(engine->chosenLaneA, 1) << "the lane that reads the remembered word";
  EXPECT_EQ(engine->segFirst[0].len(), 3);
  EXPECT_EQ(engine->segFirstAlt[0].cand(), 37) << "the word is the group's second record";
  EXPECT_EQ(engine->segFirst[0].A(10), 0x40) << "the first segment takes the word's attributes";
  EXPECT_EQ(engine->segFirst[0].A(11), 0x01);
  EXPECT_EQ(engine->chosenLaneB, -1) << "the runner-up does not read the word";
  EXPECT_EQ(engine->segFirst[1].len(), 0);
  EXPECT_TRUE(engine->lookScratch.inUse) << "the block goes on with the first segment";
  EXPECT_EQ(engine->lookScratch.rec.cand(), 37);
  EXPECT_EQ(engine->aGroupStart[0], 3);
  EXPECT_EQ(std::u16string(engine->wordFirst[0].hyoki), u"abc");

  // A runner-up that reads the word too stays.
  Prime("ｱｲｳｴｵｶｷｸ");
  Lane(0, {2, 2, 0x80, 0, 0, u"ab"}, {2, 2});
  Lane(3, {3, 3, 0x80, 0, 0, u"abc"}, {2, 2});
  engine->segAlt[0][0] = remembered;
  engine->segAlt[0][1] = SEGREC{};
  engine->segAlt[3][0] = remembered;
  engine->segAlt[3][1] = SEGREC{};
  engine->lookCur.inUse = 1;
  engine->lookCur.rec = remembered;
  engine->chosenLaneA = 0;
  engine->chosenLaneB = 3;
  EngineProbe::ChooseFirstSegments(*engine);
  EXPECT_EQ(engine->chosenLaneA, 0);
  EXPECT_EQ(engine->chosenLaneB, 3);
  EXPECT_EQ(engine->segFirst[1].len(), 3);
  EXPECT_EQ(engine->segFirstAlt[1].cand(), 37);

  // Without the block the lanes' own choice stands and the runner-up group keeps its lane.
  Prime("ｱｲｳｴｵｶｷｸ");
  Lane(0, {2, 2, 0x80, 0, 0, u"ab"}, {2, 2});
  Lane(3, {3, 3, 0x80, 0, 0, u"abc"}, {2, 2});
  engine->segAlt[0][0] = remembered;
  engine->lookCur.inUse = 0;
  engine->chosenLaneA = 0;
  engine->chosenLaneB = 3;
  EngineProbe::ChooseFirstSegments(*engine);
  EXPECT_EQ(engine->chosenLaneA, 0);
  EXPECT_EQ(engine->chosenLaneB, 3);
  EXPECT_EQ(engine->segFirst[0].A(10), 0x80);
  EXPECT_FALSE(engine->lookScratch.inUse);
}

// The look-up amends its first block only in the analysis states of a look-ahead that stopped
// short; the block remembers the chosen lane's next word and where it lies.
TEST_F(LaneFixture, TheFirstLookupIsAmendedOnlyAfterAShortLookAhead) {
  for (int state : {1, 2, 3, 12, 13}) {
    Prime("ｱｲｳｴｵｶｷｸ");
    Lane(1, {2, 2}, {3, 3});
    engine->chosenLaneA = 1;
    engine->nAnaState = int16_t(state);
    engine->lookPrev.inUse = 1;
    EngineProbe::AmendFirstLookup(*engine);
    const bool amended = state == 12 || state == 13;
    EXPECT_EQ(engine->lookPrev.inUse != 0, amended) << "state " << state;
    if (amended) {
      EXPECT_EQ(engine->lookPrev.rec.len(), 3);
      EXPECT_EQ(engine->lookPrev.pos[0], 2);
      EXPECT_EQ(engine->lookPrev.pos[1], 5);
    }
  }
}

// In compound-word mode a lane of two nouns reads one compound.
TEST_F(LaneFixture, CompoundValueOfALane) {
  struct Row {
    const char* what;
    SegSpec seg, next;
    int value;
  } rows[] = {
      {"noun + noun", {2, 2}, {2, 2}, 1},
      {"a noun with a particle", {3, 2}, {2, 2}, 2},
      {"a noun before a verb", {2, 2}, {2, 2, 0, 0, 0x08}, 2},
      {"a noun at the end", {2, 2}, {}, 2},
      {"no noun", {2, 2, 0x08}, {2, 2}, 0},
      {"no segment", {}, {}, 0},
  };
  for (const Row& r : rows) {
    Prime("ｱｲｳｴｵｶｷｸ");
    Lane(0, r.seg, r.next);
    EXPECT_EQ(EngineProbe::nCompoundLaneValue(*engine, 0), r.value) << r.what;
    EXPECT_EQ(engine->segLane[0].b[sg::kSrc], r.value == 1 ? 128 : 0) << r.what;
    if (r.next.len) EXPECT_EQ(engine->segNext[0].b[sg::kSrc], r.value == 1 ? 64 : 0) << r.what;
  }
}

// The runner-up of the chosen lane: of the two other lanes the later one when its chain is as
// long as the earlier one's and its link is at least as good, else the earlier one.
TEST_F(LaneFixture, RunnerUpIsTheLaterOfTwoEqualChains) {
  struct Row {
    const char* what;
    int next0;          // length of lane 0's next segment (lane 1's chain is 4)
    int score0, score1;  // their link scores
    int second;
  } rows[] = {
      {"equal chains, equal links: the later lane", 2, 3, 3, 1},
      {"equal chains, a better link of the earlier lane", 2, 4, 3, 0},
      {"a longer chain of the earlier lane", 3, 3, 3, 0},
  };
  for (const Row& r : rows) {
    Prime("ｱｲｳｴｵｶｷｸ");
    Lane(0, {2, 2, 0x80, 0, 0, u"ab"}, {r.next0, r.next0, 0x80, 0, 0, u"cd"});
    Lane(1, {3, 3, 0x80, 0, 0, u"abc"}, {1, 1, 0x80, 0, 0, u"de"});
    Lane(2, {4, 4, 0x80, 0, 0, u"abcd"}, {3, 3, 0x80, 0, 0, u"efg"});
    const int16_t totals[3] = {int16_t(2 + r.next0), 4, 7};
    const int16_t scores[3] = {int16_t(r.score0), int16_t(r.score1), 3};
    for (int L = 0; L < 3; ++L) {
      engine->total[L] = totals[L];
      engine->laneScore[L] = scores[L];
      engine->laneValid[L] = 1;
    }
    EngineProbe::TiesAndChoice(*engine, 0);
    EXPECT_EQ(engine->bestOfGroup[0], 2) << r.what << ": the longest chain";
    EXPECT_EQ(engine->secondOfGroup[0], r.second) << r.what;
  }
}

// A first clause that parts a one-row or suru verb's te-form from its て loses to the te-form.
TEST_F(LaneFixture, TheTeFormGroupOfTwoFirstClauses) {
  struct Row {
    const char* what;
    const char* reading;
    SegSpec te, bare;
    int group;  // with the te-form as group 0's first segment
  } rows[] = {
      {"one-row verb: 比べて against 比べ", "ｸﾗﾍﾞﾃﾎﾝｦ", {5, 4, 0, 0, 0x40}, {4, 4}, 0},
      {"suru verb: 協力して against 協力し", "ｷｮｳﾘｮｸｼﾃﾆ", {8, 6, 0x80, 0, 0x20}, {7, 7}, 0},
      {"a suru noun's て alone", "ｷｮｳﾘｮｸﾃﾆﾓﾂ", {7, 6, 0x80, 0, 0x20}, {6, 6}, -1},
      {"で is no te-form of these", "ｸﾗﾍﾞﾃﾞﾎﾝｦ", {5, 4, 0, 0, 0x40}, {4, 4}, -1},
      {"a five-row verb is left to the other rules", "ｸﾗﾍﾞﾃﾎﾝｦ", {5, 4, 0, 0, 0x08}, {4, 4}, -1},
      {"a bare clause with a tail is no bare continuative", "ｸﾗﾍﾞﾃﾎﾝｦ", {5, 4, 0, 0, 0x40}, {4, 3}, -1},
      {"lengths that differ by more than the て", "ｸﾗﾍﾞﾃﾎﾝｦ", {5, 4, 0, 0, 0x40}, {3, 3}, -1},
  };
  for (const Row& r : rows) {
    Prime(r.reading);
    engine->nFirstPos = 0;
    SEGREC te{}, bare{};
    WORDREC w{};
    Fill(&te, &w, r.te, engine.get());
    Fill(&bare, &w, r.bare, engine.get());
    EXPECT_EQ(engine->nTeFormGroup(te, bare), r.group) << r.what;
    EXPECT_EQ(engine->nTeFormGroup(bare, te), r.group < 0 ? -1 : 1 - r.group) << r.what;
  }
}

}  // namespace
}  // namespace ovra::core::testing
