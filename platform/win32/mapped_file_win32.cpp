#include <windows.h>

#include <cstdint>

#include "platform/mapped_file.h"
#include "platform/win32/win32_util.h"

namespace platform {

Err MappedFile::Open(const std::u16string& path) {
  Close();
  const HANDLE file = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return win32::LastErr();
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size)) {
    const Err e = win32::LastErr();
    ::CloseHandle(file);
    return e;
  }
  if (static_cast<uint64_t>(size.QuadPart) > SIZE_MAX) {
    ::CloseHandle(file);
    return Err::kNoMemory;
  }
  if (size.QuadPart > 0) {
    const HANDLE section = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section == nullptr) {
      const Err e = win32::LastErr();
      ::CloseHandle(file);
      return e;
    }
    // The view keeps the section alive by itself.
    const void* view = ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0);
    const Err e = view == nullptr ? win32::LastErr() : Err::kOk;
    ::CloseHandle(section);
    if (view == nullptr) {
      ::CloseHandle(file);
      return e;
    }
    data_ = view;
    size_ = static_cast<size_t>(size.QuadPart);
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return Err::kOk;
}

void MappedFile::Close() {
  if (data_ != nullptr) ::UnmapViewOfFile(data_);
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  data_ = nullptr;
  size_ = 0;
  handle_ = -1;
}

}  // namespace platform
