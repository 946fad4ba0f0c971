/*
 * Connects the controls of one dialog page to a feedback operation that knows the page only
 * through its view interface. Initialisation lets the operation fill the controls, and a button
 * press hands it the page itself, so it calls back here for the path, the check box, messages and
 * further dialogs. The operation pointer is borrowed and may be null, in which case the page still
 * shows but its commands go unhandled.
 */
#include "tools/dicutil/pages/reconv/win32/ut_reconv_feedback_dlg.h"

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace reconv_feedback {
enum : int { kDicEdit = 1006, kDicSetting = 1008, kCreateNew = 1059 };
}  // namespace reconv_feedback

}  // namespace

// Pairs of control id and help id, ended by a pair of zeros; the path field 1006 and its button
// 1008 share help 1806.
const DWORD CWinReconvFeedbackDlg::kHelpIds[] = {1008, 1806, 1006, 1806, 1169, 1806,
                                                 1059, 1807, 1,    1808, 0,    0};

// The cast yields null when the slot holds another kind of operation, so later uses of op_ test
// for that.
CWinReconvFeedbackDlg::CWinReconvFeedbackDlg(CUtReconvFeedbackOp* op)
    : op_(op != nullptr ? op
                        : dynamic_cast<CUtReconvFeedbackOp*>(UtGetOperation(kOpReconvFeedback))) {}

BOOL CWinReconvFeedbackDlg::OnInitDialog() {
  SendMessageW(Item(reconv_feedback::kDicEdit), EM_LIMITTEXT, 260, 0);
  if (op_ != nullptr) op_->OnRefreshView(this);
  // FALSE keeps the dialog manager from setting the focus; ShowView does that when asked.
  return FALSE;
}

int CWinReconvFeedbackDlg::GetDicText(CDualString* text) {
  // 260 bytes of path and the terminating zero.
  char buf[261] = {};
  const int length = nUtGetDlgItemText(hwnd_, reconv_feedback::kDicEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
  return length;
}

void CWinReconvFeedbackDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, reconv_feedback::kDicEdit, copy.GetNarrow().c_str());
}

bool CWinReconvFeedbackDlg::bGetCreateNew() { return IsChecked(reconv_feedback::kCreateNew); }

void CWinReconvFeedbackDlg::SetCreateNew(bool on) {
  CheckDlgButton(hwnd_, reconv_feedback::kCreateNew, on ? BST_CHECKED : BST_UNCHECKED);
}

int CWinReconvFeedbackDlg::nRunDicSetting(CUtTargetDic* target) {
  return nUtRunDicSetting(hwnd_, target, 1);
}

int CWinReconvFeedbackDlg::nRunProgressDlg() { return nUtRunProgressDlg(199, op_, hwnd_); }

void CWinReconvFeedbackDlg::ShowView(bool focus) {
  // Position and size are ignored under these flags; the call only raises the page above its
  // siblings and shows it.
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(reconv_feedback::kDicEdit));
}

void CWinReconvFeedbackDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinReconvFeedbackDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text,
                            CDualString(std::u16string(u"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ")), type, flag);
}

void CWinReconvFeedbackDlg::Beep() { MessageBeep(MB_OK); }

bool CWinReconvFeedbackDlg::OnCommand(int id, int code, HWND) {
  if (op_ == nullptr) return false;
  if (id == reconv_feedback::kDicSetting && code == BN_CLICKED) {
    op_->OnDicSetting(this);
    return true;
  }
  if (id == IDOK) {
    nUtSetImeOpenOnFocus(hwnd_, 1);
    // A false result returns the user to the path field.
    if (!op_->bExecute(this)) SetFocus(Item(reconv_feedback::kDicEdit));
    nUtSetImeOpenOnFocus(hwnd_, 0);
    return true;
  }
  if (id == IDCANCEL) {
    // Posted, not sent, so this handler returns before the parent acts on the cancel.
    PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

bool CWinReconvFeedbackDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return false;
  const HWND focus = GetFocus();
  if (focus != Item(reconv_feedback::kDicSetting)) return false;
  // Carries BN_CLICKED because OnCommand tests the code for this button; returning true then
  // consumes the Enter key.
  PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(reconv_feedback::kDicSetting, BN_CLICKED),
               LPARAM(focus));
  return true;
}

INT_PTR CWinReconvFeedbackDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
