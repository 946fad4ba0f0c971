#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/monitor_win32.h"
#include "common/win32/tests/window_picture.h"
#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/default_ime_dlg.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui::testing {
namespace {

// The pixels of a rectangle of the screen, row by row (COLORREF values).
std::vector<COLORREF> GrabScreen(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<COLORREF> pixels;
  if (w <= 0 || h <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i)
    pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The smallest rectangle (relative to r) around the pixels of r that are not `background`;
// empty when there are none.
RECT InkBox(const RECT& r, COLORREF background) {
  std::vector<COLORREF> pixels = GrabScreen(r);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT box{w, h, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[size_t(y * w + x)] != background) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  if (box.right <= box.left) return RECT{};
  return box;
}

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

// The status font of the system set to another face for a while (for this session only).
class StatusFace {
 public:
  explicit StatusFace(const wchar_t* face) {
    saved_.cbSize = sizeof(saved_);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0);
    NONCLIENTMETRICSW changed = saved_;
    std::wcsncpy(changed.lfStatusFont.lfFaceName, face, LF_FACESIZE - 1);
    changed.lfStatusFont.lfCharSet = ANSI_CHARSET;
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(changed), &changed, 0);
  }
  ~StatusFace() { SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0); }

 private:
  NONCLIENTMETRICSW saved_{};
};

TEST(ToolTipTest, AVerticalTipDrawsWithAFaceThatHasItsGlyphs) {
  const wchar_t* const kTexts[] = {L"縦書き", L"漢字", L"ひらがなとカタカナ"};
  // The system's status face, and a Latin one (the status face of many systems): its vertical
  // form has no kana or kanji, and the system lends it none.
  for (const wchar_t* face : {L"", L"DejaVu Sans"}) {
    std::unique_ptr<StatusFace> status(*face ? new StatusFace(face) : nullptr);
    for (const wchar_t* text : kTexts) {
      int n = int(std::wcslen(text));
      LOGFONTA lf{};
      CToolTipWnd::TipFontFor(&lf, true, text, n);
      EXPECT_TRUE(CToolTipWnd::FaceHasGlyphs(lf, text, n)) << "face " << lf.lfFaceName;
      EXPECT_EQ(lf.lfFaceName[0], '@') << "still a vertical face";
      EXPECT_EQ(lf.lfEscapement, 2700);
    }
    LOGFONTA plain{};
    CToolTipWnd::TipFont(&plain, true);
    EXPECT_FALSE(CToolTipWnd::FaceHasGlyphs(plain, L"\xFFFF", 1)) << "a character no face has";
  }
  // A vertical status face without the glyphs gives way to the vertical ＭＳ ゴシック; one with
  // them, and every horizontal face, stays.
  static const char kGothic[] = "@\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
  auto onlyGothic = [](const LOGFONTA& lf, const wchar_t*, int) {
    return std::strcmp(lf.lfFaceName, kGothic) == 0;
  };
  auto every = [](const LOGFONTA&, const wchar_t*, int) { return true; };
  LOGFONTA status{}, lf{};
  CToolTipWnd::TipFont(&status, true);
  CToolTipWnd::TipFontFor(&lf, true, L"縦", 1, onlyGothic);
  EXPECT_STREQ(lf.lfFaceName, kGothic);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfEscapement, 2700);
  EXPECT_EQ(lf.lfHeight, status.lfHeight) << "the status font's size";
  CToolTipWnd::TipFontFor(&lf, true, L"縦", 1, every);
  EXPECT_STREQ(lf.lfFaceName, status.lfFaceName);
  CToolTipWnd::TipFont(&status, false);
  CToolTipWnd::TipFontFor(&lf, false, L"縦", 1, onlyGothic);
  EXPECT_STREQ(lf.lfFaceName, status.lfFaceName);
  // The tip itself: the vertical form of 縦書き, three characters high.
  TestContext ctx;
  CToolTipWnd tip;
  tip.SetHoverCheck(false);
  tip.SetVertical(true);
  tip.SetDelayed(0);
  tip.SetText("\x8f\x63\x8f\x91\x82\xab");  // 縦書き
  ASSERT_NE(tip.Show(TestInstance(), ctx.host(), POINT{300, 100}, nullptr), 0);
  RECT r = tip.WindowRect();
  EXPECT_GT(r.bottom - r.top, 2 * (r.right - r.left));
  // Its column keeps clear of the border.
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  ASSERT_TRUE(Settle(tip.Hwnd()));
  RECT client{};
  GetClientRect(tip.Hwnd(), &client);
  MapWindowPoints(tip.Hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT ink = InkBox(client, GetSysColor(COLOR_INFOBK));
  ASSERT_FALSE(IsRectEmpty(&ink)) << "the text is drawn";
  EXPECT_GE(ink.left, 2);
  EXPECT_GE(ink.top, 2);
  EXPECT_GE(client.right - client.left - ink.right, 2);
  EXPECT_GE(client.bottom - client.top - ink.bottom, 2);
}

