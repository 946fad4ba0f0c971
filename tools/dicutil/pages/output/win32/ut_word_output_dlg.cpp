/*
 * Connects the page's controls to a word-output operation. OnCommand turns clicks and Enter into
 * calls on op_ and hands over this dialog as the view, through which fields are read and written
 * and the further dialogs are run. Checks are read as 1 or 0, and texts pass through CDualString.
 * Two pieces of state tie controls together: the comment boxes govern the format list, and
 * autoState_ keeps a check mark while an old dictionary version has its box disabled. OnInitDialog
 * has to fill the format list before the operation refreshes the view.
 */
#include "tools/dicutil/pages/output/win32/ut_word_output_dlg.h"

#include <commdlg.h>

#include <string>

#include "platform/cp932.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_word_format.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_dlg_text.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_pages.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace word_output {
enum : int {
  kDicEdit = 1006, kDicSetting = 1008, kFileEdit = 1044, kBrowse = 1050, kUnicode = 1150,
  kStart = 1039, kEnd = 1040, kRegistered = 1049, kSystem = 1041, kAuto = 1042,
  kHinshiText = 1046, kHinshiButton = 1043, kComments = 1241, kOnlyComments = 1004,
};

const wchar_t kCaption[] = L"単語出力";
}  // namespace word_output

// The formats offered: the utility's own first, then the other input methods' files the word
// batch reads.
struct FormatChoice {
  // Stored as the item data of the list entry, so nGetFormat gets the code without relying on the
  // position of the entry.
  int code;
  const wchar_t* name;
};
// The utility's own format has to stay first: OnInitDialog and SetCommentOptions select it by
// index 0.
const FormatChoice kFormats[] = {
    {UTWFMT_DICUT13, L"OVRA13 辞書ﾕｰﾃｨﾘﾃｨ形式"},
    {UTWFMT_MSIME, L"MS-IME"},
    {UTWFMT_MSIME2000, L"MS-IME2000/98/97"},
    {UTWFMT_MSIME95, L"MS-IME95"},
    {UTWFMT_VJE, L"ＶＪＥ"},
    {UTWFMT_WXG, L"ＷＸＧ"},
    {UTWFMT_WX3, L"ＷＸⅢ"},
    {UTWFMT_OAKWIN, L"OAK/Win 登録単語ﾌｧｲﾙ"},
};

// Reads a field of up to size bytes. The buffer has one byte more for the terminator, and a count
// of zero or less gives an empty text.
CDualString OutputFieldText(HWND dialog, int id, int size) {
  std::string buf(static_cast<size_t>(size) + 1, '\0');
  const int n = nUtGetDlgItemText(dialog, id, &buf[0], size + 1);
  buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return CDualString(buf);
}

}  // namespace

// Pairs of control id and help topic, closed by a pair of zeros. Controls that belong together
// share a topic: 1039, 1040, 1186 and 1187 lead to 1310. A control added to the page needs its own
// pair here.
const DWORD CWinWordOutputDlg::kHelpIds[] = {
    1006, 1307, 1008, 1307, 1169, 1307, 1044, 1308, 1050, 1308, 1173, 1308, 1150, 1309,
    1039, 1310, 1040, 1310, 1186, 1310, 1187, 1310, 1049, 1311, 1041, 1311, 1042, 1311,
    1149, 1311, 1046, 1312, 1043, 1312, 1116, 1312, 1,    1375, 1241, 1407, 1004, 1417,
    1300, 1308, 1301, 1308, 0,    0};

// The dynamic_cast gives null when the factory's slot holds an operation of another type, so op_
// can be null; OnInitDialog, Execute and OnCommand test for that.
CWinWordOutputDlg::CWinWordOutputDlg(CUtWordOutputOp* op)
    : op_(op != nullptr ? op : dynamic_cast<CUtWordOutputOp*>(UtGetOperation(kOpWordOutput))) {}

