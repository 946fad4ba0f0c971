#include "tools/dicutil/pages/yoreiout/win32/ut_yorei_output_dlg.h"

#include <commdlg.h>

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_dlg_text.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace yorei_output {
enum : int { kDicEdit = 1006, kDicSetting = 1008, kFileEdit = 1010, kBrowse = 1050,
             kUnicode = 1150 };
}  // namespace yorei_output

}  // namespace

const DWORD CWinYoreiOutputDlg::kHelpIds[] = {1008, 1313, 1006, 1313, 1169, 1313, 1173, 1314,
                                              1010, 1314, 1050, 1314, 1150, 1309, 1,    1375,
                                              0,    0};

CWinYoreiOutputDlg::CWinYoreiOutputDlg(CUtYoreiOutputOp* op)
    : op_(op != nullptr ? op : dynamic_cast<CUtYoreiOutputOp*>(UtGetOperation(3))) {}

BOOL CWinYoreiOutputDlg::OnInitDialog() {
  SendMessageW(Item(yorei_output::kDicEdit), EM_LIMITTEXT, 260, 0);
  SendMessageW(Item(yorei_output::kFileEdit), EM_LIMITTEXT, 260, 0);
  if (op_ != nullptr) op_->OnInitPage(this);
  return FALSE;
}

void CWinYoreiOutputDlg::GetDicText(CDualString* text) {
  *text = FieldText(hwnd_, yorei_output::kDicEdit);
}

void CWinYoreiOutputDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, yorei_output::kDicEdit, copy.GetNarrow().c_str());
}

int CWinYoreiOutputDlg::nGetOutputFile(CDualString* path, int* unicode) {
  *path = FieldText(hwnd_, yorei_output::kFileEdit);
  *unicode = IsChecked(yorei_output::kUnicode) ? 1 : 0;
  return int(path->GetNarrow().size());
}

bool CWinYoreiOutputDlg::bSetOutputFile(const CDualString& path) {
  CDualString copy = path;
  return UtSetDlgItemText(hwnd_, yorei_output::kFileEdit, copy.GetNarrow().c_str()) != 0;
}

int CWinYoreiOutputDlg::nRunDicSetting(CUtTargetDic* target) {
  return nUtRunDicSetting(hwnd_, target);
}

int CWinYoreiOutputDlg::nRunFileSetupDlg(CDualString* path) {
  CWinFileSetupDlg dialog(false, L"txt", L"", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                          L"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ｴﾗｰﾌｧｲﾙ (*.ERR)|*.ERR|すべてのﾌｧｲﾙ (*.*)|*.*||",
                          hwnd_);
  dialog.owner = hwnd_;
  dialog.title = L"出力ﾌｧｲﾙの参照";
  CUtFilePath start;
  start.bSetPath(*path);
  dialog.bSetInitialPath(start);
  const int result = dialog.nDoModal();
  if (result != 0) return result;
  *path = dialog.path.Path();
  return 0;
}

int CWinYoreiOutputDlg::nRunProgressDlg() { return nUtRunProgressDlg(153, op_, hwnd_); }

void CWinYoreiOutputDlg::ShowView(int focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus != 0) SetFocus(Item(yorei_output::kDicEdit));
}

void CWinYoreiOutputDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinYoreiOutputDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"用例出力")),
                            type, flag);
}

void CWinYoreiOutputDlg::Beep() { MessageBeep(MB_OK); }

void CWinYoreiOutputDlg::SetFocusTo(int which) {
  SetFocus(Item(which == 1 ? yorei_output::kFileEdit : yorei_output::kDicEdit));
}

bool CWinYoreiOutputDlg::OnCommand(int id, int code, HWND) {
  if (op_ == nullptr) return false;
  if (id == yorei_output::kDicSetting && code == BN_CLICKED) {
    op_->OnDicSetting(this);
    return true;
  }
  if (id == yorei_output::kBrowse && code == BN_CLICKED) {
    op_->OnBrowseOutput(this);
    return true;
  }
  if (id == IDOK) {
    nUtSetImeOpenOnFocus(hwnd_, 1);
    if (!op_->bExecute(this)) {
      const int focus = CUtYoreiOutputOp::nFocusOfError(op_->nGetErrorId());
      if (focus >= 0) SetFocusTo(focus);
    }
    nUtSetImeOpenOnFocus(hwnd_, 0);
    return true;
  }
  if (id == IDCANCEL) {
    PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

bool CWinYoreiOutputDlg::PreTranslateMessage(MSG* msg) {
  // Enter on one of the page's buttons presses that button, not "実行".
  return bUtPressFocusedButton(hwnd_, msg, {yorei_output::kDicSetting, yorei_output::kBrowse});
}

INT_PTR CWinYoreiOutputDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
