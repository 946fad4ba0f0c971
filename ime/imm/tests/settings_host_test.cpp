// Opening the shared settings block: creation and filling, later attaches, reloads, a second
// process, and the private copy.
#include "ime/imm/settings_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/user_profile.h"
#include "ime/imm/decision_history.h"
#include "ime/imm/tests/imm_test_support.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace {

using imm_test::WriteSjisFile;
using ovra::imm::CSettingsHost;

constexpr char16_t kIdentity[] = u"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n";

class SettingsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegDeleteKey(platform::RegRoot::kCurrentUser, ovra::MakerKey());
    platform::RegDeleteKey(platform::RegRoot::kLocalMachine, ovra::MakerKey());
    env_ = dir_.File("settings.ini");
    config_ = imm_test::TestConfig(dir_.File("ovra13w.ini"));
    imm_test::SetSingleProfile(env_);
    // The install folder, where the history file goes for a user without private settings.
    platform::RegSetString(platform::RegRoot::kLocalMachine,
                           ovra::MakerKey() + u"\\Common\\SETUP\\Folder", u"OVRA13",
                           dir_.Path() + u"\\");
  }
  platform_test::TempDir dir_;
  std::u16string env_;
  ovra::imm::SettingsHostConfig config_;
};

// The version word the module answers (sub-function 1284) carries its major version 13 in the
// high nibble: the settings dialogs drive the module live only for that answer.
TEST_F(SettingsHostTest, TheModuleGivesItsVersionThirteen) {
  const uint16_t word = ovra::imm::SettingsHostConfig::ForThisProcess().moduleVersion;
  EXPECT_EQ(word, 0xD000);
  EXPECT_EQ(word >> 12, 13);
}

TEST_F(SettingsHostTest, TheFirstProcessCreatesAndFillsTheBlock) {
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=150\r\n"
                                                  u"[ファンクションキーガイド]\r\n初期表示状態=表示\r\n");
  config_.moduleVersion = ovra::imm::ModuleVersionWord(13, 0, 1, 2);
  CSettingsHost host;
  ASSERT_TRUE(host.Open(config_));
  ASSERT_TRUE(host.CreatedBlock());
  ASSERT_TRUE(host.IsShared());
  const ovra::SETTINGSBLOCK& b = *host.Block();
  EXPECT_EQ(b.moduleVersion, 0xD012);
  EXPECT_EQ(ovra::imm::BlockText(b.installFolder, 262), dir_.Path());  // no trailing separator
  EXPECT_EQ(b.osClass, ovra::kOsClassNt4);
  EXPECT_EQ(b.widePlatform, 1);
  EXPECT_EQ(b.windowsVersion, ovra::GetWindowsVersionWord());
  EXPECT_EQ(ovra::imm::BlockText(b.envFile, 260), env_);
  EXPECT_EQ(b.opt.fileValid, 1);
  EXPECT_EQ(b.opt.candZoom, 150);
  EXPECT_EQ(b.toolbar.keyGuideShown, 1);  // the initial state is copied over
  EXPECT_EQ(b.toolbar.attachMark, -1);
  EXPECT_EQ(b.stringBox.historyChanged, 1);
  EXPECT_EQ(b.stringBox.textOffset, 44);
  EXPECT_EQ(b.stringBox.textCapacity, 101);
  EXPECT_EQ(b.stringBox.faceOffset, 246);
  EXPECT_EQ(b.stringBox.recording, 1);
  EXPECT_EQ(b.history[0].ringSize, 0x3000);
  EXPECT_EQ(b.history[1].version, 1);
  EXPECT_EQ(b.tray.attachCount, 1);
  EXPECT_EQ(b.tray.word41996, 1);
  EXPECT_EQ(b.createdMark, 1);
  EXPECT_EQ(std::u16string(b.userName), platform::UserName());
  EXPECT_EQ(ovra::imm::ModuleVersionWord(0, 0, 0, 0), 0);
  EXPECT_EQ(ovra::imm::ModuleVersionWord(16, 1, 17, 3), 0x0113);  // each byte wraps
}

TEST_F(SettingsHostTest, ALaterAttachCountsItselfWithoutRereadingTheFile) {
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=150\r\n");
  CSettingsHost first, second, third;
  ASSERT_TRUE(first.Open(config_));
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=321\r\n");
  ASSERT_TRUE(second.Open(config_));
  EXPECT_FALSE(second.CreatedBlock());
  EXPECT_EQ(second.Block()->opt.candZoom, 150);
  EXPECT_EQ(first.Block()->tray.attachCount, 2);

  // A reload request makes the next attach read the file again, for everyone.
  first.Block()->opt.reloadRequest = 1;
  ASSERT_TRUE(third.Open(config_));
  EXPECT_EQ(first.Block()->opt.candZoom, 321);
  EXPECT_EQ(first.Block()->opt.reloadRequest, 0);
  EXPECT_EQ(first.Block()->tray.attachCount, 3);
}