// The prediction tip, short and grown with its keys: its text keeps a margin of at least two
// pixels inside the border.
TEST(PredictTipTest, TheTextKeepsAMarginInsideTheBorder) {
  TestContext ctx;
  CPredictTip tip;
  tip.SetKeyLabels(u"Shift+Enter", u"Tab");
  tip.SetPredictText(u"今日は良い天気ですね");
  ASSERT_EQ(tip.ShowAt(TestInstance(), ctx.host(), POINT{200, 300}), 1);
  for (bool grown : {false, true}) {
    if (grown) tip.OnTimer(10);  // the two seconds have passed
    ASSERT_TRUE(Settle(tip.Hwnd()));
    ASSERT_TRUE(IsWindowVisible(tip.Hwnd()));
    EXPECT_EQ(tip.Expanded(), grown);
    RECT client{};
    GetClientRect(tip.Hwnd(), &client);
    MapWindowPoints(tip.Hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT ink = InkBox(client, GetSysColor(COLOR_INFOBK));
    int w = client.right - client.left, h = client.bottom - client.top;
    ASSERT_FALSE(IsRectEmpty(&ink)) << "the text is drawn";
    EXPECT_GE(ink.left, 2) << "grown " << grown;
    EXPECT_GE(ink.top, 2) << "grown " << grown;
    EXPECT_GE(w - ink.right, 2) << "grown " << grown;
    EXPECT_GE(h - ink.bottom, 2) << "grown " << grown;
  }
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
  MoveCursor(450, 410);
  ctx.queries.keys[88] = 0x1000 | 0x153;
  CBarTip tip;
  tip.SetId(88);
  RECT item{0, 0, 100, 30};
  ASSERT_EQ(tip.ShowBarTip(TestInstance(), bar, &item, true), 88);
  EXPECT_EQ(tip.Line(1), u"【漢字入力】");
  EXPECT_EQ(tip.Line(2), u"Ctrl+半角／全角");
  EXPECT_FALSE(tip.Line(0).empty()) << "the name from the string table";
  // The window's text holds the lines as they are drawn, for screen readers.
  auto windowText = [&] {
    wchar_t text[128] = {};
    GetWindowTextW(tip.Hwnd(), text, 128);
    return std::u16string(reinterpret_cast<const char16_t*>(text));
  };
  EXPECT_EQ(windowText(), tip.Line(0) + u"\r\n【漢字入力】\r\nCtrl+半角／全角");
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  // Showing the same id again does not restart the delay.
  EXPECT_EQ(tip.ShowBarTip(TestInstance(), bar, &item, true), 88);
  EXPECT_TRUE(IsWindowVisible(tip.Hwnd()));
  // Value id 516 shows again only when the character kind changed.
  tip.SetId(516);
  tip.ShowBarTip(TestInstance(), bar, &item, true);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip.Hwnd()) != FALSE; }));
  EXPECT_EQ(tip.Line(0), u"入力文字種：ひらがな");
  EXPECT_EQ(windowText(), u"入力文字種：ひらがな") << "a value tip reads as its one line";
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
  MoveCursor(450, 410);
  tip.ShowBarTip(TestInstance(), bar, &item, true);
  MoveCursor(580, 410);
  // The delay's end, where the tip would have shown (its show timer, 2 in ui_tips.cpp).
  EXPECT_TRUE(PumpUntilTimer(tip.Hwnd(), 2));
  EXPECT_FALSE(IsWindowVisible(tip.Hwnd()));
  MoveCursor(450, 410);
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

// The dialog being answered: a timer of the thread that shows it looks for it inside the
// dialog's own message loop, so that it is read (its pixels too) by the thread that paints it.
struct DialogAnswer {
  std::function<void(HWND)> inspect;
  int button;
  DWORD start;
};
DialogAnswer* g_answer = nullptr;

