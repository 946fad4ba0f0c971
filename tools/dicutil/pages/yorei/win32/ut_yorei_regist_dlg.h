// The example registration page (template 130, tab "用例登録") and its four dialogs: the
// information dialog (147), the details of one direction (148), the choice among the parts of
// speech a word is held under (146) and the registration of a missing word (162). Thin views
// over CUtYoreiRegistOp, which takes every decision.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/yorei/ut_yorei_regist_op.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinYoreiRegistDlg : public wui::CWuiDialog,
                           public CUtPageView,
                           public virtual CUtYoreiRegistView {
 public:
  // op: the operation (null: the one of factory slot 13, or one of its own when there is none).
  explicit CWinYoreiRegistDlg(CUtYoreiRegistOp* op = nullptr);

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard == 1); }
  void HidePage() override { HideView(); }

  void GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  int nGetHyoki1(CDualString* text) override;
  void SetHyoki1(const CDualString& text) override;
  int nGetYomi1(CDualString* text) override;
  void SetYomi1(const CDualString& text) override;
  int nGetHyoki2(CDualString* text) override;
  void SetHyoki2(const CDualString& text) override;
  int nGetYomi2(CDualString* text) override;
  void SetYomi2(const CDualString& text) override;
  void SetHinshiName1(const CDualString& text) override;
  void SetHinshiName2(const CDualString& text) override;
  int nRunAppendWordDlg(int word) override;
  int nRunHinshiSelectDlg(int word) override;
  int nRunDicSetting(CUtTargetDic* target) override;
  int nRunInfoDlg() override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nMessageBox(const CDualString& text, int type, int help) override;
  void Beep() override;

  // "実行...": the operation, then the focus where the user goes on.
  void Execute();
  CUtYoreiRegistOp& Op() { return *op_; }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtYoreiRegistOp* op_;
  std::unique_ptr<CUtYoreiRegistOp> own_;
};

class CWinYoreiInfoDlg : public wui::CWuiDialog, public CUtYoreiInfoView {
 public:
  CWinYoreiInfoDlg(CUtYoreiRegistOp* op, HWND owner) : op_(op), owner_(owner) {}
  void OnRegister() override;
  int nRunModal() override;
  int nRunDetailDlg(int direction) override;
  int nMessageBox(const CDualString& text, int type, int help) override;
  void Beep() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtYoreiRegistOp* op_;
  HWND owner_;
};

class CWinYoreiDetailDlg : public wui::CWuiDialog, public CUtYoreiDetailView {
 public:
  CWinYoreiDetailDlg(CUtYoreiRegistOp* op, HWND owner) : op_(op), owner_(owner) {}
  void GetRelations(CUtHinshiGroup* out) override;
  int nSetRelations(const CUtHinshiGroup& group) override;
  void SetPreview(const std::u16string& text) override;
  int nRunModal(int direction) override;
  int nMessageBox(const CDualString& text, int type, int help) override;
  void Beep() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void FocusPreview(int position);

  CUtYoreiRegistOp* op_;
  HWND owner_;
  int direction_ = 0;
  CUtHinshiGroup kept_;
  std::u16string preview_;
};

class CWinYoreiHinshiSelectDlg : public wui::CWuiDialog, public CUtYoreiHinshiSelectView {
 public:
  CWinYoreiHinshiSelectDlg(CUtYoreiRegistOp* op, HWND owner) : op_(op), owner_(owner) {}
  int nGetHinshi() override;
  bool bSetHinshiList(const CUtHinshiFilter& found) override;
  void SetWord(const std::u16string& text) override;
  void SetYomi(const std::string& sjis) override;
  void SetMessage(const std::u16string& text) override;
  int nRunModal(int word) override;
  int nMessageBox(const CDualString& text, int type, int help) override;
  void Beep() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtYoreiRegistOp* op_;
  HWND owner_;
  int word_ = 0;
  std::vector<int> codes_;
};

class CWinAIAppendMoreDlg : public wui::CWuiDialog, public CUtAIAppendMoreView {
 public:
  CWinAIAppendMoreDlg(CUtYoreiRegistOp* op, HWND owner) : op_(op), owner_(owner) {}
  bool bGetCaseSensitive() override;
  void SetCaseSensitive(bool on) override;
  int nGetHinshi() override;
  void SetHinshi(int code) override;
  void SetWord(const std::u16string& text) override;
  void SetYomi(const std::string& sjis) override;
  int nRunModal(int word) override;
  int nMessageBox(const CDualString& text, int type, int help) override;
  void Beep() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void SetComboTabStop(bool on);

  CUtYoreiRegistOp* op_;
  HWND owner_;
  int word_ = 0;
  CUtButtonGrid grid_;
};

}  // namespace ovra::dicutil
