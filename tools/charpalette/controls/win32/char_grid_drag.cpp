// "ListName" with drag editing: an item dragged to another grid of the same parent (or within
// its own grid) is handed to the page's drop callback with the effect and the insert position.
// The dragged cell's image follows the pointer, XORed onto the screen.
#include <algorithm>
#include <cstdlib>

#include "tools/charpalette/controls/win32/char_grid.h"

namespace ovra::charpalette {

namespace {
// Runs a drag from button press to drop as a layer over the plain grid's message handling.
// OnMessage starts a drag once the pressed pointer has moved far enough, DragMove then picks the
// target, the effect and either edge scrolling or the floating image, and EndDrag erases the image
// and calls the drop handler. The source grid keeps the whole state, including the timer that
// scrolls a target grid. The image is XORed straight onto the screen, so it must be erased before
// anything beneath it is repainted.
constexpr UINT kDragScrollMs = 250;
}

CCharGridDrag::CCharGridDrag(HWND parent, UINT notifyMsg) : CCharGrid(parent, notifyMsg) {}

// A drag may still be running, so the image is erased while its bitmap exists. The window may
// already be gone, hence the IsWindow test before the timer is stopped.
CCharGridDrag::~CCharGridDrag() {
  if (dragging_) EraseImage();
  if (hwnd_ != nullptr && IsWindow(hwnd_)) KillTimer(hwnd_, kGridTimerDragScroll);
  if (dragImage_ != nullptr) DeleteObject(dragImage_);
}

// Not virtual, so it must be called through CCharGridDrag for the drag cursor to be loaded;
// without that cursor UpdateEffect falls back to the arrow.
HWND CCharGridDrag::Create(HWND parent, DWORD style, int widenForScrollBar, int id, int x, int y,
                           int rows, int cols, int cellW, int cellH, int firstRow, int count,
                           int fixedColumns) {
  HWND w = CCharGrid::Create(parent, style, widenForScrollBar, id, x, y, rows, cols, cellW, cellH,
                             firstRow, count, fixedColumns);
  dragCursor_ = LoadCursorW(CpControlsInstance(), MAKEINTRESOURCEW(IDC_CP_DRAG));
  return w;
}

CCharGridDrag* CCharGridDrag::TargetAt(POINT screen) const {
  if (parent_ == nullptr) return nullptr;
  POINT p = screen;
  ScreenToClient(parent_, &p);
  HWND child = ChildWindowFromPointEx(parent_, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  CCharGrid* g = FromWindow(child);
  // IsDragCapable stands in for a run-time type check: CCharGrid answers false, which makes the
  // static_cast below valid.
  if (g == nullptr || !g->IsDragCapable()) return nullptr;
  auto* d = static_cast<CCharGridDrag*>(g);
  // A grid that refuses foreign items still accepts its own, so reordering within it keeps
  // working.
  if (d != this && d->refuseForeign_) return nullptr;
  return d;
}

void CCharGridDrag::UpdateEffect() {
  if (target_ == nullptr) {
    dropEffect_ = -1;
  } else if (target_ == this) {
    dropEffect_ = 0;
  } else {
    // With copy as default a plain drag gives 1 and Shift turns it into 0; with move as default
    // Ctrl turns 0 into 1. Within one grid the keys have no effect.
    dropEffect_ = defaultCopy_ ? 1 : 0;
    if (defaultCopy_ && (GetKeyState(VK_SHIFT) & 0x8000)) dropEffect_ = 0;
    if (!defaultCopy_ && (GetKeyState(VK_CONTROL) & 0x8000)) dropEffect_ = 1;
  }
  HCURSOR c = dropEffect_ < 0   ? LoadCursor(nullptr, IDC_NO)
              : dropEffect_ == 1 ? (dragCursor_ ? dragCursor_ : LoadCursor(nullptr, IDC_ARROW))
                                 : LoadCursor(nullptr, IDC_ARROW);
  SetCursor(c);
}

void CCharGridDrag::DrawImage(POINT screen) {
  if (dragImage_ == nullptr) return;
  HDC dc = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, dragImage_);
  // A second XOR at the same place restores the screen, so the old image goes before the new one
  // is drawn. The position -1, -1 means that nothing is on the screen.
  if (lastDrawn_.x != -1 || lastDrawn_.y != -1)
    BitBlt(dc, lastDrawn_.x, lastDrawn_.y, m_.cellW, m_.cellH, mem, 0, 0, SRCINVERT);
  const POINT at = {screen.x - hotspot_.x, screen.y - hotspot_.y};
  BitBlt(dc, at.x, at.y, m_.cellW, m_.cellH, mem, 0, 0, SRCINVERT);
  lastDrawn_ = at;
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, dc);
}

