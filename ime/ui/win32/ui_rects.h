// The portable layouts' rectangles as the windows take them, and a bar's rectangle from its
// extent along the bar and across it.
#pragma once

#include <windows.h>

#include "ime/ui/bar_item.h"
#include "ime/ui/comment_layout.h"
#include "ime/ui/scroll_geometry.h"

namespace ovra::ui {

inline RECT ToRect(const BarRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline RECT ToRect(const PopRect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline RECT ToRect(const ScrollBox& b) { return {b.left, b.top, b.right, b.bottom}; }

inline BarRect AlongRect(bool vertical, int a0, int a1, int c0, int c1) {
  return vertical ? BarRect{c0, a0, c1, a1} : BarRect{a0, c0, a1, c1};
}

}  // namespace ovra::ui
