// The comment window (class "OVRA13Comment"): the engine's comments on clauses of the
// composition, listed clause by clause under a caption strip with a pin and a close button,
// with scroll bars when they do not fit. A disabled pop-up that never takes the focus: it moves
// and resizes itself with its own tracking. Unpinned it follows the lower-left corner of the
// application window; pinned, its place, size and pin survive in the settings block.
#include <algorithm>
#include <memory>
#include <vector>

#include "common/imc_blocks.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/comment_layout.h"
#include "ime/ui/comp_layout.h"
#include "ime/ui/ui_blocks.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_rects.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"
#include "ime/ui/win32/ui_wnd_util.h"
#include "ime/ui/win32/yourei_wnd.h"

namespace ovra::ui {
namespace {

// The window keeps no copy of the notes: painting locks the input context of the owner UI window,
// reads the composition and guide-line blocks, lays the notes out off screen and copies the
// visible part. A changed content size then drives the scroll layout, the two bar windows and a
// new window height, which is applied once painting has ended. Geometry, scroll offsets, tracking
// and tip live in one process-wide state, while the drag mode, pressed button and last known place
// and size sit in window longs. The mouse first arrives through WM_SETCURSOR, and a press captures
// it for the moves and the release that follow. Unpinned, the window compares its anchor rectangle
// with the last one used and posts itself a move when that has changed.
constexpr wchar_t kCommentClass[] = L"OVRA13Comment";
// Window longs (8 is the owner UI window).
constexpr int kLongDrag = WndLong(3);     // 0 none, 1 moving, 0x4000 + frame part resizing
// Origin and size are in screen pixels of the whole window, frame included, and DestroyCommentWnd
// saves the settings from them.
constexpr int kLongLeft = WndLong(4);     // window origin, kept on WM_MOVE
constexpr int kLongTop = WndLong(5);
constexpr int kLongWidth = WndLong(6);    // window size, kept on WM_SIZE
constexpr int kLongHeight = WndLong(7);
constexpr int kLongPressed = WndLong(8);  // caption button pressed: 0 none, 2 close, 3 pin
// The top travels in this long because the message words are taken: wParam carries the left,
// lParam the width and height.
constexpr int kLongMoveTop = WndLong(9);  // top of a posted move (1265)

constexpr UINT kMsgCommentMove = 1265;
constexpr UINT kMsgCommentMenu = 1266;
constexpr UINT_PTR kCommentFollowTimer = 5;
constexpr int kCommentDragMove = 1;
// The frame part is added to this base, so 0x4007 is a resize by part 7. Tests use "greater than"
// the base, which keeps resizes apart from 0 and from the move value 1.
constexpr int kCommentDragResize = 0x4000;
constexpr int kPinTip = 257;

// Process-wide: one comment window is in use at a time.
struct CommentState {
  // Height of the caption strip; it is set again from SmallCaptionHeight at each creation, before
  // any size or rectangle is derived from it.
  int hc = 15;
  RECT caption{}, pin{}, close{}, drag{};
  // Holds the scroll offsets as well as the layout: LayOutScroll feeds the old offsets back in,
  // and OnScroll changes them in place.
  CommentScrollLayout scroll;
  int contentWidth = 0, contentHeight = 0;
  CScrollWnd* vBar = nullptr;
  CScrollWnd* hBar = nullptr;
  // While dragging, the screen rectangle at which the tracking frame is currently drawn. It must
  // not change between drawing and erasing, or inverted bars stay on the display.
  RECT track{};
  // For a move, the cursor's distance from the window origin; for a resize, its distance from the
  // dragged edges. Cursor minus grab gives the new position.
  POINT grab{};
  RECT lastAnchor{kUnplaced, kUnplaced, kUnplaced, kUnplaced};  // what the window was placed beside
  CBarTip* tip = nullptr;
  // Id of the tip now shown, or -1 for none; it keeps repeated hover messages from showing the
  // same tip again.
  int tipShown = -1;
  int chosenHeight = 0;  // the height given at creation or by the user's resize
  int fitHeight = 0;     // the height the notes ask for, applied after the paint (0 none)
};
// Outlives the window, so CreateCommentWindow resets the content size, scroll layout, bars and
// heights before it uses them.
CommentState g_c;

// The tracking frame of a move or resize: four bars of the dialog-frame thickness inverted with
// the light-gray brush on the whole display; drawing it twice erases it.
void DrawTrackFrame(const RECT& r) {
  HDC dc = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
  int w = r.right - r.left, h = r.bottom - r.top;
  PatBlt(dc, r.left, r.top, w, fy, PATINVERT);
  PatBlt(dc, r.left, r.bottom - fy, w, fy, PATINVERT);
  // The side bars start below the top bar and end above the bottom one. Overlapping corners would
  // be inverted twice and so vanish from the frame.
  PatBlt(dc, r.left, r.top + fy, fx, h - 2 * fy, PATINVERT);
  PatBlt(dc, r.right - fx, r.top + fy, fx, h - 2 * fy, PATINVERT);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// At least 1, because the font height, default size, minimum size and scroll step are built on it.
int LineHeight() { return std::max(UiState().fixedFontHeight, 1); }

// The pin is a field of the settings block, not of the window, so it is already in force when a
// window is created.
bool CommentPinned() { return Sb().commentWnd.fixed != 0; }

void CommentHideTip() {
  if (g_c.tip) g_c.tip->Hide();
  g_c.tipShown = -1;
}

RECT ClientOnScreen(HWND w) {
  RECT c{};
  GetClientRect(w, &c);
  // The two corners are mapped as two points, which turns the client rectangle into screen
  // coordinates in one call.
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&c), 2);
  return c;
}

RECT ToScreen(HWND w, const PopRect& r) {
  RECT s{r.left, r.top, r.right, r.bottom};
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&s), 2);
  return s;
}