BOOL CWinWordOutputDlg::OnInitDialog() {
  // These limits, 260 for the two paths and 64 for the range, are the sizes the getters pass to
  // OutputFieldText; change both together.
  SendMessageW(Item(word_output::kDicEdit), EM_LIMITTEXT, 260, 0);
  SendMessageW(Item(word_output::kFileEdit), EM_LIMITTEXT, 260, 0);
  SendMessageW(Item(word_output::kStart), EM_LIMITTEXT, 64, 0);
  SendMessageW(Item(word_output::kEnd), EM_LIMITTEXT, 64, 0);
  HWND combo = Item(kUtOutputFormatCombo);
  for (const FormatChoice& f : kFormats) {
    // The code is attached at the index the list returns, which stays right even if the control
    // orders its entries itself.
    const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name));
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(i), LPARAM(f.code));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  // Comes last, so that a view call made during the refresh finds the list already filled and
  // selected.
  if (op_ != nullptr) op_->OnRefreshView(this);
  // In the dialog protocol FALSE tells Windows not to set the default focus itself.
  return FALSE;
}

// --- View -----------------------------------------------------------------------------------

void CWinWordOutputDlg::GetDicText(CDualString* text) {
  *text = OutputFieldText(hwnd_, word_output::kDicEdit, 260);
}

void CWinWordOutputDlg::SetDicText(const CDualString& text) {
  SetWindowTextW(Item(word_output::kDicEdit), WideText(text).c_str());
}

int CWinWordOutputDlg::nGetOutputFile(CDualString* path, int* unicode) {
  *path = OutputFieldText(hwnd_, word_output::kFileEdit, 260);
  *unicode = IsDlgButtonChecked(hwnd_, word_output::kUnicode) == BST_CHECKED ? 1 : 0;
  return 0;
}

bool CWinWordOutputDlg::bSetOutputFile(const CDualString& path, int unicode) {
  SetWindowTextW(Item(word_output::kFileEdit), WideText(path).c_str());
  SetChecked(word_output::kUnicode, unicode != 0);
  return true;
}

void CWinWordOutputDlg::GetRange(CDualString* start, CDualString* end) {
  *start = OutputFieldText(hwnd_, word_output::kStart, 64);
  *end = OutputFieldText(hwnd_, word_output::kEnd, 64);
}

void CWinWordOutputDlg::SetRange(const CDualString& start, const CDualString& end) {
  SetWindowTextW(Item(word_output::kStart), WideText(start).c_str());
  SetWindowTextW(Item(word_output::kEnd), WideText(end).c_str());
}

void CWinWordOutputDlg::GetKinds(int* registered, int* system, int* automatic) {
  *registered = IsDlgButtonChecked(hwnd_, word_output::kRegistered) == BST_CHECKED;
  *system = IsDlgButtonChecked(hwnd_, word_output::kSystem) == BST_CHECKED;
  *automatic = IsDlgButtonChecked(hwnd_, word_output::kAuto) == BST_CHECKED;
}

void CWinWordOutputDlg::SetKinds(int registered, int system, int automatic) {
  SetChecked(word_output::kRegistered, registered != 0);
  SetChecked(word_output::kSystem, system != 0);
  SetChecked(word_output::kAuto, automatic != 0);
}

void CWinWordOutputDlg::GetCommentOptions(int* comments, int* onlyWithComments) {
  *comments = IsDlgButtonChecked(hwnd_, word_output::kComments) == BST_CHECKED;
  *onlyWithComments = IsDlgButtonChecked(hwnd_, word_output::kOnlyComments) == BST_CHECKED;
}

// Keeps three controls consistent. With (1, 1) both boxes are checked and the format list is
// locked on entry 0; with (0, 1) the second box is cleared and disabled, and the list is free
// again with its selection unchanged.
void CWinWordOutputDlg::SetCommentOptions(int comments, int onlyWithComments) {
  SetChecked(word_output::kComments, comments != 0);
  EnableWindow(Item(word_output::kOnlyComments), comments != 0);
  // Clearing the box here means its mark is lost once comments are switched off: OnCommand reads
  // it back as 0 when they are switched on again.
  SetChecked(word_output::kOnlyComments, comments != 0 && onlyWithComments != 0);
  // Comments come only in the utility's own format.
  EnableWindow(Item(kUtOutputFormatCombo), comments == 0);
  if (comments != 0) SendMessageW(Item(kUtOutputFormatCombo), CB_SETCURSEL, 0, 0);
}

