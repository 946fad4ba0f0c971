// The list-edit page's operation: the target dictionary, the search's start reading, kinds and
// comment-only setting, the word cache with its pager, and what the page shows after each read
// or paging. The page (tools/dicutil/pages/listedit/win32) owns the windows and the reading
// worker; everything it decides is here, so that it runs the same behind a fake view in the
// native tests.
//
// Threads: the worker calls only nReadPage, between the page's resume and the UTWM_LISTREAD it
// posts; the page calls nothing else while the worker reads (its buttons are disabled then, and
// the dictionary field's name is kept apart from the target the worker uses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dicutil/pages/listedit/ut_list_pager.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_operations.h"

namespace ovra::dicutil {

// The page's messages.
constexpr uint32_t UTWM_LISTFOCUS = 0x0400 + 3;  // wParam 1 focuses 1030, 0 focuses 1008
constexpr int32_t kUtListMsgSearchDone = 64;      // 検索を終了しました
constexpr int32_t kUtListMsgOutOfMemory = 38;
// Not a message: the dictionary field was empty (beep and focus only).
constexpr int32_t kUtListMsgDicEmpty = 57389;

// The kinds of words (bits of the kinds mask).
constexpr int kUtListAllKinds = 7;

// The five parts of a row: the reading in full width, the written form, the part-of-speech
// name, "*" (registered) or "$" (automatically registered) or nothing, and "#" for a word with
// a word comment. The page shortens the first two to their columns.
struct UtListRowText {
  std::u16string part[5];
};
UtListRowText UtListRowParts(const UtListWord& word);
// The kind's name in the delete dialog: "ｼｽﾃﾑ単語", "登録単語" or "自動登録単語".
std::u16string UtListKindName(int kind);

// What the list shows after a read, a paging or an edit.
struct UtListDisplay {
  std::vector<UtListWord> rows;
  bool searchDone = false;   // message 64 is shown
  bool prevEnabled = false;  // 前を検索
  bool nextEnabled = false;  // 次を検索
};

// What the page does after a paging or an edit of the cache.
enum UtListNext : int {
  kUtListShow = 0,         // the page shows the cache again (no dictionary access)
  kUtListRead = 1,         // the worker reads (the page shows the searching rows meanwhile)
  kUtListSearchAgain = 2,  // nothing is cached: a new search from the start reading
  kUtListEmpty = 3,        // nothing is left: the list is reset and the focus goes to 1039
};

class CUtListEditView {
 public:
  virtual ~CUtListEditView() = default;
  // The text of 1006; its length.
  virtual int GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  virtual void GetStartYomi(CDualString* text) = 0;
  virtual void SetStartYomi(const CDualString& text) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  // 0 accepted (target holds the choice), 1 cancelled, -1 the dialog could not run.
  virtual int nRunDicSetting(CUtTargetDic* target) = 0;
  // Twelve rows, all empty but row 5, which shows the text.
  virtual void ShowNoticeRows(const CDualString& text) = 0;
  // Empties the list and the cache's display and disables the paging and editing buttons.
  virtual void ResetList() = 0;
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
};

// Made once by the operation factory (slot 1) and kept for the program's life, like the other
// pages' operations; its work runs on the page and the page's own worker, not in a job.
class CUtListEditOp : public CUtOperation {
 public:
  CUtListEditOp();
  CUtListEditOp(const CUtListEditOp&) = delete;
  CUtListEditOp& operator=(const CUtListEditOp&) = delete;

  // Page creation: the saved start reading, kinds and comment-only setting, the start target
  // tested for reading and writing and shown. True when the target passed (the focus then goes
  // to 1030); else the start-up failure flag is set.
  bool bOnCreate(CUtListEditView* view);
  // Tests the target for reading and writing: 0 and its name shown, or the error id.
  int OnRefreshView(CUtListEditView* view);
  // The dictionary choice (1008). True when another dictionary was chosen (the list is reset).
  bool bOnDicSetting(CUtListEditView* view);
  // Leaving 1006: true when its text names another dictionary than the target (the page then
  // empties the list).
  bool bDicTextChanged(CUtListEditView* view);

