// Reading settings files and styles into the settings block, and writing placements back.
#include "ime/imm/env_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/env_items.h"
#include "common/user_profile.h"
#include "ime/imm/keyboard_type.h"
#include "ime/imm/style_tables.h"
#include "ime/imm/tests/imm_test_support.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace {

using imm_test::Hex;
using imm_test::RomajiText;
using imm_test::WriteSjisFile;
using ovra::SETTINGSBLOCK;

// The settings file's own identity lines. They end after [環境], so a test appends further sections,
// each with its header. The loader treats a file without this IDCode and Version as having no
// settings.
constexpr char16_t kIdentity[] = u"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n";

// Reads two bytes at a byte offset counted from the start of the block, not of the engine image.
// The copy through memcpy works at odd offsets too.
uint16_t Word(const SETTINGSBLOCK& b, uint32_t offset) {
  uint16_t w;
  std::memcpy(&w, ovra::BlockBytes(&b) + offset, 2);
  return w;
}
uint32_t Dword(const SETTINGSBLOCK& b, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, ovra::BlockBytes(&b) + offset, 4);
  return v;
}

// Each test gets its own zeroed block, a temporary folder and two file names. Load does not clear
// the block, so a second Load in one test also shows whether values left by the first are
// replaced.
class EnvSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_.reset(new SETTINGSBLOCK());
    // With every byte zero, a nonzero value found after a first load was put there by the loader.
    std::memset(block_.get(), 0, sizeof *block_);
    env_ = dir_.File("ovra13.ini");
    // Only the path is set here. The file itself exists only where a test writes it, so other
    // tests load without one.
    options_.defaultEnvFile = dir_.File("ovra13w.ini");
    // The type used when the settings file has no usable keyboard type of its own.
    options_.detectedKeyboardType = 2;
    // The block carries the path of its settings file, and loads and saves find the file through
    // it; 260 is the size of that field in UTF-16 units.
    ovra::imm::SetBlockText(block_->envFile, 260, env_);
  }

  // Replaces the whole settings file before loading, so no key of an earlier Load remains on disk.
  void Load(const std::u16string& settings) {
    WriteSjisFile(env_, settings);
    ovra::imm::LoadEnvSettings(block_.get(), options_);
  }

  // A settings file naming one style, and that style's file.
  void LoadWithStyle(const std::u16string& styleBody, const std::u16string& extra = u"") {
    // The list entry is "name,path", and the loader reaches the style file only because 現在のスタイル
    // names the same style. The text in extra follows the style section and therefore has to open
    // its own section.
    const std::u16string style = dir_.File("user.sty");
    WriteSjisFile(style, styleBody);
    Load(std::u16string(kIdentity) + u"[スタイル]\r\n現在のスタイル=私の\r\nスタイル１=私の," +
         style + u"\r\n" + extra);
  }

  platform_test::TempDir dir_;
  std::unique_ptr<SETTINGSBLOCK> block_;
  std::u16string env_;
  ovra::imm::EnvLoadOptions options_;
};

TEST_F(EnvSettingsTest, ReadsAShiftJisSettingsFile) {
  // The two files carry different sections: the [ＯＬＩＸ２] entry stands only here, so finding it in
  // the block proves which file was read.
  WriteSjisFile(options_.defaultEnvFile,
                std::u16string(kIdentity) + u"[ＯＬＩＸ２]\r\n名称=辞書引き\r\nＩＤ=OLX-02\r\n未入力起動=する\r\n");
  Load(std::u16string(kIdentity) +
       u"[入力・変換]\r\n句読点モード=1010\r\n候補表示拡大倍率=300\r\n確定語保存=する(全て)\r\n"
       u"コメントマーク=※注\r\n半角記号指定文字=!?\r\n"
       u"[辞書・学習]\r\n基本辞書セットNo=0\r\n"
       u"[辞書セット１]\r\n辞書セット名称=標準\r\nユーザー辞書=C:\\dic\\OVRA13U1.DIC\r\n学習=する\r\n"
       u"[辞書セット０]\r\n辞書セット名称=十番目\r\n学習=しない\r\n");
  const SETTINGSBLOCK& b = *block_;
  EXPECT_EQ(b.opt.fileValid, 1);
  EXPECT_EQ(b.opt.candZoom, 300);
  EXPECT_EQ(b.opt.historySave, 3);
  EXPECT_EQ(b.opt.candTempZoom, 200);  // not in the file: its default
  EXPECT_EQ(ovra::BlockBytes(&b)[3871], 0x4 | 0x1);
  EXPECT_EQ(Word(b, 4622), 9);  // set word: 0 in the file is the last set
  // Texts after the image, with their offsets in the image.
  EXPECT_EQ(std::u16string(b.commentMark), u"※注");
  // The image holds a text's position as a 32-bit offset, and 0xFFFFFFFF stands for no text. An
  // empty text that is allowed keeps a real offset, which tells it apart from a missing one.
  EXPECT_EQ(Dword(b, ovra::kEoCommentMark), 4944u);
  EXPECT_EQ(std::u16string(b.halfSymbols), u"!?");
  EXPECT_EQ(Dword(b, ovra::kEoHalfSymbols), 4960u);
  EXPECT_EQ(Dword(b, ovra::kEoFullSymbols), 5038u);  // empty allowed: present and empty
  EXPECT_EQ(b.fullSymbols[0], 0);
  EXPECT_EQ(Dword(b, ovra::kEoCommentMark1), 0xFFFFFFFFu);  // missing: no text
  // Dictionary sets: section １ is set 0, section ０ set 9.
  EXPECT_EQ(std::u16string(b.dicSetNames[0]), u"標準");
  EXPECT_EQ(std::u16string(b.dicSetNames[9]), u"十番目");
  // The offset fields are 4 bytes apart, so set 9 is at +36. The name slots are 162 bytes apart
  // and fixed by set number: 5194 + 162 * 9 = 6652, although sets 1 to 8 have no name here. Ten
  // slots end at 6814, where the first path begins.
  EXPECT_EQ(Dword(b, ovra::kEoSetNames + 36), 5194u + 162 * 9);
  EXPECT_EQ(ovra::imm::BlockText(b.dicPaths[0][0], 260), u"C:\\dic\\OVRA13U1.DIC");
  EXPECT_EQ(Dword(b, ovra::kEoSetPaths), 6814u);
  EXPECT_EQ(Dword(b, ovra::kEoSetPaths + 4), 0xFFFFFFFFu);  // set 1 has no user dictionary
  // One byte per set with three states: 1 for する, 0 for しない, and 0xFF where the file has no such
  // section.
  EXPECT_EQ(ovra::BlockBytes(&b)[ovra::kEoSetLearn + 0], 1);
  EXPECT_EQ(ovra::BlockBytes(&b)[ovra::kEoSetLearn + 9], 0);
  EXPECT_EQ(ovra::BlockBytes(&b)[ovra::kEoSetLearn + 1], 0xFF);
  // Macro-controller entries come from the default settings file.
  EXPECT_EQ(ovra::imm::BlockText(b.olixNames[1], 81), u"辞書引き");
  EXPECT_EQ(ovra::imm::BlockText(b.olixIds[1], 40), u"OLX-02");
  EXPECT_EQ(ovra::BlockBytes(&b)[ovra::kEoOlixNoInput + 1], 1);
  // An absent entry gives 0 here, unlike the 0xFF of an absent set's learning byte above.
  EXPECT_EQ(ovra::BlockBytes(&b)[ovra::kEoOlixNoInput + 0], 0);
  EXPECT_EQ(b.olixNames[0][0], 0);
  // The keyboard type is word 0 of the image.
  EXPECT_EQ(b.opt.keyboardType, 2);
  EXPECT_EQ(Word(b, ovra::kEoKeyboardType), 2);
}

