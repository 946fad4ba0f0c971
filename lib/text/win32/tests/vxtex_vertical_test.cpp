// Vertical lines: brackets, colons, dashes, stops and small kana take the shape and place of
// vertical text. Wine's "@" faces draw them inconsistently (the horizontal shapes in some
// lines and windows, vertical forms a pixel or two out of their cells in others, small kana
// never moved); the library draws them itself. Each case reads back the ink of one character
// in its cell. With the top alignment the caller's x is the right edge of the em box and the
// line runs down from y.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/text/win32/tests/vxtex_test_support.h"

namespace vxtex_test {
namespace {

constexpr int kEm = 32;

struct Drawn {
  RECT ink;
  int em;
};

// Draws `text` vertically at (x, y) in a face, with advances when given, and gives the ink
// found in the rows [fromY, toY).
Drawn DrawVertical(const char16_t* text, int x, int y, const int32_t* dx, int fromY, int toY,
                   const char* face = kMsGothic, int height = kEm) {
  const Api& api = TheApi();
  MemoryBitmap bmp(160, 400, 24);
  bmp.Fill(0xFFFFFF);
  Context ctx(bmp.dc());
  int count = static_cast<int>(std::char_traits<char16_t>::length(text));
  SelectedFont font(ctx.get(), JapaneseSpec(face), Layout(1, 0, 0), Scale(height));
  EXPECT_EQ(api.TXIDrawText(ctx.get(), x, y, 0, nullptr, text, count, dx, nullptr, 0), 1);
  TEXTMETRICA tm{};
  api.TXIGetTextMetrics(ctx.get(), nullptr, 0, &tm);
  // Blank the rows outside the band asked for.
  RECT above{0, 0, 160, fromY}, below{0, toY, 160, 400};
  FillRect(bmp.dc(), &above, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(bmp.dc(), &below, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return {bmp.InkBounds(), tm.tmHeight - tm.tmInternalLeading};
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

TEST(VxtexVerticalTest, CharactersTakeTheirVerticalShapeAndPlace) {
  enum Expect { kWiderThanTall, kTallerThanWide, kUpperRightQuarter };
  struct Case {
    const char* what;
    const char* face;
    int height;
    const char16_t* text;
    int index;  // of the character looked at; every character before it is a full em
    Expect expect;
  } cases[] = {
      // The lines of the library's test window.
      {"colon turned: its dots side by side", kMsGothic, 24, u"縦組み：かな漢字「例」", 3,
       kWiderThanTall},
      {"opening corner bracket lies across the line", kMsGothic, 24, u"縦組み：かな漢字「例」",
       8, kWiderThanTall},
      {"closing corner bracket", kMsGothic, 24, u"縦組み：かな漢字「例」", 10, kWiderThanTall},
      {"full stop in the upper right", kMsMincho, 28, u"縦書きの日本語テキスト。", 11,
       kUpperRightQuarter},
      {"opening white corner bracket", kMsGothic, kEm, u"漢『漢", 1, kWiderThanTall},
      {"round bracket", kMsMincho, kEm, u"漢（漢", 1, kWiderThanTall},
      {"long vowel mark runs down the line", kMsGothic, kEm, u"データ", 1, kTallerThanWide},
      {"wave dash runs down the line", kMsGothic, kEm, u"漢～漢", 1, kTallerThanWide},
      {"ellipsis runs down the line", kMsGothic, kEm, u"漢…漢", 1, kTallerThanWide},
      {"comma in the upper right", kMsGothic, kEm, u"漢、漢", 1, kUpperRightQuarter},
  };
  const int x = 80, y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int top = y + c.index * c.height;
    Drawn d = DrawVertical(c.text, x, y, nullptr, top, top + c.height, c.face, c.height);
    ASSERT_EQ(d.em, c.height);
    ASSERT_GT(Width(d.ink), 0);
    // The ink stays in the cell: the em box from x - em to x.
    EXPECT_GE(d.ink.left, x - c.height - 1);
    EXPECT_LE(d.ink.right, x + 1);
    switch (c.expect) {
      case kWiderThanTall: EXPECT_GT(Width(d.ink), Height(d.ink)); break;
      case kTallerThanWide: EXPECT_GT(Height(d.ink), Width(d.ink)); break;
      case kUpperRightQuarter:
        EXPECT_GE(d.ink.left, x - c.height / 2);
        EXPECT_LE(d.ink.bottom, top + c.height / 2);
        break;
    }
  }
}

// Small kana stand to the right of and higher than their full-size forms, in their cell.
TEST(VxtexVerticalTest, SmallKanaMoveToTheUpperRight) {
  struct Case {
    const char16_t* small;
    const char16_t* full;
  } cases[] = {{u"漢ゃ", u"漢や"}, {u"漢っ", u"漢つ"}, {u"漢ァ", u"漢ア"}, {u"漢ョ", u"漢ヨ"}};
  const int x = 80, y = 20;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << row++);
    RECT small = DrawVertical(c.small, x, y, nullptr, y + kEm, 200).ink;
    RECT full = DrawVertical(c.full, x, y, nullptr, y + kEm, 200).ink;
    ASSERT_GT(Width(small), 0);
    EXPECT_GT(small.left + small.right, full.left + full.right);
    EXPECT_LT(small.top + small.bottom, full.top + full.bottom);
    EXPECT_LE(small.right, x + 1);
    EXPECT_GE(small.top, y + kEm - 1);
  }
}

// In a line with the caller's advances every character finds its own cell: the stop after a
// kanji stands in the upper right of the second cell, the bracket around the third.
TEST(VxtexVerticalTest, LineWithAdvances) {
  const int32_t dx[3] = {40, 44, 40};
  const int x = 80, y = 20;
  Drawn kanji = DrawVertical(u"例。「", x, y, dx, y, y + 40);
  EXPECT_GT(Width(kanji.ink), kEm / 2);
  Drawn stop = DrawVertical(u"例。「", x, y, dx, y + 40, y + 84);
  EXPECT_GE(stop.ink.left, x - kEm / 2);
  EXPECT_GE(stop.ink.top, y + 40);
  EXPECT_LE(stop.ink.bottom, y + 40 + kEm / 2);
  Drawn bracket = DrawVertical(u"例。「", x, y, dx, y + 84, 200);
  EXPECT_GT(Width(bracket.ink), Height(bracket.ink));
  EXPECT_LE(bracket.ink.bottom, y + 84 + kEm + 1);
}

// Characters without a vertical shape are drawn as the face draws them, in their cells
// before and after one that is drawn apart (the stop, whose ink may reach a pixel or two
// into the cell above). After it the line is placed by spelt-out advances, which the system
// may round a pixel otherwise than its own.
TEST(VxtexVerticalTest, OtherCharactersAsTheFaceDrawsThem) {
  const Api& api = TheApi();
  MemoryBitmap ours(160, 200, 24), gdi(160, 200, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  SelectedFont font(ctx.get(), JapaneseSpec(kMsGothic), Layout(1, 0, 0), Scale(kEm));
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 80, 20, 0, nullptr, u"縦書。漢字", 5, nullptr, nullptr, 0), 1);
  ReferenceFont ref(gdi.dc(), kEm, 128, 0x31, std::string("@") + kMsGothic, 2700);
  ref.Draw(80 + ref.tm().tmInternalLeading, 20, u"縦書", 2);
  ref.Draw(80 + ref.tm().tmInternalLeading, 20 + 3 * kEm, u"漢字", 2);
  std::vector<COLORREF> a = ours.Pixels(), b = gdi.Pixels();
  const int stopFrom = 20 + 2 * kEm - 3, stopTo = 20 + 3 * kEm;
  for (int row = 0; row < stopFrom; ++row) {
    for (int col = 0; col < 160; ++col) {
      ASSERT_EQ(a[row * 160 + col], b[row * 160 + col]) << col << "," << row;
    }
  }
  auto inkAfterStop = [&](const std::vector<COLORREF>& px) {
    RECT r{160, 200, 0, 0};
    for (int row = stopTo; row < 200; ++row) {
      for (int col = 0; col < 160; ++col) {
        if ((px[row * 160 + col] & 0xFFFFFF) == 0xFFFFFF) continue;
        r.left = std::min<LONG>(r.left, col);
        r.top = std::min<LONG>(r.top, row);
        r.right = std::max<LONG>(r.right, col + 1);
        r.bottom = std::max<LONG>(r.bottom, row + 1);
      }
    }
    return r;
  };
  RECT after = inkAfterStop(a), expected = inkAfterStop(b);
  EXPECT_EQ(after.left, expected.left);
  EXPECT_EQ(after.right, expected.right);
  EXPECT_NEAR(after.top, expected.top, 1);
  EXPECT_NEAR(after.bottom, expected.bottom, 1);
}

}  // namespace
}  // namespace vxtex_test
