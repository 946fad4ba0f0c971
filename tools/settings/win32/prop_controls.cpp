/*
 * Implements the shared dialog controls and the painting helpers they use. Each control gets its
 * window's own messages in OnMessage and the notifications meant for its parent in OnReflect; what
 * it doesn't deal with goes on to Default. The list changes its state first and then invalidates,
 * so drawing happens later, when WM_DRAWITEM comes back, and in cell mode that drawing also
 * scrolls the cursor into view. The palette painters share one scheme: background first, then the
 * masked picture, then the edge lines on top.
 */
#include "tools/settings/win32/prop_controls.h"

#include <vector>

#include "tools/settings/prop_helpers.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {

namespace {

// The pointer belongs to the string passed in, so it is good only while that string lives
// unchanged. The cast relies on wchar_t having 16 bits on Windows.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
// Copies unit by unit, which keeps surrogate pairs intact as both types hold UTF-16 here.
std::u16string U(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Whether an item of an open menu button's menu is highlighted; one for all menu buttons, as
// only one menu is open at a time.
bool g_menuItemHighlighted = false;

// The width last drawn by a report list in row mode.
int g_rowModeWidth = 0;

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and is
// masked out.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// CMenuButton ---------------------------------------------------------------------------------

CMenuButton::CMenuButton() : menu_(CreatePopupMenu()) {}

// DestroyMenu also destroys the sub-menus attached to the menu, so a sub-menu handed to AppendItem
// must not be destroyed separately.
CMenuButton::~CMenuButton() {
  if (menu_) DestroyMenu(menu_);
}

// With MF_POPUP in the flags, command carries a sub-menu handle instead of an id, hence the
// pointer-sized type.
bool CMenuButton::AppendItem(UINT flags, UINT_PTR command, const wchar_t* text) {
  return menu_ && AppendMenuW(menu_, flags, command, text) != FALSE;
}

// The item is found by command id, not by position; flags adds the state, such as MF_GRAYED or
// MF_ENABLED.
void CMenuButton::EnableItem(UINT command, UINT flags) {
  if (menu_) EnableMenuItem(menu_, command, MF_BYCOMMAND | flags);
}

// -1 stands for "no menu", which Click tests before it tries to show anything.
int CMenuButton::ItemCount() const { return menu_ ? GetMenuItemCount(menu_) : -1; }

// For an item that opens a sub-menu GetMenuItemID gives 0xFFFFFFFF, not 0; 0 comes back for a
// separator or when there is no menu.
UINT CMenuButton::ItemCommand(int position) const { return menu_ ? GetMenuItemID(menu_, position) : 0; }

HMENU CMenuButton::SubMenu(int position) const { return menu_ ? GetSubMenu(menu_, position) : nullptr; }

// TrackPopupMenu runs its own message loop and returns only when the menu is gone. During that
// loop OnMessage sees WM_INITMENUPOPUP and WM_EXITMENULOOP and leaves in menuOpen_ whether the
// next click must be swallowed.
void CMenuButton::Click() {
  if (ItemCount() < 0) return;
  if (menuOpen_) {
    // This click is the one that closed the menu: it does not open it again.
    menuOpen_ = 0;
    return;
  }
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // The button's own window owns the menu, so the menu's messages and commands arrive in OnMessage
  // below and not in the dialog.
  TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.left, r.bottom, 0, hwnd_,
                 nullptr);
}

LRESULT CMenuButton::OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    Click();
    *handled = true;
  }
  return 0;
}

