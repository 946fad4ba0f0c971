/*
 * Records pen strokes drawn with the mouse and notifies the parent when one begins or ends. A
 * framed pad paints its own background; a full-screen pad is transparent, draws ink straight over
 * the screen and keeps the pixels beneath in a CHwScreenCache so that a stroke can be undone.
 * OnSetCursor starts a stroke and captures the mouse, WM_MOUSEMOVE and WM_LBUTTONUP add points,
 * and strokes_ is what repaints and Strokes read. ink_bounds_ grows with the points and stays
 * until the ink is cleared.
 */
#include "tools/handwriting/win32/palette/hw_pad.h"

#include <algorithm>

#include "tools/handwriting/protocol/hw_protocol.h"
#include "tools/handwriting/win32/palette/hw_frame.h"

namespace hw {

namespace {
const wchar_t kPadClass[] = L"OvraTegakiControl";
}

// --- CHwScreenCache ------------------------------------------------------------------------------

CHwScreenCache::CHwScreenCache() {
  // Splits the primary screen into about 4 by 3 tiles: 1920 by 1080 gives tiles of 480 by 360. The
  // lower limit of 1 keeps the divisions by tile size valid.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  tileW_ = std::max(1, sw / 4);
  tileH_ = std::max(1, sh / 3);
  columns_ = sw / tileW_;
  rows_ = sh / tileH_;
  tiles_.assign(static_cast<size_t>(columns_ * rows_), nullptr);
}

CHwScreenCache::~CHwScreenCache() {
  for (HBITMAP b : tiles_) {
    if (b) DeleteObject(b);
  }
}

// Takes r in screen coordinates and copies the tiles it touches that aren't held yet. Call it
// before drawing there: a tile is copied once, so ink already on the screen would be kept as
// background.
void CHwScreenCache::Capture(HDC dc, const RECT& r) {
  if (hasRange_ && r.left >= range_.left * tileW_ && r.top >= range_.top * tileH_ &&
      r.right <= range_.right * tileW_ && r.bottom <= range_.bottom * tileH_) {
    return;
  }
  // The range holds tile numbers, with right and bottom exclusive. With 480 by 360 tiles, x 500 to
  // 900 and y 100 to 300 give columns 1 to 2 and rows 0 to 1, which is one tile.
  range_ = {std::clamp<LONG>(r.left / tileW_, 0, columns_), std::clamp<LONG>(r.top / tileH_, 0, rows_),
            std::clamp<LONG>(r.right / tileW_ + 1, 0, columns_),
            std::clamp<LONG>(r.bottom / tileH_ + 1, 0, rows_)};
  hasRange_ = true;
  HDC mem = CreateCompatibleDC(dc);
  for (int y = range_.top; y < range_.bottom; ++y) {
    for (int x = range_.left; x < range_.right; ++x) {
      HBITMAP& tile = tiles_[static_cast<size_t>(y * columns_ + x)];
      if (tile) continue;
      tile = CreateCompatibleBitmap(dc, tileW_, tileH_);
      HGDIOBJ old = SelectObject(mem, tile);
      BitBlt(mem, 0, 0, tileW_, tileH_, dc, x * tileW_, y * tileH_, SRCCOPY);
      SelectObject(mem, old);
    }
  }
  DeleteDC(mem);
}

// The origin of dc stands for the top left corner of r. For r starting at 500, 100 the tile at
// 480, 0 is read from 20, 100 and written to 0, 0. Areas with no tile are left as they were.
void CHwScreenCache::Restore(HDC dc, const RECT& r) const {
  HDC mem = CreateCompatibleDC(dc);
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < columns_; ++x) {
      HBITMAP tile = tiles_[static_cast<size_t>(y * columns_ + x)];
      if (!tile) continue;
      RECT t{x * tileW_, y * tileH_, (x + 1) * tileW_, (y + 1) * tileH_}, part;
      if (!IntersectRect(&part, &t, &r)) continue;
      HGDIOBJ old = SelectObject(mem, tile);
      BitBlt(dc, part.left - r.left, part.top - r.top, part.right - part.left,
             part.bottom - part.top, mem, part.left - t.left, part.top - t.top, SRCCOPY);
      SelectObject(mem, old);
    }
  }
  DeleteDC(mem);
}

