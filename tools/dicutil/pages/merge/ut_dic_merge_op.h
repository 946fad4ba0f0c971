// The dictionary merge (page "辞書合併"): copies the words of a read dictionary into a write
// dictionary, within a reading range, of the chosen kinds and parts of speech and optionally
// with their word comments, and lists every word it could not merge with the reason in an
// unregistered-word file. Words are read through the session's engine of the read dictionary's
// generation and written through an engine object the operation owns for its whole life. The
// work runs as job 7 (8 with comments) in the frame of the threaded operations.
#pragma once

#include <cstdint>
#include <string>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_word_file.h"
#include "tools/dicutil/ut_word_key.h"
#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

constexpr int kUtMsgMergeSameDic = 24;        // 読み出し辞書と書き込み辞書の対象となる辞書ﾌｧｲﾙが重複しています
constexpr int kUtMsgMergeNoKind = 20;         // 単語の種類が設定されていません
constexpr int kUtMsgMergeAlready = 32;        // すでに登録されています
constexpr int kUtMsgMergeNoWord = 35;         // 該当する単語はありません
constexpr int kUtMsgMergeCannotAdd = 25;      // 登録できませんでした
constexpr int kUtMsgMergeDiskFull = 28;       // ﾃﾞｨｽｸの空き容量が足りません
constexpr int kUtMsgMerging = 54;             // 辞書の合併中です...しばらくお待ちください
constexpr int kUtMsgMergeNotMergedLabel = 95;  // 合併できなかった単語数
constexpr int kUtMsgMergeNoFile = 73;         // (作成しない)
constexpr int kUtMsgMergeReadEmpty = 57390;   // 読み出し辞書が設定されていません
constexpr int kUtMsgMergeWriteEmpty = 57391;  // 書き込み辞書が設定されていません

// The page's side (IDD 136).
class CUtDicMergeView {
 public:
  virtual ~CUtDicMergeView() = default;
  virtual int GetReadDicText(CDualString* text) = 0;
  virtual void SetReadDicText(const CDualString& text) = 0;
  virtual int GetWriteDicText(CDualString* text) = 0;
  virtual void SetWriteDicText(const CDualString& text) = 0;
  // The unregistered-word file (1010) and the Unicode box (1150).
  virtual int nGetUnregFile(CDualString* path, int* unicode) = 0;
  virtual bool bSetUnregFile(const CDualString& path, int unicode) = 0;
  virtual bool bGetCommentFlag() = 0;
  virtual void SetCommentFlag(bool on) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  virtual int nRunDetailDlg() = 0;
  virtual int nRunDicSetting(CUtTargetDic* copy, int mode) = 0;
  // The file dialog "未登録単語ﾌｧｲﾙの参照": 0 a file was chosen (path and unicode written back).
  virtual int nRunFileSetupDlg(CDualString* path, int* unicode) = 0;
  virtual int nRunProgressDlg() = 0;   // IDD 150
  virtual int nRunProgressDlg2() = 0;  // IDD 196
  // Caption "辞書合併"; type 4 asks what to do with an existing file (2 add, 4 overwrite,
  // 1 cancel), as nUtMessageBoxTyped answers.
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // 1 the write dictionary, 2 the file, anything else the read dictionary.
  virtual void SetFocusTo(int item) = 0;
};

// The details dialog's side (IDD 142): reading range, kinds, automatic words as registered and
// the parts of speech.
class CUtDicMergeDetailView {
 public:
  virtual ~CUtDicMergeDetailView() = default;
  virtual void GetRange(CDualString* start, CDualString* end) = 0;
  virtual void SetRange(const CDualString& start, const CDualString& end) = 0;
  // "登録単語" (1049) and "自動登録単語" (1114).
  virtual void GetKinds(int* registered, int* automatic) = 0;
  // 1114 is set only while automatic words are available; 1115 follows 1114.
  virtual void SetKinds(int registered, int automatic) = 0;
  virtual bool bGetAutoAsRegistered() = 0;
  virtual void SetAutoAsRegistered(bool on) = 0;
  // Version 7 keeps no automatic words: 1114 and 1115 are cleared and disabled (and given back
  // for 8 and above).
  virtual void SetVersion(int version) = 0;
  virtual void SetHinshiText(const CDualString& text) = 0;
  // The target part-of-speech dialog on a copy: 0 OK (the copy holds the choice).
  virtual int nRunTargetHinshiDlg(CUtHinshiFilter* filter) = 0;
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  // Kind 3: the start (index 0) or end reading; kind 4: registered (0) or automatic words;
  // kind 5: the part-of-speech button.
  virtual void SetFocusTo(int kind, int index) = 0;
};

// The progress dialogs' slots of this member.
class CUtDicMergeProgressView {
 public:
  explicit CUtDicMergeProgressView(CUtProgressView* view) : view_(view) {}
  void SetWord(const CDualString& word, const CDualString& reading, const CDualString& hinshi,
               const CUtWordEntry* comment) {
    view_->SetWord(word, reading, hinshi, comment);
  }
  void SetReadDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName2, name); }
  void SetWriteDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName3, name); }
  void SetFileName(const CDualString& name) { view_->SetItemTextFit(kUtProgName4, name); }
  void SetStatusText(const CDualString& text) { view_->SetItemText(kUtProgStatus, text); }
  void ShowDetail(int show) { view_->ShowDetail(show); }
  void SetCount(int64_t n) { view_->SetCount(kUtProgCount1, n); }
  void SetCountLabel(const CDualString& t) { view_->SetItemText(kUtProgCountLabel1, t); }
  void SetCount2(int64_t n) { view_->SetCount(kUtProgCount2, n); }
  void SetCount2Label(const CDualString& t) { view_->SetItemText(kUtProgCountLabel2, t); }

 private:
  CUtProgressView* view_;
};

