// The recent-phrase ring and the sentence analyser's rescan.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime/core/commit_driver.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/sentence_analyzer.h"
#include "ime/core/tests/clause_setup.h"
#include "ime/core/tests/core_fixture.h"
#include "ime/core/tests/fake_dic.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using testing::Clause;
using testing::FakeDic;
using testing::U;
using testing::U8;
using testing::Yomi;

// Fixture that feeds the ring directly or through a laid-out result, without running a conversion.
// The ring pointer aims into the engine's analyser, so it is usable only once SetUp has started
// the engine.
struct SentenceAnalyzerTest : testing::CoreFixture<FakeDic> {
  CRecentPhrases* ring = nullptr;

  void SetUp() override {
    dic.Add("ｷｼｬ", "記者", 1);
    dic.Add("ｷｼｬ", "汽車", 1);
    StartEngine();
    ring = &engine->pAnalyzer->phrases;
  }

  // Puts one phrase into the ring with an all-zero attribute byte for each reading byte. The
  // reading length is passed in bytes and so is the written length: 汽車 is two UTF-16 units, hence
  // 4, and the record's headHyokiLen covers the whole word.
  bool Add(const std::string& yomi, const std::string& hyoki) {
    const std::string y = Yomi(yomi);
    const std::u16string w = U(hyoki);
    const std::string attr(y.size(), '\0');
    BUNSETSUREC rec = {};
    rec.flags = 0x401;
    rec.headHyokiLen = uint8_t(w.size() * 2);
    return ring->bAdd(reinterpret_cast<const uint8_t*>(y.data()),
                      reinterpret_cast<const uint8_t*>(attr.data()), int(y.size()), w.data(),
                      int(w.size()) * 2, rec);
  }
  // Index 0 is the oldest phrase kept and nCount() - 1 the newest. The index is not checked here,
  // so callers stay below nCount().
  std::string Reading(int i) const {
    const PHRASEENTRY& e = ring->Entry(i);
    return std::string(reinterpret_cast<const char*>(ring->pYomi(e)), e.yomiLen);
  }
};

TEST_F(SentenceAnalyzerTest, TheRingHoldsAtMost39Phrases) {
  for (int i = 0; i < 50; ++i) {
    // Gives 50 distinct three-byte readings, which Yomi passes through as ASCII. The last, i = 49,
    // is "aX1" (49 % 26 = 23, 49 / 26 = 1). With 39 kept, the first 11 are gone and i = 11, "aL0",
    // is the oldest.
    const std::string y = std::string("a") + char('A' + i % 26) + char('0' + i / 26);
    ASSERT_TRUE(Add(y, y));
    EXPECT_LE(ring->nCount(), 39);
  }
  EXPECT_EQ(ring->nCount(), 39);
  EXPECT_EQ(Reading(38), std::string("aX1")) << "the newest phrase";
  EXPECT_EQ(Reading(0), std::string("aL0")) << "the oldest kept";
}

TEST_F(SentenceAnalyzerTest, LongPhrasesDropOldOnesUntilTheyFit) {
  for (int i = 0; i < 8; ++i) {
    std::string y(100, char('a' + i));
    ASSERT_TRUE(Add(y, "x"));
    // Four readings of 100 bytes take 400 bytes; a fifth would need 500 for the readings alone, so
    // here space runs out long before the limit of 39 phrases.
    EXPECT_LE(ring->nCount(), 4) << "a pool holds less than 500 bytes";
    EXPECT_EQ(Reading(ring->nCount() - 1), y);
  }
  for (int i = 0; i < ring->nCount(); ++i) {
    const std::string r = Reading(i);
    // Each reading is one letter repeated, so a phrase partly overwritten by another would show as
    // mixed letters.
    EXPECT_EQ(r, std::string(100, r[0])) << "no phrase is overwritten by another";
  }
}

