/*
 * Computes integer offsets and advances for placing a line of text, without touching a DC.
 * AnchorStart and AnchorAdvances work as a pair, and FitGlyphAdvances shifts room between
 * neighbours in place.
 */
#include "lib/text/txi_placement.h"

#include "lib/text/txi_layout.h"

namespace ovra::text {

int32_t VerticalOffset(const LineMetrics& m, uint32_t align) {
  int32_t a = m.ascent, d = m.descent, l = m.internalLeading;
  if (align & 0x80) {
    bool eastAsian = m.charSet >= 128 && m.charSet <= 143;
    // Latin faces are centred on their lower-case body, a slant of 124/1024 below the cell.
    if (!eastAsian) return ((d - a - l) * 124 - 512) / 1024 + d - (a + d + l) / 2;
    // Half way between body top l and cell bottom a + d: 80, 20 and 10 for a, d and l give -55.
    return -(a + d + l) / 2;
  }
  switch (align & 0x18) {
    case 0x08: return -(a + d);
    case 0x18: return -a;
    default: return -l;
  }
}

void RotateOffset(double cosine, double sine, int32_t* dx, int32_t* dy) {
  // Both results need both inputs, so they are copied before either is written.
  int32_t x = *dx, y = *dy;
  *dx = RoundHalfAway(x * cosine + y * sine);
  *dy = RoundHalfAway(y * cosine - x * sine);
}

int32_t AnchorStart(uint32_t anchor, int32_t firstWidth) {
  if (anchor == 0x20) return -firstWidth;
  if (anchor == 0x60) return -firstWidth / 2;
  return 0;
}

void AnchorAdvances(uint32_t anchor, const int32_t* widths, int count, int32_t* advances) {
  if (anchor != 0x20 && anchor != 0x60) return;
  for (int i = 0; i + 1 < count; ++i) {
    // Halving each width separately matches AnchorStart: widths 7 and 10 with advance 12 start at
    // -3 and advance 10, so the second centre lies at 7 + 5 = 12.
    advances[i] += anchor == 0x20 ? widths[i] - widths[i + 1] : widths[i] / 2 - widths[i + 1] / 2;
  }
}

void FitGlyphAdvances(const GlyphBox* boxes, int count, int32_t* advances, int32_t* originY) {
  bool previousFitted = false;
  for (int i = 0; i < count; ++i) {
    if (!boxes[i].ok) {
      previousFitted = false;
      continue;
    }
    int32_t a = advances[i];
    // The excess is moved only up to a quarter of the advance. Advance 20, box 25 and origin 0
    // give 3: the previous advance loses 3 and this one becomes 23, leaving later glyphs in place.
    int32_t m = boxes[i].blackBoxHeight - a - boxes[i].originY - 2;
    int32_t* previous = i == 0 ? originY : &advances[i - 1];
    if (m > 0 && a / 4 >= m) {
      *previous -= m;
      advances[i] += m;
      previousFitted = true;
    } else if (boxes[i].originY > 0 && previousFitted) {
      *previous += boxes[i].originY;
      advances[i] -= boxes[i].originY;
      previousFitted = true;
    } else {
      previousFitted = false;
    }
  }
}

}  // namespace ovra::text
