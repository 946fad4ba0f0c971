/*
 * Exercises the list model behind the style page, the helper functions around it and the style
 * files that ship with the program. The model tests go through LoadList, which writes a settings
 * file and loads model_ from it; they then edit the list and compare the joined names and the
 * current index. The helpers for the delete question, the shipped paths and the proposed name are
 * called directly with tables of cases. The last test reads real style files and is built only
 * when OVRA_STYLES_DIR is defined.
 */
#include "tools/settings/style_page_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/color_model.h"
#include "tools/settings/key_model.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {
namespace {

class FakeFs : public ut::UtFileSystem {
 public:
  bool DirectoryExists(const std::string& path) override { return path == "C:\\S"; }
  int TryOpenForReading(const std::string&) override { return 1; }
  bool DriveKnown(const std::string&) override { return true; }
};

std::u16string W(const std::string& s) { return platform::cp932::ToUtf16(s); }

class StylePageModelTest : public ::testing::Test {
 protected:
  // A settings file listing the names (each in C:\S), with `current` named current.
  void LoadList(std::initializer_list<const char*> names, const char* current) {
    // Numbers start again at 1 on each call and no higher ones are deleted. A test that loads
    // repeatedly must therefore use lists of the same length, or entries of the longer list would
    // still be read.
    int n = 1;
    for (const char* name : names) {
      const std::string value = std::string(name) + ",C:\\S\\" + name + ".STY";
      ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"スタイル", StyleKeyName(n++).c_str(),
                                                            W(value).c_str(), file_)));
    }
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"スタイル", u"現在のスタイル", W(current).c_str(), file_)));
    // Every path passes as a style file, so the current index lands on the named entry itself and
    // does not move on to a later one.
    model_.Load(file_, fs_, [](const std::string&) { return true; });
  }
  std::string Names() const {
    std::string s;
    for (int i = 0; i < model_.count(); ++i) s += (i ? "," : "") + model_.entry(i).name;
    return s;
  }
  platform_test::TempDir dir_;
  std::u16string file_ = dir_.File("OVRA13W.INI");
  FakeFs fs_;
  StylePageModel model_;
};

TEST_F(StylePageModelTest, DeletingKeepsTheCurrentStyleAndRefusesIt) {
  struct Case {
    int index;
    int message;
    const char* names;
    int current;
  } const cases[] = {
      {1, kStrCannotDeleteCurrentStyle, "A,B,C", 1},  // the current style stays
      {0, 0, "B,C", 0},                               // before the current one: it moves up
      {2, 0, "A,B", 1},                               // after it: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    LoadList({"A", "B", "C"}, "B");
    ASSERT_EQ(model_.current(), 1);
    // nCheckDelete only answers, with 0 or the number of a message; removing the entry is a
    // separate call, made here only on 0.
    EXPECT_EQ(model_.nCheckDelete(c.index), c.message);
    if (c.message == 0) model_.Delete(c.index);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(model_.current(), c.current);
    EXPECT_EQ(model_.bListChanged(), c.message == 0);
  }
}

TEST_F(StylePageModelTest, RenameRefusesAnotherStylesNameInAnyCase) {
  LoadList({"Abc", "Def"}, "Abc");
  struct Case {
    int index;
    const char16_t* name;
    int message;
  } const cases[] = {
      {0, u"", kStrEnterStyleName},
      {0, u"DEF", kStrStyleNameExists},   // another style's name in other case
      {0, u"def", kStrStyleNameExists},
      {0, u"ABC", 0},                     // its own name in other case
      {0, u"Ｄef", 0},                     // a full-width letter is another character
      {1, u"abc", kStrStyleNameExists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::cp932::FromUtf16(c.name));
    // The list is loaded once for all rows, which works because the check leaves the names as they
    // are.
    EXPECT_EQ(model_.nCheckRename(c.index, c.name), c.message);
  }
  // The new spelling replaces the old one even though only the case differs.
  model_.Rename(0, u"ABC");
  EXPECT_EQ(Names(), "ABC,Def");
  EXPECT_TRUE(model_.bListChanged());
}

