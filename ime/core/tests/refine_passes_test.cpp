// The refinement passes after a conversion, on clauses laid out by hand over a small dictionary:
// the re-analysis (a pair found through partner words, the rewrite limits and the change log),
// the clause review (rule tables, special readings, numbers, the written text it keeps) and the
// topic statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/core/commit_driver.h"
#include "ime/core/tests/clause_setup.h"
#include "ime/core/tests/engine_fixture.h"
#include "ime/core/tests/learn_dic.h"

namespace ovra::core::testing {
namespace {

// A clause as the review tests lay it: its reading, how much of it is the tail, the head's
// written form (the tail is written in hiragana) and the head word's part of speech.
struct LaidClause {
  std::string yomi;        // UTF-8 half-width katakana
  int tail;                // tail bytes at its end
  std::u16string head;     // written head
  int hinshi;              // the head word's part of speech (its attributes)
  uint8_t bunClass = 0;
};

class RefinePassTest : public CoreFixture<FakeDic> {
 protected:
  // link: the dictionary the engine talks to (the fixture's when null).
  void Start(IDicLink* link = nullptr) {
    StartEngine(link);
    ASSERT_TRUE(engine->bAllocWorkBuffers());
  }

  // Lays the clauses out as a finished conversion: reading, written text (head and the tail in
  // hiragana), clause records with the head word's attributes, no alternative analyses.
  void Lay(const std::vector<LaidClause>& clauses) {
    std::vector<Clause> laid;
    for (const LaidClause& c : clauses) {
      const std::string r = Yomi(c.yomi);
      char16_t kana[64] = {};
      const int n = ctx->nConvertText(1, reinterpret_cast<const uint8_t*>(r.data()) + r.size() - c.tail,
                                      c.tail, kana);
      Clause k;
      k.yomi = c.yomi;
      k.hyoki = U8(c.head + std::u16string(kana, kana + n));
      k.tail = c.tail;
      k.headUnits = int(c.head.size());
      k.hinshi = c.hinshi;
      laid.push_back(k);
    }
    SetClauses(*ctx, laid);
    for (size_t i = 0; i < clauses.size(); ++i) ctx->pBunsetsu[i].bunClass = clauses[i].bunClass;
  }

  // The previous conversion's last clause, the noun 今日 without a tail, carried before the
  // clauses laid next.
  void CarryBareNoun() {
    ctx->nAccBunsetsu = 1;
    ctx->histClauseState = 1;
    const std::string prev = Yomi("ｷｮｳ");
    std::memcpy(ctx->abAccYomi, prev.data(), prev.size());
    ctx->awAccYomiEnd[1] = int16_t(prev.size());
    ctx->nAccYomiLen = int16_t(prev.size());
    ctx->wAccHyoki[0] = u'今';
    ctx->wAccHyoki[1] = u'日';
    ctx->awAccHyokiEnd[1] = 4;
    ctx->nAccHyokiLen = 4;
    HinshiAttr(1, ctx->aAccBunsetsu[0].attr.b);
    ctx->aAccBunsetsu[0].headHyokiLen = 4;
  }

  std::u16string Text(int i) const {
    return std::u16string(ctx->pHyoki + ctx->pHyokiEnd[i] / 2, ctx->pHyoki + ctx->pHyokiEnd[i + 1] / 2);
  }
  std::u16string All() const { return std::u16string(ctx->pHyoki, ctx->pHyoki + ctx->nHyokiLen / 2); }

