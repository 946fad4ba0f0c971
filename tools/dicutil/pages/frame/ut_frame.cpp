#include "tools/dicutil/pages/frame/ut_frame.h"

#include <new>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_dic_session.h"

namespace ovra::dicutil {

// --- Runners --------------------------------------------------------------------------------

bool CUtThreadJobRunner::bRun(CUtThreadedOp* op, int kind, CUtProgressSink* sink) {
  auto* thread = new (std::nothrow) CUtWinThread(kind, sink, op);
  if (thread == nullptr) return false;
  if (!thread->bStart()) {
    delete thread;
    return false;
  }
  // The thread object deletes itself when its job has returned.
  return true;
}

bool CUtInlineJobRunner::bRun(CUtThreadedOp* op, int kind, CUtProgressSink* sink) {
  op->RunJob(kind, sink);
  return true;
}

namespace {

CUtThreadJobRunner g_threadRunner;
std::atomic<CUtJobRunner*> g_runner{nullptr};

}  // namespace

CUtJobRunner* UtGetJobRunner() {
  CUtJobRunner* runner = g_runner;
  return runner != nullptr ? runner : &g_threadRunner;
}

void UtSetJobRunner(CUtJobRunner* runner) { g_runner = runner; }

// --- The threaded operation -----------------------------------------------------------------

void CUtThreadedOp::ResetRun(int detail) {
  m_nNextState = 0;
  m_nCurState = 0;
  m_nErrorId = 0;
  m_bCancel = 0;
  m_bFinished = 0;
  m_bCompleted = 0;
  m_bReported = 0;
  m_nCount = 0;
  m_nPercent = 0;
  m_bPercentChanged = 0;
  m_bDetail = detail != 0 ? 1 : 0;
}

bool CUtThreadedOp::bStart(CUtProgressView* view) {
  CUtProgressSink* sink = view;
  CUtJobRunner* runner = m_pRunner != nullptr ? m_pRunner : UtGetJobRunner();
  if (runner->bRun(this, nJobKind(), sink)) return true;
  FinishUnstarted(nJobKind(), sink);
  return false;
}

void CUtThreadedOp::FinishUnstarted(int kind, CUtProgressSink* sink) {
  // Without a worker nobody would ever report the finish, and the dialog could never close:
  // the run ends here, on the user-interface thread, as a failed run ends on the worker.
  m_nErrorId = kUtMsgNoMemory;
  const int finished = nFinishedState();
  m_nNextState = finished;
  m_nCurState = finished;
  RunStep(kind, finished);
  m_bFinished = 1;
  sink->OnState(finished, 0);
  m_bReported = 1;
}

bool CUtThreadedOp::bCancel() {
  // The finished flag is set by the last step, before its report reaches the dialog; the
  // dialog may only go once that report has returned.
  if (m_bReported != 0) return true;
  m_bCancel = 1;
  return false;
}

void CUtThreadedOp::OnToggleOption(CUtProgressView* view) {
  m_bDetail = m_bDetail != 0 ? 0 : 1;
  view->ShowDetail(m_bDetail);
}

void CUtThreadedOp::RunJob(int kind, CUtProgressSink* sink) {
  const int finished = nFinishedState();
  int state = m_nNextState;
  m_nCurState = state;
  RunStep(kind, state);
  sink->OnState(state, 0);
  while (state < finished) {
    // A stop is taken between two steps, never inside one.
    if (m_bCancel != 0) m_nNextState = finished;
    state = m_nNextState;
    m_nCurState = state;
    RunStep(kind, state);
    sink->OnState(state, 0);
  }
  m_bReported = 1;
}

void CUtThreadedOp::SetPercentValue(int percent) {
  if (percent < 0 || percent > 100 || percent == m_nPercent) return;
  m_nPercent = percent;
  m_bPercentChanged = 1;
}

bool CUtThreadedOp::bTakePercentChange() { return m_bPercentChanged.exchange(0) != 0; }

// --- What a progress dialog keeps -----------------------------------------------------------

bool CUtProgressDisplay::bSetPercent(int percent) {
  if (percent < 0 || percent > 100) return false;
  m_nPercent = percent;
  return true;
}

CUtProgressDisplay::DetailChange CUtProgressDisplay::ShowDetail(int show) {
  if (show != 0 && m_bShown == 0) {
    m_bShown = 1;
    return DetailChange::kShow;
  }
  if (show == 0 && m_bShown != 0) {
    m_bShown = 0;
    m_bClear = 1;
    m_word.clear();
    for (std::u16string& text : m_comments) text.clear();
    return DetailChange::kHide;
  }
  return DetailChange::kNone;
}

bool CUtProgressDisplay::bTakeClear() { return m_bClear.exchange(0) != 0; }

bool CUtProgressDisplay::bSetWord(const std::u16string& word, const std::u16string* comments,
                                  int count) {
  if (m_bShown == 0) return false;
  m_word = word.substr(0, kUtProgTextMax);
  for (int i = 0; i < 1 + kUtProgCandidates; ++i) {
    m_comments[i] = comments != nullptr && i < count ? comments[i].substr(0, kUtProgTextMax)
                                                     : std::u16string();
  }
  return true;
}

void UtShowRunError(CUtProgressView* view, int error, const CDualString& dicName) {
  if (error == 0) return;
  if (error == kUtMsgSharingViolation) {
    view->nShowMessage(UtSharingText(dicName), kUtBoxError, 0);
    return;
  }
  view->Beep();
  view->nShowMessage(UtMessageText(error), kUtBoxWarning, 0);
}

}  // namespace ovra::dicutil
