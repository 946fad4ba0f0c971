// The composition windows: up to ten borderless line windows that lay the composition over the
// application where its composition form asks (positioned mode), or one framed default window
// below the application (default mode). They paint each character in the colours of its clause
// attribute, tell the context where the candidate window belongs, and pass mouse actions on the
// text to the engine as private escapes; they never take the focus nor change the composition.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/comp_layout.h"
#include "ime/ui/ui_blocks.h"
#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {
namespace {

// Window longs of a composition window (long 8 is the owner UI window).
constexpr int kCompLongFont = WndLong(3);     // composition font: line window 0 (for all lines), default window
constexpr int kCompLongStart = WndLong(4);    // line windows: first character shown
constexpr int kCompLongCount = WndLong(5);    // line windows: characters shown
constexpr int kCompLongTextDC = WndLong(6);   // line windows: text DC
constexpr int kCompLongWinDC = WndLong(7);    // line windows 0-2: the window DC kept for their lifetime
constexpr int kCompLongOldFont = WndLong(8);  // font selected into the text DC before the composition font

// Posted by the window to itself on a right press, so the menu opens from its own message after
// WM_SETCURSOR has returned, not inside it.
constexpr UINT kMsgCompMenu = 1235;
constexpr wchar_t kCompClass[] = L"OVRA13CompStr";
constexpr int kKeptDCs = 3;  // line windows 0-2 keep their DC

// Process-wide: the candidate point found while painting a target clause, and the guard of
// WM_IME_COMPOSITIONFULL.
POINT g_candPoint{};
// Set by DrawCompLine at a target clause and cleared after line window 0 has been drawn. The point
// is passed on at that moment, so one found while another line paints waits here until line window
// 0 is drawn.
bool g_candPending = false;
// Held while WM_IME_COMPOSITIONFULL is being sent. The application may change its composition form
// inside that call and so cause a nested layout; with the guard set, the nested layout does not
// send the message again.
bool g_fullGuard = false;
// Mouse: the last escape sent and the last left press.
CompMouseFilter g_mouseFilter;
DWORD g_lastPressTime = 0;
POINT g_lastPress{-10000, -10000};

// Gives -1 for a handle that is none of the ten lines, the default window among them; callers then
// draw nothing or report no hit.
int LineIndex(UIPRIVATE* uip, HWND hwnd) {
  for (int n = 0; n < 10; ++n)
    if (uip->lines[n].hwnd == hwnd) return n;
  return -1;
}

// The font of all lines hangs on line window 0, so this is null while that window is missing or
// before SetCompWndFont has run. Callers must accept null.
TEXTFONT LineFont(UIPRIVATE* uip) {
  return IsLive(uip->lines[0].hwnd) ? GetLong<TEXTFONT>(uip->lines[0].hwnd, kCompLongFont)
                                    : nullptr;
}

// WOWHandle16 of WOW32.DLL, bound once per process.
using WowHandle16Fn = WORD(WINAPI*)(HANDLE, int);
// `bound` is set before the load is tried, so a failed load or lookup is remembered too; later
// calls then return null without trying again.
WowHandle16Fn WowHandle16() {
  static bool bound = false;
  static WowHandle16Fn fn = nullptr;
  if (!bound) {
    bound = true;
    // A system library: from the system folder, never from the host's own.
    if (HMODULE wow = LoadSystemLibrary("WOW32.DLL"))
      fn = reinterpret_cast<WowHandle16Fn>(reinterpret_cast<void*>(GetProcAddress(wow, "WOWHandle16")));
  }
  return fn;
}

// A 16-bit host on Windows NT may hand out window handles in their 16-bit form.
bool bSameWindow16(HWND a, HWND b) {
  // Outside that kind of host the handles are compared as they are. Inside it both go through
  // WOWHandle16 or, lacking that, are compared by their low 16 bits: 0x00120304 and 0x00000304
  // then count as the same window.
  if (!((Sb().osClass & 0x80000000u) && HostFlags().oldHostProcess)) return a == b;
  if (WowHandle16Fn fn = WowHandle16()) return fn(a, 0) == fn(b, 0);
  return (uintptr_t(a) & 0xFFFF) == (uintptr_t(b) & 0xFFFF);
}

void BindCompLineDC(UIPRIVATE* uip, int n) {
  HWND w = uip->lines[n].hwnd;
  HDC dc = n < kKeptDCs ? GetDC(w) : nullptr;
  SetLong(w, kCompLongWinDC, dc);
  TEXTDC text = TextCreateDC(dc);
  SetLong(w, kCompLongTextDC, text);
  SetLong<TEXTFONT>(w, kCompLongOldFont, nullptr);
  TEXTFONT font = LineFont(uip);
  if (n < kKeptDCs && font && text) SetLong(w, kCompLongOldFont, TextSelectFont(text, font));
}

void BindCompLineDCs(UIPRIVATE* uip) {
  for (int n = 0; n < 10; ++n)
    if (IsLive(uip->lines[n].hwnd)) BindCompLineDC(uip, n);
}

// Undoes BindCompLineDC in reverse: the former font goes back in, then the text DC is deleted,
// then the window DC beneath it is released. The longs are nulled at the end, so a second call on
// the same window finds nothing to free.
void ReleaseCompLineDC(HWND w) {
  TEXTDC text = GetLong<TEXTDC>(w, kCompLongTextDC);
  TEXTFONT old = GetLong<TEXTFONT>(w, kCompLongOldFont);
  if (text && old) TextSelectFont(text, old);
  if (text) TextDeleteDC(text);
  if (HDC dc = GetLong<HDC>(w, kCompLongWinDC)) ReleaseDC(w, dc);
  SetLong<TEXTDC>(w, kCompLongTextDC, nullptr);
  SetLong<HDC>(w, kCompLongWinDC, nullptr);
  SetLong<TEXTFONT>(w, kCompLongOldFont, nullptr);
}

void ReleaseCompLineDCs(UIPRIVATE* uip) {
  for (UILINEWND& line : uip->lines)
    if (IsLive(line.hwnd)) ReleaseCompLineDC(line.hwnd);
}

// Deletes the two fonts the windows own: the shared line font on line window 0 and the default
// window's font. Both callers and SetCompWndFont take the line font out of the kept text DCs
// first, since a font must not be deleted while it is selected.
void DeleteCompFonts(UIPRIVATE* uip) {
  for (HWND w : {uip->lines[0].hwnd, uip->compWnd}) {
    if (!IsLive(w)) continue;
    DeleteUiTextFont(GetLong<TEXTFONT>(w, kCompLongFont));
    SetLong<TEXTFONT>(w, kCompLongFont, nullptr);
  }
}

// Returns line window n, creating it at first use, or null if creation fails. The window is
// created disabled so that a click does not activate it; mouse presses then arrive through
// WM_SETCURSOR, which is why OnCompSetCursor handles them.
HWND CreateCompLine(HWND ui, UIPRIVATE* uip, int n) {
  UILINEWND& rec = uip->lines[n];
  if (!IsLive(rec.hwnd)) {
    rec.hwnd = CreateWindowExW(0, kCompClass, L"", WS_POPUP | WS_DISABLED, 0, 0, 1, 1, ui, nullptr,
                               UiState().instance, nullptr);
    rec.shown = 0;
    if (!rec.hwnd) return nullptr;
    SetLong(rec.hwnd, kChildLongOwner, ui);
    // Lines after the first are inserted directly behind line window 0 in the Z order, without
    // moving, sizing or activating them.
    if (n > 0 && IsLive(uip->lines[0].hwnd))
      SetWindowPos(rec.hwnd, uip->lines[0].hwnd, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
    BindCompLineDC(uip, n);
  }
  // Repeated for a window that already existed, so that its owner is the UI window of the present
  // call.
  SetLong(rec.hwnd, kChildLongOwner, ui);
  return rec.hwnd;
}

// Positioned mode: one composition font for every line window (kept by line window 0); default
// mode: the system font in the default window. Both are made when their windows exist, so that
// a change of the form between two layouts finds its font.
void SetCompWndFont(UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  // First the old font is taken out of every line's text DC, because DeleteCompFonts below
  // destroys it. The nulled long also records that no composition font is selected in that DC.
  for (UILINEWND& line : uip->lines) {
    if (!IsLive(line.hwnd)) continue;
    TEXTDC text = GetLong<TEXTDC>(line.hwnd, kCompLongTextDC);
    TEXTFONT old = GetLong<TEXTFONT>(line.hwnd, kCompLongOldFont);
    if (text && old) TextSelectFont(text, old);
    SetLong<TEXTFONT>(line.hwnd, kCompLongOldFont, nullptr);
  }
  DeleteCompFonts(uip);
  if (IsLive(uip->lines[0].hwnd)) {
    // The font is stored on line window 0 before it is selected into the lines' text DCs; each
    // line keeps the font that was selected before, to put back when the font changes or the DC is
    // released.
    LOGFONTA lf = ContextFontA(imc);
    TEXTFONT font = CreateUiTextFont(&lf);
    SetLong(uip->lines[0].hwnd, kCompLongFont, font);
    for (UILINEWND& line : uip->lines) {
      if (!IsLive(line.hwnd)) continue;
      TEXTDC text = GetLong<TEXTDC>(line.hwnd, kCompLongTextDC);
      if (text && font) SetLong(line.hwnd, kCompLongOldFont, TextSelectFont(text, font));
    }
  }
  // This font is not selected anywhere here: layout, paint and hit test of the default window each
  // make a text DC for the moment and select it there.
  if (IsLive(uip->compWnd)) SetLong(uip->compWnd, kCompLongFont, CreateUiTextFont(nullptr));
}

// The text DC of a line window for one layout step or paint: windows 3-9 take a window DC for
// the time being.
class LineDC {
 public:
  LineDC(UIPRIVATE* uip, int n) : w_(uip->lines[n].hwnd) {
    if (n < kKeptDCs) {
      text_ = GetLong<TEXTDC>(w_, kCompLongTextDC);
      // A line may have been bound before line window 0 had its font, as line window 0 itself is
      // when StartCompWnd creates it. The null old-font long shows this, and the font is selected
      // now and stays selected.
      if (text_ && !GetLong<TEXTFONT>(w_, kCompLongOldFont) && LineFont(uip))
        SetLong(w_, kCompLongOldFont, TextSelectFont(text_, LineFont(uip)));
      return;
    }
    temp_ = GetDC(w_);
    text_ = GetLong<TEXTDC>(w_, kCompLongTextDC);
    // The text DC handle is passed by address, so the call may replace it; Release therefore
    // writes text_ back to the window long.
    TextSetWinDC(&text_, temp_);
    if (TEXTFONT font = LineFont(uip)) old_ = TextSelectFont(text_, font);
  }
  ~LineDC() { Release(); }
  void Release() {
    if (!temp_) return;
    if (old_) TextSelectFont(text_, old_);
    TextSetWinDC(&text_, nullptr);
    SetLong(w_, kCompLongTextDC, text_);
    ReleaseDC(w_, temp_);
    temp_ = nullptr;
  }
  TEXTDC Get() const { return text_; }

 private:
  HWND w_;
  HDC temp_ = nullptr;
  TEXTDC text_ = nullptr;
  TEXTFONT old_ = nullptr;
};

// A null DC or an empty text measures as 0 by 0, so callers need no test of their own.
SIZE Extent(TEXTDC dc, const char16_t* text, int n) {
  SIZE s{0, 0};
  if (dc && n > 0) TextGetExtentW(dc, text, n, &s);
  return s;
}

// Fills *copy and returns false if the context has no composition string to lock. The lock ends on
// return, so callers work on the copy and read again for the next paint or hit test. If the
// private data cannot be locked, the placeholder attribute stays 0.
bool ReadComp(LPINPUTCONTEXT imc, CompCopy* copy) {
  CImccLock comp(imc->hCompStr);
  if (!comp) return false;
  uint8_t placeholderAttr = 0;
  {
    CImcPrivateLock priv(imc);
    if (priv && (priv->charKindFlags & 0x10)) placeholderAttr = 6;
  }
  return ReadCompCopy(comp.Get(), comp.Size(), placeholderAttr, copy);
}

// --- Painting ---------------------------------------------------------------------------------

void FillCell(HWND w, const RECT& r, COLORREF colour) {
  // An empty or inverted cell is skipped before any GDI object is made.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HDC hdc = GetDC(w);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(w, hdc);
}

// Draws one line of the composition from character `from` of the line, on a text DC with the
// composition font, starting at (x, y) (vertical: the column's right edge).
void DrawCompLine(HWND w, TEXTDC dc, const char16_t* text, const uint8_t* attrs, int count,
                  int from, int x, int y, bool vertical) {
  if (!dc || count <= 0) return;
  TextSetBkMode(dc, OPAQUE);
  TextSetAlign(dc, TA_LEFT | TA_TOP);
  // Each run of equal attributes is drawn in one call. Runs before `from` are still measured,
  // because the position of later runs, the target point and the underlines depend on their
  // widths.
  for (const CompRun& run : CompRuns(attrs, count)) {
    AttrColors colors = ColorsOfAttr(run.attr);
    TextSetColor(dc, colors.text);
    TextSetBkColor(dc, colors.back);
    const char16_t* p = text + run.offset;
    SIZE s = Extent(dc, p, run.length);
    if (run.offset + run.length > from) {
      // A run that `from` cuts is drawn from there on. With offset 2, length 5 and `from` 4, skip
      // is 2: the first two characters stay as they are on screen, e is their width, and three
      // characters are drawn from x + e.
      int skip = from > run.offset ? from - run.offset : 0;
      int e = skip ? Extent(dc, p, skip).cx : 0;
      // The run's cell is filled first: rotated text gets no opaque box from every renderer
      // (Wine's GDI draws rotated fonts not at all), and the clause colour must show regardless.
      RECT cell = vertical ? RECT{x - s.cy, y + e, x, y + s.cx} : RECT{x + e, y, x + s.cx, y + s.cy};
      FillCell(w, cell, colors.back);
      TextDrawW(dc, vertical ? x : x + e, vertical ? y + e : y, p + skip, run.length - skip);
    }
    // Notes where the candidate window should go: the lower left corner of a horizontal run, or
    // the left edge of the column at the top of a vertical run. If one pass meets several target
    // runs, the last one stays.
    if (CompIsTarget(run.attr)) {
      POINT pt = vertical ? POINT{x - s.cy, y} : POINT{x, y + s.cy};
      ClientToScreen(w, &pt);
      g_candPoint = pt;
      g_candPending = true;
    }
    // Drawn after the fill and the opaque text, which would cover it. The line lies inside the
    // cell, on its last pixel row, or on the last pixel column at the right when vertical, so it
    // does not reach beyond the window.
    if (colors.underline) {
      HDC hdc = GetDC(w);
      HPEN pen = CreatePen(PS_SOLID, 0, colors.text);
      HGDIOBJ old = SelectObject(hdc, pen);
      if (vertical) {
        MoveToEx(hdc, x - 1, y, nullptr);
        LineTo(hdc, x - 1, y + s.cx);
      } else {
        MoveToEx(hdc, x + s.cx, y + s.cy - 1, nullptr);
        LineTo(hdc, x, y + s.cy - 1);
      }
      SelectObject(hdc, old);
      DeleteObject(pen);
      ReleaseDC(w, hdc);
    }
    if (vertical)
      y += s.cx;
    else
      x += s.cx;
  }
}

// Tells the context where the candidate window belongs (client coordinates of its window).
void ReportCandPoint(LPINPUTCONTEXT imc, HIMC himc, POINT screen) {
  POINT pt = screen;
  ScreenToClient(imc->hWnd, &pt);
  CANDIDATEFORM form{};
  form.dwIndex = 0;
  form.dwStyle = CFS_CANDIDATEPOS;
  form.ptCurrentPos = pt;
  UiPort().SetCandidateWindow(himc, &form);
}

// Paints the part of the composition that the layout stored in the window's longs. Line window 0
// also passes on the pending candidate point.
void DrawCompPositioned(HWND w, UIPRIVATE* uip, LPINPUTCONTEXT imc, const CompCopy& copy,
                        TEXTDC dc, int from) {
  int start = GetLongInt(w, kCompLongStart), count = GetLongInt(w, kCompLongCount);
  // The longs come from the last layout while the text was read just now. If the composition has
  // become shorter in between, the stored range may reach past its end, and nothing is drawn.
  if (count <= 0 || start < 0 || start + count > int(copy.text.size())) return;
  // The escapement is in tenths of a degree: 2700 is text turned by 270 degrees, which runs
  // downwards, so drawing starts at the client's right edge.
  bool vertical = ContextEscapement(imc) == 2700;
  RECT client{};
  GetClientRect(w, &client);
  DrawCompLine(w, dc, copy.text.data() + start, copy.attr.data() + start, count, from,
               vertical ? client.right : 0, 0, vertical);
  if (bSameWindow16(w, uip->lines[0].hwnd)) {
    if (g_candPending) ReportCandPoint(imc, ContextOfUi(OwnerUi(w)), g_candPoint);
    g_candPending = false;
  }
}

// The default window's text area: the client less the margin on every side.
int DefaultMargin() { return CompTextMargin(UiState().fixedFontHeight); }

// Where the default window's lines begin: its characters wrapped at the text area's right edge,
// with the line-breaking rules of Japanese text.
std::vector<int> DefaultLineStarts(TEXTDC dc, const CompCopy& copy, int textWidth, std::vector<SIZE>* sizes) {
  // Every character is measured alone, and sizes[i] belongs to copy.text[i]. Layout, text drawing
  // and underlining all take their line starts from here, so the window height, the characters and
  // the underlines agree.
  std::vector<int> widths;
  sizes->clear();
  for (size_t i = 0; i < copy.text.size(); ++i) {
    sizes->push_back(Extent(dc, &copy.text[i], 1));
    widths.push_back(int(sizes->back().cx));
  }
  return CompWrapLines(copy.text, widths, textWidth);
}

// The default window: characters wrapped as DefaultLineStarts says, inside the margins.
void DrawCompDefault(HWND w, UIPRIVATE* uip, LPINPUTCONTEXT imc, const CompCopy& copy, TEXTDC dc) {
  // Decides whether there is a fallback for the candidate point. Without a target clause the point
  // is reported only while the candidate window is hidden; if it is shown, it stays where it is.
  bool candHidden = uip->candShown == 0;
  TextSetBkMode(dc, OPAQUE);
  TextSetAlign(dc, TA_LEFT | TA_TOP);
  RECT client{};
  GetClientRect(w, &client);
  const int margin = DefaultMargin();
  std::vector<SIZE> sizes;
  std::vector<int> starts = DefaultLineStarts(dc, copy, client.right - 2 * margin, &sizes);
  int x = margin, y = margin;
  bool target = false, taken = false;
  POINT pt{};
  int n = int(copy.text.size());
  size_t line = 0;
  for (int i = 0; i < n; ++i) {
    // starts[line + 1] is the index of the character that opens the next line. With starts 0, 12
    // and 20, character 12 goes back to the left margin, one character height lower.
    if (i > 0 && line + 1 < starts.size() && starts[line + 1] == i) {
      ++line;
      x = margin;
      y += sizes[size_t(i)].cy;
    }
    const SIZE& s = sizes[size_t(i)];
    AttrColors colors = ColorsOfAttr(copy.attr[i]);
    TextSetColor(dc, colors.text);
    TextSetBkColor(dc, colors.back);
    TextDrawW(dc, x, y, &copy.text[i], 1);
    // The first target character wins, even over a point already taken. With the candidate window
    // hidden and the target beginning at character 3, character 0 sets the point first and
    // character 3 then replaces it; later characters change nothing.
    if (CompIsTarget(copy.attr[i]) && !target) {
      pt = {x, y + s.cy};
      target = taken = true;
    } else if (candHidden && !taken) {
      pt = {x, y + s.cy};
      taken = true;
    }
    x += s.cx;
  }
  if (taken) {
    ClientToScreen(w, &pt);
    ReportCandPoint(imc, ContextOfUi(OwnerUi(w)), pt);
  }
}

// The underlines of the default window go on the memory DC with the text.
void UnderlineDefault(HDC mem, TEXTDC dc, const CompCopy& copy, int clientRight) {
  // Walks the lines exactly as DrawCompDefault does, so a change of the wrapping or of the steps
  // in x and y must be made in both. It runs after the text, whose opaque background would
  // otherwise cover the lines.
  const int margin = DefaultMargin();
  std::vector<SIZE> sizes;
  std::vector<int> starts = DefaultLineStarts(dc, copy, clientRight - 2 * margin, &sizes);
  int x = margin, y = margin, n = int(copy.text.size());
  size_t line = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && line + 1 < starts.size() && starts[line + 1] == i) {
      ++line;
      x = margin;
      y += sizes[size_t(i)].cy;
    }
    const SIZE& s = sizes[size_t(i)];
    AttrColors colors = ColorsOfAttr(copy.attr[i]);
    if (colors.underline) {
      HPEN pen = CreatePen(PS_SOLID, 0, colors.text);
      HGDIOBJ old = SelectObject(mem, pen);
      MoveToEx(mem, x + s.cx, y + s.cy - 1, nullptr);
      LineTo(mem, x, y + s.cy - 1);
      SelectObject(mem, old);
      DeleteObject(pen);
    }
    x += s.cx;
  }
}

