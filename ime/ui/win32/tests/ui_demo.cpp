// Shows the UI's widgets under Wine and keeps pictures of them: the shared buttons and frames,
// scroll windows and tooltips (ui_widgets.bmp), the owner-drawn IME menu with a submenu open
// (ui_menu.bmp) and the default input-method dialog (ui_defime.bmp). Usage: ui_demo <folder>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/imeesc.h"
#include "common/win32/tests/window_picture.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/default_ime_dlg.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

using namespace ovra;
using namespace ovra::ui;
using namespace ovra::ui::testing;

namespace {

// Filled by main from the first argument before any picture is taken; SaveScreen adds the
// backslash, the picture's name and the extension.
std::string g_folder;
// Parent of the scroll windows and the window handed to the tips. The window itself exists only
// while ShowWidgets runs.
HWND g_scene = nullptr;

// Copies from the screen and not from a window, so whatever covers the rectangle ends up in the
// picture. The callers here drop the result; a failed write shows up in the line SaveScreenBmp
// prints.
bool SaveScreen(const RECT& r, const char* name) {
  return SaveScreenBmp(r, g_folder + "\\" + name + ".bmp");
}

void Label(HDC dc, int x, int y, const wchar_t* text) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  TextOutW(dc, x, y, text, int(wcslen(text)));
}

// The shared drawing routines, each with its name.
void PaintScene(HDC dc) {
  // A negative height asks for characters 12 pixels high; a positive one would set the height of
  // the whole cell.
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"IPAGothic");
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT all{0, 0, 640, 360};
  FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), all);
  Label(dc, 10, 8, L"ボタンと枠 (共有描画)");
  int x = 10;
  const struct {
    int h;
    bool pinned;
  } pins[] = {{22, false}, {22, true}, {16, false}, {12, false}};
  // Each button starts 6 pixels after the one before: widths 22, 22, 16 and 12 put them at x = 10,
  // 38, 66 and 88 and leave x at 106 for the expand button.
  for (const auto& p : pins) {
    RECT r{x, 30, x + p.h, 30 + p.h};
    DrawPinButton(dc, p.pinned, r, false);
    x += p.h + 6;
  }
  RECT expand{x, 30, x + 22, 52};
  DrawExpandButton(dc, expand, false);
  x += 28;
  RECT sortR{x, 30, x + 22, 52}, sortL{x + 28, 30, x + 50, 52}, sortLatched{x + 56, 30, x + 72, 46};
  DrawSortButton(dc, false, sortR, false, true);
  DrawSortButton(dc, false, sortL, false, false);
  DrawSortButton(dc, true, sortLatched, false, true);
  x += 80;
  RECT menu{x, 30, x + 22, 52}, menuSmall{x + 28, 30, x + 42, 44};
  DrawMenuButton(dc, menu, false);
  DrawMenuButton(dc, menuSmall, true);
  x += 50;
  RECT close{x, 30, x + 18, 46};
  DrawCloseBox(dc, close, false);
  RECT deep{10, 64, 110, 104}, sunken{120, 64, 220, 104}, thin{230, 64, 330, 104};
  DrawDeepFrame(dc, deep, false);
  DrawDeepFrame(dc, sunken, true);
  DrawThinFrame(dc, thin, false);
  RECT button{340, 64, 420, 104}, pushed{430, 64, 510, 104};
  DrawButtonFrame(dc, button, false);
  DrawButtonFrame2(dc, pushed, true);
  RECT half{520, 64, 600, 104};
  FillHalftone(dc, half);
  Label(dc, 14, 76, L"凸枠");
  Label(dc, 124, 76, L"凹枠");
  Label(dc, 234, 76, L"細枠");
  // Four arrows 20 pixels apart: t = 1 gives x = 10 and 30, t = 2 gives 50 and 70, which keeps
  // them clear of the triangle at 100.
  for (int t = 1; t <= 2; ++t)
    for (int f = 0; f <= 1; ++f) DrawArrowGlyph(dc, 10 + (t - 1) * 40 + f * 20, 116, 16, t, f);
  DrawSmallTriangle(dc, 100, 116, 16);
  DrawEtchedLine(dc, POINT{130, 124}, 200, false);
  HBITMAP gradient = CreateGradientBitmap(dc, 200, 24, RGB(0x70, 0x90, 0xD0), RGB(0xF4, 0xF8, 0xFF), true);
  if (gradient) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, gradient);
    BitBlt(dc, 350, 112, 200, 24, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before DeleteObject, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(gradient);
  }
  Label(dc, 10, 150, L"スクロールウィンドウ");
  Label(dc, 250, 150, L"ツールチップ");
  // The font, too, must be out of the DC before it is deleted; the DC itself belongs to
  // BeginPaint.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// BeginPaint also validates the update region; answering WM_PAINT without it would bring the
