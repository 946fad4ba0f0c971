// The arithmetic of the handwriting palette's windows, kept apart from the window code so that
// it runs in native tests: where a new palette goes, how the frame is dragged, sized and docked,
// where the pad, the candidate bar and the buttons sit in either form, how the candidate grid
// pages, where the dialogs go and which delay item a stored delay selects.
//
// Rectangles are ovra::ScreenRect (right and bottom exclusive), in screen or client pixels as
// each function says.
#pragma once

#include <array>
#include <cstdint>

#include "common/monitor_clamp.h"
#include "common/settings_block.h"

namespace hw {

using Rect = ovra::ScreenRect;
using ovra::HWSETTINGS;

// --- Placement of a new palette -----------------------------------------------------------

constexpr int32_t kPaletteWidth = 418;
constexpr int32_t kPaletteHeight = 354;
constexpr int32_t kDockedBarThickness = 36;  // the docked full-screen bar
constexpr int32_t kUnsetPosition = INT32_MIN;  // 0x80000000 in ovra::HWSETTINGS +4 / +8

enum HwEdge { kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

// The default rectangle: 418 × 354 at the bottom-right of the virtual screen, or at the tool
// bar's top-left moved up or left as far as the virtual screen needs.
Rect HwDefaultRect(const Rect& virtualScreen, const Rect* toolBar);
// ovra::HWSETTINGS holds no usable placement: a position of 0x80000000, a size of -1 (the unset
// marks), or a size that is not positive (a palette nobody could see or grab).
bool HwPlacementUnset(const ovra::HWSETTINGS& s);
// The normal rectangle of HW_Open: the stored one, after storing `fallback` when it is unset.
Rect HwResolvePlacement(ovra::HWSETTINGS* s, const Rect& fallback);
// The dock edge of the full-screen form from ovra::HWSETTINGS +20: 0, 1, 2 as stored, else bottom.
int HwEdgeFromSetting(int32_t stored);
// The 36-pixel strip along `edge` of the work area.
Rect HwEdgeStrip(const Rect& workArea, int edge);

// --- The frame: hit codes, sizing, docking ---------------------------------------------------

enum HwHitCode {
  kHitNone = 0, kHitClient = 1, kHitLeft = 10, kHitRight = 11, kHitTop = 12, kHitTopLeft = 13,
  kHitTopRight = 14, kHitBottom = 15, kHitBottomLeft = 16, kHitBottomRight = 17,
};

// Hit code of a screen point; `client` is the client area in screen coordinates (its
// bottom-right 16 × 16 pixels are the size grip).
int HwFrameHitTest(bool fullScreen, const Rect& window, const Rect& client, int32_t sizingBorder,
                   int32_t x, int32_t y);
// The outline of a resize by (dx, dy) on the border part `hit`, never smaller than the minimum.
Rect HwSizeRect(const Rect& window, int hit, int32_t dx, int32_t dy, int32_t minWidth,
                int32_t minHeight);
// The screen edge nearest a point of a screen of sw × sh pixels; a tie goes to left or right.
int HwEdgeNearest(int32_t sw, int32_t sh, int32_t x, int32_t y);
// The strip a bar of `window` size docked on `currentEdge` would take on `wantedEdge`: the work
// area first widened by the bar's own thickness on its current edge (the shell keeps that
// strip out of the work area).
Rect HwStripForEdge(const Rect& workArea, int currentEdge, int32_t windowWidth,
                    int32_t windowHeight, int wantedEdge);

// --- Palette layout ------------------------------------------------------------------------

constexpr int kButtonCount = 8;

struct HwPaletteLayout {
  Rect pad{};    // normal form only
  Rect frame{};  // the etched frame F, normal form only
  Rect bar{};
  std::array<Rect, kButtonCount> buttons{};
};

// Normal form in client coordinates: caption height h, a one-row candidate bar of barRowHeight.
HwPaletteLayout HwLayoutNormal(int32_t clientWidth, int32_t clientHeight, int32_t captionHeight,
                               int32_t barRowHeight);
// Full-screen form: the bar along `edge`; rowHeight is a one-row bar's height, columnWidth a
// one-column bar's width. Button 0 stays empty (hidden in this form).
HwPaletteLayout HwLayoutFull(int32_t clientWidth, int32_t clientHeight, int edge, bool compact,
                             int32_t rowHeight, int32_t columnWidth);
// The minimum frame size of a palette.
void HwMinimumSize(int32_t edgeWidth, int32_t captionHeight, int32_t barRowHeight,
                   int32_t* width, int32_t* height);

// --- Candidate grid --------------------------------------------------------------------------

constexpr int32_t kScrollStrip = 14;

class HwListGrid {
 public:
  void SetCell(int32_t width, int32_t height) { cellW_ = width; cellH_ = height; }
  void SetOrientation(bool columnMajor, bool scrollShown) {
    columnMajor_ = columnMajor;
    scrollShown_ = scrollShown;
  }
  void SetCount(int32_t count) { count_ = count < 0 ? 0 : count; vScroll_ = hScroll_ = 0; }
  // Client size change: scrolls back to the start and recounts rows and columns.
  void Layout(int32_t clientWidth, int32_t clientHeight);

  Rect Content() const;
  Rect ScrollStrip() const;  // empty when the buttons are hidden
  Rect BackButton() const;
  Rect ForwardButton() const;
  Rect CellRect(int32_t index) const;
  int32_t CellAt(int32_t x, int32_t y) const;  // -1 outside every candidate
  void Scroll(bool forward);
  bool CanBack() const;
  bool CanForward() const;
  // The bar size for n cells per row (kind 0) or n rows (kind 1), each holding 10 cells.
  void MeasureFor(int kind, int32_t n, int32_t border, int32_t* width, int32_t* height) const;

  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  int32_t count() const { return count_; }
  int32_t vScroll() const { return vScroll_; }
  int32_t hScroll() const { return hScroll_; }
  bool columnMajor() const { return columnMajor_; }
  bool scrollShown() const { return scrollShown_; }

 private:
  int32_t LinesNeeded() const;
  int32_t clientW_ = 0, clientH_ = 0;
  int32_t cellW_ = 1, cellH_ = 1;
  int32_t columns_ = 1, rows_ = 1;
  int32_t count_ = 0;
  int32_t vScroll_ = 0, hScroll_ = 0;
  bool columnMajor_ = false, scrollShown_ = false;
};

// --- Dialogs -------------------------------------------------------------------------------

// Top-left of a w × h dialog: centred on the screen in the full-screen form, else on the stored
// palette rectangle.
void HwDialogOrigin(const ovra::HWSETTINGS& s, int32_t screenWidth, int32_t screenHeight, int32_t w,
                    int32_t h, int32_t* left, int32_t* top);

constexpr int kDelayItemCount = 7;
// The item texts of the delay list (UTF-16) and the values they stand for (100 ms units).
const char16_t* HwDelayItemText(int item);
int32_t HwDelayItemValue(int item);  // 5 for no selection (-1) or any other item
// The item a stored delay selects.
int HwDelayItemFor(int32_t stored);

// The 16 standard colours of the properties dialog, as 0x00BBGGRR; black for any other index.
uint32_t HwStandardColor(int32_t index);

}  // namespace hw
