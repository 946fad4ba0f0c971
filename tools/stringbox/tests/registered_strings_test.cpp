/*
 * Checks the byte format of the registered strings and their round trip through memory and disk.
 * Lists are turned into bytes by BuildRegisteredStrings, compared with hand-built bytes or
 * altered, then parsed back and compared again. The layout they pin down is a 128-byte header
 * followed by UTF-16LE strings, each closed by a zero unit. The last test repeats the round trip
 * through a file in a temporary directory.
 */
#include "tools/stringbox/registered_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/temp_dir.h"

namespace ovra::sbox {
namespace {

using List = std::vector<std::u16string>;

// Puts the low byte first, so 字 (U+5B57) becomes 57 5B. No terminator is added, which is why
// callers append two zero bytes where the format has one.
std::string Units(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

std::string FileOf(const List& strings) { return BuildRegisteredStrings(strings); }

TEST(RegisteredStringsFileTest, WritesTheHeaderAloneForAnEmptyListAndReadsItBack) {
  const std::string bytes = FileOf({});
  ASSERT_EQ(bytes.size(), 128u);
  // The magic is 20 units, hence 40 bytes; the zero gap then runs to 64, and the two version
  // fields take 10 bytes each, up to 84.
  EXPECT_EQ(bytes.substr(0, 40), Units(u"OVRA REGISTER STRING"));
  EXPECT_EQ(bytes.substr(40, 24), std::string(24, '\0'));
  EXPECT_EQ(bytes.substr(64, 10), Units(u"1.00") + std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(74, 10), Units(u"1.00") + std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(84), std::string(44, '\0'));
  EXPECT_TRUE(ParseRegisteredStrings(bytes).empty());

  const List list = {u"お世話になっております。", u"株式会社パリンドローバ", u"x"};
  const std::string file = FileOf(list);
  // Each string costs its units plus one terminator: 27 units or 54 bytes here, 182 bytes with the
  // header.
  EXPECT_EQ(file.size(), 128u + 2 * (12 + 1 + 11 + 1 + 1 + 1));
  EXPECT_EQ(ParseRegisteredStrings(file), list);
}

TEST(RegisteredStringsFileTest, AForeignHeaderLoadsNothingButTheSecondVersionIsNotLookedAt) {
  const std::string good = FileOf({u"あいう"});
  struct Case {
    size_t at;
    std::string bytes;
    bool loads;
  };
  const Case cases[] = {
      {0, Units(u"OVRA REGISTER STRINH"), false},  // another magic
      {64, Units(u"1.01"), false},                 // another first version
      {74, Units(u"2.00"), true},                  // the second version field
      {90, std::string("\x01\x02", 2), true},      // the zero area
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    // The patch replaces as many bytes as it brings, so the offsets after it stay put.
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    EXPECT_EQ(ParseRegisteredStrings(bytes).size(), c.loads ? 1u : 0u) << c.at;
  }
  // 70 bytes end inside the first version field, which starts at 64.
  EXPECT_TRUE(ParseRegisteredStrings(good.substr(0, 70)).empty()) << "a short header";
}

TEST(RegisteredStringsFileTest, StopsAtAnOverLongStringAndSkipsEmptyOnes) {
  const std::u16string u100(100, u'字'), u101(101, u'字');
  std::string bytes = FileOf({u"前", u100});
  bytes += std::string(2, '\0');  // an empty string
  bytes += Units(u"中") + std::string(2, '\0');
  bytes += Units(u101) + std::string(2, '\0');
  bytes += Units(u"後") + std::string(2, '\0');
  // The string of 101 units ends the parse, so 後 is lost although it is well formed; the empty
  // string before 中 costs nothing.
  EXPECT_EQ(ParseRegisteredStrings(bytes), (List{u"前", u100, u"中"}));

  // A file cut in the middle of its last string keeps what is there of it.
  std::string cut = FileOf({u"前", u"途中まで"});
  cut.resize(cut.size() - 6);  // the terminator, で and ま
  EXPECT_EQ(ParseRegisteredStrings(cut), (List{u"前", u"途中"}));
  cut.push_back('x');  // and an odd byte is no unit
  EXPECT_EQ(ParseRegisteredStrings(cut), (List{u"前", u"途中"}));
}

TEST(RegisteredStringsFileTest, LoadsAtMost200StringsAndAFullListWhole) {
  List many;
  for (int i = 0; i < 250; ++i) many.push_back(u"文字列" + std::u16string(1, char16_t(u'0' + i % 10)));
  const List loaded = ParseRegisteredStrings(FileOf(many));
  ASSERT_EQ(loaded.size(), 200u);
  // The texts repeat every ten entries, so this comparison needs the size check above to prove
  // where loading stopped.
  EXPECT_EQ(loaded.back(), many[199]);

  // 200 strings of 100 units fill 40,400 bytes after the header: every one comes back whole.
  List full;
  // A different character for each string makes a swapped or merged pair visible.
  for (int i = 0; i < 200; ++i) full.push_back(std::u16string(100, char16_t(0x4E00 + i)));
  const std::string bytes = FileOf(full);
  EXPECT_EQ(bytes.size(), 128u + 40400u);
  EXPECT_EQ(ParseRegisteredStrings(bytes), full);
}

TEST(RegisteredStringsFileTest, SavesAndLoadsThroughTheFileAndReadsAMissingOneAsEmpty) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("OVRARS.BIN");
  EXPECT_TRUE(LoadRegisteredStrings(path).empty());
  EXPECT_TRUE(LoadRegisteredStrings(u"").empty());
  EXPECT_FALSE(SaveRegisteredStrings(u"", {u"a"}));
  const List list = {u"よろしくお願いいたします。", u"〒100-0001"};
  ASSERT_TRUE(SaveRegisteredStrings(path, list));
  EXPECT_EQ(LoadRegisteredStrings(path), list);
}

}  // namespace
}  // namespace ovra::sbox
