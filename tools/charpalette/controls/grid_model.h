// The geometry and keyboard logic of the palette's character grid ("ListName"), kept apart from
// its window so that layout, hit testing and the search for the next selectable item run in
// native tests. The window (win32/char_grid.h) owns one model and feeds it sizes in pixels.
#pragma once

#include <functional>

namespace ovra::charpalette {

// Keyboard moves of the grid.
enum class GridMove { kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

class CGridModel {
 public:
  // Whether an item may be selected; empty = every item 0 .. count-1.
  using SelectableFn = std::function<bool(int item)>;

  // Geometry. cellW and cellH include a border of one system border width on every side.
  int width = 0;   // window width in pixels
  int height = 0;  // window height in pixels
  int count = 0;
  int rows = 1;
  int cols = 1;
  int cellW = 1;
  int cellH = 1;
  int firstRow = 0;  // scroll-unit number of the first item row (the code tables use 2)
  int lastRow = 0;
  int topRow = 0;  // first visible row, firstRow .. lastRow
  int selection = -1;
  int colShift = 0;  // column offset kept between vertical moves
  bool fixedColumns = false;
  bool widenForScrollBar = false;
  bool scrollBar = false;  // the items do not fit: the vertical scroll bar shows
  SelectableFn selectable;

  // Lays the items out in a window of width x height (border = the system border width,
  // scrollBarWidth = the vertical scroll bar's width). May change width (widenForScrollBar),
  // cols and, in fixed-columns mode, the cell size and rows. topRow keeps its place, pulled
  // back so that the view does not run past the end.
  void Layout(int border, int scrollBarWidth);

  bool IsSelectable(int item) const;
  // Row (scroll units) of an item.
  int RowOfItem(int item) const { return firstRow + item / cols; }
  int LastItem() const { return count - 1; }
  // The largest top row that still fills the view (never below firstRow).
  int MaxTopRow() const;
  int ClampTopRow(int top) const;
  // The first item of the view.
  int FirstVisibleItem() const { return (topRow - firstRow) * cols; }
  bool IsItemVisible(int item) const;

  // Item under a client point, or -1 when x is outside the columns. Items beyond the count are
  // returned as they are (callers test them with IsSelectable).
  int HitTest(int x, int y) const;
  // Whether a client point lies inside the full cells (double clicks count only there).
  bool InCells(int x, int y) const;
  // Where a drop at a client point inserts: the nearest cell boundary of the row under the
  // point, never beyond the count.
  int DropPosition(int x, int y) const;

  // The item a key move reaches from the selection, or -1 for no move; updates colShift.
  int FindNext(GridMove move);

  // The top row after a wheel turn of delta (120 a notch) with lines per notch (-1 = a page).
  int WheelTopRow(int delta, int lines) const;
};

}  // namespace ovra::charpalette
