// UTF-16 drawing and measuring through the text library: wrapping, fitting, shortening.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/win32/ut_text_draw.h"
#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {
namespace {

// A window for the font and a 32-bit memory bitmap to draw on.
class UtTextDrawTest : public ::testing::Test {
 protected:
  // GoogleTest runs TearDown even after a fatal assertion here, so the handles start as null and
  // TearDown tests them before use.
  void SetUp() override {
    ASSERT_EQ(nUtBindTextLibrary(), 1);
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kW;
    // A negative height makes the bitmap top-down, so row 0 is the top one and pixel (x, y) is
    // bits_[y * kW + x]. At 32 bits a pixel the rows need no padding.
    bi.bmiHeader.biHeight = -kH;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc_, &tm);
    lineHeight_ = tm.tmHeight;
  }
  void TearDown() override {
    if (dc_) {
      // The bitmap has to leave the DC before it is deleted, because GDI does not delete a bitmap
      // that is still selected.
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    if (window_) DestroyWindow(window_);
  }

  // Measures in a Begin/End session of its own, so callers need none open. The check is EXPECT
  // because ASSERT returns without a value and cannot be used in a function that returns int.
  int Width(const std::u16string& s) {
    CUtTextDraw d;
    EXPECT_TRUE(d.Begin(window_, dc_));
    const int w = d.Measure(s.data(), static_cast<int>(s.size())).cx;
    d.End();
    return w;
  }
  // The lowest row with a pixel other than the background colour; -1 when none.
  int LowestInk(COLORREF background) {
    // GDI may batch drawing calls; without the flush the pixels read below could be older than the
    // last draw.
    GdiFlush();
    // COLORREF keeps red in the low byte, the bitmap keeps blue there, so the channels are
    // swapped: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000. The top byte of a pixel carries no
    // colour and is masked off below.
    const uint32_t bg = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    for (int y = kH - 1; y >= 0; --y) {
      for (int x = 0; x < kW; ++x) {
        if ((bits_[y * kW + x] & 0xFFFFFF) != bg) return y;
      }
    }
    return -1;
  }

  static constexpr int kW = 400;
  static constexpr int kH = 100;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int lineHeight_ = 16;
};

TEST_F(UtTextDrawTest, ATextExactlyAsWideAsTheBoxWraps) {
  const std::u16string text = u"あいうえおかきくけこ";
  const int w = Width(text);
  ASSERT_GT(w, 0);
  // Leaves room for the box of w + 1 pixels inside the bitmap.
  ASSERT_LT(w, kW);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  RECT bitmap = {0, 0, kW, kH};
  FillRect(dc_, &bitmap, GetSysColorBrush(COLOR_BTNFACE));
  CUtTextDraw d;
  // One pixel wider than the text: one line.
  RECT wide = {0, 0, w + 1, kH};
  // The count is 0 here, yet the assertion below needs ink, so 0 must not mean an empty text.
  d.DrawTextBox(window_, dc_, wide, text.data(), 0);
  const int oneLine = LowestInk(face);
  ASSERT_GT(oneLine, 0);
  // Exactly as wide: the test is "narrower than the box", so the last units go down a line.
  RECT exact = {0, 0, w, kH};
  // Drawn over the first result without clearing: the first line lands on the same rows, so only a
  // second line can move the lowest ink down.
  d.DrawTextBox(window_, dc_, exact, text.data(), static_cast<int>(text.size()));
  const int twoLines = LowestInk(face);
  // Half a line of tolerance allows for glyphs of different depth. With a line height of 16 and
  // ink down to row 13, the wrapped text must reach row 21 or lower.
  EXPECT_GE(twoLines, oneLine + d.LineHeight() / 2) << oneLine << " " << d.LineHeight();
  // A box one line high stops after its first line.
  RECT low = {0, 0, w, d.LineHeight()};
  RECT all = {0, 0, kW, kH};
  // Wipes the two-line result, whose lower ink would otherwise still be found.
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  d.DrawTextBox(window_, dc_, low, text.data(), 0);
  EXPECT_LT(LowestInk(RGB(255, 255, 255)), oneLine + d.LineHeight() / 2);
}

TEST_F(UtTextDrawTest, ColouredTextKeepsTheBackground) {
  RECT all = {0, 0, kW, kH};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc_, &all, white);
  CUtTextDraw d;
  const std::u16string text = u"赤い文字";
  RECT box = {4, 4, kW, kH};
  d.DrawTextBoxColor(window_, dc_, box, text.data(), 0, RGB(255, 0, 0));
  GdiFlush();
  bool red = false;
  for (int i = 0; i < kW * kH && !red; ++i) {
    const uint32_t p = bits_[i];
    // Smoothed glyph edges blend with the white, so one nearly pure red pixel is enough. White
    // itself fails because its green and blue are 255.
    red = ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
  }
  EXPECT_TRUE(red);
  EXPECT_EQ(bits_[0] & 0xFFFFFF, 0xFFFFFFu);  // not filled
}

