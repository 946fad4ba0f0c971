// The content clean-up (page "内容整理"): has the dictionary engine reorganise a dictionary of the
// current or the previous generation in many small scan steps and, on request, enlarge its
// learning and registration area with rewrite steps afterwards. The work runs as job 10 in the
// frame of the threaded operations; the operation turns the engine's positions and counts into
// the percentage of the progress dialog.
//
// The page is reached through CUtDicCleanupView and the dictionary's steps through
// CUtCleanupDic, so the whole run is tested natively with fake views and either the real
// engine or a dictionary that fails where a test wants it to.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

constexpr int kUtMsgCleanupFailed = 27;    // 内容整理を正しくできませんでした
constexpr int kUtMsgCleaning = 57;         // 辞書の内容を整理しています...
constexpr int kUtMsgEnlarging = 59;        // 学習・登録領域を拡張しています...
constexpr int kUtMsgCleanupStopped = 61;   // 中止しました
constexpr int kUtMsgCleanupDone = 67;      // 終了しました
// The status line of IDD 145 (two lines, below the bar).
constexpr int kUtProgCleanupStatus = 1139;

// The page's side (IDD 138).
class CUtDicCleanupView {
 public:
  virtual ~CUtDicCleanupView() = default;
  virtual int GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  virtual bool bGetExpand() = 0;
  virtual void SetExpand(bool expand) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  // The dictionary-settings dialog on a copy: 0 accepted, 1 cancelled, -1 could not run.
  virtual int nRunDicSetting(CUtTargetDic* copy) = 0;
  // The progress dialog (IDD 145): 0, or -1 when it could not run.
  virtual int nRunProgressDlg() = 0;
  // Caption "内容整理".
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
};

// The progress dialog's slots of this member.
class CUtDicCleanupProgressView {
 public:
  explicit CUtDicCleanupProgressView(CUtProgressView* view) : view_(view) {}
  void SetDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName1, name); }
  void SetPercent(int percent) { view_->SetPercent(percent); }
  void SetStatusText(const CDualString& text) { view_->SetItemText(kUtProgCleanupStatus, text); }

 private:
  CUtProgressView* view_;
};

// The dictionary's steps, over the target's utility handle.
class CUtCleanupDic {
 public:
  virtual ~CUtCleanupDic() = default;
  // Opens the target for reading and writing: 0 with the engine's word count of the
  // dictionary, or -1 with the message id.
  virtual int nBeginAccess(CUtTargetDic* target, int32_t* count, int32_t* error) = 0;
  // Closes the handle (nothing without one), telling the engine whether the run failed.
  virtual void EndAccess(CUtTargetDic* target, bool failed) = 0;
  // One scan step from *position (-1 at the start): 0 done with *position the next one, 1 the
  // scan is complete, -1 failure with *msg (0 when the request named none); anything else is
  // an answer the utility does not know.
  virtual int nScan(CUtTargetDic* target, int32_t* position, int32_t* msg) = 0;
  // One rewrite step from *position: 0 with the next position and the engine's percent, 1
  // complete, -1 failure with *msg.
  virtual int nRewrite(CUtTargetDic* target, int32_t* position, int32_t* percent,
                       int32_t* msg) = 0;
};

// The real dictionary: the request layer on the session's engine of the current generation.
std::unique_ptr<CUtCleanupDic> UtNewEngineCleanupDic();

class CUtDicCleanupOp : public CUtThreadedOp {
 public:
  CUtDicCleanupOp();
  explicit CUtDicCleanupOp(std::unique_ptr<CUtCleanupDic> dic);
  ~CUtDicCleanupOp() override;

  int nJobKind() const override { return UTJOB_DICCLEANUP; }

  void OnInitView(CUtProgressView* view) override;
  void OnRefreshView(CUtDicCleanupView* view);
  void OnProgress(CUtProgressView* view) override;
  // Validates and runs the progress dialog; false when the dictionary failed its check (the
  // message has been shown).
  bool bExecute(CUtDicCleanupView* view);
  void OnDicSetting(CUtDicCleanupView* view);
  // The reset before each run's dialog (bExecute does it after the validation).
  void PrepareRun();

  bool bEngineFailed() const { return m_bEngineFailed != 0; }
  bool bExpand() const { return m_bExpand != 0; }
  int nBarPercent() const { return m_nBar; }

 protected:
  void RunStep(int kind, int state) override;

 private:
  int nValidate(CUtDicCleanupView* view);
  void ShowCheckFailure(CUtDicCleanupView* view, int error, const CDualString& name);

  std::unique_ptr<CUtCleanupDic> m_pDic;
  CUtTargetDic m_target;
  int m_bExpand = 0;
  std::atomic<int> m_bEngineFailed{0};
  std::atomic<int> m_nLastResult{-1};
  std::atomic<int> m_nBar{0};  // the bar's percent; -1 while the scan has no count
  int32_t m_nScanPos = -1;
  int32_t m_nScanSteps = 0;
  int32_t m_nRewritePos = 0;
  int32_t m_nOpenCount = 0;
};

}  // namespace ovra::dicutil
