// Painting of the candidate window: the candidates of the page in rows, columns or a grid, then
// the caption strip, the reading line, the switch row, the scroll bar and the status strip.
// Candidate text goes through the text layer; labels, titles, the reading and the indicator are
// drawn with GDI on the memory DC of the paint.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/char_conv.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_text.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {
namespace {

constexpr char16_t kArrow[] = u"→";
constexpr char16_t kCommentBreak = u'・';
// These are raw bytes because DrawLabel passes them to TextOutA, which reads them by the character
// set of the selected font.
constexpr char kReadingLabel[] = "\x93\xc7\x82\xdd:";  // 読み: (Shift-JIS)

// May be null; the label functions then fall back to the system font.
HFONT LabelFont(HWND w) { return GetLong<HFONT>(w, kCandLongLabelFont); }

// The caller owns the font and must delete it. For vertical text, 2700 tenths of a degree turn the
// line downward, and the "@" face supplies glyphs turned to stand upright in it.
HFONT MarkFont(int height, bool vertical) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  if (vertical) {
    lf.lfEscapement = lf.lfOrientation = 2700;
    lstrcpyW(lf.lfFaceName, L"@ＭＳ 明朝");
  } else {
    lstrcpyW(lf.lfFaceName, kCandMincho);
  }
  return CreateFontIndirectW(&lf);
}

// Draws a text, cut with "…" when it is wider than `width`; returns its full extent.
int CandDrawFitText(TEXTDC dc, const std::u16string& text, int x, int y, int width) {
  if (text.empty()) return 0;
  int full = int(TextExtent(dc, text).cx);
  if (width >= full) {
    TextDrawW(dc, x, y, text.data(), int(text.size()));
    return full;
  }
  int ellipsis = int(TextExtent(dc, kCandEllipsis).cx);
  // CandFitText chooses how many characters to keep by asking this callback for the width of a
  // prefix, with or without the ellipsis.
  CandFit fit = CandFitText(int(text.size()), width,
                            [&](int keep, bool withEllipsis) {
                              std::u16string probe = text.substr(0, size_t(keep));
                              if (withEllipsis) probe += kCandEllipsis;
                              return int(TextExtent(dc, probe).cx);
                            },
                            ellipsis);
  std::u16string shown = text.substr(0, size_t(fit.keep));
  if (fit.ellipsis) shown += kCandEllipsis;
  if (!shown.empty()) TextDrawW(dc, x, y, shown.data(), int(shown.size()));
  // The full extent comes back even when the text was cut. A text 120 wide in a room of 80 moves
  // the caller's position 40 past the limit, so the parts after it are given a negative width.
  return full;
}

// Works on a copy: line feeds become middle dots so that the comment stays on one line, and the
// lead and end marks go around it.
std::u16string CommentText(CandList& list, int i, const CommentMarks& marks) {
  std::u16string text = list.Comment(i);
  for (char16_t& c : text)
    if (c == 10) c = kCommentBreak;
  return marks.lead + text + marks.end;
}

