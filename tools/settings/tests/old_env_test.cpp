/*
 * Checks how settings and style files of earlier generations are recognised and found. Files are
 * told apart by the identity in their own section, environments are looked up in numbered registry
 * lists per generation, and styles in numbered entries of the settings file. Each test builds its
 * files in a temporary folder. The list test also writes to the registry under the maker's key,
 * which it deletes at its end.
 */
#include "tools/settings/old_env.h"

#include <gtest/gtest.h>

#include <string>

#include "common/env_items.h"
#include "common/user_profile.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/tests/temp_dir.h"

namespace ovra::settings {
namespace {

using platform::RegRoot;

std::u16string FullWidth(int n) { return FullWidthNumber(n); }

// Writes the two values by which a file's generation is recognised. Other sections of the file are
// left for the test to fill.
void Identity(const std::u16string& path, const char16_t* id, const char16_t* version) {
  platform::WriteProfileString(u"環境", u"IDCode", id, path);
  platform::WriteProfileString(u"環境", u"Version", version, path);
}

// The ID and the version text count together: "OVRA13" with "5.0" or in lower case gives 0 for
// both kinds. A row may also be both kinds at once, as "OVRASTYLE13" with "5.00" gives 13 and 13,
// while plain "OVRASTYLE" is a style file and no settings file.
TEST(OldEnvTest, Generations) {
  platform_test::TempDir dir;
  struct Case {
    const char16_t* id;
    const char16_t* version;
    int env, style;
  } const cases[] = {
      {u"OVRA13", u"5.00", 13, 0},     {u"OVRA12", u"4.00", 12, 0},
      {u"OVRA11", u"3.00", 11, 0},     {u"OVRA10", u"2.00", 10, 0},
      {u"OVRA9", u"1.00", 9, 9},       {u"OVRASTYLE", u"5.00", 0, 13},
      {u"OVRASTYLE", u"1.00", 0, 0},   {u"OVRASTYLE", u"4.00", 0, 12},
      {u"ovra13", u"5.00", 0, 0},      {u"OVRA13", u"5.0", 0, 0},
      {u"OVRASTYLE13", u"5.00", 13, 13}, {u"OVRASTYLE12", u"4.00", 12, 12},
      {u"OVRASTYL", u"4.00", 12, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter moves on here, so a failure message shows one more than the number in the file
    // name: E0.INI is reported as 1.
    const std::u16string path = dir.File(("E" + std::to_string(n++) + ".INI").c_str());
    Identity(path, c.id, c.version);
    EXPECT_EQ(COldEnvInfo::nGetEnvVersion(path), c.env) << n;
    EXPECT_EQ(COldEnvInfo::nGetStyleVersion(path), c.style) << n;
  }
  EXPECT_EQ(COldEnvInfo::nGetEnvVersion(dir.File("NONE.INI")), 0);
}

// Entries are numbered 0 to 29, so the thirtieth is number 29. Both generations are tested at that
// last place, one with a full list and one with a single entry behind a gap.
TEST(OldEnvTest, ListsAreSearchedToTheThirtiethEntry) {
  const std::u16string key13 = MakerKey() + u"\\OVRA\\13.0\\Profile";
  const std::u16string key12 = MakerKey() + u"\\OVRA\\12.0\\Profile";
  platform::RegSetDword(RegRoot::kLocalMachine, key13, u"Number", 30);
  for (int n = 0; n < 30; ++n) {
    const std::u16string num(1, u'0' + n % 10);
    // The tags run on past the letter Z in character order, so entry 29 is tagged "^" and its file
    // is C:\E\^.INI.
    const std::u16string tag = std::u16string(1, u'A' + n);
    // The tens digit is put in from 10 on, without a leading zero: entry 7 is Name7 and entry 29
    // is Name29.
    platform::RegSetString(RegRoot::kLocalMachine, key13, u"Name" + std::u16string(n >= 10 ? std::u16string(1, u'0' + n / 10) : u"") + num, u"環境" + tag);
    platform::RegSetString(RegRoot::kLocalMachine, key13, u"File" + std::u16string(n >= 10 ? std::u16string(1, u'0' + n / 10) : u"") + num, u"C:\\E\\" + tag + u".INI");
  }
  // Entries 0 to 28 are absent and no Number is written for this generation, so the search must
  // neither stop at the first gap nor depend on a count.
  platform::RegSetString(RegRoot::kLocalMachine, key12, u"Name29", u"最後");
  platform::RegSetString(RegRoot::kLocalMachine, key12, u"File29", u"C:\\OLD\\LAST.INI");
  platform::RegSetDword(RegRoot::kLocalMachine, key12, u"Active", 29);
  platform::RegSetString(RegRoot::kLocalMachine, key12, u"file29", u"C:\\OLD\\LAST.INI");
  COldEnvInfo info;
  EXPECT_EQ(info.GetEnvFileByName(u"環境" + std::u16string(1, u'A' + 29), 13), u"C:\\E\\" + std::u16string(1, u'A' + 29) + u".INI");
  EXPECT_EQ(info.GetEnvFileByName(u"環境A", 13), u"C:\\E\\A.INI");
  EXPECT_EQ(info.GetEnvFileByName(u"最後", 12), u"C:\\OLD\\LAST.INI");
  // The generation selects the list: a name known to 12 is not found under 11.
  EXPECT_EQ(info.GetEnvFileByName(u"最後", 11), u"");
  EXPECT_EQ(info.GetEnvFileByName(u"none", 13), u"");
  EXPECT_EQ(info.nFindEnvName13(u"環境" + std::u16string(1, u'A' + 29)), 29);
  EXPECT_EQ(info.nFindEnvFile13(u"c:\\e\\b.ini"), 1);
  EXPECT_EQ(info.nFindEnvFile13(u"C:\\X.INI"), -1);
  std::u16string path, name;
  info.GetActiveEnv12(&path, &name);
  EXPECT_EQ(path, u"C:\\OLD\\LAST.INI");
  EXPECT_EQ(name, u"最後");
  // By file: the path is looked up ignoring case; the file must be a generation-12/13 file.
  platform_test::TempDir dir;
  const std::u16string env = dir.File("LAST.INI");
  Identity(env, u"OVRA12", u"4.00");
  // Entry 29 now points to a file that exists and carries a generation 12 identity, which the
  // lookup by file needs.
  platform::RegSetString(RegRoot::kLocalMachine, key12, u"File29", env);
  EXPECT_EQ(info.GetEnvNameByFile(env), u"最後");
  // The checks above are all EXPECT, so this cleanup runs even after one has failed, and later
  // tests do not meet these lists.
  platform::RegDeleteKey(RegRoot::kLocalMachine, MakerKey());
}

TEST(OldEnvTest, CurrentStyleAndInsertion) {
  platform_test::TempDir dir;
  const std::u16string env = dir.File("OVRA12W.INI");
  Identity(env, u"OVRA12", u"4.00");
  // The braced key holds the name of the current style. Its path comes from the numbered entry
  // with the same name, here the second.
  platform::WriteProfileString(u"スタイル", u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"二番", env);
  platform::WriteProfileString(u"スタイル", u"スタイル１", u"一番,C:\\S\\1.STY", env);
  platform::WriteProfileString(u"スタイル", u"スタイル２", u"二番,C:\\S\\2.STY", env);
  COldEnvInfo info;
  std::u16string path, name;
  info.GetCurrentStyle(env, &path, &name);
  EXPECT_EQ(name, u"二番");
  EXPECT_EQ(path, u"C:\\S\\2.STY");
  // Thirty entries: inserting drops the last.
  for (int n = 1; n <= 30; ++n) {
    platform::WriteProfileString(u"スタイル", (u"スタイル" + FullWidth(n)).c_str(),
                                 (u"S" + FullWidth(n) + u",C:\\S\\X.STY").c_str(), env);
  }
  // The new entry takes place 1 and the rest move down by one: S１ goes to 2, S２９ to 30, and S３０ is
  // dropped. The new style also becomes the current one.
  COldEnvInfo::InsertStyleFirst(env, u"新", u"C:\\S\\N.STY");
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"スタイル１", u"", env), u"新,C:\\S\\N.STY");
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"スタイル２", u"", env), u"S１,C:\\S\\X.STY");
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"スタイル３０", u"", env), u"S２９,C:\\S\\X.STY");
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"スタイル３１", u"<none>", env), u"<none>");
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"", env), u"新");
  // Generation 9: the number of the current entry, and a name holding a comma.
  const std::u16string env9 = dir.File("OVRA9W.INI");
  const std::u16string style9 = dir.File("A.SET");
  Identity(style9, u"OVRA9", u"1.00");
  Identity(env9, u"OVRA9", u"1.00");
  platform::WriteProfileString(u"スタイル", u"スタイルNo", u"3", env9);
  // The value has two commas and the name comes back as "a,b", so the split must not be made at
  // the first one.
  platform::WriteProfileString(u"スタイル", u"スタイル３", (u"a,b," + style9).c_str(), env9);
  info.GetCurrentStyle(env9, &path, &name);
  EXPECT_EQ(name, u"a,b");
  EXPECT_EQ(path, style9);
}

// The plain name is taken while it is free. After that a number is appended, and with the plain
// name and 1 in use the result ends in 2.
TEST(OldEnvTest, UniqueFileNames) {
  platform_test::TempDir dir;
  const std::u16string folder = dir.Path();
  EXPECT_EQ(COldEnvInfo::MakeUniqueFileName(folder, u"OVRA12W", u"INI"), folder + u"\\OVRA12W.INI");
  platform::WriteFileAtomic(folder + u"\\OVRA12W.INI", "x");
  platform::WriteFileAtomic(folder + u"\\OVRA12W1.INI", "x");
  EXPECT_EQ(COldEnvInfo::MakeUniqueFileName(folder, u"OVRA12W", u"INI"), folder + u"\\OVRA12W2.INI");
}

}  // namespace
}  // namespace ovra::settings
