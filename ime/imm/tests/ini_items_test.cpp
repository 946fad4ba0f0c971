// The item reader and writer over the suite's item table: every item type, the defaults a
// missing or bad value falls back to, and writing back by value.
#include "common/ini_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/env_items.h"
#include "common/settings_block.h"
#include "platform/cp932.h"

namespace {

using ovra::IniTarget;
using ovra::IniValue;
using ovra::INIITEMDESC;
using platform::ProfileDocument;

const INIITEMDESC& Item(const ovra::IniItemSpan& span, const char16_t* key) {
  for (const INIITEMDESC& item : span) {
    if (item.key != nullptr && std::u16string(item.key) == key) return item;
  }
  ADD_FAILURE() << "no item";
  return span[0];
}

ProfileDocument Doc(const std::u16string& text) {
  ProfileDocument doc;
  doc.Parse(platform::cp932::FromUtf16(text));
  return doc;
}

int32_t Read(const INIITEMDESC& item, const std::u16string& file) {
  return ovra::ReadIniValue(item, Doc(file)).number;
}

TEST(IniItemsTest, TheTableHasEveryItemOnce) {
  EXPECT_EQ(ovra::EnvItemCount(), 222);
  EXPECT_EQ(ovra::kEnvMain.count, 43);
  EXPECT_EQ(ovra::kEnvEngine.count, 87);
  EXPECT_EQ(ovra::kEnvPlacements.count, 43);
  // The placement groups cover the placement items exactly, in order.
  EXPECT_EQ(ovra::kEnvToolbarPlacement.count + ovra::kEnvCandPlacement.count +
                ovra::kEnvGuidePlacement.count + ovra::kEnvCommentPlacement.count +
                ovra::kEnvClickPlacement.count,
            ovra::kEnvPlacements.count);
  EXPECT_EQ(std::u16string(ovra::kEnvClickPlacement[0].key), u"ウィンドウ位置");
  // Every item with a destination fits the block with its width.
  const ovra::IniItemSpan groups[] = {ovra::kEnvMain,     ovra::kEnvKeyboard,
                                      ovra::kEnvPlacements, ovra::kEnvEngine,
                                      ovra::kEnvWidth,    ovra::kEnvDicSet,
                                      ovra::kEnvOlix,     ovra::kEnvStyleFile,
                                      ovra::kEnvHandwriting, ovra::kEnvLast};
  for (const ovra::IniItemSpan& g : groups) {
    for (const INIITEMDESC& item : g) {
      if (item.dest == ovra::kIniNoDest) continue;
      EXPECT_LE(item.dest + item.width, ovra::kSettingsBlockSize) << item.dest;
      const bool inImage = item.dest >= ovra::kEngineImageAt && item.dest < ovra::kEngineImageEnd;
      if (inImage) {
        EXPECT_LE(item.dest + item.width, ovra::kEngineImageEnd) << item.dest;
      }
    }
  }
}

TEST(IniItemsTest, IndexItemsStoreTheValuePlusOne) {
  const INIITEMDESC& set = Item(ovra::kEnvEngine, u"基本辞書セットNo");
  const struct {
    const char16_t* value;
    int32_t expected;
  } cases[] = {
      {u"1", 0}, {u"5", 4}, {u"0", 9},   // 0 in the file is the maximum
      {u"10", 9},                        // the maximum + 1 is the maximum
      {u"11", -1}, {u"-3", -1},          // out of range: the default
      {u"abc", 9},                       // no digits read as 0, which stands for the maximum
  };
  for (const auto& c : cases) {
    const std::u16string file = u"[辞書・学習]\r\n基本辞書セットNo=" + std::u16string(c.value) + u"\r\n";
    EXPECT_EQ(Read(set, file), c.expected) << c.expected;
  }
  EXPECT_EQ(Read(set, u"[辞書・学習]\r\n"), -1);
}

TEST(IniItemsTest, ChoicesMatchTheirWordsAndAMissingKeyGivesTheDefault) {
  const INIITEMDESC& size = Item(ovra::kEnvMain, u"候補表示サイズ");  // words "", 標準, 拡大
  EXPECT_EQ(Read(size, u"[入力・変換]\r\n候補表示サイズ=拡大\r\n"), 2);
  EXPECT_EQ(Read(size, u"[入力・変換]\r\n候補表示サイズ=\r\n"), 0);  // the empty word
  EXPECT_EQ(Read(size, u"[入力・変換]\r\n"), 1);                      // missing: the default
  EXPECT_EQ(Read(size, u"[入力・変換]\r\n候補表示サイズ=特大\r\n"), 1);

  const INIITEMDESC& kind = Item(ovra::kEnvEngine, u"入力文字種");
  EXPECT_EQ(Read(kind, u"[入力・変換]\r\n入力文字種=半角カタカナ\r\n"), 10);
  EXPECT_EQ(Read(kind, u"[入力・変換]\r\n入力文字種=半角英数\r\n"), 12);
}

TEST(IniItemsTest, BitStringsNeedEveryPosition) {
  const INIITEMDESC& punct = Item(ovra::kEnvEngine, u"句読点モード");  // bits 0x4 0x8 0x1 0x2
  const struct {
    const char16_t* text;
    int32_t expected;
  } cases[] = {
      {u"1010", 0x4 | 0x1}, {u"0101", 0x8 | 0x2}, {u"1111", 0xF}, {u"0000", 0},
      {u"10100", 0x5},            // characters past the positions are not looked at
      {u"101", -1},               // too short
      {u"10x0", -1}, {u"１０１０", -1},  // anything but 0 and 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(punct, u"[入力・変換]\r\n句読点モード=" + std::u16string(c.text) + u"\r\n"),
              c.expected);
  }
}