void CCharGridDrag::EraseImage() {
  if (dragImage_ == nullptr || (lastDrawn_.x == -1 && lastDrawn_.y == -1)) return;
  HDC dc = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, dragImage_);
  BitBlt(dc, lastDrawn_.x, lastDrawn_.y, m_.cellW, m_.cellH, mem, 0, 0, SRCINVERT);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, dc);
  lastDrawn_ = {-1, -1};
}

void CCharGridDrag::BeginDrag(int x, int y) {
  dragging_ = true;
  HideZoom();
  // The offset of the press inside its cell, kept non-negative: with cells 20 wide, x = 47 gives 7
  // and x = -3 gives 17.
  hotspot_ = {((x % m_.cellW) + m_.cellW) % m_.cellW, ((y % m_.cellH) + m_.cellH) % m_.cellH};
  lastDrawn_ = {-1, -1};
  // The image of the dragged item: the page's cell drawing, else the cell as the screen shows
  // it without its highlight.
  HDC dc = GetDC(hwnd_);
  if (dragImage_ != nullptr) DeleteObject(dragImage_);
  dragImage_ = CreateCompatibleBitmap(dc, m_.cellW, m_.cellH);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, dragImage_);
  RECT whole = {0, 0, m_.cellW, m_.cellH};
  FillRect(mem, &whole, GetSysColorBrush(COLOR_WINDOW));
  if (cellDrawFn_ != nullptr) {
    cellDrawFn_(hwnd_, mem, GetSelection());
  } else if (m_.IsItemVisible(GetSelection())) {
    // The highlight is taken off the screen for the copy and put back right after it, so the image
    // shows the bare cell.
    RestoreSaved(dc);
    const RECT r = CellRect(GetSelection());
    BitBlt(mem, 0, 0, m_.cellW, m_.cellH, dc, r.left, r.top, SRCCOPY);
    DrawHighlight();
  }
  // A frame makes the dragged cell read as one tile wherever it floats.
  FrameRect(mem, &whole, GetSysColorBrush(COLOR_GRAYTEXT));
  // XOR of the picture with white would invert the screen: the window colour becomes black, so
  // only the glyph shows over what lies below.
  PatBlt(mem, 0, 0, m_.cellW, m_.cellH, DSTINVERT);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(hwnd_, dc);
}

void CCharGridDrag::DragMove(POINT screen) {
  lastScreen_ = screen;
  target_ = TargetAt(screen);
  UpdateEffect();
  // Near the top or bottom edge of a grid that can still scroll: scroll instead of drawing.
  if (target_ != nullptr) {
    RECT tr;
    GetClientRect(target_->hwnd_, &tr);
    MapWindowPoints(target_->hwnd_, nullptr, reinterpret_cast<POINT*>(&tr), 2);
    // The scrolling zone is half a cell deep: with cells 40 high and the grid's top at 100, y
    // below 120 scrolls up while rows remain above.
    const int half = target_->m_.cellH / 2;
    const CGridModel& t = target_->m_;
    int dir = -1;
    if (screen.x >= tr.left && screen.x < tr.right) {
      if (screen.y < tr.top + half && t.topRow > t.firstRow) dir = 0;
      else if (screen.y >= tr.bottom - half && t.topRow < t.MaxTopRow()) dir = 1;
    }
    if (dir >= 0) {
      if (dragScrollTimer_ == 0 || dragScrollDown_ != dir) {
        dragScrollDown_ = dir;
        // Setting a timer again with the same window and id replaces it, so a change of direction
        // needs no KillTimer.
        dragScrollTimer_ = SetTimer(hwnd_, kGridTimerDragScroll, kDragScrollMs, nullptr);
      }
      return;
    }
  }
  if (dragScrollTimer_ != 0) {
    KillTimer(hwnd_, kGridTimerDragScroll);
    dragScrollTimer_ = 0;
  }
  DrawImage(screen);
}

