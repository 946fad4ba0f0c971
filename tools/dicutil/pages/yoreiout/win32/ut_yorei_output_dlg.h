// The page "用例出力" (template 133): shows and reads its controls for the example output,
// forwards its buttons and runs the dialogs the operation asks for.
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/yoreiout/ut_yorei_output_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinYoreiOutputDlg : public wui::CWuiDialog, public CUtPageView, public CUtYoreiOutputView {
 public:
  // op: the page's operation (null: the one of the factory's slot).
  explicit CWinYoreiOutputDlg(CUtYoreiOutputOp* op = nullptr);

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard); }
  void HidePage() override { HideView(); }

  void GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  int nGetOutputFile(CDualString* path, int* unicode) override;
  bool bSetOutputFile(const CDualString& path) override;
  int nRunDicSetting(CUtTargetDic* target) override;
  int nRunFileSetupDlg(CDualString* path) override;
  int nRunProgressDlg() override;
  void ShowView(int focus) override;
  void HideView() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int which) override;

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtYoreiOutputOp* op_;
};

}  // namespace ovra::dicutil
