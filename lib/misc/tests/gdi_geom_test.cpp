#include "lib/misc/gdi_geom.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GdiGeomTest, ColourCodes) {
  struct {
    uint32_t color;
    uint16_t code;
  } cases[] = {
      {0x0000FF, 2}, {0x00FFFF, 6}, {0x00FF00, 4}, {0xFF0000, 1}, {0xFFFF00, 5}, {0xFF00FF, 3},
      {0x303030, 0}, {0xC0C0C0, 7}, {0x000000, 0}, {0xFFFFFF, 7}, {0x0080FF, 6}, {0xC000FF, 3}, {0x8000FF, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(SYS_ColorToCode(c.color), c.code) << std::hex << c.color;
  for (uint32_t code = 0; code < 8; ++code) EXPECT_EQ(SYS_ColorToCode(SYS_CodeToColor(code)), code);
  EXPECT_EQ(SYS_CodeToColor(6), 0x00FFFFu);
  EXPECT_EQ(SYS_BlendColor(0x123456, 0xABCDEF, 100), 0x123456u);
  EXPECT_EQ(SYS_BlendColor(0x123456, 0xABCDEF, 0), 0xABCDEFu);
  EXPECT_EQ(SYS_BlendColor(0x0000C8, 0x000000, 50), 0x000064u);
  EXPECT_EQ(SYS_BlendColor(0xFFFFFF, 0, 250), 0xFFFFFFu);
}

misc::FillSpec Spec(int16_t kind, int16_t angle, int32_t x, int32_t y) {
  misc::FillSpec s{};
  s.kind = kind;
  s.angle = angle;
  s.centre_x = x;
  s.centre_y = y;
  return s;
}

TEST(GdiGeomTest, FillGeometry) {
  misc::FillPoints g;
  // Rectangle 0,0 - 200,100.
  misc::ComputeFillGeometry(0, 0, 200, 100, Spec(0, 0, 80, 50), &g);
  EXPECT_EQ(g.kind, 1);
  EXPECT_EQ(g.cx, 160);
  EXPECT_EQ(g.p[0][0], 0);
  EXPECT_EQ(g.p[0][1], 50);
  EXPECT_EQ(g.p[2][0], 200);
  misc::ComputeFillGeometry(0, 0, 200, 100, Spec(0, 90, 50, 20), &g);
  EXPECT_EQ(g.p[0][0], 100);
  EXPECT_EQ(g.p[0][1], 100);
  // 45 degrees: a = 315, the far corner distance along the direction.
  misc::ComputeFillGeometry(0, 0, 100, 100, Spec(0, 45, 50, 50), &g);
  EXPECT_EQ(g.p[0][0], 50 + 50);
  EXPECT_EQ(g.p[0][1], 50 - 50);
  misc::ComputeFillGeometry(0, 0, 100, 100, Spec(3, 0, 50, 50), &g);
  EXPECT_EQ(g.kind, 3);
  EXPECT_EQ(g.p[1][0], 100);
  EXPECT_EQ(g.p[2][1], 0);
  misc::ComputeFillGeometry(0, 0, 100, 100, Spec(2, 45, 50, 50), &g);  // a = 0 after the 315
  EXPECT_EQ(g.kind, 2);
  EXPECT_EQ(g.p[1][0], 50 + 100);
  EXPECT_EQ(g.p[1][1], 50);
  misc::ComputeFillGeometry(0, 0, 100, 100, Spec(9, 0, 50, 50), &g);
  EXPECT_EQ(g.kind, 1);
  EXPECT_EQ(g.p[0][0], 100);
}

TEST(GdiGeomTest, StopBlockIsCutAt101) {
  std::vector<uint8_t> raw(20 + 8 * 120);
  auto* spec = reinterpret_cast<misc::FillSpec*>(raw.data());
  spec->stop_count = 120;
  for (int i = 0; i < 120; ++i) {
    spec->stops[i].position = static_cast<int16_t>(i);
    spec->stops[i].value = 1000 + i;
  }
  std::vector<uint8_t> block(misc::kStopBlockBytes);
  misc::FillStopBlock(*spec, block.data());
  int32_t count, last;
  std::memcpy(&count, block.data(), 4);
  std::memcpy(&last, block.data() + 8 + 8 * 100, 4);
  EXPECT_EQ(count, 101);
  EXPECT_EQ(last, 1100);
}

}  // namespace