TEST_F(SentenceAnalyzerTest, EachSentenceOfAResultAdvancesTheSentenceNumber) {
  CHenkanContext& c = *ctx;
  const std::string y = Yomi("ｷｼｬ｡ｷｼｬ");
  std::memcpy(c.abResultYomi, y.data(), y.size());
  const std::u16string w = U("汽車。汽車");
  std::memcpy(c.wResultHyoki, w.data(), w.size() * 2);
  c.nResultBunsetsu = 2;
  // The end tables are cumulative and in bytes. The first clause, ｷｼｬ｡ and 汽車。, ends at reading
  // byte 4 and written byte 6 (three UTF-16 units); the second ends at 7 and 10.
  c.awResultYomiEnd[1] = 4;
  c.awResultYomiEnd[2] = 7;
  c.awResultHyokiEnd[1] = 6;
  c.awResultHyokiEnd[2] = 10;
  c.nResultYomiLen = 7;
  c.nResultHyokiLen = 10;
  c.aResultBunsetsu[0].flags = c.aResultBunsetsu[1].flags = 0x401;
  const int before = ring->nSentence();
  // The second argument is one past the last clause, so the two calls add one clause each.
  ring->AddFromResult(0, 1);
  ring->AddFromResult(1, 2);
  // Sentence numbers wrap at 40, so the expected value is taken modulo 40 and not as a plain sum.
  EXPECT_EQ(ring->nSentence(), (before + 2) % 40);
  EXPECT_EQ(ring->nCount(), 2);
  EXPECT_NE(ring->Entry(0).sentence, ring->Entry(1).sentence);
}

TEST_F(SentenceAnalyzerTest, ARescanLeavesTheRingAsItWas) {
  // Starts close to the limit: 37 phrases and the five clauses laid below make 42, more than the
  // 39 the ring holds, so clauses left behind by the rescan would show in the count.
  for (int i = 0; i < 37; ++i) ASSERT_TRUE(Add("ｷｼｬ", "汽車"));
  const int count = ring->nCount();
  const int sentence = ring->nSentence();
  std::vector<std::string> readings;
  for (int i = 0; i < count; ++i) readings.push_back(Reading(i));
  testing::SetClauses(*ctx, {{"ｿﾉ", "その", 0x403}, {"ｷｼｬ", "記者", 0x401}, {"ｶﾞ", "が", 0x404},
                             {"ｷﾀ", "来た", 0x405}, {"｡", "。", 0x406}});
  engine->pAnalyzer->nRescanSegments();
  EXPECT_EQ(ring->nCount(), count);
  EXPECT_EQ(ring->nSentence(), sentence);
  for (int i = 0; i < count; ++i) EXPECT_EQ(Reading(i), readings[size_t(i)]);
  EXPECT_EQ(engine->pAnalyzer->running, 0u);
}

TEST_F(SentenceAnalyzerTest, TheNounAfterADemonstrativeFollowsARecentPhrase) {
  ASSERT_TRUE(Add("ｷｼｬ", "汽車"));
  // Closes the sentence of the phrase just added, so that the clauses laid next belong to a later
  // one.
  ring->NextSentence();
  testing::SetClauses(*ctx, {{"ｿﾉ", "その", 0x403}, {"ｷｼｬ", "記者", 0x401}});
  EXPECT_EQ(engine->pAnalyzer->nRescanSegments(), 1);
  EXPECT_EQ(U8(std::u16string(ctx->pHyoki, ctx->pHyoki + ctx->nHyokiLen / 2)), "その汽車");
  // Clause ends are byte offsets: その and 汽車 are four UTF-16 units, so the second clause ends at 8.
  EXPECT_EQ(ctx->pHyokiEnd[2], 8);
  // Without a demonstrative nothing changes.
  testing::SetClauses(*ctx, {{"ｱﾉ", "亜野", 0x403}, {"ｷｼｬ", "記者", 0x401}});
  ctx->pHyoki[0] = u'亜';
  EXPECT_EQ(engine->pAnalyzer->nRescanSegments(), 0);
}

