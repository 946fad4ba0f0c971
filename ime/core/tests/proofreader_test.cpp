#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/bunsetsu_iter.h"
#include "ime/core/proofreader.h"
#include "ime/core/tests/notes_fixture.h"

namespace ovra::core::testing {
namespace {

struct ProofFixture : NotesFixture {
  void SetUp() override {
    StartWith({{"ﾃﾞﾝｼｬ", {"電車", 8}}, {"ｴｷ", {"駅", 8}}, {"ﾐ", {"見", 33}}, {"ﾐﾚ", {"見れ", 33}},
               {"ﾄﾓﾀﾞﾁ", {"友達", 8}}, {"ｲｴ", {"家", 8}}, {"ｲﾇ", {"犬", 8}}, {"ﾅﾏｴ", {"名前", 8}},
               {"ｺﾄ", {"こと", 8}}, {"ﾅ", {"な", 37}}, {"ﾎﾒ", {"褒め", 33}}, {"ｶﾚ", {"彼", 8}},
               {"ｱﾒ", {"雨", 8}}, {"ﾌ", {"降", 30}}});
  }
  std::string Proof(const std::string& reading) { return Check(reading); }
  std::string Comment(int clause) { return U8(NotesFixture::Comment(clause)); }
  // Every clause's comment, "|" between clauses.
  std::string Comments() {
    std::string out;
    for (int i = 0; i < ctx->nBunsetsu; ++i) out += (i ? "|" : "") + Comment(i);
    return out;
  }
};

TEST_F(ProofFixture, RunsOfTheSameParticle) {
  struct Row {
    const char* reading;
    const char* text;
    const char* comments;
  } rows[] = {
      // Two clauses ending in で are a run over the limit of で (1).
      {"ｶﾞｯｺｳﾃﾞﾃﾞﾝｼｬﾃﾞ", "学校で|電車で", "|「で」の連続"},
      // の has a limit of 2: two are fine, three are reported.
      {"ﾄﾓﾀﾞﾁﾉｲｴﾉｲﾇ", "友達の|家の|犬", "||"},
      {"ﾄﾓﾀﾞﾁﾉｲｴﾉｲﾇﾉﾅﾏｴ", "友達の|家の|犬の|名前", "||「の」の連続|"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Proof(r.reading), r.text) << r.reading;
    EXPECT_EQ(Comments(), r.comments) << r.reading;
  }
  // Only the particles the option enables are reported.
  ctx->optKouseiJoshi = 0x0D;  // の が を
  Proof("ｶﾞｯｺｳﾃﾞﾃﾞﾝｼｬﾃﾞ");
  EXPECT_EQ(Comments(), "|");
  ctx->optKousei = 0;
  ctx->optKouseiJoshi = 15;
  Proof("ｶﾞｯｺｳﾃﾞﾃﾞﾝｼｬﾃﾞ");
  EXPECT_EQ(Comments(), "|");
}

TEST_F(ProofFixture, RanukiIsReportedCorrectedAndUndone) {
  EXPECT_EQ(Proof("ﾐﾚﾙ"), "見れる");
  EXPECT_EQ(Comment(0), "ら抜き表現");
  ctx->optKouseiRanuki = 2;
  Proof("ﾐﾚﾙ");
  EXPECT_EQ(Comment(0), "ら抜き訂正");
  // Type 6 finds where the ら belongs (the ﾚ of the head).
  EXPECT_EQ(engine->nProofread(6, 0, nullptr), 1);
  EXPECT_EQ(ctx->kouseiPos, 1);
  EXPECT_EQ(engine->nProofread(3, 0, nullptr), 1);
  EXPECT_EQ(U8(LiveText(*ctx, true)), "見られる");
  EXPECT_EQ(ctx->pBunsetsu[0].headHyokiLen, 6);
  EXPECT_EQ(ctx->nHyokiLen, 8);
  EXPECT_EQ(engine->nProofread(4, 0, nullptr), 1);
  EXPECT_EQ(U8(LiveText(*ctx, true)), "見れる");
  EXPECT_EQ(engine->nProofread(4, 0, nullptr), 0);  // nothing left to undo
  // The correction is the option "する(訂正)"'s only.
  ctx->optKouseiRanuki = 1;
  EXPECT_EQ(engine->nProofread(3, 0, nullptr), 0);
  EXPECT_EQ(U8(LiveText(*ctx, true)), "見れる");
}

TEST_F(ProofFixture, StyleFollowsTheOption) {
  // "ですます調": a sentence in the plain style is reported, a polite one is not.
  ctx->optKouseiBuntai = 3;
  EXPECT_EQ(Proof("ｱﾒｶﾞﾌﾙ｡"), "雨が|降る。");
  EXPECT_EQ(Comments(), "|である調");
  Proof("ﾃｶﾞﾐｦｶｷﾏｼﾀ｡");
  EXPECT_EQ(Comments(), "|");
  // "である調": the polite one is reported.
  ctx->optKouseiBuntai = 2;
  Proof("ﾃｶﾞﾐｦｶｷﾏｼﾀ｡");
  EXPECT_EQ(Comments(), "|ですます調");
  // "文体変化時": polite then plain in one sentence reports the change at the plain clause.
  ctx->optKouseiBuntai = 1;
  Proof("ﾃｶﾞﾐｦｶｷﾏｼﾀｶﾞｱﾒｶﾞﾌﾙ｡");
  EXPECT_EQ(Comment(ctx->nBunsetsu - 1), "文体が変化") << U8(LiveText(*ctx, true));
  // In two sentences it is no change.
  Proof("ﾃｶﾞﾐｦｶｷﾏｼﾀ｡ｱﾒｶﾞﾌﾙ｡");
  for (int i = 0; i < ctx->nBunsetsu; ++i) EXPECT_EQ(Comment(i), "") << U8(LiveText(*ctx, true));
}

TEST_F(ProofFixture, RunsOfNegations) {
  // Two negations in one clause.
  EXPECT_EQ(Proof("ﾐﾅｲｺﾄﾊﾅｲ"), "見ないことはない");
  EXPECT_EQ(Comment(0), "否定の連続");
  ctx->optKouseiHitei = 0;
  Proof("ﾐﾅｲｺﾄﾊﾅｲ");
  EXPECT_EQ(Comment(0), "");
}

TEST_F(ProofFixture, TailSplitNamesTheAttachedWords) {
  Proof("ﾃｶﾞﾐｦｶｷﾏｼﾀ｡");
  CBunsetsuIter it(ctx.get(), engine.get());
  it.Go(it.nPrevCount() + 1);
  KOUSEIITEM items[kKouseiItems];
  const int n = engine->nSplitTail(it, items);
  // 書き|まし|た, the full stop left out of the words.
  ASSERT_EQ(n, 3);
  EXPECT_EQ(items[0].pos, 2);
  EXPECT_EQ(items[1].pos, 4);
  EXPECT_EQ(items[2].pos, 5);
  EXPECT_EQ(items[0].cls, 0x40);  // continuative
  EXPECT_FALSE(items[2].cls & 0x01);
  // A clause of plain text is not split.
  ctx->pBunsetsu[1].flags = 0x08000000u;
  EXPECT_EQ(engine->nSplitTail(it, items), 0);
}

TEST_F(ProofFixture, ClassifyingAClauseForTheCommandInterface) {
  Proof("ｶﾞｯｺｳｶﾞ");
  uint8_t info = 0;
  EXPECT_EQ(engine->nProofread(5, 1, &info), 1);
  EXPECT_EQ(info >> 4, 6);  // ends in が: particle 2, high nibble 2 + 4
  Proof("ﾐﾚﾙ");
  info = 0;
  EXPECT_EQ(engine->nProofread(5, 1, &info), 1);
  EXPECT_EQ(info & 0x70, 0x30);
  EXPECT_EQ(engine->nProofread(5, 0, &info), 0);  // no clause before the first
}

// A composition built by hand: clauses of given readings and written forms.
struct HandFixture : EngineFixture {
  CBunsetsuChecker* checker = nullptr;
  void SetUp() override { Start(true, &checker); }
  void Clauses(std::initializer_list<std::pair<const char*, const char*>> clauses,
               uint32_t flags = 0x10000u) {
    std::string y;
    std::u16string h;
    ctx->ClearComposition();
    for (const auto& [yomi, hyoki] : clauses) {
      y += Yomi(yomi);
      h += U(hyoki);
    }
    ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    int yo = 0, ho = 0, i = 0;
    for (const auto& [yomi, hyoki] : clauses) {
      BUNSETSUREC& r = ctx->pBunsetsu[i];
      r = BUNSETSUREC{};
      r.flags = flags;
      r.headHyokiLen = uint8_t(U(hyoki).size() * 2);
      ctx->pYomiEnd[i] = int16_t(yo);
      ctx->pHyokiEnd[i] = int16_t(ho);
      yo += int(Yomi(yomi).size());
      ho += int(U(hyoki).size() * 2);
      ++i;
    }
    ctx->pYomiEnd[i] = int16_t(yo);
    ctx->pHyokiEnd[i] = int16_t(ho);
    std::memcpy(ctx->pHyoki, h.data(), h.size() * 2);
    ctx->nHyokiLen = int16_t(h.size() * 2);
    ctx->nBunsetsu = int16_t(i);
    checker->ResetFrom(0);
  }
  std::string Comment(int clause) { return U8(ClauseComment(*ctx, *engine, clause)); }
};

TEST_F(HandFixture, MachineDependentCharacters) {
  ctx->optKouseiKishuizon = 2;
  Clauses({{"ﾏﾙｲﾁﾏﾙﾆ", "①②"}, {"ﾏﾙｲﾁ", "①"}, {"ｲﾁ", "一"}});
  engine->nProofread(1, 0, nullptr);
  EXPECT_EQ(Comment(0), "機種依存文字：①②");
  EXPECT_EQ(Comment(1), "機種依存文字");
  EXPECT_EQ(Comment(2), "");
  // Only the classes the option names are reported.
  ctx->optKouseiKishuizon = 1;
  engine->nProofread(1, 0, nullptr);
  EXPECT_EQ(Comment(0), "");
  // A clause that is no dictionary word is not examined.
  ctx->optKouseiKishuizon = 2;
  Clauses({{"ﾏﾙｲﾁﾏﾙﾆ", "①②"}}, 0x08000000u);
  engine->nProofread(1, 0, nullptr);
  EXPECT_EQ(Comment(0), "");
}

TEST_F(HandFixture, BracketsArePairedAcrossTheSentence) {
  Clauses({{"｢", "『"}, {"ﾎﾝ", "本"}, {"｢", "「"}, {"ﾎﾝ", "本"}, {"｣", "」"}, {"｣", "」"}});
  // The first opening bracket was changed: its partner follows, the nested pair stays.
  EXPECT_EQ(engine->nProofread(8, 0, nullptr), 1);
  EXPECT_EQ(U8(LiveText(*ctx, false)), "『本「本」』");
  EXPECT_EQ(engine->nProofread(8, 0, nullptr), 0);  // already paired
  // A closing bracket finds its partner backward.
  Clauses({{"｢", "「"}, {"ﾎﾝ", "本"}, {"｣", "』"}});
  EXPECT_EQ(engine->nProofread(8, 2, nullptr), 1);
  EXPECT_EQ(U8(LiveText(*ctx, false)), "『本』");
}

TEST_F(HandFixture, MessagesGoToTheClausesOfTheComposition) {
  // The clause before the focus takes messages too; committed clauses take none.
  Clauses({{"ﾏﾙｲﾁ", "①"}, {"ﾏﾙﾆ", "②"}});
  ctx->optKouseiKishuizon = 2;
  ASSERT_TRUE(ctx->bAdvanceFocus(1));
  engine->nProofread(1, 0, nullptr);
  EXPECT_EQ(U8(std::u16string(checker->pGetReplaceText(0), 6)), "機種依存文字");
  EXPECT_EQ(Comment(0), "機種依存文字");  // live clause 0 is composition clause 1
  CBunsetsuIter it(ctx.get(), engine.get());
  EXPECT_EQ(engine->nReportKousei(it, -1, u"x"), 1);
}

}  // namespace
}  // namespace ovra::core::testing
