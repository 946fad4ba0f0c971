// The guide window (class "OVRA13Guide"): the engine's guide line in a small captioned pop-up.
// Code input shows the code system, the code typed so far with "_" after it and the character it
// gives; the code list shows the browsed code, ten characters of the table with the current one
// highlighted, arrows and a menu button; any other kind one line of text with highlighted runs.
// Clicks go to the engine as private escapes. Pinned, it stays where the user put it; unpinned
// it follows the application window's lower-left corner.
#include <algorithm>
#include <string>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/guide_layout.h"
#include "ime/ui/ui_blocks.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"
#include "ime/ui/win32/ui_text.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {
namespace {

constexpr wchar_t kGuideClass[] = L"OVRA13Guide";
// Window longs (8 is the owner UI window).
constexpr int kGuideLongKind = WndLong(3);     // guide kind shown (0 forces a new layout)
// PaintCodeList stores the count here and CreateGuideWnd resets it to 0 for a new layout, so hit
// tests and part rectangles go by the list last painted, not by newer guide data.
constexpr int kGuideLongCount = WndLong(4);    // list characters (kind 2)
constexpr int kGuideLongMouse = WndLong(5);    // bit 0 captured, bit 1 moving the window
constexpr int kGuideLongPart = WndLong(6);     // pressed or tracked part

constexpr UINT kMsgGuideMenu = 1255;  // wParam 1: below the menu button
// One-shot: the handler kills it as soon as it fires.
constexpr UINT_PTR kGuideFollowTimer = 5;
// An arrow held down repeats first after 500 ms on this timer, then every 50 ms on kRepeatNext.
constexpr UINT_PTR kRepeatFirst = 6;
constexpr UINT_PTR kRepeatNext = 7;

constexpr char16_t kUnderscore[] = u"_";

// Process-wide: one guide window at a time.
struct GuideState {
  // Height of the caption strip in pixels; CreateGuideWnd refreshes it on each call, before any
  // size is computed from it.
  int hg = 15;
  // Application rectangle at the last placement. FollowApplication compares its left and bottom
  // with the current ones to tell whether the guide has to move.
  RECT lastApp{kUnplaced, kUnplaced, kUnplaced, kUnplaced};
  CBarTip* tip = nullptr;
  // Tip id now showing, or -1 for none; it keeps GuideOnHover from showing the same tip again on
  // each mouse move.
  int tipShown = -1;
  // Screen rectangle of the drag outline. The window itself stays where it is until the button is
  // released.
  RECT moving{};
  // Cursor offset from the window's upper-left corner at the press.
  POINT grab{};
  RECT menuButton{};  // screen rectangle of a menu opened from the menu button
  bool menuFromButton = false;
};
GuideState g_g;

bool GuidePinned() { return Sb().guideWnd.fixed != 0; }

struct GuideData {
  GuideCopy guide;
  int codeSystem = 0;
  bool altList = false;
  LOGFONTA font{};
};

// Copies what painting and mouse handling need out of the input context, so that no lock is held
// once it returns. Callers read afresh for each event and give up on false, which means that the
// context, the guide line or the private data was not available; d may then be partly filled.
bool ReadData(HWND w, GuideData* d) {
  CImcLock imc(ContextOfUi(OwnerUi(w)));
  if (!imc) return false;
  {
    CImccLock block(imc->hGuideLine);
    if (!block || !ReadGuideCopy(block.Get(), block.Size(), &d->guide)) return false;
  }
  {
    CImcPrivateLock priv(imc.Get());
    if (!priv) return false;
    d->codeSystem = priv->codeSystem;
    d->altList = priv->engineState == 9;
  }
  d->font = ContextFontA(imc.Get());
  return true;
}

GuideMetrics Metrics(HWND w, int kind) {
  GuideMetrics m;
  m.hg = g_g.hg;
  // At least 1, so that positions counted in character cells do not all collapse to 0 when no font
  // size is known.
  m.h = std::max(UiState().fixedFontHalfWidth, 1);
  m.H = std::max(UiState().fixedFontHeight, 1);
  RECT c{};
  GetClientRect(w, &c);
  m.width = c.right;
  m.height = c.bottom;
  (void)kind;
  return m;
}

bool HasCodeChar(const GuideCopy& g) { return g.kind == kGuideCodeInput && g.listCount != 0; }

int GuidePartAt(HWND w, const GuideData& d, POINT client) {
  GuideMetrics m = Metrics(w, int(d.guide.kind));
  // The same metrics and stored count feed PartRect, so a click is tested against the geometry
  // that was painted.
  return GuideHitTest(m, int(d.guide.kind), HasCodeChar(d.guide), GetLongInt(w, kGuideLongCount), client.x,
                      client.y);
}

RECT PartRect(HWND w, const GuideData& d, int part) {
  GuideMetrics m = Metrics(w, int(d.guide.kind));
  PopRect r = GuidePartRect(m, int(d.guide.kind), part, HasCodeChar(d.guide), GetLongInt(w, kGuideLongCount));
  return {r.left, r.top, r.right, r.bottom};
}

const char16_t* CodeSystemLabel(int system) {
  // Every label is eight half-width columns wide (a kanji takes two), so the text fills the button
  // alike for each code system.
  switch (system) {
    case 1: return u"   JIS  ";
    case 2: return u"  区点  ";
    default: return u" ｼﾌﾄJIS ";
  }
}

SIZE FixedExtent(HDC dc, const std::u16string& s) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, W(s), int(s.size()), &size);
  return size;
}

