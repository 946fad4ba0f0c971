/*
 * Answers questions about monitors and work areas through one process-wide IMonitorSystem. On
 * first use the multi-monitor functions are looked up in USER32; if they cannot all be used, a
 * single-screen model built from the primary screen answers instead. The free functions convert
 * between RECT and ScreenRect and pass the work to ProcessMonitors, which prefers a system set for
 * testing.
 */
#include "common/win32/monitor_win32.h"

#include <cstring>

namespace ovra {
namespace {

using GetSystemMetricsFn = int(WINAPI*)(int);
using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
using MonitorFromRectFn = HMONITOR(WINAPI*)(LPCRECT, DWORD);
using MonitorFromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
using EnumDisplayMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using GetMonitorInfoAFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

RECT SystemWorkArea(bool* ok) {
  RECT r{};
  *ok = SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) != FALSE;
  // Falls back to the whole primary screen, so the rectangle is usable even when *ok is false.
  if (!*ok) r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return r;
}

// The multi-monitor functions of the system, or the single-screen model when one is missing or
// the virtual screen is smaller than the primary screen.
class Win32Monitors : public IMonitorSystem {
 public:
  Win32Monitors() {
    HMODULE user = GetModuleHandleA("USER32");
    auto get = [&](const char* name) {
      return user ? reinterpret_cast<void*>(GetProcAddress(user, name)) : nullptr;
    };
    metrics_ = reinterpret_cast<GetSystemMetricsFn>(get("GetSystemMetrics"));
    fromWindow_ = reinterpret_cast<MonitorFromWindowFn>(get("MonitorFromWindow"));
    fromRect_ = reinterpret_cast<MonitorFromRectFn>(get("MonitorFromRect"));
    fromPoint_ = reinterpret_cast<MonitorFromPointFn>(get("MonitorFromPoint"));
    enumMonitors_ = reinterpret_cast<EnumDisplayMonitorsFn>(get("EnumDisplayMonitors"));
    info_ = reinterpret_cast<GetMonitorInfoAFn>(get("GetMonitorInfoA"));
    // All or nothing: one missing function switches the whole class to the single-screen model, so
    // that answers from the two are not mixed.
    multi_ = metrics_ && fromWindow_ && fromRect_ && fromPoint_ && enumMonitors_ && info_ &&
             metrics_(SM_CXVIRTUALSCREEN) >= metrics_(SM_CXSCREEN) &&
             metrics_(SM_CYVIRTUALSCREEN) >= metrics_(SM_CYSCREEN);
    if (!multi_) metrics_ = nullptr, fromWindow_ = nullptr, fromRect_ = nullptr,
                 fromPoint_ = nullptr, enumMonitors_ = nullptr, info_ = nullptr;
  }

  // In the single-screen case the virtual screen equals the primary one: origin 0, its size, one
  // monitor. Other indices go straight to the system.
  int Metrics(int index) {
    if (multi_) return metrics_(index);
    switch (index) {
      case SM_XVIRTUALSCREEN:
      case SM_YVIRTUALSCREEN: return 0;
      case SM_CXVIRTUALSCREEN: return GetSystemMetrics(SM_CXSCREEN);
      case SM_CYVIRTUALSCREEN: return GetSystemMetrics(SM_CYSCREEN);
      case SM_CMONITORS:
      case SM_SAMEDISPLAYFORMAT: return 1;
      default: return GetSystemMetrics(index);
    }
  }

  ScreenRect VirtualScreen() override {
    int x = Metrics(SM_XVIRTUALSCREEN), y = Metrics(SM_YVIRTUALSCREEN);
    // Right and bottom are origin plus size. The origin is negative when a monitor lies left of or
    // above the primary: x = -1280 with width 3200 ends at 1920.
    return {x, y, x + Metrics(SM_CXVIRTUALSCREEN), y + Metrics(SM_CYVIRTUALSCREEN)};
  }

  uintptr_t MonitorFromPoint(int32_t x, int32_t y, uint32_t flags) override {
    if (multi_) return reinterpret_cast<uintptr_t>(fromPoint_(POINT{x, y}, flags));
    return Single().MonitorFromPoint(x, y, flags);
  }

