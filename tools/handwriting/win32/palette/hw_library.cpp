/*
 * Connects the process to the handwriting engine on demand and opens, closes and queries palette
 * windows. Hw() holds the shared state: HwLibraryLoaded sets the instance and tip first, HwOpen
 * calls HwAttach, which returns at once when already connected, and Detach takes the connection
 * down. Callers hold just a window handle, and PaletteOf turns it back into the object.
 */
#include "tools/handwriting/win32/palette/hw_library.h"

#include "common/settings_view.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/win32/ui_private.h"
#include "tools/handwriting/palette/hw_geometry.h"
#include "tools/handwriting/win32/palette/hw_dialogs.h"
#include "tools/handwriting/win32/palette/hw_kanji_info.h"
#include "tools/handwriting/win32/palette/hw_palette.h"
#include "tools/handwriting/win32/palette/hw_tooltip.h"

namespace hw {

namespace {

// Set at the very end of HwAttach, so after a failure it is still false and the next HwOpen tries
// again.
bool g_attached = false;

const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// Also cleans up after a half-finished HwAttach, which is why the engine window and the block are
// tested. settings and bar point into the block and are cleared with it.
void Detach() {
  HwProcess& p = Hw();
  HwCloseKanjiDic();
  if (p.engine && IsWindow(p.engine)) PostMessageW(p.engine, TGM_DETACH, p.clientId, 0);
  p.engine = p.proxy = nullptr;
  p.clientId = -1;
  if (p.block) ovra::CloseSettingsBlockView();
  p.block = nullptr;
  p.settings = nullptr;
  p.bar = nullptr;
  g_attached = false;
}

// The class name is compared before the cast, because callers pass in window handles of their own
// and the pointer is a CHwPalette only for this class.
CHwPalette* PaletteOf(HWND w) {
  if (w == nullptr || !IsWindow(w)) return nullptr;
  wchar_t cls[32];
  if (!GetClassNameW(w, cls, 32) || lstrcmpW(cls, L"OVRATegakiPalette") != 0) return nullptr;
  return static_cast<CHwPalette*>(CHwFrameWnd::FromWindow(w));
}

}  // namespace

void HwLibraryLoaded(HINSTANCE instance) {
  Hw().instance = instance;
  Hw().tip = new CHwToolTip();
}

void HwLibraryUnloaded() {
  if (g_attached) Detach();
  delete Hw().tip;
  Hw().tip = nullptr;
}

bool HwAttach() {
  if (g_attached) return true;
  HwProcess& p = Hw();
  // The block comes first, since settings and bar point into it, and the engine program is started
  // before its windows are looked up.
  p.block = ovra::OpenSettingsBlockView();
  if (p.block == nullptr) return false;
  p.settings = &p.block->handwriting;
  p.bar = reinterpret_cast<HWBARINFO*>(p.block->hwBarInfo);
  p.noticePending = p.settings->fullScreenNotice;
  HwStartSuiteProgram(u"OVRA13HE.EXE");
  p.engine = FindWindowW(W(kEngineWindowClass), nullptr);
  p.proxy = FindWindowW(W(kBarProxyWindowClass), nullptr);
  if (p.engine == nullptr || p.proxy == nullptr) {
    Detach();
    return false;
  }
  p.clientId = static_cast<int>(SendMessageW(p.engine, TGM_ATTACH, 0, 0));
  // The result is ignored: attaching goes on without the dictionary, and HwKanjiInfo then gives an
  // empty lookup.
  HwOpenKanjiDic();
  if (p.clientId == -1) {
    Detach();
    return false;
  }
  g_attached = true;
  return true;
}

HWND HwOpen(HWND ui, HWND owner, int form, int userRequest) {
  HwProcess& p = Hw();
  if (p.dialogGuard) return nullptr;
  if (userRequest == 0 && HwDialogHasFocus(GetFocus(), 133)) return nullptr;
  if (!HwAttach()) return nullptr;
  ovra::HWSETTINGS* s = p.settings;
  if (p.bar->charPaletteProcess == GetCurrentProcessId() && userRequest == 0) return nullptr;
  // Forms 1 and 2 overwrite the stored choice; another value, such as 0, leaves it as last set.
  // HwGetForm answers with the same 1 and 2.
  if (form == 1) s->taskbar = 0;
  if (form == 2) s->taskbar = 1;
  const bool full = s->taskbar == 1;
  if (full && s->fullScreenNotice && p.noticePending && userRequest == 1) {
    // The guard makes a nested HwOpen return null while the notice dialog is up.
    p.dialogGuard = 1;
    HwOpenDialog(owner, IDD_NOTICE);
    p.dialogGuard = 0;
  }
  const int edge = HwEdgeFromSetting(s->taskbarEdge);
  const RECT vs = ovra::VirtualScreenRect();
  const Rect screen{vs.left, vs.top, vs.right, vs.bottom};
  Rect toolBar{};
  bool hasToolBar = false;
  {
    ovra::ui::CUiPrivateLock lock(ui);
    if (lock && lock->toolBarWnd && IsWindow(lock->toolBarWnd)) {
      RECT t;
      GetWindowRect(lock->toolBarWnd, &t);
      toolBar = {t.left, t.top, t.right, t.bottom};
      hasToolBar = true;
    }
  }
  const Rect normal = HwResolvePlacement(s, HwDefaultRect(screen, hasToolBar ? &toolBar : nullptr));
  const RECT normalRect{normal.left, normal.top, normal.right, normal.bottom};
  RECT windowRect = normalRect;
  if (full) {
    const RECT wa = HwWorkArea();
    const Rect strip = HwEdgeStrip({wa.left, wa.top, wa.right, wa.bottom}, edge);
    windowRect = {strip.left, strip.top, strip.right, strip.bottom};
  }
  const COLORREF ink = s->windowsColors ? GetSysColor(COLOR_WINDOWTEXT) : HwStandardColor(s->inkColor);
  const COLORREF back = s->windowsColors ? GetSysColor(COLOR_WINDOW) : HwStandardColor(s->backColor);
  auto* palette = new CHwPalette(p.instance, full, normalRect, edge, ui, owner, userRequest == 1, ink, back,
                                 GetSysColor(COLOR_GRAYTEXT));
  if (s->autoRecognize) {
    // delay counts in hundreds: a stored 5 is passed on as 500.
    palette->SetAutoRecognition(s->delay * 100);
  } else {
    palette->StopAutoRecognition();
  }
  palette->SetModeMask(kAllClassesMask);
  palette->SetOptionWord(0);
  palette->SetCandidateExtras(kExtraFilledShapes | (s->halfCandidates ? uint32_t{kExtraHalfWidth} : 0u));
  HWND w = palette->Create(ui, L"OVRA13手書き文字入力", windowRect);
  if (w == nullptr) {
    delete palette;
    return nullptr;
  }
  p.bar->charPaletteProcess = 0;
  PostMessageW(w, HWM_SHOW, 0, 1);
  // Cleared only once a window exists, so a failed open leaves the notice pending.
  if (full) p.noticePending = 0;
  return w;
}

int HwClose(HWND w, int how) {
  CHwPalette* palette = PaletteOf(w);
  if (palette == nullptr) return 0;
  if (how == 1) return static_cast<int>(SendMessageW(w, WM_COMMAND, kCmdClose, 0));
  return palette->CloseForModule();
}

// Gives -1 for a handle that is no window, 2 for a full-screen palette and 1 otherwise, even for a
// window of another class.
int HwGetForm(HWND w) {
  if (w == nullptr || !IsWindow(w)) return -1;
  CHwPalette* palette = PaletteOf(w);
  return palette && palette->FullScreen() ? 2 : 1;
}

BOOL HwIsOpen(HWND w) { return w != nullptr && IsWindow(w); }

}  // namespace hw
