/*
 * Computes bitmap sizes, glyph lines, colours and window positions, and keeps no state between
 * calls. The two placement functions correct the caller's origin in place: they apply the bounds
 * of the virtual screen first, then hand a rectangle to ClampToScreen and follow the shift it
 * makes. ReadableTextColor chooses by the rounded ratios of ContrastRatio100.
 */
#include "ime/ui/draw_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui {

// The steps lie at 21 and 13: a height of 20 still gives 10.
int PinBitmapSize(int height) {
  if (height > 20) return 18;
  if (height >= 13) return 10;
  return 6;
}

int SortBitmapSize(int height) {
  if (height >= 22) return 20;
  if (height >= 14) return 12;
  return 8;
}

namespace {

// Line k is 2k + 1 pixels long; horizontal lines sit one pixel further left.
GlyphLine Line(int x, int y, int s, bool vertical, int d, int k) {
  int m = s / 2;
  if (vertical) return {true, x + d, y + m - k, y + m + k};
  return {false, y + d, x + m - k - 1, x + m + k - 1};
}

}  // namespace

// With s = 16, q is 4, m 8 and t 12. Vertical type 1 puts lines at offsets 12 to 9, growing from 1
// to 7 pixels, and the second triangle at 8 to 5. Both spans are m - q long.
std::vector<GlyphLine> ArrowGlyphLines(int x, int y, int s, int type, int form) {
  const int q = s / 4, m = s / 2, t = 2 * m - q;
  const bool vertical = form == 0;
  // Each triangle: its first offset, the step, and the bound the offset must stay beyond.
  int start1, start2, step;
  int bound1, bound2;  // exclusive
  if (vertical && type == 1) {
    start1 = t, bound1 = m, start2 = m, bound2 = q, step = -1;
  } else if (vertical) {
    start1 = q, bound1 = m, start2 = m, bound2 = t, step = 1;
  } else if (type == 1) {
    start1 = q - 1, bound1 = m - 1, start2 = m - 1, bound2 = t - 1, step = 1;
  } else {
    start1 = t - 2, bound1 = m - 2, start2 = m - 2, bound2 = q - 2, step = -1;
  }
  auto inside = [&](int d, int bound) { return step < 0 ? d > bound : d < bound; };
  std::vector<GlyphLine> lines;
  int count = 0;
  for (int d = start1, k = 0; inside(d, bound1); d += step, ++k, ++count)
    lines.push_back(Line(x, y, s, vertical, d, k));
  for (int d = start2, k = 0; k < count && inside(d, bound2); d += step, ++k)
    lines.push_back(Line(x, y, s, vertical, d, k));
  return lines;
}

std::vector<GlyphLine> SmallTriangleLines(int x, int y, int s) {
  const int q = s / 4, m = s / 2;
  std::vector<GlyphLine> lines;
  for (int n = m - q, k = 0; n >= 1; --n, ++k) lines.push_back({true, x + q + n, y + m - k, y + m + k});
  return lines;
}

// With channels b = 200, a = 122 and i/n = 5/10, the darkened end is 100 and the result 150.
// Channels of a below 23 darken to 0; n of 0 or less gives b.
uint32_t GradientColor(uint32_t a, uint32_t b, int i, int n) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int s = (b >> shift) & 0xFF;
    int e = (a >> shift) & 0xFF;
    e = e < 23 ? 0 : e - 22;
    int c = n > 0 ? s + (e - s) * i / n : s;
    out |= uint32_t(c & 0xFF) << shift;
  }
  return out;
}

// The box includes its edges: cx = 4 accepts lastX - 2 to lastX + 2.
bool IsDoubleClickAt(uint32_t now, uint32_t last, int x, int y, int lastX, int lastY,
                     uint32_t doubleClickTime, int cx, int cy) {
  if (!(now < last + doubleClickTime)) return false;
  int left = std::max(0, lastX - cx / 2), top = std::max(0, lastY - cy / 2);
  int right = lastX + cx / 2, bottom = lastY + cy / 2;
  return x >= left && x <= right && y >= top && y <= bottom;
}

void FitOnScreen(IMonitorSystem& system, int* x, int* y, int width, int height) {
  ScreenRect v = system.VirtualScreen();
  if (*x < v.left) *x = v.left;
  if (*y < v.top) *y = v.top;
  if (*y + height > v.bottom) *y = v.bottom - height;
  if (*x + width > v.right) *x = v.right - width;
  ScreenRect r{*x, *y, *x + width, *y + height};
  ClampToScreen(system, &r);
  *x = r.left;
  *y = r.top;
}

void KeepPartVisible(IMonitorSystem& system, int* x, int* y, int width, int height, int a, int b,
                     int c) {
  ScreenRect v = system.VirtualScreen();
  *y = std::max(v.top, std::min(v.bottom - a, *y));
  // With v.left = 0, width 100 and c = 20, an x of -90 becomes -80, which leaves 20 pixels in
  // view.
  if (*x + width - c < v.left)
    *x = v.left + c - width;
  else if (*x + b > v.right)
    *x = v.right - b;
  auto clampOrigin = [&](ScreenRect strip, bool shiftX) {
    ScreenRect moved = strip;
    ClampToScreen(system, &moved);
    if (shiftX) *x += moved.left - strip.left;
    *y = moved.top;
  };
  // When the window crosses a side, the strip still in view is clamped and x moves by its shift,
  // so the rest may stay outside.
  if (*x < v.left) {
    clampOrigin({v.left, *y, v.left + c, *y + a}, true);
  } else if (*x + width > v.right) {
    clampOrigin({v.right - b, *y, v.right, *y + a}, true);
  } else {
    // Two one-pixel probes: if ClampToScreen moves neither, the position stands.
    ScreenRect p1{*x, *y, *x + 1, *y + 1};
    ScreenRect p2{*x + b - 1, *y + b - 1, *x + b, *y + b};
    ScreenRect c1 = p1, c2 = p2;
    ClampToScreen(system, &c1);
    ClampToScreen(system, &c2);
    if (c1 == p1 && c2 == p2) return;
    ScreenRect r{*x, *y, *x + b, *y + a};
    ClampToScreen(system, &r);
    *x = r.left;
    *y = r.top;
  }
}

namespace {

// Relative luminance of a COLORREF (sRGB channels made linear, weighted as the eye sees them).
double Luminance(uint32_t c) {
  auto linear = [](uint32_t channel) {
    double v = double(channel & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c) + 0.7152 * linear(c >> 8) + 0.0722 * linear(c >> 16);
}

}  // namespace

int ContrastRatio100(uint32_t a, uint32_t b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return int((la + 0.05) / (lb + 0.05) * 100.0 + 0.5);
}

// A tie keeps the preferred colour; the alternative can win without reaching kReadableContrast100.
uint32_t ReadableTextColor(uint32_t background, uint32_t preferred, uint32_t alternative) {
  int p = ContrastRatio100(background, preferred);
  if (p >= kReadableContrast100) return preferred;
  return ContrastRatio100(background, alternative) > p ? alternative : preferred;
}

}  // namespace ovra::ui
