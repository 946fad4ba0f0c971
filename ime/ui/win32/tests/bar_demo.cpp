// Shows the bars under Wine and keeps pictures of them: the tool bar in its four bar styles,
// vertical and with large buttons over a patterned "desktop" (bar_toolbar.bmp), the function-key
// guide bar for a 12-key and a 15-key keyboard, expanded and vertical (bar_guide.bmp), and both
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
    const wchar_t* labels[] = {L"プレーン", L"グラデーション", L"スケルトン", L"透過", L"縦型", L"大きいボタン"};
    for (int i = 0; i < 6; ++i) TextOutW(dc, 12, 14 + i * 44, labels[i], int(wcslen(labels[i])));
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeDesktop(const RECT& r) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DesktopProc;
  wc.hInstance = TestInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"OvraBarDemoDesktop";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowW(wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, TestInstance(), nullptr);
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
    Pump(30);
    CUiPrivateLock uip(ui);
    tool = uip->toolBar;
  }
  void OpenGuide() {
    ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = kUiReqGuideBar; });
    SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    Pump(30);
    CUiPrivateLock uip(ui);
    guide = uip->guideBar;
  }
};

void Settle(HWND hwnd) {
  if (hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  Pump(150);
}

const uint16_t kRow[60] = {
    // F1-F15 without modifier: help, menu, ... as a typical assignment during a conversion.
    176, 88, 16, 35, 12, 13, 14, 15, 11, 28, 159, 65, 178, 180, 184,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

void ToolBarStyles() {
  RECT area{20, 20, 660, 300};
  HWND desktop = MakeDesktop(area);
  SETTINGSBLOCK& sb = *Port().block;
  sb.toolbar.paletteSize = 1;  // every configured button
  sb.opt.buttonCount = -1;
  BarScene scenes[6];
  for (int i = 0; i < 6; ++i) {
    ResetSettings();
    sb.opt.color32Fg = RGB(0xD4, 0xD0, 0xC8);
    sb.opt.buttonCount = -1;
    sb.toolbar.paletteSize = 1;
    sb.opt.paletteBackground = i < 4 ? i : 1;
    sb.toolbar.paletteVertical = i == 4 ? 1 : 0;
    sb.opt.buttonSize = i == 5 ? 1 : 0;
    if (i == 4) {
      sb.toolbar.palettePos[0] = 640;
      sb.toolbar.palettePos[1] = 290;
    } else {
      sb.toolbar.palettePos[0] = 150 + 330 + (i == 5 ? 90 : 0);
      sb.toolbar.palettePos[1] = area.top + 36 + i * 44 + (i == 5 ? 8 : 0);
    }
    if (i == 1) scenes[i].ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* p) { p->charKindFlags = 2; p->convMode = 1; });
    if (i == 2) scenes[i].ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* p) { p->inputMode = 4; });
    if (i == 3) scenes[i].ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* p) { p->charKindFlags = 12; p->kanaLock = 1; });
    scenes[i].OpenTool();
    if (scenes[i].tool) {
      scenes[i].tool->RenderAgain();
      Settle(scenes[i].tool->Hwnd());
    }
  }
  Pump(300);
  for (auto& s : scenes)
    if (s.tool) Settle(s.tool->Hwnd());
  SaveScreenBmp(area, g_folder + "\\bar_toolbar.bmp");
  DestroyWindow(desktop);
}

void GuideBars() {
  RECT area{20, 20, 820, 260};
  HWND desktop = MakeDesktop(area);
  SETTINGSBLOCK& sb = *Port().block;
  struct Look {
    int32_t keyboard;
    int vertical;
    int expanded;
    int large;
    int x, y;
  } looks[] = {{7, 0, 0, 0, 560, 60}, {0x0D01, 0, 0, 0, 700, 100}, {7, 0, 0, 1, 700, 150},
               {7, 1, 0, 0, 800, 250}};
  BarScene scenes[4];
  for (int i = 0; i < 4; ++i) {
    ResetSettings();
    sb.opt.paletteBackground = 1;
    sb.opt.color32Fg = RGB(0xD4, 0xD0, 0xC8);
    sb.opt.keyboardType = looks[i].keyboard;
    sb.opt.buttonSize = looks[i].large;
    sb.toolbar.keyGuideTaskbar = 0;
    sb.toolbar.keyGuideVertical = looks[i].vertical;
    sb.toolbar.keyGuidePos[0] = looks[i].x;
    sb.toolbar.keyGuidePos[1] = looks[i].y;
    sb.toolbar.palettePos[0] = 2000;  // the tool bars out of the picture
    sb.toolbar.palettePos[1] = 2000;
    scenes[i].OpenTool();
    if (scenes[i].tool) scenes[i].tool->ShowBar(SW_HIDE);
    scenes[i].OpenGuide();
    if (scenes[i].guide) {
      scenes[i].guide->SetKeyFunctions(kRow, 0);
      scenes[i].guide->Relayout();
      Settle(scenes[i].guide->Hwnd());
    }
  }
  Pump(300);
  for (auto& s : scenes)
    if (s.guide) Settle(s.guide->Hwnd());
  SaveScreenBmp(area, g_folder + "\\bar_guide.bmp");
  DestroyWindow(desktop);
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
    Pump(300);
    if (scene.tool) {
      scene.tool->RenderAgain();
      Settle(scene.tool->Hwnd());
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