void PaintCompWnd(HWND w) {
  // BeginPaint comes before the checks, and the early return calls EndPaint as well: without this
  // pair the window would stay invalid and WM_PAINT would come again and again.
  PAINTSTRUCT ps;
  HDC paint = BeginPaint(w, &ps);
  HWND ui = OwnerUi(w);
  CUiPrivateLock uip(ui);
  CImcLock imc(ContextOfUi(ui));
  CompCopy copy;
  if (!uip || !imc || !ReadComp(imc.Get(), &copy)) {
    EndPaint(w, &ps);
    return;
  }
  // Both kinds of window share one class and one procedure, and this comparison tells them apart.
  // A window that is neither the default window nor one of the ten lines paints nothing.
  if (w != uip->compWnd) {
    int n = LineIndex(uip.Get(), w);
    if (n >= 0) {
      TEXTDC text = GetLong<TEXTDC>(w, kCompLongTextDC);
      TEXTDC local = text;
      bool own = false;
      if (!local) {  // a text DC of its own for this paint
        local = TextCreateDC(paint);
        own = true;
      } else {
        TextSetWinDC(&local, paint);
      }
      TEXTFONT font = LineFont(uip.Get());
      TEXTFONT old = font ? TextSelectFont(local, font) : nullptr;
      DrawCompPositioned(w, uip.Get(), imc.Get(), copy, local, 0);
      if (old) TextSelectFont(local, old);
      if (own) {
        TextDeleteDC(local);
      } else {
        TextSetWinDC(&local, GetLong<HDC>(w, kCompLongWinDC));
        SetLong(w, kCompLongTextDC, local);
      }
    }
  } else {
    RECT client{};
    GetClientRect(w, &client);
    // The default window is composed in memory and copied over in one step, so its background,
    // text and underlines do not appear one after the other. WM_ERASEBKGND erases nothing, hence
    // the fill of the whole client here.
    HDC mem = CreateCompatibleDC(paint);
    HBITMAP bmp = CreateCompatibleBitmap(paint, std::max<int>(client.right, 1), std::max<int>(client.bottom, 1));
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HBRUSH back = CreateSolidBrush(ColorsOfAttr(0).back);
    FillRect(mem, &client, back);
    DeleteObject(back);
    TEXTDC text = TextCreateDC(mem);
    TEXTFONT font = GetLong<TEXTFONT>(w, kCompLongFont);
    TEXTFONT old = font ? TextSelectFont(text, font) : nullptr;
    DrawCompDefault(w, uip.Get(), imc.Get(), copy, text);
    UnderlineDefault(mem, text, copy, client.right);
    if (old) TextSelectFont(text, old);
    TextDeleteDC(text);
    BitBlt(paint, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before it can be deleted.
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  EndPaint(w, &ps);
}

// --- Layout -------------------------------------------------------------------------------------

void ShowNoActivate(HWND w) { ShowWindow(w, SW_SHOWNOACTIVATE); }

// Hides all line windows, then sizes, places and shows the default window. If that window does not
// exist, the hiding is all that happens.
void LayoutDefault(UIPRIVATE* uip, LPINPUTCONTEXT imc, const CompCopy& copy, bool updateNow) {
  for (UILINEWND& line : uip->lines) {
    if (IsLive(line.hwnd)) ShowWindow(line.hwnd, SW_HIDE);
    line.shown = 0;
  }
  HWND w = uip->compWnd;
  if (!IsLive(w)) return;
  if (!GetLong<TEXTFONT>(w, kCompLongFont)) SetLong(w, kCompLongFont, CreateUiTextFont(nullptr));
  HDC wdc = GetDC(w);
  TEXTDC text = TextCreateDC(wdc);
  TEXTFONT font = GetLong<TEXTFONT>(w, kCompLongFont);
  TEXTFONT old = font ? TextSelectFont(text, font) : nullptr;
  SIZE whole = Extent(text, copy.text.data(), int(copy.text.size()));
  RECT wr{}, cr{};
  GetWindowRect(w, &wr);
  GetClientRect(w, &cr);
  RECT app{};
  GetWindowRect(imc->hWnd, &app);
  // The work area is looked up just below the application's lower left corner, where the window is
  // meant to go, so the monitor at that point counts.
  RECT work = WorkAreaAtPoint(POINT{app.left, app.bottom + 1});
  CompDefaultInput in;
  in.workLeft = work.left, in.workTop = work.top, in.workRight = work.right, in.workBottom = work.bottom;
  // What the present window has beyond its client area is the frame; the layout needs it to turn a
  // text size into a window size.
  in.frameWidth = (wr.right - wr.left) - cr.right;
  in.frameHeight = (wr.bottom - wr.top) - cr.bottom;
  in.halfWidth = UiState().fixedFontHalfWidth;
  // The lines are as high as the font drawn in them, which may be taller than the fixed font.
  in.lineHeight = std::max<int>(UiState().fixedFontHeight, whole.cy);
  in.extent = whole.cx;
  in.margin = DefaultMargin();
  in.appLeft = app.left;
  in.appRight = app.right;
  in.appBottom = app.bottom;
  // The layout is computed twice: the first result supplies the text width, the text is wrapped to
  // it, and the line count then goes into the second, which sets the final size.
  CompDefaultLayout l = CompLayoutDefault(in);
  // The text wraps by whole characters and the line-breaking rules: count its lines as painted.
  std::vector<SIZE> sizes;
  in.lines = int(DefaultLineStarts(text, copy, l.textWidth, &sizes).size());
  l = CompLayoutDefault(in);
  if (old) TextSelectFont(text, old);
  TextDeleteDC(text);
  ReleaseDC(w, wdc);
  RECT r{l.x, l.y, l.x + l.width, l.y + l.height};
  FitRectToMonitor(&r);
  // The position is stored before MoveWindow, because the move sends WM_MOVE, which CompWndProc
  // passes to the UI window while MoveWindow is still running.
  uip->compX = r.left;
  uip->compY = r.top;
  MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  InvalidateRect(w, nullptr, FALSE);
  ShowNoActivate(w);
  uip->compShown = 1;
  if (updateNow) UpdateWindow(w);
}

// Places the composition for the form the context asks for now. In positioned mode the text is
// dealt out to the line windows one after another; if it runs over the area, the application is
// told once and the layout starts again with the form read afresh. Text left over after ten lines
// is not placed.
void LayoutCompWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool updateNow, bool fastPath) {
  CompCopy copy;
  if (!ReadComp(imc, &copy)) return;
  RECT old[10];
  // The former rectangles are kept for the fast path below. A line that gets no rectangle in this
  // pass keeps the extreme values, whose left edge matches no real line, so the next pass repaints
  // it in full.
  for (int n = 0; n < 10; ++n) {
    old[n] = uip->lines[n].rect;
    uip->lines[n].rect = {-2147483647, -2147483647, 2147483647, 2147483647};
  }
  const int total = int(copy.text.size());
  if (total == 0) {
    HideCompWnds(uip);
    return;
  }
  bool overflow = false;
  // Runs at most twice. Once `overflow` is set, the test that breaks out of the line loop fails,
  // so the second pass lets lines lie outside the area instead of asking again.
  for (;;) {
    if (overflow && !g_fullGuard) {
      g_fullGuard = true;
      SendMessageW(imc->hWnd, WM_IME_COMPOSITIONFULL, 0, 0);
      g_fullGuard = false;
    }
    uip->compStyle = int32_t(imc->cfCompForm.dwStyle);
    if (uip->compStyle == CFS_DEFAULT) {
      LayoutDefault(uip, imc, copy, updateNow);
      return;
    }
    if (IsLive(uip->compWnd)) ShowWindow(uip->compWnd, SW_HIDE);
    uip->compShown = 0;
    if (!IsLive(uip->lines[0].hwnd)) return;
    if (!LineFont(uip)) SetCompWndFont(uip, imc);
    POINT p = imc->cfCompForm.ptCurrentPos;
    ClientToScreen(imc->hWnd, &p);
    RECT area{};
    if (imc->cfCompForm.dwStyle & CFS_RECT) {
      area = imc->cfCompForm.rcArea;
    } else {
      GetClientRect(imc->hWnd, &area);
    }
    MapWindowPoints(imc->hWnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
    const bool vertical = uip->vertical != 0;
    // With a rectangle of its own, a start point outside it places nothing. In the client area
    // only a point past the end of the writing direction stops the layout: right of the area, or
    // below it when vertical.
    bool outside = p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom;
    if (outside) {
      if (imc->cfCompForm.dwStyle & CFS_RECT) return;
      if (vertical ? p.y > area.bottom : p.x > area.right) return;
    }
    // Without an area of its own the lines run in the application's client area: they keep a
    // margin from its borders, as the application's own text does (set at the first line).
    const bool ownArea = (imc->cfCompForm.dwStyle & CFS_RECT) != 0;
    // `lines` is narrowed by the margin and decides where lines end and where the next ones begin;
    // `area` keeps its full size for the overflow test.
    RECT lines = area;
    bool inset = false;
    int x = p.x, y = p.y, lineStart = 0, remaining = total;
    bool firstLine = true, restart = false;
    for (int n = 0; n < 10;) {
      // All text is placed: each remaining window is hidden and its start, count and rectangle are
      // zeroed, so it neither paints nor matches characters of an earlier layout.
      if (remaining <= 0) {
        UILINEWND& rec = uip->lines[n];
        if (IsLive(rec.hwnd)) {
          rec.rect = {0, 0, 0, 0};
          SetLongInt(rec.hwnd, kCompLongStart, 0);
          SetLongInt(rec.hwnd, kCompLongCount, 0);
          ShowWindow(rec.hwnd, SW_HIDE);
        }
        rec.shown = 0;
        ++n;
        continue;
      }
      HWND w = CreateCompLine(ui, uip, n);
      if (!w) return;
      LineDC dc(uip, n);
      const char16_t* text = copy.text.data() + lineStart;
      SIZE all = Extent(dc.Get(), text, remaining);
      int thickness = all.cy;
      if (!inset && !ownArea) {
        const int margin = CompTextMargin(thickness);
        if (vertical)
          lines.top += margin, lines.bottom -= margin;
        else
          lines.left += margin, lines.right -= margin;
        inset = true;
      }
      int available = vertical ? lines.bottom - y : lines.right - x;
      SIZE fitSize = all;
      int fit = CompFitCount(remaining, available, [&](int k) {
        fitSize = Extent(dc.Get(), text, k);
        return int(fitSize.cx);
      });
      // Japanese line breaking: no opening bracket at the end of the line, no closing bracket,
      // stop or small kana at the start of the next.
      if (fit > 0 && fit < remaining) fit = CompBreakFit(std::u16string_view(text, size_t(remaining)), fit);
      // Measured again, because fitSize holds whatever length CompFitCount tried last, and the
      // line-breaking rule may have changed the count since.
      if (fit > 0) fitSize = Extent(dc.Get(), text, fit);
      SetLongInt(w, kCompLongStart, lineStart);
      SetLongInt(w, kCompLongCount, fit);
      // In vertical writing x is the column's right edge, so the window extends to the left, and
      // the text's cx becomes its height. If no character fits, the rectangle has no extent along
      // the line but keeps its thickness.
      RECT r = vertical ? RECT{x - thickness, y, x, y + (fit ? fitSize.cx : 0)}
                        : RECT{x, y, x + (fit ? fitSize.cx : 0), y + (fit ? fitSize.cy : thickness)};
      uip->lines[n].rect = r;
      // Horizontal lines leave the area at the bottom, vertical ones at the left. With area.bottom
      // 400, a line at y 390 that is 20 high ends at 410 and starts the second pass.
      if ((r.bottom > area.bottom || r.left < area.left) && !overflow) {
        dc.Release();
        overflow = true;
        restart = true;
        break;
      }
      // If not even one character fits after the start point, line window 0 is not used up: n
      // stays, and the same window takes the text at the start of the next line. firstLine is then
      // false, so this happens once at most.
      bool reuse = firstLine && fit == 0;
      if (!reuse) {
        const RECT& o = old[n];
        // The line kept its origin and did not shrink, so what is already on screen can stay. The
        // window is resized without a repaint and only the changed part is drawn here, directly.
        if (fastPath && o.left == r.left && o.top == r.top && r.right >= o.right && r.bottom >= o.bottom) {
          MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
          ShowNoActivate(w);
          uip->lines[n].shown = 1;
          // The first changed character, counted within this line. With delta 5, cursor 8 and
          // lineStart 3, drawing begins at character 2 of the line; if the change lies at or
          // before the line's start, or delta is not below the cursor, the whole line is drawn.
          int from = (int(copy.delta) < int(copy.cursor) && int(copy.delta) > lineStart)
                         ? int(copy.delta) - lineStart
                         : 0;
          RECT client{};
          GetClientRect(w, &client);
          DrawCompLine(w, dc.Get(), text, copy.attr.data() + lineStart, fit, from,
                       vertical ? client.right : 0, 0, ContextEscapement(imc) == 2700);
          // This path runs no WM_PAINT, so the report DrawCompPositioned would make is made here.
          if (bSameWindow16(w, uip->lines[0].hwnd)) {
            if (g_candPending) ReportCandPoint(imc, ContextOfUi(ui), g_candPoint);
            g_candPending = false;
          }
          dc.Release();
        } else {
          // The DC is given back first: UpdateWindow paints at once, and PaintCompWnd attaches the
          // same text DC to its own paint DC.
          dc.Release();
          MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
          InvalidateRect(w, nullptr, FALSE);
          ShowNoActivate(w);
          uip->lines[n].shown = 1;
          if (updateNow) UpdateWindow(w);
        }
      }
      // The next line starts at the edge of the area, not below the start point: only the first
      // line is indented to where the application's caret text ends.
      if (vertical) {
        y = lines.top;
        x -= thickness;
      } else {
        x = lines.left;
        y += thickness;
      }
      lineStart += fit;
      remaining -= fit;
      if (!reuse) ++n;
      firstLine = false;
    }
    if (!restart) return;
  }
}

// --- Mouse --------------------------------------------------------------------------------------

// The cells of a line window's characters, measured with the composition font.
std::vector<CompCell> MeasureCells(HWND w, UIPRIVATE* uip, const CompCopy& copy, int start, int count,
                                   bool defaultWindow) {
  // Cells are measured one character at a time on a DC made for this call, so the kept text DCs
  // are untouched. The list may be shorter than count: it ends with the text.
  std::vector<CompCell> cells;
  HDC hdc = GetDC(w);
  TEXTDC text = TextCreateDC(hdc);
  TEXTFONT font = defaultWindow ? GetLong<TEXTFONT>(w, kCompLongFont) : LineFont(uip);
  TEXTFONT old = font ? TextSelectFont(text, font) : nullptr;
  for (int i = start; i < start + count && i < int(copy.text.size()); ++i) {
    SIZE s = Extent(text, &copy.text[i], 1);
    cells.push_back({int(s.cx), int(s.cy)});
  }
  if (old) TextSelectFont(text, old);
  TextDeleteDC(text);
  ReleaseDC(w, hdc);
  return cells;
}

// The character under a screen point: on the pressed window, or for a captured pointer on the
// line it lies on.
CompHit HitTestComp(HWND w, POINT screen, bool captured) {
  HWND ui = OwnerUi(w);
  CUiPrivateLock uip(ui);
  CImcLock imc(ContextOfUi(ui));
  CompCopy copy;
  if (!uip || !imc || !ReadComp(imc.Get(), &copy)) return {};
  // Hits are kept within strLen, not the size of the copied text.
  int length = copy.strLen;
  bool vertical = ContextEscapement(imc.Get()) == 2700;
  if (uip->compStyle == 0) {
    HWND def = uip->compWnd;
    if (!IsLive(def)) return {};
    POINT c = screen;
    ScreenToClient(def, &c);
    RECT client{};
    GetClientRect(def, &client);
    const int margin = DefaultMargin();
    // A drag above the text area yields position 1, side 0; one below it yields the last position,
    // side 1, so length 5 gives 5 and 1. std::max keeps the position at 1 when the length is 0.
    if (captured && c.y < margin) return {true, 1, 0};
    if (captured && c.y >= client.bottom - margin) return {true, std::max(length, 1), 1};
    auto cells = MeasureCells(def, uip.Get(), copy, 0, length, true);
    return CompHitDefault(cells, client.right - 2 * margin, c.x - margin, c.y - margin, captured,
                          std::u16string_view(copy.text).substr(0, size_t(length)));
  }
  HWND target = w;
  if (captured) {
    // While the pointer is captured, messages go to the pressed window wherever the pointer is.
    // The line is therefore looked up in the screen rectangles of the last layout; -1 is answered
    // with the beginning of the text and -2 with its end.
    CompLineRect rects[10];
    for (int n = 0; n < 10; ++n) {
      const RECT& r = uip->lines[n].rect;
      rects[n] = {int(r.left), int(r.top), int(r.right), int(r.bottom)};
    }
    int line = CompFindLine(rects, 10, vertical, screen.x, screen.y);
    if (line == -1) return {true, 1, 0};
    if (line == -2 || !IsLive(uip->lines[line].hwnd)) return {true, std::max(length, 1), 1};
    target = uip->lines[line].hwnd;
  }
  if (LineIndex(uip.Get(), target) < 0) return {};
  int start = GetLongInt(target, kCompLongStart), count = GetLongInt(target, kCompLongCount);
  // The stored count is cut to the present length, as the composition may have become shorter
  // since the layout.
  auto cells = MeasureCells(target, uip.Get(), copy, start, std::min(count, length - start), false);
  RECT client{};
  GetClientRect(target, &client);
  // The screen point where the line's text begins: the client's upper left corner, or the upper
  // right one when vertical, as in drawing.
  POINT origin{vertical ? client.right : 0, 0};
  ClientToScreen(target, &origin);
  CompHit hit = CompHitLine(cells, vertical, origin.x, origin.y, screen.x, screen.y, captured);
  // Turns the position in the line into one in the whole composition: position 2 in a line that
  // starts at 4 becomes 6.
  if (hit.hit) hit.pos += start;
  return hit;
}

void SendMouseEscape(HWND w, uint32_t code, const CompHit& hit, uint32_t flags) {
  HWND ui = OwnerUi(w);
  HIMC himc = ContextOfUi(ui);
  if (!himc) return;
  uint32_t data = CompMouseData(hit.pos, hit.side, flags);
  // Mouse moves can arrive many times over the same character with equal code and data; the filter
  // decides here whether the escape goes out.
  if (!g_mouseFilter.Pass(code, data)) return;
  UiPort().Escape(himc, code, LPARAM(data));
}

// Handles presses for the disabled window: WM_SETCURSOR carries the mouse message in the high word
// of lParam. Returns true if the message is dealt with; otherwise the caller leaves it to
// DefWindowProc.
bool OnCompSetCursor(HWND w, LPARAM lp) {
  if (MouseHeldByMenu()) return true;
  UINT mouse = HIWORD(lp);
  if (mouse == WM_RBUTTONDOWN) {
    PostMessageW(w, kMsgCompMenu, 0, 0);
    return true;
  }
  if (mouse != WM_LBUTTONDOWN) return false;
  POINT pt{};
  GetCursorPos(&pt);
  // With the capture, moves and the release come to this window as ordinary mouse messages, even
  // though it is disabled and even when the pointer leaves it. The capture also stays if the press
  // hits no character.
  SetCapture(w);
  DWORD now = GetTickCount();
  // Compared with the former press before its time and place are overwritten below.
  bool twice = bIsDoubleClick(now, g_lastPressTime, pt, g_lastPress);
  g_lastPressTime = now;
  g_lastPress = pt;
  CompHit hit = HitTestComp(w, pt, false);
  if (!hit.hit) return true;
  // WM_SETCURSOR brings no key flags, so Shift and Ctrl are read here; a negative GetKeyState
  // means the key is down.
  uint32_t flags = kCompMouseLeft | (GetKeyState(VK_SHIFT) < 0 ? kCompMouseShift : 0) |
                   (GetKeyState(VK_CONTROL) < 0 ? kCompMouseCtrl : 0);
  SendMouseEscape(w, twice ? kCompMouseDouble : kCompMousePress, hit, flags);
  return true;
}

void SendCompMouseEvent(HWND w, uint32_t code, WPARAM mk, LPARAM lp) {
  // The casts to short keep the sign: left of or above the captured window the coordinates are
  // negative, and 0xFFF6 must read as -10, not 65526.
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  ClientToScreen(w, &pt);
  CompHit hit = HitTestComp(w, pt, true);
  if (hit.hit) SendMouseEscape(w, code, hit, CompMouseFlagsOf(uint32_t(mk)));
}

// The line font is shared, so the end of one window gives up the DCs and fonts of all of them
// while the private data can be locked. Otherwise only what this window's own longs hold is
// released.
void CleanupCompWnd(HWND w) {
  HWND ui = OwnerUi(w);
  CUiPrivateLock uip(ui);
  if (uip) {
    ReleaseCompLineDCs(uip.Get());
    DeleteCompFonts(uip.Get());
  } else {
    ReleaseCompLineDC(w);
    DeleteUiTextFont(GetLong<TEXTFONT>(w, kCompLongFont));
    SetLong<TEXTFONT>(w, kCompLongFont, nullptr);
  }
}

}  // namespace

LRESULT CALLBACK CompWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      CleanupCompWnd(w);
      return DefWindowProcW(w, msg, wp, lp);
    case WM_MOVE:
      if (HWND ui = OwnerUi(w)) SendMessageW(ui, UIMSG_SETCOMPPOS, wp, lp);
      return 0;
    case WM_PAINT:
      PaintCompWnd(w);
      return 0;
    // Reports the background as erased, which avoids flicker; the paint code fills the cells or
    // the whole client itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      if (OnCompSetCursor(w, lp)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
    // Moves count only during a drag begun by a press on this window.
    case WM_MOUSEMOVE:
      if (GetCapture() == w) SendCompMouseEvent(w, kCompMouseMove, wp, lp);
      return 0;
    case WM_LBUTTONUP:
      // The capture ends before the escape is sent. The release is reported even if the window no
      // longer had the capture.
      if (GetCapture() == w) ReleaseCapture();
      SendCompMouseEvent(w, kCompMouseRelease, wp, lp);
      return 0;
    case kMsgCompMenu:
      ShowCompMenu(OwnerUi(w));
      return 0;
    default:
      // IME messages stop here, as DefWindowProc would hand them on to the default IME window.
      if (IsImeMessage(msg)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
  }
}

