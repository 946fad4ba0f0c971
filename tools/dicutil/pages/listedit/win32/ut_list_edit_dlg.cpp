/*
 * Runs the list-edit page: it searches a dictionary from a start reading, shows the words page by
 * page in an owner-drawn list box and opens the dialogs that add, change, delete or comment on
 * them. A search passes from OnSearch through BeginRead to a worker, whose posted UTWM_LISTREAD
 * brings the result back to OnListRead and Display. Paging decides whether a page comes from the
 * cache, a new read or a new search. The read state kept in op_ ties this together: 1 during a
 * read, 2 when the page is idle again, 3 while a register, delete or modify dialog is open.
 */
#include "tools/dicutil/pages/listedit/win32/ut_list_edit_dlg.h"

#include <algorithm>
#include <functional>

#include "platform/win32/wide.h"
#include "tools/dicutil/pages/comment/win32/ut_word_comment_dlg.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/listedit/ut_list_word_dlgs.h"
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"
#include "tools/dicutil/pages/listedit/win32/ut_list_word_dlgs_win.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

using platform::win32::Wide;

namespace list_edit {
constexpr int kDicEdit = 1006, kDicSetting = 1008, kStartEdit = 1039, kSearch = 1030;
constexpr int kPrev = 1031, kNext = 1032, kList = 1033, kRegist = 1049, kDelete = 1048;
constexpr int kModify = 1036, kConditions = 1053, kComment = 1110;
// The main dialog's tab control, its "終了" and help buttons, idle while the list is read.
constexpr int kMainTab = 1063, kMainEnd = 2, kMainHelp = 9;
// Counted from 0, so the notice stands in the sixth row.
constexpr int kNoticeRow = 5;
// The push buttons that take Enter themselves when they have the focus.
constexpr int kEnterButtons[] = {kRegist, kDelete, kModify, kConditions, kSearch,
                                 kNext,   kPrev,   kDicSetting, kComment};
}  // namespace list_edit

const wchar_t kSearchText[] = L"検索(&K)";
const wchar_t kStopText[] = L"検索中止(&K)";
const char16_t kSearchingNotice[] = u"      辞書の検索中です　しばらくお待ちください...";

void SetDefaultStyle(HWND button, bool on) {
  SendMessageW(button, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

}  // namespace

// Pairs of control id and help id, closed by a pair of zeros. Controls may share an id, as 1008
// and 1006 do with 1281.
const DWORD CWinListEditDlg::kHelpIds[] = {
    1008, 1281, 1006, 1281, 1169, 1281, 1183, 1282, 1039, 1282, 1030, 1283,
    1184, 1284, 1033, 1284, 1185, 1284, 1032, 1286, 1031, 1285, 1049, 1287,
    1048, 1288, 1036, 1289, 1053, 1290, 1110, 1415, 0,    0};

CWinListEditDlg::CWinListEditDlg(CUtListEditOp* op) { op_ = UtPageOperation(op, kOpListEdit, &own_); }

CWinListEditDlg::~CWinListEditDlg() {
  // The worker reads through this page's operation: it ends before the operation goes.
  worker_.reset();
}

BOOL CWinListEditDlg::OnInitDialog() {
  SendMessageW(Item(list_edit::kStartEdit), EM_LIMITTEXT, 64, 0);
  SendMessageW(Item(list_edit::kDicEdit), EM_LIMITTEXT, 260, 0);
  // Rows as high as the list's font; the columns after the first from that height and the
  // list's width.
  HWND list = Item(list_edit::kList);
  HDC dc = GetDC(list);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
  // The metrics are those of the font selected into the DC, so the list's font goes in first and
  // the old one is put back before the DC is released.
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // The lower bound keeps the row height usable even if the metrics could not be read and tm is
  // still zero.
  fontHeight_ = std::max<int>(tm.tmHeight, 8);
  RECT rc{};
  GetClientRect(list, &rc);
  const int w = rc.right - rc.left, h = fontHeight_;
  // Left edges of the second to fifth columns. With a height of 16 and a width of 500 they are
  // 112, 396, 468 and 484.
  columns_[0] = 7 * h;
  columns_[1] = w - 6 * h - h / 2;
  columns_[2] = w - 2 * h;
  columns_[3] = w - h;
  // A list box with fixed-height rows sends WM_MEASUREITEM before WM_INITDIALOG, when the font has
  // not been measured, so the height is set again here.
  SendMessageW(list, LB_SETITEMHEIGHT, 0, fontHeight_);
  for (int id : {list_edit::kRegist, list_edit::kDelete, list_edit::kModify, list_edit::kNext,
                 list_edit::kPrev, list_edit::kComment})
    EnableWindow(Item(id), FALSE);
  const bool ok = op_->bOnCreate(this);
  EnableMainControls(true);
  // The focus is moved by a posted message, after initialization has finished. The outcome of
  // bOnCreate picks the target: the search button on success, the dictionary setting button
  // otherwise.
  PostMessageW(hwnd_, UTWM_LISTFOCUS, ok ? 1 : 0, 0);
  return FALSE;
}

// --- View -------------------------------------------------------------------------------------

int CWinListEditDlg::GetDicText(CDualString* text) {
  char buf[261] = {};
  const int n = nUtGetDlgItemText(hwnd_, list_edit::kDicEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
  return n;
}

void CWinListEditDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, list_edit::kDicEdit, copy.GetNarrow().c_str());
}