void CALLBACK AnswerTick(HWND, UINT, UINT_PTR id, DWORD) {
  DialogAnswer* a = g_answer;
  if (a == nullptr) return;
  HWND dialog = FindWindowW(nullptr, L"OVRA13");
  if (!dialog || !IsWindowVisible(dialog)) {
    // Up to 20 s: a loaded machine under Wine can take seconds to show a dialog.
    if (GetTickCount() - a->start > 20000) KillTimer(nullptr, id);
    return;
  }
  KillTimer(nullptr, id);
  g_answer = nullptr;
  ovra::test::WaitUntilPainted(dialog);
  if (a->inspect) a->inspect(dialog);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(a->button, BN_CLICKED), 0);
}

// Shows the dialog; once it shows and has painted, runs `inspect` on it, then presses `button`.
int ShowDefaultImeDialogAnswered(int button, const std::function<void(HWND)>& inspect) {
  DialogAnswer answer{inspect, button, GetTickCount()};
  g_answer = &answer;
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, AnswerTick);
  const int result = ShowDefaultImeDialog(TestInstance(), nullptr);
  KillTimer(nullptr, timer);
  g_answer = nullptr;
  return result;
}

// Answers the dialog: check box as asked, then the button.
int ShowDefaultImeDialogAnswered(bool dontAskAgain, int button) {
  return ShowDefaultImeDialogAnswered(button, [&](HWND dialog) {
    if (dontAskAgain) SendMessageW(GetDlgItem(dialog, kIdcDontAskAgain), BM_CLICK, 0, 0);
  });
}

// A colour on the way between two others (a caption's gradient), channel by channel.
bool Between(COLORREF c, COLORREF a, COLORREF b) {
  for (int shift : {0, 8, 16}) {
    int v = (c >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (v < std::min(x, y) - 8 || v > std::max(x, y) + 8) return false;
  }
  return true;
}

// What the dialog's texts need and have: the question's height broken at its control's width
// against its line height, and the check box's text against its control.
struct DialogFit {
  int questionHeight = 0, lineHeight = 0, boxNeed = 0, boxWidth = 0;
  RECT dialogRect{}, work{};
};
DialogFit MeasureDialog(HWND dialog) {
  DialogFit f;
  GetWindowRect(dialog, &f.dialogRect);
  f.work = WorkAreaAtPoint(POINT{f.dialogRect.left, f.dialogRect.top});
  HWND question = GetDlgItem(dialog, kIdcDefImeQuestion);
  HWND box = GetDlgItem(dialog, kIdcDontAskAgain);
  wchar_t text[256] = {0};
  HDC dc = GetDC(question);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(question, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  f.lineHeight = tm.tmHeight;
  RECT r{};
  GetClientRect(question, &r);
  GetWindowTextW(question, text, 256);
  DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  f.questionHeight = r.bottom - r.top;
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
  RECT need{};
  GetWindowTextW(box, text, 256);
  DrawTextW(dc, text, -1, &need, DT_CALCRECT);
  f.boxNeed = need.right + GetSystemMetrics(SM_CXMENUCHECK);
  SelectObject(dc, old);
  ReleaseDC(question, dc);
  GetClientRect(box, &r);
  f.boxWidth = r.right;
  return f;
}

void ExpectFits(const DialogFit& f, const char* font) {
  EXPECT_EQ(f.questionHeight, 2 * f.lineHeight) << font << ": the two lines as written, no kana alone on a third";
  EXPECT_LE(f.boxNeed, f.boxWidth) << font << ": the check box's text is not cut";
  EXPECT_GE(f.dialogRect.left, f.work.left) << font;
  EXPECT_LE(f.dialogRect.right, f.work.right) << font;
}

TEST(DefaultImeDialogTest, TheDialogShowsItsCaptionAndEveryLineOfItsTexts) {
  Port().Clear();
  Port().block->makeDefaultConfirm = 1;
  int captionShare = 0;
  LONG style = 0;
  DialogFit asLaidOut, wider;
  std::vector<std::wstring> texts;
  EXPECT_EQ(ShowDefaultImeDialogAnswered(IDCANCEL, [&](HWND dialog) {
    style = GetWindowLongW(dialog, GWL_STYLE);
    for (HWND control : {dialog, GetDlgItem(dialog, kIdcDefImeQuestion), GetDlgItem(dialog, kIdcDontAskAgain),
                         GetDlgItem(dialog, IDOK), GetDlgItem(dialog, IDCANCEL)}) {
      wchar_t text[256] = {0};
      GetWindowTextW(control, text, 256);
      texts.push_back(text);
    }
    asLaidOut = MeasureDialog(dialog);
    // The caption band: drawn in the caption colours (active or not, with their gradients).
    const RECT& d = asLaidOut.dialogRect;
    RECT band{d.left + GetSystemMetrics(SM_CXDLGFRAME), d.top + GetSystemMetrics(SM_CYDLGFRAME),
              d.right - GetSystemMetrics(SM_CXDLGFRAME), 0};
    band.bottom = band.top + GetSystemMetrics(SM_CYCAPTION) - 1;
    std::vector<COLORREF> pixels = GrabScreen(band);
    int in = 0;
    for (COLORREF c : pixels)
      in += Between(c, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_GRADIENTACTIVECAPTION)) ||
            Between(c, GetSysColor(COLOR_INACTIVECAPTION), GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
    captionShare = pixels.empty() ? 0 : int(100 * in / int(pixels.size()));
    // A system whose dialog face is wider than the one the dialog was laid out for.
    HFONT wide = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH,
                             L"ＭＳ ゴシック");
    for (int id : {kIdcDefImeQuestion, kIdcDontAskAgain})
      SendMessageW(GetDlgItem(dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(wide), TRUE);
    FitDefaultImeDialog(dialog);
    wider = MeasureDialog(dialog);
    for (int id : {kIdcDefImeQuestion, kIdcDontAskAgain})
      SendMessageW(GetDlgItem(dialog, id), WM_SETFONT, 0, FALSE);
    DeleteObject(wide);
  }), 1);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_GE(captionShare, 50) << "the title bar is drawn";
  EXPECT_EQ(texts[0], L"OVRA13");
  EXPECT_EQ(texts[1], L"OVRA13を通常使う日本語システムとして\n設定しますか？");
  ExpectFits(asLaidOut, "the dialog's font");
  ExpectFits(wider, "a wider font");
  EXPECT_GT(wider.lineHeight, asLaidOut.lineHeight) << "the wider font was taken";
  // Katakana is full-width, but for the check box's "ﾒｯｾｰｼﾞ", written so on purpose.
  for (const std::wstring& text : texts) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] < 0xFF61 || text[i] > 0xFF9F) continue;
      if (text.compare(i, 6, L"ﾒｯｾｰｼﾞ") == 0) {
        i += 5;
        continue;
      }
      ADD_FAILURE() << "half-width katakana at " << i;
    }
  }
}

