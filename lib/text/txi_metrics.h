// Measuring rules of the text library that need no device: which faces are set on a fixed em
// and the advances they get, and the overhang the library reports in the wide metrics of a
// Japanese font. The DLL reads the metrics and the face from the DC and leaves the arithmetic
// to these, so that the rules run in the native tests as they run under Windows.
#pragma once

#include <cstdint>

namespace ovra::text {

// Whether a face name (code page 932 bytes, as the DC reports it, up to 32 bytes) belongs to a
// family that is set on a fixed em: the maker's "ＶＸ" faces and two other vendors' Japanese
// families. In vertical writing only their "@" forms count.
bool IsEmRuleFace(const char* face, bool vertical);

// Whether Shift-JIS text is measured by the em rule: every fixed-pitch font, and a
// variable-pitch one only when its font record asks for the em rule (flag 0x08) and its face is
// one of the em-rule faces.
bool TakesEmRule(bool variablePitch, uint32_t specFlags, bool emRuleFace);

// The em of a font: its height without the internal leading.
int32_t EmOf(int32_t height, int32_t internalLeading);

// Em-rule advances of a converted byte text: a double-byte character (a lead byte of charSet
// with a byte after it) advances by the em, a single-byte one by half of it (rounded down).
// Writes one advance per character, at most maxChars, and gives the number written; *sum gets
// their total.
int EmRuleAdvances(const uint8_t* bytes, int count, uint32_t charSet, int32_t em, int32_t* adv,
                   int maxChars, int32_t* sum);

// The overhang of the wide metrics: 0, except for an East Asian font (character sets 128-143)
// without descent, whose slanted forms reach 124/1024 of the em past their cell.
int32_t WideMetricsOverhang(int32_t ascent, int32_t descent, int32_t internalLeading,
                            uint32_t charSet);

}  // namespace ovra::text