// The stored word counts sets from zero: 3 becomes 2. Both 0 and 10 mean the tenth set and become
// 9, while 11 is beyond the last set and leaves the word unset at 0xFFFF.
TEST_F(EnvSettingsTest, SetNumberValuesAtTheTopOfTheRange) {
  const struct {
    const char16_t* value;
    uint16_t word;
  } cases[] = {{u"0", 9}, {u"10", 9}, {u"11", 0xFFFF}, {u"3", 2}};
  for (const auto& c : cases) {
    Load(std::u16string(kIdentity) + u"[辞書・学習]\r\n基本辞書セットNo=" + c.value + u"\r\n");
    EXPECT_EQ(Word(*block_, 4622), c.word);
  }
}

// Offsets of the engine image that some item, text offset field or the keyboard word fills.
std::vector<bool> CoveredImageBytes() {
  // One flag per byte of the 1024-byte image, indexed from the image's start.
  std::vector<bool> covered(1024, false);
  auto mark = [&](uint32_t at, uint32_t width) {
    // Destinations are offsets in the block, so the image's start is subtracted. The vector is
    // indexed unchecked: an offset passed in must lie inside the image.
    for (uint32_t i = 0; i < width; ++i) covered[at - ovra::kEngineImageAt + i] = true;
  };
  for (const ovra::INIITEMDESC& item : ovra::kEnvEngine) {
    // Items marked kIniNoDest have no field of their own in the image, so there is nothing to mark
    // for them.
    if (item.dest != ovra::kIniNoDest) mark(item.dest, item.width);
  }
  for (int k = 0; k < 10; ++k) {
    for (const ovra::INIITEMDESC& item : ovra::kEnvDicSet) {
      // Each item of a dictionary set has its ten values side by side, set k at dest + k.
      if (item.dest != ovra::kIniNoDest) mark(item.dest + k, item.width);
    }
    mark(ovra::kEoOlixNoInput + k, 1);
    mark(ovra::kEoSetNames + 4 * k, 4);
    // Six path offsets per set, grouped by path first and by set second: the stride moves to the
    // next path, 4 bytes to the next set. kEoSetPaths + 4 is thus the first path of set 1, not the
    // second path of set 0.
    for (int j = 0; j < 6; ++j) mark(ovra::kEoSetPaths + ovra::kEoSetPathStride * j + 4 * k, 4);
  }
  for (uint32_t f : {ovra::kEoCommentMark1, ovra::kEoCommentMark2, ovra::kEoCommentMark,
                     ovra::kEoHalfSymbols, ovra::kEoFullSymbols, ovra::kEoLearnSymbols}) {
    mark(f, 4);
  }
  mark(ovra::kEoKeyboardType, 2);
  mark(ovra::kEoMKeyboard, 4);  // the style's item, stored after the image is copied
  return covered;
}

