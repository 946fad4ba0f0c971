// The settings file and the history file cross from one build to another: the 32-bit module we
// ship and a 64-bit build of it share the user's folder, and each must write the bytes of the
// other and read what the other wrote. The fixtures were written by the 32-bit build; with
// OVRA_WRITE_FIXTURES=<folder> a build writes its own files there instead of comparing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/decision_hist.h"
#include "common/settings_block.h"
#include "ime/imm/decision_history.h"
#include "ime/imm/env_settings.h"
#include "ime/imm/tests/imm_test_support.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"

namespace {

using ovra::DECISIONHIST;
using ovra::SETTINGSBLOCK;

std::u16string Fixture(const char* name) {
  return platform::Utf8ToUtf16(std::string(OVRA_IMM_FIXTURES) + "/" + name);
}

std::unique_ptr<SETTINGSBLOCK> Fresh() {
  std::unique_ptr<SETTINGSBLOCK> b(new SETTINGSBLOCK());
  std::memset(b.get(), 0, sizeof *b);
  for (DECISIONHIST& h : b->history) ovra::ResetDecisionRing(&h);
  return b;
}

std::string Bytes(const std::u16string& path) {
  std::string bytes;
  if (!platform::Ok(platform::ReadWholeFile(path, &bytes))) bytes.clear();
  return bytes;
}

class FilesAcrossWidthsTest : public ::testing::Test {
 protected:
  // Writes this build's file at path, then either keeps it as the fixture (name) or checks that
  // it is the fixture byte for byte.
  void Compare(const std::u16string& path, const char* name) {
    if (const char* out = std::getenv("OVRA_WRITE_FIXTURES")) {
      const std::u16string to = platform::Utf8ToUtf16(std::string(out) + "/" + name);
      ASSERT_TRUE(platform::Ok(platform::CopyFile(path, to, false)));
      return;
    }
    const std::string written = Bytes(path), shipped = Bytes(Fixture(name));
    ASSERT_FALSE(shipped.empty()) << "no fixture " << name;
    EXPECT_TRUE(written == shipped) << name << ": this build wrote " << written.size()
                                    << " bytes unlike the 32-bit build's " << shipped.size();
  }

  // Placements and state that the module writes back to the settings file at detach.
  static void Place(SETTINGSBLOCK* b) {
    b->toolbar.palettePos[0] = 120;
    b->toolbar.palettePos[1] = -40;
    b->toolbar.paletteTaskbarEdge = 1;
    b->candWnd.horzFixed = 1;
    b->candWnd.horzPos[0] = 300;
    b->commentWnd.size[0] = 200;
    b->guideWnd.fixed = 1;
    b->handwriting.inkColor = 4;
    b->homonymSizes[1][1] = 333;
    b->widthLearn.bits = 0x10001;
    std::memcpy(b->widthLearn.symbols, " !#", 4);
    b->clickPalette.tabCount = 2;
    std::strcpy(b->clickTabs[1].title, "\x8B\x4C\x8D\x86");  // 記号 in Shift-JIS
    std::strcpy(b->clickTabs[1].chars, "xyz");
  }

  // Both rings with unconverted texts, ring 1 wrapped round, and a deleted-candidate record.
  void Fill(SETTINGSBLOCK* b) {
    for (int i = 0; i < 700; ++i) {
      const std::u16string text = u"確定" + platform::Utf8ToUtf16(std::to_string(i));
      ASSERT_TRUE(ovra::imm::AddCommittedText(&b->history[0], lock_, 1 + i / 50, text.data(),
                                              int(text.size())));
    }
    ASSERT_TRUE(b->history[0].flags & ovra::kDecisionWrapped);
    ASSERT_TRUE(ovra::imm::AddCommittedText(&b->history[1], lock_, 9, u"二つ目", 3));
    const uint8_t list[] = {0, 8, 0x4E, 0xCA, 0x65, 0xE5, 0, 0};  // 今日
    std::memcpy(b->deletedCands, list, sizeof list);
  }

  platform_test::TempDir dir_;
  const std::u16string lock_ = imm_test::UniqueName(u"ImmWidthsLock");
};

TEST_F(FilesAcrossWidthsTest, TheSettingsFileIsWrittenAndReadAlike) {
  const std::u16string env = dir_.File("ovra13w.ini");
  imm_test::WriteSjisFile(env, u"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n");
  ovra::imm::EnvLoadOptions options;
  options.defaultEnvFile = env;
  auto block = Fresh();
  ovra::imm::SetBlockText(block->envFile, 260, env);
  ovra::imm::LoadAllEnvSettings(block.get(), options);
  Place(block.get());
  ASSERT_TRUE(ovra::imm::SaveEnvSettings(block.get(), ovra::imm::kSaveAtDetach));
  Compare(env, "width-ovra13w.ini");

  // The shipped build's file, read here.
  const std::u16string copy = dir_.File("shipped.ini");
  ASSERT_TRUE(platform::Ok(platform::CopyFile(Fixture("width-ovra13w.ini"), copy, false)));
  auto read = Fresh();
  ovra::imm::SetBlockText(read->envFile, 260, copy);
  options.defaultEnvFile = copy;
  ovra::imm::LoadAllEnvSettings(read.get(), options);
  auto expected = Fresh();
  Place(expected.get());
  EXPECT_EQ(read->toolbar.palettePos[0], 120);
  EXPECT_EQ(read->toolbar.palettePos[1], -40);
  EXPECT_EQ(read->candWnd.horzPos[0], 300);
  EXPECT_EQ(read->commentWnd.size[0], 200);
  EXPECT_EQ(read->handwriting.inkColor, 4);
  EXPECT_EQ(read->homonymSizes[1][1], 333);
  EXPECT_EQ(read->widthLearn.bits, 0x10001u);
  EXPECT_STREQ(read->widthLearn.symbols, " !#");
  EXPECT_EQ(read->clickPalette.tabCount, 2);
  EXPECT_STREQ(read->clickTabs[1].title, expected->clickTabs[1].title);
  EXPECT_STREQ(read->clickTabs[1].chars, "xyz");
}

TEST_F(FilesAcrossWidthsTest, TheHistoryFileIsWrittenAndReadAlike) {
  auto block = Fresh();
  Fill(block.get());
  block->opt.historySave = 3;
  const std::u16string path = dir_.File("OVRARH.BIN");
  ASSERT_TRUE(ovra::imm::SaveHistoryFile(block.get(), path, lock_));
  Compare(path, "width-OVRARH.BIN");

  auto read = Fresh();
  read->opt.historySave = 3;
  ovra::imm::LoadHistoryFile(read.get(), Fixture("width-OVRARH.BIN"), lock_);
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    // Record for record what was written, oldest first; only the session's source ids are gone.
    const auto wrote = ovra::imm::CopyHistoryRing(&block->history[r], lock_);
    const auto got = ovra::imm::CopyHistoryRing(&read->history[r], lock_);
    ASSERT_TRUE(wrote && got);
    int records = 0;
    EXPECT_TRUE(ovra::CheckDecisionRing(*got, &records));
    EXPECT_GT(records, 0);
    EXPECT_EQ(got->writePos, wrote->writePos);
    EXPECT_EQ(std::memcmp(got->ring, wrote->ring, size_t(wrote->writePos)), 0);
  }
  EXPECT_EQ(std::memcmp(read->deletedCands, block->deletedCands, 8), 0);
}

}  // namespace
