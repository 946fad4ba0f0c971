/*
 * Lays out the guide window from the metrics of its caption and text, and finds the part under a
 * point by testing the same rectangles that GuidePartRect returns. GuideClientSize has to run
 * first, because the close button, the drag strip and the list cells depend on the width and
 * height it stores.
 */
#include "ime/ui/guide_layout.h"

#include <algorithm>

namespace ovra::ui {

void GuideClientSize(int kind, int textWidth, int textHeight, GuideMetrics* m) {
  if (kind == kGuideCodeInput || kind == kGuideCodeList) {
    m->width = 72 * m->h;
    m->height = m->H + 4 + m->hg;
  } else {
    m->width = std::max(textWidth, 0);
    m->height = std::max(textHeight, 0) + m->hg;
  }
}

PopRect GuidePartRect(const GuideMetrics& m, int kind, int part, bool hasCodeChar, int listCount) {
  const int hg = m.hg, h = m.h, H = m.H, right = m.width;
  const bool code = kind == kGuideCodeInput || kind == kGuideCodeList;
  switch (part) {
    case kGuidePin: return {1, 1, hg - 1, hg - 1};
    case kGuideClose: return {right - hg + 1, 1, right, hg - 1};
    // The strip reaches one pixel past the left edge of the close button, so GuideHitTest has to
    // test the close button before it.
    case kGuideDrag: return {hg - 1, 0, right - hg + 2, hg - 1};
    case kGuideCodeSystem:
      if (!code) return {};
      return {0, hg + 1, 8 * h, hg + H + 3};
    case kGuidePrevGroup:
      if (kind != kGuideCodeList) return {};
      return {67 * h - (H - 2), hg + 3, 67 * h, hg + H + 1};
    case kGuideNextGroup:
      if (kind != kGuideCodeList) return {};
      return {67 * h, hg + 3, 67 * h + H - 2, hg + H + 1};
    case kGuideMenu:
      if (!code) return {};
      return {70 * h, hg + 3, 70 * h + H - 2, hg + H + 1};
    case kGuideCodeChar:
      if (kind != kGuideCodeInput || !hasCodeChar) return {};
      return {22 * h, hg + 2, 22 * h + H, hg + H + 2};
    default:
      break;
  }
  // A list of more than ten characters is clickable in its first ten places only.
  if (kind == kGuideCodeList && part >= 1 && part <= std::min(listCount, 10)) {
    // Places are four half widths wide: with h = 8 the first spans x 176 to 208 and the tenth ends
    // at 496.
    int i = part - 1;
    return {(22 + 4 * i) * h, hg, (26 + 4 * i) * h, m.height};
  }
  return {};
}

int GuideHitTest(const GuideMetrics& m, int kind, bool hasCodeChar, int listCount, int x, int y) {
  static const int kOrder[] = {kGuidePin,       kGuideClose,     kGuideDrag, kGuideCodeSystem,
                               kGuidePrevGroup, kGuideNextGroup, kGuideMenu, kGuideCodeChar};
  for (int part : kOrder)
    if (GuidePartRect(m, kind, part, hasCodeChar, listCount).Contains(x, y)) return part;
  for (int i = 1; i <= 10; ++i)
    if (GuidePartRect(m, kind, i, hasCodeChar, listCount).Contains(x, y)) return i;
  return kGuideNone;
}

}  // namespace ovra::ui
