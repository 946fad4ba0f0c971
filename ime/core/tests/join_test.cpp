// The join with the accumulated text: when the user types right after a commit, the last
// committed clause is carried in front of the new reading so that the analysis reads the new
// input as its continuation. Which clauses are carried, how the carried reading is laid in
// front of the live reading and how the join is undone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/core/tests/engine_fixture.h"
#include "ime/core/tests/engine_probe.h"

namespace ovra::core::testing {
namespace {

// The committed clause before the new reading.
struct Carried {
  const char* yomi = "ｷｮｳ";     // its reading
  const char16_t* hyoki = u"今日";
  int tail = 0;                  // reading bytes after its head
  uint32_t flags = 0;
  uint8_t b7 = 4;                // WORDATTR byte 7, bits 0-2: 4 a noun that takes a particle
  uint8_t b10 = 0x80;
};

struct JoinTest : EngineFixture {
  std::string typed;

  // The accumulated text holds `prev` as its last clause (after `before`, when given), the last
  // commit is that clause, and `reading` is typed after it.
  void Lay(const Carried& prev, const std::string& reading, const Carried* before = nullptr) {
    typed = SetReading(reading);
    ctx->nStepType = 1;
    ctx->convMode = 0;
    ctx->nBunsetsu = ctx->nFocus = 0;
    ctx->nAutoShift = 0;
    ctx->optJoshiRecover = 0;
    ctx->nStepYomiLen = ctx->nYomiLen;
    ASSERT_EQ(engine->nResetHenkan(0), 1);
    ctx->nAccBunsetsu = 0;
    ctx->nAccYomiLen = ctx->nAccHyokiLen = 0;
    ctx->awAccYomiEnd[0] = ctx->awAccHyokiEnd[0] = 0;
    if (before) Append(*before);
    Append(prev);
    // the last commit was the carried clause alone
    const std::string y = Yomi(prev.yomi);
    std::memcpy(ctx->abResultYomi, y.data(), y.size());
    ctx->awResultYomiEnd[0] = 0;
    ctx->awResultYomiEnd[1] = int16_t(y.size());
    int units = 0;
    while (prev.hyoki[units]) ctx->wResultHyoki[units] = prev.hyoki[units], ++units;
    ctx->awResultHyokiEnd[0] = 0;
    ctx->awResultHyokiEnd[1] = int16_t(units * 2);
    ctx->aResultBunsetsu[0] = ctx->aAccBunsetsu[ctx->nAccBunsetsu - 1];
    ctx->nResultBunsetsu = 1;
    ctx->histClauseState = 1;
    ctx->fJoinAllowed = 1;
    EngineProbe::RefreshPointers(*engine);
    engine->yomiLimit = int16_t(typed.size());
  }

  void Append(const Carried& c) {
    const std::string y = Yomi(c.yomi);
    const int n = ctx->nAccBunsetsu;
    const int y0 = ctx->nAccYomiLen;
    std::memcpy(ctx->abAccYomi + y0, y.data(), y.size());
    ctx->nAccYomiLen = int16_t(y0 + y.size());
    ctx->awAccYomiEnd[n + 1] = ctx->nAccYomiLen;
    int units = 0;
    while (c.hyoki[units]) ctx->wAccHyoki[ctx->nAccHyokiLen / 2 + units] = c.hyoki[units], ++units;
    ctx->nAccHyokiLen = int16_t(ctx->nAccHyokiLen + units * 2);
    ctx->awAccHyokiEnd[n + 1] = ctx->nAccHyokiLen;
    BUNSETSUREC& r = ctx->aAccBunsetsu[n];
    r = BUNSETSUREC{};
    r.flags = c.flags;
    r.tailYomiLen = uint8_t(c.tail);
    r.attr.b[7] = c.b7;
    r.attr.b[10] = c.b10;
    ctx->nAccBunsetsu = int16_t(n + 1);
  }