TEST_F(EnvSettingsTest, AFileOfAnotherIdentityOrVersionGivesEveryDefault) {
  // The reference: a file with no settings at all.
  Load(u"");
  // Copies, because the loads below reuse the same block and are compared with this state.
  const ovra::OPTIONIMAGE defaults = block_->opt;
  const ovra::ENGINEOPTIONS defaultImage = block_->engine;
  EXPECT_EQ(defaults.fileValid, 0);
  const std::vector<bool> covered = CoveredImageBytes();
  int uncovered = 0;
  for (int i = 0; i < 1024; ++i) {
    if (covered[static_cast<size_t>(i)]) continue;
    ++uncovered;
    // A byte that no item or field fills has to keep the 0xFF fill. A failure here means that
    // something was stored outside its place, or that CoveredImageBytes lacks a field.
    EXPECT_EQ(defaultImage.b[i], 0xFF) << "image byte " << i;
  }
  // Guards the loop itself: if nearly all bytes were marked as covered, the check above would pass
  // while testing almost nothing.
  EXPECT_GT(uncovered, 100);

  const char16_t* heads[] = {
      u"[環境]\r\nIDCode=OTHER13\r\nVersion=5.00\r\n",
      u"[環境]\r\nIDCode=OVRA13\r\nVersion=4.00\r\n",
      u"[環境]\r\nIDCode=ovra13\r\nVersion=5.00\r\n",  // the loader compares with case
      u"[環境]\r\nIDCode=OVRA13\r\n",
  };
  for (const char16_t* head : heads) {
    // These keys would change the zoom, the punctuation mode and the button count in a file that
    // is accepted, so any of them getting through shows up in the comparisons.
    Load(std::u16string(head) + u"[入力・変換]\r\n候補表示拡大倍率=300\r\n句読点モード=1010\r\n"
                                u"[ＯＶＲＡパレット]\r\nボタン数=3\r\n");
    EXPECT_EQ(block_->opt.fileValid, 0);
    // Comparing whole structures also catches a change in a field that no test names.
    EXPECT_EQ(std::memcmp(&block_->opt, &defaults, sizeof defaults), 0);
    EXPECT_EQ(std::memcmp(&block_->engine, &defaultImage, sizeof defaultImage), 0);
  }
  // Defaults that are not "unset".
  EXPECT_EQ(block_->opt.candZoom, 125);
  EXPECT_EQ(Word(*block_, 3938), 1);   // 独語・仏語キーボード
  EXPECT_EQ(Word(*block_, 3988), 1);   // 半角全角対応(~:～)
  EXPECT_EQ(Word(*block_, 4062), 1);   // URLトリガー変換(mailto:)
  // An item without a default of its own, for contrast with the three words above: it reads as
  // unset.
  EXPECT_EQ(Word(*block_, 3900), 0xFFFF);
}

TEST_F(EnvSettingsTest, ToolBarButtons) {
  // A valid file that says nothing of the tool bar gets the nine standard buttons; the slot after
  // them stays 0.
  Load(std::u16string(kIdentity));
  EXPECT_EQ(block_->opt.buttonCount, 9);
  const int32_t expected[9] = {34, 180, 188, 182, 178, 65, 179, 144, 176};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(block_->opt.buttons[i], expected[i]);
  EXPECT_EQ(block_->opt.buttons[9], 0);

  // A count of 0 is a real setting and not a missing one, so the nine defaults must not come back.
  // Slot 0 held 34 after the first load and has to be cleared.
  Load(std::u16string(kIdentity) + u"[ＯＶＲＡパレット]\r\nボタン数=0\r\n");
  EXPECT_EQ(block_->opt.buttonCount, 0);
  EXPECT_EQ(block_->opt.buttons[0], 0);
}

// The values 7 and -1 and a missing key fall back to the detected type 2. The value -2 is kept
// although it is negative, so a test for "below zero" would not do as the check for "not set".
TEST_F(EnvSettingsTest, KeyboardTypes) {
  const struct {
    const char16_t* value;
    int expected;
  } cases[] = {{u"7", 2}, {u"3329", 3329}, {u"-2", -2}, {u"-1", 2}, {nullptr, 2}, {u"1281", 1281}};
  for (const auto& c : cases) {
    Load(std::u16string(kIdentity) +
         (c.value ? u"[その他]\r\nキーボードタイプ=" + std::u16string(c.value) + u"\r\n" : u""));
    EXPECT_EQ(block_->opt.keyboardType, c.expected);
  }
  // The result depends on both arguments: 2 is accepted together with 7 but gives -1 together with
  // 4. Of the larger codes, 0x0D07 (3335) and 0x0501 (1281) come back unchanged, while 0x0D02 is
  // turned into -2; 9 is unknown and gives -1.
  EXPECT_EQ(ovra::imm::KeyboardTypeFrom(7, 2), 2);
  EXPECT_EQ(ovra::imm::KeyboardTypeFrom(7, 0x0D02), -2);
  EXPECT_EQ(ovra::imm::KeyboardTypeFrom(7, 0x0D07), 3335);
  EXPECT_EQ(ovra::imm::KeyboardTypeFrom(7, 0x0501), 1281);
  EXPECT_EQ(ovra::imm::KeyboardTypeFrom(4, 2), -1);
  EXPECT_EQ(ovra::imm::KeyboardTypeFrom(7, 9), -1);
}

TEST_F(EnvSettingsTest, TheStyleListTakesTheFirstEntryOfTheName) {
  // Entries ２ and ３ share the name B, so the order of the search decides which file is used.
  Load(std::u16string(kIdentity) +
       u"[スタイル]\r\n現在のスタイル=B\r\nスタイル１=A,a.sty\r\nスタイル２=B,first.sty\r\n"
       u"スタイル３=B,second.sty\r\n");
  EXPECT_EQ(std::string(block_->styleName), "B");
  EXPECT_EQ(std::string(block_->styleFile), "first.sty");

  // Without 現在のスタイル no style is chosen, even though the list has an entry. The B and first.sty of
  // the previous load must be gone as well.
  Load(std::u16string(kIdentity) + u"[スタイル]\r\nスタイル１=A,a.sty\r\n");
  EXPECT_EQ(block_->styleName[0], 0);
  EXPECT_EQ(block_->styleFile[0], 0);

  // Thirty entries are looked at, the thirtieth by its two-digit number.
  Load(std::u16string(kIdentity) + u"[スタイル]\r\n現在のスタイル=Z\r\nスタイル３０=Z,z.sty\r\n");
  EXPECT_EQ(std::string(block_->styleFile), "z.sty");
}

