/*
 * Ties window handles to C++ objects and runs their messages. The window procedures find their
 * object, offer a parent's notifications to the child's object first, and then call the virtual
 * handlers. Objects enter a shared, locked map when their window is created or subclassed and
 * leave it at WM_NCDESTROY or in their destructor, whichever comes first. Modal dialogs run a
 * message loop of their own, which walks the same map to offer each message before the dialog
 * manager sees it. A small library holder and two helpers complete the layer.
 */
#include "lib/wui/wui.h"

#include <mutex>
#include <unordered_map>

namespace wui {

namespace {

// Handle → object, for every dialog, window and subclassed control of the process. Windows
// belong to threads, but more than one thread may run windows, so the map is locked.
std::mutex& MapLock() {
  // A function-local static is built at its first use, so objects created during static
  // initialisation find the lock ready. The map is made the same way.
  static std::mutex lock;
  return lock;
}
std::unordered_map<HWND, CWuiWnd*>& Map() {
  static std::unordered_map<HWND, CWuiWnd*> map;
  return map;
}

bool IsChildWindow(HWND h) { return (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) != 0; }

// The layer's modal loops offer each message to the objects from its target up to the
// top-level window; the first that consumes it ends the walk.
bool OfferPreTranslate(MSG* msg) {
  // A message posted to the thread has no window, so the walk doesn't start and the message stays
  // unconsumed.
  for (HWND h = msg->hwnd; h != nullptr;) {
    if (CWuiWnd* obj = CWuiWnd::FromHandle(h)) {
      if (obj->PreTranslateMessage(msg)) return true;
    }
    // For a popup, GetParent gives the owner. Without this test a key in a nested dialog would
    // also be offered to the dialog that owns it.
    if (!IsChildWindow(h)) break;
    h = GetParent(h);
  }
  return false;
}

}  // namespace

// CWuiWnd -------------------------------------------------------------------------------------

CWuiWnd::~CWuiWnd() { Unbind(); }

CWuiWnd* CWuiWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // The lock covers the lookup only, not the life of the object found. The caller must be sure
  // that the object isn't destroyed meanwhile on another thread.
  std::lock_guard<std::mutex> guard(MapLock());
  auto it = Map().find(hwnd);
  return it == Map().end() ? nullptr : it->second;
}

void CWuiWnd::Bind(HWND hwnd) {
  hwnd_ = hwnd;
  if (!hwnd) return;
  std::lock_guard<std::mutex> guard(MapLock());
  Map()[hwnd] = this;
}

void CWuiWnd::Unbind() {
  if (hwnd_) {
    std::lock_guard<std::mutex> guard(MapLock());
    auto it = Map().find(hwnd_);
    // An attached control holds a handle without an entry of its own. The comparison keeps it from
    // removing the entry of another object bound to the same window.
    if (it != Map().end() && it->second == this) Map().erase(it);
  }
  hwnd_ = nullptr;
}

HWND CWuiWnd::ReflectTarget(HWND parent, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      return d && d->CtlType != ODT_MENU ? d->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(lp);
      // WM_MEASUREITEM carries only the control's id, so the window is looked up among the
      // parent's children. For a menu there is no child to find.
      return m && m->CtlType != ODT_MENU ? GetDlgItem(parent, static_cast<int>(m->CtlID)) : nullptr;
    }
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<const NMHDR*>(lp);
      return n ? n->hwndFrom : nullptr;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // These carry the control in lp. It is 0 for menu and accelerator commands and for the
      // window's own scroll bars, which therefore stay with the parent.
      return reinterpret_cast<HWND>(lp);
    default:
      if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return reinterpret_cast<HWND>(lp);
      return nullptr;
  }
}

bool CWuiWnd::Reflect(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  HWND child = ReflectTarget(parent, msg, wp, lp);
  // WM_CTLCOLORDLG names the dialog itself. Without the second test a dialog would reflect the
  // message to its own object.
  if (!child || child == parent) return false;
  CWuiWnd* obj = FromHandle(child);
  if (!obj) return false;
  bool handled = false;
  LRESULT r = obj->OnReflect(msg, wp, lp, &handled);
  if (handled && result) *result = r;
  return handled;
}

// CWuiDialog ----------------------------------------------------------------------------------

