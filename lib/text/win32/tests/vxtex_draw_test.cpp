// Drawing of VXTEX.DLL under Wine: each picture is compared pixel for pixel with what GDI
// draws with the same face at the position the library's rules give, computed from the
// measured metrics of that face.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/text/win32/tests/vxtex_test_support.h"

namespace vxtex_test {
namespace {

// One placement: the library draws `text` at (x, y) with the layout's alignment; GDI draws it
// top-left aligned at the point `reference` computes from the metrics and the first width.
struct Placement {
  const char* what;
  std::string face;
  bool japanese;
  int height;
  uint32_t dir;
  uint32_t align;
  uint32_t drawFlags;
  bool plain;
  const char16_t* text;
  int x, y;
  std::function<POINT(const TEXTMETRICA&, int firstWidth, int x, int y)> reference;
};

TEST(VxtexDrawTest, PlacementsMatchGdiAtTheComputedPoint) {
  const Api& api = TheApi();
  const std::string mincho = kMsMincho, gothic = kMsGothic;
  const Placement cases[] = {
      {"baseline: the cell top at y - ascent", gothic, true, 28, 0, 0x18, 0, false, u"Ag漢", 10, 50,
       [](const TEXTMETRICA& tm, int, int x, int y) { return POINT{x, y - tm.tmAscent}; }},
      {"bottom: the cell bottom at y", gothic, true, 28, 0, 0x08, 0, false, u"Ag漢", 10, 60,
       [](const TEXTMETRICA& tm, int, int x, int y) {
         return POINT{x, y - tm.tmAscent - tm.tmDescent};
       }},
      {"top: the body below the internal leading at y", gothic, true, 28, 0, 0x00, 0, false,
       u"Ag漢", 10, 20,
       [](const TEXTMETRICA& tm, int, int x, int y) { return POINT{x, y - tm.tmInternalLeading}; }},
      {"centre anchoring: half the first character to the left", gothic, true, 24, 0, 0x60, 0,
       false, u"漢", 60, 30,
       [](const TEXTMETRICA& tm, int w, int x, int y) {
         return POINT{x - w / 2, y - tm.tmInternalLeading};
       }},
      {"right anchoring: the whole first character to the left", gothic, true, 24, 0, 0x20, 0,
       false, u"漢", 60, 30,
       [](const TEXTMETRICA& tm, int w, int x, int y) {
         return POINT{x - w, y - tm.tmInternalLeading};
       }},
      // The offset (0, -ascent) turned by the line angle of 270 degrees becomes (ascent, 0):
      // the cell's top side faces right and the baseline runs down through x. (Characters with
      // vertical shapes of their own, as the stop, are drawn apart: vxtex_vertical_test.)
      {"vertical: the rotated cell", mincho, true, 26, 1, 0x18, 0, false, u"縦書きの", 60, 10,
       [](const TEXTMETRICA& tm, int, int x, int y) { return POINT{x + tm.tmAscent, y}; }},
      // Colours the device cannot show go through masks; for one it shows, the picture is the
      // same as the direct output.
      {"masked output", gothic, true, 40, 0, 0x00, 0x800, false, u"漢字Ag", 10, 20,
       [](const TEXTMETRICA& tm, int, int x, int y) { return POINT{x, y - tm.tmInternalLeading}; }},
      // A Greek run in a Western face that declares Greek stays in that face.
      {"Greek run, plain drawing", "DejaVu Sans", false, 24, 0, 0x18, 0, true, u"ab\u03B1\u03B2\u03B3",
       10, 40, [](const TEXTMETRICA& tm, int, int x, int y) { return POINT{x, y - tm.tmAscent}; }},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryBitmap ours(220, 200, 24), gdi(220, 200, 24);
    ours.Fill(0xFFFFFF);
    gdi.Fill(0xFFFFFF);
    Context ctx(ours.dc());
    TXIFONTSPEC spec = c.japanese ? JapaneseSpec(c.face.c_str()) : LatinSpec(c.face.c_str());
    TXIFONTLAYOUT layout = Layout(c.dir, 0, c.align);
    layout.drawFlags = c.drawFlags;
    SelectedFont font(ctx.get(), spec, layout, Scale(c.height));
    int count = static_cast<int>(std::char_traits<char16_t>::length(c.text));
    auto draw = c.plain ? api.TXIDrawTextPlain : api.TXIDrawText;
    ASSERT_EQ(draw(ctx.get(), c.x, c.y, 0, nullptr, c.text, count, nullptr, nullptr, 0), 1);

    bool vertical = c.dir & 1;
    ReferenceFont ref(gdi.dc(), c.height, c.japanese ? 128 : 0, c.japanese ? 0x31 : 0x22,
                      vertical ? "@" + c.face : c.face, vertical ? 2700 : 0);
    POINT at = c.reference(ref.tm(), ref.Width(c.text[0]), c.x, c.y);
    ref.Draw(at.x, at.y, c.text, count);
    EXPECT_EQ(ours.Pixels(), gdi.Pixels());
    if (c.align == 0x18 && !vertical) {
      // Ink reaches above the baseline but not above the cell top.
      int firstInk = ours.FirstInkRow();
      EXPECT_GE(firstInk, c.y - ref.tm().tmAscent);
      EXPECT_LT(firstInk, c.y);
    }
  }
}

// Characters turned a quarter against their line stand on it: their ink lies above the
// baseline, from the start of the line on, within one cell height.
TEST(VxtexDrawTest, TurnedCharactersStandOnTheLine) {
  const Api& api = TheApi();
  MemoryBitmap bmp(300, 120, 24);
  bmp.Fill(0xFFFFFF);
  Context ctx(bmp.dc());
  TXIFONTSCALE scale = Scale(30);
  scale.rotation = 900;
  SelectedFont font(ctx.get(), LatinSpec("DejaVu Sans"), Layout(0, 0, 0x18), scale);
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 20, 90, 0, nullptr, u"AHW", 3, nullptr, nullptr, 0), 1);
  TEXTMETRICA tm{};
  api.TXIGetTextMetrics(ctx.get(), nullptr, 0, &tm);
  RECT ink = bmp.InkBounds();
  EXPECT_LE(ink.bottom, 90 + 1);
  EXPECT_GE(ink.top, 90 - tm.tmMaxCharWidth - 1);
  EXPECT_GE(ink.left, 20 - 1);
  EXPECT_LE(ink.right, 20 + 3 * tm.tmHeight + 1);
}

