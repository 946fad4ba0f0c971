// ovra13setup: installs the input method into this Windows (or Wine prefix) the way the system
// expects an input method: the module, the dictionary engine and the outside library OVRALIB
// (through which the settings dialogs reach the running module from any host) in the system
// folder, the install folder in the maker's SETUP key, a default settings file naming the
// dictionaries, and the module as the "Ime File" of the Japanese keyboard layout (or a layout of
// its own made with ImmInstallIME where the system has no Japanese layout). The libraries the
// module loads at run time (the text library, the palettes, the settings library) stay in the
// install folder: the module loads them from there by their full path, never by a bare name, so
// the folder registered must be a full path and hold them.
//
//   ovra13setup [install folder]    install (default: the folder of this program)
//   ovra13setup /u                  give the Japanese layout its previous input method back
//
// Exit status 0 when done, 1 on a failure (reported on standard error).
#include <windows.h>
#include <imm.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

const wchar_t kLayoutsKey[] = L"System\\CurrentControlSet\\Control\\Keyboard Layouts\\";
const wchar_t kSetupKey[] = L"Software\\Palindrova\\Common\\SETUP\\Folder";
const wchar_t kProductKey[] = L"Software\\Palindrova\\OVRA\\13.0";
const wchar_t kModule[] = L"OVRA13W.IME";

int Fail(const char* what, DWORD error) {
  std::fprintf(stderr, "ovra13setup: %s (error %lu)\n", what, static_cast<unsigned long>(error));
  return 1;
}

std::wstring ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/"));
}

