#include "tools/dicutil/pages/cleanup/ut_dic_cleanup_op.h"

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {

namespace {

constexpr int kStateOpen = 0;
constexpr int kStateScan = 1;
constexpr int kStateRewrite = 2;

class CEngineCleanupDic : public CUtCleanupDic {
 public:
  int nBeginAccess(CUtTargetDic* target, int32_t* count, int32_t* error) override {
    if (target->nBeginAccess(2, error, Engine()) != 0) return -1;
    *count = target->nWordCount;
    return 0;
  }
  void EndAccess(CUtTargetDic* target, bool failed) override {
    int32_t error = 0;
    target->nEndAccess(&error, Engine(), !failed);
  }
  int nScan(CUtTargetDic* target, int32_t* position, int32_t* msg) override {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = target->GetDescriptor();
    r.nValue1 = *position;
    const int result = nUtDicCommand(UTREQ_CLEANUPSCAN, msg, Engine());
    if (result == 0) *position = r.nValue1;
    return result;
  }
  int nRewrite(CUtTargetDic* target, int32_t* position, int32_t* percent,
               int32_t* msg) override {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = target->GetDescriptor();
    r.nValue1 = *position;
    const int result = nUtDicCommand(UTREQ_CLEANUPWRITE, msg, Engine());
    if (result == 0) {
      *position = r.nValue2;
      *percent = r.nValue3;
    }
    return result;
  }

 private:
  static CDicEngine* Engine() {
    CUtDicSession* session = UtCreateDicSession();
    return session != nullptr ? &session->Engine(kUtGen13) : nullptr;
  }
};

}  // namespace

std::unique_ptr<CUtCleanupDic> UtNewEngineCleanupDic() {
  return std::make_unique<CEngineCleanupDic>();
}

CUtDicCleanupOp::CUtDicCleanupOp() : CUtDicCleanupOp(UtNewEngineCleanupDic()) {}

CUtDicCleanupOp::CUtDicCleanupOp(std::unique_ptr<CUtCleanupDic> dic) : m_pDic(std::move(dic)) {
  if (CUtDicSession* session = UtCreateDicSession()) {
    if (!session->startTarget.empty()) {
      m_target.nSetDicPath(session->startTarget, -1);
    } else {
      m_target.nGeneration = kUtGen13;
      m_target.nSetNo = session->Table(kUtGen13).nCurrentSet;
    }
  }
  ResetRun(0);
}

CUtDicCleanupOp::~CUtDicCleanupOp() = default;

void CUtDicCleanupOp::OnRefreshView(CUtDicCleanupView* view) {
  view->SetDicText(m_target.GetDicName());
  view->SetExpand(m_bExpand != 0);
}

void CUtDicCleanupOp::ShowCheckFailure(CUtDicCleanupView* view, int error,
                                       const CDualString& name) {
  if (error == kUtMsgSharingViolation) {
    view->nMessageBox(UtSharingText(name), kUtBoxError, 0);
    return;
  }
  view->Beep();
  view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
}

int CUtDicCleanupOp::nValidate(CUtDicCleanupView* view) {
  m_nErrorId = 0;
  CDualString text;
  view->GetDicText(&text);
  m_bExpand = view->bGetExpand() ? 1 : 0;
  m_target.nSetDicPath(text, -1);
  int32_t error = 0;
  if (m_target.nCheckVersion(2, &error, false) == 0) return 0;
  m_nErrorId = error;
  ShowCheckFailure(view, error, text);
  return -1;
}

void CUtDicCleanupOp::PrepareRun() {
  ResetRun(0);
  m_nLastResult = -1;
  m_bEngineFailed = 0;
  m_nBar = 0;
  // The remembered target stays empty while the dictionary is rewritten; a run that completes
  // or is stopped writes it again, a failed one leaves it empty.
  UtClearTargetDic();
}

bool CUtDicCleanupOp::bExecute(CUtDicCleanupView* view) {
  if (nValidate(view) != 0) return false;
  PrepareRun();
  if (view->nRunProgressDlg() == -1) {
    view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  }
  return true;
}

void CUtDicCleanupOp::OnDicSetting(CUtDicCleanupView* view) {
  CDualString text;
  view->GetDicText(&text);
  CUtTargetDic copy = m_target;
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int result = view->nRunDicSetting(&copy);
    if (result == 1) return;
    if (result == -1) view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
    int32_t error = 0;
    if (copy.nCheckVersion(0, &error, true) == 0) break;
    m_nErrorId = error;
    ShowCheckFailure(view, error, copy.GetDicName());
    if (result == -1) return;  // the dialog cannot run: asking again would loop
  }
  m_target = copy;
  view->SetDicText(m_target.GetDicName());
}

