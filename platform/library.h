// Loading a shared library by name and resolving entries by name or ordinal.
//
// Windows: LoadLibraryW / GetProcAddress; a name with a folder loads with the altered search
// path, so the library's own folder is searched first for the libraries it imports. POSIX: the name's extension is replaced by ".so" and
// the file is looked for in $OVRA_LIBRARY_PATH, then beside the executable, then by dlopen's
// own search; an ordinal n resolves the symbol "ovra_ordinal_<n>", which our libraries export
// beside their named entries so that callers by ordinal work in both builds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"

namespace platform {

class Library {
 public:
  Library() = default;
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  Err Load(const std::u16string& name);
  void Free();
  bool IsLoaded() const { return handle_ != nullptr; }
  void* Resolve(const char* name) const;
  void* Resolve(uint16_t ordinal) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
