// Stand-ins for the click palette and the handwriting library in the tests of the UI window:
// the entries with the prototypes the UI binds, each palette a plain window owned by the given
// window. The sheet last selected, the last form and whether the last handwriting palette was
// the user's are kept for the tests to read.
#include <windows.h>

namespace {

int g_sheet = -1;
int g_form = 0;
int g_userRequest = -1;

HWND MakePalette(HWND owner, const wchar_t* title) {
  HWND palette = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", title,
                                 WS_POPUP | WS_BORDER, 600, 50, 120, 60, owner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  if (palette) ShowWindow(palette, SW_SHOWNOACTIVATE);
  return palette;
}

}  // namespace

__declspec(dllexport) HWND SK_OpenSoftkey(HWND owner, int sheet) {
  if (sheet != -1) g_sheet = sheet;
  return MakePalette(owner, L"click palette");
}
__declspec(dllexport) void SK_CloseSoftkey(HWND palette) { DestroyWindow(palette); }
__declspec(dllexport) int SK_SetCurrentSheet(HWND, int sheet) {
  int previous = g_sheet;
  g_sheet = sheet;
  return previous;
}
__declspec(dllexport) int SK_GetCurrentSheet(HWND) { return g_sheet; }

extern "C" {
__declspec(dllexport) HWND HW_Open(HWND, HWND owner, int form, int userRequest) {
  if (form) g_form = form;
  g_userRequest = userRequest;
  return MakePalette(owner, L"handwriting");
}
__declspec(dllexport) int HW_Close(HWND palette, int) { return DestroyWindow(palette); }
__declspec(dllexport) int HW_IsOpen(HWND palette) { return palette && IsWindow(palette); }
__declspec(dllexport) int FakePaletteSheet() { return g_sheet; }
__declspec(dllexport) int FakePaletteForm() { return g_form; }
__declspec(dllexport) int FakePaletteUserRequest() { return g_userRequest; }
}
