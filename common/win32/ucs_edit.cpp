/*
 * Implements an edit control that keeps its text in UTF-16 and speaks Shift-JIS through the window
 * text messages. UcsEditWndProc makes a CUcsEdit at a window's first message, sends later ones to
 * OnMessage and deletes the object at WM_NCDESTROY. The text, selection, caret and font live in
 * State, which the handlers here drive. Typed keys and characters are handled only in
 * PreTranslateMessage, so the message loop has to call it for typing to work.
 */
#include "common/win32/ucs_edit.h"

#include <cstring>
#include <new>

#include "common/win32/ucs_edit_impl.h"
#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {

namespace {

const char kClassName[] = "UCSEDIT3";

}  // namespace

// --- The window -------------------------------------------------------------------------------

CUcsEdit::CUcsEdit() : s_(new State(this)) { s_->RegisterImeMessages(); }

CUcsEdit::~CUcsEdit() { delete s_; }

CUcsEdit* CUcsEdit::FromHandle(HWND hwnd) {
  // Null also for a window bound to an object of another class, a case UcsEditWndProc tells apart.
  return dynamic_cast<CUcsEdit*>(wui::CWuiWnd::FromHandle(hwnd));
}

// The result is terminated only when room is left: a buffer of 4 gets 4 units of a 6-unit text and
// no zero, while a 2-unit text leaves two zeros.
int CUcsEdit::nGetText(char16_t* buffer, int n) const {
  if (buffer == nullptr || n <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(n) * sizeof(char16_t));
  const int count = std::min(n, s_->Length());
  std::memcpy(buffer, s_->text.data(), static_cast<size_t>(count) * sizeof(char16_t));
  return count;
}

int CUcsEdit::bSetText(const char16_t* text) {
  s_->ReplaceText(text ? std::u16string(text) : std::u16string());
  return 1;
}

// True means the message is used up and must not be dispatched.
bool CUcsEdit::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != hwnd_) return false;
  // The input method's requests carry pointers: a posted one (which any process can put in
  // the queue) is never answered.
  if (s_->IsRequestMessage(msg->message)) return true;
  if (msg->message == WM_KEYDOWN) {
    s_->OnKeyDown(static_cast<UINT>(msg->wParam));
    return false;  // dialog keys (Tab, Enter, Escape) still reach the dialog
  }
  if (msg->message == WM_CHAR) {
    // The class layer's loops take messages in their UTF-16 form.
    s_->OnChar(static_cast<char16_t>(msg->wParam));
    return true;
  }
  return false;
}

