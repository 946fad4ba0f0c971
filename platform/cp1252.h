// Code page 1252 (Windows Latin-1) <-> UTF-16, as the system's conversions do it: bytes
// 0x80-0x9F hold the typographic characters of the Windows variant (the five undefined ones
// pass through as C1 controls), everything else is ISO 8859-1. Encoding: characters without a
// 1252 form become '?' and are reported through *lossy; there is no best fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::cp1252 {

char16_t DecodeByte(uint8_t b);
// The byte of a UTF-16 unit, or -1 when it has none.
int EncodeChar(char16_t c);

std::u16string ToUtf16(std::string_view bytes);
std::string FromUtf16(std::u16string_view text, bool* lossy = nullptr);

}  // namespace platform::cp1252
