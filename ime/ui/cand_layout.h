// The arithmetic of the candidate window: its metrics, the size of each layout, the grid's
// columns and page, hit testing of the rows, paging, placement next to the composition, the
// labels and the indicator, the cut of a text to a width and the character limits of the
// measured width. The window itself (fonts, painting, messages) is win32/cand_wnd.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovra::ui {

// Layouts of the candidate window.
enum CandLayoutKind : int { kCandLayoutRows = 0, kCandLayoutGrid = 1, kCandLayoutColumns = 16 };
// Candidate kinds of a list.
enum CandKind : int { kCandConversion = 0, kCandPredictive = 1, kCandHistory = 2 };

struct CandRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const CandRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// --- Metrics ----------------------------------------------------------------------------------

// The caption strip: three quarters of the system caption, at least 9 points + 2 for the grid
// and for predictive or history lists, at least 14, then one more pixel.
int CandCaptionHeight(int systemCaption, int layout, int kind, int p9);

// The height asked of the candidate font: negative pixels, or -1 for the context font's own.
struct CandFontRequest {
  bool zoomed = false;           // the context's temporary magnification is on
  int tempZoomPercent = 200;     // settings +832
  int lastLineHeight = 0;        // UIPRIVATE +20
  bool variableSize = true;      // settings +820
  bool onlyCandidatePos = false; // the application set only a candidate position
  int sizeChoice = 1;            // settings +824
  int zoomPercent = 125;         // settings +828
  int p12 = 16;
  int baseHeight = 0;            // LOGFONT height of the font the list follows (0: 12 points)
};
int CandHeightRequest(const CandFontRequest& r);

// The size and quality the candidate font takes, so that the list reads like the text it
// belongs to: those of the composition font when the application set one (a height of 0 or a
// default quality counts as not set), else those of the system's message font.
struct CandFace {
  int height = 0;   // LOGFONT height: negative = character height, positive = cell height
  int quality = 0;  // LOGFONT quality
};
CandFace CandBaseFace(bool contextSet, CandFace context, CandFace message);

// The largest line height for the work area: a twentieth of it (a twelfth or thirteenth while
// magnified), across the lines.
int CandLineBound(bool zoomed, int layout, int workWidth, int workHeight, int cap);

// The character height to make the font again with after reading its tmHeight, or 0 when the
// font stays: lines never fall below 12 points nor pass the bound.
int CandCorrectedHeight(int tmHeight, int bound, int p12);

struct CandMetrics {
  int cap = 15;      // caption height
  int lh = 16;       // line height (candidate font)
  int st = 21;       // status strip height
  int lw = 6;        // label character width
  int lbh = 12;      // label font height
  int lo = 0;        // label offset in a row
  int so = 0;        // status text offset
  int lx = 0;        // label x offset in a column (layout 16)
  int vref = 18;     // reference x of the vertical text from a column's left (layout 16)
  int listTop = 15;  // first candidate line
  int sb = 0;        // status-button width
  int iw = 0;        // indicator width
};
// Fills st, lo and so from cap, lh, lbh (and keeps the rest).
void CandDeriveMetrics(CandMetrics* m);
// The label font height asked for a line height (cell height, positive). The grid's labels are
// letters (A. to Z.): there they are as tall as the line, so that Q and O, M and W stay apart.
int CandLabelFontHeight(int lh, int p9, int p12, int layout = kCandLayoutRows);
// The room between a candidate and the reading part drawn after it (half a full-width
// character), so that the two never read as one word.
int CandReadingGap(int lh);
// Room kept between the first column and the window's right edge (layout 16).
constexpr int kCandColumnMargin = 3;

// --- Sizing -----------------------------------------------------------------------------------

struct CandSizeInput {
  int layout = kCandLayoutRows;
  int kind = kCandConversion;
  int count = 0;             // candidates in the list
  int pageSize = 9;          // the list's page size on entry
  int selection = 0;
  int frameWidth = 0, frameHeight = 0;  // window size minus client size
  int workWidth = 1024, workHeight = 768;
  int ellipsis = 0;          // extent of "…" in the candidate font
  int vScroll = 16;          // SM_CXVSCROLL
  int hScroll = 16;          // SM_CXHSCROLL (layout 16)
  int maxTextWidth = 0;      // widest candidate line (CandMaxTextWidth)
  bool readingLine = false;  // the list asks for it and has more than one reading
  int readingBytes = 0;      // byte length of the multibyte reading
  bool switchRow = false;
  int titleBytes = -1;       // byte length of the engine's title, -1 = none
  bool hasExamples = false;  // the list has usage-example entries
};

struct CandSize {
  int width = 0, height = 0;
  int lines = 0;          // rows (layouts 0, 1) or columns (16) shown
  int gridColumns = 0;    // layout 1
  int cellWidth = 0;      // layout 1
  int pageSize = 0;       // layout 1: the list's new page size
  int pageStart = 0;      // layout 1: the list's new page start
};

// Whether the list has more than one page (the scroll bar is shown).
inline bool CandHasMorePages(int count, int pageSize) { return pageSize < count; }
// The status-button width and the indicator width of a list.
int CandStatusButtonWidth(int count, const CandMetrics& m);
int CandIndicatorWidth(int count, const CandMetrics& m);
// The width of the title: the engine's, else the kind's name, else four caption heights.
int CandTitleWidth(const CandSizeInput& in, const CandMetrics& m);

