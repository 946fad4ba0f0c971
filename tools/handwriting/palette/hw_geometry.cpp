/*
 * Computes the rectangles, hit codes and list positions of the palette windows from plain numbers,
 * without calling the window system. Placement goes from a default rectangle through the stored
 * settings to a usable one; the docking, sizing and layout functions then work on the rectangles
 * they are given. HwListGrid is the one part with state: cell size, orientation and client size
 * feed the row and column counts, and hit testing, drawing positions and scrolling all rest on
 * those. Layout must therefore run again after SetCell or SetOrientation. The dialog helpers at
 * the end convert between stored settings and what is displayed.
 */
#include "tools/handwriting/palette/hw_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace hw {

namespace {

// Rounds up for a non-negative a: 10 cells at 4 to a line give 13 / 4 = 3 lines. A divisor of zero
// or less gives 0 instead of a division fault.
int32_t CeilDiv(int32_t a, int32_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

bool Inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Rect At(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, left + width, top + height};
}

}  // namespace

// Without a tool bar the palette goes to the bottom-right corner. With one it starts at the bar's
// top-left; if it would pass the bottom, it moves up by its whole height and ends where the bar
// begins. On a 1920 × 1080 screen, a bar at (1700, 1040) gives top 1040 - 354 = 686 and left 1920
// - 418 = 1502. The max calls keep the top-left corner on a screen smaller than the palette.
Rect HwDefaultRect(const Rect& vs, const Rect* toolBar) {
  int32_t left = std::max(vs.left, vs.right - kPaletteWidth);
  int32_t top = std::max(vs.top, vs.bottom - kPaletteHeight);
  if (toolBar != nullptr) {
    top = toolBar->top;
    if (top + kPaletteHeight > vs.bottom) top = std::max(vs.top, toolBar->top - kPaletteHeight);
    left = toolBar->left;
    if (left + kPaletteWidth > vs.right) left = std::max(vs.left, vs.right - kPaletteWidth);
  }
  return At(left, top, kPaletteWidth, kPaletteHeight);
}

// One unusable field is enough: HwResolvePlacement then replaces all four, so a stored position is
// never combined with a fallback size.
bool HwPlacementUnset(const HWSETTINGS& s) {
  return s.pos[0] == kUnsetPosition || s.pos[1] == kUnsetPosition || s.size[0] == -1 ||
         s.size[1] == -1 || s.size[0] <= 0 || s.size[1] <= 0;
}

