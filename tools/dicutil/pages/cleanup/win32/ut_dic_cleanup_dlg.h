// The page "内容整理" (template 138): a child page of the main dialog that implements the
// clean-up's view interface and hands its two buttons to the operation. Its progress dialog is
// the family's one class with template 145.
#pragma once

#include <windows.h>

#include <memory>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/cleanup/ut_dic_cleanup_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinDicCleanupDlg : public wui::CWuiDialog, public CUtPageView, public CUtDicCleanupView {
 public:
  // op: the operation (null: the one of the factory, or one of its own when there is none).
  explicit CWinDicCleanupDlg(CUtDicCleanupOp* op = nullptr);
  ~CWinDicCleanupDlg() override;

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override;
  void HidePage() override;

  // CUtDicCleanupView
  int GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  bool bGetExpand() override;
  void SetExpand(bool expand) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* copy) override;
  int nRunProgressDlg() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtDicCleanupOp* op_;
  std::unique_ptr<CUtDicCleanupOp> own_;
};

}  // namespace ovra::dicutil
