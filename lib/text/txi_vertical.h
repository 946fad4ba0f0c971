// Vertical writing of Japanese text: which characters take another shape or place when a line
// runs down the page. Brackets, dashes, the long vowel mark and colons lie along the line;
// the full stop, the comma and the small kana stand in the upper right of their cell. A face
// of the "@" form usually brings those shapes itself; where it does not, the drawing uses the
// vertical presentation forms of Unicode (U+FE10-U+FE19, U+FE30-U+FE4F) when the font has them,
// and otherwise turns or moves the horizontal glyph by the rule below.
#pragma once

#include <cstdint>

namespace ovra::text {

// What a character needs in a vertical line when no vertical shape is at hand.
enum class VerticalFallback : uint8_t {
  kUpright,  // drawn as in a horizontal line
  kTurned,   // turned a quarter clockwise, lying along the line
  kShifted,  // upright, moved to the upper right of its cell
};

struct VerticalForm {
  char16_t presentation;      // the vertical presentation form, or 0 when Unicode has none
  VerticalFallback fallback;  // without the presentation form
};

// The vertical treatment of one UTF-16 unit; {0, kUpright} for every unit that needs none.
VerticalForm VerticalFormOf(char16_t u);

// Whether any unit of a text needs a vertical treatment.
bool NeedsVerticalForms(const char16_t* text, int count);

// How far a shifted character moves for a cell of width `em` (its advance along the line):
// *right across the line towards its upper side, *up along the line towards the previous
// character. The full stop and the comma move from the lower left quarter to the upper right
// one; the small kana by an eighth of the em.
void VerticalShift(char16_t u, int32_t em, int32_t* right, int32_t* up);

}  // namespace ovra::text
