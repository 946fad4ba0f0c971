/*
 * Answers monitor queries for a system with a single screen, and moves rectangles into the work
 * areas of monitors. The full clamp first brings a rectangle inside the virtual screen, then asks
 * which monitors hold that screen's top-left and bottom-right corners. If both are the same, it
 * fits the rectangle to one work area; otherwise it shifts the rectangle corner by corner. Right
 * and bottom edges are exclusive.
 */
#include "common/monitor_clamp.h"

#include <algorithm>
#include <cstring>

namespace ovra {

uintptr_t SingleScreen::MonitorFromPoint(int32_t x, int32_t y, uint32_t flags) {
  if (flags & (kMonitorDefaultToPrimary | kMonitorDefaultToNearest)) return kSingleScreenMonitor;
  if (x >= 0 && y >= 0 && x < cx_ && y < cy_) return kSingleScreenMonitor;
  return 0;
}

uintptr_t SingleScreen::MonitorFromRect(const ScreenRect& r, uint32_t flags) {
  if (flags & (kMonitorDefaultToPrimary | kMonitorDefaultToNearest)) return kSingleScreenMonitor;
  // Touching edges do not overlap: a rectangle whose right is 0 lies off the screen.
  if (r.right > 0 && r.bottom > 0 && r.left < cx_ && r.top < cy_) return kSingleScreenMonitor;
  return 0;
}

bool SingleScreen::MonitorInformation(uintptr_t monitor, MonitorInfo* info) {
  if (monitor != kSingleScreenMonitor || !info || info->cbSize < 40 || !hasWork_) return false;
  info->monitor = {0, 0, cx_, cy_};
  info->work = work_;
  info->flags = kMonitorInfoPrimary;
  if (info->cbSize > 71) {
    std::memset(info->device, 0, sizeof(info->device));
    // Eight bytes take in the terminating null.
    std::memcpy(info->device, "DISPLAY", 8);
  }
  return true;
}

ScreenRect WorkAreaOf(IMonitorSystem& system, uintptr_t monitor) {
  MonitorInfo info{};
  // Enough for SingleScreen's size check but below 72, so it writes no device name.
  info.cbSize = 40;
  if (monitor && system.MonitorInformation(monitor, &info)) return info.work;
  return system.VirtualScreen();
}

void FitToArea(const ScreenRect& w, ScreenRect* r) {
  int32_t width = r->Width(), height = r->Height();
  // The near edge is applied last, so it wins for an oversized rectangle. In an area from 0 to
  // 100, 90 to 120 becomes 70 to 100, and 20 to 170 is cut to 0 to 100.
  r->left = std::max(w.left, std::min(w.right - width, r->left));
  r->top = std::max(w.top, std::min(w.bottom - height, r->top));
  r->right = std::min(w.right, r->left + width);
  r->bottom = std::min(w.bottom, r->top + height);
}

void FitToMonitor(IMonitorSystem& system, ScreenRect* r) {
  FitToArea(WorkAreaOf(system, system.MonitorFromRect(*r, kMonitorDefaultToNearest)), r);
}

void ClampToScreen(IMonitorSystem& system, ScreenRect* r) {
  ScreenRect v = system.VirtualScreen();
  int32_t w = r->Width(), h = r->Height();
  if (v.Width() < w) {
    r->left = v.left;
    r->right = v.right;
    w = v.Width();
  }
  if (v.Height() < h) {
    r->top = v.top;
    r->bottom = v.bottom;
    h = v.Height();
  }
  if (r->left < v.left) r->left = v.left;
  if (r->top < v.top) r->top = v.top;
  // right still holds the edge from before the move. On a screen from 0 to 1920, 1900 to 2000 ends
  // as 1820 to 1920 once right is rebuilt from left below.
  if (v.right < r->right) r->left = v.right - w;
  if (v.bottom < r->bottom) r->top = v.bottom - h;
  r->right = r->left + w;
  r->bottom = r->top + h;

  uintptr_t first = system.MonitorFromPoint(v.left, v.top, kMonitorDefaultToNearest);
  uintptr_t last = system.MonitorFromPoint(v.right - 1, v.bottom - 1, kMonitorDefaultToNearest);
  if (first == last) {
    FitToMonitor(system, r);
    return;
  }
  // Corners in the order top-left, bottom-left, top-right, bottom-right; each pass looks at
  // where that corner of r stands when the pass begins.
  static const struct { bool right, bottom; } kCorners[] = {
      {false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : kCorners) {
    int32_t x = c.right ? r->right - 1 : r->left;
    int32_t y = c.bottom ? r->bottom - 1 : r->top;
    ScreenRect work = WorkAreaOf(system, system.MonitorFromPoint(x, y, kMonitorDefaultToNearest));
    int32_t dx = 0, dy = 0;
    if (!c.right && r->left < work.left) dx = work.left - r->left;
    if (c.right && r->right > work.right) dx = work.right - r->right;
    if (!c.bottom && r->top < work.top) dy = work.top - r->top;
    if (c.bottom && r->bottom > work.bottom) dy = work.bottom - r->bottom;
    // Both edges shift together, so the size is kept. Later corners see the moved rectangle and
    // can undo part of an earlier shift.
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
  }
}

}  // namespace ovra
