#include "platform/win32/win32_util.h"

#include <vector>

#include "platform/file.h"
#include "platform/system.h"

namespace platform {

uint32_t GetLastErrorValue() { return ::GetLastError(); }
void SetLastErrorValue(uint32_t value) { ::SetLastError(value); }

uint32_t SetCriticalErrorMode(uint32_t mode) {
  const UINT previous = ::SetErrorMode(mode & kFailCriticalErrors ? SEM_FAILCRITICALERRORS : 0);
  return previous & SEM_FAILCRITICALERRORS ? kFailCriticalErrors : 0;
}

uint32_t TickCount() { return ::GetTickCount(); }

void SleepMs(uint32_t ms) { ::Sleep(ms); }

uint64_t NowFileTime() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

LocalTime GetLocalTime() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  LocalTime out;
  out.year = st.wYear;
  out.month = st.wMonth;
  out.day = st.wDay;
  out.day_of_week = st.wDayOfWeek;
  out.hour = st.wHour;
  out.minute = st.wMinute;
  out.second = st.wSecond;
  out.millisecond = st.wMilliseconds;
  return out;
}

std::u16string GetEnv(const std::u16string& name) {
  if (name.empty() || win32::HasNul(name)) return std::u16string();
  const std::wstring w = win32::Wide(name);
  std::vector<wchar_t> buffer(256);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n =
        ::GetEnvironmentVariableW(w.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::u16string();
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    buffer.resize(n + 1);  // n is the size needed, terminator included
  }
  return std::u16string();
}

std::u16string UserName() {
  wchar_t buffer[257];  // UNLEN + 1
  DWORD n = 257;
  if (!::GetUserNameW(buffer, &n) || n == 0) return std::u16string();
  return win32::FromWide(buffer, n - 1);  // n counts the terminator
}

std::u16string ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::u16string();
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    if (buffer.size() >= 32768) return std::u16string();
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string ExecutableFolder() { return DirName(ExecutablePath()); }

uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }

uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }

bool GetOsVersion(OsVersion* version) {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  const BOOL ok = ::GetVersionExW(&info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  if (!ok) return false;
  version->major = info.dwMajorVersion;
  version->minor = info.dwMinorVersion;
  version->nt_family = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  return true;
}

namespace {

// WKSTA_USER_INFO_1 of netapi32, declared here so that nothing links the library.
struct WkstaUserInfo1 {
  wchar_t* username;
  wchar_t* logon_domain;
  wchar_t* oth_domains;
  wchar_t* logon_server;
};
using NetWkstaUserGetInfoFn = DWORD(WINAPI*)(wchar_t*, DWORD, BYTE**);
using NetApiBufferFreeFn = DWORD(WINAPI*)(void*);

}  // namespace

bool GetWorkstationUser(std::u16string* user, std::u16string* domain) {
  user->clear();
  domain->clear();
  if (HMODULE lib = ::LoadLibraryW(L"netapi32.dll")) {
    auto get_info = reinterpret_cast<NetWkstaUserGetInfoFn>(
        reinterpret_cast<void*>(::GetProcAddress(lib, "NetWkstaUserGetInfo")));
    auto free_buffer = reinterpret_cast<NetApiBufferFreeFn>(
        reinterpret_cast<void*>(::GetProcAddress(lib, "NetApiBufferFree")));
    bool done = false;
    if (get_info != nullptr && free_buffer != nullptr) {
      BYTE* buffer = nullptr;
      if (get_info(nullptr, 1, &buffer) == 0 && buffer != nullptr) {
        const auto* info = reinterpret_cast<const WkstaUserInfo1*>(buffer);
        if (info->username != nullptr) *user = win32::FromWide(std::wstring(info->username));
        if (info->logon_domain != nullptr) {
          *domain = win32::FromWide(std::wstring(info->logon_domain));
        }
        free_buffer(buffer);
        done = !user->empty();
      }
    }
    ::FreeLibrary(lib);
    if (done) return true;
  }
  domain->clear();
  *user = UserName();
  return !user->empty();
}

int GetKeyboardTypeValue(int which) { return ::GetKeyboardType(which); }

uint32_t GetSystemColor(int index) { return ::GetSysColor(index); }

std::u16string WindowsFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const UINT n = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return std::u16string();
  std::u16string out = win32::FromWide(buffer, n);
  while (out.size() > 3 && (out.back() == u'\\' || out.back() == u'/')) out.pop_back();
  return out;
}

}  // namespace platform
