// The page "再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ" (template 198): shows and reads its controls for the feedback,
// forwards its buttons and runs the dialogs the operation asks for.
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/reconv/ut_reconv_feedback_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinReconvFeedbackDlg : public wui::CWuiDialog,
                              public CUtPageView,
                              public CUtReconvFeedbackView {
 public:
  // op: the page's operation (null: the one of the factory's slot).
  explicit CWinReconvFeedbackDlg(CUtReconvFeedbackOp* op = nullptr);

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard != 0); }
  void HidePage() override { HideView(); }

  int GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  bool bGetCreateNew() override;
  void SetCreateNew(bool on) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* target) override;
  int nRunProgressDlg() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtReconvFeedbackOp* op_;
};

}  // namespace ovra::dicutil
