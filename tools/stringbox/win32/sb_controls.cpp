/*
 * Keeps the lists' texts in items_ while the native list box holds one placeholder row for each,
 * so both must change together and Draw finds a text by its row number. Mouse input replaces the
 * list box's own: a press selects or records a pending Ctrl change, a move past the system's
 * threshold becomes a drag, and the release applies the change or reports a drop. The owner is
 * told of these steps and decides what a drop does. The menu button shows its menu and sends the
 * chosen command to its parent.
 */
#include "tools/stringbox/win32/sb_controls.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>

#include "common/win32/ut_text_draw.h"
#include "tools/stringbox/history_list.h"
#include "tools/stringbox/registered_strings.h"

namespace ovra::sbox {
namespace {

// Both character types are 16 bits wide on Windows, so the cast only relabels them. The pointer is
// good as long as the string lives unchanged.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Gives Text something lasting to return by reference when the index is out of range.
const std::u16string& EmptyText() {
  static const std::u16string empty;
  return empty;
}

}  // namespace

// ---- CStringListBox -------------------------------------------------------------------------

void CStringListBox::Append(const std::u16string& text) {
  items_.push_back(text);
  Send(LB_ADDSTRING, 0, LPARAM(L"dummy"));
}

void CStringListBox::Insert(int index, const std::u16string& text) {
  // Clamped before both inserts: LB_INSERTSTRING takes -1 as "append", which would put the row at
  // the other end from the text.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, text);
  Send(LB_INSERTSTRING, WPARAM(index), LPARAM(L"dummy"));
}

void CStringListBox::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  Send(LB_DELETESTRING, WPARAM(index));
}

void CStringListBox::Clear() {
  items_.clear();
  Send(LB_RESETCONTENT);
  anchor_ = -1;
}

const std::u16string& CStringListBox::Text(int index) const {
  return index >= 0 && index < Count() ? items_[size_t(index)] : EmptyText();
}

void CStringListBox::Replace(int index, const std::u16string& text) {
  if (index < 0 || index >= Count()) return;
  items_[size_t(index)] = text;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

int CStringListBox::Find(const std::u16string& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[size_t(i)] == text) return i;
  }
  return -1;
}

// Asks according to the list's kind, since the multiple-selection messages fail on a
// single-selection box and the reverse. LB_ERR is negative, so a failed query gives an empty
// result.
std::vector<int> CStringListBox::SelectedRows() const {
  std::vector<int> rows;
  if (history_) {
    const int n = int(Send(LB_GETSELCOUNT));
    if (n > 0) {
      rows.resize(size_t(n));
      Send(LB_GETSELITEMS, WPARAM(n), LPARAM(rows.data()));
    }
  } else {
    const int row = int(Send(LB_GETCURSEL));
    if (row >= 0) rows.push_back(row);
  }
  return rows;
}

int CStringListBox::SelectionText(std::u16string* text) const {
  text->clear();
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return 0;
  const std::optional<std::u16string> joined = JoinSelectedEntries(items_, rows);
  if (!joined) return -1;
  *text = *joined;
  return 1;
}

void CStringListBox::ClearSelection() {
  if (history_) {
    // With LB_SETSEL, a row of -1 addresses all rows.
    Send(LB_SETSEL, FALSE, -1);
  } else {
    Send(LB_SETCURSEL, WPARAM(-1));
  }
}

void CStringListBox::SelectRow(int row) {
  if (row < 0 || row >= Count()) return;
  if (history_) {
    Send(LB_SETSEL, FALSE, -1);
    Send(LB_SETSEL, TRUE, row);
    Send(LB_SETCARETINDEX, WPARAM(row), FALSE);
    // The anchor moves too, so that a following Shift press extends from this row.
    anchor_ = row;
  } else {
    Send(LB_SETCURSEL, WPARAM(row));
  }
}

int CStringListBox::Current() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