// message back endlessly.
LRESULT CALLBACK SceneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintScene(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void ShowWidgets(TestContext& ctx) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = SceneProc;
  wc.hInstance = TestInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"OvraUiDemoScene";
  RegisterClassW(&wc);
  RECT sceneRect{20, 20, 660, 380};
  // A popup without a border has a client area of its full size, so the 640 by 360 of the window
  // match the coordinates PaintScene draws with.
  g_scene = CreateWindowW(wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, sceneRect.left, sceneRect.top,
                          640, 360, nullptr, nullptr, TestInstance(), nullptr);
  // Scroll windows: a plain one, one with a short range, a reversed horizontal one and a plain
  // horizontal one (its left arrow points left).
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.nMax = 40;
  si.nPage = 9;
  si.nPos = 12;
  std::unique_ptr<CScrollWnd> scrolls[4];
  const RECT rects[4] = {{40, 195, 57, 365}, {70, 195, 87, 215}, {100, 195, 230, 212}, {100, 222, 230, 239}};
  const int32_t kinds[4] = {kScrollVertical, kScrollVertical, kScrollHorizontal, kScrollHorizontal};
  // All four get the same range, page and position. The second differs by its length, 20 pixels
  // from 195 to 215, and the third alone is created reversed.
  for (int i = 0; i < 4; ++i) {
    scrolls[i] = std::make_unique<CScrollWnd>(TestInstance());
    scrolls[i]->Create(kinds[i], rects[i], g_scene, i == 2);
    scrolls[i]->SetScrollInfo(si, false);
    scrolls[i]->Show(true);
  }
  // Tooltips: the caret mode indicator (detailed), the prediction tip with its keys, a tip.
  Port().block->opt.caretModeDetail = 1;
  Port().block->opt.caretModeTime = 0;  // stays up for the picture
  UiState().instance = TestInstance();
  CModeIndicatorTip indicator;
  indicator.ShowIndicator(TestInstance(), g_scene, POINT{270, 195}, 0);
  CModeIndicatorTip indicatorOff;
  indicatorOff.ShowIndicator(TestInstance(), g_scene, POINT{320, 195}, 4);
  CPredictTip predict;
  predict.SetKeyLabels(u"Shift+Enter", u"Tab");
  predict.SetPredictText(u"今日は良い天気ですね");
  predict.ShowAt(TestInstance(), g_scene, POINT{270, 225});
  // The prediction tip grows to show its keys after two seconds.
  PumpUntil([&] { return predict.Expanded(); });
  CToolTipWnd vertical;
  vertical.SetHoverCheck(false);
  vertical.SetVertical(true);
  vertical.SetDelayed(0);
  vertical.SetCloseWhenOtherOpens(false);
  vertical.SetText("\x8f\x63\x8f\x91\x82\xab");  // 縦書き
  vertical.Show(TestInstance(), g_scene, POINT{600, 180}, nullptr);
  CBarTip bar;
  bar.SetId(88);
  // Recorded under 88, the id just given to the tip, and before the tip is shown.
  ctx.queries.keys[88] = 0x1000 | 0x153;
  HWND ui = CreateUiWindow(ctx.himc());
  HWND barWnd = CreateWindowExW(0, L"OvraUiTestHost", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 430, 320,
                                120, 24, ui, nullptr, TestInstance(), nullptr);
  // The point lies inside the bar window, which spans x 430 to 550 and y 320 to 344.
  MoveCursor(450, 330);
  RECT item{0, 0, 120, 24};
  bar.ShowBarTip(TestInstance(), barWnd, &item, true);
  PumpUntil([&] { return IsWindowVisible(bar.Hwnd()) != FALSE; });
  // RDW_UPDATENOW repaints the scene and its children before the call returns; SettleAll then
  // waits for the thread's other visible windows before the screen is copied.
  RedrawWindow(g_scene, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SettleAll();
  SaveScreen(RECT{sceneRect.left, sceneRect.top, sceneRect.right + 40, sceneRect.bottom + 30}, "ui_widgets");
  // The bar window goes before the UI window that owns it. The scroll and tip objects are locals,
  // so they outlive these windows and are destroyed when the function returns.
  DestroyWindow(barWnd);
  DestroyWindow(ui);
  DestroyWindow(g_scene);
  Pump();
}

// The shown menu windows of this thread (the menu and the submenus open).
std::vector<HWND> ShownMenus() {
  // "#32768" is the system's class for menu windows. The search covers the whole desktop, so menus
  // of other threads have to be filtered out.
  std::vector<HWND> out;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
       w = FindWindowExW(nullptr, w, L"#32768", nullptr))
    if (IsWindowVisible(w) && GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) out.push_back(w);
  return out;
}

