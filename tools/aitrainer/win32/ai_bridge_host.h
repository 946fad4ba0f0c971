// The learning core's window-system seam over IMM32. Every call that touches a window's input
// context or its thread's keyboard state runs on the thread that owns the window: a call from
// the run's worker is sent to that window (kMsgRunOnWindowThread) and waits, while the window's
// thread keeps taking sent messages in its message loop.
#pragma once

#include <windows.h>

#include <functional>

#include "tools/aitrainer/core/ime_bridge.h"

namespace ovra::ai {

// wParam 0, lParam the address of a std::function<void()> to run.
constexpr UINT kMsgRunOnWindowThread = WM_APP + 0x51;

// Runs fn on the thread of window (directly when this is that thread). False when the window
// is gone.
bool RunOnWindowThread(HWND window, const std::function<void()>& fn);

class CWin32BridgeHost : public ait::CImeBridgeHost {
 public:
  void SetWindow(HWND window) { window_ = window; }
  std::vector<std::pair<ait::LayoutId, std::string>> ImeLayouts() override;
  ait::LayoutId CurrentLayout() override;
  std::string ImeFileName(ait::LayoutId layout) override;
  bool ActivateLayout(ait::LayoutId layout) override;
  bool CapsLockOn() override;
  bool ConversionMode(ait::WindowId window, uint32_t* mode) override;
  int ConvertText(ait::WindowId window, ait::LayoutId layout, ait::CONVERTTEXTREQ* request) override;

 private:
  HWND window_ = nullptr;
};

}  // namespace ovra::ai
