/*
 * Computes the sizes, rectangles, texts and scroll steps of a candidate window from plain numbers,
 * without touching a window. The font functions settle a line height, CandDeriveMetrics turns it
 * into row offsets, and one of the three CandSize functions then works out the window size and
 * writes further fields, among them listTop, into the same CandMetrics. CandGetGeometry reads
 * those fields, so it must run after the size function of the same layout; its rectangles in turn
 * feed CandHitTest.
 */
#include "ime/ui/cand_layout.h"

#include <algorithm>

namespace ovra::ui {
namespace {

// Byte lengths (Shift-JIS) of the names the title width counts.
constexpr int kPredictiveNameBytes = 10;  // 省入力候補
constexpr int kHistoryNameBytes = 12;     // 確定履歴候補
constexpr int kReadingLabelBytes = 5;     // 読み:

int ScrollOf(const CandSizeInput& in, int thickness) {
  return CandHasMorePages(in.count, in.pageSize) ? thickness : 0;
}

int ReadingLineHeight(const CandSizeInput& in, const CandMetrics& m) {
  return in.readingLine ? m.lh + 5 : 0;
}

int ReadingLineWidth(const CandSizeInput& in, const CandMetrics& m) {
  if (!in.readingLine) return 0;
  // With lw 8, a frame of 2 and a reading of 6 bytes this is 4 + 2 + 8 * 13 + 6 = 116 pixels.
  return m.lw / 2 + in.frameWidth + m.lw * (in.readingBytes + kReadingLabelBytes + 2) + 6;
}

int SwitchRowHeight(const CandSizeInput& in, const CandMetrics& m) {
  return in.switchRow ? m.lh + 5 : 0;
}

}  // namespace

// Three quarters of the system caption, but at least 14, plus one pixel: 22 gives 16 and so 17.
// The grid and the two named kinds also need room for p9 + 2.
int CandCaptionHeight(int systemCaption, int layout, int kind, int p9) {
  int cap = systemCaption * 3 / 4;
  if (layout == kCandLayoutGrid || kind == kCandPredictive || kind == kCandHistory)
    cap = std::max(cap, p9 + 2);
  return std::max(cap, 14) + 1;
}

int CandHeightRequest(const CandFontRequest& r) {
  // The divisor is negative because a negative font height asks for a character height, not a cell
  // height: 150 percent of a 16-pixel line gives -24.
  if (r.zoomed) return (r.tempZoomPercent * r.lastLineHeight) / -100;
  if (r.variableSize || r.onlyCandidatePos) {
    int base = r.baseHeight != 0 ? r.baseHeight : -r.p12;
    return r.sizeChoice == 2 ? base * r.zoomPercent / 100 : base;
  }
  return -1;
}

// A zero field in the context's face means "not set" and leaves the message font's value, field by
// field.
CandFace CandBaseFace(bool contextSet, CandFace context, CandFace message) {
  CandFace face = message;
  if (contextSet && context.height != 0) face.height = context.height;
  if (contextSet && context.quality != 0) face.quality = context.quality;
  return face;
}

// The largest line height allowed, as a share of the work area on the axis along which the lines
// stack: width for columns, height otherwise. A height of 1080 allows 54, or (1080 - 20) / 13 = 81
// when zoomed with a caption of 20.
int CandLineBound(bool zoomed, int layout, int workWidth, int workHeight, int cap) {
  if (zoomed) return layout == kCandLayoutColumns ? workWidth / 12 : (workHeight - cap) / 13;
  return layout == kCandLayoutColumns ? workWidth / 20 : workHeight / 20;
}

// Returns 0 when the measured height may stay. With p12 16 and a bound of 54, a height of 12 is
// corrected to 16, 60 to 54, and 30 gives 0. The lower limit is tested first, so it wins over a
// smaller bound.
int CandCorrectedHeight(int tmHeight, int bound, int p12) {
  int e = bound;
  if (tmHeight < p12)
    e = p12;
  else if (!(e < tmHeight))
    return 0;
  return e > 0 ? e : 0;
}

// Needs lh and lbh set beforehand. The two offsets centre a label of height lbh in a list row and
// in the status row, and are 0 when it has no slack: lh 16 and lbh 12 give st 21, lo 3 and so 3.
void CandDeriveMetrics(CandMetrics* m) {
  m->st = m->lh < 10 ? 15 : m->lh + 5;
  m->lo = m->lbh < m->lh + 2 ? (m->lh - m->lbh + 2) / 2 : 0;
  m->so = m->lbh < m->st - 3 ? (m->st - m->lbh - 2) / 2 : 0;
}

int CandLabelFontHeight(int lh, int p9, int p12, int layout) {
  if (layout == kCandLayoutGrid) return lh;
  // Scales the line height by p9 / p12, so 24 with 12 and 16 gives 18; a p12 of zero or less keeps
  // the line height and avoids the division.
  return p12 > 0 ? lh * p9 / p12 : lh;
}

int CandReadingGap(int lh) { return std::max(lh / 2, 4); }

int CandStatusButtonWidth(int count, const CandMetrics& m) {
  return (count > 9 ? 3 : 1) * (m.st - 3) + m.lw;
}

int CandIndicatorWidth(int count, const CandMetrics& m) {
  // Reserves the count's digits on both sides of the slash, so the width does not change as the
  // selection moves: a count of 120 takes seven characters.
  return (2 * CandDigits(count) + 1) * m.lw + 4;
}

int CandTitleWidth(const CandSizeInput& in, const CandMetrics& m) {
  int bytes = in.titleBytes;
  // A negative byte count means the title was not measured by the caller: the two named kinds use
  // their fixed names, the others get four caption heights. The 3 * cap in the last line leaves
  // room for the caption's square buttons.
  if (bytes < 0) {
    if (in.kind == kCandPredictive)
      bytes = kPredictiveNameBytes;
    else if (in.kind == kCandHistory)
      bytes = kHistoryNameBytes;
  }
  if (bytes < 0) return 4 * m.cap;
  return in.frameWidth + bytes * m.lw + 3 * m.cap;
}

CandSize CandSizeRows(const CandSizeInput& in, CandMetrics* m) {
  CandSize out;
  int s = ScrollOf(in, in.vScroll);
  m->sb = CandStatusButtonWidth(in.count, *m);
  m->iw = CandIndicatorWidth(in.count, *m);
  int rh = ReadingLineHeight(in, *m), rw = ReadingLineWidth(in, *m), sh = SwitchRowHeight(in, *m);
  out.lines = std::max(0, std::min(in.count, in.pageSize));
  // The widest demand wins: the longest candidate with its surroundings, a minimum for short
  // lists, the title, the reading line, and the indicator beside the status buttons. The last one
  // needs iw and sb, hence their assignment first.
  int width = std::max({in.ellipsis + s + m->lw * 7 / 2 + in.maxTextWidth + in.frameWidth,
                        s + m->lh * 7 / 2 + m->lw * 7 / 2 + in.frameWidth, CandTitleWidth(in, *m), rw,
                        m->iw + m->sb});
  width = std::min(width, in.workWidth);
  if (in.hasExamples) width = std::min(width + 10, in.workWidth);
  m->listTop = m->cap + rh;
  out.width = width;
  out.height = sh + (m->lh + 2) * out.lines + rh + m->cap + m->st + in.frameHeight;
  return out;
}

CandSize CandSizeColumns(const CandSizeInput& in, CandMetrics* m) {
  CandSize out;
  int s = ScrollOf(in, in.hScroll);
  m->sb = CandStatusButtonWidth(in.count, *m);
  m->iw = CandIndicatorWidth(in.count, *m);
  // Centres a character a quarter wider than lw in a column of lh + 2: lw 8 and lh 16 give (16 - 8
  // - 2 + 2) / 2 = 4.
  m->lx = m->lw + m->lw / 4 < m->lh + 2 ? (m->lh - m->lw - m->lw / 4 + 2) / 2 : 0;
  int rh = ReadingLineHeight(in, *m), rw = ReadingLineWidth(in, *m), sh = SwitchRowHeight(in, *m);
  out.lines = std::max(0, std::min(in.count, in.pageSize));
  out.width = std::max({in.frameWidth + sh + (m->lh + 2) * out.lines + kCandColumnMargin,
                        CandTitleWidth(in, *m), rw});
  m->listTop = m->cap + rh;
  // Columns as long as their longest candidate (and room for "…"), at least two characters.
  int height = std::max(m->lh * 2, in.maxTextWidth + in.ellipsis) + s + m->st + m->lbh +
               m->listTop + in.frameHeight + 2;
  height = std::min(height, in.workHeight);
  if (in.hasExamples) height = std::min(height + 10, in.workHeight);
  out.height = height;
  return out;
}

CandSize CandSizeGrid(const CandSizeInput& in, CandMetrics* m) {
  CandSize out;
  int s = ScrollOf(in, in.vScroll);
  m->sb = CandStatusButtonWidth(in.count, *m);
  m->iw = CandIndicatorWidth(in.count, *m);
  int sh = SwitchRowHeight(in, *m);
  int cw = std::max(1, m->lw * 7 / 2 + in.ellipsis + in.maxTextWidth);
  out.cellWidth = cw;
  int room = in.workWidth - s - in.frameWidth;
  // When seven cells fit, the count decides, so three candidates make three columns; otherwise as
  // many cells as fit. The clamp keeps at least one column for an empty list or a cell wider than
  // the room.
  int columns = 7 * cw < room ? in.count : room / cw;
  columns = std::clamp(columns, 1, 7);
  out.gridColumns = columns;
  // Rows round up and stop at five: 23 candidates in 4 columns need 6 rows, so a page holds 20 and
  // selection 22 starts its page at 20. Both factors are at least 1, so the page size is never a
  // zero divisor.
  int rows = (std::max(in.count, 0) + columns - 1) / columns;
  out.lines = std::clamp(rows, 1, 5);
  out.pageSize = columns * out.lines;
  out.pageStart = out.pageSize * (std::max(in.selection, 0) / out.pageSize);
  // In a grid the reading sits in the status row next to the indicator and the buttons, so it
  // widens that row and adds nothing to the height or to listTop.
  int readingPart = in.frameWidth + m->lw * (in.readingBytes + kReadingLabelBytes) + 2 * (m->lw / 2) +
                    (in.readingLine ? 4 * m->lw : 0) + m->iw + m->sb;
  out.width = std::min(in.workWidth, std::max({cw * columns + s + in.frameWidth, 32 * m->lw, readingPart}));
  m->listTop = m->cap;
  out.height = sh + out.lines * (m->lh + 2) + m->cap + m->st + in.frameHeight;
  return out;
}

CandGeometry CandGetGeometry(const CandGeometryInput& in, const CandMetrics& m) {
  CandGeometry g;
  const int W = in.width, H = in.height, cap = m.cap, st = m.st, lh = m.lh;
  g.caption = {0, 0, W, cap};
  // A grid has no pin button, so zoom moves into its place and the title starts earlier. With cap
  // 17 the other layouts put the pin at 1-16, zoom at 16-31 and the title from 31 to W - 15, where
  // close begins.
  if (in.layout != kCandLayoutGrid) {
    g.pin = {1, 1, cap - 1, cap - 1};
    g.zoom = {cap - 1, 1, 2 * cap - 3, cap - 1};
    g.title = {2 * cap - 3, 0, W - cap + 2, cap - 1};
  } else {
    g.zoom = {1, 1, cap - 1, cap - 1};
    g.title = {cap - 1, 0, W - cap + 2, cap - 1};
  }
  g.close = {W - cap + 2, 1, W, cap - 1};
  g.status = {0, H - st, W, H};
  if (in.switchRow) {
    if (in.layout == kCandLayoutColumns)
      g.switchRow = {0, m.listTop, lh + 2, H - st};
    else
      g.switchRow = {0, H - st - lh - 2, W, H - st};
  }
  if (in.layout == kCandLayoutColumns)
    g.candArea = {in.switchRow ? g.switchRow.right + 4 : 0, m.listTop, W - kCandColumnMargin, H - st};
  else
    g.candArea = {0, m.listTop, W, m.listTop + (lh + 2) * in.lines};
  // The button side and its margin follow from the status row: st 21 gives b 15 and mg 2, so the
  // menu button spans 2-17 and the sort buttons 20-35 and 35-50.
  int b = (10 * st - 30) / 12, mg = (st - b - 2) / 2;
  g.menu = {mg, H - st + mg + 3, mg + b, H - st + mg + 3 + b};
  if (in.sortButtons) {
    for (int k = 0; k < 2; ++k) {
      int left = st + mg - 3 + k * b;
      g.sort[k] = {left, g.menu.top, left + b, g.menu.bottom};
    }
  }
  if (in.readingLine) {
    if (in.layout != kCandLayoutGrid) {
      g.readingLine = {0, cap, W, cap + lh + 2};
      g.readingBox = {in.readingLabelBytes * m.lw + 4, cap, W - 2, cap + lh + 2};
    } else {
      int left = m.lw / 2 + in.readingLabelBytes * m.lw + m.sb + 1;
      g.readingBox = {left, H - st + 3, left + (in.readingBytes + 1) * m.lw + m.lbh, H};
    }
  }
  return g;
}

// Returns a one-based row, or 0 for no candidate, which includes anything beyond 49.
int CandRowAt(int layout, int x, int y, const CandRect& area, int listTop, int lh, int cellWidth,
              int columns) {
  if (!area.Contains(x, y)) return 0;
  int h = lh + 2;
  if (h <= 0) return 0;
  int row = 0;
  if (layout == kCandLayoutColumns) {
    // Columns run from right to left: with an area ending at 200 and a pitch of 18, x 199 is
    // column 1 and x 181 column 2.
    row = (area.right - x - 1) / h + 1;
  } else if (layout == kCandLayoutGrid) {
    if (cellWidth <= 0 || columns <= 0 || x >= columns * cellWidth) return 0;
    // Cells count across first: in the second row of 4 columns of 100 pixels, x 250 is cell 4 + 2
    // + 1 = 7.
    row = ((y - listTop) / h) * columns + x / cellWidth + 1;
  } else {
    row = (y - listTop) / h + 1;
  }
  return row >= 1 && row <= 49 ? row : 0;
}

// The first rectangle that contains the point wins; only points outside them all are looked up as
// candidates, so the result is either a hit code or a row number.
int CandHitTest(const CandGeometry& g, int layout, int x, int y, const CandMetrics& m,
                int cellWidth, int columns) {
  if (g.menu.Contains(x, y)) return kCandHitMenu;
  if (g.sort[0].Contains(x, y)) return kCandHitSortFirst;
  if (g.sort[1].Contains(x, y)) return kCandHitSortLast;
  if (g.readingBox.Contains(x, y)) return kCandHitReading;
  if (g.pin.Contains(x, y)) return kCandHitPin;
  if (g.zoom.Contains(x, y)) return kCandHitZoom;
  if (g.close.Contains(x, y)) return kCandHitClose;
  if (g.title.Contains(x, y)) return kCandHitCaption;
  if (g.switchRow.Contains(x, y)) return kCandHitSwitch;
  return CandRowAt(layout, x, y, g.candArea, m.listTop, m.lh, cellWidth, columns);
}

CandScrollStep CandScroll(int code, int thumb, int scrollPos, int start, int pageSize, int count) {
  CandScrollStep step;
  // A list without pages or candidates has nowhere to go.
  if (pageSize <= 0 || count <= 0 || code > 5 || code < 0) return step;
  int f = 0;
  bool forward = true;
  switch (code) {
    case 1:  // SB_LINEDOWN
    case 3:  // SB_PAGEDOWN
      f = 1;
      break;
    case 0:  // SB_LINEUP
    case 2:  // SB_PAGEUP
      f = 1;
      forward = false;
      break;
    default:  // SB_THUMBPOSITION, SB_THUMBTRACK
      // A thumb move counts in whole pages, and less than one page does nothing: from 0 to 25 with
      // pages of 10 goes two pages forward.
      f = (thumb - scrollPos) / pageSize;
      if (f == 0) return step;
      forward = f > 0;
      f = f < 0 ? -f : f;
      break;
  }
  // Uses count - 1 so that a full last page does not open an empty one: 20 candidates in pages of
  // 10 end at start 10, 21 at start 20.
  int lastStart = pageSize * ((count - 1) / pageSize);
  int next;
  if (forward) {
    if (start >= lastStart) return step;
    next = std::min(start + pageSize * f, lastStart);
  } else {
    next = start < pageSize ? 0 : std::max(0, start - pageSize * f);
  }
  step.act = true;
  step.start = next;
  step.select = true;
  return step;
}

void CandPlaceNearForm(const CandPlaceInput& in, int* outX, int* outY) {
  int x = in.x, y = in.y;
  const int w = in.width, h = in.height, f = in.lineExtent;
  if (in.vertical) {
    x = in.x - w;  // left of the line
    if (x < in.workLeft) {
      // Here x is already in.x - w, so x + 2 * w + f is the right edge the window would have on
      // the other side of the line.
      if (x + 2 * w + f > in.workRight) {
        // No room on either side: the work area's left edge, one window height up.
        x = in.workLeft;
        y -= h;
      } else {
        x = in.x + f;
      }
    }
    if (y + h > in.workBottom) y = in.workBottom - h;
    // The top is checked after the bottom, so a window taller than the work area keeps its upper
    // part in view.
    if (y < in.workTop) y = in.workTop;
  } else {
    if (y + h > in.workBottom) {
      if (y - f - h < in.workTop) {
        y = in.workBottom - h;
        // With no room below or above, the window sits on the bottom edge and moves left by its
        // own width to keep off the form position; the clamps below may bring it back.
        x -= w;
      } else {
        y = y - f - h;  // above the line
      }
    }
    if (x + w > in.workRight) x = in.workRight - w;
    if (x < in.workLeft) x = in.workLeft;
  }
  *outX = x;
  *outY = y;
}

// Takes a zero-based index and keeps the last digit of its number: 0 gives "1.", 9 gives "0." and
// 10 gives "1." again.
std::string CandRowLabel(int n) {
  int digit = (n % 10 + 1) % 10;
  return std::string(1, char('0' + digit)) + ".";
}

// Takes a one-based number, unlike CandRowLabel: 1-9 are digits, 10 becomes "A" (10 + 55 = 65) and
// 35 "Z".
std::string CandGridLabel(int n) {
  char c = n >= 1 && n <= 9 ? char('0' + n) : char(n + 55);
  if (n < 1 || n > 35) c = '?';
  return std::string(1, c) + ".";
}

int CandDigits(int value) {
  int digits = 1;
  for (unsigned v = value < 0 ? 0u : unsigned(value); v >= 10; v /= 10) ++digits;
  return digits;
}

std::u16string CandIndicatorText(int selection, int count) {
  std::u16string out;
  auto append = [&out](unsigned v) {
    std::u16string digits;
    do {
      digits.insert(digits.begin(), char16_t(u'0' + v % 10));
      v /= 10;
    } while (v);
    out += digits;
  };
  // The selection is zero-based, so no selection (-1) shows as 0, as in "0/12".
  append(unsigned(std::max(selection, -1) + 1));
  out += u'/';
  append(unsigned(std::max(count, 0)));
  return out;
}

std::u16string CandTitleText(const std::u16string& engineTitle, int layout, int kind) {
  if (!engineTitle.empty()) return engineTitle;
  if (layout == kCandLayoutGrid) {
    if (kind == kCandPredictive) return u"省入力候補表示";
    if (kind == kCandHistory) return u"確定履歴候補表示";
    return u"変換候補表示";
  }
  if (kind == kCandPredictive) return u"省入力候補";
  if (kind == kCandHistory) return u"確定履歴候補";
  return u"";
}

CandFit CandFitText(int count, int width,
                    const std::function<int(int keep, bool withEllipsis)>& extentOf,
                    int ellipsisWidth) {
  CandFit fit;
  if (count <= 0) return fit;
  if (width >= extentOf(count, false)) {
    fit.keep = count;
    return fit;
  }
  if (ellipsisWidth >= width) return fit;  // not even "…" fits: nothing is shown
  // The first loop drops characters until the text alone is narrower than the room, the second
  // until it also fits with the ellipsis. `keep` can reach 0, which leaves the ellipsis by itself.
  int keep = count;
  while (keep > 0 && extentOf(keep, false) >= width) --keep;
  while (keep > 0 && extentOf(keep, true) > width) --keep;
  fit.keep = keep;
  fit.ellipsis = true;
  return fit;
}

uint32_t CandGrayTextColor(bool selected, uint32_t gray, uint32_t highlight, uint32_t highlightText) {
  // Gray text on a highlight of the same colour would vanish, so each colour channel becomes the
  // mean of highlight and highlight text: 0x80 and 0xFF give 0xBF.
  if (!selected || gray != highlight) return gray;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t a = (highlight >> shift) & 0xFF, b = (highlightText >> shift) & 0xFF;
    out |= ((a + b) / 2) << shift;
  }
  return out;
}