TEST(VxtexDrawTest, RightAnchoredCharactersWithAdvances) {
  const Api& api = TheApi();
  MemoryBitmap ours(200, 60, 24), gdi(200, 60, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  SelectedFont font(ctx.get(), LatinSpec("DejaVu Sans"), Layout(0, 0, 0x20), Scale(20));
  const int32_t dx[3] = {40, 40, 40};
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 50, 30, 0, nullptr, u"iWm", 3, dx, nullptr, 0), 1);
  // Each character's right edge on its grid point: 50, 90, 130.
  ReferenceFont ref(gdi.dc(), 20, 0, 0x22, "DejaVu Sans");
  const char16_t chars[] = u"iWm";
  for (int i = 0; i < 3; ++i) {
    ref.Draw(50 + 40 * i - ref.Width(chars[i]), 30 - ref.tm().tmInternalLeading, &chars[i], 1);
  }
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
}

TEST(VxtexDrawTest, CallersTextIsNeverRewritten) {
  const Api& api = TheApi();
  MemoryBitmap bmp(200, 60, 24);
  Context ctx(bmp.dc());
  SelectedFont font(ctx.get(), LatinSpec("DejaVu Sans"), Layout(0, 0, 0), Scale(20));
  char16_t text[] = u"C:\\dir\\file";
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 0, 30, 0, nullptr, text, 11, nullptr, nullptr, 0), 1);
  EXPECT_EQ(std::u16string(text), u"C:\\dir\\file");
  ASSERT_EQ(api.TXIDrawTextPlain(ctx.get(), 0, 30, 0, nullptr, text, 11, nullptr, nullptr, 0), 1);
  SIZE size{};
  api.TXIGetTextBBox(ctx.get(), nullptr, 0, text, 11, 0, nullptr, nullptr, &size, 0);
  EXPECT_EQ(std::u16string(text), u"C:\\dir\\file");
  EXPECT_EQ(api.TXIDrawText(ctx.get(), 0, 0, 0, nullptr, text, 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(api.TXIDrawText(nullptr, 0, 0, 0, nullptr, text, 3, nullptr, nullptr, 0), 0);
}

TEST(VxtexDrawTest, ByteTextOfPlainDrawingIsReadByBytes) {
  const Api& api = TheApi();
  MemoryBitmap bmp(200, 60, 24);
  Context byteContext(bmp.dc(), 1);
  TXIDC* ctx = byteContext.get();
  ASSERT_NE(ctx, nullptr);
  // Exactly three bytes: a copy of twice the count would read past them.
  std::vector<char> bytes = {'\x82', '\xA0', 'A'};
  EXPECT_EQ(api.TXIDrawTextPlain(ctx, 0, 30, 0, nullptr,
                                 reinterpret_cast<const char16_t*>(bytes.data()), 3, nullptr,
                                 nullptr, 0),
            1);
  SIZE size{};
  EXPECT_EQ(api.TXIGetTextBBox(ctx, nullptr, 0, bytes.data(), 3, 0, nullptr, nullptr, &size, 0), 1);
  EXPECT_GT(size.cx, 0);
}

TEST(VxtexLayoutTest, OriginAndPointsGoThroughTheLayout) {
  const Api& api = TheApi();
  MemoryBitmap ours(200, 100, 24), gdi(200, 100, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  static TXILAYOUTDESC desc{};
  desc.ratios[0] = 2;
  desc.ratios[1] = 1;
  desc.ratios[2] = 3;
  desc.ratios[3] = 1;
  desc.offsetX = 4;
  desc.offsetY = 6;
  EXPECT_EQ(api.TXISetLayout(ctx.get(), &desc), nullptr);
  EXPECT_EQ(api.TXIGetLayout(ctx.get()), &desc);
  POINT p[2] = {{10, 10}, {0, 0}};
  EXPECT_EQ(api.TXITransformPoints(ctx.get(), p, 2), 1);
  EXPECT_EQ(p[0].x, 16);
  EXPECT_EQ(p[0].y, 24);
  EXPECT_EQ(p[1].x, -4);
  SelectedFont font(ctx.get(), JapaneseSpec(kMsGothic), Layout(0, 0, 0), Scale(20));
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 20, 12, 0, nullptr, u"位置", 2, nullptr, nullptr, 0), 1);
  // The origin (20, 12) lands at (2·20 − 4, 3·12 − 6); the font's height passes through the
  // scale ratios too (y ratio 3).
  ReferenceFont ref(gdi.dc(), 60, 128, 0x31, kMsGothic);
  ref.Draw(36, 30 - ref.tm().tmInternalLeading, u"位置", 2);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
}

