/*
 * Finds the suite's install folder, starts its programs and looks up kanji readings through a
 * dictionary library loaded at run time. HwOpenKanjiDic fills g_kanji with the module and its
 * entry points, and HwKanjiInfo returns a non-empty lookup only while that state is open.
 * HwCloseKanjiDic must come last, since the lookup calls straight into the loaded module.
 */
#include "tools/handwriting/win32/palette/hw_kanji_info.h"

#include <windows.h>

#include <cstring>

#include "common/user_profile.h"
#include "outside/ovra13te/ovra13te.h"
#include "platform/cp932.h"
#include "platform/win32/wide.h"
#include "tools/handwriting/win32/palette/hw_frame.h"

namespace hw {

namespace {

using platform::win32::Wide;

using StartFn = int(__stdcall*)(const char*, int16_t*);
using EndFn = int(__stdcall*)(int16_t*);
using InfoFn = int(__stdcall*)(char16_t, KJINFO*, int16_t*);

// module can be set while open is false: a failed start keeps the library loaded, and the next
// HwOpenKanjiDic reuses it.
struct KanjiLib {
  HMODULE module = nullptr;
  EndFn end = nullptr;
  InfoFn info = nullptr;
  bool open = false;
};
KanjiLib g_kanji;

}  // namespace

std::u16string HwInstallFolder() {
  std::u16string folder;
  if (ovra::GetInstallFolder(u"OVRA13", &folder) <= 0) folder.clear();
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

bool HwStartProcess(const std::u16string& commandLine) {
  // Only the install folder's copy is started, and in that folder: the application's current
  // folder and the search path are never looked at.
  const std::u16string folder = HwInstallFolder();
  if (folder.empty()) return false;
  std::wstring line = Wide(folder + commandLine);
  // The first space ends the file name, so the name itself can't hold one. For "A.EXE /x" space is
  // 5, program is the folder plus A.EXE, and args is " /x" with its leading space. Quoting the
  // program keeps a folder with spaces in one piece.
  const size_t space = commandLine.find(u' ');
  const std::wstring program = Wide(folder + commandLine.substr(0, space));
  std::wstring args = space == std::u16string::npos ? L"" : Wide(commandLine.substr(space));
  std::wstring quoted = L"\"" + program + L"\"" + args;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  GetStartupInfoW(&si);
  PROCESS_INFORMATION pi{};
  std::wstring dir = Wide(folder);
  if (!CreateProcessW(program.c_str(), quoted.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP, nullptr, dir.c_str(), &si, &pi)) {
    return false;
  }
  WaitForInputIdle(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  (void)line;
  return true;
}

bool HwOpenKanjiDic() {
  if (g_kanji.open) return true;
  const std::u16string folder = HwInstallFolder();
  if (g_kanji.module == nullptr) {
    // Beside this library first (the install folder), never from the search path.
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(Hw().instance, self, MAX_PATH);
    std::wstring path(self, n);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"ovra13te.dll";
    g_kanji.module = LoadLibraryW(path.c_str());
    if (g_kanji.module == nullptr) return false;
  }
  auto start = reinterpret_cast<StartFn>(reinterpret_cast<void*>(GetProcAddress(g_kanji.module, "KanDicAccessStart")));
  g_kanji.end = reinterpret_cast<EndFn>(reinterpret_cast<void*>(GetProcAddress(g_kanji.module, "KanDicAccessEnd")));
  g_kanji.info = reinterpret_cast<InfoFn>(reinterpret_cast<void*>(GetProcAddress(g_kanji.module, "Get_KanjiInfoW")));
  if (!start || !g_kanji.end || !g_kanji.info) return false;
  // The library takes a narrow path, hence the CP932 conversion.
  const std::string path = platform::cp932::FromUtf16(folder + u"OVRA13.dkd");
  int16_t err = 0;
  if (start(path.c_str(), &err) == 0) {
    g_kanji.end(&err);
    return false;
  }
  g_kanji.open = true;
  return true;
}

// Ends the session before unloading, because end is code inside the module; the reset then drops
// pointers that FreeLibrary has made stale. The tests let it follow a failed open or none.
void HwCloseKanjiDic() {
  if (g_kanji.open && g_kanji.end) {
    int16_t err = 0;
    g_kanji.end(&err);
  }
  g_kanji.open = false;
  if (g_kanji.module) FreeLibrary(g_kanji.module);
  g_kanji = KanjiLib();
}

HwKanjiInfoFn HwKanjiInfo() {
  if (!g_kanji.open || g_kanji.info == nullptr) return {};
  // The lookup reads g_kanji when called, not when made, so a copy must not be used after
  // HwCloseKanjiDic. On failure on and kun are left as they were.
  return [](char16_t ch, std::string* on, std::string* kun) {
    KJINFO info{};
    int16_t err = 0;
    if (g_kanji.info(ch, &info, &err) == 0) return false;
    // strnlen bounds the read when a reading fills its array with no terminating zero.
    on->assign(info.OnYomi, strnlen(info.OnYomi, sizeof(info.OnYomi)));
    // The second list is read from +64, within the 96 bytes there.
    kun->assign(info.KunYomi, strnlen(info.KunYomi, sizeof(info.KunYomi)));
    return true;
  };
}

}  // namespace hw
