/*
 * Shows recognition candidates in a grid and tells the parent window which one was picked.
 * SetCandidates fills list_ and the grid together, and UpdateHot keeps hot_ as the cell under the
 * cursor, which painting, tips, the menu and the pick read. The window is created disabled, so a
 * press arrives inside WM_SETCURSOR; Press then captures the mouse to get the moves and the button
 * release, and Release sends message_ to the parent.
 */
#include "tools/handwriting/win32/palette/hw_listbar.h"

#include "tools/handwriting/win32/palette/hw_kanji_info.h"
#include "tools/handwriting/win32/palette/hw_rect.h"
#include "tools/handwriting/win32/palette/hw_tooltip.h"

namespace hw {

namespace {
const wchar_t kBarClass[] = L"OVRA_HwListBar";
}  // namespace

// The user data is zeroed first, so messages sent during DestroyWindow go to DefWindowProcW
// instead of this object. The font goes last, after the window that draws with it.
CHwListBar::~CHwListBar() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_) DeleteObject(font_);
}

BOOL CHwListBar::Create(HINSTANCE instance, HWND parent, int id, int bits, const RECT& r,
                        UINT message, bool show) {
  // The fields are filled before CreateWindowExW because WM_CREATE runs inside it and already uses
  // bits_. hwnd_ is set by WndProc, not from the return value.
  instance_ = instance;
  id_ = id;
  bits_ = bits;
  message_ = message;
  grid_.SetOrientation(bits & 1, (bits & 2) != 0);
  WNDCLASSW wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kBarClass;
  RegisterClassW(&wc);
  CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_DISABLED | WS_BORDER, r.left, r.top,
                  r.right - r.left, r.bottom - r.top, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  if (show && hwnd_) ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  return TRUE;
}

LRESULT CALLBACK CHwListBar::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CHwListBar* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<CHwListBar*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self) self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<CHwListBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->OnMessage(msg, wp, lp);
}

