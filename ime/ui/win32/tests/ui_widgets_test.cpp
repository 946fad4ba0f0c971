#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "common/win32/monitor_win32.h"
#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/default_ime_dlg.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui::testing {
namespace {

TEST(MonitorWin32Test, TheDisplayOfTheTestsIsOneScreen) {
  RECT v = VirtualScreenRect();
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.right - v.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(MonitorSystemMetrics(SM_CMONITORS), 1);
  RECT r{-50, 10, 150, 60};
  ClampRectToScreen(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);
  // An injected arrangement: two screens side by side.
  SingleScreen narrow(300, 200, {0, 0, 300, 180});
  SetMonitorSystemForTesting(&narrow);
  RECT wide{20, 20, 20 + 1000, 40};
  ClampRectToScreen(&wide);
  EXPECT_EQ(wide.left, 0);
  EXPECT_EQ(wide.right, 300);
  EXPECT_EQ(MonitorSystemMetrics(SM_CXVIRTUALSCREEN), 300);
  RECT work = WorkAreaAtPoint(POINT{5000, 5000});
  EXPECT_EQ(work.bottom, 180);
  SetMonitorSystemForTesting(nullptr);
}

TEST(UiDrawTest, TheMovingFrameDrawnTwiceLeavesTheScreenAsItWas) {
  HDC screen = GetDC(nullptr);
  RECT r{50, 50, 150, 120};
  COLORREF before = GetPixel(screen, 50, 50);
  DrawMovingFrame(r);
  COLORREF during = GetPixel(screen, 50, 50);
  DrawMovingFrame(r);
  EXPECT_EQ(GetPixel(screen, 50, 50), before);
  EXPECT_NE(during, before);
  ReleaseDC(nullptr, screen);
}

TEST(UiDrawTest, ButtonsDrawTheirPicturesOfTheHeightsSize) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 64);
  HGDIOBJ old = SelectObject(dc, bmp);
  // The pictures exist in every size the buttons choose.
  for (const char* name : {"PosPin18", "PosPin10", "PosPin6", "CharExpand18", "SortRight20",
                           "SortLeft12", "Menu8", "CheckBmp16", "CheckBmp24", "B41", "LB4"}) {
    HBITMAP picture = LoadUiBitmap(name);
    EXPECT_NE(picture, nullptr) << name;
    if (picture) DeleteObject(picture);
  }
  RECT r{0, 0, 21, 21};
  DrawPinButton(dc, false, r, false);
  // The 18-pixel pin: its red head lies at the top right of the button.
  int red = 0;
  for (int x = 0; x < 21; ++x)
    for (int y = 0; y < 21; ++y) red += GetRValue(GetPixel(dc, x, y)) > 0xB0 && GetGValue(GetPixel(dc, x, y)) < 0x80;
  EXPECT_GT(red, 8);
  RECT m{0, 30, 22, 52};
  DrawMenuButton(dc, m, false);
  EXPECT_EQ(GetPixel(dc, 11, 41 - 4), RGB(0, 0, 0)) << "the 20-pixel menu triangle";
  HBITMAP gradient = CreateGradientBitmap(dc, 10, 10, RGB(200, 200, 200), RGB(0, 0, 0), true);
  EXPECT_NE(gradient, nullptr) << "a 24-bit display";
  if (gradient) DeleteObject(gradient);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST(UiDrawTest, LocalServerLookup) {
  char path[MAX_PATH];
  EXPECT_EQ(GetLocalServerPath("", path, sizeof(path)), 0);
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Ovra.TestMacro\\CLSID", &key), ERROR_SUCCESS);
  RegSetValueA(key, nullptr, REG_SZ, "{0F0E0D0C-1111-2222-3333-444455556666}", 38);
  RegCloseKey(key);
  EXPECT_EQ(GetLocalServerPath("Ovra.TestMacro", path, sizeof(path)), 0) << "no LocalServer32";
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT,
                          "CLSID\\{0F0E0D0C-1111-2222-3333-444455556666}\\LocalServer32", &key),
            ERROR_SUCCESS);
  RegSetValueA(key, nullptr, REG_SZ, "C:\\Tools\\macro.exe", 18);
  RegCloseKey(key);
  EXPECT_EQ(GetLocalServerPath("Ovra.TestMacro", path, sizeof(path)), 1);
  EXPECT_STREQ(path, "C:\\Tools\\macro.exe");
  char small[8];
  EXPECT_EQ(GetLocalServerPath("Ovra.TestMacro", small, sizeof(small)), 1);
  EXPECT_STREQ(small, "C:\\Tool") << "cut to the buffer";
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{0F0E0D0C-1111-2222-3333-444455556666}\\LocalServer32");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{0F0E0D0C-1111-2222-3333-444455556666}");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "Ovra.TestMacro\\CLSID");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "Ovra.TestMacro");
}

