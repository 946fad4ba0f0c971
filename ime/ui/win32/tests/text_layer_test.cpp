#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/text_layer.h"

namespace ovra::ui::testing {
namespace {

class TextLayerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TextLayerSetLibraryForTesting(nullptr);
    TextLayerResetForTesting();
  }
  // The layer as it starts in a process where the library must not be used.
  void WithoutLibrary() {
    TextLayerResetForTesting();
    AllowTextLib(0);
  }
};

std::vector<std::string> Faces(int charSet) {
  int n = nEnumFontsByCharSet(charSet, 0, nullptr);
  std::vector<uint8_t> records(size_t(n) * kFontRecordSize + 1);
  int again = nEnumFontsByCharSet(charSet, n, records.data());
  EXPECT_EQ(again, n);
  std::vector<std::string> faces;
  for (int i = 0; i < n; ++i) {
    const auto* lf = reinterpret_cast<const LOGFONTA*>(records.data() + size_t(i) * kFontRecordSize);
    EXPECT_EQ(lf->lfCharSet, charSet);
    faces.emplace_back(lf->lfFaceName);
  }
  return faces;
}

TEST_F(TextLayerTest, WithoutTheLibraryATextDcIsThePlainDc) {
  WithoutLibrary();
  HDC screen = GetDC(nullptr);
  TEXTDC dc = TextCreateDC(screen);
  EXPECT_EQ(reinterpret_cast<HDC>(dc), screen);
  EXPECT_FALSE(TextLibBound());
  EXPECT_EQ(TextDeleteDC(dc), 1);
  EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSY), 0) << "the DC is left alone";
  TEXTDC swapped = nullptr;
  EXPECT_EQ(TextSetWinDC(&swapped, screen), 1);
  EXPECT_EQ(reinterpret_cast<HDC>(swapped), screen);
  // Fonts are GDI fonts; a null LOGFONTA takes the system font.
  TEXTFONT font = TextCreateFont(dc, nullptr);
  ASSERT_NE(font, nullptr);
  TEXTFONT old = TextSelectFont(dc, font);
  TEXTMETRICA tm{};
  EXPECT_TRUE(TextGetMetrics(dc, &tm));
  EXPECT_GT(tm.tmHeight, 0);
  SIZE s{};
  EXPECT_TRUE(TextGetExtentW(dc, u"漢字かな", 4, &s));
  EXPECT_GT(s.cx, 0);
  TextSelectFont(dc, old);
  TextDeleteFont(dc, font);
  ReleaseDC(nullptr, screen);
}

TEST_F(TextLayerTest, FontEnumerationListsTheJapaneseFacesWithoutVerticalOnes) {
  WithoutLibrary();
  std::vector<std::string> faces = Faces(SHIFTJIS_CHARSET);
  ASSERT_FALSE(faces.empty()) << "the IPA fonts are installed";
  bool ipa = false;
  for (const std::string& face : faces) {
    EXPECT_NE(face[0], '@') << face;
    ipa = ipa || face.find("IPA") != std::string::npos;
  }
  EXPECT_TRUE(ipa);
  // With room for one, only the first is written and the full count comes back.
  std::vector<uint8_t> one(2 * kFontRecordSize, 0xEE);
  EXPECT_EQ(nEnumFontsByCharSet(SHIFTJIS_CHARSET, 1, one.data()), int(faces.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const LOGFONTA*>(one.data())->lfFaceName), faces[0]);
  EXPECT_EQ(one[kFontRecordSize], 0xEE);
  // Any character set is accepted by the system's enumeration.
  EXPECT_GE(nEnumFontsByCharSet(1, 0, nullptr), 0);
}

TEST_F(TextLayerTest, ConversionsAndMarkFontsWithoutTheLibrary) {
  WithoutLibrary();
  char16_t wide[8] = {};
  EXPECT_EQ(TextMbToWide(nullptr, "\x82\xa0\x8a\xbf", 4, wide, 8), 2) << "the system's code page";
  EXPECT_EQ(std::u16string(wide, 2), u"あ漢");
  LOGFONTA latin{};
  latin.lfCharSet = ANSI_CHARSET;
  EXPECT_EQ(TextMbToWide(&latin, "\xe9", 1, wide, 8), 1);
  EXPECT_EQ(wide[0], u'é');
  char narrow[8] = {};
  LOGFONTA unknown{};
  unknown.lfCharSet = 77;  // not a character set the system knows: code page 1252
  EXPECT_EQ(CodePageOfCharSet(77), 1252u);
  EXPECT_EQ(TextWideToMb(&unknown, u"é", 1, narrow, 8), 1);
  EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0xE9);
  char16_t names[4][32];
  GetMarkFontNames(names[0], names[1], names[2], names[3]);
  EXPECT_EQ(std::u16string(names[0]), u"KelvUnitMarkM");
  EXPECT_EQ(std::u16string(names[3]), u"Times New Roman");
}

