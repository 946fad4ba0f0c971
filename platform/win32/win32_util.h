// Helpers shared by the Win32 backend files.
#pragma once

#include <windows.h>

// <windows.h> turns these into macros for their A/W forms, which would rename the platform
// functions of the same names in every file that sees both headers.
#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef RegDeleteKey
#undef RegDeleteValue
#undef RemoveDirectory

#include <string>

#include "platform/error.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

Err ErrFromWin32(DWORD error);
inline Err LastErr() { return ErrFromWin32(::GetLastError()); }


// A string handed to the system as a zero-terminated name: a NUL inside would silently cut it
// to another name.
inline bool HasNul(const std::u16string& s) { return s.find(u'\0') != std::u16string::npos; }

}  // namespace platform::win32
