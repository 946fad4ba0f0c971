/*
 * Shows the page on which a dictionary is made and carries its fields to and from the operation.
 * User actions arrive in OnCommand, which calls the operation through op_; the operation then
 * calls back into the view methods here, so the controls are read and changed while bExecute or
 * OnBrowseDic is still running. note_ ties SetNote, ShowView and OnCommand together: it marks that
 * a note is on display, and the next change of an edit field clears both.
 */
#include "tools/dicutil/pages/dicfile/win32/ut_dic_create_dlg.h"

#include <commdlg.h>

#include <string>

#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"
#include "platform/win32/wide.h"

namespace ovra::dicutil {

namespace {

namespace dic_create {
constexpr int kDicEdit = 1006, kBrowse = 1008, kUserRadio = 1060, kSystemRadio = 1061;
constexpr int kHeadingEdit = 1062, kNote = 1068;
}  // namespace dic_create

using platform::win32::Wide;

}  // namespace

// Control ids and help ids alternate, so 1008 and 1006 share help id 1341; the pair 0, 0 ends the
// table.
const DWORD CWinDicCreateDlg::kHelpIds[] = {1008, 1341, 1006, 1341, 1169, 1341, 1062, 1343,
                                            1179, 1343, 1178, 1342, 1061, 1342, 1060, 1342,
                                            1,    1379, 1068, DWORD(-1), 0, 0};

CWinDicCreateDlg::CWinDicCreateDlg(CUtDicCreateOp* op) { op_ = UtPageOperation(op, kOpDicCreate, &own_); }

BOOL CWinDicCreateDlg::OnInitDialog() {
  // EM_LIMITTEXT restrains only what the user enters; text set by the program is not cut by it.
  SendMessageW(Item(dic_create::kDicEdit), EM_LIMITTEXT, 260, 0);
  SendMessageW(Item(dic_create::kHeadingEdit), EM_LIMITTEXT, 64, 0);
  // This sets the radio buttons through SetDicKind, so it must come before nGetDicKind reads them
  // for the default heading.
  op_->OnRefreshView(this);
  SetHeading(UtDefaultDicHeading(nGetDicKind()));
  // FALSE tells the dialog manager not to set the focus itself; ShowView does that when asked to.
  return FALSE;
}

void CWinDicCreateDlg::GetDicText(CDualString* text) {
  // Room for 260 bytes and the terminating null.
  char buf[261] = {};
  nUtGetDlgItemText(hwnd_, dic_create::kDicEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
}

void CWinDicCreateDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, dic_create::kDicEdit, copy.GetNarrow().c_str());
}

int CWinDicCreateDlg::nGetDicKind() {
  return IsChecked(dic_create::kUserRadio) ? kUtDicKindUser : kUtDicKindSystem;
}

// A kind other than kUtDicKindUser counts as system, for the buttons and the heading alike. Going
// from user to system replaces the user default heading, while a typed "abc" matches no default
// and stays.
void CWinDicCreateDlg::SetDicKind(int kind) {
  const int other = kind == kUtDicKindUser ? kUtDicKindSystem : kUtDicKindUser;
  CheckRadioButton(hwnd_, dic_create::kUserRadio, dic_create::kSystemRadio,
                   kind == kUtDicKindUser ? dic_create::kUserRadio : dic_create::kSystemRadio);
  // Only the other kind's own default follows the kind; a heading the user typed stays.
  CDualString heading;
  GetHeading(&heading);
  if (heading.GetNarrow() == UtDefaultDicHeading(other).GetNarrow()) {
    SetHeading(UtDefaultDicHeading(kind == kUtDicKindUser ? kUtDicKindUser : kUtDicKindSystem));
  }
}

void CWinDicCreateDlg::GetHeading(CDualString* text) {
  char buf[64] = {};
  nUtGetDlgItemText(hwnd_, dic_create::kHeadingEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
}

void CWinDicCreateDlg::SetHeading(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, dic_create::kHeadingEdit, copy.GetNarrow().c_str());
}

void CWinDicCreateDlg::SetNote(const CDualString& text) {
  CDualString copy = text;
  SetDlgItemTextW(hwnd_, dic_create::kNote, Wide(copy.GetWide()).c_str());
  // Set after the text: the change notices of the fields clear it, never this write.
  note_ = true;
}

// The page opens with an empty path and the default heading of the kind still selected, because
// the radio buttons are not touched. The note is cleared last, after the field changes.
void CWinDicCreateDlg::ShowView(bool focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetDicText(CDualString());
  SetHeading(UtDefaultDicHeading(nGetDicKind()));
  SetDlgItemTextW(hwnd_, dic_create::kNote, L"");
  note_ = false;
  if (focus) SetFocus(Item(dic_create::kDicEdit));
}

void CWinDicCreateDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

// The target changes only when the dialog returns 0. The other results go back unchanged, and
// OnBrowseDic decides on them whether to stop or ask again.
int CWinDicCreateDlg::nBrowseDicFile(CUtTargetDic* target) {
  CWinFileSetupDlg dlg(true, L"dic", nullptr, OFN_HIDEREADONLY,
                       L"辞書ﾌｧｲﾙ (*.dic)|*.dic|すべてのﾌｧｲﾙ (*.*)|*.*||", hwnd_);
  dlg.owner = hwnd_;
  dlg.title = L"辞書ﾌｧｲﾙの参照";
  CUtFilePath proposed;
  proposed.Path() = target->GetDicName();
  dlg.bSetInitialPath(proposed);
  const int result = dlg.nDoModal();
  if (result == 0) target->nSetDicPath(dlg.path.Path(), -1);
  return result;
}

int CWinDicCreateDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"辞書作成")),
                            type, flag);
}

void CWinDicCreateDlg::Beep() { MessageBeep(MB_OK); }

// The result of bExecute is not needed, as the operation has already shown it in the note or a
// box. The focus returns to the path field either way, ready for another name or a correction.
void CWinDicCreateDlg::Execute() {
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  op_->bExecute(this);
  // SetCursor returned null if no cursor was set before; the arrow then takes its place so that
  // the wait cursor does not stay.
  SetCursor(old != nullptr ? old : LoadCursorW(nullptr, IDC_ARROW));
  SetFocus(Item(dic_create::kDicEdit));
}

bool CWinDicCreateDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case dic_create::kBrowse:
      if (code == BN_CLICKED) op_->OnBrowseDic(this);
      return true;
    case dic_create::kUserRadio:
    case dic_create::kSystemRadio:
      if (code == BN_CLICKED)
        SetDicKind(id == dic_create::kUserRadio ? kUtDicKindUser : kUtDicKindSystem);
      return true;
    case dic_create::kDicEdit:
    case dic_create::kHeadingEdit:
      // Changes made by the program send EN_CHANGE too, not only typing. The flag limits the
      // clearing to the first change after a note.
      if (code == EN_CHANGE && note_) {
        note_ = false;
        SetDlgItemTextW(hwnd_, dic_create::kNote, L"");
      }
      return true;
    case IDOK:
      // Enter on 参照 browses, as a click on it would.
      if (GetFocus() == Item(dic_create::kBrowse)) {
        op_->OnBrowseDic(this);
      } else {
        Execute();
      }
      return true;
    case IDCANCEL:
      // Posted rather than sent, so this handler returns before the parent acts on the cancel.
      PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinDicCreateDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
