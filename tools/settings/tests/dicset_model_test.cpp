#include "tools/settings/dicset_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"

namespace ovra::settings {
namespace {

std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// Answers from fixed live values and records every setter call.
class FakeLive : public DicSetLive {
 public:
  int base = 4;
  int filesStatus[kDicSets] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int nameResult = 0;
  int learning = 0, autoReg = 2, caseSense = 0, ai = 1;
  std::vector<std::string> calls;

  int GetBaseDicSet() override { return base; }
  void SetBaseDicSet(int index) override { calls.push_back("base " + std::to_string(index)); }
  int GetDicSetFiles(int n, char* const files[6]) override {
    std::strcpy(files[0], ("C:\\LIVE\\U" + std::to_string(n) + ".DIC").c_str());
    std::strcpy(files[1], "C:\\LIVE\\S.DIC");
    return filesStatus[n];
  }
  void SetDicSetFiles(int n, const char* const files[6]) override {
    calls.push_back("files " + std::to_string(n) + " " + files[0] + " " + files[1]);
  }
  int GetDicSetName(int n, std::u16string* name) override {
    *name = u"ライブ" + std::u16string(1, static_cast<char16_t>(u'0' + n));
    return nameResult;
  }
  void SetDicSetName(int n, const std::u16string& name) override {
    calls.push_back("name " + std::to_string(n) + " " + N(name));
  }
  int GetDicSetLearning(int) override { return learning; }
  void SetDicSetLearning(int n, int v) override { Call("learn", n, v); }
  int GetDicSetAutoReg(int, int) override { return autoReg; }
  void SetDicSetAutoReg(int n, int item, int v) override {
    calls.push_back("autoreg " + std::to_string(n) + " " + std::to_string(item) + " " +
                    std::to_string(v));
  }
  int GetDicSetCaseSense(int) override { return caseSense; }
  void SetDicSetCaseSense(int n, int v) override { Call("case", n, v); }
  int GetDicSetAiLearn(int) override { return ai; }
  void SetDicSetAiLearn(int n, int v) override { Call("ai", n, v); }

 private:
  void Call(const char* what, int n, int v) {
    calls.push_back(std::string(what) + " " + std::to_string(n) + " " + std::to_string(v));
  }
};

class DicSetModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", env_);
  }
  void Put(const std::u16string& section, const std::u16string& key, const std::u16string& v) {
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(section, key.c_str(), v.c_str(), env_)));
  }
  DICSETCONFIG Load(DicSetLive* live = nullptr) {
    DICSETCONFIG c;
    std::memset(&c, 0x5A, sizeof c);
    LoadDicSetConfig(&c, live, env_);
    return c;
  }
  platform_test::TempDir dir_;
  std::u16string env_ = dir_.File("OVRA13W.INI");
};

TEST_F(DicSetModelTest, BasicSetNumber) {
  struct Case {
    std::u16string value;
    int basic;
  } const cases[] = {{u"0", 9}, {u"10", 0}, {u"1", 0}, {u"9", 8}, {u"x5", 0}, {u"", 0}};
  for (const Case& c : cases) {
    Put(u"辞書・学習", u"基本辞書セットNo", c.value);
    EXPECT_EQ(Load().basicSet, c.basic) << N(c.value);
  }
  // A letter leaves the value read before.
  DICSETCONFIG c;
  ResetDicSetConfig(&c);
  c.basicSet = 6;
  Put(u"辞書・学習", u"基本辞書セットNo", u"x");
  ReadDicSetConfigFile(&c, env_);
  EXPECT_EQ(c.basicSet, 6);
}