CWuiDialog::~CWuiDialog() {
  // A window that outlives its object would reach freed memory; it goes first, unbound, so
  // its last messages find no object.
  HWND h = hwnd_;
  // Unbind clears hwnd_, hence the copy above. Clearing the user data as well makes Proc answer
  // FALSE to the messages that DestroyWindow still sends.
  Unbind();
  if (h && IsWindow(h)) {
    SetWindowLongPtrW(h, DWLP_USER, 0);
    DestroyWindow(h);
  }
}

INT_PTR CWuiDialog::DoModal(HINSTANCE instance, LPCWSTR templateName, HWND owner) {
  // The state is set before the window exists because OnInitDialog may already call End. The loop
  // then doesn't run, the dialog isn't shown, and that result is returned.
  modal_ = true;
  ending_ = false;
  result_ = IDCANCEL;
  // As with DialogBox, a child owner stands for its top-level window.
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND h = CreateDialogParamW(instance, templateName, top, &CWuiDialog::Proc,
                              reinterpret_cast<LPARAM>(this));
  if (!h) {
    modal_ = false;
    return -1;
  }
  // An owner that is already disabled is left alone and not remembered, so this dialog doesn't
  // enable a window that someone else disabled.
  if (top && IsWindowEnabled(top)) {
    modalOwner_ = top;
    EnableWindow(top, FALSE);
  }
  return RunModalLoop(h);
}

INT_PTR CWuiDialog::RunModalLoop(HWND h) {
  if (!ending_ && !IsWindowVisible(h)) {
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
  }
  MSG msg;
  while (!ending_ && IsWindow(h)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The thread is quitting: the message goes back for the outer loop; the dialog ends as
      // cancelled.
      PostQuitMessage(static_cast<int>(msg.wParam));
      result_ = IDCANCEL;
      break;
    }
    if (got == -1) break;
    // The order decides who gets a key: accelerators first, then the objects, then the dialog
    // manager, and last normal dispatch. Each step that takes the message ends its handling.
    if (accel_ && TranslateAcceleratorW(h, accel_, &msg)) continue;
    if (OfferPreTranslate(&msg)) continue;
    if (IsWindow(h) && IsDialogMessageW(h, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  const INT_PTR result = result_;
  // End has usually done this already, and then it does nothing. It is needed when the loop stops
  // without End, as on WM_QUIT, and when End ran before DoModal had disabled the owner.
  EnableOwner();
  if (IsWindow(h)) DestroyWindow(h);
  modal_ = false;
  ending_ = false;
  return result;
}

void CWuiDialog::EnableOwner() {
  if (modalOwner_) {
    // Enabled before the dialog goes, so that the system activates the owner again.
    EnableWindow(modalOwner_, TRUE);
    modalOwner_ = nullptr;
  }
}

HWND CWuiDialog::Create(HINSTANCE instance, LPCWSTR templateName, HWND owner) {
  modal_ = false;
  return CreateDialogParamW(instance, templateName, owner, &CWuiDialog::Proc,
                            reinterpret_cast<LPARAM>(this));
}

std::wstring CWuiDialog::ItemText(int id) const {
  HWND item = Item(id);
  int n = item ? GetWindowTextLengthW(item) : 0;
  // The extra character is room for the terminator: a text of 3 characters gets a buffer of 4 and
  // is cut back to the 3 reported as copied. A missing item gives an empty string.
  std::wstring text(n + 1, L'\0');
  if (n > 0) n = GetWindowTextW(item, &text[0], n + 1);
  text.resize(n > 0 ? n : 0);
  return text;
}

// For a modal dialog the first result stands and later calls are ignored. The window is only
// hidden here and destroyed by the loop, so the calling handler can still use it; a modeless
// window is gone when this returns.
void CWuiDialog::End(INT_PTR result) {
  if (!hwnd_) return;
  if (modal_) {
    if (ending_) return;
    ending_ = true;
    result_ = result;
    EnableOwner();
    ShowWindow(hwnd_, SW_HIDE);
    // Wakes the loop when the end came from outside a message of this thread's queue.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
  } else {
    DestroyWindow(hwnd_);
  }
}

INT_PTR CALLBACK CWuiDialog::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CWuiDialog* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CWuiDialog*>(lp);
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    if (self) self->Bind(hwnd);
  } else {
    self = reinterpret_cast<CWuiDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is known yet.
  // They get the default handling.
  if (!self) return FALSE;
  INT_PTR result = self->Dispatch(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->Unbind();
  }
  return result;
}

INT_PTR CWuiDialog::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT reflected = 0;
  if (Reflect(hwnd_, msg, wp, lp, &reflected)) {
    // A dialog procedure returns the brush of a colour message directly, while the result of
    // WM_NOTIFY must be stored in DWLP_MSGRESULT and TRUE returned.
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return reflected;
    if (msg == WM_NOTIFY) SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, reflected);
    return TRUE;
  }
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