TEST_F(TextLayerTest, TheSuitesLibrariesComeOnlyFromTheInstallFolderByTheirFullPath) {
  SETTINGSBLOCK& sb = *Port().block;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string empty = std::string(temp) + "ovra_no_libraries";
  CreateDirectoryA(empty.c_str(), nullptr);
  // VXTEX.DLL lies beside the test program, the current directory's first place for a bare name.
  // A relative install folder that names the program's folder from the current directory is not
  // taken either.
  char exe[MAX_PATH], cwd[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  GetCurrentDirectoryA(MAX_PATH, cwd);
  std::string programFolder(exe, std::strrchr(exe, '\\') - exe);
  const size_t cut = programFolder.find_last_of('\\');
  SetCurrentDirectoryA(programFolder.substr(0, cut).c_str());
  const struct {
    const char* what;
    std::string folder;  // "" leaves the program's folder in place
    int bound;
  } cases[] = {{"the program's folder", "", 1},
               {"no install folder", std::string(1, '\0'), 0},
               {"a folder without the library", empty, 0},
               {"a relative folder", programFolder.substr(cut + 1), 0}};
  for (const auto& c : cases) {
    SetInstallFolderToProgramFolder(sb);
    if (!c.folder.empty()) {
      std::memset(sb.installFolder, 0, sizeof sb.installFolder);
      std::memcpy(sb.installFolder, c.folder.data(), c.folder.size());
    }
    TextLayerResetForTesting();
    EXPECT_EQ(LoadTextLib(), c.bound) << c.what;
    ResetCompanionLibsForTesting();
    SetCompanionLibNamesForTesting("ovra_fake_palettes.dll", "ovra_fake_palettes.dll");
    EXPECT_EQ(LoadSoftkeyLib(), c.bound) << c.what;
    EXPECT_EQ(LoadHandwritingLib(), c.bound) << c.what;
    SetCompanionLibNamesForTesting(nullptr, nullptr);
    ResetCompanionLibsForTesting();
  }
  SetCurrentDirectoryA(cwd);
  SetInstallFolderToProgramFolder(sb);
  RemoveDirectoryA(empty.c_str());
  // System libraries come from the system folder, not from beside the program.
  HMODULE kernel = LoadSystemLibrary("kernel32.dll");
  EXPECT_NE(kernel, nullptr);
  if (kernel) FreeLibrary(kernel);
  EXPECT_EQ(LoadSystemLibrary("vxtex19.dll"), nullptr);
}

TEST_F(TextLayerTest, TheLibraryIsBoundWhenAllTwentyEntriesResolve) {
  TextLayerResetForTesting();
  ASSERT_EQ(LoadTextLib(), 1) << "VXTEX.DLL beside the test program";
  EXPECT_TRUE(TextLibBound());
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 40);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  TEXTDC dc = TextCreateDC(mem);
  ASSERT_NE(dc, nullptr);
  EXPECT_NE(reinterpret_cast<HDC>(dc), mem) << "a context of the library";
  LOGFONTA lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "IPAGothic");
  TEXTFONT font = TextCreateFont(dc, &lf);
  ASSERT_NE(font, nullptr);
  TextSelectFont(dc, font);
  SIZE s{};
  TextGetExtentW(dc, u"日本語", 3, &s);
  EXPECT_GE(s.cx, 40);
  EXPECT_GE(s.cy, 14);
  RECT all{0, 0, 200, 40};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TextSetColor(dc, RGB(0, 0, 0));
  TextSetBkMode(dc, TRANSPARENT);
  TextDrawW(dc, 4, 4, u"日本語", 3);
  int ink = 0;
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 30; ++y) ink += GetPixel(mem, x, y) == RGB(0, 0, 0);
  EXPECT_GT(ink, 20) << "the library drew the text";
  // A vertical face: the library measures (line height, length); the layer exchanges them, so
  // that the callers get the length in cx as GDI gives it for a vertical font.
  LOGFONTA vlf = lf;
  std::strcpy(vlf.lfFaceName, "@IPAGothic");
  vlf.lfEscapement = vlf.lfOrientation = 2700;
  TEXTFONT vertical = TextCreateFont(dc, &vlf);
  ASSERT_NE(vertical, nullptr);
  TextSelectFont(dc, vertical);
  SIZE v{};
  TextGetExtentW(dc, u"日本語", 3, &v);
  EXPECT_NEAR(v.cx, s.cx, 2);
  EXPECT_LT(v.cy, v.cx);
  HFONT gdiVertical = CreateFontIndirectA(&vlf);
  HGDIOBJ oldGdi = SelectObject(screen, gdiVertical);
  SIZE g{};
  GetTextExtentPoint32W(screen, L"日本語", 3, &g);
  SelectObject(screen, oldGdi);
  DeleteObject(gdiVertical);
  EXPECT_NEAR(v.cx, g.cx, 2) << "as the plain DC measures it";
  TextSelectFont(dc, font);
  TextDeleteFont(dc, vertical);
  TextDeleteFont(dc, font);
  EXPECT_EQ(TextDeleteDC(dc), 1);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // The library knows three character sets for the enumeration.
  EXPECT_EQ(nEnumFontsByCharSet(1, 0, nullptr), 0);
  EXPECT_GT(nEnumFontsByCharSet(SHIFTJIS_CHARSET, 0, nullptr), 0);
  char16_t names[4][32];
  GetMarkFontNames(names[0], names[1], names[2], names[3]);
  EXPECT_NE(std::u16string(names[3]), u"") << "the library's own faces";
}

TEST_F(TextLayerTest, ALibraryWithNineteenEntriesIsNotUsedAndNotTriedAgain) {
  TextLayerResetForTesting();
  TextLayerSetLibraryForTesting("vxtex19.dll");
  EXPECT_EQ(LoadTextLib(), 0);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(reinterpret_cast<HDC>(TextCreateDC(screen)), screen);
  // A lazy wrapper does not try again, even with the real library named now.
  TextLayerSetLibraryForTesting(nullptr);
  EXPECT_EQ(reinterpret_cast<HDC>(TextCreateDC(screen)), screen);
  EXPECT_FALSE(TextLibBound());
  ReleaseDC(nullptr, screen);
}

TEST_F(TextLayerTest, ForbiddenBeforeFirstUseTheGdiPathIsTaken) {
  TextLayerResetForTesting();
  AllowTextLib(0);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(reinterpret_cast<HDC>(TextCreateDC(screen)), screen);
  EXPECT_FALSE(TextLibBound());
  EXPECT_EQ(LoadTextLib(), 0);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace ovra::ui::testing
