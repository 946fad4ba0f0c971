/*
 * Paints frames, small buttons and glyphs out of one-pixel pen lines and bitmap resources, and
 * wraps some window, screen and registry queries. HLine and VLine carry Frame, which the 3-D
 * frames combine in system colours. A bitmap button fills its face, then places its picture, and
 * draws its frame last so that the edge stays whole. Pictures are found by a name ending in their
 * cell size, in the module given to SetUiResourceModule, so that call has to come before drawing
 * if the bitmaps lie outside the program. Apart from that module and the remembered font test,
 * nothing is kept between calls.
 */
#include "ime/ui/win32/ui_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32/monitor_win32.h"
#include "ime/ui/draw_geometry.h"

namespace ovra::ui {
namespace {

HINSTANCE g_resources = nullptr;

// LineTo leaves out its end point, so x2 is exclusive: from 2 to 5 paints pixels 2, 3 and 4.
// Callers pass one more where the last pixel has to be painted. VLine treats y2 the same way.
void HLine(HDC dc, int x1, int x2, int y, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y, nullptr);
  LineTo(dc, x2, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void VLine(HDC dc, int x, int y1, int y2, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x, y1, nullptr);
  LineTo(dc, x, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A frame of one pixel: tl along the top and left, br along the bottom and right, inset by n.
void Frame(HDC dc, const RECT& r, int n, COLORREF tl, COLORREF br) {
  // Both ends are inclusive here. For a rectangle 0,0,10,10 and n = 0 the frame runs from 0 to 9:
  // the top and left lines stop at 8, while the br lines take the top-right and bottom-left
  // corners as well as the bottom-right one.
  int l = r.left + n, t = r.top + n, rr = r.right - 1 - n, b = r.bottom - 1 - n;
  // An inset that has eaten up the rectangle draws nothing, instead of lines running backwards.
  if (rr < l || b < t) return;
  HLine(dc, l, rr, t, tl);
  VLine(dc, l, t, b, tl);
  HLine(dc, l, rr + 1, b, br);
  VLine(dc, rr, t, b, br);
}

// Centres the picture in r, moved by dx and dy, which a pressed button uses to shift it. The
// resource name is base plus cell, so "Menu" with cell 16 loads "Menu16". When the resource is
// missing the picture is left out and the caller still draws its face and frame.
void DrawNamedBitmap(HDC dc, const char* base, int cell, const RECT& r, int dx, int dy) {
  char name[32];
  std::snprintf(name, sizeof(name), "%s%d", base, cell);
  HBITMAP bmp = LoadUiBitmap(name);
  if (!bmp) return;
  int h = r.bottom - r.top, w = r.right - r.left;
  int x = r.left + (w - cell) / 2 + dx;
  int y = r.top + (h - cell) / 2 + dy;
  DrawMaskedBitmap(dc, bmp, x, y, cell, cell);
  DeleteObject(bmp);
}

}  // namespace

void SetUiResourceModule(HINSTANCE instance) { g_resources = instance; }
HINSTANCE UiResourceModule() { return g_resources ? g_resources : GetModuleHandleW(nullptr); }

HBITMAP LoadUiBitmap(const char* name) {
  // Sizes of 0 without LR_DEFAULTSIZE keep the resource's own size. LR_SHARED is not set, so each
  // call makes a new bitmap that the caller must delete.
  return static_cast<HBITMAP>(LoadImageA(UiResourceModule(), name, IMAGE_BITMAP, 0, 0, 0));
}



HBRUSH CreateHalftoneBrush() {
  // Neighbouring rows are inverses of each other, which gives a checkerboard. CreateBitmap wants
  // rows padded to a WORD; only eight bits of each are used, and both bytes are equal, so their
  // order does not matter.
  static const WORD kRows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
  HBITMAP bmp = CreateBitmap(8, 8, 1, 1, kRows);
  if (!bmp) return nullptr;
  HBRUSH brush = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  return brush;
}

void FillHalftone(HDC dc, const RECT& r) {
  HBRUSH brush = CreateHalftoneBrush();
  if (!brush) return;
  // A monochrome pattern brush paints its 0 bits in the text colour and its 1 bits in the
  // background colour, so both are set before PatBlt and put back afterwards.
  COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  SelectObject(dc, old);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  DeleteObject(brush);
}


void DrawDeepFrame(HDC dc, const RECT& r, bool sunken) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  if (sunken) {
    Frame(dc, r, 0, sh, hi);
    Frame(dc, r, 1, sh, hi);
  } else {
    Frame(dc, r, 0, hi, sh);
    Frame(dc, r, 1, hi, sh);
  }
  // The black edge lies on r.right and r.bottom, one pixel outside the rectangle, so the caller
  // needs that much room to the right and below.
  HLine(dc, r.left, r.right + 1, r.bottom, RGB(0, 0, 0));
  VLine(dc, r.right, r.top, r.bottom + 1, RGB(0, 0, 0));
}

void DrawThinFrame(HDC dc, const RECT& r, bool sunken) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  Frame(dc, r, 0, sunken ? sh : hi, sunken ? hi : sh);
}

// Two rings: Frame draws the outer one, and the inner one is a single light L. Pushed, the L lies
// along the top and left; raised, along the bottom and right. For 0,0,20,20 the pushed L covers 1
// to 17 and the raised one 1 to 18.
void DrawButtonFrame(HDC dc, const RECT& r, bool pushed) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), light = GetSysColor(COLOR_3DLIGHT),
           dark = GetSysColor(COLOR_3DDKSHADOW);
  if (pushed) {
    Frame(dc, r, 0, dark, hi);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    HLine(dc, in.left, in.right - 1, in.top, light);
    VLine(dc, in.left, in.top, in.bottom - 1, light);
  } else {
    Frame(dc, r, 0, hi, dark);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    HLine(dc, in.left, in.right, in.bottom - 1, light);
    VLine(dc, in.right - 1, in.top, in.bottom, light);
  }
}

