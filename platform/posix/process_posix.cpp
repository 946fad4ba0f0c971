#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/posix/posix_util.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/utf.h"

extern char** environ;

namespace platform {

namespace {

uint32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));  // as shells say
  return 0xFFFFFFFFu;
}

}  // namespace

Process::~Process() {
  // A child cannot be let go of as a Windows handle can; reap it if it has ended already so
  // that it does not linger as a zombie.
  if (pid_ > 0 && !reaped_) waitpid(pid_, &status_, WNOHANG);
}

Err Process::Start(const std::u16string& exe, const std::vector<std::u16string>& args) {
  if (pid_ > 0 && !reaped_) return Err::kInvalidArgument;
  std::string path;
  if (exe.empty() || !posix::NativePath(exe, &path)) return Err::kInvalidArgument;
  // Arguments go to the child as they are, never through a shell.
  std::vector<std::string> strings;
  strings.push_back(path);
  for (const std::u16string& a : args) {
    if (a.find(u'\0') != std::u16string::npos) return Err::kInvalidArgument;
    strings.push_back(Utf16ToUtf8(a));
  }
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  // Some C libraries and emulators (qemu's user mode) report a program that cannot be run only
  // through the child's exit status; ask first, so that a missing program is an error here.
  if (access(path.c_str(), X_OK) != 0) {
    const int e = errno;
    return e == ENOENT || e == ENOTDIR ? posix::NotFoundError(path) : posix::ErrFromErrno(e);
  }
  pid_t pid = -1;
  const int r = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (r != 0) return r == ENOENT ? posix::NotFoundError(path) : posix::ErrFromErrno(r);
  pid_ = pid;
  reaped_ = false;
  status_ = 0;
  return Err::kOk;
}

Err Process::Wait(uint32_t timeout_ms, uint32_t* exit_code) {
  if (pid_ <= 0) return Err::kInvalidHandle;
  if (!reaped_) {
    if (timeout_ms == 0xFFFFFFFFu) {
      pid_t r;
      do {
        r = waitpid(pid_, &status_, 0);
      } while (r < 0 && errno == EINTR);
      if (r < 0) return posix::ErrFromErrno(errno);
      reaped_ = true;
    } else {
      // waitpid has no timeout: poll, with sleeps growing up to a short step.
      using Clock = std::chrono::steady_clock;
      const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
      uint32_t step_ms = 1;
      for (;;) {
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
          reaped_ = true;
          break;
        }
        if (r < 0 && errno != EINTR) return posix::ErrFromErrno(errno);
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return Err::kTimeout;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        const uint32_t left_ms = static_cast<uint32_t>(left.count()) + 1;
        SleepMs(step_ms < left_ms ? step_ms : left_ms);
        if (step_ms < 16) step_ms *= 2;
      }
    }
  }
  if (exit_code != nullptr) *exit_code = ExitCodeOf(status_);
  return Err::kOk;
}

void Process::Kill() {
  if (pid_ > 0 && !reaped_) kill(pid_, SIGKILL);
}

bool Process::IsRunning() const {
  if (pid_ <= 0 || reaped_) return false;
  // A zero-signal probe is true for a zombie as well; only waitpid knows it has ended, and
  // that would reap it here, so ask without reaping.
  siginfo_t info = {};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

}  // namespace platform
