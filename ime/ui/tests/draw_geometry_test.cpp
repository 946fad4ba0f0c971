#include "ime/ui/draw_geometry.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

TEST(DrawGeometryTest, ButtonBitmapSizesByHeight) {
  EXPECT_EQ(PinBitmapSize(21), 18);
  EXPECT_EQ(PinBitmapSize(20), 10);
  EXPECT_EQ(PinBitmapSize(13), 10);
  EXPECT_EQ(PinBitmapSize(12), 6);
  EXPECT_EQ(SortBitmapSize(22), 20);
  EXPECT_EQ(SortBitmapSize(21), 12);
  EXPECT_EQ(SortBitmapSize(14), 12);
  EXPECT_EQ(SortBitmapSize(13), 8);
}

TEST(DrawGeometryTest, ArrowGlyphsPointTheirWay) {
  // 16-pixel cell: q 4, m 8, t 12. Pointing right: the tip line (half 0) at x 12.
  auto right = ArrowGlyphLines(0, 0, 16, 1, 0);
  ASSERT_EQ(right.size(), 8u);
  EXPECT_EQ(right[0], (GlyphLine{true, 12, 8, 8}));
  EXPECT_EQ(right[3], (GlyphLine{true, 9, 5, 11}));
  EXPECT_EQ(right[4], (GlyphLine{true, 8, 8, 8}));  // the second triangle starts at m
  EXPECT_EQ(right[7], (GlyphLine{true, 5, 5, 11}));
  auto left = ArrowGlyphLines(10, 20, 16, 2, 0);
  ASSERT_EQ(left.size(), 8u);
  EXPECT_EQ(left[0], (GlyphLine{true, 14, 28, 28}));  // tip at x + q
  auto up = ArrowGlyphLines(0, 0, 16, 1, 1);
  ASSERT_EQ(up.size(), 8u);
  EXPECT_EQ(up[0], (GlyphLine{false, 3, 7, 7}));  // tip at y + q - 1
  EXPECT_EQ(up[1], (GlyphLine{false, 4, 6, 8}));
  auto down = ArrowGlyphLines(0, 0, 16, 2, 1);
  ASSERT_EQ(down.size(), 8u);
  EXPECT_EQ(down[0], (GlyphLine{false, 10, 7, 7}));  // tip at y + t - 2
  auto tri = SmallTriangleLines(0, 0, 16);
  ASSERT_EQ(tri.size(), 4u);
  EXPECT_EQ(tri[0], (GlyphLine{true, 8, 8, 8}));
  EXPECT_EQ(tri[3], (GlyphLine{true, 5, 5, 11}));
}

TEST(DrawGeometryTest, GradientRunsFromBTowardsDarkenedA) {
  uint32_t a = 0x00FF8010;  // blue FF, green 80, red 10
  uint32_t b = 0x00000000;
  EXPECT_EQ(GradientColor(a, b, 0, 10), 0u);
  // Line 5 of 10: half way to (FF-22, 80-22, 0).
  EXPECT_EQ(GradientColor(a, b, 5, 10), uint32_t((0xE9 / 2) << 16 | (0x6A / 2) << 8 | 0));
  // Interpolation downwards rounds toward the start value.
  EXPECT_EQ(GradientColor(0, 0x000000FF, 1, 3), 0x000000AAu);
}

TEST(DrawGeometryTest, DoubleClickBox) {
  EXPECT_TRUE(IsDoubleClickAt(1100, 1000, 12, 12, 10, 10, 500, 4, 4));
  EXPECT_FALSE(IsDoubleClickAt(1600, 1000, 10, 10, 10, 10, 500, 4, 4));
  EXPECT_FALSE(IsDoubleClickAt(1100, 1000, 13, 10, 10, 10, 500, 4, 4));
  // Left and top of the box clipped at 0.
  EXPECT_TRUE(IsDoubleClickAt(1100, 1000, 0, 0, 1, 1, 500, 4, 4));
}

TEST(DrawGeometryTest, KeepPartVisibleLeavesAGripOnScreen) {
  SingleScreen screen(1024, 768, {0, 0, 1024, 740});
  int x = 1200, y = 900;
  KeepPartVisible(screen, &x, &y, 300, 200, 20, 40, 30);
  EXPECT_EQ(x, 1024 - 40);
  EXPECT_LE(y, 740 - 20);
  x = -500, y = -50;
  KeepPartVisible(screen, &x, &y, 300, 200, 20, 40, 30);
  EXPECT_EQ(x, 30 - 300);
  EXPECT_EQ(y, 0);
  x = 100, y = 100;
  KeepPartVisible(screen, &x, &y, 300, 200, 20, 40, 30);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
}

TEST(DrawGeometryTest, FitOnScreenMovesInside) {
  SingleScreen screen(1024, 768, {0, 0, 1024, 768});
  int x = 1000, y = 700;
  FitOnScreen(screen, &x, &y, 100, 100);
  EXPECT_EQ(x, 924);
  EXPECT_EQ(y, 668);
}

TEST(DrawGeometryTest, ContrastRatioOfColours) {
  EXPECT_EQ(ContrastRatio100(0x000000, 0xFFFFFF), 2100);
  EXPECT_EQ(ContrastRatio100(0xFFFFFF, 0x000000), 2100);  // either order
  EXPECT_EQ(ContrastRatio100(0x808080, 0x808080), 100);
  EXPECT_EQ(ContrastRatio100(0xFFFFFF, 0x808080), 395);
  EXPECT_EQ(ContrastRatio100(0x000000, 0x808080), 532);
  EXPECT_EQ(ContrastRatio100(0xFFFFFF, 0xFF6161), kReadableContrast100);
  EXPECT_EQ(ContrastRatio100(0x000000, 0xFF6161), 466);
  // Green weighs most, blue least.
  EXPECT_GT(ContrastRatio100(0x000000, 0x00FF00), ContrastRatio100(0x000000, 0x0000FF));
  EXPECT_GT(ContrastRatio100(0x000000, 0x0000FF), ContrastRatio100(0x000000, 0xFF0000));
}

TEST(DrawGeometryTest, TextColourKeepsThePreferredOneOnlyWhereItReads) {
  const struct {
    uint32_t background, preferred, alternative, chosen;
  } kCases[] = {
      {0x6D6D6D, 0xFFFFFF, 0x000000, 0xFFFFFF},  // white reads on a dark grey
      {0xFF6161, 0xFFFFFF, 0x000000, 0xFFFFFF},  // exactly the readable ratio still reads
      {0x808080, 0xFFFFFF, 0x000000, 0x000000},  // not on a middle grey
      {0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000},  // nor on a light one
      {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF},
      {0x808080, 0x909090, 0x404040, 0x404040},  // neither reads: the better one
      {0x808080, 0x404040, 0x909090, 0x404040},
      {0x808080, 0x909090, 0x888888, 0x909090},  // an alternative no better is not taken
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ReadableTextColor(c.background, c.preferred, c.alternative), c.chosen) << std::hex << c.background;
}

}  // namespace
}  // namespace ovra::ui