TEST(IniItemsTest, IntegersAndListsKeepToTheirRanges) {
  const INIITEMDESC& zoom = Item(ovra::kEnvMain, u"候補表示拡大倍率");  // 100..10000, 125
  EXPECT_EQ(Read(zoom, u"[入力・変換]\r\n候補表示拡大倍率=300\r\n"), 300);
  EXPECT_EQ(Read(zoom, u"[入力・変換]\r\n候補表示拡大倍率=99\r\n"), 125);
  EXPECT_EQ(Read(zoom, u"[入力・変換]\r\n候補表示拡大倍率=2147483647\r\n"), 125);

  const INIITEMDESC& buttons = Item(ovra::kEnvMain, u"ボタン列");  // 64 ints 0..500
  const IniValue v = ovra::ReadIniValue(
      buttons, Doc(u"[ＯＶＲＡパレット]\r\nボタン列=34,,999,7,-1,12\r\n"));
  ASSERT_EQ(v.numbers.size(), 64u);
  // Empty runs between commas are skipped, as strtok does; bad values take the default.
  EXPECT_EQ(v.numbers[0], 34);
  EXPECT_EQ(v.numbers[1], 0);
  EXPECT_EQ(v.numbers[2], 7);
  EXPECT_EQ(v.numbers[3], 0);
  EXPECT_EQ(v.numbers[4], 12);
  EXPECT_EQ(v.numbers[63], 0);

  const INIITEMDESC& pos = Item(ovra::kEnvHandwriting, u"ウィンドウ位置");
  const IniValue missing = ovra::ReadIniValue(pos, Doc(u""));
  EXPECT_EQ(missing.numbers, (std::vector<int32_t>{INT32_MIN, INT32_MIN}));
}

TEST(IniItemsTest, StyleListEntriesKeepCommasInThePath) {
  const INIITEMDESC& entry = ovra::kEnvStyleList[0];
  const IniValue v = ovra::ReadIniValue(
      entry, Doc(u"[スタイル]\r\nスタイル１=標準,C:\\styles\\a,b.sty\r\n"), nullptr, u"スタイル１");
  ASSERT_EQ(v.texts.size(), 2u);
  EXPECT_EQ(*v.texts[0], u"標準");
  EXPECT_EQ(*v.texts[1], u"C:\\styles\\a,b.sty");
}

