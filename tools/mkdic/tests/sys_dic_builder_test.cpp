#include "tools/mkdic/sys_dic_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_lookup.h"
#include "tools/mkdic/tests/mkdic_test_util.h"

namespace {

using namespace mkdic_test;
using ovra::mkdic::BuildOptions;
using ovra::mkdic::BuildStats;
using ovra::mkdic::CDicLookup;
using ovra::mkdic::CSysDicBuilder;
using ovra::mkdic::LookupCandidate;
using ovra::mkdic::SkipReason;

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

std::string Line(const std::string& yomi, const std::u16string& hyoki, int hinshi) {
  return Hex(yomi) + "\t-\t" + platform::Utf16ToUtf8(hyoki) + "\t" + std::to_string(hinshi) +
         "\t0\n";
}

// A file made at build time against one made here: the same bytes when the test runs with the
// build's date (ctest sets it); run by hand, on another day, all but the header's date.
bool SameAsBuilt(std::string built, std::string here) {
  if (platform::GetEnv(u"SOURCE_DATE_EPOCH").empty() && built.size() > 24 && here.size() > 24) {
    built.replace(21, 3, 3, '\0');
    here.replace(21, 3, 3, '\0');
  }
  return built == here;
}

uint64_t Skipped(const BuildStats& s, SkipReason r) { return s.skipped[static_cast<uint32_t>(r)]; }

class CSysDicBuilderTest : public ::testing::Test {
 protected:
  std::vector<std::u16string> Search(const std::u16string& sys, const std::string& yomi) {
    CDicLookup look(Lib());
    std::string error;
    std::vector<std::u16string> out;
    if (!look.bOpen(sys, u"", &error)) {
      ADD_FAILURE() << error;
      return out;
    }
    std::vector<LookupCandidate> cands;
    EXPECT_TRUE(look.bSearch(yomi, &cands, &error)) << error;
    for (const LookupCandidate& c : cands) out.push_back(c.hyoki);
    return out;
  }

