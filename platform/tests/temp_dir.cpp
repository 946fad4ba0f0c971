#include "platform/tests/temp_dir.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"

namespace platform_test {

namespace {

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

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

}  // namespace platform_test
