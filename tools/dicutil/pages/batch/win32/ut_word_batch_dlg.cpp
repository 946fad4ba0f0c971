#include "tools/dicutil/pages/batch/win32/ut_word_batch_dlg.h"

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

constexpr int kDicEdit = 1006, kFileEdit = 1007, kOutputEdit = 1010, kKindList = 1119,
              kUnicodeBox = 1150, kDicSetting = 1008, kBrowseInput = 1009, kBrowseOutput = 1011,
              kRegister = 1049, kDelete = 1048;
constexpr int kPathChars = 260;

std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// Control and help topic, for F1 and the right click.
const DWORD kHelpIds[] = {1169, 1315, 1006, 1315, 1008, 1315, 1188, 1316, 1007, 1316, 1009, 1316,
                          1189, 1317, 1119, 1317, 1173, 1318, 1010, 1318, 1011, 1318, 1150, 1309,
                          1049, 1319, 1048, 1320, 0,    0};

}  // namespace

CWinWordBatchDlg::CWinWordBatchDlg(CUtWordBatchOp* op) : op_(op) {
  if (op_ == nullptr) op_ = dynamic_cast<CUtWordBatchOp*>(UtGetOperation(kOpWordBatch));
  if (op_ == nullptr) {
    own_ = std::make_unique<CUtWordBatchOp>();
    op_ = own_.get();
  }
}

CWinWordBatchDlg::~CWinWordBatchDlg() = default;

BOOL CWinWordBatchDlg::OnInitDialog() {
  for (int id : {kDicEdit, kFileEdit, kOutputEdit}) {
    SendDlgItemMessageW(hwnd_, id, EM_LIMITTEXT, kPathChars, 0);
  }
  for (int kind = 0; kind < kUtBatchKindCount; ++kind) {
    SendDlgItemMessageW(hwnd_, kKindList, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(W(UtWordBatchKindText(kind)).c_str()));
  }
  SendDlgItemMessageW(hwnd_, kKindList, CB_SETCURSEL, 0, 0);
  // The page starts on the dictionary the utility works on (command line, "対象辞書" or the
  // active set).
  if (!op_->bHasTarget()) {
    if (CUtDicSession* session = UtCreateDicSession()) op_->SetStartTarget(session->GetStartTarget());
  }
  op_->OnRefreshView(this);
  return FALSE;
}

CDualString CWinWordBatchDlg::Text(int id) {
  char buffer[kPathChars + 2] = {};
  nUtGetDlgItemText(hwnd_, id, buffer, sizeof buffer);
  return CDualString(std::string(buffer));
}

void CWinWordBatchDlg::SetText(int id, const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, id, copy.GetNarrow().c_str());
}

void CWinWordBatchDlg::ShowPage(uint8_t byKeyboard) { ShowView(byKeyboard == 1 ? 1 : 0); }
void CWinWordBatchDlg::HidePage() { HideView(); }

void CWinWordBatchDlg::ShowView(int focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus != 0) SetFocus(GetDlgItem(hwnd_, kDicEdit));
}

void CWinWordBatchDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinWordBatchDlg::GetDicText(CDualString* text) {
  *text = Text(kDicEdit);
  return static_cast<int>(text->GetNarrow().size());
}

void CWinWordBatchDlg::SetDicText(const CDualString& text) { SetText(kDicEdit, text); }

void CWinWordBatchDlg::GetWordFile(CDualString* path, int* kind) {
  *path = Text(kFileEdit);
  const LRESULT sel = SendDlgItemMessageW(hwnd_, kKindList, CB_GETCURSEL, 0, 0);
  *kind = sel == CB_ERR ? 0 : static_cast<int>(sel);
}

bool CWinWordBatchDlg::SetWordFile(const CDualString& path, int kind) {
  SetText(kFileEdit, path);
  if (kind < 0 || kind >= kUtBatchKindCount) return false;
  SendDlgItemMessageW(hwnd_, kKindList, CB_SETCURSEL, kind, 0);
  return true;
}

void CWinWordBatchDlg::GetOutputFile(CDualString* path, int* unicode) {
  *path = Text(kOutputEdit);
  *unicode = IsDlgButtonChecked(hwnd_, kUnicodeBox) == BST_CHECKED ? 1 : 0;
}

void CWinWordBatchDlg::SetOutputFile(const CDualString& path, int unicode) {
  SetText(kOutputEdit, path);
  CheckDlgButton(hwnd_, kUnicodeBox, unicode != 0 ? BST_CHECKED : BST_UNCHECKED);
}

int CWinWordBatchDlg::nRunDicSetting(CUtTargetDic* copy) {
  return nUtRunDicSetting(hwnd_, copy);
}

int CWinWordBatchDlg::nRunFileDialog(CDualString* path, const char16_t* defaultExt,
                                     const char16_t* filter, const char16_t* title) {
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

int CWinWordBatchDlg::nRunProgressDlg() {
  HWND owner = UtMainWindow();
  return nUtRunProgressDlg(143, op_, owner != nullptr ? owner : GetParent(hwnd_));
}

int CWinWordBatchDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"単語一括処理")),
                            type, flag);
}

void CWinWordBatchDlg::Beep() { MessageBeep(MB_OK); }

void CWinWordBatchDlg::SetFocusItem(int item) {
  const int id = item == 1 ? kFileEdit : (item == 2 ? kOutputEdit : kDicEdit);
  SetFocus(GetDlgItem(hwnd_, id));
}

void CWinWordBatchDlg::Run(int mode) {
  // The input method stays closed while the run asks its questions and shows its dialog.
  nUtSetImeOpenOnFocus(hwnd_, 1);
  op_->bExecute(this, mode);
  nUtSetImeOpenOnFocus(hwnd_, 0);
}

bool CWinWordBatchDlg::OnCommand(int id, int code, HWND control) {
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
      PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinWordBatchDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (bUtHandleHelpMessage(msg, wp, lp, kHelpIds)) {
    *handled = true;
    return TRUE;
  }
  return 0;
}

}  // namespace ovra::dicutil