TEST(IniItemsTest, ValuesLandInTheirDestinationWithTheirWidth) {
  std::unique_ptr<ovra::SETTINGSBLOCK> block(new ovra::SETTINGSBLOCK());
  std::memset(block.get(), 0xAA, sizeof *block);
  uint8_t image[1024];
  std::memset(image, 0xFF, sizeof image);
  const IniTarget target{ovra::BlockBytes(block.get()), image};
  const ProfileDocument doc = Doc(u"[入力・変換]\r\n入力文字数=70000\r\n漢字入力モード=カナ漢\r\n");
  ovra::ReadIniItem(Item(ovra::kEnvEngine, u"入力文字数"), doc, target);     // word +3888
  ovra::ReadIniItem(Item(ovra::kEnvEngine, u"漢字入力モード"), doc, target);  // byte +3868
  EXPECT_EQ(image[3888 - 3836], 70000 & 0xFF);
  EXPECT_EQ(image[3889 - 3836], (70000 >> 8) & 0xFF);
  EXPECT_EQ(image[3890 - 3836], 0xFF);  // the next word is untouched
  EXPECT_EQ(image[3868 - 3836], 1);
  EXPECT_EQ(image[3869 - 3836], 0xFF);
  // Nothing went to the block's own copy of the image.
  EXPECT_EQ(ovra::BlockBytes(block.get())[3868], 0xAA);
}

TEST(IniItemsTest, ChoicesAreWrittenByValue) {
  std::unique_ptr<ovra::SETTINGSBLOCK> block(new ovra::SETTINGSBLOCK());
  std::memset(block.get(), 0, sizeof *block);
  uint8_t image[1024] = {};
  const IniTarget target{ovra::BlockBytes(block.get()), image};
  const struct {
    const INIITEMDESC* item;
    int32_t value;
    const char16_t* word;
  } cases[] = {
      // Lists whose values are not positions.
      {&Item(ovra::kEnvMain, u"ツールヒント表示"), 1, u"する"},
      {&Item(ovra::kEnvMain, u"ツールヒント表示"), 0, u"しない"},
      {&Item(ovra::kEnvEngine, u"入力文字種"), 10, u"半角カタカナ"},
      {&Item(ovra::kEnvEngine, u"入力文字種"), 4, u"全角英数"},
      {&Item(ovra::kEnvEngine, u"半角全角カタカナ指定"), 4, u"学習"},
      {&Item(ovra::kEnvMain, u"候補表示サイズ"), 0, u""},
      // A value no word has writes the first word.
      {&Item(ovra::kEnvEngine, u"入力文字種"), 7, u"ひらがな"},
  };
  for (const auto& c : cases) {
    ProfileDocument doc;
    ovra::IniValue v;
    v.number = c.value;
    ovra::StoreIniValue(*c.item, v, target);
    ASSERT_TRUE(ovra::WriteIniItem(*c.item, target, &doc));
    std::u16string written;
    ASSERT_TRUE(doc.GetString(c.item->section, c.item->key, &written));
    EXPECT_EQ(written, c.word);
    // And it reads back as the same value (unless no word had it).
    if (c.value != 7) {
      EXPECT_EQ(ovra::ReadIniValue(*c.item, doc).number, c.value);
    }
  }
}

TEST(IniItemsTest, OtherTypesWriteWhatTheyRead) {
  std::unique_ptr<ovra::SETTINGSBLOCK> block(new ovra::SETTINGSBLOCK());
  std::memset(block.get(), 0, sizeof *block);
  uint8_t image[1024] = {};
  const IniTarget target{ovra::BlockBytes(block.get()), image};
  const ProfileDocument source = Doc(
      u"[辞書・学習]\r\n基本辞書セットNo=0\r\n"
      u"[入力・変換]\r\n句読点モード=0110\r\n入力文字数=40\r\n"
      u"[ＯＶＲＡパレット]\r\nボタン列=1,2,3\r\n");
  const INIITEMDESC* items[] = {&Item(ovra::kEnvEngine, u"基本辞書セットNo"),
                                &Item(ovra::kEnvEngine, u"句読点モード"),
                                &Item(ovra::kEnvEngine, u"入力文字数"),
                                &Item(ovra::kEnvMain, u"ボタン列")};
  ProfileDocument out;
  for (const INIITEMDESC* item : items) {
    ovra::ReadIniItem(*item, source, target);
    ASSERT_TRUE(ovra::WriteIniItem(*item, target, &out));
  }
  std::u16string text;
  out.GetString(u"辞書・学習", u"基本辞書セットNo", &text);
  EXPECT_EQ(text, u"0");  // the maximum is written as 0
  out.GetString(u"入力・変換", u"句読点モード", &text);
  EXPECT_EQ(text, u"0110");
  out.GetString(u"入力・変換", u"入力文字数", &text);
  EXPECT_EQ(text, u"40");
  out.GetString(u"ＯＶＲＡパレット", u"ボタン列", &text);
  EXPECT_EQ(text.substr(0, 8), u"1,2,3,0,");
}

}  // namespace
