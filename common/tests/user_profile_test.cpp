// User folder, profile list and platform facts, over the registry of the run.
#include "common/user_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "common/settings_block.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace {

using platform::RegRoot;

// Each test starts without the maker's key in either hive, so no profile list, private folder or
// install folder is carried over from the test before. The two helpers read values below the
// profile key of the hive they are given.
class UserProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (RegRoot root : {RegRoot::kCurrentUser, RegRoot::kLocalMachine}) {
      platform::RegDeleteKey(root, ovra::MakerKey());
    }
  }
  uint32_t Dword(RegRoot root, const char16_t* name) {
    // The start value stands for "not there": a missing value leaves it in place, and a test can
    // tell this from a stored 0.
    uint32_t v = 0xDEAD;
    platform::RegGetDword(root, ovra::ProfileKey(), name, &v);
    return v;
  }
  std::u16string String(RegRoot root, const char16_t* name) {
    std::u16string v;
    platform::RegGetString(root, ovra::ProfileKey(), name, &v);
    return v;
  }
};

TEST_F(UserProfileTest, TheFirstStartWritesTheProfileList) {
  int count = -1, active = -1;
  std::u16string path;
  // Index -1 asks for the active profile. With no list in the registry, the call first writes one
  // with a single entry, the default settings file, and then answers from it; the checks below
  // look at both the answer and the stored values.
  ASSERT_TRUE(ovra::GetProfileInfo(&count, &active, -1, &path));
  std::u16string expected;
  ASSERT_TRUE(ovra::GetDefaultEnvFilePath(&expected));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(path, expected);
  EXPECT_EQ(Dword(RegRoot::kLocalMachine, u"Number"), 1u);
  EXPECT_EQ(Dword(RegRoot::kLocalMachine, u"Active"), 0u);
  EXPECT_EQ(String(RegRoot::kLocalMachine, u"File0"), expected);
  EXPECT_EQ(String(RegRoot::kLocalMachine, u"Name0"), u"標準設定");
  EXPECT_EQ(ovra::FindProfileIndex(expected), 0);
}

TEST_F(UserProfileTest, AnActiveIndexOutsideTheListIsRewritten) {
  const std::u16string key = ovra::ProfileKey();
  platform::RegSetDword(RegRoot::kLocalMachine, key, u"Number", 2);
  platform::RegSetString(RegRoot::kLocalMachine, key, u"File0", u"C:\\a.ini");
  platform::RegSetString(RegRoot::kLocalMachine, key, u"File1", u"C:\\b.ini");
  // With two entries the valid indexes are 0 and 1. The value 2 is the first one outside, and
  // 0xFFFFFFFF would be -1 as a signed number, which must not pass as "below the count".
  for (uint32_t bad : {5u, 2u, 0xFFFFFFFFu}) {
    platform::RegSetDword(RegRoot::kLocalMachine, key, u"Active", bad);
    int active = -1;
    std::u16string path;
    // Outputs the caller does not want may be null, here the count.
    ASSERT_TRUE(ovra::GetProfileInfo(nullptr, &active, -1, &path));
    EXPECT_EQ(active, 0);
    EXPECT_EQ(path, u"C:\\a.ini");
    // The correction is stored as well as returned, so the next reader of the list finds a valid
    // index.
    EXPECT_EQ(Dword(RegRoot::kLocalMachine, u"Active"), 0u);
  }
  platform::RegSetDword(RegRoot::kLocalMachine, key, u"Active", 1);
  std::u16string path;
  ASSERT_TRUE(ovra::GetActiveEnvFilePath(&path));
  EXPECT_EQ(path, u"C:\\b.ini");
  // An explicit index picks that entry whatever the active one is: File0 comes back while Active
  // is still 1.
  ASSERT_TRUE(ovra::GetProfileInfo(nullptr, nullptr, 0, &path));
  EXPECT_EQ(path, u"C:\\a.ini");
  EXPECT_FALSE(ovra::GetProfileInfo(nullptr, nullptr, 7, &path));  // no File7

  // The name is stored beside the entry whose path matches, here File1, so it lands in Name1. A
  // path that is not in the list has no entry to name, and the call fails.
  EXPECT_TRUE(ovra::WriteProfileName(u"c:\\B.INI", u"二番"));  // paths compare without case
  EXPECT_EQ(String(RegRoot::kLocalMachine, u"Name1"), u"二番");
  EXPECT_FALSE(ovra::WriteProfileName(u"C:\\none.ini", u"x"));
  EXPECT_EQ(ovra::FindProfileIndex(u"C:\\none.ini"), -1);
}