// A style file has an IDCode of its own, different from the settings file's. The text ends inside
// [カスタマイズ], so tests append their keys directly.
const char16_t kStyleHead[] = u"[環境]\r\nIDCode=OVRASTYLE\r\nVersion=5.00\r\n[カスタマイズ]\r\n";

// Builds a キー value of four-digit hex words: 16 pairs of row bounds (128 digits), then 20 digits
// per row for four keys and a function. Only pairs 0 and 1 are in use, as (0,2) and (2,4). Row 4
// reads 0104 FFFF FFFF FFFF 0004.
std::u16string KeyTableText(int rows) {
  std::u16string t;
  for (int i = 0; i < 16; ++i) t += Hex(i < 2 ? i * 2 : 0xFFFF, 4) + Hex(i < 2 ? i * 2 + 2 : 0xFFFF, 4);
  for (int r = 0; r < rows; ++r) {
    // The remainder keeps the function number below 190 however many rows are asked for, so the
    // 900-row text differs from the short one only in length.
    t += Hex(0x0100 + r, 4) + Hex(0xFFFF, 4) + Hex(0xFFFF, 4) + Hex(0xFFFF, 4) + Hex(r % 190, 4);
  }
  return t;
}

TEST_F(EnvSettingsTest, StyleKeyRows) {
  LoadWithStyle(std::u16string(kStyleHead) + u"キー=" + KeyTableText(5) + u"\r\n");
  EXPECT_EQ(block_->keyTableLoaded, 1);
  EXPECT_EQ(block_->keyRowSets[1][0], 2);
  EXPECT_EQ(block_->keyRowSets[1][1], 4);
  EXPECT_EQ(block_->keyRowSets[2][0], 0xFFFF);
  EXPECT_EQ(block_->keyRows[4].keys[0], 0x0104);
  EXPECT_EQ(block_->keyRows[4].func, 4);
  EXPECT_EQ(block_->keyRows[5].keys[0], 0xFFFF);  // past the rows read

  // More rows than the block holds stop at 800.
  std::unique_ptr<SETTINGSBLOCK> fresh(new SETTINGSBLOCK());
  std::memset(fresh.get(), 0, sizeof *fresh);
  // The return value is the number of rows stored, not the number in the text.
  EXPECT_EQ(ovra::imm::ParseKeyTable(KeyTableText(900), fresh.get()), 800);
  // A text that ends inside the row-set pairs loads nothing.
  EXPECT_EQ(ovra::imm::ParseKeyTable(KeyTableText(0).substr(0, 100), fresh.get()), 0);

  // The same short text through the loader. The earlier load left keyTableLoaded at 1, so this
  // also shows that the flag is taken back.
  LoadWithStyle(std::u16string(kStyleHead) + u"キー=" + KeyTableText(0).substr(0, 100) + u"\r\n");
  EXPECT_EQ(block_->keyTableLoaded, 0);
  // A style of another identity keeps the default assignment.
  LoadWithStyle(u"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n[カスタマイズ]\r\nキー=" + KeyTableText(5) +
                u"\r\n");
  EXPECT_EQ(block_->keyTableLoaded, 0);
}

// Builds one 表示色 entry of 14 hex digits: flags (1), foreground (6), underline (1), background (6).
// Flag 2 makes the foreground a system colour index and flag 1 does so for the background; an
// index is written as a plain number. A direct colour goes low byte first: 0x010203 becomes
// 030201.
std::u16string ColourEntry(int flags, uint32_t fg, int underline, uint32_t bg) {
  std::u16string t = Hex(static_cast<uint32_t>(flags), 1);
  // An empty entry, padded with 13 zeros to the same 14 digits so that the entries after it stay
  // aligned. It must be handled first, since 15 also has bits 1 and 2 set.
  if (flags == 15) return t + Hex(0, 6) + Hex(0, 7);
  t += (flags & 2) ? Hex(fg, 6) : Hex(fg & 0xFF, 2) + Hex((fg >> 8) & 0xFF, 2) + Hex(fg >> 16, 2);
  t += Hex(static_cast<uint32_t>(underline), 1);
  t += (flags & 1) ? Hex(bg, 6) : Hex(bg & 0xFF, 2) + Hex((bg >> 8) & 0xFF, 2) + Hex(bg >> 16, 2);
  return t;
}

TEST_F(EnvSettingsTest, StyleColoursReachOnlyTheEntriesTheModuleUses) {
  std::u16string table;
  // Each entry gets its own colours, so an entry stored in the wrong slot is noticed.
  for (int i = 0; i < 41; ++i) table += ColourEntry(0, 0x010203 + i, i % 2, 0x100000 + i);
  LoadWithStyle(std::u16string(kStyleHead) + u"表示色=" + table + u"\r\n");
  for (int i = 0; i < 40; ++i) {
    const bool used = i <= 10 || (i >= 32 && i <= 35);
    if (used) {
      EXPECT_EQ(block_->colors[i].fg, 0x010203u + i) << i;
      EXPECT_EQ(block_->colors[i].bg, 0x100000u + i) << i;
      EXPECT_EQ(block_->colors[i].underline, i % 2) << i;
    } else if (i == 16) {
      EXPECT_EQ(block_->colors[i].fg, 0x808080u);  // its default
    }
  }
  // The option block has a copy of entry 32's foreground, which has to follow the style as well.
  EXPECT_EQ(block_->opt.color32Fg, 0x010203u + 32);

  // The 41st entry is never read.
  ovra::DISPCOLOR parsed[40];
  // The array has exactly 40 places and the text 41 entries, so reading on would write past its
  // end.
  EXPECT_EQ(ovra::imm::ParseColorTable(table, parsed, block_.get()), 40);

  // System colours and empty entries.
  table = ColourEntry(2, 5, 1, 0x00FF00) + ColourEntry(15, 0, 0, 0) + ColourEntry(1, 0x0000FF, 0, 8);
  // Entry 0 takes its foreground from system colour 5 and entry 2 its background from system
  // colour 8; the other half of each is a direct colour.
  LoadWithStyle(std::u16string(kStyleHead) + u"表示色=" + table + u"\r\n");
  EXPECT_EQ(block_->colors[0].fg, platform::GetSystemColor(5));
  EXPECT_EQ(block_->colors[0].bg, 0x00FF00u);
  // The block keeps the flags and the index beside the resolved colour, so the origin of a colour
  // can still be told after loading.
  EXPECT_EQ(block_->colorSources[0].flags, 2);
  EXPECT_EQ(block_->colorSources[0].fgSysIndex, 5);
  EXPECT_EQ(block_->colorSources[1].flags, 15);
  // The empty entry gives 0 and not the 0x010204 that the previous load left in this slot.
  EXPECT_EQ(block_->colors[1].fg, 0u);
  EXPECT_EQ(block_->colors[2].bg, platform::GetSystemColor(8));
  EXPECT_EQ(block_->colors[2].fg, 0x0000FFu);
}

