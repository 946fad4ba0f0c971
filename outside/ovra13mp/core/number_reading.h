// Readings of numbers: a morpheme written only in digits (ASCII, full-width or 〇-九) and the
// kanji units 十百千万億兆 reads as the number it stands for (2005 → ニセンゴ, 二千五 → ニセンゴ,
// 三百 → サンビャク). Digit strings with a leading zero or too long for the units read digit by
// digit.
#pragma once

#include <string>
#include <string_view>

namespace ovra::mp {

// The katakana reading, or empty when the text is not a number.
std::u16string NumberReading(std::u16string_view text);

}  // namespace ovra::mp