// Sizes the window for its layout; sets m->listTop, m->sb, m->iw (and m->lx for layout 16).
CandSize CandSizeRows(const CandSizeInput& in, CandMetrics* m);
CandSize CandSizeColumns(const CandSizeInput& in, CandMetrics* m);
CandSize CandSizeGrid(const CandSizeInput& in, CandMetrics* m);

// --- Geometry of the parts (client coordinates) -----------------------------------------------

struct CandGeometry {
  CandRect caption, pin, zoom, title, close;
  CandRect readingLine, readingBox;  // empty when there is none
  CandRect candArea, switchRow, status, menu;
  CandRect sort[2];                  // empty without sort buttons
};
struct CandGeometryInput {
  int layout = kCandLayoutRows;
  int width = 0, height = 0;  // client size
  int lines = 0;              // rows shown (layouts 0, 1)
  bool readingLine = false;
  int readingBytes = 0;       // reading length for the grid's reading box
  bool switchRow = false;
  bool sortButtons = false;   // more than 9 candidates
  int readingLabelBytes = 5;  // "読み:"
};
CandGeometry CandGetGeometry(const CandGeometryInput& in, const CandMetrics& m);

// Hit codes of the window.
enum CandHit : int {
  kCandHitNone = 0,
  kCandHitSwitch = 50,
  kCandHitCaption = 100,
  kCandHitPin = 101,
  kCandHitZoom = 102,
  kCandHitClose = 103,
  kCandHitMenu = 104,
  kCandHitSortFirst = 105,
  kCandHitSortLast = 106,
  kCandHitReading = 107,
};
// Row (1..49, from 1 on the page) under a point of the candidate area, 0 for none.
int CandRowAt(int layout, int x, int y, const CandRect& area, int listTop, int lh, int cellWidth,
              int columns);
// The hit code under a point (first match wins; rows from CandRowAt).
int CandHitTest(const CandGeometry& g, int layout, int x, int y, const CandMetrics& m,
                int cellWidth, int columns);

// --- Paging ----------------------------------------------------------------------------------

// The page a scroll request of the scroll bar asks for. act false: nothing to send; otherwise
// the page start to set and whether its first candidate becomes selected.
struct CandScrollStep {
  bool act = false;
  int start = 0;
  bool select = false;
};
// code: SB_LINEUP 0 .. SB_THUMBTRACK 5; thumb: its position; scrollPos: what the bar shows.
CandScrollStep CandScroll(int code, int thumb, int scrollPos, int start, int pageSize, int count);

// --- Placement -------------------------------------------------------------------------------

struct CandPlaceInput {
  int x = 0, y = 0;                          // the form's point in screen coordinates
  int workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;
  int width = 0, height = 0;
  bool vertical = false;
  int lineExtent = 0;                        // CandGetLineExtent
};
// Where the window goes beside the composition (before the final hold on the monitor).
void CandPlaceNearForm(const CandPlaceInput& in, int* x, int* y);

// --- Texts -----------------------------------------------------------------------------------

// Label of shown row n (0-based): "1." .. "9.", "0.", and again.
std::string CandRowLabel(int n);
// Label of grid cell n (1-based): "1." .. "9.", then "A." for 10 on.
std::string CandGridLabel(int n);
// "selection + 1/count".
std::u16string CandIndicatorText(int selection, int count);
// Number of decimal digits of a count (at least 1).
int CandDigits(int value);
// The title of the window; engineTitle empty = none.
std::u16string CandTitleText(const std::u16string& engineTitle, int layout, int kind);

// The cut of a text to a width: keep = characters kept, ellipsis = "…" appended. extentOf(k,
// withEllipsis) measures the first k characters (with "…" after them when asked).
struct CandFit {
  int keep = 0;
  bool ellipsis = false;
};
CandFit CandFitText(int count, int width,
                    const std::function<int(int keep, bool withEllipsis)>& extentOf,
                    int ellipsisWidth);

// Colour of secondary text (COLORREF): gray, or on a selected row where gray equals the
// highlight, the per-channel mean of highlight and highlight text.
uint32_t CandGrayTextColor(bool selected, uint32_t gray, uint32_t highlight, uint32_t highlightText);

// --- Character limits of the measured width --------------------------------------------------

// The limit of a layout and kind (-1 none): limits[kind] for layouts 0 and 16.
int CandGetCharLimit(int layout, int kind, const int32_t limits[3]);
// How many of n characters are still allowed after `used`.
int CandClipCount(int limit, int used, int n);
inline bool CandAtLimit(int limit, int used) { return limit >= 0 && used >= limit; }

// What the widest line measures: the parts of one candidate.
struct CandLineParts {
  bool arrow = false;
  int textLength = 0;
  bool longText = false;
  char16_t firstChar = 0;
  int readingLength = 0;  // characters of the reading part
  int readingGap = 0;     // pixels before the reading part (CandReadingGap)
  int commentLength = 0;  // characters of the comment as drawn (marks included)
};
class CandLineMeasure {
 public:
  virtual ~CandLineMeasure() = default;
  virtual int Arrow() = 0;
  virtual int Text(int index, int n) = 0;
  virtual int Reading(int index, int n) = 0;
  virtual int Comment(int index, int n) = 0;
};
// The width of one candidate's line under the limit.
int CandLineWidth(int index, const CandLineParts& parts, int limit, CandLineMeasure& measure);

}  // namespace ovra::ui
