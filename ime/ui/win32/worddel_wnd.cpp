// The word-delete box (class "OVRA13WordDel") and its one-item system menu
// ("OVRA13WordDelMenu"): "Delete this word?" asked in the middle of a conversion without taking
// the focus from the application. The box is a disabled pop-up that draws its own caption,
// close box and push buttons, keeps the mouse captured, and is driven by the keys the engine
// forwards to it; the answer goes back as key function 225 (yes) or 224 (no). One box per
// process, created on first use and then only hidden and shown.
#include <algorithm>
#include <cstddef>
#include <string>

#include "common/handle_word.h"
#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/worddel_layout.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_rects.h"
#include "ime/ui/win32/ui_text.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {
namespace {

constexpr wchar_t kBoxClass[] = L"OVRA13WordDel";
constexpr wchar_t kMenuClass[] = L"OVRA13WordDelMenu";
constexpr int kWordDelLongMouse = WndLong(1);  // bit 0 dragging, bit 1 moving the window
constexpr UINT_PTR kCaptureTimer = 1;
constexpr int kWordMax = 64;   // characters of the word shown

const char16_t* const kOpen = kWordDelOpen;
const char16_t* const kClose = kWordDelClose;
constexpr char16_t kDots[] = u"...";
constexpr char16_t kYes[] = u"はい(Y)";
constexpr char16_t kNo[] = u"いいえ(N)";
constexpr char16_t kMoveItem[] = u"移動(";
constexpr char16_t kTitleWord[] = u"OVRA13単語削除";
constexpr char16_t kTitlePredict[] = u"OVRA13省入力候補削除";

// Parts under the pointer.
enum Part : int { kPartCaption = 0, kPartClose = 1, kPartYes = 2, kPartNo = 3, kPartMenu = 5, kPartNowhere = 255 };

// The single state shared by the box, its menu window and the key handler. OpenWordDeleteWnd
// resets the per-question fields, while the window handles outlive each question.
struct WordDelState {
  HWND ui = nullptr;
  HWND box = nullptr, menu = nullptr;
  bool win95 = false;
  NONCLIENTMETRICSW metrics{};
  bool haveMetrics = false;
  // The caption and message fonts are owned only while haveMetrics is true; otherwise both are the
  // same stock font. The word font is always owned.
  HFONT captionFont = nullptr, messageFont = nullptr, wordFont = nullptr;
  // Average character width and height of the message font, at least 1 once ReadMetrics has run.
  // They are the units for layout, keyboard steps and the margins of a move.
  int a = 8, h = 16;
  std::u16string word, title;
  WordDelKeyState keys;
  WordDelParts parts;
  // It is -1 when nothing is pressed; pressedShown tells whether the pointer is still over that
  // part, so it is drawn pushed in.
  int pressed = -1;        // part pressed with the left button
  bool pressedShown = false;
  bool active = true;
  bool mouseMoveFromPress = false;
  bool moveFromKeyboard = false;
  // The position and the cursor that a cancelled move goes back to.
  RECT savedRect{};
  POINT savedCursor{};
  // The rectangle drawn last, in screen coordinates. It has to stay unchanged while frameShown is
  // true, because the same rectangle is needed to take the frame off again.
  RECT frame{};
  bool frameShown = false;
  // Distance of the cursor from the box's top left corner when the drag began.
  POINT grab{};
  HWND foreground = nullptr;
  // Set while WM_MOVE corrects the position, so that the move it causes is not corrected again.
  bool inMoveFix = false;
};
WordDelState g_w;

bool Visible() { return IsLive(g_w.box) && IsWindowVisible(g_w.box); }

// Uses haveMetrics to tell owned fonts from stock ones, so it must run before that flag changes.
void DeleteFonts() {
  if (g_w.haveMetrics) {
    if (g_w.captionFont) DeleteObject(g_w.captionFont);
    if (g_w.messageFont) DeleteObject(g_w.messageFont);
  }
  if (g_w.wordFont) DeleteObject(g_w.wordFont);
  g_w.captionFont = g_w.messageFont = g_w.wordFont = nullptr;
}

void ReadMetrics() {
  // This drops the word font as well, which is why callers go on to MakeWordFont when they have a
  // context. It comes first because haveMetrics still describes the old fonts here.
  DeleteFonts();
  g_w.metrics = NONCLIENTMETRICSW{};
  // The size the system has always known (without the padded border of later versions).
  g_w.metrics.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW);
  g_w.haveMetrics = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, g_w.metrics.cbSize, &g_w.metrics, 0) != FALSE;
  if (g_w.haveMetrics) {
    g_w.captionFont = CreateFontIndirectW(&g_w.metrics.lfCaptionFont);
    g_w.messageFont = CreateFontIndirectW(&g_w.metrics.lfMessageFont);
  } else {
    // Without metrics one stock font serves for both caption and message, and DeleteFonts leaves
    // it alone.
    g_w.messageFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    g_w.captionFont = g_w.messageFont;
  }
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, g_w.messageFont);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The lower bound of 1 keeps layout units and steps from becoming zero if the font can't be
  // measured.
  g_w.a = std::max<int>(tm.tmAveCharWidth, 1);
  g_w.h = std::max<int>(tm.tmHeight, 1);
}