// The key functions' full names (the guide bar's labels) are full-width; their compact names
// (the tooltips') are the short forms, half-width by design.
TEST(UiResourceTest, TheFullNamesOfTheKeyFunctionsHaveNoHalfWidthKatakana) {
  int names = 0;
  for (int n = 0; n < 256; ++n) {
    wchar_t text[81] = {0};
    if (LoadStringW(UiResourceModule(), UINT(2000 + n), text, 81) <= 0) continue;
    ++names;
    for (const wchar_t* p = text; *p; ++p)
      EXPECT_FALSE(*p >= 0xFF61 && *p <= 0xFF9F) << "key function " << n;
  }
  EXPECT_GT(names, 150);
}

// The buttons of the guide and candidate windows name themselves through the bar tooltip by
// their tip numbers: every number has its text in the module's strings.
TEST(UiResourceTest, EveryButtonTipHasItsText) {
  const struct {
    int tip;
    const wchar_t* text;
  } tips[] = {{257, L"表示位置を固定"}, {258, L"拡大表示"},        {259, L"ｺｰﾄﾞ体系"},
              {260, L"前ﾍﾟｰｼﾞ"},        {261, L"次ﾍﾟｰｼﾞ"},        {262, L"省入力候補へ切替"},
              {263, L"変換候補へ切替"}};
  for (const auto& k : tips) {
    wchar_t text[81] = {0};
    EXPECT_GT(LoadStringW(UiResourceModule(), UINT(1500 + k.tip), text, 81), 0) << k.tip;
    EXPECT_STREQ(text, k.text) << k.tip;
  }
}

TEST(DefaultImeDialogTest, NoWithTheBoxCheckedStopsTheQuestion) {
  Port().Clear();
  Port().block->makeDefaultConfirm = 1;
  EXPECT_EQ(ShowDefaultImeDialogAnswered(true, IDCANCEL), 1);
  EXPECT_EQ(Port().block->makeDefaultConfirm, 0);
  EXPECT_EQ(Port().defaultSet, 0);
}

TEST(DefaultImeDialogTest, YesWithoutTheModulesLayoutOnlyStoresTheBox) {
  Port().Clear();
  Port().block->makeDefaultConfirm = 0;
  ASSERT_EQ(FindOwnKeyboardLayout(0), nullptr) << "the module is not installed for the tests";
  EXPECT_EQ(ShowDefaultImeDialogAnswered(false, IDOK), 1);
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