TEST_F(EnvSettingsTest, TheStylesColoursLeaveTheModulesOwnEntriesAlone) {
  // The module's own colours, as a settings file without a style leaves them.
  Load(std::u16string(kIdentity));
  // A copy, because the load with a style below writes into the same block.
  std::vector<ovra::DISPCOLOR> own(block_->colors, block_->colors + 40);
  std::u16string table;
  // The entry number is part of both colours, so a match in the checks below can only come from
  // the style's entry of the same number.
  for (int i = 0; i < 40; ++i) table += ColourEntry(0, 0x0A0B00 + i, 1, 0x0C0D00 + i);
  LoadWithStyle(std::u16string(kStyleHead) + u"表示色=" + table + u"\r\n");
  // The style's entries reach 0-10 and 32-35; every other entry keeps the module's colour.
  struct Case {
    int entry;
    bool fromStyle;
  } edges[] = {{0, true}, {10, true}, {11, false}, {31, false}, {32, true}, {35, true}, {36, false}, {39, false}};
  // Looks at both sides of each border: 10 and 11, 31 and 32, 35 and 36, and at the two ends of
  // the table.
  for (const Case& k : edges) {
    const bool taken = block_->colors[k.entry].fg == 0x0A0B00u + uint32_t(k.entry) &&
                       block_->colors[k.entry].bg == 0x0C0D00u + uint32_t(k.entry);
    EXPECT_EQ(taken, k.fromStyle) << k.entry;
  }
  for (int i = 0; i < 40; ++i) {
    if (i <= 10 || (i >= 32 && i <= 35)) continue;
    EXPECT_EQ(block_->colors[i].fg, own[size_t(i)].fg) << i;
    EXPECT_EQ(block_->colors[i].bg, own[size_t(i)].bg) << i;
    EXPECT_EQ(block_->colors[i].underline, own[size_t(i)].underline) << i;
  }
}

TEST_F(EnvSettingsTest, WithoutAStyleColour32FollowsTheButtonFace) {
  Load(std::u16string(kIdentity));
  // Without a style, entry 32's foreground is a system colour (flag 2, index 15) while its
  // background is a fixed grey. The option copy must hold the resolved colour, not the index.
  EXPECT_EQ(block_->colorSources[32].flags, 2);
  EXPECT_EQ(block_->colorSources[32].fgSysIndex, 15);
  EXPECT_EQ(block_->colors[32].fg, platform::GetSystemColor(15));
  EXPECT_EQ(block_->colors[32].bg, 0xC0C0C0u);
  EXPECT_EQ(block_->opt.color32Fg, platform::GetSystemColor(15));
  EXPECT_EQ(block_->colors[0].fg, 0xFFFFFFu);
  EXPECT_EQ(block_->colors[0].bg, 0xFF0000u);
  EXPECT_EQ(block_->colors[9].fg, 0xFFFF00u);
}

TEST_F(EnvSettingsTest, StyleRomajiTable) {
  const std::vector<std::pair<std::u16string, std::u16string>> entries = {
      {u"a", u"\uFF71"}, {u"ka", u"\uFF76"}, {u"ki", u"\uFF77"}};
  LoadWithStyle(std::u16string(kStyleHead) + u"ローマ字=" + RomajiText(entries, 3) + u"\r\n");
  EXPECT_EQ(block_->romajiLoaded, 1);
  EXPECT_EQ(block_->romaji.count, 3u);
  EXPECT_EQ(block_->romaji.flags, 2u);
  // An index word has the first entry in its high half and the number of entries in its low half:
  // the keys beginning with k start at entry 1, and there are 2 of them.
  EXPECT_EQ(block_->romaji.index[u'k' - 0x20], (1u << 16) | 2);
  // Each entry's key and kana are packed one after the other: "a" takes 2 units and "ka" 3, so
  // "ki" starts at 5 and its kana stands at 7.
  EXPECT_EQ(block_->romaji.entries[2].textOffset, 5);
  EXPECT_EQ(block_->romaji.text[5], u'k');
  EXPECT_EQ(block_->romaji.text[7], 0xFF77);
}

