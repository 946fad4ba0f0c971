/*
 * Draws radical images from bitmap sheets and provides two window classes that show a radical in
 * its place within a kanji and let the user move it. A window's first message creates its object;
 * after that, messages go to OnMessage, with the slot class handling a few itself and passing the
 * rest to its base. Dragging and the place menu both end in ChangePosition, which repaints and
 * notifies the parent, while the setters change the view silently. The windows share one sheet
 * cache and one menu-open flag.
 */
#include "tools/charpalette/win32/cp_radical_view.h"

#include <windowsx.h>

#include <map>

#include "tools/charpalette/cp_help_topics.h"
#include "tools/charpalette/cp_radicals.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {
namespace {

std::map<int, HBITMAP>& Sheets() {
  static std::map<int, HBITMAP> sheets;
  return sheets;
}

// Set around TrackPopupMenu, which runs its own message loop, so code called during that loop can
// tell that a menu is up.
bool g_menuOpen = false;

// Loads a sheet on first use and keeps it. A failed load is stored as null too, so it isn't tried
// again until CpFreeRadicalSheets empties the map.
HBITMAP Sheet(int id) {
  auto& sheets = Sheets();
  auto it = sheets.find(id);
  if (it != sheets.end()) return it->second;
  HBITMAP b = static_cast<HBITMAP>(
      LoadImageW(Cp().instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  sheets[id] = b;
  return b;
}

// The index is the place number 0 to 4 that AppendPlaceMenu adds to its first command and
// ChangePosition accepts, so the order must not change.
const wchar_t* const kPlaceNames[5] = {L"上(&U)", L"下(&D)", L"左(&L)", L"右(&R)", L"指定しない(&N)"};

// The object pointer lives in the window's extra bytes. WM_NCDESTROY is the last message: it must
// not create an object, and it clears the pointer before deleting so that nothing can reach the
// freed view.
LRESULT CALLBACK RadicalWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool slot) {
  auto* view = reinterpret_cast<CRadicalView*>(GetWindowLongPtrW(hwnd, 0));
  if (!view && msg != WM_NCDESTROY) {
    view = slot ? new CRadicalSlot(hwnd) : new CRadicalView(hwnd);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(view));
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, 0, 0);
    delete view;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return view->OnMessage(msg, wp, lp);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return RadicalWndProc(hwnd, msg, wp, lp, false);
}
LRESULT CALLBACK SlotProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return RadicalWndProc(hwnd, msg, wp, lp, true);
}

void InvertRect2(HDC dc, const CpBox& b) {
  const RECT r = {b.x, b.y, b.x + b.cx, b.y + b.cy};
  InvertRect(dc, &r);
}

}  // namespace

// A sheet holds 100 cells in rows of ten. For n = 137, i is 36, so the cell is column 6, row 3; in
// a large sheet its corner is at (144, 72). Returns false, with nothing drawn, for n below 1 or a
// sheet that didn't load.
bool CpDrawRadical(HDC dc, int n, bool large, int x, int y, int cx, int cy) {
  if (n < 1) return false;
  HBITMAP sheet = Sheet(CpRadicalBitmapId(n, large));
  if (!sheet) return false;
  const int z = large ? 24 : 16;
  const int i = (n - 1) % 100;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, sheet);
  // Blitting a monochrome bitmap to a colour DC turns 0 bits into the text colour and 1 bits into
  // the background colour, so the image follows the system colours.
  const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF back = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, x, y, cx, cy, mem, (i % 10) * z, (i / 10) * z, z, z, SRCCOPY);
  SetStretchBltMode(dc, mode);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  // The cached sheet must leave the DC before the DC goes: a bitmap can be selected into one DC at
  // a time, and it can't be deleted while selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  return true;
}

void CpFreeRadicalSheets() {
  for (auto& s : Sheets()) {
    if (s.second) DeleteObject(s.second);
  }
  Sheets().clear();
}

// Returns 1 when both classes are available, including when they were registered before, and 0 on
// any other failure.
int CpRegisterRadicalClasses(HINSTANCE instance) {
  const struct {
    const wchar_t* name;
    WNDPROC proc;
  } classes[] = {{L"BSBmpWnd", ViewProc}, {L"BSBmpWnd2", SlotProc}};
  for (const auto& c : classes) {
    WNDCLASSW wc = {};
    // Without CS_DBLCLKS the slot would never get WM_LBUTTONDBLCLK. The redraw styles repaint the
    // whole window on resizing, since the radical's box is computed from the client width.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = sizeof(LONG_PTR);  // the object; pointer-sized in both builds
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = c.name;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  }
  return 1;
}

void CpSetRadicalMenuOpen(bool open) { g_menuOpen = open; }
bool CpIsRadicalMenuOpen() { return g_menuOpen; }