// Negative options hand positions instead of advances: count + 1 of them, the last where the
// line ends. Through a coordinate layout the last character's advance comes from the last two
// positions; an underline, which runs over the sum of the advances, shows it reaching the end.
TEST(VxtexLayoutTest, NegativeOptionsTakeTheLinesEndPositionToo) {
  const Api& api = TheApi();
  static TXILAYOUTDESC desc{};
  desc.ratios[0] = desc.ratios[1] = desc.ratios[2] = desc.ratios[3] = 1;
  TXIFONTSPEC spec = LatinSpec("DejaVu Sans");
  spec.underline = 1;
  const int32_t positions[4] = {0, 40, 80, 120};
  const int32_t advances[3] = {40, 40, 40};
  MemoryBitmap byPositions(200, 60, 24), byAdvances(200, 60, 24);
  for (MemoryBitmap* bmp : {&byPositions, &byAdvances}) {
    bmp->Fill(0xFFFFFF);
    Context ctx(bmp->dc());
    EXPECT_EQ(api.TXISetLayout(ctx.get(), &desc), nullptr);
    SelectedFont font(ctx.get(), spec, Layout(0, 0, 0), Scale(20));
    const bool negative = bmp == &byPositions;
    ASSERT_EQ(api.TXIDrawText(ctx.get(), 20, 30, negative ? -16 : 0, nullptr, u"iWm", 3,
                              negative ? positions : advances, nullptr, 0),
              1);
  }
  EXPECT_GE(byPositions.InkBounds().right, 20 + 120 - 1);  // the underline under the whole line
  EXPECT_EQ(byPositions.Pixels(), byAdvances.Pixels());
}

// User-defined characters of an extended area go to the area's companion face, as their own
// run; the measurement follows the drawing.
TEST(VxtexRunTest, ExtendedUserDefinedCharactersFormTheirOwnRun) {
  const Api& api = TheApi();
  const char* key = "SOFTWARE\\Palindrova\\Common\\Font\\EXTEUDC\\System";
  HKEY h;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, "Area1", 0, REG_SZ, reinterpret_cast<const BYTE*>("IPAMincho"), 10);
  RegCloseKey(h);
  {
    MemoryBitmap bmp(200, 60, 24);
    Context ctx(bmp.dc());
    SelectedFont font(ctx.get(), JapaneseSpec(kMsGothic), Layout(0, 0, 0x18), Scale(24));
    TXIFONTSPEC got;
    api.TXIGetFontSpec(font.get(), &got);
    EXPECT_TRUE(got.flags & 0x10000000u);  // an EUDC font is registered for the face
    const char16_t text[] = u"漢\uE800字";
    int32_t adv[3] = {};
    SIZE size{};
    ASSERT_EQ(api.TXIGetTextBBox(ctx.get(), nullptr, 0, text, 3, 0, nullptr, adv, &size, 0), 1);
    EXPECT_GT(adv[1], 0);
    EXPECT_EQ(size.cx, adv[0] + adv[1] + adv[2]);
    EXPECT_EQ(api.TXIDrawText(ctx.get(), 10, 40, 0, nullptr, text, 3, nullptr, nullptr, 0), 1);
  }
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

}  // namespace
}  // namespace vxtex_test
