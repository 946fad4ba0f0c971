// The list-edit page's word dialogs in windows: register (157), modify (156) and delete (155),
// thin views over the logic of tools/dicutil/pages/listedit/ut_list_word_dlgs.h. Each is run
// modally by the page: register ends with "終了", modify with IDOK or IDCANCEL, delete with the
// number of words deleted; -1 when the dialog could not be made.
#pragma once

#include <windows.h>

#include <vector>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/listedit/ut_list_word_dlgs.h"
#include "tools/dicutil/pages/regist/win32/ut_word_fields.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"

namespace ovra::dicutil {

// What the register and modify dialogs share with the word-registration page: the written
// form and reading fields, the part-of-speech buttons with their combo box, the status line.
class CWinListFieldsDlg : public wui::CWuiDialog, public virtual CUtListWordFieldsView {
 public:
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int id) override;
  void End(int result) override { CWuiDialog::End(result); }
  int nGetHyoki(CDualString* text) override { return fields_.nGetHyoki(text); }
  void SetHyoki(const CDualString& text) override { fields_.SetHyoki(text); }
  void GetYomi(CDualString* text) override { fields_.GetYomi(text); }
  void SetYomi(const CDualString& text) override { fields_.SetYomi(text); }
  int nGetHinshi() override { return fields_.nGetHinshi(); }
  void SetHinshi(int code) override { fields_.SetHinshi(code); }
  void SetStatusText(const CDualString& text) override;

 protected:
  void InitFields();
  // The fields' own notifications (input method per field, part-of-speech buttons).
  bool bOnFieldCommand(int id, int code, HWND control) {
    return fields_.bOnCommand(id, code, control);
  }
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR HelpMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled, const DWORD* ids);

 private:
  CUtWordFields fields_;
  CUtButtonGrid grid_;
};

class CWinListRegistDlg : public CWinListFieldsDlg, public CUtListRegistView {
 public:
  explicit CWinListRegistDlg(CUtListEditOp* op) : logic_(op, this) {}
  INT_PTR Run(HINSTANCE instance, HWND owner);
  bool bGetCaseSensitive() override;
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtListRegistDlgLogic logic_;
};

class CWinListModifyDlg : public CWinListFieldsDlg, public CUtListModifyView {
 public:
  CWinListModifyDlg(CUtListEditOp* op, std::vector<UtListDlgItem> items)
      : logic_(op, std::move(items), this) {}
  INT_PTR Run(HINSTANCE instance, HWND owner);
  void SetAutoBox(bool enabled, bool checked) override;
  bool bAutoBoxEnabled() override;
  bool bAutoBoxChecked() override;
  void EnableNext(bool on) override;
  const CUtListModifyDlgLogic& Logic() const { return logic_; }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtListModifyDlgLogic logic_;
};

class CWinListDeleteDlg : public wui::CWuiDialog, public CUtListDeleteView {
 public:
  CWinListDeleteDlg(CUtListEditOp* op, std::vector<UtListDlgItem> items)
      : logic_(op, std::move(items), this) {}
  INT_PTR Run(HINSTANCE instance, HWND owner);
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int id) override;
  void End(int result) override { CWuiDialog::End(result); }
  void ShowWord(const std::u16string& hyoki, const std::u16string& yomi,
                const std::u16string& hinshi, const std::u16string& kind) override;
  void EnableDeleteAll(bool on) override;
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtListDeleteDlgLogic logic_;
  std::u16string hyoki_;  // drawn where the hidden 1131 stands
};

}  // namespace ovra::dicutil
