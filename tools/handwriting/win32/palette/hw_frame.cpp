#include "tools/handwriting/win32/palette/hw_frame.h"

#include <algorithm>

#include "common/win32/gdi_draw.h"
#include "common/win32/monitor_win32.h"
#include "tools/handwriting/palette/hw_geometry.h"
#include "tools/handwriting/win32/palette/hw_tooltip.h"

namespace hw {

HwProcess& Hw() {
  static HwProcess p;
  return p;
}

// --- Shared operations ---------------------------------------------------------------------------

int HwTrackMenu(HWND window, int menuId, POINT screen) {
  HwProcess& p = Hw();
  ++p.menuDepth;
  int command = 0;
  HMENU menu = LoadMenuW(p.instance, MAKEINTRESOURCEW(menuId));
  if (menu != nullptr) {
    HMENU sub = GetSubMenu(menu, 0);
    SendMessageW(window, HWM_MENUBEGIN, reinterpret_cast<WPARAM>(sub), menuId);
    if (p.tip != nullptr) p.tip->Hide();
    if (sub != nullptr) {
      command = static_cast<int>(TrackPopupMenu(
          sub, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, 0, window,
          nullptr));
    }
    DestroyMenu(menu);
  }
  --p.menuDepth;
  SendMessageW(window, HWM_MENUEND, command, menuId);
  return command;
}

bool HwMenuActive() { return Hw().menuDepth > 0; }

HFONT HwCreateFont(const wchar_t* face, int px) {
  LOGFONTW lf{};
  lf.lfHeight = -px;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH;
  if (face[0] == L'@') ++face;
  lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

RECT HwScreenRect() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT HwWorkArea() {
  RECT r;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) r = HwScreenRect();
  return r;
}

void HwShowNoActivate(HWND w, bool show) {
  SetWindowPos(w, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void HwSetWindowRect(HWND w, const RECT& r) {
  SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
BOOL CALLBACK RedrawOne(HWND w, LPARAM lp) {
  const RECT& area = *reinterpret_cast<const RECT*>(lp);
  RECT wr, part;
  if (!IsWindowVisible(w) || !GetWindowRect(w, &wr) || !IntersectRect(&part, &wr, &area)) return TRUE;
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&part), 2);
  RedrawWindow(w, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  RedrawWindow(w, &part, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}
}  // namespace

void HwRedrawUnder(const RECT& screen) {
  EnumWindows(RedrawOne, reinterpret_cast<LPARAM>(&screen));
}

bool HwIsInside(HWND ancestor, HWND w) {
  if (ancestor == nullptr || !IsWindow(ancestor)) return false;
  for (; w != nullptr; w = GetParent(w)) {
    if (w == ancestor) return true;
  }
  return false;
}

void HwLine(HDC dc, POINT from, POINT to, int width, int sysColor) {
  HPEN pen = CreatePen(PS_SOLID, width, GetSysColor(sysColor));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

std::wstring HwLoadString(int id) {
  const wchar_t* text = nullptr;
  const int n = LoadStringW(Hw().instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 && text ? std::wstring(text, n) : std::wstring();
}

LRESULT HwSendProxy(UINT msg, WPARAM wp, LPARAM lp) {
  HWND proxy = Hw().proxy;
  return proxy && IsWindow(proxy) ? SendMessageW(proxy, msg, wp, lp) : 0;
}

// --- CHwButton ---------------------------------------------------------------------------------

CHwButton::~CHwButton() { FreeImages(); }

void CHwButton::FreeImages() {
  if (enabled_image_) DeleteObject(enabled_image_);
  if (disabled_image_ && disabled_image_ != enabled_image_) DeleteObject(disabled_image_);
  enabled_image_ = disabled_image_ = nullptr;
}

void CHwButton::Init(HWND parent, const RECT& r, int kind, int style, int command) {
  parent_ = parent;
  rect_ = r;
  kind_ = kind;
  style_ = style;
  command_ = command;
}

void CHwButton::SetImages(int enabledId, int disabledId, const wchar_t* text, bool stretch) {
  FreeImages();
  HINSTANCE inst = Hw().instance;
  if (enabledId) enabled_image_ = LoadBitmapW(inst, MAKEINTRESOURCEW(enabledId));
  if (disabledId == enabledId) {
    disabled_image_ = enabled_image_;
  } else if (disabledId) {
    disabled_image_ = LoadBitmapW(inst, MAKEINTRESOURCEW(disabledId));
  }
  text_ = text ? text : L"";
  stretch_ = stretch;
}

void CHwButton::SetLabel(const wchar_t* text) { text_ = text ? text : L""; }

void CHwButton::SetStyle(int style) {
  FreeImages();
  text_.clear();
  style_ = style;
}

void CHwButton::Redraw() {
  if (parent_ == nullptr) return;
  HDC dc = GetDC(parent_);
  Draw(dc);
  ReleaseDC(parent_, dc);
}

void CHwButton::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Redraw();
}

void CHwButton::SetRect(const RECT& r, bool redraw) {
  const bool changed = !EqualRect(&r, &rect_);
  rect_ = r;
  if (changed || redraw) Redraw();
}

void CHwButton::SetVertical(bool on, bool redraw) {
  const bool changed = on != vertical_;
  vertical_ = on;
  if (changed || redraw) Redraw();
}

void CHwButton::Draw(HDC dc) {
  if (!visible_ || IsRectEmpty(&rect_)) return;
  RECT r = rect_;
  if (style_ == kCloseBox) {
    // Drawn here rather than with the caption font's glyph, which not every system has.
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed_ ? DFCS_PUSHED : 0));
    const int inset = std::max<int>(3, (r.bottom - r.top) / 4), shift = pushed_ ? 1 : 0;
    const int color = enabled_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    const POINT a{r.left + inset + shift, r.top + inset + shift};
    const POINT b{r.right - inset + shift - 1, r.bottom - inset + shift - 1};
    HwLine(dc, a, {b.x + 1, b.y + 1}, 1, color);
    HwLine(dc, {a.x + 1, a.y}, {b.x + 2, b.y + 1}, 1, color);
    HwLine(dc, {a.x, b.y}, {b.x + 1, a.y - 1}, 1, color);
    HwLine(dc, {a.x + 1, b.y}, {b.x + 2, a.y - 1}, 1, color);
    return;
  }
  if (style_ >= kRight && style_ <= kDown) {
    static const UINT kinds[] = {0, DFCS_CAPTIONCLOSE, DFCS_SCROLLRIGHT, DFCS_SCROLLLEFT,
                                 DFCS_SCROLLUP, DFCS_SCROLLDOWN};
    const UINT type = style_ == kCloseBox ? DFC_CAPTION : DFC_SCROLL;
    DrawFrameControl(dc, &r, type,
                     kinds[style_] | (enabled_ ? 0 : DFCS_INACTIVE) | (pushed_ ? DFCS_PUSHED : 0));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const int hi = pushed_ ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT;
  const int lo = pushed_ ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW;
  HwLine(dc, {r.left, r.bottom - 1}, {r.left, r.top}, 1, hi);
  HwLine(dc, {r.left, r.top}, {r.right - 1, r.top}, 1, hi);
  HwLine(dc, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, 1, lo);
  HwLine(dc, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}, 1, lo);
  if (pushed_) {
    HwLine(dc, {r.left + 1, r.bottom - 2}, {r.left + 1, r.top + 1}, 1, COLOR_3DSHADOW);
    HwLine(dc, {r.left + 1, r.top + 1}, {r.right - 1, r.top + 1}, 1, COLOR_3DSHADOW);
  } else {
    HwLine(dc, {r.right - 2, r.top + 1}, {r.right - 2, r.bottom - 2}, 1, COLOR_3DSHADOW);
    HwLine(dc, {r.right - 2, r.bottom - 2}, {r.left, r.bottom - 2}, 1, COLOR_3DSHADOW);
  }
  RECT c{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  if (pushed_) OffsetRect(&c, 1, 1);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, c.left, c.top, c.right, c.bottom);
  HBITMAP image = enabled_ ? enabled_image_ : disabled_image_;
  int imageW = 0, imageH = 0;
  if (image != nullptr) {
    BITMAP bm{};
    GetObjectW(image, sizeof(bm), &bm);
    imageW = bm.bmWidth / 2;
    imageH = bm.bmHeight;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, image);
    if (stretch_) {
      StretchBlt(dc, c.left, c.top, c.right - c.left, c.bottom - c.top, mem, 0, 0, imageW, imageH, SRCAND);
      StretchBlt(dc, c.left, c.top, c.right - c.left, c.bottom - c.top, mem, imageW, 0, imageW, imageH,
                 SRCPAINT);
    } else {
      int x = c.left, y = c.top;
      if (text_.empty()) {
        x = c.left + (c.right - c.left - imageW) / 2;
        y = c.top + (c.bottom - c.top - imageH) / 2;
      } else if (!vertical_) {
        y = c.top + (c.bottom - c.top - imageH) / 2;
      } else {
        x = c.left + (c.right - c.left - imageW) / 2;
      }
      BitBlt(dc, x, y, imageW, imageH, mem, 0, 0, SRCAND);
      BitBlt(dc, x, y, imageW, imageH, mem, imageW, 0, SRCPAINT);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  if (!text_.empty()) {
    HFONT font = HwCreateFont(L"ＭＳ Ｐゴシック", 12);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    auto put = [&](int x, int y, const wchar_t* s, int n) {
      if (!enabled_) {
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutW(dc, x + 1, y + 1, s, n);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      }
      TextOutW(dc, x, y, s, n);
    };
    if (vertical_) {
      RECT a = c;
      if (image != nullptr) a.top += imageH + 1;
      // One character under another; a half-width voicing mark stays with its letter.
      std::vector<std::pair<int, int>> cells;
      int total = 0;
      for (size_t i = 0; i < text_.size();) {
        size_t n = 1;
        if (i + 1 < text_.size() && (text_[i + 1] == L'ﾞ' || text_[i + 1] == L'ﾟ')) n = 2;
        SIZE sz;
        GetTextExtentPoint32W(dc, text_.c_str() + i, static_cast<int>(n), &sz);
        cells.emplace_back(static_cast<int>(i), static_cast<int>(n));
        total += sz.cy;
        i += n;
      }
      int y = std::max<int>(a.top, (a.top + a.bottom) / 2 - total / 2);
      for (auto [i, n] : cells) {
        SIZE sz;
        GetTextExtentPoint32W(dc, text_.c_str() + i, n, &sz);
        put(a.left + (a.right - a.left - sz.cx) / 2, y, text_.c_str() + i, n);
        y += sz.cy;
      }
    } else {
      RECT a = c;
      if (image != nullptr) a.left += imageW + 1;
      SIZE sz;
      GetTextExtentPoint32W(dc, text_.c_str(), static_cast<int>(text_.size()), &sz);
      const int x = std::max<int>(a.left, a.left + (a.right - a.left - sz.cx) / 2);
      const int y = std::max<int>(a.top, a.top + (a.bottom - a.top - sz.cy) / 2);
      put(x, y, text_.c_str(), static_cast<int>(text_.size()));
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  RestoreDC(dc, saved);
}

void CHwButton::Press() {
  if (!visible_ || !enabled_) return;
  pushed_ = true;
  Redraw();
}

void CHwButton::SetPushedLook(bool pushed) {
  if (!visible_ || !enabled_ || pushed_ == pushed) return;
  pushed_ = pushed;
  Redraw();
}

void CHwButton::Release(bool cancelled) {
  if (!visible_ || !enabled_) return;
  if (cancelled) {
    pushed_ = kind_ == 1 ? toggle_ != 0 : false;
  } else {
    toggle_ = toggle_ ? 0 : 1;
    pushed_ = kind_ == 1 && toggle_ != 0;
    Redraw();
    SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(command_, toggle_), 0);
    return;
  }
  Redraw();
}

// --- CHwFrameWnd ---------------------------------------------------------------------------------

namespace {
const wchar_t kFrameClass[] = L"OVRATegakiPalette";

RECT FromRect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

CHwFrameWnd::CHwFrameWnd(HINSTANCE instance, int form, const RECT& normal, int edge)
    : edge_(edge), instance_(instance), normal_(normal), form_(form) {}

CHwFrameWnd* CHwFrameWnd::FromWindow(HWND hwnd) {
  return reinterpret_cast<CHwFrameWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HWND CHwFrameWnd::Create(HWND owner, const wchar_t* title, const RECT& rect) {
  WNDCLASSW wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS | CS_IME;
  wc.lpfnWndProc = ClassProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kFrameClass;
  RegisterClassW(&wc);  // registered already on a later call: that is fine
  RECT r = rect;
  if (!FullScreen()) ovra::ClampRectToScreen(&r);
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, kFrameClass, title,
                           WS_POPUP | WS_DISABLED | WS_CLIPCHILDREN | WS_THICKFRAME, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, owner, nullptr, instance_, this);
  if (w != nullptr) AfterCreate();
  return w;
}

LRESULT CALLBACK CHwFrameWnd::ClassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CHwFrameWnd* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<CHwFrameWnd*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = FromWindow(hwnd);
  }
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  if (self->hwnd_ == nullptr) self->hwnd_ = hwnd;
  const LRESULT result = self->WindowProc(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete self;
  }
  return result;
}

int CHwFrameWnd::HitTest(POINT p) const {
  RECT w, c;
  GetWindowRect(hwnd_, &w);
  GetClientRect(hwnd_, &c);
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&c), 2);
  return HwFrameHitTest(FullScreen(), ToRect(w), ToRect(c), GetSystemMetrics(SM_CXSIZEFRAME), p.x,
                        p.y);
}

RECT CHwFrameWnd::MoveRect(POINT cursor) {
  RECT w;
  GetWindowRect(hwnd_, &w);
  if (!FullScreen()) {
    OffsetRect(&w, cursor.x - start_.x, cursor.y - start_.y);
    return w;
  }
  const RECT s = HwScreenRect();
  const int edge = HwEdgeNearest(s.right, s.bottom, cursor.x, cursor.y);
  return FromRect(HwStripForEdge(ToRect(HwWorkArea()), edge_, w.right - w.left, w.bottom - w.top, edge));
}

RECT CHwFrameWnd::SizeRect(POINT cursor) {
  RECT w;
  GetWindowRect(hwnd_, &w);
  return FromRect(HwSizeRect(ToRect(w), hit_, cursor.x - start_.x, cursor.y - start_.y, minWidth_,
                             minHeight_));
}

LRESULT CHwFrameWnd::BaseProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      if (FullScreen()) {
        HwProcess& p = Hw();
        if (p.bar) p.bar->barWidth = p.bar->barHeight = kBarThickness;
        HwSendProxy(TGBM_ATTACH, reinterpret_cast<WPARAM>(hwnd), edge_);
      }
      return 0;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      const int hit = HitTest(p);
      LPCWSTR shape = IDC_ARROW;
      if (hit == kHitLeft || hit == kHitRight) shape = IDC_SIZEWE;
      if (hit == kHitTop || hit == kHitBottom) shape = IDC_SIZENS;
      if (hit == kHitTopLeft || hit == kHitBottomRight) shape = IDC_SIZENWSE;
      if (hit == kHitTopRight || hit == kHitBottomLeft) shape = IDC_SIZENESW;
      SetCursor(LoadCursorW(nullptr, shape));
      if (HIWORD(lp) == WM_LBUTTONDOWN && hit != kHitNone) {
        SetCapture(hwnd);
        start_ = p;
        if (hit == kHitClient) {
          moving_ = true;
          tracking_ = MoveRect(p);
        } else {
          hit_ = hit;
          sizing_ = true;
          tracking_ = SizeRect(p);
        }
        ovra::DrawDragFrame(tracking_);
      }
      return 1;
    }
    case WM_MOUSEMOVE:
      if (moving_ || sizing_) {
        POINT p;
        GetCursorPos(&p);
        ovra::DrawDragFrame(tracking_);
        tracking_ = moving_ ? MoveRect(p) : SizeRect(p);
        ovra::DrawDragFrame(tracking_);
      }
      break;
    case WM_LBUTTONUP:
      if (moving_ || sizing_) {
        POINT p;
        GetCursorPos(&p);
        ovra::DrawDragFrame(tracking_);
        if (moving_) {
          moving_ = false;
          if (!FullScreen()) {
            RECT w;
            GetWindowRect(hwnd, &w);
            OffsetRect(&w, p.x - start_.x, p.y - start_.y);
            ovra::ClampRectToScreen(&w);
            HwSetWindowRect(hwnd, w);
          } else {
            const RECT s = HwScreenRect();
            const int edge = HwEdgeNearest(s.right, s.bottom, p.x, p.y);
            if (edge != edge_) {
              EdgeChanged(edge);
              HwProcess& hp = Hw();
              if (hp.bar) hp.bar->barWidth = hp.bar->barHeight = kBarThickness;
              HwSendProxy(TGBM_MOVE, reinterpret_cast<WPARAM>(hwnd), edge);
            }
          }
        } else {
          sizing_ = false;
          RECT r = SizeRect(p);
          ovra::ClampRectToScreen(&r);
          HwSetWindowRect(hwnd, r);
        }
        ReleaseCapture();
      }
      break;
    case WM_DESTROY:
      if (FullScreen()) {
        HwSendProxy(TGBM_DETACH, reinterpret_cast<WPARAM>(hwnd),
                    removeBarOnClose_ ? kDetachRemove : kDetachForget);
      }
      break;
    case TGBM_ATTACH:
      DockAt(static_cast<int>(lp));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace hw