TEST_F(EnvSettingsTest, ARomajiTableTooBigForTheBlockIsRefused) {
  ovra::ROMAJITBL table;
  // 551 entries.
  std::vector<std::pair<std::u16string, std::u16string>> many;
  // Keys run from qaa upwards in order and without repeats, so only the number of entries can
  // cause the refusal.
  for (int i = 0; i < 551; ++i) {
    std::u16string key = u"q";
    key += static_cast<char16_t>(u'a' + i / 26 % 26);
    key += static_cast<char16_t>(u'a' + i % 26);
    many.push_back({key, u"\uFF71"});
  }
  EXPECT_EQ(ovra::imm::ParseRomajiTable(RomajiText(many, 551), &table), 0);
  EXPECT_EQ(table.count, 0u);
  // One entry fewer is accepted, which puts the limit at exactly 550. From here on the list has
  // 550 entries.
  many.pop_back();
  EXPECT_EQ(ovra::imm::ParseRomajiTable(RomajiText(many, 550), &table), 550);

  // 550 entries of ten units: 5,500 units of text.
  std::vector<std::pair<std::u16string, std::u16string>> long_ones;
  // The number of entries is at the allowed limit and the keys are in order, which leaves the
  // total text length as the reason for refusal.
  for (int i = 0; i < 550; ++i) {
    std::u16string key = u"x";
    key += static_cast<char16_t>(u'a' + i / 26 % 26);
    key += static_cast<char16_t>(u'a' + i % 26);
    key += u"z";
    long_ones.push_back({key, u"\uFF71\uFF72\uFF73\uFF74\uFF75\uFF76"});
  }
  EXPECT_EQ(ovra::imm::ParseRomajiTable(RomajiText(long_ones, 550), &table), 0);

  // Lengths or offsets that do not hold together.
  std::u16string bad = RomajiText({{u"ka", u"\uFF76"}}, 1);
  // Digit positions in the text: 16 digits of header, then 96 index words of 8 digits, one per
  // character from 0x20, so the first entry begins at 784. Its text offset must be 0, since the
  // text is packed from the start.
  bad.replace(8 + 8 + 96 * 8, 4, Hex(3, 4));  // the entry's text offset
  EXPECT_EQ(ovra::imm::ParseRomajiTable(bad, &table), 0);
  bad = RomajiText({{u"ka", u"\uFF76"}}, 1);
  // The key length follows the four digits of the text offset. The entry has only three units of
  // text in all, so a key of five cannot fit.
  bad.replace(8 + 8 + 96 * 8 + 4, 2, Hex(5, 2));  // a five-unit key
  EXPECT_EQ(ovra::imm::ParseRomajiTable(bad, &table), 0);
  // An index word pointing past the entries.
  bad = RomajiText({{u"ka", u"\uFF76"}}, 1);
  // The word for k is number 75, at digit 16 + 75 * 8 = 616. It now claims one entry starting at
  // entry 5, in a table that has one entry.
  bad.replace(16 + (u'k' - 0x20) * 8, 8, Hex(0x00050001, 8));
  EXPECT_EQ(ovra::imm::ParseRomajiTable(bad, &table), 0);
  // A text that ends before the last entry's units.
  const std::u16string good = RomajiText({{u"ka", u"\uFF76"}}, 1);
  EXPECT_EQ(ovra::imm::ParseRomajiTable(good.substr(0, good.size() - 4), &table), 0);
  // The uncut text is accepted, so the refusal above comes from the missing digits alone.
  EXPECT_EQ(ovra::imm::ParseRomajiTable(good, &table), 1);

  // The list has had 550 entries since the pop_back, but 551 is passed as the count. Through the
  // loader the refusal leaves its own value in romajiLoaded, distinct from the 0 of no table.
  LoadWithStyle(std::u16string(kStyleHead) + u"ローマ字=" + RomajiText(many, 551) + u"\r\n");
  EXPECT_EQ(block_->romajiLoaded, ovra::imm::kRomajiTableRefused);  // refused, and said so
}