std::wstring Join(const std::wstring& folder, const wchar_t* name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

LONG SetString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      DWORD((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
  return rc;
}

bool GetString(HKEY root, const wchar_t* key, const wchar_t* name, std::wstring* value) {
  wchar_t buffer[MAX_PATH] = {};
  DWORD size = sizeof buffer - sizeof(wchar_t);
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  const LONG rc = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                                   &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return false;
  *value = buffer;
  return true;
}

// The user's dictionary lives with the user's data, a copy of the empty one shipped in the
// install folder; the shipped file itself is never written.
bool PrepareUserDictionary(const std::wstring& folder, std::wstring* path) {
  wchar_t data[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, data))) {
    return false;
  }
  const std::wstring dir = Join(data, L"OVRA13");
  CreateDirectoryW(dir.c_str(), nullptr);
  *path = Join(dir, L"OVRA13U1.DIC");
  if (GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  return CopyFileW(Join(folder, L"OVRA13U1.DIC").c_str(), path->c_str(), TRUE) != FALSE;
}

// Sets an item of the settings file unless the file has one.
bool SetMissing(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                const std::wstring& value) {
  wchar_t current[MAX_PATH] = {};
  GetPrivateProfileStringW(section, key, L"", current, MAX_PATH, path.c_str());
  if (current[0] != 0) return true;
  return WritePrivateProfileStringW(section, key, value.c_str(), path.c_str()) != FALSE;
}

// The default settings file (Shift-JIS, as the module reads it) names the dictionaries of the
// first dictionary set. What an existing file holds is kept: only missing items are added.
bool WriteDefaultSettings(const std::wstring& folder) {
  wchar_t windows[MAX_PATH] = {};
  if (GetWindowsDirectoryW(windows, MAX_PATH) == 0) return false;
  const std::wstring path = Join(windows, L"ovra13w.ini");
  std::wstring userDic;
  if (!PrepareUserDictionary(folder, &userDic)) return false;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // A new file in the code page the module reads, even where the system's is another.
    const std::wstring text = L"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\nRevision=1.00\r\n";
    const int bytes = WideCharToMultiByte(932, 0, text.c_str(), int(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string sjis(size_t(bytes), '\0');
    WideCharToMultiByte(932, 0, text.c_str(), int(text.size()), &sjis[0], bytes, nullptr, nullptr);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, sjis.data(), DWORD(sjis.size()), &written, nullptr);
    if (!CloseHandle(f) || !ok || written != sjis.size()) return false;
  }
  return SetMissing(path, L"環境", L"IDCode", L"OVRA13") &&
         SetMissing(path, L"環境", L"Version", L"5.00") &&
         SetMissing(path, L"辞書・学習", L"基本辞書セットNo", L"1") &&
         SetMissing(path, L"辞書セット１", L"辞書セット名称", L"標準") &&
         SetMissing(path, L"辞書セット１", L"ユーザー辞書", userDic) &&
         SetMissing(path, L"辞書セット１", L"システム辞書", Join(folder, L"OVRA13S.DIC")) &&
         SetMissing(path, L"辞書セット１", L"学習", L"する");
}

// The registry key of the Japanese input-method layout the system starts with (E0xx0411), empty
// when the current layout is not one.
std::wstring JapaneseImeLayoutKey() {
  const uintptr_t hkl = reinterpret_cast<uintptr_t>(GetKeyboardLayout(0));
  if ((hkl & 0xFFFF) != 0x0411 || (hkl & 0xF0000000u) != 0xE0000000u) return std::wstring();
  wchar_t name[16];
  wsprintfW(name, L"%08lX", static_cast<unsigned long>(hkl & 0xFFFFFFFFu));
  return std::wstring(kLayoutsKey) + name;
}

// The libraries the module loads from the install folder; those it does without are optional
// (without the settings library the menu's properties item opens nothing, without the quick
// registration library its word registration).
void CheckRunTimeLibraries(const std::wstring& folder) {
  for (const wchar_t* name : {L"VXTEX.DLL", L"OVRA13SK.DLL", L"ovra13hw.dll", L"OVRA13PR.DLL",
                              L"OVRA13RG.DLL"}) {
    if (GetFileAttributesW(Join(folder, name).c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::printf("note: %ls is not in the install folder; the module works without it\n", name);
    }
  }
}

int Install(const std::wstring& requested) {
  // The module looks for its libraries in the folder registered here: a full path, never one
  // relative to whatever directory a host program runs in.
  wchar_t full[MAX_PATH] = {};
  const DWORD n = GetFullPathNameW(requested.c_str(), MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return Fail("the install folder is too long", GetLastError());
  std::wstring folder = full;
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  CheckRunTimeLibraries(folder);
  wchar_t system[MAX_PATH] = {};
  if (GetSystemDirectoryW(system, MAX_PATH) == 0) return Fail("no system folder", GetLastError());
  for (const wchar_t* name : {kModule, L"OVRA13DE.DLL", L"OVRALIB.DLL"}) {
    const std::wstring from = Join(folder, name);
    if (!CopyFileW(from.c_str(), Join(system, name).c_str(), FALSE)) {
      return Fail("copying the module into the system folder failed", GetLastError());
    }
  }
  LONG rc = SetString(HKEY_LOCAL_MACHINE, kSetupKey, L"OVRA13", folder);
  if (rc != ERROR_SUCCESS) return Fail("the install folder could not be registered", DWORD(rc));
  if (!WriteDefaultSettings(folder)) return Fail("the settings file could not be written", GetLastError());

  const std::wstring key = JapaneseImeLayoutKey();
  if (!key.empty()) {
    // The system's Japanese input-method layout gets this module; its previous one is
    // remembered for the removal.
    std::wstring ime;
    if (GetString(HKEY_LOCAL_MACHINE, key.c_str(), L"Ime File", &ime) &&
        lstrcmpiW(ime.c_str(), kModule) != 0) {
      SetString(HKEY_LOCAL_MACHINE, kProductKey, L"PreviousImeFile", ime);
    }
    std::wstring layoutFile;
    if (!GetString(HKEY_LOCAL_MACHINE, key.c_str(), L"Layout File", &layoutFile)) {
      SetString(HKEY_LOCAL_MACHINE, key.c_str(), L"Layout File", L"kbdjpn.dll");
    }
    rc = SetString(HKEY_LOCAL_MACHINE, key.c_str(), L"Ime File", kModule);
    if (rc != ERROR_SUCCESS) return Fail("the keyboard layout could not be changed", DWORD(rc));
    SetString(HKEY_LOCAL_MACHINE, key.c_str(), L"Layout Text", L"OVRA13 日本語入力");
    SetString(HKEY_LOCAL_MACHINE, kProductKey, L"Layout", key.substr(key.size() - 8));
    std::printf("OVRA13W.IME installed as the input method of layout %ls\n",
                key.substr(key.size() - 8).c_str());
    return 0;
  }
  HKL layout = ImmInstallIMEW(kModule, const_cast<wchar_t*>(L"OVRA13 日本語入力"));
  if (layout == nullptr) return Fail("ImmInstallIME refused the module", GetLastError());
  std::printf("OVRA13W.IME installed as layout %08lX\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(layout)));
  return 0;
}

int Uninstall() {
  std::wstring previous, layout;
  GetString(HKEY_LOCAL_MACHINE, kProductKey, L"PreviousImeFile", &previous);
  if (!GetString(HKEY_LOCAL_MACHINE, kProductKey, L"Layout", &layout)) return 0;
  const std::wstring key = kLayoutsKey + layout;
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
    if (previous.empty()) {
      RegDeleteValueW(k, L"Ime File");
    } else {
      RegSetValueExW(k, L"Ime File", 0, REG_SZ, reinterpret_cast<const BYTE*>(previous.c_str()),
                     DWORD((previous.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(k);
  }
  std::printf("OVRA13W.IME removed from the Japanese layout\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && (lstrcmpiW(argv[1], L"/u") == 0 || lstrcmpiW(argv[1], L"-u") == 0)) return Uninstall();
  return Install(argc > 1 ? argv[1] : ExeFolder());
}
