// The shared GDI routines of the input method's windows: filled rectangles, the halftone of a
// latched button, moving frames, 3-D and button frames, the small bitmap buttons, arrow glyphs,
// etched lines, gradients, screen fitting, the double-click test, LOGFONTW conversion, system
// colours, centring, the foreground target and the local-server lookup. They keep no state;
// every GDI object they make is deleted before they return, except those they hand back.
#pragma once

#include <windows.h>

#include "common/win32/gdi_draw.h"

namespace ovra::ui {

// The module whose bitmap resources the buttons use (set at process attach; null = the program).
void SetUiResourceModule(HINSTANCE instance);
HINSTANCE UiResourceModule();

inline void FillRectWithPen(HDC dc, COLORREF fill, COLORREF pen, const RECT& r) {
  ovra::FillRectFramed(dc, fill, pen, r);
}
HBRUSH CreateHalftoneBrush();
void FillHalftone(HDC dc, const RECT& r);
inline void DrawMovingFrame(const RECT& screen) { ovra::DrawDragFrame(screen); }
void DrawDeepFrame(HDC dc, const RECT& r, bool sunken);
void DrawThinFrame(HDC dc, const RECT& r, bool sunken);
void DrawButtonFrame(HDC dc, const RECT& r, bool pushed);
void DrawButtonFrame2(HDC dc, const RECT& r, bool pushed);
void DrawCloseBox(HDC dc, const RECT& r, bool pushed);
void DrawPinButton(HDC dc, bool pinned, const RECT& r, bool pushed);
void DrawExpandButton(HDC dc, const RECT& r, bool pushed);
void DrawSortButton(HDC dc, bool latched, const RECT& r, bool pushed, bool rightward);
void DrawMenuButton(HDC dc, const RECT& r, bool pushed);
void DrawEtchedLine(HDC dc, POINT start, int length, bool vertical);
void DrawArrowGlyph(HDC dc, int x, int y, int size, int type, int form);
void DrawSmallTriangle(HDC dc, int x, int y, int size);
// Null on devices of 8 bits per pixel or less; the caller owns the bitmap.
HBITMAP CreateGradientBitmap(HDC dc, int width, int height, COLORREF a, COLORREF b, bool vertical);
bool bHiColorDC(HDC dc);
void FitOnScreen(POINT* pos, SIZE size);
void KeepPartVisible(POINT* pos, SIZE size, int a, int b, int c);
bool bIsDoubleClick(DWORD now, DWORD last, POINT pt, POINT lastPt);
void LogFontWToA(LOGFONTA* out, const LOGFONTW* in);
void CenterOnWorkArea(HWND hwnd);
HWND FindForegroundTarget();
int GetLocalServerPath(const char* progId, char* buffer, int size);

using ovra::DrawMaskedBitmap;
// Loads a bitmap resource of the UI's module by name; null when missing.
HBITMAP LoadUiBitmap(const char* name);

}  // namespace ovra::ui
