/*
 * Checks how the numbered style entries of a settings file are split, read and written back. Put
 * stores raw values in a real profile file in a temporary folder, Read turns them into a
 * StyleList, WriteStyleList saves that list, and Get shows what a number holds afterwards. The
 * style paths need no files behind them: FakeFs decides which folders exist, and styles_ decides
 * which paths are style files.
 */
#include "tools/settings/style_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"

namespace ovra::settings {
namespace {

class FakeFs : public ut::UtFileSystem {
 public:
  std::set<std::string> folders = {"C:\\S"};
  bool DirectoryExists(const std::string& path) override { return folders.count(path) > 0; }
  // Same answer for every path, so DirectoryExists is the only call here that can tell two paths
  // apart.
  int TryOpenForReading(const std::string&) override { return 1; }
  bool DriveKnown(const std::string&) override { return true; }
};

std::u16string W(const std::string& s) { return platform::cp932::ToUtf16(s); }
std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

class StyleListTest : public ::testing::Test {
 protected:
  void Put(int n, const std::string& value) {
    // A failed ASSERT_TRUE returns from Put only; the calling test carries on.
    ASSERT_TRUE(platform::Ok(
        platform::WriteProfileString(u"スタイル", StyleKeyName(n).c_str(), W(value).c_str(), file_)));
  }
  std::string Get(int n) {
    return N(platform::GetProfileString(u"スタイル", StyleKeyName(n), u"<none>", file_));
  }
  StyleList Read() {
    return ReadStyleList(file_, [&](const std::string& p) { return styles_.count(p) > 0; }, fs_);
  }
  platform_test::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  std::u16string file_ = dir_.File("OVRA13W.INI");
  FakeFs fs_;
  std::set<std::string> styles_ = {"C:\\S\\A.STY", "C:\\S\\B.STY", "C:\\S\\C.STY"};
};

TEST_F(StyleListTest, KeyNamesUseFullWidthDigits) {
  EXPECT_EQ(StyleKeyName(1), u"スタイル１");
  EXPECT_EQ(StyleKeyName(10), u"スタイル１０");
  EXPECT_EQ(StyleKeyName(30), u"スタイル３０");
}

TEST_F(StyleListTest, SplitsAtTheCommaBeforeAUsablePath) {
  // The limits count bytes: a name of 30 passes and 31 fails; "C:\S\" is 5, so 255 more make a
  // path of 260, which passes, and 256 make 261, which fails. In CP932 the second byte of "表"
  // equals a backslash, so that row also guards against taking half a character for a path
  // separator.
  struct Case {
    std::string value;
    bool ok;
    std::string name, path;
  } const cases[] = {
      {"A,C:\\S\\A.STY", true, "A", "C:\\S\\A.STY"},
      {"a,b,C:\\S\\X.STY", true, "a,b", "C:\\S\\X.STY"},         // the two-comma split
      {"a,C:\\NO\\X.STY,C:\\S\\X.STY", true, "a,C:\\NO\\X.STY", "C:\\S\\X.STY"},
      {"A,C:\\NO\\A.STY", false, "", ""},                        // folder missing today
      {"A", false, "", ""},
      {std::string(31, 'n') + ",C:\\S\\A.STY", false, "", ""},
      {std::string(30, 'n') + ",C:\\S\\A.STY", true, std::string(30, 'n'), "C:\\S\\A.STY"},
      {"A,C:\\S\\" + std::string(256, 'p'), false, "", ""},     // 261 bytes
      {"A,C:\\S\\" + std::string(255, 'p'), true, "A", "C:\\S\\" + std::string(255, 'p')},
      {N(u"表,") + "C:\\S\\A.STY", true, N(u"表"), "C:\\S\\A.STY"},
  };
  for (const Case& c : cases) {
    std::string name, path;
    EXPECT_EQ(SplitStyleValue(c.value, &name, &path, fs_), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(name, c.name) << c.value;
      EXPECT_EQ(path, c.path) << c.value;
    }
  }
}

TEST_F(StyleListTest, ReadingStopsAtAGapAndTheWriteDeletesBeyond) {
  Put(1, "A,C:\\S\\A.STY");
  Put(2, "B,C:\\S\\B.STY");
  Put(4, "C,C:\\S\\C.STY");
  StyleList list = Read();
  // Number 3 is missing, so reading ends after B and never sees number 4.
  ASSERT_EQ(list.entries.size(), 2u);
  // No current style was written to the file, which reads as -1.
  EXPECT_EQ(list.current, -1);
  ASSERT_TRUE(WriteStyleList(file_, list, 2, fs_));
  EXPECT_EQ(Get(1), "A,C:\\S\\A.STY");
  EXPECT_EQ(Get(2), "B,C:\\S\\B.STY");
  EXPECT_EQ(Get(4), "<none>");
  EXPECT_EQ(Get(3), "<none>");
}

TEST_F(StyleListTest, EntriesUnusableTodayAreKept) {
  Put(1, "A,C:\\S\\A.STY");
  Put(2, "USB,E:\\AWAY\\U.STY");
  Put(3, "B,C:\\S\\B.STY");
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"スタイル", u"現在のスタイル", u"B", file_)));
  StyleList list = Read();
  ASSERT_EQ(list.entries.size(), 3u);
  // E:\AWAY is not among the folders of FakeFs, yet the entry stays in the list and keeps its
  // place.
  EXPECT_FALSE(list.entries[1].usable);
  EXPECT_TRUE(list.entries[2].usable);
  // A zero-based index that counts the unusable entry too: B has number 3, so index 2.
  EXPECT_EQ(list.current, 2);
  ASSERT_TRUE(WriteStyleList(file_, list, 3, fs_));
  EXPECT_EQ(Get(2), "USB,E:\\AWAY\\U.STY");
  EXPECT_EQ(Get(3), "B,C:\\S\\B.STY");
  EXPECT_EQ(N(platform::GetProfileString(u"スタイル", u"現在のスタイル", u"", file_)), "B");
  // Saved into another settings file, the entry goes along unchanged.
  const std::u16string copy = dir_.File("COPY.INI");
  ASSERT_TRUE(WriteStyleList(copy, list, 3, fs_));
  EXPECT_EQ(N(platform::GetProfileString(u"スタイル", StyleKeyName(2), u"", copy)),
            "USB,E:\\AWAY\\U.STY");
}

