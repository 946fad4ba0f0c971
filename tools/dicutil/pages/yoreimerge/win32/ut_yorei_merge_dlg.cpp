/*
 * Ties the controls of the merge page to the merge operation. A button press arrives in OnCommand,
 * which calls the operation and passes this page as its view; the operation then calls back to
 * read the fields, show messages and run the setting or progress dialog. The page holds no merge
 * state of its own: the paths live in the edit controls and the result in the operation's error
 * id. Without an operation the page still opens but ignores its buttons.
 */
#include "tools/dicutil/pages/yoreimerge/win32/ut_yorei_merge_dlg.h"

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace yorei_merge {
// The buttons are numbered in the opposite order to the fields: 1056 belongs to the write
// dictionary and 1057 to the read dictionary.
enum : int { kReadEdit = 1054, kWriteEdit = 1055, kWriteSetting = 1056, kReadSetting = 1057,
             kLearned = 1058 };
}  // namespace yorei_merge

CDualString YoreiMergeFieldText(HWND dialog, int id, int* length) {
  // 261 bytes are the 260 of the edit limit set in OnInitDialog plus the terminator.
  char buf[261] = {};
  *length = nUtGetDlgItemText(dialog, id, buf, sizeof buf);
  return CDualString(std::string(buf));
}

}  // namespace

// Pairs of control id and help id, closed by 0, 0. Controls that belong together share a topic:
// 1057, 1054 and 1174 all lead to 1336.
const DWORD CWinYoreiMergeDlg::kHelpIds[] = {1057, 1336, 1054, 1336, 1174, 1336, 1056, 1337,
                                             1055, 1337, 1175, 1337, 1058, 1338, 1,    1380,
                                             0,    0};

// dynamic_cast gives null when the factory's slot is empty or holds another kind of operation, so
// op_ may be null and is tested before use in OnInitDialog and OnCommand.
CWinYoreiMergeDlg::CWinYoreiMergeDlg(CUtYoreiMergeOp* op)
    : op_(op != nullptr ? op : dynamic_cast<CUtYoreiMergeOp*>(UtGetOperation(kOpYoreiMerge))) {}

BOOL CWinYoreiMergeDlg::OnInitDialog() {
  SendMessageW(Item(yorei_merge::kReadEdit), EM_LIMITTEXT, 260, 0);
  SendMessageW(Item(yorei_merge::kWriteEdit), EM_LIMITTEXT, 260, 0);
  if (op_ != nullptr) op_->OnInitPage(this);
  // As the answer to WM_INITDIALOG, FALSE keeps the system from setting the focus; ShowView
  // decides about it.
  return FALSE;
}

int CWinYoreiMergeDlg::GetReadDicText(CDualString* text) {
  int length = 0;
  *text = YoreiMergeFieldText(hwnd_, yorei_merge::kReadEdit, &length);
  return length;
}

void CWinYoreiMergeDlg::SetReadDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, yorei_merge::kReadEdit, copy.GetNarrow().c_str());
}

int CWinYoreiMergeDlg::GetWriteDicText(CDualString* text) {
  int length = 0;
  *text = YoreiMergeFieldText(hwnd_, yorei_merge::kWriteEdit, &length);
  return length;
}

void CWinYoreiMergeDlg::SetWriteDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, yorei_merge::kWriteEdit, copy.GetNarrow().c_str());
}

bool CWinYoreiMergeDlg::bGetMergeLearned() { return IsChecked(yorei_merge::kLearned); }

void CWinYoreiMergeDlg::SetMergeLearned(bool on) {
  CheckDlgButton(hwnd_, yorei_merge::kLearned, on ? BST_CHECKED : BST_UNCHECKED);
}

int CWinYoreiMergeDlg::nRunDicSetting(CUtTargetDic* copy, int mode) {
  return nUtRunDicSetting(hwnd_, copy, mode);
}

int CWinYoreiMergeDlg::nRunProgressDlg() { return nUtRunProgressDlg(152, op_, hwnd_); }

void CWinYoreiMergeDlg::ShowView(bool focus) {
  // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; the call only raises the page and
  // shows it. The focus moves only on request, which ShowPage makes for a switch by keyboard.
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(yorei_merge::kReadEdit));
}

void CWinYoreiMergeDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinYoreiMergeDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"用例合併")),
                            type, flag);
}

void CWinYoreiMergeDlg::Beep() { MessageBeep(MB_OK); }

void CWinYoreiMergeDlg::SetFocusTo(int item) {
  // Every value but 1 means the read field, so a caller must sort out -1 (no focus change)
  // beforehand, as OnCommand does.
  SetFocus(Item(item == 1 ? yorei_merge::kWriteEdit : yorei_merge::kReadEdit));
}

bool CWinYoreiMergeDlg::OnCommand(int id, int code, HWND) {
  if (op_ == nullptr) return false;
  if ((id == yorei_merge::kReadSetting || id == yorei_merge::kWriteSetting) && code == BN_CLICKED) {
    nUtGetImeOpen(hwnd_);
    if (id == yorei_merge::kReadSetting) {
      op_->OnReadDicSetting(this);
    } else {
      op_->OnWriteDicSetting(this);
    }
    return true;
  }
  if (id == IDOK) {
    nUtGetImeOpen(hwnd_);
    // A refusal has already been recorded in the operation by the time this returns; its error id
    // picks the field to correct, and a negative answer leaves the focus alone.
    if (!op_->bExecute(this)) {
      const int focus = CUtYoreiMergeOp::nFocusOfError(op_->nGetErrorId());
      if (focus >= 0) SetFocusTo(focus);
    }
    return true;
  }
  if (id == IDCANCEL) {
    // Cancel belongs to the parent window. It is posted, not sent, so this handler has returned
    // before the parent acts on it.
    PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

bool CWinYoreiMergeDlg::PreTranslateMessage(MSG* msg) {
  // Enter on one of the page's buttons presses that button, not "実行".
  return bUtPressFocusedButton(hwnd_, msg, {yorei_merge::kReadSetting, yorei_merge::kWriteSetting});
}

INT_PTR CWinYoreiMergeDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
