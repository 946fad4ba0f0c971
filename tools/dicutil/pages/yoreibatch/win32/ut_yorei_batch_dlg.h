// The page "用例一括処理" (template 135): reads and shows its controls for the example batch,
// forwards its three commands and runs the dialogs the operation asks for.
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/yoreibatch/ut_yorei_batch_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinYoreiBatchDlg : public wui::CWuiDialog, public CUtPageView, public CUtYoreiBatchView {
 public:
  // op: the page's operation (null: the one of the factory's slot).
  explicit CWinYoreiBatchDlg(CUtYoreiBatchOp* op = nullptr);

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard); }
  void HidePage() override { HideView(); }

  void GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  void GetYoreiFile(CDualString* path) override;
  void SetYoreiFile(const CDualString& path) override;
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

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtYoreiBatchOp* op_;
};

}  // namespace ovra::dicutil