  TempDir dir_;
  CSysDicBuilder builder_{Lib()};
};

TEST_F(CSysDicBuilderTest, CountsTheWordsTheEngineRefusesByReasonAndKeepsTheRest) {
  const std::string gakkou = Yomi("ｶﾞｯｺｳ");
  const std::string a = Yomi("ｱ");
  std::string list = "# crafted\n";
  list += Line(gakkou, u"学校", 1);
  list += Line(gakkou, u"学校", 5);                 // another class: a word of its own
  list += Line(gakkou, u"学校", 1);                 // duplicate
  list += Line(std::string(33, '\xB1'), u"長", 1);  // reading of 33 bytes
  list += Line("\xB0\xB1", u"ー", 1);               // long-vowel mark first
  list += Line("\xB1\x01", u"字", 1);               // no reading byte
  list += Line(a, std::u16string(65, u'字'), 1);     // 65 characters
  list += Line(a, u"字\x01", 1);                     // control character
  for (int i = 0; i < 513; ++i) {
    list += Line(a, u"字" + platform::Utf8ToUtf16(std::to_string(i)), 1);
  }

  BuildStats stats;
  std::string error;
  const std::u16string out = dir_.File(u"SYS.DIC");
  ASSERT_TRUE(builder_.bBuild(list, out, BuildOptions{}, &stats, &error)) << error;
  EXPECT_EQ(stats.words, 521u);
  EXPECT_EQ(stats.added, 514u);
  EXPECT_EQ(Skipped(stats, SkipReason::kDuplicate), 1u);
  EXPECT_EQ(Skipped(stats, SkipReason::kReading), 3u);
  EXPECT_EQ(Skipped(stats, SkipReason::kWritten), 2u);
  EXPECT_EQ(Skipped(stats, SkipReason::kReadingFull), 1u);
  EXPECT_FALSE(platform::FileExists(out + u".tmp"));

  EXPECT_EQ(Search(out, gakkou), (std::vector<std::u16string>{u"学校", u"学校"}));
  const std::vector<std::u16string> as = Search(out, a);
  ASSERT_EQ(as.size(), 512u);
  EXPECT_EQ(as.front(), u"字0");  // in the order of the list
  EXPECT_EQ(as.back(), u"字511");
}

// The readings go in scattered, so that the blocks fill up: the words of one reading still come
// out in the order of the list, even where its lines lie apart, and every reading is found.
TEST_F(CSysDicBuilderTest, AReadingsWordsKeepTheListsOrderWhereverTheReadingGoes) {
  const std::string kaki = Yomi("ｶｷ");
  std::string list = "# crafted\n";
  list += Line(kaki, u"柿", 1);
  std::vector<std::string> readings;
  for (int i = 0; i < 3000; ++i) {
    std::string y = Yomi("ｻ");
    y += static_cast<char>(0xB1 + i % 40);
    y += static_cast<char>(0xB1 + i / 40 % 40);
    y += static_cast<char>(0xB1 + i / 1600);
    readings.push_back(y);
    list += Line(y, u"語" + platform::Utf8ToUtf16(std::to_string(i)), 1);
  }
  list += Line(kaki, u"夏期", 1);
  list += Line(kaki, u"下記", 1);
  BuildStats stats;
  std::string error;
  const std::u16string out = dir_.File(u"SYS.DIC");
  ASSERT_TRUE(builder_.bBuild(list, out, BuildOptions{}, &stats, &error)) << error;
  EXPECT_EQ(stats.added, 3003u);
  EXPECT_EQ(Search(out, kaki), (std::vector<std::u16string>{u"柿", u"夏期", u"下記"}));
  for (int i : {0, 1, 1599, 1600, 2999}) {
    EXPECT_EQ(Search(out, readings[i]),
              (std::vector<std::u16string>{u"語" + platform::Utf8ToUtf16(std::to_string(i))}));
  }
}

TEST_F(CSysDicBuilderTest, AFailedBuildLeavesTheOutputAsItWas) {
  struct Case {
    const char* what;
    std::string list;
    bool missing_folder;
    const char* message;
  };
  const std::string good = Line(Yomi("ｶ"), u"書", 23);
  const Case cases[] = {
      {"malformed line", good + good + "B6\t-\t\xE6\x9B\xB8\t99\t0\n", false, "line 3"},
      {"folder missing", good, true, "engine error 3"},
  };
  for (const Case& c : cases) {
    const std::u16string out = c.missing_folder
                                   ? platform::JoinPath(dir_.File(u"none"), u"SYS.DIC")
                                   : dir_.File(u"SYS.DIC");
    if (!c.missing_folder) {
      ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(out, "old dictionary")));
    }
    BuildStats stats;
    std::string error;
    EXPECT_FALSE(builder_.bBuild(c.list, out, BuildOptions{}, &stats, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    if (!c.missing_folder) {
      EXPECT_EQ(ReadFileOrEmpty(out), "old dictionary") << c.what;
    }
    EXPECT_FALSE(platform::FileExists(out + u".tmp")) << c.what;
  }
}

// A sizeable part of the real word list, built twice, gives the same bytes; where the build
// took the dictionary from a plain native build (Windows, sanitizers), this build's engine also
// gives the bytes that the native engine gave for the same part.
TEST_F(CSysDicBuilderTest, BuildsTheSameBytesEveryTime) {
  std::string list;
  ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(BuildWordList(), &list)));
  BuildOptions options;
  options.yomiPrefixes.push_back(Yomi("ｷ"));
  ASSERT_EQ(Hex(options.yomiPrefixes[0]), OVRA_MKDIC_CLAIM_ONLY);
  // With the word relations, as the dictionary is built.
  std::string relations, parseError;
  ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(platform::Utf8ToUtf16(OVRA_MKDIC_RELATIONS), &relations)));
  ASSERT_TRUE(bParseRelations(relations, &options.relations, &parseError)) << parseError;
  std::string files[2];
  for (int i = 0; i < 2; ++i) {
    const std::u16string out = dir_.File(i == 0 ? u"A.DIC" : u"B.DIC");
    BuildStats stats;
    std::string error;
    ASSERT_TRUE(builder_.bBuild(list, out, options, &stats, &error)) << error;
    EXPECT_GT(stats.added, 5000u);
    EXPECT_GT(stats.relations.words + stats.relations.pairs, 0u);
    files[i] = ReadFileOrEmpty(out);
  }
  ASSERT_GT(files[0].size(), 24u);
  EXPECT_TRUE(files[0] == files[1]);
  // The build's date stands in for the clock in the header (year, month, day in BCD).
  if (platform::GetEnv(u"SOURCE_DATE_EPOCH") == u"1185926400") {
    EXPECT_EQ(files[0].substr(21, 3), std::string("\x07\x08\x01", 3));
  }
  const std::string host_made = OVRA_MKDIC_CLAIM_DIC;
  if (!host_made.empty()) {
    EXPECT_TRUE(SameAsBuilt(ReadFileOrEmpty(platform::Utf8ToUtf16(host_made)), files[0]));
  }

  std::string users[2];
  for (int i = 0; i < 2; ++i) {
    const std::u16string out = dir_.File(i == 0 ? u"U1.DIC" : u"U2.DIC");
    std::string error;
    ASSERT_TRUE(builder_.bCreateUserDic(out, &error)) << error;
    users[i] = ReadFileOrEmpty(out);
  }
  ASSERT_FALSE(users[0].empty());
  EXPECT_TRUE(users[0] == users[1]);
  EXPECT_TRUE(SameAsBuilt(ReadFileOrEmpty(BuiltUserDic()), users[0]));
}

}  // namespace
