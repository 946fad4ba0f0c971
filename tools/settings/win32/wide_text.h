// The portable code's UTF-16 text as the W functions take it, without a copy.
#pragma once

#include <string>

namespace ovra::settings {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 passes to the W functions as it is");

inline const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline const wchar_t* W(const std::u16string& s) { return W(s.c_str()); }

}  // namespace ovra::settings
