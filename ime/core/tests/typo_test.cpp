// Reading typo correction and the doubtful-spot search, over a small dictionary: the reading is
// typed (its keys and key map set as the romaji input leaves them), converted, and checked the
// way the engine instance checks it when the conversion step asks for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime/core/commit_driver.h"
#include "ime/core/core_alloc.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/clause_setup.h"
#include "ime/core/tests/learn_dic.h"
#include "ime/core/tests/test_text.h"
#include "ime/core/tests/core_fixture.h"

namespace ovra::core {
namespace {

using namespace ovra::dic;
using testing::LearnDic;
using testing::U8;
using testing::Yomi;

struct TypoTest : testing::CoreFixture<LearnDic> {
  void SetUp() override {
    dic.Add("ｷﾝﾅ", "金奈", 1);
    dic.Add("ｷｭｳ", "急", 1);
    dic.Add("ｶｯﾀ", "勝った", 1);
    dic.Add("ｱｯﾀ", "あった", 1);
    dic.Add("ﾃﾞｽ", "です", 1);
    StartEngine();
    ctx->typoMode = 2;
    engine->nTypoCorrect();
  }

  // Types the reading with its keys; map gives each reading byte's first key (-1 shares).
  void Type(const std::string& yomiUtf8, const std::string& keys, const std::vector<int>& map) {
    const std::string y = Yomi(yomiUtf8);
    ASSERT_EQ(map.size(), y.size());
    CHenkanContext& c = *ctx;
    c.ClearComposition();
    c.SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    std::memcpy(c.pKeys, keys.data(), keys.size());
    c.nKeyLen = int16_t(keys.size());
    for (size_t i = 0; i < map.size(); ++i) c.pYomiToKey[i] = int16_t(map[i]);
    c.pYomiToKey[y.size()] = int16_t(keys.size());
  }
  int Check() {
    ConvertAll(*ctx, *engine);
    return RunTypoCheck(*ctx, *engine);
  }
  std::string Reading() const {
    return std::string(reinterpret_cast<const char*>(ctx->pYomi), size_t(ctx->nYomiLen));
  }
  std::string Keys() const {
    return std::string(reinterpret_cast<const char*>(ctx->pKeys), size_t(ctx->nKeyLen));
  }
};

TEST_F(TypoTest, ADoubledNBeforeNaIsCorrectedWithTheKeysOfNna) {
  Type("ｷﾝﾝﾅ", "kinnnnna", {0, 2, 4, 6});
  ASSERT_GT(Check(), 0);
  EXPECT_EQ(Reading(), Yomi("ｷﾝﾅ"));
  EXPECT_EQ(Keys(), "kinnna") << "the corrected part is typed nnna";
  EXPECT_EQ(ctx->pYomiToKey[1], 2);
  EXPECT_EQ(ctx->pYomiToKey[2], 4);
  EXPECT_EQ(ctx->pYomiToKey[3], 6);
  EXPECT_EQ(U8(LiveText(*ctx, false)), "金奈");
  // Capital letters stay capitals.
  Type("ｷﾝﾝﾅ", "KINNNNNA", {0, 2, 4, 6});
  ASSERT_GT(Check(), 0);
  EXPECT_EQ(Keys(), "KINNNA");
}

TEST_F(TypoTest, ATripledVowelLosesOneLetter) {
  Type("ｷｭｳｳ", "kyuuu", {0, -1, 3, 4});
  ASSERT_GT(Check(), 0);
  EXPECT_EQ(Reading(), Yomi("ｷｭｳ"));
  EXPECT_EQ(Keys(), "kyuu");
  EXPECT_EQ(U8(LiveText(*ctx, false)), "急");
}

TEST_F(TypoTest, DoubledSmallTsuFollowsItsOption) {
  ctx->optRomajiRepair = 0x05;  // bit 1 off
  Type("ｱｯｯﾀ", "atttta", {0, 1, 2, 3});
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Reading(), Yomi("ｱｯｯﾀ")) << "never shortened";
  ctx->optRomajiRepair = 0x07;
  Type("ｱｯｯﾀ", "atttta", {0, 1, 2, 3});
  ASSERT_GT(Check(), 0);
  EXPECT_EQ(Reading(), Yomi("ｱｯﾀ"));
}

TEST_F(TypoTest, ARefusedCorrectionIsLearntBackWhenTheUserTypesItsForm) {
  dic.typoRefused = [](const uint8_t*) { return true; };
  Type("ｷﾝﾝﾅ", "kinnnnna", {0, 2, 4, 6});
  EXPECT_EQ(Check(), -1) << "the dictionary refuses the correction";
  EXPECT_EQ(Reading(), Yomi("ｷﾝﾝﾅ"));
  EXPECT_EQ(Keys(), "kinnnnna");
  EXPECT_EQ(dic.CountLearnt(DICIME_TYPOQUERY2), 0);
  // The user typed the corrected form themselves.
  dic.typoRefused = nullptr;
  Type("ｷﾝﾅ", "kinnna", {0, 2, 4});
  Check();
  ASSERT_EQ(dic.CountLearnt(DICIME_TYPOQUERY2), 1);
  for (const auto& l : dic.learnt) {
    if (l.code != DICIME_TYPOQUERY2) continue;
    uint32_t kind = 0, index = 0;
    std::memcpy(&kind, l.typo, 4);
    std::memcpy(&index, l.typo + 4, 4);
    EXPECT_EQ(kind, kTypoN);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(l.typo[9], uint8_t(Yomi("ｷ")[0])) << "the byte before the typo";
  }
}

TEST_F(TypoTest, AnUndoneCorrectionIsReportedAtTheNextRun) {
  Type("ｷﾝﾝﾅ", "kinnnnna", {0, 2, 4, 6});
  ASSERT_GT(Check(), 0);
  EXPECT_EQ(dic.CountLearnt(DICIME_TYPOQUERY3), 0);
  // The user put the typo back.
  Type("ｷﾝﾝﾅ", "kinnnnna", {0, 2, 4, 6});
  Check();
  EXPECT_EQ(dic.CountLearnt(DICIME_TYPOQUERY3), 1);
}

TEST_F(TypoTest, AtMostFiveCorrectionsAreMade) {
  // Six doubled vowels; after the fifth correction the rest is copied as typed.
  std::string reading, keys;
  std::vector<int> map;
  for (int i = 0; i < 6; ++i) {
    reading += "ｷｭｳｳ";
    const int k = int(keys.size());
    keys += "kyuuu";
    map.insert(map.end(), {k, -1, k + 3, k + 4});
  }
  Type(reading, keys, map);
  ConvertAll(*ctx, *engine);
  engine->TypoResetRun();
  ASSERT_TRUE(engine->bTypoLoopRomaji());
  EXPECT_EQ(engine->typo.applied, kTypoMaxRecords);
  std::string want, wantKeys;
  for (int i = 0; i < 5; ++i) {
    want += "ｷｭｳ";
    wantKeys += "kyuu";
  }
  EXPECT_EQ(Reading(), Yomi(want + "ｷｭｳｳ"));
  EXPECT_EQ(Keys(), wantKeys + "kyuuu");
  engine->TypoRestore();
  EXPECT_EQ(Reading(), Yomi(reading)) << "a failed run puts the reading back exactly";
  EXPECT_EQ(Keys(), keys);
  for (size_t i = 0; i < map.size(); ++i) EXPECT_EQ(ctx->pYomiToKey[i], map[i]);
}

// The romaji rules on laid-out clauses (one key a reading byte), without the re-conversion.
TEST_F(TypoTest, RomajiRulesAndTheirConditions) {
  struct Row {
    std::vector<testing::Clause> clauses;
    const char* want;
    const char* what;
  } rows[] = {
      {{{"ｷｭｳ", "急"}}, "ｷｭｳ", "ｷｭ followed by ｳ is not touched"},
      {{{"ｼｭ", "主", 0x80000000u}}, "ｼｭｳ", "ｼｭ alone in its clause gets its long vowel"},
      {{{"ﾎﾝ", "本"}, {"ｲ", "意"}}, "ﾎﾝﾆ", "ﾝ and a clause of ｲ"},
      {{{"ｺﾞﾆﾝ", "五人"}, {"ｲｼﾞｮｳ", "以上"}}, "ｺﾞﾆﾝｲｼﾞｮｳ", "a word of the い list after ﾝ"},
      {{{"ｲｲｲｲ", "いいいい"}}, "ｲｲｲｲ", "ｲｲｲ next to another ｲ"},
      {{{"ｶｲｲｲ", "かいいい"}}, "ｶｲｲ", "a tripled ｲ after another kana"},
  };
  for (const Row& row : rows) {
    testing::SetClauses(*ctx, row.clauses);
    CHenkanContext& c = *ctx;
    for (int i = 0; i < c.nYomiLen; ++i) {
      c.pKeys[i] = c.pYomi[i];
      c.pYomiToKey[i] = int16_t(i);
    }
    c.nKeyLen = c.nYomiLen;
    c.pYomiToKey[c.nYomiLen] = c.nKeyLen;
    engine->TypoResetRun();
    engine->bTypoLoopRomaji();
    EXPECT_EQ(Reading(), Yomi(row.want)) << row.what;
    engine->TypoRestore();
  }
}

// The verification on laid-out clauses: the reading was a one-kana clause left in kana and ﾐﾅｽ,
// and a re-keying made it that kana and ﾐﾝｱｽ, converted as two words without a kana clause. That
// is a gain when the kana was a piece the conversion could not read, none when it was the
// particle the reading begins with (と見なす is not mended into 都民明日).
TEST_F(TypoTest, AParticleTheReadingBeginsWithIsNoClauseLeftUnconverted) {
  struct Row {
    const char* first;
    bool accepted;
  } rows[] = {{"ﾄ", false}, {"ﾇ", true}};
  for (const Row& row : rows) {
    testing::SetClauses(*ctx, {{row.first, row.first, 0x80000000u}, {"ﾐﾅｽ", "見なす"}});
    CHenkanContext& c = *ctx;
    std::memset(&c.pBunsetsu[0].attr, 0, sizeof(c.pBunsetsu[0].attr));
    c.pBunsetsu[0].attr.b[4] = 0x80;  // written as typed
    for (int i = 0; i < c.nYomiLen; ++i) c.pYomiToKey[i] = int16_t(i);
    c.nKeyLen = c.nYomiLen;
    c.pYomiToKey[c.nYomiLen] = c.nKeyLen;
    engine->TypoResetRun();
    const std::string corrected = Yomi(std::string(row.first) + "ﾐﾝｱｽ");
    std::memcpy(c.pYomi, corrected.data(), corrected.size());
    c.nYomiLen = int16_t(corrected.size());
    engine->typo.recs[0].kind = kTypoRekey;
    engine->typo.applied = 1;
    auto* block = static_cast<TYPORESULT*>(CoreAllocZero(sizeof(TYPORESULT)));
    ASSERT_NE(block, nullptr);
    c.pTypoResult = block;
    block->count = 2;
    block->yomiStart[1] = 3;
    block->rec[0].flags = block->rec[1].flags = 0x400;
    EXPECT_EQ(engine->bTypoVerify(true), row.accepted) << row.first;
    CoreFree(block);
    c.pTypoResult = nullptr;
    engine->TypoRestore();
  }
}

TEST_F(TypoTest, KanaTypingCorrectsTsuBeforeTa) {
  ctx->optKanjiInputMode = 1;
  const std::string y = Yomi("ｶﾂﾀ");
  Type("ｶﾂﾀ", y, {0, 1, 2});
  ASSERT_GT(Check(), 0);
  EXPECT_EQ(Reading(), Yomi("ｶｯﾀ"));
  EXPECT_EQ(Keys(), Yomi("ｶｯﾀ")) << "the new byte is its own key";
  EXPECT_EQ(U8(LiveText(*ctx, false)), "勝った");
}

TEST_F(TypoTest, NothingIsCorrectedWithTheSwitchOffOrBeforeTheStart) {
  ctx->optInputAssist = 0;
  Type("ｷﾝﾝﾅ", "kinnnnna", {0, 2, 4, 6});
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Reading(), Yomi("ｷﾝﾝﾅ"));
  // In automatic mode only the last sentence is corrected.
  ctx->optInputAssist = 1;
  ctx->convMode = 2;
  Type("ｷﾝﾝﾅ｡ﾃﾞｽ", "kinnnnna.desu", {0, 2, 4, 6, 8, 9, -1, 11});
  ConvertAll(*ctx, *engine);
  ctx->typoMode = 1;
  engine->nTypoCorrect();
  EXPECT_EQ(Reading(), Yomi("ｷﾝﾝﾅ｡ﾃﾞｽ"));
  CoreFree(ctx->pTypoResult);
  ctx->pTypoResult = nullptr;
}