TEST_F(UserProfileTest, APathThatDoesNotFitTheBlockWithItsTerminatorIsRefused) {
  const std::u16string key = ovra::ProfileKey();
  platform::RegSetDword(RegRoot::kLocalMachine, key, u"Number", 1);
  platform::RegSetDword(RegRoot::kLocalMachine, key, u"Active", 0);
  const struct {
    // Length counts in code page 932 bytes, not in characters. The last case has 3 + 255 + 1 = 259
    // characters but 260 bytes, so a check on the character count would wrongly let it through.
    std::u16string value;
    bool ok;
  } cases[] = {
      {u"C:\\" + std::u16string(256, u'x'), true},           // 259 bytes: fits with its terminator
      {u"C:\\" + std::u16string(257, u'x'), false},          // 260 bytes: no room for the terminator
      {u"C:\\" + std::u16string(258, u'x'), false},          // 261 bytes
      {u"C:\\" + std::u16string(254, u'x') + u"設", true},   // 259 bytes, one character of two
      {u"C:\\" + std::u16string(255, u'x') + u"設", false},  // 260 bytes
  };
  for (const auto& c : cases) {
    platform::RegSetString(RegRoot::kLocalMachine, key, u"File0", c.value);
    // Filled beforehand so that a refused path is seen to clear the output, not just to return
    // false.
    std::u16string path = u"stale";
    EXPECT_EQ(ovra::GetActiveEnvFilePath(&path), c.ok) << c.value.size();
    EXPECT_EQ(path, c.ok ? c.value : u"") << "never a shortened path";
  }
}

TEST_F(UserProfileTest, PrivateSettingsMoveTheProfileListToTheUser) {
  const std::u16string product = ovra::ProductKey();
  EXPECT_FALSE(ovra::IsPrivateFolderUsed(nullptr));
  // The switch and the folder are both read from the user's hive, below the product key.
  platform::RegSetDword(RegRoot::kCurrentUser, product, u"UsePrivate", 1);
  platform::RegSetString(RegRoot::kCurrentUser, product, u"PrivateFolder", u"D:\\me");
  std::u16string folder;
  EXPECT_TRUE(ovra::IsPrivateFolderUsed(&folder));
  EXPECT_EQ(folder, u"D:\\me");
  int count = 0;
  // Writes the first list again, but into the user's hive this time. The machine's hive must stay
  // untouched, which the marker value of the helper shows.
  ASSERT_TRUE(ovra::GetProfileInfo(&count, nullptr, -1, nullptr));
  EXPECT_EQ(Dword(RegRoot::kCurrentUser, u"Number"), 1u);
  EXPECT_EQ(Dword(RegRoot::kLocalMachine, u"Number"), 0xDEADu);

  platform::RegSetDword(RegRoot::kCurrentUser, product, u"UsePrivate", 0);
  // The string still holds D:\me although the answer is false, so a caller has to go by the return
  // value and not by whether the folder is empty.
  EXPECT_FALSE(ovra::IsPrivateFolderUsed(&folder));
  EXPECT_EQ(folder, u"D:\\me");
}

