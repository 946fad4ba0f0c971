/*
 * Puts the word registration operation behind a Windows page. The dialog is the operation's view:
 * a press of OK calls bExecute, which reads the fields, shows messages and clears the fields
 * through the methods here. The word, reading and part of speech are left to CUtWordFields, while
 * the dictionary field, case box and status line are handled directly. After a run the page only
 * decides where the focus goes.
 */
#include "tools/dicutil/pages/regist/win32/ut_word_regist_dlg.h"

#include <string>

#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_pages.h"
#include "tools/dicutil/win32/ut_shell.h"
#include "platform/win32/wide.h"

namespace ovra::dicutil {

namespace {

namespace word_regist {
constexpr int kDicEdit = 1006, kDicSetting = 1008, kCaseCheck = 1011, kStatus = 1130;
constexpr int kWordEdit = CUtWordFields::kWordEdit;
}  // namespace word_regist

using platform::win32::Wide;

}  // namespace

// Pairs of control id and help topic, closed by a pair of zeros; new pairs go before that end. The
// status line has -1, which stands for no help.
const DWORD CWinWordRegistDlg::kHelpIds[] = {
    1069, 20,   1070, 28,   1071, 21,   1072, 22,   1073, 23,   1074, 24,   1075, 25,
    1076, 26,   1077, 27,   1078, 1377, 1008, 1809, 1006, 1809, 1011, 1296, 1009, 1294,
    1162, 1294, 1010, 1295, 1163, 1295, 1022, 1377, 1169, 1809, 1172, 1297, 1,    1330,
    1130, DWORD(-1), 0, 0};

CWinWordRegistDlg::CWinWordRegistDlg(CUtWordRegistOp* op) { op_ = UtPageOperation(op, kOpWordRegist, &own_); }

BOOL CWinWordRegistDlg::OnInitDialog() {
  SendMessageW(Item(word_regist::kDicEdit), EM_LIMITTEXT, 260, 0);
  fields_.Init(hwnd_);
  PrefillFromClipboard();
  op_->OnRefreshView(this);
  // FALSE tells Windows not to set the default focus itself.
  return FALSE;
}

// Offers the clipboard's text as the word. Narrow text is tried first and converted, and wide text
// is the fallback. At most 64 units are copied from the converted text into a zeroed buffer, so it
// stays terminated and within the limit of a written form.
void CWinWordRegistDlg::PrefillFromClipboard() {
  char16_t text[130] = {};
  char narrow[129] = {};
  if (bUtGetClipboardTextA(hwnd_, narrow, 128) && narrow[0] != '\0') {
    CDualString converted{std::string(narrow)};
    const std::u16string& w = converted.GetWide();
    w.copy(text, 64);
  } else if (!bUtGetClipboardTextW(hwnd_, text, 64)) {
    return;
  }
  // Validation refuses control characters in a word, so a copied tab or line break is taken out
  // first. This may leave nothing, in which case the field is not touched.
  UtStripControlW(text);
  if (text[0] != u'\0') UtSetEditTextW(hwnd_, word_regist::kWordEdit, text);
}

void CWinWordRegistDlg::GetDicText(CDualString* text) {
  char buf[261] = {};
  nUtGetDlgItemText(hwnd_, word_regist::kDicEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
}

void CWinWordRegistDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, word_regist::kDicEdit, copy.GetNarrow().c_str());
}

bool CWinWordRegistDlg::bGetCaseSensitive() { return IsChecked(word_regist::kCaseCheck); }
void CWinWordRegistDlg::SetCaseSensitive(bool on) { SetChecked(word_regist::kCaseCheck, on); }

void CWinWordRegistDlg::SetStatusText(const CDualString& text) {
  CDualString copy = text;
  SetDlgItemTextW(hwnd_, word_regist::kStatus, Wide(copy.GetWide()).c_str());
}

int CWinWordRegistDlg::nRunDicSetting(CUtTargetDic* target) {
  return nUtRunDicSetting(hwnd_, target);
}

void CWinWordRegistDlg::ShowView(bool focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(word_regist::kDicEdit));
}

void CWinWordRegistDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinWordRegistDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"単語登録")),
                            type, flag);
}

void CWinWordRegistDlg::Beep() { MessageBeep(MB_OK); }

// The input-method setting is switched on before the run and off after the last SetFocus, so any
// early return added between must switch it off too. Success goes to the word field for the next
// entry; a failure goes to the field its error id names, and id 0 leaves the focus alone.
void CWinWordRegistDlg::Execute() {
  nUtSetImeOpenOnFocus(hwnd_, 1);
  if (op_->bExecute(this) != 0) {
    SetFocus(Item(word_regist::kWordEdit));
  } else if (const int id = nUtRegistFocusForError(op_->nGetErrorId()); id != 0) {
    SetFocus(Item(id));
    // The text that needs mending is selected, ready to be typed over.
    if (id != word_regist::kDicEdit) SendMessageW(Item(id), EM_SETSEL, 0, -1);
  }
  nUtSetImeOpenOnFocus(hwnd_, 0);
}

bool CWinWordRegistDlg::OnCommand(int id, int code, HWND control) {
  // The shared fields see each command first and claim only their own notifications, so the rest
  // still reaches the checks below.
  if (fields_.bOnCommand(id, code, control)) return true;
  if (id == word_regist::kDicSetting && code == BN_CLICKED) {
    op_->OnDicSetting(this);
    return true;
  }
  // The page stays open after registering, ready for another word.
  if (id == IDOK) {
    Execute();
    return true;
  }
  if (id == IDCANCEL) {
    // The page does not close itself but hands Cancel to its parent. Posting lets this handler
    // return before the parent acts.
    PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

INT_PTR CWinWordRegistDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
