// A test window painted through VXTEX.DLL: Japanese and Latin text horizontal, vertical and
// rotated, with the library's alignments and colours. Run with a file name, it paints the
// window, copies what the screen shows of it into that file (24-bit BMP) and ends.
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
};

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
    // Let the window reach the screen, then copy what it shows.
    MSG msg;
    for (int i = 0; i < 20; ++i) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(25);
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    bool ok = SaveBmp(hwnd, argv[1]);
    DestroyWindow(hwnd);
    return ok ? 0 : 4;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
