#include "tools/dicutil/pages/commentbatch/win32/ut_comment_batch_dlg.h"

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

constexpr int kDicEdit = 1006, kFileEdit = 1007, kOutputEdit = 1010, kUnicodeBox = 1150,
              kDicSetting = 1008, kBrowseInput = 1009, kBrowseOutput = 1011, kRegister = 1049,
              kDelete = 1048, kAlsoWords = 1004;
constexpr int kPathChars = 260;

std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

// Control and help topic, for F1 and the right click.
const DWORD CWinCommentBatchDlg::kHelpIds[] = {1169, 1408, 1006, 1408, 1008, 1408, 1188, 1409,
                                               1007, 1409, 1009, 1409, 1173, 1410, 1010, 1410,
                                               1011, 1410, 1150, 1309, 1004, 1411, 1049, 1412,
                                               1048, 1413, 0,    0};

CWinCommentBatchDlg::CWinCommentBatchDlg(CUtCommentBatchOp* op) : op_(op) {
  if (op_ == nullptr) op_ = dynamic_cast<CUtCommentBatchOp*>(UtGetOperation(kOpCommentBatch));
  if (op_ == nullptr) {
    own_ = std::make_unique<CUtCommentBatchOp>();
    op_ = own_.get();
  }
}

CWinCommentBatchDlg::~CWinCommentBatchDlg() = default;

BOOL CWinCommentBatchDlg::OnInitDialog() {
  for (int id : {kDicEdit, kFileEdit, kOutputEdit}) {
    SendDlgItemMessageW(hwnd_, id, EM_LIMITTEXT, kPathChars, 0);
  }
  // The page starts on the dictionary the utility works on.
  if (!op_->bHasTarget()) {
    if (CUtDicSession* session = UtCreateDicSession()) op_->SetStartTarget(session->GetStartTarget());
  }
  op_->OnRefreshView(this);
  return FALSE;
}

CDualString CWinCommentBatchDlg::Text(int id) {
  char buffer[kPathChars + 2] = {};
  nUtGetDlgItemText(hwnd_, id, buffer, sizeof buffer);
  return CDualString(std::string(buffer));
}

void CWinCommentBatchDlg::SetText(int id, const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, id, copy.GetNarrow().c_str());
}

void CWinCommentBatchDlg::ShowView(int focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus != 0) SetFocus(GetDlgItem(hwnd_, kDicEdit));
}

void CWinCommentBatchDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinCommentBatchDlg::GetDicText(CDualString* text) {
  *text = Text(kDicEdit);
  return static_cast<int>(text->GetNarrow().size());
}

void CWinCommentBatchDlg::SetDicText(const CDualString& text) { SetText(kDicEdit, text); }

void CWinCommentBatchDlg::GetWordFile(CDualString* path, int* kind) {
  *path = Text(kFileEdit);
  *kind = 0;  // only this system's own word files
}

bool CWinCommentBatchDlg::SetWordFile(const CDualString& path, int) {
  SetText(kFileEdit, path);
  return true;
}

void CWinCommentBatchDlg::GetOutputFile(CDualString* path, int* unicode) {
  *path = Text(kOutputEdit);
  *unicode = IsChecked(kUnicodeBox) ? 1 : 0;
}

void CWinCommentBatchDlg::SetOutputFile(const CDualString& path, int unicode) {
  SetText(kOutputEdit, path);
  SetChecked(kUnicodeBox, unicode != 0);
}

bool CWinCommentBatchDlg::bGetAlsoWords() { return IsChecked(kAlsoWords); }
void CWinCommentBatchDlg::SetAlsoWords(bool on) { SetChecked(kAlsoWords, on); }

int CWinCommentBatchDlg::nRunDicSetting(CUtTargetDic* copy) {
  return nUtRunDicSetting(hwnd_, copy);
}

int CWinCommentBatchDlg::nRunFileDialog(CDualString* path, const char16_t* defaultExt,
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

int CWinCommentBatchDlg::nRunProgressDlg() {
  HWND owner = UtMainWindow();
  return nUtRunProgressDlg(194, op_, owner != nullptr ? owner : GetParent(hwnd_));
}

int CWinCommentBatchDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text,
                            CDualString(std::u16string(CUtCommentBatchOp::kCaption)), type, flag);
}

void CWinCommentBatchDlg::Beep() { MessageBeep(MB_OK); }

void CWinCommentBatchDlg::SetFocusItem(int item) {
  const int id = item == 1 ? kFileEdit : (item == 2 ? kOutputEdit : kDicEdit);
  SetFocus(GetDlgItem(hwnd_, id));
}

void CWinCommentBatchDlg::Run(int mode) {
  // The input method stays closed while the run asks its questions and shows its dialog.
  nUtSetImeOpenOnFocus(hwnd_, 1);
  op_->bExecute(this, mode);
  nUtSetImeOpenOnFocus(hwnd_, 0);
}

bool CWinCommentBatchDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case kRegister: Run(0); return true;
    case kDelete: Run(1); return true;
    case kDicSetting: op_->OnDicSetting(this); return true;
    case kBrowseInput: op_->OnBrowseInput(this); return true;
    case kBrowseOutput: op_->OnBrowseOutput(this); return true;
    case IDOK: {
      // Enter on one of the page's buttons presses it; anywhere else it does nothing here.
      const HWND focus = GetFocus();
      for (int button : {kDicSetting, kRegister, kDelete, kBrowseInput, kBrowseOutput}) {
        if (focus == GetDlgItem(hwnd_, button)) {
          PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(focus));
          return true;
        }
      }
      return true;
    }
    case IDCANCEL:
      return true;
    default:
      return false;
  }
}

INT_PTR CWinCommentBatchDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (bUtHandleHelpMessage(msg, wp, lp, kHelpIds)) {
    *handled = true;
    return TRUE;
  }
  return 0;
}

}  // namespace ovra::dicutil
