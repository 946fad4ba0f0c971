/*
 * Forwards every method straight to the Windows call behind it and keeps no state, so a test can
 * override one and leave the rest real.
 */
#include "common/win32/shell_seam.h"

namespace ovra {

BOOL ShellSeam::NotifyIcon(DWORD message, NOTIFYICONDATAA* data) {
  return Shell_NotifyIconA(message, data);
}
UINT_PTR ShellSeam::AppBar(DWORD message, APPBARDATA* data) { return SHAppBarMessage(message, data); }
SIZE ShellSeam::ScreenSize() {
  return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
bool ShellSeam::WorkArea(RECT* area) {
  return SystemParametersInfoW(SPI_GETWORKAREA, 0, area, 0) != FALSE;
}

}  // namespace ovra
