#include "ime/ui/cand_layout.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

CandMetrics Metrics(int lh = 16, int lw = 6, int lbh = 12) {
  CandMetrics m;
  m.cap = 15;
  m.lh = lh;
  m.lw = lw;
  m.lbh = lbh;
  CandDeriveMetrics(&m);
  return m;
}

TEST(CandLayoutTest, CaptionHeightHasAFloorAndGrowsForGridAndOtherKinds) {
  EXPECT_EQ(CandCaptionHeight(18, kCandLayoutRows, kCandConversion, 12), 15);  // 13 -> 14 + 1
  EXPECT_EQ(CandCaptionHeight(24, kCandLayoutRows, kCandConversion, 12), 19);
  EXPECT_EQ(CandCaptionHeight(18, kCandLayoutGrid, kCandConversion, 16), 19);  // 9 points + 2
  EXPECT_EQ(CandCaptionHeight(18, kCandLayoutRows, kCandPredictive, 16), 19);
}

TEST(CandLayoutTest, LineHeightStaysBetweenTwelvePointsAndATwentiethOfTheScreen) {
  // A tiny font is made again at 12 points; a huge one is cut to the bound.
  int bound = CandLineBound(false, kCandLayoutRows, 1024, 768, 15);
  EXPECT_EQ(bound, 38);
  EXPECT_EQ(CandCorrectedHeight(8, bound, 16), 16);
  EXPECT_EQ(CandCorrectedHeight(100, bound, 16), 38);
  EXPECT_EQ(CandCorrectedHeight(20, bound, 16), 0);  // inside: kept
  EXPECT_EQ(CandLineBound(false, kCandLayoutColumns, 1000, 768, 15), 50);
  EXPECT_EQ(CandLineBound(true, kCandLayoutRows, 1024, 768, 15), (768 - 15) / 13);
  EXPECT_EQ(CandLineBound(true, kCandLayoutColumns, 1200, 768, 15), 100);
  // A zero work area asks for no remake at all rather than a font of height 0.
  EXPECT_EQ(CandCorrectedHeight(30, 0, 16), 0);
}

TEST(CandLayoutTest, FontHeightRequestFollowsSizeOptionsAndMagnification) {
  CandFontRequest r;
  r.p12 = 16;
  EXPECT_EQ(CandHeightRequest(r), -16);
  r.sizeChoice = 2;
  EXPECT_EQ(CandHeightRequest(r), -20);  // 125 %
  r.variableSize = false;
  EXPECT_EQ(CandHeightRequest(r), -1);  // the context font's own height
  r.onlyCandidatePos = true;
  EXPECT_EQ(CandHeightRequest(r), -20);
  r.zoomed = true;
  r.lastLineHeight = 18;
  EXPECT_EQ(CandHeightRequest(r), -36);
}

TEST(CandLayoutTest, TheListFollowsTheCompositionFontOrTheMessageFont) {
  // The variable size follows the font the list belongs to, magnified for the large size.
  const struct {
    int baseHeight, sizeChoice, request;
  } kCases[] = {
      {0, 1, -16},   // none known: 12 points
      {-24, 1, -24}, {-24, 0, -24}, {-24, 2, -30},
      {20, 1, 20},   // a cell height stays one
      {20, 2, 25},
  };
  for (const auto& c : kCases) {
    CandFontRequest r;
    r.p12 = 16;
    r.baseHeight = c.baseHeight;
    r.sizeChoice = c.sizeChoice;
    EXPECT_EQ(CandHeightRequest(r), c.request) << c.baseHeight << " " << c.sizeChoice;
  }
  // Height and quality: the composition font's when the application set them, else the
  // message font's.
  const CandFace message{-12, 5};  // CLEARTYPE_QUALITY
  const struct {
    bool set;
    CandFace context;
    int height, quality;
  } kFaces[] = {
      {true, {-24, 4}, -24, 4},  // ANTIALIASED_QUALITY
      {true, {-24, 0}, -24, 5},  // a default quality is the system's
      {true, {0, 3}, -12, 3},    // no height of its own
      {false, {-24, 4}, -12, 5}, // a font the application never set
  };
  for (const auto& c : kFaces) {
    CandFace face = CandBaseFace(c.set, c.context, message);
    EXPECT_EQ(face.height, c.height) << c.context.height << " " << c.context.quality;
    EXPECT_EQ(face.quality, c.quality) << c.context.height << " " << c.context.quality;
  }
}