TEST_F(StylePageModelTest, NamesCompareWholeDoubleByteCharacters) {
  // "ア" is 0x83 0x41: its trail byte is an 'A' that must not match "a".
  EXPECT_FALSE(SameNameIgnoringCase("\x83\x41", "\x83\x61"));
  // Folding applies to the single-byte letters on both sides of the pair: x matches X, y matches
  // Y, and the pair matches only itself.
  EXPECT_TRUE(SameNameIgnoringCase("x\x83\x41y", "X\x83\x41Y"));
  EXPECT_FALSE(SameNameIgnoringCase("ab", "abc"));
}

TEST_F(StylePageModelTest, InsertAtTopMovesTheCurrentStyleAndStopsAtThirty) {
  struct Case {
    const char* current;
    // An insert at the top shifts the current index by one, but -1 has to stay -1: adding one
    // would give 0 and make the new style current.
    int before, after;
  } const cases[] = {{"B", 1, 2}, {"A", 0, 1}, {"", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    LoadList({"A", "B"}, c.current);
    ASSERT_EQ(model_.current(), c.before);
    EXPECT_TRUE(model_.InsertAtTop(u"N", u"C:\\S\\N.STY"));
    EXPECT_EQ(Names(), "N,A,B");
    EXPECT_EQ(model_.current(), c.after);
  }
  while (model_.count() < kMaxStyles) ASSERT_TRUE(model_.InsertAtTop(u"X", u"C:\\S\\X.STY"));
  // The list was filled up with one repeated name, so a duplicate does not stop InsertAtTop; the
  // full list does, and the count stays as it was.
  EXPECT_FALSE(model_.InsertAtTop(u"Y", u"C:\\S\\Y.STY"));
  EXPECT_EQ(model_.count(), kMaxStyles);
}

TEST_F(StylePageModelTest, NameListedComparesBytes) {
  LoadList({"Abc"}, "");
  EXPECT_TRUE(model_.bNameListed(u"Abc"));
  // Case counts here, unlike in the rename check, which treats "Abc" and "ABC" as the same name.
  EXPECT_FALSE(model_.bNameListed(u"ABC"));
  EXPECT_FALSE(model_.bNameListed(u"Ab"));
}

TEST_F(StylePageModelTest, WriteListsTheInsertedStyleFirst) {
  LoadList({}, "");
  // No entries were written, so the model has nothing but the factory settings to offer.
  EXPECT_TRUE(model_.factoryOnly());
  ASSERT_TRUE(model_.InsertAtTop(u"ﾕｰｻﾞｰ", u"C:\\S\\USER.STY"));
  // Needed because inserting into a list without a current style leaves the index at -1; the name
  // saved as current below comes from this call.
  model_.SetCurrent(0);
  ASSERT_TRUE(model_.bWrite(file_, fs_));
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"スタイル１", u"", file_), u"ﾕｰｻﾞｰ,C:\\S\\USER.STY");
  EXPECT_EQ(platform::GetProfileString(u"スタイル", u"現在のスタイル", u"", file_), u"ﾕｰｻﾞｰ");
}

TEST(StylePageQuestionTest, LongNamesBreakTheDeleteQuestion) {
  // "ｽﾀｲﾙ”" (6 bytes) + name + "”を削除します。" (16 bytes): over 44 bytes breaks after "”を".
  const std::u16string name22(22, u'a');
  const std::u16string name23(23, u'a');
  EXPECT_EQ(DeleteQuestion(name22), u"ｽﾀｲﾙ”" + name22 + u"”を削除します。\nよろしいですか？");
  EXPECT_EQ(DeleteQuestion(name23), u"ｽﾀｲﾙ”" + name23 + u"”を\n削除します。\nよろしいですか？");
  // A double-byte name counts its bytes: eleven kanji are 22 bytes.
  EXPECT_EQ(DeleteQuestion(u"漢字漢字漢字漢字漢字漢"), u"ｽﾀｲﾙ”漢字漢字漢字漢字漢字漢”を削除します。\nよろしいですか？");
}