// CWuiWindow ----------------------------------------------------------------------------------

CWuiWindow::~CWuiWindow() { Destroy(); }

HWND CWuiWindow::Create(HINSTANCE instance, LPCWSTR className, UINT classStyle, DWORD exStyle,
                        DWORD style, LPCWSTR title, const RECT& rect, HWND parent,
                        HBRUSH background) {
  WNDCLASSEXW wc{};
  // A class found under this name is used as it stands, so classStyle and background take effect
  // only when the class is first registered.
  if (!GetClassInfoExW(instance, className, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = &CWuiWindow::Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    // Another thread may register the class between the lookup and this call; that counts as
    // success.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  }
  return CreateWindowExW(exStyle, className, title, style, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance,
                         this);
}

// When the destructor calls this, the derived part is already gone, so overrides of OnMessage and
// OnDestroyed no longer run. A class that needs them at the end must call Destroy earlier.
void CWuiWindow::Destroy() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  Unbind();
}

LRESULT CWuiWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK CWuiWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The object comes from the creation parameter and is bound here, so WM_CREATE already reaches
  // OnMessage. Anything earlier goes to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<CWuiWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (self) self->Bind(hwnd);
  }
  auto* self = static_cast<CWuiWindow*>(FromHandle(hwnd));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  if (Reflect(hwnd, msg, wp, lp, &result)) return result;
  result = self->OnMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    self->Unbind();
    self->OnDestroyed();
  }
  return result;
}

// CWuiControl ---------------------------------------------------------------------------------

CWuiControl::~CWuiControl() { Unsubclass(); }

bool CWuiControl::Subclass(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd) || subclassed_ || FromHandle(hwnd)) return false;
  // Bound before the procedure is swapped, so that the first message to reach Proc finds its
  // object.
  Bind(hwnd);
  oldProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWuiControl::Proc)));
  if (!oldProc_) {
    Unbind();
    return false;
  }
  subclassed_ = true;
  return true;
}

void CWuiControl::Unsubclass() {
  if (subclassed_ && hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
  }
  subclassed_ = false;
  Unbind();
}

LRESULT CWuiControl::Default(UINT msg, WPARAM wp, LPARAM lp) {
  // A control that is merely attached has no saved procedure, hence the fallback.
  return oldProc_ ? CallWindowProcW(oldProc_, hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK CWuiControl::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<CWuiControl*>(FromHandle(hwnd));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The control's own procedure gets its last message; the object lets go of the window.
    WNDPROC old = self->oldProc_;
    self->Unsubclass();
    // The object's hwnd_ is null after Unsubclass, so the call uses the saved procedure and the
    // handle passed in, not Default.
    return CallWindowProcW(old, hwnd, msg, wp, lp);
  }
  return self->OnMessage(msg, wp, lp);
}

// Helpers -------------------------------------------------------------------------------------

void CenterInRect(HWND hwnd, const RECT& area) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  // In an area from 0 to 800, a window 300 wide goes to x = 250. One 900 wide goes to -50 and
  // sticks out equally on both sides.
  int x = area.left + ((area.right - area.left) - w) / 2;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

int MessageBoxRes(HINSTANCE instance, HWND owner, UINT id, LPCWSTR caption, UINT style) {
  wchar_t text[256] = {};
  // If the string can't be loaded, the zeroed buffer stays empty and the box appears without text.
  LoadStringW(instance, id, text, 256);
  return MessageBoxW(owner, text, caption, style);
}

CWuiLibrary& CWuiLibrary::operator=(CWuiLibrary&& other) noexcept {
  // Assigning a holder to itself would otherwise free the library and lose the handle.
  if (this != &other) {
    Free();
    module_ = other.module_;
    other.module_ = nullptr;
  }
  return *this;
}

bool CWuiLibrary::Load(const std::wstring& path) {
  // The library held before is released first, so a failed load leaves the holder empty.
  Free();
  const bool full = path.find(L'\\') != std::wstring::npos || path.find(L'/') != std::wstring::npos;
  module_ = LoadLibraryExW(path.c_str(), nullptr, full ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  return module_ != nullptr;
}

void CWuiLibrary::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

}  // namespace wui