// Prepares both modes. Line window 0 must exist before SetCompWndFont, which stores the line font
// on it; the other lines are created by the layout when the text needs them.
void StartCompWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  uip->compStyle = int32_t(imc->cfCompForm.dwStyle);
  CreateCompLine(ui, uip, 0);
  for (UILINEWND& line : uip->lines) line.rect = {0, 0, 0, 0};
  // -1 marks a position not chosen yet: the default window then starts at the application's left
  // edge, one pixel below it. A position already there is kept.
  if (uip->compX == -1) {
    RECT app{};
    GetWindowRect(imc->hWnd, &app);
    uip->compX = app.left;
    uip->compY = app.bottom + 1;
  }
  if (!IsLive(uip->compWnd)) {
    uip->compWnd = CreateWindowExW(WS_EX_WINDOWEDGE, kCompClass, L"", WS_POPUP | WS_DISABLED | WS_DLGFRAME,
                                   uip->compX, uip->compY, 10, 10, ui, nullptr, UiState().instance, nullptr);
    uip->compShown = 0;
  }
  if (IsLive(uip->compWnd)) SetLong(uip->compWnd, kChildLongOwner, ui);
  SetCompWndFont(uip, imc);
}

void LayoutComp(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool redraw, bool fromComposition) {
  LayoutCompWnd(ui, uip, imc, redraw, fromComposition);
}

