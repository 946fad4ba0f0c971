/*
 * Answers the program's Windows-style questions about time, user, paths, ids and settings from
 * Linux and POSIX calls, or from fixed values where the host has no counterpart. The functions
 * stand mostly alone; the last error is kept per thread and the error mode per process. Failed
 * text lookups come back as empty strings, which callers such as WindowsFolder and
 * GetWorkstationUser test for.
 */
#include "platform/system.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/file.h"
#include "platform/posix/posix_util.h"
#include "platform/utf.h"

namespace platform {

namespace {
// Changes only through SetLastErrorValue; a failing system call sets errno, not this.
thread_local uint32_t t_last_error = 0;
// There are no critical-error boxes here; the mode is only remembered so that callers that
// save and restore it see their own value back.
std::atomic<uint32_t> g_error_mode{0};
}  // namespace

uint32_t GetLastErrorValue() { return t_last_error; }
void SetLastErrorValue(uint32_t value) { t_last_error = value; }

uint32_t SetCriticalErrorMode(uint32_t mode) { return g_error_mode.exchange(mode); }

uint32_t TickCount() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days. Unsigned
  // subtraction still gives the right interval across the wrap: 5 - 4294967290 is 11.
  return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
  struct timespec left;
  left.tv_sec = static_cast<time_t>(ms / 1000);
  left.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // A signal ends nanosleep early and leaves the unslept time in left, so the loop resumes with
  // the remainder, not the full wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

uint64_t NowFileTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t seconds = static_cast<int64_t>(ts.tv_sec) + 11644473600LL;
  if (seconds < 0) return 0;
  // Counts in 100 ns units: a clock reading of 0 s and 250 ns gives 116444736000000002.
  return static_cast<uint64_t>(seconds) * 10000000u + static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

LocalTime GetLocalTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm = {};
  const time_t t = ts.tv_sec;
  localtime_r(&t, &tm);
  LocalTime out;
  out.year = static_cast<uint16_t>(tm.tm_year + 1900);
  out.month = static_cast<uint16_t>(tm.tm_mon + 1);
  out.day = static_cast<uint16_t>(tm.tm_mday);
  out.day_of_week = static_cast<uint16_t>(tm.tm_wday);
  out.hour = static_cast<uint16_t>(tm.tm_hour);
  out.minute = static_cast<uint16_t>(tm.tm_min);
  out.second = static_cast<uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // no leap second
  out.millisecond = static_cast<uint16_t>(ts.tv_nsec / 1000000L);
  return out;
}

std::u16string GetEnv(const std::u16string& name) {
  // An embedded null would cut the name short in getenv and look up a different variable.
  if (name.empty() || name.find(u'\0') != std::u16string::npos) return std::u16string();
  const char* value = getenv(Utf16ToUtf8(name).c_str());
  return value != nullptr ? Utf8ToUtf16(value) : std::u16string();
}

std::u16string UserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 for no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384u);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return Utf8ToUtf16(found->pw_name);
  }
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* value = getenv(var);
    if (value != nullptr && value[0] != '\0') return Utf8ToUtf16(value);
  }
  return std::u16string();
}

std::u16string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::u16string();
    // readlink truncates silently and adds no terminator, so a completely filled buffer may hold a
    // cut path. 256 bytes read into 256 means another try with 512; the search gives up once 1 MiB
    // is filled.
    if (static_cast<size_t>(n) < buffer.size()) {
      return Utf8ToUtf16(std::string(buffer.data(), static_cast<size_t>(n)));
    }
    if (buffer.size() >= (1u << 20)) return std::u16string();
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string ExecutableFolder() { return DirName(ExecutablePath()); }

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

// The kernel's id is never 0, which lets NamedMutex use owner 0 for "nobody".
uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

// The answer is fixed at 6.1 whatever the host runs.
bool GetOsVersion(OsVersion* version) {
  version->major = 6;
  version->minor = 1;
  version->nt_family = true;
  return true;
}

bool GetWorkstationUser(std::u16string* user, std::u16string* domain) {
  *user = UserName();
  domain->clear();
  return !user->empty();
}

int GetKeyboardTypeValue(int which) {
  const std::u16string set = GetEnv(which == 0 ? u"OVRA_KEYBOARD_TYPE" : u"OVRA_KEYBOARD_SUBTYPE");
  // atoi gives 0 for text without a leading number, and that 0 still replaces the default.
  if (!set.empty()) return atoi(Utf16ToUtf8(set).c_str());
  if (which == 0) return 7;
  return which == 1 ? 2 : 12;  // a 106/109-key keyboard has 12 function keys
}

uint32_t GetSystemColor(int index) {
  // The classic Windows scheme (COLOR_SCROLLBAR .. COLOR_GRADIENTINACTIVECAPTION).
  static const uint32_t kClassic[] = {
      0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
      0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
      0xE1FFFF, 0x000000, 0x800000, 0xF0CAA6, 0xC0C0C0,
  };
  // Valid indexes are 0 to 28. The 0 returned for others is also a real entry, black, so it does
  // not by itself signal an error.
  if (index < 0 || index >= static_cast<int>(sizeof kClassic / sizeof kClassic[0])) return 0;
  return kClassic[index];
}

std::u16string WindowsFolder() {
  const std::u16string set = GetEnv(u"OVRA_WINDOWS_DIR");
  if (!set.empty()) return set;
  const std::u16string config = posix::ConfigFolder();
  // An empty config folder is passed on as empty, so that no relative "windows" path arises.
  return config.empty() ? std::u16string() : JoinPath(config, u"windows");
}

}  // namespace platform
