#include "platform/win32/win32_util.h"

#include "platform/library.h"

namespace platform {

Library::~Library() { Free(); }

Err Library::Load(const std::u16string& name) {
  if (handle_ != nullptr) return Err::kInvalidArgument;
  if (name.empty() || win32::HasNul(name)) return Err::kInvalidArgument;
  // A library named by its full path finds the libraries it needs beside itself first, as one
  // installed in a folder of its own must, whatever folder the host program runs from.
  const bool fullPath = name.find_first_of(u"\\/") != std::u16string::npos;
  const HMODULE h = fullPath ? ::LoadLibraryExW(win32::Wide(name).c_str(), nullptr,
                                                LOAD_WITH_ALTERED_SEARCH_PATH)
                             : ::LoadLibraryW(win32::Wide(name).c_str());
  if (h == nullptr) return win32::LastErr();
  handle_ = h;
  return Err::kOk;
}

void Library::Free() {
  if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

void* Library::Resolve(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void* Library::Resolve(uint16_t ordinal) const {
  if (handle_ == nullptr || ordinal == 0) return nullptr;
  return reinterpret_cast<void*>(
      ::GetProcAddress(static_cast<HMODULE>(handle_), MAKEINTRESOURCEA(ordinal)));
}

}  // namespace platform
