// Measurement of VXTEX.DLL under Wine, against what GDI measures for the same fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/text/win32/tests/vxtex_test_support.h"

namespace vxtex_test {
namespace {

TEST(VxtexMeasureTest, LongTextIsMeasuredInPiecesAsWindowsMeasuresIt) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  for (const char* face : {kMsGothic, "DejaVu Sans"}) {
    TXIFONTSPEC spec = std::string(face) == "DejaVu Sans" ? LatinSpec(face) : JapaneseSpec(face);
    TXIFONTLAYOUT layout = Layout(0, 0, 0);
    TXIFONTSCALE scale = Scale(18);
    TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
    TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
    std::u16string text;
    const char16_t* sample = u"日本語のテキストと Latin text, 12345. ";
    while (text.size() < 1200) text += sample;
    text.resize(1200);
    SIZE windows{};
    GetTextExtentPoint32W(bmp.dc(), reinterpret_cast<const wchar_t*>(text.data()), 1200, &windows);
    SIZE size{-7, -7};
    std::vector<int32_t> adv(1200);
    ASSERT_EQ(api.TXIGetTextBBox(ctx.get(), nullptr, 0, text.data(), 1200, 0, nullptr, adv.data(),
                                 &size, 0),
              1);
    EXPECT_EQ(size.cx, windows.cx) << face;
    EXPECT_EQ(size.cy, windows.cy) << face;
    int64_t sum = 0;
    for (int32_t a : adv) sum += a;
    EXPECT_EQ(sum, windows.cx) << face;
    SIZE plain{};
    ASSERT_EQ(api.TXIGetTextBBoxPlain(ctx.get(), nullptr, 0, text.data(), 1200, 0, nullptr,
                                      nullptr, &plain, 0),
              1);
    EXPECT_EQ(plain.cx, windows.cx) << face;
    // Fit count across the pieces.
    int32_t fit = -1;
    api.TXIGetTextBBox(ctx.get(), nullptr, 0, text.data(), 1200, windows.cx / 2, &fit, nullptr,
                       nullptr, 0);
    INT gdiFit = 0;
    GetTextExtentExPointW(bmp.dc(), reinterpret_cast<const wchar_t*>(text.data()), 1200,
                          windows.cx / 2, &gdiFit, nullptr, &windows);
    EXPECT_EQ(fit, gdiFit) << face;
    api.TXISelectTextFont(ctx.get(), previous);
    api.TXIDeleteTextFont(ctx.get(), f);
  }
}

TEST(VxtexMeasureTest, VerticalExtentAndMetrics) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  TXIFONTLAYOUT layout = Layout(1, 0, 0);
  TXIFONTSCALE scale = Scale(20);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  const char16_t text[] = u"縦書き";
  SIZE windows{};
  GetTextExtentPoint32W(bmp.dc(), reinterpret_cast<const wchar_t*>(text), 3, &windows);
  SIZE size{};
  api.TXIGetTextBBox(ctx.get(), nullptr, 0, text, 3, 0, nullptr, nullptr, &size, 0);
  EXPECT_EQ(size.cx, windows.cy);  // the line's thickness
  EXPECT_EQ(size.cy, windows.cx);  // its length
  TEXTMETRICA tm{}, gdi{};
  ASSERT_EQ(api.TXIGetTextMetrics(ctx.get(), nullptr, 0, &tm), 1);
  GetTextMetricsA(bmp.dc(), &gdi);
  EXPECT_EQ(tm.tmHeight, gdi.tmHeight);
  // A height of its own measures a temporary font of that height, vertical as the context's.
  SIZE bigger{};
  ASSERT_EQ(api.TXIGetTextBBox(ctx.get(), nullptr, 40, text, 3, 0, nullptr, nullptr, &bigger, 0), 1);
  {
    MemoryBitmap ref(8, 8, 24);
    ReferenceFont big(ref.dc(), 40, 128, 0x31, std::string("@") + kMsGothic, 2700);
    SIZE gdiBig{};
    GetTextExtentPoint32W(ref.dc(), reinterpret_cast<const wchar_t*>(text), 3, &gdiBig);
    EXPECT_EQ(bigger.cx, gdiBig.cy);
    EXPECT_EQ(bigger.cy, gdiBig.cx);
  }
  // With a height of its own the measurement uses a temporary font and puts the old one back.
  ASSERT_EQ(api.TXIGetTextMetrics(ctx.get(), nullptr, 40, &tm), 1);
  EXPECT_GT(tm.tmHeight, gdi.tmHeight);
  EXPECT_EQ(CurrentLogFont(bmp.dc()).lfEscapement, 2700);
  EXPECT_EQ(api.TXIGetGlyphOutline(ctx.get(), nullptr, 0, 0x3042, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(api.TXIGetGlyphOutlinePlain(1, 2, 3, 4, 5, 6, 7, 8, 9), -1);
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexMeasureTest, ByteTextPiecesAreCutBetweenCharacters) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context byteContext(bmp.dc(), 1);
  TXIDC* ctx = byteContext.get();
  ASSERT_NE(ctx, nullptr);
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  TXIFONTLAYOUT layout = Layout(0, 0, 0);
  TXIFONTSCALE scale = Scale(16);
  TXITEXTFONT* f = api.TXINewTextFont(ctx, 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx, f);
  // One single byte, then two-byte characters: a character straddles byte 512.
  std::string bytes = "a";
  while (bytes.size() < 1101) bytes += "\x88\x9F";  // 亜
  std::vector<int32_t> adv(bytes.size());
  SIZE size{};
  ASSERT_EQ(api.TXIGetTextBBox(ctx, nullptr, 0, bytes.data(), static_cast<int32_t>(bytes.size()),
                               0, nullptr, adv.data(), &size, 0),
            1);
  SIZE windows{};
  GetTextExtentPoint32A(bmp.dc(), bytes.data(), static_cast<int>(bytes.size()), &windows);
  EXPECT_EQ(size.cx, windows.cx);
  INT full = 0;
  GetCharWidth32A(bmp.dc(), 0x889F, 0x889F, &full);
  // One advance per character: 551 characters, the last ones all full width.
  EXPECT_EQ(adv[549], full);
  EXPECT_EQ(adv[550], full);
  api.TXISelectTextFont(ctx, previous);
  api.TXIDeleteTextFont(ctx, f);
}

TEST(VxtexMeasureTest, WidthsAndAbcWidthsAsGdiGivesThem) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  TXIFONTSPEC spec = LatinSpec("DejaVu Serif");
  TXIFONTLAYOUT layout = Layout(0, 0, 0);
  TXIFONTSCALE scale = Scale(30);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  int32_t widths[26];
  ASSERT_EQ(api.TXIGetCharWidth(ctx.get(), nullptr, 0, 'a', 'z', widths), 1);
  INT gdi[26];
  GetCharWidth32W(bmp.dc(), 'a', 'z', gdi);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(widths[i], gdi[i]) << char('a' + i);
  ABC abc[3], gdiAbc[3];
  ASSERT_EQ(api.TXIGetCharABCWidths(ctx.get(), nullptr, 0, 'f', 'h', abc), 1);
  GetCharABCWidthsA(bmp.dc(), 'f', 'h', gdiAbc);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(abc[i].abcA, gdiAbc[i].abcA);
    EXPECT_EQ(abc[i].abcB, gdiAbc[i].abcB);
  }
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexMeasureTest, SymbolFontWidthsAreOnePerCodeAsked) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  TXIFONTSPEC spec = SpecOf("Symbol", 2, 0x02);
  spec.coverage = 0x80000000u;
  SelectedFont font(ctx.get(), spec, Layout(0, 0, 0), Scale(24));
  ASSERT_NE(font.get(), nullptr);
  // U+0152 and U+0153 are 0x8C and 0x9C in the symbol code: two codes asked, two widths, and
  // nothing written behind them.
  int32_t widths[20];
  for (int32_t& w : widths) w = -7;
  ASSERT_EQ(api.TXIGetCharWidth(ctx.get(), nullptr, 0, 0x0152, 0x0153, widths), 1);
  for (int i = 2; i < 20; ++i) EXPECT_EQ(widths[i], -7) << "entry " << i << " written";
  INT gdi[2] = {};
  GetCharWidth32A(bmp.dc(), 0x8C, 0x8C, &gdi[0]);
  GetCharWidth32A(bmp.dc(), 0x9C, 0x9C, &gdi[1]);
  EXPECT_EQ(widths[0], gdi[0]);
  EXPECT_EQ(widths[1], gdi[1]);
  // A run of neighbours in both codes gives each its own width.
  int32_t run[3];
  ASSERT_EQ(api.TXIGetCharWidth(ctx.get(), nullptr, 0, 'A', 'C', run), 1);
  INT gdiRun[3] = {};
  GetCharWidth32A(bmp.dc(), 'A', 'C', gdiRun);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run[i], gdiRun[i]) << char('A' + i);
}

