// Converting through the engine instance with the built system dictionary: the conversion
// driver, converting and stepping through candidates, the candidate list and its window, the
// focus clause, the candidate and clause commands, registration and deletion of words and what
// learning makes of a choice. Each test runs with the worker thread off and on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/ce/ce_instance.h"
#include "ime/ce/tests/ce_test_support.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "platform/utf.h"

namespace ovra::ce {
namespace {

using cetest::Cmd;
using cetest::DicSetFixture;
using cetest::Open;
using cetest::Query;

std::string U8(const char16_t* s, int units) { return platform::Utf16ToUtf8(std::u16string(s, size_t(units))); }

class ConversionTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ce = Open(dics.Block(GetParam()));
    ASSERT_TRUE(ce);
    Cmd(*ce, CECMD_OPEN, 0);
    ASSERT_EQ(ce->ceState, kStateInput);
  }

  CHenkanContext& C() { return *ce->pContext; }

  // Romaji typed into the composition as the typing does it: pending keys, then reading.
  void Type(const char* romaji) {
    CCeInstance& e = *ce;
    if (e.ceState == kStateInput) {
      e.CeResetConversion();
      e.ceState = kStateCompose;
      e.ceSubState = 1;
      e.pEngine->nResetHenkan(0);
    }
    for (const char* p = romaji; *p; ++p) {
      e.abPendKeys[e.nPendLen] = uint8_t(*p);
      e.abPendAttr[e.nPendLen] = e.pContext->optInputCharKind;
      e.abPendAttr2[e.nPendLen] = 0;
      ++e.nPendLen;
    }
    e.FlushPending();
    e.CeBuildComposition();
  }

  // A key function of the conversion side with the end step every key function shares; a
  // committed-history request is answered the way a host without history answers it.
  int Key(int func) {
    CCeInstance& e = *ce;
    e.resultKind = 0;
    const CCeInstance::KeyHandler h = CCeInstance::ConversionKeyHandler(func);
    EXPECT_NE(h, nullptr) << func;
    if (!h) return -1;
    (e.*h)(func);
    const int result = e.resultKind;
    if (e.ceState == kStateInput || e.ceState == kStateCompose) e.ceState = e.ceSubState ? kStateCompose : kStateInput;
    if (result == kResultHistory) Cmd(e, CECMD_HISTORY_REPLY, 0);
    return result;
  }

  std::string Composition() { return U8(ce->wComp, ce->nCompBytes / 2); }

  std::string Clause(int i) {
    const CHenkanContext& c = C();
    const int h0 = c.pHyokiEnd[i] / 2, h1 = c.pHyokiEnd[i + 1] / 2;
    return U8(c.pHyoki + h0, h1 - h0);
  }

  std::string Candidate(int i) {
    char16_t t[104];
    const int n = ce->nGetCandText(0, i, t);
    return U8(t, n);
  }

  DicSetFixture dics;
  std::unique_ptr<CCeInstance> ce;
};

TEST_P(ConversionTest, TheOpenBlockOpensItsDictionarySet) {
  EXPECT_EQ(Query(*ce, CECMD_IS_DICSET_OPEN, 0), 1);
  EXPECT_EQ(Query(*ce, CECMD_IS_DICSET_OPEN, 3), 0) << "a closed slot answers 0, not -1";
  EXPECT_EQ(Query(*ce, CECMD_GET_CUR_DICSET), 0);
  EXPECT_EQ(ce->fUseThread, GetParam() ? 1u : 0u);
}

TEST_P(ConversionTest, SpaceConvertsAndStepsToTheNextCandidate) {
  Type("kyou");
  EXPECT_EQ(Composition(), "きょう");
  Key(8);
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_EQ(Composition(), "今日");
  Key(8);
  EXPECT_GT(ce->nCandCount, 2);
  EXPECT_EQ(ce->nCandIndex, 1);
  EXPECT_NE(Composition(), "今日");
  EXPECT_EQ(Composition(), Candidate(1));
}

INSTANTIATE_TEST_SUITE_P(Worker, ConversionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Thread" : "Direct"; });

}  // namespace
}  // namespace ovra::ce