// Looks like DrawButtonFrame when pushed, but the raised state has no inner light line.
void DrawButtonFrame2(HDC dc, const RECT& r, bool pushed) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), light = GetSysColor(COLOR_3DLIGHT),
           dark = GetSysColor(COLOR_3DDKSHADOW);
  if (pushed) {
    Frame(dc, r, 0, dark, hi);
    HLine(dc, r.left + 1, r.right - 2, r.top + 1, light);
    VLine(dc, r.left + 1, r.top + 1, r.bottom - 2, light);
  } else {
    Frame(dc, r, 0, hi, dark);
  }
}

namespace {

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 ends the enumeration, as one match is enough.
  return 0;
}

// The system draws the caption glyphs with its symbol font; a system without it (Wine without its
// own fonts) would show the glyph's letter instead.
bool HasMarlett() {
  // -1 means not yet asked. The answer is kept for the life of the process, so a font installed
  // later goes unnoticed.
  static int known = -1;
  if (known < 0) {
    bool found = false;
    HDC screen = GetDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(lf.lfFaceName, L"Marlett");
    EnumFontFamiliesExW(screen, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    known = found ? 1 : 0;
  }
  return known == 1;
}

}  // namespace

void DrawCloseBox(HDC dc, const RECT& r, bool pushed) {
  RECT rc = r;
  if (HasMarlett()) {
    DrawFrameControl(dc, &rc, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pushed ? DFCS_PUSHED : 0));
    return;
  }
  DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // The cross: two diagonals two pixels thick in the middle square.
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // The cross is about half the smaller side, but at least 3 pixels. A box of 16 by 14 gives s = 6
  // at offset 5,4; the second pass of the loop, one pixel further right, makes the strokes two
  // pixels thick.
  int s = std::max(std::min(w, h) / 2 - 1, 3);
  int x = rc.left + (w - s) / 2 + (pushed ? 1 : 0), y = rc.top + (h - s) / 2 + (pushed ? 1 : 0);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, x + d, y, nullptr);
    LineTo(dc, x + s + d, y + s);
    MoveToEx(dc, x + s - 1 + d, y, nullptr);
    LineTo(dc, x - 1 + d, y + s);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawPinButton(HDC dc, bool pinned, const RECT& r, bool pushed) {
  if (pinned)
    FillHalftone(dc, r);
  else
    FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
  int h = r.bottom - r.top, size = PinBitmapSize(h);
  // A pinned button keeps the pressed look, so its picture is shifted even when the mouse is not
  // holding it down.
  int shift = (pinned || pushed) ? 1 : 0;
  HBITMAP bmp = nullptr;
  char name[16];
  std::snprintf(name, sizeof(name), "PosPin%d", size);
  bmp = LoadUiBitmap(name);
  if (bmp) {
    // The horizontal margin is also taken from the height, so the picture sits in a square at the
    // left of r. Measuring y from the bottom puts an odd spare pixel above it: with h = 19 and
    // size = 16, one row is left below and two above.
    int x = r.left + (h - size) / 2 + shift;
    int y = r.bottom - (h - size) / 2 - size + shift;
    DrawMaskedBitmap(dc, bmp, x, y, size, size);
    DeleteObject(bmp);
  }
  DrawButtonFrame(dc, r, pinned || pushed);
}

