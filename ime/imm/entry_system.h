// What the entry layer asks of the window system beyond the input context itself: focus and
// foreground windows for the hand-over of texts between processes, the process's UI window and
// the services of the user-interface windows (menu query, tool bar, version dialog), and the
// process's priority while a hand-over switches the foreground.
//
// The base class answers as a process without windows does (no focus, no UI window, nothing
// moved); the module installs the Windows implementation at attach, tests one of their own.
#pragma once

#include <cstdint>
#include <string>

#include "common/imc_blocks.h"
#include "ime/imm/imc_types.h"

namespace ovra::imm {

class CEntrySystem {
 public:
  virtual ~CEntrySystem() = default;

  virtual WndHandle FocusWindow() { return nullptr; }
  virtual WndHandle ForegroundWindow() { return nullptr; }
  virtual void SetForegroundWindow(WndHandle) {}
  virtual uint32_t CurrentProcessId() { return 0; }
  // This process's current UI window of the module (null when it has none).
  virtual WndHandle ProcessUiWindow() { return nullptr; }
  // Window long 24 of the UI window: the application window handed-over text goes to.
  virtual void SetUiTargetWindow(WndHandle ui, WndHandle target) {}
  // Lowers the process to the idle priority class; the value restores it.
  virtual uint32_t LowerPriority() { return 0; }
  virtual void RestorePriority(uint32_t previous) {}

  // --- Services of the user-interface windows ------------------------------------------------
  // The IME menu query (UTF-16 items when wide); the item count.
  virtual uint32_t GetImeMenuItems(ImcHandle himc, IMCPRIVATE* priv, uint32_t flags,
                                   uint32_t type, const void* parent, void* items,
                                   uint32_t size, bool wide) {
    return 0;
  }
  // Moves this thread's tool bar; 1 when it was moved.
  virtual int MoveToolBar(int32_t x, int32_t y) { return 0; }
  // The long name of key function n (the module's string 2000 + n), empty when none.
  virtual std::u16string KeyFunctionName(int n) { return std::u16string(); }
};

CEntrySystem& EntrySystem();
// Installs the system of the process (null restores the base one).
void SetEntrySystem(CEntrySystem* system);

}  // namespace ovra::imm
