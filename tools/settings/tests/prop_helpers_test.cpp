// The small helpers of the settings dialogs: hexadecimal pairs, comma fields, blank trimming,
// full-width numbers, path pieces, the gradation, text fitting and the style-list readers.
#include "tools/settings/prop_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/prop_globals.h"

namespace ovra::settings {
namespace {

TEST(PropHelpersTest, HexByteTakesDigitsAndUpperCaseLettersOnly) {
  struct Case {
    const char* pair;
    int value;
  };
  const Case cases[] = {
      {"00", 0},  {"09", 9},   {"0A", 10},  {"0F", 15}, {"10", 16}, {"9F", 159}, {"A0", 160},
      {"FF", 255}, {"af", -1}, {"0G", -1}, {"/0", -1}, {":0", -1}, {"@0", -1},  {"0@", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    EXPECT_EQ(nHexByte(c.pair[0], c.pair[1]), c.value);
  }
}

TEST(PropHelpersTest, NextCommaFieldSplitsAtCommas) {
  struct Case {
    const char* text;
    size_t pos;
    const char* field;
    size_t next;
  };
  const Case cases[] = {
      {"a,b", 0, "a", 2}, {"a,b", 2, "b", 3},   {"abc", 0, "abc", 3}, {",x", 0, "", 1},
      {"a,,b", 2, "", 3}, {"a,", 2, "", 2},     {"", 0, "", 0},       {"ab", 9, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.pos));
    std::string field = "junk";
    EXPECT_EQ(NextCommaField(c.text, c.pos, &field), c.next);
    EXPECT_EQ(field, c.field);
  }
}

TEST(PropHelpersTest, TrimTrailingBlanksStepsOverDoubleByteCharacters) {
  struct Case {
    std::string text, trimmed;
  };
  const Case cases[] = {
      {"ab  ", "ab"},
      {"ab\x81\x40 \x81\x40", "ab"},       // full-width blanks among half-width ones
      {" a ", " a"},
      {"   ", " "},                          // a half-width blank in the first place stays
      {"\x81\x40", ""},
      {"\x81\x81\x40", "\x81\x81\x40"},      // "＝" then "@": no full-width blank
      {"\x95\x5C ", "\x95\x5C"},             // "表"
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    TrimTrailingBlanks(&t);
    EXPECT_EQ(t, c.trimmed) << "for \"" << c.text << "\"";
  }
}

TEST(PropHelpersTest, FullWidthNumbers) {
  struct Case {
    int n;
    std::u16string text;
  };
  const Case cases[] = {{0, u"０"}, {7, u"７"}, {12, u"１２"}, {30, u"３０"}};
  for (const Case& c : cases) {
    std::string out;
    const int len = nToFullWidthNumber(&out, c.n);
    EXPECT_EQ(platform::cp932::ToUtf16(out), c.text) << c.n;
    EXPECT_EQ(len, static_cast<int>(c.text.size() * 2)) << c.n;
  }
}

TEST(PropHelpersTest, PathPieces) {
  const std::string hyo = "\x95\x5C";  // "表": its second byte is a backslash
  struct Abs {
    std::string path;
    bool absolute;
  };
  const Abs abs[] = {{"C:\\a", true}, {"C:\\", true}, {"\\\\srv\\x", true}, {"C:a", false},
                     {"\\a", false},  {"C:", false},  {"", false},           {"C:/a", false}};
  for (const Abs& c : abs) EXPECT_EQ(bIsAbsolutePath(c.path), c.absolute) << c.path;

  struct Name {
    std::string path;
    bool found;
    std::string name;
  };
  const Name names[] = {{"C:\\a\\b.ini", true, "b.ini"}, {"C:\\a\\", false, ""},
                        {"b.ini", false, ""},            {"C:\\" + hyo + "\\x", true, "x"},
                        {"C:\\a\\" + hyo, true, hyo}};
  for (const Name& c : names) {
    std::string name;
    EXPECT_EQ(bGetFileNamePart(c.path, &name), c.found) << c.path;
    if (c.found) EXPECT_EQ(name, c.name) << c.path;
  }

  struct Slash {
    std::string path, added, removed;
  };
  const Slash slashes[] = {
      {"C:\\a", "C:\\a\\", "C:\\a"},
      {"C:\\a\\", "C:\\a\\", "C:\\a"},
      {"", "", ""},
      {"C:\\" + hyo, "C:\\" + hyo + "\\", "C:\\" + hyo},
      {"C:\\a\\\\", "C:\\a\\\\", "C:\\a\\"},
  };
  for (const Slash& c : slashes) {
    std::string added = c.path, removed = c.path;
    AddBackslash(&added);
    RemoveBackslash(&removed);
    EXPECT_EQ(added, c.added) << c.path;
    EXPECT_EQ(removed, c.removed) << c.path;
  }
  // Relative paths are refused before the file system is asked.
  EXPECT_FALSE(bMakeFolder("relative\\folder"));
  EXPECT_FALSE(bIsFolder("relative"));
}

TEST(PropHelpersTest, GradationRunsFrom240TowardsTheFace) {
  struct Case {
    int c, row, rows, value;
  };
  const Case cases[] = {
      {0, 0, 10, 240},   {0, 5, 10, 120},   {0, 9, 10, 24},   {255, 0, 10, 240},
      {255, 9, 10, 253}, {100, 1, 3, 194},  {250, 2, 3, 246}, {240, 7, 10, 240},
      {0, 1, 7, 206},  // 240 - 34: the division rounds the distance down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nGradationComponent(c.c, c.row, c.rows), c.value)
        << c.c << " row " << c.row << "/" << c.rows;
  }
}

TEST(PropHelpersTest, FitTextCutsWholeCharactersBeforeAnEllipsis) {
  // Every character 10 wide (each half of a surrogate pair 5), a dot 2: "..." is 6 wide.
  auto measure = [](const std::u16string& s) {
    int w = 0;
    for (char16_t c : s) w += c == u'.' ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 5 : 10;
    return w;
  };
  struct Case {
    std::u16string text;
    int width;
    std::u16string fitted;
  };
  const Case cases[] = {
      {u"abcd", 41, u"abcd"},
      {u"abcd", 40, u"abc..."},   // as wide as the control: cut
      {u"abcd", 37, u"abc..."},
      {u"abcd", 36, u"ab..."},    // "abc..." is 36, not narrower
      {u"abcd", 17, u"a..."},
      {u"abcd", 16, u"..."},      // not one character fits
      {u"abcd", 3, u"..."},
      {u"", 0, u"..."},
      {u"漢字かな", 35, u"漢字..."},
      {u"\U0001F600bc", 25, u"\U0001F600..."},
      {u"\U0001F600bc", 14, u"..."},  // half a surrogate pair is no character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitTextToWidth(c.text, c.width, measure), c.fitted) << c.width;
  }
}

class StyleEntryTest : public ::testing::Test {
 protected:
  void Write(const std::u16string& key, const std::u16string& value) {
    platform::ProfileDocument doc;
    doc.Load(file_);
    ASSERT_TRUE(doc.SetString(u"スタイル", key, value));
    ASSERT_TRUE(platform::Ok(doc.Save(file_)));
  }
  platform_test::TempDir dir_;
  std::u16string file_ = dir_.File("settings.ini");
};

TEST_F(StyleEntryTest, EntriesSplitAtTheCommaBeforeAUsablePath) {
  Write(u"スタイル１", u"標準,C:\\s1.sty");
  Write(u"スタイル２", u"a,b,C:\\s2.sty");                      // the first comma leads to no path
  Write(u"スタイル３", u"no comma");
  Write(u"スタイル４", u"1234567890123456789012345678901,C:\\s4.sty");  // a 31-byte name
  Write(u"スタイル５", u"123456789012345678901234567890,C:\\s5.sty");   // 30 bytes
  Write(u"スタイル６", u"x,relative.sty");
  struct Case {
    int n;
    int found;
    std::string name, path;
  };
  const Case cases[] = {
      {1, 1, "\x95\x57\x8F\x80", "C:\\s1.sty"},
      {2, 1, "a,b", "C:\\s2.sty"},
      {3, 0, "", ""},
      {4, 0, "", ""},
      {5, 1, "123456789012345678901234567890", "C:\\s5.sty"},
      {6, 0, "", ""},
      {7, 0, "", ""},
      {0, 0, "", ""},
      {31, 0, "", ""},
  };
  PropGlobals().currentFile = file_;
  for (const Case& c : cases) {
    std::string name, path;
    EXPECT_EQ(nGetStyleEntry(c.n, &name, &path), c.found) << c.n;
    EXPECT_EQ(name, c.name) << c.n;
    EXPECT_EQ(path, c.path) << c.n;
  }
}

TEST_F(StyleEntryTest, CurrentStyleIsTheFirstEntryOfItsName) {
  Write(u"スタイル１", u"A,C:\\a.sty");
  Write(u"スタイル２", u"B,C:\\b.sty");
  Write(u"スタイル３", u"B,C:\\b2.sty");
  struct Case {
    std::u16string current;
    int index;
    std::string path;
  };
  const Case cases[] = {{u"B", 2, "C:\\b.sty"}, {u"A", 1, "C:\\a.sty"}, {u"C", 0, ""}, {u"b", 0, ""}};
  for (const Case& c : cases) {
    platform::ProfileDocument doc;
    doc.Load(file_);
    ASSERT_TRUE(doc.SetString(u"スタイル", u"現在のスタイル", c.current));
    ASSERT_TRUE(platform::Ok(doc.Save(file_)));
    std::string name, path;
    EXPECT_EQ(nGetCurrentStyleIndex(file_, &name, &path), c.index);
    EXPECT_EQ(path, c.path);
    // The style file is not there: no current style path.
    EXPECT_FALSE(bGetCurrentStylePath(file_, &name, &path));
  }
}

}  // namespace
}  // namespace ovra::settings
