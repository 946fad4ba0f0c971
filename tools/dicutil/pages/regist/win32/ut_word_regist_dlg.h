// The word registration page (template 129, tab "単語登録"): a thin view over CUtWordRegistOp.
#pragma once

#include <windows.h>

#include <memory>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/pages/regist/win32/ut_word_fields.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinWordRegistDlg : public wui::CWuiDialog,
                          public CUtPageView,
                          public virtual CUtWordRegistView {
 public:
  // op: the operation (null: the one of factory slot 12, or one of its own when there is none).
  explicit CWinWordRegistDlg(CUtWordRegistOp* op = nullptr);

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard == 1); }
  void HidePage() override { HideView(); }

  // CUtWordRegistView
  void GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  int nGetHyoki(CDualString* text) override { return fields_.nGetHyoki(text); }
  void SetHyoki(const CDualString& text) override { fields_.SetHyoki(text); }
  void GetYomi(CDualString* text) override { fields_.GetYomi(text); }
  void SetYomi(const CDualString& text) override { fields_.SetYomi(text); }
  bool bGetCaseSensitive() override;
  void SetCaseSensitive(bool on) override;
  int nGetHinshi() override { return fields_.nGetHinshi(); }
  void SetHinshi(int code) override { fields_.SetHinshi(code); }
  void SetStatusText(const CDualString& text) override;
  int nRunDicSetting(CUtTargetDic* target) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;

  // The page's Execute (IDOK): the operation, then the focus where the user goes on.
  void Execute();
  CUtWordRegistOp& Op() { return *op_; }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void PrefillFromClipboard();

  CUtWordFields fields_;

  CUtWordRegistOp* op_;
  std::unique_ptr<CUtWordRegistOp> own_;
};

}  // namespace ovra::dicutil
