// Fonts, enumeration and font numbers of VXTEX.DLL under Wine, with the IPA fonts standing in
// for the Japanese system faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/text/win32/tests/vxtex_test_support.h"

namespace vxtex_test {
namespace {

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

// Every face the Shift-JIS enumeration names is named the same way in the enumeration of all
// character sets (where the same faces come first under the ANSI character set).
TEST(VxtexEnumerationTest, AllFontsKeepJapaneseFaceNames) {
  const Api& api = TheApi();
  auto faces = [&api](uint32_t mode) {
    const int n = api.TXIFindFonts(0, 0, 0, 1, nullptr, nullptr, mode, 0, 0, 0, 0, nullptr);
    std::vector<TXIFONTINFO> recs(n > 0 ? n : 0);
    const int got = api.TXIFindFonts(0, 0, 0, 1, nullptr, nullptr, mode, 0, 0, 0, n, recs.data());
    std::vector<std::string> out;
    for (int i = 0; i < got; ++i) out.push_back(reinterpret_cast<const char*>(recs[size_t(i)].spec.face));
    return out;
  };
  const std::vector<std::string> all = faces(0);
  const std::vector<std::string> sjis = faces(0x800);
  ASSERT_FALSE(sjis.empty());
  for (const std::string& face : sjis) {
    EXPECT_NE(std::find(all.begin(), all.end(), face), all.end()) << face;
  }
  // The proportional IPA face by its Japanese name: "IPA Pゴシック".
  EXPECT_NE(std::find(all.begin(), all.end(), "IPA P\x83\x53\x83\x56\x83\x62\x83\x4e"), all.end());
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

}  // namespace
}  // namespace vxtex_test
