// The click palette with the input method installed (the prefix of scripts/ime-e2e.sh): opened
// for an edit control from the module's tool bar as a user opens it (the button found by its
// tip), and clicks made with SendInput type into that control through the module.
//
//   clickpalette_e2e.exe <screenshot folder>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>

#include <imm.h>

#include <cstdio>
#include <string>

#include "common/imeesc.h"
#include "common/settings_view.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/tests/e2e_check.h"
#include "common/win32/tests/e2e_toolbar.h"
#include "tools/clickpalette/sk_keys.h"

namespace {

using ovra::e2e::Check;
using ovra::e2e::Drain;
using ovra::e2e::PumpUntil;
using ovra::e2e::WaitPainted;
using ovra::e2e::g_failures;
using ovra::e2e::g_keyUpsTaken;
namespace sk = ovra::sk;
std::wstring g_shots;
HWND g_palette = nullptr;
// How long a step may take before it counts as failed (each wait ends as soon as its condition
// holds).
constexpr DWORD kWait = 10000;
// The mouse messages this thread's loop has taken from its queue.
int g_mouseTaken = 0;

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

HWND FindPalette() {
  struct Walk {
    HWND found = nullptr;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      wchar_t cls[32] = {};
      GetClassNameW(w, cls, 32);
      if (lstrcmpW(cls, L"OVRA13Softkey") == 0 && IsWindowVisible(w)) {
        reinterpret_cast<Walk*>(lp)->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk;
  EnumThreadWindows(GetCurrentThreadId(), Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

LRESULT CALLBACK NoteMouse(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) ++g_mouseTaken;
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Mouse input, handled before this returns: the palette is a disabled window, whose mouse
// messages the system turns into cursor requests, so the thread's mouse hook tells when the
// input has been taken from the queue; what its handling posted is dispatched after.
void Mouse(DWORD flags) {
  const int before = g_mouseTaken;
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof(in));
  PumpUntil([before] { return g_mouseTaken != before; }, kWait);
  Drain();
}

// A click on a key of the palette, done when the loop has taken the release and dispatched what
// the palette did about it. A key that stands for a keyboard key (確定/改行 without a
// composition) sends that key through the system's input queue: `keysSent` says how many, and
// the click also waits until the loop has taken their releases.
void ClickKey(int block, int key, bool fullWidth = true, int keysSent = 0) {
  RECT rc;
  GetClientRect(g_palette, &rc);
  const sk::Regions r = sk::ComputeRegions(rc.right, rc.bottom, GetSystemMetrics(SM_CYCAPTION));
  const sk::PixRect k = sk::KeyPixels(sk::BuildBlock(block, fullWidth, {}), r.body, key);
  POINT pt{(k.left + k.right) / 2, (k.top + k.bottom) / 2};
  ClientToScreen(g_palette, &pt);
  SetCursorPos(pt.x, pt.y);
  Mouse(MOUSEEVENTF_MOVE);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  const int keyUps = g_keyUpsTaken;
  Mouse(MOUSEEVENTF_LEFTUP);
  PumpUntil([&] { return g_keyUpsTaken - keyUps >= keysSent; }, kWait);
}

std::wstring Text(HWND edit) {
  wchar_t text[256] = {};
  GetWindowTextW(edit, text, 256);
  return text;
}

// A text for the report line, its line breaks shown.
std::wstring Shown(std::wstring t) {
  for (size_t p; (p = t.find(L"\r\n")) != std::wstring::npos;) t.replace(p, 2, L"⏎");
  return t;
}

int Run() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"OvraClickPaletteE2E";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, wc.lpszClassName, L"OVRA13 clickpalette", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             600, 600, 420, 160, nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 8, 8, 390, 100, top,
                              nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(top);
  SetFocus(edit);
  HIMC himc = ImmGetContext(edit);
  ImmSetOpenStatus(himc, TRUE);
  PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == edit; }, kWait);
  // The clicks' mouse messages and the keys the palette sends, as this thread's loop takes them.
  HHOOK mouseHook = SetWindowsHookExW(WH_MOUSE, NoteMouse, nullptr, GetCurrentThreadId());
  HHOOK keyHook = SetWindowsHookExW(WH_GETMESSAGE, ovra::e2e::CountKeyUps, nullptr, GetCurrentThreadId());

  // The palette as a user opens it: the tool bar's button whose tip names it.
  std::wstring how, seen;
  HWND bar = ovra::e2e::ShowToolBar(edit, &how);
  Check(bar != nullptr, "the module's tool bar is shown", how);
  if (!bar) return g_failures;
  const ovra::SETTINGSBLOCK* sb = ovra::OpenSettingsBlockView();
  Check(sb != nullptr, "the shared settings block is there");
  if (!sb) return g_failures;
  const ovra::CLICKPALETTEPLACE saved = sb->clickPalette;
  const HWND foreground = GetForegroundWindow(), focus = GetFocus();
  const bool clicked = ovra::e2e::ClickBarButtonByTip(bar, L"ｸﾘｯｸﾊﾟﾚｯﾄ", &seen);
  Check(clicked, "the tool bar has a button whose tip says ｸﾘｯｸﾊﾟﾚｯﾄ", seen);
  if (!clicked) return g_failures;
  PumpUntil([] { return (g_palette = FindPalette()) != nullptr; }, kWait);
  Check(g_palette != nullptr, "the tool bar's button opens the click palette");
  if (!g_palette) return g_failures;
  Check(GetForegroundWindow() == foreground && GetFocus() == focus,
        "the palette opens without taking the focus or the activation");
  {
    // A first palette (nothing saved) opens by the tool bar, where the placement code puts it.
    RECT barRect, got;
    GetWindowRect(bar, &barRect);
    GetWindowRect(g_palette, &got);
    const ovra::ScreenRect want = sk::PlacePalette(saved.pos[0], saved.pos[1], saved.size[0], saved.size[1],
                                                 true, barRect.left, barRect.top, ovra::ProcessMonitors());
    const RECT wantRect{want.left, want.top, want.right, want.bottom};
    Check(EqualRect(&got, &wantRect) != FALSE,
          saved.size[0] > 0 ? "the palette opens at its saved place" : "a first palette opens by the tool bar",
          ovra::e2e::Describe(got) + L", placement " + ovra::e2e::Describe(wantRect) + L", tool bar " +
              ovra::e2e::Describe(barRect));
  }
  Check(!IsWindowEnabled(g_palette), "the palette is disabled");
  HMODULE lib = GetModuleHandleW(L"OVRA13SK.DLL");
  using SetFn = int (*)(HWND, int);
  auto setSheet = lib ? reinterpret_cast<SetFn>(reinterpret_cast<void*>(
                            GetProcAddress(lib, "_Z18SK_SetCurrentSheetP6HWND__i")))
                      : nullptr;
  Check(setSheet != nullptr, "the library is loaded in the application's process");
  ovra::e2e::Shot(g_shots, L"clickpalette_e2e_open", g_palette);

  // The kana keys lie where the user's layout puts them.
  const bool columns = sb->clickPalette.kanaInColumns != 0;
  if (columns) {  // か ん
    ClickKey(16, 8);
    ClickKey(16, 20);
  } else {
    ClickKey(10, 5);
    ClickKey(11, 22);
  }
  Check(ImmGetCompositionStringW(himc, GCS_COMPSTR, nullptr, 0) > 0, "かん starts a composition");
  ClickKey(2, 2);   // 変換
  wchar_t comp[64] = {};
  ImmGetCompositionStringW(himc, GCS_COMPSTR, comp, sizeof(comp));
  Check(comp[0] != 0 && std::wstring(comp) != L"かん", "変換 converts かん through the module", std::wstring(comp));
  ClickKey(2, 3);   // 確定/改行 with a composition: commits, no new line
  std::wstring t = Text(edit);
  Check(!t.empty() && t.find(L"\r\n") == std::wstring::npos, "確定 commits the conversion and adds no line", Shown(t));
  ClickKey(2, 3, true, 1);  // without a composition: a new line, Return sent as a key
  t = Text(edit);
  Check(t.find(L"\r\n") != std::wstring::npos, "確定/改行 without a composition makes a new line", Shown(t));
  Check(GetForegroundWindow() == foreground && GetFocus() == focus,
        "clicks leave the focus and the active window alone");

  if (setSheet) {
    setSheet(g_palette, -3);
    WaitPainted(g_palette);
    ClickKey(1, 0);  // to half width
    if (columns) {
      ClickKey(22, 4, false);  // ガ
    } else {
      ClickKey(19, 0, false);
    }
    // Typed characters go through the module like keys: they may wait in the composition
    // until 確定 hands them to the control.
    wchar_t typed[64] = {};
    ImmGetCompositionStringW(himc, GCS_COMPSTR, typed, sizeof(typed) - sizeof(wchar_t));
    if (typed[0] != 0) ClickKey(2, 3);
    t = Text(edit);
    Check(t.size() >= 2 && t.substr(t.size() - 2) == L"ｶﾞ", "ガ on the half-width katakana sheet types ｶﾞ", Shown(t) + L" / composition " + typed);
    ovra::e2e::Shot(g_shots, L"clickpalette_e2e_half", g_palette);
    ClickKey(1, 0);  // back to full width, as the next run expects
    setSheet(g_palette, -10);
    WaitPainted(g_palette);
    ClickKey(48, 8);
    t = Text(edit);
    Check(t.size() >= 7 && t.substr(t.size() - 7) == L"m(_ _)m", "an emoticon arrives whole", Shown(t));
  }
  SendMessageW(g_palette, 1282, 0, 0);  // close
  // The palette goes inside the call; what its closing posted (the module's notice) is
  // dispatched before the check.
  PumpUntil([] { return FindPalette() == nullptr; }, kWait);
  Check(FindPalette() == nullptr, "the palette closes");
  UnhookWindowsHookEx(keyHook);
  UnhookWindowsHookEx(mouseHook);
  ImmReleaseContext(edit, himc);
  DestroyWindow(top);
  return g_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    g_shots = argv[1];
    CreateDirectoryW(g_shots.c_str(), nullptr);
  }
  const int failures = Run();
  std::printf("%d failure(s)\n", failures);
  return failures;
}
