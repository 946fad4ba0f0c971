/*
 * Provides the common window behaviour of the bars: creation and message routing, painting,
 * docking to a screen edge, and the mouse handling that tells hover, click and drag apart.
 * PaletteCommonWndProc finds the object through a window long and passes messages to its
 * HandleMessage. For shaped styles, BeginShapeMasks and ShowPainted work as a pair that turns
 * painted masks into window regions and copies the picture to two helper windows. Mouse input runs
 * from MouseFromSetCursor through MouseMove to MouseUp, sharing the pressed item, the drag kind
 * and the rectangle saved at the press. Derived bars supply the items and reactions through hooks,
 * and ExecuteBarItem carries out an item's action.
 */
#include "ime/ui/win32/palette_wnd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/bar_paint.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {

const char kPaletteClassName[] = "OVRAPaletteCommonWnd";

namespace {

constexpr int kPaletteLongOwner = WndLong(2);
constexpr int kPaletteLongObject = WndLong(7);
// Sizes the extra window bytes given to the class; the owner and object slots above have to stay
// inside it.
constexpr int kWindowBytes = WndLong(10);

// The object whose window is being created: its WM_CREATE comes before window long 28 is set.
CPaletteCommonWnd* g_createObject = nullptr;
COLORREF g_faceColour = RGB(192, 192, 192);

RECT ToRECTFrom(const BarRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// Style 1 uses the gradient and 2 and 3 shape the window, where 2 adds the overlay and 3 the
// see-through cursor. A setting outside 0 to 3 counts as 1, so 7 gives 1.
int BarStyle() {
  int32_t style = Sb().opt.paletteBackground;
  return style >= 0 && style <= 3 ? style : 1;
}
COLORREF BarFaceColour() { return g_faceColour; }
void SetBarFaceColour(COLORREF colour) { g_faceColour = colour; }

// Tries the system's cursors first, then the UI module's resources, then the plain arrow. Numbers
// of 0 or less mean the arrow.
HCURSOR LoadBarCursor(int number) {
  if (number <= 0) number = kCursorArrow;
  HCURSOR cursor = LoadCursor(nullptr, MAKEINTRESOURCE(number));
  if (!cursor) cursor = LoadCursor(UiResourceModule(), MAKEINTRESOURCE(number));
  if (!cursor) cursor = LoadCursor(nullptr, IDC_ARROW);
  return cursor;
}

void SetClassCursorOf(HWND hwnd, bool seeThrough) {
  if (!IsLive(hwnd)) return;
  HCURSOR cursor = seeThrough ? LoadBarCursor(kCursorSeeThrough) : LoadCursor(nullptr, IDC_ARROW);
  // This changes the window class, so other windows of the same class get the cursor too.
  SetClassLongPtrA(hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

CPaletteCommonWnd::CPaletteCommonWnd() {
  appBar_.cbSize = sizeof(APPBARDATA);
  appBar_.uCallbackMessage = TMM_APPBARCALLBACK;
  // Edges are numbered as in the ABE_ constants: 0 left, 1 top, 2 right, 3 bottom.
  appBar_.uEdge = 3;
}

CPaletteCommonWnd::~CPaletteCommonWnd() {
  DeleteHelpers();
  if (gradient_) DeleteObject(gradient_);
  gradient_ = nullptr;
  if (bIsWindow()) {
    // The object is detached first, so that the messages DestroyWindow sends go to DefWindowProc
    // and not to an object that is half gone.
    SetWindowLongPtrA(hwnd_, kPaletteLongObject, 0);
    DestroyWindow(hwnd_);
  }
  hwnd_ = nullptr;
  // Fails harmlessly while other palettes of the class exist.
  UnregisterClassA(kPaletteClassName, instance_);
}

// The bar owns both helpers. The pointers are cleared because the painting and moving code takes
// null to mean that there is no helper.
void CPaletteCommonWnd::DeleteHelpers() {
  delete overlay_;
  overlay_ = nullptr;
  delete backing_;
  backing_ = nullptr;
}

// Gives the caller two white masks to paint the bar's shape into with black, but only for a shaped
// style whose masks need a refresh. The result must go to ShowPainted, which frees the bitmaps and
// device contexts.
CPaletteCommonWnd::ShapeMasks CPaletteCommonWnd::BeginShapeMasks(HDC dc, const RECT& client,
                                                                 int style) {
  ShapeMasks m;
  m.shaped = style >= 2 && maskRefresh_;
  if (!m.shaped) return m;
  const int w = client.right - client.left, h = client.bottom - client.top;
  m.mask = CreateCompatibleDC(dc);
  m.maskBmp = CreateCompatibleBitmap(dc, w, h);
  m.oldMask = SelectObject(m.mask, m.maskBmp);
  FillRect(m.mask, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  m.mask2 = CreateCompatibleDC(dc);
  m.mask2Bmp = CreateCompatibleBitmap(dc, w, h);
  m.oldMask2 = SelectObject(m.mask2, m.mask2Bmp);
  FillRect(m.mask2, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return m;
}

// Puts a finished picture on screen. For a shaped style it first places and shapes the helpers and
// the bar from the masks, for a plain one it undoes any earlier shaping; then it copies mem to the
// windows and releases the masks.
void CPaletteCommonWnd::ShowPainted(HDC dc, HDC mem, const RECT& client, int style,
                                    ShapeMasks* m) {
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (style >= 2) {
    if (m->shaped) {
      const int ww = windowRect_.right - windowRect_.left;
      const int wh = windowRect_.bottom - windowRect_.top;
      if (backing_ && backing_->bIsWindow()) {
        backing_->SetWindowPos(HWND_TOP, windowRect_.left, windowRect_.top, ww, wh,
                               SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SetWindowRgn(backing_->Hwnd(), MakeRegionFromMask(dc, m->mask2Bmp, false), TRUE);
      }
      if (style == 2 && overlay_ && overlay_->bIsWindow()) {
        overlay_->SetWindowPos(HWND_TOP, windowRect_.left, windowRect_.top, ww, wh,
                               SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The overlay covers exactly the bar's shape and shows the same picture.
        SetWindowRgn(overlay_->Hwnd(), MakeRegionFromMask(dc, m->maskBmp, true), TRUE);
      }
      HRGN region = MakeRegionFromMask(dc, m->maskBmp, true);
      // After a successful SetWindowRgn the system owns the region, so it is deleted only when the
      // call fails. A null region leaves the bar's present shape alone.
      if (region && SetWindowRgn(hwnd_, region, TRUE)) {
        regionSet_ = 1;
        if (style == 3 && !seeThroughCursor_) {
          SetClassCursorOf(hwnd_, true);
          seeThroughCursor_ = true;
        }
      } else if (region) {
        DeleteObject(region);
      }
      // Later paints skip the masks and only copy the picture until the flag is set again.
      maskRefresh_ = backingMaskRefresh_ = 0;
    }
  } else {
    // Reached when the style is 0 or 1; a bar that was shaped before must lose its region, its
    // cursor and its helpers.
    if (regionSet_) {
      SetWindowRgn(hwnd_, nullptr, TRUE);
      regionSet_ = 0;
    }
    if (seeThroughCursor_) {
      SetClassCursorOf(hwnd_, false);
      seeThroughCursor_ = false;
    }
    DeleteHelpers();
  }
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  for (CPaletteCommonWnd* helper : {backing_, overlay_}) {
    if (style < 2 || !helper || !helper->bIsWindow()) continue;
    HDC hdc = ::GetDC(helper->Hwnd());
    BitBlt(hdc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    ::ReleaseDC(helper->Hwnd(), hdc);
  }
  if (m->shaped) {
    // The old bitmaps are selected back first, because a bitmap cannot be deleted while a device
    // context holds it.
    SelectObject(m->mask, m->oldMask);
    SelectObject(m->mask2, m->oldMask2);
    DeleteObject(m->maskBmp);
    DeleteObject(m->mask2Bmp);
    DeleteDC(m->mask);
    DeleteDC(m->mask2);
  }
  *m = ShapeMasks{};
}

// Returns the existing window if there is one. The right and bottom of initial are passed on as
// width and height, so {10, 20, 200, 30} asks for a window of 200 by 30 at (10, 20).
HWND CPaletteCommonWnd::Create(HINSTANCE instance, HWND owner, const char* className, DWORD style,
                               const RECT* initial, bool saveBits) {
  if (bIsWindow()) return hwnd_;
  const char* name = className ? className : kPaletteClassName;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_IME | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | (saveBits ? CS_SAVEBITS : 0);
  wc.lpfnWndProc = PaletteCommonWndProc;
  wc.cbWndExtra = kWindowBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // No background brush means that Windows does not erase before painting, so the bar does not
  // flicker.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = name;
  RegisterClassExA(&wc);  // an existing class is fine
  RECT r = initial ? *initial : RECT{0, 0, 0, 0};
  // Set only around CreateWindowExA, which runs WM_CREATE before it returns; the window procedure
  // picks the object up from here.
  g_createObject = this;
  HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, name, nullptr, style, r.left, r.top, r.right,
                              r.bottom, owner, nullptr, instance, nullptr);
  g_createObject = nullptr;
  // The instance and owner are stored after creation, so a WM_CREATE handler cannot rely on Create
  // having set them.
  instance_ = instance;
  owner_ = owner;
  if (hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, kPaletteLongOwner, reinterpret_cast<LONG_PTR>(owner));
    SetWindowLongPtrA(hwnd, kPaletteLongObject, reinterpret_cast<LONG_PTR>(this));
    RefreshWindowRect();
  }
  return hwnd;
}

LRESULT CALLBACK CPaletteCommonWnd::PaletteCommonWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Once the module is detaching, no message reaches an object any more.
  if (UiState().detaching) return DefWindowProcA(hwnd, msg, wp, lp);
  auto* self = reinterpret_cast<CPaletteCommonWnd*>(GetWindowLongPtrA(hwnd, kPaletteLongObject));
  if (!self) {
    // Messages sent before WM_CREATE, such as WM_NCCREATE, have no object yet and get the default
    // handling.
    if (msg != WM_CREATE || !g_createObject) return DefWindowProcA(hwnd, msg, wp, lp);
    self = g_createObject;
    SetWindowLongPtrA(hwnd, kPaletteLongObject, reinterpret_cast<LONG_PTR>(self));
  } else if (!self->bIsWindow() && msg != WM_CREATE) {
    // The handle member is set only after CreateWindowEx returns.
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  // The handle is filled in at WM_CREATE so that HandleMessage can already use the window; Create
  // stores the same value again later.
  if (msg == WM_CREATE && !self->hwnd_) self->hwnd_ = hwnd;
  // TRUE for WM_SETCURSOR tells Windows that the cursor is settled, otherwise the class cursor
  // would replace it.
  if (self->HandleMessage(msg, wp, lp)) return msg == WM_SETCURSOR ? TRUE : 0;
  // Unhandled IME messages stop here; DefWindowProc would pass them on to the default IME window.
  if ((msg >= WM_IME_STARTCOMPOSITION && msg <= WM_IME_COMPOSITION) ||
      (msg >= WM_IME_SETCONTEXT && msg <= WM_IME_CHAR))
    return 0;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int CPaletteCommonWnd::Show(int command) { return bIsWindow() ? ShowWindow(hwnd_, command) : 0; }

int CPaletteCommonWnd::GetWindowRect(RECT* r) const {
  return bIsWindow() && r ? ::GetWindowRect(hwnd_, r) : 0;
}

void CPaletteCommonWnd::GetClientRect(RECT* r) const {
  if (bIsWindow() && r) ::GetClientRect(hwnd_, r);
}

void CPaletteCommonWnd::Invalidate(const RECT* r, bool erase) {
  if (bIsWindow()) InvalidateRect(hwnd_, r, erase ? TRUE : FALSE);
}

void CPaletteCommonWnd::BeginCapture() {
  if (!bIsWindow()) return;
  SetCapture(hwnd_);
  capture_ = 1;
}

int CPaletteCommonWnd::EndCapture() {
  // Ending a capture that was never begun counts as success.
  if (!capture_) return 1;
  // Cleared before the call, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
  capture_ = 0;
  return ReleaseCapture();
}

HDC CPaletteCommonWnd::GetDC() { return bIsWindow() ? ::GetDC(hwnd_) : nullptr; }
void CPaletteCommonWnd::ReleaseDC(HDC dc) {
  if (bIsWindow() && dc) ::ReleaseDC(hwnd_, dc);
}
void CPaletteCommonWnd::ScreenToClient(POINT* pt) const {
  if (bIsWindow()) ::ScreenToClient(hwnd_, pt);
}
void CPaletteCommonWnd::ClientToScreen(POINT* pt) const {
  if (bIsWindow()) ::ClientToScreen(hwnd_, pt);
}

// Converts the two corners. On failure it returns 0 and leaves the rectangle as it was.
int CPaletteCommonWnd::ClientRectToScreen(RECT* r) const {
  if (!bIsWindow() || !r) return 0;
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  if (!::ClientToScreen(hwnd_, &a) || !::ClientToScreen(hwnd_, &b)) return 0;
  *r = RECT{a.x, a.y, b.x, b.y};
  return 1;
}

void CPaletteCommonWnd::Destroy() {
  if (bIsWindow()) DestroyWindow(hwnd_);
}

void CPaletteCommonWnd::RefreshWindowRect() {
  if (bIsWindow()) ::GetWindowRect(hwnd_, &windowRect_);
}

int CPaletteCommonWnd::Move(int x, int y, int width, int height, bool repaint) {
  if (!bIsWindow()) return 0;
  // Visible helpers go along to the same rectangle, or they would stay behind the bar's old place.
  for (CPaletteCommonWnd* helper : {backing_, overlay_})
    if (helper && helper->bIsWindow() && helper->bIsVisible())
      MoveWindow(helper->hwnd_, x, y, width, height, helper == backing_ ? repaint : FALSE);
  int ok = MoveWindow(hwnd_, x, y, width, height, repaint ? TRUE : FALSE);
  // Painting, docking and dragging read windowRect_, so it has to follow the move.
  RefreshWindowRect();
  return ok;
}

int CPaletteCommonWnd::MoveToRect(const RECT& r, bool repaint) {
  return Move(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

// Takes the visible helpers along as Move does, but leaves windowRect_ as it was.
int CPaletteCommonWnd::SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!bIsWindow()) return 0;
  int result = ::SetWindowPos(hwnd_, after, x, y, cx, cy, flags);
  for (CPaletteCommonWnd* helper : {backing_, overlay_})
    if (helper && helper->bIsWindow() && helper->bIsVisible())
      ::SetWindowPos(helper->hwnd_, after, x, y, cx, cy, flags);
  return result;
}

HIMC CPaletteCommonWnd::GetOwnerContext() const {
  return IsLive(owner_) ? UiContext(owner_) : nullptr;
}

HWND CPaletteCommonWnd::GetChildWnd() const {
  return overlay_ && overlay_->bIsWindow() ? overlay_->hwnd_ : nullptr;
}
HWND CPaletteCommonWnd::GetChildWnd2() const {
  return backing_ && backing_->bIsWindow() ? backing_->hwnd_ : nullptr;
}
HWND CPaletteCommonWnd::BackingWindow() const { return GetChildWnd2(); }

// The edge is written only while docked, so the caller's value survives when 0 is returned.
int CPaletteCommonWnd::GetDockEdge(int* edge) const {
  if (docked_ && edge) *edge = int(appBar_.uEdge);
  return docked_;
}

// Only edges 0 to 3 can be set from here. Index 4 of the same array holds the floating rectangle,
// which Dock and DockTo save.
void CPaletteCommonWnd::SetEdgeRect(const RECT* r, int edge) {
  if (r && edge >= 0 && edge <= 3) edgeRects_[edge] = *r;
}

RECT* CPaletteCommonWnd::GetEdgeRect(RECT* out, int edge) const {
  if (!out) return nullptr;
  *out = edgeRects_[edge >= 0 && edge <= 3 ? edge : 3];
  return out;
}

void CPaletteCommonWnd::ClearEdgeRects() {
  // This clears the floating rectangle as well, whereas EdgeRectsEmpty looks at the four edges
  // only.
  for (RECT& r : edgeRects_) r = RECT{};
}

bool CPaletteCommonWnd::EdgeRectsEmpty() const {
  for (int e = 0; e < 4; ++e)
    if (!IsRectEmpty(&edgeRects_[e])) return false;
  return true;
}

int CPaletteCommonWnd::NormalizeEdge(int edge) { return ovra::ui::NormalizeEdge(edge); }

// Finds the edge for a point within the work area, or within the whole screen if that is not
// available. A width or height other than 0 replaces that extent, measured from the area's left or
// top.
int CPaletteCommonWnd::EdgeFromPoint(const POINT& pt, int width, int height) {
  RECT area{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ScreenRect a = ToScreenRect(area);
  if (width) a.right = a.left + width;
  if (height) a.bottom = a.top + height;
  return ovra::ui::EdgeFromPoint(pt.x, pt.y, a);
}

// Judges by the centre of windowRect_ and the monitor nearest to it; the primary screen's size
// stands in if the monitor gives no information.
int CPaletteCommonWnd::ChooseEdge() const {
  int cx = (windowRect_.left + windowRect_.right) / 2, cy = (windowRect_.top + windowRect_.bottom) / 2;
  IMonitorSystem& monitors = ProcessMonitors();
  MonitorInfo info{};
  info.cbSize = 40;
  ScreenRect monitor{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (monitors.MonitorInformation(monitors.MonitorFromPoint(cx, cy, kMonitorDefaultToNearest), &info))
    monitor = info.monitor;
  return ovra::ui::ChooseEdge(cx, cy, monitor, vertical_ != 0);
}

// With dock equal to 1 it docks the bar, an edge of -1 meaning that ChooseEdge picks one; any
// other value undocks. It returns 0 only when the registration is refused.
int CPaletteCommonWnd::Dock(int dock, int barKind, int thickness, int edge) {
  if (dock == 1) {
    if (edge == -1) edge = ChooseEdge();
    // The coordinator reads the docked state while it registers the bar; a refusal puts the
    // previous state back, so that the bar and its settings do not claim a docking that failed.
    UINT previousEdge = appBar_.uEdge;
    int previousDocked = docked_;
    RECT previousFloating = edgeRects_[4];
    appBar_.uEdge = UINT(edge);
    docked_ = 1;
    // The rectangle before docking goes to index 4, from where undocking takes it back.
    if (GetWindowRect(&windowRect_)) edgeRects_[4] = windowRect_;
    appBar_.hWnd = hwnd_;
    if (!AppBarClient().RegisterBar(barKind, edge, thickness, &appBar_)) {
      docked_ = previousDocked;
      appBar_.uEdge = previousEdge;
      edgeRects_[4] = previousFloating;
      return 0;
    }
    dockedEdge_ = edge;
    // The left and right edges make the bar vertical. This comes before the move, so the new
    // orientation is in place when the window takes the rectangle that registration left in
    // appBar_.rc.
    SetVertical(edge == 0 || edge == 2 ? 1 : 0);
    windowRect_ = appBar_.rc;
    MoveToRect(windowRect_, true);
    return 1;
  }
  RECT current{};
  if (GetWindowRect(&current)) {
    // Undocking only sets windowRect_ to the floating rectangle; the window itself is not moved
    // here.
    windowRect_ = edgeRects_[4];
    // If the orientation has changed since docking began, the saved rectangle no longer suits the
    // bar and is turned. The test reads docked_, so that is cleared only afterwards.
    if (docked_ && vertical_ != verticalAtDockStart_)
      windowRect_ = ToRECT(QuarterTurn(ToScreenRect(windowRect_)));
  }
  docked_ = 0;
  AppBarClient().UndockBar(barKind);
  return 1;
}

// Docks to a given edge without touching the orientation. Nothing needs undoing on a refusal, as
// docked_ is set only after the registration succeeds.
int CPaletteCommonWnd::DockTo(int barKind, int edge, int thickness) {
  appBar_.cbSize = sizeof(APPBARDATA);
  appBar_.uCallbackMessage = TMM_APPBARCALLBACK;
  appBar_.hWnd = hwnd_;
  // A bar that is docked already keeps its saved floating rectangle; its present one is the docked
  // place.
  if (!docked_) GetWindowRect(&edgeRects_[4]);
  if (!AppBarClient().RegisterBar(barKind, edge, thickness, &appBar_)) return 0;
  docked_ = 1;
  dockedEdge_ = edge;
  windowRect_ = appBar_.rc;
  MoveToRect(windowRect_, true);
  return 1;
}

// Draws a raised edge, light at the top and left, dark at the bottom and right. The dark lines
// come second and so win the two shared corners.
void CPaletteCommonWnd::DrawFrame(HDC dc, HDC mask) {
  RECT c{};
  GetClientRect(&c);
  // The client rectangle ends one past the last pixel: 100 by 20 gives a right of 99 and a bottom
  // of 19.
  --c.right;
  --c.bottom;
  auto lines = [&](HDC target, HPEN light, HPEN dark) {
    HGDIOBJ old = SelectObject(target, light);
    MoveToEx(target, c.right, c.top, nullptr);
    LineTo(target, c.left, c.top);
    LineTo(target, c.left, c.bottom + 2);
    SelectObject(target, dark);
    MoveToEx(target, c.left, c.bottom, nullptr);
    LineTo(target, c.right, c.bottom);
    // LineTo leaves out its end point, so the line aims one row above the top to include the
    // corner pixel.
    LineTo(target, c.right, c.top - 1);
    SelectObject(target, old);
  };
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  lines(dc, light, dark);
  if (BarStyle() >= 2 && mask) {
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    // Black marks the inside of the shape, so the frame has to be drawn in the mask too or the
    // region would cut it off.
    lines(mask, black, black);
  }
  DeleteObject(light);
  DeleteObject(dark);
}

// The bitmap is kept until the window's size changes or DropStyleResources discards it. It stays
// the object's property, so callers must not delete it.
HBITMAP CPaletteCommonWnd::GradientBitmap(HDC dc) {
  int w = windowRect_.right - windowRect_.left, h = windowRect_.bottom - windowRect_.top;
  if (gradient_ && (gradientSize_.cx != w || gradientSize_.cy != h)) {
    DeleteObject(gradient_);
    gradient_ = nullptr;
  }
  if (!gradient_) {
    gradient_ = CreateGradientBitmap(dc, w, h, BarFaceColour(), RGB(240, 240, 240), vertical_ == 0);
    gradientSize_ = SIZE{w, h};
  }
  return gradient_;
}

int CPaletteCommonWnd::PaintOneItem(CBarButton* item, HDC dc, HDC, HPEN light, HPEN dark,
                                    HBRUSH background, int state) {
  BarPaintContext c;
  c.hwnd = hwnd_;
  c.dc = dc;
  c.light = light;
  c.dark = dark;
  c.background = background;
  // With a null brush the item is painted without a fill, over whatever background is already
  // there.
  c.fill = background != nullptr;
  HIMC himc = GetOwnerContext();
  c.hasContext = himc != nullptr;
  c.open = himc && UiPort().GetOpenStatus(himc);
  // Only key buttons show key labels, so the font is made for them alone and deleted after
  // painting.
  HFONT font = item->Kind() == BarItemKind::kKey ? CreateBarFont() : nullptr;
  c.font = font;
  if (font) c.keyLabels = KeyLabels();
  int result = PaintBarItem(*item, c, state);
  if (font) DeleteObject(font);
  return result;
}

// Repaints one item straight onto the window, outside WM_PAINT: it restores the background, draws
// the item and then keeps the hover timer in step with the state.
int CPaletteCommonWnd::PaintItem(CBarButton* item, int state, const RECT& window) {
  if (!item || !bIsWindow()) return 0;
  RECT r = ToRECTFrom(item->GetRect());
  HDC dc = ::GetDC(hwnd_);
  // At least 1 by 1, so that an empty rectangle still gives a usable bitmap.
  int w = std::max<LONG>(window.right - window.left, 1), h = std::max<LONG>(window.bottom - window.top, 1);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  uint32_t flags = item->Flags();
  int32_t number = item->Number();
  // When this is true the background is not restored before the item is drawn. Numbers 516 to 519,
  // the tray and toggle actions and flags with the top bit set are left out, so item 517 gets its
  // background back even in the hover state.
  bool ownHover = !(number >= 516 && number <= 519) && flags != kBarActTray && flags != kBarActToggle &&
                  !(flags & 0x80000000u) && state == kItemHover;
  HBRUSH background = nullptr;
  HBRUSH solid = nullptr;
  int style = BarStyle();
  HBITMAP gradient = style == 1 ? GradientBitmap(dc) : nullptr;
  if (gradient) {
    if (!ownHover) {
      HDC g = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(g, gradient);
      // Source and target use the same coordinates, so the restored piece joins the gradient
      // around it without a seam.
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g, r.left, r.top, SRCCOPY);
      SelectObject(g, old);
      DeleteDC(g);
    }
  } else {
    solid = CreateSolidBrush(BarFaceColour());
    RECT all{0, 0, w, h};
    FillRect(mem, &all, solid);
    if (!ownHover) BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
  }
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  int result = PaintOneItem(item, dc, mem, light, dark, background, state);
  // The backing window shows the same picture as the bar, so a shaped style draws the item there
  // too.
  if (style >= 2) {
    if (HWND backingWnd = BackingWindow()) {
      HDC bdc = ::GetDC(backingWnd);
      PaintOneItem(item, bdc, mem, light, dark, background, state);
      ::ReleaseDC(backingWnd, bdc);
    }
  }
  DeleteObject(light);
  DeleteObject(dark);
  if (solid) DeleteObject(solid);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  ::ReleaseDC(hwnd_, dc);
  if (state != kItemNormal) {
    // Any state but normal starts a 20 ms timer, whose ticks let HoverTimerTick notice that the
    // pointer has left.
    hoverTimer_ = SetTimer(hwnd_, kHoverTimer, 20, nullptr);
  } else if (hoverTimer_) {
    KillTimer(hwnd_, kHoverTimer);
    hoverTimer_ = 0;
  }
  return result;
}

int CPaletteCommonWnd::PaintTextItem(CBarButton* item, int state, const RECT& window) {
  // The key buttons make their own font (PaintOneItem); style 1 keeps the gradient's edge.
  return PaintItem(item, state, window);
}

// Uses the status bar font if its height lies within the limit. With a limit of 12 a height of -15
// becomes -12, while a large bar, with a limit of 20, keeps -15. The caller owns the font.
HFONT CPaletteCommonWnd::CreateBarFont() const {
  int limit = large_ ? 20 : 12;
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  LOGFONTW lf{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
    lf = ncm.lfStatusFont;
    if (lf.lfHeight < -limit || lf.lfHeight > limit) {
      lf.lfHeight = -limit;
      // A width of 0 lets the font mapper choose one that suits the new height.
      lf.lfWidth = 0;
    }
  } else {
    lf.lfHeight = -limit;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::wcscpy(lf.lfFaceName, L"ＭＳ ゴシック");
  }
  if (vertical_) {
    wchar_t face[LF_FACESIZE] = L"@";
    wcsncat(face, lf.lfFaceName, 31);
    std::wcscpy(lf.lfFaceName, face);
    // Angles are in tenths of a degree, so 2700 is 270 degrees and the text runs from top to
    // bottom.
    lf.lfEscapement = lf.lfOrientation = 2700;
  }
  return CreateFontIndirectW(&lf);
}

// Builds a region from the black pixels of a mask. The result belongs to the caller until
// SetWindowRgn accepts it; null means that the mask was unusable, could not be read in full or
// gave no rectangles.
HRGN CPaletteCommonWnd::MakeRegionFromMask(HDC dc, HBITMAP mask, bool frame) {
  BITMAP info{};
  if (!mask || !GetObjectA(mask, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
    return nullptr;
  int w = info.bmWidth, h = info.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> bits(size_t(w) * size_t(h));
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return nullptr;
  int rows = GetDIBits(mem, mask, 0, UINT(h), bits.data(), &bi, DIB_RGB_COLORS);
  DeleteDC(mem);
  if (rows != h) return nullptr;
  std::vector<uint8_t> inside(bits.size());
  // The top byte of a 32-bit pixel carries no colour, so it is masked off before the test for
  // black.
  for (size_t i = 0; i < bits.size(); ++i) inside[i] = (bits[i] & 0xFFFFFFu) == 0 ? 1 : 0;
  std::vector<BarRect> rects = MaskRectangles(w, h, std::move(inside), frame);
  if (rects.empty()) return nullptr;
  // ExtCreateRegion takes one block, the header followed directly by the rectangles. Three
  // rectangles need 32 + 3 * 16 = 80 bytes.
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
  rgn->rdh.iType = RDH_RECTANGLES;
  rgn->rdh.nCount = DWORD(rects.size());
  rgn->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  RECT bounds{0, 0, w + 2, h + 2};
  rgn->rdh.rcBound = bounds;
  auto* out = reinterpret_cast<RECT*>(rgn->Buffer);
  for (size_t i = 0; i < rects.size(); ++i) out[i] = ToRECTFrom(rects[i]);
  return ExtCreateRegion(nullptr, DWORD(data.size()), rgn);
}

// For style 1 the next paint builds a new gradient. For the shaped styles the overlay is only
// hidden; ShowPainted shows it again when style 2 refreshes its masks.
void CPaletteCommonWnd::DropStyleResources() {
  int style = BarStyle();
  if (style == 1) {
    if (gradient_) DeleteObject(gradient_);
    gradient_ = nullptr;
  } else if (style >= 2 && overlay_ && overlay_->bIsWindow()) {
    ShowWindow(overlay_->hwnd_, SW_HIDE);
  }
}

// --- The mouse of the bars ------------------------------------------------------------------------

CBarButton* CPaletteCommonWnd::HitItem(POINT) { return nullptr; }
// These defaults do nothing, so a bar overrides just the reactions it needs; with no item ever
// hit, a plain palette can only be dragged.
void CPaletteCommonWnd::OnItemHover(CBarButton*, bool) {}
void CPaletteCommonWnd::CloseTip() {}
void CPaletteCommonWnd::OnItemClick(CBarButton*) {}
void CPaletteCommonWnd::OnDragBegin() {}
void CPaletteCommonWnd::OnDragDrop(POINT, const RECT& outline) {
  // A floating bar moves to the dragged outline, while a docked one stays where it is.
  if (!docked_) MoveToRect(outline, true);
}
void CPaletteCommonWnd::OnRightPress() {}
// 0 means that the point is on no special drag area, and only then is an item looked for.
uint32_t CPaletteCommonWnd::HoverDragKind(POINT) { return 0; }

int CPaletteCommonWnd::RepaintItem(CBarButton* item, int state) {
  return PaintItem(item, state, windowRect_);
}

// Key buttons go back to a state of their own when the pointer leaves, other items to normal.
int CPaletteCommonWnd::LeaveState(CBarButton* item) const {
  return item && (item->Flags() & kBarActKeyButton) ? int(kBarActKeyButton) : kItemNormal;
}

HCURSOR CPaletteCommonWnd::ItemCursor(CBarButton* item) {
  int number = item ? item->GetCursor() : kCursorArrow;
  // Only the arrow is replaced; an item with its own cursor keeps it in style 3.
  if (number == kCursorArrow && BarStyle() == 3) number = kCursorSeeThrough;
  return LoadBarCursor(number);
}

// Works from the position and rectangle saved at the press, not from the last move, so errors
// cannot add up. Resizing changes one edge along the bar: a press at (100, 100) and a pointer at
// (130, 105) move the end of a horizontal bar by 30 and ignore the 5.
RECT CPaletteCommonWnd::DragOutlineRect(POINT screen) {
  int dx = screen.x - pressPoint_.x, dy = screen.y - pressPoint_.y;
  RECT r = pressWindowRect_;
  bool v = vertical_ != 0;
  if (dragKind_ == kBarActResizeStart) {
    (v ? r.top : r.left) += v ? dy : dx;
  } else if (dragKind_ == kBarActResizeEnd) {
    (v ? r.bottom : r.right) += v ? dy : dx;
  } else {
    OffsetRect(&r, dx, dy);
  }
  return r;
}

void CPaletteCommonWnd::ForgetHover() {
  if (hovered_) RepaintItem(hovered_, LeaveState(hovered_));
  hovered_ = nullptr;
  // The timer is stopped after the repaint, because PaintItem starts it again for any state that
  // is not normal.
  if (hoverTimer_ && bIsWindow()) KillTimer(hwnd_, kHoverTimer);
  hoverTimer_ = 0;
}

// Handles the mouse message behind a WM_SETCURSOR. Windows stops sending WM_SETCURSOR once the
// mouse is captured, so after a press the drag continues through MouseMove and MouseUp.
void CPaletteCommonWnd::MouseFromSetCursor(UINT mouseMsg) {
  POINT screen{};
  // WM_SETCURSOR carries no position, so the cursor is asked for it.
  GetCursorPos(&screen);
  POINT client = screen;
  ScreenToClient(&client);
  switch (mouseMsg) {
    case WM_MOUSEMOVE: {
      if (buttonDown_) {
        MouseMove(client);
        return;
      }
      uint32_t kind = HoverDragKind(client);
      dragKind_ = kind ? kind : kDragMove;
      CBarButton* item = kind ? nullptr : HitItem(client);
      if (item != hovered_) {
        // The old item is repainted before the new one: its return to normal stops the hover
        // timer, which the new item's hover state then starts again.
        if (hovered_) RepaintItem(hovered_, LeaveState(hovered_));
        if (item) RepaintItem(item, kItemHover);
        hovered_ = item;
        OnItemHover(item, false);
      } else if (item) {
        OnItemHover(item, true);
      }
      HCURSOR cursor = kind == kDragSplit ? LoadCursor(nullptr, vertical_ ? IDC_SIZENS : IDC_SIZEWE)
                                          : ItemCursor(item);
      SetCursor(cursor);
      return;
    }
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click and
    // has to count as a press.
    case WM_LBUTTONDBLCLK: {
      pressPoint_ = screen;
      bool ctrl = GetKeyState(VK_CONTROL) < 0;
      uint32_t kind = HoverDragKind(client);
      CBarButton* item = kind ? nullptr : HitItem(client);
      CloseTip();
      pressed_ = nullptr;
      handleGrabbed_ = 0;
      if (kind) {
        dragKind_ = kind;
      } else if (item) {
        uint32_t flags = item->Flags();
        if (flags == kBarActResizeStart || flags == kBarActResizeEnd) {
          // A resize grip leaves pressed_ null, so releasing it never counts as a click.
          dragKind_ = flags;
        } else if (flags == kBarActMoveHandle) {
          item->SetCursor(kCursorHandClosed);
          SetCursor(LoadBarCursor(kCursorHandClosed));
          handleGrabbed_ = 1;
          // The move handle is remembered so that MouseUp can give it the open hand again;
          // handleGrabbed_ keeps it from being clicked.
          pressed_ = item;
          dragKind_ = kDragMove;
        } else {
          RepaintItem(item, kItemPressed);
          pressed_ = item;
          dragKind_ = kDragMove;
        }
      } else {
        // The Ctrl key matters only when the press is on an empty part of the bar.
        dragKind_ = ctrl ? kDragMoveCtrl : kDragMove;
      }
      RefreshWindowRect();
      // The rectangle at the press is the base for DragOutlineRect throughout the drag.
      pressWindowRect_ = dragRect_ = windowRect_;
      buttonDown_ = 1;
      dragging_ = 0;
      BeginCapture();
      // Painting the item as pressed has just started the timer, so it is stopped here again.
      if (hoverTimer_) KillTimer(hwnd_, kHoverTimer);
      hoverTimer_ = 0;
      return;
    }
    case WM_RBUTTONDOWN:
      CloseTip();
      // A right press during a left press is ignored.
      if (!buttonDown_) OnRightPress();
      return;
    default:
      SetCursor(ItemCursor(hovered_));
      return;
  }
}

void CPaletteCommonWnd::MouseMove(POINT client) {
  if (!buttonDown_) return;
  POINT screen = client;
  ClientToScreen(&screen);
  if (!dragging_) {
    // Up to 2 pixels on both axes still count as a click; 3 pixels on either one start the drag.
    if (std::abs(screen.x - pressPoint_.x) <= 2 && std::abs(screen.y - pressPoint_.y) <= 2) return;
    dragging_ = 1;
    if (pressed_ && !handleGrabbed_) RepaintItem(pressed_, kItemNormal);
    // Forgetting the item here is what stops the release from being taken as a click.
    if (!handleGrabbed_) pressed_ = nullptr;
    CloseTip();
    OnDragBegin();
  }
  // Moving a split shows no outline; only the rectangle is kept for the drop.
  if (dragKind_ == kDragSplit) {
    dragRect_ = DragOutlineRect(screen);
    return;
  }
  RECT next = DragOutlineRect(screen);
  if (outlineShown_ && EqualRect(&next, &outline_)) return;
  // Drawing the same frame a second time takes it off the screen, so the old one must be redrawn
  // exactly before the new one appears.
  if (outlineShown_) DrawMovingFrame(outline_);
  outline_ = dragRect_ = next;
  DrawMovingFrame(outline_);
  outlineShown_ = true;
}

void CPaletteCommonWnd::MouseUp(POINT client) {
  if (!buttonDown_) return;
  POINT screen = client;
  ClientToScreen(&screen);
  // Cleared before the capture ends, so that a mouse call arriving during ReleaseCapture returns
  // at once.
  buttonDown_ = 0;
  EndCapture();
  if (handleGrabbed_ && pressed_) {
    pressed_->SetCursor(kCursorHandOpen);
    SetCursor(LoadBarCursor(kCursorHandOpen));
  }
  if (dragging_) {
    dragging_ = 0;
    if (outlineShown_) DrawMovingFrame(outline_);
    outlineShown_ = false;
    // A split never updates outline_, so its result is taken from dragRect_.
    RECT outline = dragKind_ == kDragSplit ? dragRect_ : outline_;
    CBarButton* handle = handleGrabbed_ ? pressed_ : nullptr;
    (void)handle;
    pressed_ = nullptr;
    handleGrabbed_ = 0;
    // The press state is already reset, but dragKind_ is cleared only afterwards, so that an
    // override can still tell what kind of drag it was.
    OnDragDrop(screen, outline);
    dragKind_ = 0;
    return;
  }
  CBarButton* pressed = handleGrabbed_ ? nullptr : pressed_;
  pressed_ = nullptr;
  handleGrabbed_ = 0;
  dragKind_ = 0;
  if (!pressed) return;
  RepaintItem(pressed, kItemNormal);
  // A click needs the release over the item that was pressed; sliding off it cancels. The item is
  // repainted first, so it no longer looks pressed while the click runs.
  if (HitItem(client) == pressed) OnItemClick(pressed);
}

// Catches a pointer that has left the window, after which no more mouse messages arrive to end the
// hover state.
void CPaletteCommonWnd::HoverTimerTick() {
  if (!hovered_) {
    if (hoverTimer_) KillTimer(hwnd_, kHoverTimer);
    hoverTimer_ = 0;
    return;
  }
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(&pt);
  // While a button is down the press logic looks after the painting, so the hover state is left
  // alone.
  if (buttonDown_ || hovered_->HitTest(pt.x, pt.y)) return;
  ForgetHover();
}

// Tries the item's menu, then its callback, then its key function, and stops at the first one
// present. It returns 1 in all cases, even if nothing was done.
int ExecuteBarItem(CPaletteCommonWnd& bar, CBarButton& item, LPARAM lp) {
  HWND ui = bar.Owner();
  if (!IsLive(ui)) return 1;
  if (item.Menu() != kMenuNone) {
    // An item without a frame opens no menu, and its other actions are not tried either.
    if (!item.Frame()) return 1;
    RECT r{item.GetRect().left, item.GetRect().top, item.GetRect().right, item.GetRect().bottom};
    bar.ClientRectToScreen(&r);
    MenuPosition position;
    position.rect = r;
    ShowImeMenu(ui, &position, item.Menu(), 0, false);
    return 1;
  }
  if (item.Callback() != 0) {
    HIMC himc = bar.GetOwnerContext();
    // Posted, so the callback runs after the present mouse message is finished; without a context
    // it is dropped.
    if (himc) PostMessageW(ui, UIMSG_CONTEXTCALLBACK, reinterpret_cast<WPARAM>(himc), item.Callback());
    return 1;
  }
  // -1 means that the item has no key function.
  if (item.Number() != -1) PostMessageW(ui, UIMSG_RUNKEYFUNC, WPARAM(item.Number()), lp);
  return 1;
}

// --- The bar child window -----------------------------------------------------------------------

int CBarChildWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCPAINT) return 1;
  if (msg == WM_PAINT) {
    // The bar paints its helpers with its own picture; an exposed helper asks it to.
    PAINTSTRUCT ps;
    // The empty BeginPaint and EndPaint pair validates the helper; without it Windows would keep
    // sending WM_PAINT.
    BeginPaint(hwnd_, &ps);
    EndPaint(hwnd_, &ps);
    if (bar_ && bar_->bIsWindow()) InvalidateRect(bar_->Hwnd(), nullptr, FALSE);
    return 1;
  }
  if (!bar_ || !bar_->bIsWindow()) return 0;
  switch (msg) {
    case WM_SETCURSOR:
      // The bar's own handle replaces the helper's, because the WM_SETCURSOR parameter names the
      // window under the pointer.
      bar_->HandleMessage(msg, reinterpret_cast<WPARAM>(bar_->Hwnd()), lp);
      return 1;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // The coordinates go on unchanged, which fits because the helpers are placed on the bar's
      // rectangle. Returning 0 lets the default handling run as well.
      bar_->HandleMessage(msg, wp, lp);
      return 0;
    default:
      return 0;
  }
}

// Returns the previous orientation and repaints nothing.
int CBarChildWnd::SetVertical(int vertical) {
  int previous = vertical_;
  vertical_ = vertical;
  return previous;
}

}  // namespace ovra::ui
