#include "tools/dicutil/win32/ut_ime_lib_win32.h"

namespace ovra::dicutil {

namespace {

HWND Window(void* w) { return static_cast<HWND>(w); }
HIMC Context(void* c) { return static_cast<HIMC>(c); }

}  // namespace

void* CUtOvraImeLib::GetContext(void* window) { return lib_.GetContext(Window(window)); }
void CUtOvraImeLib::ReleaseContext(void* window, void* context) {
  lib_.ReleaseContext(Window(window), Context(context));
}
void CUtOvraImeLib::SetEditOptions(void* context, void* window, int flag, uint32_t options) {
  lib_.SetEditOptions(Context(context), Window(window), flag, static_cast<int>(options));
}
void CUtOvraImeLib::ResetEditOptions(void* context, void* window, int flag) {
  lib_.ResetEditOptions(Context(context), Window(window), flag);
}
int CUtOvraImeLib::IsOvraActive() { return lib_.IsOvraActive(); }
int CUtOvraImeLib::GetImeLink() { return lib_.GetImeLink(); }
int CUtOvraImeLib::CanQuerySettings() { return lib_.CanQuerySettings(); }
int CUtOvraImeLib::GetOkuriganaMode(void* c) { return lib_.GetOkuriganaMode(Context(c)); }
int CUtOvraImeLib::OpenIme(void* c) { return lib_.OpenIme(Context(c)); }
int CUtOvraImeLib::CloseIme(void* c) { return lib_.CloseIme(Context(c)); }
int CUtOvraImeLib::GetConvMode(void* c) { return lib_.GetConvMode(Context(c)); }
int CUtOvraImeLib::SetConvMode(void* c, int v) { return lib_.SetConvMode(Context(c), v); }
int CUtOvraImeLib::SetSubMode(void* c, int v) { return lib_.SetSubMode(Context(c), v); }
int CUtOvraImeLib::GetFieldOption(void* c) { return lib_.GetFieldOption(Context(c)); }
int CUtOvraImeLib::SetFieldOption(void* c, int v) { return lib_.SetFieldOption(Context(c), v); }
int CUtOvraImeLib::GetOpenValue(void* c) { return lib_.GetImeOpen(Context(c)); }

}  // namespace ovra::dicutil
