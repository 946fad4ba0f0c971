// The team's small window and dialog class layer over plain Win32 (in place of MFC): an object
// bound to its window, with virtual message handlers. Dialogs run from a resource template,
// modally (in a loop of the layer's own) or modeless, as pages inside another dialog; windows
// are created from a class the layer registers once; controls of a template are subclassed by
// objects that receive their own messages and the ones their parent reflects to them.
//
// Every object is found from its handle through one process-wide map (CWuiWnd::FromHandle);
// the window's user data and extra bytes stay free for the classes that specify their own.
#pragma once

#include <windows.h>

#include <string>

namespace wui {

// What dialogs, windows and subclassed controls share: the handle, the map entry, the hook
// of the modal loop and the messages a parent reflects.
class CWuiWnd {
 public:
  CWuiWnd() = default;
  virtual ~CWuiWnd();
  CWuiWnd(const CWuiWnd&) = delete;
  CWuiWnd& operator=(const CWuiWnd&) = delete;

  HWND Hwnd() const { return hwnd_; }
  // The object bound to a window, or null.
  static CWuiWnd* FromHandle(HWND hwnd);

  // Offered every message of the layer's modal loops before the dialog manager, from the
  // message's target up through its parents; true consumes the message (nobody else sees it).
  virtual bool PreTranslateMessage(MSG* msg) { return false; }
  // A notification the parent reflects to this child: WM_DRAWITEM, WM_MEASUREITEM, WM_NOTIFY,
  // WM_CTLCOLOR* and control notifications (WM_COMMAND). Set *handled to answer it here; the
  // parent's own handling is then skipped.
  virtual LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) { return 0; }

  // The child a notification message of a parent concerns, or null (also for menus).
  static HWND ReflectTarget(HWND parent, UINT msg, WPARAM wp, LPARAM lp);
  // Offers a parent's notification to the child's object; true when the child handled it.
  static bool Reflect(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

 protected:
  void Bind(HWND hwnd);
  void Unbind();

  HWND hwnd_ = nullptr;
};

class CWuiDialog : public CWuiWnd {
 public:
  CWuiDialog() = default;
  ~CWuiDialog() override;

  // Runs the dialog of the template modally; -1 when it cannot be created. The owner is
  // disabled while it runs and enabled again before the dialog goes, as with DialogBox.
  INT_PTR DoModal(HINSTANCE instance, LPCWSTR templateName, HWND owner);
  // Creates the dialog modeless (a page when the template is a child); null on failure.
  HWND Create(HINSTANCE instance, LPCWSTR templateName, HWND owner);

  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  bool IsChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  void SetChecked(int id, bool on) const { CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED); }
  std::wstring ItemText(int id) const;
  // Ends a modal dialog (or destroys a modeless one) with a result.
  void End(INT_PTR result);
  bool IsModal() const { return modal_; }
  // An accelerator table the modal loop translates against this dialog before anything else
  // sees a message (the table stays the caller's).
  void SetAccelerators(HACCEL table) { accel_ = table; }

 protected:
  // Return TRUE to let the system set the focus, FALSE when the handler set it.
  virtual BOOL OnInitDialog() { return TRUE; }
  // Return true when handled; IDOK and IDCANCEL end the dialog when not handled.
  virtual bool OnCommand(int id, int code, HWND control) { return false; }
  // Painting after the controls (the DC of BeginPaint).
  virtual void OnPaint(HDC dc) {}
  // Any other message: set *handled to keep it from the default handling.
  virtual INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) { return 0; }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR RunModalLoop(HWND h);
  void EnableOwner();

  bool modal_ = false;
  HACCEL accel_ = nullptr;
  HWND modalOwner_ = nullptr;  // disabled by DoModal, enabled again when the dialog ends
  bool ending_ = false;
  INT_PTR result_ = 0;
};

class CWuiWindow : public CWuiWnd {
 public:
  CWuiWindow() = default;
  ~CWuiWindow() override;

  // Registers the class once per process and name (the arrow cursor, no background brush
  // unless given), then creates the window; null on failure.
  HWND Create(HINSTANCE instance, LPCWSTR className, UINT classStyle, DWORD exStyle, DWORD style,
              LPCWSTR title, const RECT& rect, HWND parent, HBRUSH background = nullptr);
  void Destroy();
  bool IsLive() const { return hwnd_ && IsWindow(hwnd_); }

 protected:
  // The window's messages; the default reflects notifications to children that have objects
  // and passes the rest to DefWindowProcW.
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Called after WM_NCDESTROY, when the window is gone.
  virtual void OnDestroyed() {}

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

// A control of a template (or any window) taken over by an object: its messages reach
// OnMessage first; Default passes the current one on to the control's own procedure.
class CWuiControl : public CWuiWnd {
 public:
  CWuiControl() = default;
  ~CWuiControl() override;

  // Replaces the window's procedure; false when the window is missing or already has an object.
  bool Subclass(HWND hwnd);
  bool SubclassDlgItem(int id, HWND dialog) { return Subclass(GetDlgItem(dialog, id)); }
  // Gives the window its own procedure back (also done when the window is destroyed).
  void Unsubclass();
  // Uses a window through the wrapper's calls without taking its messages (no map entry).
  void Attach(HWND hwnd) { if (!subclassed_) hwnd_ = hwnd; }

  LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return SendMessageW(hwnd_, msg, wp, lp); }
  int Id() const { return GetDlgCtrlID(hwnd_); }

 protected:
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  WNDPROC oldProc_ = nullptr;
  bool subclassed_ = false;
};

// Moves a window to the middle of a rectangle (screen coordinates) without repainting it.
void CenterInRect(HWND hwnd, const RECT& area);

// Loads string `id` of a module (at most 255 characters) and shows it in a message box; the
// button pressed.
int MessageBoxRes(HINSTANCE instance, HWND owner, UINT id, LPCWSTR caption, UINT style);

// A library loaded for one call and freed with the holder: nothing stays loaded after it.
class CWuiLibrary {
 public:
  CWuiLibrary() = default;
  // A full path is loaded with its own folder searched for its dependencies.
  explicit CWuiLibrary(const std::wstring& path) { Load(path); }
  ~CWuiLibrary() { Free(); }
  CWuiLibrary(const CWuiLibrary&) = delete;
  CWuiLibrary& operator=(const CWuiLibrary&) = delete;
  CWuiLibrary(CWuiLibrary&& other) noexcept : module_(other.module_) { other.module_ = nullptr; }
  CWuiLibrary& operator=(CWuiLibrary&& other) noexcept;

  bool Load(const std::wstring& path);
  void Free();
  HMODULE Module() const { return module_; }
  explicit operator bool() const { return module_ != nullptr; }
  // An entry by name, cast to the caller's function type; null when missing.
  template <typename F>
  F Proc(const char* name) const {
    return module_ ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                   : nullptr;
  }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace wui
