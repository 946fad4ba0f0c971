#include "tools/dicutil/pages/merge/win32/ut_dic_merge_dlg.h"

#include <commdlg.h>

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

enum : int {
  kReadEdit = 1054, kWriteEdit = 1055, kWriteSetting = 1056, kReadSetting = 1057,
  kUnregEdit = 1010, kBrowse = 1011, kUnicode = 1150, kComment = 1241, kDetail = 1053,
  kStartEdit = 1039, kEndEdit = 1118, kRegistered = 1049, kAutomatic = 1114,
  kAutoAsReg = 1115, kHinshiText = 1116, kHinshiButton = 1043, kHelpButton = 9,
};
constexpr int kPathChars = 260;
constexpr int kReadingChars = 64;
constexpr const wchar_t kCaption[] = L"辞書合併";
constexpr DWORD kDetailHelpTopic = 102;

CDualString FieldText(HWND dialog, int id, int* length) {
  char buf[kPathChars + 2] = {};
  *length = nUtGetDlgItemText(dialog, id, buf, sizeof buf);
  return CDualString(std::string(buf));
}

void SetField(HWND dialog, int id, const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(dialog, id, copy.GetNarrow().c_str());
}

}  // namespace

// --- The details dialog ------------------------------------------------------------------------

const DWORD CWinDicMergeDetailDlg::kHelpIds[] = {1186, 1332, 1039, 1332, 1187, 1332, 1118, 1332,
                                                 1178, 1333, 1049, 1333, 1114, 1333, 1172, 1334,
                                                 1116, 1334, 1043, 1334, 1115, 1335, 0,    0};

int CWinDicMergeDetailDlg::nRunModal(HWND owner) {
  const INT_PTR r = DoModal(UtInstance(), MAKEINTRESOURCEW(142), owner);
  if (r == IDOK) return 0;
  return r == IDCANCEL ? 1 : -1;
}

BOOL CWinDicMergeDetailDlg::OnInitDialog() {
  SendMessageW(Item(kStartEdit), EM_LIMITTEXT, kReadingChars, 0);
  SendMessageW(Item(kEndEdit), EM_LIMITTEXT, kReadingChars, 0);
  SetFocus(Item(kStartEdit));
  SetChecked(kAutomatic, false);
  SetChecked(kAutoAsReg, false);
  EnableWindow(Item(kAutoAsReg), FALSE);
  op_->OnInitDetail(this);
  return FALSE;
}

void CWinDicMergeDetailDlg::GetRange(CDualString* start, CDualString* end) {
  int length = 0;
  *start = FieldText(hwnd_, kStartEdit, &length);
  *end = FieldText(hwnd_, kEndEdit, &length);
}

void CWinDicMergeDetailDlg::SetRange(const CDualString& start, const CDualString& end) {
  SetField(hwnd_, kStartEdit, start);
  SetField(hwnd_, kEndEdit, end);
}

void CWinDicMergeDetailDlg::GetKinds(int* registered, int* automatic) {
  *registered = IsChecked(kRegistered) ? 1 : 0;
  *automatic = IsChecked(kAutomatic) ? 1 : 0;
}

void CWinDicMergeDetailDlg::SetKinds(int registered, int automatic) {
  SetChecked(kRegistered, registered != 0);
  if (!autoAvailable_) return;
  SetChecked(kAutomatic, automatic != 0);
  EnableWindow(Item(kAutoAsReg), automatic != 0);
  if (automatic == 0) SetChecked(kAutoAsReg, false);
}

bool CWinDicMergeDetailDlg::bGetAutoAsRegistered() { return IsChecked(kAutoAsReg); }

void CWinDicMergeDetailDlg::SetAutoAsRegistered(bool on) {
  SetChecked(kAutoAsReg, on && IsChecked(kAutomatic));
}

