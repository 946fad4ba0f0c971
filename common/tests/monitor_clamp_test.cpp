/*
 * Checks how rectangles are moved or cut to fit the screens, and what a monitor system answers to
 * queries. SingleScreen stands for a desktop of one screen, while FakeMonitors supplies layouts of
 * several screens through the same IMonitorSystem interface. The clamp and fit calls change the
 * rectangle in place, so each test builds a rectangle, passes its address and compares the result.
 * Right and bottom edges are exclusive throughout.
 */
#include "common/monitor_clamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace ovra {
namespace {

// Screens side by side or stacked, each with its work area; nearest by distance to the screen.
class FakeMonitors : public IMonitorSystem {
 public:
  struct Screen {
    ScreenRect monitor, work;
  };
  explicit FakeMonitors(std::vector<Screen> screens) : screens_(std::move(screens)) {}

  // The smallest rectangle around all screens. It starts from the first screen, so the list must
  // not be empty.
  ScreenRect VirtualScreen() override {
    ScreenRect v = screens_[0].monitor;
    for (const Screen& s : screens_) {
      v.left = std::min(v.left, s.monitor.left);
      v.top = std::min(v.top, s.monitor.top);
      v.right = std::max(v.right, s.monitor.right);
      v.bottom = std::max(v.bottom, s.monitor.bottom);
    }
    return v;
  }
  uintptr_t MonitorFromPoint(int32_t x, int32_t y, uint32_t flags) override {
    // With exclusive right and bottom edges, a point is a rectangle one pixel wide and high.
    return MonitorFromRect({x, y, x + 1, y + 1}, flags);
  }
  uintptr_t MonitorFromRect(const ScreenRect& r, uint32_t flags) override {
    int64_t best = INT64_MAX;
    uintptr_t nearest = 0;
    for (size_t i = 0; i < screens_.size(); ++i) {
      const ScreenRect& m = screens_[i].monitor;
      // The gap is measured between the last pixels inside, hence the - 1 terms; it is 0 when the
      // spans overlap. For a screen from 0 to 1024 and a rectangle starting at 1030, dx is 1030 -
      // 1023 = 7. The 64-bit type keeps the squares below from overflowing.
      int64_t dx = std::max<int64_t>({0, m.left - (r.right - 1), r.left - (m.right - 1)});
      int64_t dy = std::max<int64_t>({0, m.top - (r.bottom - 1), r.top - (m.bottom - 1)});
      if (dx == 0 && dy == 0) return i + 1;  // the first screen the rectangle touches
      // The strict comparison keeps the earlier screen when two are equally far. Handles are the
      // index plus one, which leaves 0 free to mean no monitor.
      if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = i + 1;
    }
    if (flags == kMonitorDefaultToNearest) return nearest;
    return flags == kMonitorDefaultToPrimary ? 1 : 0;
  }
  bool MonitorInformation(uintptr_t monitor, MonitorInfo* info) override {
    if (monitor == 0 || monitor > screens_.size()) return false;
    info->monitor = screens_[monitor - 1].monitor;
    info->work = screens_[monitor - 1].work;
    info->flags = monitor == 1 ? kMonitorInfoPrimary : 0;
    return true;
  }

