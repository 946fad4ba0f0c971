// The learning pass after a commit and the steps of one clause, over a dictionary that records
// what it was told. The clauses are laid into the context directly, as a conversion leaves them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/clause_setup.h"
#include "ime/core/tests/core_fixture.h"
#include "ime/core/tests/learn_dic.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using namespace ovra::dic;
using testing::HinshiAttr;
using testing::Clause;
using testing::LearnDic;
using testing::U;
using testing::Yomi;

struct LearningTest : testing::CoreFixture<LearnDic> {
  void SetUp() override { StartEngine(); }

  void SetClauses(const std::vector<Clause>& clauses) { testing::SetClauses(*ctx, clauses); }
};

TEST_F(LearningTest, ACommitOfNoClausesSendsOnlyTheBeginAndEndOfLearning) {
  EXPECT_EQ(engine->nLearnResult(0), 1);
  EXPECT_EQ(dic.LearnCodes(), (std::vector<int>{DICIME_LEARNBEGIN, DICIME_LEARNEND}));
}

TEST_F(LearningTest, AChosenCandidateMovesToTheFrontOfItsWordReading) {
  SetClauses({{"ｷｼｬﾃﾞ", "汽車で", 0x402, 2, 2, 0x0100}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  ASSERT_EQ(dic.CountLearnt(DICIME_LEARNWORD), 1);
  for (const auto& l : dic.learnt) {
    if (l.code != DICIME_LEARNWORD) continue;
    EXPECT_EQ(l.yomi, Yomi("ｷｼｬ")) << "the word's reading, without the particle";
    EXPECT_EQ(l.hyoki, U("汽車"));
    EXPECT_EQ(l.candId, 0x402u);
  }
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNCONN), 1);
  EXPECT_EQ(dic.LearnCodes().back(), DICIME_LEARNEND);
}

TEST_F(LearningTest, ACommitOf31ClausesLearns30) {
  std::vector<Clause> clauses(31, Clause{"ｱ", "亜", 0x405, 0, -1, 0x0100});
  SetClauses(clauses);
  ASSERT_EQ(engine->nLearnResult(31), 1);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNWORD), 30);
}

TEST_F(LearningTest, AFailingEndOfLearningFailsThePassAndResetsTheMarks) {
  SetClauses({{"ｷｼｬ", "汽車", 0x402, 0, -1, 0x0100}, {"ｱ", "亜", 0x405, 0, -1, 0x1100}});
  dic.failCode = DICIME_LEARNEND;
  dic.failError = 25;
  EXPECT_EQ(engine->nLearnResult(2), 0);
  EXPECT_EQ(ctx->awMark[0], 0);
  EXPECT_EQ(ctx->awMark[1], 0);
  EXPECT_EQ(owner.shownMessage, 11) << "error 25 shows message 11";
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNWORD), 2) << "what was learnt before still went out";
}

TEST_F(LearningTest, AFailingStepEndsThePassButStillEndsLearning) {
  SetClauses({{"ｷｼｬ", "汽車", 0x402, 0, -1, 0x0100}, {"ｱ", "亜", 0x405, 0, -1, 0x0100}});
  dic.failCode = DICIME_LEARNWORD;
  dic.failError = 2;
  EXPECT_EQ(engine->nLearnResult(2), 0);
  EXPECT_EQ(dic.LearnCodes().back(), DICIME_LEARNEND);
  EXPECT_EQ(owner.shownMessage, 10);
  EXPECT_EQ(ctx->awMark[1], 0);
}

TEST_F(LearningTest, SkippedClausesAndUnlearnableWords) {
  // A clause marked as not learnt.
  SetClauses({{"ｷｼｬ", "汽車", 0x400402, 0, -1, 0x0100}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNWORD), 0);
  // A katakana word of a two-byte reading ending in a voiced mark is not learnt by its script.
  dic.learnt.clear();
  SetClauses({{"ｶﾞ", "ガ", 0x08000000, 0, -1, 0x0200}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNBYOPT), 0);
  // A word reading over 32 bytes is not learnt, and no clause length either.
  dic.learnt.clear();
  SetClauses({{std::string(33, 'a'), "x", 0x08000000, 0, -1, 0x0400}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNBYOPT), 0);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNCLAUSE), 0);
}

