#include "ime/ui/win32/scroll_wnd.h"

#include <algorithm>

#include "common/win32/wnd_long.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_rects.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {
namespace {

constexpr int kScrollLongObject = WndLong(4);
constexpr int kScrollLongCapture = WndLong(3);
constexpr int kScrollLongPart = WndLong(5);
constexpr UINT_PTR kTimerId = 1;
bool g_updateAtOnce = true;

// The system's arrow bitmaps (OBM_UPARROW and the others; their names need OEMRESOURCE): normal,
// pushed (D) and inactive (I). The left arrow is 32750, the right one 32751.
constexpr int kObmUp = 32753, kObmUpPushed = 32743, kObmUpInactive = 32737;
constexpr int kObmDown = 32752, kObmDownPushed = 32742, kObmDownInactive = 32736;
constexpr int kObmRight = 32751, kObmRightPushed = 32741, kObmRightInactive = 32735;
constexpr int kObmLeft = 32750, kObmLeftPushed = 32740, kObmLeftInactive = 32734;

}  // namespace

const wchar_t kScrollClassName[] = L"OVRA13Scroll";

void CScrollWnd::SetUpdateAtOnce(bool on) { g_updateAtOnce = on; }

CScrollWnd::CScrollWnd(HINSTANCE instance) : instance_(instance) {}

CScrollWnd::~CScrollWnd() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, kScrollLongObject, 0);
    DestroyWindow(hwnd_);
  }
  hwnd_ = nullptr;
}

int CScrollWnd::Create(int32_t kind, const RECT& rect, HWND owner, bool reversed) {
  kind_ = kind;
  reversed_ = reversed ? 1 : 0;
  rect_ = rect;
  owner_ = owner;
  pressed_ = kScrollNone;
  tracking_ = 0;
  lastPart_ = kScrollNone;
  lastPushed_ = 0;
  hwnd_ = CreateWindowExW(WS_EX_LEFT, kScrollClassName, L"", WS_POPUP | WS_DISABLED, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
                          instance_, nullptr);
  if (hwnd_) SetWindowLongPtrW(hwnd_, kScrollLongObject, reinterpret_cast<LONG_PTR>(this));
  return 1;
}

void CScrollWnd::SetScrollInfo(const SCROLLINFO& info, bool redraw) {
  range_.nMin = info.nMin;
  range_.nMax = info.nMax;
  range_.nPage = int32_t(info.nPage);
  range_.nPos = info.nPos;
  range_.nTrackPos = info.nTrackPos;
  rangeGiven_ = 1;
  if (redraw) Redraw();
}

int CScrollWnd::SetPos(int pos, bool redraw) {
  int previous = range_.nPos;
  range_.nPos = pos;
  if (redraw) Redraw();
  return previous;
}

void CScrollWnd::Redraw() {
  if (!hwnd_) return;
  InvalidateRect(hwnd_, nullptr, FALSE);
  if (g_updateAtOnce) UpdateWindow(hwnd_);
}

int CScrollWnd::Move(const RECT& rect, bool repaint) {
  if (!EqualRect(&rect, &rect_)) {
    rect_ = rect;
    if (hwnd_)
      MoveWindow(hwnd_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 repaint);
  }
  return 1;
}