LRESULT CMenuButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITMENUPOPUP:
      // Sub-menus send this message too; the comparison lets only the top menu set the flag.
      if (reinterpret_cast<HMENU>(wp) == menu_) menuOpen_ = 1;
      break;
    case WM_MENUSELECT:
      g_menuItemHighlighted = HIWORD(wp) == MF_HILITE;
      break;
    case WM_EXITMENULOOP: {
      // The menu stays "open" for the coming click only when that click is on this button:
      // no Esc or Alt, the focus here, the pointer over it, no item chosen.
      POINT p{};
      GetCursorPos(&p);
      RECT r{};
      GetWindowRect(hwnd_, &r);
      const bool keep = !KeyDown(VK_ESCAPE) && !KeyDown(VK_MENU) && GetFocus() == hwnd_ &&
                        PtInRect(&r, p) && !g_menuItemHighlighted;
      menuOpen_ = keep ? 1 : 0;
      // The flag is shared by all menu buttons, so it is cleared for the next menu once keep has
      // been worked out.
      g_menuItemHighlighted = false;
      break;
    }
    case WM_COMMAND:
      // A menu command has no control handle in lp, while a notification from a control does. The
      // high word is set to 0 on forwarding, so the dialog sees a plain menu command.
      if (lp == 0) {
        // A command of the pop-up (or of one of its sub-menus) goes to the dialog.
        SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(LOWORD(wp), 0), 0);
      }
      break;
    default:
      break;
  }
  return Default(msg, wp, lp);
}

// CPropListCtrl -------------------------------------------------------------------------------

int CPropListCtrl::InsertColumn(int index, const wchar_t* text, int width, int format) {
  const int r = CWuiListView::InsertColumn(index, text, width, format);
  if (r >= 0) ++columnCount_;
  return r;
}

// Cell mode goes off as well, so a caller that rebuilds the columns of a cell-mode list must call
// SetCellMode again.
void CPropListCtrl::ResetColumns() {
  columnCount_ = 0;
  currentColumn_ = 0;
  cellMode_ = 0;
  redrawRequested_ = 0;
}

int CPropListCtrl::nGetSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }

int CPropListCtrl::SelectItem(int index) {
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  return SetItemState(index, both, both) ? 0 : -1;
}

// The flag matters in cell mode: it tells the next DrawCells of the selected row that it may
// scroll. A repaint caused by Windows alone leaves it 0, so the user's scroll position is not
// pulled back to the cursor.
void CPropListCtrl::Invalidate(const RECT* rect, bool erase) {
  redrawRequested_ = 1;
  InvalidateRect(hwnd_, rect, erase);
}

// Asks the header control, so the count is right however the columns were added. A missing header
// or a failed call (-1) counts as 0, which keeps the loops and the vector size in the callers
// valid.
int CPropListCtrl::ColumnCount() const {
  HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
  const int n = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  return n > 0 ? n : 0;
}

// Walks the right edges until one lies beyond the point. With widths 100 and 80, scroll position
// 30 and clientX 90, x is 120: not below 100, but below 180, so column 1. A point right of the
// last column gives the last column, and a list without columns gives 0.
int CPropListCtrl::ColumnAt(int clientX) const {
  // Columns measured from the list's origin: the pointer plus the horizontal scroll position.
  const int x = clientX + GetScrollPos(hwnd_, SB_HORZ);
  int left = 0;
  const int n = ColumnCount();
  for (int c = 0; c < n; ++c) {
    const int right = left + GetColumnWidth(c);
    if (x < right) return c;
    left = right;
  }
  return n > 0 ? n - 1 : 0;
}

// Widens the row to the whole client width, so the strip right of the last column is repainted
// too. No erase is needed, because the drawing code fills the row opaquely.
void CPropListCtrl::RedrawSelectedRow() {
  const int sel = nGetSelectedItem();
  RECT r{};
  if (sel >= 0 && GetItemRect(sel, &r)) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    r.left = client.left;
    r.right = client.right;
    Invalidate(&r, false);
  }
}

LRESULT CPropListCtrl::OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    *handled = true;
    return TRUE;
  }
  // Row mode repaints the whole list when an item is about to change. Returning 0 matters here: a
  // nonzero answer to LVN_ITEMCHANGING would forbid the change. handled stays as it was.
  if (msg == WM_NOTIFY && !cellMode_) {
    const auto* n = reinterpret_cast<const NMHDR*>(lp);
    if (n->code == LVN_ITEMCHANGING) Invalidate();
  }
  return 0;
}

