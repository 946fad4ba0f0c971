#include "tools/dicutil/pages/frame/ut_frame.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/system.h"
#include "platform/thread.h"

namespace ovra::dicutil {
namespace {

// A progress dialog without a window: records the reports and what the operation shows, and
// answers the button as the dialog does.
class FakeView : public CUtProgressView {
 public:
  explicit FakeView(CUtThreadedOp* op) : op_(op) {}
  int nStart() override { return 1; }
  bool bCancel() override { return op_->bCancel(); }
  int nRunModal() override { return 0; }
  int nShowMessage(const CDualString& text, int type, int) override {
    CDualString copy = text;
    messages.push_back(copy.GetWide());
    types.push_back(type);
    return 0;
  }
  void Beep() override { ++beeps; }
  void OnState(int state, intptr_t) override {
    {
      std::lock_guard<std::mutex> lock(m_);
      states.push_back(state);
    }
    if (state == op_->nFinishedState()) button = u"閉じる";
    op_->OnProgress(this);
    if (state >= op_->nFinishedState()) done.Set();
  }
  void SetItemText(int id, const CDualString& text) override {
    CDualString copy = text;
    if (id == kUtProgStatus) status = copy.GetWide();
  }
  void SetItemTextFit(int, const CDualString&) override {}
  void SetCount(int, int64_t count) override { lastCount = count; }
  void SetPercent(int percent) override { percents.push_back(percent); }
  void ShowDetail(int show) override { detail = show; }
  void SetWord(const CDualString&, const CDualString&, const CDualString&,
               const CUtWordEntry*) override {}

  std::vector<int> States() {
    std::lock_guard<std::mutex> lock(m_);
    return states;
  }

  std::vector<int> states;
  std::vector<std::u16string> messages;
  std::vector<int> types;
  std::vector<int> percents;
  std::u16string status;
  std::u16string button = u"中止";
  int64_t lastCount = -1;
  int beeps = 0;
  int detail = -1;
  platform::SyncEvent done{true, false};

 private:
  CUtThreadedOp* op_;
  std::mutex m_;
};

// A job of working states 0, 1, 2, 1, 2 and its finished step; it presses the dialog's button
// while running the step of stopIn, and reports its percent as 20 per step.
class ScriptOp : public CUtThreadedOp {
 public:
  explicit ScriptOp(int finished = kUtJobFinished) : finished_(finished) { ResetRun(0); }
  int nJobKind() const override { return UTJOB_WORDOUTPUT; }
  int nFinishedState() const override { return finished_; }
  void Reset(int detail = 0) { ResetRun(detail); }
  void OnProgress(CUtProgressView* view) override {
    const int state = nCurrentState();
    shown.push_back(state);
    if (bTakePercentChange()) view->SetPercent(nPercent());
    if (state >= nFinishedState()) {
      view->SetItemText(kUtProgStatus, CDualString(bCompleted() ? u"終了" : u"中止しました"));
      if (nGetErrorId() != 0) {
        view->Beep();
        view->nShowMessage(CDualString(u"ﾒﾓﾘ不足のため実行できません"), 1, 0);
      }
    }
  }

  std::vector<int> steps;
  std::vector<int> shown;
  int stopIn = -1;
  CUtProgressView* view = nullptr;
  std::vector<bool> answers;

 protected:
  void RunStep(int, int state) override {
    steps.push_back(state);
    if (state == stopIn && view != nullptr) answers.push_back(view->bCancel());
    if (state >= nFinishedState()) {
      m_bFinished = 1;
      return;
    }
    SetPercentValue(static_cast<int>(steps.size()) * 20);
    if (steps.size() >= 5) {
      m_bCompleted = 1;
      m_nNextState = nFinishedState();
    } else {
      m_nNextState = state == 2 ? 1 : state + 1;
    }
  }

