// The word batch (page "単語一括処理"): registers every word of a word file into the target
// dictionary, or deletes them from it, and can write a report of what went wrong (and, when
// deleting, of what was deleted). Word files of the utility's own generations and of the other
// input methods are read. The work runs as job 4 in the frame of the threaded operations.
//
// The operation reaches its page only through CUtWordBatchView, its progress dialog only through
// CUtWordBatchProgressView, and the dictionary only through CUtWordBatchDic, so that the whole
// road (validation, job, report) runs in native tests with fake views, the inline runner and the
// real engine, and the paths of older dictionaries against a fake dictionary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_word_file.h"
#include "tools/dicutil/ut_word_key.h"
#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

class CUtTargetDic;

// Messages of the batch (the utility's string table).
constexpr int kUtMsgWordFileMissing = 12;   // 単語ﾌｧｲﾙが見つかりません
constexpr int kUtMsgNotWordFile = 16;       // 単語ﾌｧｲﾙとして扱えません
constexpr int kUtMsgReadOnlyFile = 34;      // 指定されたﾌｧｲﾙは読み出し専用です
constexpr int kUtMsgSameFileName = 19;      // ﾌｧｲﾙ名が重複しています
constexpr int kUtMsgCannotDelete = 26;      // 削除できませんでした
constexpr int kUtMsgBadWordHeader = 43;     // 単語ﾌｧｲﾙのﾍｯﾀﾞが不適切です
constexpr int kUtMsgBadWordFormat = 44;     // 単語ﾌｧｲﾙの書式が不適切です
constexpr int kUtMsgDeleteAbsent = 53;      // 辞書にない単語を削除しようとしました
constexpr int kUtMsgRegistering = 55;       // 単語を登録中です...
constexpr int kUtMsgDeleting = 56;          // 単語を削除中です...
constexpr int kUtMsgStopped = 61;           // 中止しました
constexpr int kUtMsgDone = 67;              // 終了しました
constexpr int kUtMsgNoReport = 73;          // (作成しない)
constexpr int kUtMsgRegisteredCount = 80;   // 登録できた単語数
constexpr int kUtMsgNotRegisteredCount = 81;
constexpr int kUtMsgDeletedCount = 82;      // 削除できた単語数
constexpr int kUtMsgNotDeletedCount = 83;
constexpr int kUtMsgAllRegistered = 87;     // 登録できなかった単語はありませんでした
constexpr int kUtMsgNoTargetWord = 89;      // 対象単語がありません
constexpr int kUtMsgEmptyDicField = 57389;  // (beep only)
constexpr int kUtMsgEmptyFileField = 57392;
constexpr int kUtMsgNoHeaderFound = 57396;     // headerless file: the headers it needs ...
constexpr int kUtMsgNoHeaderRegister = 57397;  // ... register it as generation 7?
constexpr int kUtMsgNoHeaderDelete = 57398;    // ... delete it as generation 7?

// Word-file kinds of list 1119.
constexpr int kUtBatchKindCount = 8;
// The kind's text in the list ("ＯＶＲＡ", "MS_IME2000/98/97" ...); null outside 0-7.
const char16_t* UtWordBatchKindText(int kind);
// The format code a kind reads with before any detection (0 for "ＯＶＲＡ", 8 for "OAK/Win").
int nUtWordBatchKindFormat(int kind);

// The page's side (IDD 134).
class CUtWordBatchView {
 public:
  virtual ~CUtWordBatchView() = default;
  virtual int GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  virtual void GetWordFile(CDualString* path, int* kind) = 0;
  // False (list unchanged) for a kind above 7.
  virtual bool SetWordFile(const CDualString& path, int kind) = 0;
  virtual void GetOutputFile(CDualString* path, int* unicode) = 0;
  virtual void SetOutputFile(const CDualString& path, int unicode) = 0;
  virtual void ShowView(int focus) = 0;
  virtual void HideView() = 0;
  // The dictionary-settings dialog on a copy of the target: 0 accepted, 1 cancelled, -1 failed.
  virtual int nRunDicSetting(CUtTargetDic* copy) = 0;
  // An open-file dialog: 0 a file was chosen (written back into path), 1 cancelled, -1 failed.
  virtual int nRunFileDialog(CDualString* path, const char16_t* defaultExt,
                             const char16_t* filter, const char16_t* title) = 0;
  // The progress dialog (IDD 143): 0 ended normally, -1 could not run.
  virtual int nRunProgressDlg() = 0;
  // nUtMessageBoxTyped with the page as owner and the caption "単語一括処理".
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // 1 the word file 1007, 2 the report file 1010, anything else the dictionary 1006.
  virtual void SetFocusItem(int item) = 0;
};