LRESULT CUcsEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  State& s = *s_;
  switch (msg) {
    case WM_CREATE: {
      const LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);
      GetClientRect(hwnd_, &s.area);
      s.UpdateLineHeight();
      return r;
    }
    case WM_SIZE:
      s.area.right = LOWORD(lp);
      s.area.bottom = HIWORD(lp);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      s.PaintLine(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the line is painted whole, background included
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wp);
      s.UpdateLineHeight();
      if (LOWORD(lp) != 0) {
        // A copy is needed, as the text is emptied and then set again so that everything derived
        // from it follows the new font.
        const std::u16string keep = s.text;
        s.ReplaceText(std::u16string());
        s.ReplaceText(keep);
        InvalidateRect(hwnd_, nullptr, TRUE);
      } else if (!s.text.empty() && s.BeginDraw(nullptr)) {
        // Without the redraw the widths still follow the new font.
        for (int i = 0; i < s.Length(); ++i) s.widths[i] = static_cast<int16_t>(s.MeasureUnit(s.text[i]));
        s.EndDraw();
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT: {
      const char* p = reinterpret_cast<const char*>(lp);
      s.ReplaceText(p ? State::SjisToUnits(p, std::strlen(p)) : std::u16string());
      return 1;
    }
    case WM_GETTEXT:
      return s.GetSjis(reinterpret_cast<char*>(lp), static_cast<size_t>(wp));
    case WM_GETTEXTLENGTH:
      // Counts Shift-JIS bytes, not units: three two-byte characters give 6.
      return static_cast<LRESULT>(s.Sjis().size());
    case WM_GETDLGCODE:
      // Arrows move the caret; characters are typed (the dialog keeps Tab, Enter and Escape).
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
      s.enabled = wp ? 1 : 0;
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    // The caret must be created before it is placed and shown. The text is selected whole only
    // when focus comes from a sibling control and not by the mouse, as a click sets its own caret
    // position.
    case WM_SETFOCUS: {
      s.Notify(EN_SETFOCUS);
      if (UtTextLibBound()) UtTextLib().syncLayoutCodePage();
      s.TakeContext();
      CreateCaret(hwnd_, nullptr, 2, s.lineHeight);
      s.AfterCaretMove();
      ShowCaret(hwnd_);
      HWND previous = reinterpret_cast<HWND>(wp);
      if (!s.focusByMouse) {
        if (previous != nullptr && previous != hwnd_ && GetParent(previous) == GetParent(hwnd_) &&
            !s.text.empty()) {
          s.SelectAll();
        } else {
          s.Redraw();
        }
      }
      s.GiveFontToContext();
      s.focusByMouse = 0;
      return 0;
    }
    case WM_KILLFOCUS:
      s.Notify(EN_KILLFOCUS);
      s.ReleaseContextOnLoss();
      s.Redraw();
      HideCaret(hwnd_);
      // The caret is shared by the whole message queue, so it is given up along with the focus.
      DestroyCaret();
      return 0;
    case WM_LBUTTONDOWN: {
      // Set before SetFocus, which delivers WM_SETFOCUS before it returns; otherwise the click
      // would select the whole text.
      s.focusByMouse = 1;
      SetFocus(hwnd_);
      SetCapture(hwnd_);
      s.CompleteComposition();
      if (!s.text.empty()) {
        // The old caret is the fixed end of a Shift+click: with the caret at 2, a click at 5
        // selects from 2 to 5.
        const int old = s.caret;
        s.ClearSelection();
        s.caret = s.HitTest(static_cast<short>(LOWORD(lp)));
        if (wp & MK_SHIFT) s.SelectRange(old, s.caret);
        s.Redraw();
        s.AfterCaretMove();
      }
      s.dragging = 1;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging && (wp & MK_LBUTTON) && !s.text.empty()) {
        // The captured mouse can be left of the window: a low word of 0xFFFB must read as -5, not
        // 65531.
        const int next = s.HitTest(static_cast<short>(LOWORD(lp)));
        if (next != s.caret) {
          s.ShiftSelect(s.caret, next);
          s.caret = next;
          s.Redraw();
          s.AfterCaretMove();
        }
      }
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      s.focusByMouse = 0;
      s.dragging = 0;
      return 0;
    case WM_LBUTTONDBLCLK:
      if (!s.text.empty()) {
        // Both ends are sought from the caret, which the first click of the pair has already
        // placed.
        const int from = s.WordLeft(s.caret);
        const int to = s.WordRight(s.caret);
        s.SelectRange(from, to);
        s.caret = to;
        s.Redraw();
        s.AfterCaretMove();
      }
      return 0;
    case WM_RBUTTONDOWN:
      s.CompleteComposition();
      return 0;
    // Returning without the default handling matters: that would send WM_CONTEXTMENU and open the
    // menu a second time.
    case WM_RBUTTONUP: {
      s.focusByMouse = 1;
      SetFocus(hwnd_);
      // When the window already had the focus, no WM_SETFOCUS came to reset the flag.
      s.focusByMouse = 0;
      s.Redraw();
      s.OpenMenu(POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    }
    case WM_CONTEXTMENU: {
      POINT p;
      // -1 means the keyboard asked, so the menu opens in the middle; otherwise the point is in
      // screen coordinates.
      if (lp == -1) {
        RECT r;
        GetClientRect(hwnd_, &r);
        p = {(r.right - r.left) / 2, (r.bottom - r.top) / 2};
      } else {
        p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        ScreenToClient(hwnd_, &p);
      }
      s.focusByMouse = 1;
      SetFocus(hwnd_);
      s.focusByMouse = 0;
      s.Redraw();
      s.OpenMenu(p);
      return 1;
    }
    case WM_COMMAND:
      // Only menu choices pass; control notifications carry a window handle and accelerators a
      // high word of 1.
      if (lp == 0 && HIWORD(wp) == 0) s.OnMenuCommand(LOWORD(wp));
      return 0;
    case EM_LIMITTEXT:
      // A limit of zero or one below the present length is ignored: with 10 units in the control,
      // 5 changes nothing.
      if (wp != 0 && wp <= 0x7FFFFFFE && static_cast<int>(wp) >= s.Length()) {
        s.limit = static_cast<int>(wp);
      }
      return 0;
    case WM_HELP:
      SendMessageA(GetParent(hwnd_), WM_HELP, wp, lp);
      return 0;
    case WM_IME_COMPOSITION:
      if (lp & GCS_RESULTSTR) {
        s.OnResultString();
        // The result has been taken; with its bits left set, the default handling would send it
        // again as WM_IME_CHAR and it would be inserted twice.
        lp &= ~static_cast<LPARAM>(GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE | GCS_RESULTSTR |
                                   GCS_RESULTCLAUSE);
        if (GetFocus() != hwnd_) s.Redraw();
      }
      return DefWindowProcA(hwnd_, msg, wp, lp);
    case WM_IME_CHAR:
      s.ImeChar(wp);
      return 0;
    default:
      break;
  }
  // These requests are recognised by a call, so they cannot be cases of the switch. Sent ones are
  // answered here.
  if (msg == WM_IME_REQUEST || s.IsRequestMessage(msg)) {
    return s.OnRequest(msg, wp, lp);
  }
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK UcsEditWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* edit = CUcsEdit::FromHandle(hwnd);
  if (edit == nullptr) {
    // A window that already belongs to another kind of object keeps it and gets default handling.
    if (wui::CWuiWnd::FromHandle(hwnd) != nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    edit = new (std::nothrow) CUcsEdit();
    // FALSE at WM_NCCREATE makes the window's creation fail.
    if (edit == nullptr) return msg == WM_NCCREATE ? FALSE : DefWindowProcA(hwnd, msg, wp, lp);
    edit->Bind(hwnd);
    edit->s_->hwnd = hwnd;
  }
  // The last message a window gets, so the object is deleted here, after the default handling and
  // once the handle no longer leads to it.
  if (msg == WM_NCDESTROY) {
    const LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
    if (GetCapture() == hwnd) ReleaseCapture();
    edit->Unbind();
    delete edit;
    return r;
  }
  return edit->OnMessage(msg, wp, lp);
}

// Returns 1 also when the class already exists, so repeated calls succeed. CS_DBLCLKS is what
// makes WM_LBUTTONDBLCLK arrive.
int UcsEditRegisterClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_PARENTDC | CS_DBLCLKS;
  wc.lpfnWndProc = UcsEditWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  if (RegisterClassA(&wc) != 0) return 1;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

HMENU UcsEditBuildMenuForTesting(HWND hwnd) {
  CUcsEdit* edit = CUcsEdit::FromHandle(hwnd);
  return edit ? edit->s_->BuildMenu() : nullptr;
}

// The outputs are left untouched when the window is not such a control.
bool UcsEditStateForTesting(HWND hwnd, int* selStart, int* selEnd, int* caret) {
  CUcsEdit* edit = CUcsEdit::FromHandle(hwnd);
  if (edit == nullptr) return false;
  *selStart = edit->s_->selStart;
  *selEnd = edit->s_->selEnd;
  *caret = edit->s_->caret;
  return true;
}

}  // namespace ovra::dicutil
