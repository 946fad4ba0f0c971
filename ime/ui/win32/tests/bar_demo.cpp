// Shows the bars under Wine and keeps pictures of them: the tool bar in its four bar styles,
// vertical and with large buttons over a patterned "desktop" (bar_toolbar.bmp), the function-key
// guide bar for a 12-key and a 15-key keyboard, small and large, expanded (bar_guide.bmp) and
// vertical (bar_guide_vertical.bmp), and both
// bars docked as one application bar at the bottom of the screen (bar_docked.bmp).
// Usage: bar_demo <folder>
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/win32/monitor_win32.h"
#include "ime/ui/win32/fkey_guide_wnd.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/tool_bar_wnd.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"

using namespace ovra;
using namespace ovra::ui;
using namespace ovra::ui::testing;

namespace {

std::string g_folder;

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    // A calm pattern, so that the see-through bars show what lies below them.
    for (int y = 0; y < r.bottom; y += 16)
      for (int x = 0; x < r.right; x += 16) {
        RECT cell{x, y, x + 16, y + 16};
        bool dark = ((x / 16) + (y / 16)) % 2 != 0;
        HBRUSH b = CreateSolidBrush(dark ? RGB(0x5C, 0x86, 0xB8) : RGB(0x74, 0x9C, 0xCA));
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"IPAGothic");
    HGDIOBJ old = SelectObject(dc, font);
    const wchar_t* labels[] = {L"プレーン", L"グラデーション", L"スケルトン", L"透過", L"縦型 →", L"大きいボタン"};
    if (GetWindowLongPtrW(hwnd, GWLP_USERDATA))
      for (int i = 0; i < 6; ++i) TextOutW(dc, 12, 14 + i * 44, labels[i], int(wcslen(labels[i])));
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A patterned window standing for the desktop; `labels`: it names the tool bars' styles.
HWND MakeDesktop(const RECT& r, bool labels = false) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DesktopProc;
  wc.hInstance = TestInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"OvraBarDemoDesktop";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowW(wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, TestInstance(), nullptr);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, labels ? 1 : 0);
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  return hwnd;
}

// One UI window with its context and a shown tool bar, placed with its bottom-right at (x, y).
struct BarScene {
  TestContext ctx;
  HWND ui = nullptr;
  CToolBarWnd* tool = nullptr;
  CFkeyGuideWnd* guide = nullptr;
  ~BarScene() {
    if (ui) DestroyWindow(ui);
  }
  void OpenTool() {
    ui = CreateUiWindow(ctx.himc());
    Port().open.insert(ctx.himc());
    SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENSTATUSWINDOW, 0);
    Pump();
    CUiPrivateLock uip(ui);
    tool = uip->toolBar;
  }
  void OpenGuide() {
    ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = kUiReqGuideBar; });
    SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    Pump();
    CUiPrivateLock uip(ui);
    guide = uip->guideBar;
  }
};