void CPropListCtrl::DrawItem(const DRAWITEMSTRUCT& d) {
  // itemID is unsigned and can be -1 when there is no item, so it is compared as a signed number.
  if (static_cast<int>(d.itemID) < 0 || static_cast<int>(d.itemID) >= GetItemCount()) return;
  // Gaining the focus only adds a grey frame over the row as it stands. Losing it falls through to
  // a full redraw, which paints the frame away.
  if (d.itemAction == ODA_FOCUS) {
    if (d.itemState & ODS_FOCUS) {
      RECT client{};
      GetClientRect(hwnd_, &client);
      RECT r = d.rcItem;
      r.right = client.right;
      HBRUSH grey = CreateSolidBrush(kGrey);
      FrameRect(d.hDC, &r, grey);
      DeleteObject(grey);
      return;
    }
  }
  if (cellMode_) {
    DrawCells(d);
  } else {
    DrawRow(d);
  }
  // Cleared only after drawing, because DrawCells reads it to decide whether to scroll.
  redrawRequested_ = 0;
}

void CPropListCtrl::DrawRow(const DRAWITEMSTRUCT& d) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const bool selected = (GetItemState(d.itemID, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  RECT row = d.rcItem;
  row.right = client.right;
  SetBkColor(d.hDC, back);
  // Fills the whole row first, so that the part right of the last column gets the selection colour
  // as well.
  ExtTextOutW(d.hDC, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
  SetTextColor(d.hDC, text);
  int left = d.rcItem.left;
  const int n = ColumnCount();
  for (int c = 0; c < n; ++c) {
    const int w = GetColumnWidth(c);
    RECT cell = {left, d.rcItem.top, left + w, d.rcItem.bottom};
    // Two pixels are taken off because the text starts two pixels inside the cell.
    const std::u16string fitted = FitTextToDc(d.hDC, U(GetItemText(d.itemID, c, 256)), w - 2);
    ExtTextOutW(d.hDC, cell.left + 2, cell.top + 1, ETO_CLIPPED | ETO_OPAQUE, &cell, W(fitted),
                static_cast<UINT>(fitted.size()), nullptr);
    left += w;
  }
  if (GetFocus() == hwnd_ && (GetItemState(d.itemID, LVIS_FOCUSED) & LVIS_FOCUSED)) {
    // DrawFocusRect works by XOR, so it must run once on a freshly painted row; a second call
    // would remove the frame.
    DrawFocusRect(d.hDC, &row);
  }
  const int drawn = left - d.rcItem.left;
  // A changed total width, for example after a column was dragged narrower, calls for one repaint
  // of the whole list when the columns leave a margin at the right. The new width is stored before
  // Invalidate, so the repaint that follows finds it equal and doesn't ask again.
  if (drawn != g_rowModeWidth && drawn < client.right - client.left) {
    g_rowModeWidth = drawn;
    Invalidate();
  }
}

void CPropListCtrl::DrawCells(const DRAWITEMSTRUCT& d) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int n = ColumnCount();
  const bool selected = (GetItemState(d.itemID, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  // All cell rectangles are worked out before any painting, as the visible range and the focus
  // frame need them too.
  std::vector<RECT> cells(n);
  int left = d.rcItem.left;
  for (int c = 0; c < n; ++c) {
    const int w = GetColumnWidth(c);
    cells[c] = RECT{left, d.rcItem.top, left + w, d.rcItem.bottom};
    left += w;
  }
  // rcItem.left goes negative when the list is scrolled right. With left -150, three columns of
  // 100 and a client width of 200, the right edges are -50, 50 and 150: the first visible column
  // is 1, and as no edge reaches 200 the last is 2. A cell that is partly visible at either side
  // counts as visible.
  firstVisibleColumn_ = 0;
  for (int c = 0; c < n; ++c) {
    if (cells[c].right >= client.left) {
      firstVisibleColumn_ = c;
      break;
    }
  }
  lastVisibleColumn_ = n > 0 ? n - 1 : 0;
  for (int c = 0; c < n; ++c) {
    if (cells[c].right >= client.right) {
      lastVisibleColumn_ = c;
      break;
    }
  }
  for (int c = 0; c < n; ++c) {
    const std::wstring raw = GetItemText(d.itemID, c, 256);
    const bool masked = raw == L"*****";
    // Only one cell of the selected row is highlighted; the other cells look like those of
    // unselected rows.
    const bool current = selected && c == currentColumn_;
    COLORREF text, back;
    if (current) {
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = masked ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_HIGHLIGHT);
    } else {
      text = masked ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
      back = GetSysColor(COLOR_WINDOW);
    }
    SetTextColor(d.hDC, text);
    SetBkColor(d.hDC, back);
    const int w = cells[c].right - cells[c].left;
    const std::u16string fitted = FitTextToDc(d.hDC, U(raw), w - 2);
    ExtTextOutW(d.hDC, cells[c].left + 2, cells[c].top + 1, ETO_CLIPPED | ETO_OPAQUE, &cells[c],
                W(fitted), static_cast<UINT>(fitted.size()), nullptr);
  }
  // The rest of the row right of the last column.
  RECT rest = {left, d.rcItem.top, client.right, d.rcItem.bottom};
  if (rest.left < rest.right) {
    SetBkColor(d.hDC, GetSysColor(COLOR_WINDOW));
    ExtTextOutW(d.hDC, 0, 0, ETO_OPAQUE, &rest, nullptr, 0, nullptr);
  }
  // The range is checked because SetCurrentColumn stores any number, and after a change of columns
  // the stored one may no longer exist.
  if (currentColumn_ >= 0 && currentColumn_ < n && GetFocus() == hwnd_ &&
      (GetItemState(d.itemID, LVIS_FOCUSED) & LVIS_FOCUSED)) {
    DrawFocusRect(d.hDC, &cells[currentColumn_]);
  }
  // Only a requested redraw of the selected row scrolls. In report view LVM_SCROLL takes pixels,
  // so one client width moves a full page; a negative value moves left.
  if (redrawRequested_ && selected) {
    // Keeps the cursor cell in view: a page to the side it went out of.
    const int page = client.right - client.left;
    if (currentColumn_ < firstVisibleColumn_) {
      Send(LVM_SCROLL, static_cast<WPARAM>(-page), 0);
    } else if (currentColumn_ > lastVisibleColumn_) {
      Send(LVM_SCROLL, static_cast<WPARAM>(page), 0);
    }
  }
}

LRESULT CPropListCtrl::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      // The coordinates are signed 16-bit numbers and may be negative; the cast to short turns
      // 0xFFFB into -5 instead of 65531.
      const POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      const int item = HitTest(p);
      if (item < 0) {
        // Below the last item nothing happens; elsewhere (a header, the right margin) the list
        // handles the click itself.
        const int count = GetItemCount();
        RECT last{};
        const bool below = count == 0 || (GetItemRect(count - 1, &last) && p.y >= last.bottom);
        // Swallowing the left click keeps the selection, which the list would otherwise drop on a
        // click into empty space.
        if (below && msg == WM_LBUTTONDOWN) return 0;
        return Default(msg, wp, lp);
      }
      const bool right = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK;
      // A double-click arrives after a normal button-down, which has already moved the cursor to
      // this cell, so there is nothing left to do.
      if (msg == WM_LBUTTONDBLCLK && cellMode_) return 0;
      if (cellMode_ && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)) {
        // The column is set before the item is selected, so that the redraw already shows the new
        // cursor cell.
        currentColumn_ = ColumnAt(p.x);
        SelectItem(item);
        SetFocus(hwnd_);
        RedrawSelectedRow();
      } else if (!cellMode_) {
        SelectItem(item);
        SetFocus(hwnd_);
      }
      // For a left click the selection is already done, so the list's own processing is left out.
      // A right click goes on to the list, which then sends its usual right-click notification.
      return right ? Default(msg, wp, lp) : 0;
    }
    case WM_MOUSEMOVE:
      // While the left button is held in row mode, the list is repainted if its columns don't fill
      // the window. Each column counts one pixel more than its width: three of 100 make 303, which
      // is less than a window of 400, so it repaints.
      if (!cellMode_ && (wp & MK_LBUTTON)) {
        int sum = 0;
        for (int c = 0, n = ColumnCount(); c < n; ++c) sum += GetColumnWidth(c) + 1;
        RECT w{};
        GetWindowRect(hwnd_, &w);
        if (sum < w.right - w.left) Invalidate();
      }
      return Default(msg, wp, lp);
    case WM_KEYDOWN:
      // Left, Right, Home and End move the cursor within the row and stop at its ends. All other
      // keys, and Home or End with Ctrl, keep the list's own meaning, such as moving to another
      // row.
      if (cellMode_) {
        const int n = ColumnCount();
        const bool ctrl = KeyDown(VK_CONTROL);
        int column = currentColumn_;
        switch (wp) {
          case VK_LEFT:
            if (column > 0) --column;
            break;
          case VK_RIGHT:
            if (column < n - 1) ++column;
            break;
          case VK_HOME:
            if (ctrl) return Default(msg, wp, lp);
            column = 0;
            break;
          case VK_END:
            if (ctrl) return Default(msg, wp, lp);
            column = n > 0 ? n - 1 : 0;
            break;
          default:
            return Default(msg, wp, lp);
        }
        currentColumn_ = column;
        // Goes through Invalidate and so sets the redraw flag; the paint that follows scrolls the
        // new column into view if it is outside.
        RedrawSelectedRow();
        return 0;
      }
      return Default(msg, wp, lp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The list handles the focus change first, then the row is repainted, since its focus frame
      // depends on who has the focus.
      const LRESULT r = Default(msg, wp, lp);
      RedrawSelectedRow();
      return r;
    }
    default:
      return Default(msg, wp, lp);
  }
}

