#include "ime/ui/comp_layout.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

TEST(CompLayoutTest, LineFitIsFoundByBisectionWithFewMeasurements) {
  const struct {
    int remaining, available, fit;
  } kCases[] = {
      {10, 100, 10}, {10, 99, 9}, {10, 55, 5}, {10, 5, 0}, {1, 5, 0}, {0, 100, 0}, {100, 333, 33},
  };
  for (const auto& c : kCases) {
    int calls = 0;
    int fit = CompFitCount(c.remaining, c.available, [&](int n) {
      ++calls;
      return n * 10;
    });
    EXPECT_EQ(fit, c.fit) << c.remaining << " in " << c.available;
    EXPECT_LE(calls, 9);  // log2 of the length, not one per character
  }
}

TEST(CompLayoutTest, LinesBreakByJapaneseRules) {
  // fit: the characters that fit on the line; want: where it breaks.
  const struct {
    const char16_t* text;
    int fit, want;
  } kCases[] = {
      {u"思いのほかの意は「意外」です", 9, 8},   // 「 would end the line: it goes down with 意外
      {u"思いのほかの意は「意外」です", 8, 8},   // a plain break before 「
      {u"「以外」は除くほか", 3, 2},             // 」 would start the next line
      {u"除くほか。思い", 4, 3},                 // 。 would start the next line: か goes with it
      {u"除くほか、思い", 4, 3},                 // 、 likewise
      {u"きしゃの", 2, 1},                       // small ゃ may not start a line
      {u"キャット", 1, 1},                       // no break is possible within the line: it stands
      {u"あ「「い", 3, 1},                       // two opening brackets go down together
      {u"いい。」あ", 3, 1},                     // a closing bracket after 。 stays with both
      {u"ラーメン", 1, 1},                       // ー may not start a line; nothing earlier: stands
      {u"ありがとう", 5, 5},                     // everything fits
      {u"ああ「", 3, 3},                         // everything fits, even an opening bracket last
      {u"ありがとう", 0, 0},
      {u"ああ（い）", 3, 2},
      {u"abc(de)", 4, 3},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CompBreakFit(c.text, c.fit), c.want) << "fit " << c.fit;
}

TEST(CompLayoutTest, DefaultWindowIsAtMostTwentyFiveCharactersWide) {
  CompDefaultInput in;
  in.workRight = 2000;
  in.workBottom = 1000;
  in.frameWidth = 6;
  in.frameHeight = 6;
  in.halfWidth = 8;
  in.lineHeight = 16;
  in.extent = 1000;
  in.appLeft = 50;
  in.appBottom = 300;
  CompDefaultLayout l = CompLayoutDefault(in);
  EXPECT_EQ(l.columns, 25);
  EXPECT_EQ(l.clientWidth, 400);
  EXPECT_EQ(l.width, 406);
  EXPECT_EQ(l.lines, 1000 / 400 + 1);
  EXPECT_EQ(l.height, 3 * 16 + 6);
  EXPECT_EQ(l.x, 50);
  EXPECT_EQ(l.y, 301);
  // Near the right and bottom edges it moves inside.
  in.appLeft = 1900;
  in.appBottom = 990;
  l = CompLayoutDefault(in);
  EXPECT_EQ(l.x, 2000 - 406);
  EXPECT_EQ(l.y, 1000 - l.height);
}

TEST(CompLayoutTest, DefaultWindowFitsItsApplicationWindowAndKeepsAMargin) {
  // Half-width 8 (a full-width character 16), frame 6, margin 4, a work area 2000 wide.
  const struct {
    int appLeft, appRight;
    int columns, width;
  } kCases[] = {
      {50, 1500, 25, 400 + 8 + 6},   // a wide application: 25 characters
      {50, 450, 24, 384 + 8 + 6},    // 400 wide: 24 characters and the margins fit, 25 do not
      {50, 464, 25, 400 + 8 + 6},    // exactly room for 25
      {50, 463, 24, 384 + 8 + 6},    // one pixel short
      {50, 70, 25, 400 + 8 + 6},     // too narrow for one character: not counted
      {50, 50, 25, 400 + 8 + 6},     // not known
  };
  for (const auto& c : kCases) {
    CompDefaultInput in;
    in.workRight = 2000;
    in.workBottom = 1000;
    in.frameWidth = 6;
    in.frameHeight = 6;
    in.halfWidth = 8;
    in.lineHeight = 16;
    in.margin = 4;
    in.extent = 1000;
    in.appLeft = c.appLeft;
    in.appRight = c.appRight;
    in.appBottom = 300;
    CompDefaultLayout l = CompLayoutDefault(in);
    EXPECT_EQ(l.columns, c.columns) << c.appRight;
    EXPECT_EQ(l.width, c.width) << c.appRight;
    EXPECT_EQ(l.textWidth, 16 * c.columns) << c.appRight;
    EXPECT_EQ(l.clientWidth, l.textWidth + 8) << c.appRight;
  }
  // The height holds the lines the wrapped text takes and the margins above and below.
  CompDefaultInput in;
  in.workRight = in.workBottom = 2000;
  in.frameHeight = 6;
  in.margin = 4;
  in.lineHeight = 16;
  in.lines = 3;
  EXPECT_EQ(CompLayoutDefault(in).height, 3 * 16 + 8 + 6);
  EXPECT_EQ(CompTextMargin(16), 4);
  EXPECT_EQ(CompTextMargin(12), 3);
  EXPECT_EQ(CompTextMargin(8), 2);
}

