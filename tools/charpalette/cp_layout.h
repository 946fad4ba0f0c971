// The arithmetic of the palette's window: the base unit, the zoom sizes, the default (and
// minimum) window size, the saved size and the page area inside the tab control.
#pragma once

#include <array>
#include <string>

namespace ovra::cp {

constexpr int kZoomCount = 8;
extern const char16_t* const kZoomTexts[kZoomCount];  // "75%" ... "600%"

// The pixel height of a 9-point font on the screen.
int CpBaseUnit(int logPixelsY);
// The eight cell sizes from the height of the screen's default font (16 when it is 0 or less).
std::array<int, kZoomCount> CpZoomSizes(int defaultFontHeight);
// Index of a zoom text, -1 when it is none of the eight.
int CpZoomIndexOfText(const std::u16string& text);

// The system metrics the size depends on.
struct CpMetrics {
  int baseUnit = 12;
  int cxBorder = 1, cyBorder = 1;
  int cxVScroll = 16;
  int cxDlgFrame = 3, cyDlgFrame = 3;
  int cxFrame = 4, cyFrame = 4;
  int cyCaption = 19;
  int cyMenu = 19;
  bool nt3 = false;
};

struct CpSize {
  int cx = 0, cy = 0;
  bool operator==(const CpSize& o) const { return cx == o.cx && cy == o.cy; }
};

// The default and minimum tracking size of the main window.
CpSize CpDefaultWindowSize(const CpMetrics& m);
// The saved size is used only where it is larger than the default, per dimension.
CpSize CpStartWindowSize(const CpSize& def, bool haveSaved, const CpSize& saved);

struct CpRect {
  int x = 0, y = 0, cx = 0, cy = 0;
};
// WM_SIZE of the main dialog: the tab control's and the pages' rectangles.
CpRect CpTabRect(int cx, int cy, int fx, int fy);
CpRect CpPageRect(int cx, int cy, int fx, int fy, int baseUnit);

}  // namespace ovra::cp
