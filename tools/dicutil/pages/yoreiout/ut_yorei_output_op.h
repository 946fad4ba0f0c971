// The example output page's operation: writes every example of one dictionary into an example
// file. It checks the page's settings, then runs as a threaded job (kind 3) in the frame of
// tools/dicutil/pages/frame with progress dialog 153.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_yorei.h"
#include "tools/dicutil/ut_yorei_file.h"

namespace ovra::dicutil {

// The page of template 133, as the operation sees it.
class CUtYoreiOutputView {
 public:
  virtual ~CUtYoreiOutputView() = default;
  virtual void GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  // The output path and the state of "Unicodeで出力する".
  virtual int nGetOutputFile(CDualString* path, int* unicode) = 0;
  virtual bool bSetOutputFile(const CDualString& path) = 0;
  // Dialog runners: 0 OK, 1 Cancel, -1 the dialog could not run.
  virtual int nRunDicSetting(CUtTargetDic* target) = 0;
  virtual int nRunFileSetupDlg(CDualString* path) = 0;
  virtual int nRunProgressDlg() = 0;
  virtual void ShowView(int focus) = 0;
  virtual void HideView() = 0;
  // A typed message box captioned "用例出力" (types as nUtMessageBoxTyped).
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // 1 the output file, anything else the dictionary field.
  virtual void SetFocusTo(int which) = 0;
};

// The display slots of dialog 153 over the family's display interface.
class CUtYoreiOutputProgressView {
 public:
  explicit CUtYoreiOutputProgressView(CUtProgressView* view) : view_(view) {}
  void SetWord(const CDualString& words, const CDualString& readings, const CDualString& hinshi) {
    view_->SetWord(words, readings, hinshi, nullptr);
  }
  void SetDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName1, name); }
  void SetFileName(const CDualString& name) { view_->SetItemTextFit(kUtProgName4, name); }
  void SetPercent(int percent) { view_->SetPercent(percent); }
  void SetStatusText(const CDualString& text) { view_->SetItemText(kUtProgStatus, text); }
  void ShowDetail(int show) { view_->ShowDetail(show); }
  void SetCount(int64_t count) { view_->SetCount(kUtProgCount1, count); }

 private:
  CUtProgressView* view_;
};

class CUtYoreiOutputOp : public CUtThreadedOp {
 public:
  CUtYoreiOutputOp();
  ~CUtYoreiOutputOp() override;

  int nJobKind() const override { return UTJOB_YOREIOUTPUT; }
  void OnInitView(CUtProgressView* view) override;
  void OnInitPage(CUtYoreiOutputView* view);
  void OnProgress(CUtProgressView* view) override;
  // Checks the page, resets the run and runs the progress dialog; false when the check failed
  // (nGetErrorId says why).
  bool bExecute(CUtYoreiOutputView* view);
  void OnDicSetting(CUtYoreiOutputView* view);
  void OnBrowseOutput(CUtYoreiOutputView* view);

  // Where the focus goes after a failed check: 1 the output file, 0 the dictionary, -1 none.
  static int nFocusOfError(int id);
  // The header's date and time (tests); by default the local time when the file opens.
  void SetClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }
  CUtTargetDic& Target() { return target_; }

 protected:
  void RunStep(int kind, int state) override;

 private:
  bool bCheckSettings(CUtYoreiOutputView* view);
  bool bCheckOutputFile(CUtYoreiOutputView* view);
  int nVersionOfTarget() const;
  bool bRemembersTarget() const;
  void StepOpen();
  void StepRead();
  void StepWrite();
  void StepFinish();
  void ReportError(CUtProgressView* view);

  CUtTargetDic target_;
  CUtYoreiFile file_;
  int unicode_ = 0;
  CUtYoreiPair pair_;
  CDicEngine* engine_ = nullptr;
  int readMode_ = 0;
  int lastRead_ = 0;
  std::atomic<int> errorShown_{0};
  std::function<std::tm()> clock_;
};

}  // namespace ovra::dicutil