  uintptr_t MonitorFromRect(const ScreenRect& r, uint32_t flags) override {
    if (multi_) {
      RECT rc = ToRECT(r);
      return reinterpret_cast<uintptr_t>(fromRect_(&rc, flags));
    }
    return Single().MonitorFromRect(r, flags);
  }

  bool MonitorInformation(uintptr_t monitor, MonitorInfo* out) override {
    if (!multi_) return Single().MonitorInformation(monitor, out);
    MONITORINFOEXA info{};
    // The caller's cbSize chooses the form: from 72 bytes, the size of MONITORINFOEXA, the device
    // name is fetched and copied too; below that, out->device is not touched.
    info.cbSize = out->cbSize > 71 ? sizeof(MONITORINFOEXA) : sizeof(MONITORINFO);
    if (!info_(reinterpret_cast<HMONITOR>(monitor), &info)) return false;
    out->monitor = ToScreenRect(info.rcMonitor);
    out->work = ToScreenRect(info.rcWork);
    out->flags = info.dwFlags;
    if (out->cbSize > 71) std::memcpy(out->device, info.szDevice, sizeof(out->device));
    return true;
  }

 private:
  // Built anew for each question, so a changed resolution or work area is seen at once.
  SingleScreen Single() {
    bool ok = false;
    RECT work = SystemWorkArea(&ok);
    return SingleScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                        ToScreenRect(work), ok);
  }

  bool multi_ = false;
  GetSystemMetricsFn metrics_ = nullptr;
  MonitorFromWindowFn fromWindow_ = nullptr;
  MonitorFromRectFn fromRect_ = nullptr;
  MonitorFromPointFn fromPoint_ = nullptr;
  EnumDisplayMonitorsFn enumMonitors_ = nullptr;
  GetMonitorInfoAFn info_ = nullptr;
};

// Constructed on the first call, so the choice between the two models is made once and holds for
// the rest of the process.
Win32Monitors& Real() {
  static Win32Monitors monitors;
  return monitors;
}

// Not owned: the object must outlive its use here, and setting null brings back the real system.
IMonitorSystem* g_testing = nullptr;

}  // namespace

IMonitorSystem& ProcessMonitors() { return g_testing ? *g_testing : Real(); }

void SetMonitorSystemForTesting(IMonitorSystem* system) { g_testing = system; }

// A testing system supplies only the four virtual-screen values; other indices, such as
// SM_CMONITORS, still come from the real one.
int MonitorSystemMetrics(int index) {
  if (g_testing) {
    ScreenRect v = g_testing->VirtualScreen();
    switch (index) {
      case SM_XVIRTUALSCREEN: return v.left;
      case SM_YVIRTUALSCREEN: return v.top;
      case SM_CXVIRTUALSCREEN: return v.Width();
      case SM_CYVIRTUALSCREEN: return v.Height();
      default: break;
    }
  }
  return Real().Metrics(index);
}

RECT VirtualScreenRect() { return ToRECT(ProcessMonitors().VirtualScreen()); }

// Concerns the primary monitor and asks Windows directly, so a testing system has no influence on
// it.
RECT WorkAreaRect() {
  bool ok = false;
  return SystemWorkArea(&ok);
}

RECT WorkAreaAtPoint(POINT pt) {
  IMonitorSystem& system = ProcessMonitors();
  return ToRECT(WorkAreaOf(system, system.MonitorFromPoint(pt.x, pt.y, kMonitorDefaultToNearest)));
}

// Decides by the centre of the window, so one that spans two monitors belongs to the one holding
// its middle. If GetWindowRect fails, r stays zero and the point (0, 0) is used.
RECT WorkAreaOfWindow(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return WorkAreaAtPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Works in place: *r is converted, adjusted as a ScreenRect and written back.
void FitRectToMonitor(RECT* r) {
  ScreenRect s = ToScreenRect(*r);
  FitToMonitor(ProcessMonitors(), &s);
  *r = ToRECT(s);
}

void ClampRectToScreen(RECT* r) {
  ScreenRect s = ToScreenRect(*r);
  ClampToScreen(ProcessMonitors(), &s);
  *r = ToRECT(s);
}

}  // namespace ovra
