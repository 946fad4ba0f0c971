/*
 * Connects the Win32 dialog page to the batch operation. OnCommand turns the three action buttons
 * into a mode for bExecute, and the operation calls back through the view methods for field texts,
 * message boxes, focus and the progress dialog. The page keeps no settings of its own: paths and
 * the Unicode choice live in the controls and are read afresh at each start. Without an operation
 * the page still opens, but its commands do nothing.
 */
#include "tools/dicutil/pages/yoreibatch/win32/ut_yorei_batch_dlg.h"

#include <commdlg.h>

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_dlg_text.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace yorei_batch {
// These must match the control ids of the dialog template. kHelpIds repeats the numbers as
// literals, so a renumbered control has to be changed in both places.
enum : int { kDicEdit = 1006, kDicSetting = 1008, kInputEdit = 1007, kInputBrowse = 1009,
             kReportEdit = 1010, kReportBrowse = 1011, kUnicode = 1150, kRegister = 1049,
             kProofread = 1052, kDelete = 1051 };
}  // namespace yorei_batch

// Copies unit by unit, which keeps UTF-16 intact because wchar_t has 16 bits on Windows. Null
// gives an empty string.
std::wstring W(const char16_t* s) {
  std::wstring out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(wchar_t(*s));
  return out;
}

}  // namespace

// Pairs of control id and help id, ended by two zeros; a new entry must keep the pairing and go
// before the zeros.
const DWORD CWinYoreiBatchDlg::kHelpIds[] = {
    1008, 1321, 1006, 1321, 1169, 1321, 1009, 1322, 1007, 1322, 1176, 1322, 1177, 1323,
    1010, 1323, 1011, 1323, 1150, 1309, 1049, 1324, 1052, 1325, 1051, 1326, 0,    0};

// Without an operation passed in, job 5 is looked up. The cast gives null if that is missing or of
// another type, so op_ has to be tested before use.
CWinYoreiBatchDlg::CWinYoreiBatchDlg(CUtYoreiBatchOp* op)
    : op_(op != nullptr ? op : dynamic_cast<CUtYoreiBatchOp*>(UtGetOperation(5))) {}

BOOL CWinYoreiBatchDlg::OnInitDialog() {
  // The limit holds for typing only; text set by the program is not cut by it.
  for (int id : {yorei_batch::kDicEdit, yorei_batch::kInputEdit, yorei_batch::kReportEdit})
    SendMessageW(Item(id), EM_LIMITTEXT, 260, 0);
  if (op_ != nullptr) op_->OnRefreshView(this);
  return FALSE;
}

void CWinYoreiBatchDlg::GetDicText(CDualString* text) {
  *text = FieldText(hwnd_, yorei_batch::kDicEdit);
}
void CWinYoreiBatchDlg::SetDicText(const CDualString& text) {
  SetField(hwnd_, yorei_batch::kDicEdit, text);
}
void CWinYoreiBatchDlg::GetYoreiFile(CDualString* path) {
  *path = FieldText(hwnd_, yorei_batch::kInputEdit);
}
void CWinYoreiBatchDlg::SetYoreiFile(const CDualString& path) {
  SetField(hwnd_, yorei_batch::kInputEdit, path);
}

void CWinYoreiBatchDlg::GetOutputFile(CDualString* path, int* unicode) {
  *path = FieldText(hwnd_, yorei_batch::kReportEdit);
  *unicode = IsChecked(yorei_batch::kUnicode) ? 1 : 0;
}

void CWinYoreiBatchDlg::SetOutputFile(const CDualString& path, int unicode) {
  SetField(hwnd_, yorei_batch::kReportEdit, path);
  SetChecked(yorei_batch::kUnicode, unicode != 0);
}

void CWinYoreiBatchDlg::ShowView(int focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // The value of focus is used only as a yes or no: the dictionary field gets the focus for
  // anything but 0.
  if (focus != 0) SetFocus(Item(yorei_batch::kDicEdit));
}

void CWinYoreiBatchDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinYoreiBatchDlg::nRunDicSetting(CUtTargetDic* copy) {
  return nUtRunDicSetting(hwnd_, copy);
}

