// The clause analysis: mora boundaries, the grammar steps, the hit condition test, pruning and
// the choice among word entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "ime/core/grammar_set.h"
#include "ime/core/tests/engine_fixture.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::Yomi;

struct AnalysisFixture : testing::EngineFixture {
  std::string yomi;
  // Points the engine at a reading, as a conversion step does, with a clean analysis at 0.
  void Reading(const std::string& utf8) {
    yomi = SetReading(utf8);
    ctx->nStepYomiLen = ctx->nYomiLen;
    ASSERT_EQ(engine->nResetHenkan(0), 1);
    engine->pYomi = ctx->pYomi;
    engine->pYomiAttr = ctx->pYomiAttr;
    engine->yomiLimit = ctx->nYomiLen;
    ctx->analysisModeWord = 1;
    engine->clausePos = 1;
    engine->anaStart = 0;
    engine->entryFirst = 0;
    engine->entryEnd = kEntriesPerLane;
    engine->nResetAnalysis(1);
  }
};

TEST_F(AnalysisFixture, MoraBoundariesSkipSmallKanaAndMarks) {
  Reading("ｷｬｸﾆｭｰｼﾞｭ");
  // ｷ begins a unit, ｬ after ｷ does not, ｸ does; ｭ after ﾆ does not, ｰ never does; ｭ after ｼﾞ
  // does.
  const int expect[] = {1, -1, 1, 1, -1, -1, 1, -1, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(engine->nBoundaryBefore(i), expect[i]) << i;
  EXPECT_EQ(engine->nBoundaryBefore(9), 0);  // the reading end
  EXPECT_EQ(engine->nCountBoundaries(0, 3), 2);
  ctx->analysisModeWord = 0;  // while typing, the reading end is no boundary
  EXPECT_EQ(engine->nCountBoundaries(6, 4), 2);
  ctx->analysisModeWord = 1;
  EXPECT_EQ(engine->nCountBoundaries(6, 4), 3);
}

TEST_F(AnalysisFixture, ReadingIsTriedMoraByMora) {
  dic.Add("ｷｬｸ", "客", 8);
  Reading("ｷｬｸ");
  ASSERT_EQ(engine->nAnalyzeClause(), 1);
  // The reading is looked up as ｷｬ and ｷｬｸ, never as ｷ alone.
  EXPECT_NE(std::find(dic.looked.begin(), dic.looked.end(), Yomi("ｷｬ")), dic.looked.end());
  EXPECT_EQ(std::find(dic.looked.begin(), dic.looked.end(), Yomi("ｷ")), dic.looked.end());
  ASSERT_GE(engine->nextCand[0], 0);
  EXPECT_EQ(std::u16string(engine->wordNext[0].hyoki), U("客"));
  EXPECT_EQ(engine->pCandTable[engine->nextCand[0]].b[we::kAccEnd], 3);
}

TEST_F(AnalysisFixture, SegmentMoraCount) {
  Reading("ｷｬｯﾁｰ");
  engine->segLane[0].b[sg::kLen] = 5;
  EXPECT_EQ(engine->nCountSegMora(2, 0), 2);
}

TEST_F(AnalysisFixture, StretchesOver32BytesAreNeverLookedUp) {
  std::string longReading;
  for (int i = 0; i < 40; ++i) longReading += "ｱ";
  dic.Add(longReading.substr(0, 3 * 34), "長語", 8);  // 34 kana: never reachable
  Reading(longReading);
  dic.looked.clear();
  engine->nAnalyzeClause();
  ASSERT_FALSE(dic.looked.empty());
  for (const std::string& y : dic.looked) EXPECT_LT(y.size(), 33u);
}

TEST_F(AnalysisFixture, WordsBecomeEntriesByClass) {
  Reading("ｶｷﾏｼﾀ");
  ASSERT_EQ(engine->nAnalyzeClause(), 1);
  ASSERT_GE(engine->nextCand[0], 0);
  const WORDENTRY& e = engine->pCandTable[engine->nextCand[0]];
  EXPECT_EQ(e.b[we::kStemEnd], 1);       // 書
  EXPECT_EQ(e.b[we::kInflEnd], 2);       // き
  EXPECT_EQ(e.b[we::kAccEnd], 5);        // ました
  EXPECT_EQ(e.b[we::kAttCount], 2);
  EXPECT_EQ(std::u16string(engine->wordNext[0].hyoki), U("書"));
}

TEST_F(AnalysisFixture, NewEntriesEvictTheShortest) {
  Reading("ｶｶｶｶｶｶｶｶ");
  for (int i = 0; i < kEntriesPerLane; ++i) {
    WORDENTRY& e = engine->pCandTable[i];
    e.b[we::kState] = kEntryAwaitAttached;
    e.b[we::kAccEnd] = uint8_t(10 + (i * 7) % 32);
  }
  engine->pCandTable[5].b[we::kAccEnd] = 1;
  engine->curEntry = 9;
  engine->pCandTable[9].b[we::kAccEnd] = 0;  // the current entry is never taken
  EXPECT_EQ(engine->nFreeEntrySlot(), 5);
  EXPECT_EQ(engine->pCandTable[5].b[we::kState], 0);
}

TEST(AnalysisTest, ConditionCodesHaveMasks) {
  // Codes 13-15 are named by the code lists though the mask table has 13 rows: each has a mask
  // of its own, and none reads past the table.
  for (int code = 0; code <= 15; ++code) {
    const uint8_t* m = CHenkanEngine::CodeMask(code);
    EXPECT_TRUE(m[9] || m[10] || m[11] || m[12]) << code;
  }
  EXPECT_NE(std::memcmp(CHenkanEngine::CodeMask(13), CHenkanEngine::CodeMask(12), kCondBytes), 0);
  EXPECT_EQ(CHenkanEngine::CodeMask(13)[11], 0x08);  // single kanji, the last resort
  EXPECT_EQ(CHenkanEngine::CodeMask(99), CHenkanEngine::CodeMask(12));
  uint8_t cond[kCondBytes] = {};
  cond[11] = 0x08;
  EXPECT_TRUE(CHenkanEngine::bCodeMeets(cond, 13));
  EXPECT_FALSE(CHenkanEngine::bCodeMeets(cond, 3));
}

TEST_F(AnalysisFixture, HitConditionRules) {
  struct Row {
    uint8_t h[15];
    uint8_t m[15];
    int16_t present;
    int fits;
    const char* why;
  } rows[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}, 1, -1,
       "no class in common"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, 1, 1, "noun"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40},
       0, -1, "five-row verb of another row"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40},
       0, 1, "five-row verb of the row"},
      {{0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0, 0x80}, 1, -1,
       "both flag 0x08 of byte 6"},
      {{0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, 1, -1,
       "byte 3 differs in 0x80 under a condition"},
      {{0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, 0, 1,
       "no condition present"},
  };
  for (const Row& row : rows) {
    std::memcpy(engine->hitAttr, row.h, 15);
    std::memcpy(engine->condMask, row.m, 15);
    engine->condPresent = row.present;
    engine->passFlag = 0;
    EXPECT_EQ(engine->bHitFitsCondition(), row.fits) << row.why;
  }
}

