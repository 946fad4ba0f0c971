// One test of surrogates for the cp932 encoder and the object names, which take a pair alike.
#pragma once

namespace platform {

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace platform