void CWinDicMergeDetailDlg::SetVersion(int version) {
  if (version == 7) {
    if (!autoAvailable_) return;
    // A version 7 dictionary keeps no automatic words.
    autoKept_ = IsChecked(kAutomatic);
    autoAsRegKept_ = IsChecked(kAutoAsReg);
    autoAvailable_ = false;
    SetChecked(kAutomatic, false);
    SetChecked(kAutoAsReg, false);
    EnableWindow(Item(kAutomatic), FALSE);
    EnableWindow(Item(kAutoAsReg), FALSE);
    return;
  }
  if (autoAvailable_) return;
  autoAvailable_ = true;
  EnableWindow(Item(kAutomatic), TRUE);
  SetChecked(kAutomatic, autoKept_);
  EnableWindow(Item(kAutoAsReg), autoKept_);
  SetChecked(kAutoAsReg, autoKept_ && autoAsRegKept_);
}

void CWinDicMergeDetailDlg::SetHinshiText(const CDualString& text) {
  SetField(hwnd_, kHinshiText, text);
}

int CWinDicMergeDetailDlg::nRunTargetHinshiDlg(CUtHinshiFilter* filter) {
  CWinTargetHinshiDlg dialog;
  dialog.SetCaption(kCaption);
  dialog.bSetFilter(*filter);
  const int result = dialog.nUtRunModal(UtInstance(), hwnd_);
  if (result == 0) *filter = dialog.Filter();
  return result;
}

int CWinDicMergeDetailDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"辞書合併")),
                            type, flag);
}

void CWinDicMergeDetailDlg::Beep() { MessageBeep(MB_OK); }

void CWinDicMergeDetailDlg::SetFocusTo(int kind, int index) {
  int id = 0;
  if (kind == 3) id = index == 1 ? kEndEdit : kStartEdit;
  if (kind == 4) id = index == 1 ? kAutomatic : kRegistered;
  if (kind == 5) id = kHinshiButton;
  if (id != 0) SetFocus(Item(id));
}

bool CWinDicMergeDetailDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kHinshiButton:
      if (code != BN_CLICKED) return false;
      op_->OnHinshiSetting(this);
      // The button keeps no default look once its dialog is over.
      SendMessageW(Item(kHinshiButton), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      SetFocus(Item(kStartEdit));
      return true;
    case kAutomatic:
      if (code != BN_CLICKED) return false;
      EnableWindow(Item(kAutoAsReg), IsChecked(kAutomatic));
      if (!IsChecked(kAutomatic)) SetChecked(kAutoAsReg, false);
      return true;
    case kStartEdit:
    case kEndEdit:
      if (code == EN_SETFOCUS || code == EN_KILLFOCUS) UtPageFieldFocus(Item(id), code, true);
      return false;
    case kHelpButton:
      UtShowHelpTopic(hwnd_, kDetailHelpTopic);
      return true;
    case IDOK:
      if (op_->bApplyDetail(this)) End(IDOK);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinDicMergeDetailDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

// --- The page -------------------------------------------------------------------------------

const DWORD CWinDicMergeDlg::kHelpIds[] = {1174, 1327, 1054, 1327, 1057, 1327, 1175, 1328,
                                           1055, 1328, 1056, 1328, 1173, 1329, 1010, 1329,
                                           1011, 1329, 1150, 1309, 1241, 1414, 1053, 1331,
                                           1,    1330, 0,    0};

CWinDicMergeDlg::CWinDicMergeDlg(CUtDicMergeOp* op) { op_ = UtPageOperation(op, kOpDicMerge, &own_); }

CWinDicMergeDlg::~CWinDicMergeDlg() = default;

BOOL CWinDicMergeDlg::OnInitDialog() {
  for (int id : {kReadEdit, kWriteEdit, kUnregEdit}) {
    SendMessageW(Item(id), EM_LIMITTEXT, kPathChars, 0);
  }
  op_->OnRefreshView(this);
  return FALSE;
}

int CWinDicMergeDlg::GetReadDicText(CDualString* text) {
  int length = 0;
  *text = FieldText(hwnd_, kReadEdit, &length);
  return length;
}

void CWinDicMergeDlg::SetReadDicText(const CDualString& text) { SetField(hwnd_, kReadEdit, text); }

int CWinDicMergeDlg::GetWriteDicText(CDualString* text) {
  int length = 0;
  *text = FieldText(hwnd_, kWriteEdit, &length);
  return length;
}

void CWinDicMergeDlg::SetWriteDicText(const CDualString& text) {
  SetField(hwnd_, kWriteEdit, text);
}

int CWinDicMergeDlg::nGetUnregFile(CDualString* path, int* unicode) {
  int length = 0;
  *path = FieldText(hwnd_, kUnregEdit, &length);
  *unicode = IsChecked(kUnicode) ? 1 : 0;
  return length;
}

bool CWinDicMergeDlg::bSetUnregFile(const CDualString& path, int unicode) {
  SetField(hwnd_, kUnregEdit, path);
  SetChecked(kUnicode, unicode != 0);
  return true;
}

bool CWinDicMergeDlg::bGetCommentFlag() { return IsChecked(kComment); }
void CWinDicMergeDlg::SetCommentFlag(bool on) { SetChecked(kComment, on); }

void CWinDicMergeDlg::ShowView(bool focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(kReadEdit));
}

void CWinDicMergeDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinDicMergeDlg::nRunDetailDlg() {
  CWinDicMergeDetailDlg dialog(op_);
  return dialog.nRunModal(hwnd_);
}

int CWinDicMergeDlg::nRunDicSetting(CUtTargetDic* copy, int mode) {
  return nUtRunDicSetting(hwnd_, copy, mode);
}

int CWinDicMergeDlg::nRunFileSetupDlg(CDualString* path, int* unicode) {
  CWinFileSetupDlg dialog(false, L"txt", L"", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                          L"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ｴﾗｰﾌｧｲﾙ (*.ERR)|*.ERR|すべてのﾌｧｲﾙ (*.*)|*.*||",
                          hwnd_);
  dialog.owner = hwnd_;
  dialog.title = L"未登録単語ﾌｧｲﾙの参照";
  CUtFilePath start;
  start.bSetPath(*path);
  dialog.bSetInitialPath(start);
  const int result = dialog.nDoModal();
  if (result != 0) return result;
  *path = dialog.path.Path();
  *unicode = IsChecked(kUnicode) ? 1 : 0;  // the check box keeps its state
  return 0;
}

int CWinDicMergeDlg::nRunProgressDlg() {
  HWND owner = UtMainWindow();
  return nUtRunProgressDlg(150, op_, owner != nullptr ? owner : hwnd_);
}

int CWinDicMergeDlg::nRunProgressDlg2() {
  HWND owner = UtMainWindow();
  return nUtRunProgressDlg(196, op_, owner != nullptr ? owner : hwnd_);
}

int CWinDicMergeDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"辞書合併")),
                            type, flag);
}

void CWinDicMergeDlg::Beep() { MessageBeep(MB_OK); }

void CWinDicMergeDlg::SetFocusTo(int item) {
  SetFocus(Item(item == 1 ? kWriteEdit : item == 2 ? kUnregEdit : kReadEdit));
}

bool CWinDicMergeDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kDetail:
    case kBrowse:
    case kReadSetting:
    case kWriteSetting:
      if (code != BN_CLICKED) return false;
      if (id == kDetail) op_->OnDetailSetting(this);
      if (id == kBrowse) op_->OnBrowseOutput(this);
      if (id == kReadSetting) op_->OnReadDicSetting(this);
      if (id == kWriteSetting) op_->OnWriteDicSetting(this);
      return true;
    case IDOK:
      // The input method stays closed while the run asks its questions and shows its dialog.
      nUtSetImeOpenOnFocus(hwnd_, 1);
      if (!op_->bExecute(this)) {
        const int error = op_->nGetErrorId();
        if (error == kUtMsgMergeReadEmpty) SetFocusTo(0);
        if (error == kUtMsgMergeWriteEmpty) SetFocusTo(1);
      }
      nUtSetImeOpenOnFocus(hwnd_, 0);
      return true;
    case IDCANCEL:
      // Esc on a page ends the main dialog as its own Esc does; the page itself never ends.
      PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
      return true;
    default:
      return false;
  }
}

bool CWinDicMergeDlg::PreTranslateMessage(MSG* msg) {
  // Enter on one of the page's buttons presses that button, not "実行".
  return bUtPressFocusedButton(hwnd_, msg, {kReadSetting, kWriteSetting, kBrowse, kDetail});
}

INT_PTR CWinDicMergeDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
