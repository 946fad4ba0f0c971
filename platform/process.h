// Starting and waiting for child processes (tests of cross-process sharing, companions).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"

namespace platform {

class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts exe with the arguments (quoted as needed on Windows).
  Err Start(const std::u16string& exe, const std::vector<std::u16string>& args);
  // Waits for the end; kTimeout when it has not ended in time. *exit_code may be null.
  Err Wait(uint32_t timeout_ms, uint32_t* exit_code);
  void Kill();
  bool IsRunning() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
#endif
};

}  // namespace platform
