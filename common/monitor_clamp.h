// Keeping pop-up windows on the visible desktop: the clamp and fit of a window rectangle against
// the monitors, over an abstract monitor system. The Windows side binds the multi-monitor
// functions of USER32 at run time (common/win32/monitor_win32.h) and falls back to the single-
// screen model below when they are missing, so the same arithmetic runs everywhere and the
// tests can inject any arrangement of screens.
#pragma once

#include <cstdint>

namespace ovra {

struct ScreenRect {
  int32_t left, top, right, bottom;  // right and bottom exclusive
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const ScreenRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Flags of the monitor queries (the values of MONITOR_DEFAULTTO*).
constexpr uint32_t kMonitorDefaultToNull = 0;
constexpr uint32_t kMonitorDefaultToPrimary = 1;
constexpr uint32_t kMonitorDefaultToNearest = 2;
constexpr uint32_t kMonitorInfoPrimary = 1;

// The constant monitor handle of the single-screen model.
constexpr uintptr_t kSingleScreenMonitor = 0x12340042;

// What MONITORINFO / MONITORINFOEXA carry (cbSize 40, or 72 and more with the device name).
struct MonitorInfo {
  uint32_t cbSize;
  ScreenRect monitor;
  ScreenRect work;
  uint32_t flags;
  char device[32];
};

class IMonitorSystem {
 public:
  virtual ~IMonitorSystem() = default;
  virtual ScreenRect VirtualScreen() = 0;
  // Monitor handles are opaque; 0 = none.
  virtual uintptr_t MonitorFromPoint(int32_t x, int32_t y, uint32_t flags) = 0;
  virtual uintptr_t MonitorFromRect(const ScreenRect& r, uint32_t flags) = 0;
  virtual bool MonitorInformation(uintptr_t monitor, MonitorInfo* info) = 0;
};

// One screen without the multi-monitor functions: the primary screen of cx x cy pixels and its
// work area (hasWork false when the system cannot give it).
class SingleScreen : public IMonitorSystem {
 public:
  SingleScreen(int32_t cx, int32_t cy, const ScreenRect& work, bool hasWork = true)
      : cx_(cx), cy_(cy), work_(work), hasWork_(hasWork) {}
  ScreenRect VirtualScreen() override { return {0, 0, cx_, cy_}; }
  uintptr_t MonitorFromPoint(int32_t x, int32_t y, uint32_t flags) override;
  uintptr_t MonitorFromRect(const ScreenRect& r, uint32_t flags) override;
  bool MonitorInformation(uintptr_t monitor, MonitorInfo* info) override;

 private:
  int32_t cx_, cy_;
  ScreenRect work_;
  bool hasWork_;
};

// The work area of a monitor, or of the whole virtual screen when the monitor gives none.
ScreenRect WorkAreaOf(IMonitorSystem& system, uintptr_t monitor);

// Moves and cuts r into the work area w: the origin first, then the far edges.
void FitToArea(const ScreenRect& w, ScreenRect* r);
// Fits r into the work area of the monitor nearest to it.
void FitToMonitor(IMonitorSystem& system, ScreenRect* r);
// Keeps the size where it can and moves r onto the desktop; on a desktop of several monitors
// each corner of r is brought inside the work area of its nearest monitor.
void ClampToScreen(IMonitorSystem& system, ScreenRect* r);

}  // namespace ovra