TEST_F(SettingsHostTest, AnotherSettingsFileIsLoadedIntoTheSharedBlock) {
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=150\r\n");
  CSettingsHost first;
  ASSERT_TRUE(first.Open(config_));

  // A user with private settings has a profile list of their own.
  const std::u16string mine = dir_.File("mine.ini");
  WriteSjisFile(mine, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=400\r\n");
  platform::RegSetDword(platform::RegRoot::kCurrentUser, ovra::ProductKey(), u"UsePrivate", 1);
  platform::RegSetDword(platform::RegRoot::kCurrentUser, ovra::ProfileKey(), u"Number", 1);
  platform::RegSetString(platform::RegRoot::kCurrentUser, ovra::ProfileKey(), u"File0", mine);
  CSettingsHost second;
  ASSERT_TRUE(second.Open(config_));
  EXPECT_EQ(first.Block()->opt.candZoom, 400);
  EXPECT_EQ(first.Block()->perUser, 1);
  EXPECT_EQ(ovra::imm::BlockText(first.Block()->envFile, 260), mine);

  // A file that is not a settings file of the product leaves the block as it is.
  WriteSjisFile(mine, u"[環境]\r\nIDCode=OTHER\r\n");
  first.Block()->opt.reloadRequest = 1;
  CSettingsHost third;
  ASSERT_TRUE(third.Open(config_));
  EXPECT_EQ(first.Block()->opt.candZoom, 400);
}

TEST_F(SettingsHostTest, TheCreatorLoadsTheHistoryFile) {
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n確定語保存=する(全て)\r\n");
  {
    CSettingsHost host;
    ASSERT_TRUE(host.Open(config_));
    ovra::SETTINGSBLOCK* b = host.Block();
    ASSERT_TRUE(ovra::imm::AddCommittedText(&b->history[0], config_.historyMutexName, 1, u"前回",
                                            2));
    ASSERT_TRUE(ovra::imm::SaveHistoryFile(b, ovra::imm::HistoryFilePath(b),
                                           config_.historyMutexName));
  }
  EXPECT_TRUE(platform::FileExists(dir_.File("OVRARH.BIN")));
  CSettingsHost again;
  ASSERT_TRUE(again.Open(config_));
  ASSERT_TRUE(again.CreatedBlock());  // the last view went away with the first host
  EXPECT_EQ(again.Block()->history[0].writePos, 2 * 2 + 15);
}

TEST_F(SettingsHostTest, APrivateCopyNoLongerReachesOtherProcesses) {
  WriteSjisFile(env_, std::u16string(kIdentity));
  CSettingsHost shared, isolated;
  ASSERT_TRUE(shared.Open(config_));
  ASSERT_TRUE(isolated.Open(config_));
  ASSERT_TRUE(isolated.SwitchToPrivateCopy());
  EXPECT_FALSE(isolated.IsShared());
  EXPECT_FALSE(isolated.SwitchToPrivateCopy());
  isolated.Block()->opt.candZoom = 999;
  EXPECT_NE(shared.Block()->opt.candZoom, 999);
  // A private copy saves nothing when it leaves.
  isolated.Block()->toolbar.paletteButtons = 17;
  isolated.SaveOnLeave(ovra::imm::kSaveAtDetach);
  std::string bytes;
  platform::ReadWholeFile(env_, &bytes);
  EXPECT_EQ(bytes.find("17"), std::string::npos);
  shared.Block()->toolbar.paletteButtons = 17;
  shared.SaveOnLeave(ovra::imm::kSaveAtDetach);
  platform::ReadWholeFile(env_, &bytes);
  EXPECT_NE(bytes.find("=17"), std::string::npos);
  EXPECT_EQ(isolated.Block()->tray.attachCount, 2);
  isolated.Close();
  EXPECT_EQ(isolated.Block(), nullptr);
}

TEST_F(SettingsHostTest, ASecondProcessAttachesWithoutRereadingTheFile) {
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=150\r\n");
  CSettingsHost host;
  ASSERT_TRUE(host.Open(config_));
  WriteSjisFile(env_, std::u16string(kIdentity) + u"[入力・変換]\r\n候補表示拡大倍率=321\r\n");

  platform::Process child;
  const std::vector<std::u16string> args = {
      imm_test::Ascii(imm_test::kChildSwitch), u"attach", ovra::MakerKey(), config_.mappingName,
      config_.mutexName, config_.historyMutexName, config_.load.defaultEnvFile};
  ASSERT_EQ(child.Start(platform::ExecutablePath(), args), platform::Err::kOk);
  uint32_t code = 0;
  ASSERT_EQ(child.Wait(60000, &code), platform::Err::kOk);
  EXPECT_EQ(code, 10u) << "11/13: the child created the block; 12/13: it reread the file";
  EXPECT_EQ(host.Block()->tray.attachCount, 2);
  EXPECT_EQ(host.Block()->opt.candZoom, 150);
}

}  // namespace
