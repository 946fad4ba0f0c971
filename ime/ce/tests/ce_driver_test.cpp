// The conversion driver and the worker thread of the engine instance: the step loop and its
// limits, taking clauses within the composition limits, the typo result block, the committed
// history reply, and the worker: started only when switched on, synchronised before the
// context is used, stopped before the instance goes, replaced after a step that ran too long.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/tests/ce_instance_support.h"
#include "ime/core/core_alloc.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/hist_ring_writer.h"
#include "ime/core/typo_records.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "platform/utf.h"

namespace ovra::ce {
namespace {

using cetest::Cmd;
using cetest::DicSetFixture;

// An instance whose analysis step can be slowed down or replaced.
class TestInstance : public CCeInstance {
 public:
  // The worker calls the step below: it must end before this object's members go.
  ~TestInstance() override { CeCloseWorker(); }
  int nAnalysisStep() override {
    ++entered;
    if (delayMs) platform::SleepMs(delayMs);
    // A step that does not return until the test lets it (at most a few seconds, so that a
    // command that waits for it fails the test instead of hanging it).
    for (int i = 0; held && i < 5000; ++i) platform::SleepMs(1);
    ++steps;
    if (stepFlags >= 0) {
      pContext->nStepHyokiLen = 0;
      return stepFlags;
    }
    return CCeInstance::nAnalysisStep();
  }
  std::atomic<uint32_t> delayMs{0};
  std::atomic<int> steps{0};
  std::atomic<int> entered{0};
  std::atomic<bool> held{false};
  int stepFlags = -1;  // >= 0: the step only answers these flags
};

std::unique_ptr<TestInstance> OpenTest(const cetest::OpenBlock& block) {
  auto ce = std::make_unique<TestInstance>();
  if (!ce->bInit(block.b)) return nullptr;
  return ce;
}

// The reading typed as romaji, as the typing leaves it: pending keys turned into reading.
void TypeReading(CCeInstance& e, const char* romaji) {
  e.CeResetConversion();
  e.ceState = kStateCompose;
  e.ceSubState = 1;
  e.pEngine->nResetHenkan(0);
  for (const char* p = romaji; *p; ++p) {
    e.abPendKeys[e.nPendLen] = uint8_t(*p);
    e.abPendAttr[e.nPendLen] = e.pContext->optInputCharKind;
    e.abPendAttr2[e.nPendLen] = 0;
    ++e.nPendLen;
  }
  e.FlushPending();
}

std::string Live(const CCeInstance& e) {
  const CHenkanContext& c = *e.pContext;
  return platform::Utf16ToUtf8(std::u16string(c.pHyoki, size_t(c.nHyokiLen / 2)));
}

// The step loop and taking clauses ----------------------------------------------------------------

TEST(ConversionDriverTest, TheLoopEndsAfterAHundredStepsWithoutAnEnd) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyou");
  ce->stepFlags = 0;  // never a clause, never the end
  ce->ConvertAll();
  EXPECT_EQ(ce->steps, 100);
}

TEST(ConversionDriverTest, ClausesAreTakenWithinTheCompositionLimits) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  CHenkanContext& c = *ce->pContext;
  TypeReading(*ce, "kyou");
  ce->ceSubState = 2;
  auto stepClause = [&](int units) {
    for (int i = 0; i < units; ++i) c.wStepHyoki[i] = u'漢';
    c.nStepHyokiLen = int16_t(2 * units);
    c.stepFlags = 0x10;
    c.stepAnnoKind = 0;
    c.nStepPos = c.nYomiLen;
  };
  // A clause that would pass 200 written bytes is cut and becomes plain text.
  c.nBunsetsu = 1;
  c.pYomiEnd[0] = 0, c.pYomiEnd[1] = 1;
  c.nHyokiLen = 190;
  c.pHyokiEnd[0] = 0, c.pHyokiEnd[1] = 190;
  stepClause(10);
  ce->TakeStepOutput();
  ASSERT_EQ(c.nBunsetsu, 2);
  EXPECT_EQ(c.nHyokiLen, 200);
  EXPECT_EQ(c.pBunsetsu[1].headHyokiLen, 10);
  const uint32_t flags = c.pBunsetsu[1].flags;  // packed record: read by value
  EXPECT_EQ(flags, 0x84000000u);
  // With 200 bytes used nothing more is taken.
  stepClause(1);
  ce->TakeStepOutput();
  EXPECT_EQ(c.nBunsetsu, 2);
  // The composition holds at most 100 clauses (fixed and live).
  c.nBunsetsu = 99;
  c.nHyokiLen = 0;
  for (int k = 0; k <= 100; ++k) c.pHyokiEnd[k] = 0, c.pYomiEnd[k] = 0;
  stepClause(1);
  ce->TakeStepOutput();
  EXPECT_EQ(c.nBunsetsu, 100);
  stepClause(1);
  ce->TakeStepOutput();
  EXPECT_EQ(c.nBunsetsu, 100);
  EXPECT_EQ(c.nHyokiLen, 2);
}