int CWinYoreiBatchDlg::nRunFileDialog(CDualString* path, const char16_t* defaultExt,
                                      const char16_t* filter, const char16_t* title) {
  // Kept in locals because the dialog receives plain pointers, which must stay valid until it has
  // closed.
  const std::wstring ext = W(defaultExt), flt = W(filter);
  // OFN_NOCHANGEDIR keeps browsing from changing the current directory, on which relative paths
  // depend.
  CWinFileSetupDlg dialog(true, ext.c_str(), L"", OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                          flt.c_str(), hwnd_);
  dialog.owner = hwnd_;
  dialog.title = W(title);
  CUtFilePath start;
  start.bSetPath(*path);
  dialog.bSetInitialPath(start);
  const int result = dialog.nDoModal();
  // The caller's path is changed only on success.
  if (result != 0) return result;
  *path = dialog.path.Path();
  return 0;
}

int CWinYoreiBatchDlg::nRunProgressDlg() { return nUtRunProgressDlg(149, op_, hwnd_); }

int CWinYoreiBatchDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text,
                            CDualString(std::u16string(u"用例一括処理")), type, flag);
}

void CWinYoreiBatchDlg::Beep() { MessageBeep(MB_OK); }

void CWinYoreiBatchDlg::SetFocusItem(int item) {
  SetFocus(Item(item == 1   ? yorei_batch::kInputEdit
                : item == 2 ? yorei_batch::kReportEdit
                            : yorei_batch::kDicEdit));
}

bool CWinYoreiBatchDlg::OnCommand(int id, int code, HWND) {
  if (op_ == nullptr) return false;
  if (code == BN_CLICKED && (id == yorei_batch::kRegister || id == yorei_batch::kProofread ||
                             id == yorei_batch::kDelete)) {
    // The result can be ignored: on a refusal the operation has already signalled it and set the
    // focus.
    op_->bExecute(this, id == yorei_batch::kRegister ? 0 : id == yorei_batch::kProofread ? 1 : 2);
    return true;
  }
  if (code == BN_CLICKED && (id == yorei_batch::kInputBrowse || id == yorei_batch::kReportBrowse)) {
    const bool input = id == yorei_batch::kInputBrowse;
    CDualString path;
    int unicode = 0;
    if (input) GetYoreiFile(&path);
    else GetOutputFile(&path, &unicode);
    if (nRunFileDialog(&path, u"txt",
                       input ? u"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||"
                             : u"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ｴﾗｰﾌｧｲﾙ (*.ERR)|*.ERR|すべてのﾌｧｲﾙ (*.*)|*.*||",
                       input ? u"用例ﾌｧｲﾙの参照" : u"出力ﾌｧｲﾙの参照") == 0) {
      if (input) SetYoreiFile(path);
      else SetField(hwnd_, yorei_batch::kReportEdit, path);
    }
    return true;
  }
  if (id == yorei_batch::kDicSetting && code == BN_CLICKED) {
    // The settings dialog works on a copy built from the field's current text; unless it returns
    // 0, the field stays as it was.
    CUtTargetDic copy;
    CDualString text;
    GetDicText(&text);
    copy.nSetDicPath(text, -1);
    if (nRunDicSetting(&copy) == 0) SetDicText(copy.GetDicName());
    return true;
  }
  if (id == IDCANCEL) {
    // Posted rather than sent, so this handler has returned before the parent acts on the cancel.
    PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  // IDOK is claimed without doing anything, so that Enter in a field does not trigger any further
  // handling.
  return id == IDOK;
}

// Makes Enter press the button that has the focus, by posting the same click notification the
// button itself would send. Enter elsewhere, as in the edit fields or on the check box, is passed
// on. A new push button must be added to the list to react to Enter.
bool CWinYoreiBatchDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return false;
  const HWND focus = GetFocus();
  for (int id : {yorei_batch::kDicSetting, yorei_batch::kRegister, yorei_batch::kDelete,
                 yorei_batch::kProofread, yorei_batch::kInputBrowse, yorei_batch::kReportBrowse}) {
    if (focus == Item(id)) {
      PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(focus));
      return true;
    }
  }
  return false;
}

INT_PTR CWinYoreiBatchDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