TEST_F(TypoTest, ThreeSpotRequestsOnAnUnchangedReadingCycle) {
  Type("ｷﾝﾝﾅ", "kinnnnna", {0, 2, 4, 6});
  ConvertAll(*ctx, *engine);
  ctx->typoMode = 3;
  engine->nTypoCorrect();
  const int spot = ctx->nTypoFound;
  EXPECT_GT(spot, 0);
  EXPECT_LT(spot, ctx->nYomiLen);
  engine->nTypoCorrect();
  EXPECT_EQ(ctx->nTypoFound, 0);
  engine->nTypoCorrect();
  EXPECT_EQ(ctx->nTypoFound, ctx->nYomiLen);
  engine->nTypoCorrect();
  EXPECT_EQ(ctx->nTypoFound, spot);
  EXPECT_EQ(ctx->pTypoResult, nullptr) << "the search frees its block";
}

TEST_F(TypoTest, SpotTestsFindLettersAndContractedSounds) {
  // Letters left unconverted: the spot follows them.
  Type("ｱabｲ", "aabi", {0, 1, 2, 3});
  ConvertAll(*ctx, *engine);
  ctx->typoMode = 3;
  engine->nTypoCorrect();
  EXPECT_EQ(ctx->nTypoFound, 3);
}

// A romaji table of the instance, for the re-keying guards.
struct RomajiOwner : CHenkanOwnerBase {
  std::string answer;
  bool bTypedToYomi(TYPEDKEYS& req) override {
    const int n = std::min<int>(int(answer.size()), 120);
    std::memcpy(req.outYomi, answer.data(), size_t(n));
    req.outYomiLen = n;
    req.outKeysUsed = req.count;
    for (int i = 0; i < n; ++i) req.outMap[i] = int16_t(i);
    return true;
  }
};