void DrawExpandButton(HDC dc, const RECT& r, bool pushed) {
  FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
  int shift = pushed ? 1 : 0;
  DrawNamedBitmap(dc, "CharExpand", PinBitmapSize(r.bottom - r.top), r, shift, shift);
  DrawButtonFrame(dc, r, pushed);
}

// The latched state shows in the halftone face and the pushed frame; unlike the pin, the picture
// does not move.
void DrawSortButton(HDC dc, bool latched, const RECT& r, bool pushed, bool rightward) {
  if (latched)
    FillHalftone(dc, r);
  else
    FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
  DrawNamedBitmap(dc, rightward ? "SortRight" : "SortLeft", SortBitmapSize(r.bottom - r.top), r,
                  0, 0);
  DrawButtonFrame2(dc, r, latched || pushed);
}

void DrawMenuButton(HDC dc, const RECT& r, bool pushed) {
  FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), r);
  DrawNamedBitmap(dc, "Menu", SortBitmapSize(r.bottom - r.top), r, 0, 0);
  DrawButtonFrame2(dc, r, pushed);
}

// A vertical line takes the two columns left of p.x, with the white one outermost; a horizontal
// line takes the rows p.y and p.y + 1.
void DrawEtchedLine(HDC dc, POINT p, int length, bool vertical) {
  COLORREF sh = GetSysColor(COLOR_BTNSHADOW), white = RGB(255, 255, 255);
  if (vertical) {
    VLine(dc, p.x - 1, p.y, p.y + length, sh);
    VLine(dc, p.x - 2, p.y, p.y + length, white);
  } else {
    HLine(dc, p.x, p.x + length, p.y, sh);
    HLine(dc, p.x, p.x + length, p.y + 1, white);
  }
}

namespace {
void DrawGlyphLines(HDC dc, const std::vector<GlyphLine>& lines) {
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (const GlyphLine& l : lines) {
    if (l.vertical) {
      MoveToEx(dc, l.pos, l.from, nullptr);
      // GlyphLine ends are inclusive, hence the added 1 for LineTo.
      LineTo(dc, l.pos, l.to + 1);
    } else {
      MoveToEx(dc, l.from, l.pos, nullptr);
      LineTo(dc, l.to + 1, l.pos);
    }
  }
  SelectObject(dc, old);
}
}  // namespace

void DrawArrowGlyph(HDC dc, int x, int y, int size, int type, int form) {
  DrawGlyphLines(dc, ArrowGlyphLines(x, y, size, type, form));
}

void DrawSmallTriangle(HDC dc, int x, int y, int size) {
  DrawGlyphLines(dc, SmallTriangleLines(x, y, size));
}

bool bHiColorDC(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) > 8; }

HBITMAP CreateGradientBitmap(HDC dc, int width, int height, COLORREF a, COLORREF b, bool vertical) {
  if (!bHiColorDC(dc) || width <= 0 || height <= 0) return nullptr;
  // The bitmap must be made from dc: a fresh memory DC holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(dc, width, height);
  if (!bmp) return nullptr;
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) {
    DeleteObject(bmp);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  int n = vertical ? height : width;
  // Paints one line per step across the direction of the gradient: rows when vertical, columns
  // otherwise.
  for (int i = 0; i < n; ++i) {
    COLORREF c = GradientColor(a, b, i, n);
    if (vertical)
      HLine(mem, 0, width, i, c);
    else
      VLine(mem, i, 0, height, c);
  }
  // The bitmap has to leave the memory DC before the DC goes and the caller selects it elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
  return bmp;
}