TEST(ConversionDriverTest, TheTypoResultBlock) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  CHenkanContext& c = *ce->pContext;
  TypeReading(*ce, "gakkouniiku");
  ce->ceSubState = 2;
  auto* block = static_cast<core::TYPORESULT*>(core::CoreAlloc(sizeof(core::TYPORESULT)));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0, sizeof(*block));
  c.pTypoResult = block;
  // Count -1: nothing changes but the result counts as seen.
  block->count = -1;
  ce->fTypoApplied = 0;
  ce->ApplyTypoResult();
  EXPECT_EQ(ce->fTypoApplied, 1);
  EXPECT_EQ(c.nBunsetsu, 0);
  // A block whose boundaries leave the composition is not installed.
  block->count = 1;
  block->hyokiLen = 4;
  block->yomiStart[1] = int16_t(c.nYomiLen + 5);
  block->hyokiStart[1] = 4;
  ce->fTypoApplied = 0;
  ce->ApplyTypoResult();
  EXPECT_EQ(ce->fTypoApplied, 0);
  EXPECT_EQ(c.nBunsetsu, 0);
  // A good one replaces the live clauses.
  block->yomiStart[1] = c.nYomiLen;
  block->hyoki[0] = 0x66, block->hyoki[1] = 0x5B;  // 学
  block->hyoki[2] = 0x21, block->hyoki[3] = 0x68;  // 校
  ce->ApplyTypoResult();
  EXPECT_EQ(ce->fTypoApplied, 1);
  EXPECT_EQ(c.nBunsetsu, 1);
  EXPECT_EQ(Live(*ce), "学校");
  c.pTypoResult = nullptr;
  core::CoreFree(block);
}

// Romaji typed key by key, each key's finished units going into the reading, with a typing-time
// step after each as the look-ahead runs it when lookahead is set.
void TypeKeyByKey(CCeInstance& e, const char* romaji, bool lookahead) {
  Cmd(e, CECMD_RESET_INPUT, 0);
  e.optLookahead = lookahead ? 1 : 0;
  for (const char* k = romaji; *k; ++k) {
    CECMDPARAM p = {};
    p.wKeyCode = uint8_t(*k);
    e.CeCommand(CECMD_KEY, &p);
  }
  CECMDPARAM p = {};
  p.wKeyCode = 0x20;
  e.CeCommand(CECMD_KEY, &p);
}

TEST(ConversionDriverTest, TypingTimeStepsDoNotChangeTheConversion) {
  DicSetFixture dics;
  for (const bool worker : {false, true}) {
    auto ce = OpenTest(dics.Block(worker));
    ASSERT_TRUE(ce);
    Cmd(*ce, CECMD_OPEN, 0);
    for (const char* r : {"hosutomeiwotokuteidekimasenn", "akuthibukadouka", "gakkouniiku"}) {
      TypeKeyByKey(*ce, r, false);
      const std::string whole = Live(*ce);
      TypeKeyByKey(*ce, r, true);
      EXPECT_EQ(Live(*ce), whole) << r << (worker ? " (worker)" : "");
    }
  }
}

// The committed-history reply ---------------------------------------------------------------------

TEST(HistoryReplyTest, CompletionAsksForTheHistoryAndTakesItsText) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyou");
  ce->resultKind = 0;
  ce->KfHistoryCompletion(158);
  EXPECT_EQ(ce->resultKind, kResultHistory);
  EXPECT_EQ(ce->histRequestKind, 1);
  core::testing::HistRingWriter ring;
  ASSERT_TRUE(ring.Add(core::testing::MakeHistRec("ｷｮｳﾊｲｲﾃﾝｷ", "今日はいい天気", core::kHistNewSource, -1, -1, 0, 0x80)));
  // A block of another version makes the whole reply unusable.
  core::testing::HistRingWriter bad;
  bad.Block()->version = 2;
  CECMDPARAM p = {};
  p.pBuf[0] = ring.Block();
  p.pBuf[1] = bad.Block();
  ce->CeCommand(CECMD_HISTORY_REPLY, &p);
  EXPECT_EQ(ce->fHistReady, 0);
  EXPECT_EQ(ce->histRequestKind, 0);
  EXPECT_EQ(ce->ceSubState, 1);
  // One block alone serves: the completion becomes the composition.
  ce->KfHistoryCompletion(158);
  p = {};
  p.pBuf[0] = ring.Block();
  ce->CeCommand(CECMD_HISTORY_REPLY, &p);
  EXPECT_EQ(ce->fHistReady, 1);
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_EQ(Live(*ce), "今日はいい天気");
  // A reply nobody waits for changes nothing.
  ce->histRequestKind = 0;
  const int16_t sub = ce->ceSubState;
  ce->CeCommand(CECMD_HISTORY_REPLY, &p);
  EXPECT_EQ(ce->ceSubState, sub);
}