TEST_F(LearningTest, ALatinWordIsLearntAsTypedAndWithSwappedCase) {
  dic.settingB = 0;
  SetClauses({{"abc", "abc", 0x08000000, 0, -1, 0x0200}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  std::vector<std::string> readings;
  for (const auto& l : dic.learnt) {
    if (l.code != DICIME_LEARNBYOPT) continue;
    readings.push_back(l.yomi);
    EXPECT_EQ(l.sub, 3) << "a Latin-script word";
    EXPECT_EQ(l.attr[7], 4);
  }
  EXPECT_EQ(readings, (std::vector<std::string>{"abc", "ABC"}));
  dic.learnt.clear();
  dic.settingB = 1;
  SetClauses({{"abc", "abc", 0x08000000, 0, -1, 0x0200}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNBYOPT), 1);
}

TEST_F(LearningTest, AdjacentClausesAreLearntAsAWordPair) {
  // 学校に行く: a noun with its particle, then a five-row verb.
  SetClauses({{"ｶﾞｯｺｳﾆ", "学校に", 0x405, 1, 2, 0, 1}, {"ｲｸ", "行く", 0x406, 1, 1, 0, 23}});
  ASSERT_EQ(engine->nLearnResult(2), 1);
  ASSERT_EQ(dic.CountLearnt(DICIME_LEARNPAIR), 1) << "pair learning starts at the first clause";
  for (const auto& l : dic.learnt) {
    if (l.code != DICIME_LEARNPAIR) continue;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l.snaps[1].yomi)), Yomi("ｶﾞｯｺｳﾆ"));
    EXPECT_EQ(l.snaps[1].nTailLen, 1);
    EXPECT_EQ(l.snaps[1].nFlags, 0x405u);
    EXPECT_EQ(std::u16string(l.snaps[2].hyoki), U("行く"));
    EXPECT_EQ(l.rels[0].nValid, 0) << "nothing before the first clause";
    EXPECT_EQ(l.rels[1].nValid, 1);
    EXPECT_NE(l.rels[1].nFirst, 0u) << "the particle's bits go to the noun";
    EXPECT_TRUE(l.rels[1].nSecond & 0x40000);
    EXPECT_EQ(l.snaps[1].attr[1], 0x80) << "the history bytes lead the attribute area";
  }
  // Without pair learning in the set's settings nothing is paired.
  dic.learnt.clear();
  dic.settingA = 0;
  SetClauses({{"ｶﾞｯｺｳﾆ", "学校に", 0x405, 1, 2, 0, 1}, {"ｲｸ", "行く", 0x406, 1, 1, 0, 23}});
  ASSERT_EQ(engine->nLearnResult(2), 1);
  EXPECT_EQ(dic.CountLearnt(DICIME_LEARNPAIR), 0);
}

// The kind of a clause snapshot for the pair relation: 1 a conjugating word, 2 a noun-like word
// (or an adjectival noun or suru noun used as one), 3 a word that takes no particle, 4 nothing
// the pair learning knows.
TEST(LearningPairTest, SnapshotKindsByTheirAttributes) {
  struct Row {
    const char* what;
    uint8_t b10, b11, b12;
    const char* yomi;
    int tail;
    int kind;
  } rows[] = {
      {"a noun", 0x80, 0, 0, "ｶﾞｯｺｳ", 0, 2},
      {"a number or suffix counts as a noun", 0x20, 0, 0, "ﾆ", 0, 2},
      {"so does a word of attribute bit 0x04", 0x04, 0, 0, "ｻﾝ", 0, 2},
      {"an adverb", 0, 0x40, 0, "ﾏﾀﾞ", 0, 3},
      {"a prefix-like word", 0x02, 0, 0, "ｺﾞ", 0, 3},
      {"nothing known", 0, 0, 0, "ｱ", 0, 4},
      {"a five-row verb", 0, 0, 0x08, "ｲｸ", 1, 1},
      {"a suru noun as a noun", 0x80, 0, 0x10, "ﾍﾞﾝｷｮｳ", 0, 2},
      {"a suru noun with する is a verb", 0x80, 0, 0x10, "ﾍﾞﾝｷｮｳｼﾀ", 2, 1},
      {"a suru noun with できる is a verb", 0x80, 0, 0x10, "ﾍﾞﾝｷｮｳﾃﾞｷﾙ", 4, 1},
      {"an adjectival noun as a noun", 0x80, 0x02, 0x01, "ｼｽﾞｶ", 0, 2},
      {"an adjectival noun with な is a predicate", 0x80, 0x02, 0x01, "ｼｽﾞｶﾅ", 1, 1},
      {"an adjectival noun with だ is a predicate", 0x80, 0x02, 0x01, "ｼｽﾞｶﾀﾞ", 2, 1},
      {"a verb's noun form without the noun bits", 0x00, 0x02, 0x01, "ｼｽﾞｶ", 0, 1},
  };
  for (const Row& r : rows) {
    DICPAIRSNAPSHOT s{};
    const std::string y = Yomi(r.yomi);
    std::memcpy(s.yomi, y.data(), y.size());
    s.nYomiLen = int32_t(y.size());
    s.nTailLen = r.tail;
    s.attr[10] = r.b10;
    s.attr[11] = r.b11;
    s.attr[12] = r.b12;
    EXPECT_EQ(CHenkanEngine::nSnapshotKind(s), r.kind) << r.what;
  }
}