TEST_F(EnvSettingsTest, ARomajiTableTheEngineWouldRefuseIsRefusedAndTheRefusalKept) {
  const std::u16string ka = u"\uFF76", ki = u"\uFF77", ku = u"\uFF78";
  std::u16string wrongIndex = RomajiText({{u"a", u"\uFF71"}, {u"ka", ka}}, 2);
  // This word stays within the table, so a range check alone would accept it; the right value is
  // 0x00010001. It is refused because entry 0 is "a" and does not begin with k.
  wrongIndex.replace(16 + (u'k' - 0x20) * 8, 8, Hex(0x00000001, 8));  // 'k' at entry 0
  struct Row {
    const char* what;
    std::u16string text;
  } rows[] = {
      {"keys out of order", RomajiText({{u"ki", ki}, {u"ka", ka}}, 2)},
      {"a key that begins the next", RomajiText({{u"k", ku}, {u"ka", ka}}, 2)},
      {"the same key twice", RomajiText({{u"ka", ka}, {u"ka", ki}}, 2)},
      {"an index word the entries do not give", wrongIndex},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ovra::ROMAJITBL table;
    bool refused = false;
    // The return value is 0 for a refused table and for an empty one alike; only the third
    // argument tells them apart.
    EXPECT_EQ(ovra::imm::ParseRomajiTable(r.text, &table, &refused), 0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(table.count, 0u);
    LoadWithStyle(std::u16string(kStyleHead) + u"ローマ字=" + r.text + u"\r\n");
    EXPECT_EQ(block_->romajiLoaded, ovra::imm::kRomajiTableRefused);
  }
  // A table without entries is no table, not a refused one.
  ovra::ROMAJITBL table;
  // Starts as true, so the parser has to write false itself rather than leave the variable alone.
  bool refused = true;
  EXPECT_EQ(ovra::imm::ParseRomajiTable(RomajiText({}, 0), &table, &refused), 0);
  EXPECT_FALSE(refused);
  LoadWithStyle(std::u16string(kStyleHead) + u"ローマ字=" + RomajiText({}, 0) + u"\r\n");
  // The last load of the loop left the refused mark here, and an empty table has to clear it.
  EXPECT_EQ(block_->romajiLoaded, 0);
  // A well-formed table is taken.
  EXPECT_EQ(ovra::imm::ParseRomajiTable(RomajiText({{u"ka", ka}, {u"ki", ki}}, 2), &table,
                                        &refused),
            2);
  EXPECT_FALSE(refused);
}

TEST_F(EnvSettingsTest, StyleOptions) {
  // The style's Ｍ式 option is taken even from a style of another identity.
  LoadWithStyle(u"[環境]\r\nIDCode=X\r\n[カスタマイズ]\r\nＭ式キーボード対応=する\r\n");
  EXPECT_EQ(Dword(*block_, ovra::kEoMKeyboard), 1u);

  // Cleared first, so that the 1 below can only come from the load.
  block_->opt.vkTableSelection = 0;
  LoadWithStyle(std::u16string(kStyleHead) + u"９８標準カナキーへの機能割付=する\r\n",
                u"[その他]\r\nキーボードタイプ=3329\r\n");
  // The style's option takes effect only together with keyboard type 3329. The next load leaves
  // the type out, falls back to the detected 2 and must turn the selection off again.
  EXPECT_EQ(block_->opt.vkTableSelection, 1);
  LoadWithStyle(std::u16string(kStyleHead) + u"９８標準カナキーへの機能割付=する\r\n");
  EXPECT_EQ(block_->opt.vkTableSelection, 0);  // a 106-key keyboard has no such key
}

TEST_F(EnvSettingsTest, PlacementsAreWrittenAndReadBack) {
  Load(std::u16string(kIdentity));
  ovra::imm::LoadAllEnvSettings(block_.get(), options_);
  // Unset is INT32_MIN and not a small negative number, because negative positions are real ones,
  // such as the -40 stored below.
  EXPECT_EQ(block_->toolbar.palettePos[0], INT32_MIN);  // not set
  EXPECT_EQ(block_->toolbar.keyGuideTaskbar, 1);
  EXPECT_EQ(block_->handwriting.backColor, 15);

  block_->toolbar.palettePos[0] = 120;
  block_->toolbar.palettePos[1] = -40;
  block_->toolbar.paletteTaskbarEdge = 1;
  block_->candWnd.horzFixed = 1;
  block_->candWnd.horzPos[0] = 300;
  block_->commentWnd.size[0] = 200;
  block_->guideWnd.fixed = 1;
  block_->handwriting.inkColor = 4;
  block_->homonymSizes[1][1] = 333;
  block_->makeDefaultConfirm = 0;
  block_->widthLearn.bits = 0x10001;
  // Four bytes: three symbols and the terminator. The blank comes first on purpose, since it is
  // easily lost when a value is read from a settings file.
  std::memcpy(block_->widthLearn.symbols, " !#", 4);
  // Two tabs, so that clickTabs[1], filled in below, is one of the tabs in use.
  block_->clickPalette.tabCount = 2;
  std::strcpy(block_->clickTabs[1].title, "abc");
  block_->clickTabs[1].horizontal = 0;
  std::strcpy(block_->clickTabs[1].chars, "xyz");
  ASSERT_TRUE(ovra::imm::SaveEnvSettings(block_.get(), ovra::imm::kSaveAtDetach));

  std::unique_ptr<SETTINGSBLOCK> again(new SETTINGSBLOCK());
  std::memset(again.get(), 0, sizeof *again);
  // Only the path is carried over into the zeroed block. Whatever the checks find has therefore
  // passed through the file.
  std::memcpy(again->envFile, block_->envFile, sizeof again->envFile);
  ovra::imm::LoadAllEnvSettings(again.get(), options_);
  EXPECT_EQ(again->toolbar.palettePos[0], 120);
  EXPECT_EQ(again->toolbar.palettePos[1], -40);
  EXPECT_EQ(again->toolbar.paletteTaskbarEdge, 1);
  EXPECT_EQ(again->candWnd.horzFixed, 1);
  EXPECT_EQ(again->candWnd.horzPos[0], 300);
  EXPECT_EQ(again->commentWnd.size[0], 200);
  EXPECT_EQ(again->guideWnd.fixed, 1);
  EXPECT_EQ(again->handwriting.inkColor, 4);
  EXPECT_EQ(again->homonymSizes[1][1], 333);
  EXPECT_EQ(again->makeDefaultConfirm, 0);
  EXPECT_EQ(again->widthLearn.bits, 0x10001u);
  EXPECT_STREQ(again->widthLearn.symbols, " !#");  // the leading blank survives
  EXPECT_EQ(again->clickPalette.tabCount, 2);
  EXPECT_STREQ(again->clickTabs[1].title, "abc");
  EXPECT_EQ(again->clickTabs[1].horizontal, 0);
  // The test did not set this field, so the default from the first load has to survive the round
  // trip too.
  EXPECT_EQ(again->clickTabs[1].leftToRight, 1);
  EXPECT_STREQ(again->clickTabs[1].chars, "xyz");
}

TEST_F(EnvSettingsTest, APlacementSaveNeverLosesTheKeysOfAnotherWriter) {
  Load(std::u16string(kIdentity));
  ovra::imm::LoadAllEnvSettings(block_.get(), options_);
  block_->candWnd.horzPos[0] = 300;
  // Declared outside the block so that it can be joined after the dialog's lock is released.
  // Joining inside would hang, as the save waits for that lock.
  std::thread module;
  {
    // A settings dialog reads the file, and the module saves its placements before the dialog
    // writes it back: the module's save waits for the dialog's.
    ovra::CEnvFileLock dialog;
    ASSERT_TRUE(dialog.Held());
    // The dialog's copy of the file is taken before the module saves, so it does not have the new
    // placement.
    platform::ProfileDocument doc;
    ASSERT_TRUE(platform::Ok(doc.Load(env_)));
    module = std::thread([&] { ovra::imm::SaveEnvSettings(block_.get(), ovra::imm::kSaveAtDetach); });
    // Gives the module time to reach its save. If it did not wait for the lock, it would write
    // now, and the dialog's older copy would then overwrite the 300.
    platform::SleepMs(200);
    ASSERT_TRUE(doc.SetString(u"入力・変換", u"候補表示サイズ", u"拡大"));
    ASSERT_TRUE(platform::Ok(doc.Save(env_)));
  }
  module.join();
  std::unique_ptr<SETTINGSBLOCK> again(new SETTINGSBLOCK());
  std::memset(again.get(), 0, sizeof *again);
  std::memcpy(again->envFile, block_->envFile, sizeof again->envFile);
  ovra::imm::LoadAllEnvSettings(again.get(), options_);
  // Both changes have to be there: the module must read the file again after getting the lock, or
  // the dialog's key would be lost.
  EXPECT_EQ(again->candWnd.horzPos[0], 300) << "the module's placement";
  EXPECT_EQ(platform::GetProfileString(u"入力・変換", u"候補表示サイズ", u"", env_), u"拡大")
      << "the dialog's key";
}

TEST_F(EnvSettingsTest, TheToolBarWriterRepairsOrRespectsTheFileIdentity) {
  // What may be repaired: a missing IDCode or Version is filled in when the other one is missing
  // too or is acceptable. OVRA12 is accepted and left as it stands, gaining only a version. A
  // foreign code or another version keeps the whole file untouched.
  const struct {
    const char16_t* head;
    bool written;
    const char16_t* id;
    const char16_t* version;
  } cases[] = {
      {u"", true, u"OVRA13", u"5.00"},
      {u"[環境]\r\nVersion=5.00\r\n", true, u"OVRA13", u"5.00"},
      {u"[環境]\r\nVersion=4.00\r\n", false, nullptr, u"4.00"},
      {u"[環境]\r\nIDCode=OTHER\r\n", false, u"OTHER", nullptr},
      {u"[環境]\r\nIDCode=OVRA12\r\n", true, u"OVRA12", u"5.00"},
      {u"[環境]\r\nIDCode=OVRA13\r\nVersion=6.00\r\n", false, u"OVRA13", u"6.00"},
  };
  for (const auto& c : cases) {
    WriteSjisFile(env_, c.head);
    block_->toolbar.paletteButtons = 11;
    // Reports success even where the file's identity forbids writing; only the file's contents
    // show whether anything was saved.
    ASSERT_TRUE(ovra::imm::SaveToolBarSettings(block_.get()));
    platform::ProfileDocument doc;
    ASSERT_EQ(doc.Load(env_), platform::Err::kOk);
    std::u16string v;
    // The result says whether the key exists, so it serves as the sign that the button count was
    // written.
    EXPECT_EQ(doc.GetString(u"ＯＶＲＡパレット", u"通常表示ボタン数", &v), c.written) << c.head;
    const bool hasId = doc.GetString(u"環境", u"IDCode", &v);
    EXPECT_EQ(hasId, c.id != nullptr);
    if (hasId && c.id) {
      EXPECT_EQ(v, c.id);
    }
    const bool hasVersion = doc.GetString(u"環境", u"Version", &v);
    EXPECT_EQ(hasVersion, c.version != nullptr);
    if (hasVersion && c.version) {
      EXPECT_EQ(v, c.version);
    }
    // Revision is absent from all the starting files, so its presence also shows that the writer
    // went ahead.
    EXPECT_EQ(doc.GetString(u"環境", u"Revision", &v), c.written);
  }
}

TEST_F(EnvSettingsTest, ClickPaletteTabsAndFont) {
  Load(std::u16string(kIdentity) +
       u"[クリックパレット]\r\nタブ数=3\r\n選択タブ=2\r\n表示フォント名=ＭＳ ゴシック\r\n"
       u"タブ１並び=縦並び,右から\r\nタブ１タイトル=記号と括弧類の長い名前\r\nタブ１文字=「」『』\r\n"
       u"タブ２ブロック表示=しない\r\n");
  // Reads the click palette part again from the file that Load has just written, with no font
  // check set, so the face name is taken as it is.
  ovra::imm::ReadClickPaletteSettings(block_.get(), options_);
  EXPECT_EQ(block_->clickPalette.tabCount, 3);
  EXPECT_EQ(block_->clickPalette.selTab, 2);
  // One value carries two settings: 縦並び clears horizontal and 右から clears leftToRight.
  EXPECT_EQ(block_->clickTabs[0].horizontal, 0);
  EXPECT_EQ(block_->clickTabs[0].leftToRight, 0);
  // The 10-byte title keeps whole characters: four of them and the terminator.
  EXPECT_EQ(ovra::imm::BlockText(block_->clickTabs[0].title, 10), u"記号と括");
  EXPECT_EQ(ovra::imm::BlockText(block_->clickTabs[0].chars, 180), u"「」『』");
  EXPECT_EQ(block_->clickTabs[0].blockDisplay, 1);
  EXPECT_EQ(block_->clickTabs[1].blockDisplay, 0);
  // The third tab has no keys at all but lies within タブ数, and so gets the defaults.
  EXPECT_EQ(block_->clickTabs[2].horizontal, 1);
  EXPECT_EQ(ovra::imm::BlockText(block_->clickFont, 32), u"ＭＳ ゴシック");

  // A face the font check does not know is dropped.
  options_.fontExists = [](const std::u16string&) { return false; };
  ovra::imm::ReadClickPaletteSettings(block_.get(), options_);
  // The file still names the face, so the name stored by the first read must be cleared and not
  // merely left unset.
  EXPECT_EQ(block_->clickFont[0], 0);
}

}  // namespace