void CUtDicCleanupOp::RunStep(int, int state) {
  switch (state) {
    case kStateOpen: {
      int32_t error = 0;
      m_nOpenCount = 0;
      if (m_pDic->nBeginAccess(&m_target, &m_nOpenCount, &error) != 0) {
        m_nErrorId = error != 0 ? error : kUtMsgReadWriteFailed;
        m_nLastResult = -1;
        m_nNextState = kUtJobFinished;
        return;
      }
      m_nScanPos = -1;
      m_nScanSteps = 0;
      m_nRewritePos = 0;
      m_nNextState = kStateScan;
      return;
    }
    case kStateScan:
    case kStateRewrite: {
      int32_t msg = 0;
      int32_t percent = 0;
      const int result = state == kStateScan
                             ? m_pDic->nScan(&m_target, &m_nScanPos, &msg)
                             : m_pDic->nRewrite(&m_target, &m_nRewritePos, &percent, &msg);
      m_nLastResult = result;
      if (result == 0) {
        if (state == kStateScan) {
          ++m_nScanSteps;
          // Without a count the bar is left as it is (-1 draws nothing).
          m_nBar = m_nOpenCount > 0
                       ? static_cast<int>((static_cast<int64_t>(m_nScanSteps) * 100 +
                                           m_nOpenCount / 2) / m_nOpenCount)
                       : -1;
        } else {
          m_nBar = percent;
        }
        m_nNextState = state;
        return;
      }
      if (result == 1) {
        m_nBar = 100;
        if (state == kStateScan && m_bExpand != 0) {
          m_nBar = 0;
          m_nNextState = kStateRewrite;
        } else {
          m_bCompleted = 1;
          m_nNextState = kUtJobFinished;
        }
        return;
      }
      // A failure, or an answer the utility does not know: sending the same step again would
      // get the same answer for ever, so both end the run as a failed clean-up.
      m_nErrorId = result == -1 && msg > 0 ? msg : kUtMsgCleanupFailed;
      m_bEngineFailed = 1;
      m_nNextState = kUtJobFinished;
      return;
    }
    default: {
      m_pDic->EndAccess(&m_target, m_bEngineFailed != 0);
      if ((m_bCancel != 0 || m_bCompleted != 0) && m_bEngineFailed == 0) {
        CDualString name = m_target.GetDicName();
        UtWriteTargetDic(name.GetWide());
      }
      m_bFinished = 1;
      return;
    }
  }
}

void CUtDicCleanupOp::OnInitView(CUtProgressView* view) {
  CUtDicCleanupProgressView v(view);
  v.SetDicName(m_target.GetDicName());
  v.SetStatusText(UtMessageText(kUtMsgCleaning));
  v.SetPercent(0);
}

void CUtDicCleanupOp::OnProgress(CUtProgressView* view) {
  CUtDicCleanupProgressView v(view);
  const int last = m_nLastResult;
  switch (m_nCurState.load()) {
    case kStateOpen:
      if (m_nErrorId == kUtMsgSharingViolation) {
        view->nShowMessage(UtSharingText(m_target.GetDicName()), kUtBoxError, 0);
      }
      return;
    case kStateScan:
      if (last == 0 || last == 1) v.SetPercent(m_nBar);
      if (last == 1 && m_bExpand != 0) v.SetStatusText(UtMessageText(kUtMsgEnlarging));
      return;
    case kStateRewrite:
      if (last == 0 || last == 1) v.SetPercent(m_nBar);
      return;
    default: {
      v.SetStatusText(UtMessageText(m_bCompleted != 0 ? kUtMsgCleanupDone : kUtMsgCleanupStopped));
      const int error = m_nErrorId;
      if (m_bEngineFailed != 0 || (error != 0 && error != kUtMsgSharingViolation)) {
        view->Beep();
        view->nShowMessage(UtMessageText(error != 0 ? error : kUtMsgCleanupFailed), kUtBoxWarning,
                           0);
      }
      return;
    }
  }
}

}  // namespace ovra::dicutil
