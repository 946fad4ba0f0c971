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
  EXPECT_EQ(s.width, std::max(6 + 18 * 5, 4 * 15));
  EXPECT_EQ(s.height, 92 + 0 + 21 + 12 + 15 + 6 + 2);
  EXPECT_EQ(m.lx, (16 - 6 - 1 + 2) / 2);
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