TEST(CompLayoutTest, WrappedLinesBreakByJapaneseRules) {
  // Characters 16 wide in a width of 80: five a line unless a rule moves the break.
  const struct {
    const char16_t* text;
    std::vector<int> starts;
  } kCases[] = {
      {u"あいうえおかきくけこ", {0, 5}},
      {u"あいうえ「かき」くけ", {0, 4, 9}},   // 「 would end the first line: it goes down
      {u"あいうえお、きくけこ", {0, 4, 9}},   // 、 would start the second line
      {u"", {0}},
  };
  for (const auto& c : kCases) {
    std::u16string text = c.text;
    std::vector<int> widths(text.size(), 16);
    EXPECT_EQ(CompWrapLines(text, widths, 80), c.starts) << text.size();
  }
  // Without the text, only the widths decide; a character wider than the line takes one alone.
  EXPECT_EQ(CompWrapLines(u"", std::vector<int>{16, 100, 16}, 80), (std::vector<int>{0, 1, 2}));
}

TEST(CompLayoutTest, AWorkAreaNarrowerThanOneCharacterStillGivesADefinedLayout) {
  CompDefaultInput in;
  in.workRight = 10;  // narrower than a full-width character and the frame
  in.workBottom = 1000;
  in.frameWidth = 6;
  in.halfWidth = 8;
  in.extent = 200;
  CompDefaultLayout l = CompLayoutDefault(in);
  EXPECT_EQ(l.columns, 1);
  EXPECT_EQ(l.clientWidth, 16);
  EXPECT_EQ(l.lines, 200 / 16 + 1);
  in.halfWidth = 0;  // no font metrics at all
  l = CompLayoutDefault(in);
  EXPECT_GT(l.clientWidth, 0);
}

TEST(CompLayoutTest, RunsOfEqualAttribute) {
  const uint8_t attrs[] = {1, 1, 0, 0, 2, 1};
  auto runs = CompRuns(attrs, 6);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].length, 2);
  EXPECT_EQ(runs[1].offset, 2);
  EXPECT_EQ(runs[3].attr, 1);
  EXPECT_TRUE(CompRuns(attrs, 0).empty());
  EXPECT_TRUE(CompIsTarget(1));
  EXPECT_TRUE(CompIsTarget(3));
  EXPECT_FALSE(CompIsTarget(2));
}

std::vector<CompCell> Cells(int n, int extent = 16, int thickness = 18) {
  return std::vector<CompCell>(size_t(n), CompCell{extent, thickness});
}

TEST(CompLayoutTest, CharacterAndHalfUnderThePointerOnALine) {
  auto cells = Cells(4);
  // Horizontal line at (100, 50): character 3 spans x 132..147.
  CompHit hit = CompHitLine(cells, false, 100, 50, 141, 55, false);
  EXPECT_TRUE(hit.hit);
  EXPECT_EQ(hit.pos, 3);
  EXPECT_EQ(hit.side, 1);
  hit = CompHitLine(cells, false, 100, 50, 133, 55, false);
  EXPECT_EQ(hit.side, 0);
  EXPECT_FALSE(CompHitLine(cells, false, 100, 50, 90, 55, false).hit);
  // Captured: before the first cell and past the last.
  hit = CompHitLine(cells, false, 100, 50, 90, 55, true);
  EXPECT_EQ(hit.pos, 1);
  EXPECT_EQ(hit.side, 0);
  hit = CompHitLine(cells, false, 100, 50, 300, 55, true);
  EXPECT_EQ(hit.pos, 4);
  EXPECT_EQ(hit.side, 1);
  EXPECT_FALSE(CompHitLine(cells, false, 100, 50, 300, 90, true).hit);
  // A vertical column whose right edge is x 200 runs down from y 10.
  hit = CompHitLine(cells, true, 200, 10, 190, 10 + 16 + 12, false);
  EXPECT_EQ(hit.pos, 2);
  EXPECT_EQ(hit.side, 1);
  hit = CompHitLine(cells, true, 200, 10, 190, 100, true);
  EXPECT_EQ(hit.pos, 4);
  EXPECT_EQ(hit.side, 1);
}