// Returns null for windows of other classes, whose extra bytes would not hold a view pointer.
CRadicalView* CRadicalView::FromWindow(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (lstrcmpW(cls, L"BSBmpWnd") != 0 && lstrcmpW(cls, L"BSBmpWnd2") != 0) return nullptr;
  // The object is made by the first message; make sure one came.
  SendMessageW(hwnd, WM_NULL, 0, 0);
  return reinterpret_cast<CRadicalView*>(GetWindowLongPtrW(hwnd, 0));
}

// Radical 0 means an empty view and forces the place to kPlaceAny, whatever position was passed.
void CRadicalView::SetRadical(int n, int position) {
  const int p = n == 0 ? kPlaceAny : position;
  const bool moved = p != position_;
  radical_ = n;
  position_ = p;
  InvalidateRect(hwnd_, nullptr, moved);
}

// Ignores places outside 0 to 4 and, unlike ChangePosition, doesn't notify the parent.
void CRadicalView::SetPosition(int p) {
  if (p < 0 || p > 4 || p == position_) return;
  position_ = p;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Takes over the content but not the window's own state, such as active_ or a drag in progress.
void CRadicalView::CopyFrom(const CRadicalView& other) {
  name_ = other.name_;
  radical_ = other.radical_;
  position_ = other.position_;
  dragStart_ = other.dragStart_;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CRadicalView::Clear() {
  name_.clear();
  radical_ = 0;
  position_ = kPlaceAny;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CRadicalView::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
}

void CRadicalView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT rc;
  GetClientRect(hwnd_, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
  if (radical_ > 0) {
    const CpBox b = CpRadicalBox(rc.right, imageSize_, position_);
    RECT box = {b.x, b.y, b.x + b.cx, b.y + b.cy};
    FillRect(dc, &box, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    // The image at its own size in the middle of the box, smaller when the box is.
    int side = imageSize_;
    // The 4 leaves two pixels on each side for the sunken edge. With a 24 by 40 box and an image
    // size of 24, room is 20, so the image shrinks to 20 and sits 2 from the left and 10 from the
    // top.
    const int room = (b.cx < b.cy ? b.cx : b.cy) - 4;
    if (room < side) side = room;
    if (side > 0) {
      CpDrawRadical(dc, radical_, large_, b.x + (b.cx - side) / 2, b.y + (b.cy - side) / 2, side, side);
    }
  }
  DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
  RECT inner = rc;
  InflateRect(&inner, -2, -2);
  // Focus wins over active_: a two-pixel highlight frame replaces the one-pixel frame of an active
  // view.
  if (GetFocus() == hwnd_) {
    HBRUSH hl = GetSysColorBrush(COLOR_HIGHLIGHT);
    FrameRect(dc, &inner, hl);
    InflateRect(&inner, -1, -1);
    FrameRect(dc, &inner, hl);
  } else if (active_) {
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  EndPaint(hwnd_, &ps);
}

// Inverts the box of a place straight on the window. A second call with the same place restores
// the pixels, so calls must come in pairs; -1 means no feedback is showing.
void CRadicalView::DrawFeedback(int place) {
  if (place < 0) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  HDC dc = GetDC(hwnd_);
  InvertRect2(dc, CpRadicalBox(rc.right, imageSize_, place));
  ReleaseDC(hwnd_, dc);
}

// The path for changes made by the user. The notification is posted, so the parent handles it
// after the current mouse or menu handling has returned. An unchanged place, such as a drag
// brought back to its start, sends nothing.
void CRadicalView::ChangePosition(int p) {
  if (p == position_ || p < 0 || p > 4) return;
  position_ = p;
  InvalidateRect(hwnd_, nullptr, TRUE);
  PostMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kRadicalViewPlaceChanged),
               LPARAM(hwnd_));
}

// Once attached, the submenu belongs to menu, and the caller's DestroyMenu frees it as well.
void CRadicalView::AppendPlaceMenu(HMENU menu, int firstCommand) {
  HMENU places = CreatePopupMenu();
  for (int p = 0; p < 5; ++p) {
    AppendMenuW(places, MF_STRING | (p == position_ ? MF_CHECKED : 0), UINT_PTR(firstCommand + p), kPlaceNames[p]);
  }
  AppendMenuW(menu, MF_POPUP | (radical_ > 0 ? 0 : MF_GRAYED), UINT_PTR(places), L"位置(&P)");
}

void CRadicalView::OnContextMenu(int x, int y) {
  HMENU menu = CreatePopupMenu();
  AppendPlaceMenu(menu, 0);
  AppendMenuW(menu, MF_STRING, 33000, L"ヘルプ(&W)");
  CpSetRadicalMenuOpen(true);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
  CpSetRadicalMenuOpen(false);
  DestroyMenu(menu);
}

bool CRadicalView::OnMenuCommand(int id) {
  if (id >= 0 && id <= 4) {
    ChangePosition(id);
    return true;
  }
  if (id == 33000) {
    CpShowHelp(hwnd_, CpHelpTopicOfControl(GetDlgCtrlID(hwnd_)));
    return true;
  }
  return false;
}

LRESULT CRadicalView::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills everything
    case WM_SETFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);
      SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kRadicalViewFocused),
                   LPARAM(hwnd_));
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    // A press merely arms a drag, and not at all in an empty view. The drag starts once the mouse
    // has moved at least 3 pixels on either axis, so a plain click just sets the focus.
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd_);
      pressPoint_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(hwnd_, &pressPoint_);
      pressPending_ = radical_ > 0;
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (pressPending_ && (wp & MK_LBUTTON)) {
        POINT screen = pt;
        ClientToScreen(hwnd_, &screen);
        if (abs(screen.x - pressPoint_.x) > 2 || abs(screen.y - pressPoint_.y) > 2) {
          pressPending_ = false;
          SetCapture(hwnd_);
          dragStart_ = pressPoint_;
          ScreenToClient(hwnd_, &dragStart_);
          dragPlace_ = position_;
          DrawFeedback(dragPlace_);
        }
      }
      if (GetCapture() == hwnd_ && dragPlace_ >= 0) {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        // position_ stays unchanged until the button is released, so each move is measured from
        // the press point and the original place, not from the last feedback.
        const int place = CpDragPlace(pt.x - dragStart_.x, pt.y - dragStart_.y,
                                      CpRadicalUnit(rc.right, imageSize_), position_);
        if (place != dragPlace_) {
          DrawFeedback(dragPlace_);
          DrawFeedback(place);
          dragPlace_ = place;
        }
      }
      return 0;
    }
    case WM_LBUTTONUP:
      pressPending_ = false;
      if (GetCapture() == hwnd_) {
        // dragPlace_ must be -1 before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that
        // handler would otherwise invert the box again and leave it on screen.
        const int place = dragPlace_;
        DrawFeedback(dragPlace_);
        dragPlace_ = -1;
        ReleaseCapture();
        ChangePosition(place);
      }
      return 0;
    // Losing the capture in mid-drag cancels it: the feedback is removed and the place stays as it
    // was.
    case WM_CAPTURECHANGED:
      if (dragPlace_ >= 0) {
        DrawFeedback(dragPlace_);
        dragPlace_ = -1;
      }
      return 0;
    case WM_CONTEXTMENU: {
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      // Coordinates of -1, -1 mean the menu was opened from the keyboard; it then appears at the
      // mouse pointer.
      if (x == -1 && y == -1) {
        POINT pt;
        GetCursorPos(&pt);
        x = pt.x;
        y = pt.y;
      }
      OnContextMenu(x, y);
      return 0;
    }
    case WM_COMMAND:
      // A zero lp marks a menu command; controls pass their window handle there.
      if (lp == 0 && OnMenuCommand(LOWORD(wp))) return 0;
      break;
    case WM_HELP:
      CpShowHelp(hwnd_, CpHelpTopicOfControl(GetDlgCtrlID(hwnd_)));
      return TRUE;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CRadicalSlot::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
      // The slot doesn't clear itself; it passes the request on and leaves the deletion to the
      // parent.
      if (wp == VK_DELETE) {
        SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kRadicalViewDelete),
                     LPARAM(hwnd_));
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      // A double click asks for the radical dialog, as the page's "設定" button does.
      SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(1403, BN_CLICKED),
                   LPARAM(GetDlgItem(GetParent(hwnd_), 1403)));
      return 0;
  }
  return CRadicalView::OnMessage(msg, wp, lp);
}

void CRadicalSlot::OnContextMenu(int x, int y) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (IsWindowEnabled(hwnd_) ? 0 : MF_GRAYED), 1403, L"部首設定(&B)...");
  AppendPlaceMenu(menu, 1424);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 33000, L"ヘルプ(&W)");
  CpSetRadicalMenuOpen(true);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
  CpSetRadicalMenuOpen(false);
  DestroyMenu(menu);
}

// Maps this menu's place commands back to places, so 1426 becomes 2 (left). Of the base class's
// commands just help is let through, so ids 0 to 4 don't move the radical here.
bool CRadicalSlot::OnMenuCommand(int id) {
  if (id == 1403) {
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(1403, BN_CLICKED), LPARAM(GetDlgItem(GetParent(hwnd_), 1403)));
    return true;
  }
  if (id >= 1424 && id <= 1428) {
    ChangePosition(id - 1424);
    return true;
  }
  return id == 33000 && CRadicalView::OnMenuCommand(id);
}

}  // namespace ovra::cp