TEST(HistoryReplyTest, ACommittedCompletionIsReportedAsOneClauseNotFromTheHistory) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  core::testing::HistRingWriter ring;
  ASSERT_TRUE(ring.Add(core::testing::MakeHistRec("ｷｮｳﾊｲｲﾃﾝｷ", "今日はいい天気", core::kHistNewSource, -1, -1, 0, 0x80)));
  TypeReading(*ce, "kyou");
  ce->KfHistoryCompletion(158);
  CECMDPARAM p = {};
  p.pBuf[0] = ring.Block();
  ce->CeCommand(CECMD_HISTORY_REPLY, &p);
  ASSERT_EQ(Live(*ce), "今日はいい天気");
  ASSERT_EQ(ce->pContext->nBunsetsu, 1);
  ASSERT_TRUE(ce->pContext->pBunsetsu[0].flags & kHistCompletion);
  ce->CommitAll();
  const CHenkanContext& c = *ce->pContext;
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(c.wResultHyoki, size_t(c.nResultHyokiLen / 2))), "今日はいい天気");
  EXPECT_EQ(c.nResultBunsetsu, 1);
  EXPECT_EQ(ce->nResultClauses, 1);
  EXPECT_FALSE(c.aResultBunsetsu[0].flags & kHistCompletion);
  EXPECT_EQ(ce->histCompletionWord, 3) << "the finder goes on from the committed text";
}

TEST(HistoryReplyTest, TheSecondConversionWaitsForTheHistoryAndListsIt) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyou");
  ce->KfConvertNext(8);
  ASSERT_EQ(ce->ceSubState, 2);
  ce->resultKind = 0;
  ce->KfConvertNext(8);
  EXPECT_EQ(ce->resultKind, kResultHistory) << "the candidates wait for the history";
  EXPECT_EQ(ce->nCandCount, 0);
  core::testing::HistRingWriter ring;
  ASSERT_TRUE(ring.Add(core::testing::MakeHistRec("ｷｮｳ", "ＫＹＯ", core::kHistNewSource, -1, -1, 0, 0x80)));
  CECMDPARAM p = {};
  p.pBuf[0] = ring.Block();
  ce->CeCommand(CECMD_HISTORY_REPLY, &p);
  ASSERT_GT(ce->nCandCount, 2);
  EXPECT_EQ(ce->fHistAdded, 1);
  bool found = false;
  for (int i = 0; i < ce->nCandCount; ++i) {
    char16_t t[104];
    const int n = ce->nGetCandText(0, i, t);
    found |= platform::Utf16ToUtf8(std::u16string(t, size_t(n))) == "ＫＹＯ";
  }
  EXPECT_TRUE(found) << "the history's form is among the candidates";
  EXPECT_EQ(ce->nCandIndex, 1) << "and the step went on";
}

// The worker thread -------------------------------------------------------------------------------

TEST(WorkerTest, NoThreadWithTheOptionOff) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(false));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyouhaiitenki");
  ce->StepInBackground();
  ce->StepInBackground();
  EXPECT_EQ(ce->workerStarts, 0u);
  EXPECT_FALSE(ce->hWorker->IsStarted());
  EXPECT_EQ(ce->steps, 2) << "the steps ran here";
}

