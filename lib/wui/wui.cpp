#include "lib/wui/wui.h"

namespace wui {

INT_PTR CWuiDialog::DoModal(HINSTANCE instance, LPCWSTR templateName, HWND owner) {
  modal_ = true;
  return DialogBoxParamW(instance, templateName, owner, &CWuiDialog::Proc,
                         reinterpret_cast<LPARAM>(this));
}

HWND CWuiDialog::Create(HINSTANCE instance, LPCWSTR templateName, HWND owner) {
  modal_ = false;
  return CreateDialogParamW(instance, templateName, owner, &CWuiDialog::Proc,
                            reinterpret_cast<LPARAM>(this));
}

std::wstring CWuiDialog::ItemText(int id) const {
  HWND item = Item(id);
  int n = item ? GetWindowTextLengthW(item) : 0;
  std::wstring text(n + 1, L'\0');
  if (n > 0) n = GetWindowTextW(item, &text[0], n + 1);
  text.resize(n > 0 ? n : 0);
  return text;
}

void CWuiDialog::End(INT_PTR result) {
  if (!hwnd_) return;
  if (modal_)
    EndDialog(hwnd_, result);
  else
    DestroyWindow(hwnd_);
}

INT_PTR CALLBACK CWuiDialog::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CWuiDialog* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CWuiDialog*>(lp);
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<CWuiDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  if (!self) return FALSE;
  INT_PTR result = self->Dispatch(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

INT_PTR CWuiDialog::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND: {
      int id = LOWORD(wp);
      if (OnCommand(id, HIWORD(wp), reinterpret_cast<HWND>(lp))) return TRUE;
      if (id == IDOK || id == IDCANCEL) {
        End(id);
        return TRUE;
      }
      return FALSE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      OnPaint(dc);
      EndPaint(hwnd_, &ps);
      return TRUE;
    }
    default: {
      bool handled = false;
      INT_PTR result = OnMessage(msg, wp, lp, &handled);
      return handled ? result : FALSE;
    }
  }
}

CWuiWindow::~CWuiWindow() { Destroy(); }

HWND CWuiWindow::Create(HINSTANCE instance, LPCWSTR className, UINT classStyle, DWORD exStyle,
                        DWORD style, LPCWSTR title, const RECT& rect, HWND parent,
                        HBRUSH background) {
  WNDCLASSEXW wc{};
  if (!GetClassInfoExW(instance, className, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = &CWuiWindow::Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  }
  return CreateWindowExW(exStyle, className, title, style, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance,
                         this);
}

void CWuiWindow::Destroy() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

LRESULT CWuiWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK CWuiWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CWuiWindow* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<CWuiWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self) self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<CWuiWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = self->OnMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->OnDestroyed();
  }
  return result;
}

void CenterInRect(HWND hwnd, const RECT& area) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = area.left + ((area.right - area.left) - w) / 2;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

}  // namespace wui