TEST_F(UserProfileTest, TheDictionaryUtilityReadsVersion12sOwnList) {
  const std::u16string product12 = ovra::MakerKey() + u"\\OVRA\\12.0";
  const std::u16string list12 = product12 + u"\\Profile";
  // Version 12 has its own product key and list, and the calls below must not mix them up with
  // those of the module.
  std::u16string path;
  // An empty list: "Number" 1 and the Windows folder's file, but no entry.
  ASSERT_TRUE(ovra::GetActiveEnvFilePathOfVersion(12, &path));
  EXPECT_EQ(path, platform::JoinPath(platform::WindowsFolder(), u"ovra12w.ini"));
  uint32_t number = 0;
  EXPECT_EQ(platform::RegGetDword(RegRoot::kLocalMachine, list12, u"Number", &number),
            platform::Err::kOk);
  EXPECT_EQ(number, 1u);
  std::u16string none;
  EXPECT_NE(platform::RegGetString(RegRoot::kLocalMachine, list12, u"File0", &none),
            platform::Err::kOk);
  // The first call stored a count of 1 without a File0. This call therefore finds a list, looks
  // for its entry and fails, where the first one fell back to the default file.
  EXPECT_FALSE(ovra::GetActiveEnvFilePathOfVersion(12, &path));  // listed, but no File0

  // The active entry of the list of the hive that version's UsePrivate names.
  ASSERT_EQ(platform::RegSetDword(RegRoot::kCurrentUser, product12, u"UsePrivate", 1),
            platform::Err::kOk);
  // These values go to the user's hive. The machine's list still has its count of 1 and no File0,
  // so reading the wrong hive would fail here.
  platform::RegSetDword(RegRoot::kCurrentUser, list12, u"Number", 2);
  platform::RegSetDword(RegRoot::kCurrentUser, list12, u"Active", 1);
  platform::RegSetString(RegRoot::kCurrentUser, list12, u"File0", u"C:\\a12.ini");
  platform::RegSetString(RegRoot::kCurrentUser, list12, u"File1", u"C:\\b12.ini");
  ASSERT_TRUE(ovra::GetActiveEnvFilePathOfVersion(12, &path));
  EXPECT_EQ(path, u"C:\\b12.ini");
  // With two entries, index 2 is one too many and entry 0 is used instead.
  platform::RegSetDword(RegRoot::kCurrentUser, list12, u"Active", 2);  // outside the list
  ASSERT_TRUE(ovra::GetActiveEnvFilePathOfVersion(12, &path));
  EXPECT_EQ(path, u"C:\\a12.ini");

  // Version 13 is the module's own list; other versions have none.
  std::u16string path13;
  ASSERT_TRUE(ovra::GetActiveEnvFilePathOfVersion(13, &path13));
  std::u16string active13;
  ASSERT_TRUE(ovra::GetActiveEnvFilePath(&active13));
  EXPECT_EQ(path13, active13);
  EXPECT_FALSE(ovra::GetActiveEnvFilePathOfVersion(11, &path));
}

TEST_F(UserProfileTest, TheInstallFolderComesFromTheHiveTheMachineNames) {
  const std::u16string folderKey = ovra::MakerKey() + u"\\Common\\SETUP\\Folder";
  const std::u16string flagKey = ovra::MakerKey() + u"\\Common\\UserCstFlag";
  std::u16string folder;
  // The result is the length of the folder in characters, and 0 means there is none.
  EXPECT_EQ(ovra::GetInstallFolder(u"OVRA13", &folder), 0);
  platform::RegSetString(RegRoot::kLocalMachine, folderKey, u"OVRA13", u"C:\\Program Files\\OVRA13");
  EXPECT_EQ(ovra::GetInstallFolder(u"OVRA13", &folder), 23);
  EXPECT_EQ(folder, u"C:\\Program Files\\OVRA13");
  // Per-user customisation without a user folder key: still the machine's.
  platform::RegSetDword(RegRoot::kLocalMachine, flagKey, u"Flag", 1);
  EXPECT_EQ(ovra::GetInstallFolder(u"OVRA13", &folder), 23);
  // Now that the flag is set and the user's value exists, the user's folder wins. Both are needed:
  // the step above had the flag alone, and the step below clears the flag while the user's value
  // remains.
  platform::RegSetString(RegRoot::kCurrentUser, folderKey, u"OVRA13", u"D:\\Mine");
  EXPECT_EQ(ovra::GetInstallFolder(u"OVRA13", &folder), 7);
  EXPECT_EQ(folder, u"D:\\Mine");
  platform::RegSetDword(RegRoot::kLocalMachine, flagKey, u"Flag", 0);
  EXPECT_EQ(ovra::GetInstallFolder(u"OVRA13", &folder), 23);
  // Another type is no folder.
  platform::RegSetDword(RegRoot::kLocalMachine, folderKey, u"OVRA13", 5);
  EXPECT_EQ(ovra::GetInstallFolder(u"OVRA13", &folder), 0);

  std::u16string value;
  platform::RegSetString(RegRoot::kLocalMachine, ovra::MakerKey() + u"\\Common\\IdeavaneOLIX", u"",
                         u"KEY-123");
  EXPECT_EQ(ovra::ReadCommonKeyDefault(u"IdeavaneOLIX", u"", &value, 40), 7);
  EXPECT_EQ(value, u"KEY-123");
  // The text has 7 characters and needs an eighth place for its terminator, so a size of 7 is
  // refused.
  EXPECT_EQ(ovra::ReadCommonKeyDefault(u"IdeavaneOLIX", u"", &value, 7), 0);  // does not fit
}