// CPropListBox --------------------------------------------------------------------------------

void CPropListBox::SetMarkedItem(int index) {
  markedItem_ = index;
  // The window test is needed: InvalidateRect with a null window would repaint every window on the
  // screen.
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

int CPropListBox::AddItem(const wchar_t* text) {
  // The first entry gets the mark unless one was set before, so a caller may choose the mark
  // before it fills the list.
  if (GetCount() == 0 && markedItem_ == -1) markedItem_ = 0;
  HDC dc = GetDC(hwnd_);
  // A DC from GetDC starts with the system font, so the list's own font is selected to measure the
  // width the text will really have.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(Send(WM_GETFONT)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  if (size.cx + 26 > GetHorizontalExtent()) SetHorizontalExtent(size.cx + 26);
  return AddData(text);
}

// AddItem only ever widens the scroll range, so it has to go back to 0 here. The mark is kept:
// after refilling, the same index is marked again unless SetMarkedItem changes it.
void CPropListBox::ResetItems() {
  SetHorizontalExtent(0);
  ResetContent();
}

LRESULT CPropListBox::OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg != WM_DRAWITEM) return 0;
  DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
  *handled = true;
  return TRUE;
}

namespace {

// Draws the two halves of a bitmap resource (mask on the left, picture on the right) stretched
// into a rectangle.
void DrawMaskedBitmap(HDC dc, int resource, int x, int y, int w, int h) {
  if (resource == 0 || w <= 0 || h <= 0) return;
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(PropInstance(), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, 0));
  if (!bitmap) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  // A bitmap of 64 x 32 holds a 32 x 32 mask and a 32 x 32 picture.
  const int half = info.bmWidth / 2;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // For a one-bit bitmap, the colours of the target DC decide what 0 and 1 become. Black and white
  // make the mask exact for the AND step; the caller's colours are put back afterwards.
  const COLORREF text = SetTextColor(dc, kBlack);
  const COLORREF back = SetBkColor(dc, kWhite);
  // AND with the mask clears the picture's shape to black and keeps the target where the mask is
  // white; OR then adds the picture. The order can't be swapped, or the mask would cut into the
  // picture.
  StretchBlt(dc, x, y, w, h, mem, 0, 0, half, info.bmHeight, SRCAND);
  StretchBlt(dc, x, y, w, h, mem, half, 0, half, info.bmHeight, SRCPAINT);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  // The bitmap must be out of the DC before it is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
}

}  // namespace

