// The first input and conversion page of the settings dialog ("入力･変換1") and its five
// detail dialogs. The page edits one CONVOPTIONS1 record: its own lists and check boxes reach
// the record when the page collects them, the detail dialogs write into it directly on OK.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "lib/wui/wui.h"
#include "tools/settings/conv_options1.h"
#include "tools/settings/win32/prop_page.h"

namespace ovra::settings {

// Templates of the page and its detail dialogs.
constexpr int kPage1Template = 140;
constexpr int kInputAssistTemplate = 159;
constexpr int kPunctConvTemplate = 160;
constexpr int kProofreadTemplate = 161;
constexpr int kWidthConvTemplate = 162;
constexpr int kPredictTemplate = 730;

// Rows of the symbol group of the width dialog: 38 symbols in 34 rows, four of them pairs.
constexpr int kWidthRows = 34;

// The detail dialogs: each edits the record it is given, only on OK.
class CPage1SubDialog : public wui::CWuiDialog {
 public:
  explicit CPage1SubDialog(CONVOPTIONS1* record) : record_(record) {}
  virtual const DWORD* HelpIds() const = 0;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // Copies the controls into the record (OK only).
  virtual void Collect() = 0;
  virtual void Show() = 0;
  // The help topic of button 9 (0: no help button).
  virtual DWORD HelpTopic() const { return 0; }

  CONVOPTIONS1* record_;
};

class CInputAssistDlg : public CPage1SubDialog {
 public:
  using CPage1SubDialog::CPage1SubDialog;
  const DWORD* HelpIds() const override;

 protected:
  void Collect() override;
  void Show() override;
  DWORD HelpTopic() const override { return 1011; }
};

class CProofreadDlg : public CPage1SubDialog {
 public:
  using CPage1SubDialog::CPage1SubDialog;
  const DWORD* HelpIds() const override;

 protected:
  BOOL OnInitDialog() override;
  void Collect() override;
  void Show() override;
  DWORD HelpTopic() const override { return 1012; }
};

class CWidthConvDlg : public CPage1SubDialog {
 public:
  explicit CWidthConvDlg(CONVOPTIONS1* record);
  const DWORD* HelpIds() const override;

  // The symbols of row r (list 1402 + r): the opening symbol, and the closing one of a pair
  // (0 otherwise).
  static std::array<uint8_t, 2> RowSymbols(int row);

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  void Collect() override;
  void Show() override;
  DWORD HelpTopic() const override { return 1020; }

 private:
  // The row labels' own fonts (the Mincho face), made once per label and deleted with the
  // window.
  std::array<HFONT, kWidthRows> fonts_;
};

class CPunctConvDlg : public CPage1SubDialog {
 public:
  using CPage1SubDialog::CPage1SubDialog;
  const DWORD* HelpIds() const override;

 protected:
  void Collect() override;
  void Show() override;
};

class CPredictDlg : public CPage1SubDialog {
 public:
  using CPage1SubDialog::CPage1SubDialog;
  const DWORD* HelpIds() const override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void Collect() override;
  void Show() override;
  DWORD HelpTopic() const override { return 4108; }
};

class CInputConvPage1 : public CPropPage {
 public:
  CInputConvPage1();

  bool CreatePage(HINSTANCE instance, HWND parent) override;
  void Refresh() override;
  bool bIsModified() override;
  void OnProfileSwitched(bool start) override;
  bool bIsReloadPending() const { return reloadPending_; }
  bool bApply() override;
  void PushLive() override;
  bool bWriteToFile(const std::u16string& path, bool created, bool start) override;
  void FocusEdge(bool last) override;
  const DWORD* HelpIds() const override;

  // The keys the page takes before the dialog manager: Enter on its push buttons, Tab and
  // Shift+Tab at its edges. True when the message was consumed.
  bool PreTranslateMessage(MSG* msg) override;

  // Set by bApply after the settings file was written.
  bool saved() const { return fileWritten_; }
  const CONVOPTIONS1& value() const { return value_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void Load(bool fromLive);
  void ShowValue();
  void CollectControls();
  void EnableDependents();
  void EnableResetWhenChanged();
  void RestoreDefaults();
  void OpenSubDialog(int button);
  HWND LastControl() const;

  CONVOPTIONS1 value_;
  CONVOPTIONS1 snapshot_;
  CONVOPTIONS1 defaults_;
  bool initialised_ = false;
  std::array<int, 6> pushButtons_{};
};

}  // namespace ovra::settings
