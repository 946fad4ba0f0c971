// What the file and the disk wrappers share: UTF-16 names as the W functions take them, and the
// 1 / 0 result that keeps the system's reason in the library's last-error value on failure.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/misc/win32/misc_frame.h"

namespace ovra::misc::win32 {

inline LPCWSTR W(const char16_t* s) { return reinterpret_cast<LPCWSTR>(s); }
inline LPWSTR W(char16_t* s) { return reinterpret_cast<LPWSTR>(s); }

inline int32_t Bool(BOOL ok) {
  if (!ok) RecordLastError();
  return ok ? 1 : 0;
}

}  // namespace ovra::misc::win32