TEST(ToolTipTest, AVerticalTipOfTwoCharactersIsOneWideAndTwoHigh) {
  TestContext ctx;
  CToolTipWnd horizontal, vertical;
  horizontal.SetHoverCheck(false);
  vertical.SetHoverCheck(false);
  vertical.SetVertical(true);
  horizontal.SetText("\x8a\xbf\x8e\x9a");  // 漢字
  vertical.SetText("\x8a\xbf\x8e\x9a");
  horizontal.SetDelayed(0);
  vertical.SetDelayed(0);
  ASSERT_NE(horizontal.Show(TestInstance(), ctx.host(), POINT{100, 100}, nullptr), 0);
  ASSERT_NE(vertical.Show(TestInstance(), ctx.host(), POINT{300, 100}, nullptr), 0);
  RECT h = horizontal.WindowRect(), v = vertical.WindowRect();
  EXPECT_GT(h.right - h.left, h.bottom - h.top);
  EXPECT_LT(v.right - v.left, v.bottom - v.top);
  EXPECT_TRUE(IsWindowVisible(vertical.Hwnd()));
  EXPECT_FALSE(IsWindow(horizontal.Hwnd())) << "a tip closes when another opens";
}

TEST(ToolTipTest, ADelayedTipAppearsAfterItsDelay) {
  TestContext ctx;
  CToolTipWnd tip;
  tip.SetHoverCheck(false);
  tip.SetText("ABC");
  tip.Show(TestInstance(), ctx.host(), POINT{100, 300}, nullptr);
  EXPECT_FALSE(IsWindowVisible(tip.Hwnd()));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  EXPECT_STREQ(tip.ShownText(), "ABC");
}

TEST(ToolTipTest, ABarTipShowsNameKeyAndValue) {
  ResetSettings();
  TestContext ctx;
  HWND ui = CreateUiWindow(ctx.himc());
  // A bar owned by the UI window, under the cursor.
  HWND bar = CreateWindowExW(0, L"OvraUiTestHost", L"bar", WS_POPUP | WS_VISIBLE, 400, 400, 200, 30,
                             ui, nullptr, TestInstance(), nullptr);
  SetCursorPos(450, 410);
  Pump(50);
  ctx.queries.keys[88] = 0x1000 | 0x153;
  CBarTip tip;
  tip.SetId(88);
  RECT item{0, 0, 100, 30};
  ASSERT_EQ(tip.ShowBarTip(TestInstance(), bar, &item, true), 88);
  EXPECT_EQ(tip.Line(1), u"【漢字入力】");
  EXPECT_EQ(tip.Line(2), u"Ctrl+半角／全角");
  EXPECT_FALSE(tip.Line(0).empty()) << "the name from the string table";
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  // Showing the same id again does not restart the delay.
  EXPECT_EQ(tip.ShowBarTip(TestInstance(), bar, &item, true), 88);
  EXPECT_TRUE(IsWindowVisible(tip.Hwnd()));
  // Value id 516 shows again only when the character kind changed.
  tip.SetId(516);
  tip.ShowBarTip(TestInstance(), bar, &item, true);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  EXPECT_EQ(tip.Line(0), u"入力文字種：ひらがな");
  tip.ShowBarTip(TestInstance(), bar, &item, true);
  EXPECT_TRUE(IsWindowVisible(tip.Hwnd())) << "unchanged: left as it is";
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->charKind = 2; });
  tip.ShowBarTip(TestInstance(), bar, &item, true);
  EXPECT_EQ(tip.Line(0), u"入力文字種：全角ｶﾀｶﾅ");
  EXPECT_FALSE(IsWindowVisible(tip.Hwnd())) << "changed: shown again after the delay";
  // Leaving the item closes it.
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  SetCursorPos(580, 410);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip.Hwnd()); }));
  // Moving off the item during the delay shows nothing; coming back shows it.
  tip.SetId(88);
  SetCursorPos(450, 410);
  Pump(50);
  tip.ShowBarTip(TestInstance(), bar, &item, true);
  SetCursorPos(580, 410);
  Pump(700);
  EXPECT_FALSE(IsWindowVisible(tip.Hwnd()));
  SetCursorPos(450, 410);
  Pump(50);
  EXPECT_EQ(tip.ShowBarTip(TestInstance(), bar, &item, true), 88);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  DestroyWindow(bar);
  DestroyWindow(ui);
}

