/*
 * Checks the migration of settings files from versions 9 to 12 into a version 13 file, from the
 * table of keys up to the whole dialog run. Most tests write an old file and a new one into a
 * temporary folder, run the conversion on the pair, and read the result back from disk, through
 * the profile reader, the option records or the module's own loader. Fakes stand in for the
 * dialog's host and for the query of installed input methods, so failures and installed versions
 * can be set for each case. Each test builds its own files and shares no state with the others,
 * apart from the registry key that one of them writes and deletes.
 */
#include "tools/settings/prop_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/env_items.h"
#include "common/user_profile.h"
#include "ime/imm/env_settings.h"
#include "platform/registry.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/conv_options1.h"
#include "tools/settings/conv_options2.h"
#include "tools/settings/key_model.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"
#include "tools/settings/tests/module_block.h"
#include "tools/settings/tests/old_files.h"

namespace ovra::settings {
namespace {

namespace fx = fixtures;

// The section that Get reads unless told otherwise. The style and palette checks pass their own
// section, because those keys lie outside this one.
const char16_t kSection[] = u"入力・変換";

// Loads the file afresh on each call, so it sees what is on disk after the conversion. A missing
// key gives nullopt and a key with an empty value gives an empty string; the half-width tests
// depend on that difference.
std::optional<std::u16string> Get(const std::u16string& file, const std::u16string& key,
                                  const char16_t* section = kSection) {
  platform::ProfileDocument doc;
  doc.Load(file);
  std::u16string v;
  if (!doc.GetString(section, key, &v)) return std::nullopt;
  return v;
}

// The raw line of a key, quotes kept.
std::string RawLine(const std::u16string& file, const std::u16string& key) {
  platform::ProfileDocument doc;
  doc.Load(file);
  const std::string text = doc.Serialize();
  const std::string k = platform::cp932::FromUtf16(key) + "=";
  // The line break in front of the key keeps a longer key that merely ends in the same characters
  // from matching. It also means a key on the very first line would not be found, which does not
  // matter for keys that follow a section heading.
  const size_t at = text.find("\n" + k);
  if (at == std::string::npos) return "<none>";
  const size_t end = text.find_first_of("\r\n", at + 1);
  // On a last line without a line break, end is npos; the count is then still larger than what
  // remains, and substr stops at the end of the text.
  return text.substr(at + 1, end - at - 1);
}

// A new settings file as the settings in force would give it: the identity and a few keys
// that the migration must keep when it writes nothing.
std::u16string NewSettings(const platform_test::TempDir& dir, const char* name) {
  // The punctuation value 0101 differs from the default 1111, so a test can tell a key that was
  // left alone from one that was reset to its default.
  const std::u16string path = dir.File(name);
  fx::WriteOldSettings(path, 13, {{u"句読点モード", u"0101"}, {u"入力文字種", u"全角英数"}});
  return path;
}

TEST(PropConvertTest, TheTableHasItsFixedShape) {
  const std::vector<MigrationRow>& t = MigrationTable();
  // This has to be an ASSERT: the lines below index the table up to row 107 and would read past
  // the end of a shorter one.
  ASSERT_EQ(t.size(), 108u);
  EXPECT_EQ(std::u16string(t[0].key[0]), u"漢字入力モード");
  EXPECT_EQ(std::u16string(t[23].key[0]), u"半角全角変換");
  EXPECT_EQ(std::u16string(t[23].key[4]), u"半角変換");
  // Column 0 is the key written to the new file, and the later columns name the key in older
  // files. NoEntry in column 0 marks a row that is read from an old file but has no key of its own
  // in the new one.
  EXPECT_EQ(std::u16string(t[24].key[0]), u"NoEntry");
  EXPECT_EQ(std::u16string(t[24].key[1]), u"NoEntry");
  EXPECT_EQ(std::u16string(t[24].key[2]), u"半角変換文字種");
  EXPECT_EQ(t[24].def[4], u"1111");
  EXPECT_EQ(std::u16string(t[33].key[0]), u"後変換操作への半角全角変換適応");
  EXPECT_EQ(std::u16string(t[107].key[0]), u"スペースキー／シフトスペースキー全角入力トグル");
  // Every key written is one the suite reads: the item table's, or read by the option records
  // (the toggle), or kept for the module without an item (カナロック管理).
  std::set<std::u16string> known = {u"スペースキー／シフトスペースキー全角入力トグル", u"カナロック管理"};
  // Gathers the keys of this section from the five item tables. Items without a section or key are
  // passed over, as building a string from a null pointer is undefined.
  for (const IniItemSpan* span : {&kEnvMain, &kEnvEngine, &kEnvWidth, &kEnvLast, &kEnvHandwriting}) {
    for (const INIITEMDESC& item : *span) {
      if (item.section != nullptr && item.key != nullptr && std::u16string(item.section) == kSection) {
        known.insert(item.key);
      }
    }
  }
  for (const MigrationRow& row : t) {
    // Rows that write no key have nothing to look up. Without this line the word NoEntry itself
    // would be reported as an unknown key.
    if (std::u16string(row.key[0]) == u"NoEntry") continue;
    EXPECT_TRUE(known.count(row.key[0])) << platform::cp932::FromUtf16(row.key[0]);
  }
}

TEST(PropConvertTest, ValuesMigrateByTheTable) {
  platform_test::TempDir dir;
  using O = std::optional<std::u16string>;
  // One old key and value go in, and one new key is looked at. The same pair can end differently
  // by version: 単文節 becomes 連文節 from version 9, but from version 10 nothing is written. The two
  // keys may also differ, as when 送り仮名 from version 9 arrives as 送り仮名モード.
  struct Case {
    int version;
    const char16_t* oldKey;
    const char16_t* oldValue;
    const char16_t* newKey;
    O expected;  // nullopt: nothing written (the key keeps what the new file had)
  } const cases[] = {
      {9, u"漢字変換モード", u"単文節", u"漢字変換モード", u"連文節"},
      {9, u"漢字変換モード", u"複合語", u"漢字変換モード", u"複合語"},
      {10, u"漢字変換モード", u"単文節", u"漢字変換モード", O{}},
      {10, u"複合語変換詳細", u"氏名優先", u"複合語変換詳細", u"固有名詞優先"},
      {11, u"複合語変換詳細", u"優先なし", u"複合語変換詳細", u"固有名詞優先"},
      {10, u"複合語変換詳細", u"地名優先", u"複合語変換詳細", u"地名優先"},
      {12, u"複合語変換詳細", u"氏名優先", u"複合語変換詳細", u"氏名優先"},
      {12, u"複合語変換詳細", u"優先なし", u"複合語変換詳細", O{}},
      {9, u"句読点モード", u"111", u"句読点モード", O{}},
      {9, u"句読点モード", u"11x1", u"句読点モード", O{}},
      {11, u"句読点モード", u"0110", u"句読点モード", u"0110"},
      {9, u"入力文字種", u"ア", u"入力文字種", u"全角カタカナ"},
      {11, u"入力文字種", u"A", u"入力文字種", u"半角英数"},
      {9, u"入力文字種", u"あ", u"入力文字種", u"ひらがな"},
      {12, u"入力文字種", u"ア", u"入力文字種", O{}},
      {9, u"送り仮名", u"送る", u"送り仮名モード", u"送る"},
      {9, u"送り仮名モード", u"送る", u"送り仮名モード", O{}},
      {9, u"入力誤り自動修復", u"しない", u"入力支援", u"しない"},
      {10, u"校正支援コメント位置", u"入力末尾", u"コメント位置", u"専用ウィンドウ"},
      {12, u"コメント位置", u"指摘個所", u"コメント位置", u"指摘個所"},
      {11, u"確定語保存", u"する", u"確定語保存", u"する(学習のみ)"},
      {11, u"確定語保存", u"メモリ", u"確定語保存", u"する(学習のみ)"},
      {12, u"確定語保存", u"メモリ", u"確定語保存", u"メモリ"},
      {12, u"ＯＬＩＸクリップボード優先", u"しない", u"ＯＬＩＸクリップボード優先", u"しない"},
      {12, u"次候補表示までの変換回数", u"x5", u"次候補表示までの変換回数", u"x5"},
      {10, u"コード体系", u"ｼﾌﾄJIS", u"コード体系", u"シフトJIS"},
      {11, u"コード体系", u"ｼﾌﾄJIS", u"コード体系", O{}},
      {12, u"後変換候補の追加", u"00000", u"後変換候補の追加", u"10000"},
      {12, u"後変換候補の追加", u"01000", u"後変換候補の追加", u"01000"},
      // A key the old version did not have gets this version's default.
      {9, u"校正支援", u"しない", u"校正支援", u"する"},
      {9, u"漢字入力モード", u"ｶﾅ漢", u"コメント位置", u"指摘個所"},
      {12, u"漢字入力モード", u"Ｒ漢", u"同音語用例の遅延表示", u"する"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::u16string src = dir.File(("OLD" + std::to_string(n) + ".INI").c_str());
    fx::WriteOldSettings(src, c.version, {{c.oldKey, c.oldValue}});
    // n is raised here, after the old file's name was made from it, so both files of a case carry
    // the same number, while the number printed on a failure is one higher: the first case uses
    // OLD0.INI and NEW0.INI and reports 1.
    const std::u16string dst = NewSettings(dir, ("NEW" + std::to_string(n++) + ".INI").c_str());
    // Read before the conversion, so that a case expecting no write compares with what the new
    // file really held, be it a value such as 0101 or no key at all.
    const O before = Get(dst, c.newKey);
    ASSERT_TRUE(bConvertInputSettings({src, dst})) << n;
    EXPECT_EQ(Get(dst, c.newKey), c.expected ? c.expected : before) << n;
  }
}

TEST(PropConvertTest, HalfWidthGroupOfOlderVersions) {
  platform_test::TempDir dir;
  using O = std::optional<std::u16string>;
  // Present but empty, as opposed to O{}, which in this test means that the key must be missing
  // after the conversion.
  const O empty = std::u16string();
  // The four digits of 半角変換文字種 stand for katakana, letters, numerals and symbols in that order.
  // With the conversion on, 0110 gives しない for katakana, 半角 for letters and numerals, and no
  // symbols in any set. With 0001 just the symbols count: the excluded ()｢｣ are taken out of the
  // full set, and the rest is written as the half-width symbols.
  struct Case {
    int version;
    fx::Values old;
    std::vector<std::pair<const char16_t*, O>> expected;  // nullopt: missing
  } const cases[] = {
      {11,
       {{u"半角変換", u"する"}, {u"半角変換文字種", u"0110"}, {u"入力中文字への半角変換適応", u"する"}},
       {{u"半角全角カタカナ指定", u"しない"}, {u"半角全角英字指定", u"半角"}, {u"半角全角数字指定", u"半角"},
        {u"半角記号指定文字", empty}, {u"全角記号指定文字", empty}, {u"学習記号指定文字", empty},
        {u"入力中文字への半角全角変換適応", u"する"}, {u"ユーザー単語への半角全角変換適応", O{}},
        {u"後変換操作への半角全角変換適応", O{}}, {u"半角全角変換", u"する"}}},
      // Off: the digits give 学習, the symbols kept full width become the learnt ones' complement.
      {10,
       {{u"半角変換", u"しない"}, {u"半角変換文字種", u"1101"}, {u"半角変換対象外文字", u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}"},
        {u"ユーザー単語への半角変換適応", u"しない"}},
       {{u"半角全角カタカナ指定", u"学習"}, {u"半角全角英字指定", u"学習"}, {u"半角全角数字指定", u"しない"},
        {u"学習記号指定文字", u"~｡｢｣､･"}, {u"半角記号指定文字", empty}, {u"全角記号指定文字", empty},
        {u"ユーザー単語への半角全角変換適応", u"する"}, {u"半角全角変換", u"する"}}},
      {9,
       {{u"半角変換", u"する"}, {u"半角変換文字種", u"0001"}, {u"半角変換対象外文字", u"()｢｣"},
        {u"ユーザー単語への半角変換適応", u"しない"}},
       {{u"半角記号指定文字", u"!\"#$%&'*+,-./:;<=>?@[\\]^_`{|}~｡､･"}, {u"学習記号指定文字", empty},
        {u"ユーザー単語への半角全角変換適応", u"しない"}}},
      // Version 12, on: copied; off: "~" and the kana marks stay half width, the rest learnt.
      {12,
       {{u"半角全角変換", u"する"}, {u"半角全角カタカナ指定", u"全角"}, {u"全角記号指定文字", u"()"},
        {u"後変換操作への半角全角変換適応", u"する"}},
       {{u"半角全角カタカナ指定", u"全角"}, {u"半角記号指定文字", empty}, {u"全角記号指定文字", u"()"},
        {u"後変換操作への半角全角変換適応", u"する"}, {u"学習記号指定文字", empty}}},
      {12,
       {{u"半角全角変換", u"しない"}, {u"半角全角カタカナ指定", u"しない"}, {u"半角全角英字指定", u"半角"},
        {u"半角記号指定文字", u"\"! ~ ･ #\""}, {u"ユーザー単語への半角全角変換適応", u"しない"}},
       {{u"半角全角カタカナ指定", u"学習"}, {u"半角全角英字指定", u"学習"}, {u"半角記号指定文字", u"~･"},
        {u"学習記号指定文字", u"!#"}, {u"ユーザー単語への半角全角変換適応", u"する"},
        {u"入力中文字への半角全角変換適応", O{}}, {u"半角全角変換", u"する"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::u16string src = dir.File(("OLD" + std::to_string(n) + ".INI").c_str());
    fx::WriteOldSettings(src, c.version, c.old);
    const std::u16string dst = NewSettings(dir, ("NEW" + std::to_string(n++) + ".INI").c_str());
    // Both keys are planted with a value, so a case that expects them to be missing proves that
    // the conversion removes a key the new file already had, and does not merely leave it
    // unwritten.
    platform::WriteProfileString(kSection, u"後変換操作への半角全角変換適応", u"しない", dst);
    platform::WriteProfileString(kSection, u"ユーザー単語への半角全角変換適応", u"しない", dst);
    ASSERT_TRUE(bConvertInputSettings({src, dst}));
    for (const auto& [key, value] : c.expected) {
      EXPECT_EQ(Get(dst, key), value) << n << " " << platform::cp932::FromUtf16(key);
    }
  }
  // An empty set is written as two double quotes, which the readers take as present and empty.
  EXPECT_EQ(RawLine(dir.File("NEW0.INI"), u"半角記号指定文字"), platform::cp932::FromUtf16(u"半角記号指定文字=\"\""));
}

TEST(PropConvertTest, DefaultsAndTheWordsTheModuleReads) {
  platform_test::TempDir dir;
  const std::u16string dst = NewSettings(dir, "NEW.INI");
  // Planted so that the check below can see the defaults take the palettes' key out of the file.
  platform::WriteProfileString(u"パレット共通", u"オープンモード", u"共通", dst);
  ASSERT_TRUE(bWriteDefaultInputSettings({u"", dst}));
  EXPECT_EQ(Get(dst, u"コメント位置"), u"指摘個所");
  EXPECT_EQ(Get(dst, u"句読点モード"), u"1111");
  EXPECT_EQ(Get(dst, u"オープンモード", u"パレット共通"), std::nullopt);
  EXPECT_EQ(Get(dst, u"NoEntry"), std::nullopt);
  // The records read the defaults as their own reset values.
  CONVOPTIONS1 a, reset1;
  ResetConvOptions1(&reset1);
  // Fills the record with a pattern, so a field that the reader leaves untouched would not pass
  // for a default value.
  std::memset(&a, 0x7F, sizeof a);
  ASSERT_TRUE(ReadConvOptions1File(&a, dst));
  for (int f = 1; f <= kConvOptions1Shorts; ++f) EXPECT_EQ(a[f], reset1[f]) << "field " << f;
  EXPECT_EQ(a.commitSave, reset1.commitSave);
  CONVOPTIONS2 b, reset2;
  ResetConvOptions2(&reset2);
  ResetConvOptions2(&b);
  // Options 26 and 11 are set by hand before the read, so the loop below can see the file's
  // defaults bring them back to the reset values.
  SetConvOption2(&b, 26, 1);
  SetConvOption2(&b, 11, 7);
  ASSERT_TRUE(ReadConvOptions2File(&b, dst));
  for (int f = 1; f <= 38; ++f) {
    if (f == 28 || f == 33 || f == 36) continue;  // the custom text and the palettes' keys
    EXPECT_EQ(ConvOption2(b, f), ConvOption2(reset2, f)) << "field " << f;
  }
}

TEST(PropConvertTest, PalettesKeysFollowTheSourceAndFailedSavesAnswerZero) {
  platform_test::TempDir dir;
  const std::u16string src = dir.File("OLD.INI");
  fx::WriteOldSettings(src, 12, {});
  // The source holds one palette key and the destination a different one. After the conversion the
  // first must have been copied and the second must be gone, since the source does not have it:
  // the palettes' keys are replaced as a group and not merged.
  platform::WriteProfileString(u"文字パレット", u"送信方式", u"アクティブ", src);
  const std::u16string dst = NewSettings(dir, "NEW.INI");
  platform::WriteProfileString(u"パレット共通", u"オープンモード", u"共通", dst);
  ASSERT_TRUE(bConvertInputSettings({src, dst}));
  EXPECT_EQ(Get(dst, u"送信方式", u"文字パレット"), u"アクティブ");
  EXPECT_EQ(Get(dst, u"オープンモード", u"パレット共通"), std::nullopt);

  // A destination that cannot be saved (its folder is missing), and a source of no version.
  const std::u16string lost = dir.File("NONE") + u"/NEW.INI";
  EXPECT_EQ(bConvertInputSettings({src, lost}), 0);
  EXPECT_EQ(bWriteDefaultInputSettings({src, lost}), 0);
  const std::u16string odd = dir.File("ODD.INI");
  platform::WriteProfileString(u"環境", u"Version", u"6.00", odd);
  EXPECT_EQ(bConvertInputSettings({odd, dst}), 0);
}

// Answers for the dialog's surroundings and records what it is told. The flags start as success,
// so a test changes just the step that it wants to fail. Messages and questions go into the same
// list, whose last entry is the text that the tests compare.
class FakePropHost : public PropConvertHost {
 public:
  std::vector<RegisteredEnv> envs;
  std::vector<std::u16string> shown;
  std::vector<std::u16string> added;
  bool answer = true, save = true, addProfile = true, setName = true;
  void Show(const std::u16string&, const std::u16string& text, bool) override { shown.push_back(text); }
  bool AskYesNo(const std::u16string&, const std::u16string& text) override {
    shown.push_back(text);
    return answer;
  }
  std::vector<RegisteredEnv> Environments() override { return envs; }
  bool bStyleNameExists(const std::u16string& name) override { return name == u"旧"; }
  bool bSaveCurrentAs(const std::u16string& file) override {
    // A failed save may leave part of the file behind.
    fx::WriteOldSettings(file, 13, {{u"句読点モード", u"0101"}});
    return save;
  }
  bool bAddProfile(const std::u16string&) override { return addProfile; }
  bool bSetProfileName(const std::u16string&, const std::u16string&) override { return setName; }
  // Records the file, so that a test can count how often the run reached this step; a run that
  // failed earlier must leave the list empty.
  void AddEnvironment(const std::u16string& file, const std::u16string&) override { added.push_back(file); }
};

TEST(PropConvertTest, ChecksRefuseAThisVersionSource) {
  // The check refuses the bare name USER.INI as a destination, so the cases that should pass need
  // full paths with a drive. Where such paths cannot be used, the test is skipped.
  if (!fx::DriveFolder::Usable()) GTEST_SKIP() << "paths with a drive name the system's drive";
  fx::DriveFolder drive;
  const COldEnvInfo oldEnv;
  const std::u16string v11 = drive.Path("OVRA11W.INI");
  fx::WriteOldSettings(v11, 11, {});
  const std::u16string v13 = drive.Path("OVRA13W.INI");
  fx::WriteOldSettings(v13, 13, {});
  const std::u16string plain = drive.Path("PLAIN.INI");
  platform::WriteProfileString(u"その他", u"x", u"1", plain);
  // Each case but the first breaks one field of an otherwise good request and names the field that
  // should get the focus, with the exact message. The first is good throughout: it returns 1,
  // shows nothing and reports kPropFieldNone.
  struct Case {
    std::u16string source, destination, name;
    int focus;
    std::u16string message;
  } const cases[] = {
      {v11, drive.Path("USER.INI"), u"移行", kPropFieldNone, u""},
      {v13, drive.Path("USER.INI"), u"移行", kPropFieldSource, u"OVRA13の環境設定ﾌｧｲﾙは変換できません"},
      {plain, drive.Path("USER.INI"), u"移行", kPropFieldSource, u"変換元環境設定ﾌｧｲﾙが不適切です"},
      {drive.Path("NONE.INI"), drive.Path("USER.INI"), u"移行", kPropFieldSource,
       u"変換元環境設定ﾌｧｲﾙは存在しません"},
      {u"", drive.Path("USER.INI"), u"移行", kPropFieldSource, u"変換元環境設定ﾌｧｲﾙ名を入力してください"},
      {v11, u"", u"移行", kPropFieldDestination, u"変換先環境設定ﾌｧｲﾙ名を入力してください"},
      {v11, u"c:\\reg.ini", u"移行", kPropFieldDestination,
       u"c:\\reg.ini は \n\"登録済み\"として既に登録されています"},
      {v11, u"USER.INI", u"移行", kPropFieldDestination, u"変換先環境設定ﾌｧｲﾙ名が不適切です"},
      {v11, drive.Path("USER.INI"), u"", kPropFieldName, u"名称を入力してください"},
      {v11, drive.Path("USER.INI"), u"登録済み", kPropFieldName,
       u"登録済み は \n\"C:\\REG.INI\"として既に登録されています"},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakePropHost host;
    // The case with c:\reg.ini must collide with this entry, so paths are compared without regard
    // to letter case. Its message repeats the path as it was typed, while the message for a name
    // already in use shows the path as registered.
    host.envs = {{u"登録済み", u"C:\\REG.INI"}};
    PropConvertRequest r;
    r.source = c.source;
    r.destination = c.destination;
    r.name = c.name;
    int focus = -1;
    EXPECT_EQ(bValidatePropertyConversion(r, host, oldEnv, &focus), c.focus == kPropFieldNone ? 1 : 0) << n;
    EXPECT_EQ(focus, c.focus) << n;
    EXPECT_EQ(host.shown.empty() ? u"" : host.shown.back(), c.message) << n;
    ++n;
  }
}

TEST(PropConvertTest, AFailedCreationOrRegistrationEndsWithoutTheSwitch) {
  platform_test::TempDir dir;
  const COldEnvInfo oldEnv;
  const std::u16string src = dir.File("OLD.INI");
  fx::WriteOldSettings(src, 9, {{u"漢字変換モード", u"単文節"}});
  // How far the run gets decides what remains on disk. A name already in use stops it before a
  // file is made, and a failed save removes the partial file that the fake leaves behind. A failed
  // profile or name registration comes after the conversion, and the finished file stays.
  struct Case {
    bool save, addProfile, setName;
    std::vector<RegisteredEnv> envs;
    bool result;
    std::u16string message;
    bool fileKept;
  } const cases[] = {
      {true, true, true, {}, true, u"", true},
      {false, true, true, {}, false, u"ﾌｧｲﾙを作成できませんでした", false},
      {true, false, true, {}, false, u"登録できませんでした", true},
      {true, true, false, {}, false, u"登録できませんでした", true},
      {true, true, true, {{u"移行", u"C:\\OTHER.INI"}}, false, u"既存の名称は指定できません", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakePropHost host;
    host.save = c.save;
    host.addProfile = c.addProfile;
    host.setName = c.setName;
    host.envs = c.envs;
    PropConvertRequest r;
    r.source = src;
    r.destination = dir.File(("NEW" + std::to_string(n++) + ".INI").c_str());
    r.name = u"移行";
    EXPECT_EQ(bRunPropertyConversion(r, host, oldEnv), c.result) << n;
    EXPECT_EQ(host.shown.empty() ? u"" : host.shown.back(), c.message) << n;
    // AddEnvironment must be reached once on full success and not at all after a failure, so a
    // file that could not be registered does not join the list of environments.
    EXPECT_EQ(host.added.size(), c.result ? 1u : 0u) << n;
    EXPECT_EQ(platform::FileExists(r.destination), c.fileKept) << n;
    if (c.result) {
      // Shows that the values were really migrated and the file not just created: the version 9
      // source says 単文節, which the table turns into 連文節.
      EXPECT_EQ(Get(r.destination, u"漢字変換モード"), u"連文節");
    }
  }
}

TEST(PropConvertTest, AVersion12SourceBringsItsCurrentStyle) {
  platform_test::TempDir dir;
  const COldEnvInfo oldEnv;
  const std::u16string oldStyle = dir.File("OLD.STY");
  KEYASSIGNIMAGE keys;
  GetDefaultKeyTable(&keys);
  fx::WriteOldStyle(oldStyle, 12,
                    {{u"キー", platform::cp932::ToUtf16(FormatKeyValue(keys))},
                     {u"ローマ字", u"00000000000000020"},
                     {u"ローマ字シフトキー自動英字入力", u"する"}});
  const std::u16string src = dir.File("OLD.INI");
  fx::WriteOldSettings(src, 12, {{u"複合語変換詳細", u"地名優先"}});
  // A current style is found in two steps: this entry holds the style's name, and a numbered entry
  // such as スタイル１ pairs that name with its file, separated by a comma. Both are needed for the
  // conversion to reach OLD.STY.
  platform::WriteProfileString(u"スタイル", u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"旧スタイル", src);
  platform::WriteProfileString(u"スタイル", u"スタイル１", (u"旧スタイル," + oldStyle).c_str(), src);
  FakePropHost host;
  PropConvertRequest r;
  r.source = src;
  r.destination = dir.File("NEW.INI");
  r.name = u"移行";
  // Both flags are set by hand because the request is built here directly, without the proposal
  // step that fills styleEnabled from the source file.
  r.style = r.styleEnabled = true;
  r.styleName = u"新スタイル";
  r.styleFile = dir.File("NEW.STY");
  ASSERT_TRUE(bRunPropertyConversion(r, host, oldEnv));
  EXPECT_TRUE(bIsStyleFile(r.styleFile));
  KEYASSIGNIMAGE converted;
  EXPECT_TRUE(bReadKeyTable(&converted, r.styleFile));
  EXPECT_EQ(Get(r.destination, u"複合語変換詳細"), u"地名優先");
  // This value was written to the old style file, not to the old settings file. It must arrive in
  // the new settings file, so converting the style also feeds the input settings.
  EXPECT_EQ(Get(r.destination, u"ローマ字シフトキー自動英字入力"), u"する");
  // The new file lists the converted style under its new name and path, and the next check finds
  // the same name as the current style; the two entries have to agree for the style to be found
  // again.
  EXPECT_EQ(Get(r.destination, u"スタイル１", u"スタイル"), u"新スタイル," + r.styleFile);
  EXPECT_EQ(Get(r.destination, u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"スタイル"), u"新スタイル");
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

class FakeLayouts : public ImeLayoutQuery {
 public:
  std::map<int, std::u16string> ime;
  std::vector<std::u16string> layouts;
  std::u16string ImeFileOfVersion(int version) override {
    // The count comes first because operator[] would add an empty entry for a version that is not
    // in the map.
    return ime.count(version) ? ime[version] : u"";
  }
  std::vector<std::u16string> KeyboardLayoutImeFiles() override { return layouts; }
};

TEST(PropConvertTest, TheInstalledOlderVersionIsDetected) {
  // Newer versions win, and names match in either letter case. The file must also fit the version
  // asked for: OVRA10W.IME under version 11 does not count, and the search goes on to the keyboard
  // layouts. There, version 9 is known by OVRA9W$$.DLL, whereas OVRA9W.DLL alone gives 0, meaning
  // that none was found.
  struct Case {
    std::map<int, std::u16string> ime;
    std::vector<std::u16string> layouts;
    int expected;
  } const cases[] = {
      {{{12, u"ovra12w.ime"}, {11, u"OVRA11W.IME"}}, {}, 12},
      {{{12, u"OTHER.IME"}, {11, u"OVRA11W.IME"}}, {}, 11},
      {{{10, u"OVRA10W.IME"}}, {u"OVRA9W$$.DLL"}, 10},
      {{{11, u"OVRA10W.IME"}}, {u"KBDJPN.DLL", u"ovra9w$$.dll"}, 9},
      {{}, {u"OVRA9W.DLL"}, 0},
  };
  for (const Case& c : cases) {
    FakeLayouts q;
    q.ime = c.ime;
    q.layouts = c.layouts;
    EXPECT_EQ(DetectOldVersion(q), c.expected);
  }
}

TEST(PropConvertTest, TheDialogOpensWithTheDetectedVersionsPlaces) {
  platform_test::TempDir dir;
  const std::u16string key = MakerKey() + u"\\OVRA\\12.0\\Profile";
  const std::u16string active = dir.File("ACTIVE12.INI");
  fx::WriteOldSettings(active, 12, {});
  platform::WriteProfileString(u"スタイル", u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"普段", active);
  platform::WriteProfileString(u"スタイル", u"スタイル１", (u"普段," + dir.File("OLD.STY")).c_str(), active);
  platform::RegSetDword(platform::RegRoot::kLocalMachine, key, u"Number", 12);
  // The index counts from zero, so 11 selects the last of the twelve entries. That is the one
  // whose File value points at the settings file written above; the others name made-up paths.
  platform::RegSetDword(platform::RegRoot::kLocalMachine, key, u"Active", 11);
  for (int n = 0; n < 12; ++n) {
    const std::u16string i = platform::cp932::ToUtf16(std::to_string(n));
    platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"Name" + i, u"環境" + i);
    platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"File" + i,
                           n == 11 ? active : u"C:\\E" + i + u".INI");
  }
  // A name of 30 bytes: the tag does not fit and the cut keeps whole characters.
  platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"Name11", u"あいうえおかきくけこさしすせそ");
  const COldEnvInfo oldEnv;
  // Occupies the first name the proposal would choose for the settings file, so the destination
  // moves on to USER1.INI. No USER.STY exists in the folder, so the style file keeps the plain
  // name.
  fx::WriteOldStyle(dir.File("USER.INI"), 12, {});
  PropConvertRequest r;
  ProposePropertyConversion(12, oldEnv, u"C:\\WIN", dir.Path(), &r);
  EXPECT_EQ(r.source, active);
  EXPECT_EQ(r.name, u"あいうえおかきくけこさしすせそ");
  // This name is short enough for the version tag, unlike the environment's name above, which
  // comes back unchanged.
  EXPECT_EQ(r.styleName, u"普段(OVRA12)");
  EXPECT_EQ(r.destination, dir.Path() + u"\\USER1.INI");
  EXPECT_EQ(r.styleFile, dir.Path() + u"\\USER.STY");
  // The source names a current style, so the style part is offered, but it is not selected
  // beforehand; the input settings are.
  EXPECT_TRUE(r.styleEnabled);
  EXPECT_TRUE(r.input);
  EXPECT_FALSE(r.style);

  PropConvertRequest r9;
  // For version 9 the source is looked for in the given Windows folder and the name is built from
  // the version. With an empty target folder there is no destination to propose, and the style
  // part stays off.
  ProposePropertyConversion(9, oldEnv, u"C:\\WIN", u"", &r9);
  EXPECT_EQ(r9.source, u"C:\\WIN\\OVRA9W.INI");
  EXPECT_EQ(r9.name, u"OVRA9設定");
  EXPECT_EQ(r9.destination, u"");
  EXPECT_FALSE(r9.styleEnabled);
  PropConvertRequest none;
  ProposePropertyConversion(0, oldEnv, u"C:\\WIN", dir.Path(), &none);
  EXPECT_EQ(none.source, u"");

  const std::vector<ProfileMenuItem> menu = Version12ProfileMenu(oldEnv);
  ASSERT_EQ(menu.size(), 12u);
  EXPECT_EQ(menu[0].text, u"環境0(&0)");
  // The first entry has a command apart from the rest. Entry 1 starts at 32800 and the numbers run
  // on from there, so entry 10 has 32800 + 9 = 32809. The access keys go from 0 to 9 and continue
  // with A, which is what entry 10 gets.
  EXPECT_EQ(menu[0].command, 32829);
  EXPECT_EQ(menu[1].command, 32800);
  EXPECT_EQ(menu[10].text, u"環境10(&A)");
  EXPECT_EQ(menu[10].command, 32809);
  EXPECT_EQ(menu[11].path, active);

  const SourceDescription d = DescribeSource(active, oldEnv);
  EXPECT_EQ(d.version, u"OVRA12");
  // The display name is not in the settings file. It comes from the registry entry whose File
  // value is this path, so the lookup has to run before the key is deleted below.
  EXPECT_EQ(d.displayName, u"あいうえおかきくけこさしすせそ");
  EXPECT_TRUE(d.styleEnabled);
  EXPECT_EQ(DescribeSource(dir.File("NONE.INI"), oldEnv).version, u"(不明)");
  // Removes the twelve entries again, so that they do not show up as installed environments for a
  // test that runs later.
  platform::RegDeleteKey(platform::RegRoot::kLocalMachine, key);
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

// The module's own loader reads every word the migration writes (the defaults, and the values
// a version-9 file brings) into its settings block.
TEST(PropConvertTest, TheModuleReadsEveryWordTheMigrationWrites) {
  platform_test::TempDir dir;
  const std::u16string old9 = dir.File("OLD9.INI");
  fx::WriteOldSettings(old9, 9, {{u"漢字変換モード", u"単文節"}, {u"入力文字種", u"ｱ"}, {u"送り仮名", u"全て"},
                                 {u"コード体系", u"区点"}, {u"エラー音", u"鳴らさない"}});
  // The first pass writes the defaults alone and the second migrates the version 9 file, so both
  // sources of written words go through the loader.
  for (bool migrate : {false, true}) {
    const std::u16string env = NewSettings(dir, migrate ? "MIGRATED.INI" : "DEFAULTS.INI");
    ASSERT_TRUE(migrate ? bConvertInputSettings({old9, env}) : bWriteDefaultInputSettings({u"", env}));
    const std::unique_ptr<SETTINGSBLOCK> block = fx::LoadModuleBlock(env, dir.File("OVRA13W.INI"));
    const int checked = fx::ExpectFileWordsInBlock(env, *block, kSection);
    // A lower bound on the words compared; without it the check would also pass if the loop over
    // the file found next to nothing.
    EXPECT_GT(checked, 60) << migrate;
  }
  // Two of the version 9 values, checked by name: the short form ｱ is spelled out as 半角カタカナ, and
  // 送り仮名 moves to the key 送り仮名モード with its value unchanged.
  EXPECT_EQ(Get(dir.File("MIGRATED.INI"), u"入力文字種"), u"半角カタカナ");
  EXPECT_EQ(Get(dir.File("MIGRATED.INI"), u"送り仮名モード"), u"全て");
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

// Damaged older settings files (bytes flipped, files cut short) migrate or are refused, never
// more; the sanitizers watch the reading.
TEST(PropConvertTest, DamagedSourcesNeverBreakTheMigration) {
  platform_test::TempDir dir;
  const std::u16string good = dir.File("GOOD.INI");
  fx::WriteOldSettings(good, 11, {{u"半角変換", u"しない"}, {u"半角変換文字種", u"1111"},
                                  {u"半角変換対象外文字", u"()[]｡"}, {u"確定語保存", u"する"},
                                  {u"コメント位置", u"専用ウィンドウ"}, {u"句読点モード", u"0101"}});
  std::string bytes;
  ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(good, &bytes)));
  // A fixed seed makes the damage the same on each run, so a failing trial number can be
  // reproduced. The unsigned arithmetic wraps around by definition.
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const std::u16string src = dir.File("SRC.INI"), dst = dir.File("DST.INI");
  for (int trial = 0; trial < 40; ++trial) {
    std::string v = bytes;
    // Every fourth trial cuts the file short. The + 1 lets the new length be anything from 0 to
    // the full size, so an empty file is possible as well as an undamaged one.
    if (trial % 4 == 0) {
      v.resize(next() % (v.size() + 1));
    } else {
      // Flips one to five single bits: trial 7, for example, gives 1 + 7 % 5 = 3 flips. A byte may
      // be hit more than once.
      for (int flips = 1 + trial % 5; flips > 0; --flips) v[next() % v.size()] ^= static_cast<char>(1 << (next() % 8));
    }
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(src, v)));
    // Starts each trial from a fresh destination, so nothing written by an earlier trial carries
    // over.
    fx::WriteOldSettings(dst, 13, {});
    const int result = bConvertInputSettings({src, dst});
    EXPECT_TRUE(result == 0 || result == 1);
    // The conversion must succeed exactly when the version word read from the damaged file is 1 to
    // 4, the range of the older versions it accepts. Damage elsewhere in the file must not make it
    // fail.
    EXPECT_EQ(result, nMigrationVersionWord(src) >= 1 && nMigrationVersionWord(src) <= 4 ? 1 : 0) << trial;
  }
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

// The module, loading the new environment, takes the converted style as its current style and
// reads its key and romaji tables.
TEST(PropConvertTest, TheModuleLoadsTheConvertedStyleAsCurrent) {
  platform_test::TempDir dir;
  const COldEnvInfo oldEnv;
  const std::u16string oldStyle = dir.File("OLD.STY");
  KEYASSIGNIMAGE keys;
  GetDefaultKeyTable(&keys);
  fx::WriteOldStyle(oldStyle, 12,
                    {{u"キー", platform::cp932::ToUtf16(FormatKeyValue(keys))},
                     {u"ローマ字", platform::cp932::ToUtf16(FormatRomajiValue(DefaultRomajiTable()))}});
  const std::u16string src = dir.File("OLD.INI");
  fx::WriteOldSettings(src, 12, {});
  platform::WriteProfileString(u"スタイル", u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"旧", src);
  platform::WriteProfileString(u"スタイル", u"スタイル１", (u"旧," + oldStyle).c_str(), src);
  FakePropHost host;
  PropConvertRequest r;
  r.source = src;
  r.destination = dir.File("NEW.INI");
  r.name = u"移行";
  r.style = r.styleEnabled = true;
  r.styleName = u"新";
  r.styleFile = dir.File("NEW.STY");
  ASSERT_TRUE(bRunPropertyConversion(r, host, oldEnv));

  const std::unique_ptr<SETTINGSBLOCK> block = fx::LoadModuleBlock(r.destination, dir.File("OVRA13W.INI"));
  // The loader is given the settings file but not the style's path, so this value can only have
  // come through the style entries that the conversion wrote there.
  EXPECT_EQ(imm::BlockText(block->styleFile, sizeof block->styleFile), r.styleFile);
  // The two flags show that the loader accepted both tables of the converted style file, which
  // goes further than finding its path.
  EXPECT_EQ(block->keyTableLoaded, 1);
  EXPECT_EQ(block->romajiLoaded, 1);
}

}  // namespace
}  // namespace ovra::settings
