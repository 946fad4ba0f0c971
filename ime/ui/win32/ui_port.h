// The one seam between the UI windows and the rest of the module: every call the UI makes to
// its own input context (private escapes, notifications, candidate-window placement, open
// status) and to the services of the entry layer (hand-over of texts, the macro controller,
// companion programs, the default input language, the settings block) goes through the port.
// The default port calls IMM32 and the system; the entry layer installs one that adds its
// controller, and tests install one that records the calls.
#pragma once

#include <windows.h>
#include <imm.h>

#include <cstdint>
#include <string>

#include "common/imc_blocks.h"

namespace ovra {
struct SETTINGSBLOCK;
}

namespace ovra::ui {

enum HandoverKind : int { kHandoverChar = 0, kHandoverPendingText = 1, kHandoverEscapeText = 2 };

class CUiImcPort {
 public:
  virtual ~CUiImcPort() = default;

  // The settings block the module maps (null before it is mapped: the UI then does nothing).
  virtual SETTINGSBLOCK* Settings();

  // The context's own escapes: ImmEscapeA to the thread's keyboard layout with the value in
  // place of the data pointer.
  virtual LRESULT Escape(HIMC himc, UINT code, LPARAM value);
  // IMEESC_GETCTRLSTATE and its like: the escape with a pointer to a 32-bit word.
  virtual LRESULT EscapeWithWord(HIMC himc, UINT code, int32_t* word);
  virtual BOOL Notify(HIMC himc, DWORD action, DWORD index, DWORD value);
  virtual BOOL SetCandidateWindow(HIMC himc, CANDIDATEFORM* form);
  virtual BOOL GetOpenStatus(HIMC himc);
  virtual BOOL SetOpenStatus(HIMC himc, BOOL open);

  // Services of the entry layer.
  virtual void ApplyHandover(HIMC target, HandoverKind kind);
  virtual void PostOlixRequest(HIMC himc);
  virtual void RunProgram(const char* fileName);
  virtual void ShowVersionDialog(HINSTANCE instance, HWND owner);
  virtual bool IsDefaultInputLang();
  virtual int SetDefaultInputLang(HKL layout);
  virtual void SaveToolBarSettings();
  virtual void CopyDisplayColorOption();
  // The title the engine gave the candidate list it built last (Shift-JIS, at most 16 bytes;
  // empty = none).
  virtual std::string CandidateTitle();
};

CUiImcPort& UiPort();
// Installs a port (null restores the default one). The port must outlive the UI windows.
void SetUiPort(CUiImcPort* port);

// The settings block of the port, or null.
inline SETTINGSBLOCK* UiSettings() { return UiPort().Settings(); }

// Host-program switches the entry layer sets at process attach.
struct UiHostFlags {
  bool oldHostProcess = false;     // a pre-4.0 application
  bool bringTargetToFront = false; // the hand-over target is brought to the foreground
  bool noPlacementSaving = false;  // placements are not saved in this host
  bool isCompanion = false;        // the host is one of the suite's programs
  bool guideRedrawLock = false;    // lock the guide bar's redraw while it is refreshed
  bool noModeTips = false;         // mode-change tips are suppressed
  bool placementSaving = true;     // the module's placement-saving switch
  bool noTrayManager = false;      // a system process: the tray manager is never started here
  bool noTrayDock95 = false;       // and on Windows 95 the tool bar never docks into the tray
};
UiHostFlags& HostFlags();

// The module's own keyboard layouts (first and second), null when not installed.
HKL FindOwnKeyboardLayout(int index);

}  // namespace ovra::ui