  // A partner-word list (link block, first list) with one item: the partner's reading, written
  // form and part of speech, and the particle code for both orders.
  static std::vector<uint8_t> Link(const std::string& yomiUtf8, const std::u16string& hyoki, int hinshi,
                                   uint8_t code) {
    const std::string y = Yomi(yomiUtf8);
    std::vector<uint8_t> l = {0x80, 1, 0, uint8_t(y.size())};
    for (char c : y) l.push_back(uint8_t(c));
    l.push_back(uint8_t(hyoki.size() * 2));
    for (char16_t c : hyoki) {
      l.push_back(uint8_t(c >> 8));
      l.push_back(uint8_t(c & 0xFF));
    }
    l.push_back(uint8_t(hinshi));
    for (int k = 0; k < 2; ++k) {
      l.push_back(code);
      l.push_back(0);
      l.push_back(0);
    }
    return l;
  }
};

// Re-analysis -----------------------------------------------------------------------------------

TEST_F(RefinePassTest, PartnerWordsRewriteTheParticleClauseAndLogTheChange) {
  dic.Add("ﾊｼ", "箸", 1);
  dic.Add("ﾊｼ", "橋", 1);
  dic.Last().link = Link("ﾜﾀ", u"渡", 30, 0x40);
  dic.Add("ﾜﾀ", "渡", 30);
  Start();
  Lay({{"ﾊｼｦ", 1, u"箸", 1}, {"ﾕｯｸﾘ", 0, u"ゆっくり", 14}, {"ｿｯﾄ", 0, u"そっと", 14},
       {"ﾜﾀﾙ", 1, u"渡", 30}});
  EXPECT_EQ(engine->nReanalyze(), 1);
  EXPECT_EQ(All(), u"橋をゆっくりそっと渡る");
  EXPECT_EQ(ctx->nHyokiLen, int(All().size() * 2));
  // Change kind 1 on the particle clause, with its text and its partner's.
  EXPECT_EQ(ctx->abPerBunsetsu[cl::kKind][0], cl::kRewritten);
  const int own = ctx->abPerBunsetsu[cl::kOwnLen][0], partner = ctx->abPerBunsetsu[cl::kPartnerLen][0];
  ASSERT_EQ(own, 2);
  ASSERT_EQ(partner, 2);
  char16_t text[2];
  std::memcpy(text, ctx->abAnnotation + ctx->abPerBunsetsu[cl::kTextStart][0], 4);
  EXPECT_EQ(std::u16string(text, 2), u"橋渡");
  EXPECT_EQ(ctx->abPerBunsetsu[cl::kKind][1], 0);
  // The clause record took the candidate.
  EXPECT_EQ(ctx->pBunsetsu[0].headHyokiLen, 2);
}

TEST_F(RefinePassTest, ARewriteThatWouldReach200BytesIsRefusedAndTheLogStays) {
  dic.Add("ﾊｼ", "箸", 1);
  dic.Add("ﾊｼ", "橋", 1);
  dic.Last().link = Link("ﾜﾀ", u"渡", 30, 0x40);
  dic.Add("ﾜﾀ", "渡", 30);
  Start();
  // The partner list's written form is longer than the present one, and the conversion's
  // written text stands one character below its limit.
  dic.words[1].hyoki = u"橋梁";
  dic.words[1].link = Link("ﾜﾀ", u"渡", 30, 0x40);
  Lay({{"ﾊｼｦ", 1, u"箸", 1}, {"ﾕｯｸﾘ", 0, u"ゆっくり", 14}, {"ｿｯﾄ", 0, u"そっと", 14},
       {"ﾜﾀﾙ", 1, u"渡", 30}});
  ctx->nFixedHyokiLen = int16_t(kMaxHyokiBytes - ctx->nHyokiLen - 2);
  const std::u16string before = All();
  uint8_t log[6][101];
  std::memcpy(log, ctx->abPerBunsetsu, sizeof(log));
  engine->nReanalyze();
  EXPECT_EQ(Text(0), u"箸を");
  EXPECT_EQ(std::memcmp(log[cl::kKind], ctx->abPerBunsetsu[cl::kKind], 1), 0);
  EXPECT_EQ(ctx->abPerBunsetsu[cl::kOwnLen][0], 0);
}

// A predicate's case frame (が a person, で a vehicle) chooses the words of both argument
// clauses and its own; a frame block cut short anywhere changes nothing and reads nothing past
// the block.
TEST_F(RefinePassTest, ACaseFrameChoosesThePredicateAndItsArguments) {
  const std::vector<uint8_t> frame = {0x00, 0x04, 1,  0x94, 2, 0x80, 1, 48, 0xFF, 0x80, 0, 0,
                                      0x80, 1,    50, 0xFF, 0x04, 0, 0};
  auto words = [&](const std::vector<uint8_t>& grammar) {
    dic = FakeDic{};
    dic.Add("ｷｼｬ", "記者", 1);
    dic.Last().codes = {48, 1};
    dic.Add("ｷｼｬ", "汽車", 1);
    dic.Last().codes = {50, 1};
    dic.Add("ｷｼｬ", "喜捨", 9);
    dic.Add("ｷｼｬ", "帰社", 9);
    dic.Last().grammar = grammar;
  };
  const std::vector<LaidClause> clauses = {{"ｷｼｬｶﾞ", 2, u"汽車", 1}, {"ｷｼｬﾃﾞ", 2, u"記者", 1},
                                       {"ｷｼｬｼﾀ", 2, u"喜捨", 9}};
  words(frame);
  Start();
  Lay(clauses);
  EXPECT_EQ(engine->nReanalyze(), 1);
  EXPECT_EQ(All(), u"記者が汽車で帰社した");
  // The predicate's partner text is both arguments, the lower first.
  const int at = ctx->abPerBunsetsu[cl::kPartnerStart][2], n = ctx->abPerBunsetsu[cl::kPartnerLen][2];
  ASSERT_EQ(n, 10);
  char16_t partner[5];
  std::memcpy(partner, ctx->abAnnotation + at, 10);
  EXPECT_EQ(std::u16string(partner, 5), u"汽車＋記者");
  for (size_t cut = 3; cut < frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    words(std::vector<uint8_t>(frame.begin(), frame.begin() + long(cut)));
    Start();
    Lay(clauses);
    engine->nReanalyze();
    EXPECT_EQ(All(), u"汽車が記者で喜捨した");
  }
}

TEST_F(RefinePassTest, TheRecordKeepsTheLengthsItCopied) {
  Start();
  Lay({{"ﾊｼ", 0, u"箸", 1}, {"ﾜﾀﾙ", 1, u"渡", 30}});
  engine->SetClauseWindow();
  PAIRRESULT r{};
  r.codeLen = 16;  // more than the record's 12 bytes
  r.extraLen = 18;
  for (int i = 0; i < 18; ++i) r.extra[i] = uint8_t(i + 1);
  engine->StoreClauseRec(0, r, 2);
  EXPECT_EQ(ctx->pBunsetsu[0].extra1Len, 12);
  EXPECT_EQ(ctx->pBunsetsu[0].extra2Len, 18);
  EXPECT_EQ(ctx->pBunsetsu[0].extra2[17], 18);
}

// Review ------------------------------------------------------------------------------------------

TEST_F(RefinePassTest, ALoneGaAfterACarriedBareNounBecomesTheParticle) {
  dic.Add("ｶﾞ", "蛾", 1);
  dic.Add("ｶﾞ", "が", 1);
  Start();
  CarryBareNoun();
  Lay({{"ｶﾞ", 0, u"蛾", 1}});
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"が");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].reviewRule), 0x80000000u);
  EXPECT_EQ(ctx->nHyokiLen, 2);

  // A disabled rule is skipped: the clause keeps its word.
  engine->ruleDisabled[0][0] = 1;
  Lay({{"ｶﾞ", 0, u"蛾", 1}});
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"蛾");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].reviewRule), 0u);
}

