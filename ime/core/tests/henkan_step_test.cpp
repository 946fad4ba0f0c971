// The engine object, the conversion step and its lanes: work buffers, the step's flag word,
// clause classes, the lane tests and the width rewrite of converted clauses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/core_alloc.h"
#include "ime/core/tests/clause_setup.h"
#include "ime/core/tests/engine_fixture.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::U8;
using testing::Yomi;

struct StepFixture : testing::EngineFixture {
  CBunsetsuChecker* checker = nullptr;
  void SetUp() override { Start(true, &checker); }
  // Two clauses without word attributes: ｶﾞﾐ written ガミ, then 手.
  void LayGamiTe() {
    testing::SetClauses(*ctx, {{"ｶﾞﾐ", "ガミ", 0, 0, -1, 0, 0}, {"ﾃ", "手", 0, 0, -1, 0, 0}});
  }
};

TEST_F(StepFixture, NewEngineHasNoBuffersUntilTheFirstReset) {
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker, engine->pChecker);
  EXPECT_EQ(engine->laneA, 0);
  EXPECT_EQ(engine->laneB, 1);
  EXPECT_EQ(engine->laneC, 2);
  EXPECT_EQ(engine->pCandTable, nullptr);
  EXPECT_EQ(engine->pWork, nullptr);
  EXPECT_EQ(engine->nResetHenkan(0), 1);
  EXPECT_NE(engine->pCandTable, nullptr);
  EXPECT_EQ(engine->pWorkScratch, engine->pWork + 17600);
  EXPECT_EQ(engine->bFreeWorkBuffers(), 1);
  EXPECT_EQ(engine->pCandTable, nullptr);
}

TEST_F(StepFixture, FailedBufferAllocationLeavesBothAbsent) {
  FailNthAllocForTesting(1);
  EXPECT_EQ(engine->bAllocWorkBuffers(), 0);
  EXPECT_EQ(engine->pCandTable, nullptr);
  EXPECT_EQ(engine->pWork, nullptr);
  // A reset then does nothing and a step without a table ends at once.
  FailNthAllocForTesting(1);
  EXPECT_EQ(engine->nResetHenkan(0), 0);
  SetReading("ｶﾞｯｺｳ");
  ctx->nStepYomiLen = ctx->nYomiLen;
  EXPECT_EQ(engine->nHenkanStep(), kStepDone);
  EXPECT_EQ(ctx->nStepHyokiLen, 0);
}

TEST_F(StepFixture, EmptyReadingEndsAtOnce) {
  SetReading("");
  ASSERT_EQ(engine->nResetHenkan(0), 1);
  ctx->nStepType = 0;
  ctx->nStepYomiLen = 0;
  EXPECT_EQ(engine->nHenkanStep(), kStepDone);
}

TEST_F(StepFixture, LastStepAsksForThePassesTheOptionsWant) {
  struct Row {
    int16_t convMode;
    int expect;
  } rows[] = {{0, kStepDone | kStepTypo | kStepReanalyze | kStepReview}, {1, kStepDone | kStepTypo}};
  for (const Row& row : rows) {
    ctx->convMode = row.convMode;
    SetReading("ﾀﾍﾞﾅｶｯﾀ");
    int last = 0;
    ConvertHooks hooks;
    hooks.typo = [&] { last |= kStepTypo; };
    hooks.reanalyze = [&] { last |= kStepReanalyze; };
    hooks.review = [&] { last |= kStepReview; };
    const ConvertStats s = ConvertAll(*ctx, *engine, &hooks);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(last | kStepDone, row.expect) << row.convMode;
  }
}

TEST(StepTest, ClauseClassTable) {
  struct Row {
    uint8_t d;  // reading after the particle start
    uint8_t K, A, B, G, attr0, pre1, attr4;
    int cls;
  } rows[] = {
      {0, 0x10, 0, 0x01, 0, 0, 0, 0, 8},    // the edge cases of the class table
      {0, 0x40, 0, 0x01, 0, 0, 0, 0, 2},
      {0, 0x00, 0, 0x01, 0, 0, 0, 0, 0},
      {0, 0, 0, 0x40, 0, 0, 0, 0, 8},       // an adnominal
      {0, 0, 0x80, 0, 0, 0, 0, 0, 4},       // a bare noun
      {0, 0, 0x80, 0, 0, 0x08, 0, 0, 20},
      {0, 0, 0x20, 0, 0, 0, 0, 0, 16},      // a number
      {0, 0, 0x04, 0, 0, 0, 1, 0, 22},      // a counter after a prefix
      {0, 0, 0x0C, 0, 0, 0, 0, 0, 6},
      {1, 0x81, 0x80, 0, 0, 0, 0, 0, 3},    // noun + case particle
      {1, 0x41, 0x80, 0, 0, 0, 0, 0, 8},    // noun + の
      {1, 0x21, 0x80, 0, 0, 0, 0, 0, 2},    // noun + を / に
      {1, 0x09, 0x80, 0, 0, 0, 0, 0, 7},    // noun + は
      {2, 0x05, 0x00, 0, 0x80, 0, 0, 0, 9},
      {2, 0x10, 0, 0, 0x80, 0, 0, 0, 8},    // a verb ending in an attributive form
  };
  for (const Row& row : rows) {
    uint8_t s[36] = {};
    s[sg::kLen] = uint8_t(4 + row.d);
    s[sg::kPart] = 4;
    s[sg::kFlags] = row.K;
    s[sg::kAttr + 10] = row.A;
    s[sg::kAttr + 11] = row.B;
    s[sg::kAttr + 12] = row.G;
    s[sg::kAttr] = row.attr0;
    s[sg::kPre1] = row.pre1;
    s[sg::kAttr + 4] = row.attr4;
    EXPECT_EQ(CHenkanEngine::nClauseClass(s), row.cls)
        << int(row.d) << " " << int(row.K) << " " << int(row.A) << " " << int(row.B);
  }
}