TEST(CompLayoutTest, DefaultWindowHitFollowsTheWrapping) {
  auto cells = Cells(5, 16, 18);  // three fit into a client 50 wide
  CompHit hit = CompHitDefault(cells, 50, 20, 5, false);
  EXPECT_EQ(hit.pos, 2);
  hit = CompHitDefault(cells, 50, 20, 20, false);  // second line
  EXPECT_EQ(hit.pos, 5);
  EXPECT_EQ(hit.side, 0);
  EXPECT_FALSE(CompHitDefault(cells, 50, 49, 5, false).hit);
  hit = CompHitDefault(cells, 50, 49, 5, true);  // right of the wrap: last of the line
  EXPECT_EQ(hit.pos, 3);
  EXPECT_EQ(hit.side, 1);
  hit = CompHitDefault(cells, 50, 45, 20, true);  // right of the end of the text
  EXPECT_EQ(hit.pos, 5);
  EXPECT_EQ(hit.side, 1);
}

TEST(CompLayoutTest, CapturedPointerFindsItsLine) {
  CompLineRect lines[10] = {{100, 50, 300, 68}, {0, 68, 300, 86}};
  EXPECT_EQ(CompFindLine(lines, 10, false, 150, 40), -1);
  EXPECT_EQ(CompFindLine(lines, 10, false, 150, 60), 0);
  EXPECT_EQ(CompFindLine(lines, 10, false, 150, 70), 1);
  EXPECT_EQ(CompFindLine(lines, 10, false, 150, 200), -2);
  CompLineRect columns[10] = {{182, 10, 200, 300}, {164, 0, 182, 300}};
  EXPECT_EQ(CompFindLine(columns, 10, true, 210, 50), -1);
  EXPECT_EQ(CompFindLine(columns, 10, true, 170, 50), 1);
  EXPECT_EQ(CompFindLine(columns, 10, true, 20, 50), -2);
}

// The edges of the cells: a cell holds its left (upper) and top edge; the far half starts at the
// middle; the captured rules reach before the first and past the last cell, within the line.
TEST(CompLayoutTest, HitTestBoundaries) {
  const struct {
    bool vertical;
    int x, y;
    bool captured;
    bool hit;
    int pos, side;
  } kCases[] = {
      // Horizontal, origin (100, 50), four cells 16 wide and 18 high.
      {false, 100, 50, false, true, 1, 0},  {false, 107, 50, false, true, 1, 0},
      {false, 108, 50, false, true, 1, 1},  {false, 115, 67, false, true, 1, 1},
      {false, 116, 50, false, true, 2, 0},  {false, 163, 67, false, true, 4, 1},
      {false, 164, 50, false, false, 0, 0}, {false, 164, 50, true, true, 4, 1},
      {false, 99, 50, false, false, 0, 0},  {false, 99, 50, true, true, 1, 0},
      {false, 100, 50, true, true, 1, 0},   {false, 99, 67, true, true, 1, 0},
      {false, 99, 68, true, false, 0, 0},   {false, 99, 49, true, false, 0, 0},
      {false, 100, 68, false, false, 0, 0}, {false, 100, 49, false, false, 0, 0},
      {false, 164, 68, true, false, 0, 0},  {false, 164, 49, true, false, 0, 0},
      // Vertical, the column's right edge at x 200, running down from y 10.
      {true, 199, 10, false, true, 1, 0},   {true, 182, 17, false, true, 1, 0},
      {true, 182, 18, false, true, 1, 1},   {true, 181, 18, false, false, 0, 0},
      {true, 200, 18, false, false, 0, 0},  {true, 190, 26, false, true, 2, 0},
      {true, 190, 9, false, false, 0, 0},   {true, 190, 9, true, true, 1, 0},
      {true, 190, 73, false, true, 4, 1},   {true, 190, 74, false, false, 0, 0},
      {true, 190, 74, true, true, 4, 1},    {true, 200, 74, true, false, 0, 0},
      {true, 181, 9, true, false, 0, 0},
  };
  auto cells = Cells(4);
  for (const auto& c : kCases) {
    int ox = c.vertical ? 200 : 100, oy = c.vertical ? 10 : 50;
    CompHit hit = CompHitLine(cells, c.vertical, ox, oy, c.x, c.y, c.captured);
    EXPECT_EQ(hit.hit, c.hit) << c.vertical << " " << c.x << "," << c.y << " " << c.captured;
    if (!c.hit) continue;
    EXPECT_EQ(hit.pos, c.pos) << c.vertical << " " << c.x << "," << c.y << " " << c.captured;
    EXPECT_EQ(hit.side, c.side) << c.vertical << " " << c.x << "," << c.y << " " << c.captured;
  }
}

