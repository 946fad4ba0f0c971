#include <gtest/gtest.h>

#include <cmath>

#include "lib/text/txi_layout.h"
#include "lib/text/txi_placement.h"

namespace ovra::text {
namespace {

// Records what the composition asks of the DC.
class RecordingSink : public MappingSink {
 public:
  bool SetAnisotropic(int32_t vx, int32_t vy, int32_t wx, int32_t wy) override {
    ++anisotropic;
    return accept;
  }
  void SetTextMapping() override { ++text; }
  bool accept = true;
  int anisotropic = 0;
  int text = 0;
};

LayoutBlock Fresh() {
  LayoutBlock b;
  InitLayoutBlock(&b);
  return b;
}

TEST(LayoutTest, MillimetresToInchDevice) {
  LayoutBlock b = Fresh();
  RecordingSink sink;
  int32_t device[8] = {300, 1, 300, 1, 2};
  int32_t layout[8] = {1, 1, 1, 1, 4};
  SetDeviceUnits(&b, device, &sink);
  SetLayoutUnits(&b, layout, &sink);
  EXPECT_NEAR(b.size.m[0], 300 / 25.4, 1e-9);
  EXPECT_NEAR(b.size.m[4], 300 / 25.4, 1e-9);
  EXPECT_EQ(sink.anisotropic, 0);
  EXPECT_GT(sink.text, 0);
  EXPECT_FALSE(b.flags & kLfAnisotropic);
  EXPECT_FALSE(b.flags & kLfResolutionsDiffer);
}

TEST(LayoutTest, UnequalResolutionsSwitchToAnisotropic) {
  LayoutBlock b = Fresh();
  RecordingSink sink;
  int32_t device[8] = {300, 1, 600, 1, 2};
  int32_t layout[8] = {1, 1, 1, 1, 2};
  SetDeviceUnits(&b, device, &sink);
  SetLayoutUnits(&b, layout, &sink);
  EXPECT_GT(sink.anisotropic, 0);
  EXPECT_TRUE(b.flags & kLfAnisotropic);
  EXPECT_TRUE(b.flags & kLfResolutionsDiffer);

  // A DC that refuses the extents keeps MM_TEXT with the whole scale in the matrix.
  LayoutBlock c = Fresh();
  RecordingSink refusing;
  refusing.accept = false;
  SetDeviceUnits(&c, device, &refusing);
  SetLayoutUnits(&c, layout, &refusing);
  EXPECT_FALSE(c.flags & kLfAnisotropic);
  EXPECT_DOUBLE_EQ(c.size.m[4], 600.0);
}

TEST(LayoutTest, RotationMirrorAndOffset) {
  LayoutBlock b = Fresh();
  int32_t prev[2];
  SetLayoutRotation(&b, 90, 0, prev, nullptr);
  int32_t x = 10, y = 0;
  TransformPoint(b.position, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);

  SetLayoutRotation(&b, 90, 270, prev, nullptr);
  EXPECT_EQ(prev[0], 90);
  x = 10, y = 0;
  TransformPoint(b.position, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -10);

  LayoutBlock o = Fresh();
  SetLayoutOffset(&o, 5, 7, prev, nullptr);
  x = 0, y = 0;
  TransformPoint(o.position, &x, &y);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -7);
}

TEST(LayoutTest, FixedPointAndRounding) {
  EXPECT_DOUBLE_EQ(FixedToDouble(0x80000000u, 1), 1.5);
  EXPECT_DOUBLE_EQ(FixedToDouble(0x80000000u, -2), -1.5);
  uint32_t frac;
  int32_t whole;
  DoubleToFixed(-1.25, &frac, &whole);
  EXPECT_EQ(whole, -2);
  EXPECT_EQ(frac, 0xC0000000u);
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(-2.4), -2);
}

TEST(LayoutTest, TransformPointsWithRatiosAndOffset) {
  LayoutBlock b = Fresh();
  int32_t ratios[4] = {2, 1, 3, 1};
  int32_t prev[2];
  SetLayoutScale(&b, ratios, nullptr);
  SetLayoutOffset(&b, 4, 6, prev, nullptr);
  int32_t points[2] = {10, 10};
  TransformLayoutPoints(b, points, 1);
  EXPECT_EQ(points[0], 20 - 4);
  EXPECT_EQ(points[1], 30 - 6);
}

