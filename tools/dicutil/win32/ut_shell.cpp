/*
 * Keeps the utility's process-wide values (instance, main window, help path, part-of-speech names)
 * and serves help requests and Enter on a focused button. UtHelpMessage goes through
 * bUtHandleHelpMessage to UtShowControlHelp, which uses the help path set beforehand. The
 * part-of-speech names are empty until UtLoadHinshiNames has run.
 */
#include "tools/dicutil/win32/ut_shell.h"

#include <cstring>

#include "common/util_block.h"
#include "platform/cp932.h"

namespace ovra::dicutil {

const wchar_t kUtMainTitle[] = L"OVRA13辞書ﾕｰﾃｨﾘﾃｨ";

// Eight bytes, or four full-width characters, and a terminating zero for each name.
char UtHinshiNameList[kUtHinshiNames][9];

namespace {
HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
std::wstring& HelpPathValue() {
  // Built at the first call, so it can be used whatever the order in which global objects are
  // initialised.
  static std::wstring path;
  return path;
}
}  // namespace

HINSTANCE UtInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
void UtSetInstance(HINSTANCE instance) { g_instance = instance; }
HWND UtMainWindow() { return g_mainWindow; }
void UtSetMainWindow(HWND window) { g_mainWindow = window; }

const std::wstring& UtHelpPath() { return HelpPathValue(); }
void UtSetHelpPath(const std::wstring& path) { HelpPathValue() = path; }

void UtShowHelpTopic(HWND window, DWORD context) {
  // The path and the window definition fit the 264 units the help call is given.
  std::wstring path = UtHelpPath();
  // 256 units, the 6 of the window definition and a terminator make 263.
  if (path.size() > 256) path.resize(256);
  wui::HelpRequest r;
  r.kind = wui::HelpKind::kTopic;
  r.path = path + L">PROC1";
  r.context = context;
  r.window = window;
  wui::ShowHelp(r);
}

void UtShowControlHelp(HWND control, wui::HelpKind kind, const DWORD* pairs) {
  wui::HelpRequest r;
  r.kind = kind;
  r.path = UtHelpPath();
  r.window = control;
  r.pairs = pairs;
  r.context = pairs ? wui::HelpIdOf(pairs, GetDlgCtrlID(control)) : 0;
  wui::ShowHelp(r);
}

bool bUtHandleHelpMessage(UINT msg, WPARAM wp, LPARAM lp, const DWORD* pairs) {
  if (msg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lp);
    // Help asked for on a menu item shows nothing but still counts as handled.
    if (info->iContextType == HELPINFO_WINDOW) {
      UtShowControlHelp(static_cast<HWND>(info->hItemHandle), wui::HelpKind::kPopup, pairs);
    }
    return true;
  }
  if (msg == WM_CONTEXTMENU) {
    UtShowControlHelp(reinterpret_cast<HWND>(wp), wui::HelpKind::kContextMenu, pairs);
    return true;
  }
  return false;
}

INT_PTR UtHelpMessage(UINT msg, WPARAM wp, LPARAM lp, const DWORD* pairs, bool* handled) {
  if (!bUtHandleHelpMessage(msg, wp, lp, pairs)) return 0;
  *handled = true;
  return TRUE;
}

bool bUtPressFocusedButton(HWND dialog, const MSG* msg, std::initializer_list<int> buttons) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return false;
  const HWND focus = GetFocus();
  for (int id : buttons) {
    // GetDlgItem gives null for an absent id, which would match a null focus without the first
    // test.
    if (focus != nullptr && focus == GetDlgItem(dialog, id)) {
      // Posted, so the command runs after the key has been dealt with. The true result tells the
      // caller to drop the key, which could otherwise also press the default button.
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(focus));
      return true;
    }
  }
  return false;
}

void UtLoadHinshiNames(HINSTANCE instance) {
  for (int i = 0; i < kUtHinshiNames; ++i) {
    wchar_t buf[64] = {};
    const int n = LoadStringW(instance, UINT(57345 + i), buf, 64);
    const std::string narrow =
        n > 0 ? platform::cp932::FromUtf16(std::u16string(buf, buf + n)) : std::string();
    // Clearing first leaves no remains of a longer name on a second load and keeps the ninth byte
    // zero.
    std::memset(UtHinshiNameList[i], 0, sizeof UtHinshiNameList[i]);
    ut::UtMbsNCpy(UtHinshiNameList[i], narrow.c_str(), 8);
  }
}

}  // namespace ovra::dicutil