// The progress dialog's slots of this member, over the family's one display interface.
class CUtWordBatchProgressView {
 public:
  explicit CUtWordBatchProgressView(CUtProgressView* view) : view_(view) {}
  void SetWord(const CDualString& word, const CDualString& reading, const CDualString& hinshi) {
    view_->SetWord(word, reading, hinshi, nullptr);
  }
  void SetDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName1, name); }
  void SetSourceFileName(const CDualString& name) { view_->SetItemTextFit(kUtProgName5, name); }
  void SetFileName(const CDualString& name) { view_->SetItemTextFit(kUtProgName4, name); }
  void SetStatusText(const CDualString& text) { view_->SetItemText(kUtProgStatus, text); }
  void ShowDetail(int show) { view_->ShowDetail(show); }
  void SetCount(int64_t n) { view_->SetCount(kUtProgCount1, n); }
  void SetCountLabel(const CDualString& text) { view_->SetItemText(kUtProgCountLabel1, text); }
  void SetCount2(int64_t n) { view_->SetCount(kUtProgCount2, n); }
  void SetCount2Label(const CDualString& text) { view_->SetItemText(kUtProgCountLabel2, text); }
  CUtProgressView* View() const { return view_; }

 private:
  CUtProgressView* view_;
};

// The dictionary as the batch uses it: the target and the requests on its utility handle.
class CUtWordBatchDic {
 public:
  virtual ~CUtWordBatchDic() = default;
  // Points the target at a typed path or set name.
  virtual void SetDicPath(const CDualString& text) = 0;
  // Whether the target can be written: 0, or -1 with the message id.
  virtual int nCheckVersion(int32_t* error) = 0;
  // The dictionary's version code as last checked (12 and above keep "対象辞書" up to date).
  virtual int nVersion() const = 0;
  virtual CDualString GetDicName() = 0;
  // Opens the utility handle for writing: 0, or -1 with the message id.
  virtual int nBeginAccess(int32_t* error) = 0;
  // Closes it (nothing without a handle), telling the engine whether the run failed.
  virtual void EndAccess(bool failed) = 0;
  // UTREQ_ADDWORD / UTREQ_DELETEWORD of the word: 0, or -1 with the message id (0 when the
  // request named none).
  virtual int nAddWord(const UTWORDBUF& word, int32_t* msg) = 0;
  virtual int nDeleteWord(const UTWORDBUF& word, int32_t* msg) = 0;
  // The variants the dictionary holds of a grouped part of speech: kind 7 or 8 for codes 8 and
  // 4 (nUtCheckWordKeep), 21 for code 21 (nUtCheckWordKeep2). 0 with the mask (empty when the
  // word is not there), 1 when the case does not apply, -1 with the message id.
  virtual int nCheckVariants(const UTWORDBUF& word, int kind, int32_t* mask, int32_t* msg) = 0;
  // UTREQ_SETCOMMENT / UTREQ_DELCOMMENT of a comment on the word (the comment batch): 0, or -1
  // with the message id (0 when the request named none). A dictionary without comments fails.
  virtual int nSetComment(const UTWORDBUF& word, const CUtWordEntry& entry, int32_t* msg) {
    return -1;
  }
  virtual int nDelComment(const UTWORDBUF& word, const CUtWordEntry& entry, int32_t* msg) {
    return -1;
  }
};

// The real dictionary: CUtTargetDic and the request layer on the session's engine.
std::unique_ptr<CUtWordBatchDic> UtNewEngineBatchDic();

class CUtWordBatchOp : public CUtThreadedOp {
 public:
  CUtWordBatchOp();
  ~CUtWordBatchOp() override;
  // Tests put a dictionary of their own in place of the engine's.
  explicit CUtWordBatchOp(std::unique_ptr<CUtWordBatchDic> dic);

  int nJobKind() const override { return UTJOB_WORDBATCH; }
  // The caption of its boxes and dialog.
  static constexpr const char16_t* kCaption = u"単語一括処理";

