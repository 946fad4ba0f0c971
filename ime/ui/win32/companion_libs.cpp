/*
 * Binds two optional libraries at run time and passes palette requests on to them. Each loader
 * fills a local table, checks its entry points and only then copies it to g_sk or g_hw, so a
 * half-filled table never becomes visible. The click palette's window is kept in the private UI
 * data, while the handwriting wrappers leave the window handle to their caller. Loading goes
 * through LoadByPath, which refuses a folder that is not a full path.
 */
#include "ime/ui/win32/companion_libs.h"

#include <cstring>
#include <string>

#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_state.h"
#include "platform/cp932.h"

namespace ovra::ui {
namespace {

// The click palette's entries, looked up by the names the compiler gives these prototypes.
using SkOpen = HWND (*)(HWND, int);
using SkClose = void (*)(HWND);
using SkSetSheet = int (*)(HWND, int);
using SkGetSheet = int (*)(HWND);
// The spelling must match the export exactly. In this one, 14 is the length of SK_OpenSoftkey,
// P6HWND__ stands for a pointer to HWND__, and i for an int.
const char kSkOpen[] = "_Z14SK_OpenSoftkeyP6HWND__i";
const char kSkClose[] = "_Z15SK_CloseSoftkeyP6HWND__";
const char kSkSetSheet[] = "_Z18SK_SetCurrentSheetP6HWND__i";
const char kSkGetSheet[] = "_Z18SK_GetCurrentSheetP6HWND__";

using HwOpen = HWND (*)(HWND, HWND, int, int);
using HwClose = int (*)(HWND, int);
using HwIsOpen = int (*)(HWND);

// Either all pointers are set and bound is true, or the table is in its default state; callers
// test bound alone.
struct Softkey {
  bool bound = false;
  HMODULE module = nullptr;
  SkOpen open = nullptr;
  SkClose close = nullptr;
  SkSetSheet setSheet = nullptr;
  SkGetSheet getSheet = nullptr;
} g_sk;

struct Handwriting {
  bool bound = false;
  HMODULE module = nullptr;
  HwOpen open = nullptr;
  HwClose close = nullptr;
  HwIsOpen isOpen = nullptr;
} g_hw;

const char* g_skName = "OVRA13SK.DLL";
const char* g_hwName = "ovra13hw.dll";

// A folder given by its full path: a drive and a root ("C:\\...") or a network share ("\\\\...").
bool IsFullPath(const std::u16string& folder) {
  // "C:" is too short and "C:ime" has no separator at index 2; both depend on the drive's current
  // directory and are refused.
  if (folder.size() >= 3 && folder[1] == u':' && (folder[2] == u'\\' || folder[2] == u'/')) {
    const char16_t d = folder[0];
    return (d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z');
  }
  return folder.size() >= 3 && folder[0] == u'\\' && folder[1] == u'\\';
}

HMODULE LoadByPath(std::u16string folder, const char* fileName) {
  if (!IsFullPath(folder)) return nullptr;
  // back() needs a non-empty string, which IsFullPath has already ensured.
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  const std::u16string path = folder + platform::cp932::ToUtf16(fileName);
  // The library's own imports are looked for beside it first.
  return LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr,
                        LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

HMODULE LoadSuiteLibrary(const char* fileName) {
  const SETTINGSBLOCK& sb = Sb();
  // strnlen stops at the end of the array, so a folder that fills it without a terminator is still
  // read within bounds.
  return LoadByPath(platform::cp932::ToUtf16(std::string(
                        sb.installFolder, strnlen(sb.installFolder, sizeof(sb.installFolder)))),
                    fileName);
}

HMODULE LoadSystemLibrary(const char* fileName) {
  wchar_t folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // On success n excludes the terminator; when the buffer is too small it is the size needed, and
  // the folder was not written.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadByPath(std::u16string(reinterpret_cast<const char16_t*>(folder), n), fileName);
}

void SetCompanionLibNamesForTesting(const char* softkey, const char* handwriting) {
  // Only the pointer is kept, so the caller's string must outlive its use. A library already bound
  // stays bound until the reset below.
  g_skName = softkey ? softkey : "OVRA13SK.DLL";
  g_hwName = handwriting ? handwriting : "ovra13hw.dll";
}

void ResetCompanionLibsForTesting() {
  g_sk = Softkey();
  g_hw = Handwriting();
}

int LoadSoftkeyLib() {
  if (g_sk.bound) return 1;
  HMODULE module = LoadSuiteLibrary(g_skName);
  // A failure is not remembered, so the next request tries to load again.
  if (!module) return 0;
  Softkey sk;
  sk.module = module;
  sk.open = reinterpret_cast<SkOpen>(reinterpret_cast<void*>(GetProcAddress(module, kSkOpen)));
  sk.close = reinterpret_cast<SkClose>(reinterpret_cast<void*>(GetProcAddress(module, kSkClose)));
  sk.setSheet =
      reinterpret_cast<SkSetSheet>(reinterpret_cast<void*>(GetProcAddress(module, kSkSetSheet)));
  sk.getSheet =
      reinterpret_cast<SkGetSheet>(reinterpret_cast<void*>(GetProcAddress(module, kSkGetSheet)));
  // All four are required, although the current sheet is never asked for.
  if (!sk.open || !sk.close || !sk.setSheet || !sk.getSheet) {
    FreeLibrary(module);
    return 0;
  }
  sk.bound = true;
  g_sk = sk;
  return 1;
}

void SetSoftkeySheet(HWND ui, int sheet) {
  if (!LoadSoftkeyLib()) return;
  // Sheets are passed on as negative codes: sheet 3 becomes -4 and sheet 9 becomes -10, while 0 or
  // 12 becomes -1, which leaves an open palette's sheet alone.
  int code = sheet >= 1 && sheet <= 9 ? -(sheet + 1) : -1;
  {
    CUiPrivateLock uip(ui);
    if (!uip) return;
    if (!IsLive(uip->softkeyWnd)) {
      HWND palette = g_sk.open(ui, code);
      // Nothing is recorded for a failed opening, so the next call tries again.
      if (!IsLive(palette)) return;
      uip->softkeyWnd = palette;
      uip->softkeyOpen = 1;
      StorePaletteFlag(ui, uip.Get());
      Sb().clickPalette.state = 1;
    } else if (code != -1) {
      g_sk.setSheet(uip->softkeyWnd, code);
    }
    RaiseBars(uip.Get());
  }
}

void CloseSoftkey(HWND ui, UIPRIVATE* uip) {
  if (!LoadSoftkeyLib()) return;
  // A palette that is already gone leaves the stored state as it is.
  if (!IsLive(uip->softkeyWnd)) return;
  g_sk.close(uip->softkeyWnd);
  uip->softkeyWnd = nullptr;
  Sb().clickPalette.state = 0;
}

int LoadHandwritingLib() {
  if (g_hw.bound) return 1;
  HMODULE module = LoadSuiteLibrary(g_hwName);
  if (!module) return 0;
  Handwriting hw;
  hw.module = module;
  hw.open = reinterpret_cast<HwOpen>(reinterpret_cast<void*>(GetProcAddress(module, "HW_Open")));
  hw.close = reinterpret_cast<HwClose>(reinterpret_cast<void*>(GetProcAddress(module, "HW_Close")));
  hw.isOpen =
      reinterpret_cast<HwIsOpen>(reinterpret_cast<void*>(GetProcAddress(module, "HW_IsOpen")));
  if (!hw.open || !hw.close || !hw.isOpen) {
    FreeLibrary(module);
    return 0;
  }
  hw.bound = true;
  g_hw = hw;
  return 1;
}

HWND HW_OpenWrap(HWND ui, HWND owner, int form, int flag) {
  if (!LoadHandwritingLib()) return nullptr;
  HWND palette = g_hw.open(ui, owner, form, flag);
  return IsLive(palette) ? palette : nullptr;
}

// Does not load the library: while it is unbound, the answer is simply 0.
int HW_CloseWrap(HWND palette, int flag) { return g_hw.bound ? g_hw.close(palette, flag) : 0; }

int HW_IsOpenWrap(HWND palette) { return g_hw.bound ? g_hw.isOpen(palette) : 0; }

}  // namespace ovra::ui