 private:
  std::vector<Screen> screens_;
};

TEST(MonitorClampTest, ARectangleWiderThanTheDesktopTakesItsWidthAtItsLeftEdge) {
  SingleScreen one(1024, 768, {0, 0, 1024, 768});
  // The rectangle is 2000 wide on a desktop of 1024, so it ends up from 0 to 1024; its top and
  // bottom already fit and stay.
  ScreenRect r{300, 100, 300 + 2000, 160};
  ClampToScreen(one, &r);
  EXPECT_EQ(r, (ScreenRect{0, 100, 1024, 160}));

  // Two screens: the whole desktop's width, from the left screen's edge.
  FakeMonitors two({{{-800, 0, 0, 600}, {-800, 0, 0, 600}}, {{0, 0, 1024, 768}, {0, 0, 1024, 768}}});
  ScreenRect wide{-100, 50, -100 + 5000, 80};
  ClampToScreen(two, &wide);
  // The desktop runs from -800 to 1024, which gives the width of 1824.
  EXPECT_EQ(wide.left, -800);
  EXPECT_EQ(wide.Width(), 1824);
}

TEST(MonitorClampTest, SingleScreenMonitorQueries) {
  SingleScreen one(800, 600, {0, 0, 800, 570});
  EXPECT_EQ(one.MonitorFromPoint(900, 10, kMonitorDefaultToNull), 0u);
  EXPECT_EQ(one.MonitorFromPoint(900, 10, kMonitorDefaultToNearest), kSingleScreenMonitor);
  EXPECT_EQ(one.MonitorFromPoint(900, 10, kMonitorDefaultToPrimary), kSingleScreenMonitor);
  EXPECT_EQ(one.MonitorFromPoint(10, 10, kMonitorDefaultToNull), kSingleScreenMonitor);
  // This rectangle still covers the pixel at 0, 0; the next one ends at pixel -1 and so touches
  // nothing.
  EXPECT_EQ(one.MonitorFromRect({-50, -50, 1, 1}, kMonitorDefaultToNull), kSingleScreenMonitor);
  EXPECT_EQ(one.MonitorFromRect({-50, -50, 0, 0}, kMonitorDefaultToNull), 0u);

  MonitorInfo info;
  // The fill pattern shows whether the call wrote to the device name. The size has to be set after
  // it, because the fill overwrites that field too.
  std::memset(&info, 0x5A, sizeof(info));
  info.cbSize = 40;
  ASSERT_TRUE(one.MonitorInformation(kSingleScreenMonitor, &info));
  EXPECT_EQ(info.monitor, (ScreenRect{0, 0, 800, 600}));
  EXPECT_EQ(info.work, (ScreenRect{0, 0, 800, 570}));
  EXPECT_EQ(info.flags, kMonitorInfoPrimary);
  EXPECT_EQ(static_cast<unsigned char>(info.device[0]), 0x5A) << "no device name with cbSize 40";
  info.cbSize = 72;
  ASSERT_TRUE(one.MonitorInformation(kSingleScreenMonitor, &info));
  EXPECT_STREQ(info.device, "DISPLAY");
  info.cbSize = 39;
  EXPECT_FALSE(one.MonitorInformation(kSingleScreenMonitor, &info));
  // A valid size again, so that the two failures below come from the handle and from the missing
  // work area, not from the size.
  info.cbSize = 40;
  EXPECT_FALSE(one.MonitorInformation(1, &info));
  SingleScreen noWork(800, 600, {}, false);
  EXPECT_FALSE(noWork.MonitorInformation(kSingleScreenMonitor, &info));
}

TEST(MonitorClampTest, ARectangleBelowTheTaskBarMovesUpIntoTheWorkArea) {
  SingleScreen one(1024, 768, {0, 0, 1024, 740});
  // The bottom at 760 is 20 past the work area's 740, so both edges move up by 20 and the height
  // of 40 is kept.
  ScreenRect r{100, 720, 300, 760};
  ClampToScreen(one, &r);
  EXPECT_EQ(r, (ScreenRect{100, 700, 300, 740}));

  // The same on the second of two screens.
  FakeMonitors two({{{0, 0, 1024, 768}, {0, 0, 1024, 768}}, {{1024, 0, 2048, 768}, {1024, 0, 2048, 730}}});
  // Only the second screen has a shortened work area, so the move from 750 to 730 shows that its
  // own limits were used.
  ScreenRect s{1500, 720, 1600, 750};
  ClampToScreen(two, &s);
  EXPECT_EQ(s, (ScreenRect{1500, 700, 1600, 730}));
}

TEST(MonitorClampTest, FitCutsToTheWorkArea) {
  SingleScreen one(640, 480, {0, 0, 640, 450});
  // It sticks out by 60 on the right and 50 at the bottom, and moves by just that much with its
  // size of 100 by 100 kept.
  ScreenRect r{600, 400, 700, 500};
  FitToMonitor(one, &r);
  EXPECT_EQ(r, (ScreenRect{540, 350, 640, 450}));
  // Larger than the work area in both directions, so moving cannot help and it takes the work
  // area's edges.
  ScreenRect big{-10, -10, 700, 600};
  FitToMonitor(one, &big);
  EXPECT_EQ(big, (ScreenRect{0, 0, 640, 450}));
}

TEST(MonitorClampTest, CornersAreBroughtOntoTheirNearestMonitors) {
  // Two screens of different heights: a rectangle hanging off the bottom of the shorter one.
  FakeMonitors two({{{0, 0, 1024, 768}, {0, 0, 1024, 768}}, {{1024, 0, 1824, 600}, {1024, 0, 1824, 600}}});
  // The bottom at 640 would fit the first screen's 768 but not the second's 600, so the rectangle
  // moves up by 40.
  ScreenRect r{1700, 580, 1800, 640};
  ClampToScreen(two, &r);
  EXPECT_EQ(r, (ScreenRect{1700, 540, 1800, 600}));
  // Off the left edge of the desktop: moved right, size kept.
  ScreenRect l{-40, 10, 60, 50};
  ClampToScreen(two, &l);
  EXPECT_EQ(l, (ScreenRect{0, 10, 100, 50}));
}

}  // namespace
}  // namespace ovra