TEST_F(UserProfileTest, SettingsFilesAreKnownByTheirFirstFourLetters) {
  platform_test::TempDir dir;
  const struct {
    // The section name is given as raw bytes because the file is read in code page 932.
    const char* content;
    bool ours;
  } cases[] = {
      {"[\x8A\xC2\x8B\xAB]\r\nIDCode=OVRA13\r\n", true},      // [環境]
      {"[\x8A\xC2\x8B\xAB]\r\nIDCode=OVRASTYLE\r\n", true},
      {"[\x8A\xC2\x8B\xAB]\r\nIDCode=ovra13\r\n", true},
      {"[\x8A\xC2\x8B\xAB]\r\nIDCode=OVR\r\n", false},
      {"[\x8A\xC2\x8B\xAB]\r\nIDCode=OTHER\r\n", false},
      {"[other]\r\nIDCode=OVRA13\r\n", false},
  };
  for (const auto& c : cases) {
    // One file is rewritten for each case, so an answer kept from an earlier read of the same path
    // would fail here.
    const std::u16string path = dir.File("s.ini");
    ASSERT_EQ(platform::WriteFileAtomic(path, c.content), platform::Err::kOk);
    EXPECT_EQ(ovra::IsOvraEnvFile(path), c.ours) << c.content;
  }
  EXPECT_FALSE(ovra::IsOvraEnvFile(dir.File("missing.ini")));
  EXPECT_FALSE(ovra::IsOvraEnvFile(u""));
}

TEST_F(UserProfileTest, PlatformFacts) {
  std::u16string path;
  ASSERT_TRUE(ovra::GetDefaultEnvFilePath(&path));
  const std::u16string windows = platform::WindowsFolder();
  EXPECT_EQ(path.substr(0, windows.size()), windows);
  EXPECT_EQ(path.substr(path.size() - 11), u"ovra13w.ini");

  EXPECT_EQ(ovra::GetOsClass(), ovra::kOsClassNt4);  // every system we run on
  EXPECT_GE(ovra::GetWindowsVersionWord(), 0x500);

  char16_t user[80], domain[40];
  EXPECT_TRUE(ovra::GetWorkstationUser(user, 80, domain, 40));
  EXPECT_EQ(std::u16string(user), platform::UserName());
  char16_t tiny[2];
  // A size of 1 leaves room for the terminator only. The call fails but still leaves an empty
  // string, so the buffer can be read afterwards.
  EXPECT_FALSE(ovra::GetWorkstationUser(tiny, 1, domain, 40));
  EXPECT_EQ(tiny[0], 0);

  const std::u16string host = ovra::GetHostFileName();
  EXPECT_EQ(host.find(u'/'), std::u16string::npos);
  EXPECT_EQ(host.find(u'\\'), std::u16string::npos);
  // Ties the test to the name of its own program: renaming the test binary breaks this check.
  EXPECT_NE(host.find(u"common_tests"), std::u16string::npos);
  EXPECT_TRUE(ovra::IsPerUserHiveUsable());
}

}  // namespace