TEST_F(DicSetModelTest, FileValuesAndDefaults) {
  Put(u"辞書セット１", u"辞書セット名称", u"\"標準\"");
  Put(u"辞書セット１", u"学習", u"しない");
  Put(u"辞書セット１", u"自動登録複合語", u"一時");
  Put(u"辞書セット１", u"自動登録英字複合語", u"する(強)");
  Put(u"辞書セット１", u"ＡＩ学習", u"する(簡易)");
  Put(u"辞書セット２", u"学習", u"たぶん");
  Put(u"辞書セット０", u"システム辞書", u"C:\\D\\S.DIC");
  Put(u"辞書セット０", u"補助辞書４", u"C:\\D\\A4.DIC");
  const DICSETCONFIG c = Load();
  EXPECT_EQ(N(u"標準"), c.sets[0].name);
  EXPECT_EQ(c.sets[0].learning, 1);
  EXPECT_EQ(c.sets[0].autoReg[5], 1);
  EXPECT_EQ(c.sets[0].autoReg[0], 3);
  EXPECT_EQ(c.sets[0].aiLearning, 1);
  EXPECT_EQ(c.sets[1].learning, 0);  // an unknown word leaves the reset value
  EXPECT_EQ(N(u"辞書３"), c.sets[2].name);
  EXPECT_EQ(N(u"辞書０"), c.sets[9].name);
  EXPECT_STREQ(c.sets[9].systemDic, "C:\\D\\S.DIC");
  EXPECT_STREQ(c.sets[9].auxDic[3], "C:\\D\\A4.DIC");
  const int16_t reg[kAutoRegItems] = {2, 3, 3, 3, 3, 3, 2};
  EXPECT_EQ(std::memcmp(c.sets[3].autoReg, reg, sizeof reg), 0);
  EXPECT_EQ(c.sets[3].caseSense, 1);
  EXPECT_EQ(c.sets[3].aiLearning, 2);
  // Not a settings file of the suite: nothing is read.
  const std::u16string other = dir_.File("OTHER.INI");
  platform::WriteProfileString(u"辞書・学習", u"基本辞書セットNo", u"5", other);
  DICSETCONFIG d;
  ResetDicSetConfig(&d);
  EXPECT_EQ(ReadDicSetConfigFile(&d, other), 0);
  EXPECT_EQ(d.basicSet, 0);
}

TEST_F(DicSetModelTest, WriteAndReadBack) {
  DICSETCONFIG c = Load();
  c.basicSet = 9;
  std::strcpy(c.sets[2].name, "My Set");
  std::strcpy(c.sets[2].systemDic, "C:\\S.DIC");
  c.sets[2].learning = 1;
  c.sets[2].autoReg[6] = 1;
  c.sets[4].aiLearning = 7;  // outside the words: written empty
  ASSERT_EQ(WriteDicSetConfigFile(c, env_), 1);
  platform::ProfileDocument doc;
  ASSERT_TRUE(platform::Ok(doc.Load(env_)));
  std::string bytes = doc.Serialize();
  EXPECT_NE(bytes.find(N(u"辞書セット名称=\"My Set\"")), std::string::npos);
  EXPECT_NE(bytes.find(N(u"ユーザー辞書=\r\n")), std::string::npos);
  EXPECT_EQ(N(platform::GetProfileString(u"辞書・学習", u"基本辞書セットNo", u"", env_)), "0");
  EXPECT_EQ(N(platform::GetProfileString(u"辞書セット３", u"自動登録文節区切り", u"", env_)),
            N(u"一時"));
  EXPECT_EQ(N(platform::GetProfileString(u"辞書セット５", u"ＡＩ学習", u"?", env_)), "");
  const DICSETCONFIG back = Load();
  EXPECT_EQ(back.basicSet, 9);
  EXPECT_STREQ(back.sets[2].name, "My Set");
  EXPECT_EQ(back.sets[2].learning, 1);
  EXPECT_EQ(back.sets[2].autoReg[6], 1);
  EXPECT_EQ(back.sets[4].aiLearning, 2);
}