TEST(CandLayoutTest, AReadingPartStandsApartFromItsCandidate) {
  EXPECT_EQ(CandReadingGap(16), 8);
  EXPECT_EQ(CandReadingGap(24), 12);
  EXPECT_EQ(CandReadingGap(6), 4);
  // The measured line counts the room between the candidate and its reading, only with one.
  struct Fixed : CandLineMeasure {
    int Arrow() override { return 16; }
    int Text(int, int n) override { return 16 * n; }
    int Reading(int, int n) override { return 16 * n; }
    int Comment(int, int n) override { return 16 * n; }
  } measure;
  CandLineParts parts;
  parts.textLength = 3;
  parts.readingGap = 8;
  EXPECT_EQ(CandLineWidth(0, parts, -1, measure), 48);
  parts.readingLength = 4;
  EXPECT_EQ(CandLineWidth(0, parts, -1, measure), 48 + 8 + 64);
  // A limit reached by the candidate leaves no reading and no gap.
  EXPECT_EQ(CandLineWidth(0, parts, 3, measure), 48);
  EXPECT_EQ(CandLineWidth(0, parts, 4, measure), 48 + 8 + 16);
}

TEST(CandLayoutTest, GridLabelsAreAsTallAsTheLine) {
  EXPECT_EQ(CandLabelFontHeight(16, 12, 16, kCandLayoutRows), 12);
  EXPECT_EQ(CandLabelFontHeight(24, 12, 16, kCandLayoutColumns), 18);
  EXPECT_EQ(CandLabelFontHeight(16, 12, 16, kCandLayoutGrid), 16);
  EXPECT_EQ(CandLabelFontHeight(24, 12, 16, kCandLayoutGrid), 24);
}

TEST(CandLayoutTest, DerivedMetricsKeepTheStatusStripAtLeastFifteen) {
  CandMetrics m = Metrics(8, 4, 8);
  EXPECT_EQ(m.st, 15);
  m = Metrics(16, 6, 12);
  EXPECT_EQ(m.st, 21);
  EXPECT_EQ(m.lo, 3);
  EXPECT_EQ(m.so, 3);
  m = Metrics(10, 6, 30);
  EXPECT_EQ(m.lo, 0);
  EXPECT_EQ(m.so, 0);
}

TEST(CandLayoutTest, GridPagesAndColumnsFollowTheCountAndTheWorkArea) {
  const struct {
    int count, work, selection;
    int columns, rows, page, start;
  } kCases[] = {
      {40, 1280, 0, 7, 5, 35, 0},    // the engine's 40 short candidates
      {40, 1280, 36, 7, 5, 35, 35},  // selection on the second page
      {3, 1280, 2, 3, 1, 3, 0},
      {1, 1280, 0, 1, 1, 1, 0},
      {40, 200, 0, 2, 5, 10, 0},     // a narrow work area: as many cells as fit
      {40, 20, 0, 1, 5, 5, 0},       // narrower than one cell: still one column
  };
  for (const auto& c : kCases) {
    CandMetrics m = Metrics();
    CandSizeInput in;
    in.layout = kCandLayoutGrid;
    in.count = c.count;
    in.pageSize = 35;
    in.selection = c.selection;
    in.workWidth = c.work;
    in.maxTextWidth = 40;
    in.ellipsis = 12;
    CandSize s = CandSizeGrid(in, &m);
    EXPECT_EQ(s.gridColumns, c.columns) << c.count << " " << c.work;
    EXPECT_EQ(s.lines, c.rows) << c.count << " " << c.work;
    EXPECT_EQ(s.pageSize, c.page) << c.count << " " << c.work;
    EXPECT_EQ(s.pageStart, c.start) << c.count << " " << c.work;
    EXPECT_LE(s.width, c.work);
    EXPECT_EQ(m.listTop, m.cap);
  }
}

TEST(CandLayoutTest, RowsSizeCountsEveryStripAndStaysInTheWorkArea) {
  CandMetrics m = Metrics();
  CandSizeInput in;
  in.count = 12;
  in.pageSize = 9;
  in.maxTextWidth = 60;
  in.ellipsis = 12;
  in.frameWidth = 6;
  in.frameHeight = 6;
  CandSize s = CandSizeRows(in, &m);
  EXPECT_EQ(s.lines, 9);
  EXPECT_EQ(m.listTop, m.cap);
  EXPECT_EQ(s.height, (16 + 2) * 9 + 15 + 21 + 6);
  // 12 + 16 (scroll bar: more pages) + 21 + 60 + 6
  EXPECT_EQ(s.width, 115);
  in.readingLine = true;
  in.readingBytes = 6;
  in.switchRow = true;
  in.hasExamples = true;
  s = CandSizeRows(in, &m);
  EXPECT_EQ(m.listTop, 15 + 21);
  EXPECT_EQ(s.height, 21 + 18 * 9 + 21 + 15 + 21 + 6);
  EXPECT_EQ(s.width, 125);  // + 10 for the usage-example marks
  in.workWidth = 100;
  s = CandSizeRows(in, &m);
  EXPECT_EQ(s.width, 100);
}

