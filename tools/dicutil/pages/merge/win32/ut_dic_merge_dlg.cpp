#include "tools/dicutil/pages/merge/win32/ut_dic_merge_dlg.h"

#include <commdlg.h>

#include <string>

#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_dlg_text.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace dic_merge {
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
}  // namespace dic_merge

CDualString MergeFieldText(HWND dialog, int id, int* length) {
  char buf[dic_merge::kPathChars + 2] = {};
  *length = nUtGetDlgItemText(dialog, id, buf, sizeof buf);
  return CDualString(std::string(buf));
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
  SendMessageW(Item(dic_merge::kStartEdit), EM_LIMITTEXT, dic_merge::kReadingChars, 0);
  SendMessageW(Item(dic_merge::kEndEdit), EM_LIMITTEXT, dic_merge::kReadingChars, 0);
  SetFocus(Item(dic_merge::kStartEdit));
  SetChecked(dic_merge::kAutomatic, false);
  SetChecked(dic_merge::kAutoAsReg, false);
  EnableWindow(Item(dic_merge::kAutoAsReg), FALSE);
  op_->OnInitDetail(this);
  return FALSE;
}

void CWinDicMergeDetailDlg::GetRange(CDualString* start, CDualString* end) {
  int length = 0;
  *start = MergeFieldText(hwnd_, dic_merge::kStartEdit, &length);
  *end = MergeFieldText(hwnd_, dic_merge::kEndEdit, &length);
}

void CWinDicMergeDetailDlg::SetRange(const CDualString& start, const CDualString& end) {
  SetField(hwnd_, dic_merge::kStartEdit, start);
  SetField(hwnd_, dic_merge::kEndEdit, end);
}

void CWinDicMergeDetailDlg::GetKinds(int* registered, int* automatic) {
  *registered = IsChecked(dic_merge::kRegistered) ? 1 : 0;
  *automatic = IsChecked(dic_merge::kAutomatic) ? 1 : 0;
}

void CWinDicMergeDetailDlg::SetKinds(int registered, int automatic) {
  SetChecked(dic_merge::kRegistered, registered != 0);
  if (!autoAvailable_) return;
  SetChecked(dic_merge::kAutomatic, automatic != 0);
  EnableWindow(Item(dic_merge::kAutoAsReg), automatic != 0);
  if (automatic == 0) SetChecked(dic_merge::kAutoAsReg, false);
}

bool CWinDicMergeDetailDlg::bGetAutoAsRegistered() { return IsChecked(dic_merge::kAutoAsReg); }

void CWinDicMergeDetailDlg::SetAutoAsRegistered(bool on) {
  SetChecked(dic_merge::kAutoAsReg, on && IsChecked(dic_merge::kAutomatic));
}

void CWinDicMergeDetailDlg::SetVersion(int version) {
  if (version == 7) {
    if (!autoAvailable_) return;
    // A version 7 dictionary keeps no automatic words.
    autoKept_ = IsChecked(dic_merge::kAutomatic);
    autoAsRegKept_ = IsChecked(dic_merge::kAutoAsReg);
    autoAvailable_ = false;
    SetChecked(dic_merge::kAutomatic, false);
    SetChecked(dic_merge::kAutoAsReg, false);
    EnableWindow(Item(dic_merge::kAutomatic), FALSE);
    EnableWindow(Item(dic_merge::kAutoAsReg), FALSE);
    return;
  }
  if (autoAvailable_) return;
  autoAvailable_ = true;
  EnableWindow(Item(dic_merge::kAutomatic), TRUE);
  SetChecked(dic_merge::kAutomatic, autoKept_);
  EnableWindow(Item(dic_merge::kAutoAsReg), autoKept_);
  SetChecked(dic_merge::kAutoAsReg, autoKept_ && autoAsRegKept_);
}

void CWinDicMergeDetailDlg::SetHinshiText(const CDualString& text) {
  SetField(hwnd_, dic_merge::kHinshiText, text);
}

int CWinDicMergeDetailDlg::nRunTargetHinshiDlg(CUtHinshiFilter* filter) {
  CWinTargetHinshiDlg dialog;
  dialog.SetCaption(dic_merge::kCaption);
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
  if (kind == 3) id = index == 1 ? dic_merge::kEndEdit : dic_merge::kStartEdit;
  if (kind == 4) id = index == 1 ? dic_merge::kAutomatic : dic_merge::kRegistered;
  if (kind == 5) id = dic_merge::kHinshiButton;
  if (id != 0) SetFocus(Item(id));
}

