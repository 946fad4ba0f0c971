#include "tools/settings/color_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {
namespace {

class FakeSystemColors : public SystemColors {
 public:
  uint32_t Get(int index) override { return 0x010000u * static_cast<uint32_t>(index) + 0x42; }
};

std::string FactoryText() {
  std::string entries[40];
  for (std::string& e : entries) e = "FFFFFFFFFFFFFF";
  entries[0] = "0FFFFFF00000FF";
  entries[1] = "000FFFF0000000";
  entries[2] = "0FFFFFF00000FF";
  entries[3] = "00000FF0FFFFFF";
  entries[5] = "00000FF0FFFFFF";
  entries[6] = "0FFFFFF0FF0000";
  entries[7] = "0FF00000FFFFFF";
  entries[8] = "0FF00000FFFFFF";
  entries[9] = "000FFFF0FF0000";
  entries[10] = "0FFFFFF0FF0000";
  entries[32] = "200000F0FFFFFF";
  std::string out;
  for (const std::string& e : entries) out += e;
  return out;
}

std::string Entry(int n, const std::string& text) { return text.substr(14 * n, 14); }

TEST(ColorModelTest, FactoryTextRebuildsTheSame) {
  EXPECT_EQ(DisplayColorModel::FactoryDispColorText(), FactoryText());
  DisplayColorModel m;
  m.ParseDispColorText(FactoryText(), &m.dialogItem(0));
  m.CommitDialogColors();
  EXPECT_EQ(m.BuildDispColorText().size(), 560u);
  EXPECT_EQ(m.BuildDispColorText(), FactoryText());
  FakeSystemColors sys;
  EXPECT_EQ(m.ItemColor(10, true, sys), sys.Get(15));
  EXPECT_EQ(m.ItemColor(10, false, sys), 0xFFFFFFu);
  EXPECT_EQ(m.ItemColor(0, false, sys), 0x0000FFu);
  EXPECT_EQ(m.ItemColor(1, true, sys), 0x00FFFFu);
  EXPECT_EQ(m.BuildUserColorText(), std::string(96, 'F'));
}

TEST(ColorModelTest, EntriesReadAndWrittenBack) {
  struct Case {
    const char* what;
    int entry;
    std::string in, out;
  } const cases[] = {
      {"empty entry of an item", 0, "FFFFFFFFFFFFFF", "0FFFFFF0FFFFFF"},
      {"system background", 32, "200000F0FFFFFF", "200000F0FFFFFF"},
      {"both system", 1, "30000051000008", "30000051000008"},
      {"system character colour", 2, "11234560000012", "11234560000012"},
      {"underline codes", 3, "01020303A0B0C0", "01020303A0B0C0"},
      {"other underline digit", 5, "0102030912345F", "0102030012345F"},
      {"lower-case digits", 6, "0abcdef0123abc", "0ABCDEF0123ABC"},
      {"flags digit 9", 7, "9123456012345F", "0123456012345F"},
  };
  for (const Case& c : cases) {
    DisplayColorModel m;
    std::string text = FactoryText();
    text.replace(14 * c.entry, 14, c.in);
    // Entries no item uses are written empty whatever they held.
    text.replace(14 * 4, 14, "01234560123456");
    text.replace(14 * 20, 14, "01234560123456");
    m.ParseDispColorText(text, &m.dialogItem(0));
    m.CommitDialogColors();
    const std::string out = m.BuildDispColorText();
    EXPECT_EQ(Entry(c.entry, out), c.out) << c.what;
    EXPECT_EQ(Entry(4, out), "FFFFFFFFFFFFFF") << c.what;
    EXPECT_EQ(Entry(20, out), "FFFFFFFFFFFFFF") << c.what;
  }
}

TEST(ColorModelTest, ShortTextLeavesTheLaterItems) {
  DisplayColorModel m;
  FakeSystemColors sys;
  m.ParseDispColorText("0123456012345F" "0ABCDE", &m.dialogItem(0));
  EXPECT_EQ(m.ItemColor(0, true, sys), 0x123456u);
  EXPECT_EQ(m.ItemColor(1, true, sys), 0x00FFFFu);  // the factory colours stay
  EXPECT_EQ(m.ItemColor(1, false, sys), 0x000000u);
}

TEST(ColorModelTest, ManyDistinctColoursNeverTurnBlack) {
  DisplayColorModel m;
  FakeSystemColors sys;
  for (int n = 0; n < 200; ++n) {
    const uint32_t fg = 0x100000u + static_cast<uint32_t>(n) * 0x0101u;
    const uint32_t bg = 0x200000u + static_cast<uint32_t>(n) * 0x0103u;
    char entry[16];
    std::snprintf(entry, sizeof entry, "0%06X0%06X", bg, fg);
    std::string text = FactoryText();
    text.replace(0, 14, entry);
    m.ParseDispColorText(text, &m.dialogItem(0));
    m.CommitDialogColors();
    m.SnapshotColors(false);
    ASSERT_EQ(m.ItemColor(0, false, sys), fg) << n;
    ASSERT_EQ(m.ItemColor(0, true, sys), bg) << n;
    ASSERT_EQ(Entry(0, m.BuildDispColorText()), entry) << n;
  }
  // A colour the copies still use keeps its slot.
  const int slot = m.currentItem(0).charColor;
  for (int n = 0; n < 150; ++n) m.FindOrAddColorSlot(0x300000u + static_cast<uint32_t>(n));
  EXPECT_EQ(m.SlotColor(slot), 0x100000u + 199u * 0x0101u);
  EXPECT_NE(m.FindOrAddColorSlot(0x123457), 0);
}

TEST(ColorModelTest, UserColours) {
  DisplayColorModel m;
  std::string text;
  for (int i = 0; i < 14; ++i) {
    char c[8];
    std::snprintf(c, sizeof c, "%06X", 0x010203 * (i + 1));
    text += c;
  }
  ASSERT_EQ(text.size(), 84u);
  m.ReadUserColorText(text);
  EXPECT_EQ(m.pickerUserColor(0), 0x010203u);
  EXPECT_EQ(m.pickerUserColor(13), 0x010203u * 14);
  EXPECT_EQ(m.pickerUserColor(14), 0xFFFFFFu);
  EXPECT_EQ(m.currentUserColor(13), 0x010203u * 14);
  EXPECT_FALSE(m.bColorsModified());  // read into the loaded copy too
  DisplayColorModel five;
  five.ReadUserColorText("12345");
  EXPECT_EQ(five.pickerUserColor(0), 0xFFFFFFu);
  EXPECT_FALSE(five.bColorsModified());
  // While the editor runs only the picker copy changes.
  DisplayColorModel editing;
  editing.SetEditorRunning(true);
  editing.ReadUserColorText("123456");
  EXPECT_EQ(editing.pickerUserColor(0), 0x123456u);
  EXPECT_EQ(editing.currentUserColor(0), 0xFFFFFFu);
}

TEST(ColorModelTest, StandardsAndModification) {
  DisplayColorModel m;
  FakeSystemColors sys;
  m.ApplyMonoStandard();
  EXPECT_EQ(m.ItemColor(10, true, sys), 0xC0C0C0u);
  for (int i = 0; i < kColorItems; ++i) {
    EXPECT_EQ(m.dialogItem(i).charSystem, 0);
    EXPECT_EQ(m.dialogItem(i).backSystem, 0);
  }
  EXPECT_EQ(m.ItemColor(0, false, sys), 0xFFFFFFu);
  EXPECT_EQ(m.ItemColor(0, true, sys), 0x000000u);
  EXPECT_FALSE(m.bColorsModified());
  m.CommitDialogColors();
  EXPECT_TRUE(m.bColorsModified());
  m.ApplyColorStandard();
  m.CommitDialogColors();
  EXPECT_FALSE(m.bColorsModified());
  // The same number as a slot and as a system colour are different colours.
  m.dialogItem(3).charSystem = 1;
  m.CommitDialogColors();
  EXPECT_TRUE(m.bColorsModified());
}

TEST(ColorModelTest, StyleFiles) {
  platform_test::TempDir dir;
  const std::u16string style = dir.File("C.STY");
  const std::u16string noUser = dir.File("N.STY");
  DisplayColorModel m;
  EXPECT_FALSE(m.bLoadStyleColors(style));
  EXPECT_FALSE(m.bWriteStyleColors(style));
  ASSERT_EQ(bWriteStyleIdentity(style), 1);
  EXPECT_FALSE(m.bLoadStyleColors(style));  // no values yet
  m.ApplyMonoStandard();
  m.CommitDialogColors();
  m.ReadUserColorText("ABCDEF");
  ASSERT_TRUE(m.bWriteStyleColors(style));
  DisplayColorModel back;
  ASSERT_TRUE(back.bLoadStyleColors(style));
  back.SnapshotColors(false);
  EXPECT_EQ(back.BuildDispColorText(), m.BuildDispColorText());
  EXPECT_EQ(back.currentUserColor(0), 0xABCDEFu);
  EXPECT_FALSE(back.bColorsModified());
  // A style with "表示色" and no "ユーザ定義色": the factory colours in the dialog copy, the user
  // colours unchanged.
  ASSERT_EQ(bWriteStyleIdentity(noUser), 1);
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(
      kStyleTableSection, u"表示色", u"01234560123456", noUser)));
  ASSERT_TRUE(back.bLoadColorsFromOtherStyle(noUser));
  FakeSystemColors sys;
  EXPECT_EQ(back.ItemColor(10, true, sys), sys.Get(15));
  EXPECT_EQ(back.pickerUserColor(0), 0xABCDEFu);
  EXPECT_FALSE(back.bLoadColorsFromOtherStyle(dir.File("MISSING.STY")));
  // Factory values.
  ASSERT_TRUE(DisplayColorModel::bWriteFactoryColors(noUser));
  platform::ProfileDocument doc;
  ASSERT_TRUE(platform::Ok(doc.Load(noUser)));
  std::u16string v;
  ASSERT_TRUE(doc.GetString(kStyleTableSection, u"表示色", &v));
  EXPECT_EQ(v.size(), 560u);
}

TEST(ColorModelTest, DamagedTextsNeverBreakTheReader) {
  std::mt19937 rng(133);
  DisplayColorModel m;
  const std::string text = FactoryText();
  for (int i = 0; i < 2000; ++i) {
    std::string d = text;
    for (int f = 0; f < 1 + static_cast<int>(rng() % 6); ++f) {
      d[rng() % d.size()] ^= static_cast<char>(1 << (rng() % 8));
    }
    if (rng() % 3 == 0) d.resize(rng() % d.size());
    m.ParseDispColorText(d, &m.dialogItem(0));
    m.CommitDialogColors();
    ASSERT_EQ(m.BuildDispColorText().size(), 560u);
  }
}

}  // namespace
}  // namespace ovra::settings
