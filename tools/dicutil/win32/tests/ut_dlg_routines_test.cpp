// The dialog routines on real windows: path fitting with the control's font, the percent bar's
// pixels, the button grid's arrow keys and the clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/win32/tests/window_picture.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"

namespace ovra::dicutil {
namespace {

class DlgRoutinesTest : public testing::Test {
 protected:
  void SetUp() override {
    host_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"routines", WS_POPUP | WS_VISIBLE | WS_BORDER,
                            40, 40, 420, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  void TearDown() override { DestroyWindow(host_); }
  HWND Static(int id, int width, int height = 16, int y = 10) {
    HWND h = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 10, y,
                             width, height, host_, reinterpret_cast<HMENU>(INT_PTR(id)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return h;
  }
  int Width(const char* text) {
    HDC dc = GetDC(host_);
    HGDIOBJ old = SelectObject(dc, font_);
    const int w = nUtTextWidthA(dc, text);
    SelectObject(dc, old);
    ReleaseDC(host_, dc);
    return w;
  }
  std::string TextOf(int id) {
    char buf[300] = {};
    nUtGetDlgItemText(host_, id, buf, sizeof buf);
    return buf;
  }
  HWND host_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(DlgRoutinesTest, PathsShortenByWholeFoldersFirst) {
  // Folder names wider than "..." (in a proportional font "a\\b" may be narrower than it).
  const char* path = "D:\\abcd\\b\\c\\file.txt";
  // Room for D:\...\c\file.txt but not for D:\...\b\c\file.txt.
  Static(100, Width("D:\\...\\c\\file.txt") + 2);
  EXPECT_EQ(UtSetDlgItemTextFit(host_, 100, path), 1);
  EXPECT_EQ(TextOf(100), "D:\\...\\c\\file.txt");
  // A path that fits is set unchanged.
  Static(101, Width(path) + 4, 16, 30);
  EXPECT_EQ(UtSetDlgItemTextFit(host_, 101, path), 0);
  EXPECT_EQ(TextOf(101), path);
  // No folder to drop: the end is shortened, and the result is narrower than the control.
  const int width = Width("D:\\longfilename") ;
  Static(102, width, 16, 50);
  EXPECT_EQ(UtSetDlgItemTextFit(host_, 102, "D:\\longfilename_that_does_not_fit.txt"), 1);
  const std::string shown = TextOf(102);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LT(Width(shown.c_str()), width);
}

TEST_F(DlgRoutinesTest, EllipsisResultIsNarrowerThanItsLimit) {
  HDC dc = GetDC(host_);
  HGDIOBJ old = SelectObject(dc, font_);
  char text[300] = "日本語の長い説明文がここに入ります";
  const int limit = nUtTextWidthA(dc, text) / 2;
  UtFitTextEllipsisA(dc, text, limit, "...");
  EXPECT_LT(nUtTextWidthA(dc, text), limit);
  EXPECT_EQ(std::string(text).substr(std::strlen(text) - 3), "...");
  char fits[300] = "短い";
  UtFitTextEllipsisA(dc, fits, 1000, "...");
  EXPECT_STREQ(fits, "短い");
  SelectObject(dc, old);
  ReleaseDC(host_, dc);
  // In place: the longest prefix with "..." that fits.
  Static(103, Width("abcdef..."), 16, 70);
  char inPlace[261] = "abcdefghijklmnop";
  UtSetDlgItemTextFit2(host_, 103, inPlace);
  EXPECT_LT(Width(inPlace), Width("abcdef...") + 1);
  EXPECT_EQ(std::string(inPlace).substr(std::strlen(inPlace) - 3), "...");
}

TEST_F(DlgRoutinesTest, PercentBarPixels) {
  HWND bar = Static(110, 202, 12, 100);
  // Its own paint would cover the bar drawn into it.
  ovra::test::WaitUntilPainted(host_);
  auto pixel = [&](int x) {
    HDC dc = GetDC(bar);
    const COLORREF c = GetPixel(dc, x, 6);
    ReleaseDC(bar, dc);
    return c & 0xFFFFFF;
  };
  const COLORREF colour = UtGetProgressColor();
  UtDrawProgressBar(host_, 110, 50);
  EXPECT_EQ(pixel(2), colour);
  EXPECT_EQ(pixel(195), COLORREF(0xFFFFFF));
  UtDrawProgressBar(host_, 110, 100);
  EXPECT_EQ(pixel(195), colour);
  // Outside 0-100 nothing is drawn: the full bar stays.
  UtDrawProgressBar(host_, 110, 101);
  UtDrawProgressBar(host_, 110, -1);
  EXPECT_EQ(pixel(195), colour);
  UtDrawProgressBar(host_, 110, 0);
  EXPECT_EQ(pixel(2), COLORREF(0xFFFFFF));
  // Under a white caption colour the bar is black.
  const INT element = COLOR_ACTIVECAPTION;
  const COLORREF before = GetSysColor(COLOR_ACTIVECAPTION);
  const COLORREF white = RGB(255, 255, 255);
  SetSysColors(1, &element, &white);
  EXPECT_EQ(UtGetProgressColor(), COLORREF(0));
  UtDrawProgressBar(host_, 110, 100);
  EXPECT_EQ(pixel(100), COLORREF(0));
  SetSysColors(1, &element, &before);
  ovra::test::SaveWindowPicture(host_, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\dicutil_routines.bmp");
}

TEST_F(DlgRoutinesTest, ButtonGridArrowKeys) {
  // Ten radio buttons in four columns (rows of 4, 4, 2), ids 200-209.
  for (int i = 0; i < 10; ++i) {
    CreateWindowExW(0, L"BUTTON", L"r", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 10 + (i % 4) * 60,
                    140 + (i / 4) * 20, 50, 16, host_, reinterpret_cast<HMENU>(INT_PTR(200 + i)),
                    GetModuleHandleW(nullptr), nullptr);
  }
  CUtButtonGrid grid;
  grid.Setup(host_, 4, 200, 10, 1, 0);
  auto press = [&](int position, WPARAM key) {
    SetFocus(GetDlgItem(host_, 200 + position - 1));
    MSG msg{GetFocus(), WM_KEYDOWN, key, 0};
    return grid.bOnKeyDown(&msg);
  };
  SetForegroundWindow(host_);
  EXPECT_EQ(press(9, VK_DOWN), 1);  // handled, but no row below without wrapping
  EXPECT_EQ(GetFocus(), GetDlgItem(host_, 208));
  EXPECT_EQ(press(10, VK_RIGHT), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(host_, 200));
  EXPECT_EQ(IsDlgButtonChecked(host_, 200), BST_CHECKED);
  EXPECT_EQ(press(2, VK_DOWN), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(host_, 205));
  MSG other{GetFocus(), WM_KEYDOWN, 'A', 0};
  EXPECT_EQ(grid.bOnKeyDown(&other), 0);
  // A skipped position: the buttons after it have consecutive ids.
  const int skipped[] = {3};
  grid.SetSkipped(skipped, 1);
  EXPECT_EQ(grid.nIdOf(2), 201);
  EXPECT_EQ(grid.nIdOf(4), 202);
}

TEST_F(DlgRoutinesTest, ClipboardTextIsCappedAndTerminated) {
  ASSERT_TRUE(OpenClipboard(host_));
  EmptyClipboard();
  const wchar_t text[] = L"あいうえお";
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(mem), text, sizeof text);
  GlobalUnlock(mem);
  SetClipboardData(CF_UNICODETEXT, mem);
  CloseClipboard();
  char16_t buf[8];
  std::fill(buf, buf + 8, u'x');
  ASSERT_TRUE(bUtGetClipboardTextW(host_, buf, 3));
  EXPECT_EQ(std::u16string(buf), u"あいう");
  ASSERT_TRUE(bUtGetClipboardTextW(host_, buf, 0));
  EXPECT_EQ(std::u16string(buf), u"あいうえお");

  char16_t strip[] = u"a\tb\r\nc";
  UtStripControlW(strip);
  EXPECT_EQ(std::u16string(strip), u"abc");
}

}  // namespace
}  // namespace ovra::dicutil