void FixedText(HDC dc, int x, int y, const std::u16string& s) { TextOutW(dc, x, y, W(s), int(s.size())); }

// --- Painting ------------------------------------------------------------------------------------

struct Painter {
  HWND w;
  HDC dc;
  const GuideData& d;
  GuideMetrics m;
  int pressed;  // the part drawn pressed
};

void PaintCodeSystem(Painter& p) {
  RECT r = PartRect(p.w, p.d, kGuideCodeSystem);
  bool down = p.pressed == kGuideCodeSystem;
  FillRectWithPen(p.dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
  int o = down ? 1 : 0;
  SetBkMode(p.dc, TRANSPARENT);
  SetTextColor(p.dc, GetSysColor(COLOR_MENUTEXT));
  FixedText(p.dc, r.left + o, r.top + 2 + o, CodeSystemLabel(p.d.codeSystem));
  DrawThinFrame(p.dc, r, down);
}

void PaintArrow(Painter& p, int part) {
  RECT r = PartRect(p.w, p.d, part);
  bool down = p.pressed == part;
  FillRectWithPen(p.dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
  int s = std::min(r.right - r.left, r.bottom - r.top);
  DrawArrowGlyph(p.dc, r.left + (down ? 1 : 0), r.top + (down ? 1 : 0), s, part == kGuidePrevGroup ? 2 : 1, 0);
  DrawThinFrame(p.dc, r, down);
}

TEXTFONT CharFont(const GuideData& d, int lineHeight) {
  // Works on a copy, so the context's font keeps its size. A negative height asks for the
  // character height without internal leading, and width 0 lets the font mapper choose the
  // matching width.
  LOGFONTA lf = d.font;
  lf.lfHeight = -lineHeight;
  lf.lfWidth = 0;
  return CreateUiTextFont(&lf);
}

void PaintCodeInput(Painter& p) {
  const GuideCopy& g = p.d.guide;
  // Positions count in half-width cells: with m.h = 8 the typed code starts at x = 96, three
  // pixels below the caption strip.
  int x = 12 * p.m.h, y = p.m.hg + 3;
  SetBkMode(p.dc, OPAQUE);
  SetTextColor(p.dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(p.dc, GetSysColor(COLOR_MENU));
  // The typed code is drawn only when it is flagged as present and belongs to this kind of guide;
  // otherwise the underscore stands alone at the start.
  if ((g.flags & 2) && g.typedKind == kGuideCodeInput) {
    FixedText(p.dc, x, y, g.typed);
    x += FixedExtent(p.dc, g.typed).cx;
  }
  FixedText(p.dc, x, y, kUnderscore);
  if (g.listCount != 0 && !g.chars.empty()) {
    // Escapement is in tenths of a degree, so 2700 is text turned by 270 degrees, that is, a
    // vertical font. Its character box extends to the left of x, so drawing starts two cells
    // further right: with m.h = 8 at 192 instead of 176.
    bool vertical = p.d.font.lfEscapement == 2700;
    TEXTDC text = TextCreateDC(p.dc);
    TEXTFONT font = CharFont(p.d, p.m.H);
    TEXTFONT old = font ? TextSelectFont(text, font) : nullptr;
    TextSetColor(text, GetSysColor(COLOR_MENUTEXT));
    TextSetBkMode(text, TRANSPARENT);
    TextDrawW(text, (vertical ? 24 : 22) * p.m.h, y, g.chars.data(), 1);
    // The old font goes back in first, because a font must not be deleted while it is selected
    // into a device context. When no font could be made, old is null and there is nothing to
    // restore.
    if (old) TextSelectFont(text, old);
    TextDeleteDC(text);
    DeleteUiTextFont(font);
  }
}

void PaintCodeList(Painter& p) {
  const GuideCopy& g = p.d.guide;
  int y = p.m.hg + 3;
  SetBkMode(p.dc, TRANSPARENT);
  SetTextColor(p.dc, GetSysColor(COLOR_MENUTEXT));
  int x = 9 * p.m.h;
  FixedText(p.dc, x, y + 1, u"【 ");
  x += FixedExtent(p.dc, u"【 ").cx;
  if ((g.flags & 2) && g.typedKind == kGuideCodeList) {
    FixedText(p.dc, x, y, g.typed);
    x += FixedExtent(p.dc, g.typed).cx;
  }
  FixedText(p.dc, x, y + 1, u" 】");
  // Stored before the arrows are drawn below, since PartRect reads this count for them, as do the
  // hit tests that follow.
  SetLongInt(p.w, kGuideLongCount, g.listCount);
  bool vertical = p.d.font.lfEscapement == 2700;
  TEXTDC text = TextCreateDC(p.dc);
  TEXTFONT font = CharFont(p.d, p.m.H);
  TEXTFONT old = font ? TextSelectFont(text, font) : nullptr;
  TextSetBkMode(text, TRANSPARENT);
  // The list has ten slots, matching parts 1 to 10; fewer characters leave the rest empty.
  int shown = std::min<int>(int(g.chars.size()), 10);
  for (int i = 0; i < shown; ++i) {
    // Slots are four cells apart. With m.h = 8, character 3 stands at 34 * 8 = 272, or at 36 * 8 =
    // 288 for a vertical font, whose box lies to the left of x.
    int cx = vertical ? 4 * (i + 6) * p.m.h : (22 + 4 * i) * p.m.h;
    SIZE e{0, 0};
    TextGetExtentW(text, &g.chars[size_t(i)], 1, &e);
    if (i == g.listIndex) {
      // For a vertical font the character's box lies left of its x.
      RECT box = vertical ? RECT{cx - e.cy, y, cx, y + e.cx} : RECT{cx, y, cx + e.cx, y + e.cy};
      FillRect(p.dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
      TextSetColor(text, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      TextSetColor(text, GetSysColor(COLOR_MENUTEXT));
    }
    TextDrawW(text, cx, y, &g.chars[size_t(i)], 1);
  }
  if (old) TextSelectFont(text, old);
  TextDeleteDC(text);
  DeleteUiTextFont(font);
  PaintArrow(p, kGuidePrevGroup);
  PaintArrow(p, kGuideNextGroup);
}

void PaintGuideText(Painter& p) {
  const GuideCopy& g = p.d.guide;
  SetBkMode(p.dc, OPAQUE);
  int x = 0;
  // Each pass draws one run of characters with equal attributes. Attributes 0 0 19 19 0 give the
  // runs 0-1, 2-3 and 4, the middle one highlighted. Characters beyond the end of the attribute
  // array count as attribute 0.
  for (size_t i = 0; i < g.text.size();) {
    size_t j = i + 1;
    uint8_t attr = i < g.attr.size() ? g.attr[i] : 0;
    while (j < g.text.size() && (j < g.attr.size() ? g.attr[j] : 0) == attr) ++j;
    bool hot = attr == 19;
    SetTextColor(p.dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SetBkColor(p.dc, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
    std::u16string run = g.text.substr(i, j - i);
    FixedText(p.dc, x, p.m.hg, run);
    x += FixedExtent(p.dc, run).cx;
    i = j;
  }
}

void PaintAll(HWND w, HDC dc, const GuideData& d) {
  RECT c{};
  GetClientRect(w, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_MENU));
  Painter p{w, dc, d, Metrics(w, int(d.guide.kind)), GetLongInt(w, kGuideLongPart)};
  // The part value counts as pressed only while a press is being tracked; a value left over from
  // an earlier action must not draw a button down.
  if (!(GetLongInt(w, kGuideLongMouse) & 1)) p.pressed = 0;
  RECT strip{0, 0, c.right, p.m.hg - 1};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_ACTIVECAPTION));
  RECT line{0, p.m.hg - 1, c.right, p.m.hg};
  FillRect(dc, &line, GetSysColorBrush(COLOR_MENU));
  DrawPinButton(dc, GuidePinned(), PartRect(w, d, kGuidePin), p.pressed == kGuidePin);
  DrawCloseBox(dc, PartRect(w, d, kGuideClose), p.pressed == kGuideClose);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  int kind = int(d.guide.kind);
  if (kind == kGuideCodeInput || kind == kGuideCodeList) {
    PaintCodeSystem(p);
    if (kind == kGuideCodeInput)
      PaintCodeInput(p);
    else
      PaintCodeList(p);
    DrawMenuButton(dc, PartRect(w, d, kGuideMenu), p.pressed == kGuideMenu);
  } else {
    PaintGuideText(p);
  }
  SelectObject(dc, oldFont);
}

void GuideOnPaint(HWND w) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when there is no guide data, because the window would
  // otherwise stay invalid and WM_PAINT would keep coming.
  HDC paint = BeginPaint(w, &ps);
  GuideData d;
  if (ReadData(w, &d)) {
    RECT c{};
    GetClientRect(w, &c);
    // The picture is built off screen and copied in one step; together with WM_ERASEBKGND
    // returning 1 this avoids flicker.
    HDC mem = CreateCompatibleDC(paint);
    HBITMAP bmp = CreateCompatibleBitmap(paint, std::max<int>(c.right, 1), std::max<int>(c.bottom, 1));
    HGDIOBJ old = SelectObject(mem, bmp);
    PaintAll(w, mem, d);
    BitBlt(paint, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory context before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  EndPaint(w, &ps);
}

void Redraw(HWND w) {
  InvalidateRect(w, nullptr, FALSE);
  // Paints at once instead of waiting for the queue to empty, so the pressed or released look
  // shows before the action that follows.
  UpdateWindow(w);
}

// --- Tooltips and menus ---------------------------------------------------------------------------

void GuideHideTip() {
  if (g_g.tip) g_g.tip->Hide();
  g_g.tipShown = -1;
}

int TipOfPart(int part) {
  switch (part) {
    case kGuidePin: return 257;
    case kGuideCodeSystem: return 259;
    case kGuidePrevGroup: return 260;
    case kGuideNextGroup: return 261;
    case kGuideMenu: return 104;
    default: return -1;
  }
}

void Escape(HWND w, UINT code, LPARAM value) { UiEscape(OwnerUi(w), code, value); }

void SetPinnedCheck(IMEMENUDEF* table, bool pinned) {
  // The table ends at the kKfEnd entry; a null table is skipped.
  for (int i = 0; table && table[i].keyFunction != kKfEnd; ++i)
    if (table[i].handler == kHGuidePin) table[i].checked = pinned ? 1 : 0;
}

void RoutineJis(UIPRIVATE* uip) { UiPort().Escape(uip->himc, IMEESC_SETCODESYSTEM, 1); }
void RoutineSjis(UIPRIVATE* uip) { UiPort().Escape(uip->himc, IMEESC_SETCODESYSTEM, 0); }
void RoutineKuten(UIPRIVATE* uip) { UiPort().Escape(uip->himc, IMEESC_SETCODESYSTEM, 2); }
// Flips the flag without recording the position, unlike the pin button. If the window is still
// pinned when it closes, CloseGuideWnd records it.
void RoutinePin(UIPRIVATE* uip) {
  Sb().guideWnd.fixed = GuidePinned() ? 0 : 1;
  if (IsLive(uip->guideWnd)) InvalidateRect(uip->guideWnd, nullptr, FALSE);
}

// Picks the table from the guide kind, or the code system table whatever the kind, and sets
// handlers and check marks anew each time, so the menu shows the state at the moment it opens. A
// plain text guide has no menu of its own.
void ShowGuideMenu(HWND w, bool fromButton, bool codeSystemMenu) {
  GuideHideTip();
  GuideData d;
  if (!ReadData(w, &d)) return;
  int32_t table;
  if (codeSystemMenu)
    table = kMenuGuideCodeSystem;
  else if (d.guide.kind == kGuideCodeInput)
    table = kMenuGuideCode;
  else if (d.guide.kind == kGuideCodeList)
    table = d.altList ? kMenuGuideListCancel : kMenuGuideList;
  else
    return;
  SetMenuRoutine(kHGuideJis, RoutineJis);
  SetMenuRoutine(kHGuideSjis, RoutineSjis);
  SetMenuRoutine(kHGuideKuten, RoutineKuten);
  SetMenuRoutine(kHGuidePin, RoutinePin);
  IMEMENUDEF* systems = MenuTable(kMenuGuideCodeSystem);
  // Code system 1 checks entry 0, 2 checks entry 2 and any other value entry 1; system 0, for
  // example, checks the middle entry.
  const int checkedIndex = d.codeSystem == 1 ? 0 : d.codeSystem == 2 ? 2 : 1;
  for (int i = 0; i < 3; ++i) systems[i].checked = i == checkedIndex ? 1 : 0;
  for (int32_t t : {kMenuGuideCode, kMenuGuideList, kMenuGuideListCancel}) SetPinnedCheck(MenuTable(t), GuidePinned());
  MenuPosition position;
  if (fromButton) {
    position.rect = g_g.menuButton;
    position.alignment = 1;
  } else {
    POINT pt{};
    GetCursorPos(&pt);
    // An empty rectangle at the cursor makes the menu open at that point.
    position.rect = {pt.x, pt.y, pt.x, pt.y};
  }
  ShowImeMenu(OwnerUi(w), &position, table, position.alignment, false);
}

// --- Mouse ----------------------------------------------------------------------------------------

POINT CursorClient(HWND w) {
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(w, &pt);
  return pt;
}

void GuideOnHover(HWND w) {
  // While an IME menu is open no tip is started or changed.
  if (CImePopupMenu::IsMenuTracking()) return;
  GuideData d;
  if (!ReadData(w, &d)) return;
  int part = GuidePartAt(w, d, CursorClient(w));
  int tip = TipOfPart(part);
  if (tip < 0) {
    GuideHideTip();
    return;
  }
  if (tip == g_g.tipShown) return;
  // Made on first need and deleted in WM_DESTROY, which also clears the pointer for the next
  // window.
  if (!g_g.tip) g_g.tip = new CBarTip();
  g_g.tip->SetId(tip);
  RECT r = PartRect(w, d, part);
  g_g.tip->ShowBarTip(UiState().instance, w, &r, false);
  g_g.tipShown = tip;
}

// List parts are numbered from 1 and the engine's positions from 0, hence the part - 1 in the
// escapes: part 1 selects position 0.
bool IsListPart(int part) { return part >= 1 && part <= 10; }

// Records the pressed part and draws it down. Buttons act in GuideOnRelease, but a list character
// is selected right here, so the highlight follows the press.
void GuideOnPress(HWND w) {
  GuideData d;
  if (!ReadData(w, &d)) return;
  // With the capture, moves and the release arrive here even when the cursor leaves the window.
  SetCapture(w);
  POINT pt{};
  GetCursorPos(&pt);
  GetWindowRect(w, &g_g.moving);
  // Pressing at (130, 210) in a window at (100, 200) gives a grab of (30, 10).
  g_g.grab = {pt.x - g_g.moving.left, pt.y - g_g.moving.top};
  SetLongInt(w, kGuideLongMouse, 1);
  GuideHideTip();
  int part = GuidePartAt(w, d, CursorClient(w));
  SetLongInt(w, kGuideLongPart, part);
  if (IsListPart(part)) {
    Escape(w, IMEESC_SETCODELISTPOS, part - 1);
  } else if (part == kGuideDrag) {
    // Both bits: captured and moving the window.
    SetLongInt(w, kGuideLongMouse, 3);
    DrawMovingFrame(g_g.moving);
  } else if (part == kGuidePrevGroup || part == kGuideNextGroup) {
    Redraw(w);
    SetTimer(w, kRepeatFirst, 500, nullptr);
  } else if (part) {
    Redraw(w);
  }
}

void GuideOnRightPress(HWND w) {
  GuideHideTip();
  GuideData d;
  if (!ReadData(w, &d)) return;
  if (d.guide.kind != kGuideCodeInput && d.guide.kind != kGuideCodeList) return;
  int part = GuidePartAt(w, d, CursorClient(w));
  // The character under the cursor is selected first, so the menu applies to it.
  if (IsListPart(part)) Escape(w, IMEESC_SETCODELISTPOS, part - 1);
  // Posted, so the menu opens after the current mouse message has been dealt with.
  PostMessageW(w, kMsgGuideMenu, 0, 0);
}

void GuideOnCapturedMove(HWND w) {
  POINT pt{};
  GetCursorPos(&pt);
  if (GetLongInt(w, kGuideLongMouse) & 2) {
    // Each outline drawn gets a second call with the same rectangle, here or on release, so
    // g_g.moving must not change between the two calls.
    DrawMovingFrame(g_g.moving);
    // With a grab of (30, 10) and the outline at (100, 200), a cursor at (150, 260) shifts it by
    // (20, 50) to (120, 250).
    OffsetRect(&g_g.moving, pt.x - g_g.grab.x - g_g.moving.left, pt.y - g_g.grab.y - g_g.moving.top);
    DrawMovingFrame(g_g.moving);
    return;
  }
  GuideData d;
  if (!ReadData(w, &d)) return;
  int part = GuidePartAt(w, d, CursorClient(w));
  int held = GetLongInt(w, kGuideLongPart);
  if (part == held) return;
  // Leaving the held part cancels it: a release elsewhere does nothing, and moving back onto a
  // button does not press it again. Only list characters are picked up during the drag.
  SetLongInt(w, kGuideLongPart, 0);
  if (held) Redraw(w);
  // Dragging across the list selects each character passed over.
  if (IsListPart(part)) {
    SetLongInt(w, kGuideLongPart, part);
    Escape(w, IMEESC_SETCODELISTPOS, part - 1);
  }
}

void GuideOnRelease(HWND w) {
  KillTimer(w, kRepeatFirst);
  KillTimer(w, kRepeatNext);
  int mouse = GetLongInt(w, kGuideLongMouse);
  // Cleared before the capture is released and before any repaint, so that PaintAll draws
  // everything unpressed.
  SetLongInt(w, kGuideLongMouse, 0);
  if (!(mouse & 1)) return;
  if (GetCapture() == w) ReleaseCapture();
  if (mouse & 2) {
    DrawMovingFrame(g_g.moving);
    RECT wr{};
    GetWindowRect(w, &wr);
    SIZE size{wr.right - wr.left, wr.bottom - wr.top};
    POINT origin{g_g.moving.left, g_g.moving.top};
    KeepPartVisible(&origin, size, g_g.hg, 2 * g_g.hg, 2 * g_g.hg);
    MoveWindow(w, origin.x, origin.y, size.cx, size.cy, TRUE);
    // An unpinned window is not recorded. It stays where it was dropped until the application's
    // lower-left corner moves, because FollowApplication ignores an unchanged corner.
    if (GuidePinned()) Sb().guideWnd.pos[0] = origin.x, Sb().guideWnd.pos[1] = origin.y;
    return;
  }
  int part = GetLongInt(w, kGuideLongPart);
  SetLongInt(w, kGuideLongPart, 0);
  if (!part) return;
  Redraw(w);
  // The list character was already selected by the press or the drag; the release only runs the
  // function on it.
  if (IsListPart(part) || part == kGuideCodeChar) {
    Escape(w, IMEESC_EXECFUNCTION, 229);
    return;
  }
  switch (part) {
    case kGuidePin: {
      Sb().guideWnd.fixed = GuidePinned() ? 0 : 1;
      RECT wr{};
      GetWindowRect(w, &wr);
      // The current position is saved whichever way the pin flips, so a window pinned here later
      // reopens at this place.
      Sb().guideWnd.pos[0] = wr.left;
      Sb().guideWnd.pos[1] = wr.top;
      // The Redraw above still showed the old pin state, so the new one needs another.
      Redraw(w);
      break;
    }
    case kGuideClose:
      Escape(w, IMEESC_SETINPUTMODE2, 1);
      break;
    case kGuideCodeSystem:
      Escape(w, IMEESC_EXECFUNCTION, 106);
      break;
    // This step comes in addition to those sent by OnRepeat while the button was held; a short
    // click gives exactly this one.
    case kGuidePrevGroup:
      Escape(w, IMEESC_EXECFUNCTION, 113);
      break;
    case kGuideNextGroup:
      Escape(w, IMEESC_EXECFUNCTION, 112);
      break;
    case kGuideMenu: {
      GuideData d;
      if (!ReadData(w, &d)) break;
      RECT r = PartRect(w, d, kGuideMenu);
      // Converts both corners to screen coordinates, since the menu is placed on the screen.
      MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
      g_g.menuButton = r;
      g_g.menuFromButton = true;
      PostMessageW(w, kMsgGuideMenu, 1, 0);
      break;
    }
    default:
      break;
  }
}

// Repeats the step only while the button is down, the arrow is still the held part and the cursor
// is over it. Otherwise the timer that fired is killed.
void OnRepeat(HWND w, UINT_PTR id) {
  int part = GetLongInt(w, kGuideLongPart);
  GuideData d;
  bool still = (GetLongInt(w, kGuideLongMouse) & 1) && (part == kGuidePrevGroup || part == kGuideNextGroup) &&
               ReadData(w, &d) && GuidePartAt(w, d, CursorClient(w)) == part;
  if (!still) {
    KillTimer(w, id);
    return;
  }
  // The first tick ends the long delay and starts the fast timer, then steps like every later
  // tick.
  if (id == kRepeatFirst) {
    KillTimer(w, kRepeatFirst);
    SetTimer(w, kRepeatNext, 50, nullptr);
  }
  Escape(w, IMEESC_EXECFUNCTION, part == kGuidePrevGroup ? 113 : 112);
}

// The window is created disabled and so gets no ordinary button messages. Windows still sends
// WM_SETCURSOR with the mouse message in the high word of lp, and presses and hovering are taken
// from there. True means handled; false leaves the cursor to DefWindowProcW.
bool GuideOnSetCursor(HWND w, LPARAM lp) {
  if (MouseHeldByMenu()) return true;
  switch (HIWORD(lp)) {
    case WM_LBUTTONDOWN:
      GuideOnPress(w);
      return true;
    case WM_RBUTTONDOWN:
      GuideOnRightPress(w);
      return true;
    case WM_MOUSEMOVE:
      // While captured, moves arrive as WM_MOUSEMOVE and go to GuideOnCapturedMove instead.
      if (GetCapture() != w) GuideOnHover(w);
      return false;
    default:
      return false;
  }
}

// The window at the application's lower-left corner, inside the work area there.
POINT PlaceBelowApplication(LPINPUTCONTEXT imc, SIZE size) {
  RECT app{};
  GetWindowRect(imc->hWnd, &app);
  RECT area = WorkAreaAtPoint(POINT{app.left, app.bottom});
  int x = std::max<int>(app.left, area.left), y = app.bottom;
  // Shifts left when the right edge would stick out: in a work area from 0 to 1920, an application
  // at 1800 and a width of 300 give x = 1620. A window wider than the area is not shifted.
  if (x + size.cx > area.right && area.right - size.cx >= area.left) x = area.right - size.cx;
  // When there is no room below the application, the guide moves up and overlaps its lower part.
  if (y + size.cy > area.bottom) y = area.bottom - size.cy;
  RECT r{x, y, x + size.cx, y + size.cy};
  FitRectToMonitor(&r);
  return {r.left, r.top};
}

void FollowApplication(HWND w) {
  if (GuidePinned() || !IsWindowVisible(w)) return;
  HWND ui = OwnerUi(w);
  CImcLock imc(ContextOfUi(ui));
  if (!imc) return;
  RECT app{};
  GetWindowRect(imc->hWnd, &app);
  // Only the corner that PlaceBelowApplication uses counts; dragging the application's right or
  // top edge leaves the guide in place.
  if (app.left == g_g.lastApp.left && app.bottom == g_g.lastApp.bottom) return;
  g_g.lastApp = app;
  // Kind 0 makes the next CreateGuideWnd lay out and place the window again. The UI window is told
  // by a posted message, so nothing is moved from inside the position messages that lead here.
  SetLongInt(w, kGuideLongKind, 0);
  PostMessageW(ui, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
}

}  // namespace

LRESULT CALLBACK GuideWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      // g_g outlives the window, so the tip state is reset for the next one.
      delete g_g.tip;
      g_g.tip = nullptr;
      g_g.tipShown = -1;
      KillTimer(w, kGuideFollowTimer);
      KillTimer(w, kRepeatFirst);
      KillTimer(w, kRepeatNext);
      return DefWindowProcW(w, msg, wp, lp);
    case WM_PAINT:
      GuideOnPaint(w);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      if (GuideOnSetCursor(w, lp)) return TRUE;
      return DefWindowProcW(w, msg, wp, lp);
    case WM_MOUSEMOVE:
      if (GetCapture() == w) GuideOnCapturedMove(w);
      return 0;
    case WM_LBUTTONUP:
      GuideOnRelease(w);
      return 0;
    case WM_RBUTTONUP:
      return 0;
    case WM_WINDOWPOSCHANGING:
      // Setting a timer with the same id restarts it, so a series of position changes leads to one
      // check 50 ms after the last.
      if (!GuidePinned()) SetTimer(w, kGuideFollowTimer, 50, nullptr);
      return 0;
    case WM_TIMER:
      if (wp == kGuideFollowTimer) {
        KillTimer(w, kGuideFollowTimer);
        FollowApplication(w);
      } else if (wp == kRepeatFirst || wp == kRepeatNext) {
        OnRepeat(w, wp);
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      FollowApplication(w);
      return 0;
    case kMsgGuideMenu: {
      // The flag is used up here, so the saved button rectangle serves one menu only; without it
      // the menu opens at the cursor.
      bool fromButton = wp == 1 && g_g.menuFromButton;
      g_g.menuFromButton = false;
      ShowGuideMenu(w, fromButton, false);
      return 0;
    }
    case GUIDEMSG_CODESYSTEMMENU:
      ShowGuideMenu(w, false, lp == 1);
      return 0;
    default:
      if (IsImeMessage(msg)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
  }
}

// Creates the window if there is none, then sizes and places it only when the kind changed or it
// is hidden. For the same kind in a visible window it just repaints with the new data.
void CreateGuideWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  g_g.hg = SmallCaptionHeight();
  HWND w = uip->guideWnd;
  if (!IsLive(w)) {
    // Disabled and shown without activation, so that clicking the guide does not take the focus
    // from the application.
    w = CreateWindowExW(WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, kGuideClass, L"", WS_POPUP | WS_DISABLED | WS_BORDER,
                        0, 0, 10, 10, ui, nullptr, UiState().instance, nullptr);
    if (!w) return;
    // OwnerUi finds the UI window through this long, and ReadData, the escapes and the menus all
    // depend on it.
    SetLong(w, kChildLongOwner, ui);
    uip->guideWnd = w;
  }
  GuideCopy g;
  {
    CImccLock block(imc->hGuideLine);
    if (!block || !ReadGuideCopy(block.Get(), block.Size(), &g)) return;
  }
  int kind = int(g.kind);
  if (kind != GetLongInt(w, kGuideLongKind) || !IsWindowVisible(w)) {
    // Metrics() cannot serve here: it reads the current client area, while GuideClientSize is to
    // work out the new one.
    GuideMetrics m;
    m.hg = g_g.hg;
    m.h = std::max(UiState().fixedFontHalfWidth, 1);
    m.H = std::max(UiState().fixedFontHeight, 1);
    SIZE text{0, 0};
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    GetTextExtentPoint32W(dc, W(g.text), int(g.text.size()), &text);
    // An empty line still gets the height of one text line.
    if (g.text.empty()) text.cy = m.H;
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    GuideClientSize(kind, text.cx, text.cy, &m);
    RECT r{0, 0, m.width, m.height};
    // Turns the client size into the outer size, adding the borders of the window's own styles.
    AdjustWindowRectEx(&r, DWORD(GetWindowLongW(w, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(w, GWL_EXSTYLE)));
    SIZE size{r.right - r.left, r.bottom - r.top};
    SetLongInt(w, kGuideLongKind, kind);
    SetLongInt(w, kGuideLongCount, 0);
    SETTINGSBLOCK& sb = Sb();
    // Unsaved means that both coordinates are kUnplaced; one alone can be a real position.
    bool saved = !(sb.guideWnd.pos[0] == kUnplaced && sb.guideWnd.pos[1] == kUnplaced);
    POINT pos;
    if (GuidePinned() && saved) {
      pos = {sb.guideWnd.pos[0], sb.guideWnd.pos[1]};
      // A saved place may have gone off screen, for example after a monitor change; the corrected
      // place is written back.
      KeepPartVisible(&pos, size, g_g.hg, 2 * g_g.hg, 2 * g_g.hg);
      sb.guideWnd.pos[0] = pos.x;
      sb.guideWnd.pos[1] = pos.y;
    } else {
      pos = PlaceBelowApplication(imc, size);
    }
    // Must precede MoveWindow, whose WM_WINDOWPOSCHANGED calls FollowApplication; with the old
    // corner still stored, a visible window would ask for yet another layout.
    GetWindowRect(imc->hWnd, &g_g.lastApp);
    MoveWindow(w, pos.x, pos.y, size.cx, size.cy, TRUE);
    ShowWindow(w, SW_SHOWNOACTIVATE);
  }
  InvalidateRect(w, nullptr, FALSE);
}

// Saves the place of a pinned window before destroying it, for the next CreateGuideWnd. The handle
// is cleared even if the window was already gone.
void CloseGuideWnd(UIPRIVATE* uip) {
  HWND w = uip->guideWnd;
  if (IsLive(w)) {
    if (GuidePinned()) {
      RECT r{};
      GetWindowRect(w, &r);
      Sb().guideWnd.pos[0] = r.left;
      Sb().guideWnd.pos[1] = r.top;
    }
    DestroyWindow(w);
  }
  uip->guideWnd = nullptr;
}

}  // namespace ovra::ui