TEST(StylePageShippedTest, ShippedStylesAreKnownInTheInstallFolderOnly) {
  // Folder and file name must both match: the fourth row has a shipped name in another folder, the
  // fifth the right folder with another name.
  struct Case {
    const char16_t* path;
    const char16_t* folder;
    bool shipped;
  } const cases[] = {
      {u"C:\\OVRA\\OVRA13.STY", u"C:\\OVRA\\", true},
      {u"c:\\ovra\\ovrmroma.sty", u"C:\\OVRA", true},  // case ignored, backslash added
      {u"C:\\OVRA\\OVRMROMA.STY", u"C:\\OVRA\\", true},
      {u"C:\\OTHER\\OVRA13.STY", u"C:\\OVRA\\", false},
      {u"C:\\OVRA\\USER.STY", u"C:\\OVRA\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::cp932::FromUtf16(c.path));
    EXPECT_EQ(bIsShippedStylePath(c.path, c.folder), c.shipped);
  }
}

TEST(StylePageProposalTest, ProposesTheUsersNameOnlyPerUser) {
  struct Case {
    bool perUser;
    const char16_t* user;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* file;
  } const cases[] = {
      {false, u"taro", u"C:\\OVRA\\", u"ﾕｰｻﾞｰ", u"C:\\OVRA\\USER.STY"},
      {true, u"taro", u"C:\\OVRA\\", u"taro", u"C:\\OVRA\\taro.STY"},
      {true, u"", u"C:\\OVRA\\", u"ﾕｰｻﾞｰ", u"C:\\OVRA\\USER.STY"},
      {false, u"", u"", u"ﾕｰｻﾞｰ", u"C:\\WINDOWS\\USER.STY"},  // no install folder recorded
  };
  for (const Case& c : cases) {
    // The user's name is taken only when perUser is set and the name is not empty; otherwise the
    // fixed name goes with USER.STY. An empty install folder falls back to the last argument,
    // which comes without a backslash and gets one.
    const StyleProposal p = ProposeNewStyle(c.perUser, c.user, c.folder, u"C:\\WINDOWS");
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.file, c.file);
  }
}

#ifdef OVRA_STYLES_DIR
// The shipped style files hold the factory tables, changed only as data/styles/styles.tsv says.
TEST(ShippedStylesTest, EachFileHoldsTheFactoryTablesWithItsListedChanges) {
  const std::string factoryRomaji = FormatRomajiValue(DefaultRomajiTable());
  const std::string colour = DisplayColorModel::FactoryDispColorText();
  auto value = [](const std::u16string& path, const char16_t* key) {
    return platform::cp932::FromUtf16(platform::GetProfileString(kStyleTableSection, key, u"<none>", path));
  };
  int romajiChanged = 0, mono = 0;
  // File names are appended, so a second file setting the same flag would lengthen the string and
  // fail the comparison at the end.
  std::u16string kana98, mKeyboard;  // the files that set each flag
  for (const char16_t* name : kShippedStyleFiles) {
    const std::u16string path = platform::cp932::ToUtf16(OVRA_STYLES_DIR) + u"/" + name;
    SCOPED_TRACE(platform::cp932::FromUtf16(name));
    ASSERT_TRUE(bIsStyleFile(path));
    // The key tables: ShippedStylesTest in shipped_styles_test.cpp.
    // Every romaji table reads back whole, holding at least the factory entries.
    auto image = std::make_unique<ROMAJITBL>();
    ASSERT_TRUE(bReadRomajiTable(image.get(), path));
    // Extra entries are allowed, fewer are not; the exact text is compared separately below.
    EXPECT_GE(image->count, DefaultRomajiTable().count);
    romajiChanged += value(path, u"ローマ字") != factoryRomaji;
    mono += value(path, u"表示色") != colour;
    // The expected value is spelled as CP932 bytes because value returns bytes, not UTF-16.
    if (value(path, u"９８標準カナキーへの機能割付") == "\x82\xb7\x82\xe9") kana98 += name;
    if (value(path, u"Ｍ式キーボード対応") == "\x82\xb7\x82\xe9") mKeyboard += name;
  }
  // OVRA13.STY is the factory settings themselves.
  const std::u16string first = platform::cp932::ToUtf16(OVRA_STYLES_DIR) + u"/OVRA13.STY";
  EXPECT_EQ(value(first, u"ローマ字"), factoryRomaji);
  EXPECT_EQ(value(first, u"表示色"), colour);
  // Totals over all of kShippedStyleFiles: six differ from the factory in the romaji table and one
  // in the display colours. A change to a shipped style can shift these numbers.
  EXPECT_EQ(romajiChanged, 6);
  EXPECT_EQ(mono, 1);
  EXPECT_EQ(kana98, u"OVRBNG98.STY");
  EXPECT_EQ(mKeyboard, u"OVRMROMA.STY");
}
#endif

}  // namespace
}  // namespace ovra::settings
