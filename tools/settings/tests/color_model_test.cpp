/*
 * Tests the display colour model and the session that edits one item in the colour dialog. Most
 * tests parse a colour text into the dialog copy, commit it to the current copy and compare the
 * rebuilt text or single colours with expected values. Others compare the copies through
 * bDialogDiffers (dialog against current) and bColorsModified (current against loaded), so the
 * order of parse, commit and snapshot matters. The rest cover user colours, style files on disk,
 * damaged input, and the sharing and restoring of colour slots.
 */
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
  // Gives each index used here its own value, so a test can tell which system colour was asked
  // for: index 15 gives 0x0F0042, index 5 gives 0x050042.
  uint32_t Get(int index) override { return 0x010000u * static_cast<uint32_t>(index) + 0x42; }
};

// Spells the factory text out by hand, so that FactoryDispColorText is checked against an
// independent copy. Each of the 40 entries has 14 characters: a flags digit, six hex digits of
// background, an underline digit, six hex digits of character colour. Entry 32, "200000F0FFFFFF",
// has flag 2 for a system background, number 0x0F = 15, and a white character colour.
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
  // 40 entries of 14 characters.
  EXPECT_EQ(m.BuildDispColorText().size(), 560u);
  EXPECT_EQ(m.BuildDispColorText(), FactoryText());
  FakeSystemColors sys;
  // Item 10 is stored in entry 32, so item numbers and entry numbers are not the same.
  EXPECT_EQ(m.ItemColor(10, true, sys), sys.Get(15));
  EXPECT_EQ(m.ItemColor(10, false, sys), 0xFFFFFFu);
  EXPECT_EQ(m.ItemColor(0, false, sys), 0x0000FFu);
  EXPECT_EQ(m.ItemColor(1, true, sys), 0x00FFFFu);
  // Sixteen user colours of six digits each, all white in a new model.
  EXPECT_EQ(m.BuildUserColorText(), std::string(96, 'F'));
}

// Each case replaces one factory entry and checks how it is written back. In the flags digit 1
// marks a system character colour, 2 a system background and 3 both; in "30000051000008" the
// numbers are 5 for the background and 8 for the character. The digits F and 9 come back as 0, as
// does an underline digit of 9, and hex letters come back in upper case.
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
  // Nothing was committed, so ItemColor answers from the dialog copy. The second entry stops after
  // 6 of its 14 characters and is ignored as a whole rather than read in part.
  EXPECT_EQ(m.ItemColor(0, true, sys), 0x123456u);
  EXPECT_EQ(m.ItemColor(1, true, sys), 0x00FFFFu);  // the factory colours stay
  EXPECT_EQ(m.ItemColor(1, false, sys), 0x000000u);
}