// Takes a COLOR_ index, not a colour value. FillRect leaves out the right and bottom edges, which
// the highlight sizes below count on.
void FillSolid(HDC dc, const RECT& r, int sysColor) {
  HBRUSH b = CreateSolidBrush(GetSysColor(sysColor));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

RECT R(const CandRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Only the font is put back. Text colour and background mode stay changed in the DC, so each label
// sets its own.
void DrawLabel(HDC dc, HFONT font, int x, int y, const std::string& text, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, text.data(), int(text.size()));
  SelectObject(dc, old);
}

void DrawLabelW(HDC dc, HFONT font, int x, int y, const std::u16string& text, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutW(dc, x, y, W(text), int(text.size()));
  SelectObject(dc, old);
}

// The usage-example mark: a small filled triangle at the end of the row (pointing right) or of
// the column (pointing down).
void DrawExampleMark(HDC dc, bool vertical, int end, int across, bool selected) {
  // With end 200 and across 10, the horizontal triangle has the points (192,10), (192,18) and
  // (196,14). It thus stays within the 10 pixels that rows and columns keep free for it.
  COLORREF c = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  POINT pts[3];
  if (vertical) {
    pts[0] = {across, end - 8}, pts[1] = {across + 8, end - 8}, pts[2] = {across + 4, end - 4};
  } else {
    pts[0] = {end - 8, across}, pts[1] = {end - 8, across + 8}, pts[2] = {end - 4, across + 4};
  }
  Polygon(dc, pts, 3);
  // Pen and brush have to leave the DC before they are deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Draws "→" in the mark font at a point; returns its extent along the line.
int DrawArrowMark(HDC dc, int lh, bool vertical, int x, int y, COLORREF colour, const std::u16string& mark) {
  // The negative height asks for a character height of lh, without internal leading.
  HFONT font = MarkFont(-lh, vertical);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutW(dc, x, y, W(mark), int(mark.size()));
  // The extent is measured along the text line whatever the font's rotation, so cx is also the
  // step downward in a column.
  SIZE s{0, 0};
  GetTextExtentPoint32W(dc, W(mark), int(mark.size()), &s);
  SelectObject(dc, old);
  DeleteObject(font);
  return s.cx;
}

// Built once per paint by CandPaint and passed by reference to the painters. The list, the input
// context and the DC are borrowed; the text DC is created and deleted by CandPaint.
struct PaintState {
  HWND w;
  HDC dc;
  TEXTDC tdc;
  CandList* list;
  LPINPUTCONTEXT imc;
  CandMetrics m;
  CandGeometry g;
  int width, height;
  int layout;
  CommentMarks marks;
};

COLORREF CurrentText(bool selected) { return GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT); }

// One candidate along its line from `pos` (x, or y in layout 16); `limit` is where the text ends.
void PaintCandidate(PaintState& s, int index, bool selected, bool vertical, int lineX, int lineY,
                    int pos, int limit, int cellLimit) {
  CandList& list = *s.list;
  const CandMetrics& m = s.m;
  COLORREF text = CurrentText(selected);
  TextSetColor(s.tdc, text);
  // Turns a position along the line into a point: in a column x is fixed and the position is y,
  // otherwise the reverse. The parts can then just add their extents to pos in either direction.
  auto at = [&](int p, int* x, int* y) {
    if (vertical)
      *x = lineX, *y = p;
    else
      *x = p, *y = lineY;
  };
  int x, y;
  if (list.HasArrow(index)) {
    at(pos, &x, &y);
    pos += DrawArrowMark(s.dc, m.lh, vertical, x, y, text, kArrow);
  }
  // A grid cell shows only a mark for a comment; rows and columns write the comment itself after
  // the other parts.
  if (s.layout == kCandLayoutGrid && list.HasComment(index)) {
    at(pos, &x, &y);
    pos += DrawArrowMark(s.dc, m.lh, false, x, y, text, s.marks.mark);
  }
  at(pos, &x, &y);
  // cellLimit is read only in the grid, so rows and columns pass 0 for it.
  int textEnd = s.layout == kCandLayoutGrid ? cellLimit : limit;
  pos += CandDrawFitText(s.tdc, list.Text(index), x, y, textEnd - pos);
  std::string part = list.ReadingPart(index);
  if (!part.empty()) {
    // The grey is chosen with the highlight colours in view, because a selected candidate has its
    // reading drawn on the highlight.
    COLORREF gray = CandGrayTextColor(selected, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_HIGHLIGHT),
                                      GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextSetColor(s.tdc, gray);
    pos += CandReadingGap(m.lh);
    at(pos, &x, &y);
    pos += CandDrawFitText(s.tdc, CandReadingText(part), x, y, limit - pos);
    // Back to the candidate's colour, since the comment that may follow is drawn with it.
    TextSetColor(s.tdc, text);
  }
  if (s.layout != kCandLayoutGrid && list.HasComment(index)) {
    at(pos, &x, &y);
    CandDrawFitText(s.tdc, CommentText(list, index, s.marks), x, y, limit - pos);
  }
}

// Either value being non-zero is enough for the example mark.
bool HasExamplePair(CandList& list, int i) { return list.Tag(i) != 0 || list.Value(i) != 0; }

void PaintRows(PaintState& s) {
  CandList& list = *s.list;
  const CandMetrics& m = s.m;
  int avail = s.width;
  int sbw = GetSystemMetrics(SM_CXVSCROLL);
  // Room for the scroll bar is taken off only when there are more pages and the window is wider
  // than the bar, so the width left stays positive.
  if (list.HasMorePages() && avail > sbw) avail -= sbw;
  int markRoom = list.Examples() ? 10 : 0;
  int lines = CandWord(s.w, kCandWordLines);
  int y = m.listTop, start = list.PageStart(), count = list.Count(), sel = list.Selection();
  // Rows are lh + 2 apart and the highlight is lh + 1 high: with lh 16 they are 18 apart and 17
  // are filled, which keeps one pixel free between neighbours.
  for (int r = 0; r < lines; ++r, y += m.lh + 2) {
    int i = start + r;
    // Lines past the last candidate stay blank on a short last page.
    if (i >= count) continue;
    bool selected = i == sel;
    if (selected) {
      RECT fill{0, y, s.width, y + m.lh + 1};
      FillSolid(s.dc, fill, COLOR_HIGHLIGHT);
    }
    DrawLabel(s.dc, LabelFont(s.w), m.lw, y + m.lo, CandRowLabel(r), CurrentText(selected));
    if (HasExamplePair(list, i)) DrawExampleMark(s.dc, false, avail, y + (m.lh - 6) / 2, selected);
    // The text starts three and a half label widths in: with lw 8 the label is at 8 and the text
    // at 28. The limit stops short of the example mark.
    PaintCandidate(s, i, selected, false, 0, y + 1, m.lw * 7 / 2, avail - markRoom, 0);
  }
}

void PaintColumns(PaintState& s) {
  CandList& list = *s.list;
  const CandMetrics& m = s.m;
  // The status strip lies below the columns, so its height comes off first, then that of a
  // horizontal scroll bar if there are more pages.
  int avail = s.height - m.st;
  int sbh = GetSystemMetrics(SM_CXHSCROLL);
  if (list.HasMorePages() && avail - m.listTop > sbh) avail -= sbh;
  int markRoom = list.Examples() ? 10 : 0;
  int lines = CandWord(s.w, kCandWordLines);
  // The first column keeps a little room from the window's right edge.
  int x = s.width - kCandColumnMargin, start = list.PageStart(), count = list.Count(), sel = list.Selection();
  for (int c = 0; c < lines; ++c) {
    // Columns run from right to left, so x steps back by a column before anything is drawn. With
    // lh 16, each column begins 18 pixels left of the one before.
    x -= m.lh + 2;
    int i = start + c;
    if (i >= count) continue;
    bool selected = i == sel;
    if (selected) {
      RECT fill{x + 1, m.listTop, x + 1 + m.lh + 2, s.height - m.st - 1};
      FillSolid(s.dc, fill, COLOR_HIGHLIGHT);
    }
    DrawLabel(s.dc, LabelFont(s.w), x + m.lx, m.listTop, CandRowLabel(c), CurrentText(selected));
    if (HasExamplePair(list, i)) DrawExampleMark(s.dc, true, avail, x + (m.lh - 6) / 2, selected);
    // The text starts below the column's label, and vref gives the x of the vertical line within
    // the column.
    PaintCandidate(s, i, selected, true, x + m.vref, 0, m.listTop + m.lbh + 2, avail - markRoom, 0);
  }
}

void PaintGrid(PaintState& s) {
  CandList& list = *s.list;
  const CandMetrics& m = s.m;
  // At least 1, because the page size is a divisor on the next line.
  int page = std::max(list.PageSize(), 1), sel = list.Selection();
  // Painting can move the page so that the selection is on it: with 10 per page, selection 23 sets
  // the start to 20. This has to happen before ShowScroll, which reads the page start for the
  // bar's position.
  if (sel < list.PageStart() || sel >= list.PageStart() + page) list.SetPageStart(page * (sel / page));
  int cw = std::max(CandWord(s.w, kCandWordCell), 1);
  int avail = s.width;
  int sbw = GetSystemMetrics(SM_CXVSCROLL);
  if (list.HasMorePages() && avail > sbw) avail -= sbw;
  int x = 0, y = m.listTop, counter = 1;
  // The counter numbers the cells from 1 within the page and ends the loop after a full page, or
  // earlier when the list runs out.
  for (int i = list.PageStart(); i < list.Count() && counter <= page; ++i, ++counter) {
    bool selected = i == sel;
    if (selected) {
      RECT fill{x, y, x + cw, y + m.lh + 1};
      FillSolid(s.dc, fill, COLOR_HIGHLIGHT);
    }
    DrawLabel(s.dc, LabelFont(s.w), x + m.lw, y + m.lo, CandGridLabel(counter), CurrentText(selected));
    PaintCandidate(s, i, selected, false, 0, y + 1, x + m.lw * 7 / 2, avail, x + cw);
    x += cw;
    // Wraps when another cell would not fit. With width 300 and cells of 100, cells are drawn at
    // 0, 100 and 200; at 300 the test 300 < 400 starts a new line.
    if (s.width < x + cw) {
      x = 0;
      y += m.lh + 2;
    }
  }
}

void PaintTitle(PaintState& s) {
  const CandRect& t = s.g.title;
  std::u16string title = CandTitleText(CandidateTitleText(), s.layout, s.list->Kind());
  if (title.empty()) return;
  LOGFONTW lf{};
  lf.lfHeight = UiState().pixels9pt;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH;
  lstrcpyW(lf.lfFaceName, kCandMincho);
  HFONT font = CreateFontIndirectW(&lf);
  SIZE ext = GdiTextExtent(s.dc, font, title);
  int height = t.bottom - t.top;
  // Centred when the text is lower than the strip, otherwise set at the top: a title box 18 high
  // with text 12 high gives 3.
  int y = ext.cy < s.m.cap - 1 ? (height - ext.cy) / 2 : 0;
  HRGN clip = CreateRectRgn(t.left, t.top, t.right, t.bottom);
  // Clipping keeps a long title inside its box. SelectClipRgn works with a copy, so the region can
  // be deleted afterwards; passing null removes the clip for the painters that follow.
  SelectClipRgn(s.dc, clip);
  DrawLabelW(s.dc, font, t.left + 2, y, title, GetSysColor(COLOR_CAPTIONTEXT));
  SelectClipRgn(s.dc, nullptr);
  DeleteObject(clip);
  DeleteObject(font);
}

// The last pixel row of the caption height is drawn in the menu colour and separates the strip
// from the list. The pin button is left out in the grid.
void PaintCaption(PaintState& s) {
  RECT strip{0, 0, s.width, s.m.cap - 1};
  FillSolid(s.dc, strip, COLOR_ACTIVECAPTION);
  RECT line{0, s.m.cap - 1, s.width, s.m.cap};
  FillSolid(s.dc, line, COLOR_MENU);
  if (s.layout != kCandLayoutGrid) DrawPinButton(s.dc, CandIsPinned(s.w), R(s.g.pin), false);
  bool zoom = CandGetZoom(ContextOfUi(OwnerUi(s.w)));
  DrawExpandButton(s.dc, R(s.g.zoom), zoom);
  PaintTitle(s);
  DrawCloseBox(s.dc, R(s.g.close), false);
}

// Used both by the full paint and by CandPaintItem. It fills its own background first, so a frame
// from an earlier pressed or hot state is wiped when the box is drawn again alone.
void PaintReadingBox(HDC dc, HWND w, CandList& list, const CandGeometry& g, const CandMetrics& m,
                     bool pressed, bool hot) {
  RECT box = R(g.readingBox);
  if (IsRectEmpty(&box)) return;
  FillSolid(dc, box, COLOR_MENU);
  HRGN clip = CreateRectRgn(box.left, box.top, box.right, box.bottom);
  SelectClipRgn(dc, clip);
  DrawLabelW(dc, LabelFont(w), box.left + m.lw / 2, box.top + m.lo, CandReadingText(list.Reading()),
             GetSysColor(COLOR_MENUTEXT));
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  DrawArrowGlyph(dc, box.right - m.lbh, box.top + m.lo, m.lbh, 2, 1);
  if (pressed || hot) DrawThinFrame(dc, box, pressed);
}

void PaintReadingLine(PaintState& s) {
  // The grid shows its reading in the status strip instead, and a bottom of 0 means that the
  // geometry has no reading line.
  if (s.layout == kCandLayoutGrid || s.g.readingLine.bottom == 0) return;
  DrawLabel(s.dc, LabelFont(s.w), 4, s.g.readingLine.top + s.m.lo, kReadingLabel, GetSysColor(COLOR_MENUTEXT));
  int hot = CandWord(s.w, kCandWordHot);
  PaintReadingBox(s.dc, s.w, *s.list, s.g, s.m, false, hot == kCandHitReading);
  DrawEtchedLine(s.dc, POINT{2, s.g.readingLine.bottom}, s.width - 4, false);
}

// Like the reading box, drawn from the full paint and on its own, hence the fill before label and
// text. The separator lies outside the row: to its right in the column layout, above it otherwise.
void PaintSwitchRow(HDC dc, TEXTDC tdc, HWND w, CandList& list, const CandGeometry& g, const CandMetrics& m,
                    int layout, bool pressed, bool hot) {
  RECT r = R(g.switchRow);
  if (IsRectEmpty(&r)) return;
  if (layout == kCandLayoutColumns)
    DrawEtchedLine(dc, POINT{r.right + 3, r.top + 2}, r.bottom - r.top - 4, true);
  else
    DrawEtchedLine(dc, POINT{r.left + 2, r.top - 3}, r.right - r.left - 4, false);
  FillSolid(dc, r, COLOR_MENU);
  if (layout == kCandLayoutColumns)
    DrawLabel(dc, LabelFont(w), r.left + m.lx, r.top, "0.", GetSysColor(COLOR_MENUTEXT));
  else
    DrawLabel(dc, LabelFont(w), r.left + m.lw, r.top + m.lo, "0.", GetSysColor(COLOR_MENUTEXT));
  // Set here and not left to the caller, because CandPaintItem hands in a newly created text DC.
  TextSetColor(tdc, GetSysColor(COLOR_MENUTEXT));
  TextSetBkMode(tdc, TRANSPARENT);
  std::u16string text = list.SwitchText();
  if (layout == kCandLayoutColumns)
    CandDrawFitText(tdc, text, r.right - 1, r.top + m.lbh + 2, r.bottom - r.top - m.lbh + 2);
  else
    CandDrawFitText(tdc, text, m.lw * 7 / 2, r.top + 1, r.right - m.lw * 7 / 2 - r.left);
  if (pressed || hot) DrawThinFrame(dc, r, pressed);
}

void PaintStatus(PaintState& s) {
  RECT strip{0, s.height - s.m.st, s.width, s.height};
  // CandPaint has already filled the window with the menu colour, so the strip needs its own fill
  // only if the button face differs.
  if (GetSysColor(COLOR_BTNFACE) != GetSysColor(COLOR_MENU)) FillSolid(s.dc, strip, COLOR_BTNFACE);
  DrawEtchedLine(s.dc, POINT{0, strip.top}, s.width, false);
  DrawMenuButton(s.dc, R(s.g.menu), false);
  if (s.list->HasSortButtons()) {
    // State 1 marks the first button and 2 the second; with another value neither is marked.
    int sort = s.list->SortState();
    DrawSortButton(s.dc, sort == 1, R(s.g.sort[0]), false, true);
    DrawSortButton(s.dc, sort == 2, R(s.g.sort[1]), false, false);
  }
  std::u16string indicator = CandIndicatorText(s.list->Selection(), s.list->Count());
  int digits = int(indicator.size()) - 1;
  int y = strip.top + 3 + s.m.so;
  // Right-aligned by counting characters, each taken as lw wide: five characters with lw 8 start 4
  // + 40 = 44 pixels from the right edge.
  DrawLabelW(s.dc, LabelFont(s.w), s.width - 4 - (digits + 1) * s.m.lw, y, indicator, GetSysColor(COLOR_MENUTEXT));
  if (s.layout == kCandLayoutGrid && s.list->Kind() == kCandConversion) {
    DrawLabel(s.dc, LabelFont(s.w), s.m.sb + 1, y, kReadingLabel, GetSysColor(COLOR_MENUTEXT));
    // With a reading line the reading gets the clickable box; otherwise it is plain text placed
    // directly after the measured label.
    if (s.list->HasReadingLine()) {
      PaintReadingBox(s.dc, s.w, *s.list, s.g, s.m, false, CandWord(s.w, kCandWordHot) == kCandHitReading);
    } else {
      SIZE label = GdiTextExtent(s.dc, LabelFont(s.w), u"読み:");
      DrawLabelW(s.dc, LabelFont(s.w), s.m.sb + 1 + label.cx, y, CandReadingText(s.list->Reading()),
                 GetSysColor(COLOR_MENUTEXT));
    }
  }
}

void ShowScroll(PaintState& s) {
  // The scroll bar pointer lives in the UI's private data, so the lock is held while it is used or
  // replaced; without that data nothing is done.
  CUiPrivateLock uip(OwnerUi(s.w));
  if (!uip) return;
  CandList& list = *s.list;
  // With a single page the bar is only hidden, and the object is kept for a later list.
  if (!list.HasMorePages()) {
    if (uip->candScroll && uip->candScroll->Hwnd()) uip->candScroll->Show(false);
    return;
  }
  RECT area = R(s.g.candArea);
  RECT r;
  int32_t kind;
  if (s.layout == kCandLayoutColumns) {
    int t = GetSystemMetrics(SM_CXHSCROLL);
    int bottom = s.height - s.m.st;
    r = {area.left, bottom - t, area.right, bottom};
    kind = kScrollHorizontal;
  } else {
    int t = GetSystemMetrics(SM_CXVSCROLL);
    r = {area.right - t, area.top, area.right, area.bottom - 1};
    kind = s.layout == kCandLayoutGrid ? kScrollVerticalSteps6 : kScrollVertical;
  }
  // The geometry is in client coordinates, but the scroll window is placed by screen coordinates.
  // Passing two points converts both corners of the rectangle.
  MapWindowPoints(s.w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  // A reference to the stored pointer, so a new bar assigned below is kept in the private data.
  CScrollWnd*& bar = uip->candScroll;
  // A bar of the right kind is just moved. A change of layout needs another kind, so the old bar
  // is deleted, which is harmless for null, and a new one created.
  if (bar && bar->Hwnd() && bar->Kind() == kind) {
    bar->Move(r, true);
  } else {
    delete bar;
    bar = new CScrollWnd(UiState().instance);
    bar->Create(kind, r, s.w, true);
  }
  int d = std::max(list.PageSize(), 1);
  // Rounded up to whole pages, while the range counts candidates: 23 candidates with 10 per page
  // give 3 pages and a maximum of 30, and the position is the index of the page's first candidate.
  int pages = (list.Count() + d - 1) / d;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = d * pages;
  si.nPage = UINT(d);
  si.nPos = list.PageStart();
  si.nTrackPos = bar->GetTrackPos();
  bar->SetScrollInfo(si, CandNotTracking());
  bar->Show(IsWindowVisible(s.w) != 0);
  CandYoureiAfterScroll(s.w);
}

}  // namespace

std::u16string CandReadingText(const std::string& bytes) {
  if (bytes.empty()) return {};
  // Sized at one unit per byte plus one, then cut to the count returned; a negative count gives an
  // empty text.
  std::u16string out(bytes.size() + 1, u'\0');
  int n = core::KanaKeyBytesToKana(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), &out[0],
                             1, 0);
  out.resize(size_t(std::max(n, 0)));
  return out;
}