int CandGetCharLimit(int layout, int kind, const int32_t limits[3]) {
  if (layout == kCandLayoutGrid || kind < 0 || kind > 2) return -1;
  int32_t limit = limits[kind];
  // A limit is at least five characters; a smaller one is taken as five.
  return limit < 0 ? -1 : std::max<int32_t>(limit, 5);
}

// How many of `n` further characters the limit still admits; a negative limit admits all. With
// limit 10 and 7 used, 5 become 3.
int CandClipCount(int limit, int used, int n) {
  if (limit < 0) return n;
  if (used >= limit) return 0;
  if (used + n >= limit) return limit - used;
  return n;
}

// Arrow, text, reading and comment draw on one character limit in that order, so the later parts
// are shortened or dropped first. With limit 10, an arrow and 6 characters of text leave 3 for the
// reading.
int CandLineWidth(int index, const CandLineParts& parts, int limit, CandLineMeasure& measure) {
  int used = 0, width = 0;
  if (parts.arrow) {
    int k = CandClipCount(limit, used, 1);
    if (k > 0) width += measure.Arrow();
    used += k;
    if (CandAtLimit(limit, used)) return width;
  }
  int k = CandClipCount(limit, used, parts.textLength);
  if (parts.longText) {
    char16_t c = parts.firstChar;
    bool narrow = (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
    // A long text is cut to 12 half-width or 6 full-width characters, judged by its first
    // character alone. `used` then grows by the shortened count, which leaves the rest to the
    // reading and comment.
    k = std::min(k, narrow ? 12 : 6);
  }
  if (k > 0) width += measure.Text(index, k);
  used += k;
  if (CandAtLimit(limit, used)) return width;
  k = CandClipCount(limit, used, parts.readingLength);
  if (k > 0) width += parts.readingGap + measure.Reading(index, k);
  used += k;
  if (CandAtLimit(limit, used)) return width;
  k = CandClipCount(limit, used, parts.commentLength);
  if (k > 0) width += measure.Comment(index, k);
  return width;
}

}  // namespace ovra::ui
