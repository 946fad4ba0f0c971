// The list-edit page's word dialogs without their windows: register (157), modify (156) and
// delete (155). Each works on the list operation's target and cache. Modify and delete walk the
// selected words one at a time; every change opens the target for writing and closes it again,
// and the cache follows each change that succeeded: a deleted word leaves it, a word that kept
// its reading is rewritten where it stands, a word with a new reading moves to that reading's
// place (or leaves the cache when the reading lies outside the cached range).
//
// The windows (tools/dicutil/pages/listedit/win32) only show what the logic sets through the
// views below and pass the buttons on; the native tests drive the same logic with fake views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dicutil/pages/listedit/ut_list_edit_op.h"
#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

// Controls the logic names.
constexpr int kUtListDlgHyoki = 1009;
constexpr int kUtListDlgYomi = 1010;
constexpr int kUtListDlgNext = 1032;
constexpr int kUtListDlgDelAll = 3;
constexpr int kUtListDlgNo = 7;
// Dialog results.
constexpr int kUtListDlgOk = 1;
constexpr int kUtListDlgCancel = 2;
// Messages.
constexpr int32_t kUtListMsgRegistering = 55;
constexpr int32_t kUtListMsgRegistering2 = 62;
constexpr int32_t kUtListMsgCannotRegister = 25;
constexpr int32_t kUtListMsgCannotDelete = 26;
constexpr int32_t kUtListMsgCannotChange = 2034;

class CUtListDlgView {
 public:
  virtual ~CUtListDlgView() = default;
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  virtual void SetFocusTo(int id) = 0;
  // Ends the dialog (a modal dialog ends after the handler returns).
  virtual void End(int result) = 0;
};

// The fields the register and modify dialogs share with the word-registration page. The views
// derive virtually, so that one window class can serve the shared part of both.
class CUtListWordFieldsView : public virtual CUtListDlgView {
 public:
  // The written form: its length, 0 when empty, -1 (text untouched) beyond 64 units.
  virtual int nGetHyoki(CDualString* text) = 0;
  virtual void SetHyoki(const CDualString& text) = 0;
  virtual void GetYomi(CDualString* text) = 0;
  virtual void SetYomi(const CDualString& text) = 0;
  virtual int nGetHinshi() = 0;
  virtual void SetHinshi(int code) = 0;
  virtual void SetStatusText(const CDualString& text) = 0;
};

class CUtListRegistView : public virtual CUtListWordFieldsView {
 public:
  virtual bool bGetCaseSensitive() = 0;
};

class CUtListModifyView : public virtual CUtListWordFieldsView {
 public:
  // Check box 1190 "自動登録単語を登録単語に変更する".
  virtual void SetAutoBox(bool enabled, bool checked) = 0;
  virtual bool bAutoBoxEnabled() = 0;
  virtual bool bAutoBoxChecked() = 0;
  virtual void EnableNext(bool on) = 0;
};

class CUtListDeleteView : public virtual CUtListDlgView {
 public:
  // The written form, the reading in full width, the part-of-speech name and the kind's name.
  virtual void ShowWord(const std::u16string& hyoki, const std::u16string& yomi,
                        const std::u16string& hinshi, const std::u16string& kind) = 0;
  virtual void EnableDeleteAll(bool on) = 0;
};

// Register (157): registers each word typed; the dialog stays open until "終了".
class CUtListRegistDlgLogic {
 public:
  CUtListRegistDlgLogic(CUtListEditOp* op, CUtListRegistView* view) : op_(op), view_(view) {}
  // "実行": 1 when the word went in (the fields are emptied for the next one).
  int bExecute();
  int nRegistered() const { return registered_; }
  int32_t nGetErrorId() const { return errorId_; }

 private:
  int nRegisterOne(const std::string& yomi, const std::u16string& hyoki, int hinshi, int kind,
                   int32_t* error);
  CUtListEditOp* op_;
  CUtListRegistView* view_;
  int registered_ = 0;
  int32_t errorId_ = 0;
};

// One selected word of the modify and delete dialogs.
struct UtListDlgItem {
  uint8_t rec = kUtListEnd;  // its cache record when the dialog opened
  UtListWord word;
  bool handled = false;      // changed or deleted (false: left unchanged)
};

// The cache records of selected rows (at most twelve), in row order; system words are left out
// when skipSystem is set (the modify dialog).
std::vector<UtListDlgItem> UtListSelectedItems(CUtListPager& pager, const std::vector<int>& rows,
                                              bool skipSystem);

// Modify (156).
class CUtListModifyDlgLogic {
 public:
  CUtListModifyDlgLogic(CUtListEditOp* op, std::vector<UtListDlgItem> items,
                        CUtListModifyView* view)
      : op_(op), items_(std::move(items)), view_(view) {}
  void OnInit();
  void OnModify();   // 修正
  void OnNext();     // 次の単語
  void OnCancel();   // 中止
  int nChanged() const { return changed_; }
  const std::vector<UtListDlgItem>& Items() const { return items_; }
  bool bEnded() const { return ended_; }

 private:
  void Show();
  void Advance();
  void Finish(int result);
  CUtListEditOp* op_;
  std::vector<UtListDlgItem> items_;
  CUtListModifyView* view_;
  size_t pos_ = 0;
  int changed_ = 0;
  bool ended_ = false;
};

// Delete (155); ends with the number of words deleted.
class CUtListDeleteDlgLogic {
 public:
  CUtListDeleteDlgLogic(CUtListEditOp* op, std::vector<UtListDlgItem> items,
                        CUtListDeleteView* view)
      : op_(op), items_(std::move(items)), view_(view) {}
  void OnInit();
  void OnYes();
  void OnNo();
  void OnAll();
  void OnCancel();
  int nDeleted() const { return deleted_; }
  const std::vector<UtListDlgItem>& Items() const { return items_; }
  bool bEnded() const { return ended_; }

 private:
  void Show();
  // Deletes the current word; false after a failure (shown, the dialog ended).
  bool bDeleteCurrent();
  void Advance();
  CUtListEditOp* op_;
  std::vector<UtListDlgItem> items_;
  CUtListDeleteView* view_;
  size_t pos_ = 0;
  int deleted_ = 0;
  bool ended_ = false;
};

}  // namespace ovra::dicutil