TEST_F(StepFixture, TailIsWrittenInKanaAfterTheHead) {
  SetReading("ﾃｶﾞﾐｦｶｷﾏｼﾀ");
  ConvertAll(*ctx, *engine);
  ASSERT_EQ(ctx->nBunsetsu, 2);
  const BUNSETSUREC& r = ctx->pBunsetsu[1];
  EXPECT_EQ(r.headHyokiLen, 2);  // 書
  EXPECT_EQ(r.tailYomiLen, 4);   // ｷﾏｼﾀ
  EXPECT_EQ(U8(LiveText(*ctx, true)), "手紙を|書きました");
  EXPECT_EQ(ctx->pYomiEnd[1], 5);
  EXPECT_EQ(ctx->pHyokiEnd[1], 6);
  EXPECT_EQ(ctx->aAltBunsetsu[0].tailYomiLen == 255 || ctx->aAltBunsetsu[0].tailYomiLen < 200, true);
}

TEST_F(StepFixture, UnknownStretchesAreTakenAsKana) {
  // A stretch no word covers is offered in katakana when it carries a mark of loan words (ー,
  // a small vowel, ｳﾞ), else in hiragana; a final を stays hiragana.
  struct Row {
    const char* reading;
    const char* text;
  } rows[] = {
      {"ﾎﾟﾋﾟﾌﾟﾍﾟﾆｲｸ", "ぽぴぷぺに|行く"},
      {"ﾌｧｲﾙｦｶｳ", "ファイルを|買う"},
      {"ｻｰﾊﾞｰｦｶｳ", "サーバーを|買う"},
      {"ｳﾞｪﾙｦｶｳ", "ヴェルを|買う"},  // one ヴ, not ウ and ゛
  };
  for (const Row& row : rows) {
    SetReading(row.reading);
    ConvertAll(*ctx, *engine);
    EXPECT_EQ(U8(LiveText(*ctx, true)), row.text) << row.reading;
  }
}

TEST_F(StepFixture, LaneTrapsAndTests) {
  SetReading("ｶﾞｯｺｳﾔｶﾜﾅ");
  ASSERT_EQ(engine->nResetHenkan(0), 1);
  engine->pYomi = ctx->pYomi;
  engine->pYomiAttr = ctx->pYomiAttr;
  engine->yomiLimit = ctx->nYomiLen;
  engine->segLane[1].b[sg::kLen] = 5;  // the next segment starts at ﾔｶﾜ
  EXPECT_FALSE(engine->bTrapFree(1));
  engine->segLane[1].b[sg::kLen] = 4;
  EXPECT_TRUE(engine->bTrapFree(1));
  SetReading("ﾊﾔﾏﾘ");
  engine->pYomi = ctx->pYomi;
  engine->yomiLimit = ctx->nYomiLen;
  engine->segLane[1].b[sg::kLen] = 0;
  EXPECT_TRUE(engine->bTrapFree(1));  // kind 2: a following ﾘ takes ﾊﾔﾏ out of the trap
  // The first lane stands only with a next segment.
  engine->nextCand[0] = -1;
  EXPECT_EQ(engine->nLaneTestA(0), 0);
  // In compound mode every lane is followed.
  SetReading("ｶﾞｯｺｳﾆｲｸ");
  engine->pYomi = ctx->pYomi;
  engine->yomiLimit = ctx->nYomiLen;
  engine->aGroupStart[0] = 0;
  engine->segLane[1].b[sg::kLen] = 3;
  ctx->convMode = 1;
  EXPECT_EQ(engine->nLaneTestB(0), 10);
  engine->EnableLanes();
  for (int L = 0; L < kLanes; ++L) EXPECT_EQ(engine->laneEnabled[L], 1);
  ctx->convMode = 0;
  SetReading("ﾓｳｽｸﾞ");
  engine->pYomi = ctx->pYomi;
  engine->yomiLimit = ctx->nYomiLen;
  engine->segLane[1] = SEGREC{};
  engine->segLane[1].b[sg::kLen] = 3;
  engine->segLane[1].b[sg::kHead] = 3;
  EXPECT_EQ(engine->nLaneTestB(0), 20);
}