// Sends 400 different colours through the slot table. Committing and taking the snapshot in each
// round moves every copy off the previous colours, so their slots can be used again.
TEST(ColorModelTest, ManyDistinctColoursNeverTurnBlack) {
  DisplayColorModel m;
  FakeSystemColors sys;
  for (int n = 0; n < 200; ++n) {
    const uint32_t fg = 0x100000u + static_cast<uint32_t>(n) * 0x0101u;
    const uint32_t bg = 0x200000u + static_cast<uint32_t>(n) * 0x0103u;
    char entry[16];
    // For n = 1 this gives "02001030100101", background 0x200103 and character colour 0x100101.
    // The 14 characters and the terminator fit into the 16 bytes.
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
  // These 150 colours are not assigned to any item, so they may displace one another but not the
  // slot item 0 still shows.
  for (int n = 0; n < 150; ++n) m.FindOrAddColorSlot(0x300000u + static_cast<uint32_t>(n));
  EXPECT_EQ(m.SlotColor(slot), 0x100000u + 199u * 0x0101u);
  // A result of 0 means that no slot could be had.
  EXPECT_NE(m.FindOrAddColorSlot(0x123457), 0);
}

TEST(ColorModelTest, UserColours) {
  DisplayColorModel m;
  std::string text;
  // Fourteen of the sixteen colours: the last is 0x0E1C2A, and the two places the text does not
  // reach must stay white.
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
  // One digit short of a colour, so nothing is taken from it.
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
  // The factory background of item 10 is a system colour; the mono standard gives it a fixed grey
  // instead, as the loop below confirms for every item.
  EXPECT_EQ(m.ItemColor(10, true, sys), 0xC0C0C0u);
  for (int i = 0; i < kColorItems; ++i) {
    EXPECT_EQ(m.dialogItem(i).charSystem, 0);
    EXPECT_EQ(m.dialogItem(i).backSystem, 0);
  }
  EXPECT_EQ(m.ItemColor(0, false, sys), 0xFFFFFFu);
  EXPECT_EQ(m.ItemColor(0, true, sys), 0x000000u);
  // The standard has gone into the dialog copy only, so nothing counts as modified before the
  // commit.
  EXPECT_FALSE(m.bColorsModified());
  m.CommitDialogColors();
  EXPECT_TRUE(m.bColorsModified());
  m.ApplyColorStandard();
  m.CommitDialogColors();
  // The colour standard, once committed, equals what a new model starts with.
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
  // The file does not exist yet, and writing colours does not create it: the identity has to be
  // written first.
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
  // A single entry of 14 characters, so the items after the first must come from the factory
  // colours. Item 10 shows this, since the mono standard loaded before had given it a fixed
  // background.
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

// Flips random bits in the factory text and sometimes cuts it short, even to nothing. The seed is
// fixed, so a failing round can be repeated. One model serves all rounds, which also carries the
// slots used by earlier damage into later ones.
TEST(ColorModelTest, DamagedTextsNeverBreakTheReader) {
  std::mt19937 rng(133);
  DisplayColorModel m;
  const std::string text = FactoryText();
  for (int i = 0; i < 2000; ++i) {
    std::string d = text;
    // The limit is drawn again on every pass; at least one and at most six bits are flipped.
    for (int f = 0; f < 1 + static_cast<int>(rng() % 6); ++f) {
      d[rng() % d.size()] ^= static_cast<char>(1 << (rng() % 8));
    }
    if (rng() % 3 == 0) d.resize(rng() % d.size());
    m.ParseDispColorText(d, &m.dialogItem(0));
    m.CommitDialogColors();
    ASSERT_EQ(m.BuildDispColorText().size(), 560u);
  }
}

// --- One item in the colour dialog -------------------------------------------------------------

TEST(ColorPickSessionTest, PicksGoToTheAreaAndCancelPutsEverythingBack) {
  DisplayColorModel m;
  FakeSystemColors sys;
  // Committed before the session opens, so that the underline is part of the state Cancel must
  // bring back and bDialogDiffers must find equal.
  m.dialogItem(3).underline = 2;
  m.CommitDialogColors();
  // A copy, not a reference, because the picks change the item itself.
  const DISPCOLORITEM before = m.dialogItem(3);
  ColorPickSession pick(m, 3, sys);
  EXPECT_EQ(pick.Rgb(false), 0xFFFFFFu);
  EXPECT_EQ(pick.Rgb(true), 0x0000FFu);

  // A basic colour takes its basic slot; another colour an extra slot; a system colour its number.
  ASSERT_TRUE(pick.bApply(0x808080, -1));
  EXPECT_EQ(m.dialogItem(3).charColor, 44);
  EXPECT_EQ(m.ItemColor(3, false, sys), 0x808080u);
  pick.SetArea(true);
  ASSERT_TRUE(pick.bApply(0x123456, -1));
  EXPECT_GE(m.dialogItem(3).backColor, kFirstExtraSlot);
  EXPECT_EQ(m.ItemColor(3, true, sys), 0x123456u);
  EXPECT_EQ(pick.Rgb(true), 0x123456u);
  ASSERT_TRUE(pick.bApply(sys.Get(5), 5));
  EXPECT_EQ(m.dialogItem(3).backSystem, 1);
  // With backSystem set, backColor holds the system number itself and not a slot.
  EXPECT_EQ(m.dialogItem(3).backColor, 5);
  pick.SetUnderline(0);

  pick.Cancel();
  const DISPCOLORITEM& after = m.dialogItem(3);
  EXPECT_EQ(after.charColor, before.charColor);
  EXPECT_EQ(after.backColor, before.backColor);
  EXPECT_EQ(after.charSystem, before.charSystem);
  EXPECT_EQ(after.backSystem, before.backSystem);
  EXPECT_EQ(after.underline, 2);
  EXPECT_FALSE(m.bDialogDiffers());
}

// With no free slot a pick may only reuse the slot its colour had when that slot is the
// colour's alone; a slot another colour shows (a basic colour, a slot of another item or of the
// current copy) is never written, and Cancel gives back the RGB of a slot that was.
TEST(ColorPickSessionTest, WithNoFreeSlotASharedSlotIsNeverWritten) {
  struct Case {
    const char* what;
    uint32_t openRgb;       // the item's character colour when the dialog opens
    bool editedBefore;      // changed earlier in the editor: only the dialog copy refers to it
    bool otherItemShares;   // item 5's character colour shows the same slot
    bool applied;
  } cases[] = {
      {"basic colour", 0x0000FF, true, false, false},
      {"basic colour no item shows", 0x808040, true, false, false},
      {"extra slot the current copy shows", 0x123456, false, false, false},
      {"extra slot another item shows", 0x123456, true, true, false},
      {"extra slot of this colour alone", 0x123456, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayColorModel m;
    FakeSystemColors sys;
    // A colour that already has a slot, as a basic one does, gets that slot back; the others
    // receive an extra slot.
    const int slot = m.FindOrAddColorSlot(c.openRgb);
    if (!c.editedBefore) {
      // Commit and snapshot make the current copy show the slot too, which is what forbids its
      // reuse in this case.
      m.dialogItem(0).charColor = slot;
      m.CommitDialogColors();
      m.SnapshotColors(false);
    } else {
      m.dialogItem(0).charColor = slot;
    }
    if (c.otherItemShares) m.dialogItem(5).charColor = slot;
    ColorPickSession pick(m, 0, sys);
    // Makes the search report that no slot is free, so the fallback is reached without filling the
    // table.
    pick.findSlot = [](uint32_t) { return 0; };
    EXPECT_EQ(pick.bApply(0xABCDEF, -1), c.applied);
    // Refused or applied, the item keeps its slot number; only the RGB in the slot may change. In
    // the last case it goes from 0x123456 to 0xABCDEF, and Cancel brings 0x123456 back.
    EXPECT_EQ(m.dialogItem(0).charColor, slot);
    EXPECT_EQ(m.SlotColor(slot), c.applied ? 0xABCDEFu : c.openRgb);
    if (c.otherItemShares) {
      EXPECT_EQ(m.ItemColor(5, false, sys), c.openRgb);
    }
    pick.Cancel();
    EXPECT_EQ(m.SlotColor(slot), c.openRgb);
    EXPECT_EQ(m.dialogItem(0).charColor, slot);
  }
}

TEST(ColorPickSessionTest, SharedSlotsAreSeenInEveryCopyAndTheOtherArea) {
  DisplayColorModel m;
  const int slot = m.FindOrAddColorSlot(0x445566);
  m.dialogItem(2).backColor = slot;
  // The question is whether anything besides the named item and area shows the slot. Here item 2's
  // background is its sole user, so it is not shared.
  EXPECT_FALSE(m.bSlotShared(slot, 2, true));
  EXPECT_TRUE(m.bSlotShared(slot, 2, false));  // the item's other colour shows it
  EXPECT_TRUE(m.bSlotShared(slot, 1, true));
  m.dialogItem(2).backSystem = 1;  // a system number is no slot
  EXPECT_FALSE(m.bSlotShared(slot, 1, true));
  m.dialogItem(2).backSystem = 0;
  const int other = m.FindOrAddColorSlot(0x445567);
  m.dialogItem(4).charColor = other;
  EXPECT_FALSE(m.bSlotShared(other, 4, false));
  EXPECT_TRUE(m.bSlotShared(other, 4, true));
  // Item 4 moves to slot 1 before the commit, and item 2's background after it. From then on only
  // the current copy still refers to the first slot, and that alone makes it shared, even for item
  // 2's own background.
  m.dialogItem(4).charColor = 1;
  m.CommitDialogColors();
  m.dialogItem(2).backColor = 1;
  EXPECT_TRUE(m.bSlotShared(slot, 2, true));  // the current copy
}

TEST(ColorPickSessionTest, FactoryColoursOfTheAreas) {
  EXPECT_EQ(DisplayColorModel::FactoryRgb(0, false), 0x0000FFu);
  EXPECT_EQ(DisplayColorModel::FactoryRgb(0, true), 0xFFFFFFu);
  // FactoryRgb is given no system colours, so the system background of item 10 comes back as a
  // fixed grey.
  EXPECT_EQ(DisplayColorModel::FactoryRgb(10, true), 0xC0C0C0u);
  EXPECT_EQ(DisplayColorModel::FactoryRgb(10, false), 0xFFFFFFu);
}

TEST(ColorPickSessionTest, DialogUserColoursAreThePickersToo) {
  DisplayColorModel m;
  // One call sets the dialog copy and the picker copy. Committing then makes dialog and current
  // equal, while current now differs from what was loaded.
  m.SetDialogUserColor(3, 0x010203);
  EXPECT_EQ(m.dialogUserColor(3), 0x010203u);
  EXPECT_EQ(m.pickerUserColor(3), 0x010203u);
  EXPECT_TRUE(m.bDialogDiffers());
  m.CommitUserColors();
  EXPECT_FALSE(m.bDialogDiffers());
  EXPECT_TRUE(m.bColorsModified());
}

}  // namespace
}  // namespace ovra::settings