void CCharGridDrag::EndDrag(bool drop) {
  EraseImage();
  if (dragScrollTimer_ != 0) KillTimer(hwnd_, kGridTimerDragScroll);
  dragScrollTimer_ = 0;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // Cleared before the drop callback and before the callers release the capture; otherwise the
  // WM_CAPTURECHANGED sent by ReleaseCapture would end the drag a second time.
  dragging_ = false;
  CCharGridDrag* target = drop ? TargetAt(lastScreen_) : nullptr;
  if (target != nullptr) {
    target_ = target;
    // The effect is worked out again from the keys held at release, since it is passed to the
    // callback.
    UpdateEffect();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    POINT p = lastScreen_;
    ScreenToClient(target->hwnd_, &p);
    const int at = target->m_.DropPosition(p.x, p.y);
    if (dropFn_ != nullptr) dropFn_(dropEffect_, hwnd_, GetSelection(), target->hwnd_, at);
  }
  target_ = nullptr;
}

LRESULT CCharGridDrag::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Captured mouse positions can be negative, and the cast to short keeps the sign: 0xFFFB becomes
  // -5.
  const int x = static_cast<short>(LOWORD(lp));
  const int y = static_cast<short>(HIWORD(lp));
  switch (msg) {
    case WM_LBUTTONDOWN:
      lastMouse_ = {x, y};
      break;
    case WM_MOUSEMOVE:
      if (dragEditing_ && (wp & MK_LBUTTON) && GetCapture() == hwnd_ && GetSelection() >= 0) {
        POINT screen = {x, y};
        ClientToScreen(hwnd_, &screen);
        if (!dragging_) {
          // A small tremble of the pressed button is still a click.
          if (std::abs(x - lastMouse_.x) < GetSystemMetrics(SM_CXDRAG) &&
              std::abs(y - lastMouse_.y) < GetSystemMetrics(SM_CYDRAG))
            return 0;
          // The press point, not the current one, decides which spot of the cell stays under the
          // pointer.
          BeginDrag(lastMouse_.x, lastMouse_.y);
        }
        DragMove(screen);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (dragging_) {
        POINT screen = {x, y};
        ClientToScreen(hwnd_, &screen);
        lastScreen_ = screen;
        EndDrag(true);
        if (GetCapture() == hwnd_) ReleaseCapture();
        return 0;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (dragging_) {
        if (wp == VK_ESCAPE) {
          EndDrag(false);
          if (GetCapture() == hwnd_) ReleaseCapture();
        } else if (wp == VK_CONTROL || wp == VK_SHIFT) {
          UpdateEffect();
        }
        // Other keys are swallowed during a drag: the drop reports GetSelection() as the source
        // item, so the selection must not move meanwhile.
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (dragging_) return TRUE;
      break;
    case WM_TIMER:
      if (wp == kGridTimerDragScroll) {
        if (!dragging_ || target_ == nullptr) {
          KillTimer(hwnd_, kGridTimerDragScroll);
          dragScrollTimer_ = 0;
          return 0;
        }
        // The image goes before the target scrolls, or its XORed pixels would be moved along and
        // could not be undone. UpdateWindow then finishes the painting, and the image returns at
        // the last pointer position once the end is reached.
        EraseImage();
        const CGridModel& t = target_->m_;
        const bool atEnd = dragScrollDown_ ? t.topRow >= t.MaxTopRow() : t.topRow <= t.firstRow;
        if (!atEnd) {
          SendMessageW(target_->hwnd_, WM_VSCROLL, dragScrollDown_ ? SB_LINEDOWN : SB_LINEUP, 0);
          UpdateWindow(target_->hwnd_);
        }
        if (atEnd || (dragScrollDown_ ? t.topRow >= t.MaxTopRow() : t.topRow <= t.firstRow)) {
          KillTimer(hwnd_, kGridTimerDragScroll);
          dragScrollTimer_ = 0;
          DrawImage(lastScreen_);
        }
        return 0;
      }
      break;
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED:
      if (dragging_) EndDrag(false);
      break;
  }
  return CCharGrid::OnMessage(msg, wp, lp);
}

}  // namespace ovra::charpalette
