#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/aitrainer/app/trainer_settings.h"

namespace {

using namespace ovra::ai;

void WriteIni(const std::u16string& path, const std::u16string& text) {
  ASSERT_EQ(platform::WriteFileAtomic(path, platform::cp932::FromUtf16(text)), platform::Err::kOk);
}

TEST(TrainerSettings, BasicIndex) {
  platform_test::TempDir dir;
  const std::u16string ini = dir.File("ovra.ini");
  struct Case {
    const char16_t* value;  // nullptr: key missing
    int index;
  } cases[] = {{nullptr, 0}, {u"0", 9}, {u"3", 2}, {u"65536", 9}, {u"10", 0}, {u"-2", 0}};
  for (const Case& c : cases) {
    WriteIni(ini, c.value ? std::u16string(u"[辞書・学習]\r\n基本辞書セットNo=") + c.value + u"\r\n"
                          : u"[辞書・学習]\r\n");
    TrainerSettings s;
    TRAINEROPTIONS o;
    ReadTrainerSettings(ini, &s, &o);
    EXPECT_EQ(s.basicIndex, c.index);
    EXPECT_EQ(o.setIndex, c.index);
  }
}

TEST(TrainerSettings, OptionDefaultsAndReadingRules) {
  platform_test::TempDir dir;
  const std::u16string ini = dir.File("ovra.ini");
  TrainerSettings s;
  TRAINEROPTIONS o;
  o.targetFolder = u"keep";
  ReadTrainerSettings(dir.File("missing.ini"), &s, &o);
  EXPECT_FALSE(o.alphabetic);
  EXPECT_TRUE(o.katakana && o.compound && o.nameOrder && o.letterCase);
  EXPECT_EQ(o.aiLearning, 1);
  EXPECT_EQ(o.width, 0);
  EXPECT_FALSE(o.log);
  EXPECT_EQ(o.targetFolder, u"keep");
  EXPECT_STREQ(s.sets[0].name, platform::cp932::FromUtf16(u"辞書１").c_str());
  EXPECT_STREQ(s.sets[9].name, platform::cp932::FromUtf16(u"辞書０").c_str());

  WriteIni(ini,
           u"[ＡＩ辞書トレーナー]\r\n英字未登録語=はい\r\nカタカナ未登録語=x\r\n"
           u"複合語（接辞付き漢字）=しない\r\nＡＩ学習=する(詳細)\r\n全角／半角の統一=半角\r\n"
           u"学習ログファイル出力=する\r\n対象フォルダ=C:\\docs\r\n"
           u"[辞書セット３]\r\n辞書セット名称=仕事\r\nユーザー辞書=C:\\u\\USER.DIC\r\n"
           u"[辞書セット０]\r\n補助辞書４=D:\\aux4.dic\r\n");
  ReadTrainerSettings(ini, &s, &o);
  EXPECT_FALSE(o.alphabetic);  // only "する" switches it on
  EXPECT_TRUE(o.katakana);     // only "しない" switches it off
  EXPECT_FALSE(o.compound);
  EXPECT_EQ(o.aiLearning, 0);
  EXPECT_EQ(o.width, 2);
  EXPECT_TRUE(o.log);
  EXPECT_EQ(o.targetFolder, u"C:\\docs");
  EXPECT_STREQ(s.sets[2].name, platform::cp932::FromUtf16(u"仕事").c_str());
  EXPECT_STREQ(s.sets[2].userDic, "C:\\u\\USER.DIC");
  EXPECT_STREQ(s.sets[9].auxDic[3], "D:\\aux4.dic");
}

TEST(TrainerSettings, WriteKeepsAStoredFolderWhenEmpty) {
  platform_test::TempDir dir;
  const std::u16string ini = dir.File("ovra.ini");
  WriteIni(ini, u"[ＡＩ辞書トレーナー]\r\n対象フォルダ=C:\\old\r\n");
  TRAINEROPTIONS o;
  o.alphabetic = true;
  o.aiLearning = 2;
  o.width = 1;
  ASSERT_TRUE(WriteTrainerSettings(ini, o));
  platform::ProfileDocument doc;
  ASSERT_EQ(doc.Load(ini), platform::Err::kOk);
  std::u16string v;
  ASSERT_TRUE(doc.GetString(u"ＡＩ辞書トレーナー", u"対象フォルダ", &v));
  EXPECT_EQ(v, u"C:\\old");
  ASSERT_TRUE(doc.GetString(u"ＡＩ辞書トレーナー", u"英字未登録語", &v));
  EXPECT_EQ(v, u"する");
  ASSERT_TRUE(doc.GetString(u"ＡＩ辞書トレーナー", u"ＡＩ学習", &v));
  EXPECT_EQ(v, u"しない");
  TrainerSettings s;
  TRAINEROPTIONS back;
  ReadTrainerSettings(ini, &s, &back);
  EXPECT_TRUE(back.SameLearning(o));
}

TEST(WorkCopy, BackupNames) {
  EXPECT_EQ(BackupFileName(u"USER.DIC"), u"USER.$IC");
  EXPECT_EQ(BackupFileName(u"USER"), u"USER.$");
  EXPECT_EQ(BackupFileName(u"USER."), u"USER.$");
  EXPECT_EQ(BackupFileName(u"my.user.dic"), u"my.user.$ic");
}

TEST(WorkCopy, BackupOncePerStartAndCommitOrKeep) {
  platform_test::TempDir dir;
  const std::u16string data = dir.File("data"), temp = dir.File("temp");
  ASSERT_EQ(platform::CreateDirectory(data), platform::Err::kOk);
  ASSERT_EQ(platform::CreateDirectory(temp), platform::Err::kOk);
  const std::u16string dic = dir.File("USER.DIC");
  ASSERT_EQ(platform::WriteFileAtomic(dic, "first"), platform::Err::kOk);

  CWorkCopy copy;
  ASSERT_TRUE(copy.Prepare(2, dic, data, temp));
  EXPECT_EQ(copy.Path(), platform::JoinPath(temp, u"USER.DIC.$$$"));
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(platform::JoinPath(data, u"USER.$IC"), &bytes),
            platform::Err::kOk);
  EXPECT_EQ(bytes, "first");

  // A failed commit keeps the working copy; the next run's backup is not made again.
  EXPECT_FALSE(copy.Commit([](const std::u16string&) { return false; }));
  EXPECT_TRUE(platform::FileExists(copy.Path()));
  ASSERT_EQ(platform::WriteFileAtomic(dic, "second"), platform::Err::kOk);
  ASSERT_TRUE(copy.Prepare(2, dic, data, temp));
  ASSERT_EQ(platform::ReadWholeFile(platform::JoinPath(data, u"USER.$IC"), &bytes),
            platform::Err::kOk);
  EXPECT_EQ(bytes, "first");
  std::u16string seen;
  const std::u16string work = copy.Path();
  EXPECT_TRUE(copy.Commit([&seen](const std::u16string& p) {
    seen = p;
    return true;
  }));
  EXPECT_EQ(seen, work);
  EXPECT_FALSE(platform::FileExists(work));

  // A missing user dictionary makes neither copy.
  CWorkCopy none;
  EXPECT_FALSE(none.Prepare(0, dir.File("NONE.DIC"), data, temp));
  ASSERT_TRUE(copy.Prepare(2, dic, data, temp));
  copy.Discard();
  EXPECT_FALSE(platform::FileExists(work));
}

}  // namespace