TEST(ModeIndicatorTest, BitmapsHaveTheirSizes) {
  for (int id = 0; id < 6; ++id) {
    for (int mode = 0; mode < 3; ++mode) {
      bool detailed = mode > 0, vertical = mode == 2;
      HBITMAP bmp = LoadUiBitmap(CModeIndicatorTip::BitmapName(id, detailed, vertical));
      ASSERT_NE(bmp, nullptr) << CModeIndicatorTip::BitmapName(id, detailed, vertical);
      BITMAP info{};
      GetObjectW(bmp, sizeof(info), &info);
      SIZE size = CModeIndicatorTip::BitmapSize(id, detailed, vertical);
      EXPECT_EQ(info.bmWidth, size.cx) << CModeIndicatorTip::BitmapName(id, detailed, vertical);
      EXPECT_EQ(info.bmHeight, size.cy) << CModeIndicatorTip::BitmapName(id, detailed, vertical);
      DeleteObject(bmp);
    }
  }
}

// Answers the dialog from another thread: check box as asked, then the button.
void AnswerDialog(bool dontAskAgain, int button) {
  // Up to 20 s: a loaded machine under Wine can take seconds to show a dialog.
  for (int i = 0; i < 1000; ++i) {
    HWND dialog = FindWindowW(nullptr, L"OVRA13");
    if (dialog && IsWindowVisible(dialog)) {
      if (dontAskAgain) SendMessageW(GetDlgItem(dialog, kIdcDontAskAgain), BM_CLICK, 0, 0);
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
      return;
    }
    Sleep(20);
  }
}

TEST(DefaultImeDialogTest, NoWithTheBoxCheckedStopsTheQuestion) {
  Port().Clear();
  Port().block->makeDefaultConfirm = 1;
  std::thread answer(AnswerDialog, true, IDCANCEL);
  EXPECT_EQ(ShowDefaultImeDialog(TestInstance(), nullptr), 1);
  answer.join();
  EXPECT_EQ(Port().block->makeDefaultConfirm, 0);
  EXPECT_EQ(Port().defaultSet, 0);
}

TEST(DefaultImeDialogTest, YesWithoutTheModulesLayoutOnlyStoresTheBox) {
  Port().Clear();
  Port().block->makeDefaultConfirm = 0;
  ASSERT_EQ(FindOwnKeyboardLayout(0), nullptr) << "the module is not installed for the tests";
  std::thread answer(AnswerDialog, false, IDOK);
  EXPECT_EQ(ShowDefaultImeDialog(TestInstance(), nullptr), 1);
  answer.join();
  EXPECT_EQ(Port().block->makeDefaultConfirm, 1);
  EXPECT_EQ(Port().defaultSet, 0);
}

TEST(CompanionLibsTest, MissingLibrariesMakeEveryRequestANoOp) {
  ResetCompanionLibsForTesting();
  SetCompanionLibNamesForTesting("ovra_no_such_sk.dll", "ovra_no_such_hw.dll");
  TestContext ctx;
  HWND ui = CreateUiWindow(ctx.himc());
  Port().block->clickPalette.state = 0;
  EXPECT_EQ(LoadSoftkeyLib(), 0);
  SetSoftkeySheet(ui, 3);
  {
    CUiPrivateLock uip(ui);
    EXPECT_EQ(uip->softkeyOpen, 0);
    EXPECT_EQ(uip->softkeyWnd, nullptr);
  }
  EXPECT_EQ(Port().block->clickPalette.state, 0);
  EXPECT_EQ(HW_OpenWrap(ui, ctx.host(), 1, 0), nullptr);
  EXPECT_EQ(HW_IsOpenWrap(ctx.host()), 0);
  EXPECT_EQ(HW_CloseWrap(ctx.host(), 0), 0);
  // A library that lacks one entry is not used either (this test program is no palette).
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const char* name = std::strrchr(self, '\\') + 1;
  SetCompanionLibNamesForTesting(name, name);
  EXPECT_EQ(LoadSoftkeyLib(), 0);
  EXPECT_EQ(LoadHandwritingLib(), 0);
  SetCompanionLibNamesForTesting(nullptr, nullptr);
  DestroyWindow(ui);
}

}  // namespace
}  // namespace ovra::ui::testing