TEST_F(DicSetModelTest, RecordsAreWrittenWholeOrNotAtAll) {
  DICSETCONFIG c = Load();
  c.basicSet = 3;
  ASSERT_EQ(WriteDicSetConfigFile(c, env_), 1);
  // A name the file cannot hold fails the whole record: the basic set stays as written.
  c.basicSet = 5;
  std::strcpy(c.sets[1].name, "A\nB");
  EXPECT_EQ(WriteDicSetConfigFile(c, env_), 0);
  EXPECT_EQ(N(platform::GetProfileString(u"辞書・学習", u"基本辞書セットNo", u"", env_)), "4");
  // A file that cannot be saved answers 0.
  std::strcpy(c.sets[1].name, "B");
  EXPECT_EQ(WriteDicSetConfigFile(c, dir_.File("NO\\DIR\\X.INI")), 0);
}

TEST_F(DicSetModelTest, LiveValuesAreMapped) {
  FakeLive live;
  live.learning = 1;  // learn
  live.autoReg = 2;   // 一時
  DICSETCONFIG c = Load(&live);
  EXPECT_EQ(c.basicSet, 4);
  EXPECT_EQ(c.sets[0].learning, 0);
  EXPECT_EQ(c.sets[0].autoReg[0], 1);
  EXPECT_EQ(c.sets[0].aiLearning, 1);
  EXPECT_STREQ(c.sets[3].userDic, "C:\\LIVE\\U3.DIC");
  EXPECT_EQ(N(u"ライブ3"), c.sets[3].name);
  // Out-of-range answers are ignored field by field, a failed name query leaves the name.
  FakeLive odd;
  odd.base = 10;
  odd.learning = 5;
  odd.autoReg = 4;
  odd.caseSense = 2;
  odd.ai = 3;
  odd.nameResult = 1;
  c = Load(&odd);
  EXPECT_EQ(c.basicSet, 0);
  EXPECT_EQ(c.sets[0].learning, 0);
  EXPECT_EQ(c.sets[0].autoReg[0], 2);
  EXPECT_EQ(c.sets[0].caseSense, 1);
  EXPECT_EQ(c.sets[0].aiLearning, 2);
  EXPECT_EQ(N(u"辞書１"), c.sets[0].name);
}

TEST_F(DicSetModelTest, FailedFilesQueryOfTheLastSetTakesTheFile) {
  Put(u"辞書セット１", u"ユーザー辞書", u"C:\\FILE\\U.DIC");
  Put(u"辞書・学習", u"基本辞書セットNo", u"3");
  FakeLive live;
  live.filesStatus[9] = -1;
  const DICSETCONFIG c = Load(&live);
  EXPECT_STREQ(c.sets[0].userDic, "C:\\FILE\\U.DIC");
  EXPECT_STREQ(c.sets[5].userDic, "");
  EXPECT_EQ(N(u"辞書６"), c.sets[5].name);
  EXPECT_EQ(c.basicSet, 4);  // the live basic set stays
  // A failure on another set does not.
  FakeLive other;
  other.filesStatus[3] = -1;
  EXPECT_STREQ(Load(&other).sets[0].userDic, "C:\\LIVE\\U0.DIC");
}

TEST_F(DicSetModelTest, SettersInOrderWithMappedValues) {
  DICSETCONFIG c = Load();
  c.basicSet = 2;
  c.sets[0].learning = 0;
  c.sets[0].autoReg[5] = 1;  // 複合語 一時: live 2
  std::strcpy(c.sets[0].userDic, "U");
  std::strcpy(c.sets[0].systemDic, "S");
  FakeLive live;
  SetLiveDicSetConfig(live, c);
  ASSERT_EQ(live.calls.size(), 1u + 10 * 12);
  const std::vector<std::string> first = {
      "base 2",         "files 0 U S",    "name 0 " + N(u"辞書１"), "learn 0 1",
      "autoreg 0 6 3",  "autoreg 0 5 1",  "autoreg 0 4 1",         "autoreg 0 3 1",
      "autoreg 0 2 1",  "autoreg 0 1 2",  "autoreg 0 0 3",         "case 0 1",
      "ai 0 2",
  };
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(live.calls[i], first[i]) << i;
  EXPECT_EQ(live.calls.back(), "ai 9 2");
}

}  // namespace
}  // namespace ovra::settings
