// The page "用例合併" (template 137): shows and reads its controls for the example merge,
// forwards its buttons and runs the dialogs the operation asks for.
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/yoreimerge/ut_yorei_merge_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinYoreiMergeDlg : public wui::CWuiDialog, public CUtPageView, public CUtYoreiMergeView {
 public:
  // op: the page's operation (null: the one of the factory's slot).
  explicit CWinYoreiMergeDlg(CUtYoreiMergeOp* op = nullptr);

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard != 0); }
  void HidePage() override { HideView(); }

  int GetReadDicText(CDualString* text) override;
  void SetReadDicText(const CDualString& text) override;
  int GetWriteDicText(CDualString* text) override;
  void SetWriteDicText(const CDualString& text) override;
  bool bGetMergeLearned() override;
  void SetMergeLearned(bool on) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* copy, int mode) override;
  int nRunProgressDlg() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int item) override;

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtYoreiMergeOp* op_;
};

}  // namespace ovra::dicutil