// Metrics and geometry are taken once and shared by all parts. The list is painted first, so
// caption, reading line, switch row and status strip lie over whatever it draws into their areas.
void CandPaint(HWND w, HDC mem, CandList& list, LPINPUTCONTEXT imc) {
  PaintState s{};
  s.w = w;
  s.dc = mem;
  s.list = &list;
  s.imc = imc;
  s.m = CandMetricsNow();
  s.layout = CandLayoutOf(w);
  RECT client{};
  GetClientRect(w, &client);
  s.width = client.right;
  s.height = client.bottom;
  s.g = CandGeometryOf(w, list);
  s.marks = CommentMarksOf(imc);
  FillSolid(mem, client, COLOR_MENU);
  // The text layer draws on the same memory DC as the GDI calls, so both kinds of output land in
  // one picture in the order of the calls.
  s.tdc = TextCreateDC(mem);
  TextSetBkMode(s.tdc, TRANSPARENT);
  TEXTFONT font = GetLong<TEXTFONT>(w, kCandLongFont);
  TEXTFONT oldFont = font ? TextSelectFont(s.tdc, font) : nullptr;
  COLORREF oldColor = TextSetColor(s.tdc, GetSysColor(COLOR_MENUTEXT));
  if (s.layout == kCandLayoutGrid)
    PaintGrid(s);
  else if (s.layout == kCandLayoutColumns)
    PaintColumns(s);
  else
    PaintRows(s);
  PaintCaption(s);
  PaintReadingLine(s);
  int hot = CandWord(w, kCandWordHot);
  PaintSwitchRow(mem, s.tdc, w, list, s.g, s.m, s.layout, false, hot == kCandHitSwitch);
  ShowScroll(s);
  PaintStatus(s);
  TextSetColor(s.tdc, oldColor);
  // The window's font is taken out again before the text DC is deleted; it belongs to the window
  // and is not deleted here.
  if (oldFont) TextSelectFont(s.tdc, oldFont);
  TextDeleteDC(s.tdc);
}

