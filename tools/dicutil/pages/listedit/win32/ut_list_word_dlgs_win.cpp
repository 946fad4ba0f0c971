/*
 * Puts the list page's register, modify and delete dialogs on real windows. Run opens the modal
 * template, OnInitDialog prepares the controls, and button commands go to a logic_ object, which
 * reaches back through the view methods to read fields, show a word, move the focus or end the
 * dialog. Register and modify share the word fields and the button grid, and offer a command to
 * the fields before looking at their own buttons. Delete has no edit fields: it keeps the written
 * form in hyoki_ and paints it itself.
 */
#include "tools/dicutil/pages/listedit/win32/ut_list_word_dlgs_win.h"

#include <string>

#include "platform/win32/wide.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_pages.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

using platform::win32::Wide;

namespace list_word {
constexpr int kWordEdit = CUtWordFields::kWordEdit, kYomiEdit = CUtWordFields::kYomiEdit;
constexpr int kCaseCheck = 1011, kStatus = 1130, kAutoCheck = 1190, kModifyButton = 1036;
constexpr int kNextButton = 1032;
constexpr int kFirstRadio = CUtWordFields::kFirstRadio, kLastRadio = CUtWordFields::kLastRadio;
constexpr int kHelpButton = 9;
constexpr int kWordShown = 1131, kYomiShown = 1132, kHinshiShown = 1116, kKindShown = 1149;
// 6 and 7 equal the Windows values IDYES and IDNO; 3 is the button that deletes all the remaining
// words.
constexpr int kYes = 6, kNo = 7, kAll = 3;
}  // namespace list_word

// Built on the first call and then shared by the message boxes of all three dialogs.
const CDualString& Caption() {
  static const CDualString caption{std::u16string(u"一覧編集")};
  return caption;
}

}  // namespace

// --- Shared fields ----------------------------------------------------------------------------

int CWinListFieldsDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, Caption(), type, flag);
}

void CWinListFieldsDlg::Beep() { MessageBeep(MB_OK); }

// Does nothing when the template has no such control. In the two edit fields the whole text is
// selected too, so that typing replaces the entry at once.
void CWinListFieldsDlg::SetFocusTo(int id) {
  HWND item = Item(id);
  if (item == nullptr) return;
  SetFocus(item);
  if (id == list_word::kWordEdit || id == list_word::kYomiEdit)
    SendMessageW(item, EM_SETSEL, 0, -1);
}

// Needs hwnd_ and its controls, so it runs from OnInitDialog, ahead of anything that reads or
// fills a field.
void CWinListFieldsDlg::InitFields() {
  fields_.Init(hwnd_);
  // The arrow keys walk the ten buttons as a grid of four columns and check the one reached.
  grid_.Setup(hwnd_, 4, list_word::kFirstRadio, list_word::kLastRadio - list_word::kFirstRadio + 1,
              1, 1);
}

// Only key presses are offered to the grid; a nonzero answer from it is passed on as true, meaning
// the key is used up.
bool CWinListFieldsDlg::PreTranslateMessage(MSG* msg) {
  return msg->message == WM_KEYDOWN && grid_.bOnKeyDown(msg) != 0;
}

// ids holds pairs of control id and help id and ends with a pair of zeros; in the register dialog
// 1069, 20 gives control 1069 the help id 20. A new control needs its pair before the zeros.
INT_PTR CWinListFieldsDlg::HelpMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled,
                                       const DWORD* ids) {
  return UtHelpMessage(msg, wp, lp, ids, handled);
}

void CWinListFieldsDlg::SetStatusText(const CDualString& text) {
  CDualString copy = text;
  SetDlgItemTextW(hwnd_, list_word::kStatus, Wide(copy.GetWide()).c_str());
  // Paints the line now instead of when the message loop next runs, so the text shows even while
  // the same command goes on working.
  UpdateWindow(Item(list_word::kStatus));
}

// --- Register (157) ---------------------------------------------------------------------------

