// The temporary folder of the tests of every folder (platform, dictionary engine, conversion
// engine, dictionary builder): one fresh folder per object, removed with everything in it.
#pragma once

#include <string>

namespace platform_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::u16string& Path() const { return path_; }
  std::u16string File(const std::u16string& name) const;
  std::u16string File(const char* ascii) const;

 private:
  std::u16string path_;
};

// stem + process id + a counter: object and key names no other test or run shares.
std::u16string UniqueName(const std::u16string& stem);

std::u16string Ascii(const std::string& s);
std::string Narrow(const std::u16string& s);  // ASCII only

// Removes a folder with everything below it; what cannot be removed stays.
void RemoveTree(const std::u16string& path);

// Sends POSIX runtime objects, the file-backed registry and the Windows folder to a private
// folder of this run (children inherit it through the environment), and removes it at the
// end. The Windows build keeps the system's (tests isolate their registry keys themselves).
void PrepareEnvironment();
void CleanupEnvironment();

}  // namespace platform_test
