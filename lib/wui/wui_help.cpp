#include "lib/wui/wui_help.h"

#include <mutex>

namespace wui {

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}
HelpHandler& Handler() {
  static HelpHandler handler;
  return handler;
}

BOOL CallWinHelp(HWND window, LPCWSTR path, UINT command, ULONG_PTR data) {
  return WinHelpW(window, path, command, data);
}
WinHelpCall g_winHelp = &CallWinHelp;

void SystemHelp(const HelpRequest& r) {
  const std::wstring file = HelpFileOf(r.path);
  const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  switch (r.kind) {
    case HelpKind::kTopic:
      g_winHelp(r.window, r.path.c_str(), HELP_CONTEXT, r.context);
      break;
    case HelpKind::kPopup:
      if (r.pairs) {
        g_winHelp(r.window, r.path.c_str(), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(r.pairs));
      } else {
        g_winHelp(r.window, r.path.c_str(), HELP_CONTEXTPOPUP, r.context);
      }
      break;
    case HelpKind::kContextMenu:
      g_winHelp(r.window, r.path.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(r.pairs));
      break;
  }
}

}  // namespace

void SetWinHelpCallForTesting(WinHelpCall call) { g_winHelp = call ? call : &CallWinHelp; }

void SetHelpHandler(HelpHandler handler) {
  std::lock_guard<std::mutex> guard(HandlerLock());
  Handler() = std::move(handler);
}

void ShowHelp(const HelpRequest& request) {
  HelpHandler handler;
  {
    std::lock_guard<std::mutex> guard(HandlerLock());
    handler = Handler();
  }
  if (handler) {
    handler(request);
  } else {
    SystemHelp(request);
  }
}

std::wstring HelpFileOf(const std::wstring& path) {
  const size_t window = path.find(L'>');
  return window == std::wstring::npos ? path : path.substr(0, window);
}

DWORD HelpIdOf(const DWORD* pairs, int controlId) {
  if (!pairs) return 0;
  for (; pairs[0] != 0; pairs += 2) {
    if (static_cast<int>(pairs[0]) == controlId) return pairs[1];
  }
  return 0;
}

}  // namespace wui