// Versions up to 7 get the automatic-words box cleared and disabled. With the box checked, version
// 7 sets autoState_ to 1; a following version 5 leaves that alone; version 13 checks the box again
// and returns autoState_ to -1, meaning nothing is saved.
void CWinWordOutputDlg::SetVersion(int version) {
  if (version <= 7) {
    // Saved only on the first call in a row, since a second one would record the box already
    // cleared below.
    if (autoState_ < 0) autoState_ = IsDlgButtonChecked(hwnd_, word_output::kAuto) == BST_CHECKED;
    SetChecked(word_output::kAuto, false);
    EnableWindow(Item(word_output::kAuto), FALSE);
  } else {
    EnableWindow(Item(word_output::kAuto), TRUE);
    if (autoState_ >= 0) SetChecked(word_output::kAuto, autoState_ != 0);
    autoState_ = -1;
  }
}

void CWinWordOutputDlg::SetHinshiText(const CDualString& text) {
  SetDlgItemTextW(hwnd_, word_output::kHinshiText, WideText(text).c_str());
}

// The zero position and size are ignored because of the flags; the call just raises and shows the
// page. Only focus 1 moves the focus, other values leave it where it is.
void CWinWordOutputDlg::ShowView(int focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus == 1) SetFocus(Item(word_output::kDicEdit));
}

void CWinWordOutputDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

// Returns 0 after OK, 1 when the dialog was closed otherwise, and -1 when there is no session or
// the dialog could not run.
int CWinWordOutputDlg::nRunDicSetting(CUtTargetDic* target) {
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr) return -1;
  CWinDicSettingDlg dialog(session);
  // The dialog edits a copy, so *target changes only after OK.
  dialog.model.target = *target;
  const INT_PTR result = dialog.Run(UtInstance(), hwnd_);
  if (result == -1) return -1;
  if (result != IDOK) return 1;
  *target = dialog.model.target;
  return 0;
}

// Starts from the path given and replaces it only on result 0; other results go back to the caller
// with the path untouched.
int CWinWordOutputDlg::nRunFileSetupDlg(CDualString* path, int* unicode) {
  CWinFileSetupDlg dialog(false, L"txt", L"",
                          OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                          L"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ｴﾗｰﾌｧｲﾙ (*.ERR)|*.ERR|すべてのﾌｧｲﾙ (*.*)|*.*||",
                          hwnd_);
  dialog.owner = hwnd_;
  dialog.title = L"出力ﾌｧｲﾙの参照";
  CUtFilePath start;
  start.bSetPath(*path);
  // Neither path call is tested, so a text they turn down does not keep the dialog from opening.
  dialog.bSetInitialPath(start);
  const int result = dialog.nDoModal();
  if (result != 0) return result;
  *path = dialog.path.Path();
  (void)unicode;  // the check box on the page keeps its state
  return 0;
}

int CWinWordOutputDlg::nRunTargetHinshiDlg(CUtHinshiFilter* filter) {
  CWinTargetHinshiDlg dialog;
  dialog.SetCaption(word_output::kCaption);
  dialog.bSetFilter(*filter);
  const int result = dialog.nUtRunModal(UtInstance(), hwnd_);
  // The caller's filter is overwritten only when the dialog ends with 0.
  if (result == 0) *filter = dialog.Filter();
  return result;
}

// The progress dialog is a local that works on op_, so it exists only until nRunModal returns.
int CWinWordOutputDlg::nRunProgressDlg() {
  CWinWordOutputProgressDlg dialog(op_);
  dialog.SetOwner(hwnd_);
  return dialog.nRunModal();
}