const DWORD CWinListRegistDlg::kHelpIds[] = {
    1069, 20,   1070, 28,   1071, 21,   1072, 22,   1073, 23,   1074, 24,   1075, 25,
    1076, 26,   1077, 27,   1078, 1377, 1011, 1296, 1009, 1294, 1162, 1294, 1010, 1295,
    1163, 1295, 1022, 1377, 1169, 1315, 1172, 1297, 1,    1330, 1130, DWORD(-1), 0, 0};

INT_PTR CWinListRegistDlg::Run(HINSTANCE instance, HWND owner) {
  return DoModal(instance, MAKEINTRESOURCEW(157), owner);
}

bool CWinListRegistDlg::bGetCaseSensitive() { return IsChecked(list_word::kCaseCheck); }

BOOL CWinListRegistDlg::OnInitDialog() {
  InitFields();
  SetFocus(Item(list_word::kWordEdit));
  // FALSE tells Windows that the focus has been placed here; with TRUE it would put the focus on
  // the control of its own choice.
  return FALSE;
}

bool CWinListRegistDlg::OnCommand(int id, int code, HWND control) {
  if (bOnFieldCommand(id, code, control)) return true;
  switch (id) {
    case IDOK:
      // The setting is 1 just while bExecute runs and goes back to 0 afterwards. A return added
      // between the two calls would leave it on for the user's own moves between fields.
      nUtSetImeOpenOnFocus(hwnd_, 1);
      logic_.bExecute();
      nUtSetImeOpenOnFocus(hwnd_, 0);
      return true;
    case IDCANCEL:
      // "終了": the page shows its list again, with what was registered.
      End(1);
      return true;
    case list_word::kHelpButton:
      UtShowHelpTopic(hwnd_, 14);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinListRegistDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HelpMessage(msg, wp, lp, handled, kHelpIds);
}

// --- Modify (156) -----------------------------------------------------------------------------

const DWORD CWinListModifyDlg::kHelpIds[] = {
    1069, 20,   1070, 28,   1071, 21,   1072, 22,   1073, 23,   1074, 24,   1075, 25,
    1076, 26,   1077, 27,   1078, 1377, 1009, 1294, 1162, 1294, 1010, 1295, 1163, 1295,
    1022, 1377, 1172, 1297, 1036, 1303, 1032, 1304, 1190, 1302, 1130, DWORD(-1), 0, 0};

INT_PTR CWinListModifyDlg::Run(HINSTANCE instance, HWND owner) {
  return DoModal(instance, MAKEINTRESOURCEW(156), owner);
}

void CWinListModifyDlg::SetAutoBox(bool enabled, bool checked) {
  EnableWindow(Item(list_word::kAutoCheck), enabled);
  SetChecked(list_word::kAutoCheck, checked);
}

bool CWinListModifyDlg::bAutoBoxEnabled() {
  return IsWindowEnabled(Item(list_word::kAutoCheck)) != FALSE;
}
bool CWinListModifyDlg::bAutoBoxChecked() { return IsChecked(list_word::kAutoCheck); }

void CWinListModifyDlg::EnableNext(bool on) { EnableWindow(Item(list_word::kNextButton), on); }

BOOL CWinListModifyDlg::OnInitDialog() {
  // The fields come first, because OnInit works on them through the view.
  InitFields();
  logic_.OnInit();
  return FALSE;
}

bool CWinListModifyDlg::OnCommand(int id, int code, HWND control) {
  if (bOnFieldCommand(id, code, control)) return true;
  switch (id) {
    case list_word::kModifyButton:
    // Enter arrives as IDOK and does the same as the modify button.
    case IDOK:
      nUtSetImeOpenOnFocus(hwnd_, 1);
      logic_.OnModify();
      nUtSetImeOpenOnFocus(hwnd_, 0);
      return true;
    case list_word::kNextButton:
      // Other notifications of this button count as handled but do not move on to the next word.
      if (code == BN_CLICKED) logic_.OnNext();
      return true;
    case IDCANCEL:
      logic_.OnCancel();
      return true;
    case list_word::kHelpButton:
      UtShowHelpTopic(hwnd_, 17);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinListModifyDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HelpMessage(msg, wp, lp, handled, kHelpIds);
}

// --- Delete (155) -----------------------------------------------------------------------------

const DWORD CWinListDeleteDlg::kHelpIds[] = {
    1180, 1298, 1131, 1298, 1132, 1299, 1116, 1300, 1149, 1301, 1162, 1298, 1163, 1299,
    1025, 1300, 1182, 1301, 6,    1368, 7,    1374, 3,    1369, 2,    1370, 0,    0};

INT_PTR CWinListDeleteDlg::Run(HINSTANCE instance, HWND owner) {
  return DoModal(instance, MAKEINTRESOURCEW(155), owner);
}

int CWinListDeleteDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, Caption(), type, flag);
}