void FitOnScreen(POINT* pos, SIZE size) {
  // POINT holds LONGs while the geometry routine takes int pointers, so the coordinates pass
  // through locals.
  int x = pos->x, y = pos->y;
  ovra::ui::FitOnScreen(ProcessMonitors(), &x, &y, size.cx, size.cy);
  pos->x = x;
  pos->y = y;
}

void KeepPartVisible(POINT* pos, SIZE size, int a, int b, int c) {
  int x = pos->x, y = pos->y;
  ovra::ui::KeepPartVisible(ProcessMonitors(), &x, &y, size.cx, size.cy, a, b, c);
  pos->x = x;
  pos->y = y;
}

bool bIsDoubleClick(DWORD now, DWORD last, POINT pt, POINT lastPt) {
  return IsDoubleClickAt(now, last, pt.x, pt.y, lastPt.x, lastPt.y, GetDoubleClickTime(),
                         GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK));
}

void LogFontWToA(LOGFONTA* out, const LOGFONTW* in) {
  // The two structures have the same layout up to the face name, so those fields can be copied as
  // a block.
  std::memcpy(out, in, offsetof(LOGFONTA, lfFaceName));
  std::memset(out->lfFaceName, 0, sizeof(out->lfFaceName));
  int n = WideCharToMultiByte(CP_ACP, 0, in->lfFaceName, -1, out->lfFaceName,
                              sizeof(out->lfFaceName), nullptr, nullptr);
  // The conversion fails when the name does not fit: 20 double-byte characters need 41 bytes with
  // the terminator, but there are 32. The face name is then left empty, not cut in the middle.
  if (n <= 0) out->lfFaceName[0] = 0;
  out->lfFaceName[LF_FACESIZE - 1] = 0;
}

void CenterOnWorkArea(HWND hwnd) {
  RECT area = WorkAreaOfWindow(hwnd);
  RECT r{};
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  // Rounds x to the nearest multiple of 8: in a work area from 0 to 1024 a window 300 wide gives
  // 362, plus 4 is 366, masked to 360. y stays exact.
  int x = (((area.right - area.left) - w) / 2 + area.left + 4) & ~7;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// Walks the top-level windows from the top of the Z order and returns the first that is visible,
// has no owner and answers with a title.
HWND FindForegroundTarget() {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w) || GetWindow(w, GW_OWNER)) continue;
    char title[128] = {0};
    DWORD_PTR got = 0;
    // The timeout keeps another program's hung window from blocking this thread; such a window is
    // skipped after 500 ms at most.
    if (!SendMessageTimeoutA(w, WM_GETTEXT, 127, reinterpret_cast<LPARAM>(title),
                             SMTO_ABORTIFHUNG, 500, &got))
      continue;
    if (got > 0 && title[0]) return w;
  }
  return nullptr;
}

// Goes from the ProgID to its CLSID and from there to the LocalServer32 value, reading the default
// value of each key. Returns 0 when a step fails; a path too long for the buffer is cut to size -
// 1 characters and still returns 1.
int GetLocalServerPath(const char* progId, char* buffer, int size) {
  if (!progId || !progId[0] || !buffer || size <= 0) return 0;
  char key[300];
  std::snprintf(key, sizeof(key), "%s\\CLSID", progId);
  char clsid[128] = {0};
  LONG len = sizeof(clsid);
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, clsid, &len) != ERROR_SUCCESS || !clsid[0]) return 0;
  std::snprintf(key, sizeof(key), "CLSID\\%s\\LocalServer32", clsid);
  std::vector<char> path(2048, '\0');
  len = LONG(path.size());
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, path.data(), &len) != ERROR_SUCCESS) return 0;
  // This zero stops strnlen inside the vector even when size exceeds 2048.
  path.back() = 0;
  size_t n = strnlen(path.data(), size_t(size) - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  return 1;
}

}  // namespace ovra::ui
