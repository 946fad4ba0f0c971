// UTF-16 strings of the portable code as the W functions take them, and back.
#pragma once

#include <string>

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 passes to the W functions as it is");

inline std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
inline std::u16string FromWide(const wchar_t* s, size_t n) { return std::u16string(s, s + n); }
inline std::u16string FromWide(const std::wstring& s) { return FromWide(s.data(), s.size()); }

}  // namespace platform::win32