void CPropListBox::DrawItem(const DRAWITEMSTRUCT& d) {
  if (static_cast<int>(d.itemID) < 0 || static_cast<int>(d.itemID) >= GetCount()) return;
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(d.hDC, &d.rcItem, brush);
  const int h = d.rcItem.bottom - d.rcItem.top;
  // The mark is a square one pixel smaller than the row on each side. In a row 18 high starting at
  // left 0, square is 16, x is 19 and the text begins at 20. Unmarked items keep the same gap, so
  // all texts line up.
  const int square = h - 2;
  if (static_cast<int>(d.itemID) == markedItem_) {
    DrawMaskedBitmap(d.hDC, markBitmap_, d.rcItem.left + 1, d.rcItem.top + 1, square, square);
  }
  const auto* text = reinterpret_cast<const wchar_t*>(d.itemData);
  if (text) {
    const int x = d.rcItem.left + 1 + square + 2;
    SIZE size{};
    GetTextExtentPoint32W(d.hDC, text, lstrlenW(text), &size);
    RECT under = {x, d.rcItem.top, x + size.cx + 2, d.rcItem.bottom};
    FillRect(d.hDC, &under, brush);
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TextOutW(d.hDC, x + 1, d.rcItem.top + (h - size.cy) / 2, text, lstrlenW(text));
  }
  DeleteObject(brush);
  // The focus frame goes on top of the item, so that it stays visible.
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}

