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

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 passes to the W functions as it is");

Err ErrFromWin32(DWORD error);
inline Err LastErr() { return ErrFromWin32(::GetLastError()); }

inline std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
inline std::u16string FromWide(const wchar_t* s, size_t n) { return std::u16string(s, s + n); }
inline std::u16string FromWide(const std::wstring& s) { return FromWide(s.data(), s.size()); }

// A string handed to the system as a zero-terminated name: a NUL inside would silently cut it
// to another name.
inline bool HasNul(const std::u16string& s) { return s.find(u'\0') != std::u16string::npos; }

}  // namespace platform::win32