// Recreates the placeholders from items_ with painting held back, which drops the selection. The
// scroll position is restored within the new range: a top row of 8 with 5 items becomes 4, and an
// empty list gives 0.
void CStringListBox::RebuildRows() {
  const int top = int(Send(LB_GETTOPINDEX));
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  Send(LB_RESETCONTENT);
  for (size_t i = 0; i < items_.size(); ++i) Send(LB_ADDSTRING, 0, LPARAM(L"dummy"));
  Send(LB_SETTOPINDEX, WPARAM(std::min(top, std::max(Count() - 1, 0))));
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

int CStringListBox::TextWidth(const std::u16string& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(hwnd_);
  dicutil::CUtTextDraw draw;
  int width = 0;
  if (draw.Begin(hwnd_, dc)) {
    width = draw.Measure(text.c_str(), int(text.size())).cx;
    draw.End();
  }
  ReleaseDC(hwnd_, dc);
  return width;
}

// A text that fits inside the present extent costs one measurement; otherwise the widest item is
// looked for again, so the text has to be in items_ already to count. With an extent of 120, a
// width of 117 keeps it and 118 triggers the recount.
int CStringListBox::Extent(const std::u16string& text) {
  if (TextWidth(text) + 2 < extent_) return extent_;
  RecomputeExtent();
  return extent_;
}

void CStringListBox::RecomputeExtent() {
  int widest = 0;
  for (const std::u16string& item : items_) widest = std::max(widest, TextWidth(item));
  // Draw starts the text one pixel in from the left; the 2 covers that pixel and one more at the
  // right.
  extent_ = items_.empty() ? 0 : widest + 2;
  Send(LB_SETHORIZONTALEXTENT, WPARAM(extent_));
}

void CStringListBox::MeasureRows() {
  HDC dc = GetDC(hwnd_);
  dicutil::CUtTextDraw draw;
  int height = 0;
  if (draw.Begin(hwnd_, dc)) {
    height = draw.Measure(u"あ", 1).cy;
    draw.End();
  }
  ReleaseDC(hwnd_, dc);
  // Falls back to the font's height when drawing could not begin or the measurement gave nothing,
  // so the rows never get a zero height from that.
  if (height <= 0) height = dicutil::nUtGetFontHeight(hwnd_);
  Send(LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
}

int CStringListBox::RowAt(POINT screen) const {
  POINT client = screen;
  ScreenToClient(hwnd_, &client);
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (!PtInRect(&rc, client)) return -1;
  const LRESULT hit = Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
  // The message answers with the nearest item; a nonzero high word says the point is not on it.
  if (HIWORD(hit) != 0) return -1;
  const int row = int(LOWORD(hit));
  return row < Count() ? row : -1;
}

void CStringListBox::Draw(const DRAWITEMSTRUCT& di) {
  // An empty list box that has the focus asks for item -1, which has no text here.
  if (int(di.itemID) < 0 || int(di.itemID) >= Count()) return;
  const bool selected = (di.itemState & ODS_SELECTED) != 0;
  if (di.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    HBRUSH brush = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FillRect(di.hDC, &di.rcItem, brush);
    const std::u16string& text = items_[di.itemID];
    if (!text.empty()) {
      RECT r = di.rcItem;
      r.left += 1;
      // The text goes through the library on the list's own DC, clipped to the row.
      HRGN clip = CreateRectRgnIndirect(&di.rcItem);
      SelectClipRgn(di.hDC, clip);
      dicutil::CUtTextDraw draw;
      draw.DrawTextBoxColor(hwnd_, di.hDC, r, text.c_str(), int(text.size()),
                            GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      // The DC works with a copy of the region, so ours can be deleted once the clipping is
      // lifted.
      SelectClipRgn(di.hDC, nullptr);
      DeleteObject(clip);
    }
  }
  if (di.itemAction & ODA_FOCUS) {
    if (di.itemState & ODS_FOCUS) {
      HBRUSH grey = GetSysColorBrush(COLOR_GRAYTEXT);
      FrameRect(di.hDC, &di.rcItem, grey);
    } else {
      // The focus frame is erased by painting the row afresh. The copy carries only
      // ODA_DRAWENTIRE, so the nested call does not come back to this branch.
      DRAWITEMSTRUCT again = di;
      again.itemAction = ODA_DRAWENTIRE;
      Draw(again);
    }
  }
}

LRESULT CStringListBox::OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_DRAWITEM) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    *handled = true;
    return TRUE;
  }
  return 0;
}

// Takes the joined selection of the history, or the caret row when nothing is selected; the
// registered list gives its current row. A selection too long to join leaves the text empty, and
// then the clipboard keeps what it had.
void CStringListBox::CopyToClipboard() const {
  std::u16string text;
  if (history_ && !SelectedRows().empty()) {
    SelectionText(&text);
  } else {
    const int row = int(Send(history_ ? LB_GETCARETINDEX : LB_GETCURSEL));
    text = Text(row);
  }
  if (text.empty()) return;
  // 200 bytes hold 100 units at two bytes each. A conversion that needs more returns 0, and only
  // the Unicode text is then offered.
  char ansi[201] = {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, W(text), int(text.size()), ansi, 200, nullptr, nullptr);
  if (!OpenClipboard(hwnd_)) return;
  EmptyClipboard();
  if (HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
    auto* p = static_cast<char16_t*>(GlobalLock(wide));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(wide);
    // Once the clipboard accepts the block it belongs to the system; it is freed here only when
    // refused.
    if (!SetClipboardData(CF_UNICODETEXT, wide)) GlobalFree(wide);
  }
  if (bytes > 0) {
    if (HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, size_t(bytes) + 1)) {
      auto* p = static_cast<char*>(GlobalLock(narrow));
      std::copy(ansi, ansi + bytes, p);
      p[bytes] = 0;
      GlobalUnlock(narrow);
      if (!SetClipboardData(CF_TEXT, narrow)) GlobalFree(narrow);
    }
  }
  CloseClipboard();
}

