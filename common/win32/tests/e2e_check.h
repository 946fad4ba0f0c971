// What the end-to-end programs (each run in a Wine prefix with the module installed) share: one
// report line per check ("ok" or "FAIL") with a count of failures for the exit code, the
// application's message loop and the keyboard as the user types on it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace ovra::e2e {

inline int g_failures = 0;

inline std::string Utf8(const std::wstring& s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), &out[0], n, nullptr, nullptr);
  return out;
}

inline void Check(bool ok, const char* what, const std::string& detail = std::string()) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

inline void Check(bool ok, const char* what, const std::wstring& detail) {
  Check(ok, what, Utf8(detail));
}

// Runs the application's loop for a while: TranslateMessage hands keys to the input method. A
// program whose controls take keys before that passes its pre-translation.
inline void Pump(DWORD ms, bool (*preTranslate)(MSG*) = nullptr) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (preTranslate != nullptr && preTranslate(&m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    const DWORD now = GetTickCount();
    if (int(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

// Dispatches the application's messages until none is waiting.
inline void Drain(bool (*preTranslate)(MSG*) = nullptr) { Pump(0, preTranslate); }

// Pumps until done() holds or the time is up; true when it holds.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms, bool (*preTranslate)(MSG*) = nullptr) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    Drain(preTranslate);
    if (done()) return true;
    if (int(end - GetTickCount()) <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Waits, without running this thread's loop, until done() holds (what another thread or
// process does); false when the time is up.
template <typename Done>
bool WaitFor(Done done, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (!done()) {
    if (int(end - GetTickCount()) <= 0) return false;
    Sleep(5);
  }
  return true;
}

// A message sent to a window of another thread comes back once that thread is at its messages
// again: everything it was doing when the message came is done.
inline void SyncWith(HWND w, DWORD ms = 10000) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &r);
}

// The window is the foreground one and its thread gave `focus` the keyboard: the keys sent now
// are that control's.
inline bool Activated(HWND top, HWND focus) {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  return GetForegroundWindow() == top &&
         GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &gui) && gui.hwndFocus == focus;
}

inline BOOL CALLBACK FindUnpaintedChild(HWND child, LPARAM lp) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(lp) = true;
    return FALSE;
  }
  return TRUE;
}

// Whether a window or one of its shown children still has something to paint.
inline bool Unpainted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return true;
  bool found = false;
  EnumChildWindows(window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

inline BOOL CALLBACK FindUnpaintedWindow(HWND w, LPARAM lp) {
  if (IsWindowVisible(w) && Unpainted(w)) *reinterpret_cast<bool*>(lp) = true;
  return TRUE;
}

// Pumps until `window` (of any thread) and every shown window of this thread (the input
// method's windows among them) have painted what they had to, with nothing left to dispatch;
// false when something was still unpainted after `ms`.
inline bool WaitPainted(HWND window, DWORD ms = 5000, bool (*preTranslate)(MSG*) = nullptr) {
  const bool painted = PumpUntil(
      [&] {
        bool unpainted = window != nullptr && Unpainted(window);
        EnumThreadWindows(GetCurrentThreadId(), FindUnpaintedWindow, reinterpret_cast<LPARAM>(&unpainted));
        MSG m;
        return !unpainted && !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
      },
      ms, preTranslate);
  GdiFlush();
  return painted;
}

// One key pressed and released through the system's input queue.
inline void SendKey(WORD vk) {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = vk;
    in[i].ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in[i].ki.dwFlags = i == 1 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(2, in, sizeof(INPUT));
}

// The key releases this thread's loop has taken from its queue.
inline int g_keyUpsTaken = 0;
inline LRESULT CALLBACK CountKeyUps(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && wp == PM_REMOVE && (m->message == WM_KEYUP || m->message == WM_SYSKEYUP)) {
    ++g_keyUpsTaken;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// One key pressed and released, and the application's loop run until it has taken the release
// and dispatched everything the key brought about (what the input method posts included).
// False when the release did not come within `ms`.
inline bool PressKey(WORD vk, bool (*preTranslate)(MSG*) = nullptr, DWORD ms = 5000) {
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountKeyUps, nullptr, GetCurrentThreadId());
  const int before = g_keyUpsTaken;
  SendKey(vk);
  const bool taken = PumpUntil([&] { return g_keyUpsTaken > before; }, ms, preTranslate);
  UnhookWindowsHookEx(hook);
  Drain(preTranslate);
  return taken;
}

// The picture of a window, taken from the screen by scripts/ime-e2e.sh: NAME.ready in the
// folder holds the rectangle, the script answers with NAME.done. Nothing without a folder.
inline void Shot(const std::wstring& folder, const wchar_t* name, HWND window) {
  if (folder.empty()) return;
  WaitPainted(window);
  RECT r{};
  GetWindowRect(window, &r);
  const std::wstring ready = folder + L"\\" + name + L".ready";
  const std::wstring done = folder + L"\\" + name + L".done";
  DeleteFileW(done.c_str());
  if (FILE* f = _wfopen((ready + L".tmp").c_str(), L"w")) {
    std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fclose(f);
    MoveFileW((ready + L".tmp").c_str(), ready.c_str());
  }
  PumpUntil([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
  DeleteFileW(done.c_str());
}

}  // namespace ovra::e2e
