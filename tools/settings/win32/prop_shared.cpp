/*
 * Routes help requests and message boxes for the library's dialogs and runs the dialogs that keep
 * a result. The help functions each fill a wui::HelpRequest and hand it to wui::ShowHelp: topics
 * open through the application help path, pop-ups and context menus through the other help path.
 * Strings and templates come from the instance set with SetPropInstance.
 */
#include "tools/settings/win32/prop_shared.h"

#include "lib/wui/wui.h"
#include "lib/wui/wui_help.h"
#include "tools/settings/prop_globals.h"
#include "platform/win32/wide.h"

namespace ovra::settings {

namespace {
HINSTANCE g_instance = nullptr;

using platform::win32::Wide;
}  // namespace

// Until an instance is set, this is the module of the running program's executable, which is where
// GetModuleHandleW(nullptr) points even when called from a DLL.
HINSTANCE PropInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
void SetPropInstance(HINSTANCE instance) { g_instance = instance; }

int nMessageBoxRes(HWND owner, int id, const std::u16string& caption, UINT style) {
  return wui::MessageBoxRes(PropInstance(), owner, static_cast<UINT>(id),
                            reinterpret_cast<const wchar_t*>(caption.c_str()), style);
}

void PropHelpTopic(HWND owner, DWORD topic) {
  wui::HelpRequest r;
  r.kind = wui::HelpKind::kTopic;
  r.path = Wide(PropGlobals().appHelpPath);
  r.context = topic;
  r.window = owner;
  wui::ShowHelp(r);
}

BOOL OnHelpShared(const HELPINFO* info, const DWORD* pairs) {
  if (!info || info->iContextType != HELPINFO_WINDOW) return TRUE;
  wui::HelpRequest r;
  r.kind = wui::HelpKind::kPopup;
  r.path = Wide(PropGlobals().helpPath);
  r.window = static_cast<HWND>(info->hItemHandle);
  r.context = wui::HelpIdOf(pairs, info->iCtrlId);
  r.pairs = pairs;
  wui::ShowHelp(r);
  return TRUE;
}

void OnContextMenuShared(HWND window, const DWORD* pairs) {
  wui::HelpRequest r;
  r.kind = wui::HelpKind::kContextMenu;
  r.path = Wide(PropGlobals().helpPath);
  r.window = window;
  r.context = wui::HelpIdOf(pairs, GetDlgCtrlID(window));
  r.pairs = pairs;
  wui::ShowHelp(r);
}

// The stored result is cleared first, so a dialog closed without Finish answers "nothing done" and
// not the result of an earlier run.
INT_PTR CPropResultDialog::Run(HINSTANCE instance, HWND owner) {
  ResetResult();
  const INT_PTR r = DoModal(instance, MAKEINTRESOURCEW(templateId_), owner);
  return r == -1 ? -1 : result_;
}

// The result is stored before End because Run returns result_, not the value DoModal gives back.
void CPropResultDialog::Finish(INT_PTR result) {
  result_ = result;
  End(result);
}

INT_PTR HandleHelpMessage(UINT msg, WPARAM wp, LPARAM lp, const DWORD* pairs, bool* handled) {
  if (msg == WM_HELP) {
    *handled = true;
    return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), pairs);
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    OnContextMenuShared(reinterpret_cast<HWND>(wp), pairs);
    return TRUE;
  }
  return 0;
}

}  // namespace ovra::settings
