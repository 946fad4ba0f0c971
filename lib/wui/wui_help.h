// Help requests of the suite's dialogs go through one process-wide seam: tests replace it to
// record what would be shown; the system's one asks the help system only when the help file
// exists, so that a missing file shows nothing at all.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace wui {

enum class HelpKind {
  kTopic,        // a topic of the file (the "ﾍﾙﾌﾟ" buttons)
  kPopup,        // the pop-up of one context (F1, the "?" caption button)
  kContextMenu,  // the help system's "What's this?" menu for a control
};

struct HelpRequest {
  HelpKind kind = HelpKind::kTopic;
  std::wstring path;      // the help file, possibly followed by ">window"
  DWORD context = 0;      // the topic or pop-up number; for a control, its help number
  HWND window = nullptr;  // the window the help is for
  // For kPopup and kContextMenu on a control: the zero-terminated control-ID / help-ID
  // pairs the help system is given (null for a bare context).
  const DWORD* pairs = nullptr;
};

using HelpHandler = std::function<void(const HelpRequest&)>;

// Replaces the process's help handler; an empty one restores the system's.
void SetHelpHandler(HelpHandler handler);
void ShowHelp(const HelpRequest& request);

// The system's help call (WinHelpW) as the system's handler makes it; tests put a recorder in
// its place (null restores WinHelpW).
using WinHelpCall = BOOL (*)(HWND window, LPCWSTR path, UINT command, ULONG_PTR data);
void SetWinHelpCallForTesting(WinHelpCall call);

// The help file a path names ("file.hlp>window" names "file.hlp").
std::wstring HelpFileOf(const std::wstring& path);
// The help number of a control in zero-terminated control-ID / help-ID pairs, 0 when absent.
DWORD HelpIdOf(const DWORD* pairs, int controlId);

}  // namespace wui
