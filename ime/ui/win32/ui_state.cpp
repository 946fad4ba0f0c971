/*
 * Owns the process-wide UI state and the window classes the UI windows are made from.
 * RegisterUIClasses comes first: it records the instance that unregistration and the bars later
 * use, registers the classes as a unit and measures the fonts. UnregisterUIClasses undoes this and
 * also releases the menu bitmaps, the indicator and the tip held in the state. Sb gives the
 * windows a settings block at any time, mapped or not.
 */
#include "ime/ui/win32/ui_state.h"

#include <cstring>
#include <memory>

#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui {
namespace {

UiModuleState g_state;

struct ClassDef {
  const wchar_t* name;
  UINT style;
  WNDPROC proc;
  bool alreadyExistsIsFine;
};

constexpr UINT kUiStyle = CS_IME | CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
constexpr UINT kWordDelStyle = CS_IME | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;

const ClassDef kClasses[] = {
    {L"OVRA13UI", kUiStyle, UIWndProc, false},
    {L"OVRA13CompStr", CS_IME | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, CompWndProc, false},
    {L"OVRA13Cand", kUiStyle, CandWndProc, false},
    {L"OVRA13Guide", kUiStyle, GuideWndProc, false},
    {L"OVRA13Scroll", kUiStyle, CScrollWnd::WndProc, false},
    {L"OVRA13WordDel", kWordDelStyle, WordDelWndProc, true},
    {L"OVRA13WordDelMenu", kWordDelStyle, WordDelMenuWndProc, true},
    {L"OVRA13Comment", kUiStyle, CommentWndProc, true},
};

// Unregistered in this order at detach ("OVRA13Func" is in the module's class-name table but
// never registered).
const wchar_t* const kUnregisterOrder[] = {
    L"OVRA13Comment", L"OVRA13WordDel", L"OVRA13WordDelMenu", L"OVRA13Scroll", L"OVRA13Func",
    L"OVRA13Guide",   L"OVRA13Cand",    L"OVRA13CompStr",     L"OVRA13UI"};

// A class that is already there counts as success: GetClassInfoExW settles it after a failed
// registration, and the flag merely answers sooner for its classes. False therefore means the
// class cannot be found at all.
bool Register(HINSTANCE instance, const ClassDef& c) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = c.style;
  wc.lpfnWndProc = c.proc;
  // The same extra bytes go to every class. The UI window keeps its context, the handle of its
  // private block and its word-delete window there, and access to those offsets fails without the
  // room.
  wc.cbWndExtra = kUiWindowExtra;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = c.name;
  if (RegisterClassExW(&wc)) return true;
  if (c.alreadyExistsIsFine && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  return GetClassInfoExW(instance, c.name, &existing) != FALSE;
}

// Points become pixels by dpi * points / 72, rounded down: at 96 dpi, 12, 10 and 9 points give 16,
// 13 and 12. Those are also the initial values of the state, which stay if no screen DC is
// available.
void TakeFontMetrics() {
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  g_state.fixedFontHeight = tm.tmHeight;
  g_state.fixedFontHalfWidth = tm.tmMaxCharWidth / 2;
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  g_state.pixels12pt = dpi * 12 / 72;
  g_state.pixels10pt = dpi * 10 / 72;
  g_state.pixels9pt = dpi * 9 / 72;
  ReleaseDC(nullptr, dc);
}

}  // namespace

const wchar_t kUiClassName[] = L"OVRA13UI";

UiModuleState& UiState() { return g_state; }

// The port is asked on every call, so a block mapped later is picked up. The zero block is made on
// first need and then shared, so a write to it reaches no mapped settings.
SETTINGSBLOCK& Sb() {
  if (SETTINGSBLOCK* sb = UiSettings()) return *sb;
  static std::unique_ptr<SETTINGSBLOCK> zero(new SETTINGSBLOCK());
  return *zero;
}

// All or nothing: if the fourth class fails, registered is 3 and the classes at 2, 1 and 0 are
// taken back before 0 is returned.
int RegisterUIClasses(HINSTANCE instance) {
  g_state.instance = instance;
  size_t registered = 0;
  for (const ClassDef& c : kClasses) {
    if (!Register(instance, c)) {
      while (registered > 0) UnregisterClassW(kClasses[--registered].name, instance);
      return 0;
    }
    ++registered;
  }
  TakeFontMetrics();
  for (HBITMAP& b : g_state.menuBitmaps) b = nullptr;
  for (HBITMAP& b : g_state.macroBitmaps) b = nullptr;
  return 1;
}

void UnregisterUIClasses() {
  for (const wchar_t* name : kUnregisterOrder) UnregisterClassW(name, g_state.instance);
  DeleteMenuBitmaps();
  DeleteIndicator();
  DestroyTip();
}

void SetUiDetaching(bool on) { g_state.detaching = on; }

void ReadSetAndMacroNames(const SETTINGSBLOCK& sb, std::u16string setNames[10],
                          std::string macroNames[10]) {
  for (int n = 0; n < 10; ++n) {
    const char16_t* name = sb.dicSetNames[n];
    size_t len = 0;
    while (len < 81 && name[len]) ++len;
    setNames[n].assign(name, len);
    macroNames[n].assign(sb.olixNames[n], strnlen(sb.olixNames[n], 81));
  }
}

bool bIsWindowsNT3() { return (Sb().osClass & 0x10000u) != 0; }

bool IsImeMessage(UINT msg) {
  return (msg >= WM_IME_STARTCOMPOSITION && msg <= WM_IME_COMPOSITION) ||
         (msg >= WM_IME_SETCONTEXT && msg <= WM_IME_CHAR);
}

// Each handle is cleared after its deletion, so a second call finds nothing to delete.
void DeleteMenuBitmaps() {
  for (HBITMAP& b : g_state.menuBitmaps) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
  for (HBITMAP& b : g_state.macroBitmaps) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

}  // namespace ovra::ui