TEST_F(RefinePassTest, KouenBeforeWoSuruTakesTheSuruNounUnlessExcepted) {
  dic.Add("ｺｳｴﾝ", "公園", 1);
  dic.Add("ｺｳｴﾝ", "講演", 9);
  dic.Add("ｺｳｴﾝ", "公演", 9);
  Start();
  Lay({{"ｺｳｴﾝｦｽﾙ", 3, u"公園", 1}});
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"講演をする");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].reviewFlags), 0x80000000u | (9u << 16));

  ASSERT_TRUE(engine->reviewExcept[2].bAdd(reinterpret_cast<const uint8_t*>(Yomi("ｺｳｴﾝ").data()), 4));
  Lay({{"ｺｳｴﾝｦｽﾙ", 3, u"公園", 1}});
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"公園をする");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].reviewFlags), 0u);
}

// The review and the learning after a commit meet in the engine's review state: a commit in
// which the user took back what the review wrote teaches the review to leave that alone.
class ReviewLearningTest : public RefinePassTest {
 protected:
  LearnDic learnDic;

  // Opens the clause's candidate list and takes the item shown as `text`, as the user would.
  bool Choose(int clause, const std::u16string& text) {
    const int n = ListClauseCands(*ctx, *engine, clause);
    for (int k = 1; k < n; ++k) {
      if (CandText(*ctx, *engine, k) == text) return ChooseCandidate(*ctx, *engine, clause, k);
    }
    return false;
  }
};

TEST_F(ReviewLearningTest, UndoingARuleReplacementDisablesTheRule) {
  learnDic.Add("ｶﾞ", "蛾", 1);
  learnDic.Add("ｶﾞ", "が", 1);
  Start(&learnDic);
  // Committed as the review wrote it, the rule stays.
  CarryBareNoun();
  Lay({{"ｶﾞ", 0, u"蛾", 1}});
  engine->ReviewBunsetsu();
  ASSERT_EQ(All(), u"が");
  ASSERT_EQ(CommitClauses(*ctx, *engine, -1, kCommitLearn), 1);
  EXPECT_EQ(engine->ruleDisabled[0][0], 0);
  // The user takes 蛾 back before committing: the rule is not tried again.
  CarryBareNoun();
  Lay({{"ｶﾞ", 0, u"蛾", 1}});
  engine->ReviewBunsetsu();
  ASSERT_EQ(All(), u"が");
  ASSERT_TRUE(Choose(0, u"蛾"));
  ASSERT_EQ(CommitClauses(*ctx, *engine, -1, kCommitLearn), 1);
  EXPECT_EQ(engine->ruleDisabled[0][0], 1);
  CarryBareNoun();
  Lay({{"ｶﾞ", 0, u"蛾", 1}});
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"蛾");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].reviewRule), 0u);
}