// Shift-JIS text measured through the code page: a fixed-pitch face advances by its em (the
// height without the internal leading) per full-width character and half of it per half-width
// one; a proportional face that is not one of the em-rule families keeps its own widths even
// with the em-rule flag.
TEST(VxtexMeasureTest, PlainShiftJisAdvancesFollowTheEmOfFixedPitchFaces) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  const char16_t text[] = u"\u4E9C\uFF71\u5B57\u30FC";  // 亜ｱ字ー
  {
    SelectedFont fixed(ctx.get(), JapaneseSpec(kMsGothic), Layout(0, 0, 0), Scale(16));
    ASSERT_NE(fixed.get(), nullptr);
    TEXTMETRICA tm{};
    GetTextMetricsA(bmp.dc(), &tm);
    ASSERT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the face is not fixed-pitch here";
    const int32_t em = tm.tmHeight - tm.tmInternalLeading;
    int32_t adv[4] = {};
    SIZE size{};
    ASSERT_EQ(api.TXIGetTextBBoxPlain(ctx.get(), nullptr, 0, text, 4, 0, nullptr, adv, &size, 0),
              1);
    EXPECT_EQ(std::vector<int32_t>(adv, adv + 4), (std::vector<int32_t>{em, em / 2, em, em}));
    EXPECT_EQ(size.cx, 3 * em + em / 2);
    EXPECT_EQ(size.cy, tm.tmHeight);
  }
  {
    TXIFONTSPEC spec = JapaneseSpec(kMsPGothic);
    spec.flags |= 0x8;
    SelectedFont proportional(ctx.get(), spec, Layout(0, 0, 0), Scale(16));
    ASSERT_NE(proportional.get(), nullptr);
    TEXTMETRICA tm{};
    GetTextMetricsA(bmp.dc(), &tm);
    ASSERT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the face is not proportional here";
    const char sjis[] = "\x88\x9F\xB1\x8E\x9A\x81\x5B";
    INT extents[7] = {};
    INT fit = 0;
    SIZE gdi{};
    GetTextExtentExPointA(bmp.dc(), sjis, 7, 0x7FFFFFFF, &fit, extents, &gdi);
    const std::vector<int32_t> expected = {extents[1], extents[2] - extents[1],
                                           extents[4] - extents[2], extents[6] - extents[4]};
    int32_t adv[4] = {};
    SIZE size{};
    ASSERT_EQ(api.TXIGetTextBBoxPlain(ctx.get(), nullptr, 0, text, 4, 0, nullptr, adv, &size, 0),
              1);
    EXPECT_EQ(std::vector<int32_t>(adv, adv + 4), expected);
    EXPECT_EQ(size.cx, gdi.cx);
  }
}

}  // namespace
}  // namespace vxtex_test
