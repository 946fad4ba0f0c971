#include <windows.h>

#include "platform/system.h"

namespace platform {

uint32_t GetLastErrorValue() { return ::GetLastError(); }
void SetLastErrorValue(uint32_t value) { ::SetLastError(value); }

uint32_t SetCriticalErrorMode(uint32_t mode) {
  return ::SetErrorMode(mode & kFailCriticalErrors ? SEM_FAILCRITICALERRORS : 0);
}

}  // namespace platform
