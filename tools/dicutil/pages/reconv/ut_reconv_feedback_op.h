// The re-conversion dictionary feedback (page "再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ"): appends the words a user
// registered in a dictionary to the outside analyser's re-conversion dictionary, so that
// reconversion of written text knows them. The analyser is reached only through CUtMorphApi,
// which holds the calls the feedback makes; the program binds it to the analyser's library
// when the page first needs it, the tests to an in-memory fake. The work runs as job 11 in the
// frame of the threaded operations.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_request.h"

namespace ovra::dicutil {

// Message ids of the feedback. 57396-57398 are also the word batch's header questions in the
// string table, so the feedback's texts of those ids come from UtReconvMessageText.
constexpr int kUtMsgReconvBuilding = 57393;  // 再変換辞書の作成中です...しばらくお待ちください
constexpr int kUtMsgReconvMissing = 57394;   // 再変換辞書ﾌｧｲﾙが見つかりません。新規作成しますか？
constexpr int kUtMsgReconvExists = 57395;    // 再変換辞書ﾌｧｲﾙが存在します。上書きしてよろしいですか？
constexpr int kUtMsgReconvNotSetUp = 57396;  // 再変換辞書がｾｯﾄｱｯﾌﾟされていません
constexpr int kUtMsgReconvReadOnly = 57397;  // 指定された再変換辞書ﾌｧｲﾙは読み出し専用です
constexpr int kUtMsgReconvBadFile = 57398;   // 再変換辞書として扱えません
constexpr int kUtMsgLexiconInUse = 395;
constexpr int kUtMsgReconvCancelled = 396;

// The feedback's text of a message id.
CDualString UtReconvMessageText(int id);
// The question before an existing re-conversion dictionary is made anew: message 57395 and the
// path in upper case between double quotes.
CDualString UtReconvOverwriteText(const CDualString& path);

// Part-of-speech codes between the utility (1-41) and the analyser (0-79). A utility code
// outside 0-41 is sent as 0; an analyser code not listed, or outside 0-79, reads back as 0.
int nUtHinshiToMorph(int code);
int nUtHinshiFromMorph(int code);

// One entry of the re-conversion dictionary.
struct UtMorphEntry {
  std::u16string yomi;
  int code = 0;  // the analyser's code
};

// A refusal of the analyser that carries a code (its exception, translated by the binding).
struct UtMorphError {
  int code;
};

// The analyser's calls that the feedback makes, one object per opened analyser; destroying it
// closes nothing (bUTTerm does). Every call may throw UtMorphError.
class CUtMorphApi {
 public:
  virtual ~CUtMorphApi() = default;
  virtual int bInit(int param1, unsigned long param2) = 0;
  virtual int bUTInit(int mode) = 0;
  virtual int bClearDic() = 0;
  virtual int bAppendDic(const std::string& path, int length, int charCode) = 0;
  virtual int bCheckDic() = 0;
  virtual int bUTCreateDic(const std::string& path, const std::string& heading, int charCode) = 0;
  virtual int bUTEditStart() = 0;
  virtual int bUTEditEnd() = 0;
  virtual int bUTTerm() = 0;
  // The entries with that written form; 1 when there is at least one.
  virtual int bUTGetWord(const std::u16string& hyoki, std::vector<UtMorphEntry>* found) = 0;
  // Appends a word (reading in Shift-JIS, character code 1); nonzero on success.
  virtual int bUTAppendWord(const std::u16string& hyoki, const std::string& yomi, int code,
                            int param, int mode) = 0;
};

// Makes an analyser object; null when the analyser is not installed.
using UtMorphFactory = std::function<std::unique_ptr<CUtMorphApi>()>;
// The program's factory (the library's binding); tests set their own. Null: no analyser.
void UtSetMorphFactory(UtMorphFactory factory);
UtMorphFactory& UtMorphFactoryRef();

// The page's side (IDD 198).
class CUtReconvFeedbackView {
 public:
  virtual ~CUtReconvFeedbackView() = default;
  virtual int GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  virtual bool bGetCreateNew() = 0;
  virtual void SetCreateNew(bool on) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  virtual int nRunDicSetting(CUtTargetDic* target) = 0;
  virtual int nRunProgressDlg() = 0;  // IDD 199: 0, or -1
  // Caption "再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ"; type 3 answers 2 for Yes.
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
};

// The slots of progress dialog 199 over the family's display interface.
class CUtReconvProgressView {
 public:
  explicit CUtReconvProgressView(CUtProgressView* view) : view_(view) {}
  void SetWord(const CDualString& w, const CDualString& r, const CDualString& h) {
    view_->SetWord(w, r, h, nullptr);
  }
  void SetDicName(const CDualString& name) { view_->SetItemTextFit(kUtProgName1, name); }
  void SetPercent(int percent) { view_->SetPercent(percent); }
  void SetStatusText(const CDualString& text) { view_->SetItemText(kUtProgStatus, text); }
  void ShowDetail(int show) { view_->ShowDetail(show); }
  void SetCount(int64_t count) { view_->SetCount(kUtProgCount1, count); }

 private:
  CUtProgressView* view_;
};

class CUtReconvFeedbackOp : public CUtThreadedOp {
 public:
  CUtReconvFeedbackOp();
  ~CUtReconvFeedbackOp() override;

  int nJobKind() const override { return UTJOB_RECONV; }

  void OnInitView(CUtProgressView* view) override;
  void OnRefreshView(CUtReconvFeedbackView* view);
  void OnProgress(CUtProgressView* view) override;
  bool bExecute(CUtReconvFeedbackView* view);
  void OnDicSetting(CUtReconvFeedbackView* view);

  // The analyser's two lexicons (set once at construction; tests put their own).
  void SetLexiconPaths(const CDualString& system, const CDualString& reconv);
  const CDualString& ReconvPath() const { return reconvPath_; }
  int64_t nRegistered() const { return registered_; }
  bool bAnalyserOpen() const { return morph_ != nullptr; }
  CUtTargetDic& Target() { return target_; }

 protected:
  void RunStep(int kind, int state) override;

 private:
  int nValidate(CUtReconvFeedbackView* view);
  int nOpenAnalyser(CUtReconvFeedbackView* view);
  int nOpenCalls(CUtReconvFeedbackView* view);
  int nCheckLexicons(CUtReconvFeedbackView* view);
  int nCheckSystemLexicon();
  void CloseAnalyser();
  bool bAsk(CUtReconvFeedbackView* view, const CDualString& text);
  void StepStart();
  void StepRead();
  void StepFeed();
  void StepEnd();
  int nTargetVersion();
  bool bRemembersTarget();

  CUtTargetDic target_;
  CDualString systemPath_, reconvPath_;
  int createNew_ = 0;
  std::unique_ptr<CUtMorphApi> morph_;
  CDicEngine* engine_ = nullptr;
  int lastRead_ = -1;
  UTWORDBUF word_{};
  int readMode_ = 0, groupIndex_ = 0, groupSize_ = 0;
  std::atomic<int64_t> registered_{0};
};

}  // namespace ovra::dicutil
