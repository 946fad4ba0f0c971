// The word-output page's operation: writes the words of one dictionary (or dictionary set) into
// a word file, limited by a reading range, word kinds and parts of speech, optionally with each
// word's comments. It validates the page's settings, then runs as a threaded job (kind 1, or 2
// with comments) in the frame of tools/dicutil/pages/frame with progress dialog 151 or 195.
#pragma once

#include <ctime>
#include <atomic>
#include <functional>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_word_file.h"
#include "tools/dicutil/ut_word_key.h"
#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

// Message ids of the page that only move the focus (no text is shown).
constexpr int kUtMsgEmptyDic = 57389;
constexpr int kUtMsgEmptyFile = 57392;
constexpr int kUtMsgFileCancelled = 396;  // the user cancelled at the file-exists question
constexpr int kUtMsgFileSharing = 395;

// The page of template 132, as the operation sees it.
class CUtWordOutputView {
 public:
  virtual ~CUtWordOutputView() = default;
  virtual void GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  // The output path and the state of "Unicodeで出力する".
  virtual int nGetOutputFile(CDualString* path, int* unicode) = 0;
  virtual bool bSetOutputFile(const CDualString& path, int unicode) = 0;
  virtual void GetRange(CDualString* start, CDualString* end) = 0;
  virtual void SetRange(const CDualString& start, const CDualString& end) = 0;
  // "登録単語(*)", "ｼｽﾃﾑ単語", "自動登録単語($)".
  virtual void GetKinds(int* registered, int* system, int* automatic) = 0;
  virtual void SetKinds(int registered, int system, int automatic) = 0;
  virtual void GetCommentOptions(int* comments, int* onlyWithComments) = 0;
  virtual void SetCommentOptions(int comments, int onlyWithComments) = 0;
  virtual void SetVersion(int version) = 0;
  virtual void SetHinshiText(const CDualString& text) = 0;
  virtual void ShowView(int focus) = 0;
  virtual void HideView() = 0;
  // Dialog runners: 0 OK, 1 Cancel, -1 the dialog could not run.
  virtual int nRunDicSetting(CUtTargetDic* target) = 0;
  virtual int nRunFileSetupDlg(CDualString* path, int* unicode) = 0;
  virtual int nRunTargetHinshiDlg(CUtHinshiFilter* filter) = 0;
  // The progress dialogs 151 and 195: 0 ended normally, -1 could not run.
  virtual int nRunProgressDlg() = 0;
  virtual int nRunProgressDlg2() = 0;
  // A typed message box captioned "単語出力" (types as nUtMessageBoxTyped).
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // 1 the output file, 2 the start (0) or end (1) reading, 3 a kind box (0-2), 4 the
  // part-of-speech button, anything else the dictionary field.
  virtual void SetFocusTo(int kind, int index) = 0;
  // The word-file format chosen on the page (an addition: 0 = the utility's own format, else a
  // format code of the word batch's kinds); pages without the choice answer 0.
  virtual int nGetFormat() { return 0; }
};

// The display slots of dialogs 151 and 195 over the family's display interface.
class CUtWordOutputProgressView {
 public:
  explicit CUtWordOutputProgressView(CUtProgressView* view) : view_(view) {}
  void SetWord(const CDualString& word, const CDualString& reading, const CDualString& hinshi,
               const CUtWordEntry* comment) {
    view_->SetWord(word, reading, hinshi, comment);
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

class CUtWordOutputOp : public CUtThreadedOp {
 public:
  CUtWordOutputOp();
  ~CUtWordOutputOp() override;

  int nJobKind() const override;
  void OnInitView(CUtProgressView* view) override;
  void OnRefreshView(CUtWordOutputView* view);
  void OnProgress(CUtProgressView* view) override;
  // Validates the page, resets the run and runs the progress dialog; false when validation
  // failed (nGetErrorId says why).
  bool bExecute(CUtWordOutputView* view);
  void OnDicSetting(CUtWordOutputView* view);
  void OnBrowseOutput(CUtWordOutputView* view);
  void OnHinshiSetting(CUtWordOutputView* view);

  // The focus control kind (SetFocusTo) of a failed validation's id; -1 for no move.
  static int nFocusOfError(int id, int* index);

  // The header's date and time (tests); by default the local time when the file opens.
  void SetClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }

  CUtTargetDic& Target() { return target_; }
  const CUtHinshiFilter& Filter() const { return filter_; }
  int nVersion() const { return version_; }

 protected:
  void RunStep(int kind, int state) override;

 private:
  bool bValidate(CUtWordOutputView* view);
  bool bCheckOutputFile(CUtWordOutputView* view);
  void ShowFailure(CUtWordOutputView* view, int id, int focusKind, int index);
  bool bRemembersTarget() const;
  int nVersionOfTarget() const;
  void StepOpen();
  void StepRead(int kind);
  void StepReadWord(int kind);
  void StepWrite(int kind);
  void StepFinish();
  // Shows the run's failure once, where it happened (the finish shows only one not yet shown).
  void ReportError(CUtProgressView* view);

  CUtTargetDic target_;
  CUtWordFile file_;
  int unicode_ = 0;
  int format_ = 0;  // the chosen format (0 = the utility's own)
  CDualString start_;
  CDualString end_;
  int kinds_ = kUtKindRegistered | kUtKindAuto;
  CUtHinshiFilter filter_;
  int comment_ = 0;
  int commentOnly_ = 0;
  int version_ = 13;
  CUtWordKey word_;
  int hasComment_ = 0;
  CUtWordEntry entry_;
  CDicEngine* engine_ = nullptr;
  int readMode_ = 0;
  int groupIndex_ = 0;
  int groupSize_ = 0;
  int commentPhase_ = 4;
  int lastRead_ = 0;  // the result of the last read step
  UTWORDBUF current_{};  // the word last read, as the engine gave it (for its comments)
  std::atomic<int> errorShown_{0};
  std::function<std::tm()> clock_;
};

}  // namespace ovra::dicutil
