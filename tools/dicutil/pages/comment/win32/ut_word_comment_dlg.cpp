/*
 * Gives the comment editor its window: control notifications go to editor_, which calls back
 * through the view methods to fill the fields, the list and the buttons. Two things are drawn here
 * instead of being held by controls: the written form, kept in hyoki_, and the list rows, kept in
 * rows_ and emptyRow_. These copies must be updated before the area is invalidated, since painting
 * reads them later. UtRunWordCommentEditDlg runs the dialog and hands back the flag of each word.
 */
#include "tools/dicutil/pages/comment/win32/ut_word_comment_dlg.h"

#include "platform/win32/wide.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

using platform::win32::Wide;

namespace word_comment {
constexpr int kWordShown = 1131, kYomiShown = 1132, kHinshiShown = 1116;
constexpr int kAutoCheck = 1042, kRegister = 1110, kHelpButton = 9;
}  // namespace word_comment

}  // namespace

// Pairs of control and help topic, ended by a pair of zeros. Controls that belong together share a
// topic, as the candidate fields 1014 to 1018 do with 1400.
const DWORD CWinWordCommentEditDlg::kHelpIds[] = {
    1180, 1393, 1162, 1393, 1131, 1393, 1132, 1393, 1163, 1393, 1116, 1393, 1025, 1393,
    1242, 1396, 1243, 1397, 1252, 1398, 1033, 1398, 1246, 1399, 1029, 1399, 1247, 1400,
    1248, 1400, 1249, 1400, 1250, 1400, 1251, 1400, 1014, 1400, 1015, 1400, 1016, 1400,
    1017, 1400, 1018, 1400, 1042, 1401, 1110, 1402, 2,    1403, 1032, 1404, 1,    1405,
    1111, 1406, 0,    0};

INT_PTR CWinWordCommentEditDlg::Run(HINSTANCE instance, HWND owner) {
  return DoModal(instance, MAKEINTRESOURCEW(191), owner);
}

BOOL CWinWordCommentEditDlg::OnInitDialog() {
  // The fields take up to 128 units though a comment may have only 64, so an overlong text can be
  // typed and is then reported by the editor.
  SendMessageW(Item(kUtCmtText), EM_LIMITTEXT, 128, 0);
  for (int i = 0; i < kUtMaxCandidates; ++i) {
    SendMessageW(Item(kUtCmtFirstCandidate + i), EM_LIMITTEXT, 128, 0);
  }
  HWND list = Item(kUtCmtList);
  HDC dc = GetDC(list);
  // A device context starts with the system font, so the list's own font is selected before
  // measuring; otherwise the row height would not fit the text.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, tm.tmHeight + 2);
  // Last, because it fills the list and fields and sets the focus; the limits and the row height
  // are in place by then.
  editor_.OnInit();
  // FALSE keeps the dialog manager from moving the focus that the editor has just set.
  return FALSE;
}

void CWinWordCommentEditDlg::ShowWord(const std::u16string& hyoki, const std::u16string& yomi,
                                      const std::u16string& hinshi) {
  // The written form is not put into a control; OnPaint draws it over the area of control 1131.
  hyoki_ = hyoki;
  SetDlgItemTextW(hwnd_, word_comment::kYomiShown, Wide(yomi).c_str());
  SetDlgItemTextW(hwnd_, word_comment::kHinshiShown, Wide(hinshi).c_str());
  RECT rc{};
  GetWindowRect(Item(word_comment::kWordShown), &rc);
  // Two points convert the whole rectangle from screen to client coordinates.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rc), 2);
  // The background is erased too, or the previous word would show through the transparent text.
  InvalidateRect(hwnd_, &rc, TRUE);
}

