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

}  // namespace platform