// --- CHwPad ------------------------------------------------------------------------------------

CHwPad::~CHwPad() {
  // Zeroing the window's pointer first keeps WM_DESTROY and later messages from reaching an object
  // that is being destroyed.
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, 0, 0);
    DestroyWindow(hwnd_);
  }
}

BOOL CHwPad::Create(HINSTANCE instance, HWND parent, int id, const RECT& r, DWORD style,
                    bool transparent) {
  instance_ = instance;
  parent_ = parent;
  id_ = id;
  fullScreen_ = transparent;
  WNDCLASSW wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS | CS_IME;
  wc.lpfnWndProc = WndProc;
  // Room for the object pointer that WndProc stores at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.lpszClassName = kPadClass;
  RegisterClassW(&wc);
  // The menu argument means a control id only for a child; for another window it would be taken as
  // a menu handle.
  const bool child = (style & WS_CHILD) != 0;
  CreateWindowExW(transparent ? WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0, kPadClass,
                  L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                  child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr, instance, this);
  return TRUE;
}

LRESULT CALLBACK CHwPad::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CHwPad* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<CHwPad*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
    if (self) self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<CHwPad*>(GetWindowLongPtrW(hwnd, 0));
  }
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY:
      // current_ points into strokes_, so it has to be cleared whenever strokes are removed, as
      // ClearSteps and UndoStroke also do.
      self->strokes_.clear();
      self->current_ = nullptr;
      SetRectEmpty(&self->ink_bounds_);
      break;
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      return self->OnSetCursor(lp);
    case WM_CONTEXTMENU: {
      POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      const int command = HwTrackMenu(hwnd, self->fullScreen_ ? IDM_SCREEN_MENU : IDM_FRAME_MENU, p);
      SendMessageW(self->parent_, WM_COMMAND, command, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Points are taken only while this window has the capture. The pointer can then be left of
      // or above the pad, so the casts restore the sign: 65526 becomes -10.
      if (GetCapture() == hwnd && self->current_) {
        self->AddPoint(self->current_, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      }
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        if (self->current_) {
          self->AddPoint(self->current_, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
          if (self->fullScreen_) {
            HDC dc = GetDC(hwnd);
            self->DrawStroke(dc, *self->current_, {0, 0});
            ReleaseDC(hwnd, dc);
          }
          self->Notify(HWPN_STROKEEND);
        }
        self->current_ = nullptr;
        ReleaseCapture();
      }
      break;
    case HWM_MENUBEGIN:
      Hw().menuClick = 1;
      break;
    case WM_NCDESTROY:
      self->hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Sent, not posted: the parent handles it before this returns, so the NMHDR can live on the stack.
void CHwPad::Notify(int code) {
  NMHDR nm{hwnd_, static_cast<UINT_PTR>(id_), static_cast<UINT>(code)};
  SendMessageW(parent_, WM_NOTIFY, id_, reinterpret_cast<LPARAM>(&nm));
}

LRESULT CHwPad::OnSetCursor(LPARAM lp) {
  SetCursor(HwMenuActive() ? LoadCursorW(nullptr, IDC_ARROW)
                           : LoadCursorW(instance_, MAKEINTRESOURCEW(IDC_PEN)));
  // ShowCursor keeps a count: -1 becomes 0 and the cursor shows, while 1 becomes 2 and is put back
  // to 1. Repeated calls therefore don't drive the count up.
  const int count = ShowCursor(TRUE);
  if (count > 1) ShowCursor(FALSE);
  const UINT m = HIWORD(lp);
  // After HWM_MENUBEGIN, presses are swallowed until the pointer moves or a button is released, so
  // a click that belongs to the menu leaves no ink.
  if (m == WM_MOUSEMOVE || m == WM_LBUTTONUP || m == WM_RBUTTONUP) {
    Hw().menuClick = 0;
  } else if (Hw().menuClick) {
    return 1;
  }
  POINT p;
  GetCursorPos(&p);
  if (m == WM_LBUTTONDOWN) {
    POINT c = p;
    ScreenToClient(hwnd_, &c);
    StartStroke(c.x, c.y);
  } else if (m == WM_RBUTTONUP) {
    SendMessageW(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(p.x, p.y));
  }
  return 1;
}

void CHwPad::FirstStroke() {
  // Set before the repaint, since Paint leaves out the hint only then. The repaint is immediate
  // because ink is next drawn straight to the window. A full-screen pad gets a new cache, which
  // drops pictures of an older screen.
  hasStrokes_ = true;
  if (!fullScreen_) {
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  } else {
    cache_ = std::make_unique<CHwScreenCache>();
  }
}

void CHwPad::StartStroke(int x, int y) {
  if (!hasStrokes_) FirstStroke();
  strokes_.push_back({penWidth_, ink_, {}});
  current_ = &strokes_.back();
  AddPoint(current_, x, y);
  Notify(HWPN_STROKEBEGIN);
  SetCapture(hwnd_);
}

// Extends the bounds, then saves the screen, then draws; saving after drawing would put the new
// segment into the background. A first point has nothing to join and is just stored.
void CHwPad::AddPoint(CHwStroke* s, int x, int y) {
  // The margin covers the pen: with width 3, a point at 10, 10 gives a box from 6 to 14 both ways.
  const int g = penWidth_ + 1;
  RECT dot{x - g, y - g, x + g, y + g};
  if (IsRectEmpty(&ink_bounds_)) {
    ink_bounds_ = dot;
  } else {
    UnionRect(&ink_bounds_, &ink_bounds_, &dot);
  }
  HDC dc = GetDC(hwnd_);
  if (fullScreen_ && cache_) {
    HDC screen = GetDC(nullptr);
    RECT sr = ink_bounds_;
    MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&sr), 2);
    cache_->Capture(screen, sr);
    ReleaseDC(nullptr, screen);
  }
  if (!s->points.empty()) {
    HPEN pen = CreatePen(PS_SOLID, s->width, s->color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, s->points.back().x, s->points.back().y, nullptr);
    LineTo(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ReleaseDC(hwnd_, dc);
  s->points.push_back({x, y});
}

void CHwPad::DrawStroke(HDC dc, const CHwStroke& s, POINT o) const {
  if (s.points.empty()) return;
  std::vector<POINT> pts(s.points);
  for (POINT& p : pts) p.x -= o.x, p.y -= o.y;
  HPEN pen = CreatePen(PS_SOLID, s.width, s.color);
  HGDIOBJ old = SelectObject(dc, pen);
  // LineTo leaves out its end pixel, so going one pixel to the right marks a lone point.
  if (pts.size() == 1) {
    MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
    LineTo(dc, pts[0].x + 1, pts[0].y);
  } else {
    Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CHwPad::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (fullScreen_) {
    for (const CHwStroke& s : strokes_) DrawStroke(dc, s, {0, 0});
    EndPaint(hwnd_, &ps);
    return;
  }
  RECT c;
  GetClientRect(hwnd_, &c);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, c.right, c.bottom);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  HBRUSH back = CreateSolidBrush(back_);
  FillRect(mem, &c, back);
  DeleteObject(back);
  HPEN pen = CreatePen(PS_SOLID, 1, grey_);
  HGDIOBJ oldPen = SelectObject(mem, pen);
  const LONG R = c.right, B = c.bottom;
  // The corner marks sit 6 pixels in from the edges: with a width of 200 the last column is 199
  // and the right-hand corners are at 193.
  const POINT marks[4][3] = {{{6, 12}, {6, 6}, {12, 6}},
                             {{R - 13, 6}, {R - 7, 6}, {R - 7, 12}},
                             {{6, B - 13}, {6, B - 7}, {12, B - 7}},
                             {{R - 7, B - 13}, {R - 7, B - 7}, {R - 13, B - 7}}};
  for (const auto& m : marks) Polyline(mem, m, 3);
  SelectObject(mem, oldPen);
  DeleteObject(pen);
  if (!hasStrokes_) {
    const std::wstring hint = HwLoadString(IDS_PAD_HINT);
    HFONT font = HwCreateFont(L"ＭＳ Ｐゴシック", 12);
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, grey_);
    RECT t{12, 12, R - 12, B - 12};
    DrawTextW(mem, hint.c_str(), static_cast<int>(hint.size()), &t, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(mem, oldFont);
    DeleteObject(font);
  }
  for (const CHwStroke& s : strokes_) DrawStroke(mem, s, {0, 0});
  BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
         ps.rcPaint.bottom - ps.rcPaint.top, mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
}

uint32_t CHwPad::StrokeBytes() const { return StrokeByteCount(Strokes()); }

// Coordinates are cut to int16_t, so points must lie within -32768 to 32767. StrokeBytes builds
// this whole copy on each call.
StrokeList CHwPad::Strokes() const {
  StrokeList out;
  out.reserve(strokes_.size());
  for (const CHwStroke& s : strokes_) {
    auto& pts = out.emplace_back();
    pts.reserve(s.points.size());
    for (const POINT& p : s.points) pts.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
  }
  return out;
}

// Replaces the present ink, and the new strokes take the current pen width and colour. Going
// through AddPoint makes the bounds grow as they do when drawing.
void CHwPad::LoadStrokes(const StrokeList& strokes) {
  if (hasStrokes_) ClearSteps();
  for (const auto& pts : strokes) {
    strokes_.push_back({penWidth_, ink_, {}});
    for (const Point& p : pts) AddPoint(&strokes_.back(), p.x, p.y);
  }
  if (!strokes.empty()) FirstStroke();
}

void CHwPad::ClearSteps() {
  const RECT bounds = ink_bounds_;
  strokes_.clear();
  SetRectEmpty(&ink_bounds_);
  if (fullScreen_ && hasStrokes_ && !IsRectEmpty(&bounds)) {
    RECT sr = bounds;
    MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&sr), 2);
    // The ink is on the windows under the transparent pad: they repaint themselves.
    ShowWindow(hwnd_, SW_HIDE);
    HwRedrawUnder(sr);
    // hwnd_ is tested again in case the window was destroyed while the others repainted.
    if (hwnd_) HwShowNoActivate(hwnd_, true);
  }
  // Reset before the repaint so that Paint brings the hint back, and so that the next stroke goes
  // through FirstStroke.
  hasStrokes_ = false;
  if (!fullScreen_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  current_ = nullptr;
}

void CHwPad::Clear() {
  if (!fullScreen_) InvalidateRect(hwnd_, nullptr, TRUE);
  ClearSteps();
}

// Builds the patch in a bitmap, with the saved screen first and the remaining strokes over it,
// shifted by the corner of the bounds. One copy to the window then removes the undone ink without
// flicker.
void CHwPad::RestoreUnderInk() {
  if (!cache_ || IsRectEmpty(&ink_bounds_)) return;
  const RECT& b = ink_bounds_;
  HDC dc = GetDC(hwnd_);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, b.right - b.left, b.bottom - b.top);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT sr = b;
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&sr), 2);
  cache_->Restore(mem, sr);
  for (const CHwStroke& s : strokes_) DrawStroke(mem, s, {b.left, b.top});
  BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(hwnd_, dc);
}