 private:
  int finished_;
};

class FailingRunner : public CUtJobRunner {
 public:
  bool bRun(CUtThreadedOp*, int, CUtProgressSink*) override { return false; }
};

TEST(UtFrameTest, InlineRunnerReportsEveryStateInOrder) {
  for (int finished : {3, 4}) {
    ScriptOp op(finished);
    CUtInlineJobRunner inline_runner;
    op.SetJobRunner(&inline_runner);
    FakeView view(&op);
    ASSERT_TRUE(op.bStart(&view));
    const std::vector<int> expected{0, 1, 2, 1, 2, finished};
    EXPECT_EQ(op.steps, expected);
    EXPECT_EQ(view.States(), expected);
    EXPECT_EQ(op.shown, expected);  // OnProgress sees the state just reported
    EXPECT_EQ(view.percents, (std::vector<int>{20, 40, 60, 80, 100}));
    EXPECT_EQ(view.status, u"終了");
    EXPECT_EQ(view.button, u"閉じる");
    EXPECT_TRUE(op.bFinished());
    EXPECT_TRUE(op.bCompleted());
    EXPECT_TRUE(op.bCancel());  // finished: the button closes, no stop is asked
    EXPECT_FALSE(op.bCancelRequested());
  }
}

TEST(UtFrameTest, AStopEndsWithOneFinishedStep) {
  // The button pressed during the step of each working state, the first one included: the
  // next loop turn goes to the finished state, whose step runs once.
  struct Case {
    int stopIn;
    std::vector<int> states;
  };
  const Case cases[] = {{0, {0, 3}}, {1, {0, 1, 3}}, {2, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    ScriptOp op;
    CUtInlineJobRunner inline_runner;
    op.SetJobRunner(&inline_runner);
    FakeView view(&op);
    op.stopIn = c.stopIn;
    op.view = &view;
    ASSERT_TRUE(op.bStart(&view));
    EXPECT_EQ(op.answers, std::vector<bool>{false}) << c.stopIn;  // the dialog stays open
    EXPECT_EQ(view.States(), c.states) << c.stopIn;
    EXPECT_EQ(view.status, u"中止しました") << c.stopIn;
    EXPECT_EQ(view.button, u"閉じる");
    EXPECT_FALSE(op.bCompleted());
    EXPECT_EQ(op.nGetErrorId(), 0);  // a stop is no failure
    EXPECT_TRUE(op.bCancel());
  }
}

TEST(UtFrameTest, AWorkerThatCannotStartFinishesTheDialogWith38) {
  ScriptOp op;
  FailingRunner failing;
  op.SetJobRunner(&failing);
  FakeView view(&op);
  EXPECT_FALSE(op.bStart(&view));
  EXPECT_EQ(op.nGetErrorId(), kUtMsgNoMemory);
  EXPECT_EQ(op.steps, std::vector<int>{3});  // only the finished step: it closes what is open
  EXPECT_EQ(view.States(), std::vector<int>{3});
  EXPECT_EQ(view.button, u"閉じる");
  EXPECT_EQ(view.status, u"中止しました");
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(view.messages, std::vector<std::u16string>{u"ﾒﾓﾘ不足のため実行できません"});
  EXPECT_TRUE(op.bCancel());  // the button closes the dialog

  // The program-wide runner is the seam the program and the tests share.
  UtSetJobRunner(&failing);
  ScriptOp second;
  FakeView view2(&second);
  EXPECT_FALSE(second.bStart(&view2));
  UtSetJobRunner(nullptr);
  EXPECT_NE(dynamic_cast<CUtThreadJobRunner*>(UtGetJobRunner()), nullptr);
}

// Holds the job inside its finished report until released, as a slow dialog would.
class SlowView : public FakeView {
 public:
  using FakeView::FakeView;
  void OnState(int state, intptr_t argument) override {
    if (state == kUtJobFinished) {
      inFinish.Set();
      release.Wait(platform::kWaitInfinite);
    }
    FakeView::OnState(state, argument);
  }
  platform::SyncEvent inFinish{true, false};
  platform::SyncEvent release{true, false};
};

TEST(UtFrameTest, TheDialogMayGoOnlyAfterTheWorkersLastReport) {
  ScriptOp op;  // the program's runner: a worker thread
  SlowView view(&op);
  ASSERT_TRUE(op.bStart(&view));
  ASSERT_EQ(view.inFinish.Wait(10000), platform::WaitResult::kSignaled);
  // The finished step has run, its report has not returned: closing now would pull the dialog
  // from under the worker.
  EXPECT_TRUE(op.bFinished());
  EXPECT_FALSE(op.bCancel());
  view.release.Set();
  ASSERT_EQ(view.done.Wait(10000), platform::WaitResult::kSignaled);
  for (int i = 0; i < 500 && !op.bReported(); ++i) platform::SleepMs(2);
  EXPECT_TRUE(op.bCancel());
  EXPECT_EQ(view.States(), (std::vector<int>{0, 1, 2, 1, 2, 3}));
}

TEST(UtFrameTest, ToggleFlipsTheDetailAndResetClearsTheRun) {
  ScriptOp op;
  FakeView view(&op);
  op.Reset(1);
  EXPECT_TRUE(op.bDetail());
  op.OnToggleOption(&view);
  EXPECT_EQ(view.detail, 0);
  op.OnToggleOption(&view);
  EXPECT_EQ(view.detail, 1);

  CUtInlineJobRunner inline_runner;
  op.SetJobRunner(&inline_runner);
  op.stopIn = 0;
  op.view = &view;
  op.bStart(&view);
  op.Reset(0);
  EXPECT_FALSE(op.bCancelRequested());
  EXPECT_FALSE(op.bFinished());
  EXPECT_FALSE(op.bReported());
  EXPECT_EQ(op.nPercent(), 0);
  EXPECT_EQ(op.nCurrentState(), 0);
}

TEST(UtProgressDisplayTest, PercentOutsideTheRangeLeavesTheBar) {
  CUtProgressDisplay display;
  EXPECT_EQ(display.nShownPercent(), 0);
  EXPECT_TRUE(display.bSetPercent(40));
  for (int bad : {-1, 101, 1000}) {
    EXPECT_FALSE(display.bSetPercent(bad)) << bad;
    EXPECT_EQ(display.nShownPercent(), 40) << bad;
  }
  EXPECT_TRUE(display.bSetPercent(100));
  EXPECT_TRUE(display.bSetPercent(0));
}

TEST(UtProgressDisplayTest, DetailOffAndOnShowsOnlyTheNextWord) {
  CUtProgressDisplay display;
  using Change = CUtProgressDisplay::DetailChange;
  EXPECT_FALSE(display.bSetWord(u"辞書", nullptr, 0));  // hidden: nothing kept
  EXPECT_EQ(display.ShowDetail(0), Change::kNone);
  EXPECT_EQ(display.ShowDetail(1), Change::kShow);
  EXPECT_EQ(display.ShowDetail(1), Change::kNone);
  const std::u16string comments[] = {u"注釈", u"候補1"};
  EXPECT_TRUE(display.bSetWord(u"単語", comments, 2));
  EXPECT_EQ(display.Word(), u"単語");
  EXPECT_EQ(display.Comment(1), u"候補1");
  EXPECT_FALSE(display.bTakeClear());

  EXPECT_EQ(display.ShowDetail(0), Change::kHide);
  EXPECT_TRUE(display.Word().empty());
  EXPECT_TRUE(display.Comment(0).empty());
  EXPECT_EQ(display.ShowDetail(1), Change::kShow);
  // Shown again: the old word stays gone until the next one is reported.
  EXPECT_TRUE(display.Word().empty());
  EXPECT_TRUE(display.bTakeClear());
  EXPECT_FALSE(display.bTakeClear());
  EXPECT_TRUE(display.bSetWord(std::u16string(80, u'語'), nullptr, 0));
  EXPECT_EQ(display.Word().size(), kUtProgTextMax);
  EXPECT_TRUE(display.Comment(1).empty());
}

}  // namespace
}  // namespace ovra::dicutil
