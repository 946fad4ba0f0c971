// The monitor routines of every pop-up window: the multi-monitor functions of USER32 bound at
// run time (all six, or none: the single-screen model then answers), the work-area routines
// and the clamp of a window rectangle onto the desktop.
#pragma once

#include <windows.h>

#include "common/monitor_clamp.h"

namespace ovra {

// The monitor system of the process; the binding is decided at the first call and kept.
IMonitorSystem& ProcessMonitors();
// Tests put an arrangement of screens of their own in place (null restores the real one).
void SetMonitorSystemForTesting(IMonitorSystem* system);

// GetSystemMetrics with the single-screen answers for the virtual-screen indexes.
int MonitorSystemMetrics(int index);

inline ScreenRect ToScreenRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline RECT ToRECT(const ScreenRect& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT VirtualScreenRect();
// SPI_GETWORKAREA, or the primary screen when the system cannot say.
RECT WorkAreaRect();
// The work area of the monitor nearest to a point.
RECT WorkAreaAtPoint(POINT pt);
// The work area of the monitor that holds a window's centre.
RECT WorkAreaOfWindow(HWND hwnd);
void FitRectToMonitor(RECT* r);
void ClampRectToScreen(RECT* r);

}  // namespace ovra
