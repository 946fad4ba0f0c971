// VXTEX.DLL under Wine: contexts, fonts, drawing and measuring against what GDI itself does
// with the same fonts (expectations come from measured metrics, never from pixel counts).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/text/win32/tests/vxtex_binding.h"
#include "lib/text/win32/tests/vxtex_test_support.h"

namespace vxtex_test {
namespace {

using ovra::text::TXIDCINFO;
using ovra::text::TXIFONTINFO;
using ovra::text::TXIFONTLAYOUT;
using ovra::text::TXIFONTSCALE;
using ovra::text::TXIFONTSPEC;

TEST(VxtexExportsTest, EveryOrdinalAndTheNamedEntriesResolve) {
  const Api& api = TheApi();
  EXPECT_EQ(api.missing, 0);
  for (const char* name : kNamedExports) {
    EXPECT_NE(GetProcAddress(api.module, name), nullptr) << name;
  }
  // Entries reached by ordinal only carry no name.
  EXPECT_EQ(GetProcAddress(api.module, "TXIDrawTextPlain"), nullptr);
  EXPECT_EQ(GetProcAddress(api.module, "TXICharToWideChar"), nullptr);
}

TEST(VxtexContextTest, FreshSystemDescription) {
  const Api& api = TheApi();
  TXIDCINFO info;
  std::memset(&info, 0xCC, sizeof info);
  ASSERT_EQ(api.TXIGetSystemDC(&info), 1);
  EXPECT_EQ(info.dc, nullptr);
  EXPECT_EQ(info.mapMode, 1);
  EXPECT_EQ(info.textColor, 0x000000u);
  EXPECT_EQ(info.bkColor, 0xFFFFFFu);
  EXPECT_EQ(info.bkMode, 1);
  EXPECT_EQ(info.rop, 204);
  EXPECT_EQ(info.align, 24u);
  EXPECT_EQ(info.charExtra, 0);
}

TEST(VxtexContextTest, OwnedAndCallersDevices) {
  const Api& api = TheApi();
  TXIDCINFO info;
  api.TXIGetSystemDC(&info);
  info.dc = nullptr;
  TXIDC* owned = api.TXICreateDC(&info);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(api.TXIGetWinDC(owned), nullptr);
  HDC ic = api.TXIGetDC(owned);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(api.TXIDeleteDC(owned), 1);

  MemoryBitmap bmp(64, 32, 24);
  info.dc = bmp.dc();
  TXIDC* ctx = api.TXICreateDC(&info);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(api.TXIGetWinDC(ctx), bmp.dc());
  EXPECT_EQ(GetBkMode(bmp.dc()), TRANSPARENT);
  // A raster code outside the table is stored but leaves the DC alone.
  EXPECT_EQ(api.TXISetROP(ctx, 204), 204);
  EXPECT_EQ(api.TXISetROP(ctx, 100), 0);
  EXPECT_EQ(api.TXIGetROP(ctx), 100);
  EXPECT_EQ(GetROP2(bmp.dc()), R2_COPYPEN);
  EXPECT_EQ(api.TXISetROP(ctx, 102), 204);
  EXPECT_EQ(GetROP2(bmp.dc()), R2_XORPEN);
  EXPECT_EQ(api.TXISetMapMode(ctx, 3, 0, 0, 0, 0), 0);
  EXPECT_EQ(api.TXISetMapMode(ctx, 8, 10, 10, 20, 20), 1);
  EXPECT_EQ(GetMapMode(bmp.dc()), MM_ANISOTROPIC);
  int32_t mapping[5];
  EXPECT_EQ(api.TXIGetMapMode(ctx, mapping), 1);
  EXPECT_EQ(mapping[3], 20);
  api.TXISetMapMode(ctx, 1, 0, 0, 0, 0);
  EXPECT_EQ(api.TXIGetTextColor(nullptr), -1);
  EXPECT_EQ(api.TXISetTextBkMode(ctx, -1), 0);
  EXPECT_EQ(api.TXIGetTextBkMode(ctx), -1);
  EXPECT_EQ(api.TXIDestroyDC(nullptr), 0);
  EXPECT_EQ(api.TXIDeleteDC(ctx), 1);
  EXPECT_NE(GetCurrentObject(bmp.dc(), OBJ_FONT), nullptr);  // the caller's DC stays usable
}

TEST(VxtexContextTest, TextColourOnASixteenColourDevice) {
  const Api& api = TheApi();
  MemoryBitmap vga(32, 32, 4);
  TXIDCINFO info;
  api.TXIGetSystemDC(&info);
  info.dc = vga.dc();
  TXIDC* ctx = api.TXICreateDC(&info);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(api.TXISetTextColor(ctx, 0xC8C8C8), 0xC8C8C8);
  EXPECT_EQ(GetTextColor(vga.dc()), 0xC0C0C0u);
  EXPECT_EQ(api.TXIGetTextColor(ctx), 0xC8C8C8);
  api.TXISetTextColor(ctx, 0xA0A0A0);
  EXPECT_EQ(GetTextColor(vga.dc()), 0x808080u);
  api.TXIDeleteDC(ctx);

  // A true-colour device shows the colour as it is.
  MemoryBitmap rgb(32, 32, 24);
  info.dc = rgb.dc();
  ctx = api.TXICreateDC(&info);
  api.TXISetTextColor(ctx, 0xC8C8C8);
  EXPECT_EQ(GetTextColor(rgb.dc()), 0xC8C8C8u);
  api.TXIDeleteDC(ctx);
}

TEST(VxtexContextTest, TypeManagerContextWithoutLibrary) {
  const Api& api = TheApi();
  TXIDCINFO info;
  api.TXIGetSystemDC(&info);
  EXPECT_EQ(api.TXICreateTypeManagerDC(1, &info, nullptr), nullptr);
  EXPECT_EQ(api.TXIGetLastError(1), 2);
  EXPECT_EQ(api.TXIGetLastError(0), -1);
  EXPECT_EQ(api.TXICreateTypeManagerDC(0, &info, "Z:\\no\\such\\library.dll"), nullptr);
  EXPECT_EQ(api.TXIGetLastError(1), 5);
  TXIDC* plain = api.TXICreateTypeManagerDC(3, &info, nullptr);
  ASSERT_NE(plain, nullptr);
  api.TXIDeleteDC(plain);
  EXPECT_EQ(api.TXIIsLeadByte(128, 0x9F), 1);
  EXPECT_EQ(api.TXIIsLeadByte(128, 0xA0), 0);
  EXPECT_EQ(api.TXIIsLeadByte(136, 0xC7), 0);
  EXPECT_EQ(api.TXIIsLeadByte(0, 0x81), 0);
}

TEST(VxtexFontTest, VerticalJapaneseFaceAndLineAngle) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  TXIFONTSPEC spec = JapaneseSpec(kMsMincho);
  TXIFONTLAYOUT layout = Layout(1, 0, 0);
  TXIFONTSCALE scale = Scale(24);
  TXITEXTFONT* font = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  ASSERT_NE(font, nullptr);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), font);
  LOGFONTA lf = CurrentLogFont(bmp.dc());
  EXPECT_EQ(std::string(lf.lfFaceName), std::string("@") + kMsMincho);
  EXPECT_EQ(lf.lfEscapement, 2700);
  EXPECT_EQ(lf.lfOrientation, 2700);
  EXPECT_EQ(lf.lfHeight, -24);
  // The context reports the font the DC really holds.
  TXIFONTLAYOUT reported;
  ASSERT_EQ(api.TXIGetTextFont(ctx.get(), nullptr, nullptr, &reported, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(reported.dirFlags & 1, 1u);

  TXIFONTSPEC latin = LatinSpec("DejaVu Sans");
  TXIFONTLAYOUT angled = Layout(0, 450, 0);
  TXITEXTFONT* tilted = api.TXINewTextFont(ctx.get(), 0, &latin, &angled, &scale, 0, 0, 0);
  api.TXISelectTextFont(ctx.get(), tilted);
  EXPECT_EQ(CurrentLogFont(bmp.dc()).lfEscapement, 3150);
  TXIFONTLAYOUT full = Layout(0, 3600, 0);
  api.TXISetFontLayout(tilted, &full);  // not owned by the context: may change while selected
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXISelectTextFont(ctx.get(), tilted);
  EXPECT_EQ(CurrentLogFont(bmp.dc()).lfEscapement, 0);
  api.TXISelectTextFont(ctx.get(), previous);
  EXPECT_EQ(api.TXIDeleteTextFont(ctx.get(), font), 1);
  EXPECT_EQ(api.TXIDeleteTextFont(ctx.get(), tilted), 1);
  EXPECT_EQ(api.TXIDeleteTextFont(nullptr, tilted), 0);
}

TEST(VxtexFontTest, CharacterSetRulesAtCreation) {
  const Api& api = TheApi();
  Context ctx(nullptr);
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  spec.charSet = 1;
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(f, nullptr);
  TXIFONTSPEC got;
  api.TXIGetFontSpec(f, &got);
  EXPECT_EQ(got.charSet, 128);
  api.TXIDeleteTextFont(ctx.get(), f);

  spec = JapaneseSpec(kMsGothic);
  spec.coverage = 0x2;  // Central European coverage makes it a Western font
  f = api.TXINewTextFont(ctx.get(), 0, &spec, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(spec.charSet, 0);
  api.TXIDeleteTextFont(ctx.get(), f);

  // A glyph-engine font needs the engine, which is not installed.
  EXPECT_EQ(api.TXINewTextFont(ctx.get(), 5, &spec, nullptr, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(api.TXINewTextFont(ctx.get(), 77 << 16, &spec, nullptr, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(api.TXINewTextFont(nullptr, 0, &spec, nullptr, nullptr, 0, 0, 0), nullptr);
  // The edit control's form: an ANSI-named spec whose "@" asks for vertical writing.
  TXIFONTSPEC named = JapaneseSpec((std::string("@") + kMsGothic).c_str());
  f = api.TXINewTextFont(ctx.get(), 60 << 16, &named, nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(api.TXIGetFontDirFlags(f), 1);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexFontTest, RotatedLatinCharactersStandOnTheirSide) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  Context ctx(bmp.dc());
  TXIFONTSPEC spec = LatinSpec("DejaVu Sans");
  TXIFONTLAYOUT layout = Layout(0, 0, 0x18);
  TXIFONTSCALE scale = Scale(20);
  scale.rotation = 900;
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  TXIFONTSCALE got;
  TXIFONTLAYOUT gotLayout;
  api.TXIGetTextFont(ctx.get(), nullptr, nullptr, &gotLayout, &got, 0, 0, 0);
  EXPECT_EQ(got.realFlags & 0xC000000u, 0xC000000u);
  EXPECT_EQ(gotLayout.align & 0x18, 0x08u);  // baseline turned into bottom for a Latin face
  // The font is owned by the context now: its records cannot change while it is selected.
  EXPECT_EQ(api.TXISetFontAngle(f, 100), 0);
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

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
  // With a height of its own the measurement uses a temporary font and puts the old one back.
  ASSERT_EQ(api.TXIGetTextMetrics(ctx.get(), nullptr, 40, &tm), 1);
  EXPECT_GT(tm.tmHeight, gdi.tmHeight);
  EXPECT_EQ(CurrentLogFont(bmp.dc()).lfEscapement, 2700);
  EXPECT_EQ(api.TXIGetGlyphOutline(ctx.get(), nullptr, 0, 0x3042, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(api.TXIGetGlyphOutlinePlain(1, 2, 3, 4, 5, 6, 7, 8, 9), -1);
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

// Baseline placement: the library draws as GDI does with the cell top at y - ascent.
TEST(VxtexDrawTest, BaselineAlignmentPutsTheCellTopAtYMinusAscent) {
  const Api& api = TheApi();
  for (uint32_t align : {0x18u, 0x08u, 0x00u}) {
    MemoryBitmap ours(160, 80, 24), gdi(160, 80, 24);
    ours.Fill(0xFFFFFF);
    gdi.Fill(0xFFFFFF);
    Context ctx(ours.dc());
    TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
    TXIFONTLAYOUT layout = Layout(0, 0, align);
    TXIFONTSCALE scale = Scale(28);
    TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
    TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
    const char16_t text[] = u"Ag漢";
    ASSERT_EQ(api.TXIDrawText(ctx.get(), 10, 50, 0, nullptr, text, 3, nullptr, nullptr, 0), 1);

    HFONT font = CreateFontA(-28, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0x31, kMsGothic);
    HGDIOBJ old = SelectObject(gdi.dc(), font);
    TEXTMETRICA tm{};
    GetTextMetricsA(gdi.dc(), &tm);
    int32_t top = align == 0x18 ? 50 - tm.tmAscent
                  : align == 0x08 ? 50 - tm.tmAscent - tm.tmDescent
                                  : 50 - tm.tmInternalLeading;
    SetBkMode(gdi.dc(), TRANSPARENT);
    SetTextAlign(gdi.dc(), TA_TOP | TA_LEFT);
    TextOutW(gdi.dc(), 10, top, reinterpret_cast<const wchar_t*>(text), 3);
    SelectObject(gdi.dc(), old);
    DeleteObject(font);
    EXPECT_EQ(ours.Pixels(), gdi.Pixels()) << "alignment " << align;
    if (align == 0x18) {
      // Ink reaches above the baseline but not above the cell top.
      int firstInk = ours.FirstInkRow();
      EXPECT_GE(firstInk, 50 - tm.tmAscent);
      EXPECT_LT(firstInk, 50);
    }
    api.TXISelectTextFont(ctx.get(), previous);
    api.TXIDeleteTextFont(ctx.get(), f);
  }
}

TEST(VxtexDrawTest, CentreAnchoringStartsHalfACharacterLeft) {
  const Api& api = TheApi();
  MemoryBitmap ours(120, 60, 24), gdi(120, 60, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  TXIFONTLAYOUT layout = Layout(0, 0, 0x60);
  TXIFONTSCALE scale = Scale(24);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 60, 30, 0, nullptr, u"漢", 1, nullptr, nullptr, 0), 1);
  HFONT font = CreateFontA(-24, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0x31, kMsGothic);
  HGDIOBJ old = SelectObject(gdi.dc(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(gdi.dc(), &tm);
  INT w = 0;
  GetCharWidth32W(gdi.dc(), u'漢', u'漢', &w);
  SetBkMode(gdi.dc(), TRANSPARENT);
  TextOutW(gdi.dc(), 60 - w / 2, 30 - tm.tmInternalLeading, L"漢", 1);
  SelectObject(gdi.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexDrawTest, CallersTextIsNeverRewritten) {
  const Api& api = TheApi();
  MemoryBitmap bmp(200, 60, 24);
  Context ctx(bmp.dc());
  TXIFONTSPEC spec = LatinSpec("DejaVu Sans");
  TXIFONTLAYOUT layout = Layout(0, 0, 0);
  TXIFONTSCALE scale = Scale(20);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  char16_t text[] = u"C:\\dir\\file";
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 0, 30, 0, nullptr, text, 11, nullptr, nullptr, 0), 1);
  EXPECT_EQ(std::u16string(text), u"C:\\dir\\file");
  ASSERT_EQ(api.TXIDrawTextPlain(ctx.get(), 0, 30, 0, nullptr, text, 11, nullptr, nullptr, 0), 1);
  SIZE size{};
  api.TXIGetTextBBox(ctx.get(), nullptr, 0, text, 11, 0, nullptr, nullptr, &size, 0);
  EXPECT_EQ(std::u16string(text), u"C:\\dir\\file");
  EXPECT_EQ(api.TXIDrawText(ctx.get(), 0, 0, 0, nullptr, text, 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(api.TXIDrawText(nullptr, 0, 0, 0, nullptr, text, 3, nullptr, nullptr, 0), 0);
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexDrawTest, ByteTextOfPlainDrawingIsReadByBytes) {
  const Api& api = TheApi();
  MemoryBitmap bmp(200, 60, 24);
  TXIDCINFO info;
  api.TXIGetSystemDC(&info);
  info.dc = bmp.dc();
  info.codeMode = 1;
  TXIDC* ctx = api.TXICreateDC(&info);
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
  api.TXIDeleteDC(ctx);
}

TEST(VxtexEnumerationTest, FacesStylesAndMakersFonts) {
  const Api& api = TheApi();
  int count = api.TXIFindFonts(0, 0, 0, 1, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
  ASSERT_GT(count, 0);
  std::vector<TXIFONTINFO> all(count);
  int written = api.TXIFindFonts(0, 0, 0, 1, nullptr, nullptr, 0, 0, 0, 0, count, all.data());
  EXPECT_EQ(written, count);
  bool ipaGothic = false;
  for (const TXIFONTINFO& rec : all) {
    std::string face = reinterpret_cast<const char*>(rec.spec.face);
    EXPECT_NE(face[0], '@') << face;
    if (face == "IPAGothic" || face == "IPA\x83\x53\x83\x56\x83\x62\x83\x4e") ipaGothic = true;
  }
  EXPECT_TRUE(ipaGothic);
  // Shift-JIS faces only, as the module's text layer asks for them.
  int sjis = api.TXIFindFonts(5, 0, 0, 1, nullptr, nullptr, 0x800, 0, 0, 0, 0, nullptr);
  EXPECT_GT(sjis, 0);
  EXPECT_LT(sjis, count);
  std::vector<TXIFONTINFO> first(1);
  EXPECT_EQ(api.TXIFindFonts(5, 0, 0, 1, nullptr, nullptr, 0x800, 0, 0, 0, 1, first.data()), 1);
  EXPECT_EQ(first[0].spec.charSet, 128);

  TXIFONTINFO rec;
  ASSERT_EQ(api.TXIGetKelvFont(13, &rec), 1);
  const char16_t* face = reinterpret_cast<const char16_t*>(rec.spec.face);
  EXPECT_EQ(std::u16string(face), u"KelvOubunMark");
  EXPECT_EQ(rec.spec.weight, 700);
  EXPECT_EQ(rec.spec.italic, 255);
  EXPECT_EQ(api.TXIGetKelvFont(18, &rec), 0);

  // A face with only a regular member gets the three other styles made up, placed first.
  TXIFONTSPEC filter = JapaneseSpec("IPAGothic");
  std::vector<TXIFONTINFO> styles(8);
  int n = api.TXIFindFonts(0, 0, 0, 1, nullptr, &filter, 0x40000, 0, 0, 0, 8, styles.data());
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(styles[0].spec.flags & 0x80000000u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(styles[3].styleName)), "\x95\x57\x8f\x80");
  EXPECT_EQ(styles[2].spec.weight, 700);

  // A face with a comma and a style name: the bold style made up from the regular member.
  ASSERT_EQ(api.TXIFindFontByName(1, "IPAGothic,\x91\xbe\x8e\x9a", &rec), 1);
  EXPECT_EQ(rec.spec.weight, 700);
  EXPECT_EQ(rec.spec.italic, 0);
  EXPECT_EQ(api.TXIFindFontByName(1, "No Such Face", &rec), 0);
}

TEST(VxtexCodePageTest, ConversionsThroughTheLibrary) {
  const Api& api = TheApi();
  char16_t out[8] = {};
  EXPECT_EQ(api.TXIMultiByteToWideChar(932, 0, reinterpret_cast<const uint8_t*>("\x82\xA0"), 2,
                                       out, 8, nullptr),
            1);
  EXPECT_EQ(out[0], u'\u3042');
  EXPECT_EQ(api.TXIWideCharToMultiByte(932, 0, u"\u3042", -1, nullptr, 0, nullptr, nullptr,
                                       nullptr),
            3);
  EXPECT_EQ(api.TXICharToWideChar(932, 0x82A0), 0x3042u);
  // The supplementary-kanji table of the character palette (row 0x30, column 0x21: 丂).
  EXPECT_EQ(api.TXIMultiByteToWideChar(1083, 0, reinterpret_cast<const uint8_t*>("\x30\x21"), 2,
                                       out, 8, nullptr),
            1);
  EXPECT_EQ(out[0], u'\u4E02');
  EXPECT_EQ(api.TXIGetCharKind(0x3042, nullptr), 3);
  EXPECT_EQ(api.TXIIsFullWidthChar(0xFF71, nullptr), 0);
}

TEST(VxtexDrawTest, VerticalLineIsPlacedAsGdiPlacesItsRotatedCell) {
  const Api& api = TheApi();
  MemoryBitmap ours(120, 200, 24), gdi(120, 200, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  TXIFONTSPEC spec = JapaneseSpec(kMsMincho);
  TXIFONTLAYOUT layout = Layout(1, 0, 0x18);
  TXIFONTSCALE scale = Scale(26);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  const char16_t text[] = u"縦書き。";
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 60, 10, 0, nullptr, text, 4, nullptr, nullptr, 0), 1);
  // The baseline offset (0, -ascent) turned by the line angle of 270 degrees becomes
  // (ascent, 0): the cell's top side faces right, and the baseline runs down through x.
  HFONT font = CreateFontA(-26, 0, 2700, 2700, 400, 0, 0, 0, 128, 0, 0, 0, 0x31,
                           (std::string("@") + kMsMincho).c_str());
  HGDIOBJ old = SelectObject(gdi.dc(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(gdi.dc(), &tm);
  SetBkMode(gdi.dc(), TRANSPARENT);
  TextOutW(gdi.dc(), 60 + tm.tmAscent, 10, reinterpret_cast<const wchar_t*>(text), 4);
  SelectObject(gdi.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexDrawTest, RightAnchoredCharactersWithAdvances) {
  const Api& api = TheApi();
  MemoryBitmap ours(200, 60, 24), gdi(200, 60, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  TXIFONTSPEC spec = LatinSpec("DejaVu Sans");
  TXIFONTLAYOUT layout = Layout(0, 0, 0x20);
  TXIFONTSCALE scale = Scale(20);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  const int32_t dx[3] = {40, 40, 40};
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 50, 30, 0, nullptr, u"iWm", 3, dx, nullptr, 0), 1);
  // Each character's right edge on its grid point: 50, 90, 130.
  HFONT font = CreateFontA(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x22, "DejaVu Sans");
  HGDIOBJ old = SelectObject(gdi.dc(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(gdi.dc(), &tm);
  SetBkMode(gdi.dc(), TRANSPARENT);
  const wchar_t chars[] = L"iWm";
  for (int i = 0; i < 3; ++i) {
    INT w = 0;
    GetCharWidth32W(gdi.dc(), chars[i], chars[i], &w);
    TextOutW(gdi.dc(), 50 + 40 * i - w, 30 - tm.tmInternalLeading, &chars[i], 1);
  }
  SelectObject(gdi.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

// The masks of a colour the device cannot show give the same picture as direct output where
// the colour is exact.
TEST(VxtexDrawTest, MaskedOutputMatchesDirectOutput) {
  const Api& api = TheApi();
  MemoryBitmap ours(220, 80, 24), gdi(220, 80, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  TXIFONTLAYOUT layout = Layout(0, 0, 0);
  layout.drawFlags = 0x800;
  TXIFONTSCALE scale = Scale(40);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 10, 20, 0, nullptr, u"漢字Ag", 4, nullptr, nullptr, 0), 1);
  HFONT font = CreateFontA(-40, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0x31, kMsGothic);
  HGDIOBJ old = SelectObject(gdi.dc(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(gdi.dc(), &tm);
  SetBkMode(gdi.dc(), TRANSPARENT);
  TextOutW(gdi.dc(), 10, 20 - tm.tmInternalLeading, L"漢字Ag", 4);
  SelectObject(gdi.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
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
  TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
  TXIFONTLAYOUT layout = Layout(0, 0, 0);
  TXIFONTSCALE scale = Scale(20);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  ASSERT_EQ(api.TXIDrawText(ctx.get(), 20, 12, 0, nullptr, u"位置", 2, nullptr, nullptr, 0), 1);
  // The origin (20, 12) lands at (2·20 − 4, 3·12 − 6); the font's height passes through the
  // scale ratios too (y ratio 3).
  HFONT font = CreateFontA(-60, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0x31, kMsGothic);
  HGDIOBJ old = SelectObject(gdi.dc(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(gdi.dc(), &tm);
  SetBkMode(gdi.dc(), TRANSPARENT);
  TextOutW(gdi.dc(), 36, 30 - tm.tmInternalLeading, L"位置", 2);
  SelectObject(gdi.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

TEST(VxtexMeasureTest, ByteTextPiecesAreCutBetweenCharacters) {
  const Api& api = TheApi();
  MemoryBitmap bmp(64, 64, 24);
  TXIDCINFO info;
  api.TXIGetSystemDC(&info);
  info.dc = bmp.dc();
  info.codeMode = 1;
  TXIDC* ctx = api.TXICreateDC(&info);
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
  api.TXIDeleteDC(ctx);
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

// A Greek run in a Western font that declares Greek stays in that font.
TEST(VxtexRunTest, GreekRunKeepsAFontThatDeclaresGreek) {
  const Api& api = TheApi();
  MemoryBitmap ours(200, 60, 24), gdi(200, 60, 24);
  ours.Fill(0xFFFFFF);
  gdi.Fill(0xFFFFFF);
  Context ctx(ours.dc());
  TXIFONTSPEC spec = LatinSpec("DejaVu Sans");
  TXIFONTLAYOUT layout = Layout(0, 0, 0x18);
  TXIFONTSCALE scale = Scale(24);
  TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
  TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
  const char16_t text[] = u"ab\u03B1\u03B2\u03B3";
  ASSERT_EQ(api.TXIDrawTextPlain(ctx.get(), 10, 40, 0, nullptr, text, 5, nullptr, nullptr, 0), 1);
  HFONT font = CreateFontA(-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x22, "DejaVu Sans");
  HGDIOBJ old = SelectObject(gdi.dc(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(gdi.dc(), &tm);
  SetBkMode(gdi.dc(), TRANSPARENT);
  TextOutW(gdi.dc(), 10, 40 - tm.tmAscent, reinterpret_cast<const wchar_t*>(text), 5);
  SelectObject(gdi.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ours.Pixels(), gdi.Pixels());
  api.TXISelectTextFont(ctx.get(), previous);
  api.TXIDeleteTextFont(ctx.get(), f);
}

// User-defined characters of an extended area go to the area's companion face, as their own
// run; the measurement follows the drawing.
TEST(VxtexRunTest, ExtendedUserDefinedCharactersFormTheirOwnRun) {
  const Api& api = TheApi();
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Palindrova\\Common\\Font\\EXTEUDC\\System",
                            0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "Area1", 0, REG_SZ, reinterpret_cast<const BYTE*>("IPAMincho"), 10);
  RegCloseKey(key);
  {
    MemoryBitmap bmp(200, 60, 24);
    Context ctx(bmp.dc());
    TXIFONTSPEC spec = JapaneseSpec(kMsGothic);
    TXIFONTLAYOUT layout = Layout(0, 0, 0x18);
    TXIFONTSCALE scale = Scale(24);
    TXITEXTFONT* f = api.TXINewTextFont(ctx.get(), 0, &spec, &layout, &scale, 0, 0, 0);
    TXIFONTSPEC got;
    api.TXIGetFontSpec(f, &got);
    EXPECT_TRUE(got.flags & 0x10000000u);  // an EUDC font is registered for the face
    TXITEXTFONT* previous = api.TXISelectTextFont(ctx.get(), f);
    const char16_t text[] = u"漢\uE800字";
    int32_t adv[3] = {};
    SIZE size{};
    ASSERT_EQ(api.TXIGetTextBBox(ctx.get(), nullptr, 0, text, 3, 0, nullptr, adv, &size, 0), 1);
    EXPECT_GT(adv[1], 0);
    EXPECT_EQ(size.cx, adv[0] + adv[1] + adv[2]);
    EXPECT_EQ(api.TXIDrawText(ctx.get(), 10, 40, 0, nullptr, text, 3, nullptr, nullptr, 0), 1);
    api.TXISelectTextFont(ctx.get(), previous);
    api.TXIDeleteTextFont(ctx.get(), f);
  }
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Palindrova\\Common\\Font\\EXTEUDC\\System");
}

TEST(VxtexEnumerationTest, CompactListsForListBoxes) {
  const Api& api = TheApi();
  int faces = api.TXIListFonts(0, 0, 0, 1, nullptr, nullptr, 0x20000 | 0x800, 0, 0, 0, nullptr);
  ASSERT_GT(faces, 0);
  std::vector<uint8_t> entries(40 * faces);
  EXPECT_EQ(api.TXIListFonts(0, 0, 0, 1, nullptr, nullptr, 0x20000 | 0x800, 0, 0, faces,
                             entries.data()),
            faces);
  for (int i = 0; i < faces; ++i) {
    const uint8_t* e = entries.data() + 40 * i;
    EXPECT_EQ(e[0], 128) << i;  // character set in the low byte of the first word
    if (i > 0) {
      const char* prev = reinterpret_cast<const char*>(e - 40 + 8);
      const char* name = reinterpret_cast<const char*>(e + 8);
      EXPECT_LE(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, prev, -1, name, -1),
                CSTR_EQUAL);
    }
  }
  // The styles of one face, by their Japanese names.
  uint8_t filter[40] = {128};
  std::memcpy(filter + 8, "IPAGothic", 9);
  std::vector<uint8_t> styles(40 * 8);
  int n = api.TXIListFonts(0, 0, 0, 1, nullptr, filter, 0x40000, 0, 0, 8, styles.data());
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(styles.data() + 8)), "\x95\x57\x8f\x80");
  EXPECT_EQ(api.TXIListFonts(0, 0, 0, 1, nullptr, filter, 0x10000, 0, 0, 8, styles.data()), 0);
  TXIFONTINFO none;
  EXPECT_EQ(api.TXIFontSpecsFromList(0, &none, &none), 1);
}

TEST(VxtexFontNumberTest, NumbersThroughTheControlTablesOfTheSystemFolder) {
  const Api& api = TheApi();
  // The control tables live in the system folder, as "VXCFG.INI" (absent: defaults) says.
  char system[MAX_PATH], exe[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe);
  folder.resize(folder.rfind('\\') + 1);
  for (const char* table : {"VXWCTL.TBL", "VXOCTL.TBL"}) {
    ASSERT_TRUE(CopyFileA((folder + table).c_str(), (std::string(system) + "\\" + table).c_str(),
                          FALSE));
  }
  TXIFONTINFO rec;
  ASSERT_EQ(api.TXIGetFontInfoByNumber(9, &rec, 1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.spec.face)), kMsMincho);
  EXPECT_EQ(api.TXIIsFontNumberAvailable(9), 0);
  EXPECT_EQ(api.TXIIsFontNumberAvailable(1000), -1);  // CenturyOldst is not installed here
  char face[32], style[32];
  EXPECT_EQ(api.TXIGetFontNames(1025, face, style, 1), 1);
  EXPECT_EQ(std::string(face), "DejaVu Sans");
  EXPECT_EQ(std::string(style), "\x8e\xce\x91\xcc");  // italic
  TXICHARWIDTHREQ req{};
  req.ch = 0x82A0;
  req.font = 9;
  EXPECT_EQ(api.TXIGetCharEmWidth(&req), 0);
  EXPECT_EQ(req.advance, 1024);
  EXPECT_EQ(req.em, 1024);
  EXPECT_EQ(req.field900, 900);
  req.ch = 'A';
  api.TXIGetCharEmWidth(&req);
  EXPECT_EQ(req.advance, 512);
  // A Western number is measured at an em of 1024.
  req.font = 1024;
  req.ch = 'm';
  api.TXIGetCharEmWidth(&req);
  EXPECT_GT(req.advance, 512);
  EXPECT_LT(req.advance, 1024);
  for (const char* table : {"VXWCTL.TBL", "VXOCTL.TBL"}) {
    DeleteFileA((std::string(system) + "\\" + table).c_str());
  }
}

TEST(VxtexFontNumberTest, LogFontAndSpec) {
  const Api& api = TheApi();
  LOGFONTA lf{};
  lf.lfHeight = -18;
  lf.lfEscapement = 900;
  lf.lfWeight = 700;
  lf.lfCharSet = 128;
  std::strcpy(lf.lfFaceName, kMsGothic);
  TXIFONTSPEC spec;
  TXIFONTLAYOUT layout;
  TXIFONTSCALE scale;
  ASSERT_EQ(api.TXILogFontToSpec(&lf, &spec, &layout, &scale), 1);
  EXPECT_EQ(spec.coverage, 0x820001u);
  EXPECT_EQ(spec.height, 0);
  EXPECT_EQ(spec.weight, 700);
  EXPECT_EQ(layout.angle, 900);
  EXPECT_EQ(scale.height, -18);
  LOGFONTA back{};
  ASSERT_EQ(api.TXISpecToLogFont(&spec, &layout, &scale, &back), 1);
  EXPECT_EQ(std::string(back.lfFaceName), kMsGothic);
  EXPECT_EQ(back.lfHeight, -18);
  EXPECT_EQ(back.lfEscapement, 900);
}

// A library that cannot take its scratch areas refuses to load instead of loading broken.
TEST(VxtexLoadTest, FailedAllocationAtLoadFailsTheLoad) {
  // Another copy under another name, so that the loaded one is not simply found again.
  char path[MAX_PATH];
  GetModuleFileNameA(TheApi().module, path, MAX_PATH);
  std::string copy = std::string(path);
  copy.replace(copy.rfind("VXTEX.DLL"), 9, "VXTEXLD.DLL");
  ASSERT_TRUE(CopyFileA(path, copy.c_str(), FALSE));
  for (const char* n : {"1", "2"}) {
    SetEnvironmentVariableA("OVRA_TEST_VXTEX_FAIL_ALLOC", n);
    HMODULE broken = LoadLibraryA(copy.c_str());
    EXPECT_EQ(broken, nullptr) << "allocation " << n;
    if (broken) FreeLibrary(broken);
  }
  SetEnvironmentVariableA("OVRA_TEST_VXTEX_FAIL_ALLOC", nullptr);
  HMODULE fine = LoadLibraryA(copy.c_str());
  EXPECT_NE(fine, nullptr);
  if (fine) FreeLibrary(fine);
  DeleteFileA(copy.c_str());
}

}  // namespace
}  // namespace vxtex_test