// The relation of two adjacent clauses that the pair learning hands to the dictionary: which
// side gets which relation bits, and when there is no relation to learn.
TEST_F(LearningTest, PairRelationOfTwoAdjacentClauses) {
  struct Side {
    const char* yomi;
    int tail;
    uint8_t b10, b11, b12;
  };
  const Side noun{"ｶﾞｯｺｳ", 0, 0x80, 0, 0}, nounWo{"ｶﾞｯｺｳｦ", 1, 0x80, 0, 0},
      nounDa{"ｶﾞｯｺｳﾀﾞ", 2, 0x80, 0, 0}, verb{"ｲｸ", 1, 0, 0, 0x08}, verbI{"ｶｲ", 1, 0, 0, 0x08},
      verbTe{"ｲｯﾃ", 2, 0, 0, 0x08}, adverb{"ﾏﾀﾞ", 0, 0, 0x40, 0}, unknown{"ｱ", 0, 0, 0, 0},
      latin{"abc", 0, 0x80, 0, 0};
  // を's particle bits, and the mark of a case particle before a verb when it has one
  const uint32_t wo = CHenkanEngine::nParticleFlags(reinterpret_cast<const uint8_t*>("\xA6"), 1);
  ASSERT_NE(wo, 0u);
  const uint32_t woSide = wo | 0x700000 | ((wo & 0x80800000u) ? 0x80800000u : 0);
  struct Row {
    const char* what;
    Side first, second;
    int settingA, srcByte;
    int valid;
    uint32_t cur, other;  // bits of the first clause's side and of the second's
  } rows[] = {
      {"verb then verb", verb, verb, 0, 0, 1, 0x60000, 0},
      {"a verb in い then a noun", verbI, noun, 0, 0, 1, 0x40000, 0x700000},
      {"a te-form then a noun", verbTe, noun, 0, 0, 1, 0x60000, 0},
      {"a verb then an adverb: nothing", verb, adverb, 0, 0, 0, 0, 0},
      {"a noun with を then a verb", nounWo, verb, 0, 0, 1, woSide, 0x40000},
      {"a noun with だ then a verb: no particle", nounDa, verb, 0, 0, 0, 0, 0},
      {"a bare noun then a verb", noun, verb, 0, 0, 1, 0x80000 | 0x700000, 0x40000},
      {"an adverb then a verb: only the particle", adverb, verb, 0, 0, 1, 0x80000, 0},
      {"two bare nouns", noun, noun, 0, 0, 1, 0x80000, 0},
      {"nothing known on either side", unknown, verb, 0, 0, 0, 0, 0},
      {"pair learning of chosen words only: a clause not chosen", verb, verb, 1, 0, 0, 0x60000, 0},
      {"pair learning of chosen words only: a chosen clause", verb, verb, 1, 1, 1, 0x60000, 0},
      {"two bare nouns are kept whatever the source", noun, noun, 1, 0, 1, 0x80000, 0},
      {"a noun with を before a noun is not", nounWo, noun, 1, 0, 0, 0, 0},
      {"a first clause that does not end in kana", latin, noun, 0, 0, 0, 0x80000, 0},
  };
  for (int e = 0; e < 2; ++e) {
    for (const Row& r : rows) {
      LEARNVIEW views[3] = {};
      DICPAIRSNAPSHOT snaps[3] = {};
      DICPAIRRELATION rels[2] = {};
      LEARNHEADER h;
      h.views = views;
      h.snaps = snaps;
      h.rels = rels;
      h.settingA = r.settingA;
      ctx->learn.learnSrcByte = uint8_t(r.srcByte);
      const Side* sides[2] = {&r.first, &r.second};
      for (int k = 0; k < 2; ++k) {
        DICPAIRSNAPSHOT& s = snaps[e + k];
        const std::string y = Yomi(sides[k]->yomi);
        std::memcpy(s.yomi, y.data(), y.size());
        s.nYomiLen = int32_t(y.size());
        s.nTailLen = sides[k]->tail;
        s.attr[10] = sides[k]->b10;
        s.attr[11] = sides[k]->b11;
        s.attr[12] = sides[k]->b12;
      }
      engine->pLearn = &h;
      engine->PairRelation(e);
      engine->pLearn = nullptr;
      const DICPAIRRELATION& rel = rels[e];
      // entry 0 relates the clause before (snapshot 0) with the clause (snapshot 1), whose side
      // is the second word of the relation; entry 1 the clause with the one after it
      const uint32_t cur = e == 0 ? rel.nSecond : rel.nFirst;
      const uint32_t other = e == 0 ? rel.nFirst : rel.nSecond;
      EXPECT_EQ(rel.nValid, r.valid) << r.what << " (entry " << e << ")";
      if (r.valid) {
        EXPECT_EQ(cur, r.cur) << r.what << " (entry " << e << ")";
        EXPECT_EQ(other, r.other) << r.what << " (entry " << e << ")";
      }
    }
  }
}

