// The page "単語ｺﾒﾝﾄ一括処理" (template 192): a child page of the main dialog that implements the
// comment batch's view and forwards its buttons to the operation. Its progress dialog is the
// family's one class with template 194.
#pragma once

#include <windows.h>

#include <memory>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/commentbatch/ut_comment_batch_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinCommentBatchDlg : public wui::CWuiDialog, public CUtPageView, public CUtCommentBatchView {
 public:
  // op: the operation (null: the one of factory slot 6, or one of its own when there is none).
  explicit CWinCommentBatchDlg(CUtCommentBatchOp* op = nullptr);
  ~CWinCommentBatchDlg() override;

  CUtCommentBatchOp* Op() const { return op_; }

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard == 1 ? 1 : 0); }
  void HidePage() override { HideView(); }

  // CUtCommentBatchView
  int GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  void GetWordFile(CDualString* path, int* kind) override;
  bool SetWordFile(const CDualString& path, int kind) override;
  void GetOutputFile(CDualString* path, int* unicode) override;
  void SetOutputFile(const CDualString& path, int unicode) override;
  bool bGetAlsoWords() override;
  void SetAlsoWords(bool on) override;
  void ShowView(int focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* copy) override;
  int nRunFileDialog(CDualString* path, const char16_t* defaultExt, const char16_t* filter,
                     const char16_t* title) override;
  int nRunProgressDlg() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusItem(int item) override;

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void Run(int mode);
  CDualString Text(int id);
  void SetText(int id, const CDualString& text);

  CUtCommentBatchOp* op_;
  std::unique_ptr<CUtCommentBatchOp> own_;
};

}  // namespace ovra::dicutil
