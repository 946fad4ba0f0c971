// The arithmetic of the shared drawing routines of the UI windows: which bitmap size a button of
// a given height uses, the lines of the arrow glyphs, the colours of a gradient, the double-click
// test and the placement rules that keep a window on the screen. The GDI side is
// win32/ui_draw.h.
#pragma once

#include <cstdint>
#include <vector>

#include "common/monitor_clamp.h"

namespace ovra::ui {

// Cell sizes of the button bitmaps by the button height: pin and character expansion 18/10/6,
// sort and menu 20/12/8.
int PinBitmapSize(int height);
int SortBitmapSize(int height);

// One black glyph line, end points included: vertical at x = pos from y = from to y = to, or
// horizontal at y = pos from x = from to x = to.
struct GlyphLine {
  bool vertical;
  int pos, from, to;
  bool operator==(const GlyphLine& o) const {
    return vertical == o.vertical && pos == o.pos && from == o.from && to == o.to;
  }
};

// Two triangles one behind the other in the s x s cell at (x, y). form 0: vertical lines, type 1
// pointing right, 2 left; form 1: horizontal lines, type 1 pointing up, 2 down.
std::vector<GlyphLine> ArrowGlyphLines(int x, int y, int s, int type, int form);
// One right-pointing triangle of vertical lines.
std::vector<GlyphLine> SmallTriangleLines(int x, int y, int s);

// Colour of line i of n of a gradient from colour b at line 0 towards colour a darkened by 22 in
// each channel (COLORREF values 0x00BBGGRR).
uint32_t GradientColor(uint32_t a, uint32_t b, int i, int n);

// A second press counts as a double click when it comes within the double-click time and inside
// a box of cx x cy centred on the first press (its left and top clipped at 0).
bool IsDoubleClickAt(uint32_t now, uint32_t last, int x, int y, int lastX, int lastY,
                     uint32_t doubleClickTime, int cx, int cy);

// Moves a window of the given size so that it lies inside the virtual screen, then onto its
// nearest monitor.
void FitOnScreen(IMonitorSystem& system, int* x, int* y, int width, int height);
// Keeps enough of a dragged or pinned window visible to grab it: a pixels of height, b pixels on
// the right and c on the left.
void KeepPartVisible(IMonitorSystem& system, int* x, int* y, int width, int height, int a, int b,
                     int c);

// How well one colour reads on another (COLORREF values): the ratio of their relative
// luminances (lighter + 0.05) / (darker + 0.05), times 100: 100 for equal colours, 2100 for
// black on white.
int ContrastRatio100(uint32_t a, uint32_t b);
// Text needs at least this ratio (times 100) to its background to be read comfortably.
constexpr int kReadableContrast100 = 450;
// The colour to write on a background: the preferred one when it reads there, else whichever of
// the two reads better.
uint32_t ReadableTextColor(uint32_t background, uint32_t preferred, uint32_t alternative);

}  // namespace ovra::ui
