/*
 * Checks how a scroll bar is laid out in pixels and how a held mouse button turns into scroll
 * steps. The geometry object takes the bar's size, the wished arrow size and a range, and derives
 * arrows, track, scale and thumb from them; hit testing and the conversion from pixels back to a
 * position use the same figures. The step functions stand apart from it: they take the pressed
 * part, and on a timer tick also the part under the cursor, and return what to do next.
 */
#include "ime/ui/scroll_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::ui {
namespace {

ScrollRange Range(int min, int max, int page, int pos) {
  ScrollRange r;
  r.nMin = min, r.nMax = max, r.nPage = page, r.nPos = pos;
  return r;
}

// An arrow keeps the wished size only while two of them fit along the bar. A length of 20 cannot
// hold 16 + 16, so each gets 20 / 2 = 10. For the horizontal bar the width counts, not the height.
TEST(ScrollGeometryTest, ArrowsAreHalvedWhenTwoDoNotFit) {
  ScrollGeometry tall(kScrollVertical, false, 16, 200, 16, Range(0, 10, 3, 0));
  EXPECT_EQ(tall.Arrow(), 16);
  ScrollGeometry shortBar(kScrollVertical, false, 16, 20, 16, Range(0, 10, 3, 0));
  EXPECT_EQ(shortBar.Arrow(), 10);
  ScrollGeometry narrow(kScrollHorizontal, false, 20, 16, 17, Range(0, 10, 3, 0));
  EXPECT_EQ(narrow.Arrow(), 10);
}

TEST(ScrollGeometryTest, ThumbAndHitTestVertical) {
  // 16 x 116: arrows of 16, track of 84 pixels for a range of 0..42: 2 pixels a unit.
  ScrollGeometry g(kScrollVertical, false, 16, 116, 16, Range(0, 42, 9, 10));
  // The track is what the two arrows leave, 116 - 2 * 16 = 84, and the scale divides it by max -
  // min, 84 / 42 = 2.
  EXPECT_EQ(g.TrackLength(), 84);
  EXPECT_DOUBLE_EQ(g.Scale(), 2.0);
  // The thumb starts after the arrow and a 2 pixel gap, then moves by position times scale, 10 * 2
  // = 20. Its length is the page times the scale, 9 * 2 = 18, so it covers 38 to 56; the hit tests
  // below probe around those bounds.
  EXPECT_EQ(g.Thumb().top, 16 + 2 + 20);
  EXPECT_EQ(g.Thumb().bottom, 16 + 2 + 20 + 18);
  EXPECT_EQ(g.HitTest(5, 3), kScrollLineUp);
  EXPECT_EQ(g.HitTest(5, 112), kScrollLineDown);
  EXPECT_EQ(g.HitTest(5, 20), kScrollPageUp);
  EXPECT_EQ(g.HitTest(5, 45), kScrollThumb);
  EXPECT_EQ(g.HitTest(5, 80), kScrollPageDown);
  EXPECT_EQ(g.HitTest(20, 45), kScrollNone);
  EXPECT_EQ(g.HitTest(5, -1), kScrollNone);
  // Converting a position to pixels and back must return the same position, or a thumb that is
  // pressed without moving would shift the content.
  EXPECT_EQ(g.PosForThumbStart(g.ThumbStartFor(17)), 17);
}

TEST(ScrollGeometryTest, ReversedHorizontalRunsFromTheRight) {
  ScrollGeometry g(kScrollHorizontal, true, 116, 16, 16, Range(0, 42, 9, 0));
  EXPECT_EQ(g.HitTest(110, 5), kScrollLineUp);
  EXPECT_EQ(g.HitTest(3, 5), kScrollLineDown);
  // Position 0: the thumb ends 3 pixels inside the right arrow.
  EXPECT_EQ(g.Thumb().right, 116 - 16 - 3);
  EXPECT_EQ(g.HitTest(g.Thumb().left + 1, 5), kScrollThumb);
  // Left of the thumb is page down here, because positions grow from right to left in a reversed
  // bar.
  EXPECT_EQ(g.HitTest(g.Thumb().left - 2, 5), kScrollPageDown);
}

TEST(ScrollGeometryTest, EmptyRangeHasNoScaleAndNoDivision) {
  // With min equal to max the scale would divide by zero, so it is reported as 0, and turning a
  // thumb place back into a position gives the minimum, 5, for any pixel tried here.
  ScrollGeometry g(kScrollVertical, false, 16, 100, 16, Range(5, 5, 1, 5));
  EXPECT_EQ(g.Scale(), 0.0);
  EXPECT_EQ(g.ThumbLength(), 0);
  EXPECT_EQ(g.PosForThumbStart(50), 5);
  EXPECT_TRUE(g.Inactive());
  // The range 0 to 8 has nine positions, max - min + 1, and a page of 9 shows them all, so nothing
  // is left to scroll.
  ScrollGeometry covered(kScrollVertical, false, 16, 100, 16, Range(0, 8, 9, 0));
  EXPECT_TRUE(covered.Inactive());
}

TEST(ScrollGeometryTest, HoldingAPartRepeatsAfter150ThenEvery50Ms) {
  ScrollStep press = ScrollPressStep(kScrollLineDown);
  EXPECT_TRUE(press.send);
  EXPECT_EQ(press.timerMs, 150u);
  // The first argument is the part that was pressed, the second the part now under the cursor; a
  // step is sent again only while they agree.
  ScrollStep tick = ScrollTimerStep(kScrollLineDown, kScrollLineDown);
  EXPECT_TRUE(tick.send);
  EXPECT_EQ(tick.timerMs, 50u);
  // Sliding off a held arrow stops the repeat and releases the arrow.
  ScrollStep off = ScrollTimerStep(kScrollLineDown, kScrollThumb);
  EXPECT_FALSE(off.send);
  EXPECT_TRUE(off.stopTimer);
  EXPECT_TRUE(off.releaseArrow);
  EXPECT_TRUE(off.clearPressed);
  // A page part waits for the cursor to come back.
  ScrollStep pageOff = ScrollTimerStep(kScrollPageDown, kScrollNone);
  EXPECT_FALSE(pageOff.send);
  // The timer keeps running, unlike for an arrow, so a later tick with the cursor back on the part
  // can send again.
  EXPECT_FALSE(pageOff.stopTimer);
  EXPECT_TRUE(pageOff.redraw);
  EXPECT_TRUE(ScrollTimerStep(kScrollPageDown, kScrollPageDown).send);
  // The thumb is tracked, never repeated.
  EXPECT_FALSE(ScrollPressStep(kScrollThumb).send);
  EXPECT_EQ(ScrollPressStep(kScrollThumb).timerMs, 0u);
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// The arrows fill the bar across its whole thickness at its two ends; a reversed horizontal
// bar has its line-up arrow at the right.
TEST(ScrollGeometryTest, ArrowBoxesAtTheEnds) {
  // Boxes are given as left, top, right, bottom. The second row shows that the reversed flag
  // leaves a vertical bar unchanged.
  const struct {
    int32_t kind;
    bool reversed;
    int32_t width, height;
    ScrollBox up, down;
  } kCases[] = {
      {kScrollVertical, false, 16, 116, {0, 0, 16, 16}, {0, 100, 16, 116}},
      {kScrollVertical, true, 16, 116, {0, 0, 16, 16}, {0, 100, 16, 116}},
      {kScrollHorizontal, false, 116, 16, {0, 0, 16, 16}, {100, 0, 116, 16}},
      {kScrollHorizontal, true, 116, 16, {100, 0, 116, 16}, {0, 0, 16, 16}},
      {kScrollVertical, false, 16, 20, {0, 0, 16, 10}, {0, 10, 16, 20}},  // halved arrows
  };
  for (const auto& c : kCases) {
    ScrollGeometry g(c.kind, c.reversed, c.width, c.height, 16, Range(0, 10, 3, 0));
    const ScrollBox up = g.LineUpBox(), down = g.LineDownBox();
    // The four edges go into vectors so that one comparison covers the whole box and a failure
    // prints all its coordinates.
    EXPECT_EQ(std::vector<int32_t>({up.left, up.top, up.right, up.bottom}),
              std::vector<int32_t>({c.up.left, c.up.top, c.up.right, c.up.bottom}))
        << c.kind << " " << c.reversed << " " << c.height;
    EXPECT_EQ(std::vector<int32_t>({down.left, down.top, down.right, down.bottom}),
              std::vector<int32_t>({c.down.left, c.down.top, c.down.right, c.down.bottom}))
        << c.kind << " " << c.reversed << " " << c.height;
  }
}

}  // namespace
}  // namespace ovra::ui
