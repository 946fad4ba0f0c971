#include "platform/system.h"

namespace platform {

namespace {
thread_local uint32_t t_last_error = 0;
uint32_t g_error_mode = 0;
}  // namespace

uint32_t GetLastErrorValue() { return t_last_error; }
void SetLastErrorValue(uint32_t value) { t_last_error = value; }

uint32_t SetCriticalErrorMode(uint32_t mode) {
  uint32_t previous = g_error_mode;
  g_error_mode = mode;
  return previous;
}

}  // namespace platform