// Bit 0 chooses column order and bit 1 is the grid's second flag: a value of 1 gives left and
// right scroll buttons, 2 gives up and down ones.
void CHwListBar::SetOrientation(int bits) {
  bits_ = bits;
  grid_.SetOrientation(bits & 1, (bits & 2) != 0);
  const bool columnMajor = bits & 1;
  scroll_[0].SetStyle(columnMajor ? CHwButton::kLeft : CHwButton::kUp);
  scroll_[1].SetStyle(columnMajor ? CHwButton::kRight : CHwButton::kDown);
  scroll_[0].SetVisible(grid_.scrollShown());
  scroll_[1].SetVisible(grid_.scrollShown());
  if (hwnd_) {
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
}

void CHwListBar::Layout() {
  RECT c;
  GetClientRect(hwnd_, &c);
  grid_.Layout(c.right, c.bottom);
  scroll_[0].SetRect(R(grid_.BackButton()), false);
  scroll_[1].SetRect(R(grid_.ForwardButton()), false);
  UpdateScrollButtons();
}

void CHwListBar::UpdateScrollButtons() {
  scroll_[0].SetEnabled(grid_.CanBack());
  scroll_[1].SetEnabled(grid_.CanForward());
}

// list_ is emptied before the copy, so list must not be the reference that Candidates returns.
void CHwListBar::SetCandidates(const std::vector<std::u16string>& list) {
  ClearCandidates();
  list_ = list;
  grid_.SetCount(static_cast<int32_t>(list_.size()));
  UpdateScrollButtons();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void CHwListBar::ClearCandidates() {
  list_.clear();
  grid_.SetCount(0);
  // The old index could lie past the end of the next list; the next pointer check finds the hot
  // cell again.
  hot_ = -1;
  UpdateScrollButtons();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void CHwListBar::MeasureFor(int kind, int n, int* width, int* height) const {
  int32_t w, h;
  grid_.MeasureFor(kind, n, GetSystemMetrics(SM_CXBORDER), &w, &h);
  *width = w;
  *height = h;
}

void CHwListBar::ShowTip(bool show) {
  CHwToolTip* tip = Hw().tip;
  if (tip == nullptr) return;
  if (!show || hot_ < 0 || hot_ >= static_cast<int>(list_.size())) {
    tip->Hide();
    return;
  }
  const std::u16string text = HwCandidateTip(list_[static_cast<size_t>(hot_)], HwKanjiInfo());
  if (text.empty()) {
    tip->Hide();
    return;
  }
  HWND palette = GetParent(hwnd_);
  POINT p;
  GetCursorPos(&p);
  RECT area;
  GetClientRect(palette, &area);
  tip->SetTextW(text);
  tip->ShowAt(instance_, palette, p, &area);
}

// Indexes outside the list are ignored, which lets UpdateHot pass -1 for no cell. The same code
// paints straight to the window and into Paint's bitmap.
void CHwListBar::DrawCell(HDC dc, int i, bool hot) {
  if (i < 0 || i >= static_cast<int>(list_.size())) return;
  const Rect cr = grid_.CellRect(i);
  RECT r = R(cr);
  const Rect content = grid_.Content();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, content.left, content.top, content.right, content.bottom);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  RECT t = r;
  // A hot cell looks raised, with its text one pixel up and left. While pressed the text sits in
  // place and the edge colours below swap, so it looks sunken.
  if (hot && !pressing_) OffsetRect(&t, -1, -1);
  HGDIOBJ old = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const std::u16string& s = list_[static_cast<size_t>(i)];
  DrawTextW(dc, reinterpret_cast<const wchar_t*>(s.c_str()), static_cast<int>(s.size()), &t,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  if (hot) {
    const int a = pressing_ ? COLOR_3DDKSHADOW : COLOR_3DSHADOW;
    const int b = pressing_ ? COLOR_3DSHADOW : COLOR_3DDKSHADOW;
    HwLine(dc, {r.left, r.bottom - 2}, {r.left, r.top}, 1, a);
    HwLine(dc, {r.left, r.top}, {r.right - 2, r.top}, 1, a);
    HwLine(dc, {r.right - 2, r.top}, {r.right - 2, r.bottom - 2}, 1, b);
    HwLine(dc, {r.right - 2, r.bottom - 2}, {r.left, r.bottom - 2}, 1, b);
  }
  RestoreDC(dc, saved);
}

void CHwListBar::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT c;
  GetClientRect(hwnd_, &c);
  // Composing in a bitmap and copying once avoids flicker, together with WM_ERASEBKGND returning
  // 1.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, c.right, c.bottom);
  HGDIOBJ old = SelectObject(mem, bmp);
  FillRect(mem, &c, GetSysColorBrush(COLOR_WINDOW));
  if (grid_.scrollShown()) {
    RECT s = R(grid_.ScrollStrip());
    FillRect(mem, &s, GetSysColorBrush(COLOR_SCROLLBAR));
  }
  for (int i = 0; i < static_cast<int>(list_.size()); ++i) DrawCell(mem, i, i == hot_);
  scroll_[0].Draw(mem);
  scroll_[1].Draw(mem);
  BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
         ps.rcPaint.bottom - ps.rcPaint.top, mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
}

// hot_ becomes -1 when the pointer is outside the client area. forced repaints even an unchanged
// cell, which is needed when pressing_ has changed and with it the cell's look. Only the old and
// new cells are redrawn, the old one first.
void CHwListBar::UpdateHot(bool forced) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd_, &p);
  RECT c;
  GetClientRect(hwnd_, &c);
  const int cell = PtInRect(&c, p) ? grid_.CellAt(p.x, p.y) : -1;
  if (!forced && cell == hot_) return;
  HDC dc = GetDC(hwnd_);
  const int old = hot_;
  hot_ = cell;
  DrawCell(dc, old, false);
  DrawCell(dc, hot_, true);
  ReleaseDC(hwnd_, dc);
  ShowTip(true);
}

int CHwListBar::ScrollButtonAt(POINT p) const {
  for (int i = 0; i < 2; ++i) {
    if (scroll_[i].HitTest(p)) return i;
  }
  return -1;
}

// pressing_ is set before UpdateHot so that the cell is drawn sunken. Capture is taken on a cell
// or an enabled scroll button; without it the disabled window would get no WM_LBUTTONUP.
void CHwListBar::Press(POINT p) {
  pressing_ = true;
  UpdateHot(true);
  if (hot_ < 0) {
    const int b = ScrollButtonAt(p);
    if (b >= 0 && scroll_[b].Enabled()) {
      pressedScroll_ = b;
      SetCapture(hwnd_);
      scroll_[b].Press();
    }
  } else {
    SetCapture(hwnd_);
  }
}

