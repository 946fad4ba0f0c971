// The path holder, the command-line target and the dictionary settings model, on a file system
// of the test's own (folders and files by name) so that Windows-form paths work everywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tools/dicutil/ut_dic_setting_model.h"
#include "tools/dicutil/ut_file_path.h"

namespace ovra::dicutil {
namespace {

struct FakeFs : ut::UtFileSystem {
  std::set<std::string> folders, files, locked;
  bool DirectoryExists(const std::string& path) override {
    std::string p = path;
    if (!p.empty() && p.back() == '\\') p.pop_back();
    return folders.count(p) != 0;
  }
  int TryOpenForReading(const std::string& path) override {
    if (locked.count(path)) return 3;
    return files.count(path) ? 0 : 1;
  }
  bool DriveKnown(const std::string& root) override { return root.rfind("D:", 0) == 0; }
};

std::string Target(const char* line) {
  char buf[261];
  std::memset(buf, 'x', sizeof buf);
  const int r = UtParseCommandLineTarget(line, buf);
  return r == 0 ? std::string(buf) : "<none:" + std::string(buf) + ">";
}

TEST(UtCommandLineTargetTest, QuotesAndTrailingText) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"", "<none:>"},
      {"\"", "<none:>"},                       // a lone quote: nothing, never a negative length
      {"\"\"", "<none:>"},
      {"\"D:\\dic\\my user.dic\"", "D:\\dic\\my user.dic"},
      {"\"D:\\a.dic\" /x", "D:\\a.dic"},       // text after the closing quote is not the path
      {"\"D:\\a.dic", "D:\\a.dic"},            // no closing quote: up to the end
      {"辞書セット 1", "辞書セット 1"},        // unquoted: whole, blanks included
  };
  for (const auto& c : cases) EXPECT_EQ(Target(c.line), c.want) << c.line;
  // At most 260 bytes, never half of a double-byte character.
  std::string longLine(259, 'a');
  longLine += "\x8E\xAB";  // 辞 straddles byte 260
  EXPECT_EQ(Target(longLine.c_str()), std::string(259, 'a'));
}

TEST(CUtFilePathTest, CheckPathOutcomes) {
  FakeFs fs;
  fs.folders = {"D:\\w"};
  fs.files = {"D:\\w\\a.dic"};
  fs.locked = {"D:\\w\\busy.dic"};
  const struct {
    const char* path;
    int want;
  } cases[] = {
      {"D:\\w\\a.dic", 0},       {"D:\\w\\none.dic", 2}, {"D:\\w\\busy.dic", 10},
      {"relative.dic", 1},       {"D:\\w", 1},           {"E:\\w\\a.dic", 1},
      {"D:\\gone\\a.dic", 1},
  };
  for (const auto& c : cases) {
    CUtFilePath p(fs);
    EXPECT_EQ(p.bSetPath(CDualString(std::string(c.path))), c.want == 0) << c.path;
    EXPECT_EQ(p.nCheckPath(), c.want) << c.path;
  }
  CUtFilePath p(fs);
  p.Path() = CDualString("D:\\w\\" + std::string(260, 'a'));
  EXPECT_EQ(p.nCheckPath(), 1);
}

TEST(CUtFilePathTest, ExistingFolderWalksUpFromTheFolderOfAUsablePath) {
  FakeFs fs;
  fs.folders = {"D:\\A"};
  CUtFilePath p(fs);
  p.Path() = CDualString(std::string("D:\\A\\B\\x.dic"));
  EXPECT_TRUE(p.bToExistingFolder());
  EXPECT_EQ(p.Narrow(), "D:\\A\\");
  // Not a file path: unchanged, false.
  for (const char* bad : {"", "x.dic", "D:\\A\\", "D:\\A\\con.txt"}) {
    CUtFilePath q(fs);
    q.Path() = CDualString(std::string(bad));
    EXPECT_FALSE(q.bToExistingFolder()) << bad;
    EXPECT_EQ(q.Narrow(), bad);
  }
  // The default folder is the install folder's nearest existing one.
  CUtFilePath::SetInstallFolderForTesting("D:\\A\\Suite");
  CUtFilePath d(fs);
  d.SetDefaultFolder();
  EXPECT_EQ(d.Narrow(), "D:\\A\\");
  CUtFilePath::SetInstallFolderForTesting("");
}

