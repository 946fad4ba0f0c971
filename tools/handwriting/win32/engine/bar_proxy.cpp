/*
 * Holds a strip of the screen for a palette window through the shell's application-bar messages.
 * The window procedure hands messages to HandleMessage; attach and move lead through DockOnEdge,
 * and shell notices through Reposition, to a proposed rectangle, the shell's grant and Publish.
 * Create must come before an attach, since each shell call names the proxy's own window. The edge,
 * the granted rectangle and the registered flag carry over between messages and decide whether the
 * shell is asked again.
 */
#include "tools/handwriting/win32/engine/bar_proxy.h"

#include "common/handle_word.h"

namespace hw {

namespace {

// Serves proxies built with a null shell; static because a proxy keeps only a pointer to its seam.
ovra::ShellSeam g_realShell;

// The palette's thread runs its handler of the notice before the proxy goes on; a palette whose
// application hangs must not stop the recogniser that serves every other palette.
constexpr UINT kNoticeTimeoutMs = 5000;

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Keeps the side on the screen edge and moves the opposite one: edge 3 with bottom 1040 and height
// 200 gives top 840.
void Thicken(RECT* r, int edge, int width, int height) {
  switch (edge) {
    case 0: r->right = r->left + width; break;
    case 1: r->bottom = r->top + height; break;
    case 2: r->left = r->right - width; break;
    case 3: r->top = r->bottom - height; break;
    default: break;
  }
}

}  // namespace

CTegakiBarProxy::CTegakiBarProxy(HINSTANCE instance, HWBARINFO* info, ovra::ShellSeam* shell)
    : instance_(instance), info_(info), shell_(shell ? shell : &g_realShell) {}

CTegakiBarProxy::~CTegakiBarProxy() {
  if (registered_) RemoveBar();
  // Sends WM_DESTROY back into HandleMessage, which clears wnd_; from a destructor that call
  // reaches this class's version, not an override.
  if (wnd_ && IsWindow(wnd_)) DestroyWindow(wnd_);
}

bool CTegakiBarProxy::Create() {
  WNDCLASSW wc{};
  wc.style = CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = TegakiBarProxyWndProc;
  wc.hInstance = instance_;
  wc.lpszClassName = reinterpret_cast<const wchar_t*>(kBarProxyWindowClass);
  RegisterClassW(&wc);  // already registered is fine
  wnd_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                         instance_, this);
  return wnd_ != nullptr;
}

LRESULT CALLBACK TegakiBarProxyWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CTegakiBarProxy* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<CTegakiBarProxy*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CTegakiBarProxy*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages can arrive before WM_NCCREATE has stored the pointer.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  const LRESULT r = self->HandleMessage(hwnd, msg, wp, lp);
  // WM_NCDESTROY still follows, and with the pointer cleared it no longer reaches the object.
  if (msg == WM_DESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return r;
}

LRESULT CTegakiBarProxy::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case TGBM_ATTACH:
      return OnAttach(reinterpret_cast<HWND>(wp), static_cast<int>(lp));
    case TGBM_MOVE:
      return OnMove(reinterpret_cast<HWND>(wp), static_cast<int>(lp));
    case TGBM_DETACH:
      OnDetach(reinterpret_cast<HWND>(wp), static_cast<int>(lp));
      break;
    case TGBM_NOTIFY:
      OnAppBarNotify(static_cast<UINT>(wp), lp);
      break;
    case WM_DESTROY:
      if (hwnd == wnd_) wnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A negative edge stands for the current one. The rectangle goes both ways: the shell's changes to
// it are copied back to the caller.
UINT_PTR CTegakiBarProxy::Shell(DWORD message, int edge, RECT* rect, LPARAM lp) {
  APPBARDATA d{};
  d.cbSize = sizeof d;
  d.hWnd = wnd_;
  d.uCallbackMessage = TGBM_NOTIFY;
  d.uEdge = static_cast<UINT>(edge < 0 ? edge_ : edge);
  if (rect) d.rc = *rect;
  d.lParam = lp;
  const UINT_PTR r = shell_->AppBar(message, &d);
  if (rect) *rect = d.rc;
  return r;
}

LRESULT CTegakiBarProxy::OnAttach(HWND window, int edge) {
  // A handle that names no window would reserve a strip of the screen for nobody.
  if (!window || !IsWindow(window)) return 0;
  if (LiveAttached()) Forget();
  attached_ = window;
  info_->barWindow = ovra::HandleWord(window);
  // Registers once; a later palette takes over the same registration and is only placed.
  if (!registered_) {
    Shell(ABM_NEW, edge, nullptr);
    registered_ = true;
  }
  // Comes last because OnMove refuses a window that is not yet attached and registered.
  OnMove(window, edge);
  return 1;
}