TEST(CandLayoutTest, ColumnsAreSizedAcrossTheColumns) {
  CandMetrics m = Metrics();
  CandSizeInput in;
  in.layout = kCandLayoutColumns;
  in.count = 5;
  in.pageSize = 9;
  in.maxTextWidth = 80;
  in.ellipsis = 12;
  in.frameWidth = 6;
  in.frameHeight = 6;
  CandSize s = CandSizeColumns(in, &m);
  EXPECT_EQ(s.lines, 5);
  // The columns and the room right of the first one.
  EXPECT_EQ(s.width, 6 + 18 * 5 + kCandColumnMargin);
  EXPECT_EQ(s.height, 92 + 0 + 21 + 12 + 15 + 6 + 2);
  EXPECT_EQ(m.lx, (16 - 6 - 1 + 2) / 2);
  // Candidates of one character: columns two characters long, no longer.
  in.maxTextWidth = 16;
  s = CandSizeColumns(in, &m);
  EXPECT_EQ(s.height, 2 * 16 + 21 + 12 + 15 + 6 + 2);
  in.maxTextWidth = 21;
  s = CandSizeColumns(in, &m);
  EXPECT_EQ(s.height, 21 + 12 + 21 + 12 + 15 + 6 + 2);
  // Few columns: the title's width.
  in.count = 2;
  s = CandSizeColumns(in, &m);
  EXPECT_EQ(s.width, 4 * 15);
}

TEST(CandLayoutTest, RowsUnderThePointerInEachLayout) {
  CandRect rows{0, 15, 100, 15 + 18 * 9};
  EXPECT_EQ(CandRowAt(kCandLayoutRows, 5, 15, rows, 15, 16, 0, 0), 1);
  EXPECT_EQ(CandRowAt(kCandLayoutRows, 5, 15 + 18 * 2 + 3, rows, 15, 16, 0, 0), 3);
  EXPECT_EQ(CandRowAt(kCandLayoutRows, 5, 10, rows, 15, 16, 0, 0), 0);
  CandRect cols{20, 15, 200, 150};
  EXPECT_EQ(CandRowAt(kCandLayoutColumns, 199, 40, cols, 15, 16, 0, 0), 1);
  EXPECT_EQ(CandRowAt(kCandLayoutColumns, 199 - 18, 40, cols, 15, 16, 0, 0), 2);
  CandRect grid{0, 15, 400, 15 + 18 * 5};
  EXPECT_EQ(CandRowAt(kCandLayoutGrid, 50 * 2 + 5, 15 + 18 + 1, grid, 15, 16, 50, 7), 7 + 3);
  EXPECT_EQ(CandRowAt(kCandLayoutGrid, 351, 20, grid, 15, 16, 50, 7), 0);  // right of the cells
}

TEST(CandLayoutTest, HitCodesOfTheStripsComeBeforeTheRows) {
  CandMetrics m = Metrics();
  m.listTop = 15;
  m.sb = CandStatusButtonWidth(12, m);
  CandGeometryInput in;
  in.width = 200;
  in.height = 15 + 18 * 9 + 21;
  in.lines = 9;
  in.sortButtons = true;
  CandGeometry g = CandGetGeometry(in, m);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, 2, 2, m, 0, 0), kCandHitPin);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, 16, 2, m, 0, 0), kCandHitZoom);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, 100, 2, m, 0, 0), kCandHitCaption);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, 198, 3, m, 0, 0), kCandHitClose);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, g.menu.left + 1, g.menu.top + 1, m, 0, 0), kCandHitMenu);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, g.sort[1].left + 1, g.sort[1].top + 1, m, 0, 0), kCandHitSortLast);
  EXPECT_EQ(CandHitTest(g, kCandLayoutRows, 50, 15 + 18 * 4 + 2, m, 0, 0), 5);
  // The grid has no pin button: its zoom button sits where the pin is.
  in.layout = kCandLayoutGrid;
  g = CandGetGeometry(in, m);
  EXPECT_EQ(CandHitTest(g, kCandLayoutGrid, 2, 2, m, 50, 4), kCandHitZoom);
  EXPECT_TRUE(g.pin == CandRect{});
}