// The cell under the pointer at release counts, not the pressed one: pressing on cell 2 and
// letting go on cell 4 sends candidate 4, and letting go outside the bar sends none.
void CHwListBar::Release() {
  UpdateHot(true);
  ReleaseCapture();
  if (hot_ >= 0) {
    SendMessageW(GetParent(hwnd_), message_, 0,
                 reinterpret_cast<LPARAM>(list_[static_cast<size_t>(hot_)].c_str()));
  }
  if (pressedScroll_ >= 0) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd_, &p);
    scroll_[pressedScroll_].Release(!scroll_[pressedScroll_].HitTest(p));
    pressedScroll_ = -1;
  }
  pressing_ = false;
  // The window may have been destroyed while the parent handled the message; WM_NCDESTROY has then
  // cleared hwnd_.
  if (hwnd_) UpdateHot(true);
}

LRESULT CHwListBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      font_ = HwCreateFont(L"ＭＳ 明朝", 18);
      HDC dc = GetDC(hwnd_);
      HGDIOBJ old = SelectObject(dc, font_);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(hwnd_, dc);
      // A cell is the font's widest character plus 4 by its height plus 4, so 18 by 18 becomes 22
      // by 22. SetOrientation below lays out with this size, so it has to be set first.
      grid_.SetCell(tm.tmMaxCharWidth + 4, tm.tmHeight + 4);
      scroll_[0].Init(hwnd_, {}, 0, CHwButton::kUp, kCmdScrollBack);
      scroll_[1].Init(hwnd_, {}, 0, CHwButton::kDown, kCmdScrollForward);
      SetOrientation(bits_);
      break;
    }
    case WM_SIZE:
      Layout();
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR: {
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      // The timer watches for the pointer leaving, since the bar gets no WM_SETCURSOR once the
      // pointer is over another window.
      SetTimer(hwnd_, 1, 200, nullptr);
      UpdateHot(false);
      POINT p;
      GetCursorPos(&p);
      POINT c = p;
      ScreenToClient(hwnd_, &c);
      // The high word holds the mouse message behind this WM_SETCURSOR. Press takes client
      // coordinates, while WM_CONTEXTMENU takes screen ones.
      if (HIWORD(lp) == WM_LBUTTONDOWN) Press(c);
      if (HIWORD(lp) == WM_RBUTTONUP && hot_ >= 0) {
        SendMessageW(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(p.x, p.y));
      }
      return 1;
    }
    case WM_CONTEXTMENU: {
      if (hot_ < 0) return 0;
      // A copy, because messages handled while the menu is open may replace list_. The parent gets
      // 0 in wParam to enter the candidate and 1 to open the character palette.
      const std::u16string candidate = list_[static_cast<size_t>(hot_)];
      POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      const int command = HwTrackMenu(hwnd_, IDM_LIST_MENU, p);
      if (command == kCmdEnter || command == kCmdCharPalette) {
        SendMessageW(GetParent(hwnd_), message_, command == kCmdEnter ? 0 : 1,
                     reinterpret_cast<LPARAM>(candidate.c_str()));
      }
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == kCmdScrollBack || LOWORD(wp) == kCmdScrollForward) {
        grid_.Scroll(LOWORD(wp) == kCmdScrollForward);
        UpdateScrollButtons();
        InvalidateRect(hwnd_, nullptr, TRUE);
      }
      return 0;
    case WM_TIMER:
      if (wp == 1) {
        KillTimer(hwnd_, 1);
        POINT p;
        GetCursorPos(&p);
        RECT w;
        GetWindowRect(hwnd_, &w);
        // Polling stops once the pointer is gone or a menu is up, and the next WM_SETCURSOR starts
        // it again.
        if (HwMenuActive() || !PtInRect(&w, p)) {
          UpdateHot(false);
          if (Hw().tip && hot_ < 0) Hw().tip->Hide();
        } else {
          SetTimer(hwnd_, 1, 200, nullptr);
        }
      }
      break;
    case WM_MOUSEMOVE:
      // A held scroll button looks pushed only with the pointer over it, and hot_ is left alone
      // meanwhile.
      if (pressedScroll_ >= 0) {
        POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
        const RECT& r = scroll_[pressedScroll_].Rect();
        scroll_[pressedScroll_].SetPushedLook(PtInRect(&r, p) != 0);
      } else {
        UpdateHot(false);
      }
      break;
    case WM_LBUTTONUP:
      if (pressing_) Release();
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace hw