TEST_F(ReviewLearningTest, UndoingATopicReplacementExceptsTheHeadReading) {
  // Two homophones of different topics; the text so far is of topic 5 (railways).
  learnDic.Add("ｷｼｬ", "記者", 1);
  learnDic.Last().extra = {0, 0, 0, 3, 5, 0x01};
  learnDic.Add("ｷｼｬ", "汽車", 1);
  learnDic.Last().extra = {0, 0, 0, 5, 5, 0x01};
  Start(&learnDic);
  ctx->topicStats.dominant = 5;
  Lay({{"ｷｼｬ", 0, u"記者", 1}});
  engine->ReviewBunsetsu();
  ASSERT_EQ(All(), u"汽車");
  ASSERT_TRUE(Choose(0, u"記者"));
  ASSERT_EQ(CommitClauses(*ctx, *engine, -1, kCommitLearn), 1);
  const std::string head = Yomi("ｷｼｬ");
  EXPECT_TRUE(engine->reviewExcept[0].bContains(reinterpret_cast<const uint8_t*>(head.data()), int(head.size())));
  Lay({{"ｷｼｬ", 0, u"記者", 1}});
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"記者");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[0].reviewFlags), 0u);
}

TEST_F(RefinePassTest, ATailReplacementKeepsTheLengthWordEqualToTheText) {
  Start();
  Lay({{"ｶﾐｦ", 1, u"紙", 1}, {"ｷﾙ", 1, u"切", 30}});
  engine->SetClauseWindow();
  ASSERT_TRUE(engine->bInitReviewWindow());
  // The head grows by one character and the tail gives its particle to the head.
  ASSERT_TRUE(engine->bReplaceReviewHyoki(4, u"頭髪", 0, -1));
  engine->FreeReviewWindow();
  EXPECT_EQ(All(), u"頭髪切る");
  EXPECT_EQ(ctx->nHyokiLen, int(All().size() * 2));
  EXPECT_EQ(ctx->pHyokiEnd[2], ctx->nHyokiLen);
}

TEST_F(RefinePassTest, ExtraDataOfAnImpossibleLengthIsTakenAsNone) {
  Start();
  Lay({{"ｶﾐ", 0, u"紙", 1}, {"ｷﾙ", 1, u"切", 30}});
  // Lengths that are no multiple of 3, or longer than the record holds, as a damaged record
  // would carry them.
  ctx->pBunsetsu[0].extra2Len = 5;
  ctx->pBunsetsu[1].extra2Len = 21;
  engine->SetClauseWindow();
  ASSERT_TRUE(engine->bInitReviewWindow());
  REVIEWVIEW& v = engine->pReviewWindow->views[0];
  ASSERT_TRUE(engine->bBuildView(&v, 0));
  EXPECT_EQ(ctx->pBunsetsu[0].extra2Len, 0);
  ASSERT_TRUE(engine->bBuildView(&v, 1));
  EXPECT_EQ(ctx->pBunsetsu[1].extra2Len, 0);
  engine->FreeReviewWindow();
  // The whole pass and the statistics read such records without harm.
  ctx->pBunsetsu[0].extra2Len = 200;
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"紙切る");
  CommitClauses(*ctx, *engine, -1, 0);
  EXPECT_EQ(std::u16string(ctx->wResultHyoki, size_t(ctx->nResultHyokiLen / 2)), u"紙切る");
}

TEST_F(RefinePassTest, TheReviewSearchClearsTheWholeConditionMask) {
  dic.Add("ｶﾐ", "紙", 1);
  Start();
  Lay({{"ｶﾐ", 0, u"紙", 1}});
  engine->SetClauseWindow();
  ASSERT_TRUE(engine->bInitReviewWindow());
  REVIEWVIEW& v = engine->pReviewWindow->views[0];
  ASSERT_TRUE(engine->bBuildView(&v, 0));
  engine->condMask[13] = 0x5A;
  engine->condMask[14] = 0xA5;
  ASSERT_TRUE(engine->bPrepareViewSearch(&v, 1));
  EXPECT_EQ(engine->condMask[13], 0);
  EXPECT_EQ(engine->condMask[14], 0);
  engine->FreeReviewWindow();
}