bool CWinDicMergeDetailDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case dic_merge::kHinshiButton:
      if (code != BN_CLICKED) return false;
      op_->OnHinshiSetting(this);
      // The button keeps no default look once its dialog is over.
      SendMessageW(Item(dic_merge::kHinshiButton), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      SetFocus(Item(dic_merge::kStartEdit));
      return true;
    case dic_merge::kAutomatic:
      if (code != BN_CLICKED) return false;
      EnableWindow(Item(dic_merge::kAutoAsReg), IsChecked(dic_merge::kAutomatic));
      if (!IsChecked(dic_merge::kAutomatic)) SetChecked(dic_merge::kAutoAsReg, false);
      return true;
    case dic_merge::kStartEdit:
    case dic_merge::kEndEdit:
      if (code == EN_SETFOCUS || code == EN_KILLFOCUS) UtPageFieldFocus(Item(id), code, true);
      return false;
    case dic_merge::kHelpButton:
      UtShowHelpTopic(hwnd_, dic_merge::kDetailHelpTopic);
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
  for (int id : {dic_merge::kReadEdit, dic_merge::kWriteEdit, dic_merge::kUnregEdit}) {
    SendMessageW(Item(id), EM_LIMITTEXT, dic_merge::kPathChars, 0);
  }
  op_->OnRefreshView(this);
  return FALSE;
}

int CWinDicMergeDlg::GetReadDicText(CDualString* text) {
  int length = 0;
  *text = MergeFieldText(hwnd_, dic_merge::kReadEdit, &length);
  return length;
}

void CWinDicMergeDlg::SetReadDicText(const CDualString& text) {
  SetField(hwnd_, dic_merge::kReadEdit, text);
}

int CWinDicMergeDlg::GetWriteDicText(CDualString* text) {
  int length = 0;
  *text = MergeFieldText(hwnd_, dic_merge::kWriteEdit, &length);
  return length;
}

void CWinDicMergeDlg::SetWriteDicText(const CDualString& text) {
  SetField(hwnd_, dic_merge::kWriteEdit, text);
}

int CWinDicMergeDlg::nGetUnregFile(CDualString* path, int* unicode) {
  int length = 0;
  *path = MergeFieldText(hwnd_, dic_merge::kUnregEdit, &length);
  *unicode = IsChecked(dic_merge::kUnicode) ? 1 : 0;
  return length;
}

bool CWinDicMergeDlg::bSetUnregFile(const CDualString& path, int unicode) {
  SetField(hwnd_, dic_merge::kUnregEdit, path);
  SetChecked(dic_merge::kUnicode, unicode != 0);
  return true;
}

bool CWinDicMergeDlg::bGetCommentFlag() { return IsChecked(dic_merge::kComment); }
void CWinDicMergeDlg::SetCommentFlag(bool on) { SetChecked(dic_merge::kComment, on); }

void CWinDicMergeDlg::ShowView(bool focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(dic_merge::kReadEdit));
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
  *unicode = IsChecked(dic_merge::kUnicode) ? 1 : 0;  // the check box keeps its state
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
  SetFocus(Item(item == 1   ? dic_merge::kWriteEdit
                : item == 2 ? dic_merge::kUnregEdit
                            : dic_merge::kReadEdit));
}

bool CWinDicMergeDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case dic_merge::kDetail:
    case dic_merge::kBrowse:
    case dic_merge::kReadSetting:
    case dic_merge::kWriteSetting:
      if (code != BN_CLICKED) return false;
      if (id == dic_merge::kDetail) op_->OnDetailSetting(this);
      if (id == dic_merge::kBrowse) op_->OnBrowseOutput(this);
      if (id == dic_merge::kReadSetting) op_->OnReadDicSetting(this);
      if (id == dic_merge::kWriteSetting) op_->OnWriteDicSetting(this);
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
  return bUtPressFocusedButton(
      hwnd_, msg,
      {dic_merge::kReadSetting, dic_merge::kWriteSetting, dic_merge::kBrowse, dic_merge::kDetail});
}

INT_PTR CWinDicMergeDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
