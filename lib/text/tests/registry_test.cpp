/*
 * Checks how a companion face is looked up, handed back and stored, by writing registry values
 * under one font key and reading them through the library calls. The fixture resets the library
 * and deletes its keys before a test and deletes them again after it, so values left by one test
 * don't answer a lookup in the next. The length argument goes in as the buffer's capacity and
 * comes back as the bytes used, terminator included. The flag goes in as permission to use the
 * System entry and comes back 1 when that entry supplied the face.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_registry.h"
#include "lib/text/txi_state.h"
#include "platform/registry.h"

namespace ovra::text {
namespace {

using platform::RegRoot;

const std::u16string kFont = u"SOFTWARE\\Palindrova\\Common\\Font";

class CompanionFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshLibrary();
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    platform::RegDeleteKey(RegRoot::kLocalMachine, kFont + u"\\EXTEUDC");
    platform::RegDeleteKey(RegRoot::kLocalMachine, kFont + u"\\EXTKANJI");
    platform::RegDeleteKey(RegRoot::kLocalMachine, kFont + u"\\CJK");
    // Removes one value and leaves the key, so entries of other faces under 932 stay.
    platform::RegDeleteValue(RegRoot::kCurrentUser, u"EUDC\\932", u"TestFaceA");
  }
  void Set(const std::u16string& key, const std::u16string& name, const std::u16string& value) {
    ASSERT_EQ(platform::RegSetString(RegRoot::kLocalMachine, kFont + u"\\" + key, name, value),
              platform::Err::kOk);
  }
};

TEST_F(CompanionFaceTest, VerticalFaceGetsTheAtSign) {
  Set(u"EXTEUDC\\TestFaceA", u"Area2", u"Eudc2");
  char buf[40] = {};
  int32_t length = sizeof buf, flag = 0;
  // The key is written without the at sign, so the lookup has to drop it and put it back on the
  // result.
  EXPECT_EQ(TxiGetCompanionFace(2, "@TestFaceA", buf, &length, &flag), 0);
  EXPECT_EQ(std::string(buf), "@Eudc2");
  EXPECT_EQ(length, 7);
  EXPECT_EQ(flag, 0);
}

TEST_F(CompanionFaceTest, SystemFallbackOnlyWhenAskedFor) {
  Set(u"EXTEUDC\\System", u"Area1", u"SysEudc");
  char buf[40] = {};
  int32_t length = sizeof buf, flag = 0;
  EXPECT_EQ(TxiGetCompanionFace(1, "TestFaceA", buf, &length, &flag), -1);
  flag = 1;
  // Length is not set again after the failed call, which must therefore leave it usable as a
  // capacity.
  EXPECT_EQ(TxiGetCompanionFace(1, "TestFaceA", buf, &length, &flag), 0);
  EXPECT_EQ(std::string(buf), "SysEudc");
  EXPECT_EQ(flag, 1);
  // No face reads the "System" entry directly.
  length = sizeof buf;
  flag = 0;
  EXPECT_EQ(TxiGetCompanionFace(1, nullptr, buf, &length, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(CompanionFaceOf(1, "Other"), "SysEudc");
}

TEST_F(CompanionFaceTest, CallersBufferIsRespected) {
  Set(u"EXTKANJI", u"TestFaceA", u"ExtendedKanjiFace");
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  int32_t length = sizeof buf, flag = 0;
  // 17 characters and the terminator need 18 bytes, so a capacity of 8 is refused with -2 and the
  // buffer keeps its fill.
  EXPECT_EQ(TxiGetCompanionFace(4, "TestFaceA", buf, &length, &flag), -2);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(8, 'x'));
  char big[40];
  length = sizeof big;
  EXPECT_EQ(TxiGetCompanionFace(4, "TestFaceA", big, &length, &flag), 0);
  EXPECT_EQ(length, 18);
  // A value longer than 33 characters cannot be returned at all.
  Set(u"EXTKANJI", u"TestFaceA", std::u16string(40, u'F'));
  length = sizeof big;
  EXPECT_EQ(TxiGetCompanionFace(4, "TestFaceA", big, &length, &flag), -2);
}

TEST_F(CompanionFaceTest, CjkListNeedsExtendedFonts) {
  Set(u"CJK", u"TestFaceA", u"x");
  char buf[40];
  int32_t length = sizeof buf, flag = 0;
  EXPECT_EQ(TxiGetCompanionFace(7, "TestFaceA", buf, &length, &flag), -1);
  // Kind 7 finds the CJK value once this switch is on; kind 8 still gives -1 for the same entry.
  Lib().extCharFonts = true;
  EXPECT_EQ(TxiGetCompanionFace(7, "TestFaceA", buf, &length, &flag), 0);
  EXPECT_EQ(TxiGetCompanionFace(8, "TestFaceA", buf, &length, &flag), -1);
}

TEST_F(CompanionFaceTest, SettingAndDeleting) {
  EXPECT_EQ(TxiSetCompanionFace(2, "TestFaceA", "Area2Face"), 0);
  EXPECT_EQ(CompanionFaceOf(2, "TestFaceA"), "Area2Face");
  EXPECT_EQ(TxiSetCompanionFace(2, "TestFaceA", nullptr), 0);
  std::u16string value;
  // A null face must delete the value, so this read has to fail.
  EXPECT_NE(platform::RegGetString(RegRoot::kLocalMachine, kFont + u"\\EXTEUDC\\TestFaceA",
                                   u"Area2", &value),
            platform::Err::kOk);
  EXPECT_EQ(TxiSetCompanionFace(9, "TestFaceA", "x"), -1);

  EXPECT_EQ(TxiSetEudcFont("TestFaceA", "EudcLinked"), 0);
  char buf[40];
  int32_t length = sizeof buf, flag = 0;
  EXPECT_EQ(TxiGetEudcFont("TestFaceA", buf, &length, &flag), 0);
  EXPECT_EQ(std::string(buf), "EudcLinked");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(TxiSetEudcFont("TestFaceA", nullptr), 0);
}

}  // namespace
}  // namespace ovra::text