LRESULT CTegakiBarProxy::OnMove(HWND window, int edge) {
  if (!registered_ || !window || window != attached_) return 0;
  // The sizes are read from the shared block on each move, so the palette has to write them before
  // it sends the message.
  barHeight_ = info_->barHeight;
  barWidth_ = info_->barWidth;
  DockOnEdge(edge);
  return 1;
}

void CTegakiBarProxy::DockOnEdge(int edge) {
  if (edge < 0 || edge > 3) return;
  // On an unchanged edge the granted rectangle is kept and only published again.
  if (!registered_ || edge != edge_ || Empty(rect_)) {
    RECT r = ProposeRect(edge);
    edge_ = edge;
    Shell(ABM_SETPOS, edge, &r);
    rect_ = r;
  }
  Publish();
}

// The rectangle is stored before the notice goes out, so the palette's handler already finds the
// new one. While the send waits, messages sent by other threads can enter this object again.
void CTegakiBarProxy::Publish() {
  info_->rect[0] = rect_.left;
  info_->rect[1] = rect_.top;
  info_->rect[2] = rect_.right;
  info_->rect[3] = rect_.bottom;
  if (HWND w = LiveAttached()) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(w, TGBM_ATTACH, 0, edge_, SMTO_NORMAL | SMTO_ABORTIFHUNG, kNoticeTimeoutMs,
                        &ignored);
  }
  Shell(ABM_WINDOWPOSCHANGED, -1, nullptr);
}

RECT CTegakiBarProxy::ProposeRect(int edge) {
  const SIZE screen = shell_->ScreenSize();
  RECT r{};
  if (!shell_->WorkArea(&r)) r = RECT{0, 0, screen.cx, screen.cy};
  // The bar spans the whole screen along its edge.
  if (edge == 0 || edge == 2) {
    r.top = 0;
    r.bottom = screen.cy;
  } else {
    r.left = 0;
    r.right = screen.cx;
  }
  Thicken(&r, edge, barWidth_, barHeight_);
  Shell(ABM_QUERYPOS, edge, &r);
  // The shell may have shifted the side on the edge: if 840 to 1040 comes back with bottom 1000,
  // the top moves to 800 and the height stays 200.
  Thicken(&r, edge, barWidth_, barHeight_);
  return r;
}

void CTegakiBarProxy::RemoveBar() {
  Shell(ABM_REMOVE, -1, nullptr);
  // An empty rectangle makes the next attach ask the shell again, even on the same edge.
  rect_ = RECT{};
  registered_ = false;
  Forget();
}

// Leaves the registration and rectangle alone, so the strip stays reserved for the next palette.
void CTegakiBarProxy::Forget() {
  attached_ = nullptr;
  info_->barWindow = 0;
}

void CTegakiBarProxy::OnDetach(HWND window, int mode) {
  if (mode == static_cast<int>(kDetachRemoveAlways)) {
    RemoveBar();
    return;
  }
  // A late detach from a palette already replaced must not take the bar from its successor.
  if (!window || window != attached_) return;
  if (mode == static_cast<int>(kDetachForget))
    Forget();
  else
    RemoveBar();
}

void CTegakiBarProxy::PlaceZOrder(bool topmost) {
  if (HWND w = LiveAttached())
    SetWindowPos(w, topmost ? HWND_TOPMOST : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CTegakiBarProxy::OnAppBarNotify(UINT code, LPARAM lp) {
  switch (code) {
    case ABN_STATECHANGE: {
      const bool onTop = (Shell(ABM_GETSTATE, -1, nullptr) & ABS_ALWAYSONTOP) != 0;
      PlaceZOrder(onTop);
      break;
    }
    case ABN_POSCHANGED:
      if (registered_) Reposition();
      break;
    // A nonzero lp means a full-screen application opens, zero that it closes.
    case ABN_FULLSCREENAPP: {
      const bool onTop = (Shell(ABM_GETSTATE, -1, nullptr) & ABS_ALWAYSONTOP) != 0;
      if (LiveAttached()) {
        // A full-screen application closing only ever brings the bar back on top.
        if (lp != 0)
          PlaceZOrder(onTop);
        else if (onTop)
          PlaceZOrder(true);
      }
      if (registered_) Reposition();
      break;
    }
    default:
      break;
  }
}

void CTegakiBarProxy::Reposition() {
  if (Empty(rect_)) return;
  const RECT p = ProposeRect(edge_);
  // Only the extent along the edge is renewed. A work area that already leaves out this bar would
  // otherwise push it inward by its own thickness each time.
  if (edge_ == 1 || edge_ == 3) {
    rect_.left = p.left;
    rect_.right = p.right;
  } else {
    rect_.top = p.top;
    rect_.bottom = p.bottom;
  }
  Shell(ABM_SETPOS, -1, &rect_);
  Publish();
}

}  // namespace hw
