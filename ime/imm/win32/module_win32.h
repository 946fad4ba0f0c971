// Start-up and shutdown of the module in a process, and the Windows sides of what the entry
// layer asks of the system: the entry system (focus, foreground, the UI window), the UI's port to
// the entry layer, the host facts, and the outside macro controller.
#pragma once

#include <windows.h>

#include <string>

#include "ime/imm/host_traits.h"

namespace ovra::imm {

// Process attach: every step in order; false (after the message box) refuses the load.
bool ModuleAttach(HINSTANCE instance);
// Process detach.
void ModuleDetach();

// The UI window's switches that follow from the host traits (again after ImeInquire found the
// log-on desktop).
void SetUiHostFlags(const HostTraits& traits);

// The modal version dialog ("IDD_VERINFO"); 0 (after a beep) when it could not be shown.
int ShowVersionDialog(HINSTANCE instance, HWND owner);

// What the running process tells about itself.
HostFacts HostFactsOfThisProcess(uint32_t osClass);

// The outside macro controller (its window, the request mapping, the check at detach).
bool SendMacroRequest(HIMC himc);
void PostOlixRequest(HIMC himc);
void CheckMacroController();

// Makes a layout the default input language and the first of the user's preload list; the list
// is written whole or not at all.
bool SetDefaultInputLang(HKL layout);

}  // namespace ovra::imm
