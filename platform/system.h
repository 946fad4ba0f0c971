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

// The system's version as GetVersionEx reports it. The POSIX backend answers as the NT family
// version 6.1, the oldest system the Windows build targets.
struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  bool nt_family = false;
};
bool GetOsVersion(OsVersion* version);

// Workstation user and logon domain (NetWkstaUserGetInfo level 1 where the system has it, else
// the user name with an empty domain). False when no user name is known.
bool GetWorkstationUser(std::u16string* user, std::u16string* domain);

// GetKeyboardType(which): 0 type, 1 sub-type. The POSIX backend answers a Japanese 106/109-key
// keyboard (type 7, sub-type 2), or the values of $OVRA_KEYBOARD_TYPE / $OVRA_KEYBOARD_SUBTYPE.
int GetKeyboardTypeValue(int which);

// GetSysColor: a COLORREF (0x00BBGGRR) of a system colour index. The POSIX backend answers the
// classic Windows scheme.
uint32_t GetSystemColor(int index);

// The Windows folder (GetWindowsDirectory), no trailing separator. The POSIX backend uses
// $OVRA_WINDOWS_DIR, else a "windows" folder in the config folder of the registry store.
std::u16string WindowsFolder();

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();

}  // namespace platform