TEST(CandLayoutTest, PagingStopsAtTheEndsOfTheList) {
  const struct {
    int code, thumb, pos, start, page, count;
    bool act;
    int next;
  } kCases[] = {
      {1, 0, 0, 0, 9, 12, true, 9},     // line down
      {3, 0, 9, 9, 9, 12, false, 0},    // page down on the last page: nothing
      {2, 0, 0, 0, 9, 12, true, 0},     // page up on the first page: start 0
      {0, 0, 9, 9, 9, 12, true, 0},
      {5, 4, 0, 0, 9, 30, false, 0},    // a thumb drag of less than a page
      {5, 20, 0, 0, 9, 30, true, 18},   // two pages forward
      {5, 40, 0, 0, 9, 30, true, 27},   // never past the last page's start
      {4, 18, 27, 27, 9, 30, true, 18},  // thumb back a page
      {6, 0, 0, 0, 9, 30, false, 0},    // codes after SB_THUMBTRACK end the request
      {1, 0, 0, 0, 0, 30, false, 0},    // a page size of 0 pages nowhere
  };
  for (const auto& c : kCases) {
    CandScrollStep s = CandScroll(c.code, c.thumb, c.pos, c.start, c.page, c.count);
    EXPECT_EQ(s.act, c.act) << c.code << " " << c.start;
    if (s.act) {
      EXPECT_EQ(s.start, c.next) << c.code << " " << c.start;
      EXPECT_TRUE(s.select);
    }
  }
}

TEST(CandLayoutTest, PlacementAvoidsTheLineAndStaysInTheWorkArea) {
  CandPlaceInput in;
  in.workLeft = 100;
  in.workTop = 0;
  in.workRight = 1100;
  in.workBottom = 700;
  in.width = 200;
  in.height = 150;
  in.lineExtent = 20;
  int x, y;
  in.x = 300, in.y = 200;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  // Near the bottom: above the excluded line.
  in.y = 650;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(y, 650 - 20 - 150);
  EXPECT_EQ(x, 300);
  // No room above either: at the bottom, one window width to the left.
  in.workTop = 600;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(y, 550);
  EXPECT_EQ(x, 100);
  in.workTop = 0;
  // Vertical writing: left of the line, or right of it near the left edge.
  in.vertical = true;
  in.x = 500, in.y = 100;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(x, 300);
  in.x = 150;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(x, 170);
  // No room on either side: the work area's left edge (not the screen's), one height up.
  in.workRight = 300;
  in.x = 150, in.y = 400;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 250);
}

TEST(CandLayoutTest, LabelsIndicatorAndTitles) {
  EXPECT_EQ(CandRowLabel(0), "1.");
  EXPECT_EQ(CandRowLabel(8), "9.");
  EXPECT_EQ(CandRowLabel(9), "0.");
  EXPECT_EQ(CandRowLabel(10), "1.");
  EXPECT_EQ(CandGridLabel(1), "1.");
  EXPECT_EQ(CandGridLabel(9), "9.");
  EXPECT_EQ(CandGridLabel(10), "A.");
  EXPECT_EQ(CandGridLabel(35), "Z.");
  EXPECT_EQ(CandIndicatorText(0, 12), u"1/12");
  EXPECT_EQ(CandIndicatorText(99, 100), u"100/100");
  EXPECT_EQ(CandDigits(0), 1);
  EXPECT_EQ(CandDigits(100), 3);
  EXPECT_EQ(CandTitleText(u"", kCandLayoutRows, kCandConversion), u"");
  EXPECT_EQ(CandTitleText(u"", kCandLayoutColumns, kCandPredictive), u"省入力候補");
  EXPECT_EQ(CandTitleText(u"", kCandLayoutGrid, kCandConversion), u"変換候補表示");
  EXPECT_EQ(CandTitleText(u"", kCandLayoutGrid, kCandHistory), u"確定履歴候補表示");
  EXPECT_EQ(CandTitleText(u"ｴﾝｼﾞﾝ", kCandLayoutGrid, kCandHistory), u"ｴﾝｼﾞﾝ");
}

TEST(CandLayoutTest, ATextTooWideIsCutWithAnEllipsisOrNotShownAtAll) {
  // Ten characters of 10 pixels; "…" is 10 pixels.
  auto extent = [](int keep, bool ellipsis) { return keep * 10 + (ellipsis ? 10 : 0); };
  CandFit fit = CandFitText(10, 100, extent, 10);
  EXPECT_EQ(fit.keep, 10);
  EXPECT_FALSE(fit.ellipsis);
  fit = CandFitText(10, 95, extent, 10);
  EXPECT_EQ(fit.keep, 8);
  EXPECT_TRUE(fit.ellipsis);
  fit = CandFitText(10, 10, extent, 10);  // no wider than "…" alone: nothing
  EXPECT_EQ(fit.keep, 0);
  EXPECT_FALSE(fit.ellipsis);
  fit = CandFitText(0, 100, extent, 10);
  EXPECT_EQ(fit.keep, 0);
}