TEST_F(TypoTest, ReKeyingNeedsTheReadingToComeBackFromItsKeys) {
  RomajiOwner romaji;
  CHenkanContext c(&romaji);
  c.SetDefaultOptions();
  c.optRomajiAuto = 1;
  CHenkanEngine e(&c, &romaji, &dic, nullptr);
  e.ResetState();
  const std::string y = Yomi("ｷﾝﾝﾅ");
  c.ClearComposition();
  c.SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
  std::memcpy(c.pKeys, "kinnnnna", 8);
  c.nKeyLen = 8;
  ConvertAll(c, e);
  romaji.answer = Yomi("ｷﾝﾅ");  // the keys do not give this reading back
  EXPECT_EQ(e.nRekey(), 0);
  // The five correction records hold the re-keyings too.
  e.typo.applied = kTypoMaxRecords;
  TYPEDKEYS conv;
  std::memcpy(conv.outYomi, y.data(), y.size());
  EXPECT_FALSE(e.bApplyRekey(0, conv, 2, 0, 1));
  EXPECT_EQ(c.nYomiLen, int(y.size()));
}

TEST_F(TypoTest, KeysReadAgainIntoTheBytesTheyGaveAreNoReKeying) {
  RomajiOwner romaji;
  CHenkanContext c(&romaji);
  c.SetDefaultOptions();
  c.optRomajiAuto = 1;
  CHenkanEngine e(&c, &romaji, &dic, nullptr);
  e.ResetState();
  const std::string y = Yomi("ｷﾝﾅ");
  c.ClearComposition();
  c.SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
  std::memcpy(c.pKeys, "kinna", 5);
  c.nKeyLen = 5;
  const int16_t map[] = {0, 2, 3, 5};
  std::memcpy(c.pYomiToKey, map, sizeof(map));
  ConvertAll(c, e);
  e.TypoResetRun();
  const auto Conv = [](const std::string& text) {
    TYPEDKEYS t;
    std::memcpy(t.outYomi, text.data(), text.size());
    const int16_t m[] = {0, 2, 3};
    std::memcpy(t.outMap, m, sizeof(m));
    return t;
  };
  EXPECT_FALSE(e.bApplyRekey(0, Conv(y), 3, 0, 4));
  EXPECT_EQ(e.typo.applied, 0) << "nothing recorded";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.pYomi), size_t(c.nYomiLen)), y);
  EXPECT_EQ(e.typo.blocked[0], 0) << "the table rules may still look at these bytes";
  // Different bytes are a re-keying.
  const std::string other = Yomi("ｷﾅﾝ");
  EXPECT_TRUE(e.bApplyRekey(0, Conv(other), 3, 0, 4));
  EXPECT_EQ(e.typo.applied, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.pYomi), size_t(c.nYomiLen)), other);
}

}  // namespace
}  // namespace ovra::core
