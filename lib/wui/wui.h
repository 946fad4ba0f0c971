// The team's small window and dialog class layer over plain Win32 (in place of MFC): an object
// bound to its window, with virtual message handlers. Dialogs run from a resource template,
// modally or modeless; windows are created from a class the layer registers once.
//
// The object is found through DWLP_USER (dialogs) or GWLP_USERDATA (windows); the window extra
// bytes stay free for the classes that specify their own.
#pragma once

#include <windows.h>

#include <string>

namespace wui {

class CWuiDialog {
 public:
  CWuiDialog() = default;
  virtual ~CWuiDialog() = default;
  CWuiDialog(const CWuiDialog&) = delete;
  CWuiDialog& operator=(const CWuiDialog&) = delete;

  // Runs the dialog of the template modally; -1 when it cannot be created.
  INT_PTR DoModal(HINSTANCE instance, LPCWSTR templateName, HWND owner);
  // Creates the dialog modeless; null when it cannot be created.
  HWND Create(HINSTANCE instance, LPCWSTR templateName, HWND owner);

  HWND Hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  bool IsChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  void SetChecked(int id, bool on) const { CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED); }
  std::wstring ItemText(int id) const;
  // Ends a modal dialog (or destroys a modeless one) with a result.
  void End(INT_PTR result);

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

  HWND hwnd_ = nullptr;
  bool modal_ = false;
};

class CWuiWindow {
 public:
  CWuiWindow() = default;
  virtual ~CWuiWindow();
  CWuiWindow(const CWuiWindow&) = delete;
  CWuiWindow& operator=(const CWuiWindow&) = delete;

  // Registers the class once per process and name (the arrow cursor, no background brush
  // unless given), then creates the window; null on failure.
  HWND Create(HINSTANCE instance, LPCWSTR className, UINT classStyle, DWORD exStyle, DWORD style,
              LPCWSTR title, const RECT& rect, HWND parent, HBRUSH background = nullptr);
  void Destroy();
  HWND Hwnd() const { return hwnd_; }
  bool IsLive() const { return hwnd_ && IsWindow(hwnd_); }

 protected:
  // The window's messages; the default passes them to DefWindowProcW.
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Called after WM_NCDESTROY, when the window is gone.
  virtual void OnDestroyed() {}

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

// Moves a window to the middle of a rectangle (screen coordinates) without repainting it.
void CenterInRect(HWND hwnd, const RECT& area);

}  // namespace wui