TEST(CandLayoutTest, SecondaryTextIsNeverInvisibleOnTheSelection) {
  EXPECT_EQ(CandGrayTextColor(false, 0x808080, 0x808080, 0xFFFFFF), 0x808080u);
  EXPECT_EQ(CandGrayTextColor(true, 0x808080, 0x800000, 0xFFFFFF), 0x808080u);
  EXPECT_EQ(CandGrayTextColor(true, 0x808080, 0x808080, 0xFFFFFF), 0xBFBFBFu);
}

class FixedMeasure : public CandLineMeasure {
 public:
  int Arrow() override { return 10; }
  int Text(int, int n) override { return n * 10; }
  int Reading(int, int n) override { return n * 5; }
  int Comment(int, int n) override { return n * 7; }
};

TEST(CandLayoutTest, CharacterLimitsShortenOnlyTheMeasuredWidth) {
  const int32_t limits[3] = {5, -1, 30};
  EXPECT_EQ(CandGetCharLimit(kCandLayoutRows, kCandConversion, limits), 5);
  EXPECT_EQ(CandGetCharLimit(kCandLayoutRows, kCandPredictive, limits), -1);
  EXPECT_EQ(CandGetCharLimit(kCandLayoutGrid, kCandConversion, limits), -1);
  const int32_t tooSmall[3] = {0, 2, -1};
  EXPECT_EQ(CandGetCharLimit(kCandLayoutRows, kCandConversion, tooSmall), 5);
  EXPECT_EQ(CandClipCount(-1, 100, 3), 3);
  EXPECT_EQ(CandClipCount(5, 5, 3), 0);
  EXPECT_EQ(CandClipCount(5, 3, 3), 2);
  EXPECT_EQ(CandClipCount(5, 0, 3), 3);
  FixedMeasure measure;
  CandLineParts parts;
  parts.arrow = true;
  parts.textLength = 8;
  parts.readingLength = 4;
  EXPECT_EQ(CandLineWidth(0, parts, -1, measure), 10 + 80 + 20);
  EXPECT_EQ(CandLineWidth(0, parts, 5, measure), 10 + 40);
  // A history candidate with its long-text flag: 12 narrow or 6 wide characters at most.
  CandLineParts longText;
  longText.textLength = 40;
  longText.longText = true;
  longText.firstChar = u'a';
  EXPECT_EQ(CandLineWidth(0, longText, 30, measure), 120);
  longText.firstChar = u'漢';
  EXPECT_EQ(CandLineWidth(0, longText, 30, measure), 60);
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// The grid takes the count as its columns (at most 7) only while seven cells leave room to
// spare; at exactly seven cells' room it takes as many as fit, so a short list then spreads over
// seven columns, and one pixel less gives six.
TEST(CandLayoutTest, GridColumnsAtTheSixSevenBoundary) {
  const int cw = 6 * 7 / 2 + 12 + 40;  // lw 6, ellipsis 12, widest text 40
  const struct {
    int count, pageSize, frame, work;
    int columns, rows, page;
  } kCases[] = {
      {3, 35, 0, 7 * cw + 1, 3, 1, 3},   // room to spare: the count
      {3, 35, 0, 7 * cw, 7, 1, 7},       // exactly seven cells: as many as fit
      {3, 35, 0, 7 * cw - 1, 6, 1, 6},
      {40, 40, 0, 7 * cw + 1, 7, 5, 35},
      {40, 40, 0, 7 * cw, 7, 5, 35},
      {40, 40, 0, 7 * cw - 1, 6, 5, 30},
      {40, 40, 0, 6 * cw, 6, 5, 30},
      {40, 40, 0, 6 * cw - 1, 5, 5, 25},
      {36, 36, 0, 7 * cw + 1, 7, 5, 35},  // six rows needed: five at most
      {35, 35, 0, 7 * cw + 1, 7, 5, 35},
      {29, 35, 0, 7 * cw + 1, 7, 5, 35},
      {28, 35, 0, 7 * cw + 1, 7, 4, 28},
      // The scroll bar (the list had more pages on entry) and the frame take their share.
      {40, 9, 6, 7 * cw + 16 + 6, 7, 5, 35},
      {40, 9, 6, 7 * cw + 16 + 5, 6, 5, 30},
      {40, 40, 6, 7 * cw + 6, 7, 5, 35},
      {40, 40, 6, 7 * cw + 5, 6, 5, 30},
  };
  for (const auto& c : kCases) {
    CandMetrics m = Metrics();
    CandSizeInput in;
    in.layout = kCandLayoutGrid;
    in.count = c.count;
    in.pageSize = c.pageSize;
    in.frameWidth = c.frame;
    in.workWidth = c.work;
    in.maxTextWidth = 40;
    in.ellipsis = 12;
    CandSize s = CandSizeGrid(in, &m);
    EXPECT_EQ(s.cellWidth, cw);
    EXPECT_EQ(s.gridColumns, c.columns) << c.count << " in " << c.work;
    EXPECT_EQ(s.lines, c.rows) << c.count << " in " << c.work;
    EXPECT_EQ(s.pageSize, c.page) << c.count << " in " << c.work;
  }
}

struct HitCase {
  int x, y, code;
};

void ExpectHits(const CandGeometry& g, int layout, const CandMetrics& m, int cellWidth, int columns,
                std::initializer_list<HitCase> cases) {
  for (const HitCase& c : cases)
    EXPECT_EQ(CandHitTest(g, layout, c.x, c.y, m, cellWidth, columns), c.code)
        << "layout " << layout << " at " << c.x << "," << c.y;
}

// The edges of every part: a rectangle holds its left and top edge, not its right and bottom.
TEST(CandLayoutTest, HitTestBoundariesOfTheRowsLayout) {
  CandMetrics m = Metrics();  // cap 15, lh 16, st 21, lw 6
  m.listTop = 15;
  m.sb = CandStatusButtonWidth(12, m);
  CandGeometryInput in;
  in.width = 200;
  in.height = 15 + 18 * 9 + 21;  // 198
  in.lines = 9;
  in.sortButtons = true;
  CandGeometry g = CandGetGeometry(in, m);
  // Menu button {2, 182, 17, 197}; sort buttons from x 20 and 35, 15 wide.
  ExpectHits(g, kCandLayoutRows, m, 0, 0,
             {{1, 1, kCandHitPin},        {13, 13, kCandHitPin},      {0, 5, kCandHitNone},
              {5, 0, kCandHitNone},       {13, 14, kCandHitNone},     {14, 1, kCandHitZoom},
              {26, 13, kCandHitZoom},     {27, 0, kCandHitCaption},   {27, 13, kCandHitCaption},
              {186, 13, kCandHitCaption}, {187, 1, kCandHitClose},    {199, 13, kCandHitClose},
              {187, 0, kCandHitNone},     {199, 14, kCandHitNone},    {100, 14, kCandHitNone},
              {100, 15, 1},               {100, 32, 1},               {100, 33, 2},
              {0, 176, 9},                {199, 176, 9},              {100, 177, kCandHitNone},
              {2, 182, kCandHitMenu},     {16, 196, kCandHitMenu},    {17, 182, kCandHitNone},
              {1, 182, kCandHitNone},     {2, 181, kCandHitNone},     {2, 197, kCandHitNone},
              {19, 182, kCandHitNone},    {20, 182, kCandHitSortFirst}, {34, 196, kCandHitSortFirst},
              {35, 182, kCandHitSortLast}, {49, 196, kCandHitSortLast}, {50, 182, kCandHitNone}});
  // Without sort buttons their place is nothing.
  in.sortButtons = false;
  g = CandGetGeometry(in, m);
  ExpectHits(g, kCandLayoutRows, m, 0, 0, {{20, 182, kCandHitNone}, {35, 182, kCandHitNone}});
  // The reading line: its box from after "読み:" to two pixels before the right edge.
  in.readingLine = true;
  m.listTop = 15 + 21;
  g = CandGetGeometry(in, m);
  ExpectHits(g, kCandLayoutRows, m, 0, 0,
             {{34, 15, kCandHitReading}, {197, 32, kCandHitReading}, {33, 15, kCandHitNone},
              {198, 20, kCandHitNone},   {100, 13, kCandHitCaption}, {100, 33, kCandHitNone},
              {100, 36, 1}});
  // A switch row above the status strip.
  in.readingLine = false;
  in.switchRow = true;
  m.listTop = 15;
  in.height += 18;
  g = CandGetGeometry(in, m);
  int top = in.height - 21 - 18;
  ExpectHits(g, kCandLayoutRows, m, 0, 0,
             {{0, top, kCandHitSwitch}, {199, top + 17, kCandHitSwitch}, {100, top - 1, 9},
              {100, top + 18, kCandHitNone}});
}

TEST(CandLayoutTest, HitTestBoundariesOfTheGridAndColumns) {
  CandMetrics m = Metrics();
  m.listTop = 15;
  m.sb = CandStatusButtonWidth(12, m);  // 60
  CandGeometryInput in;
  in.layout = kCandLayoutGrid;
  in.width = 400;
  in.height = 15 + 18 * 5 + 21;  // 126
  in.lines = 5;
  in.readingLine = true;
  in.readingBytes = 6;
  CandGeometry g = CandGetGeometry(in, m);
  // No pin: the zoom button {1, 1, 14, 14}, the title from 14; the reading box in the status
  // strip from 3 + 30 + 60 + 1 = 94, (6 + 1) * 6 + 12 = 54 wide, from 3 below the strip's top.
  ExpectHits(g, kCandLayoutGrid, m, 50, 7,
             {{1, 1, kCandHitZoom},       {13, 13, kCandHitZoom},   {14, 1, kCandHitCaption},
              {13, 14, kCandHitNone},     {386, 5, kCandHitCaption}, {387, 5, kCandHitClose},
              {0, 15, 1},                 {49, 15, 1},              {50, 15, 2},
              {349, 15, 7},               {350, 15, kCandHitNone},  {0, 33, 8},
              {349, 104, 35},             {0, 105, kCandHitNone},   {94, 108, kCandHitReading},
              {147, 125, kCandHitReading}, {93, 108, kCandHitNone}, {148, 108, kCandHitNone},
              {94, 107, kCandHitNone}});
  // Columns right to left, a switch column at the left edge.
  in.layout = kCandLayoutColumns;
  in.readingLine = false;
  in.switchRow = true;
  in.height = 150;
  g = CandGetGeometry(in, m);
  ExpectHits(g, kCandLayoutColumns, m, 0, 0,
             {{0, 15, kCandHitSwitch},   {17, 128, kCandHitSwitch}, {18, 50, kCandHitNone},
              {21, 50, kCandHitNone},    {22, 50, (397 - 22 - 1) / 18 + 1}, {396, 50, 1},
              {397, 50, kCandHitNone},   {399, 50, kCandHitNone},   // the margin right of them
              {379, 50, 1},              {378, 50, 2},              {396, 14, kCandHitNone},
              {396, 128, 1},             {396, 129, kCandHitNone},  {17, 129, kCandHitNone}});
}

TEST(CandLayoutTest, RowNumbersStopAtFortyNine) {
  CandRect area{0, 0, 100, 1000};
  EXPECT_EQ(CandRowAt(kCandLayoutRows, 5, 96, area, 0, 0, 0, 0), 49);
  EXPECT_EQ(CandRowAt(kCandLayoutRows, 5, 98, area, 0, 0, 0, 0), 0);
  EXPECT_EQ(CandRowAt(kCandLayoutGrid, 0, 2 * 6, area, 0, 0, 1, 7), 43);
  EXPECT_EQ(CandRowAt(kCandLayoutGrid, 0, 2 * 7, area, 0, 0, 1, 7), 0);
  EXPECT_EQ(CandRowAt(kCandLayoutGrid, 5, 5, area, 0, 16, 0, 7), 0) << "no cell width";
  EXPECT_EQ(CandRowAt(kCandLayoutGrid, 5, 5, area, 0, 16, 10, 0), 0) << "no columns";
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// The edges of the placement beside the line: a window that just fits stays; one pixel more
// moves it.
TEST(CandLayoutTest, PlacementBoundaries) {
  const struct {
    bool vertical;
    int x, y;
    int outX, outY;
  } kCases[] = {
      // Work area 100..1100 x 0..700, window 200 x 150, line extent 20.
      {false, 300, 550, 300, 550},         // bottom edge exactly reached: stays
      {false, 300, 551, 300, 551 - 170},   // one past: above the line
      {false, 300, 170, 300, 170},         // fits below
      {false, 900, 200, 900, 200},         // right edge exactly reached
      {false, 901, 200, 900, 200},         // one past: pulled in
      {false, 99, 200, 100, 200},          // left of the work area: pulled in
      {true, 300, 100, 100, 100},          // left edge exactly reached: stays left of the line
      {true, 299, 100, 319, 100},          // one past: right of the line
      {true, 300, 550, 100, 550},          // bottom edge exactly reached
      {true, 300, 551, 100, 550},          // one past: pulled up
      {true, 300, -1, 100, 0},             // above: pulled down
  };
  for (const auto& c : kCases) {
    CandPlaceInput in;
    in.workLeft = 100;
    in.workTop = 0;
    in.workRight = 1100;
    in.workBottom = 700;
    in.width = 200;
    in.height = 150;
    in.lineExtent = 20;
    in.vertical = c.vertical;
    in.x = c.x;
    in.y = c.y;
    int x = 0, y = 0;
    CandPlaceNearForm(in, &x, &y);
    EXPECT_EQ(x, c.outX) << c.vertical << " " << c.x << "," << c.y;
    EXPECT_EQ(y, c.outY) << c.vertical << " " << c.x << "," << c.y;
  }
  // Above the line needs y - extent - height at or below the top; one pixel less room and the
  // window goes to the bottom, one width to the left.
  CandPlaceInput in;
  in.workLeft = 0, in.workTop = 0, in.workRight = 1000, in.workBottom = 300;
  in.width = 200, in.height = 150, in.lineExtent = 20;
  int x, y;
  in.x = 500, in.y = 170;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(x, 500);
  in.y = 169;  // 169 - 20 - 150 is above the top
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(y, 300 - 150);
  EXPECT_EQ(x, 300);
  // Vertical: right of the line needs x + 2 * width + extent within the work area.
  in = CandPlaceInput();
  in.vertical = true;
  in.workLeft = 100, in.workTop = 0, in.workRight = 520, in.workBottom = 700;
  in.width = 200, in.height = 150, in.lineExtent = 20;
  in.x = 299, in.y = 400;
  CandPlaceNearForm(in, &x, &y);  // 99 + 400 + 20 = 519: fits right of the line
  EXPECT_EQ(x, 319);
  in.workRight = 518;
  CandPlaceNearForm(in, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 250);
}

// Lines never fall below 12 points: a font exactly 12 points high stays as it is.
TEST(CandLayoutTest, TheTwelvePointFloorAndTheBoundAreInclusive) {
  EXPECT_EQ(CandCorrectedHeight(16, 38, 16), 0);
  EXPECT_EQ(CandCorrectedHeight(15, 38, 16), 16);
  EXPECT_EQ(CandCorrectedHeight(38, 38, 16), 0);
  EXPECT_EQ(CandCorrectedHeight(39, 38, 16), 38);
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// The title's width: the engine's title or the kind's name in bytes, else four caption heights;
// the grid is at least 32 label characters wide.
TEST(CandLayoutTest, TitleWidthsAndTheGridsLeastWidth) {
  CandMetrics m = Metrics();  // cap 15, lw 6
  CandSizeInput in;
  in.frameWidth = 6;
  const struct {
    int kind, titleBytes, width;
  } kCases[] = {
      {kCandConversion, -1, 4 * 15},          {kCandPredictive, -1, 6 + 10 * 6 + 3 * 15},
      {kCandHistory, -1, 6 + 12 * 6 + 3 * 15}, {kCandConversion, 8, 6 + 8 * 6 + 3 * 15},
      {kCandHistory, 0, 6 + 0 + 3 * 15},
  };
  for (const auto& c : kCases) {
    in.kind = c.kind;
    in.titleBytes = c.titleBytes;
    EXPECT_EQ(CandTitleWidth(in, m), c.width) << c.kind << " " << c.titleBytes;
  }
  CandSizeInput grid;
  grid.layout = kCandLayoutGrid;
  grid.count = 1;
  grid.pageSize = 35;
  grid.maxTextWidth = 10;
  grid.readingBytes = 0;
  CandMetrics g = Metrics();
  CandSize s = CandSizeGrid(grid, &g);
  EXPECT_EQ(s.width, 32 * 6);
  // A long reading with the reading line: the status strip's reading part sets the width, four
  // label characters wider than without the line.
  grid.readingBytes = 20;
  s = CandSizeGrid(grid, &g);
  const int iw = 3 * 6 + 4, sb = 18 + 6;
  EXPECT_EQ(s.width, 6 * 25 + 6 + iw + sb);
  grid.readingLine = true;
  s = CandSizeGrid(grid, &g);
  EXPECT_EQ(s.width, 6 * 25 + 6 + 4 * 6 + iw + sb);
  // Rows of one short candidate: the least width is 3.5 line heights and 3.5 label characters.
  CandSizeInput rows;
  rows.count = 1;
  rows.pageSize = 9;
  CandMetrics r = Metrics();
  EXPECT_EQ(CandSizeRows(rows, &r).width, 16 * 7 / 2 + 6 * 7 / 2);
  rows.frameWidth = 6;
  rows.maxTextWidth = 200;
  rows.ellipsis = 12;
  EXPECT_EQ(CandSizeRows(rows, &r).width, 12 + 6 * 7 / 2 + 200 + 6);
}

}  // namespace
}  // namespace ovra::ui
