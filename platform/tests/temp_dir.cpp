/*
 * Gives tests private folders and unique names, and clears the folders away again. Both rest on
 * the process id plus a counter: the id separates processes running at the same time, the counter
 * separates uses within one process. PrepareEnvironment has to run before the tests, as it points
 * the environment variables at the folder of this run, and CleanupEnvironment removes that folder
 * afterwards.
 */
#include "platform/tests/temp_dir.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"

#ifndef _WIN32
#include <stdlib.h>
#endif

namespace platform_test {

namespace {

// Copies unit by unit without decoding, so it is right for ASCII only.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::atomic<uint32_t> g_counter{0};

// Empty until PrepareEnvironment fills it, which lets CleanupEnvironment do nothing when there was
// no setup.
std::u16string g_run_folder;

#ifndef _WIN32
void SetEnvFolder(const char* name, const std::u16string& folder) {
  setenv(name, Narrow(folder).c_str(), 1);  // temp paths are ASCII
}
#endif

}  // namespace

TempDir::TempDir() {
  static std::atomic<uint32_t> counter{0};
  // The process id keeps test executables that run at the same time apart; a folder left by an
  // earlier process of the same id is cleared first.
  path_ = platform::JoinPath(platform::TempFolder(),
                             Widen("ovra_test_" + std::to_string(platform::CurrentProcessId()) +
                                   "_" + std::to_string(counter++)));
  RemoveTree(path_);
  platform::CreateDirectories(path_);
}

TempDir::~TempDir() { RemoveTree(path_); }

std::u16string TempDir::File(const std::u16string& name) const {
  return platform::JoinPath(path_, name);
}

std::u16string TempDir::File(const char* ascii) const { return File(Widen(ascii)); }

std::u16string Ascii(const std::string& s) { return Widen(s); }

// Each unit outside ASCII becomes one question mark, so two different names can come out the same.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// In process 1234 the first call with the stem "Mem." gives "Mem.1234-0". The counter is atomic,
// so calls from several threads still get different names.
std::u16string UniqueName(const std::u16string& stem) {
  return stem + Widen(std::to_string(platform::CurrentProcessId())) + u"-" +
         Widen(std::to_string(g_counter++));
}

// Works from the bottom up, because a folder must be empty before it can be removed. A path that
// cannot be listed skips the loop, so calling this for a missing folder is fine.
void RemoveTree(const std::u16string& path) {
  std::vector<std::u16string> names;
  if (platform::Ok(platform::ListDirectory(path, &names))) {
    for (const std::u16string& name : names) {
      const std::u16string child = platform::JoinPath(path, name);
      if (platform::DirectoryExists(child)) {
        RemoveTree(child);
      } else {
        platform::DeleteFile(child);
      }
    }
  }
  platform::RemoveDirectory(path);
}

void PrepareEnvironment() {
  g_run_folder = platform::JoinPath(
      platform::TempFolder(), Widen("ovra-test-run-" + std::to_string(platform::CurrentProcessId())));
  RemoveTree(g_run_folder);
  platform::CreateDirectories(g_run_folder);
#ifndef _WIN32
  SetEnvFolder("OVRA_RUNTIME_DIR", platform::JoinPath(g_run_folder, u"run"));
  SetEnvFolder("OVRA_CONFIG_HOME", platform::JoinPath(g_run_folder, u"config"));
  SetEnvFolder("OVRA_WINDOWS_DIR", platform::JoinPath(g_run_folder, u"windows"));
  // Only this folder is created here; the run and config folders are merely named.
  platform::CreateDirectories(platform::JoinPath(g_run_folder, u"windows"));
#endif
}

void CleanupEnvironment() {
  if (!g_run_folder.empty()) RemoveTree(g_run_folder);
}

}  // namespace platform_test