void Repaint(HWND hwnd) {
  if (hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  SettleAll();
}

// A picture put together from pieces of the screen (each bar is taken while the settings that
// shape it are in force: the bar style is one for the whole process).
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bmp_ = CreateCompatibleBitmap(screen, w, h);
    old_ = SelectObject(dc_, bmp_);
    ReleaseDC(nullptr, screen);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  void Grab(const RECT& from, int x, int y) {
    HDC screen = GetDC(nullptr);
    BitBlt(dc_, x, y, from.right - from.left, from.bottom - from.top, screen, from.left, from.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  // Shows the canvas in a window of its own at (x, y) and keeps it as a picture.
  void Save(const std::string& path) {
    HDC screen = GetDC(nullptr);
    BitBlt(screen, 0, 0, w_, h_, dc_, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
    SaveScreenBmp(RECT{0, 0, w_, h_}, path);
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
};

const uint16_t kRow[60] = {
    // F1-F15 without modifier: help, menu, ... as a typical assignment during a conversion.
    176, 88, 16, 35, 12, 13, 14, 15, 11, 28, 159, 65, 178, 180, 184,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

// Cursor and clause moves, whose names begin alike, for a bar the screen cuts short.
const uint16_t kEditRow[60] = {
    2, 3, 4, 5, 52, 53, 54, 55, 50, 29, 30, 1, 8, 9, 10,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

void ToolBarStyles() {
  // Each row: the desktop behind, the bar in one style over it, taken at once.
  const int rowHeight = 44, width = 640;
  Canvas canvas(width, 340);
  RECT area{20, 20, 20 + width, 20 + 340};
  HWND desktop = MakeDesktop(area, true);
  SettleAll();
  canvas.Grab(area, 0, 0);
  SETTINGSBLOCK& sb = *Port().block;
  for (int i = 0; i < 6; ++i) {
    ResetSettings();
    sb.opt.color32Fg = RGB(0xD4, 0xD0, 0xC8);
    sb.opt.buttonCount = -1;
    sb.toolbar.paletteSize = 1;  // every configured button
    sb.opt.paletteBackground = i < 4 ? i : 1;
    sb.toolbar.paletteVertical = i == 4 ? 1 : 0;
    sb.opt.buttonSize = i == 5 ? 1 : 0;
    RECT row{area.left, area.top + i * rowHeight, area.right, area.top + (i + 1) * rowHeight};
    if (i == 4) {
      // The vertical bar stands at the right, beside the rows.
      row = RECT{area.right - 40, area.top, area.right, area.bottom};
      sb.toolbar.palettePos[0] = area.right - 8;
      sb.toolbar.palettePos[1] = area.bottom - 8;
    } else {
      sb.toolbar.palettePos[0] = area.left + 140 + (i == 5 ? 420 : 370);
      sb.toolbar.palettePos[1] = row.top + 36;
    }
    BarScene scene;
    if (i == 1) scene.ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* p) { p->charKindFlags = 2; p->convMode = 1; });
    if (i == 2) scene.ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* p) { p->inputMode = 4; });
    if (i == 3) scene.ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* p) { p->charKindFlags = 12; p->kanaLock = 1; });
    scene.OpenTool();
    if (scene.tool) {
      scene.tool->RenderAgain();
      Repaint(scene.tool->Hwnd());
      Repaint(scene.tool->Hwnd());
    }
    if (i == 4) {
      canvas.Grab(row, width - 40, 0);
    } else if (i != 4) {
      RECT left = row;
      left.right -= 40;
      canvas.Grab(left, 0, i * rowHeight);
    }
  }
  DestroyWindow(desktop);
  Pump();
  canvas.Save(g_folder + "\\bar_toolbar.bmp");
}

// One guide bar shown with the settings of a look; the bar's window, or null.
struct GuideLook {
  int32_t keyboard;
  int style;
  int large;
  int expanded;
  int vertical;
  const uint16_t* row = nullptr;  // null: the conversion row
};

CFkeyGuideWnd* ShowGuide(BarScene& scene, const GuideLook& look, POINT corner) {
  SETTINGSBLOCK& sb = *Port().block;
  ResetSettings();
  sb.opt.paletteBackground = look.style;
  sb.opt.color32Fg = RGB(0xD4, 0xD0, 0xC8);
  sb.opt.keyboardType = look.keyboard;
  sb.opt.buttonSize = look.large;
  sb.toolbar.notLoaded1608 = look.expanded;
  sb.toolbar.keyGuideVertical = look.vertical;
  sb.toolbar.keyGuideTaskbar = 0;
  sb.toolbar.keyGuidePos[0] = corner.x;
  sb.toolbar.keyGuidePos[1] = corner.y;
  sb.toolbar.palettePos[0] = 4000;  // the tool bars out of the picture
  sb.toolbar.palettePos[1] = 4000;
  scene.OpenTool();
  if (scene.tool) scene.tool->ShowBar(SW_HIDE);
  scene.OpenGuide();
  if (scene.tool) scene.tool->ShowBar(SW_HIDE);
  if (scene.guide) {
    scene.guide->SetKeyFunctions(look.row ? look.row : kRow, 0);
    scene.guide->Relayout();
    Repaint(scene.guide->Hwnd());
    Repaint(scene.guide->Hwnd());
  }
  return scene.guide;
}