PopRect P(const RECT& r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

// Smallest size of the whole window. With scroll bar metrics of 17, dialog frames of 3, a line of
// 16 and a strip of 15, the width is 17 + 2 * (17 + 3 + 16) = 89 and the height 17 + 15 + 17 + 6 +
// 4 = 59.
SIZE MinSize() {
  int h = LineHeight();
  return {GetSystemMetrics(SM_CXVSCROLL) + 2 * (GetSystemMetrics(SM_CYHSCROLL) + GetSystemMetrics(SM_CXDLGFRAME) + h),
          GetSystemMetrics(SM_CXVSCROLL) + g_c.hc + GetSystemMetrics(SM_CYHSCROLL) +
              2 * GetSystemMetrics(SM_CYDLGFRAME) + 4};
}

// --- Content -------------------------------------------------------------------------------------

struct Content {
  std::vector<CommentClause> clauses;
  CommentMarks marks;
};

// Copies what painting needs out of the context, holding one block lock at a time. It returns
// false when either block cannot be locked or read, and the caller then draws no notes.
bool ReadContent(LPINPUTCONTEXT imc, Content* out) {
  CompCopy comp;
  {
    CImccLock block(imc->hCompStr);
    if (!block || !ReadCompCopy(block.Get(), block.Size(), 0, &comp)) return false;
  }
  GuideCopy guide;
  {
    CImccLock block(imc->hGuideLine);
    if (!block || !ReadGuideCopy(block.Get(), block.Size(), &guide)) return false;
  }
  out->marks = CommentMarksOf(imc);
  // Only the first strLen characters of the copied text are divided into clauses. The length of
  // the clause mark goes along because the mark is drawn in front of each clause.
  out->clauses = CommentClauses(comp.text.substr(0, size_t(comp.strLen)), comp.clauses, guide.comment,
                                guide.commentIndex, out->marks.mark.size());
  return true;
}

// Returns the width even when nothing is drawn, so the measuring and the drawing pass advance by
// the same amounts and cannot drift apart.
int Draw(TEXTDC dc, const std::u16string& s, int x, int y, bool draw) {
  if (draw && !s.empty()) TextDrawW(dc, x, y, s.data(), int(s.size()));
  return int(TextExtent(dc, s).cx);
}

// Measures (and with draw, draws) the comments from (ox, oy); the content size.
SIZE LayOutComments(TEXTDC dc, const Content& c, bool draw, int ox, int oy) {
  int y = 0, widest = 0;
  // Every row is as high as the clause mark (a space stands in for an empty mark).
  int row = int(TextExtent(dc, c.marks.mark.empty() ? std::u16string(u" ") : c.marks.mark).cy);
  for (const CommentClause& clause : c.clauses) {
    // m becomes the indent of the clause's notes. A mark of 10, a text of 40 and a space of 5
    // pixels give 55: the first note stands on the clause's own row at 55, and further notes start
    // at 55 on the rows below.
    int m = Draw(dc, c.marks.mark, ox, oy + y, draw);
    m += Draw(dc, clause.text, ox + m, oy + y, draw);
    m += Draw(dc, u" ", ox + m, oy + y, draw);
    for (const std::u16string& line : clause.lines) {
      int x = m;
      x += Draw(dc, c.marks.lead, ox + x, oy + y, draw);
      x += Draw(dc, line, ox + x, oy + y, draw);
      x += Draw(dc, c.marks.end, ox + x, oy + y, draw);
      widest = std::max(widest, x);
      y += row;
    }
  }
  return {widest, y};
}

TEXTFONT CommentFont(LPINPUTCONTEXT imc) {
  LOGFONTA lf = ContextFontA(imc);
  // A negative height asks for that character height rather than a cell height, and width 0 leaves
  // the width to the font mapper. With escapement and orientation cleared the notes run
  // horizontally, whatever the direction of the context's font.
  lf.lfHeight = -LineHeight();
  lf.lfWidth = 0;
  lf.lfEscapement = lf.lfOrientation = 0;
  StripVerticalPrefix(&lf);
  return CreateUiTextFont(&lf);
}

// --- Scroll bars ----------------------------------------------------------------------------------

void DeleteBars() {
  delete g_c.vBar;
  delete g_c.hBar;
  g_c.vBar = g_c.hBar = nullptr;
}

// Recomputes the view, bar and grip rectangles from the client area and the content size. It
// touches no window; UpdateScrollBars must follow to bring the bars into line.
void LayOutScroll(HWND w) {
  RECT client{};
  GetClientRect(w, &client);
  CommentScrollInput in;
  in.clientWidth = client.right;
  in.clientHeight = client.bottom;
  in.caption = g_c.hc;
  in.vBar = GetSystemMetrics(SM_CYVSCROLL);
  in.hBar = GetSystemMetrics(SM_CXHSCROLL);
  in.contentWidth = g_c.contentWidth;
  in.contentHeight = g_c.contentHeight;
  in.offsetX = g_c.scroll.offsetX;
  in.offsetY = g_c.scroll.offsetY;
  g_c.scroll = CommentLayoutScroll(in);
}

// Brings one bar into line with the layout: deletes it when not needed, creates it on first need,
// otherwise moves it. The pointer is taken by reference, so g_c never keeps a deleted bar.
void UpdateBar(HWND w, CScrollWnd*& bar, bool needed, int32_t kind, const PopRect& r, int content,
               int view, int offset) {
  if (!needed) {
    delete bar;
    bar = nullptr;
    return;
  }
  // The bars are placed in screen coordinates and do not travel with the window by themselves,
  // which is why WM_MOVE moves them too.
  RECT screen = ToScreen(w, r);
  if (!bar) {
    bar = new CScrollWnd(UiState().instance);
    bar->Create(kind, screen, w, false);
    // Without a window the object is dropped and the pointer stays null, so the next update tries
    // again.
    if (!bar->Hwnd()) {
      delete bar;
      bar = nullptr;
      return;
    }
  } else {
    bar->Move(screen, true);
  }
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = content;
  si.nPage = UINT(std::max(view, 0));
  si.nPos = offset;
  bar->SetScrollInfo(si, true);
  // A bar takes its visibility from the comment window; one updated while that window is hidden
  // stays hidden until the next update.
  bar->Show(IsWindowVisible(w) != 0);
}

void UpdateScrollBars(HWND w) {
  const CommentScrollLayout& l = g_c.scroll;
  UpdateBar(w, g_c.vBar, l.vertical, kScrollVertical, l.vRect, g_c.contentHeight, l.view.Height(), l.offsetY);
  UpdateBar(w, g_c.hBar, l.horizontal, kScrollHorizontal, l.hRect, g_c.contentWidth, l.view.Width(), l.offsetX);
}

void DrawGrip(HWND w, HDC dc) {
  if (!g_c.scroll.grip) return;
  RECT r = ToRect(g_c.scroll.gripRect);
  DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  (void)w;
}

// --- Painting -----------------------------------------------------------------------------------

void CommentPaintCaption(HWND w, HDC dc) {
  RECT strip = g_c.caption;
  // The last pixel row of the strip is left unfilled, as a line between the caption and the notes.
  strip.bottom -= 1;
  FillRect(dc, &strip, GetSysColorBrush(COLOR_ACTIVECAPTION));
  int pressed = GetLongInt(w, kLongPressed);
  DrawPinButton(dc, CommentPinned(), g_c.pin, pressed == 3);
  DrawCloseBox(dc, g_c.close, pressed == 2);
}

// Reads, measures and draws the notes. When the context cannot be locked or read it returns before
// any GDI object is created, so there is nothing to release.
void PaintContent(HWND w, HDC paint) {
  HWND ui = OwnerUi(w);
  CImcLock imc(ContextOfUi(ui));
  if (!imc) return;
  Content content;
  if (!ReadContent(imc.Get(), &content)) return;
  HDC mem = CreateCompatibleDC(paint);
  TEXTDC text = TextCreateDC(mem);
  TEXTFONT font = CommentFont(imc.Get());
  TEXTFONT old = font ? TextSelectFont(text, font) : nullptr;
  // The notes keep a little room from the frame on the left and right, as text in a window does.
  const int pad = CompTextMargin(LineHeight());
  SIZE size = LayOutComments(text, content, false, pad, 0);
  // The margin is added on both sides only when there is something to show: notes 200 wide with a
  // margin of 4 make 208, while empty content stays 0 and asks for no room.
  if (size.cx > 0) size.cx += 2 * pad;
  // Layout and window height are redone only when the content size differs from the last paint. A
  // height the user has just dragged therefore stands until notes of another size arrive.
  bool changed = size.cx != g_c.contentWidth || size.cy != g_c.contentHeight;
  if (changed) {
    g_c.contentWidth = size.cx;
    g_c.contentHeight = size.cy;
    LayOutScroll(w);
    // No empty band below the notes: the window is only as tall as they need, up to its height.
    RECT wr{}, cr{};
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    // Height of the window beyond its client area: a window 120 high with a client height of 114
    // gives 6.
    const int frame = (wr.bottom - wr.top) - cr.bottom;
    const int hBar = g_c.scroll.horizontal ? g_c.scroll.hRect.Height() : 0;
    // Starts from the chosen height, not the present one, so a window that shrank for short notes
    // can grow again for longer ones. The result is only stored here; resizing within BeginPaint
    // and EndPaint would lay out the window in the middle of its own painting.
    g_c.fitHeight = CommentFitHeight(g_c.chosenHeight, frame + g_c.hc + LineHeight(), frame, g_c.hc,
                                     size.cy, hBar);
  }
  const PopRect& view = g_c.scroll.view;
  // The bitmap covers the larger of view and content, so the copy fills the whole view even when
  // the notes are smaller. The 1 avoids asking for an empty bitmap when both are zero.
  int bw = std::max<int>({view.Width(), size.cx, 1}), bh = std::max<int>({view.Height(), size.cy, 1});
  HBITMAP bmp = CreateCompatibleBitmap(paint, bw, bh);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT all{0, 0, bw, bh};
  HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_MENU));
  FillRect(mem, &all, back);
  DeleteObject(back);
  TextSetBkMode(text, TRANSPARENT);
  TextSetColor(text, GetSysColor(COLOR_WINDOWTEXT));
  LayOutComments(text, content, true, pad, 0);
  // Scrolling is just the source offset of this copy; the notes are drawn whole into the bitmap
  // each time.
  BitBlt(paint, view.left, view.top, view.Width(), view.Height(), mem, g_c.scroll.offsetX,
         g_c.scroll.offsetY, SRCCOPY);
  if (changed) UpdateScrollBars(w);
  DrawGrip(w, paint);
  // The old font and bitmap are selected back first, because a GDI object must not be deleted
  // while a device context still holds it.
  if (old) TextSelectFont(text, old);
  TextDeleteDC(text);
  DeleteUiTextFont(font);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void CommentOnPaint(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  CommentPaintCaption(w, dc);
  PaintContent(w, dc);
  EndPaint(w, &ps);
  if (int height = g_c.fitHeight) {
    // Cleared before the resize, since SetWindowPos sends messages back into this window and the
    // height is to be applied once.
    g_c.fitHeight = 0;
    RECT wr{};
    GetWindowRect(w, &wr);
    if (height != wr.bottom - wr.top)
      SetWindowPos(w, nullptr, 0, 0, wr.right - wr.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void RedrawButton(HWND w, int which) {
  HDC dc = GetDC(w);
  int pressed = GetLongInt(w, kLongPressed);
  if (which == 3) DrawPinButton(dc, CommentPinned(), g_c.pin, pressed == 3);
  if (which == 2) DrawCloseBox(dc, g_c.close, pressed == 2);
  ReleaseDC(w, dc);
}

// --- Geometry -----------------------------------------------------------------------------------

void OnSize(HWND w) {
  RECT wr{};
  GetWindowRect(w, &wr);
  SetLongInt(w, kLongWidth, wr.right - wr.left);
  SetLongInt(w, kLongHeight, wr.bottom - wr.top);
  RECT c{};
  GetClientRect(w, &c);
  int hc = g_c.hc;
  g_c.caption = {c.left, c.top, c.right, hc};
  // With a strip of 15 and a client width of 200, the pin spans 1 to 14, the close button 187 to
  // 200 and the drag area between them 15 to 186.
  g_c.pin = {c.left + 1, c.top + 1, c.left + hc - 1, c.top + hc - 1};
  g_c.close = {c.right - (hc - 2), c.top + 1, c.right, c.top + hc - 1};
  g_c.drag = {c.left + hc, c.top, c.right - (hc - 2) - 1, c.top + hc - 1};
  LayOutScroll(w);
  UpdateScrollBars(w);
}

// The candidate list as the user sees it: its window, its scroll bar and the usage examples
// attached to it. False when the list is not shown.
bool ListRect(UIPRIVATE* uip, RECT* out) {
  if (!IsLive(uip->candWnd) || !uip->candShown || !IsWindowVisible(uip->candWnd)) return false;
  GetWindowRect(uip->candWnd, out);
  auto add = [&](HWND w) {
    if (!IsLive(w) || !IsWindowVisible(w)) return;
    RECT r{};
    GetWindowRect(w, &r);
    UnionRect(out, out, &r);
  };
  if (uip->candScroll) add(uip->candScroll->Hwnd());
  if (uip->yourei) add(uip->yourei->Hwnd());
  return true;
}

// Where the unpinned window belongs: beside the candidate list while it is shown (the notes are
// read with the list), else below the default composition window or the application window.
// anchor receives the rectangle the place was taken from, so that a later move of it is seen.
POINT HomePoint(UIPRIVATE* uip, LPINPUTCONTEXT imc, SIZE size, RECT* anchor) {
  CommentPlaceInput in;
  in.width = size.cx;
  in.height = size.cy;
  RECT r{};
  in.listShown = ListRect(uip, &r);
  in.vertical = uip->vertical != 0;
  if (!in.listShown) {
    if (IsLive(uip->compWnd) && uip->compShown)
      GetWindowRect(uip->compWnd, &r);
    else
      GetWindowRect(imc->hWnd, &r);
  }
  (in.listShown ? in.list : in.anchor) = P(r);
  // The work area is that of the monitor holding the anchor's upper-left corner, so the window
  // stays on the screen of what it stands beside.
  in.work = P(WorkAreaAtPoint(POINT{r.left, r.top}));
  CommentPoint p = CommentPlace(in);
  POINT pt{p.x, p.y};
  FitOnScreen(&pt, size);
  if (anchor) *anchor = r;
  return pt;
}

// Unpinned, the window goes with what it stands beside whenever that moved (not at every move of
// its own, so that a window the user dragged stays until the list or the application moves).
void FollowAnchor(HWND w) {
  if (CommentPinned() || !IsWindowVisible(w)) return;
  HWND ui = OwnerUi(w);
  CUiPrivateLock uip(ui);
  CImcLock imc(ContextOfUi(ui));
  if (!uip || !imc) return;
  RECT wr{};
  GetWindowRect(w, &wr);
  SIZE size{wr.right - wr.left, wr.bottom - wr.top};
  RECT anchor{};
  POINT pt = HomePoint(uip.Get(), imc.Get(), size, &anchor);
  if (EqualRect(&anchor, &g_c.lastAnchor)) return;
  // Recorded even when the window already stands in the right place, so that the same anchor is
  // not acted on again later.
  g_c.lastAnchor = anchor;
  if (pt.x == wr.left && pt.y == wr.top) return;
  // Must be stored before the message is posted, as the handler reads the top from here.
  SetLongInt(w, kLongMoveTop, pt.y);
  // Posted: the move must not happen inside the window-position notification.
  PostMessageW(w, kMsgCommentMove, WPARAM(uint16_t(pt.x)), MAKELPARAM(size.cx, size.cy));
}

// --- Mouse --------------------------------------------------------------------------------------

int FramePartAt(HWND w, POINT screen) {
  RECT wr{};
  GetWindowRect(w, &wr);
  RECT grip{};
  const PopRect* gripRect = nullptr;
  PopRect g;
  if (g_c.scroll.grip) {
    grip = ToScreen(w, g_c.scroll.gripRect);
    g = P(grip);
    gripRect = &g;
  }
  return CommentFramePart(P(wr), P(ClientOnScreen(w)), GetSystemMetrics(SM_CYVSCROLL),
                          GetSystemMetrics(SM_CXHSCROLL), screen.x, screen.y, gripRect);
}

// Parts 1 to 4 are left, top, right and bottom; 5 to 8 are the corners upper left, upper right,
// lower right and lower left.
LPCWSTR CursorOfPart(int part) {
  switch (part) {
    case 1: case 3: return IDC_SIZEWE;
    case 2: case 4: return IDC_SIZENS;
    case 5: case 7: return IDC_SIZENWSE;
    case 6: case 8: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

CBarTip* CommentTip() {
  if (!g_c.tip) g_c.tip = new CBarTip();
  return g_c.tip;
}

void CommentOnHover(HWND w) {
  POINT pt{};
  GetCursorPos(&pt);
  // The tip is left as it is while a menu is being tracked; the cursor shape is still set.
  if (!CImePopupMenu::IsMenuTracking()) {
    POINT c = pt;
    ScreenToClient(w, &c);
    if (PtInRect(&g_c.pin, c)) {
      if (g_c.tipShown != kPinTip) {
        CBarTip* tip = CommentTip();
        tip->SetId(kPinTip);
        tip->ShowBarTip(UiState().instance, w, &g_c.pin, false);
        g_c.tipShown = kPinTip;
      }
    } else {
      CommentHideTip();
    }
  }
  SetCursor(LoadCursor(nullptr, CursorOfPart(FramePartAt(w, pt))));
}

void CommentOnPress(HWND w) {
  POINT pt{};
  GetCursorPos(&pt);
  // From here on moves and the release arrive as WM_MOUSEMOVE and WM_LBUTTONUP, even with the
  // cursor outside the window.
  SetCapture(w);
  CommentHideTip();
  SetLongInt(w, kLongPressed, 0);
  RECT wr{};
  GetWindowRect(w, &wr);
  // The frame is tested before the caption, so the grip and borders win over the buttons and the
  // drag area.
  if (int part = FramePartAt(w, pt)) {
    g_c.track = wr;
    DrawTrackFrame(g_c.track);
    SetLongInt(w, kLongDrag, kCommentDragResize + part);
    // Distance from the cursor to the edges being dragged.
    g_c.grab = {pt.x - ((part == 1 || part == 5 || part == 8) ? wr.left : wr.right),
                pt.y - ((part == 2 || part == 5 || part == 6) ? wr.top : wr.bottom)};
    return;
  }
  POINT c = pt;
  ScreenToClient(w, &c);
  if (PtInRect(&g_c.drag, c)) {
    g_c.track = wr;
    DrawTrackFrame(g_c.track);
    SetLongInt(w, kLongDrag, kCommentDragMove);
    g_c.grab = {pt.x - wr.left, pt.y - wr.top};
  } else if (PtInRect(&g_c.close, c)) {
    SetLongInt(w, kLongPressed, 2);
    RedrawButton(w, 2);
  } else if (PtInRect(&g_c.pin, c)) {
    SetLongInt(w, kLongPressed, 3);
    RedrawButton(w, 3);
  }
}

void CommentOnCapturedMove(HWND w) {
  POINT pt{};
  GetCursorPos(&pt);
  int drag = GetLongInt(w, kLongDrag);
  if (drag > kCommentDragResize) {
    // Erases the frame at its old place; it has to happen before track changes.
    DrawTrackFrame(g_c.track);
    RECT wr{};
    GetWindowRect(w, &wr);
    SIZE min = MinSize();
    // Computed from the window's real rectangle, which stays put until the release, so the steps
    // of a long drag do not add up errors.
    g_c.track = ToRect(CommentResize(P(wr), drag - kCommentDragResize, pt.x - g_c.grab.x,
                                     pt.y - g_c.grab.y, min.cx, min.cy));
    DrawTrackFrame(g_c.track);
  } else if (drag == kCommentDragMove) {
    DrawTrackFrame(g_c.track);
    OffsetRect(&g_c.track, pt.x - g_c.grab.x - g_c.track.left, pt.y - g_c.grab.y - g_c.track.top);
    DrawTrackFrame(g_c.track);
  } else if (int pressed = GetLongInt(w, kLongPressed)) {
    POINT c = pt;
    ScreenToClient(w, &c);
    const RECT& button = pressed == 2 ? g_c.close : g_c.pin;
    if (!PtInRect(&button, c)) {
      // Leaving the button cancels the press for good: coming back does not press it again, and
      // the release then does nothing.
      SetLongInt(w, kLongPressed, 0);
      RedrawButton(w, pressed);
    }
  }
}

void TogglePin(HWND w) {
  Sb().commentWnd.fixed = CommentPinned() ? 0 : 1;
  InvalidateRect(w, nullptr, FALSE);
}

// Ends a drag or a button press. The window itself moves or changes size only here; until then
// just the tracking frame did.
void CommentOnRelease(HWND w) {
  if (GetCapture() == w) ReleaseCapture();
  POINT pt{};
  GetCursorPos(&pt);
  int drag = GetLongInt(w, kLongDrag);
  // Cleared before the window is moved, so the messages that the move sends already find no drag
  // in progress.
  SetLongInt(w, kLongDrag, 0);
  if (drag > kCommentDragResize) {
    DrawTrackFrame(g_c.track);
    // Set before MoveWindow, so a paint caused by the new size already fits the notes to the
    // height the user gave.
    g_c.chosenHeight = g_c.track.bottom - g_c.track.top;
    MoveWindow(w, g_c.track.left, g_c.track.top, g_c.track.right - g_c.track.left,
               g_c.track.bottom - g_c.track.top, TRUE);
    return;
  }
  if (drag == kCommentDragMove) {
    DrawTrackFrame(g_c.track);
    RECT wr{};
    GetWindowRect(w, &wr);
    SIZE size{wr.right - wr.left, wr.bottom - wr.top};
    POINT origin{pt.x - g_c.grab.x, pt.y - g_c.grab.y};
    // Adjusts the dropped origin so that part of the window stays within reach and it can be
    // dragged again.
    KeepPartVisible(&origin, size, g_c.hc, 2 * g_c.hc, 2 * g_c.hc);
    MoveWindow(w, origin.x, origin.y, size.cx, size.cy, TRUE);
    return;
  }
  int pressed = GetLongInt(w, kLongPressed);
  SetLongInt(w, kLongPressed, 0);
  if (!pressed) return;
  POINT c = pt;
  ScreenToClient(w, &c);
  const RECT& button = pressed == 2 ? g_c.close : g_c.pin;
  if (!PtInRect(&button, c)) return;
  if (pressed == 3) {
    Sb().commentWnd.fixed = CommentPinned() ? 0 : 1;
    RedrawButton(w, 3);
  } else {
    // The button is drawn released first, because closing destroys the window; nothing after the
    // close may use w.
    RedrawButton(w, 2);
    HWND ui = OwnerUi(w);
    CUiPrivateLock uip(ui);
    if (uip) CloseCommentWnd(uip.Get());
  }
}

// A disabled window gets no ordinary mouse messages, but WM_SETCURSOR still reaches it with the
// mouse message in the high word of lParam, so presses and hovering are taken from there. True
// means handled, and the default processing is skipped.
bool CommentOnSetCursor(HWND w, LPARAM lp) {
  if (MouseHeldByMenu()) return true;
  switch (HIWORD(lp)) {
    case WM_LBUTTONDOWN:
      CommentOnPress(w);
      return true;
    case WM_RBUTTONDOWN:
      CommentHideTip();
      PostMessageW(w, kMsgCommentMenu, 0, 0);
      return true;
    case WM_MOUSEMOVE:
      // During a captured drag WM_MOUSEMOVE does the work, and hovering must not change the cursor
      // or the tip.
      if (GetCapture() == w) return false;
      CommentOnHover(w);
      return true;
    default:
      return false;
  }
}

void OnScroll(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  bool vertical = msg == kMsgScrollVertical;
  CScrollWnd* bar = vertical ? g_c.vBar : g_c.hBar;
  // The message must come from the bar now in use; one from a deleted bar or another window is
  // ignored.
  if (!bar || HWND(lp) != bar->Hwnd()) return;
  // A reference into g_c.scroll, so assigning it below is what moves the notes at the next paint.
  int& offset = vertical ? g_c.scroll.offsetY : g_c.scroll.offsetX;
  int content = vertical ? g_c.contentHeight : g_c.contentWidth;
  int view = vertical ? g_c.scroll.view.Height() : g_c.scroll.view.Width();
  CommentScrollStep step = CommentScroll(LOWORD(wp), short(HIWORD(wp)), offset, content, view, LineHeight());
  if (!step.changed) return;
  offset = step.offset;
  if (step.tellBar) bar->SetPos(offset, true);
  RECT view_ = ToRect(g_c.scroll.view);
  // Only the view is redrawn, without erasing, as the copy from the bitmap covers it completely.
  InvalidateRect(w, &view_, FALSE);
}

void PinRoutine(UIPRIVATE* uip) {
  if (IsLive(uip->commentWnd)) TogglePin(uip->commentWnd);
}

void ShowMenu(HWND w) {
  HWND ui = OwnerUi(w);
  {
    CImcLock imc(ContextOfUi(ui));
    CImcPrivateLock priv(imc.Get());
    if (!priv) return;
  }
  CommentHideTip();
  SetMenuRoutine(kHCommentPin, PinRoutine);
  MenuTable(kMenuComment)[0].checked = CommentPinned() ? 1 : 0;
  POINT pt{};
  GetCursorPos(&pt);
  MenuPosition position;
  // An empty rectangle 4 pixels to the right of the cursor serves as the menu's anchor.
  position.rect = {pt.x + 4, pt.y, pt.x + 4, pt.y};
  ShowImeMenu(ui, &position, kMenuComment, 0, false);
}

// Clears what the last window left in g_c, chooses size and place, creates the window hidden and
// then shows it without activation. Returns null when creation fails.
HWND CreateCommentWindow(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  g_c.contentWidth = g_c.contentHeight = 0;
  g_c.scroll = CommentScrollLayout();
  DeleteBars();
  g_c.hc = SmallCaptionHeight();
  SETTINGSBLOCK& sb = Sb();
  int h = LineHeight();
  // Default size, used when both saved values are -1. With a line of 16, a strip of 15 and frames
  // of 3 it is 512 by 15 + 48 + 6 = 69.
  SIZE size{32 * h, g_c.hc + 3 * h + 2 * GetSystemMetrics(SM_CYDLGFRAME)};
  if (!(sb.commentWnd.size[0] == -1 && sb.commentWnd.size[1] == -1))
    size = {sb.commentWnd.size[0], sb.commentWnd.size[1]};
  SIZE min = MinSize();
  // Saved and default sizes alike are raised to the minimum, which depends on the present font and
  // system metrics.
  size.cx = std::max(size.cx, min.cx);
  size.cy = std::max(size.cy, min.cy);
  POINT pos;
  bool saved = !(sb.commentWnd.pos[0] == kUnplaced && sb.commentWnd.pos[1] == kUnplaced);
  if (CommentPinned() && saved) {
    pos = {sb.commentWnd.pos[0], sb.commentWnd.pos[1]};
    KeepPartVisible(&pos, size, g_c.hc, 2 * g_c.hc, 2 * g_c.hc);
  } else {
    // Recording the anchor here keeps the first FollowAnchor from moving the window again while
    // nothing has moved.
    pos = HomePoint(uip, imc, size, &g_c.lastAnchor);
  }
  g_c.chosenHeight = size.cy;
  g_c.fitHeight = 0;
  HWND w = CreateWindowExW(WS_EX_WINDOWEDGE, kCommentClass, L"", WS_POPUP | WS_DISABLED | WS_DLGFRAME,
                           pos.x, pos.y, size.cx, size.cy, ui, nullptr, UiState().instance, nullptr);
  if (!w) return nullptr;
  // The owner must be set before the window is shown: painting and following find the context
  // through it, and FollowAnchor does nothing while the window is hidden.
  SetLong(w, kChildLongOwner, ui);
  OnSize(w);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  // Repeated after ShowWindow because bars take their visibility from the window, which was still
  // hidden during OnSize.
  UpdateScrollBars(w);
  return w;
}

void DestroyCommentWnd(UIPRIVATE* uip) {
  HWND w = uip->commentWnd;
  if (IsLive(w)) {
    SETTINGSBLOCK& sb = Sb();
    // The place is saved only when pinned, since an unpinned window finds its place anew at each
    // creation; the size is saved either way.
    if (CommentPinned()) {
      sb.commentWnd.pos[0] = GetLongInt(w, kLongLeft);
      sb.commentWnd.pos[1] = GetLongInt(w, kLongTop);
    }
    sb.commentWnd.size[0] = GetLongInt(w, kLongWidth);
    // The height kept is the one chosen, not the one the last notes needed.
    sb.commentWnd.size[1] = g_c.chosenHeight > 0 ? g_c.chosenHeight : GetLongInt(w, kLongHeight);
    DestroyWindow(w);
  }
  uip->commentWnd = nullptr;
}

}  // namespace

LRESULT CALLBACK CommentWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetClassLongPtrW(w, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return 0;
    case WM_DESTROY:
      delete g_c.tip;
      g_c.tip = nullptr;
      g_c.tipShown = -1;
      KillTimer(w, kCommentFollowTimer);
      return DefWindowProcW(w, msg, wp, lp);
    case WM_MOVE: {
      RECT wr{};
      GetWindowRect(w, &wr);
      SetLongInt(w, kLongLeft, wr.left);
      SetLongInt(w, kLongTop, wr.top);
      const CommentScrollLayout& l = g_c.scroll;
      // The layout is in client coordinates and unchanged by a move, so mapping it again gives the
      // bars their new screen places.
      if (g_c.vBar) g_c.vBar->Move(ToScreen(w, l.vRect), true);
      if (g_c.hBar) g_c.hBar->Move(ToScreen(w, l.hRect), true);
      return 0;
    }
    case WM_SIZE:
      OnSize(w);
      return 0;
    case WM_PAINT:
      CommentOnPaint(w);
      return 0;
    case WM_SETCURSOR:
      if (CommentOnSetCursor(w, lp)) return TRUE;
      return DefWindowProcW(w, msg, wp, lp);
    case WM_MOUSEMOVE:
      if (GetCapture() == w) CommentOnCapturedMove(w);
      return 0;
    case WM_LBUTTONUP:
      CommentOnRelease(w);
      return 0;
    case WM_WINDOWPOSCHANGING:
      // Each position change starts the 50 ms period anew, and the timer is killed when it fires,
      // so the anchor is looked at once more after the changes have settled.
      if (!CommentPinned()) SetTimer(w, kCommentFollowTimer, 50, nullptr);
      return DefWindowProcW(w, msg, wp, lp);
    case WM_TIMER:
      if (wp != kCommentFollowTimer) return 0;
      KillTimer(w, kCommentFollowTimer);
      FollowAnchor(w);
      return 0;
    case WM_WINDOWPOSCHANGED:
      FollowAnchor(w);
      return DefWindowProcW(w, msg, wp, lp);
    case kMsgCommentMove:
      // The left goes through short to restore its sign: -20 is posted as 0xFFEC and becomes -20
      // again, as needed for monitors left of the primary one.
      MoveWindow(w, short(LOWORD(wp)), GetLongInt(w, kLongMoveTop), LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case kMsgCommentMenu:
      ShowMenu(w);
      return 0;
    case kMsgScrollVertical:
    case kMsgScrollHorizontal:
      OnScroll(w, msg, wp, lp);
      return 0;
    default:
      // IME messages end here instead of going to the default procedure.
      if (IsImeMessage(msg)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
  }
}

// Also serves as the refresh: with a live window it only invalidates the view, and the paint that
// follows reads the current notes.
void CreateCommentWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  if (!IsLive(uip->commentWnd)) {
    uip->commentWnd = CreateCommentWindow(ui, uip, imc);
    if (!uip->commentWnd) return;
  }
  RECT view = ToRect(g_c.scroll.view);
  InvalidateRect(uip->commentWnd, &view, FALSE);
}

void FollowCandidateList(UIPRIVATE* uip) {
  if (IsLive(uip->commentWnd)) FollowAnchor(uip->commentWnd);
}

void CloseCommentWnd(UIPRIVATE* uip) {
  // The bars are deleted while the comment window still exists; DestroyCommentWnd does not touch
  // them.
  if (IsLive(uip->commentWnd)) DeleteBars();
  DestroyCommentWnd(uip);
}

}  // namespace ovra::ui