void CWinListEditDlg::GetStartYomi(CDualString* text) {
  // The field takes 64 characters, which at two bytes each need 128 bytes and a terminator.
  char buf[130] = {};
  nUtGetDlgItemText(hwnd_, list_edit::kStartEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
}

void CWinListEditDlg::SetStartYomi(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, list_edit::kStartEdit, copy.GetNarrow().c_str());
}

void CWinListEditDlg::ShowView(bool focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(list_edit::kDicEdit));
}

void CWinListEditDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinListEditDlg::nRunDicSetting(CUtTargetDic* target) {
  return nUtRunDicSetting(hwnd_, target);
}

// Puts the list into notice mode: DrawRow checks notice_ before rows_, and the emptied rows_ makes
// SelectedRows return nothing, so the blank rows cannot be edited.
void CWinListEditDlg::ShowNoticeRows(const CDualString& text) {
  CDualString copy = text;
  notice_ = copy.GetWide();
  rows_.clear();
  HWND list = Item(list_edit::kList);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // The value added is a bare index, not a string; DrawRow finds what to draw by the row number.
  for (int i = 0; i < kUtListRows; ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void CWinListEditDlg::ResetList() {
  HWND focus = GetFocus();
  // The focus leaves the paging buttons before they are disabled below; a disabled button that
  // kept it would leave the keyboard without a target.
  if (focus == Item(list_edit::kPrev) || focus == Item(list_edit::kNext))
    SetFocus(Item(list_edit::kSearch));
  op_->ResetCache();
  rows_.clear();
  notice_.clear();
  SendMessageW(Item(list_edit::kList), LB_RESETCONTENT, 0, 0);
  for (int id : {list_edit::kNext, list_edit::kPrev, list_edit::kRegist, list_edit::kDelete,
                 list_edit::kModify, list_edit::kComment})
    EnableWindow(Item(id), FALSE);
}

int CWinListEditDlg::nMessageBox(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(u"一覧編集")),
                            type, flag);
}

void CWinListEditDlg::Beep() { MessageBeep(MB_OK); }

// --- Reading ----------------------------------------------------------------------------------

void CWinListEditDlg::EnableMainControls(bool on) {
  HWND main = GetParent(hwnd_);
  if (main == nullptr) return;
  for (int id : {list_edit::kMainTab, list_edit::kMainEnd, list_edit::kMainHelp}) {
    if (HWND item = GetDlgItem(main, id)) EnableWindow(item, on);
  }
}

// Turns the search button into the stop button and back, so it is the one button of the page left
// enabled during a read. Afterwards only the buttons that need no selected row return here. Paging
// buttons wait for Display, and delete, modify and comment for EnableEdits, since those depend on
// the result.
void CWinListEditDlg::SetReadingLook(bool reading) {
  HWND search = Item(list_edit::kSearch);
  SetWindowTextW(search, reading ? kStopText : kSearchText);
  SetDefaultStyle(search, true);
  EnableWindow(Item(list_edit::kList), !reading);
  for (int id :
       {list_edit::kRegist, list_edit::kDelete, list_edit::kModify, list_edit::kNext,
        list_edit::kPrev, list_edit::kConditions, list_edit::kDicSetting, list_edit::kComment}) {
    if (reading) EnableWindow(Item(id), FALSE);
  }
  if (!reading) {
    for (int id : {list_edit::kRegist, list_edit::kConditions, list_edit::kDicSetting})
      EnableWindow(Item(id), TRUE);
  }
  EnableMainControls(!reading);
  if (reading) SetFocus(search);
}