  bool MayJoin() { return EngineProbe::bMayJoin(*engine); }
};

TEST_F(JoinTest, WhichCommittedClausesAreCarried) {
  struct Row {
    const char* what;
    Carried prev;
    const char* typed;
    bool joins;
  } rows[] = {
      {"a noun that takes a particle, then its particle", {}, "ｶﾞ", true},
      {"a word that takes no particle is not continued by one", {"ｷｮｳ", u"今日", 0, 0, 1}, "ｶﾞ", false},
      {"but を always continues the clause before it", {"ｷｮｳ", u"今日", 0, 0, 1}, "ｦ", true},
      {"a clause ended by a full stop is never carried", {"ｷｮｳ｡", u"今日。", 1}, "ｶﾞ", false},
      {"nor one ended by a comma", {"ｷｮｳ､", u"今日、", 1}, "ｶﾞ", false},
      {"a clause with the forced flag is carried whatever comes", {"ｷｮｳ", u"今日", 0, 0x400000, 1}, "ｶﾞ",
       true},
      {"a clause with one of the flags 0x3F000000 is not", {"ｷｮｳ", u"今日", 0, 0x01000000}, "ｶﾞ", false},
      {"a closing bracket taken as typed joins", {")", u")", 0, 0x80000000u}, "ｶﾞ", true},
      {"an opening bracket does not", {"(", u"(", 0, 0x80000000u}, "ｶﾞ", false},
      {"other kana typed as typed do not", {"ｶ", u"か", 0, 0x80000000u}, "ｶﾞ", false},
      {"a small っ continues it", {}, "ｯﾃ", true},
      {"a reading that starts with a voiced mark is no continuation", {}, "ﾞｶﾞ", false},
      {"nor one that starts with a Latin letter", {}, "a", false},
      {"ﾆ after the number prefix 午後 starts a number", {"ｺﾞｺﾞ", u"午後"}, "ﾆｼﾞ", false},
      {"ﾆ after another noun continues it", {"ｺﾞｺﾞ", u"午前"}, "ﾆｼﾞ", true},
      {"a one-kana hiragana clause of this kind is left alone", {"ﾅ", u"な", 0, 0, 1, 0x40}, "ｦ", false},
  };
  for (const Row& r : rows) {
    Lay(r.prev, r.typed);
    EXPECT_EQ(MayJoin(), r.joins) << r.what;
  }
}

TEST_F(JoinTest, NothingIsCarriedIntoAnAnalysisThatCannotTakeIt) {
  const Carried noun;
  struct Row {
    const char* what;
    void (*change)(CHenkanContext&);
  } rows[] = {
      {"joining was refused before", [](CHenkanContext& c) { c.fJoinAllowed = 0; }},
      {"step type 2 analyses the first clause again", [](CHenkanContext& c) { c.nStepType = 2; }},
      {"compound-word mode", [](CHenkanContext& c) { c.convMode = 1; }},
      {"clauses stand before the reading", [](CHenkanContext& c) { c.nBunsetsu = 1; }},
      {"the focus is not at the front", [](CHenkanContext& c) { c.nFocus = 1; }},
      {"an automatic shift is pending", [](CHenkanContext& c) { c.nAutoShift = 1; }},
      {"no committed clause is known", [](CHenkanContext& c) { c.histClauseState = 0; }},
      {"the new reading's first byte is marked", [](CHenkanContext& c) { c.pYomiAttr[0] |= 0x10; }},
  };
  for (const Row& r : rows) {
    Lay(noun, "ｶﾞ");
    ASSERT_TRUE(MayJoin()) << r.what;
    r.change(*ctx);
    EngineProbe::RefreshPointers(*engine);
    EXPECT_FALSE(MayJoin()) << r.what;
  }
  Lay(noun, "ｶﾞ");
  engine->yomiLimit = 0;
  EXPECT_FALSE(MayJoin()) << "nothing typed";
}

TEST_F(JoinTest, ALongerCarriedClauseThanTheLastCommitIsNotCarried) {
  // the accumulated clause reads more than the last commit's last clause: the user took the
  // commit apart, so the accumulated clause is not what was just committed
  Lay(Carried{}, "ｶﾞ");
  ctx->awResultYomiEnd[1] = 2;
  EXPECT_FALSE(MayJoin());
  ctx->optJoshiRecover = 2;
  EXPECT_TRUE(MayJoin()) << "particle recovery 2 carries it all the same";
  // without the continuation test when particle recovery is on
  Lay(Carried{"ｷｮｳ", u"今日", 0, 0, 1}, "ｶﾞ");
  ctx->optJoshiRecover = 1;
  EXPECT_TRUE(MayJoin());
}

TEST_F(JoinTest, TheCarriedReadingGoesInFrontAndComesOffAgain) {
  const Carried before{"ｱｼﾀ", u"明日"};
  Lay(Carried{"ｶﾞｯｺｳﾆ", u"学校に", 1}, "ｲｸ", &before);
  ctx->optJoshiRecover = 1;  // a clause with its particle is carried too
  ctx->histClauseKind = 7;
  ASSERT_TRUE(EngineProbe::bPrepareJoin(*engine));
  EXPECT_EQ(ctx->nJoinYomi, 6);
  EXPECT_EQ(ctx->nJoinHeadYomi, 5) << "the carried clause's head, without its particle";
  EXPECT_EQ(engine->yomiLimit, 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine->pYomi), 8), Yomi("ｶﾞｯｺｳﾆｲｸ"));
  EXPECT_EQ(ctx->savedHistState, 1) << "the left context before the join is kept";
  EngineProbe::UndoJoin(*engine);
  EXPECT_EQ(engine->yomiLimit, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine->pYomi), 2), Yomi("ｲｸ"));
  EXPECT_EQ(ctx->histClauseState, 1);
  EXPECT_EQ(ctx->histClauseKind, 7) << "the left context comes back";
  EXPECT_EQ(ctx->savedHistState, 0);
}

TEST_F(JoinTest, TheReadingLimitsRefuseTheJoin) {
  struct Row {
    const char* what;
    int carried;  // reading bytes of the carried clause
    int typed;
    bool joins;
  } rows[] = {
      {"a clause of 59 bytes is carried", 59, 10, true},
      {"one of 60 bytes never", 60, 10, false},
      {"the reading would reach 200 bytes", 50, 150, false},
      {"just below 200", 50, 149, true},
  };
  for (const Row& r : rows) {
    std::string prev;
    for (int i = 0; i < r.carried; ++i) prev += "ｱ";
    std::string now = "ｶ";
    for (int i = 1; i < r.typed; ++i) now += "ｲ";
    const std::string prevYomi = prev;
    Carried c;
    c.yomi = prevYomi.c_str();
    c.hyoki = u"亜";
    Lay(c, now);
    EXPECT_EQ(EngineProbe::bPrepareJoin(*engine), r.joins) << r.what;
    EXPECT_EQ(ctx->nJoinYomi, r.joins ? r.carried : 0) << r.what;
  }
}

}  // namespace
}  // namespace ovra::core::testing