TEST(CUtFilePathTest, AppendFileNameAndDefaultExtension) {
  FakeFs fs;
  CUtFilePath p(fs);
  p.Path() = CDualString(std::string("D:\\w"));
  EXPECT_TRUE(p.AppendFileName("a.txt"));
  EXPECT_EQ(p.Narrow(), "D:\\w\\a.txt");
  p.Path() = CDualString(std::string("D:\\w\\"));
  EXPECT_TRUE(p.AppendFileName("b"));
  EXPECT_EQ(p.Narrow(), "D:\\w\\b");
  EXPECT_FALSE(p.AppendFileName(std::string(260, 'n')));
  EXPECT_EQ(p.Narrow(), "D:\\w\\b");

  const struct {
    const char* path;
    int kind;
    int result;
    const char* want;
  } cases[] = {
      {"D:\\w\\dic1", 2, 1, "D:\\w\\dic1.dic"},
      {"D:\\w\\dic1.DIC", 2, 1, "D:\\w\\dic1.DIC"},
      {"D:\\w\\memo.Dat", 1, 1, "D:\\w\\memo.dat.txt"},
      {"D:\\w\\memo.", 1, 1, "D:\\w\\memo.txt"},
      {"D:\\w\\", 1, 0, "D:\\w\\"},
      {"D:\\w.d\\memo", 1, 1, "D:\\w.d\\memo.txt"},
      {"D:\\w\\\x95\x5C.txt", 1, 1, "D:\\w\\\x95\x5C.txt"},  // 表: trail byte 0x5C
      {"D:\\w\\\x95\x5C", 1, 1, "D:\\w\\\x95\x5C.txt"},
  };
  for (const auto& c : cases) {
    CUtFilePath q(fs);
    q.Path() = CDualString(std::string(c.path));
    EXPECT_EQ(q.SetDefaultExtension(c.kind), c.result) << c.path;
    EXPECT_EQ(q.Narrow(), c.want) << c.path;
  }
}

TEST(UtPathHelpersTest, EqualIAndLastBackslash) {
  EXPECT_EQ(bUtStrEqualI("D:\\Dic", "d:\\dIC"), 1);
  EXPECT_EQ(bUtStrEqualI("", ""), 0);
  EXPECT_EQ(bUtStrEqualI("a", "ab"), 0);
  EXPECT_EQ(nUtFindLastBackslash("D:\\a\\b"), 4);
  EXPECT_EQ(nUtFindLastBackslash("\x95\x5C"), -1);
  EXPECT_EQ(nUtFindLastBackslash("abc"), -1);
}

class CUtDicSettingModelTest : public testing::Test {
 protected:
  void SetUp() override {
    session_ = UtCreateDicSession();
    ASSERT_NE(session_, nullptr);
    std::strcpy(session_->Table(11).pEntry(4)->szName, "gen11-set4");
    session_->Table(13).nCurrentSet = 2;
    session_->Table(11).nCurrentSet = 7;
  }
  void TearDown() override { UtDestroyDicSession(); }
  CUtDicSession* session_ = nullptr;
};

TEST_F(CUtDicSettingModelTest, WithoutOlderChoiceOnlyGeneration13) {
  CUtDicSettingModel m(session_);
  m.genList[3].available = 1;  // 11 available, but not offered
  m.target.nGeneration = 12;
  m.target.nSetNo = 5;
  EXPECT_EQ(m.Open(), 0);
  EXPECT_EQ(m.target.nGeneration, 13);
  EXPECT_EQ(m.ListedGenerations(), std::vector<int32_t>{13});
}

TEST_F(CUtDicSettingModelTest, OlderGenerationsAndRememberedSets) {
  CUtDicSettingModel m(session_);
  m.genList[3].available = 1;  // only 11
  m.nOlderChoice = 1;
  EXPECT_EQ(m.Open(), 0);
  EXPECT_EQ(m.ListedGenerations(), (std::vector<int32_t>{13, 11}));
  EXPECT_EQ(m.target.nSetNo, 2);
  // Switch to 11: its table's current set; choose set 4; back to 13 and again to 11.
  m.SwitchGeneration(m.nGenerationOfIndex(1), m.target.nSetNo);
  EXPECT_EQ(m.target.nGeneration, 11);
  EXPECT_EQ(m.target.nSetNo, 7);
  m.ChooseSetIndex(3);
  EXPECT_EQ(m.SetNames(11)[3], "gen11-set4");
  m.SwitchGeneration(m.nGenerationOfIndex(0), m.target.nSetNo);
  EXPECT_EQ(m.target.nSetNo, 2);
  m.SwitchGeneration(m.nGenerationOfIndex(1), m.target.nSetNo);
  EXPECT_EQ(m.target.nSetNo, 4);
  // Index 9 of the set list is set 0; an index beyond the list is generation 13.
  m.ChooseSetIndex(9);
  EXPECT_EQ(m.target.nSetNo, 0);
  EXPECT_EQ(m.nGenerationOfIndex(5), 13);
  EXPECT_EQ(m.nIndexOfGeneration(12), 0);
}

TEST_F(CUtDicSettingModelTest, FileTargetWhoseFolderIsGoneOpensInSetMode) {
  FakeFs fs;
  fs.folders = {"D:\\w"};
  CUtDicSettingModel kept(session_);
  kept.target.nCustom = 1;
  kept.target.customPath = u"D:\\w\\my.dic";
  kept.Open(fs);
  EXPECT_EQ(kept.target.nCustom, 1);
  EXPECT_EQ(kept.target.customPath, u"D:\\w\\my.dic");

  CUtDicSettingModel gone(session_);
  gone.target.nCustom = 1;
  gone.target.customPath = u"D:\\gone\\my.dic";
  gone.Open(fs);
  EXPECT_EQ(gone.target.nCustom, 0);
  EXPECT_EQ(gone.target.nSetNo, 2);
}

}  // namespace
}  // namespace ovra::dicutil