TEST_F(LearningTest, ReviewedReadingsGoOnceIntoTheExceptionList) {
  for (int round = 0; round < 2; ++round) {
    SetClauses({{"ｺｳｴﾝ", "公園", 0x407, 0, -1, 0x0100}});
    ctx->pBunsetsu[0].reviewFlags = 0x8000;
    ASSERT_EQ(engine->nLearnResult(1), 1);
    EXPECT_EQ(uint32_t(ctx->aBunsetsu[0].reviewFlags), 0u);
  }
  EXPECT_EQ(engine->reviewExcept[0].nCount(), 1);
  const std::string y = Yomi("ｺｳｴﾝ");
  EXPECT_TRUE(engine->reviewExcept[0].bContains(reinterpret_cast<const uint8_t*>(y.data()), 4));
}

TEST(ReviewExceptListTest, TheOldestReadingsGiveWay) {
  CReviewExceptList list;
  auto add = [&](const std::string& r) {
    return list.bAdd(reinterpret_cast<const uint8_t*>(r.data()), int(r.size()));
  };
  auto has = [&](const std::string& r) {
    return list.bContains(reinterpret_cast<const uint8_t*>(r.data()), int(r.size()));
  };
  // A hundred readings at most (one byte each and its terminator fill the text exactly): the
  // 101st pushes out the first; adding one already there changes nothing.
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(add(std::string(1, char(0x21 + i))));
  ASSERT_TRUE(add(std::string(1, char(0x21 + 50))));
  EXPECT_EQ(list.nCount(), 100);
  EXPECT_FALSE(has(std::string(1, char(0x21))));
  EXPECT_TRUE(has(std::string(1, char(0x22))));
  EXPECT_TRUE(has(std::string(1, char(0x21 + 100))));
  // 200 bytes of text with the terminators: three readings of 60 fill it, a fourth drops one.
  list.Clear();
  for (char c : {'a', 'b', 'c', 'd'}) ASSERT_TRUE(add(std::string(60, c)));
  EXPECT_EQ(list.nCount(), 3);
  EXPECT_FALSE(has(std::string(60, 'a')));
  EXPECT_TRUE(has(std::string(60, 'b')) && has(std::string(60, 'd')));
  // A reading of 199 bytes fills the list alone; 200 bytes or a zero byte inside never fit.
  EXPECT_TRUE(add(std::string(199, 'e')));
  EXPECT_EQ(list.nCount(), 1);
  EXPECT_FALSE(add(std::string(200, 'f')));
  EXPECT_FALSE(add(std::string("a\0b", 3)));
  EXPECT_TRUE(has(std::string(199, 'e')));
}