// The point-transform export reads the matrix the way the composition does:
// x' = m0·x + m1·y + m2, y' = m3·x + m4·y + m5.
TEST(LayoutTest, MatrixConventionIsTheSameEverywhere) {
  LayoutBlock b = Fresh();
  // m0 = 1, m1 = 2, m2 = 5, m3 = 0, m4 = 1, m5 = -3 (fraction word 0 throughout).
  uint32_t m[12] = {0, 1, 0, 2, 0, 5, 0, 0, 0, 1, 0, static_cast<uint32_t>(-3)};
  SetLayoutMatrix(&b, m, nullptr);
  int32_t points[2] = {10, 4};
  TransformLayoutPoints(b, points, 1);
  EXPECT_EQ(points[0], 10 + 2 * 4 + 5);
  EXPECT_EQ(points[1], 4 - 3);

  // The same matrix composed by a layout description maps the point alike.
  TXILAYOUTDESC desc{};
  desc.flags = 8;
  std::copy(m, m + 12, desc.matrix);
  desc.ratios[0] = desc.ratios[1] = desc.ratios[2] = desc.ratios[3] = 1;
  LayoutBlock c = Fresh();
  ApplyLayoutDesc(&c, &desc, nullptr);
  int32_t x = 10, y = 4;
  TransformPoint(c.position, &x, &y);
  EXPECT_EQ(x, points[0]);
  EXPECT_EQ(y, points[1]);
}

TEST(LayoutTest, ZeroDenominatorsFallBackToOne) {
  LayoutBlock b = Fresh();
  int32_t ratios[4] = {5, 0, 7, 0};
  SetLayoutScale(&b, ratios, nullptr);
  EXPECT_DOUBLE_EQ(b.size.m[0], 1.0);
  EXPECT_DOUBLE_EQ(b.size.m[4], 1.0);
}

TEST(PlacementTest, VerticalOffsetsOfTheAlignments) {
  const LineMetrics japanese{14, 2, 2, 128};
  EXPECT_EQ(VerticalOffset(japanese, 0x18), -14);      // baseline: the cell top at y - ascent
  EXPECT_EQ(VerticalOffset(japanese, 0x08), -16);      // bottom: y - (ascent + descent)
  EXPECT_EQ(VerticalOffset(japanese, 0x00), -2);       // top of the body: y - internal leading
  EXPECT_EQ(VerticalOffset(japanese, 0x10), -2);
  EXPECT_EQ(VerticalOffset(japanese, 0x80), -9);       // centred: -(A + D + L) / 2
  const LineMetrics latin{14, 2, 2, 0};
  // Latin faces centre on their body, a slant of 124/1024 lower.
  EXPECT_EQ(VerticalOffset(latin, 0x80 | 0x18), ((2 - 14 - 2) * 124 - 512) / 1024 + 2 - 9);
}

TEST(PlacementTest, OffsetsTurnWithTheLineAngle) {
  int32_t dx = 0, dy = -14;
  RotateOffset(0.0, 1.0, &dx, &dy);  // 90 degrees
  EXPECT_EQ(dx, -14);
  EXPECT_EQ(dy, 0);
  dx = 0, dy = -14;
  RotateOffset(0.0, -1.0, &dx, &dy);  // 270 degrees: the offset of vertical faces
  EXPECT_EQ(dx, 14);
  EXPECT_EQ(dy, 0);
}

TEST(PlacementTest, AnchoredCharacters) {
  EXPECT_EQ(AnchorStart(0x60, 10), -5);
  EXPECT_EQ(AnchorStart(0x20, 10), -10);
  EXPECT_EQ(AnchorStart(0x00, 10), 0);
  const int32_t widths[3] = {10, 20, 6};
  int32_t right[3] = {30, 30, 30}, centre[3] = {30, 30, 30}, left[3] = {30, 30, 30};
  AnchorAdvances(0x20, widths, 3, right);
  AnchorAdvances(0x60, widths, 3, centre);
  AnchorAdvances(0x00, widths, 3, left);
  EXPECT_EQ(right[0], 30 + 10 - 20);
  EXPECT_EQ(right[1], 30 + 20 - 6);
  EXPECT_EQ(right[2], 30);
  EXPECT_EQ(centre[0], 30 + 5 - 10);
  EXPECT_EQ(left[0], 30);
}

TEST(PlacementTest, GlyphFittingMovesRoomBetweenAdvances) {
  // Advance 20: black box − advance − origin y − 2 = 3 takes 3 units from the previous advance.
  GlyphBox boxes[2] = {{true, 10, 8}, {true, 20 + 3 + 0 + 2, 0}};
  int32_t advances[2] = {20, 20};
  int32_t originY = 0;
  FitGlyphAdvances(boxes, 2, advances, &originY);
  EXPECT_EQ(advances[0], 17);
  EXPECT_EQ(advances[1], 23);
  // With 6 instead of 3 nothing moves (20 / 4 < 6).
  boxes[1].blackBoxHeight = 20 + 6 + 0 + 2;
  int32_t unchanged[2] = {20, 20};
  originY = 0;
  FitGlyphAdvances(boxes, 2, unchanged, &originY);
  EXPECT_EQ(unchanged[0], 20);
  EXPECT_EQ(unchanged[1], 20);
  // The first character takes its room from the origin.
  GlyphBox first[1] = {{true, 20 + 3 + 0 + 2, 0}};
  int32_t one[1] = {20};
  originY = 50;
  FitGlyphAdvances(first, 1, one, &originY);
  EXPECT_EQ(originY, 47);
  EXPECT_EQ(one[0], 23);
}

}  // namespace
}  // namespace ovra::text