void CWinListEditDlg::FocusForError(int32_t error) {
  switch (error) {
    case 4:
    case 6:
    case 7:
      SetFocus(Item(list_edit::kStartEdit));
      // The whole text is selected so that typing replaces it.
      SendMessageW(Item(list_edit::kStartEdit), EM_SETSEL, 0, -1);
      break;
    default:
      SetFocus(Item(list_edit::kDicEdit));
      break;
  }
}

// Serves both faces of the search button: the read state alone decides whether a call stops the
// current read or starts a new one.
void CWinListEditDlg::OnSearch() {
  if (op_->nReadState() == 1) {
    // 検索中止: the worker stops after the word it reads; an idle one is answered at once.
    op_->RequestStop();
    // With no worker busy, no completion would follow the stop request and the page would stay in
    // its reading look; this message takes the worker's place.
    if (!worker_ || !worker_->bBusy()) PostMessageW(hwnd_, UTWM_LISTREAD, 0, 1);
    SetDefaultStyle(Item(list_edit::kSearch), false);
    return;
  }
  nUtSetImeOpenOnFocus(hwnd_, 1);
  const int32_t error = op_->nBeginSearch(this);
  // Set back before the error is examined, so the failing path leaves it at 0 as well.
  nUtSetImeOpenOnFocus(hwnd_, 0);
  if (error != 0) {
    ResetList();
    FocusForError(error);
    return;
  }
  BeginRead();
}

void CWinListEditDlg::BeginRead() {
  ShowNoticeRows(CDualString(std::u16string(kSearchingNotice)));
  SetReadingLook(true);
  // The worker is made on the first read and resumed for later ones.
  if (!worker_) {
    // The completion callback holds a copy of the window handle, so it uses no page members;
    // posting moves the result to the thread that owns the window.
    HWND page = hwnd_;
    worker_ = std::make_unique<CUtListWorker>(
        [this] { return op_->nReadPage(); },
        [page](uintptr_t wp, intptr_t lp) { PostMessageW(page, UTWM_LISTREAD, WPARAM(wp), LPARAM(lp)); },
        &op_->Pager().StopFlag());
  }
  // Has to come before bResume, after which the worker may already be reading through op_.
  op_->OnBeforeRead();
  // When the worker cannot resume, no completion message will come, so the state, the buttons and
  // the list are put back here.
  if (!worker_->bResume()) {
    op_->SetReadState(2);
    SetReadingLook(false);
    ResetList();
    nMessageBox(UtMessageText(kUtListMsgOutOfMemory), kUtBoxError, 0);
  }
}

void CWinListEditDlg::OnListRead(WPARAM wp, LPARAM lp) {
  // Drops a completion that no longer belongs to a read. If stop is pressed after the worker has
  // posted its message but before it is handled, two messages are queued; Display sets state 2 for
  // the first and the second ends here.
  if (op_->nReadState() != 1) return;
  SetReadingLook(false);
  SetDefaultStyle(Item(list_edit::kSearch), true);
  const UtListDisplay d = op_->OnListRead(int(wp), int(lp), this);
  Display(d);
}

// Shows one page and brings the controls back to the idle state. Both finished reads and pages
// from the cache end here.
void CWinListEditDlg::Display(const UtListDisplay& d) {
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  HWND list = Item(list_edit::kList);
  rows_ = d.rows;
  notice_.clear();
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < rows_.size(); ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  EnableWindow(list, TRUE);
  if (!rows_.empty()) {
    // A page that has words opens with its first row selected and the caret on it, so the edit
    // buttons have a target at once.
    SendMessageW(list, LB_SETSEL, TRUE, 0);
    SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
    SetFocus(list);
  }
  SetCursor(cursor != nullptr ? cursor : LoadCursorW(nullptr, IDC_ARROW));
  op_->SetReadState(2);
  EnableWindow(Item(list_edit::kPrev), d.prevEnabled);
  EnableWindow(Item(list_edit::kNext), d.nextEnabled);
  for (int id : {list_edit::kRegist, list_edit::kConditions, list_edit::kDicSetting})
    EnableWindow(Item(id), TRUE);
  EnableMainControls(true);
  // LB_SETSEL sends no LBN_SELCHANGE, so the buttons are refreshed by hand, once the rows and the
  // selection are in place.
  EnableEdits();
  // The message box runs its own message loop, so it comes last, when the state and the controls
  // are already settled.
  if (d.searchDone) {
    nUtMessageBox(hwnd_, UtMessageText(kUtListMsgSearchDone),
                  CDualString(std::u16string(u"一覧編集")), MB_OK | MB_ICONINFORMATION);
    if (rows_.empty()) SetFocus(Item(list_edit::kStartEdit));
  }
}