// ink_bounds_ isn't shrunk, so it still covers the removed stroke and that area is repaired. The
// parent is told after the removal and so reads the shorter list; when the last stroke goes,
// ClearSteps resets the bounds.
void CHwPad::UndoStroke() {
  if (strokes_.empty()) return;
  strokes_.pop_back();
  current_ = nullptr;
  if (fullScreen_) {
    RestoreUnderInk();
  } else {
    InvalidateRect(hwnd_, &ink_bounds_, TRUE);
  }
  Notify(HWPN_STROKEEND);
  if (strokes_.empty()) ClearSteps();
}

void CHwPad::Show(bool show) {
  if (fullScreen_) {
    // SWP_NOREDRAW changes visibility without repainting, unlike the ShowWindow branch.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  } else {
    ShowWindow(hwnd_, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
}

// Null removes the hole. The region made from r is just an operand and is deleted here, while the
// combined one passes to the window.
void CHwPad::SetHole(const RECT* r, bool redraw) {
  if (r == nullptr) {
    SetRectEmpty(&hole_);
    SetWindowRgn(hwnd_, nullptr, redraw);
    return;
  }
  hole_ = *r;
  RECT c;
  GetClientRect(hwnd_, &c);
  HRGN all = CreateRectRgnIndirect(&c);
  HRGN hole = CreateRectRgnIndirect(r);
  CombineRgn(all, all, hole, RGN_DIFF);
  DeleteObject(hole);
  SetWindowRgn(hwnd_, all, redraw);  // the window owns the region now
}

}  // namespace hw