  // Search (1030), its checks in order: an empty dictionary field beeps (kUtListMsgDicEmpty,
  // focus 1006); a dictionary that fails its test shows why (focus 1006, the old text back); a
  // bad start reading shows 4, 6 or 7 (focus 1039); a dictionary older than generation 12
  // shows 17. 0 when the worker may read, else the error id.
  int nBeginSearch(CUtListEditView* view);
  // Before each resume of the worker (interface thread).
  void OnBeforeRead();
  // The worker's read: opens the target for reading, reads one page, closes it again.
  int nReadPage();
  // UTWM_LISTREAD: shows a failed read's error, writes 対象辞書 back and answers what the list
  // shows. atEnd is the message's wParam, stopped its lParam.
  UtListDisplay OnListRead(int atEnd, int stopped, CUtListEditView* view);
  // The page from the cache, paging buttons as they were.
  UtListDisplay CacheDisplay() const;

  // 次を検索 and 前を検索: kUtListShow, kUtListRead or kUtListSearchAgain.
  int nNextPage();
  int nPrevPage();
  // The stop button while the worker reads.
  void RequestStop() { pager_.StopFlag() = 1; }

  // Empties the cache (new search, dictionary or search conditions).
  void ResetCache();
  // After an edit changed the cache: shows it again, reads more to fill the page (when more
  // words may follow), searches again or reports that nothing is left.
  int nAfterEdit();
  // A registration of the register dialog: the word goes into the cache when it falls inside
  // the cached readings, or the page is short, or it lies between the start reading and the
  // first cached word of a search read from its start.
  void ApplyRegistered(const UtListWord& word);

  // Opens the target for writing for one change and closes it again (the dialogs).
  int nBeginWrite(int32_t* error);
  int nEndWrite(int32_t* error, bool changed);

  // The search conditions dialog's data.
  int nKinds() const { return kinds_; }
  int nCommentOnly() const { return commentOnly_; }
  const uint8_t* HinshiFlags() const { return flags_; }
  void SetSearchConditions(int kinds, const uint8_t* flags41, int commentOnly);

  CUtListPager& Pager() { return pager_; }
  CUtTargetDic& Target() { return target_; }
  CDicEngine* Engine() const;
  // The generation of the target's file (its own format, else its set's).
  int32_t nTargetGeneration() const;
  const CDualString& TargetName() const { return targetName_; }
  int nGetErrorId() const override { return errorId_; }
  bool bStartupFailed() const { return startupFailed_; }
  int nReadState() const { return readState_; }
  void SetReadState(int state) { readState_ = state; }
  const std::string& StartYomi() const { return startYomi_; }

 private:
  // Shows a failure: 46 as the sharing-violation error of name, any other id as a warning.
  void ShowFailure(CUtListEditView* view, int32_t error, const CDualString& name, bool beep);
  void SetTarget(const CUtTargetDic& target);

  CUtTargetDic target_;
  CDualString targetName_;     // the name shown for the target (the interface thread's copy)
  bool targetChecked_ = false; // the target passed its test since it was last set
  CUtListPager pager_;
  std::string startYomi_;      // half-width, validated; "" = the dictionary's beginning
  int kinds_ = kUtListAllKinds;
  int commentOnly_ = 0;
  uint8_t flags_[42];
  int32_t errorId_ = 0;
  int32_t readError_ = 0;      // the first error of the last read
  int lastEnd_ = kUtListPageDone;
  bool startupFailed_ = false;
  int readState_ = 0;          // 0 idle, 1 reading, 2 shown, 3 a dialog is open
  UtListDisplay last_;         // paging buttons of the last display
};

}  // namespace ovra::dicutil