void CWinListDeleteDlg::Beep() { MessageBeep(MB_OK); }

void CWinListDeleteDlg::SetFocusTo(int id) {
  if (HWND item = Item(id)) {
    // The default button moves together with the focus, so that Enter and the focused answer
    // agree.
    SendMessageW(hwnd_, DM_SETDEFID, WPARAM(id), 0);
    SetFocus(item);
  }
}

// Three of the texts go into controls. The written form is only stored, and its rectangle is
// marked for repainting so that OnPaint draws it; without that the previous word would stay on the
// screen.
void CWinListDeleteDlg::ShowWord(const std::u16string& hyoki, const std::u16string& yomi,
                                 const std::u16string& hinshi, const std::u16string& kind) {
  hyoki_ = hyoki;
  SetDlgItemTextW(hwnd_, list_word::kYomiShown, Wide(yomi).c_str());
  SetDlgItemTextW(hwnd_, list_word::kHinshiShown, Wide(hinshi).c_str());
  SetDlgItemTextW(hwnd_, list_word::kKindShown, Wide(kind).c_str());
  RECT rc{};
  GetWindowRect(Item(list_word::kWordShown), &rc);
  // GetWindowRect answers in screen coordinates. Both corners are converted, as InvalidateRect and
  // the drawing in OnPaint use the dialog's client coordinates.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rc), 2);
  // TRUE erases the background first; the text is drawn transparently and would otherwise lie over
  // the old word.
  InvalidateRect(hwnd_, &rc, TRUE);
}

void CWinListDeleteDlg::EnableDeleteAll(bool on) { EnableWindow(Item(list_word::kAll), on); }

BOOL CWinListDeleteDlg::OnInitDialog() {
  logic_.OnInit();
  return FALSE;
}

void CWinListDeleteDlg::OnPaint(HDC dc) {
  // The written form is drawn in the rectangle of the hidden 1131, shortened to fit.
  RECT rc{};
  GetWindowRect(Item(list_word::kWordShown), &rc);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rc), 2);
  // The dialog's own font is used, so the painted word matches the controls around it. It is
  // borrowed and must not be deleted here.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // DT_NOPREFIX keeps an & in a word as a plain character instead of an underline mark.
  DrawTextW(dc, Wide(hyoki_).c_str(), -1, &rc,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The old font goes back, since the device context is the caller's and must not keep this one
  // selected.
  SelectObject(dc, old);
}

bool CWinListDeleteDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case list_word::kYes:
      logic_.OnYes();
      return true;
    case list_word::kNo:
      logic_.OnNo();
      return true;
    case list_word::kAll:
      if (code == BN_CLICKED) logic_.OnAll();
      return true;
    case IDOK:
      // Enter presses the focused answer (いいえ unless the user moved on).
      if (GetFocus() == Item(list_word::kYes)) {
        logic_.OnYes();
      } else if (GetFocus() == Item(list_word::kAll)) {
        logic_.OnAll();
      } else {
        // With the focus anywhere else, Enter counts as いいえ.
        logic_.OnNo();
      }
      return true;
    case IDCANCEL:
      // Goes through the logic rather than straight to End, because the dialog's result is a count
      // of deleted words that this class does not hold.
      logic_.OnCancel();
      return true;
    case list_word::kHelpButton:
      UtShowHelpTopic(hwnd_, 15);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinListDeleteDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
