// The core's commit entry: what leaves the composition goes into the result area in one piece,
// the rest of the composition moves to its front with its marks, and the learning, the recent
// phrases and the topic statistics see the committed clauses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime/core/commit_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/sentence_analyzer.h"
#include "ime/core/tests/clause_setup.h"
#include "ime/core/tests/core_fixture.h"
#include "ime/core/tests/learn_dic.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using testing::Clause;
using testing::LearnDic;
using testing::U;
using testing::Yomi;

struct CommitTest : testing::CoreFixture<LearnDic> {
  void SetUp() override { StartEngine(); }

  std::u16string Result() const {
    return std::u16string(ctx->wResultHyoki, size_t(ctx->nResultHyokiLen / 2));
  }
  std::string ResultYomi() const {
    return std::string(reinterpret_cast<const char*>(ctx->abResultYomi), size_t(ctx->nResultYomiLen));
  }
  std::u16string Live() const { return std::u16string(ctx->pHyoki, size_t(ctx->nHyokiLen / 2)); }
  std::string LiveYomi() const {
    return std::string(reinterpret_cast<const char*>(ctx->pYomi), size_t(ctx->nYomiLen));
  }
};

TEST_F(CommitTest, TheFirstClausesLeaveAndTheRestMovesToTheFront) {
  testing::SetClauses(*ctx, {{"ｷｮｳﾊ", "今日は", 0x401, 1, -1, 0x0100},
                             {"ﾃﾝｷｶﾞ", "天気が", 0x402, 1, -1, 0x1100},
                             {"ｲｲ", "いい", 0x403, 0, -1, 0x0200}});
  ctx->abMark[1] = 3;  // converted with set 3
  ctx->pBunsetsu[2].reviewFlags = 0x8000;
  ctx->learn.abReviewLen[2] = 2;
  // The first clause is fixed already: the commit counts from the composition's start.
  ASSERT_TRUE(ctx->bAdvanceFocus(1));
  EXPECT_EQ(CommitClauses(*ctx, *engine, 2, 0), 1);
  EXPECT_EQ(dic.CountLearnt(dic::DICIME_LEARNBEGIN), 0) << "no learning asked for";

  EXPECT_EQ(ctx->nResultBunsetsu, 2);
  EXPECT_EQ(Result(), U("今日は天気が"));
  EXPECT_EQ(ResultYomi(), Yomi("ｷｮｳﾊﾃﾝｷｶﾞ"));
  EXPECT_EQ(ctx->awResultYomiEnd[1], 4);
  EXPECT_EQ(ctx->awResultHyokiEnd[2], 12);
  EXPECT_EQ(uint32_t(ctx->aResultBunsetsu[1].flags), 0x402u);

  EXPECT_EQ(ctx->nFocus, 0);
  EXPECT_EQ(ctx->nBunsetsu, 1);
  EXPECT_EQ(Live(), U("いい"));
  EXPECT_EQ(LiveYomi(), Yomi("ｲｲ"));
  EXPECT_EQ(ctx->pYomiEnd[1], 2);
  EXPECT_EQ(ctx->pHyokiEnd[1], 4);
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].flags), 0x403u);
  // The remaining clause's marks and learning bytes came with it; the vacated ones are reset.
  EXPECT_EQ(ctx->awMark[0], 0x0200);
  EXPECT_EQ(ctx->awMark[1], 0);
  EXPECT_EQ(ctx->abMark[0], uint8_t(ctx->markDefault));
  EXPECT_EQ(ctx->learn.abReviewLen[0], 2);

  // Committing what is left empties the composition.
  EXPECT_EQ(CommitClauses(*ctx, *engine, -1, 0), 1);
  EXPECT_EQ(Result(), U("いい"));
  EXPECT_EQ(ctx->nBunsetsu, 0);
  EXPECT_EQ(ctx->nYomiLen, 0);
  EXPECT_EQ(ctx->nHyokiLen, 0);
}

TEST_F(CommitTest, LearningRunsOverTheCommittedClausesOnly) {
  testing::SetClauses(*ctx, {{"ｷｼｬﾃﾞ", "汽車で", 0x402, 2, 2, 0x0100},
                             {"ｲｸ", "行く", 0x406, 1, 1, 0x0100, 23}});
  EXPECT_EQ(CommitClauses(*ctx, *engine, 1, kCommitLearn), 1);
  ASSERT_EQ(dic.CountLearnt(dic::DICIME_LEARNWORD), 1);
  for (const auto& l : dic.learnt) {
    if (l.code == dic::DICIME_LEARNWORD) {
      EXPECT_EQ(l.hyoki, U("汽車"));
    }
  }
  EXPECT_EQ(dic.LearnCodes().back(), dic::DICIME_LEARNEND);
  EXPECT_EQ(Live(), U("行く"));
}

TEST_F(CommitTest, RecentPhrasesTakeTheResultASentenceAtATime) {
  CRecentPhrases& ring = engine->pAnalyzer->phrases;
  // Two sentences, the first ending in a full stop; a decimal point ends none.
  testing::SetClauses(*ctx, {{"ｷｼｬｶﾞ", "汽車が", 0x401, 1},
                             {"ｷﾀ｡", "来た。", 0x402, 2},
                             {"3.", "3.", 0x20000001, 0},
                             {"5ｷﾛ", "5キロ", 0x403, 0}});
  const int before = ring.nSentence();
  CommitClauses(*ctx, *engine, -1, 0);
  EXPECT_EQ(ring.nCount(), 4);
  EXPECT_EQ(ring.nSentence(), (before + 2) % CRecentPhrases::kSentences);
  EXPECT_EQ(ring.Entry(1).sentence, ring.Entry(0).sentence);
  EXPECT_NE(ring.Entry(2).sentence, ring.Entry(1).sentence);
  EXPECT_EQ(ring.Entry(3).sentence, ring.Entry(2).sentence);
}

TEST_F(CommitTest, TopicStatisticsFollowTheSwitch) {
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    SetUp();
    ctx->optContextAnalysis = int16_t(on);
    testing::SetClauses(*ctx, {{"ｷｼｬｶﾞ", "汽車が", 0x401, 1}});
    const uint8_t extra[6] = {0, 0, 0, 5, 7, 0x01};  // topic 5, weight 7
    std::memcpy(ctx->pBunsetsu[0].extra2, extra, sizeof(extra));
    ctx->pBunsetsu[0].extra2Len = 6;
    CommitClauses(*ctx, *engine, -1, 0);
    EXPECT_EQ(ctx->topicStats.current[4], on ? 7 : 0);
  }
}

}  // namespace
}  // namespace ovra::core
