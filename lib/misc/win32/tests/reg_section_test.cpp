#include "lib/misc/win32/reg_section_win32.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const char kSection[] = "VxMiscRegTest";
const char kPath[] = "SOFTWARE\\Palindrova\\VxMiscRegTest";

class RegSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { TearDown(); }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kPath);
    RegDeleteTreeA(HKEY_CURRENT_USER, kPath);
  }
  static bool UserHas(const char* value) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool has = RegQueryValueExA(key, value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return has;
  }
};

TEST_F(RegSectionTest, PerUserReadsFallBackToTheMachineAndSeedTheUser) {
  misc::RegSection* machine = REG_OpenSectionEx(kSection, 0);
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(REG_SetString(machine, nullptr, "Name", "machine text"), 1);
  EXPECT_EQ(REG_SetInt(machine, nullptr, "Count", 42), 1);
  misc::RegSection* user = REG_OpenSectionEx(kSection, 1);
  ASSERT_NE(user, nullptr);
  char buf[64] = {};
  EXPECT_EQ(REG_GetString(user, nullptr, "Name", buf, sizeof(buf), "default"), 13u);
  EXPECT_STREQ(buf, "machine text");
  EXPECT_TRUE(UserHas("Name"));
  DWORD count = 0;
  EXPECT_EQ(REG_GetInt(user, nullptr, "Count", &count, 7), 1);
  EXPECT_EQ(count, 42u);
  EXPECT_TRUE(UserHas("Count"));
  // Nowhere, with a default: written to the user tree; without one nothing is written.
  EXPECT_EQ(REG_GetString(user, nullptr, "Other", buf, sizeof(buf), "dflt"), 5u);
  EXPECT_TRUE(UserHas("Other"));
  EXPECT_EQ(REG_GetString(user, nullptr, "None", buf, sizeof(buf), nullptr), 0u);
  EXPECT_FALSE(UserHas("None"));
  // A value longer than the caller's buffer fails, and no later read is told a larger size.
  EXPECT_EQ(REG_SetString(machine, nullptr, "Long", std::string(100, 'x').c_str()), 1);
  struct {
    char small[4];
    char after[8];
  } guarded = {{}, "guard"};
  EXPECT_EQ(REG_GetString(user, nullptr, "Long", guarded.small, 4, "d"), 2u);
  EXPECT_STREQ(guarded.small, "d");
  EXPECT_STREQ(guarded.after, "guard");
  REG_CloseSection(user);
  REG_CloseSection(machine);
}

TEST_F(RegSectionTest, MachineDefaultsSubsectionsAndEnumeration) {
  misc::RegSection* s = REG_OpenSectionEx(kSection, 0);
  ASSERT_NE(s, nullptr);
  DWORD v = 0;
  EXPECT_EQ(REG_GetInt(s, "Sub", "Missing", &v, 9), 1);
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(REG_GetInt(s, "Sub", "Missing", &v, 1), 1);
  EXPECT_EQ(v, 9u);  // the default was written
  const unsigned char bytes[3] = {1, 2, 3};
  EXPECT_EQ(REG_SetBinary(s, nullptr, "Bin", bytes, 3), 1);
  unsigned char back[8];
  EXPECT_EQ(REG_GetBinary(s, nullptr, "Bin", back, sizeof(back)), 3u);
  char name[64];
  EXPECT_EQ(REG_EnumKey(s, 0, name, 64), 4);
  EXPECT_STREQ(name, "Sub");
  EXPECT_EQ(REG_EnumKey(s, 1, name, 64), 0);
  misc::RegSection* sub = REG_OpenSubSection(s, "Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(REG_EnumValue(sub, 0, name, 64), 8);
  EXPECT_STREQ(name, "Missing");
  REG_CloseSection(sub);
  EXPECT_EQ(REG_DeleteKey(s, nullptr, "Sub"), 1);
  EXPECT_EQ(REG_DeleteValue(s, nullptr, "Bin"), 1);
  EXPECT_EQ(REG_GetBinary(s, nullptr, "Bin", back, sizeof(back)), 0u);
  REG_CloseSection(s);
}

}  // namespace
