// The settings file the option records write is read by the input-method module's own loader:
// every word written is one the module knows, and the module's settings block ends up with the
// value of that word.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "common/env_items.h"
#include "common/settings_block.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/conv_options1.h"
#include "tools/settings/conv_options2.h"
#include "tools/settings/tests/module_block.h"

namespace ovra::settings {
namespace {

using fixtures::BlockValue;

// One hand-picked check: the item found by this key must hold the value that belongs to this word.
struct Expected {
  const char16_t* key;
  const char16_t* word;  // the word the record's value stands for
};

// Writes both records to a fresh file, loads that file with the module and compares the two. The
// table walk shows that the words are understood. The expected list adds what the walk cannot
// show, that a record's number was written as the intended word.
void CheckRecordsAgainstTheModule(const CONVOPTIONS1& r1, const CONVOPTIONS2& r2,
                                  std::initializer_list<Expected> expected = {}) {
  platform_test::TempDir dir;
  const std::u16string env = dir.File("ovra13.ini");
  platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", env);
  platform::WriteProfileString(u"環境", u"Version", u"5.00", env);
  // A failed ASSERT leaves this helper but not the calling test, so it stands before the steps
  // that need the file.
  ASSERT_EQ(WriteConvOptions1File(r1, env), 1);
  ASSERT_EQ(WriteConvOptions2File(r2, env), 1);

  // The fallback path lies in the same temporary folder, and this helper writes no file there.
  const std::unique_ptr<SETTINGSBLOCK> block = fixtures::LoadModuleBlock(env, dir.File("ovra13w.ini"));
  const int checked = fixtures::ExpectFileWordsInBlock(env, *block);
  // Most keys of both pages are items the module reads into its block.
  EXPECT_GT(checked, 40);
  // The block holds what the record meant.
  for (const Expected& e : expected) {
    // Without this flag, a misspelt key or word would match no table row and the check would pass
    // without comparing anything.
    bool found = false;
    for (const IniItemSpan* span : {&kEnvMain, &kEnvEngine}) {
      for (const INIITEMDESC& d : *span) {
        // The section is not compared, so a key found in several sections is checked in each of
        // them.
        if (d.key == nullptr || std::u16string(d.key) != e.key || d.type != INIITEM_CHOICE) continue;
        for (int i = 0; i < d.count; ++i) {
          if (std::u16string(d.words[i]) == e.word) {
            EXPECT_EQ(BlockValue(*block, d), d.values[i]) << platform::cp932::FromUtf16(e.key);
            found = true;
          }
        }
      }
    }
    EXPECT_TRUE(found) << platform::cp932::FromUtf16(e.key);
  }
}

// The untouched defaults must already be readable. No single words are expected here, so the table
// walk and its count do the checking.
TEST(ModuleReadsRecordsTest, ResetRecords) {
  CONVOPTIONS1 r1;
  ResetConvOptions1(&r1);
  CONVOPTIONS2 r2;
  ResetConvOptions2(&r2);
  CheckRecordsAgainstTheModule(r1, r2);
}

TEST(ModuleReadsRecordsTest, ChangedRecords) {
  CONVOPTIONS1 r1;
  ResetConvOptions1(&r1);
  // Pairs of option number and new value. Numbers not listed keep their reset value, and
  // commitSave and predictFreq are set by name below.
  const int v1[][2] = {{1, 1}, {2, 4}, {3, 2}, {4, 1}, {5, 2}, {6, 3}, {7, 0}, {9, 0}, {13, 0},
                       {27, 2}, {28, 3}, {34, 4}, {35, 0}, {36, 0}, {37, 1}, {38, 2}, {39, 0},
                       {40, 1}, {81, 1}, {83, 1}, {86, 0}, {87, 0}};
  for (const auto& v : v1) r1[v[0]] = static_cast<int16_t>(v[1]);
  r1.commitSave = 0;
  r1.predictFreq = 2;
  CONVOPTIONS2 r2;
  ResetConvOptions2(&r2);
  const int v2[][2] = {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {9, 1}, {10, 2}, {11, 9},
                       {12, 1}, {13, 1}, {14, 0}, {15, 1}, {18, 1}, {24, 3}, {25, 1}, {26, 1},
                       {27, 6}, {29, 0}, {30, 0}, {31, 1}, {32, 1}, {33, 1}, {34, 0}, {35, 0},
                       {36, 1}, {37, 0}};
  // The second record is changed through its setter, where the first was indexed directly.
  for (const auto& v : v2) SetConvOption2(&r2, v[0], v[1]);
  // These words follow from the numbers set above, so a shifted word list would fail here even
  // though each word it wrote was still known to the module.
  CheckRecordsAgainstTheModule(r1, r2, {{u"複合語変換詳細", u"地名優先"},
                                       {u"入力文字種", u"半角英数"},
                                       {u"送り仮名モード", u"全て"},
                                       {u"確定語保存", u"しない"},
                                       {u"エラー音", u"鳴らさない"},
                                       {u"候補表示サイズ", u"拡大"},
                                       {u"カナ入力時次候補選択", u"入力"},
                                       {u"コメント位置", u"専用ウィンドウ"},
                                       {u"校正支援文体の統一", u"する(ですます調)"}});
}

}  // namespace
}  // namespace ovra::settings