void CWinWordCommentEditDlg::ShowList(const std::vector<std::u16string>& rows, bool emptyRow,
                                      int selected) {
  rows_ = rows;
  emptyRow_ = emptyRow;
  HWND list = Item(kUtCmtList);
  // Redrawing is off while the rows are rebuilt, to avoid flicker, and must be turned on again
  // before the final invalidation.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const size_t n = rows_.size() + (emptyRow_ ? 1 : 0);
  // The rows are owner-drawn and get only their index; DrawRow looks the text up in rows_.
  for (size_t i = 0; i < n; ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
  // -1 clears the selection. The message sends no LBN_SELCHANGE, so the editor is not called back
  // from its own refresh.
  SendMessageW(list, LB_SETCURSEL, WPARAM(selected), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

int CWinWordCommentEditDlg::nGetComment(std::u16string* text) {
  char16_t buf[66] = {};
  const int n = nUtGetEditTextW(hwnd_, kUtCmtText, buf);
  // On -1 the caller's text is left untouched, as the view interface promises.
  if (n >= 0) text->assign(buf, size_t(n));
  return n;
}

int CWinWordCommentEditDlg::nGetCandidate(int index, std::u16string* text) {
  char16_t buf[66] = {};
  const int n = nUtGetEditTextW(hwnd_, kUtCmtFirstCandidate + index, buf);
  if (n >= 0) text->assign(buf, size_t(n));
  return n;
}

bool CWinWordCommentEditDlg::bGetAutoReplace() { return IsChecked(word_comment::kAutoCheck); }

void CWinWordCommentEditDlg::SetFields(const UtWordComment& comment) {
  UtSetEditTextW(hwnd_, kUtCmtText, comment.text.c_str());
  // All the candidate fields are written, so those the comment does not use are cleared of the
  // previous one's text.
  for (int i = 0; i < kUtMaxCandidates; ++i) {
    const std::u16string text =
        size_t(i) < comment.candidates.size() ? comment.candidates[size_t(i)] : u"";
    UtSetEditTextW(hwnd_, kUtCmtFirstCandidate + i, text.c_str());
  }
  SetChecked(word_comment::kAutoCheck, comment.autoReplace != 0);
}

void CWinWordCommentEditDlg::EnableButton(int id, bool on) {
  HWND button = Item(id);
  if (button == nullptr) return;
  // The focus leaves a button that goes grey.
  if (!on && GetFocus() == button) SetFocus(Item(kUtCmtList));
  EnableWindow(button, on);
}

void CWinWordCommentEditDlg::SetFocusTo(int id) {
  if (HWND item = Item(id)) SetFocus(item);
}

int CWinWordCommentEditDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text,
                            CDualString(std::u16string(u"単語ｺﾒﾝﾄ編集")), type, flag);
}

void CWinWordCommentEditDlg::Beep() { MessageBeep(MB_OK); }

void CWinWordCommentEditDlg::OnPaint(HDC dc) {
  // The same rectangle as ShowWord invalidates; the two must agree for a new word to be repainted
  // completely.
  RECT rc{};
  GetWindowRect(Item(word_comment::kWordShown), &rc);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rc), 2);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, Wide(hyoki_).c_str(), -1, &rc,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

void CWinWordCommentEditDlg::DrawRow(const DRAWITEMSTRUCT* item) {
  // An empty list box asks for drawing with the item -1, which has no row behind it.
  if (item->itemID == UINT(-1)) return;
  HDC dc = item->hDC;
  RECT rc = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // The whole row is filled first, which also removes an earlier highlight. System colour brushes
  // are not to be deleted.
  FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const size_t row = item->itemID;
  if (row < rows_.size()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT t{rc.left + 3, rc.top, rc.right - 2, rc.bottom};
    DrawTextW(dc, Wide(rows_[row]).c_str(), -1, &t,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  } else {
    // The empty row where a new comment goes: a dotted frame, in the selection's text colour
    // while it is selected.
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush leaves the background just filled visible inside the frame.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    // Inset so that it stays within the row: for a row of 100 by 18 at the origin the corners
    // passed are 2, 1 and 98, 17.
    Rectangle(dc, rc.left + 2, rc.top + 1, rc.right - 2, rc.bottom - 1);
    SelectObject(dc, oldBrush);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
}

bool CWinWordCommentEditDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kUtCmtList:
      if (code == LBN_SELCHANGE) {
        // Without a selection the list returns -1, which OnSelect does not accept as a row.
        editor_.OnSelect(int(SendMessageW(Item(kUtCmtList), LB_GETCURSEL, 0, 0)));
      }
      return true;
    // The id 1 is IDOK, so Enter arrives here as well as a click; OnAdd itself checks that there
    // is room.
    case kUtCmtAdd:
      editor_.OnAdd();
      return true;
    case kUtCmtDelete:
      if (code == BN_CLICKED) editor_.OnDelete();
      return true;
    case kUtCmtUp:
      if (code == BN_CLICKED) editor_.OnMoveUp();
      return true;
    case kUtCmtDown:
      if (code == BN_CLICKED) editor_.OnMoveDown();
      return true;
    case word_comment::kRegister:
      if (code == BN_CLICKED) editor_.OnRegister();
      return true;
    case kUtCmtNext:
      if (code == BN_CLICKED) editor_.OnNext();
      return true;
    // Esc and the close box send this id too.
    case IDCANCEL:
      editor_.OnCancel();
      return true;
    case word_comment::kHelpButton:
      UtShowHelpTopic(hwnd_, 1280);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinWordCommentEditDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  // Help messages are tried first; what they do not use goes on to the drawing below.
  if (UtHelpMessage(msg, wp, lp, kHelpIds, handled)) return TRUE;
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    // Other owner-drawn controls are left unhandled.
    if (d->CtlID != UINT(kUtCmtList)) return 0;
    DrawRow(d);
    *handled = true;
    return TRUE;
  }
  return 0;
}

INT_PTR UtRunWordCommentEditDlg(HWND owner, CUtTargetDic* target, CDicEngine* engine,
                                const std::vector<UtListWord>& words, std::vector<int>* flags) {
  CWinWordCommentEditDlg dlg(target, engine, words);
  const INT_PTR result = dlg.Run(UtInstance(), owner);
  // Copied whatever the result, since words may have been saved before a cancel. There is one flag
  // per word, in the order of words.
  if (flags != nullptr) *flags = dlg.Editor().CommentFlags();
  return result;
}

}  // namespace ovra::dicutil
