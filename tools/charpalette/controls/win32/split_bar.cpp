// "SplitName": the splitter bar's window, its XOR drag line and its position in percent.
#include "tools/charpalette/controls/win32/split_bar.h"

#include <algorithm>

#include "tools/charpalette/controls/win32/char_grid.h"

namespace ovra::charpalette {

// Runs a draggable bar that divides a parent window in two. The window procedure makes one
// CSplitBar per window at its first message, keeps the pointer in the window's extra bytes and
// deletes it once WM_NCDESTROY has had its default handling. SetOrientation picks the axis and
// margin, SetRange gives the area in parent client coordinates, and the position is kept as a
// percentage that is turned into pixels whenever the range changes. A drag moves only an XOR line
// on the parent; the bar itself moves at the button's release, and the parent hears of both ends
// through WM_NOTIFY.
LRESULT CALLBACK SplitWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<CSplitBar*>(GetWindowLongPtrW(hwnd, 0));
  if (self == nullptr) {
    if (msg == WM_NCDESTROY) return DefWindowProcW(hwnd, msg, wp, lp);
    self = new CSplitBar(hwnd);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
  }
  if (msg == WM_NCDESTROY) {
    LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
    SetWindowLongPtrW(hwnd, 0, 0);
    delete self;
    return r;
  }
  return self->OnMessage(msg, wp, lp);
}

CSplitBar::CSplitBar(HWND bar) : parent_(GetParent(bar)), bar_(bar) { SetOrientation(1); }

CSplitBar* CSplitBar::FromWindow(HWND hwnd) {
  if (hwnd == nullptr || !IsWindow(hwnd)) return nullptr;
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  // The class check comes before the extra bytes are read, since slot 0 of another class's window
  // would not hold a CSplitBar.
  if (lstrcmpW(name, L"SplitName") != 0) return nullptr;
  // The object is made on the first message; a bar that had none yet gets it now.
  SendMessageW(hwnd, WM_NULL, 0, 0);
  return reinterpret_cast<CSplitBar*>(GetWindowLongPtrW(hwnd, 0));
}

// Changes axis, margin and cursor but does not move the bar; the next SetRange or SetPosition
// places it.
void CSplitBar::SetOrientation(int flags) {
  vertical_ = (flags & 1) != 0;
  margin_ = vertical_ ? 2 * GetSystemMetrics(SM_CXVSCROLL) : 2 * GetSystemMetrics(SM_CYHSCROLL);
  cursor_ = LoadCursorW(CpControlsInstance(),
                        MAKEINTRESOURCEW(vertical_ ? IDC_CP_SPLIT_V : IDC_CP_SPLIT_H));
  if (cursor_ == nullptr) cursor_ = LoadCursor(nullptr, vertical_ ? IDC_SIZEWE : IDC_SIZENS);
}

void CSplitBar::SetRange(const RECT& range) {
  range_ = range;
  SetPosition(percent_);
}

int CSplitBar::ClampPoint(int point) const {
  const int lo = (vertical_ ? range_.left : range_.top) + margin_;
  const int hi = (vertical_ ? range_.right : range_.bottom) - margin_;
  // A range narrower than two margins leaves no valid interval, which std::clamp requires, so the
  // middle is used.
  if (hi < lo) return (lo + hi) / 2;
  return std::clamp(point, lo, hi);
}

int CSplitBar::PointForPercent(int percent) const {
  const int extent = vertical_ ? range_.right - range_.left : range_.bottom - range_.top;
  int p = percent * extent / 100;
  // With an extent of 540 and a margin of 34, 100 percent gives 506.
  if (extent - margin_ >= margin_) p = std::clamp(p, margin_, extent - margin_);
  return p;
}

int CSplitBar::PercentForPoint(int point) const {
  const int extent = vertical_ ? range_.right - range_.left : range_.bottom - range_.top;
  if (extent <= 0) return 0;
  return std::clamp(point * 100 / extent, 0, 100);
}

void CSplitBar::SetPosition(int percent) {
  // The percentage is stored before margins apply, so 100 stays 100 and is applied afresh to a
  // later range.
  percent_ = std::clamp(percent, 0, 100);
  PlaceBar(PointForPercent(percent_));
}

void CSplitBar::PlaceBar(int point) {
  if (bar_ == nullptr) return;
  if (vertical_)
    SetWindowPos(bar_, nullptr, point - 1, range_.top, 3, range_.bottom - range_.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(bar_, nullptr, range_.left, point - 1, range_.right - range_.left, 3,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// XOR makes a second call at the same point erase the line, so each drawn line needs exactly one
// matching call.
void CSplitBar::DrawLine(int point) {
  HDC dc = GetDC(parent_);
  HPEN pen = CreatePen(PS_SOLID, 3, GetSysColor(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, pen);
  const int rop = SetROP2(dc, R2_XORPEN);
  if (vertical_) {
    MoveToEx(dc, point, range_.top, nullptr);
    LineTo(dc, point, range_.bottom);
  } else {
    MoveToEx(dc, range_.left, point, nullptr);
    LineTo(dc, range_.right, point);
  }
  SetROP2(dc, rop);
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(parent_, dc);
}

void CSplitBar::SendCode(int code, int x, int y) {
  SPLITNOTIFY n = {};
  n.hdr.hwndFrom = bar_;
  n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(bar_));
  n.hdr.code = static_cast<UINT>(code);
  n.x = x;
  n.y = y;
  SendMessageW(parent_, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

LRESULT CSplitBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(cursor_);
      return TRUE;
    case WM_LBUTTONDOWN:
      SetCapture(bar_);
      dragging_ = true;
      line_ = -1;
      SendCode(SPLITN_BEGIN, 0, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_ && GetCapture() == bar_) {
        // Captured mouse positions can be negative, left of or above the bar, hence the signed
        // casts.
        POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        MapWindowPoints(bar_, parent_, &p, 1);
        const int point = ClampPoint(vertical_ ? p.x : p.y);
        if (point != line_) {
          if (line_ >= 0) DrawLine(line_);
          DrawLine(point);
          line_ = point;
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (dragging_) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here at once;
        // otherwise the end would be reported twice.
        dragging_ = false;
        if (line_ >= 0) DrawLine(line_);
        line_ = -1;
        RECT r;
        GetWindowRect(bar_, &r);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
        // When capture is lost without a release, the bar stays put and this unchanged middle is
        // reported.
        int point = vertical_ ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
        if (msg == WM_LBUTTONUP) {
          // The release point decides, clamped to the range less its margins.
          POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
          MapWindowPoints(bar_, parent_, &p, 1);
          point = ClampPoint(vertical_ ? p.x : p.y);
          if (GetCapture() == bar_) ReleaseCapture();
          PlaceBar(point);
          // Stored directly, not through SetPosition: point 169 of 540 truncates to 31 percent,
          // which would put the bar back at 167.
          percent_ = PercentForPoint(point);
          GetWindowRect(bar_, &r);
          MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
        }
        SendCode(SPLITN_END, vertical_ ? point : r.left, vertical_ ? r.top : point);
      }
      return 0;
  }
  return DefWindowProcW(bar_, msg, wp, lp);
}

}  // namespace ovra::charpalette