// Which script an auxiliary-verb pair prefers follows what the user committed over what the
// review wrote, and the rule the review applied is not tried again.
TEST_F(LearningTest, AnAuxiliaryVerbPairLearnsTheScriptTheUserCommitted) {
  struct Row {
    uint32_t mark;       // the rule the review applied
    const char* hyoki;   // what the user committed
    uint8_t script;      // what the pair prefers afterwards
    const char* shows;
  } rows[] = {
      {0x20000000, "上げる", 1, "the kana rule applied, the kanji form committed"},
      {0x20000000, "あげる", 0, "the kana rule applied and kept"},
      {0x20000001, "あげる", 0, "the kanji rule applied, the kana form committed"},
      {0x20000003, "上げれる", 1, "the kanji rule of the second pair kept"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shows);
    SetUp();
    const int pair = int(row.mark & 6);
    engine->auxScript[pair] = engine->auxScript[pair + 1] = uint8_t(1 - row.script);
    const std::string reading = (row.mark & 2) ? "ｱｹﾞﾚﾙ" : "ｱｹﾞﾙ";
    SetClauses({{reading, row.hyoki, 0x405, 1, int(U(row.hyoki).size()) - 1, 0x0100, 33}});
    ctx->pBunsetsu[0].reviewRule = row.mark;
    ASSERT_EQ(engine->nLearnResult(1), 1);
    EXPECT_EQ(engine->auxScript[pair], row.script);
    EXPECT_EQ(engine->auxScript[pair + 1], row.script);
    EXPECT_EQ(engine->ruleDisabled[2][row.mark & 7], 1);
  }
}

TEST_F(LearningTest, WidthsAndNumberNotationFollowWhatWasCommitted) {
  ctx->optWidthConv = 1;
  ASSERT_EQ(ctx->widthSel & 0xF00, 0x100u) << "letters start half width";
  SetClauses({{"abc", "ＡＢＣ", 0x08000000, 0, -1, 0}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(ctx->widthSel & 0xF00, 0x200u) << "full-width letters were committed";
  // A number committed in kanji numerals with place units is offered that way first.
  SetClauses({{"ｻﾝﾋﾞｬｸ", "三百", 0x20000000u | 3u, 0, -1, 0x0100}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(ctx->numNotationDigits, 3u);
}

TEST_F(LearningTest, ABrokenContinuationOfTheCarriedSentenceIsRemembered) {
  // The accumulated text ends in ｷｮｳ; the new input ﾊ was joined to it, but the user committed
  // something that does not continue it.
  CHenkanContext& c = *ctx;
  const std::string acc = Yomi("ｷｮｳ");
  std::memcpy(c.abAccYomi, acc.data(), acc.size());
  c.nAccYomiLen = int16_t(acc.size());
  c.nAccBunsetsu = 1;
  c.awAccYomiEnd[1] = 3;
  c.awAccHyokiEnd[1] = 4;
  c.nAccHyokiLen = 4;
  std::memcpy(c.learn.carryYomi, acc.data(), acc.size());
  c.learn.carryYomiLen = 3;
  c.learn.fCarryContinued = 1;
  const std::string joined = Yomi("ｷｮｳﾊ");
  std::memcpy(c.abJoinYomi, joined.data(), joined.size());
  c.nJoinSegEnd = 4;
  c.nJoinSegDelta = 1;
  SetClauses({{"ﾊ", "葉", 0x408, 0, -1, 0x0100}});
  ASSERT_EQ(engine->nLearnResult(1), 1);
  EXPECT_EQ(c.learn.fCarryContinued, 0u);
  EXPECT_EQ(c.learn.fCarryBroken, 1u);
  EXPECT_EQ(engine->joinMemo[0][0], 1) << "the new reading's length";
  EXPECT_EQ(engine->joinMemo[0][2], uint8_t(Yomi("ﾊ")[0]));
  EXPECT_EQ(engine->joinMemo[0][10], 1) << "followed by the carried reading";
  EXPECT_EQ(engine->joinMemo[0][12], 3);
}

TEST_F(LearningTest, LearningClassifiersOfTheKeyEditing) {
  BUNSETSUREC noun = {}, number = {}, kind = {}, verb = {};
  HinshiAttr(1, noun.attr.b);
  number.flags = 0x20000000;
  kind.flags = 0x4000000;
  HinshiAttr(23, verb.attr.b);
  verb.tailYomiLen = 1;
  EXPECT_EQ(engine->nLearnKind(&kind, nullptr), 3);
  EXPECT_EQ(engine->nLearnKind(&noun, nullptr), 2);
  EXPECT_EQ(engine->nLearnKind(&noun, &number), 1);
  EXPECT_EQ(engine->nLearnKind(&verb, nullptr), 0);
  EXPECT_EQ(engine->nLearnKind(&number, nullptr), 4);
  BUNSETSUREC suffix = {};
  suffix.attr.b[10] = 0x04;
  EXPECT_TRUE(engine->bLearnJoin(&noun, &suffix, 4));
  EXPECT_FALSE(engine->bLearnJoin(&kind, &suffix, 4));
  EXPECT_FALSE(engine->bLearnJoin(&noun, nullptr, 4));
}

}  // namespace
}  // namespace ovra::core
