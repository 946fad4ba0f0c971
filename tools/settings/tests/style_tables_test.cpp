#include "tools/settings/style_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {
namespace {

bool Same(const KEYASSIGNIMAGE& a, const KEYASSIGNIMAGE& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::unique_ptr<KEYASSIGNIMAGE> Default() {
  auto t = std::make_unique<KEYASSIGNIMAGE>();
  GetDefaultKeyTable(t.get());
  return t;
}

// The default table with one more key on the first row of state 0.
std::unique_ptr<KEYASSIGNIMAGE> Edited() {
  auto t = Default();
  t->rows[0].keys[3] = 0x0121;
  return t;
}

// A style holding the edited key table and a romaji table without "ka".
StyleRef MakeStyle(const platform_test::TempDir& dir, const char* file, const char16_t* name) {
  StyleRef s{name, dir.File(file)};
  EXPECT_EQ(bWriteStyleIdentity(s.path), 1);
  EXPECT_EQ(bWriteKeyTable(*Edited(), s.path), 1);
  auto r = std::make_unique<ROMAJITBL>(DefaultRomajiTable());
  CRomajiTableEditor e;
  e.bAttach(r.get());
  EXPECT_EQ(e.bDelete("ka"), 1);
  EXPECT_EQ(bWriteRomajiTable(*r, s.path), 1);
  return s;
}

std::string Read(const std::u16string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, &bytes);
  return bytes;
}

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

TEST(StyleTablesTest, KeyCopiesFollowTheStylePageAndTheEditor) {
  platform_test::TempDir dir;
  const StyleRef style = MakeStyle(dir, "A.STY", u"あ");

  InitKeyTables(true, style);  // factory settings: the style is not read
  EXPECT_TRUE(Same(WorkingKeys(), *Default()));
  EXPECT_TRUE(Same(SnapshotKeys(), *Default()));

  InitKeyTables(false, style);
  for (KEYASSIGNIMAGE* copy : {&WorkingKeys(), &CommittedKeys(), &SnapshotKeys()}) {
    EXPECT_TRUE(Same(*copy, *Edited()));
  }
  EXPECT_EQ(CurrentKeyStyle().name, u"あ");
  EXPECT_EQ(bKeysChanged(), 0);

  // An edit and a Cancel: nothing changed.
  WorkingKeys().rows[1].keys[0] = 0x0122;
  EXPECT_EQ(bKeysChanged(), 1);
  RevertKeys();
  EXPECT_EQ(bKeysChanged(), 0);
  // An edit and an OK: the committed copy follows, the snapshot does not.
  WorkingKeys().pairs[7].end = WorkingKeys().pairs[7].end;  // a pair word counts too
  WorkingKeys().rows[799].func = 7;
  CommitKeys();
  EXPECT_TRUE(Same(CommittedKeys(), WorkingKeys()));
  EXPECT_EQ(bKeysChanged(), 1);

  // A style without a readable key table leaves the default in place.
  const StyleRef empty{u"空", dir.File("E.STY")};
  ASSERT_EQ(bWriteStyleIdentity(empty.path), 1);
  InitKeyTables(false, empty);
  EXPECT_TRUE(Same(WorkingKeys(), *Default()));
  EXPECT_TRUE(Same(SnapshotKeys(), *Default()));
}

TEST(StyleTablesTest, ReadStyleKeysChecksTheFileFirst) {
  platform_test::TempDir dir;
  const StyleRef style = MakeStyle(dir, "A.STY", u"あ");
  auto copy = Default();
  EXPECT_EQ(bReadStyleKeys(copy.get(), false, {u"無", dir.File("NONE.STY")}), 0);
  EXPECT_EQ(CurrentKeyStyle().name, u"無");  // remembered even so
  EXPECT_EQ(bReadStyleKeys(copy.get(), true, style), 1);
  EXPECT_TRUE(Same(*copy, *Default()));  // only checked
  EXPECT_EQ(bReadStyleKeys(copy.get(), false, style), 1);
  EXPECT_TRUE(Same(*copy, *Edited()));
}

TEST(StyleTablesTest, WriteKeysToStyle) {
  platform_test::TempDir dir;
  const StyleRef style = MakeStyle(dir, "A.STY", u"あ");
  const StyleRef fresh{u"新", dir.File("N.STY")};
  ASSERT_EQ(bWriteStyleIdentity(fresh.path), 1);

  InitKeyTables(true, style);
  WorkingKeys() = *Edited();
  // Factory settings: the working copy also becomes the committed one before it is written.
  ASSERT_EQ(bWriteKeysToStyle(fresh.path, true), 1);
  EXPECT_TRUE(Same(CommittedKeys(), *Edited()));
  auto back = Default();
  ASSERT_EQ(bReadKeyTable(back.get(), fresh.path), 1);
  EXPECT_TRUE(Same(*back, *Edited()));

  InitKeyTables(true, style);
  WorkingKeys() = *Edited();
  ASSERT_EQ(bWriteKeysToStyle(fresh.path, false), 1);
  EXPECT_TRUE(Same(CommittedKeys(), *Default()));

  ASSERT_EQ(bWriteDefaultKeys(fresh), 1);
  ASSERT_EQ(bReadKeyTable(back.get(), fresh.path), 1);
  EXPECT_TRUE(Same(*back, *Default()));
  // Not a style file: nothing written.
  EXPECT_EQ(bWriteDefaultKeys({u"x", dir.File("X.INI")}), 0);
  EXPECT_FALSE(platform::FileExists(dir.File("X.INI")));
}

TEST(StyleTablesTest, RomajiCopies) {
  platform_test::TempDir dir;
  const StyleRef style = MakeStyle(dir, "A.STY", u"あ");
  InitRomajiTables(false, style);
  EXPECT_EQ(WorkingRomaji().count, DefaultRomajiTable().count - 1);
  EXPECT_EQ(bRomajiTableChanged(0), 0);
  EXPECT_EQ(bRomajiTableChanged(1), 0);

  CRomajiTableEditor e;
  ASSERT_EQ(e.bAttach(&WorkingRomaji()), 1);
  ASSERT_EQ(e.bAdd("ka", "\xB6", 0), 1);
  EXPECT_EQ(bRomajiTableChanged(0), 1);
  EXPECT_EQ(bRomajiTableChanged(1), 0);
  CommitRomajiTable();
  EXPECT_EQ(bRomajiTableChanged(0), 0);
  EXPECT_EQ(bRomajiTableChanged(1), 1);

  // A result changed in place (same lengths) is a change too.
  ASSERT_EQ(e.bDelete("ka"), 1);
  ASSERT_EQ(e.bAdd("ka", "\xB9", 0), 1);
  EXPECT_EQ(bRomajiTableChanged(0), 1);
  CommitRomajiTable();

  // Reading a style into the working copy clears the special-rule flags.
  SetRomajiRuleFlag(1, 5);
  ASSERT_EQ(bReadRomajiTable(style.path), 1);
  EXPECT_EQ(nGetNasalRuleMask(), 0u);
  EXPECT_EQ(bRomajiTableChanged(0), 1);
  // A file that is no style leaves the copy and the flags as they were.
  SetRomajiRuleFlag(1, 5);
  const uint32_t count = WorkingRomaji().count;
  EXPECT_EQ(bReadRomajiTable(dir.File("NONE.STY")), 0);
  EXPECT_EQ(WorkingRomaji().count, count);
  EXPECT_EQ(nGetNasalRuleMask(), 0x20u);

  InitRomajiTables(true, style);
  EXPECT_EQ(WorkingRomaji().count, DefaultRomajiTable().count);
}

TEST(StyleTablesTest, RuleFlagsFromOlderStyles) {
  platform_test::TempDir dir;
  const std::u16string old = dir.File("OLD.STY");
  platform::WriteProfileString(u"カスタマイズ", u"ローマ字シフトキー拗音・撥音入力", u"1010", old);
  platform::WriteProfileString(u"カスタマイズ", u"ローマ字撥音入力規則追加", u"0000011", old);
  platform::WriteProfileString(u"カスタマイズ", u"ローマ字長音入力規則追加", u"01", old);

  ClearRomajiOptions();
  SetRomajiRuleFlag(2, 0);
  // Given a path, the flags are read afresh: the long-vowel flag set above is gone.
  EXPECT_EQ(nGetShiftRuleMask(&old), 0x5u);
  EXPECT_EQ(nGetNasalRuleMask(), 0x20u);  // only six places count
  EXPECT_EQ(nGetLongVowelRuleMask(), 0x2u);
  SaveRomajiOptions();
  ClearRomajiOptions();
  EXPECT_EQ(nGetShiftRuleMask(), 0u);
  RestoreRomajiOptions();
  EXPECT_EQ(nGetShiftRuleMask(), 0x5u);
  // Flags outside their group are ignored.
  SetRomajiRuleFlag(2, 3);
  SetRomajiRuleFlag(3, 0);
  EXPECT_EQ(nGetLongVowelRuleMask(), 0x2u);
}

TEST(StyleTablesTest, TextExport) {
  platform_test::TempDir dir;
  const StyleRef current = MakeStyle(dir, "A.STY", u"あ");
  InitKeyTables(false, current);
  InitRomajiTables(false, current);
  const std::string styleLines = Sjis(u"スタイル=あ\r\nスタイルファイル=" + current.path + u"\r\n");
  const std::string keyHead = Sjis(u"\r\nキー設定=\r\n[1]  文字未入力\r\n");
  const std::string romajiHead = Sjis(u"\r\nローマ字設定=\r\n");

  struct Case {
    bool romaji, keys, factory;
    std::string begins;
    bool hasKeys, hasRomaji;
  } const cases[] = {
      {false, true, false, styleLines + keyHead, true, false},
      {true, false, false, styleLines + romajiHead, false, true},
      {true, true, false, styleLines + romajiHead, true, true},
      {false, true, true, keyHead, true, false},
      {true, true, true, romajiHead, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    StyleExportRequest r;
    r.file = dir.File(("OUT" + std::to_string(n++) + ".TXT").c_str());
    r.romaji = c.romaji;
    r.keys = c.keys;
    r.factory = c.factory;
    r.style = current;
    ASSERT_EQ(nExportStyleText(r), 0);
    const std::string text = Read(r.file);
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << n;
    EXPECT_EQ(text.find(Sjis(u"キー設定=")) != std::string::npos, c.hasKeys) << n;
    EXPECT_EQ(text.find(Sjis(u"ローマ字設定=")) != std::string::npos, c.hasRomaji) << n;
    // One set of style lines at most; the key part follows the romaji part.
    EXPECT_EQ(text.find(Sjis(u"スタイル="), 1), std::string::npos) << n;
    if (c.keys && c.romaji) {
      EXPECT_LT(text.find(Sjis(u"ローマ字設定=")), text.find(Sjis(u"キー設定=")));
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

TEST(StyleTablesTest, ExportOfAnotherStyleLeavesTheCopiesAlone) {
  platform_test::TempDir dir;
  const StyleRef current{u"既定", dir.File("C.STY")};
  ASSERT_EQ(bWriteStyleIdentity(current.path), 1);
  InitKeyTables(false, current);
  InitRomajiTables(false, current);
  const StyleRef other = MakeStyle(dir, "B.STY", u"別");

  StyleExportRequest r;
  r.file = dir.File("OUT.TXT");
  r.romaji = r.keys = true;
  r.style = other;
  r.otherStyle = true;
  ASSERT_EQ(nExportStyleText(r), 0);
  const std::string text = Read(r.file);
  // The other style's tables were written: F1 on the first row, no "ka".
  EXPECT_NE(text.find(Sjis(u"スタイル=別")), std::string::npos);
  EXPECT_NE(text.find("[F1"), std::string::npos);
  EXPECT_EQ(text.find(Sjis(u"ｋａ")), std::string::npos);
  // The copies still hold the current style's tables, to be written back into it.
  EXPECT_TRUE(Same(WorkingKeys(), *Default()));
  EXPECT_EQ(bKeysChanged(), 0);
  EXPECT_EQ(WorkingRomaji().count, DefaultRomajiTable().count);
  EXPECT_EQ(bRomajiTableChanged(0) | bRomajiTableChanged(1), 0);
  EXPECT_EQ(CurrentKeyStyle().name, u"既定");

  // Failures: the other style cannot be read; the file cannot be made.
  r.style = {u"無", dir.File("NONE.STY")};
  EXPECT_EQ(nExportStyleText(r), 3044);
  r.style = other;
  r.file = dir.File("NO\\SUCH\\FOLDER\\OUT.TXT");
  EXPECT_EQ(nExportStyleText(r), 3046);
}

}  // namespace
}  // namespace ovra::settings