// A plain press selects at once, Shift selects from the anchor, and Ctrl only moves anchor and
// caret and leaves the change in pending_. Shift keeps the anchor: with it at 2, a press on 5
// selects 2 to 5, and a next one on 1 selects 1 to 2.
void CStringListBox::Press(int row, WPARAM keys) {
  pending_ = 0;
  if (!history_) {
    Send(LB_SETCURSEL, WPARAM(row));
    return;
  }
  if (keys & MK_SHIFT) {
    // Removing rows does not adjust the anchor, so it may lie past the end; the caret row, then
    // the pressed row, takes its place.
    if (anchor_ < 0 || anchor_ >= Count()) {
      const int caret = int(Send(LB_GETCARETINDEX));
      anchor_ = caret >= 0 && caret < Count() ? caret : row;
    }
    Send(LB_SETSEL, FALSE, -1);
    Send(LB_SELITEMRANGE, TRUE, MAKELPARAM(std::min(anchor_, row), std::max(anchor_, row)));
    Send(LB_SETCARETINDEX, WPARAM(row), FALSE);
  } else if (keys & MK_CONTROL) {
    anchor_ = row;
    // Waiting with the change lets a Ctrl press on a selected row start a drag without first
    // dropping that row from the selection.
    pending_ = Send(LB_GETSEL, WPARAM(row)) > 0 ? 1 : 2;
    Send(LB_SETCARETINDEX, WPARAM(row), FALSE);
  } else {
    anchor_ = row;
    Send(LB_SETSEL, FALSE, -1);
    Send(LB_SETSEL, TRUE, row);
    Send(LB_SETCARETINDEX, WPARAM(row), FALSE);
  }
}

// Moves the mark on the registered list, whichever list is being dragged from; -1 takes it away.
// The last row is remembered so that mouse moves within one row do not redraw it.
void CStringListBox::ShowInsertMark(int row) {
  CStringListBox* target = owner_->RegisteredList();
  if (!target) return;
  if (row == insertMark_) return;
  insertMark_ = row;
  DrawInsert(GetParent(target->Hwnd()), target->Hwnd(), row);
}

void CStringListBox::DragTo(POINT screen) {
  // A Ctrl press on an unselected row has to select it now, or the row under the mouse would be
  // missing from what is dragged. Clearing pending_ makes this happen once per drag.
  if (history_ && pending_ == 2) {
    Send(LB_SETSEL, TRUE, pressedRow_);
    pending_ = 0;
    owner_->ListReleased(this, true);
  }
  CStringListBox* target = owner_->RegisteredList();
  if (target && WindowFromPoint(screen) == target->Hwnd()) {
    int row = target->RowAt(screen);
    // From the history, a point off the rows still counts: below them it means the blank last row,
    // so with 4 rows the index is 3. A drag within the registered list gets no mark there.
    if (row < 0 && history_) {
      RECT rc;
      GetWindowRect(target->Hwnd(), &rc);
      row = screen.y > rc.top ? target->Count() - 1 : 0;
    }
    ShowInsertMark(row);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  } else {
    ShowInsertMark(-1);
    SetCursor(LoadCursorW(nullptr, IDC_NO));
  }
}

void CStringListBox::Release(POINT screen) {
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    CStringListBox* target = owner_->RegisteredList();
    const bool over = target && WindowFromPoint(screen) == target->Hwnd();
    int row = over ? target->RowAt(screen) : -1;
    // Same rule as in DragTo, so the drop goes where the mark was shown.
    if (over && row < 0 && history_) {
      RECT rc;
      GetWindowRect(target->Hwnd(), &rc);
      row = screen.y > rc.top ? target->Count() - 1 : 0;
    }
    ShowInsertMark(-1);
    // ShowInsertMark returns early without a target list and would leave the old value behind.
    insertMark_ = -1;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The drop comes before DragEnded, which is also called when nothing was dropped.
    if (over && row >= 0) owner_->Dropped(this, row);
    owner_->DragEnded();
    return;
  }
  bool applied = false;
  if (history_ && pending_ != 0 && pressedRow_ >= 0) {
    // A click that never became a drag gets its Ctrl change here: 2 selects the row, 1 deselects
    // it.
    Send(LB_SETSEL, pending_ == 2, pressedRow_);
    applied = true;
  }
  pending_ = 0;
  owner_->ListReleased(this, applied);
}