// The particle a reading begins with: the longest listed one, not one whose last kana takes a
// voicing mark, a small kana or a long mark after it (ど, にゅう, でー), with は or も after a
// compound that ends in て.
TEST(AnalysisTest, LeadParticlePrefixTable) {
  struct Row {
    const char* reading;
    int length;
  } rows[] = {
      {"ﾊﾐﾂｶﾘﾏｾﾝ", 1},
      {"ｶﾗﾉｾﾂｿﾞｸ", 3},
      {"ﾆﾀｲｼﾃﾑｺｳ", 5},
      {"ﾆﾀｲｼﾃﾊﾑｺｳ", 6},
      {"ﾄｼﾃﾓ", 4},
      {"ﾖﾘﾓﾌﾙｲ", 3},
      {"ﾖﾘﾊﾊﾔｲ", 3},
      {"ﾄﾞｳｷ", 0},
      {"ﾆｭｳﾘｮｸ", 0},
      {"ﾃﾞｰﾀ", 0},
      {"ﾊﾟｽ", 0},
      {"ﾆﾊﾞﾝﾒ", 1},
      {"ﾆﾊﾞ", 1},
      {"ｷｮｳ", 0},
  };
  for (const Row& r : rows) {
    const std::string y = Yomi(r.reading);
    EXPECT_EQ(CHenkanEngine::nLeadParticlePrefix(reinterpret_cast<const uint8_t*>(y.data()),
                                                 int(y.size())),
              r.length)
        << r.reading;
  }
}

