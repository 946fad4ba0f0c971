// Placement arithmetic of the drawing: where a line starts for the font's vertical alignment,
// how an offset turns with the line angle, how anchored characters change their advances, and
// how vertical glyphs are fitted into their advances.
#pragma once

#include <cstdint>

namespace ovra::text {

// Metrics of the font a line is drawn in.
struct LineMetrics {
  int32_t ascent;
  int32_t descent;
  int32_t internalLeading;
  uint32_t charSet;
};

// The offset from the caller's y to the top of the cell (the DC draws top-aligned) for the
// alignment bits of the font: 0x80 centring, else 0x18 baseline, 8 bottom, 0 top of the body.
int32_t VerticalOffset(const LineMetrics& m, uint32_t align);

// An offset along and across a line turned by the line's angle (cosine, sine).
void RotateOffset(double cosine, double sine, int32_t* dx, int32_t* dy);

// The start offset of a line whose characters are anchored at their right edge (0x20) or centre
// (0x60), from the first character's width; 0 otherwise.
int32_t AnchorStart(uint32_t anchor, int32_t firstWidth);
// Advances of anchored characters: each gains the difference between its anchor point and the
// next character's. widths has count entries; the last character keeps its advance.
void AnchorAdvances(uint32_t anchor, const int32_t* widths, int count, int32_t* advances);

// Glyph fitting in vertical writing. For each character: its black-box height and the y of its
// origin (from the glyph metrics), or ok = false when the metrics are missing.
struct GlyphBox {
  bool ok;
  int32_t blackBoxHeight;
  int32_t originY;
};
// Moves room between neighbouring advances (the origin's y for the first character) so that
// glyphs that stand out of their advance fit.
void FitGlyphAdvances(const GlyphBox* boxes, int count, int32_t* advances, int32_t* originY);

}  // namespace ovra::text
