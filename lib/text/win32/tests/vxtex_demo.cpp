// A test window painted through VXTEX.DLL: Japanese and Latin text horizontal, vertical and
// rotated, with the library's alignments and colours. Run with a file name, it paints the
// window, copies what the screen shows of it into that file (24-bit BMP), checks the vertical
// shapes of the vertical lines' brackets, stops and small kana on the screen, and ends (exit
// code 5 when a shape is wrong).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/text/win32/tests/vxtex_test_support.h"

namespace {

using namespace vxtex_test;

constexpr int kWidth = 760;
constexpr int kHeight = 420;

struct Line {
  const char* face;
  bool japanese;
  int height;
  uint32_t dir;
  int32_t angle;
  uint32_t align;
  COLORREF colour;
  int x, y;
  const char16_t* text;
};

const Line kLines[] = {
    {kMsMincho, true, 30, 0, 0, 0x18, RGB(0, 0, 0), 20, 50, u"日本語の文章と Latin text, 12345."},
    {kMsGothic, true, 24, 0, 0, 0x18, RGB(0, 0, 160), 20, 95, u"ゴシック体：かな・カナ・漢字 ABC abc"},
    {"DejaVu Sans", false, 22, 0, 0, 0x18, RGB(160, 0, 0), 20, 135, u"DejaVu Sans: The quick brown fox (0-9)"},
    {kMsGothic, true, 22, 0, 3300, 0x18, RGB(0, 110, 0), 40, 400, u"回転した行 rotated 30°"},
    {kMsMincho, true, 28, 1, 0, 0x00, RGB(0, 0, 0), 700, 20, u"縦書きの日本語テキスト。"},
    {kMsGothic, true, 24, 1, 0, 0x00, RGB(0, 0, 160), 650, 20, u"縦組み：かな漢字「例」"},
    {kMsGothic, true, 22, 1, 0, 0x00, RGB(120, 0, 60), 745, 20, u"ちょっとデータ（例）…、"},
};

// Characters of the vertical lines whose vertical shape or place the picture must show: the
// line (index in kLines), the character's index, and what its ink must do in its cell.
enum class Shape { kAcross, kAlong, kUpperRight, kRightOfCentre };
struct VerticalCheck {
  int line;
  int index;
  Shape shape;
  const char* what;
};
const VerticalCheck kVerticalChecks[] = {
    {4, 11, Shape::kUpperRight, "the full stop in the upper right of its cell"},
    {5, 3, Shape::kAcross, "the colon turned, its dots side by side"},
    {5, 8, Shape::kAcross, "the opening corner bracket across the line"},
    {5, 10, Shape::kAcross, "the closing corner bracket across the line"},
    {6, 1, Shape::kRightOfCentre, "the small kana right of the cell's centre"},
    {6, 5, Shape::kAlong, "the long vowel mark along the line"},
    {6, 7, Shape::kAcross, "the round bracket across the line"},
    {6, 10, Shape::kAlong, "the ellipsis along the line"},
    {6, 11, Shape::kUpperRight, "the comma in the upper right of its cell"},
};

// Where the checked characters' cells lie in the window: left, top, right, bottom of the em
// box (the top alignment puts the line's x at the em box's right edge).
RECT gCheckCells[sizeof kVerticalChecks / sizeof kVerticalChecks[0]];

void PaintWith(HDC dc) {
  const Api& api = TheApi();
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HPEN guide = CreatePen(PS_DOT, 1, RGB(190, 190, 190));
  HGDIOBJ oldPen = SelectObject(dc, guide);
  TXIDCINFO info;
  api.TXIGetSystemDC(&info);
  info.dc = dc;
  TXIDC* ctx = api.TXICreateDC(&info);
  for (const Line& line : kLines) {
    TXIFONTSPEC spec = line.japanese ? JapaneseSpec(line.face) : LatinSpec(line.face);
    TXIFONTLAYOUT layout = Layout(line.dir, line.angle, line.align);
    TXIFONTSCALE scale = Scale(line.height);
    TXITEXTFONT* font = api.TXINewTextFont(ctx, 0, &spec, &layout, &scale, 0, 0, 0);
    TXITEXTFONT* previous = api.TXISelectTextFont(ctx, font);
    api.TXISetTextColor(ctx, line.colour);
    int count = 0;
    while (line.text[count]) ++count;
    if (line.dir == 0 && line.angle == 0) {
      // The baseline the line is aligned to.
      MoveToEx(dc, line.x, line.y, nullptr);
      LineTo(dc, kWidth - 140, line.y);
    }
    api.TXIDrawText(ctx, line.x, line.y, 0, nullptr, line.text, count, nullptr, nullptr, 0);
    if (line.dir == 1) {
      int32_t advances[32] = {};
      api.TXIGetTextBBox(ctx, nullptr, 0, line.text, count, 0, nullptr, advances, nullptr, 0);
      TEXTMETRICA tm{};
      api.TXIGetTextMetrics(ctx, nullptr, 0, &tm);
      int32_t em = tm.tmHeight - tm.tmInternalLeading;
      for (size_t k = 0; k < sizeof kVerticalChecks / sizeof kVerticalChecks[0]; ++k) {
        const VerticalCheck& check = kVerticalChecks[k];
        if (&kLines[check.line] != &line) continue;
        int32_t top = line.y;
        for (int i = 0; i < check.index; ++i) top += advances[i];
        gCheckCells[k] = RECT{line.x - em, top, line.x, top + advances[check.index]};
      }
    }
    api.TXISelectTextFont(ctx, previous);
    api.TXIDeleteTextFont(ctx, font);
  }
  // Characters centred on the points of a grid (per-character advances and centre anchoring).
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  TXIFONTLAYOUT layout = Layout(0, 0, 0x60 | 0x18);
  TXIFONTSCALE scale = Scale(26);
  TXITEXTFONT* font = api.TXINewTextFont(ctx, 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx, font);
  api.TXISetTextColor(ctx, RGB(120, 0, 120));
  const char16_t grid[] = u"あiウWエ1漢";
  int32_t advances[7] = {48, 48, 48, 48, 48, 48, 48};
  for (int i = 0; i < 7; ++i) {
    MoveToEx(dc, 40 + 48 * i, 190, nullptr);
    LineTo(dc, 40 + 48 * i, 230);
  }
  api.TXIDrawText(ctx, 40, 220, 0, nullptr, grid, 7, advances, nullptr, 0);
  // The same line through the plain drawing, opaque on a light background.
  api.TXISetTextBkColor(ctx, RGB(255, 240, 200));
  api.TXISetTextBkMode(ctx, OPAQUE);
  const char16_t plain[] = u"Plain 描画：背景つき";
  api.TXIDrawTextPlain(ctx, 40, 270, ETO_OPAQUE, nullptr, plain, sizeof plain / 2 - 1, nullptr,
                       nullptr, 0);
  api.TXISelectTextFont(ctx, previous);
  api.TXIDeleteTextFont(ctx, font);

  // Characters turned against their line (character rotation of 90 degrees): each one drawn
  // on its own, centred where it would stand upright.
  TXIFONTSPEC latin = LatinSpec("DejaVu Sans");
  TXIFONTLAYOUT turnedLayout = Layout(0, 0, 0x18);
  TXIFONTSCALE turnedScale = Scale(24);
  turnedScale.rotation = 900;
  font = api.TXINewTextFont(ctx, 0, &latin, &turnedLayout, &turnedScale, 0, 0, 0);
  previous = api.TXISelectTextFont(ctx, font);
  api.TXISetTextColor(ctx, RGB(0, 100, 140));
  MoveToEx(dc, 330, 330, nullptr);
  LineTo(dc, 560, 330);
  api.TXIDrawText(ctx, 330, 330, 0, nullptr, u"Turned ABC", 10, nullptr, nullptr, 0);
  api.TXISelectTextFont(ctx, previous);
  api.TXIDeleteTextFont(ctx, font);
  api.TXIDeleteDC(ctx);
  SelectObject(dc, oldPen);
  DeleteObject(guide);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintWith(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool SaveBmp(HWND hwnd, const char* path) {
  HDC window = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(window);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, kWidth, kHeight, window, 0, 0, SRCCOPY);
  GdiFlush();
  int stride = ((kWidth * 3) + 3) & ~3;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + stride * kHeight;
  bool ok = false;
  if (FILE* f = std::fopen(path, "wb")) {
    ok = std::fwrite(&file, sizeof file, 1, f) == 1 &&
         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
         std::fwrite(bits, stride * kHeight, 1, f) == 1;
    ok = std::fclose(f) == 0 && ok;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(hwnd, window);
  return ok;
}

// The ink of each checked character, read back from the window, against its shape: a line
// whose vertical forms are missing fails the picture.
bool CheckVerticalShapes(HWND hwnd) {
  HDC window = GetDC(hwnd);
  bool ok = true;
  for (size_t k = 0; k < sizeof kVerticalChecks / sizeof kVerticalChecks[0]; ++k) {
    const VerticalCheck& check = kVerticalChecks[k];
    const RECT& cell = gCheckCells[k];
    RECT ink{cell.right, cell.bottom, cell.left, cell.top};
    for (int y = cell.top; y < cell.bottom; ++y) {
      for (int x = cell.left; x < cell.right; ++x) {
        if ((GetPixel(window, x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        if (x < ink.left) ink.left = x;
        if (y < ink.top) ink.top = y;
        if (x + 1 > ink.right) ink.right = x + 1;
        if (y + 1 > ink.bottom) ink.bottom = y + 1;
      }
    }
    int w = ink.right - ink.left, h = ink.bottom - ink.top;
    int midX = (cell.left + cell.right) / 2, midY = (cell.top + cell.bottom) / 2;
    bool good = w > 0 && h > 0;
    switch (check.shape) {
      case Shape::kAcross: good = good && w > h; break;
      case Shape::kAlong: good = good && h > w; break;
      case Shape::kUpperRight: good = good && ink.left >= midX && ink.bottom <= midY; break;
      case Shape::kRightOfCentre: good = good && ink.left + ink.right > 2 * midX; break;
    }
    if (!good) {
      std::printf("vertical line %d, character %d: not %s (ink %ld,%ld-%ld,%ld in cell %ld,%ld-%ld,%ld)\n",
                  check.line, check.index, check.what, ink.left, ink.top, ink.right, ink.bottom,
                  cell.left, cell.top, cell.right, cell.bottom);
      ok = false;
    }
  }
  ReleaseDC(hwnd, window);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (TheApi().missing != 0 || !TheApi().module) {
    std::printf("VXTEX.DLL is missing or incomplete\n");
    return 2;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"VxtexDemo";
  RegisterClassW(&wc);
  RECT frame{0, 0, kWidth, kHeight};
  AdjustWindowRect(&frame, WS_POPUP, FALSE);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"VXTEX", WS_POPUP | WS_VISIBLE, 20, 20,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 3;
  UpdateWindow(hwnd);
  if (argc > 1) {
    // Let the window paint everything it has to (nothing left to dispatch, no update region),
    // then copy what it shows.
    MSG msg;
    const DWORD start = GetTickCount();
    for (;;) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (!GetUpdateRect(hwnd, nullptr, FALSE) && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
      if (GetTickCount() - start > 5000) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    bool ok = SaveBmp(hwnd, argv[1]);
    bool shapes = CheckVerticalShapes(hwnd);
    DestroyWindow(hwnd);
    if (!ok) return 4;
    return shapes ? 0 : 5;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