void GuideBars() {
  // The horizontal forms one under the other, across the whole work area.
  RECT work = WorkAreaRect();
  const int width = work.right - work.left, rowHeight = 44;
  const GuideLook looks[] = {{7, 1, 0, 0, 0},      {0x0D01, 1, 0, 0, 0}, {7, 0, 1, 0, 0},
                             {0x0D01, 1, 1, 0, 0}, {0, 1, 0, 1, 0},      {0x0D01, 1, 0, 0, 0, kEditRow}};
  const int rows = int(sizeof(looks) / sizeof(looks[0]));
  Canvas canvas(width, rowHeight * rows);
  RECT area{work.left, work.top + 20, work.right, work.top + 20 + rowHeight * rows};
  HWND desktop = MakeDesktop(area);
  for (int i = 0; i < rows; ++i) {
    BarScene scene;
    ShowGuide(scene, looks[i], POINT{area.right - 6, area.top + i * rowHeight + 38});
    RECT row{area.left, area.top + i * rowHeight, area.right, area.top + (i + 1) * rowHeight};
    canvas.Grab(row, 0, i * rowHeight);
  }
  DestroyWindow(desktop);
  Pump();
  canvas.Save(g_folder + "\\bar_guide.bmp");

  // The vertical forms side by side at the right of the screen, over its whole height.
  const GuideLook tall[] = {{7, 1, 0, 0, 1}, {0x0D01, 0, 1, 0, 1}, {0x0D01, 1, 0, 0, 1, kEditRow}};
  const int columnWidth = 60, columns = 3;
  RECT strip{work.right - columnWidth * columns, work.top, work.right, work.bottom};
  Canvas column(columnWidth * columns, strip.bottom - strip.top);
  HWND backdrop = MakeDesktop(strip);
  for (int i = 0; i < columns; ++i) {
    BarScene scene;
    ShowGuide(scene, tall[i], POINT{strip.left + (i + 1) * columnWidth - 12, strip.bottom - 6});
    RECT part{strip.left + i * columnWidth, strip.top, strip.left + (i + 1) * columnWidth, strip.bottom};
    column.Grab(part, i * columnWidth, 0);
  }
  DestroyWindow(backdrop);
  Pump();
  column.Save(g_folder + "\\bar_guide_vertical.bmp");
}

void DockedLine() {
  RECT work = WorkAreaRect();
  RECT area{work.left, work.bottom - 120, work.right, work.bottom};
  HWND desktop = MakeDesktop(area);
  SETTINGSBLOCK& sb = *Port().block;
  ResetSettings();
  StartFakeTrayManager();
  sb.opt.paletteBackground = 1;
  sb.opt.color32Fg = RGB(0xD4, 0xD0, 0xC8);
  sb.opt.buttonCount = -1;
  sb.toolbar.keyGuideOneLine = 1;
  {
    BarScene scene;
    scene.OpenTool();
    if (scene.tool) scene.tool->DockToTaskBar(1, 3);
    scene.OpenGuide();
    if (scene.guide) {
      scene.guide->SetKeyFunctions(kRow, 0);
      scene.guide->SetDocked(1, 3);
    }
    SettleAll();
    if (scene.tool) {
      scene.tool->RenderAgain();
      Repaint(scene.tool->Hwnd());
    }
    SaveScreenBmp(area, g_folder + "\\bar_docked.bmp");
    if (scene.tool) scene.tool->DockToTaskBar(0, -1);
  }
  StopFakeTrayManager();
  DestroyWindow(desktop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bar_demo <folder>\n");
    return 2;
  }
  g_folder = argv[1];
  if (!SetUpUi()) return 1;
  UiState().instance = TestInstance();
  ToolBarStyles();
  GuideBars();
  DockedLine();
  TearDownUi();
  return 0;
}
