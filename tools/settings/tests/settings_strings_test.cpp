#include "tools/settings/settings_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/ce/ce_resources.h"
#include "platform/cp932.h"
#include "tools/settings/key_model.h"

namespace ovra::settings {
namespace {

// The module's key tables as data/keys generates them (kRes_FKEYSTATETABLE: the usability mask
// of every key function).
using ce::CeResource;
#include "ime/ce/ce_key_resources.inc"

// Every id the key model computes names a string: the state headings, the 160 function names,
// the category names and, in each of the nine key-name tables, every key the editor offers.
TEST(SettingsStringsTest, EveryIdTheModelsLookUpExists) {
  for (int s = 0; s < kKeyStates; ++s) {
    EXPECT_TRUE(HasSettingsString(kStrStateFirst + s)) << s;
    EXPECT_NE(std::u16string(KeyStateHeading(s)), u"") << s;
  }
  for (int p = 0; p < 160; ++p) {
    EXPECT_TRUE(HasSettingsString(kStrFuncFirst + p)) << p;
    EXPECT_NE(std::u16string(KeyFuncName(p)), u"") << p;
  }
  for (int c = 0; c < 8; ++c) EXPECT_NE(std::u16string(KeyFuncCategoryName(c)), u"") << c;
  for (int table = 0; table < 9; ++table) {
    for (uint16_t key : OfferedKeyCodes()) {
      const int id = KeyNameStringId(table, key);
      EXPECT_TRUE(id >= 0 && HasSettingsString(id)) << std::hex << key << " table " << table;
    }
  }
  EXPECT_EQ(KeyNameStringId(1, 0x0170), -1);
  EXPECT_EQ(KeyNameStringId(9, 0x0108), -1);
  EXPECT_FALSE(HasSettingsString(1));
  EXPECT_EQ(std::u16string(SettingsString(1)), u"");
}

// The Parts' own texts, exactly, through the lookup: line breaks, the closing quotes and the
// backslashes survive the table and its generator.
TEST(SettingsStringsTest, TextsAsTheDialogsShowThem) {
  struct Case {
    int id;
    std::u16string text;
  } const cases[] = {
      {kStrKeyCustomCaption, u"ｷｰｶｽﾀﾏｲｽﾞ"},
      {kStrRomajiDeleteAsk1, u"ﾛｰﾏ字定義\n”"},
      {kStrRomajiDeleteAsk2, u"”\nを削除します。\nよろしいですか？"},
      {kStrRomajiTableFull, u"これ以上設定できません。\n設定できるﾛｰﾏ字は550個までです"},
      {kStrStyleFileOf, u"”のｽﾀｲﾙﾌｧｲﾙ\n"},
      {kStrNotFound, u"\nが見つかりません"},
      {kStrCannotStart, u"起動できませんでした"},
      {kStrNoMemory, u"ﾒﾓﾘ不足のため実行できません"},
      {kStrOvra10StyleFile, u"OVRA10\\OVRA10.STY"},
      {kStrAboutMenu, u"ﾊﾞｰｼﾞｮﾝ情報 (&A)..."},
      {kStrCharFirst + 0x1C, u"\\"},
      {kStrSpace, u"ｽﾍﾟｰｽ"},
      {kStrDigitZero, u"0"},
      {kStrDigitFirst + 8, u"9"},
      {kStrStateFirst + 6, u"半角入力"},
      {kStrCategoryFirst + 7, u"起動操作"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(SettingsString(c.id)), c.text) << c.id;
}

// The nine key-name tables: an id for each of the 47 keys, and as many named keys as each
// keyboard names.
TEST(SettingsStringsTest, KeyNameTablesHaveTheirSizes) {
  const int named[9] = {31, 32, 37, 37, 28, 31, 33, 26, 34};
  for (int table = 0; table < 9; ++table) {
    for (int place = 0; place < 47; ++place) {
      EXPECT_TRUE(HasSettingsString(kStrKeyBase + kStrKeyTableStride * table + place))
          << table << " " << place;
    }
    SelectKeyNames(table);
    int count = 0;
    for (uint16_t key : OfferedKeyCodes()) {
      std::u16string name;
      count += (key & 0xFF00) == kKeyNonChar && FormatKeyName(key, &name);
    }
    EXPECT_EQ(count, named[table]) << table;
  }
  SelectKeyNames(6);
}

// The catalogue in menu order: the function at each list position and its name (first and last
// of every category, and every name in which the library's wording differs from the module's).
TEST(SettingsStringsTest, FunctionNamesFollowTheCatalogue) {
  struct Case {
    int position, func;
    std::u16string name;
  } const cases[] = {
      {0, 8, u"変換/次候補"},
      {5, 13, u"ｶﾀｶﾅ(後)変換"},
      {36, 154, u"OLIX0"},
      {37, 29, u"全文確定"},
      {54, 4, u"ｶｰｿﾙ末尾移動"},
      {55, 62, u"次候補群表示"},
      {64, 94, u"同音語用例ｳｨﾝﾄﾞｳｵｰﾌﾟﾝ/表示切替"},
      {65, 95, u"同音語用例ｳｨﾝﾄﾞｳｸﾛｰｽﾞ"},
      {66, 28, u"全候補表示"},
      {72, 174, u"全候補選択取消"},
      {73, 52, u"文節区切り伸張"},
      {80, 56, u"文節最終移動"},
      {81, 89, u"日本語入力ON/OFF"},
      {86, 78, u"辞書・学習設定"},
      {87, 93, u"再変換別読み"},
      {109, 132, u"入力文字種(あ，ア/Ａ)切替"},
      {115, 68, u"漢字ﾓｰﾄﾞ順次切替"},
      {117, 79, u"口語体優先ﾓｰﾄﾞ順次切替"},
      {119, 40, u"句読点ﾓｰﾄﾞ順次切替"},
      {136, 135, u"固定入力ON/OFF"},
      {140, 166, u"ｶﾅﾛｯｸOFF"},
      {141, 109, u"記号確定"},
      {149, 117, u"記号外字先頭表示"},
      {150, 176, u"ﾍﾙﾌﾟ"},
      {159, 189, u"AI辞書ﾄﾚｰﾅｰ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFuncAtPosition(c.position), c.func) << c.position;
    EXPECT_EQ(std::u16string(KeyFuncName(c.position)), c.name) << c.position;
  }
}

// The catalogue's numbers are the module's: a function the editor lets the user assign in a
// state is one the module's usability mask runs in that state.
TEST(SettingsStringsTest, FunctionNumbersAreTheModules) {
  const uint8_t* data = kRes_FKEYSTATETABLE;
  static_assert(sizeof(kRes_FKEYSTATETABLE) == 256 * 4);
  const uint32_t stateBits[kKeyStates] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x4000, 0x8000};
  for (int p = 0; p < 160; ++p) {
    const int func = KeyFuncAtPosition(p);
    uint32_t mask;
    std::memcpy(&mask, data + 4 * func, 4);
    bool somewhere = false;
    for (int s = 0; s < kKeyStates; ++s) {
      if (!IsKeyFuncValid(s, func)) continue;
      somewhere = true;
      EXPECT_TRUE(mask & stateBits[s]) << "function " << func << " state " << s;
    }
    EXPECT_TRUE(somewhere) << func;
  }
}

// Every text survives Shift-JIS, in which the export files and the resource loader's narrow
// callers carry it.
TEST(SettingsStringsTest, TextsFitShiftJis) {
  ASSERT_GT(SettingsStringCount(), 600);
  int previous = 0;
  for (int i = 0; i < SettingsStringCount(); ++i) {
    const int id = SettingsStringIdAt(i);
    EXPECT_GT(id, previous);
    previous = id;
    const std::u16string text = SettingsString(id);
    bool lossy = false;
    const std::string sjis = platform::cp932::FromUtf16(text, &lossy);
    EXPECT_FALSE(lossy) << id;
    EXPECT_EQ(platform::cp932::ToUtf16(sjis), text) << id;
  }
  EXPECT_EQ(SettingsStringIdAt(SettingsStringCount()), -1);
}

}  // namespace
}  // namespace ovra::settings