int CWinWordOutputDlg::nRunProgressDlg2() {
  CWinWordOutputProgressDlg2 dialog(op_);
  dialog.SetOwner(hwnd_);
  return dialog.nRunModal();
}

// The caption repeats kCaption as a char16_t literal for CDualString; keep the two alike.
int CWinWordOutputDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"単語出力")),
                            type, flag);
}

void CWinWordOutputDlg::Beep() { MessageBeep(MB_OK); }

// Maps a kind and index to a control: kind 3 with index 1 gives the system-words box, kind 2 with
// any index but 0 the end of the range. Kind 0 and unknown kinds fall to the dictionary field.
void CWinWordOutputDlg::SetFocusTo(int kind, int index) {
  int id = word_output::kDicEdit;
  switch (kind) {
    case 1: id = word_output::kFileEdit; break;
    case 2: id = index == 0 ? word_output::kStart : word_output::kEnd; break;
    case 3:
      id = index == 0   ? word_output::kRegistered
           : index == 1 ? word_output::kSystem
                        : word_output::kAuto;
      break;
    case 4: id = word_output::kHinshiButton; break;
    default: break;
  }
  SetFocus(Item(id));
}

int CWinWordOutputDlg::nGetFormat() {
  HWND combo = Item(kUtOutputFormatCombo);
  const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // With no selection there is no item data to ask for, so the utility's own format is used.
  if (i == CB_ERR) return UTWFMT_DICUT13;
  return static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
}

// --- Messages -------------------------------------------------------------------------------

void CWinWordOutputDlg::Execute() {
  if (op_ == nullptr) return;
  // Switched on before the run and off after it on success and failure alike; the focus move after
  // an error happens in between, so it still falls under this setting.
  nUtSetImeOpenOnFocus(hwnd_, 1);
  if (!op_->bExecute(this)) {
    int index = 0;
    const int kind = CUtWordOutputOp::nFocusOfError(op_->nGetErrorId(), &index);
    // A negative kind means the error belongs to no field, and the focus stays put.
    if (kind >= 0) SetFocusTo(kind, index);
  }
  nUtSetImeOpenOnFocus(hwnd_, 0);
}

bool CWinWordOutputDlg::OnCommand(int id, int code, HWND control) {
  // The range fields take readings: the input method switches to hiragana while they are typed in.
  if ((id == word_output::kStart || id == word_output::kEnd) &&
      (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
    UtPageFieldFocus(control, code, true);
    return true;
  }
  // The range fields are served before this test, so they work without an operation; the rest, Esc
  // included, is then left unhandled.
  if (op_ == nullptr) return false;
  switch (id) {
    case IDOK:
      Execute();
      return true;
    case IDCANCEL:
      // Esc on a page ends the main dialog as its own Esc does.
      PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
      return true;
    case word_output::kHinshiButton:
      if (code != BN_CLICKED) return false;
      op_->OnHinshiSetting(this);
      // This control is not in PreTranslateMessage's list, so another Enter does not press the
      // button again.
      SetFocus(Item(word_output::kHinshiText));
      return true;
    case word_output::kDicSetting:
      if (code == BN_CLICKED) op_->OnDicSetting(this);
      return true;
    case word_output::kBrowse:
      if (code == BN_CLICKED) op_->OnBrowseOutput(this);
      return true;
    case word_output::kComments:
      if (code == BN_CLICKED) {
        // Goes through the same method as a setting made through the view, so the dependent
        // controls follow in both cases.
        SetCommentOptions(IsDlgButtonChecked(hwnd_, word_output::kComments) == BST_CHECKED,
                          IsDlgButtonChecked(hwnd_, word_output::kOnlyComments) == BST_CHECKED);
      }
      return true;
    default:
      return false;
  }
}

bool CWinWordOutputDlg::PreTranslateMessage(MSG* msg) {
  // Enter on one of the page's buttons presses that button, not "実行".
  return bUtPressFocusedButton(
      hwnd_, msg, {word_output::kDicSetting, word_output::kHinshiButton, word_output::kBrowse});
}

INT_PTR CWinWordOutputDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