// Palette faces -------------------------------------------------------------------------------

namespace {

// LineTo leaves out the end point, so callers pass r.right or r.bottom as the end and the last
// pixel drawn is still inside the rectangle.
void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void PaintBackground(HDC dc, const RECT& r, const PaletteFace& f) {
  if (f.background == kPaletteTransparent) {
    // Covers one extra pixel at the right and the bottom, outside the rectangle passed in.
    RECT bigger = {r.left, r.top, r.right + 1, r.bottom + 1};
    FillColour(dc, bigger, GetSysColor(COLOR_DESKTOP));
    return;
  }
  // The gradation is painted as strips one pixel high. On a display with 8 bits per pixel or fewer
  // it falls through to the plain fill.
  if (f.background == kPaletteGradation && bIsTrueColour(dc)) {
    const int h = r.bottom - r.top;
    for (int i = 0; i < h; ++i) {
      const COLORREF c = RGB(nGradationComponent(GetRValue(f.face), i, h),
                             nGradationComponent(GetGValue(f.face), i, h),
                             nGradationComponent(GetBValue(f.face), i, h));
      RECT line = {r.left, r.top + i, r.right, r.top + i + 1};
      FillColour(dc, line, c);
    }
    return;
  }
  FillColour(dc, r, f.face);
}

void PaintPicture(HDC dc, const RECT& r, const PaletteFace& f, int dx, int dy) {
  DrawMaskedBitmap(dc, f.resource, r.left + dx, r.top + dy, f.pictureWidth, f.pictureHeight);
}

}  // namespace

