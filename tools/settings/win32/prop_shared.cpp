#include "tools/settings/win32/prop_shared.h"

#include <vector>

namespace ovra::settings {

namespace {
HINSTANCE g_instance = nullptr;
}  // namespace

HINSTANCE PropInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
void SetPropInstance(HINSTANCE instance) { g_instance = instance; }

int nMessageBoxRes(HWND owner, int id, const std::u16string& caption, UINT style) {
  wchar_t text[256] = {};
  LoadStringW(PropInstance(), static_cast<UINT>(id), text, 256);
  return MessageBoxW(owner, text, reinterpret_cast<const wchar_t*>(caption.c_str()), style);
}

// Help stays silent until the help seam is bound.
void PropHelpTopic(HWND, DWORD) {}
BOOL OnHelpShared(const HELPINFO*, const DWORD*) { return TRUE; }
void OnContextMenuShared(HWND, const DWORD*) {}

}  // namespace ovra::settings
