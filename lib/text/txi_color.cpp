#include "lib/text/txi_color.h"

#include <algorithm>

namespace ovra::text {

uint32_t NearestPureColor(int levels, uint32_t colour) {
  int r = (colour >> 4) & 0xF;
  int g = (colour >> 12) & 0xF;
  int b = (colour >> 20) & 0xF;
  int max = std::max({r, g, b});
  int min = std::min({r, g, b});
  if (max < 4) return 0x000000;
  if ((max / 2 + (max - min) * 15) / max < 3) {
    if (max > 14) return 0xFFFFFF;
    if (max > 10) return 0xC0C0C0;
    return 0x808080;
  }
  int base, diff;
  if (r == max) {
    base = 0;
    diff = g - b;
  } else if (g == max) {
    base = 30;
    diff = b - r;
  } else {
    base = 60;
    diff = r - g;
  }
  int hue = base + (diff * 15 + (max - min) / 2) / (max - min);
  bool bright = levels < 9 || max > 12;
  // Magenta, red, yellow, green, cyan, blue as COLORREF values (0x00BBGGRR).
  static const uint32_t kBright[] = {0xFF00FF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000};
  static const uint32_t kDark[] = {0x800080, 0x000080, 0x008080, 0x008000, 0x808000, 0x800000};
  const uint32_t* set = bright ? kBright : kDark;
  if (hue < -7) return set[0];
  if (hue < 8) return set[1];
  if (hue < 23) return set[2];
  if (hue < 38) return set[3];
  if (hue < 53) return set[4];
  if (hue < 68) return set[5];
  return set[0];
}

}  // namespace ovra::text
