// The dictionary creation page (template 139, tab "辞書作成"): a thin view over CUtDicCreateOp.
#pragma once

#include <windows.h>

#include <memory>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/dicfile/ut_dic_create_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinDicCreateDlg : public wui::CWuiDialog,
                         public CUtPageView,
                         public virtual CUtDicCreateView {
 public:
  // op: the operation (null: the one of factory slot 10, or one of its own when there is none).
  explicit CWinDicCreateDlg(CUtDicCreateOp* op = nullptr);

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard == 1); }
  void HidePage() override { HideView(); }

  void GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  int nGetDicKind() override;
  void SetDicKind(int kind) override;
  void GetHeading(CDualString* text) override;
  void SetHeading(const CDualString& text) override;
  void SetNote(const CDualString& text) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nBrowseDicFile(CUtTargetDic* target) override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;

  void Execute();
  CUtDicCreateOp& Op() { return *op_; }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtDicCreateOp* op_;
  std::unique_ptr<CUtDicCreateOp> own_;
  bool note_ = false;
};

}  // namespace ovra::dicutil
