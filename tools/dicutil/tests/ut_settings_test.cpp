/*
 * Exercises the settings readers and writers against a real INI file in a temporary folder, plus
 * the registry lookup behind the help path. The fixture registers that file through UtSetEnvFile,
 * and the functions under test then find it without being given a path. Values are planted with
 * Put and inspected with Raw, both of which go around the code under test, so a matching mistake
 * in its reader and writer cannot cancel out.
 */
#include "tools/dicutil/ut_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "common/user_profile.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/tests/temp_dir.h"

namespace ovra::dicutil {
namespace {

class UtSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { UtSetEnvFile(ini_, true); }
  // Runs before the members are destroyed, so the registered path is dropped while the temporary
  // folder still exists.
  void TearDown() override { UtSetEnvFile(u"", false); }
  // ASSERT_EQ leaves only this helper, so after a failed write the calling test is marked failed
  // but still continues.
  void Put(const char16_t* section, const char16_t* key, const char16_t* value) {
    ASSERT_EQ(platform::WriteProfileString(section, key, value, ini_), platform::Err::kOk);
  }
  std::u16string Raw(const char16_t* section, const char16_t* key) {
    platform::ProfileDocument doc;
    EXPECT_EQ(doc.Load(ini_), platform::Err::kOk);
    // A lookup that stores nothing shows up as this text, which keeps an absent key distinct from
    // an empty value.
    std::u16string v = u"<missing>";
    doc.GetString(section, key, &v);
    return v;
  }
  platform_test::TempDir dir_;
  // Must stay declared after dir_, because its initializer calls dir_.File and members are
  // initialized in declaration order.
  std::u16string ini_ = dir_.File("ovra13w.ini");
};

TEST_F(UtSettingsTest, TargetDictionaryRoundTripsInQuotes) {
  EXPECT_EQ(nUtReadTargetDic(), -1);  // missing
  // A failed read must leave the caller's string as it was.
  std::u16string target = u"untouched";
  EXPECT_EQ(nUtGetTargetDic(&target), -1);
  EXPECT_EQ(target, u"untouched");

  const std::u16string values[] = {u"D:\\dic\\user.dic", u"辞書1", u"a \"b\" c"};
  for (const std::u16string& v : values) {
    ASSERT_EQ(UtWriteTargetDic(v), 0);
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(ini_, &bytes), platform::Err::kOk);
    // The first two values hold no quotes themselves, so a quote in the raw bytes has to come from
    // the writer.
    EXPECT_NE(bytes.find('"'), std::string::npos);
    EXPECT_EQ(nUtReadTargetDic(), 0);
    ASSERT_EQ(nUtGetTargetDic(&target), 0);
    EXPECT_EQ(target, v);
  }
  ASSERT_EQ(UtClearTargetDic(), 0);
  // Clearing keeps the key with an empty value, and the reader reports that as no target, just
  // like a missing key.
  EXPECT_EQ(Raw(u"辞書ユーティリティ", u"対象辞書"), u"");
  EXPECT_EQ(nUtReadTargetDic(), -1);

  // A value too long for a path is not a target.
  Put(u"辞書ユーティリティ", u"対象辞書", std::u16string(260, u'a').c_str());
  // 260 units fail and 259 pass: with its terminator, the longest accepted value fills 260 units.
  EXPECT_EQ(nUtGetTargetDic(&target), -1);
  Put(u"辞書ユーティリティ", u"対象辞書", std::u16string(259, u'a').c_str());
  EXPECT_EQ(nUtGetTargetDic(&target), 0);

  // Not a generation-13 settings file: nothing read or written.
  UtSetEnvFile(ini_, false);
  EXPECT_EQ(UtWriteTargetDic(u"x"), -1);
  EXPECT_EQ(UtClearTargetDic(), -1);
  EXPECT_EQ(nUtReadTargetDic(), -1);
  // The 259-unit value planted above is still there, which shows that neither the refused write
  // nor the refused clear touched the file.
  EXPECT_EQ(Raw(u"辞書ユーティリティ", u"対象辞書"), std::u16string(259, u'a'));
}