// A committed sentence leaves its phrases behind; a later sentence's demonstrative makes the
// clause it points at agree with them, through the re-analysis's rewrite and change log.
struct AnaphoraTest : SentenceAnalyzerTest {
  // Entry k of extra goes to clause k, after SetClauses has laid the clauses, so extra must not be
  // longer than the clause list. Clauses beyond its end keep what SetClauses gave them.
  void Commit(const std::vector<Clause>& clauses, const std::vector<std::vector<uint8_t>>& extra = {}) {
    testing::SetClauses(*ctx, clauses);
    for (size_t k = 0; k < extra.size(); ++k) {
      std::memcpy(ctx->pBunsetsu[k].extra2, extra[k].data(), extra[k].size());
      ctx->pBunsetsu[k].extra2Len = uint8_t(extra[k].size());
    }
    // Flags of 0 leave out kCommitLearn, so the commit is made without the learning pass.
    CommitClauses(*ctx, *engine, -1, 0);
  }
  // Lays the clauses and runs the rescan; the clauses with "|".
  std::string Rescan(const std::vector<Clause>& clauses, int* changed = nullptr) {
    testing::SetClauses(*ctx, clauses);
    const int n = engine->pAnalyzer->nRescanSegments();
    if (changed) *changed = n;
    return U8(LiveText(*ctx, true));
  }
  // Reads back the phrase logged for a clause. Start and length are byte counts into abAnnotation,
  // so ＃汽車, three UTF-16 units, is logged with length 6.
  std::u16string Partner(int clause) const {
    const int at = ctx->abPerBunsetsu[cl::kPartnerStart][clause];
    const int n = ctx->abPerBunsetsu[cl::kPartnerLen][clause];
    return std::u16string(reinterpret_cast<const char16_t*>(ctx->abAnnotation + at), size_t(n / 2));
  }
};

TEST_F(AnaphoraTest, APronounsDependentTakesTheWordOfARecentPhrase) {
  Commit({{"ｷｼｬｶﾞ", "汽車が", 0x401, 2, 2}, {"ｷﾀ｡", "来た。", 0x402, 2, 1, 0, 23}});
  const std::vector<Clause> next = {{"ｿﾚﾊ", "それは", 0x403, 1, 2},
                                    {"ｷｼｬﾆ", "記者に", 0x404, 1, 2},
                                    {"ﾉｯﾀ", "乗った", 0x405, 2, 1, 0, 29}};
  int changed = 0;
  EXPECT_EQ(Rescan(next, &changed), "それは|汽車に|乗った");
  EXPECT_EQ(changed, 1);
  // The change is logged as the analyser's, with the phrase it followed.
  EXPECT_EQ(ctx->abPerBunsetsu[cl::kKind][1], cl::kRewritten);
  EXPECT_TRUE(ctx->abPerBunsetsu[cl::kFlags][1] & cl::kAnalyzerActive);
  // The logged text keeps the full-width ＃ that bMarkCandidate puts before a candidate during a
  // trial; the live text above does not show it.
  EXPECT_EQ(Partner(1), u"＃汽車");
  // Only the head 汽車 counts, two units or 4 bytes; the particle に is left out.
  EXPECT_EQ(ctx->pBunsetsu[1].headHyokiLen, 4);
  // Two more sentences later the phrase is out of a pronoun's reach.
  Commit({{"ｷｮｳﾊ", "今日は", 0x406, 1}, {"ﾊﾚ｡", "晴れ。", 0x407, 1}});
  Commit({{"ｱｼﾀﾓ", "明日も", 0x408, 1}, {"ﾊﾚ｡", "晴れ。", 0x409, 1}});
  EXPECT_EQ(Rescan(next), "それは|記者に|乗った");
}

