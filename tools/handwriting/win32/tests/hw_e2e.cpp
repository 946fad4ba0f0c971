// Handwriting with the input method installed (the prefix of scripts/ime-e2e.sh), tried as a
// new user would: the module opens the palette for an edit control, 十 is drawn on the pad with
// mouse input, the recogniser started by the library answers, and a click on the first
// candidate enters it into the control; the focus never leaves the application.
//
//   hw_e2e.exe <screenshot folder>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>

#include <imm.h>

#include <cstdio>
#include <string>

#include "common/imeesc.h"
#include "common/win32/tests/e2e_check.h"

namespace {

using ovra::e2e::Check;
using ovra::e2e::Pump;
using ovra::e2e::PumpUntil;
using ovra::e2e::g_failures;
std::wstring g_shots;

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

bool IsClass(HWND w, const wchar_t* name) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return lstrcmpW(cls, name) == 0;
}

// A visible top-level window of this thread of the class.
HWND FindTop(const wchar_t* name) {
  struct Walk {
    const wchar_t* name;
    HWND found = nullptr;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      Walk* walk = reinterpret_cast<Walk*>(lp);
      if (IsClass(w, walk->name) && IsWindowVisible(w)) {
        walk->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk{name};
  EnumThreadWindows(GetCurrentThreadId(), Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

HWND FindChild(HWND parent, const wchar_t* name) {
  struct Walk {
    const wchar_t* name;
    HWND found = nullptr;
    static BOOL CALLBACK Child(HWND w, LPARAM lp) {
      Walk* walk = reinterpret_cast<Walk*>(lp);
      if (IsClass(w, walk->name) && IsWindowVisible(w)) {
        walk->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk{name};
  if (parent) EnumChildWindows(parent, Walk::Child, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

void Mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof(in));
}

void MoveTo(HWND w, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(w, &pt);
  SetCursorPos(pt.x, pt.y);
  Mouse(MOUSEEVENTF_MOVE);
  Pump(10);
}

// One stroke from (x1, y1) to (x2, y2) in fractions of the pad's client area, a mouse position
// every few pixels as a hand would give them.
void Stroke(HWND pad, double x1, double y1, double x2, double y2) {
  RECT rc;
  GetClientRect(pad, &rc);
  const int ax = int(rc.right * x1), ay = int(rc.bottom * y1);
  const int bx = int(rc.right * x2), by = int(rc.bottom * y2);
  MoveTo(pad, ax, ay);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Pump(30);
  const int steps = 30;
  for (int i = 1; i <= steps; ++i) MoveTo(pad, ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps);
  Mouse(MOUSEEVENTF_LEFTUP);
  Pump(60);
}

void Click(HWND w, int x, int y) {
  MoveTo(w, x, y);
  Pump(50);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Pump(60);
  Mouse(MOUSEEVENTF_LEFTUP);
  Pump(300);
}

std::wstring Text(HWND edit) {
  wchar_t text[256] = {};
  GetWindowTextW(edit, text, 256);
  return text;
}

int Run() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"OvraHandwritingE2E";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, wc.lpszClassName, L"OVRA13 handwriting", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             40, 40, 420, 160, nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 8, 8, 390, 100, top,
                              nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(top);
  SetFocus(edit);
  HIMC himc = ImmGetContext(edit);
  ImmSetOpenStatus(himc, TRUE);
  Pump(500);
  const HWND foreground = GetForegroundWindow(), focus = GetFocus();

  ImmEscapeW(GetKeyboardLayout(0), himc, ovra::IMEESC_EXECFUNCTION,
             reinterpret_cast<void*>(static_cast<uintptr_t>(ovra::KF_HANDWRITING)));
  HWND palette = nullptr;
  PumpUntil([&] { return (palette = FindTop(L"OVRATegakiPalette")) != nullptr; }, 8000);
  Check(palette != nullptr, "the module opens the handwriting palette for the edit control");
  if (!palette) return g_failures;
  Check(GetForegroundWindow() == foreground && GetFocus() == focus,
        "the palette opens without taking the focus");
  HWND engine = nullptr;
  PumpUntil([&] { return (engine = FindWindowW(L"TegakiEngine", nullptr)) != nullptr; }, 8000);
  Check(engine != nullptr, "the library has started the recogniser");
  HWND pad = FindChild(palette, L"OvraTegakiControl");
  Check(pad != nullptr, "the palette has its writing pad");
  if (!pad) return g_failures;

  // 十: the long horizontal stroke a little above the middle, then the vertical one through it.
  Stroke(pad, 0.12, 0.40, 0.88, 0.40);
  Stroke(pad, 0.50, 0.08, 0.50, 0.94);
  HWND bar = nullptr;
  // The automatic recognition waits its delay after the last stroke.
  Pump(2500);
  bar = FindChild(palette, L"OVRA_HwListBar");
  Check(bar != nullptr, "the palette has its candidate bar");
  ovra::e2e::Shot(g_shots, L"hw_e2e_ink", palette);
  if (!bar) return g_failures;
  // The first candidate's cell starts at the bar's top-left corner and holds a whole glyph.
  Click(bar, 10, 12);
  PumpUntil([&] { return !Text(edit).empty(); }, 3000);
  wchar_t typed[64] = {};
  ImmGetCompositionStringW(himc, GCS_COMPSTR, typed, sizeof(typed) - sizeof(wchar_t));
  const std::wstring t = Text(edit);
  Check(t == L"十" || std::wstring(typed) == L"十", "clicking the first candidate enters 十",
        t + L" / composition " + typed);
  Check(GetForegroundWindow() == foreground && GetFocus() == focus,
        "drawing and choosing leave the focus and the active window alone");
  ovra::e2e::Shot(g_shots, L"hw_e2e_entered", top);
  ovra::e2e::Shot(g_shots, L"hw_e2e_after_click", palette);

  ImmEscapeW(GetKeyboardLayout(0), himc, ovra::IMEESC_EXECFUNCTION,
             reinterpret_cast<void*>(static_cast<uintptr_t>(ovra::KF_HANDWRITING)));
  PumpUntil([] { return FindTop(L"OVRATegakiPalette") == nullptr; }, 3000);
  Check(FindTop(L"OVRATegakiPalette") == nullptr, "the key function closes the palette again");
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
