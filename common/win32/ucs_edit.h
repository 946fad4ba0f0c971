// "UCSEDIT3": the dictionary utility's single-line Unicode edit control. It keeps its text in
// UTF-16 although the program's windows are ANSI windows, draws through the text library
// (ut_text_lib.h) and works with the input method through OVRALIB: result strings, the
// composition window at the caret, switching on and off, reconversion and document feed.
//
// Dialogs place it as a custom control of class "UCSEDIT3". Parents use the standard messages
// (WM_SETTEXT / WM_GETTEXT carry Shift-JIS, EM_LIMITTEXT, WM_SETFONT, WM_ENABLE) and the two text
// functions of CUcsEdit. Keys reach it through the class layer's message pre-translation
// (wui::CWuiWnd::PreTranslateMessage), as queued keyboard messages: a message loop that hosts
// the control must offer them (wui::CWuiDialog's modal loop does).
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"

namespace ovra::dicutil {

// Registers the window class "UCSEDIT3" (an ANSI class: its text messages carry Shift-JIS).
// 1 when registered (or already registered by this module), 0 otherwise.
int UcsEditRegisterClass(HINSTANCE instance);
LRESULT CALLBACK UcsEditWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The object behind a "UCSEDIT3" window: created by the window procedure before the first
// message, deleted after WM_NCDESTROY.
class CUcsEdit : public wui::CWuiWnd {
 public:
  // The control's object, or null when the window is not a live "UCSEDIT3".
  static CUcsEdit* FromHandle(HWND hwnd);

  // Clears the first n units of buffer, copies min(n, length) units; no terminator beyond them.
  int nGetText(char16_t* buffer, int n) const;
  // Replaces the text (control characters dropped, cut at the limit) and notifies EN_CHANGE; 1.
  int bSetText(const char16_t* text);

  bool PreTranslateMessage(MSG* msg) override;

 private:
  friend LRESULT CALLBACK UcsEditWndProc(HWND, UINT, WPARAM, LPARAM);
  friend HMENU UcsEditBuildMenuForTesting(HWND hwnd);
// Tests: the selection (-1, -1 without one) and the caret.
bool UcsEditStateForTesting(HWND hwnd, int* selStart, int* selEnd, int* caret);
  friend bool UcsEditStateForTesting(HWND hwnd, int* selStart, int* selEnd, int* caret);
  CUcsEdit();
  ~CUcsEdit() override;
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

  struct State;
  State* s_;
};

// Tests: the context menu as it would open now (the caller destroys it).
HMENU UcsEditBuildMenuForTesting(HWND hwnd);
// Tests: the selection (-1, -1 without one) and the caret.
bool UcsEditStateForTesting(HWND hwnd, int* selStart, int* selEnd, int* caret);

// Context-menu command identifiers.
enum UcsEditMenu : int {
  kUcsMenuUndo = 100,
  kUcsMenuCut = 101,
  kUcsMenuCopy = 102,
  kUcsMenuPaste = 103,
  kUcsMenuDelete = 104,
  kUcsMenuSelectAll = 105,
  kUcsMenuReconvert = 106,
  kUcsMenuImeOnOff = 107,
};

}  // namespace ovra::dicutil
