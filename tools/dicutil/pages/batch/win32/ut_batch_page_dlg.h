// The page frame the word batch (template 134) and the word-comment batch (template 192) share:
// a child page of the main dialog that implements a batch view and forwards its buttons to the
// operation. The two pages have the same controls but for the word batch's file-kind list and
// the comment batch's "also words" box, which the derived pages add.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_pages.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

// What tells the two pages apart besides their extra control.
struct CUtBatchPageKind {
  int slot;              // the factory slot of the page's operation
  int progressTemplate;  // the progress dialog the run shows
  const char16_t* caption;
  const DWORD* helpIds;  // control and help topic pairs, for F1 and the right click
};

template <class TOp, class View>
class CWinBatchPageDlg : public wui::CWuiDialog, public CUtPageView, public View {
 public:
  ~CWinBatchPageDlg() override = default;

  TOp* Op() const { return op_; }

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard == 1 ? 1 : 0); }
  void HidePage() override { HideView(); }

  // The batch view
  int GetDicText(CDualString* text) override {
    *text = Text(kDicEdit);
    return static_cast<int>(text->GetNarrow().size());
  }
  void SetDicText(const CDualString& text) override { SetText(kDicEdit, text); }
  void GetWordFile(CDualString* path, int* kind) override {
    *path = Text(kFileEdit);
    *kind = 0;  // the page has only this system's own word files
  }
  bool SetWordFile(const CDualString& path, int) override {
    SetText(kFileEdit, path);
    return true;
  }
  void GetOutputFile(CDualString* path, int* unicode) override {
    *path = Text(kOutputEdit);
    *unicode = IsChecked(kUnicodeBox) ? 1 : 0;
  }
  void SetOutputFile(const CDualString& path, int unicode) override {
    SetText(kOutputEdit, path);
    SetChecked(kUnicodeBox, unicode != 0);
  }
  void ShowView(int focus) override {
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (focus != 0) SetFocus(GetDlgItem(hwnd_, kDicEdit));
  }
  void HideView() override { ShowWindow(hwnd_, SW_HIDE); }
  int nRunDicSetting(CUtTargetDic* copy) override { return nUtRunDicSetting(hwnd_, copy); }
  int nRunFileDialog(CDualString* path, const char16_t* defaultExt, const char16_t* filter,
                     const char16_t* title) override {
    CWinFileSetupDlg dlg(true, W(defaultExt).c_str(), nullptr, 0x00000004 | 0x00000800,
                         W(filter).c_str(), hwnd_);
    dlg.title = W(title);
    CUtFilePath proposed;
    proposed.bSetPath(*path);
    dlg.bSetInitialPath(proposed);
    const int r = dlg.nDoModal();
    if (r == 0) *path = dlg.path.Path();
    return r;
  }
  int nRunProgressDlg() override {
    HWND owner = UtMainWindow();
    return nUtRunProgressDlg(kind_.progressTemplate, op_,
                             owner != nullptr ? owner : GetParent(hwnd_));
  }
  int nMessageBox(const CDualString& text, int type, int flag) override {
    return nUtMessageBoxTyped(UtInstance(), hwnd_, text,
                              CDualString(std::u16string(kind_.caption)), type, flag);
  }
  void Beep() override { MessageBeep(MB_OK); }
  void SetFocusItem(int item) override {
    const int id = item == 1 ? kFileEdit : (item == 2 ? kOutputEdit : kDicEdit);
    SetFocus(GetDlgItem(hwnd_, id));
  }

 protected:
  static constexpr int kDicEdit = 1006, kFileEdit = 1007, kOutputEdit = 1010,
                       kUnicodeBox = 1150, kDicSetting = 1008, kBrowseInput = 1009,
                       kBrowseOutput = 1011, kRegister = 1049, kDelete = 1048;
  static constexpr int kPathChars = 260;

  // op: the operation (null: the one of the kind's factory slot, or one of its own when there
  // is none).
  CWinBatchPageDlg(TOp* op, const CUtBatchPageKind& kind) : kind_(kind) {
    op_ = UtPageOperation(op, kind_.slot, &own_);
  }

  static std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

  // The derived page fills its extra control here, before the view is refreshed.
  virtual void InitExtraControls() {}

  BOOL OnInitDialog() override {
    for (int id : {kDicEdit, kFileEdit, kOutputEdit}) {
      SendDlgItemMessageW(hwnd_, id, EM_LIMITTEXT, kPathChars, 0);
    }
    InitExtraControls();
    // The page starts on the dictionary the utility works on (command line, "対象辞書" or the
    // active set).
    if (!op_->bHasTarget()) {
      if (CUtDicSession* session = UtCreateDicSession()) {
        op_->SetStartTarget(session->GetStartTarget());
      }
    }
    op_->OnRefreshView(this);
    return FALSE;
  }

  bool OnCommand(int id, int, HWND) override {
    switch (id) {
      case kRegister: Run(0); return true;
      case kDelete: Run(1); return true;
      case kDicSetting: op_->OnDicSetting(this); return true;
      case kBrowseInput: op_->OnBrowseInput(this); return true;
      case kBrowseOutput: op_->OnBrowseOutput(this); return true;
      case IDOK: {
        // Enter on one of the page's buttons presses it; anywhere else it is the main dialog's.
        const HWND focus = GetFocus();
        for (int button : {kDicSetting, kRegister, kDelete, kBrowseInput, kBrowseOutput}) {
          if (focus == GetDlgItem(hwnd_, button)) {
            PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(focus));
            return true;
          }
        }
        PostMessageW(GetParent(hwnd_), WM_COMMAND, IDOK, 0);
        return true;
      }
      case IDCANCEL:
        // Esc on a page ends the main dialog as its own Esc does.
        PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
        return true;
      default:
        return false;
    }
  }

  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override {
    return UtHelpMessage(msg, wp, lp, kind_.helpIds, handled);
  }

  CDualString Text(int id) {
    char buffer[kPathChars + 2] = {};
    nUtGetDlgItemText(hwnd_, id, buffer, sizeof buffer);
    return CDualString(std::string(buffer));
  }

  void SetText(int id, const CDualString& text) {
    CDualString copy = text;
    UtSetDlgItemText(hwnd_, id, copy.GetNarrow().c_str());
  }

  TOp* op_;

 private:
  void Run(int mode) {
    // The input method stays closed while the run asks its questions and shows its dialog.
    nUtSetImeOpenOnFocus(hwnd_, 1);
    op_->bExecute(this, mode);
    nUtSetImeOpenOnFocus(hwnd_, 0);
  }

  CUtBatchPageKind kind_;
  std::unique_ptr<TOp> own_;
};

}  // namespace ovra::dicutil
