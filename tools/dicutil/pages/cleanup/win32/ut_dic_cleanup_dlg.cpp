/*
 * Shows the clean-up page and passes user actions to the operation behind it, which calls back
 * through the view interface to read and set the path and the expand box, run dialogs and show
 * messages. The page holds no clean-up state itself; the path and the flag live in the controls.
 * OnInitDialog has the operation fill them in, so the controls exist by the time it uses the view.
 */
#include "tools/dicutil/pages/cleanup/win32/ut_dic_cleanup_dlg.h"

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace dic_cleanup {
constexpr int kDicEdit = 1006, kDicSetting = 1008, kExpandBox = 1059;
constexpr int kPathChars = 260;

// Control and help topic, for F1 and the right click.
const DWORD kHelpIds[] = {1008, 1339, 1006, 1339, 1169, 1339, 1059, 1340, IDOK, 1378, 0, 0};
}  // namespace dic_cleanup

}  // namespace

// own_ is passed for the operation to be kept in, so op_ is assigned in the body: own_ is declared
// after op_ and is not yet constructed while op_ is being initialised.
CWinDicCleanupDlg::CWinDicCleanupDlg(CUtDicCleanupOp* op) { op_ = UtPageOperation(op, kOpDicCleanup, &own_); }

CWinDicCleanupDlg::~CWinDicCleanupDlg() = default;

BOOL CWinDicCleanupDlg::OnInitDialog() {
  SendDlgItemMessageW(hwnd_, dic_cleanup::kDicEdit, EM_LIMITTEXT, dic_cleanup::kPathChars, 0);
  op_->OnRefreshView(this);
  // The focus is left alone here; ShowView sets it when the page is shown.
  return FALSE;
}

// Only the exact value 1 moves the focus to the path field; with other values it stays where it
// is.
void CWinDicCleanupDlg::ShowPage(uint8_t byKeyboard) { ShowView(byKeyboard == 1); }
void CWinDicCleanupDlg::HidePage() { HideView(); }

void CWinDicCleanupDlg::ShowView(bool focus) {
  // The zero position and size are ignored because of the two NO flags; HWND_TOP brings the page
  // in front of its sibling windows.
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(GetDlgItem(hwnd_, dic_cleanup::kDicEdit));
}

void CWinDicCleanupDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinDicCleanupDlg::GetDicText(CDualString* text) {
  char buffer[dic_cleanup::kPathChars + 2] = {};
  nUtGetDlgItemText(hwnd_, dic_cleanup::kDicEdit, buffer, sizeof buffer);
  *text = CDualString(std::string(buffer));
  return static_cast<int>(text->GetNarrow().size());
}

void CWinDicCleanupDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, dic_cleanup::kDicEdit, copy.GetNarrow().c_str());
}

bool CWinDicCleanupDlg::bGetExpand() {
  return IsDlgButtonChecked(hwnd_, dic_cleanup::kExpandBox) == BST_CHECKED;
}

void CWinDicCleanupDlg::SetExpand(bool expand) {
  CheckDlgButton(hwnd_, dic_cleanup::kExpandBox, expand ? BST_CHECKED : BST_UNCHECKED);
}

int CWinDicCleanupDlg::nRunDicSetting(CUtTargetDic* copy) {
  return nUtRunDicSetting(hwnd_, copy);
}

int CWinDicCleanupDlg::nRunProgressDlg() {
  // The page is a child window, so the main window owns the modal dialog; the page's parent stands
  // in when there is none.
  HWND owner = UtMainWindow();
  return nUtRunProgressDlg(145, op_, owner != nullptr ? owner : GetParent(hwnd_));
}

int CWinDicCleanupDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"内容整理")),
                            type, flag);
}

void CWinDicCleanupDlg::Beep() { MessageBeep(MB_OK); }

bool CWinDicCleanupDlg::OnCommand(int id, int, HWND) {
  switch (id) {
    case dic_cleanup::kDicSetting:
      op_->OnDicSetting(this);
      return true;
    case IDOK: {
      // Enter on 辞書設定 presses it; anywhere else it runs the clean-up.
      const HWND focus = GetFocus();
      if (focus == GetDlgItem(hwnd_, dic_cleanup::kDicSetting)) {
        // Posted, so the press comes back as an ordinary click through the case above once this
        // handler has returned.
        PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(dic_cleanup::kDicSetting, BN_CLICKED),
                     reinterpret_cast<LPARAM>(focus));
        return true;
      }
      // The input method stays closed while the run asks its questions and shows its dialog.
      nUtSetImeOpenOnFocus(hwnd_, 1);
      // A run that reports false puts the user back in the path field.
      if (!op_->bExecute(this)) SetFocus(GetDlgItem(hwnd_, dic_cleanup::kDicEdit));
      nUtSetImeOpenOnFocus(hwnd_, 0);
      return true;
    }
    case IDCANCEL:
      // The page does not close itself; the main dialog gets the cancel as if it were its own.
      PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinDicCleanupDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, dic_cleanup::kHelpIds, handled);
}

}  // namespace ovra::dicutil
