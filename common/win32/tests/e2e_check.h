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

// Pumps until done() holds or the time is up; true when it holds.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (!done()) {
    if (int(end - GetTickCount()) <= 0) return false;
    Pump(10);
  }
  return true;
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

// The picture of a window, taken from the screen by scripts/ime-e2e.sh: NAME.ready in the
// folder holds the rectangle, the script answers with NAME.done. Nothing without a folder.
inline void Shot(const std::wstring& folder, const wchar_t* name, HWND window) {
  if (folder.empty()) return;
  Pump(400);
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