// Redraws one control straight onto the window when its pressed or hot state changes, without a
// full paint. Nothing is drawn when the context is not usable or has no candidate list.
void CandPaintItem(HWND w, int hit, bool pressed, bool hot) {
  CandContext c(w);
  if (!c.ok() || !c.list().Present()) return;
  CandGeometry g = CandGeometryOf(w, c.list());
  const CandMetrics& m = CandMetricsNow();
  HDC dc = GetDC(w);
  switch (hit) {
    case kCandHitPin:
      DrawPinButton(dc, CandIsPinned(w), R(g.pin), pressed);
      break;
    case kCandHitZoom:
      // The button also looks pressed for as long as the window is zoomed.
      DrawExpandButton(dc, R(g.zoom), pressed || CandGetZoom(ContextOfUi(c.ui())));
      break;
    case kCandHitClose:
      DrawCloseBox(dc, R(g.close), pressed);
      break;
    case kCandHitMenu:
      DrawMenuButton(dc, R(g.menu), pressed);
      break;
    case kCandHitSortFirst:
    case kCandHitSortLast: {
      // Turns the hit code into an index for g.sort, which relies on the two sort codes being
      // consecutive: 0 goes with sort state 1, and 1 with state 2.
      int k = hit - kCandHitSortFirst;
      DrawSortButton(dc, c.list().SortState() == k + 1, R(g.sort[k]), pressed, k == 0);
      break;
    }
    case kCandHitReading:
      PaintReadingBox(dc, w, c.list(), g, m, pressed, hot);
      break;
    case kCandHitSwitch: {
      // The switch text goes through the text layer, so a text DC is needed on top of the window
      // DC, with the candidate font selected as in the full paint.
      TEXTDC tdc = TextCreateDC(dc);
      TEXTFONT font = GetLong<TEXTFONT>(w, kCandLongFont);
      TEXTFONT old = font ? TextSelectFont(tdc, font) : nullptr;
      PaintSwitchRow(dc, tdc, w, c.list(), g, m, CandLayoutOf(w), pressed, hot);
      if (old) TextSelectFont(tdc, old);
      TextDeleteDC(tdc);
      break;
    }
    default:
      break;
  }
  // The cases leave by break and not by return, so the DC from GetDC is released on each path,
  // also for a hit that draws nothing.
  ReleaseDC(w, dc);
}

}  // namespace ovra::ui
