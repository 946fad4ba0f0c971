// "ListName": window, painting of the highlight, keys, mouse, wheel and scroll bar, zoom popup.
// The geometry and the key search are the portable model's (grid_model.h).
#include "tools/charpalette/controls/win32/char_grid.h"

#include <algorithm>

#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"

namespace ovra::charpalette {

namespace {

constexpr wchar_t kGridClass[] = L"ListName";
constexpr UINT kAutoScrollMs = 100;
constexpr UINT kZoomMs = 600;
HINSTANCE g_instance = nullptr;

int Border() { return GetSystemMetrics(SM_CXBORDER); }
int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

}  // namespace

LRESULT CALLBACK GridWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK SplitWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

HINSTANCE CpControlsInstance() { return g_instance; }

int CpRegisterControlClasses(HINSTANCE instance) {
  g_instance = instance;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_BYTEALIGNWINDOW | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GridWndProc;
  wc.cbWndExtra = WndLong(1);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kGridClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  WNDCLASSEXW sc = {};
  sc.cbSize = sizeof sc;
  sc.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
  sc.lpfnWndProc = SplitWndProc;
  sc.cbWndExtra = WndLong(1);
  sc.hInstance = instance;
  sc.hCursor = nullptr;  // the bar sets its own cursor
  sc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  sc.lpszClassName = L"SplitName";
  if (!RegisterClassExW(&sc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  return 1;
}

void CpUnregisterControlClasses(HINSTANCE instance) {
  UnregisterClassW(kGridClass, instance);
  UnregisterClassW(L"SplitName", instance);
}

// --- Zoom popup ----------------------------------------------------------------------------------

CZoomPopup::CZoomPopup(HWND grid, GridZoomPaintFn paint, int cellW, int cellH, int factor)
    : grid_(grid), paint_(paint), factor_(factor) {
  popup_ = CreateDialogParamW(g_instance, MAKEINTRESOURCEW(IDD_CP_ZOOM), grid, DlgProc,
                              reinterpret_cast<LPARAM>(this));
  Resize(cellW, cellH);
}

CZoomPopup::~CZoomPopup() {
  if (popup_ != nullptr) {
    SetWindowLongPtrW(popup_, DWLP_USER, 0);
    DestroyWindow(popup_);
  }
}

void CZoomPopup::Resize(int cellW, int cellH) {
  w_ = cellW * factor_ + 2 * GetSystemMetrics(SM_CXBORDER);
  h_ = cellH * factor_ + 2 * GetSystemMetrics(SM_CYBORDER);
  if (popup_ != nullptr)
    SetWindowPos(popup_, nullptr, 0, 0, w_, h_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CZoomPopup::IsVisible() const { return popup_ != nullptr && IsWindowVisible(popup_); }

void CZoomPopup::ShowAt(int x, int y, bool activateless) {
  if (popup_ == nullptr) return;
  SetWindowPos(popup_, HWND_TOP, x, y, w_, h_, SWP_NOACTIVATE);
  ShowWindow(popup_, activateless ? SW_SHOWNA : SW_SHOW);
  InvalidateRect(popup_, nullptr, TRUE);
}

void CZoomPopup::Hide() {
  if (IsVisible()) ShowWindow(popup_, SW_HIDE);
}

void CZoomPopup::Paint() {
  if (paint_ != nullptr) {
    paint_(grid_, popup_);
    return;
  }
  PAINTSTRUCT ps;
  BeginPaint(popup_, &ps);
  EndPaint(popup_, &ps);
}

INT_PTR CALLBACK CZoomPopup::DlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    return FALSE;
  }
  auto* self = reinterpret_cast<CZoomPopup*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (msg) {
    case WM_PAINT:
      self->Paint();
      return TRUE;
    case WM_SETCURSOR:  // the pointer came over the popup: it gives way
      self->Hide();
      return FALSE;
    case WM_NCDESTROY:
      // Destroyed with its owner: the grid forgets it when it learns (its own WM_DESTROY).
      self->popup_ = nullptr;
      return FALSE;
  }
  return FALSE;
}

// --- Object and window ---------------------------------------------------------------------------

CCharGrid::CCharGrid(HWND parent, UINT notifyMsg) : notifyMsg_(notifyMsg), parent_(parent) {}

CCharGrid::~CCharGrid() {
  if (hwnd_ != nullptr && IsWindow(hwnd_) &&
      reinterpret_cast<CCharGrid*>(GetWindowLongPtrW(hwnd_, 0)) == this) {
    KillTimer(hwnd_, kGridTimerAutoScroll);
    KillTimer(hwnd_, kGridTimerZoom);
    SetWindowLongPtrW(hwnd_, 0, 0);
  }
  delete zoom_;
  if (savedCell_ != nullptr) DeleteObject(savedCell_);
}

CCharGrid* CCharGrid::FromWindow(HWND hwnd) {
  if (hwnd == nullptr || !IsWindow(hwnd)) return nullptr;
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (lstrcmpW(name, kGridClass) != 0) return nullptr;
  return reinterpret_cast<CCharGrid*>(GetWindowLongPtrW(hwnd, 0));
}

void CCharGrid::Attach(HWND hwnd, CCharGrid* obj) {
  CCharGrid* old = reinterpret_cast<CCharGrid*>(GetWindowLongPtrW(hwnd, 0));
  if (old == obj) return;
  if (old != nullptr) {
    if (obj->parent_ == nullptr) obj->parent_ = old->parent_;
    delete old;  // detaches itself
  }
  obj->hwnd_ = hwnd;
  if (obj->parent_ == nullptr) obj->parent_ = GetParent(hwnd);
  obj->id_ = GetDlgCtrlID(hwnd);
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(obj));
}

LRESULT CALLBACK GridWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CCharGrid* self = reinterpret_cast<CCharGrid*>(GetWindowLongPtrW(hwnd, 0));
  if (self == nullptr) {
    if (msg == WM_NCDESTROY || msg == WM_NCCREATE || msg == WM_NCCALCSIZE || msg == WM_GETMINMAXINFO)
      return DefWindowProcW(hwnd, msg, wp, lp);
    // A template's control that no page took over yet: a plain grid that reports to its parent.
    self = new CCharGrid(GetParent(hwnd));
    CCharGrid::Attach(hwnd, self);
  }
  if (msg == WM_NCDESTROY) {
    // The window owns whatever object it still holds; a page that deleted its grid earlier
    // detached it then.
    LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
    SetWindowLongPtrW(hwnd, 0, 0);
    self->hwnd_ = nullptr;
    delete self;
    return r;
  }
  return self->OnMessage(msg, wp, lp);
}

void CCharGrid::Notify(int code, LPARAM lp) {
  if (parent_ != nullptr) PostMessageW(parent_, notifyMsg_, MAKEWPARAM(id_, code), lp);
}

LRESULT CCharGrid::SendNotify(int code, LPARAM lp) {
  return parent_ != nullptr ? SendMessageW(parent_, notifyMsg_, MAKEWPARAM(id_, code), lp) : 0;
}

HWND CCharGrid::Create(HWND parent, DWORD style, int widenForScrollBar, int id, int x, int y,
                       int rows, int cols, int cellW, int cellH, int firstRow, int count,
                       int fixedColumns) {
  const int b = Border();
  parent_ = parent;
  m_.widenForScrollBar = widenForScrollBar != 0;
  m_.fixedColumns = fixedColumns != 0;
  m_.rows = std::max(1, rows);
  m_.cols = std::max(1, cols);
  m_.cellW = cellW + 2 * b;
  m_.cellH = cellH + 2 * b;
  m_.firstRow = firstRow;
  m_.topRow = firstRow;
  m_.count = std::max(0, count);
  m_.selection = -1;
  m_.width = m_.cols * m_.cellW + 6 * b;
  m_.height = m_.rows * m_.cellH + 6 * b;
  frameWhenUnfocused_ = 1;
  HWND existing = GetDlgItem(parent, id);
  if (existing != nullptr) {
    Attach(existing, this);
    SetWindowPos(existing, nullptr, x, y, m_.width, m_.height, SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(existing, m_.count > 0);
  } else {
    DWORD s = style | WS_CHILD | (m_.count == 0 ? WS_DISABLED : 0);
    HWND w = CreateWindowExW(WS_EX_CLIENTEDGE, kGridClass, L"", s, x, y, m_.width, m_.height,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             g_instance, nullptr);
    if (w == nullptr) return nullptr;
    // The class procedure made a default object at the first message: this one replaces it.
    Attach(w, this);
  }
  id_ = id;
  DoLayout();
  if (savedCell_ != nullptr) DeleteObject(savedCell_);
  HDC dc = GetDC(hwnd_);
  savedCell_ = CreateCompatibleBitmap(dc, m_.cellW, m_.cellH);
  ReleaseDC(hwnd_, dc);
  savedValid_ = false;
  Notify(GRIDN_COUNT, m_.count);
  return hwnd_;
}

void CCharGrid::UpdateScrollBar() {
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (m_.scrollBar) {
    si.nMin = m_.firstRow;
    si.nMax = m_.lastRow;
    si.nPage = static_cast<UINT>(m_.rows);
    si.nPos = m_.topRow;
  }
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  ShowScrollBar(hwnd_, SB_VERT, m_.scrollBar);
}

void CCharGrid::DoLayout() {
  if (hwnd_ == nullptr) return;
  const int oldW = m_.width;
  m_.Layout(Border(), ScrollBarWidth());
  if (m_.width != oldW)
    SetWindowPos(hwnd_, nullptr, 0, 0, m_.width, m_.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateScrollBar();
  savedValid_ = false;
  InvalidateRect(hwnd_, nullptr, TRUE);
  Notify(GRIDN_REPAINTED, 0);
}

void CCharGrid::Relayout(int cellW, int cellH, int x, int y, int width, int height,
                         int keepSize) {
  const int b = Border();
  const int firstVisible = m_.FirstVisibleItem();
  m_.fixedColumns = false;
  m_.cellW = cellW + 2 * b;
  m_.cellH = cellH + 2 * b;
  m_.width = width;
  m_.height = height;
  m_.rows = std::max(1, (height - 4 * b) / m_.cellH);
  m_.Layout(b, ScrollBarWidth());
  // The first item seen before stays in view; the selection is pulled into view from below.
  m_.topRow = m_.ClampTopRow(m_.firstRow + firstVisible / m_.cols);
  if (m_.selection >= 0 && m_.RowOfItem(m_.selection) >= m_.topRow + m_.rows)
    m_.topRow = m_.ClampTopRow(m_.RowOfItem(m_.selection) - m_.rows + 1);
  if (!keepSize) {
    m_.width = m_.cols * m_.cellW + 4 * b + (m_.scrollBar ? ScrollBarWidth() : 0);
    m_.height = m_.rows * m_.cellH + 4 * b;
  }
  SetWindowPos(hwnd_, nullptr, x, y, m_.width, m_.height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (savedCell_ != nullptr) DeleteObject(savedCell_);
  HDC dc = GetDC(hwnd_);
  savedCell_ = CreateCompatibleBitmap(dc, m_.cellW, m_.cellH);
  ReleaseDC(hwnd_, dc);
  savedValid_ = false;
  if (zoom_ != nullptr) zoom_->Resize(cellW, cellH);
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, TRUE);
  Notify(GRIDN_REPAINTED, 0);
}

void CCharGrid::RelayoutColumns(int cols, int x, int y, int width, int height, int keepSize) {
  const int b = Border();
  const int firstVisible = m_.FirstVisibleItem();
  m_.fixedColumns = true;
  m_.cols = std::max(1, cols);
  m_.width = width;
  m_.height = height;
  m_.Layout(b, ScrollBarWidth());
  m_.topRow = m_.ClampTopRow(m_.firstRow + firstVisible / m_.cols);
  if (!keepSize) {
    m_.width = m_.cols * m_.cellW + 4 * b + (m_.scrollBar ? ScrollBarWidth() : 0);
    m_.height = m_.rows * m_.cellH + 4 * b;
  }
  SetWindowPos(hwnd_, nullptr, x, y, m_.width, m_.height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (savedCell_ != nullptr) DeleteObject(savedCell_);
  HDC dc = GetDC(hwnd_);
  savedCell_ = CreateCompatibleBitmap(dc, m_.cellW, m_.cellH);
  ReleaseDC(hwnd_, dc);
  savedValid_ = false;
  if (zoom_ != nullptr) zoom_->Resize(m_.cellW - 2 * b, m_.cellH - 2 * b);
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, TRUE);
  Notify(GRIDN_REPAINTED, 0);
}

void CCharGrid::SetCallbacks(GridPaintFn paint, GridCellDrawFn cellDraw,
                             GridSelectableFn selectable, int topRow, int selection) {
  paintFn_ = paint;
  cellDrawFn_ = cellDraw;
  selectableFn_ = selectable;
  if (selectable != nullptr) {
    m_.selectable = [selectable](int item) { return selectable(item) != 0; };
  } else if (selectableExFn_ == nullptr) {
    m_.selectable = nullptr;
  }
  m_.topRow = (topRow < m_.firstRow || topRow > m_.lastRow) ? m_.firstRow : m_.ClampTopRow(topRow);
  UpdateScrollBar();
  const int old = m_.selection;
  m_.selection = selection;
  if (old != selection) Notify(GRIDN_SELCHANGE, selection);
  savedValid_ = false;
  InvalidateRect(hwnd_, nullptr, TRUE);
  Notify(GRIDN_REPAINTED, 0);
}

void CCharGrid::SetSelectableEx(GridSelectableExFn fn, void* context) {
  selectableExFn_ = fn;
  selectableCtx_ = context;
  if (fn != nullptr)
    m_.selectable = [fn, context](int item) { return fn(context, item) != 0; };
  else
    m_.selectable = nullptr;
}

void CCharGrid::SetCount(int count, int selection) {
  count = std::max(0, count);
  if (count == m_.count) return;
  const int oldSel = m_.selection;
  if (count == 0) {
    m_.count = 0;
    m_.selection = -1;
    DoLayout();
    EnableWindow(hwnd_, FALSE);
  } else {
    m_.count = count;
    int sel = selection < 0 ? (m_.selection < 0 ? 0 : m_.selection) : selection;
    m_.selection = std::min(sel, count - 1);
    EnableWindow(hwnd_, TRUE);
    DoLayout();
    Select(m_.selection);
  }
  if (m_.selection != oldSel) Notify(GRIDN_SELCHANGE, m_.selection);
  Notify(GRIDN_COUNT, m_.count);
}

void CCharGrid::AddItem(int selection) {
  ++m_.count;
  EnableWindow(hwnd_, TRUE);
  m_.selection = std::clamp(selection, -1, m_.count - 1);
  DoLayout();
  Select(m_.selection);
  Notify(GRIDN_SELCHANGE, m_.selection);
  Notify(GRIDN_COUNT, m_.count);
}

void CCharGrid::RemoveItem() {
  if (m_.count <= 0) return;
  --m_.count;
  if (m_.selection >= m_.count) m_.selection = m_.count - 1;
  DoLayout();
  if (m_.count == 0) EnableWindow(hwnd_, FALSE);
  else Select(m_.selection);
  Notify(GRIDN_SELCHANGE, m_.selection);
  Notify(GRIDN_COUNT, m_.count);
}

// Selects without notifying; true when the selection changed.
bool CCharGrid::SelectInternal(int item) {
  if (item >= m_.count) item = m_.count - 1;
  const bool changed = item != m_.selection;
  m_.selection = item;
  if (item < 0) {
    DrawHighlight();
    return changed;
  }
  if (!m_.IsItemVisible(item)) {
    const int row = m_.RowOfItem(item);
    ScrollTo(row < m_.topRow ? row : row - m_.rows + 1);
  }
  if (changed && zoom_ != nullptr) zoom_->Hide();
  DrawHighlight();
  return changed;
}

void CCharGrid::Select(int item) {
  if (SelectInternal(item)) Notify(GRIDN_SELCHANGE, m_.selection);
}

int CCharGrid::GetSelection() const { return m_.count == 0 ? -1 : m_.selection; }

int CCharGrid::GetMetric(int kind) const {
  const int b = Border();
  switch (kind) {
    case 0: return m_.rows;
    case 1: return m_.cols;
    case 2: return m_.cellW - 2 * b;
    case 3: return m_.cellH - 2 * b;
    case 4: return m_.FirstVisibleItem();
    case 5: return m_.count;
    case 6: return m_.topRow;
    case 7: return m_.firstRow;
    case 8: return m_.lastRow;
  }
  return -1;
}

void CCharGrid::SetMetric(int kind, int value) {
  if (kind != 4 || value < 0) return;
  ScrollTo(m_.RowOfItem(std::min(value, std::max(0, m_.count - 1))));
}

SIZE CCharGrid::GetCellSize() const { return {m_.cellW, m_.cellH}; }

void CCharGrid::AttachZoom(GridZoomPaintFn paint, const int* autoZoomOption, int cellW,
                           int cellH, int factor) {
  delete zoom_;
  zoom_ = new CZoomPopup(hwnd_, paint, cellW, cellH, factor);
  autoZoomOption_ = autoZoomOption;
  SetTimer(hwnd_, kGridTimerZoom, kZoomMs, nullptr);
}

RECT CCharGrid::CellRect(int item) const {
  const int rel = item - m_.FirstVisibleItem();
  const int x = (rel % m_.cols) * m_.cellW;
  const int y = (rel / m_.cols) * m_.cellH;
  return {x, y, x + m_.cellW, y + m_.cellH};
}

void CCharGrid::ShowZoom() {
  if (zoom_ == nullptr || zoom_->IsVisible() || !m_.IsItemVisible(m_.selection)) return;
  const RECT cell = CellRect(m_.selection);
  POINT origin = {0, 0};
  ClientToScreen(hwnd_, &origin);
  RECT r;
  r.left = origin.x + cell.right + 1;
  r.top = origin.y + cell.top + m_.cellH / 2;
  r.right = r.left + zoom_->Width();
  r.bottom = r.top + zoom_->Height();
  FitRectToMonitor(&r);
  POINT mouse;
  GetCursorPos(&mouse);
  zoom_->ShowAt(r.left, r.top, !PtInRect(&r, mouse));
  Notify(GRIDN_ZOOMSHOWN, 0);
}

void CCharGrid::HideZoom() {
  if (zoom_ != nullptr) zoom_->Hide();
}

// Whether the popup would show now, and where.
void CCharGrid::OnZoomTick() {
  if (zoom_ == nullptr || zoom_->Window() == nullptr) return;
  bool want = GetFocus() == hwnd_ &&
              ((autoZoomOption_ != nullptr && *autoZoomOption_ != 0) || GetCapture() == hwnd_) &&
              m_.IsItemVisible(m_.selection);
  if (want && !zoom_->IsVisible()) {
    if (SendNotify(GRIDN_ZOOMQUERY, 0) != 0) want = false;
  }
  if (want && !zoom_->IsVisible()) {
    const RECT cell = CellRect(m_.selection);
    POINT origin = {0, 0};
    ClientToScreen(hwnd_, &origin);
    RECT r = {origin.x + cell.right + 1, origin.y + cell.top + m_.cellH / 2, 0, 0};
    r.right = r.left + zoom_->Width();
    r.bottom = r.top + zoom_->Height();
    FitRectToMonitor(&r);
    POINT mouse;
    GetCursorPos(&mouse);
    if (PtInRect(&r, mouse)) want = false;
  }
  if (want)
    ShowZoom();
  else if (zoom_->IsVisible() && !(GetFocus() == hwnd_ && m_.IsItemVisible(m_.selection) &&
                                   ((autoZoomOption_ != nullptr && *autoZoomOption_ != 0) ||
                                    GetCapture() == hwnd_)))
    zoom_->Hide();
}

// --- Painting ------------------------------------------------------------------------------------

void CCharGrid::RestoreSaved(HDC dc) {
  if (!savedValid_) return;
  savedValid_ = false;
  if (!m_.IsItemVisible(savedIndex_)) return;
  const RECT r = CellRect(savedIndex_);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, savedCell_);
  BitBlt(dc, r.left, r.top, m_.cellW, m_.cellH, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CCharGrid::DrawHighlight() {
  if (hwnd_ == nullptr || !IsWindowVisible(hwnd_)) return;
  HDC dc = GetDC(hwnd_);
  RestoreSaved(dc);
  const int sel = GetSelection();
  if (sel >= 0 && m_.IsItemVisible(sel) && paintState_ == 1 && savedCell_ != nullptr) {
    const RECT r = CellRect(sel);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, savedCell_);
    BitBlt(mem, 0, 0, m_.cellW, m_.cellH, dc, r.left, r.top, SRCCOPY);
    savedIndex_ = sel;
    savedValid_ = true;
    if (GetFocus() == hwnd_) {
      // Inverted, then the highlight colour ORed over it: a light glyph on the highlight.
      PatBlt(dc, r.left, r.top, m_.cellW, m_.cellH, DSTINVERT);
      RECT whole = {0, 0, m_.cellW, m_.cellH};
      HBITMAP fill = CreateCompatibleBitmap(dc, m_.cellW, m_.cellH);
      SelectObject(mem, fill);
      FillRect(mem, &whole, GetSysColorBrush(COLOR_HIGHLIGHT));
      BitBlt(dc, r.left, r.top, m_.cellW, m_.cellH, mem, 0, 0, SRCPAINT);
      SelectObject(mem, old);
      DeleteObject(fill);
    } else {
      SelectObject(mem, old);
      if (frameWhenUnfocused_) FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    DeleteDC(mem);
  }
  ReleaseDC(hwnd_, dc);
}

void CCharGrid::OnPaint() {
  paintState_ = -1;
  savedValid_ = false;  // the whole area is drawn again below
  if (paintFn_ != nullptr) {
    paintFn_(hwnd_, m_.topRow);
  } else {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(hwnd_, &ps);
  }
  // A paint callback that left parts unvalidated would loop: the area counts as painted.
  ValidateRect(hwnd_, nullptr);
  savedValid_ = false;
  paintState_ = 1;
  DrawHighlight();
}

void CCharGrid::ScrollTo(int top) {
  top = m_.ClampTopRow(top);
  if (top == m_.topRow) return;
  HideZoom();
  HDC dc = GetDC(hwnd_);
  RestoreSaved(dc);  // the highlight must not travel with the scrolled contents
  ReleaseDC(hwnd_, dc);
  const int delta = top - m_.topRow;
  m_.topRow = top;
  SetScrollPos(hwnd_, SB_VERT, top, TRUE);
  if (delta == 1 || delta == -1) {
    ScrollWindowEx(hwnd_, 0, -delta * m_.cellH, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    // The uncovered row and its neighbour, and the band below the last full row.
    RECT client;
    GetClientRect(hwnd_, &client);
    RECT band = client;
    if (delta < 0) {
      band.bottom = std::min<LONG>(client.bottom, 2 * m_.cellH);
    } else {
      band.top = std::max<LONG>(0, (m_.rows - 1) * m_.cellH);
    }
    InvalidateRect(hwnd_, &band, TRUE);
  } else {
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  UpdateWindow(hwnd_);
  Notify(GRIDN_REPAINTED, 0);
}

// --- Keys, mouse, scrolling ----------------------------------------------------------------------

void CCharGrid::ApplyMove(int item) {
  if (item < 0) return;
  const int row = m_.RowOfItem(item);
  m_.selection = item;
  HideZoom();
  if (row < m_.topRow)
    ScrollTo(row);
  else if (row >= m_.topRow + m_.rows)
    ScrollTo(row - m_.rows + 1);
  DrawHighlight();
  Notify(GRIDN_SELCHANGE, item);
}

void CCharGrid::OnKeyDown(UINT vk) {
  if (m_.count == 0) return;
  GridMove move;
  switch (vk) {
    case VK_RETURN:
    case VK_SPACE:
      if (GetSelection() >= 0) Notify(GRIDN_PICK, GetSelection());
      return;
    case VK_LEFT: move = GridMove::kLeft; break;
    case VK_RIGHT: move = GridMove::kRight; break;
    case VK_UP: move = GridMove::kUp; break;
    case VK_DOWN: move = GridMove::kDown; break;
    case VK_PRIOR: move = GridMove::kPageUp; break;
    case VK_NEXT: move = GridMove::kPageDown; break;
    case VK_HOME: move = GridMove::kHome; break;
    case VK_END: move = GridMove::kEnd; break;
    default: return;
  }
  ApplyMove(m_.FindNext(move));
}

void CCharGrid::OnLButtonDown(int x, int y) {
  SetFocus(hwnd_);
  const int item = m_.HitTest(x, y);
  if (item < 0 || !m_.IsSelectable(item)) return;
  if (item != m_.selection) {
    m_.selection = item;
    HideZoom();
    DrawHighlight();
    Notify(GRIDN_SELCHANGE, item);
  }
  if (y >= m_.rows * m_.cellH)
    ScrollTo(m_.topRow + 1);  // the partly visible band below the last full row
  else if (zoom_ != nullptr)
    SetTimer(hwnd_, kGridTimerZoom, kZoomMs, nullptr);
  SetCapture(hwnd_);
  m_.colShift = 0;
}

void CCharGrid::OnMouseMove(int x, int y, WPARAM keys) {
  if (GetFocus() != hwnd_ || !(keys & MK_LBUTTON) || GetCapture() != hwnd_) return;
  lastMouse_ = {x, y};
  if (y < 0 || y >= m_.rows * m_.cellH) {
    PostMessageW(hwnd_, WM_KEYDOWN, y < 0 ? VK_UP : VK_DOWN, 0);
    autoScrollTimer_ = SetTimer(hwnd_, kGridTimerAutoScroll, kAutoScrollMs, nullptr);
    return;
  }
  const int item = m_.HitTest(x, y);
  if (item >= 0 && item != m_.selection && m_.IsSelectable(item)) {
    m_.selection = item;
    HideZoom();
    DrawHighlight();
    Notify(GRIDN_SELCHANGE, item);
  }
}

void CCharGrid::OnVScroll(int code) {
  int top = m_.topRow;
  switch (code) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= m_.rows; break;
    case SB_PAGEDOWN: top += m_.rows; break;
    case SB_TOP: top = m_.firstRow; break;
    case SB_BOTTOM: top = m_.lastRow; break;
    case SB_THUMBTRACK: {
      SCROLLINFO si = {};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd_, SB_VERT, &si);
      top = si.nTrackPos;
      break;
    }
    default: return;
  }
  ScrollTo(top);
}

void CCharGrid::OnWheel(int delta) {
  if (!m_.scrollBar) return;
  if (wheelLines_ == 0) {
    UINT lines = 0;
    if (SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) {
      wheelLines_ = lines == WHEEL_PAGESCROLL ? -1 : static_cast<int>(lines);
    } else {
      const UINT msg = RegisterWindowMessageW(L"MSH_SCROLL_LINES_MSG");
      HWND wheel = FindWindowW(L"MouseZ", L"Magellan MSWHEEL");
      wheelLines_ = (msg != 0 && wheel != nullptr)
                        ? static_cast<int>(SendMessageW(wheel, msg, 0, 0))
                        : 3;
    }
    if (wheelLines_ == 0) wheelLines_ = 3;
  }
  ScrollTo(m_.WheelTopRow(delta, wheelLines_));
}

LRESULT CCharGrid::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  const int x = static_cast<short>(LOWORD(lp));
  const int y = static_cast<short>(HIWORD(lp));
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return paintFn_ != nullptr ? 1 : DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_GETDLGCODE: {
      // Arrows and characters, and Enter for a pick; Tab stays with the dialog so that the
      // focus can leave the grid.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const MSG* m = reinterpret_cast<const MSG*>(lp);
      if (m != nullptr && m->message == WM_KEYDOWN &&
          (m->wParam == VK_RETURN || m->wParam == VK_PRIOR || m->wParam == VK_NEXT ||
           m->wParam == VK_HOME || m->wParam == VK_END))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wp));
      return 0;
    case WM_CHAR:
      if (wp == 3) SendMessageW(hwnd_, WM_COPY, 0, 0);
      return 0;
    case WM_COPY:
      return parent_ != nullptr ? SendMessageW(parent_, WM_COPY, wp, lp) : 0;
    case WM_SETFOCUS:
      SendNotify(GRIDN_SETFOCUS, 0);
      if (zoom_ != nullptr) SetTimer(hwnd_, kGridTimerZoom, kZoomMs, nullptr);
      DrawHighlight();
      return 0;
    case WM_KILLFOCUS:
      SendNotify(GRIDN_KILLFOCUS, 0);
      KillTimer(hwnd_, kGridTimerAutoScroll);
      KillTimer(hwnd_, kGridTimerZoom);
      HideZoom();
      DrawHighlight();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(x, y);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y, wp);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd_) ReleaseCapture();
      KillTimer(hwnd_, kGridTimerAutoScroll);
      return 0;
    case WM_LBUTTONDBLCLK: {
      const int item = m_.HitTest(x, y);
      if (m_.InCells(x, y) && m_.IsSelectable(item)) {
        if (item != m_.selection) {
          m_.selection = item;
          DrawHighlight();
          Notify(GRIDN_SELCHANGE, item);
        }
        HideZoom();
        Notify(GRIDN_PICK, item);
      }
      return 0;
    }
    case WM_CONTEXTMENU: {
      POINT pt = {x, y};
      if (x != -1 || y != -1) {
        ScreenToClient(hwnd_, &pt);
        const int item = m_.HitTest(pt.x, pt.y);
        if (m_.IsSelectable(item) && item != m_.selection) {
          m_.selection = item;
          HideZoom();
          DrawHighlight();
          Notify(GRIDN_SELCHANGE, item);
        }
      }
      if (GetCapture() == hwnd_) ReleaseCapture();
      return parent_ != nullptr ? SendMessageW(parent_, WM_CONTEXTMENU, wp, lp) : 0;
    }
    case WM_MBUTTONDOWN:
      SetFocus(hwnd_);
      SetCapture(hwnd_);
      return 0;
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (GetCapture() == hwnd_) ReleaseCapture();
      return 0;
    case WM_HELP:
      HideZoom();
      return parent_ != nullptr ? SendMessageW(parent_, WM_HELP, wp, lp) : TRUE;
    case WM_MOUSEWHEEL:
      OnWheel(static_cast<short>(HIWORD(wp)));
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wp));
      return 0;
    case WM_TIMER:
      if (wp == kGridTimerAutoScroll) {
        KillTimer(hwnd_, kGridTimerAutoScroll);
        if (GetCapture() == hwnd_ && (GetKeyState(VK_LBUTTON) & 0x8000))
          OnMouseMove(lastMouse_.x, lastMouse_.y, MK_LBUTTON);
      } else if (wp == kGridTimerZoom) {
        OnZoomTick();
      }
      return 0;
    case WM_SHOWWINDOW:
      if (!wp) HideZoom();
      break;
    case WM_DESTROY:
      KillTimer(hwnd_, kGridTimerAutoScroll);
      KillTimer(hwnd_, kGridTimerZoom);
      delete zoom_;
      zoom_ = nullptr;
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace ovra::charpalette
