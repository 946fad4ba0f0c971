// The arithmetic of the guide window: the size of its client area by guide kind and the parts
// under a point (caption buttons, the code-system label, the arrows and the menu button, the
// character of the code, the list characters). The window itself is win32/guide_wnd.cpp.
#pragma once

#include "ime/ui/comment_layout.h"

namespace ovra::ui {

// Guide kinds of the guide-line block.
enum GuideKind : int { kGuideCodeInput = 1, kGuideCodeList = 2 };

// Parts of the guide window.
enum GuidePart : int {
  kGuideNone = 0,
  kGuideList1 = 1,  // list characters 1..10
  kGuideDrag = 100,
  kGuidePin = 101,
  kGuideClose = 102,
  kGuideCodeSystem = 110,
  kGuideCodeChar = 120,
  kGuidePrevGroup = 130,
  kGuideNextGroup = 131,
  kGuideMenu = 132,
};

struct GuideMetrics {
  int hg = 15;      // caption height
  int h = 8;        // half-width character width of the UI
  int H = 16;       // line height of the UI
  int width = 0;    // client width
  int height = 0;   // client height
};

// The client size of a kind: kinds 1 and 2 are 72 half widths by a line and 4, others the
// guide text's extent; the caption strip on top.
void GuideClientSize(int kind, int textWidth, int textHeight, GuideMetrics* m);

// The rectangle of a part (empty when the kind has none); list: the list count.
PopRect GuidePartRect(const GuideMetrics& m, int kind, int part, bool hasCodeChar, int listCount);
// The part under a client point, in the order the window tests them.
int GuideHitTest(const GuideMetrics& m, int kind, bool hasCodeChar, int listCount, int x, int y);

}  // namespace ovra::ui