// The word's font: the composition face at the message font's height, weight and slant; the
// message font's face when that one is neither TrueType nor vector.
void MakeWordFont(LPINPUTCONTEXT imc) {
  LOGFONTA ctx = ContextFontA(imc);
  StripVerticalPrefix(&ctx);
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading: with a message font
  // 16 pixels high this is -16.
  lf.lfHeight = -g_w.h;
  lf.lfCharSet = ctx.lfCharSet;
  if (g_w.haveMetrics) {
    lf.lfWeight = g_w.metrics.lfMessageFont.lfWeight;
    lf.lfItalic = g_w.metrics.lfMessageFont.lfItalic;
  }
  // The context's face name is narrow, so it is read in the system's ANSI code page; the length of
  // -1 includes the terminator.
  MultiByteToWideChar(CP_ACP, 0, ctx.lfFaceName, -1, lf.lfFaceName, LF_FACESIZE);
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  HFONT font = CreateFontIndirectW(&lf);
  if (g_w.haveMetrics && font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A bitmap font has neither flag and may not exist at the wanted height. Only the face is
    // exchanged then; height, weight, slant and character set stay as they were. The test needs
    // the metrics, since they supply the replacement face.
    if (!(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR))) {
      DeleteObject(font);
      lstrcpynW(lf.lfFaceName, g_w.metrics.lfMessageFont.lfFaceName, LF_FACESIZE);
      font = CreateFontIndirectW(&lf);
    }
  }
  g_w.wordFont = font;
}

int CloseWidth() {
  int border = GetSystemMetrics(SM_CXBORDER);
  // With a caption button width of 18 and a border of 1 the close box is 16 wide; very small
  // metrics still leave 4.
  return g_w.haveMetrics ? std::max<int>(g_w.metrics.iCaptionWidth - 2 * border, 4) : GetSystemMetrics(SM_CYCAPTION);
}

// Recomputes the parts in client coordinates from the present client size. Painting and hit
// testing both read them, so this must follow any change of the box's size.
void LayOutParts() {
  RECT c{};
  GetClientRect(g_w.box, &c);
  g_w.parts = WordDelGetParts(c.right, c.bottom, GetSystemMetrics(SM_CYCAPTION), CloseWidth(), g_w.a, g_w.h);
}

// Computes the box's size for the word; centres it unless only the size is to change.
void SizeBox(HWND owner, bool centre) {
  // All three extents depend on state prepared earlier: the fonts from ReadMetrics and
  // MakeWordFont, and the word and title set by the caller.
  HDC dc = GetDC(nullptr);
  WordDelSizeInput in;
  in.questionExtent = int(GdiTextExtent(dc, g_w.messageFont, WordDelQuestion(u"")).cx);
  in.wordExtent = int(GdiTextExtent(dc, g_w.wordFont, g_w.word).cx);
  // Without metrics the title is not measured, and -1 is passed instead of a width.
  in.titleExtent = g_w.haveMetrics ? int(GdiTextExtent(dc, g_w.captionFont, g_w.title).cx) : -1;
  ReleaseDC(nullptr, dc);
  in.a = g_w.a;
  in.h = g_w.h;
  RECT ownerRect{};
  if (owner) GetWindowRect(owner, &ownerRect);
  // The monitor is chosen by the owner's top left corner; without an owner the point is 0,0.
  RECT work = WorkAreaAtPoint(POINT{ownerRect.left, ownerRect.top});
  in.workWidth = work.right - work.left;
  in.workHeight = work.bottom - work.top;
  in.caption = GetSystemMetrics(SM_CYCAPTION);
  in.dlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
  in.border = GetSystemMetrics(SM_CYBORDER);
  WordDelSize size = WordDelBoxSize(in);
  RECT now{};
  GetWindowRect(g_w.box, &now);
  int x = now.left, y = now.top;
  if (centre) {
    // A box 300 wide in a work area 1920 wide starts 810 pixels from its left edge.
    x = work.left + (in.workWidth - size.width) / 2;
    y = work.top + (in.workHeight - size.height) / 2;
  }
  MoveWindow(g_w.box, x, y, size.width, size.height, TRUE);
  LayOutParts();
}