TEST(CompLayoutTest, DefaultWindowHitBoundaries) {
  // A client 48 wide: three cells of 16 fit exactly on the first line, two on the second.
  const struct {
    int x, y;
    bool captured;
    bool hit;
    int pos, side;
  } kCases[] = {
      {0, 0, false, true, 1, 0},    {47, 17, false, true, 3, 1},  {0, 18, false, true, 4, 0},
      {31, 35, false, true, 5, 1},  {32, 18, false, false, 0, 0}, {31, 36, false, false, 0, 0},
      {48, 0, false, false, 0, 0},  {48, 0, true, true, 3, 1},    {48, 17, true, true, 3, 1},
      {-1, 0, true, true, 1, 0},    {-1, 18, true, true, 4, 0},   {-1, 18, false, false, 0, 0},
      {32, 18, true, true, 5, 1},   {32, 36, true, false, 0, 0},  {-1, 36, true, false, 0, 0},
  };
  auto cells = Cells(5, 16, 18);
  for (const auto& c : kCases) {
    CompHit hit = CompHitDefault(cells, 48, c.x, c.y, c.captured);
    EXPECT_EQ(hit.hit, c.hit) << c.x << "," << c.y << " " << c.captured;
    if (!c.hit) continue;
    EXPECT_EQ(hit.pos, c.pos) << c.x << "," << c.y << " " << c.captured;
    EXPECT_EQ(hit.side, c.side) << c.x << "," << c.y << " " << c.captured;
  }
}

TEST(CompLayoutTest, CapturedLineBoundaries) {
  CompLineRect lines[10] = {{100, 50, 300, 68}, {100, 68, 300, 86}};
  const struct {
    int y, line;
  } kRows[] = {{49, -1}, {50, 0}, {67, 0}, {68, 1}, {85, 1}, {86, -2}};
  for (const auto& c : kRows) EXPECT_EQ(CompFindLine(lines, 10, false, 150, c.y), c.line) << c.y;
  CompLineRect columns[10] = {{182, 10, 200, 300}, {164, 0, 182, 300}};
  const struct {
    int x, line;
  } kColumns[] = {{201, -1}, {200, 0}, {183, 0}, {182, 1}, {165, 1}, {164, -2}};
  for (const auto& c : kColumns) EXPECT_EQ(CompFindLine(columns, 10, true, c.x, 50), c.line) << c.x;
  // A record with bottom 0 (left 0) ends the search; no records at all is past the text.
  CompLineRect ended[10] = {{100, 50, 300, 68}, {100, 68, 300, 0}};
  EXPECT_EQ(CompFindLine(ended, 10, false, 150, 70), -2);
  CompLineRect endedColumns[10] = {{182, 10, 200, 300}, {0, 0, 182, 300}};
  EXPECT_EQ(CompFindLine(endedColumns, 10, true, 170, 50), -2);
  EXPECT_EQ(CompFindLine(lines, 0, false, 150, 60), -2);
  EXPECT_EQ(CompFindLine(lines, 1, false, 150, 70), -2) << "only the records counted";
}

TEST(CompLayoutTest, MouseEscapeDataAndTheRepeatFilter) {
  EXPECT_EQ(CompMouseData(3, 1, kCompMouseLeft), 0x01010003u);
  EXPECT_EQ(CompMouseData(1, 0, kCompMouseLeft | kCompMouseShift | kCompMouseCtrl), 0x0D000001u);
  CompMouseFilter filter;
  EXPECT_TRUE(filter.Pass(kCompMousePress, 0x01010003));
  EXPECT_TRUE(filter.Pass(kCompMouseMove, 0x01010004));
  EXPECT_FALSE(filter.Pass(kCompMouseMove, 0x01010004));  // the same move again
  EXPECT_TRUE(filter.Pass(kCompMouseMove, 0x01000004));
  EXPECT_TRUE(filter.Pass(kCompMouseRelease, 0x01000004));  // a release is always sent
  EXPECT_TRUE(filter.Pass(kCompMouseMove, 0x01000004));
}

}  // namespace
}  // namespace ovra::ui
