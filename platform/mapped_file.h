// A whole file mapped read-only: every process that maps the same file shares its pages, and the
// data stays valid until the object is closed or destroyed. The view starts on a page boundary,
// so any alignment the file's own layout keeps holds in memory.
//
// On Windows writers are shut out while the file is mapped. POSIX does not stop them, so a file
// that may be mapped is replaced (written under another name and renamed over), never rewritten
// in place. An empty file maps to no data.
#pragma once

#include <cstddef>
#include <string>

#include "platform/error.h"

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  Err Open(const std::u16string& path);
  void Close();

  const void* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const void* data_ = nullptr;
  size_t size_ = 0;
  intptr_t handle_ = -1;  // the open file (POSIX descriptor or Windows handle), kept while mapped
};

}  // namespace platform