// Served by the menu's own loop: once the menu shows, steps into the second entry's submenu;
// once that shows too, keeps the picture of both painted and closes them.
int g_menuStep = 0;
// Start of the 20 second limit after which MenuTimer gives up and closes the menu, so that a menu
// that fails to show its submenu does not block the demo.
DWORD g_menuStart = 0;
// Runs every 5 milliseconds or so inside the menu's modal loop, which dispatches the thread's
// timers while ShowImeMenu has not returned. g_menuStep makes each stage happen once.
void CALLBACK MenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  auto key = [](WORD vk) {
    keybd_event(BYTE(vk), 0, 0, 0);
    keybd_event(BYTE(vk), 0, KEYEVENTF_KEYUP, 0);
  };
  const std::vector<HWND> menus = ShownMenus();
  if (g_menuStep == 0 && !menus.empty()) {
    // Advanced before the keys are sent, so that the next tick does not send them a second time
    // while the submenu is still opening.
    ++g_menuStep;
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RIGHT);
  } else if (g_menuStep == 1 && menus.size() >= 2) {
    ++g_menuStep;
    // Stopped before the wait and the picture, so no further tick is due once this stage has
    // begun.
    KillTimer(nullptr, id);
    for (HWND menu : menus) ovra::test::WaitUntilPainted(menu);
    SaveScreen(RECT{20, 20, 540, 400}, "ui_menu");
    // Ends the modal loop, which lets ShowImeMenu return to ShowMenu.
    EndMenu();
  } else if (GetTickCount() - g_menuStart > 20000) {
    KillTimer(nullptr, id);
    EndMenu();
  }
}

void ShowMenu(TestContext& ctx) {
  HWND ui = CreateUiWindow(ctx.himc());
  Port().open.insert(ctx.himc());
  // 0x1000 | 0x108 is the value that the menu test expects to see as Ctrl+BackSpace with keyboard
  // type 7, which ResetSettings sets.
  ctx.queries.keys[KF_REGISTER_WORD] = 0x1000 | 0x108;
  ctx.queries.keys[KF_CHAR_PALETTE] = 0x400 | 0x121;
  ctx.queries.keys[KF_PROPERTIES] = 0x1000 | 0x400 | 0x10D;
  ctx.queries.unavailable = {81};
  std::strcpy(Port().block->olixKey, "OLIX");
  MenuPosition position;
  position.rect = {30, 30, 30, 30};
  // keybd_event feeds the system's input, which goes to the foreground window; without this the
  // arrow keys could reach another program.
  SetForegroundWindow(ctx.host());
  g_menuStart = GetTickCount();
  // Has to be started before ShowImeMenu, which blocks until the menu closes. Without a window the
  // system chooses the timer's id, and the callback kills the timer by the id it receives.
  SetTimer(nullptr, 0, 5, MenuTimer);
  ShowImeMenu(ui, &position, kMenuNone, 0, false);
  Pump();
  DestroyWindow(ui);
}

// Served by the dialog's own loop: once the dialog shows and has painted, keeps its picture.
DWORD g_dialogStart = 0;
// Finds the dialog by its title and returns while it is missing or hidden, so it keeps being
// called until there is something to picture or 20 seconds have passed.
void CALLBACK DialogTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(nullptr, L"OVRA13");
  if (!dialog || !IsWindowVisible(dialog)) {
    if (GetTickCount() - g_dialogStart > 20000) KillTimer(nullptr, id);
    return;
  }
  KillTimer(nullptr, id);
  ovra::test::WaitUntilPainted(dialog);
  RECT r{};
  GetWindowRect(dialog, &r);
  // Leaves 8 pixels of the surroundings on each side.
  InflateRect(&r, 8, 8);
  SaveScreen(r, "ui_defime");
  // Posted rather than sent: the timer callback returns first, and the dialog's own loop then
  // handles the Cancel and ends.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace

// Returns 2 without a folder, 3 if the UI could not be set up and otherwise 0, even when a picture
// could not be saved.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: ui_demo <folder>\n");
    return 2;
  }
  g_folder = argv[1];
  if (!SetUpUi()) return 3;
  // Parks the cursor outside the areas pictured for the widgets and the menu, so it hovers over
  // nothing there until ShowWidgets moves it.
  SetCursorPos(900, 900);
  {
    // The block ends the context before the dialog opens and well before TearDownUi takes the port
    // away.
    TestContext ctx;
    ShowWindow(ctx.host(), SW_SHOWNOACTIVATE);
    // At 700, 600 and at the bottom of the window order, the host stays out of the widget and menu
    // pictures.
    SetWindowPos(ctx.host(), HWND_BOTTOM, 700, 600, 200, 100, SWP_NOACTIVATE);
    ShowWidgets(ctx);
    ShowMenu(ctx);
  }
  g_dialogStart = GetTickCount();
  // As with the menu, the timer must be running before the call below, which blocks in the
  // dialog's loop.
  SetTimer(nullptr, 0, 5, DialogTimer);
  ShowDefaultImeDialog(TestInstance(), nullptr);
  TearDownUi();
  return 0;
}