LRESULT CStringListBox::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN: {
      POINT screen = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(hwnd_, &screen);
      const int row = RowAt(screen);
      // The registered list's last row is the blank one and cannot be pressed. Returning without
      // Default keeps the list box from selecting it on its own.
      if (row < 0 || (!history_ && row == Count() - 1)) return 0;
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      Press(row, wp);
      pressedRow_ = row;
      pressAt_ = screen;
      pressed_ = true;
      dragging_ = false;
      dragText_ = Text(row);
      // With the capture, moves and the release arrive here even when the mouse is over another
      // window.
      SetCapture(hwnd_);
      owner_->ListPressed(this);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!pressed_) break;
      POINT screen = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(hwnd_, &screen);
      if (!dragging_) {
        // Both distances must stay under their limits for a click; with limits of 4, a move of (3,
        // 3) is still one and (4, 0) starts a drag.
        if (std::abs(screen.x - pressAt_.x) < GetSystemMetrics(SM_CXDRAG) &&
            std::abs(screen.y - pressAt_.y) < GetSystemMetrics(SM_CYDRAG)) {
          return 0;
        }
        dragging_ = true;
        owner_->DragBegun(this, pressedRow_, pending_ != 0);
      }
      DragTo(screen);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!pressed_) break;
      POINT screen = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(hwnd_, &screen);
      // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and with pressed_ still set that
      // handler would end the drag without its drop. The flag is put back afterwards and Release
      // clears it.
      pressed_ = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
      pressed_ = true;
      Release(screen);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (pressed_ && dragging_) {
        // Taken away mid-drag (a message box, another window): the drag ends without a drop.
        pressed_ = dragging_ = false;
        ShowInsertMark(-1);
        insertMark_ = -1;
        owner_->DragEnded();
      }
      pressed_ = false;
      break;
    case WM_LBUTTONDBLCLK: {
      POINT screen = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(hwnd_, &screen);
      const int row = RowAt(screen);
      if (row < 0 || (!history_ && row == Count() - 1)) return 0;
      owner_->ListDoubleClicked(this, row);
      return 0;
    }
    case WM_KILLFOCUS:
      lostTo_ = reinterpret_cast<HWND>(wp);
      break;
    case WM_CHAR:
      // Ctrl+C arrives as character 3.
      if (wp == 3) {
        CopyToClipboard();
        return 0;
      }
      break;
    default:
      break;
  }
  return Default(msg, wp, lp);
}

// ---- CMenuButton ----------------------------------------------------------------------------

namespace {
bool CheckIn(HMENU menu, UINT command, bool on) {
  bool found = false;
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      // The recursive call stands first, so that an earlier match does not skip it and later
      // submenus are still searched.
      found = CheckIn(sub, command, on) || found;
    } else if (GetMenuItemID(menu, i) == command) {
      CheckMenuItem(menu, UINT(i), MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
      found = true;
    }
  }
  return found;
}
}  // namespace

void CMenuButton::Check(UINT command, bool on) const {
  if (menu_) CheckIn(menu_, command, on);
}

void CMenuButton::DropDown() {
  if (!menu_ || GetMenuItemCount(menu_) <= 0) return;
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  Send(BM_SETSTATE, TRUE);
  // TPM_RETURNCMD hands the choice back instead of posting it, so it is sent to the parent below;
  // 0 means that nothing was chosen.
  const UINT command = UINT(TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                           rc.left, rc.bottom, 0, GetParent(hwnd_), nullptr));
  Send(BM_SETSTATE, FALSE);
  if (command != 0) {
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return;
  }
  // Closed by a press on the button itself: the click that press makes must not open it again.
  // Whether that press is still queued for the button depends on the system's menu loop (Wine's
  // takes it and the button still gets its click), so the close is told by where the cursor is
  // when no key ended the menu, and a click that follows at once is taken as that press's.
  POINT cursor;
  GetCursorPos(&cursor);
  const bool keys = (GetKeyState(VK_ESCAPE) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
  closedByClick_ = !keys && WindowFromPoint(cursor) == hwnd_;
  closedAt_ = GetTickCount();
}

LRESULT CMenuButton::OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return 0;
  *handled = true;
  if (closedByClick_) {
    closedByClick_ = false;
    // The unsigned difference survives the tick counter's wrap: closed at 0xFFFFFFF0 and clicked
    // at 0x10 gives 32 ms. The flag is spent either way, so at most one click is swallowed.
    if (GetTickCount() - closedAt_ <= GetDoubleClickTime()) return 0;
  }
  DropDown();
  return 0;
}

}  // namespace ovra::sbox
