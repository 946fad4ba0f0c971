// The library's own pictures as the settings DLL carries them (settings_pictures.rc): each
// bitmap at its size as a mask cell and a picture cell, the dictionary page's book with a mask
// that leaves its corners clear, and the colour editor's palette sample, whose cells show the
// faces of the module's tool bar. The sample also goes into the build's screenshots.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/settings/win32/color_dialogs.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {
namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

TEST(SettingsPicturesTest, EachBitmapLoadsAtItsSizeWithItsMask) {
  struct Case {
    int id;
    int width;  // of the picture; the bitmap is a mask cell and a picture cell side by side
    int height;
  } const cases[] = {
      {679, 16, 16},  // the basic set's book
      {681, 18, 27},  // the palette sample: the bar's grip
      {491, 24, 24},  // あ
      {492, 24, 24},  // 連
      {493, 48, 24},  // the wide romaji/kana button
      {683, 24, 24},  // the letter button ending the row
      {708, 20, 27},  // the two small end buttons
      {685, 12, 10},  // the list mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(Module(), MAKEINTRESOURCEW(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 2 * c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    DeleteObject(bitmap);
  }
}

// The dictionary page puts the left cell into the image list as the mask: white where the tree
// shows through (the corners), black over the book; the picture cell is black outside it.
TEST(SettingsPicturesTest, TheBookIsARedBookWithAClearOutline) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(Module(), MAKEINTRESOURCEW(679), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));     // mask: a clear corner
  EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 0, 0));           // mask: the book
  EXPECT_EQ(GetPixel(dc, 16 + 0, 0), RGB(0, 0, 0));      // picture: nothing in the corner
  const COLORREF cover = GetPixel(dc, 16 + 9, 10);       // picture: the red cover
  EXPECT_GT(GetRValue(cover), 150);
  EXPECT_LT(GetGValue(cover), 60);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// A 32-bit top-down canvas the sample is drawn on.
class Canvas {
 public:
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 40;
  Canvas() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    RECT all = {0, 0, kWidth, kHeight};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const {
    GdiFlush();
    return bits_[y * kWidth + x] & 0xFFFFFF;  // 0x00RRGGBB
  }
  // Writes the canvas as a bottom-up 24-bit BMP file.
  bool Save(const std::wstring& path) const {
    const int stride = (kWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = kWidth;
    ih.biHeight = kHeight;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + stride * kHeight;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr) return false;
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&ih, sizeof ih, 1, f);
    std::string row(stride, '\0');
    for (int y = kHeight - 1; y >= 0; --y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t c = At(x, y);
        row[3 * x] = static_cast<char>(c & 0xFF);
        row[3 * x + 1] = static_cast<char>(c >> 8 & 0xFF);
        row[3 * x + 2] = static_cast<char>(c >> 16 & 0xFF);
      }
      fwrite(row.data(), 1, row.size(), f);
    }
    return fclose(f) == 0;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

constexpr int kX = 6, kY = 5;
constexpr uint32_t kFace = 0xC0C0C0;

// Each cell of the sample shows its piece of the module's bar: drawn from a module without the
// pictures, the same cell stays plain face colour inside its frame.
TEST(PaletteSampleTest, EveryCellShowsItsFaceOfTheBar) {
  Canvas real, bare;
  DrawPaletteSample(real.dc(), nullptr, kFace, kX, kY);
  SetPropInstance(GetModuleHandleW(L"kernel32.dll"));
  DrawPaletteSample(bare.dc(), nullptr, kFace, kX, kY);
  SetPropInstance(nullptr);
  struct Cell {
    int left, right;  // relative to x, inclusive
    const char* piece;
  } const cells[] = {
      {0, 21, "grip"}, {22, 48, "あ"}, {49, 75, "連"}, {76, 127, "ﾛｰﾏ字"}, {128, 154, "a"}, {155, 177, "end buttons"},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.piece);
    int differ = 0;
    for (int y = kY + 1; y < kY + 28; ++y) {
      for (int x = kX + c.left + 1; x < kX + c.right - 2; ++x) differ += real.At(x, y) != bare.At(x, y);
    }
    EXPECT_GT(differ, 20);
  }
  // The tiles in their colours, read back in their left inner column: あ red, 連 teal, ﾛｰﾏ字
  // slate, the letter button light.
  const uint32_t hiragana = real.At(kX + 22 + 2 + 1, kY + 2 + 12);
  EXPECT_GT(hiragana >> 16 & 0xFF, (hiragana >> 8 & 0xFF) + 60);
  const uint32_t conversion = real.At(kX + 49 + 2 + 1, kY + 2 + 12);
  EXPECT_GT(conversion >> 8 & 0xFF, (conversion >> 16 & 0xFF) + 60);
  const uint32_t romaji = real.At(kX + 76 + 2 + 1, kY + 2 + 12);
  EXPECT_GT(romaji & 0xFF, (romaji >> 16 & 0xFF) + 20);
  const uint32_t letter = real.At(kX + 128 + 0 + 1, kY + 2 + 12);
  EXPECT_GT(letter & 0xFF, 0xD0u);
  EXPECT_TRUE(real.Save(std::wstring(OVRA_SCREENSHOT_DIR) + L"\\settings_palette_sample.bmp"));
}

}  // namespace
}  // namespace ovra::settings