TEST_F(UtSettingsTest, ListEditKinds) {
  struct Case {
    const char16_t* value;  // nullptr: missing
    int kinds;
  };
  // The first digit adds 2, the second 1 and the third 4, so "101" gives 2 + 4 = 6. No digit set,
  // too few digits or full-width digits give 7, the same as a missing key. "1011" is cut to "101".
  const Case cases[] = {
      {nullptr, 7}, {u"101", 6}, {u"000", 7}, {u"11", 7},  {u"100", 2},
      {u"010", 1},  {u"001", 4}, {u"111", 7}, {u"1011", 6},  // read into 4 bytes
      {u"１１", 7},
  };
  for (const Case& c : cases) {
    platform::DeleteFile(ini_);
    if (c.value != nullptr) Put(u"辞書ユーティリティ", u"一覧編集単語種類", c.value);
    std::u16string start;
    // Neither start value is an expected result, so the call has to store both outputs even when
    // the keys are missing.
    int kinds = 0;
    int comment = -1;
    UtReadListEditSetting(&start, &kinds, &comment);
    EXPECT_EQ(kinds, c.kinds) << (c.value ? std::string(c.value, c.value + 1) : "missing");
    EXPECT_EQ(comment, 0);
    EXPECT_EQ(start, u"");
  }

  struct WriteCase {
    int kinds;
    const char16_t* stored;
  };
  // The reverse mapping: 5 is 1 + 4, which sets the second and third digits and gives "011".
  const WriteCase writes[] = {{5, u"011"}, {2, u"100"}, {7, u"111"}, {1, u"010"}};
  for (const WriteCase& w : writes) {
    UtWriteListEditSetting(u"あさ", w.kinds, 1);
    EXPECT_EQ(Raw(u"辞書ユーティリティ", u"一覧編集単語種類"), w.stored);
    std::u16string start;
    int kinds = 0;
    int comment = 0;
    UtReadListEditSetting(&start, &kinds, &comment);
    EXPECT_EQ(kinds, w.kinds);
    EXPECT_EQ(comment, 1);
    EXPECT_EQ(start, u"あさ");
  }
  // The comment flag is 1 only for exactly 1; the start reading is cut to 64 bytes.
  Put(u"辞書ユーティリティ", u"一覧編集単語コメント", u"2");
  // あ takes two bytes in Shift-JIS, so 40 of them are 80 bytes and the 64-byte limit keeps 32.
  Put(u"辞書ユーティリティ", u"一覧編集検索開始読み", std::u16string(40, u'あ').c_str());
  std::u16string start;
  int kinds = 0;
  int comment = 0;
  UtReadListEditSetting(&start, &kinds, &comment);
  EXPECT_EQ(comment, 0);
  EXPECT_EQ(start, std::u16string(32, u'あ'));
}

TEST_F(UtSettingsTest, FlagKeys) {
  struct Case {
    const char16_t* value;
    bool on;
  };
  // Only the exact text しない turns a flag off. A missing key, an empty value and a longer text that
  // begins with しない all leave it on.
  const Case cases[] = {{nullptr, true}, {u"しない", false}, {u"する", true}, {u"", true},
                        {u"しないよ", true}};
  for (const Case& c : cases) {
    platform::DeleteFile(ini_);
    if (c.value != nullptr) {
      Put(u"辞書ユーティリティ", u"一覧表示", c.value);
      Put(u"辞書・学習", u"英字大小文字区別", c.value);
    }
    EXPECT_EQ(bUtReadListDisplay(), c.on);
    EXPECT_EQ(bUtReadCaseSensitive(), c.on);
  }
}

TEST_F(UtSettingsTest, HelpFileInTheInstallFolder) {
  EXPECT_EQ(UtComposeHelpPath(u"C:\\OVRA13"), u"C:\\OVRA13\\Ovra13ut.hlp");
  EXPECT_EQ(UtComposeHelpPath(u"C:\\OVRA13\\"), u"C:\\OVRA13\\Ovra13ut.hlp");
  // 246 + 12 bytes is below 259; 247 + 12 is not.
  EXPECT_EQ(UtComposeHelpPath(std::u16string(246, u'f')),
            std::u16string(246, u'f') + u"\\Ovra13ut.hlp");
  // When the result would be too long, the folder comes back unchanged, without the file name.
  EXPECT_EQ(UtComposeHelpPath(std::u16string(247, u'f')), std::u16string(247, u'f'));

  // The found path outlives a single call, so it is dropped first to make the lookups below start
  // fresh.
  UtResetHelpPathForTesting();
  const std::u16string key = MakerKey() + u"\\Common\\SETUP\\Folder";
  ASSERT_EQ(platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"OVRA13", u"C:\\X"),
            platform::Err::kOk);
  UtSetEnvFile(ini_, false);
  // The registry value already exists, yet the path is empty while the flag is false. That empty
  // result is not kept, since the next call succeeds.
  EXPECT_EQ(UtGetHelpFilePath(), u"");
  UtSetEnvFile(ini_, true);
  EXPECT_EQ(UtGetHelpFilePath(), u"C:\\X\\Ovra13ut.hlp");
  // Kept once found.
  ASSERT_EQ(platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"OVRA13", u"C:\\Y"),
            platform::Err::kOk);
  EXPECT_EQ(UtGetHelpFilePath(), u"C:\\X\\Ovra13ut.hlp");
  // With the kept path dropped and the value deleted, the lookup comes back empty and neither is
  // left for later tests.
  UtResetHelpPathForTesting();
  platform::RegDeleteValue(platform::RegRoot::kLocalMachine, key, u"OVRA13");
  EXPECT_EQ(UtGetHelpFilePath(), u"");
}

}  // namespace
}  // namespace ovra::dicutil