TEST_F(RefinePassTest, ANumberGroupTakesOneNumeralForm) {
  // Full-width numbers, a middle dot and a kanji numeral: the group takes full-width, and when
  // the second number has no full-width candidate it is tried again in kanji.
  auto numeral = [&](const char* yomi, const char* hyoki) {
    dic.Add(yomi, hyoki, 13);
    dic.Last().extra = {0x04, 0, 0};
  };
  numeral("ｻﾝ", "３");
  numeral("ｻﾝ", "三");
  numeral("ｺﾞ", "五");
  numeral("ｺﾞ", "５");
  Start();
  auto lay = [&]() {
    Lay({{"ｻﾝ", 0, u"３", 13}, {"･", 0, u"・", 1}, {"ｺﾞ", 0, u"五", 13}});
    for (int i : {0, 2}) {
      ctx->pBunsetsu[i].extra2Len = 3;
      ctx->pBunsetsu[i].extra2[0] = 0x04;
    }
  };
  lay();
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"３・５");
  EXPECT_EQ(uint32_t(ctx->pBunsetsu[2].reviewFlags & 0x8004u), 0x8004u);

  dic.words[3].hyoki = u"伍";  // no full-width five any more
  lay();
  engine->ReviewBunsetsu();
  EXPECT_EQ(All(), u"三・五");
}

// Topic statistics ------------------------------------------------------------------------------

TEST_F(RefinePassTest, TwelveClausesWithoutAStopCloseASentence) {
  Start();
  TOPICSTATS& t = ctx->topicStats;
  auto commit = [&](int clauses, uint8_t topic, uint8_t weight, const char* lastYomi = "ｱ") {
    ctx->nResultBunsetsu = int16_t(clauses);
    int y = 0;
    for (int i = 0; i < clauses; ++i) {
      BUNSETSUREC& r = ctx->aResultBunsetsu[i];
      std::memset(&r, 0, sizeof(r));
      r.extra2Len = 6;
      r.extra2[3] = topic;
      r.extra2[4] = weight;
      r.extra2[5] = 0x03;
      const std::string yomi = Yomi(i + 1 == clauses ? lastYomi : "ｱ");
      std::memcpy(ctx->abResultYomi + y, yomi.data(), yomi.size());
      y += int(yomi.size());
      ctx->awResultYomiEnd[i + 1] = int16_t(y);
    }
    ctx->nResultYomiLen = int16_t(y);
    engine->UpdateSentenceStats();
  };
  commit(11, 4, 2);
  EXPECT_EQ(t.clausesInSentence, 11);
  EXPECT_EQ(t.sentenceSlot, 0);
  commit(1, 4, 2);  // the twelfth
  EXPECT_EQ(t.clausesInSentence, 0);
  EXPECT_EQ(t.sentenceSlot, 1);
  EXPECT_EQ(t.sentenceRows[0][3], 24);
  EXPECT_EQ(t.dominant, 4);
  // A stop closes the sentence before the clause's own weights are counted.
  commit(1, 7, 3, "ｱ｡");
  EXPECT_EQ(t.sentenceSlot, 2);
  EXPECT_EQ(t.current[6], 3);
  // A counter never passes 254.
  for (int i = 0; i < 20; ++i) commit(1, 9, 200);
  for (int k = 0; k < kTopics; ++k) EXPECT_LT(t.sentenceSum[k], 255);
}

TEST_F(RefinePassTest, TheUnitListHoldsTwentyRecentCodesAndNever0xFF) {
  Start();
  for (int code = 1; code <= 30; ++code) engine->TouchUnitCode(uint8_t(code));
  engine->TouchUnitCode(0xFF);
  const TOPICSTATS& t = ctx->topicStats;
  EXPECT_EQ(t.unitCount, 20);
  EXPECT_EQ(t.units[0], 30);
  EXPECT_EQ(t.units[19], 11);
  for (int k = 0; k < 20; ++k) EXPECT_NE(t.units[k], 0xFF);
  engine->TouchUnitCode(15);  // a code in the list moves to the front
  EXPECT_EQ(t.units[0], 15);
  EXPECT_EQ(t.units[1], 30);
  EXPECT_EQ(t.unitCount, 20);
}

}  // namespace
}  // namespace ovra::core::testing