// The order matters: releasing the DCs deselects the old font, which can then be deleted.
// SetCompWndFont finds no text DCs and only makes the fonts; BindCompLineDCs makes new DCs and
// selects the line font into them.
void RefontComp(HWND, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  ReleaseCompLineDCs(uip);
  DeleteCompFonts(uip);
  SetCompWndFont(uip, imc);
  BindCompLineDCs(uip);
}

// Only hides: windows, DCs, fonts and the lines' rectangles stay for the next layout.
void HideCompWnds(UIPRIVATE* uip) {
  if (IsLive(uip->compWnd)) ShowWindow(uip->compWnd, SW_HIDE);
  uip->compShown = 0;
  for (UILINEWND& line : uip->lines) {
    if (IsLive(line.hwnd)) ShowWindow(line.hwnd, SW_HIDE);
    line.shown = 0;
  }
}

// DCs and fonts are released while all windows still live, since their handles are kept in the
// window longs. The cleanup that each WM_DESTROY runs then finds those longs null.
void DestroyCompWnds(UIPRIVATE* uip) {
  ReleaseCompLineDCs(uip);
  DeleteCompFonts(uip);
  for (UILINEWND& line : uip->lines) {
    if (IsLive(line.hwnd)) DestroyWindow(line.hwnd);
    line.hwnd = nullptr;
    line.shown = 0;
  }
  if (IsLive(uip->compWnd)) DestroyWindow(uip->compWnd);
  uip->compWnd = nullptr;
  uip->compShown = 0;
}

void ShowCompMenu(HWND ui) {
  if (!ContextOfUi(ui)) return;
  {
    // The locks serve only to check that the context has private data; the block ends them before
    // the menu opens.
    CImcLock imc(ContextOfUi(ui));
    CImcPrivateLock priv(imc.Get());
    if (!priv) return;
  }
  POINT pt{};
  GetCursorPos(&pt);
  MenuPosition position;
  // An empty rectangle four pixels right of the pointer: a click at 100, 200 gives 104, 200 for
  // both corners.
  position.rect = {pt.x + 4, pt.y, pt.x + 4, pt.y};
  ShowImeMenu(ui, &position, kMenuConvEdit, 0, false);
}

}  // namespace ovra::ui