  void OnInitView(CUtProgressView* view) override;
  void OnRefreshView(CUtWordBatchView* view);
  void OnProgress(CUtProgressView* view) override;
  // Validates and prepares (mode 0 register, 1 delete), then runs the progress dialog. False
  // when validation failed (nGetErrorId says why; the focus is already on the field).
  virtual bool bExecute(CUtWordBatchView* view, int mode);
  void OnDicSetting(CUtWordBatchView* view);
  virtual void OnBrowseInput(CUtWordBatchView* view);
  void OnBrowseOutput(CUtWordBatchView* view);

  // Run results for the tests and the console.
  int64_t nDoneCount() const { return m_nDone; }
  int64_t nFailedCount() const { return m_nFailed; }
  int nMode() const { return m_nMode; }
  int nReadFormat() const { return m_input.nGetFormat(); }
  int nReportFormat() const { return m_report.nGetFormat(); }
  // The stopping error kept for the finish (0 when the run did not stop on an error).
  int nStopError() const { return m_nStopError; }
  // The settings kept from run to run; the target starts as the dictionary the utility works on.
  void SetStartTarget(const CDualString& name);
  bool bHasTarget() const { return !CDualString(m_dicText).GetWide().empty(); }

 protected:
  void RunStep(int kind, int state) override;

  // What the comment batch, which derives from this one, changes.
  // The message ids of the display: status while running, the done and not-done labels.
  virtual int nStatusMessage() const;
  virtual int nDoneLabelMessage() const;
  virtual int nNotDoneLabelMessage() const;
  // Mode bits the report is opened with besides the batch's own, its format code and whether
  // appending to a file of the other generation asks first.
  virtual int nReportModeBits() const { return 0; }
  virtual bool bReportFixedFormat() const { return false; }
  // The comment read with a word line (null: the lines' comment fields are not read).
  virtual CUtWordEntry* ReadEntry() { return nullptr; }
  virtual bool bPrepareWordFile(CUtWordBatchView* view);
  // State 2: the current word's requests, its report line and its count.
  virtual void StepWord();
  // Writes the report line of the current word for an error id (0: a deleted word).
  virtual bool bWriteReportLine(int error);
  // The current word in the detail lines.
  virtual void ShowWord(CUtProgressView* view);
  // Whether the last word step handled nothing to be shown (a skipped line).
  virtual bool bStepSkipped() const { return false; }

  bool bFail(CUtWordBatchView* view, int error, int focus, bool message);
  bool bPrepareReport(CUtWordBatchView* view);
  // Reads the page's fields into the settings: the dictionary text, the word file with its
  // kind, the report with the Unicode flag.
  void ReadPage(CUtWordBatchView* view, int mode, CDualString* dic);
  // Points the target at the text and checks it for writing; false after the failure shown.
  bool bCheckTarget(CUtWordBatchView* view, const CDualString& dic);
  // The reset of a run and its progress dialog; true.
  bool bRun(CUtWordBatchView* view);
  // The current word in the request's form (reading, written form, code, the mode's kind).
  UTWORDBUF RequestWord() const;
  // The end of a step that stops the run on an error.
  void StopRun(int error);
  static bool bStopsRun(int error);

  std::unique_ptr<CUtWordBatchDic> m_pDic;
  CUtWordFile m_input;
  CUtWordFile m_report;
  CDualString m_dicText;
  std::string m_inputPath;   // Shift-JIS
  std::string m_reportPath;  // Shift-JIS, empty = none
  int m_nKind = 0;
  int m_nUnicode = 0;
  int m_nMode = 0;
  int m_bReport = 0;
  int m_bAsSystem = 0;
  CUtWordKey m_word;
  std::atomic<int64_t> m_nDone{0};
  std::atomic<int64_t> m_nFailed{0};

 private:
  void StepOpen();
  void StepRead();
  void StepClose();
  int nRegisterOrDelete(UTWORDBUF* req);
  void ShowError(CUtProgressView* view, int error);
  CDualString Label2() const;

  std::atomic<int> m_bLabel2{0};
  std::atomic<int> m_nStopError{0};
  std::atomic<int> m_bRunFailed{0};
  bool m_bInputOpen = false;
};

}  // namespace ovra::dicutil