void CScrollWnd::Show(bool show) {
  if (hwnd_) ShowWindow(hwnd_, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

ScrollGeometry CScrollWnd::Geometry() const {
  RECT client{};
  if (hwnd_) GetClientRect(hwnd_, &client);
  bool vertical = kind_ != kScrollHorizontal;
  int metric = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  return ScrollGeometry(kind_, reversed_ != 0, client.right, client.bottom, metric, range_);
}

ScrollPart CScrollWnd::PartUnderCursor() const {
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(hwnd_, &pt);
  return Geometry().HitTest(pt.x, pt.y);
}

void CScrollWnd::Send(ScrollPart part, int position) {
  static const WORD kCodes[] = {0, SB_PAGEUP, SB_PAGEDOWN, SB_LINEUP, SB_LINEDOWN};
  if (part < kScrollPageUp || part > kScrollLineDown) return;
  UINT msg = kind_ == kScrollHorizontal ? kMsgScrollHorizontal : kMsgScrollVertical;
  SendMessageW(owner_, msg, MAKEWPARAM(kCodes[part], position), reinterpret_cast<LPARAM>(hwnd_));
}

void CScrollWnd::ApplyStep(const ScrollStep& step) {
  if (step.send) Send(pressed_, range_.nPos);
  if (step.timerMs) {
    SetTimer(hwnd_, kTimerId, step.timerMs, nullptr);
    if (step.timerMs == kScrollRepeatDelay)
      delayTimer_ = kTimerId, repeatTimer_ = 0;
    else
      repeatTimer_ = kTimerId, delayTimer_ = 0;
  }
  if (step.stopTimer) {
    KillTimer(hwnd_, kTimerId);
    delayTimer_ = repeatTimer_ = 0;
  }
  if (step.releaseArrow) lastPushed_ = 0;
  if (step.clearPressed) {
    pressed_ = kScrollNone;
    SetWindowLongPtrW(hwnd_, kScrollLongPart, 0);
  }
  if (step.releaseArrow || step.redraw || step.send) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }
}

void CScrollWnd::Press() {
  SetCapture(hwnd_);
  SetWindowLongPtrW(hwnd_, kScrollLongCapture, GetWindowLongPtrW(hwnd_, kScrollLongCapture) | 1);
  ScrollPart part = PartUnderCursor();
  if (part == kScrollNone) return;
  pressed_ = part;
  SetWindowLongPtrW(hwnd_, kScrollLongPart, part);
  if (part == kScrollThumb) {
    tracking_ = 1;
    firstMove_ = true;
    thumbMoved_ = false;
    GetCursorPos(&lastCursor_);
    ScrollGeometry g = Geometry();
    int pos = kind_ == kScrollVerticalSteps6 ? range_.nPos / 6 * 6 : range_.nPos;
    POINT pt = lastCursor_;
    ScreenToClient(hwnd_, &pt);
    grabOffset_ = (g.Vertical() ? pt.y : pt.x) - g.ThumbStartFor(pos);
    thumbPos_ = g.ThumbStartFor(pos);
    return;
  }
  if (part == kScrollLineUp || part == kScrollLineDown) {
    lastPart_ = part;
    lastPushed_ = 1;
  }
  ApplyStep(ScrollPressStep(part));
}

void CScrollWnd::Timer() {
  if (pressed_ == kScrollNone || pressed_ == kScrollThumb) {
    KillTimer(hwnd_, kTimerId);
    return;
  }
  ScrollPart under = PartUnderCursor();
  if (under == pressed_ && (pressed_ == kScrollLineUp || pressed_ == kScrollLineDown)) {
    lastPart_ = pressed_;
    lastPushed_ = 1;
  }
  ApplyStep(ScrollTimerStep(pressed_, under));
}

void CScrollWnd::MouseMove() {
  if (!tracking_) return;
  POINT screen{};
  GetCursorPos(&screen);
  ScrollGeometry g = Geometry();
  if (firstMove_) {
    // The first move after the grab only sets a mark, so the next real move is always taken.
    firstMove_ = false;
    lastCursor_ = screen;
    return;
  }
  POINT pt = screen;
  ScreenToClient(hwnd_, &pt);
  RECT client{};
  GetClientRect(hwnd_, &client);
  int across = g.Vertical() ? pt.x : pt.y;
  int thickness = g.Vertical() ? client.right : client.bottom;
  int start;
  if (across < -g.Arrow() || across > thickness + 2 * g.Arrow()) {
    start = g.ThumbStartFor(range_.nPos);  // too far off the bar: the thumb springs back
  } else {
    int along = g.Vertical() ? pt.y : pt.x;
    int lo = g.Vertical() ? g.ThumbStartFor(range_.nMin) : g.TrackStart();
    int hi = g.TrackStart() + g.TrackLength() - g.ThumbLength();
    if (g.Vertical()) hi += 2;
    start = std::max(lo, std::min(hi, along - grabOffset_));
  }
  lastCursor_ = screen;
  if (start == thumbPos_) return;
  thumbPos_ = start;
  thumbMoved_ = true;
  range_.nTrackPos = std::max(range_.nMin, std::min(range_.nMax, g.PosForThumbStart(start)));
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
  UINT msg = kind_ == kScrollHorizontal ? kMsgScrollHorizontal : kMsgScrollVertical;
  SendMessageW(owner_, msg, MAKEWPARAM(SB_THUMBTRACK, range_.nTrackPos),
               reinterpret_cast<LPARAM>(hwnd_));
}

void CScrollWnd::Release() {
  bool wasTracking = tracking_ != 0;
  tracking_ = 0;
  if (wasTracking && thumbMoved_) {
    UINT msg = kind_ == kScrollHorizontal ? kMsgScrollHorizontal : kMsgScrollVertical;
    SendMessageW(owner_, msg, MAKEWPARAM(SB_THUMBPOSITION, range_.nTrackPos),
                 reinterpret_cast<LPARAM>(hwnd_));
  }
  lastPushed_ = 0;
  thumbMoved_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  SetWindowLongPtrW(hwnd_, kScrollLongCapture,
                    GetWindowLongPtrW(hwnd_, kScrollLongCapture) & ~LONG_PTR(1));
  KillTimer(hwnd_, kTimerId);
  delayTimer_ = repeatTimer_ = 0;
  pressed_ = kScrollNone;
  SetWindowLongPtrW(hwnd_, kScrollLongPart, 0);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CScrollWnd::Paint(HDC target) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  int w = client.right, h = client.bottom;
  if (w <= 0 || h <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  ScrollGeometry g = Geometry();
  FillHalftone(dc, client);
  bool under = pressed_ != kScrollNone && PartUnderCursor() == pressed_;
  bool square = g.Arrow() == (g.Vertical() ? w : h);
  // A held page part shows as a dark band between its arrow and the thumb.
  if (square && under && (pressed_ == kScrollPageUp || pressed_ == kScrollPageDown)) {
    RECT band = client;
    ScrollBox t = g.Thumb();
    bool before = (pressed_ == kScrollPageUp) != (reversed_ && !g.Vertical());
    if (g.Vertical()) {
      band.top = before ? g.Arrow() : t.bottom;
      band.bottom = before ? t.top : h - g.Arrow();
    } else {
      band.left = before ? g.Arrow() : t.right;
      band.right = before ? t.left : w - g.Arrow();
    }
    FillRectWithPen(dc, RGB(0x80, 0x80, 0x80), RGB(0x80, 0x80, 0x80), band);
  }
  auto drawArrow = [&](const ScrollBox& box, ScrollPart part, UINT dfcs, int obm, int obmPushed,
                       int obmInactive, int glyphType) {
    RECT r = ToRect(box);
    bool pushed = lastPushed_ && lastPart_ == part && pressed_ == part;
    if (reversed_) {
      FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
      int s = std::min(r.right - r.left, r.bottom - r.top);
      DrawArrowGlyph(dc, r.left + (r.right - r.left - s) / 2 + (pushed ? 1 : 0),
                     r.top + (r.bottom - r.top - s) / 2 + (pushed ? 1 : 0), s, glyphType,
                     g.Vertical() ? 1 : 0);
      DrawButtonFrame2(dc, r, pushed);
      return;
    }
    if (square) {
      int id = g.Inactive() ? obmInactive : pushed ? obmPushed : obm;
      HBITMAP arrow = static_cast<HBITMAP>(LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_BITMAP,
                                                      0, 0, LR_SHARED));
      if (arrow) {
        BITMAP info{};
        GetObjectW(arrow, sizeof(info), &info);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, arrow);
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
      }
    }
    DrawFrameControl(dc, &r, DFC_SCROLL,
                     dfcs | (pushed ? DFCS_PUSHED : 0) | (g.Inactive() ? DFCS_INACTIVE : 0));
  };
  if (g.Vertical()) {
    drawArrow(g.LineUpBox(), kScrollLineUp, DFCS_SCROLLUP, kObmUp, kObmUpPushed, kObmUpInactive, 1);
    drawArrow(g.LineDownBox(), kScrollLineDown, DFCS_SCROLLDOWN, kObmDown, kObmDownPushed, kObmDownInactive, 2);
  } else if (reversed_) {
    // The right end scrolls back: its arrow points right.
    drawArrow(g.LineUpBox(), kScrollLineUp, DFCS_SCROLLRIGHT, kObmRight, kObmRightPushed, kObmRightInactive, 1);
    drawArrow(g.LineDownBox(), kScrollLineDown, DFCS_SCROLLLEFT, kObmLeft, kObmLeftPushed, kObmLeftInactive, 2);
  } else {
    drawArrow(g.LineUpBox(), kScrollLineUp, DFCS_SCROLLLEFT, kObmLeft, kObmLeftPushed, kObmLeftInactive, 2);
    drawArrow(g.LineDownBox(), kScrollLineDown, DFCS_SCROLLRIGHT, kObmRight, kObmRightPushed, kObmRightInactive, 1);
  }
  if (rangeGiven_ && g.ThumbLength() > 0) {
    ScrollBox t = g.Thumb();
    if (tracking_) {
      int len = g.ThumbLength();
      if (g.Vertical())
        t.top = thumbPos_, t.bottom = thumbPos_ + len;
      else
        t.left = thumbPos_, t.right = thumbPos_ + len;
    }
    RECT r = ToRect(t);
    FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

LRESULT CALLBACK CScrollWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<CScrollWnd*>(GetWindowLongPtrW(hwnd, kScrollLongObject));
  if (msg == WM_ERASEBKGND || IsImeMessage(msg)) return 0;
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      self->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
      return r;
    }
    case WM_SETCURSOR:
      if (HIWORD(lp) == WM_LBUTTONDOWN) self->Press();
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_TIMER:
      self->Timer();
      return 0;
    case WM_MOUSEMOVE:
      self->MouseMove();
      return 0;
    case WM_LBUTTONUP:
      self->Release();
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrW(hwnd, kScrollLongObject, 0);
      self->hwnd_ = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace ovra::ui
