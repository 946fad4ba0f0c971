// The example batch (page "用例一括処理"): registers the examples of an example file into the
// target dictionary, deletes them from it, or only proofreads them against it, writing what went
// wrong (and, when deleting, what was deleted) to a report. Runs as job 5 in the frame of the
// threaded operations; the page and the dictionary are reached through the view and the request
// layer only, so the whole road runs natively with a fake page and the real engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_yorei.h"
#include "tools/dicutil/ut_yorei_file.h"

namespace ovra::dicutil {

// The page of template 135, as the operation sees it.
class CUtYoreiBatchView {
 public:
  virtual ~CUtYoreiBatchView() = default;
  virtual void GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  virtual void GetYoreiFile(CDualString* path) = 0;
  virtual void SetYoreiFile(const CDualString& path) = 0;
  virtual void GetOutputFile(CDualString* path, int* unicode) = 0;
  virtual void SetOutputFile(const CDualString& path, int unicode) = 0;
  virtual void ShowView(int focus) = 0;
  virtual void HideView() = 0;
  virtual int nRunDicSetting(CUtTargetDic* copy) = 0;
  virtual int nRunFileDialog(CDualString* path, const char16_t* defaultExt,
                             const char16_t* filter, const char16_t* title) = 0;
  // The progress dialog (IDD 149): 0 ended normally, -1 could not run.
  virtual int nRunProgressDlg() = 0;
  // nUtMessageBoxTyped with the caption "用例一括処理".
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // 1 the example file 1007, 2 the report 1010, anything else the dictionary 1006.
  virtual void SetFocusItem(int item) = 0;
};

class CUtYoreiBatchOp : public CUtThreadedOp {
 public:
  CUtYoreiBatchOp();
  ~CUtYoreiBatchOp() override;

  int nJobKind() const override { return UTJOB_YOREIBATCH; }
  void OnInitView(CUtProgressView* view) override;
  void OnRefreshView(CUtYoreiBatchView* view);
  void OnProgress(CUtProgressView* view) override;
  // Mode 0 register, 1 proofread, 2 delete. False when validation failed (nGetErrorId says
  // why; the focus is already on the field).
  bool bExecute(CUtYoreiBatchView* view, int mode);

  int64_t nDoneCount() const { return m_nDone; }
  int64_t nFailedCount() const { return m_nFailed; }
  int nStopError() const { return m_nStopError; }

 protected:
  void RunStep(int kind, int state) override;

 private:
  bool bFail(CUtYoreiBatchView* view, int id, int focus, bool beep);
  bool bPrepareInput(CUtYoreiBatchView* view);
  bool bPrepareReport(CUtYoreiBatchView* view);
  void StepOpen();
  void StepRead();
  void StepApply();
  void StepClose();
  // The three checks; each returns the messages it found (empty when the example passed).
  std::vector<int> CheckWords();
  std::vector<int> CheckHinshi(std::vector<std::u16string>* suggestions);
  std::vector<int> CheckDetails();
  int nFindWord(int word);
  // The line read and a "!!" line per message; false when the report could not be written.
  bool bReport(const std::vector<int>& messages,
               const std::vector<std::u16string>& extra = std::vector<std::u16string>());
  void Stop(int error);

  CUtTargetDic m_target;
  CDicEngine* m_engine = nullptr;
  CUtYoreiFile m_input;
  CUtYoreiFile m_report;
  CDualString m_dicText;
  int m_nMode = 0;
  int m_bReportOn = 0;
  int m_nUnicode = 0;
  CUtYoreiPair m_pair;
  CUtHinshiFilter m_found[2] = {CUtHinshiFilter(13), CUtHinshiFilter(13)};
  std::atomic<int64_t> m_nDone{0};
  std::atomic<int64_t> m_nFailed{0};
  std::atomic<int> m_nStopError{0};
  std::atomic<int> m_bRunFailed{0};
  std::atomic<int> m_bLabelSet{0};
  bool m_bInputOpen = false;
};

}  // namespace ovra::dicutil
