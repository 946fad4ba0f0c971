/*
 * Computes the geometry of a scrolling grid of cells and answers where items are, which item lies
 * under a point and where a key or wheel step leads. Layout must run first, since the other
 * methods divide by the cell size and column count it makes at least 1. Rows are numbered from
 * firstRow while items count from 0, so conversions add or subtract firstRow. FindNext and
 * WheelTopRow only return a target; the caller applies it to selection or topRow.
 */
#include "tools/charpalette/controls/grid_model.h"

#include <algorithm>

namespace ovra::charpalette {

void CGridModel::Layout(int border, int scrollBarWidth) {
  const int inner = width - 4 * border;
  if (fixedColumns) {
    cols = std::max(1, cols);
    cellW = std::max(1, inner / cols);
    cellH = cellW;
    rows = std::max(1, (height - 4 * border) / cellH);
  } else {
    cellW = std::max(1, cellW);
    cellH = std::max(1, cellH);
    cols = std::max(1, inner / cellW);
  }
  if (count > 0 && rows * cols < count) {
    if (widenForScrollBar) {
      width += scrollBarWidth;
    } else if (fixedColumns) {
      // The bar takes its width from the cells, and square cells then get lower, so rows is
      // recomputed: inner 320, 16 columns and a 17-pixel bar turn 20-pixel cells into 18.
      cellW = std::max(1, (inner - scrollBarWidth) / cols);
      cellH = cellW;
      rows = std::max(1, (height - 4 * border) / cellH);
    } else {
      cols = std::max(1, (inner - scrollBarWidth) / cellW);
    }
    scrollBar = true;
    lastRow = firstRow + (count - 1) / cols;
    // Must follow the final rows and lastRow, because the clamp limit is derived from both.
    topRow = ClampTopRow(topRow);
  } else {
    scrollBar = false;
    topRow = firstRow;
    lastRow = firstRow + (count > 0 ? (count - 1) / cols : 0);
  }
}

bool CGridModel::IsSelectable(int item) const {
  if (item < 0 || item >= count) return false;
  return !selectable || selectable(item);
}

int CGridModel::MaxTopRow() const { return std::max(firstRow, lastRow - rows + 1); }

int CGridModel::ClampTopRow(int top) const {
  return std::clamp(top, firstRow, MaxTopRow());
}

bool CGridModel::IsItemVisible(int item) const {
  if (item < 0 || item >= count) return false;
  const int row = RowOfItem(item);
  return row >= topRow && row < topRow + rows;
}

// Neither rows nor count bounds the result, so a point below the last item yields an index that
// IsSelectable rejects.
int CGridModel::HitTest(int x, int y) const {
  if (x < 0 || x >= cols * cellW || y < 0) return -1;
  return x / cellW + cols * (y / cellH + topRow - firstRow);
}

bool CGridModel::InCells(int x, int y) const {
  return x >= 0 && y >= 0 && x < cols * cellW && y < rows * cellH;
}

int CGridModel::DropPosition(int x, int y) const {
  const int row = std::clamp(y < 0 ? 0 : y / cellH, 0, rows - 1);
  // Adding half a cell picks the nearest gap between items: with 20-pixel cells, x = 9 gives gap 0
  // and x = 10 gives gap 1. The value cols is the gap after the row's last cell.
  const int col = std::clamp((std::max(0, x) + cellW / 2) / cellW, 0, cols);
  const int at = FirstVisibleItem() + cols * row + col;
  return std::clamp(at, 0, std::max(0, count));
}

int CGridModel::FindNext(GridMove move) {
  if (count <= 0) return -1;
  if (move == GridMove::kHome || move == GridMove::kEnd) {
    colShift = 0;
    if (move == GridMove::kHome) {
      for (int i = 0; i < count; ++i)
        if (IsSelectable(i)) return i;
    } else {
      for (int i = count - 1; i >= 0; --i)
        if (IsSelectable(i)) return i;
    }
    return -1;
  }
  const int current = selection < 0 ? 0 : selection;
  if (move == GridMove::kLeft || move == GridMove::kRight) {
    colShift = 0;
    const int step = move == GridMove::kLeft ? -1 : 1;
    // Horizontal moves run across row ends; the bound is the last item, not a row number.
    for (int t = current + step; t >= 0 && t <= LastItem(); t += step)
      if (IsSelectable(t)) return t;
    return -1;
  }

  // Vertical moves work on rows: the target column is the current one less the shift the last
  // vertical move made, so a column skipped for an empty cell is taken up again.
  const int curRow = current / cols;  // item row, 0-based
  const int wantCol = std::clamp(current % cols - colShift, 0, cols - 1);
  const int lastItemRow = LastItem() / cols;
  int row;
  int dir;
  switch (move) {
    case GridMove::kUp:
      row = curRow - 1;
      dir = -1;
      break;
    case GridMove::kDown:
      row = curRow + 1;
      dir = 1;
      break;
    case GridMove::kPageUp:
      row = std::max(0, curRow - rows);
      dir = -1;
      if (curRow == 0) return -1;
      break;
    default: {  // page down: the last row once the target passes the top of the last page
      dir = 1;
      if (curRow >= lastItemRow) return -1;
      row = curRow + rows;
      // With 5 rows in view and last item row 11, the last page starts at 7: from row 2 the target
      // stays 7, from row 3 it would be 8 and becomes 11.
      const int lastPageTop = std::max(0, lastItemRow - rows + 1);
      if (row > lastPageTop) row = lastItemRow;
      break;
    }
  }
  for (; row >= 0 && row <= lastItemRow; row += dir) {
    const int base = row * cols;
    int found = -1;
    if (IsSelectable(base + wantCol)) {
      found = wantCol;
    } else {
      for (int c = wantCol - 1; c >= 0 && found < 0; --c)
        if (IsSelectable(base + c)) found = c;
      for (int c = wantCol + 1; c < cols && found < 0; ++c)
        if (IsSelectable(base + c)) found = c;
    }
    if (found >= 0) {
      // Wanting column 5 but landing on 3 stores -2, so the next vertical move computes 3 + 2 and
      // tries column 5 again.
      colShift = found - wantCol;
      return base + found;
    }
  }
  return -1;
}

int CGridModel::WheelTopRow(int delta, int lines) const {
  if (!scrollBar) return topRow;
  const int perNotch = lines < 0 ? rows : lines;
  // Whole notches of 120 count, so a delta of 60 does not scroll; -120 with 3 lines moves down 3
  // rows.
  return ClampTopRow(topRow - (delta / 120) * perNotch);
}

}  // namespace ovra::charpalette
