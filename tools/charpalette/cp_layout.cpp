/*
 * Works out the palette's zoom sizes, window size and inner rectangles in whole pixels from values
 * passed in, keeping no state.
 */
#include "tools/charpalette/cp_layout.h"

namespace ovra::cp {

const char16_t* const kZoomTexts[kZoomCount] = {u"75%",  u"100%", u"125%", u"150%",
                                                u"200%", u"300%", u"400%", u"600%"};

// Multiplying before dividing keeps the precision: 96 * 9 / 72 = 12.
int CpBaseUnit(int logPixelsY) { return logPixelsY * 9 / 72; }

std::array<int, kZoomCount> CpZoomSizes(int h) {
  if (h <= 0) h = 16;
  // Same order as kZoomTexts, so one index serves both. A height of 16 gives 12, 16, 20, 24, 32,
  // 48, 64 and 96.
  return {h * 3 / 4, h, h * 5 / 4, h * 3 / 2, 2 * h, 3 * h, 4 * h, 6 * h};
}

int CpZoomIndexOfText(const std::u16string& text) {
  for (int i = 0; i < kZoomCount; ++i) {
    if (text == kZoomTexts[i]) return i;
  }
  return -1;
}

CpSize CpDefaultWindowSize(const CpMetrics& m) {
  const int u = m.baseUnit;
  CpSize s;
  // The default values of CpMetrics give a window of 468 by 372.
  s.cx = (u + 2 * m.cxBorder) * 20 + 2 * m.cxVScroll + 11 * u + 2 * m.cxDlgFrame + u / 2 + 4 +
         2 * m.cxFrame;
  // The grid rows use the horizontal border width too, as the layout of the pages does.
  s.cy = m.cyCaption + 2 * m.cyMenu + (u + 2 * m.cxBorder) * 19 + 7 * u / 3 + 2 * m.cyDlgFrame +
         7 + 2 * m.cyFrame - (m.nt3 ? 3 : 0);
  return s;
}

CpSize CpStartWindowSize(const CpSize& def, bool haveSaved, const CpSize& saved) {
  if (!haveSaved) return def;
  return {saved.cx > def.cx ? saved.cx : def.cx, saved.cy > def.cy ? saved.cy : def.cy};
}

CpRect CpTabRect(int cx, int cy, int fx, int fy) { return {2 * fx, 0, cx - 4 * fx, cy - 2 * fx}; }

CpRect CpPageRect(int cx, int cy, int fx, int fy, int u) {
  // Starts below the tab labels yet ends at the tab control's bottom edge, cy - 2 * fx.
  return {2 * fx, u + 2 * fy, cx - 4 * fx, cy - u - 2 * fy - 2 * fx};
}

}  // namespace ovra::cp