void PaintRaisedBox(HDC dc, const RECT& r, const PaletteFace& f, bool pressed) {
  PaintBackground(dc, r, f);
  if (pressed) InvertRect(dc, &r);
  // The picture height is replaced by its width in a copy of the face: 16 x 12 is drawn as 16 x
  // 16.
  PaletteFace square = f;
  square.pictureHeight = f.pictureWidth;
  PaintPicture(dc, r, square, 2, 2);
  Line(dc, kWhite, r.left, r.top, r.right, r.top);
  Line(dc, kWhite, r.left, r.top, r.left, r.bottom);
  Line(dc, kGrey, r.right - 1, r.top + 1, r.right - 1, r.bottom);
  Line(dc, kGrey, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  // Drawn last, so the black line takes both bottom corners from the white left and grey right
  // lines.
  Line(dc, kBlack, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

void PaintRowMiddle(HDC dc, const RECT& r, const PaletteFace& f) {
  PaintBackground(dc, r, f);
  PaintPicture(dc, r, f, 2, 2);
  Line(dc, kWhite, r.left, r.top, r.right, r.top);
  Line(dc, kGrey, r.left, r.bottom - 2, r.right, r.bottom - 2);
  Line(dc, kBlack, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

void PaintLeftEndDivider(HDC dc, const RECT& r, const PaletteFace& f) {
  PaintBackground(dc, r, f);
  PaintPicture(dc, r, f, 1, 1);
  Line(dc, kWhite, r.left, r.top, r.left, r.bottom);
  Line(dc, kWhite, r.left, r.top, r.right, r.top);
  Line(dc, kWhite, r.right - 2, r.top, r.right - 2, r.bottom);
  Line(dc, kGrey, r.left + 1, r.bottom - 2, r.right, r.bottom - 2);
  Line(dc, kGrey, r.right - 3, r.top + 1, r.right - 3, r.bottom);
}

void PaintPlainRaised(HDC dc, const RECT& r, const PaletteFace& f) {
  PaintBackground(dc, r, f);
  PaintPicture(dc, r, f, 1, 1);
  Line(dc, kWhite, r.left, r.top, r.right, r.top);
  Line(dc, kWhite, r.left, r.top, r.left, r.bottom);
  // The grey lines come after the white ones and so own the top right and bottom left corners.
  Line(dc, kGrey, r.left, r.bottom - 1, r.right, r.bottom - 1);
  Line(dc, kGrey, r.right - 1, r.top, r.right - 1, r.bottom);
}

void PaintRightEnd(HDC dc, const RECT& r, const PaletteFace& f) {
  PaintBackground(dc, r, f);
  PaintPicture(dc, r, f, 0, 2);
  Line(dc, kWhite, r.left, r.top, r.right, r.top);
  Line(dc, kGrey, r.right - 1, r.top + 1, r.right - 1, r.bottom);
  Line(dc, kGrey, r.left, r.bottom - 2, r.right - 1, r.bottom - 2);
  Line(dc, kBlack, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

// Draws the edges only and fills nothing, so it can go over a face that is already painted.
void PaintSunkenOutline(HDC dc, const RECT& r) {
  Line(dc, kBlack, r.left, r.top, r.right, r.top);
  Line(dc, kBlack, r.left, r.top, r.left, r.bottom);
  Line(dc, kWhite, r.right - 1, r.top, r.right - 1, r.bottom);
  Line(dc, kWhite, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

bool bIsTrueColour(HDC dc) {
  // Some displays spread the bits over planes, hence the product: 8 x 1 is not enough, 16 x 1 is.
  return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) > 8;
}

// Text fitting --------------------------------------------------------------------------------

std::u16string FitTextToDc(HDC dc, const std::u16string& text, int width) {
  // FitTextToWidth does the shortening and calls back to measure each candidate, so the caller
  // must select the right font into the DC beforehand.
  return FitTextToWidth(text, width, [dc](const std::u16string& s) {
    SIZE size{};
    GetTextExtentPoint32W(dc, W(s), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  });
}

void SetDlgItemTextFit(HWND dialog, int id, std::u16string* text) {
  HWND control = GetDlgItem(dialog, id);
  // Without the control the caller's text stays unfitted and unchanged.
  if (!control) return;
  RECT r{};
  GetClientRect(control, &r);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  *text = FitTextToDc(dc, *text, r.right - r.left);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  SetWindowTextW(control, W(*text));
}

}  // namespace ovra::settings