TEST(WorkerTest, AStepOnTheWorkerIsDoneBeforeTheContextIsUsed) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(true));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  ASSERT_EQ(ce->fUseThread, 1u);
  TypeReading(*ce, "kyouhaiitenki");
  ce->delayMs = 30;
  ce->CeHoldWorker();  // as a command does
  ce->StepInBackground();
  EXPECT_EQ(ce->workerStarts, 1u);
  EXPECT_EQ(ce->steps, 0) << "the worker waits for the command to end";
  ce->CeReleaseWorker();
  // The next command waits for the step the worker took up, or runs the one still pending.
  ce->CeHoldWorker();
  ce->CeSyncWorker();
  EXPECT_EQ(ce->steps, 1);
  const int clauses = ce->pContext->nBunsetsu;
  ce->CeReleaseWorker();
  platform::SleepMs(60);
  EXPECT_EQ(ce->steps, 1) << "a synchronised request does not run twice";
  EXPECT_EQ(ce->pContext->nBunsetsu, clauses);
}

TEST(WorkerTest, ClosingWhileAStepRunsIsSafe) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(true));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyouhaiitenki");
  ce->delayMs = 100;
  ce->StepInBackground();
  for (int i = 0; i < 200 && ce->steps == 0 && !ce->hWorker->IsStarted(); ++i) platform::SleepMs(1);
  platform::SleepMs(20);  // the step is running now
  ce.reset();             // the destructor waits for it before anything goes
  SUCCEED();
}

// Waits until the worker is inside its step.
void AwaitStep(TestInstance& ce) {
  for (int i = 0; i < 5000 && ce.entered == 0; ++i) platform::SleepMs(1);
  ASSERT_EQ(ce.entered, 1);
}

TEST(WorkerTest, AStepPastTheLimitFailsTheCommandsUntilItEndsAndItsWorkerIsReplaced) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(true));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyouhaiitenki");
  ce->workerWaitMs = 30;
  ce->held = true;
  ce->StepInBackground();
  AwaitStep(*ce);
  // The command gives up after the limit, while the step is still running, and touches nothing.
  CECMDPARAM p = {};
  EXPECT_EQ(OVRAcmmu(CECMD_REDRAW, ce.get(), &p), 0);
  EXPECT_EQ(ce->steps, 0) << "the command did not wait for the step";
  EXPECT_EQ(p.fFilled, 0);
  // A later command fails at once; the worker is not replaced while its step runs.
  EXPECT_FALSE(ce->CeCommand(CECMD_REDRAW, &p));
  ce->StepInBackground();  // as a key would, were the command to run
  EXPECT_EQ(ce->workerStarts, 1u);
  // Once the step is done, the next command runs and joins the old worker.
  ce->held = false;
  for (int i = 0; i < 5000 && ce->steps == 0; ++i) platform::SleepMs(1);
  ASSERT_EQ(ce->steps, 1);
  bool ran = false;
  for (int i = 0; i < 500 && !ran; ++i) {
    ran = ce->CeCommand(CECMD_REDRAW, &p);
    if (!ran) platform::SleepMs(1);
  }
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ce->hWorker->IsStarted()) << "the old worker was joined";
  ce->StepInBackground();
  EXPECT_EQ(ce->workerStarts, 2u);
  ce->CeHoldWorker();
  ce->CeSyncWorker();
  ce->CeReleaseWorker();
  EXPECT_EQ(ce->steps, 2) << "the next step ran";
}

TEST(WorkerTest, ClosingAnInstanceWhoseStepNeverEndsDoesNotWaitForIt) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(true));
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  TypeReading(*ce, "kyouhaiitenki");
  ce->workerWaitMs = 30;
  ce->held = true;
  ce->StepInBackground();
  AwaitStep(*ce);
  TestInstance* raw = ce.release();
  // The instance is left allocated for the worker, which still uses it.
  EXPECT_EQ(OVRAclose(raw), 0);
  EXPECT_EQ(raw->steps, 0) << "closing did not wait for the step";
  ASSERT_TRUE(raw->hWorker && raw->hWorker->IsStarted());
  // Once the step is done the worker ends, and the instance can go.
  raw->held = false;
  bool closed = false;
  for (int i = 0; i < 5000 && !closed; ++i) {
    closed = raw->CeCloseWorker();
    if (!closed) platform::SleepMs(1);
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(raw->steps, 1);
  delete raw;
}

TEST(WorkerTest, RecheckKeepsTheWorkerWhereThreadsWork) {
  DicSetFixture dics;
  auto ce = OpenTest(dics.Block(true));
  ASSERT_TRUE(ce);
  CECMDPARAM p = {};
  p.nValue = 5;
  ce->CeCommand(CECMD_RECHECK_THREAD, &p);
  EXPECT_EQ(p.nValue, 5) << "+256 is left as it was";
  EXPECT_EQ(ce->fUseThread, 1u);
  EXPECT_EQ(CeThreadsUsable(), 1);
}

}  // namespace
}  // namespace ovra::ce