TEST_F(StyleListTest, CurrentSettlesOnTheNextStyleFile) {
  Put(1, "A,C:\\S\\A.STY");
  Put(2, "X,C:\\S\\X.STY");  // not a style file
  Put(3, "B,C:\\S\\B.STY");
  platform::WriteProfileString(u"スタイル", u"現在のスタイル", u"X", file_);
  // X is listed but not in styles_, so the search goes on from index 1 to B at index 2.
  EXPECT_EQ(Read().current, 2);
  platform::WriteProfileString(u"スタイル", u"現在のスタイル", u"x", file_);  // case counts
  EXPECT_EQ(Read().current, -1);
  // With Y in place of B no style file follows X. A at index 0 is one, but the search does not
  // wrap round to it.
  Put(3, "Y,C:\\S\\Y.STY");
  platform::WriteProfileString(u"スタイル", u"現在のスタイル", u"X", file_);
  EXPECT_EQ(Read().current, -1);  // ran past the end
}

TEST_F(StyleListTest, NumberingAgainstATargetWithMoreEntries) {
  // The page read two entries; the target has gained a third since.
  StyleList page;
  page.entries = {{1, "A", "C:\\S\\A.STY", "", true}, {2, " N", "C:\\S\\N.STY", "", true}};
  page.current = 1;
  Put(1, "T,C:\\S\\T.STY");
  Put(2, "A,C:\\S\\A.STY");
  Put(3, "B,C:\\S\\B.STY");
  // The target holds three entries against the 2 passed, one more, which gives k = 1. T keeps
  // number 1 although the page does not know it, and B is overwritten at number 3.
  ASSERT_TRUE(WriteStyleList(file_, page, 2, fs_));
  // k = 1: A is not among the target's first name, so both take new numbers from 2.
  EXPECT_EQ(Get(1), "T,C:\\S\\T.STY");
  EXPECT_EQ(Get(2), "A,C:\\S\\A.STY");
  EXPECT_EQ(Get(3), " N,C:\\S\\N.STY");  // quoted in the file, read back with its blank
  EXPECT_EQ(Get(4), "<none>");
  EXPECT_EQ(N(platform::GetProfileString(u"スタイル", u"現在のスタイル", u"", file_)), " N");
  // With T among the page's names it keeps number 1.
  page.entries.push_back({3, "T", "C:\\S\\T2.STY", "", true});
  Put(4, "D,C:\\S\\D.STY");
  // Now four entries against 2 give k = 2. " N" is not among the first two names, so it takes
  // number 3, and D at number 4 is deleted.
  ASSERT_TRUE(WriteStyleList(file_, page, 2, fs_));  // k = 2: T and A keep 1 and 2
  EXPECT_EQ(Get(1), "T,C:\\S\\T2.STY");
  EXPECT_EQ(Get(2), "A,C:\\S\\A.STY");
  EXPECT_EQ(Get(3), " N,C:\\S\\N.STY");
  EXPECT_EQ(Get(4), "<none>");
}

}  // namespace
}  // namespace ovra::settings