// Carries out the answer op_ gives to a paging request or after an edit. An answer other than the
// three named ones empties the list and returns the user to the start field.
void CWinListEditDlg::Paging(int next) {
  switch (next) {
    case kUtListShow:
      Display(op_->CacheDisplay());
      break;
    case kUtListRead:
      BeginRead();
      break;
    case kUtListSearchAgain:
      OnSearch();
      break;
    default:
      ResetList();
      SetFocus(Item(list_edit::kStartEdit));
      break;
  }
}

// --- Editing ----------------------------------------------------------------------------------

std::vector<int> CWinListEditDlg::SelectedRows() const {
  HWND list = Item(list_edit::kList);
  int selected[kUtListRows] = {};
  // LB_GETSELITEMS returns -1 on error, in which case the loop below does not run and the result
  // is empty.
  const int n = int(SendMessageW(list, LB_GETSELITEMS, kUtListRows, reinterpret_cast<LPARAM>(selected)));
  std::vector<int> rows;
  for (int i = 0; i < n; ++i) {
    // Indexes without a word behind them are left out, which covers the blank rows of a notice.
    if (selected[i] >= 0 && size_t(selected[i]) < rows_.size()) rows.push_back(selected[i]);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CWinListEditDlg::EnableEdits() {
  const std::vector<int> rows = SelectedRows();
  bool editable = false;
  // One row that is not a system word is enough for modify: a system word and a registered word
  // selected together enable all three buttons.
  for (int r : rows) editable |= rows_[size_t(r)].kind != kUtKindSystem;
  EnableWindow(Item(list_edit::kDelete), !rows.empty());
  EnableWindow(Item(list_edit::kComment), !rows.empty());
  EnableWindow(Item(list_edit::kModify), editable);
}

void CWinListEditDlg::AfterEdit() { Paging(op_->nAfterEdit()); }

// Runs a modal word dialog and reports a failed start itself, so callers simply return on false.
// State 3 also makes OnListRead ignore a completion that arrives while the dialog is open.
bool CWinListEditDlg::bRunWordDlg(const std::function<INT_PTR()>& run, INT_PTR* result) {
  // The reader stays paused while a dialog changes the dictionary under the cache.
  op_->SetReadState(3);
  *result = run();
  op_->SetReadState(2);
  if (*result != -1) return true;
  Beep();
  nMessageBox(UtMessageText(kUtListMsgOutOfMemory), kUtBoxError, 0);
  return false;
}

void CWinListEditDlg::OnRegister() {
  INT_PTR result = 0;
  if (!bRunWordDlg(
          [&] {
            CWinListRegistDlg dlg(op_);
            return dlg.Run(UtInstance(), hwnd_);
          },
          &result)) {
    return;
  }
  // The page is redrawn after a cancel too, but only when the cache holds records; otherwise the
  // list stays as it is.
  if (op_->Pager().nRecordCount() != 0) Display(op_->CacheDisplay());
}

void CWinListEditDlg::OnDelete() {
  std::vector<UtListDlgItem> items = UtListSelectedItems(op_->Pager(), SelectedRows(), false);
  if (items.empty()) {
    Beep();
    return;
  }
  INT_PTR result = 0;
  if (!bRunWordDlg(
          [&] {
            CWinListDeleteDlg dlg(op_, std::move(items));
            return dlg.Run(UtInstance(), hwnd_);
          },
          &result)) {
    return;
  }
  // Only a positive result counts as a change that may need other words read; otherwise the cached
  // page is shown again.
  if (result > 0) {
    AfterEdit();
  } else {
    Display(op_->CacheDisplay());
  }
}

void CWinListEditDlg::OnModify() {
  std::vector<UtListDlgItem> items = UtListSelectedItems(op_->Pager(), SelectedRows(), true);
  if (items.empty()) {
    Beep();
    return;
  }
  INT_PTR result = 0;
  if (!bRunWordDlg(
          [&] {
            CWinListModifyDlg dlg(op_, std::move(items));
            return dlg.Run(UtInstance(), hwnd_);
          },
          &result)) {
    return;
  }
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Unlike delete, this runs whatever the dialog returned, apart from the failed start handled
  // above.
  AfterEdit();
  SetCursor(cursor);
}

void CWinListEditDlg::OnComment() {
  const std::vector<int> rows = SelectedRows();
  std::vector<UtListDlgItem> items = UtListSelectedItems(op_->Pager(), rows, false);
  if (items.empty()) {
    Beep();
    return;
  }
  std::vector<UtListWord> words;
  for (const UtListDlgItem& item : items) words.push_back(item.word);
  std::vector<int> flags;
  const INT_PTR result =
      UtRunWordCommentEditDlg(hwnd_, &op_->Target(), op_->Engine(), words, &flags);
  if (result == -1) {
    Beep();
    nMessageBox(UtMessageText(kUtListMsgOutOfMemory), kUtBoxError, 0);
    return;
  }
  // Flags match the items by position, and a negative one leaves its word alone: 1, -1, 0 sets the
  // first, skips the second and clears the third. bHolds confirms that the record still contains
  // that word before its cached flag is changed.
  for (size_t i = 0; i < items.size() && i < flags.size(); ++i) {
    if (flags[i] >= 0 && op_->Pager().bHolds(items[i].rec, items[i].word)) {
      op_->Pager().SetCommentFlag(items[i].rec, flags[i] != 0);
    }
  }
  Display(op_->CacheDisplay());
}

void CWinListEditDlg::OnConditions() {
  UtListSearchRecord record;
  record.generation = kUtGen13;
  record.kinds = op_->nKinds();
  // The 42 bytes are the full size of the record's flag array, spare byte included.
  std::copy(op_->HinshiFlags(), op_->HinshiFlags() + 42, record.flags);
  record.commentOnly = op_->nCommentOnly();
  CWinListSearchDlg dlg(&record);
  const INT_PTR result = dlg.Run(UtInstance(), hwnd_);
  if (result == -1) {
    Beep();
    nMessageBox(UtMessageText(kUtListMsgOutOfMemory), kUtBoxError, 0);
    return;
  }
  if (result != IDOK) return;
  // op_ learns of the new conditions only after OK. The list is then emptied, because its words
  // were found under the old ones.
  op_->SetSearchConditions(record.kinds, record.flags, record.commentOnly);
  ResetList();
  EnableWindow(Item(list_edit::kSearch), TRUE);
}

// --- Drawing ----------------------------------------------------------------------------------

void CWinListEditDlg::DrawRow(const DRAWITEMSTRUCT* item) {
  // An item number of -1 means the list is empty and only the focus is being drawn.
  if (item->itemID == UINT(-1)) return;
  HDC dc = item->hDC;
  RECT rc = item->rcItem;
  // Rows under a notice are painted without a highlight, even where the list box has them
  // selected.
  const bool selected = (item->itemState & ODS_SELECTED) != 0 && notice_.empty();
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT
                                        : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int row = int(item->itemID);
  if (!notice_.empty()) {
    if (row == list_edit::kNoticeRow) {
      RECT t = rc;
      DrawTextW(dc, Wide(notice_).c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    return;
  }
  if (size_t(row) < rows_.size()) {
    const UtListRowText parts = UtListRowParts(rows_[size_t(row)]);
    const int h = fontHeight_;
    // Cell edges for five columns. With a height of 16, a width of 500 and the row starting at 0,
    // they run 2-96, 112-394, 396-466, 468-484 and 484-500, so longer text ends in an ellipsis
    // instead of reaching the next cell.
    const int left[5] = {rc.left + 2, rc.left + columns_[0], rc.left + columns_[1],
                         rc.left + columns_[2], rc.left + columns_[3]};
    const int right[5] = {rc.left + 6 * h, rc.left + columns_[1] - 2, rc.left + columns_[2] - 2,
                          rc.left + columns_[3], rc.right};
    for (int i = 0; i < 5; ++i) {
      if (parts.part[i].empty()) continue;
      RECT t{left[i], rc.top, right[i], rc.bottom};
      DrawTextW(dc, Wide(parts.part[i]).c_str(), -1, &t,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  // Drawn last, so that neither the background nor the text covers the frame.
  if ((item->itemState & ODS_FOCUS) != 0) {
    HBRUSH gray = GetSysColorBrush(COLOR_GRAYTEXT);
    FrameRect(dc, &rc, gray);
  }
}

// --- Commands ---------------------------------------------------------------------------------

bool CWinListEditDlg::OnCommand(int id, int code, HWND control) {
  // Paging, editing and setting clicks are swallowed during a read: they return true without
  // acting, because state 1 means the worker is using op_.
  switch (id) {
    case list_edit::kSearch:
      if (control == nullptr) {
        // The main dialog's Enter: a focused push button of the Enter table takes it itself.
        HWND focus = GetFocus();
        for (int button : list_edit::kEnterButtons) {
          // The search button is left out, since falling through to OnSearch is already its
          // action. A focused button that is disabled also falls through.
          if (button != list_edit::kSearch && focus == Item(button) && IsWindowEnabled(focus)) {
            PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(focus));
            return true;
          }
        }
      } else if (code != BN_CLICKED) {
        return false;
      }
      OnSearch();
      return true;
    case list_edit::kNext:
      if (code == BN_CLICKED && op_->nReadState() != 1) Paging(op_->nNextPage());
      return true;
    case list_edit::kPrev:
      if (code == BN_CLICKED && op_->nReadState() != 1) Paging(op_->nPrevPage());
      return true;
    case list_edit::kRegist:
      if (code == BN_CLICKED && op_->nReadState() != 1) OnRegister();
      return true;
    case list_edit::kDelete:
      if (code == BN_CLICKED && op_->nReadState() != 1) OnDelete();
      // The focus returns to the list whether or not a word was deleted, as the delete button may
      // have been disabled by the redisplay.
      SetFocus(Item(list_edit::kList));
      return true;
    case list_edit::kModify:
      if (code == BN_CLICKED && op_->nReadState() != 1) OnModify();
      return true;
    case list_edit::kComment:
      if (code == BN_CLICKED && op_->nReadState() != 1) OnComment();
      return true;
    case list_edit::kConditions:
      if (code == BN_CLICKED && op_->nReadState() != 1) OnConditions();
      return true;
    case list_edit::kDicSetting:
      if (code == BN_CLICKED && op_->nReadState() != 1) op_->bOnDicSetting(this);
      return true;
    case list_edit::kList:
      if (code == LBN_SELCHANGE) EnableEdits();
      return true;
    case list_edit::kDicEdit:
      // The listed words belong to the dictionary named before, so a changed name empties the
      // list. The order of the tests keeps bDicTextChanged from being called during a read.
      if (code == EN_KILLFOCUS && op_->nReadState() != 1 && op_->bDicTextChanged(this)) ResetList();
      return code == EN_KILLFOCUS;
    case list_edit::kStartEdit:
      if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
        UtPageFieldFocus(control, code, true);
        return true;
      }
      return false;
    case IDOK:
      OnSearch();
      return true;
    case IDCANCEL:
      // Cancel belongs to the main dialog. Posting it lets this handler return before that dialog
      // acts on it.
      PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinListEditDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  // Help messages are offered first, and the cases below see only what UtHelpMessage returned zero
  // for.
  if (UtHelpMessage(msg, wp, lp, kHelpIds, handled)) return TRUE;
  switch (msg) {
    case UTWM_LISTREAD:
      OnListRead(wp, lp);
      *handled = true;
      return TRUE;
    case UTWM_LISTFOCUS:
      SetFocus(Item(wp == 1 ? list_edit::kSearch : list_edit::kDicSetting));
      *handled = true;
      return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      // Requests for another control return 0 with handled left unset.
      if (m->CtlID != UINT(list_edit::kList)) return 0;
      m->itemHeight = UINT(fontHeight_);
      *handled = true;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (d->CtlID != UINT(list_edit::kList)) return 0;
      DrawRow(d);
      *handled = true;
      return TRUE;
    }
    case WM_DESTROY:
      // The worker ends here while op_ and the page object still exist; the reset in the
      // destructor then finds nothing left to do.
      worker_.reset();
      return 0;
    default:
      return 0;
  }
}

}  // namespace ovra::dicutil
