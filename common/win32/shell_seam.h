// Every call a companion makes into the shell's notification area and application-bar protocol
// goes through this seam: tests log and answer the calls (Wine's shell answers only part of the
// application-bar protocol, and a test must not reserve strips of the shared display), the
// programs use the real shell.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace ovra {

class ShellSeam {
 public:
  virtual ~ShellSeam() = default;
  virtual BOOL NotifyIcon(DWORD message, NOTIFYICONDATAA* data);
  virtual UINT_PTR AppBar(DWORD message, APPBARDATA* data);
  // The primary screen's size, which the proposed bar strips span.
  virtual SIZE ScreenSize();
  // The work area (SPI_GETWORKAREA); false when the system does not tell it.
  virtual bool WorkArea(RECT* area);
};

}  // namespace ovra