TEST_F(AnaphoraTest, AnAdnominalDemonstrativeTakesAWordOfThePhrasesTopic) {
  // The phrase 電車 (topic 5) was written; ｷｼｬ has 記者 (topic 3) and 汽車 (topic 5).
  dic.words.clear();
  // The words from SetUp carry no extra bytes, so both the list and its index by reading are
  // emptied before the words with topics go in.
  dic.byYomi.clear();
  dic.Add("ｷｼｬ", "記者", 1);
  // Last() is the word just added, so this must directly follow its Add. The fourth byte is the
  // topic, the only one that differs between the two words.
  dic.Last().extra = {0, 0, 0, 3, 5, 0x01};
  dic.Add("ｷｼｬ", "汽車", 1);
  dic.Last().extra = {0, 0, 0, 5, 5, 0x01};
  Commit({{"ﾃﾞﾝｼｬｶﾞ", "電車が", 0x401, 2, 2}, {"ｷﾀ｡", "来た。", 0x402, 2, 1, 0, 23}},
         {{0, 0, 0, 5, 5, 0x01}});
  int changed = 0;
  // 電車 is not among the words for ｷｼｬ, so the text of the phrase cannot be matched; 汽車 is reached
  // through the shared topic 5.
  EXPECT_EQ(Rescan({{"ｺﾉ", "この", 0x403, 0, -1, 0, 15}, {"ｷｼｬﾆ", "記者に", 0x404, 1, 2},
                    {"ﾉﾙ", "乗る", 0x405, 1, 1, 0, 29}},
                   &changed),
            "この|汽車に|乗る");
  EXPECT_EQ(changed, 1);
  // A word of another topic stays.
  Commit({{"ｼﾝﾌﾞﾝｶﾞ", "新聞が", 0x406, 2, 2}, {"ﾃﾞﾀ｡", "出た。", 0x407, 2, 1, 0, 33}},
         {{0, 0, 0, 3, 5, 0x01}});
  // The newest phrase, 新聞, has topic 3, which 記者 already has, so the clause keeps its word
  // although 電車 was committed earlier.
  EXPECT_EQ(Rescan({{"ｺﾉ", "この", 0x403, 0, -1, 0, 15}, {"ｷｼｬﾆ", "記者に", 0x404, 1, 2},
                    {"ｱｳ", "会う", 0x405, 1, 1, 0, 29}}),
            "この|記者に|会う");
}

TEST_F(SentenceAnalyzerTest, DemonstrativesAndTheCandidateMarks) {
  int code = 0;
  const std::u16string sono = U("その"), korera = U("これらの"), sore = U("それは");
  const std::string no = Yomi("ﾉ"), ha = Yomi("ﾊ"), de = Yomi("ﾃﾞ");
  // The result is 1 for a form that stands before a noun, 2 for a pronoun with its particle, and 0
  // for neither. The written length is in UTF-16 units, the particle's in reading bytes.
  EXPECT_EQ(CSentenceAnalyzer::nDemonstrative(sono.data(), 2, nullptr, 0, &code), 1);
  EXPECT_EQ(code, 93);
  EXPECT_EQ(CSentenceAnalyzer::nDemonstrative(korera.data(), 4,
                                              reinterpret_cast<const uint8_t*>(no.data()), 1, &code),
            1);
  EXPECT_EQ(CSentenceAnalyzer::nDemonstrative(sore.data(), 3,
                                              reinterpret_cast<const uint8_t*>(ha.data()), 1, &code),
            2);
  EXPECT_EQ(code, 40);
  // The written text is still それは; only the particle's reading has changed, so it is the reading
  // that decides. ﾃﾞ counts two bytes because the voicing mark is a byte of its own.
  EXPECT_EQ(CSentenceAnalyzer::nDemonstrative(sore.data(), 3,
                                              reinterpret_cast<const uint8_t*>(de.data()), 2, &code),
            0) << "a pronoun before ﾃﾞ is not followed";
  CSentenceAnalyzer& a = *engine->pAnalyzer;
  char16_t text[70] = u"汽車";
  EXPECT_TRUE(a.bMarkCandidate(text)) << "outside a trial nothing is marked";
  EXPECT_EQ(text[0], u'汽');
  // Sets by hand the state of a trial, in which the same call now puts ＃ in front of the text. The
  // buffer needs room for that extra unit.
  a.running = 1;
  a.trialKind = 1;
  EXPECT_TRUE(a.bMarkCandidate(text));
  EXPECT_EQ(text[0], 0xFF03);
  char16_t longText[70];
  // With 63 units there is no room for the mark: the call fails and empties the text instead of
  // cutting it short.
  for (int i = 0; i < 63; ++i) longText[i] = u'あ';
  longText[63] = 0;
  EXPECT_FALSE(a.bMarkCandidate(longText));
  EXPECT_EQ(longText[0], 0);
  // Ends the hand-made trial, returning the analyser to the idle state a finished rescan leaves.
  a.running = 0;
  a.trialKind = 0;
}

}  // namespace
}  // namespace ovra::core
