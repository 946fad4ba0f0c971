// The page "単語一括処理" (template 134): a child page of the main dialog that implements the
// word batch's view interface and forwards its buttons to the operation. Its progress dialog
// is the family's one class with template 143.
#pragma once

#include <windows.h>

#include <memory>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/batch/ut_word_batch_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinWordBatchDlg : public wui::CWuiDialog, public CUtPageView, public CUtWordBatchView {
 public:
  // op: the operation (null: the one of factory slot 4, or one of its own when there is none).
  explicit CWinWordBatchDlg(CUtWordBatchOp* op = nullptr);
  ~CWinWordBatchDlg() override;

  CUtWordBatchOp* Op() const { return op_; }

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override;
  void HidePage() override;

  // CUtWordBatchView
  int GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  void GetWordFile(CDualString* path, int* kind) override;
  bool SetWordFile(const CDualString& path, int kind) override;
  void GetOutputFile(CDualString* path, int* unicode) override;
  void SetOutputFile(const CDualString& path, int unicode) override;
  void ShowView(int focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* copy) override;
  int nRunFileDialog(CDualString* path, const char16_t* defaultExt, const char16_t* filter,
                     const char16_t* title) override;
  int nRunProgressDlg() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusItem(int item) override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void Run(int mode);
  CDualString Text(int id);
  void SetText(int id, const CDualString& text);

  CUtWordBatchOp* op_;
  std::unique_ptr<CUtWordBatchOp> own_;
};

}  // namespace ovra::dicutil
