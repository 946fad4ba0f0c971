#include "tools/charpalette/cp_settings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"

namespace ovra::cp {
namespace {

TEST(CpSettingsTest, IdentityCheck) {
  struct Case { const char16_t* id; const char16_t* ver; bool ok; };
  const Case cases[] = {
      {u"OVRA13", u"5.00", true},  {u"OVRA12", u"5.00", true},  {u"OVRA", u"5.00", true},
      {u"XOVRA13", u"5.00", false}, {u"ovra13", u"5.00", false}, {u"OVRA13", u"4.00", false},
      {u"OVRA13", u"", false},      {u"", u"5.00", false},       {u"OVR", u"5.00", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CpIsPaletteEnvFile(c.id, c.ver), c.ok);
  }
}

TEST(CpSettingsTest, AnotherProductsFileIsNeitherReadNorWritten) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("other.ini");
  ASSERT_EQ(platform::WriteProfileString(u"環境", u"IDCode", u"XYZ13", path), platform::Err::kOk);
  ASSERT_EQ(platform::WriteProfileString(u"環境", u"Version", u"5.00", path), platform::Err::kOk);
  ASSERT_EQ(platform::WriteProfileString(u"文字パレット", u"最前面表示", u"する", path), platform::Err::kOk);
  std::string before;
  ASSERT_EQ(platform::ReadWholeFile(path, &before), platform::Err::kOk);

  CpSettings s;
  s.Init(path);
  EXPECT_FALSE(s.HasFile());
  EXPECT_FALSE(s.ReadOption(u"最前面表示", false));  // the default, not the file's value
  s.Write(u"表示状態", u"4 0");
  std::string after;
  ASSERT_EQ(platform::ReadWholeFile(path, &after), platform::Err::kOk);
  EXPECT_EQ(after, before);
}

TEST(CpSettingsTest, MissingFileIsCreatedWithTheIdentity) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("ovra13w.ini");
  CpSettings s;
  s.Init(path);
  ASSERT_TRUE(s.HasFile());
  EXPECT_EQ(platform::GetProfileString(u"環境", u"IDCode", u"", path), u"OVRA13");
  EXPECT_EQ(platform::GetProfileString(u"環境", u"Version", u"", path), u"5.00");
  EXPECT_EQ(platform::GetProfileString(u"環境", u"Revision", u"", path), u"1.00");

  s.Write(u"表示状態", u"5 0");
  EXPECT_EQ(s.Read(u"表示状態", u"2 0"), u"5 0");
  s.WriteOption(u"最前面表示", true);
  EXPECT_TRUE(s.ReadOption(u"最前面表示", false));
  EXPECT_EQ(platform::GetProfileString(u"文字パレット", u"最前面表示", u"", path), u"する");
  // An option with "する" as default stays on unless it reads "しない".
  s.Write(u"和文フォント情報出力", u"whatever");
  EXPECT_TRUE(s.ReadOption(u"和文フォント情報出力", true));
  s.WriteOption(u"和文フォント情報出力", false);
  EXPECT_FALSE(s.ReadOption(u"和文フォント情報出力", true));

  CpSettings none;
  none.Init(u"");
  EXPECT_EQ(none.Read(u"表示状態", u"2 0"), u"2 0");
}

// Each option is read once at start: "する"-default options stay on unless "しない", the others
// come on only with "する"; a foreign settings file gives the defaults whatever it holds.
TEST(CpSettingsTest, OptionsReadAtStart) {
  struct Case {
    const char* what;
    const char16_t* idCode;  // null: no settings file at all
    std::vector<std::pair<const char16_t*, const char16_t*>> keys;
    bool stayOnTop, autoZoom;
    int mask;
    bool keepCommitted, kanjiExtended, unicodeAll;
  };
  const std::vector<std::pair<const char16_t*, const char16_t*>> allOff = {
      {u"最前面表示", u"しない"},         {u"自動拡大表示", u"しない"},
      {u"和文フォント情報出力", u"しない"}, {u"欧文フォント情報出力", u"しない"},
      {u"確定文字保存", u"しない"},       {u"漢字検索範囲拡張", u"しない"},
      {u"Unicode表全フォントロード", u"しない"}};
  const std::vector<std::pair<const char16_t*, const char16_t*>> allOn = {
      {u"最前面表示", u"する"},         {u"自動拡大表示", u"する"},
      {u"和文フォント情報出力", u"する"}, {u"欧文フォント情報出力", u"する"},
      {u"確定文字保存", u"する"},       {u"漢字検索範囲拡張", u"する"},
      {u"Unicode表全フォントロード", u"する"}};
  const std::vector<std::pair<const char16_t*, const char16_t*>> odd = {
      {u"最前面表示", u"1"},           {u"自動拡大表示", u"ON"},
      {u"和文フォント情報出力", u""},    {u"欧文フォント情報出力", u"しないで"},
      {u"確定文字保存", u"0"},         {u"漢字検索範囲拡張", u"no"},
      {u"Unicode表全フォントロード", u"OFF"}};
  const Case cases[] = {
      {"no settings file", nullptr, {}, false, false, 0, true, true, true},
      {"empty section", u"OVRA13", {}, false, false, 0, true, true, true},
      {"all off", u"OVRA13", allOff, false, false, 3, false, false, false},
      {"all on", u"OVRA13", allOn, true, true, 0, true, true, true},
      {"neither word keeps each default", u"OVRA13", odd, false, false, 0, true, true, true},
      {"Japanese font information off only", u"OVRA13", {{u"和文フォント情報出力", u"しない"}},
       false, false, 1, true, true, true},
      {"another product's file", u"XOVRA13", allOff, false, false, 0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform_test::TempDir dir;
    std::u16string path;
    if (c.idCode != nullptr) {
      path = dir.File("ovra13w.ini");
      ASSERT_EQ(platform::WriteProfileString(u"環境", u"IDCode", c.idCode, path), platform::Err::kOk);
      ASSERT_EQ(platform::WriteProfileString(u"環境", u"Version", u"5.00", path), platform::Err::kOk);
      for (const auto& k : c.keys) {
        ASSERT_EQ(platform::WriteProfileString(u"文字パレット", k.first, k.second, path),
                  platform::Err::kOk);
      }
    }
    CpSettings s;
    s.Init(path);
    const CpOptions o = CpReadOptions(s);
    EXPECT_EQ(o.stayOnTop, c.stayOnTop);
    EXPECT_EQ(o.autoZoom, c.autoZoom);
    EXPECT_EQ(o.fontInfoMask, c.mask);
    EXPECT_EQ(o.keepCommitted, c.keepCommitted);
    EXPECT_EQ(o.kanjiSearchExtended, c.kanjiExtended);
    EXPECT_EQ(o.unicodeAllFonts, c.unicodeAll);
  }
}

TEST(CpSettingsTest, Pairs) {
  int a = 0, b = 0;
  EXPECT_TRUE(CpParsePair(u"640,480", &a, &b));
  EXPECT_EQ(a, 640);
  EXPECT_EQ(b, 480);
  EXPECT_TRUE(CpParsePair(u"-10,20", &a, &b));
  EXPECT_EQ(a, -10);
  EXPECT_FALSE(CpParsePair(u"640", &a, &b));
  EXPECT_FALSE(CpParsePair(u"", &a, &b));
  EXPECT_FALSE(CpParsePair(u"1,2,3", &a, &b));
  EXPECT_EQ(CpFormatPair(-3, 7), u"-3,7");
}

}  // namespace
}  // namespace ovra::cp