TEST(AnalysisTest, AttachConditionTable) {
  CHenkanOwnerBase owner;
  CHenkanContext ctx(&owner);
  CHenkanEngine engine(&ctx, &owner, nullptr, nullptr);
  struct Row {
    uint8_t cond[6];
    uint8_t rec[6];
    bool accepts;
    const char* why;
  } rows[] = {
      {{0x20, 0, 0, 0}, {0x20, 0, 0, 0}, true, "a particle after a noun"},
      {{0, 0, 0x80, 0x40}, {0, 0, 0x80, 0x40}, true, "after the continuative of a verb"},
      {{0, 0, 0x80, 0x40}, {0, 0, 0x80, 0x80}, false, "a form it does not follow"},
      {{0, 0, 0x80, 0x40}, {0, 0, 0x40, 0x40}, false, "another conjugation class"},
      {{0, 0x03, 0, 0x01}, {0, 0x03, 0, 0x01}, true, "after an adjectival noun stem"},
      {{0, 0x08, 0x80, 0x42}, {0, 0, 0x80, 0x42}, false, "a ha-row verb needs a record for it"},
      {{0, 0x08, 0x80, 0x42}, {0, 0x08, 0x80, 0x42}, true, "a record that follows ha-row verbs"},
      {{0, 0x08, 0x20, 0x42}, {0, 0, 0x20, 0x42}, true, "class bits 0x7C decide first"},
  };
  for (const Row& row : rows) {
    std::memcpy(engine.attachCond.c, row.cond, 6);
    EXPECT_EQ(engine.bCondAccepts(row.rec), row.accepts) << row.why;
  }
  EXPECT_TRUE(CHenkanEngine::bCanEndHere(0x81, 0));   // a case particle
  EXPECT_FALSE(CHenkanEngine::bCanEndHere(0x81, 1));  // a word that may not end a clause
  EXPECT_FALSE(CHenkanEngine::bCanEndHere(0x80, 0));  // an irrealis form
  EXPECT_TRUE(CHenkanEngine::bCanEndHere(0x30, 0));   // a conclusive form
}

TEST_F(AnalysisFixture, EndingLookupReportsLongerKeys) {
  engine->SelectGrammarSet();
  uint8_t recs[64];
  int longer = 0;
  const std::string ita = Yomi("ｲﾀ");
  EXPECT_EQ(engine->nLookupAttached(recs, &longer, reinterpret_cast<const uint8_t*>(ita.data()),
                                    int(ita.size())),
            0);
  EXPECT_EQ(longer, 1);  // ｲﾀｻ ... begin with it
  const std::string ki = Yomi("ｷ");
  EXPECT_GT(engine->nLookupEnding(recs, &longer, reinterpret_cast<const uint8_t*>(ki.data()), 1), 0);
  const std::string seven = Yomi("ｱｱｱｱｱｱｱ");
  EXPECT_EQ(engine->nLookupEnding(recs, &longer, reinterpret_cast<const uint8_t*>(seven.data()), 7), 0);
}

TEST(AnalysisTest, CutListAndAuxiliaryTails) {
  CHenkanOwnerBase owner;
  CHenkanContext ctx(&owner);
  CHenkanEngine engine(&ctx, &owner, nullptr, nullptr);
  const std::string nishitaga = Yomi("ﾆｼﾀｶﾞ");
  EXPECT_EQ(engine.nCutLength(reinterpret_cast<const uint8_t*>(nishitaga.data()), int(nishitaga.size())), 1);
  const std::string other = Yomi("ﾆｼﾀ");
  EXPECT_EQ(engine.nCutLength(reinterpret_cast<const uint8_t*>(other.data()), int(other.size())), -1);
  struct Row {
    const char* tail;
    bool aux;
  } rows[] = {{"ﾀｲ", true}, {"ﾗﾚﾙ", true}, {"ﾀｸ", true}, {"ﾀｸﾗ", false}, {"ﾃｵｸ", true},
              {"ﾃｵﾘ", false}, {"ﾀｶｯﾀ", true}, {"ﾅｶﾞﾗ", true}, {"ﾀ", false}};
  for (const Row& row : rows) {
    const std::string t = Yomi(row.tail);
    EXPECT_EQ(CHenkanEngine::bTailHasAux(int(t.size()), reinterpret_cast<const uint8_t*>(t.data())), row.aux)
        << row.tail;
  }
}

TEST_F(AnalysisFixture, NoFittingCodeTakesTheFirstEntryAsItStands) {
  Reading("ｶｶｶ");
  WORDENTRY& e = engine->pCandTable[0];
  e.b[we::kState] = kEntryAwaitAttached;
  e.b[we::kClass] = 128;
  e.b[we::kAccEnd] = e.b[we::kStemEnd] = e.b[we::kInflEnd] = 0;
  // A stem-less entry below the limit in the first position stops the choice.
  e.b[we::kAccEnd] = 2;
  engine->nStartCondition(0);
  const int slot = engine->nChooseEntry(100, 0);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(engine->flagsWord, 0x80000000u);
  EXPECT_EQ(engine->chosenCond[10], 0x80);
}

TEST_F(AnalysisFixture, UnitEndsAtParticles) {
  Reading("ﾎﾝｦﾖﾑ");
  // From ｦ: a particle followed by a word start ends the unit.
  EXPECT_EQ(engine->nUnitEnd(2, 2), 3);
  Reading("ｱｯﾀ");
  EXPECT_EQ(engine->nUnitEnd(0, 2), 2);  // ｯ follows: the answer stands
}

}  // namespace
}  // namespace ovra::core
