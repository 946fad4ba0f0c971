// GDI routines the module's windows and the companions' palettes draw with alike.
#pragma once

#include <windows.h>

namespace ovra {

// The outline of a screen rectangle, one border wide, inverted on the whole display with the
// grey pattern: drawing the same rectangle twice erases it.
void DrawDragFrame(const RECT& screen);
// Fills r with fill and frames it with a pen of frame; with equal colours no frame is drawn and
// the filled area reaches one pixel further right and down.
void FillRectFramed(HDC dc, COLORREF fill, COLORREF frame, const RECT& r);
// Draws the two cells of a mask/picture bitmap (cells of cell x cellHeight, mask left) at
// (x, y): the mask with SRCAND, the picture with SRCPAINT.
void DrawMaskedBitmap(HDC dc, HBITMAP bitmap, int x, int y, int cell, int cellHeight);

}  // namespace ovra
