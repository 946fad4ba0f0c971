// The list-edit page (template 131, tab "一覧編集"): twelve owner-drawn rows of the target
// dictionary's words over CUtListEditOp, paged through the operation's cache and read by a
// worker of the page's own. The worker only reads and posts UTWM_LISTREAD; the page enables
// its buttons and empties or fills the list on its own thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/listedit/ut_list_edit_op.h"
#include "tools/dicutil/pages/listedit/ut_list_worker.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinListEditDlg : public wui::CWuiDialog, public CUtPageView, public CUtListEditView {
 public:
  // op: the operation (null: the one of factory slot 1, or one of its own when there is none).
  explicit CWinListEditDlg(CUtListEditOp* op = nullptr);
  ~CWinListEditDlg() override;

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard == 1); }
  void HidePage() override { HideView(); }

  // CUtListEditView
  int GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  void GetStartYomi(CDualString* text) override;
  void SetStartYomi(const CDualString& text) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* target) override;
  void ShowNoticeRows(const CDualString& text) override;
  void ResetList() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;

  CUtListEditOp& Op() { return *op_; }
  // The words the list shows (tests).
  const std::vector<UtListWord>& ShownRows() const { return rows_; }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void OnSearch();
  void BeginRead();
  void OnListRead(WPARAM wp, LPARAM lp);
  void Display(const UtListDisplay& d);
  void Paging(int next);
  void AfterEdit();
  // Runs one of the word dialogs; false when it could not run, which it has reported.
  bool bRunWordDlg(const std::function<INT_PTR()>& run, INT_PTR* result);
  void OnRegister();
  void OnDelete();
  void OnModify();
  void OnComment();
  void OnConditions();
  void SetReadingLook(bool reading);
  void EnableMainControls(bool on);
  void EnableEdits();
  std::vector<int> SelectedRows() const;
  void DrawRow(const DRAWITEMSTRUCT* item);
  void FocusForError(int32_t error);

  CUtListEditOp* op_;
  std::unique_ptr<CUtListEditOp> own_;
  std::unique_ptr<CUtListWorker> worker_;
  std::vector<UtListWord> rows_;
  std::u16string notice_;  // row 5 while the list shows the searching notice
  int fontHeight_ = 12;
  int columns_[4] = {};
};

}  // namespace ovra::dicutil