// The first stage of the filling: with the first lane's look-up kept the lane tests decide
// (in compound mode every lane runs); without it only lane 0 runs, and group 1 is left out
// whole, its first lane too.
TEST_F(StepFixture, FirstStageLeavesOutEveryLaneButTheFirstWithoutItsLookUp) {
  SetReading("ｶﾞｯｺｳﾆｲｸ");
  ASSERT_EQ(engine->nResetHenkan(0), 1);
  struct Case {
    bool keepFirst;
    int convMode;
    int16_t enabled[kLanes];
  } cases[] = {
      {false, 1, {1, 0, 0, 0, 0, 0}},
      {false, 0, {1, 0, 0, 0, 0, 0}},
      {true, 1, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    ctx->convMode = c.convMode;
    for (int16_t& e : engine->laneEnabled) e = 1;  // as every filling starts
    engine->FirstStageLanes(c.keepFirst);
    for (int L = 0; L < kLanes; ++L) {
      EXPECT_EQ(engine->laneEnabled[L], c.enabled[L])
          << "lane " << L << ", keep " << c.keepFirst << ", mode " << c.convMode;
    }
  }
  ctx->convMode = 0;
}

TEST_F(StepFixture, WidthRewriteFollowsTheSettings) {
  // Two clauses: ｶﾞﾐ written ガミ, then 手. Katakana is set to half width.
  LayGamiTe();
  ctx->widthSettingBits = 0x40401;  // katakana half width
  engine->RewriteBunsetsuHyoki();
  EXPECT_EQ(U8(LiveText(*ctx, true)), "ガミ|手");  // width conversion off: nothing changes
  ctx->optWidthConv = 1;
  ctx->pBunsetsu[0].flags = kBunNumber;  // a number clause is never rewritten
  engine->RewriteBunsetsuHyoki();
  EXPECT_EQ(U8(LiveText(*ctx, true)), "ガミ|手");
  ctx->pBunsetsu[0].flags = 0;
  engine->RewriteBunsetsuHyoki();
  EXPECT_EQ(U8(LiveText(*ctx, true)), "ｶﾞﾐ|手");
  EXPECT_EQ(ctx->pHyokiEnd[1], 6);  // the following boundary moved with the longer head
  EXPECT_EQ(ctx->nHyokiLen, 8);
  EXPECT_EQ(ctx->pBunsetsu[0].headHyokiLen, 6);
}

// A group set to learning: the width learned last time is reached through the two fixed width
// variants of the head when the dictionary has no word of that form, and only with width
// candidates on.
TEST_F(StepFixture, LearnedWidthComesFromTheWidthVariants) {
  auto setUp = [&]() {
    LayGamiTe();
    ctx->optWidthConv = 1;
    ctx->widthSettingBits = 0x4;  // katakana follows learning
    ctx->widthSel = 0x1;          // learned: half width
  };
  setUp();
  ctx->optAddWidthCands = 0;
  engine->RewriteBunsetsuHyoki();
  EXPECT_EQ(U8(LiveText(*ctx, true)), "ガミ|手");
  setUp();
  ctx->optAddWidthCands = 0x3;
  engine->RewriteBunsetsuHyoki();
  EXPECT_EQ(U8(LiveText(*ctx, true)), "ｶﾞﾐ|手");
  const uint32_t flags = ctx->pBunsetsu[0].flags;  // (a packed record: no reference to it)
  EXPECT_EQ(flags, kBunPlainText);  // the settings alone would not change it
  // a number clause has no width variants
  setUp();
  ctx->optAddWidthCands = 0x3;
  ctx->pBunsetsu[0].flags = kBunNumber;
  engine->RewriteBunsetsuHyoki();
  EXPECT_EQ(U8(LiveText(*ctx, true)), "ガミ|手");
}

TEST_F(StepFixture, NumberNotationFollowsTheLearnedType) {
  struct Row {
    uint32_t learned;
    const char* text;
  } rows[] = {{0, "325|円"}, {3, "三百二十五|円"}, {2, "三二五|円"}, {4, "参百弐拾五|円"}};
  for (const Row& row : rows) {
    ctx->numNotationKana = row.learned;
    SetReading("ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞｴﾝ");
    ConvertAll(*ctx, *engine);
    EXPECT_EQ(U8(LiveText(*ctx, true)), row.text) << row.learned;
    EXPECT_TRUE(ctx->pBunsetsu[0].flags & kBunNumber);
  }
}

}  // namespace
}  // namespace ovra::core
