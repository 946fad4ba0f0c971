// CImeBridge: the trainer's dialogue with the input-method module. It makes the suite's module
// the active layout of the trainer's window for the time of a training, records the input
// state the learning rules depend on (Caps Lock, romaji input) and has the module convert one
// reading at a time through its convert-text escape.
//
// The logic lives here; every call into the window system goes through CImeBridgeHost, which
// the program implements over IMM32 (the escape runs on the window's own thread) and tests
// answer directly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/dual_string.h"
#include "ime/imm/reconversion.h"
#include "tools/aitrainer/core/segmented_text.h"

namespace ovra::ait {

using imm::CONVERTTEXTREQ;

// The escape the module answers with a conversion (IMEESC_CONVERTTEXT).
constexpr uint32_t kEscConvertText = 0x836;
// Sizes of the trainer's result buffers; the module bounds its writes to them.
constexpr int kBridgeUnits = 200;
constexpr int kBridgeBytes = 200;
constexpr int kBridgeClauses = 200;
constexpr int kBridgeAttrBytes = 101;
constexpr int kModuleVersion = 13;

// Layout and window handles travel as opaque numbers (HKL and HWND on Windows).
using LayoutId = uintptr_t;
using WindowId = uintptr_t;

class CImeBridgeHost {
 public:
  virtual ~CImeBridgeHost() = default;
  // The installed layouts in list order, each with its input-method file name (empty for a
  // layout that is no input method).
  virtual std::vector<std::pair<LayoutId, std::string>> ImeLayouts() = 0;
  // The calling thread's current layout and its input-method file name ("" when none).
  virtual LayoutId CurrentLayout() = 0;
  virtual std::string ImeFileName(LayoutId layout) = 0;
  // Activates a layout (by its handle written in hexadecimal); false when refused.
  virtual bool ActivateLayout(LayoutId layout) = 0;
  virtual bool CapsLockOn() = 0;
  // The conversion mode of the window's input context; false when there is no context or the
  // mode cannot be read.
  virtual bool ConversionMode(WindowId window, uint32_t* mode) = 0;
  // Sends the convert-text escape with the request through the window's input context, on the
  // thread that owns the window, and answers the escape's answer (0 when no context exists).
  virtual int ConvertText(WindowId window, LayoutId layout, CONVERTTEXTREQ* request) = 0;
};

class CImeBridge {
 public:
  CImeBridge(WindowId window, int version, CImeBridgeHost* host = nullptr);
  virtual ~CImeBridge() = default;

  // Binds the bridge to its host (not owned) and looks for the module layout.
  void SetHost(CImeBridgeHost* host);

  bool Attach(WindowId window);
  bool Restore();
  void ReadInputState();
  // One escape; the clause count (0 on failure). Offsets arrays hold kBridgeClauses entries,
  // attributes kBridgeAttrBytes.
  int ConvertRaw(const std::string& source, CDualString* result, int32_t* wideOffsets,
                 int32_t* narrowOffsets, uint8_t* attributes);
  int Convert(const std::string& source, CSegmentedText* result, uint8_t* attributes);

  // Whether a layout's file name names the module of version 13 or later.
  static bool IsModuleFileName(const std::string& fileName);

  void SetSlot(int slot) { slot_ = slot; }
  bool Usable() const { return usable_; }
  bool Switched() const { return switched_; }
  bool CapsLock() const { return capsLock_; }
  bool RomajiInput() const { return romaji_; }
  LayoutId ModuleLayout() const { return moduleLayout_; }

 private:
  void FindModuleLayout();

  CImeBridgeHost* host_ = nullptr;
  int slot_ = -1;
  int version_ = kModuleVersion;
  WindowId window_ = 0;
  LayoutId moduleLayout_ = 0;
  LayoutId previousLayout_ = 0;
  bool switched_ = false;
  bool usable_ = false;
  bool capsLock_ = false;
  bool romaji_ = false;
};

}  // namespace ovra::ait