// Only places or hides the window and leaves keys.menuShown to the caller. The place is the
// keyboard one, at the box's left edge right under the caption; ShowMenuAt serves the right
// button.
void ShowMenuWindow(bool show) {
  if (!IsLive(g_w.menu)) return;
  if (!show) {
    ShowWindow(g_w.menu, SW_HIDE);
    return;
  }
  RECT box{};
  GetWindowRect(g_w.box, &box);
  POINT below{0, GetSystemMetrics(SM_CYCAPTION)};
  ClientToScreen(g_w.box, &below);
  // The size is left alone because the menu measured itself when it was created, and no activation
  // means the application keeps the focus.
  SetWindowPos(g_w.menu, HWND_TOP, box.left, below.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(g_w.menu, nullptr, TRUE);
}

void ShowMenuAt(POINT pt) {
  if (!IsLive(g_w.menu)) return;
  g_w.keys.menuShown = true;
  g_w.keys.itemHot = false;
  SetWindowPos(g_w.menu, HWND_TOP, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(g_w.menu, nullptr, TRUE);
}

// Clears the flags before hiding, so hit testing and the key handler stop counting the menu at
// once.
void HideMenu() {
  g_w.keys.menuShown = g_w.keys.itemHot = false;
  ShowMenuWindow(false);
}

// The move code calls this twice for each rectangle, once to show the frame and once to remove it.
// Every caller therefore checks frameShown before removing one and updates the flag afterwards.
void ToggleFrame(const RECT& r) { DrawMovingFrame(r); }

void ClipToScreen(int raiseTop) {
  RECT v = VirtualScreenRect();
  // Lowering the top by the grab distance keeps the frame on the screen: if the caption was
  // grabbed 10 pixels down, the cursor stops at 10 and the frame's top at 0.
  v.top += raiseTop;
  ClipCursor(&v);
}

// --- Hiding and answering -------------------------------------------------------------------------

void HideBox() {
  if (!IsLive(g_w.box)) return;
  SetWindowLongPtrW(g_w.box, kWordDelLongMouse, 0);
  // The frame lies on the screen itself and not in the box, so hiding the window would leave it
  // behind.
  if (g_w.frameShown) ToggleFrame(g_w.frame);
  g_w.frameShown = false;
  ClipCursor(nullptr);
  // Capture is released only if it is still the box's own; another window may have taken it since.
  if (GetCapture() == g_w.box) ReleaseCapture();
  KillTimer(g_w.box, kCaptureTimer);
  if (HIMC himc = ContextOfUi(g_w.ui)) {
    CImcLock imc(himc);
    CImcPrivateLock priv(imc.Get());
    // Clears the handle that OpenWordDeleteWnd stored in the context, so the context no longer
    // names a box that is not on show.
    if (priv) priv->wordDelWnd = 0;
  }
  HideMenu();
  ShowWindow(g_w.box, SW_HIDE);
  // The fonts live only as long as the question; the next opening builds them again from the
  // metrics of that moment.
  DeleteFonts();
  // With neither NOSIZE nor NOMOVE given, this shrinks the hidden box to nothing at the origin.
  // SizeBox gives it a size and place when it is opened again.
  SetWindowPos(g_w.box, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Answer(int kf) {
  HWND ui = g_w.ui;
  // Hides first, so that capture, cursor clipping and the context's handle are already given up
  // when the engine acts on the answer.
  HideBox();
  UiEscape(ui, IMEESC_EXECFUNCTION, kf);
}

// --- Moving -------------------------------------------------------------------------------------

void FitBoxOrigin(POINT* pt, SIZE size) {
  // The margins are one caption height and four average characters, which is 32 pixels for a width
  // of 8.
  int a4 = 4 * g_w.a, cap = GetSystemMetrics(SM_CYCAPTION);
  KeepPartVisible(pt, size, cap, a4, a4);
}

void StepBox(int dx, int dy) {
  RECT r{};
  GetWindowRect(g_w.box, &r);
  SIZE size{r.right - r.left, r.bottom - r.top};
  RECT v = VirtualScreenRect();
  int a4 = 4 * g_w.a, cap = GetSystemMetrics(SM_CYCAPTION);
  // One step is the height of the message font: with h at 16, a dx of -1 moves the box 16 pixels
  // left.
  POINT pt{r.left + dx * g_w.h, r.top + dy * g_w.h};
  // At least four characters' width of the box stays on the screen at either side. For a screen
  // from 0 to 1920, a at 8 and a box 300 wide, x runs from -268 to 1888.
  pt.x = std::clamp<int>(pt.x, v.left + a4 - size.cx, v.right - a4);
  pt.y = std::clamp<int>(pt.y, v.top, v.bottom - cap);
  FitBoxOrigin(&pt, size);
  // The old frame is removed before the window moves, while the pixels under it are still those it
  // was drawn on.
  if (g_w.frameShown) ToggleFrame(g_w.frame);
  MoveWindow(g_w.box, pt.x, pt.y, size.cx, size.cy, TRUE);
  GetWindowRect(g_w.box, &g_w.frame);
  ToggleFrame(g_w.frame);
  g_w.frameShown = true;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The cursor goes along by the distance really moved, after clamping, so it keeps its place over
  // the box.
  SetCursorPos(cursor.x + (pt.x - r.left), cursor.y + (pt.y - r.top));
}

void StartKeyboardMove() {
  // Saved before anything changes, because a cancel must restore both the box and the cursor. The
  // caller is the one that sets keys.moveMode.
  GetWindowRect(g_w.box, &g_w.savedRect);
  GetCursorPos(&g_w.savedCursor);
  g_w.moveFromKeyboard = true;
  HideMenu();
  POINT middle{(g_w.parts.caption.left + g_w.parts.caption.right) / 2, g_w.parts.caption.Height() / 2};
  ClientToScreen(g_w.box, &middle);
  SetCursorPos(middle.x, middle.y);
  g_w.frame = g_w.savedRect;
  ToggleFrame(g_w.frame);
  g_w.frameShown = true;
}

void StartMouseMove() {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT r{};
  GetWindowRect(g_w.box, &r);
  // A drag begun inside a running move keeps the earlier rectangle, so a cancel returns to where
  // the whole move started.
  if (!g_w.keys.moveMode) g_w.savedRect = r;
  g_w.grab = {cursor.x - r.left, cursor.y - r.top};
  // Sets both bits, dragging and moving; OnMouseMove, OnLeftRelease and EndMove look at bit 1.
  SetWindowLongPtrW(g_w.box, kWordDelLongMouse, 3);
  // While this is set, WM_MOVE does not correct the box's position.
  g_w.keys.mouseMove = true;
  ClipToScreen(g_w.grab.y);
  if (g_w.frameShown) ToggleFrame(g_w.frame);
  g_w.frame = r;
  ToggleFrame(g_w.frame);
  g_w.frameShown = true;
}

// Ends a mouse move at the frame's position.
void EndMouseMove() {
  if (g_w.frameShown) ToggleFrame(g_w.frame);
  g_w.frameShown = false;
  ClipCursor(nullptr);
  SetWindowLongPtrW(g_w.box, kWordDelLongMouse, 0);
  // Cleared before MoveWindow so that the WM_MOVE it causes may pull the box back if too little of
  // it would be visible.
  g_w.keys.mouseMove = false;
  MoveWindow(g_w.box, g_w.frame.left, g_w.frame.top, g_w.frame.right - g_w.frame.left,
             g_w.frame.bottom - g_w.frame.top, TRUE);
}

void EndMove(bool cancel) {
  // A drag still running is ended first. That moves the box to the frame, and a cancel then
  // overrides it with the saved rectangle.
  if (g_w.keys.mouseMove || (GetWindowLongPtrW(g_w.box, kWordDelLongMouse) & 2)) EndMouseMove();
  if (g_w.frameShown) ToggleFrame(g_w.frame);
  g_w.frameShown = false;
  g_w.keys.moveMode = false;
  if (cancel) {
    MoveWindow(g_w.box, g_w.savedRect.left, g_w.savedRect.top, g_w.savedRect.right - g_w.savedRect.left,
               g_w.savedRect.bottom - g_w.savedRect.top, TRUE);
    // The cursor goes back only if the move began from the keyboard; after a mouse start it stays
    // where the user's hand left it.
    if (g_w.moveFromKeyboard) SetCursorPos(g_w.savedCursor.x, g_w.savedCursor.y);
  }
  g_w.moveFromKeyboard = false;
}

// Carries out what WordDelKey decided. An answer ends the matter at once, since the box is hidden
// by then and its other changes no longer count.
void Apply(const WordDelKeyResult& r) {
  if (r.answer) {
    Answer(r.answer);
    return;
  }
  switch (r.move) {
    case WordDelKeyResult::kStart: StartKeyboardMove(); break;
    case WordDelKeyResult::kStep: StepBox(r.dx, r.dy); break;
    case WordDelKeyResult::kEnd: EndMove(false); break;
    case WordDelKeyResult::kCancel: EndMove(true); break;
    case WordDelKeyResult::kStartMouse: StartMouseMove(); break;
    case WordDelKeyResult::kEndMouse: EndMouseMove(); break;
    default: break;
  }
  if (r.menuChanged) ShowMenuWindow(g_w.keys.menuShown);
  if (r.redraw || r.menuChanged) InvalidateRect(g_w.box, nullptr, FALSE);
}

// --- Painting -------------------------------------------------------------------------------------

void DrawButton(HDC dc, const PopRect& pr, const char16_t* label, bool isDefault, bool pushed) {
  RECT r = ToRect(pr);
  int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  // Pushed takes precedence over default: both have the black outer frame and the focus rectangle,
  // but the pushed one fills the whole rectangle and has a shadow line.
  if (pushed) {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT in = r;
    InflateRect(&in, -bx, -by);
    FrameRect(dc, &in, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&in, -2 * bx, -2 * by);
    DrawFocusRect(dc, &in);
  } else if (isDefault) {
    RECT in = r;
    // The default button is drawn one border smaller to make room for its black frame, so its
    // outer size matches the plain one.
    InflateRect(&in, -bx, -by);
    DrawFrameControl(dc, &in, DFC_BUTTON, DFCS_BUTTONPUSH);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&in, -2 * bx, -2 * by);
    DrawFocusRect(dc, &in);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  HGDIOBJ old = SelectObject(dc, g_w.messageFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text = r;
  // Shifting the label by one pixel makes the button look pressed in.
  if (pushed) OffsetRect(&text, 1, 1);
  DrawTextW(dc, W(label), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

void WordDelPaintCaption(HDC dc) {
  RECT cap = ToRect(g_w.parts.caption);
  if (g_w.win95) {
    DrawCaption(g_w.box, dc, &cap, DC_TEXT | DC_ICON | (g_w.active ? DC_ACTIVE : 0));
  } else {
    FillRect(dc, &cap, GetSysColorBrush(g_w.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  }
  HGDIOBJ old = SelectObject(dc, g_w.captionFont ? g_w.captionFont : g_w.messageFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(g_w.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT text = cap;
  text.left += GetSystemMetrics(SM_CXBORDER);
  // The title ends where the close box begins, so a long one is clipped and does not run under it.
  text.right = g_w.parts.close.left;
  DrawTextW(dc, W(g_w.title), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  RECT close = ToRect(g_w.parts.close);
  // The drawn box is smaller than the part that accepts clicks, by two borders on each side.
  InflateRect(&close, -2 * bx, -2 * by);
  DrawCloseBox(dc, close, g_w.pressed == kPartClose && g_w.pressedShown);
}

void PaintMessage(HDC dc) {
  RECT c{};
  GetClientRect(g_w.box, &c);
  const PopRect& area = g_w.parts.message;
  // Centres one line of the message font in the area: from 40 to 80 with a height of 16 it starts
  // at 52.
  int y = (area.top + area.bottom - g_w.h) / 2;
  int open = int(GdiTextExtent(dc, g_w.messageFont, kOpen).cx);
  int close = int(GdiTextExtent(dc, g_w.messageFont, kClose).cx);
  int word = int(GdiTextExtent(dc, g_w.wordFont, g_w.word).cx);
  // The opening mark, word and closing mark are centred as one line; if they are wider than the
  // box, the line starts at 0 and the word is cut.
  int x = std::max(0, int((c.right - (open + word + close)) / 2));
  int dots = int(GdiTextExtent(dc, g_w.messageFont, kDots).cx);
  // The room for the word is what remains right of the opening mark, less 4 pixels. In a box 300
  // wide with x at 0 and a mark of 16 that is 280. The callback measures the first n characters in
  // the word's own font.
  WordDelCut cut = WordDelFitWord(int(g_w.word.size()), c.right - x - open - 4,
                                  [&](int n) { return int(GdiTextExtent(dc, g_w.wordFont, g_w.word.substr(0, size_t(n))).cx); },
                                  close, dots);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, g_w.messageFont);
  TextOutW(dc, x, y, W(kOpen), 1);
  x += open;
  std::u16string head = g_w.word.substr(0, size_t(cut.keep));
  // When there is no word font, the message font stands in.
  SelectObject(dc, g_w.wordFont ? g_w.wordFont : g_w.messageFont);
  TextOutW(dc, x, y, W(head), int(head.size()));
  x += int(GdiTextExtent(dc, g_w.wordFont, head).cx);
  SelectObject(dc, g_w.messageFont);
  if (cut.cut) {
    TextOutW(dc, x, y, W(kDots), 3);
    x += dots;
  }
  std::u16string tail = kClose;
  TextOutW(dc, x, y, W(tail), int(tail.size()));
  SelectObject(dc, old);
}

void WordDelOnPaint() {
  PAINTSTRUCT ps;
  HDC paint = BeginPaint(g_w.box, &ps);
  RECT c{};
  GetClientRect(g_w.box, &c);
  // Everything is painted into a bitmap and copied over in one go; together with the WM_ERASEBKGND
  // answer this avoids flicker.
  HDC dc = CreateCompatibleDC(paint);
  HBITMAP bmp = CreateCompatibleBitmap(paint, std::max<int>(c.right, 1), std::max<int>(c.bottom, 1));
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  FillRect(dc, &c, GetSysColorBrush(g_w.win95 ? COLOR_BTNFACE : COLOR_WINDOW));
  WordDelPaintCaption(dc);
  PaintMessage(dc);
  bool yesPushed = g_w.pressed == kPartYes && g_w.pressedShown;
  bool noPushed = g_w.pressed == kPartNo && g_w.pressedShown;
  DrawButton(dc, g_w.parts.yes, kYes, g_w.keys.defaultButton == 0, yesPushed);
  DrawButton(dc, g_w.parts.no, kNo, g_w.keys.defaultButton == 1, noPushed);
  BitBlt(paint, 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  EndPaint(g_w.box, &ps);
}

// The dialog frame by hand: strips in the caption colour, the inner border in the window colour.
void OnNcPaint() {
  HDC dc = GetWindowDC(g_w.box);
  RECT wr{};
  GetWindowRect(g_w.box, &wr);
  // A window DC has its origin at the window's corner, so both rectangles are shifted from screen
  // to window coordinates.
  OffsetRect(&wr, -wr.left, -wr.top);
  RECT client{};
  GetClientRect(g_w.box, &client);
  MapWindowPoints(g_w.box, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT screen{};
  GetWindowRect(g_w.box, &screen);
  OffsetRect(&client, -screen.left, -screen.top);
  HBRUSH frame = GetSysColorBrush(g_w.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  // The four strips surround the client area without covering it: top and bottom take the full
  // width, left and right only the height between them.
  RECT strips[4] = {{wr.left, wr.top, wr.right, client.top},
                    {wr.left, client.bottom, wr.right, wr.bottom},
                    {wr.left, client.top, client.left, client.bottom},
                    {client.right, client.top, wr.right, client.bottom}};
  for (const RECT& s : strips) FillRect(dc, &s, frame);
  RECT inner = client;
  // One pixel outside the client area, so this line is drawn over the strips and must come after
  // them.
  InflateRect(&inner, 1, 1);
  FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOW));
  ReleaseDC(g_w.box, dc);
}

// --- Mouse ----------------------------------------------------------------------------------------

int WordDelPartAt(POINT screen) {
  // The menu lies over the box, so it is tested first and in screen coordinates; the remaining
  // parts are in client coordinates.
  if (g_w.keys.menuShown && IsLive(g_w.menu)) {
    RECT m{};
    GetWindowRect(g_w.menu, &m);
    if (PtInRect(&m, screen)) return kPartMenu;
  }
  POINT c = screen;
  ScreenToClient(g_w.box, &c);
  if (g_w.parts.close.Contains(c.x, c.y)) return kPartClose;
  if (g_w.parts.yes.Contains(c.x, c.y)) return kPartYes;
  if (g_w.parts.no.Contains(c.x, c.y)) return kPartNo;
  // The caption is tested after the close box, which lies within its strip and would otherwise
  // never be hit.
  if (g_w.parts.caption.Contains(c.x, c.y)) return kPartCaption;
  return kPartNowhere;
}

void OnLeftPress() {
  // While the application is in the background a click only brings the remembered window forward
  // and presses nothing.
  if (!g_w.active) {
    if (g_w.foreground) SetForegroundWindow(g_w.foreground);
    return;
  }
  POINT pt{};
  GetCursorPos(&pt);
  int part = WordDelPartAt(pt);
  if (part == kPartCaption) {
    HideMenu();
    g_w.keys.armed = false;
    g_w.mouseMoveFromPress = true;
    StartMouseMove();
    return;
  }
  if (part == kPartMenu) {
    // The menu's one item starts a move as the keyboard would, with the cursor on the caption.
    // moveFromKeyboard is then cleared, so a cancel leaves the cursor alone.
    g_w.keys.moveMode = true;
    HideMenu();
    StartKeyboardMove();
    g_w.moveFromKeyboard = false;
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    return;
  }
  HideMenu();
  // In move mode a click anywhere but on the caption or the menu drops the box where it is.
  if (g_w.keys.moveMode) {
    if (!g_w.keys.mouseMove) EndMove(false);
    return;
  }
  if (part == kPartClose || part == kPartYes || part == kPartNo) {
    g_w.pressed = part;
    g_w.pressedShown = true;
    // The pressed button also becomes the default, and stays so if the press is abandoned.
    if (part != kPartClose) g_w.keys.defaultButton = part == kPartYes ? 0 : 1;
  }
  InvalidateRect(g_w.box, nullptr, FALSE);
}

void OnMouseMove() {
  POINT pt{};
  GetCursorPos(&pt);
  if (GetWindowLongPtrW(g_w.box, kWordDelLongMouse) & 2) {
    if (g_w.frameShown) ToggleFrame(g_w.frame);
    int w = g_w.frame.right - g_w.frame.left, h = g_w.frame.bottom - g_w.frame.top;
    // Only the frame follows the pointer; the box moves on release. With a grab of 20,10 and the
    // cursor at 500,300 the frame's corner is at 480,290.
    g_w.frame = {pt.x - g_w.grab.x, pt.y - g_w.grab.y, pt.x - g_w.grab.x + w, pt.y - g_w.grab.y + h};
    ToggleFrame(g_w.frame);
    g_w.frameShown = true;
    return;
  }
  int part = WordDelPartAt(pt);
  if (g_w.pressed >= 0) {
    bool over = part == g_w.pressed;
    // Repaints only when the pointer crosses the part's edge, not on every mouse message.
    if (over != g_w.pressedShown) {
      g_w.pressedShown = over;
      InvalidateRect(g_w.box, nullptr, FALSE);
    }
  }
  if (g_w.keys.menuShown) {
    bool hot = part == kPartMenu;
    if (hot != g_w.keys.itemHot) {
      g_w.keys.itemHot = hot;
      InvalidateRect(g_w.menu, nullptr, TRUE);
    }
  }
  SetCursor(LoadCursor(nullptr, g_w.keys.moveMode ? IDC_SIZEALL : IDC_ARROW));
}

void OnLeftRelease() {
  if (GetWindowLongPtrW(g_w.box, kWordDelLongMouse) & 2) {
    EndMouseMove();
    g_w.mouseMoveFromPress = false;
    // If the drag took place within move mode, releasing the button ends that mode too.
    if (g_w.keys.moveMode) EndMove(false);
    return;
  }
  int pressed = g_w.pressed;
  // The press is cleared before the answer goes out, so the box holds no pressed part if it is
  // opened again.
  g_w.pressed = -1;
  g_w.pressedShown = false;
  if (pressed < 0) return;
  POINT pt{};
  GetCursorPos(&pt);
  InvalidateRect(g_w.box, nullptr, FALSE);
  // Letting go outside the pressed part abandons the press without an answer.
  if (WordDelPartAt(pt) != pressed) return;
  // The close box counts as no.
  Answer(pressed == kPartYes ? kKfWordDelYes : kKfWordDelNo);
}

void WordDelOnRightPress() {
  POINT pt{};
  GetCursorPos(&pt);
  int part = WordDelPartAt(pt);
  // The menu opens only from the caption, and not while a move or the armed state is on; any other
  // right press closes it.
  if (part == kPartCaption && !g_w.keys.armed && !g_w.keys.moveMode)
    ShowMenuAt(pt);
  else
    HideMenu();
}

}  // namespace

LRESULT CALLBACK WordDelWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      OSVERSIONINFOW v{};
      v.dwOSVersionInfoSize = sizeof(v);
      GetVersionExW(&v);
      g_w.win95 = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
      SetClassLongPtrW(w, GCLP_HBRBACKGROUND,
                       reinterpret_cast<LONG_PTR>(GetSysColorBrush(g_w.win95 ? COLOR_BTNFACE : COLOR_WINDOW)));
      // Set here, because the creation code after CreateWindowExW already relies on this handle.
      g_w.box = w;
      DWORD ex = g_w.win95 ? WS_EX_DLGMODALFRAME : 0;
      DWORD style = WS_POPUP | WS_DISABLED | (g_w.win95 ? WS_DLGFRAME : WS_BORDER);
      // The 10 by 10 size is only a start; the menu resizes itself in its own WM_CREATE. The box
      // is its owner, which keeps it above the box.
      g_w.menu = CreateWindowExW(ex, kMenuClass, L"", style, 0, 0, 10, 10, w, nullptr, UiState().instance, nullptr);
      return 0;
    }
    case WM_DESTROY:
      if (IsLive(g_w.menu)) DestroyWindow(g_w.menu);
      g_w.menu = nullptr;
      KillTimer(w, kCaptureTimer);
      // The box also goes when its owner window is destroyed. Clearing the handle makes the next
      // opening create a new one.
      if (g_w.box == w) g_w.box = nullptr;
      DeleteFonts();
      return 0;
    case WM_PAINT:
      if (w == g_w.box) WordDelOnPaint();
      else ValidateRect(w, nullptr);
      return 0;
    case WM_NCPAINT:
      if (w == g_w.box && !g_w.win95) {
        OnNcPaint();
        return 0;
      }
      return DefWindowProcW(w, msg, wp, lp);
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (w == g_w.box && Visible()) Apply(WordDelKey(&g_w.keys, int(wp), msg == WM_SYSKEYDOWN));
      return 0;
    case WM_LBUTTONDOWN:
      if (Visible()) OnLeftPress();
      return 0;
    case WM_MOUSEMOVE:
      if (Visible()) OnMouseMove();
      return 0;
    case WM_LBUTTONUP:
      if (Visible()) OnLeftRelease();
      return 0;
    case WM_RBUTTONDOWN:
      if (Visible()) WordDelOnRightPress();
      return 0;
    // The box is a disabled window, so without capture it gets no button messages. The system
    // still sends WM_SETCURSOR with the mouse message in the high word, and presses are picked up
    // from there.
    case WM_SETCURSOR:
      if (Visible()) {
        switch (HIWORD(lp)) {
          case WM_LBUTTONDOWN: OnLeftPress(); return TRUE;
          case WM_RBUTTONDOWN: WordDelOnRightPress(); return TRUE;
          default: break;
        }
      }
      return DefWindowProcW(w, msg, wp, lp);
    case WM_TIMER:
      if (wp == kCaptureTimer) {
        if (!Visible()) {
          KillTimer(w, kCaptureTimer);
        } else if (GetCapture() != w) {
          // Another window can take the capture away while the question is open; the timer takes
          // it back within about 50 milliseconds.
          SetCapture(w);
        }
      }
      return 0;
    case WM_ACTIVATEAPP:
      g_w.active = wp != 0;
      if (Visible()) {
        // The timer runs only while the application is active, so the box does not go on grabbing
        // the mouse from other programs.
        if (g_w.active)
          SetTimer(w, kCaptureTimer, 50, nullptr);
        else
          KillTimer(w, kCaptureTimer);
        // RDW_FRAME is needed because the frame strips change colour with the activation as well
        // as the caption.
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
      }
      return 0;
    case WM_MOVE:
      // Keeps part of the box reachable after a move. It is skipped during a drag, whose end
      // brings a move of its own.
      if (w == g_w.box && Visible() && !g_w.inMoveFix && !g_w.keys.mouseMove) {
        RECT r{};
        GetWindowRect(w, &r);
        POINT pt{r.left, r.top};
        FitBoxOrigin(&pt, SIZE{r.right - r.left, r.bottom - r.top});
        if (pt.x != r.left || pt.y != r.top) {
          g_w.inMoveFix = true;
          SetWindowPos(w, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          g_w.inMoveFix = false;
        }
      }
      return 0;
    case WM_WININICHANGE:
      if (w == g_w.box && Visible()) {
        ReadMetrics();
        HIMC himc = ContextOfUi(g_w.ui);
        CImcLock imc(himc);
        if (imc) MakeWordFont(imc.Get());
        // Metrics and word font must be new before this measures with them; false keeps the box at
        // its present corner.
        SizeBox(GetLong<HWND>(w, kChildLongOwner), false);
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    default:
      // These messages stop here, so the default procedure does not act on them for a window that
      // belongs to the IME itself.
      if (IsImeMessage(msg)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
  }
}

LRESULT CALLBACK WordDelMenuWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Static because there is one menu window at a time; created in WM_CREATE and freed in
  // WM_DESTROY.
  static HFONT font = nullptr, underline = nullptr;
  switch (msg) {
    case WM_CREATE: {
      NONCLIENTMETRICSW m{};
      m.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW);
      if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0)) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(m.lfMenuFont), &m.lfMenuFont);
      }
      if (font) DeleteObject(font);
      if (underline) DeleteObject(underline);
      font = CreateFontIndirectW(&m.lfMenuFont);
      LOGFONTW u = m.lfMenuFont;
      u.lfUnderline = TRUE;
      underline = CreateFontIndirectW(&u);
      HDC dc = GetDC(w);
      HGDIOBJ old = SelectObject(dc, font);
      SIZE item{0, 0}, ideograph{0, 0};
      GetTextExtentPoint32W(dc, L"移動(M)", 5, &item);
      GetTextExtentPoint32W(dc, L"移", 1, &ideograph);
      SelectObject(dc, old);
      ReleaseDC(w, dc);
      // Adds two and a half ideographs to the width and half a line to the height. With an
      // ideograph of 16 and a line of 16 that is 40 more pixels across and a height of 24.
      RECT r{0, 0, item.cx + ideograph.cx * 5 / 2, item.cy + item.cy / 2};
      // The sum so far is the client area; the window needs its border on top, which depends on
      // the styles it was created with.
      AdjustWindowRectEx(&r, DWORD(GetWindowLongW(w, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(w, GWL_EXSTYLE)));
      MoveWindow(w, 0, 0, r.right - r.left, r.bottom - r.top, FALSE);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT c{};
      GetClientRect(w, &c);
      bool hot = g_w.keys.itemHot;
      FillRect(dc, &c, GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      HGDIOBJ old = SelectObject(dc, font);
      SIZE lead{0, 0}, one{0, 0};
      GetTextExtentPoint32W(dc, W(kMoveItem), 3, &lead);
      GetTextExtentPoint32W(dc, L"移", 1, &one);
      // The left margin is half of the extra width from WM_CREATE, 20 pixels for an ideograph of
      // 16, so the text sits in the middle.
      int x = one.cx * 5 / 4, y = (c.bottom - lead.cy) / 2;
      TextOutW(dc, x, y, W(kMoveItem), 3);
      x += lead.cx;
      // The access key is drawn on its own because only this letter is underlined; the text is
      // therefore three runs, each placed after the width of the one before.
      SelectObject(dc, underline);
      SIZE m{0, 0};
      GetTextExtentPoint32W(dc, L"M", 1, &m);
      TextOutW(dc, x, y, L"M", 1);
      SelectObject(dc, font);
      TextOutW(dc, x + m.cx, y, L")", 1);
      SelectObject(dc, old);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (font) DeleteObject(font);
      if (underline) DeleteObject(underline);
      font = underline = nullptr;
      return 0;
    default:
      if (IsImeMessage(msg)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
  }
}

void OpenWordDeleteWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  (void)uip;
  if (Visible()) {  // a second request hides the box without answering
    HideBox();
    return;
  }
  // The word and its kind come from the context's private part, so without it there is nothing to
  // ask.
  CImcPrivateLock priv(imc);
  if (!priv) return;
  g_w.ui = ui;
  // The application's window is preferred as owner; if it is gone, the UI window's own owner takes
  // its place.
  HWND owner = IsLive(imc->hWnd) ? imc->hWnd : GetLong<HWND>(ui, kChildLongOwner);
  // WM_CREATE has stored the new window in g_w.box by the time CreateWindowExW returns.
  if (!IsLive(g_w.box)) {
    HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME, kBoxClass, L"", WS_POPUP | WS_DISABLED | WS_DLGFRAME, 0, 0, 0, 0,
                               owner, nullptr, UiState().instance, nullptr);
    if (!box) return;
    SetLong(box, kChildLongOwner, owner);
  }
  SetLong(ui, kUiLongWordDelete, g_w.box);
  // A new question starts with fresh key state, so no move, menu or default button is carried over
  // from the last one.
  g_w.keys = WordDelKeyState();
  g_w.pressed = -1;
  g_w.pressedShown = false;
  g_w.active = true;
  g_w.frameShown = false;
  priv->wordDelWnd = HandleWord(g_w.box);
  // The order from here matters: metrics before the word font, and fonts, word and title before
  // SizeBox, which measures them all.
  ReadMetrics();
  // The word field holds at most 64 characters; it is copied up to its terminator or that bound.
  g_w.word.clear();
  for (int i = 0; i < kWordMax && priv->word[i]; ++i) g_w.word.push_back(priv->word[i]);
  g_w.title = priv->wordIsPredict ? kTitlePredict : kTitleWord;
  // The window text is the title too: the system's caption drawing of the Windows 95 family
  // draws it from there.
  SetWindowTextW(g_w.box, W(g_w.title));
  MakeWordFont(imc);
  SizeBox(owner, true);
  // Remembered for OnLeftPress, which brings this window forward when the box is clicked while the
  // application is inactive.
  g_w.foreground = FindForegroundTarget();
  // Shown without activation, so the application keeps the focus and its conversion goes on.
  SetWindowPos(g_w.box, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
  InvalidateRect(g_w.box, nullptr, FALSE);
  // Capture brings all clicks to the box, and the timer then sees to it that it stays there.
  SetCapture(g_w.box);
  SetTimer(g_w.box, kCaptureTimer, 50, nullptr);
}

void CloseWordDeleteWnd(HWND ui) {
  (void)ui;
  // Hides without answering, so the engine gets neither yes nor no; the window is kept for the
  // next question.
  if (Visible()) HideBox();
}

}  // namespace ovra::ui
