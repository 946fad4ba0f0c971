/*
 * Draws with plain GDI calls, and each routine puts the old objects back into the device context
 * before it deletes its own.
 */
#include "common/win32/gdi_draw.h"

namespace ovra {

void DrawDragFrame(const RECT& r) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  int w = r.right - r.left, h = r.bottom - r.top;
  PatBlt(dc, r.left, r.top, w, by, PATINVERT);
  PatBlt(dc, r.left, r.bottom - by, w, by, PATINVERT);
  // The side strips leave out the top and bottom ones; a corner inverted twice would vanish.
  PatBlt(dc, r.left, r.top + by, bx, h - 2 * by, PATINVERT);
  PatBlt(dc, r.right - bx, r.top + by, bx, h - 2 * by, PATINVERT);
  SelectObject(dc, old);
  DeleteDC(dc);
}

void FillRectFramed(HDC dc, COLORREF fill, COLORREF pen, const RECT& r) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN p = fill == pen ? CreatePen(PS_NULL, 0, 0) : CreatePen(PS_SOLID, 1, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, p);
  // Rectangle draws one pixel less in width and height with a null pen, which this makes up for.
  int extra = fill == pen ? 1 : 0;
  Rectangle(dc, r.left, r.top, r.right + extra, r.bottom + extra);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(p);
  DeleteObject(brush);
}

void DrawMaskedBitmap(HDC dc, HBITMAP bitmap, int x, int y, int cell, int cellHeight) {
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, bitmap);
  // The order matters: the mask first blacks out the picture's shape, then SRCPAINT adds the
  // colours there.
  BitBlt(dc, x, y, cell, cellHeight, mem, 0, 0, SRCAND);
  BitBlt(dc, x, y, cell, cellHeight, mem, cell, 0, SRCPAINT);
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace ovra
