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