class CUtDicMergeOp : public CUtThreadedOp {
 public:
  CUtDicMergeOp();
  ~CUtDicMergeOp() override;

  int nJobKind() const override { return comment_ != 0 ? UTJOB_DICMERGECMT : UTJOB_DICMERGE; }
  int nFinishedState() const override { return 4; }

  void OnInitView(CUtProgressView* view) override;
  void OnRefreshView(CUtDicMergeView* view);
  void OnProgress(CUtProgressView* view) override;
  // Validates, readies the own engine and runs the progress dialog (196 with comments, else
  // 150). False when validation or the engine failed (nGetErrorId says why).
  bool bExecute(CUtDicMergeView* view);

  // The details dialog: fills it, takes its values on OK (false: it stays open), runs the
  // part-of-speech dialog from it.
  void OnInitDetail(CUtDicMergeDetailView* view);
  bool bApplyDetail(CUtDicMergeDetailView* view);
  void OnHinshiSetting(CUtDicMergeDetailView* view);
  // The page's buttons: the details, the two dictionary settings, the file browse.
  void OnDetailSetting(CUtDicMergeView* view);
  void OnReadDicSetting(CUtDicMergeView* view);
  void OnWriteDicSetting(CUtDicMergeView* view);
  void OnBrowseOutput(CUtDicMergeView* view);

  // The details as tests set them: reading range, kinds (2, 4), automatic words as registered.
  void SetDetails(const CDualString& start, const CDualString& end, int kinds, int autoAsReg);
  CUtHinshiFilter& Filter() { return filter_; }
  // The time written into the file's header (tests); the clock when unset.
  void SetHeaderTime(const std::tm& when) { file_.SetHeaderTime(when); }

  int nKinds() const { return kinds_; }
  int nAutoAsRegistered() const { return autoAsReg_; }
  int bExcludesPerson() const { return excludePerson_; }
  int64_t nMerged() const { return merged_; }
  int64_t nNotMerged() const { return notMerged_; }
  CDicEngine& OwnEngine() { return own_; }

 protected:
  void RunStep(int kind, int state) override;
  // Readies the own engine (tests replace it to see a failure): 0 or message 38.
  virtual int nInitOwnEngine();
  // What the merge asks of the dictionaries, in front of the request layer: dictionaries of
  // older generations cannot be made here, so tests answer for them.
  virtual int nCheckDic(CUtTargetDic* dic, int access, int32_t* error, bool byGeneration);
  virtual int nBeginDic(CUtTargetDic* dic, int access, int32_t* error, CDicEngine* engine);
  virtual void EndDic(CUtTargetDic* dic, CDicEngine* engine, bool writeBack);
  virtual int nRequest(int type, int32_t* msg, CDicEngine* engine, void* record);
  // Which later codes the write dictionary holds the word under: kind 7 (code 8 of version 7),
  // 8 (code 4 of versions 8 and 9) or 21 (code 21), as nUtCheckWordKeep and nUtCheckWordKeep2.
  virtual int nCheckKeep(const UTWORDBUF& word, int kind, int32_t* mask);
  CDicEngine* ReadEngine() { return readEngine_; }

 private:
  bool bFail(CUtDicMergeView* view, int error, int focus, bool message);
  // The reading range: 0, or the message (97, 98, 11 or the reading's own) with the field.
  int nCheckRange(const CDualString& start, const CDualString& end, int* index);
  // A read dictionary is usable from version 7 on (17 then passes).
  bool bReadDicUsable(CUtTargetDic* dic, int32_t* error);
  int nVersionOf(const CUtTargetDic& dic) const;
  bool bCheckFile(CUtDicMergeView* view, const CDualString& path, int unicode);
  void StepOpen();
  void StepRead(int kind);
  void StepAdd(int kind);
  void StepFinish();
  // One word into the write dictionary: 0, or the error id.
  int nAddWord();
  // One comment onto the word in the write dictionary: 0 (also when it was there), or the id.
  int nMergeComment();
  bool bStops(int error) const {
    return error == kUtMsgReadWriteFailed || error == kUtMsgMergeCannotAdd ||
           error == kUtMsgMergeDiskFull;
  }
  int nReadVersion() const { return nVersionOf(read_); }
  bool bRemembersWrite();

  CUtTargetDic read_;
  CUtTargetDic write_;
  CUtWordFile file_;
  int fileUsed_ = 0;
  int unicode_ = 0;
  CDualString start_, end_;
  int kinds_ = 6;
  int autoAsReg_ = 0;
  CUtHinshiFilter filter_;
  int comment_ = 0;
  int excludePerson_ = 0;
  CDicEngine own_;
  CDicEngine* readEngine_ = nullptr;
  UTWORDBUF current_{};
  int hasComment_ = 0;
  CUtWordEntry entry_;
  int readMode_ = 0;
  int commentPhase_ = 4;
  std::atomic<int64_t> merged_{0};
  std::atomic<int64_t> notMerged_{0};
  std::atomic<int> label2Shown_{0};
  std::atomic<int> wordStep_{1};
  std::atomic<int> lastWordError_{0};
  int asSystem_ = 0;
  int32_t readKind_ = 0;
  int32_t writeKind_ = 0;
};

}  // namespace ovra::dicutil