TEST_F(UtTextDrawTest, FitCountStaysNarrowerThanTheWidth) {
  const std::u16string text = u"辞書ユーティリティで単語を登録します";
  CUtTextDraw d;
  ASSERT_TRUE(d.Begin(window_, dc_));
  const int n = static_cast<int>(text.size());
  const int full = d.Measure(text.data(), n).cx;
  // From a width too small for a character to one that holds the whole text; full - 1 is the case
  // just short of fitting.
  for (int width : {1, full / 4, full / 2, full - 1, full + 50}) {
    const int fit = d.nFitCount(text.data(), n, width);
    EXPECT_GE(fit, 0);
    EXPECT_LE(fit, n);
    // A count of 0 means not even the first character fits, and there is nothing to measure. The
    // comparison is strict, as in the box test: a text exactly as wide as the limit does not fit.
    if (fit > 0) {
      EXPECT_LT(d.Measure(text.data(), fit).cx, width) << width;
    }
  }
  d.End();
}

TEST_F(UtTextDrawTest, EllipsisShortensOnlyWhatDoesNotFit) {
  char16_t fits[64] = u"短い";
  // The text is edited in place and the result is its length in UTF-16 units without the
  // terminator, here 2.
  EXPECT_EQ(nUtDrawTextEllipsisW(window_, dc_, fits, 300, u"..."), 2);
  EXPECT_EQ(std::u16string(fits), u"短い");

  const std::u16string longText = u"とても長い単語の説明文がここに入ります";
  for (int limit : {60, 100, 150}) {
    // Filled anew for each limit, since the call shortens it. The zeros supply the terminator that
    // std::copy does not write.
    char16_t buffer[64] = {};
    std::copy(longText.begin(), longText.end(), buffer);
    const int n = nUtDrawTextEllipsisW(window_, dc_, buffer, limit, u"...");
    const std::u16string out(buffer);
    ASSERT_EQ(static_cast<int>(out.size()), n);
    // Guards the subtractions below, which would wrap around for a shorter string.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.substr(out.size() - 3), u"...");
    // What precedes the dots must be an unchanged start of the text: a result of 8 units is 5
    // original ones and 3 dots.
    EXPECT_EQ(longText.compare(0, out.size() - 3, out, 0, out.size() - 3), 0);
    EXPECT_LT(Width(out), limit) << limit;
  }
}

TEST_F(UtTextDrawTest, ShiftJisConversions) {
  const char sjis[] = "\x82\xa0\x82\xa2\x82\xa4";  // あいう
  char16_t buffer[8] = {};
  EXPECT_EQ(UtAnsiToWideAll(sjis, buffer), 4);  // with the terminator
  EXPECT_EQ(std::u16string(buffer), u"あいう");
  char16_t part[8] = {};
  // The count is in bytes: 4 bytes are two double-byte characters, giving 2 units. The string
  // below is built with an explicit length, so it needs no terminator.
  EXPECT_EQ(UtAnsiToWide(sjis, 4, part), 2);
  EXPECT_EQ(std::u16string(part, 2), u"あい");
  // With no buffer and size 0 the call only reports the room needed; a length of -1 includes the
  // terminator, so 3 characters give 4.
  EXPECT_EQ(CUtTextDraw::nMultiByteToWideChar(sjis, -1, nullptr, 0), 4);
}

}  // namespace
}  // namespace ovra::dicutil