// The fallback is written back into s when the placement is unset, so later readers such as
// HwDialogOrigin see the same rectangle.
Rect HwResolvePlacement(HWSETTINGS* s, const Rect& fallback) {
  if (HwPlacementUnset(*s)) {
    s->pos[0] = fallback.left;
    s->pos[1] = fallback.top;
    s->size[0] = fallback.Width();
    s->size[1] = fallback.Height();
  }
  // The sum is taken in 64 bits: the fields come from a block every process can write.
  const int64_t right = int64_t{s->pos[0]} + s->size[0];
  const int64_t bottom = int64_t{s->pos[1]} + s->size[1];
  // Only the upper bound needs a test, because a positive size cannot push the sum below the
  // 32-bit range. Here the fallback is returned but the stored fields stay as they are.
  if (right > INT32_MAX || bottom > INT32_MAX) return fallback;
  return {s->pos[0], s->pos[1], static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
}

int HwEdgeFromSetting(int32_t stored) {
  return stored >= 0 && stored <= 2 ? stored : kEdgeBottom;
}

Rect HwEdgeStrip(const Rect& w, int edge) {
  Rect r = w;
  switch (edge) {
    case kEdgeLeft: r.right = r.left + kDockedBarThickness; break;
    case kEdgeTop: r.bottom = r.top + kDockedBarThickness; break;
    case kEdgeRight: r.left = r.right - kDockedBarThickness; break;
    // The bottom edge and any unknown value share this case, so the result is always a strip.
    default: r.top = r.bottom - kDockedBarThickness; break;
  }
  return r;
}

int HwFrameHitTest(bool fullScreen, const Rect& window, const Rect& client, int32_t border,
                   int32_t x, int32_t y) {
  // The full-screen bar has no sizing border, so every point counts as client, even one outside
  // the window.
  if (fullScreen) return kHitClient;
  if (!Inside(window, x, y)) return kHitNone;
  const Rect grip{client.right - 16, client.bottom - 16, client.right, client.bottom};
  // The grip lies within the client area, so it has to be tested before the inner rectangle, which
  // would report it as client.
  if (Inside(grip, x, y)) return kHitBottomRight;
  const Rect inner{window.left + border, window.top + border, window.right - border,
                   window.bottom - border};
  if (Inside(inner, x, y)) return kHitClient;
  // What remains is the border. Corners reach 10 pixels along each side, and splitting at half
  // height means each half checks only its own two corners. With a border of at most 10 pixels, a
  // point near neither left nor right can only be on the top or bottom strip.
  const bool upper = y < window.top + window.Height() / 2;
  const bool nearLeft = x < window.left + 10, nearRight = x >= window.right - 10;
  if (upper) {
    const bool nearTop = y < window.top + 10;
    if (nearLeft) return nearTop ? kHitTopLeft : kHitLeft;
    if (nearRight) return nearTop ? kHitTopRight : kHitRight;
    return kHitTop;
  }
  const bool nearBottom = y >= window.bottom - 10;
  if (nearLeft) return nearBottom ? kHitBottomLeft : kHitLeft;
  if (nearRight) return nearBottom ? kHitBottomRight : kHitRight;
  return kHitBottom;
}

// Only the edges named by the hit code move, and the opposite edge is the anchor for the minimum.
// With a window from 0 to 400, a minimum of 325 and the left edge dragged by 100, left stops at
// 75. Other hit codes return the window unchanged.
Rect HwSizeRect(const Rect& w, int hit, int32_t dx, int32_t dy, int32_t minW, int32_t minH) {
  Rect r = w;
  const bool left = hit == kHitLeft || hit == kHitTopLeft || hit == kHitBottomLeft;
  const bool right = hit == kHitRight || hit == kHitTopRight || hit == kHitBottomRight;
  const bool top = hit == kHitTop || hit == kHitTopLeft || hit == kHitTopRight;
  const bool bottom = hit == kHitBottom || hit == kHitBottomLeft || hit == kHitBottomRight;
  if (left) r.left = std::min(w.left + dx, w.right - minW);
  if (right) r.right = std::max(w.right + dx, w.left + minW);
  if (top) r.top = std::min(w.top + dy, w.bottom - minH);
  if (bottom) r.bottom = std::max(w.bottom + dy, w.top + minH);
  return r;
}

// Distances from the centre are weighed against the screen's proportions, so its diagonals are the
// borders between edges. On 1920 × 1080 the point (1700, 200) has offsets 740 and -340; 1080 × 740
// = 799200 is not below 1920 × 340 = 652800, so the answer is right, although the top is fewer
// pixels away. The products are taken in 64 bits to avoid overflow.
int HwEdgeNearest(int32_t sw, int32_t sh, int32_t x, int32_t y) {
  const int64_t cx = int64_t{x} - sw / 2, cy = int64_t{y} - sh / 2;
  if (int64_t{sh} * std::llabs(cx) < int64_t{sw} * std::llabs(cy)) {
    return cy < 0 ? kEdgeTop : kEdgeBottom;
  }
  return cx < 0 ? kEdgeLeft : kEdgeRight;
}

// Giving the bar's own strip back first keeps the result flush with the screen edge. With a
// 36-pixel bar docked left and a work area starting at 36, left becomes 0; asking for the left
// edge again yields the strip from 0 to 36 and not one beside it.
Rect HwStripForEdge(const Rect& work, int currentEdge, int32_t windowWidth, int32_t windowHeight,
                    int wantedEdge) {
  Rect w = work;
  switch (currentEdge) {
    case kEdgeLeft: w.left -= windowWidth; break;
    case kEdgeTop: w.top -= windowHeight; break;
    case kEdgeRight: w.right += windowWidth; break;
    case kEdgeBottom: w.bottom += windowHeight; break;
    default: break;
  }
  return HwEdgeStrip(w, wantedEdge);
}

HwPaletteLayout HwLayoutNormal(int32_t cw, int32_t ch, int32_t h, int32_t barRow) {
  HwPaletteLayout l;
  // The pad is the largest square that fits. Across, 175 is 18 before the pad, 67 to the frame's
  // right side, 81 for the outer buttons and a margin of 9. Down, 45 is 18 above the pad, 9
  // between pad and bar, and 18 below the bar. When the width is the limit, the spare height goes
  // to the bar.
  const int32_t side = std::max<int32_t>(0, std::min(cw - 175, ch - barRow - h - 45));
  l.pad = At(18, h + 18, side, side);
  l.frame = {l.pad.left - 9, l.pad.top - 9, l.pad.right + 67, ch - 9};
  const Rect& f = l.frame;
  l.bar = {f.left + 9, l.pad.bottom + 9, f.right - 9, f.bottom - 9};
  const int32_t L = f.right - 61, T = f.top, R = f.right;
  // Button indices are identities, not positions: 5, 3, 4 and 2 run down inside the frame, 6, 7
  // and 1 outside it, and 0 sits in the caption.
  l.buttons[0] = {cw - h + 1, 1, cw - 1, h - 1};
  l.buttons[5] = {L, T + 9, R - 9, T + 33};
  l.buttons[3] = {L, T + 38, R - 9, T + 62};
  l.buttons[4] = {L, T + 67, R - 9, T + 91};
  l.buttons[2] = {L, T + 101, R - 9, T + 125};
  l.buttons[6] = {R + 9, T, R + 81, T + 24};
  l.buttons[7] = {R + 9, T + 29, R + 81, T + 53};
  l.buttons[1] = {R + 9, T + 63, R + 81, T + 87};
  return l;
}

// The fixed numbers follow from the gaps: 6 pixels between buttons in a row, 5 in a column, and
// double that between buttons 2 and 1. Button 4 starts at 2g + 18 in a row, 66 for g = 24 and 126
// for g = 54. A changed button size therefore shifts its neighbours' constants too.
HwPaletteLayout HwLayoutFull(int32_t W, int32_t H, int edge, bool compact, int32_t rowHeight,
                             int32_t columnWidth) {
  HwPaletteLayout l;
  if (edge == kEdgeTop || edge == kEdgeBottom) {
    const int32_t g = compact ? 24 : 54, y = (H - 24) / 2;
    auto row = [&](int32_t left, int32_t width) { return At(left, y, width, 24); };
    l.buttons[5] = row(6, g);
    l.buttons[3] = row(g + 12, g);
    l.buttons[4] = row(compact ? 66 : 126, g);
    l.buttons[2] = row(compact ? W - 186 : W - 268, g);
    l.buttons[1] = row(compact ? W - 150 : W - 202, compact ? 24 : 76);
    l.buttons[6] = row(W - 120, 54);
    l.buttons[7] = row(W - 60, 54);
    const int32_t top = (H - rowHeight) / 2;
    // The bar fills what is left between buttons 4 and 2, so both must be placed before this line.
    l.bar = {l.buttons[4].right + 6, top, l.buttons[2].left - 6, top + rowHeight};
  } else {
    const int32_t g = compact ? 24 : 50, x = (W - 24) / 2;
    auto column = [&](int32_t top, int32_t height) { return At(x, top, 24, height); };
    l.buttons[5] = column(5, g);
    l.buttons[3] = column(g + 10, g);
    l.buttons[4] = column(compact ? 63 : 115, g);
    l.buttons[2] = column(compact ? H - 173 : H - 199, g);
    l.buttons[1] = column(H - 139, 24);
    l.buttons[6] = column(H - 110, 50);
    l.buttons[7] = column(H - 55, 50);
    const int32_t left = (W - columnWidth) / 2;
    l.bar = {left, l.buttons[4].bottom + 5, left + columnWidth, l.buttons[2].top - 5};
  }
  return l;
}

void HwMinimumSize(int32_t edgeWidth, int32_t captionHeight, int32_t barRowHeight, int32_t* width,
                   int32_t* height) {
  *width = 2 * edgeWidth + 325;
  *height = captionHeight + 2 * edgeWidth + barRowHeight + 191;
}

// --- HwListGrid ------------------------------------------------------------------------------

void HwListGrid::Layout(int32_t cw, int32_t ch) {
  // The scroll offsets are reset because a new row or column count would leave the old ones
  // pointing at other candidates.
  clientW_ = cw;
  clientH_ = ch;
  vScroll_ = hScroll_ = 0;
  const Rect c = Content();
  // At least one row and column are kept however small the client is, since CellRect and
  // LinesNeeded divide by these counts.
  columns_ = std::max(1, c.Width() / std::max(1, cellW_));
  rows_ = std::max(1, c.Height() / std::max(1, cellH_));
}

Rect HwListGrid::Content() const {
  // MeasureFor adds the same insets, 2 pixels across and 4 down; change them together.
  Rect c{1, 2, clientW_ - 1, clientH_ - 2};
  if (scrollShown_) {
    if (columnMajor_) c.bottom -= kScrollStrip; else c.right -= kScrollStrip;
  }
  return c;
}

Rect HwListGrid::ScrollStrip() const {
  if (!scrollShown_) return {};
  if (columnMajor_) return {0, clientH_ - kScrollStrip, clientW_, clientH_};
  return {clientW_ - kScrollStrip, 0, clientW_, clientH_};
}

Rect HwListGrid::BackButton() const {
  const Rect s = ScrollStrip();
  if (columnMajor_) return {s.left, s.top, s.left + std::min(kScrollStrip, s.Width() / 2), s.bottom};
  return {s.left, s.top, s.right, s.top + std::min(kScrollStrip, s.Height() / 2)};
}

Rect HwListGrid::ForwardButton() const {
  const Rect s = ScrollStrip();
  if (columnMajor_) {
    // The forward button starts at the middle of the strip, not at its end. On a strip 200 pixels
    // long the buttons span 0 to 14 and 100 to 114. The min calls shrink both on a short strip so
    // that they never overlap.
    const int32_t half = s.left + s.Width() / 2;
    return {half, s.top, half + std::min(kScrollStrip, s.right - half), s.bottom};
  }
  const int32_t half = s.top + s.Height() / 2;
  return {s.left, half, s.right, half + std::min(kScrollStrip, s.bottom - half)};
}

// The index is not checked and the cell is not clipped, so scrolled-off cells lie outside Content.
// In column-major order with 3 rows, index 7 is column 2, row 1.
Rect HwListGrid::CellRect(int32_t i) const {
  const int32_t column = columnMajor_ ? i / rows_ : i % columns_;
  const int32_t row = columnMajor_ ? i % rows_ : i / columns_;
  const Rect c = Content();
  return At(c.left + column * cellW_ - hScroll_, c.top + row * cellH_ - vScroll_, cellW_, cellH_);
}

int32_t HwListGrid::CellAt(int32_t x, int32_t y) const {
  const Rect c = Content();
  if (x < 0 || y < 0 || !Inside(c, x, y)) return -1;
  const int32_t column = (x + hScroll_ - c.left) / std::max(1, cellW_);
  const int32_t row = (y + vScroll_ - c.top) / std::max(1, cellH_);
  int32_t index;
  if (columnMajor_) {
    // The space below the last full row belongs to no cell. With 3 rows of 20 in a content height
    // of 70, an offset of 65 gives row 3, which would otherwise select the first cell of the next
    // column.
    if (row >= rows_) return -1;
    index = row + column * rows_;
  } else {
    if (column >= columns_) return -1;
    index = column + row * columns_;
  }
  return index >= 0 && index < count_ ? index : -1;
}

int32_t HwListGrid::LinesNeeded() const {
  return CeilDiv(count_, columnMajor_ ? rows_ : columns_);
}

void HwListGrid::Scroll(bool forward) {
  const int32_t step = columnMajor_ ? cellW_ : cellH_;
  int32_t& scroll = columnMajor_ ? hScroll_ : vScroll_;
  // Three lines of 20 pixels give a limit of 59, so the last line never scrolls out entirely. The
  // max keeps the range valid for an empty list, as std::clamp needs a low bound not above the
  // high one. Whether anything more is hidden is for CanForward to tell.
  const int32_t limit = std::max(0, step * LinesNeeded() - 1);
  scroll = std::clamp(scroll + (forward ? step : -step), 0, limit);
}

bool HwListGrid::CanBack() const { return (columnMajor_ ? hScroll_ : vScroll_) > 0; }

bool HwListGrid::CanForward() const {
  const Rect c = Content();
  if (columnMajor_) return hScroll_ + c.Width() < LinesNeeded() * cellW_;
  return vScroll_ + c.Height() < LinesNeeded() * cellH_;
}

void HwListGrid::MeasureFor(int kind, int32_t n, int32_t border, int32_t* width,
                            int32_t* height) const {
  n = std::max(1, n);
  const int32_t s = scrollShown_ ? kScrollStrip : 0;
  // The scroll strip adds to the width in row-major order and to the height in column-major order,
  // as in Content.
  const int32_t sideScroll = columnMajor_ ? 0 : s, bottomScroll = columnMajor_ ? s : 0;
  if (kind == 0) {
    *width = sideScroll + 2 * border + 2 + n * cellW_;
    *height = CeilDiv(10, n) * cellH_ + bottomScroll + 2 * border + 4;
  } else {
    *width = sideScroll + 2 * border + 2 + CeilDiv(10, n) * cellW_;
    *height = n * cellH_ + bottomScroll + 2 * border + 4;
  }
}

// --- Dialogs -------------------------------------------------------------------------------

void HwDialogOrigin(const HWSETTINGS& s, int32_t sw, int32_t sh, int32_t w, int32_t h,
                    int32_t* left, int32_t* top) {
  // The value 1 selects the screen centre. Otherwise the palette's centre is used: position 100,
  // size 418 and a dialog 300 wide give 100 + 209 - 150 = 159. The origin is not limited to the
  // screen here.
  if (s.taskbar == 1) {
    *left = sw / 2 - w / 2;
    *top = sh / 2 - h / 2;
  } else {
    *left = static_cast<int32_t>(int64_t{s.pos[0]} + s.size[0] / 2 - w / 2);
    *top = static_cast<int32_t>(int64_t{s.pos[1]} + s.size[1] / 2 - h / 2);
  }
}

namespace {
// The order must match HwDelayItemValue, where item n stands for n × 5 units of 100 ms.
constexpr const char16_t* kDelayTexts[kDelayItemCount] = {
    u"すぐに認識", u"0.5秒後", u"1秒後", u"1.5秒後", u"2秒後", u"2.5秒後", u"3秒後"};
}  // namespace

const char16_t* HwDelayItemText(int item) {
  return item >= 0 && item < kDelayItemCount ? kDelayTexts[item] : u"";
}

int32_t HwDelayItemValue(int item) {
  return item >= 0 && item < kDelayItemCount ? item * 5 : 5;
}

// Values between two items round down: 12 selects item 2, one second. Negative values select item
// 0, and 30 to 34 select the last item.
int HwDelayItemFor(int32_t stored) {
  if (stored <= 4) return 0;
  // Beyond the list: the one-second item, the delay a user would pick for such a value.
  if (stored >= 35) return 2;
  return stored / 5;
}

uint32_t HwStandardColor(int32_t index) {
  static constexpr uint8_t kRgb[16][3] = {
      {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  if (index < 0 || index >= 16) return 0;
  // Red goes into the lowest byte, so index 9 (255, 0, 0) gives 0x000000FF.
  return kRgb[index][0] | (uint32_t{kRgb[index][1]} << 8) | (uint32_t{kRgb[index][2]} << 16);
}

}  // namespace hw
