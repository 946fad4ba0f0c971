// Process and thread level services: last-error value, critical-error mode, clocks, sleeping,
// environment, user name and the executable's own path.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The calling thread's last-error value (GetLastError/SetLastError on Windows, a thread-local
// value elsewhere). The dictionary engine reports its errors through it.
uint32_t GetLastErrorValue();
void SetLastErrorValue(uint32_t value);

// Critical-error boxes mode (SetErrorMode on Windows, remembered but without effect elsewhere).
// Returns the previous mode.
constexpr uint32_t kFailCriticalErrors = 0x0001;
uint32_t SetCriticalErrorMode(uint32_t mode);

// Brackets a block with critical-error boxes switched off and restores the previous mode.
class ScopedNoCriticalErrors {
 public:
  ScopedNoCriticalErrors() : previous_(SetCriticalErrorMode(kFailCriticalErrors)) {}
  ~ScopedNoCriticalErrors() { SetCriticalErrorMode(previous_); }
  ScopedNoCriticalErrors(const ScopedNoCriticalErrors&) = delete;
  ScopedNoCriticalErrors& operator=(const ScopedNoCriticalErrors&) = delete;

 private:
  uint32_t previous_;
};

// Milliseconds since an arbitrary start, wrapping like GetTickCount.
uint32_t TickCount();
void SleepMs(uint32_t ms);

// Wall clock as a Windows FILETIME value (100 ns units since 1601-01-01 UTC).
uint64_t NowFileTime();

struct LocalTime {
  uint16_t year, month, day, day_of_week, hour, minute, second, millisecond;
};
LocalTime GetLocalTime();

// Environment variable, empty when unset.
std::u16string GetEnv(const std::u16string& name);

// Name of the logged-on user (used for per-user variants of shared object names).
std::u16string UserName();

// Full path of the running executable, and its folder (no trailing separator).
std::u16string ExecutablePath();
std::u16string ExecutableFolder();

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();

}  // namespace platform
