// The example merge (page "用例合併"): copies the examples of a read dictionary into a write
// dictionary, optionally with the learned example information. Both dictionaries are opened in
// an engine object the operation owns for its whole life, never in the session's engines. A
// read dictionary of generation 10 or above is merged by the engine batch by batch; an older one
// example by example (each word looked up and mapped onto the write dictionary's parts of
// speech), followed, when the learned information is wanted, by a second batch pass that
// carries it. The work runs as job 9 in the frame of the threaded operations.
#pragma once

#include <atomic>
#include <cstdint>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_request.h"

namespace ovra::dicutil {

constexpr int kUtMsgYoreiMerging = 52;  // 用例の合併中です...しばらくお待ちください

// The page's side (IDD 137).
class CUtYoreiMergeView {
 public:
  virtual ~CUtYoreiMergeView() = default;
  virtual int GetReadDicText(CDualString* text) = 0;
  virtual void SetReadDicText(const CDualString& text) = 0;
  virtual int GetWriteDicText(CDualString* text) = 0;
  virtual void SetWriteDicText(const CDualString& text) = 0;
  virtual bool bGetMergeLearned() = 0;
  virtual void SetMergeLearned(bool on) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  // The dictionary setting dialog on a copy; mode 1 offers the older generations. 0 OK (the
  // copy holds the choice), 1 Cancel, -1 the dialog could not run.
  virtual int nRunDicSetting(CUtTargetDic* copy, int mode) = 0;
  virtual int nRunProgressDlg() = 0;  // IDD 152
  // Caption "用例合併".
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // 1 the write dictionary, anything else the read dictionary.
  virtual void SetFocusTo(int item) = 0;
};

// The slots of progress dialog 152 over the family's display interface.
class CUtYoreiMergeProgressView {
 public:
  explicit CUtYoreiMergeProgressView(CUtProgressView* view) : view_(view) {}
  void SetReadDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName2, name); }
  void SetWriteDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName3, name); }
  void SetPercent(int percent) { view_->SetPercent(percent); }
  void SetStatusText(const CDualString& text) { view_->SetItemText(kUtProgStatus, text); }

 private:
  CUtProgressView* view_;
};

class CUtYoreiMergeOp : public CUtThreadedOp {
 public:
  CUtYoreiMergeOp();
  ~CUtYoreiMergeOp() override;

  int nJobKind() const override { return UTJOB_YOREIMERGE; }
  int nFinishedState() const override { return 4; }

  void OnInitView(CUtProgressView* view) override;
  // The fields start empty: nothing to show.
  void OnInitPage(CUtYoreiMergeView*) {}
  void OnProgress(CUtProgressView* view) override;
  // Checks the page, readies the own engine and runs dialog 152. False when the check or the
  // engine failed (nGetErrorId says why).
  bool bExecute(CUtYoreiMergeView* view);
  void OnReadDicSetting(CUtYoreiMergeView* view) { RunDicSetting(view, true); }
  void OnWriteDicSetting(CUtYoreiMergeView* view) { RunDicSetting(view, false); }

  // Where the focus goes after a failed bExecute: 0 read, 1 write, -1 nowhere.
  static int nFocusOfError(int id);

  CUtTargetDic& ReadTarget() { return read_; }
  CUtTargetDic& WriteTarget() { return write_; }
  CDicEngine& OwnEngine() { return own_; }
  // Examples placed by the example-by-example mode (the batch mode counts nothing).
  int64_t nPlaced() const { return placed_; }

 protected:
  void RunStep(int kind, int state) override;
  // The seams of the request layer (tests put fakes behind them): readying the own engine (0
  // or message 38), a target's check, its access, and one request.
  virtual int nInitOwnEngine();
  virtual int nCheckTarget(CUtTargetDic* target, int handleKind, int32_t* error, bool ownGen);
  virtual int nAccess(CUtTargetDic* target, bool begin, int handleKind, int32_t* error);
  virtual int nRequest(int type, int32_t* msg);

 private:
  bool bCheckSettings(CUtYoreiMergeView* view);
  bool bFail(CUtYoreiMergeView* view, int error, int focus, bool message);
  void RunDicSetting(CUtYoreiMergeView* view, bool read);
  int nReadVersion();
  bool bRemembersWrite();
  bool bOpenBoth();
  void CloseBoth();
  void StepOpen();
  void StepMerge();
  void StepList();
  void StepOneExample();
  void StepFinish();
  void EndPass();
  // The write dictionary's part of speech for a word (0: it holds the word under none).
  int nMapHinshi(int code, const uint8_t* found) const;
  // Looks a word up in the write dictionary; false when it is missing in any way.
  bool bFindWord(const UTWORDBUF& word, uint8_t* found);
  void ShowPercent(int engineValue);

  CUtTargetDic read_;
  CUtTargetDic write_;
  int learned_ = 0;
  CDicEngine own_;
  int32_t readKind_ = 0;
  int32_t writeKind_ = 0;
  int readResult_ = -1;
  int contMode_ = 0;
  int listMode_ = 0;
  int pass_ = 1;
  int failedAccess_ = 0;
  int readOpen_ = 0, writeOpen_ = 0;  // 1 the read dictionary's access failed, 2 the write dictionary's
  UTWORDBUF word1_{}, word2_{};
  uint8_t rel1_[3] = {}, rel2_[3] = {};
  std::atomic<int64_t> placed_{0};
};

}  // namespace ovra::dicutil
