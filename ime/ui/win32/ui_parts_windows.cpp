// The composition, candidate, guide, comment and word-delete windows as the UI window sees them
// until those windows are built: the routines keep the UI window's bookkeeping right (windows
// destroyed and forgotten, nothing shown), and the window procedures answer the IME messages
// with 0 as every child window of the module does.
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {
namespace {

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (IsImeMessage(msg)) return 0;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void DestroyAndForget(HWND* hwnd) {
  if (IsLive(*hwnd)) DestroyWindow(*hwnd);
  *hwnd = nullptr;
}

}  // namespace

LRESULT CALLBACK WordDelWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ChildProc(h, m, w, l); }
LRESULT CALLBACK WordDelMenuWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ChildProc(h, m, w, l); }

void OpenWordDeleteWnd(HWND, UIPRIVATE*, LPINPUTCONTEXT) {}

void CloseWordDeleteWnd(HWND ui) {
  HWND wordDel = reinterpret_cast<HWND>(GetWindowLongPtrW(ui, kUiLongWordDelete));
  if (IsLive(wordDel)) DestroyWindow(wordDel);
  SetWindowLongPtrW(ui, kUiLongWordDelete, 0);
}

}  // namespace ovra::ui
