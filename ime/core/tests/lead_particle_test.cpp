// A reading converted right after text typed before it may begin with a particle: which
// readings count as such a particle, and when the first clause is taken as one.
#include <gtest/gtest.h>

#include <string>

#include "ime/core/tests/engine_fixture.h"
#include "ime/core/tests/engine_probe.h"

namespace ovra::core::testing {
namespace {

const uint8_t* B(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(LeadParticleTest, TheParticleAClauseConsistsOf) {
  struct Row {
    const char* what;
    const char* clause;
    int core;  // the listed particle's length, 0 when it is none
  } rows[] = {
      {"a particle", "ﾊ", 1},
      {"a chain of particles", "ｶﾗﾊ", 3},
      {"with the comma it takes along", "ｶﾗﾊ､", 3},
      {"a compound in て with は after it", "ﾆﾀｲｼﾃﾊ", 5},
      {"the shortest compound in て with は", "ﾆﾃﾊ", 2},
      {"a compound in て with も after it", "ﾄｼﾃﾓ", 3},
      {"は after anything else is no particle", "ﾆﾀｲｼﾊ", 0},
      {"a comma alone", "､", 0},
      {"a word", "ﾊﾅ", 0},
  };
  for (const Row& r : rows) {
    const std::string y = Yomi(r.clause);
    EXPECT_EQ(EngineProbe::nLeadParticleCore(B(y), int(y.size())), r.core) << r.what;
  }
}

TEST(LeadParticleTest, TheParticleAReadingBeginsWith) {
  struct Row {
    const char* what;
    const char* reading;
    int prefix;
  } rows[] = {
      {"the longest listed particle", "ｶﾗﾊﾅﾆｶ", 3},
      {"a voiced mark belongs to the kana before it", "ﾄﾞｳｼﾃ", 0},
      {"so does a small kana", "ﾆｭｳｶﾞｸ", 0},
      {"and a long mark", "ﾃﾞｰﾀ", 0},
      {"は after a compound in て goes with it", "ﾆﾀｲｼﾃﾊﾅｲ", 6},
      {"but not when a voiced mark follows it", "ﾆﾀｲｼﾃﾊﾞｶﾘ", 5},
      {"nothing listed", "ｱｲｳ", 0},
  };
  for (const Row& r : rows) {
    const std::string y = Yomi(r.reading);
    EXPECT_EQ(CHenkanEngine::nLeadParticlePrefix(B(y), int(y.size())), r.prefix) << r.what;
  }
}

struct LeadClauseTest : EngineFixture {
  SEGREC seg{};

  // The first clause of `reading` is its first n bytes.
  void Lay(const char* reading, int n) {
    const std::string y = SetReading(reading);
    ctx->nStepYomiLen = ctx->nYomiLen;
    ASSERT_EQ(engine->nResetHenkan(0), 1);
    EngineProbe::RefreshPointers(*engine);
    engine->yomiLimit = int16_t(y.size());
    engine->nLeftPos = 0;
    ctx->histClauseState = ctx->editClauseState = 0;
    ctx->nBunsetsu = ctx->nFocus = 0;
    ctx->heldPos = 0;
    seg = SEGREC{};
    seg.b[sg::kUsed] = kEntryAwaitAttached;
    seg.b[sg::kLen] = seg.b[sg::kHead] = seg.b[sg::kPart] = uint8_t(n);
    seg.A(10) = 0x80;
  }
  bool Lead() { return EngineProbe::bLeadParticleClause(*engine, seg); }
};

TEST_F(LeadClauseTest, WhenTheFirstClauseIsTheParticle) {
  Lay("ﾊｲｲ", 1);
  EXPECT_TRUE(Lead()) << "a particle before the rest of the reading";
  Lay("ﾊﾅｶﾞ", 2);
  EXPECT_FALSE(Lead()) << "a word";
  Lay("ﾊ", 1);
  EXPECT_FALSE(Lead()) << "a whole reading that reads like a particle is the word";
  ctx->heldPos = 1;
  EXPECT_TRUE(Lead()) << "unless the conversion holds it as the particle";
  struct Row {
    const char* what;
    void (*change)(CHenkanContext&);
  } rows[] = {
      {"a committed clause stands before the reading", [](CHenkanContext& c) { c.histClauseState = 1; }},
      {"the clause before the re-conversion stands before it", [](CHenkanContext& c) { c.editClauseState = 1; }},
      {"clauses stand before it", [](CHenkanContext& c) { c.nBunsetsu = 1; }},
      {"the focus is further on", [](CHenkanContext& c) { c.nFocus = 1; }},
      {"a carried reading stands before it", [](CHenkanContext& c) { c.nJoinYomi = 2; }},
  };
  for (const Row& r : rows) {
    Lay("ﾊｲｲ", 1);
    r.change(*ctx);
    EXPECT_FALSE(Lead()) << r.what;
  }
  // a committed clause of the second kind (a number or symbol) is no text of its own
  Lay("ﾊｲｲ", 1);
  ctx->histClauseState = 2;
  EXPECT_TRUE(Lead());
  // a number before a counter or suffix stays one
  Lay("ﾆﾊﾞﾝﾒ", 1);
  seg.A(10) = 0x20;
  engine->segFirst[0].A(10) = 0x08;
  EXPECT_FALSE(Lead());
  engine->segFirst[0].A(10) = 0x80;
  EXPECT_TRUE(Lead());
}

}  // namespace
}  // namespace ovra::core::testing
