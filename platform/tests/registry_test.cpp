/*
 * Tests the registry calls, each test working below one unique key that TearDown deletes. Values
 * are set, read back, listed and deleted, and the error codes separate a missing key or value from
 * one of the wrong type. Where _WIN32 is not defined the values live in a text file, and the last
 * test cuts that file at every length and flips every bit in turn to check that an unreadable
 * store is reported and not rewritten.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/tests/test_support.h"

using platform::Err;
using platform::RegRoot;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // Both roots are cleared whatever the test used, and the results are ignored because deleting a
  // key that was never made gives an error.
  void TearDown() override {
    platform::RegDeleteKey(RegRoot::kCurrentUser, key_);
    platform::RegDeleteKey(RegRoot::kLocalMachine, key_);
  }

  // Listing order is left open, so lists of several names are sorted before comparing.
  static std::vector<std::u16string> Sorted(std::vector<std::u16string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  const std::u16string key_ = platform_test::UniqueName(u"Software\\OvraPlatformTest\\run");
};

TEST_F(RegistryTest, StringsAndDwordsRoundTripUnderBothRoots) {
  // Text that a store could spoil: the empty string, control characters and backslashes, a
  // surrogate pair, a lone surrogate and a long value.
  const std::u16string strings[] = {
      u"",
      u"C:\\Program Files\\ovra\\ovra13w.ini",
      u"標準設定",
      u"tab\there\nline\rreturn \\ backslash",
      u"\U0001F600 pair",
      std::u16string(u"lone \xDC00 surrogate"),
      std::u16string(5000, u'長'),
  };
  const uint32_t dwords[] = {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu};
  for (RegRoot root : {RegRoot::kCurrentUser, RegRoot::kLocalMachine}) {
    int n = 0;
    for (const std::u16string& s : strings) {
      const std::u16string name = u"s" + platform_test::Ascii(std::to_string(n++));
      ASSERT_EQ(platform::RegSetString(root, key_, name, s), Err::kOk);
      std::u16string back;
      ASSERT_EQ(platform::RegGetString(root, key_, name, &back), Err::kOk);
      EXPECT_EQ(back, s) << n;
    }
    for (uint32_t d : dwords) {
      // The first write creates the Sub key, and each number then replaces the one before it in
      // the same unnamed value.
      ASSERT_EQ(platform::RegSetDword(root, key_ + u"\\Sub", u"", d), Err::kOk);  // default value
      uint32_t back = 1234;
      ASSERT_EQ(platform::RegGetDword(root, key_ + u"\\Sub", u"", &back), Err::kOk);
      EXPECT_EQ(back, d);
    }
  }
}

TEST_F(RegistryTest, NamesIgnoreAsciiCaseAndTypesAreChecked) {
  const RegRoot cu = RegRoot::kCurrentUser;
  ASSERT_EQ(platform::RegSetString(cu, key_ + u"\\Options", u"InstallDir", u"one"), Err::kOk);
  // Key and value names differ from the line above only in case, so this must overwrite the first
  // value, not add a second one. The list below has one name to prove it.
  ASSERT_EQ(platform::RegSetString(cu, key_ + u"\\OPTIONS", u"INSTALLDIR", u"two"), Err::kOk);
  std::u16string s;
  ASSERT_EQ(platform::RegGetString(cu, key_ + u"\\options", u"installdir", &s), Err::kOk);
  EXPECT_EQ(s, u"two");
  std::vector<std::u16string> names;
  ASSERT_EQ(platform::RegEnumValueNames(cu, key_ + u"\\Options", &names), Err::kOk);
  EXPECT_EQ(names.size(), 1u);

  ASSERT_EQ(platform::RegSetDword(cu, key_ + u"\\Options", u"Count", 7), Err::kOk);
  uint32_t d = 0;
  // A value of the other type is kInvalidArgument, while a missing value or key is kNotFound, so
  // callers can tell the two apart.
  EXPECT_EQ(platform::RegGetDword(cu, key_ + u"\\Options", u"InstallDir", &d),
            Err::kInvalidArgument);
  EXPECT_EQ(platform::RegGetString(cu, key_ + u"\\Options", u"Count", &s), Err::kInvalidArgument);
  EXPECT_EQ(platform::RegGetString(cu, key_ + u"\\Options", u"Missing", &s), Err::kNotFound);
  EXPECT_EQ(platform::RegGetString(cu, key_ + u"\\Missing", u"InstallDir", &s), Err::kNotFound);
  EXPECT_EQ(platform::RegGetDword(cu, key_ + u"\\Missing", u"Count", &d), Err::kNotFound);
}

TEST_F(RegistryTest, EnumerationAndDeletion) {
  const RegRoot cu = RegRoot::kCurrentUser;
  // Writing to B\Deep also creates B, which is then listed as a subkey although it has no values
  // of its own.
  ASSERT_EQ(platform::RegSetString(cu, key_ + u"\\B\\Deep", u"x", u"1"), Err::kOk);
  ASSERT_EQ(platform::RegSetString(cu, key_ + u"\\A", u"first", u"1"), Err::kOk);
  ASSERT_EQ(platform::RegSetDword(cu, key_ + u"\\A", u"second", 2), Err::kOk);
  ASSERT_EQ(platform::RegSetDword(cu, key_, u"top", 3), Err::kOk);

  std::vector<std::u16string> names;
  ASSERT_EQ(platform::RegEnumSubKeys(cu, key_, &names), Err::kOk);
  EXPECT_EQ(Sorted(names), (std::vector<std::u16string>{u"A", u"B"}));
  ASSERT_EQ(platform::RegEnumValueNames(cu, key_ + u"\\A", &names), Err::kOk);
  EXPECT_EQ(Sorted(names), (std::vector<std::u16string>{u"first", u"second"}));
  // An existing key without values gives kOk and an empty list. The names from the previous call
  // are gone, so the output is replaced, not added to.
  ASSERT_EQ(platform::RegEnumValueNames(cu, key_ + u"\\B", &names), Err::kOk);  // no values
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(platform::RegEnumSubKeys(cu, key_ + u"\\None", &names), Err::kNotFound);
  EXPECT_EQ(platform::RegEnumValueNames(cu, key_ + u"\\None", &names), Err::kNotFound);

  ASSERT_EQ(platform::RegDeleteValue(cu, key_ + u"\\A", u"FIRST"), Err::kOk);
  EXPECT_EQ(platform::RegDeleteValue(cu, key_ + u"\\A", u"first"), Err::kNotFound);
  EXPECT_EQ(platform::RegDeleteValue(cu, key_ + u"\\None", u"first"), Err::kNotFound);
  ASSERT_EQ(platform::RegEnumValueNames(cu, key_ + u"\\A", &names), Err::kOk);
  EXPECT_EQ(names, std::vector<std::u16string>{u"second"});

  ASSERT_EQ(platform::RegDeleteKey(cu, key_ + u"\\B"), Err::kOk);  // with its subkey
  std::u16string s;
  EXPECT_EQ(platform::RegGetString(cu, key_ + u"\\B\\Deep", u"x", &s), Err::kNotFound);
  ASSERT_EQ(platform::RegEnumSubKeys(cu, key_, &names), Err::kOk);
  EXPECT_EQ(names, std::vector<std::u16string>{u"A"});
  EXPECT_EQ(platform::RegDeleteKey(cu, key_ + u"\\B"), Err::kNotFound);

  ASSERT_EQ(platform::RegDeleteKey(cu, key_), Err::kOk);
  uint32_t d = 0;
  EXPECT_EQ(platform::RegGetDword(cu, key_ + u"\\A", u"second", &d), Err::kNotFound);
  EXPECT_EQ(platform::RegGetDword(cu, key_, u"top", &d), Err::kNotFound);
}

#ifndef _WIN32
// The file-backed store is read back from a file: damage must give an error, never a crash,
// and a damaged store must not be rewritten (the values in it would be lost).
TEST_F(RegistryTest, DamagedStoreIsReportedAndLeftAsItIs) {
  const RegRoot cu = RegRoot::kCurrentUser;
  ASSERT_EQ(platform::RegSetString(cu, key_ + u"\\Paths", u"Dic", u"C:\\辞書\\user.dic\t!"), Err::kOk);
  ASSERT_EQ(platform::RegSetDword(cu, key_, u"Flags", 0x1234), Err::kOk);
  const std::u16string store =
      platform::JoinPath(platform::GetEnv(u"OVRA_CONFIG_HOME"), u"registry-hkcu.txt");
  std::string good;
  ASSERT_EQ(platform::ReadWholeFile(store, &good), Err::kOk);

  auto check = [&](const std::string& damaged, bool must_fail) {
    ASSERT_EQ(platform::WriteFileAtomic(store, damaged), Err::kOk);
    std::u16string s;
    uint32_t d = 0;
    std::vector<std::u16string> names;
    const Err a = platform::RegGetString(cu, key_ + u"\\Paths", u"Dic", &s);
    const Err b = platform::RegGetDword(cu, key_, u"Flags", &d);
    const Err c = platform::RegEnumSubKeys(cu, key_, &names);
    for (Err e : {a, b, c}) {
      // A flipped bit may hit a name, a type or the value itself, so a lookup may miss, find the
      // wrong type or return other data without the store being unreadable.
      EXPECT_TRUE(e == Err::kOk || e == Err::kIo || e == Err::kNotFound ||
                  e == Err::kInvalidArgument);
      if (must_fail) {
        EXPECT_EQ(e, Err::kIo);
      }
    }
    // A store that cannot be read must refuse writes and deletes as well, since either would have
    // to write the file again.
    if (a == Err::kIo) {
      EXPECT_EQ(platform::RegSetDword(cu, key_, u"New", 1), Err::kIo);
      EXPECT_EQ(platform::RegDeleteKey(cu, key_), Err::kIo);
      std::string after;
      ASSERT_EQ(platform::ReadWholeFile(store, &after), Err::kOk);
      EXPECT_EQ(after, damaged);
    }
  };
  // Length 0 counts as damage too: an empty store file is an error, not a store without values.
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    check(good.substr(0, length), true);  // the end line tells a cut from a whole file
  }
  for (size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = good;
      damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
      check(damaged, false);
    }
  }
  // Puts the whole store back, which shows that reads recover once the file is good, and lets
  // TearDown delete the keys, as deletes are refused on an unreadable store.
  ASSERT_EQ(platform::WriteFileAtomic(store, good), Err::kOk);
  uint32_t d = 0;
  EXPECT_EQ(platform::RegGetDword(cu, key_, u"Flags", &d), Err::kOk);
  EXPECT_EQ(d, 0x1234u);
}
#endif

}  // namespace
