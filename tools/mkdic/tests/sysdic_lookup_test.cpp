// The dictionaries the build made, looked up the way the conversion engine looks them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/dictionary/dic_param.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_client.h"
#include "tools/mkdic/dic_lookup.h"
#include "tools/mkdic/lookup_tool.h"
#include "tools/mkdic/tests/mkdic_test_util.h"

namespace {

using namespace mkdic_test;
using namespace ovra::dic;
using ovra::mkdic::CDicClient;
using ovra::mkdic::CDicLookup;
using ovra::mkdic::LookupCandidate;

TEST(SysDicLookupTest, CommonReadingsGiveTheirWords) {
  struct Row {
    const char* reading;
    std::u16string hyoki;
    bool first;      // must be the first candidate, else anywhere among them
    int32_t hinshi;  // part of speech it must carry, 0 for any
  };
  const Row rows[] = {
      {"ｶﾞｯｺｳ", u"学校", true, 0},
      {"ｷｮｳ", u"今日", false, 0},
      {"ﾆﾎﾝｺﾞ", u"日本語", false, 0},
      {"ｶ", u"書", false, 23},  // the stem of 書く, five-row verb of the ka row
  };
  CDicLookup look(Lib());
  std::string error;
  ASSERT_TRUE(look.bOpen(BuiltSysDic(), BuiltUserDic(), &error)) << error;
  for (const Row& r : rows) {
    std::vector<LookupCandidate> cands;
    ASSERT_TRUE(look.bSearch(Yomi(r.reading), &cands, &error)) << r.reading << ": " << error;
    ASSERT_FALSE(cands.empty()) << r.reading;
    auto it = std::find_if(cands.begin(), cands.end(),
                           [&](const LookupCandidate& c) { return c.hyoki == r.hyoki; });
    ASSERT_NE(it, cands.end()) << r.reading;
    if (r.first) {
      EXPECT_EQ(it, cands.begin()) << r.reading;
    }
    if (r.hinshi != 0) {
      EXPECT_NE(std::find(it->hinshi.begin(), it->hinshi.end(), r.hinshi), it->hinshi.end())
          << r.reading;
    }
  }
  // A reading no word has.
  std::vector<LookupCandidate> none;
  ASSERT_TRUE(look.bSearch(Yomi("ｶﾞｯｺｳｶﾞｯｺｳ"), &none, &error)) << error;
  EXPECT_TRUE(none.empty());
}

TEST(SysDicLookupTest, TheBuiltFilesAreASystemAndAUserDictionary) {
  CDicClient e(Lib());
  ASSERT_TRUE(e.bInit(platform::ExecutableFolder(), u""));
  struct Row {
    std::u16string path;
    bool user;
  };
  for (const Row& r : {Row{BuiltSysDic(), false}, Row{BuiltUserDic(), true}}) {
    std::string sjis;
    ASSERT_TRUE(ovra::mkdic::bEnginePath(r.path, &sjis));
    DICUTHANDLE h{0, -1, sjis.c_str(), nullptr};
    DICUTPARAM p{};
    p.pHandle = &h;
    p.nArg44 = static_cast<int32_t>(DICACCESS_READ);
    // The kind query answers TRUE for user dictionaries only.
    EXPECT_EQ(e.Ut(DICUT_GETDICKIND, &p) != 0, r.user);
    EXPECT_EQ(p.nArg40, 13);
  }
  // That the user dictionary is empty: its bytes are those of a new one (the builder tests).
}

// Readings typed on a command line: UTF-8 on POSIX, code page 932 from the Windows C runtime.
TEST(SysDicLookupTest, CommandLineReadingsInEitherEncoding) {
  struct Row {
    const char* arg;
    const char* yomi;  // engine bytes, empty when refused
  };
  const Row rows[] = {
      {"\xEF\xBD\xB6\xEF\xBE\x9E", "\xB6\xDE"},  // ｶﾞ in UTF-8
      {"\xB6\xDE", "\xB6\xDE"},                  // ｶﾞ in code page 932
      {"\xE3\x81\x8C", ""},                       // が: not half-width
      {"\x8A\x77", ""},                            // 学 in code page 932
      {"", ""},
  };
  for (const Row& r : rows) {
    std::string yomi;
    const bool ok = ovra::mkdic::bReadingFromText(ovra::mkdic::ArgText(r.arg), &yomi);
    EXPECT_EQ(ok, r.yomi[0] != 0) << r.arg;
    EXPECT_EQ(yomi, ok ? r.yomi : "") << r.arg;
  }
  EXPECT_EQ(ovra::mkdic::ArgText("\x8A\x77"), u"学");
  EXPECT_EQ(ovra::mkdic::ArgText("a/\xEF\xBF\xBD"), u"a/\uFFFD");  // a real U+FFFD stays
}

// The look-up tool as a whole: a file it cannot use is named in its message, and output it
// cannot write is a failure, not a success.
TEST(SysDicLookupTest, TheToolNamesTheRefusedFileAndFailsWhenItsOutputCannotBeWritten) {
  TempDir dir;
  const std::u16string errPath = dir.File("err.txt");
  auto run = [&](const std::vector<std::string>& args, std::FILE* out) {
    ovra::mkdic::LookupArgs a;
    EXPECT_TRUE(ovra::mkdic::ParseLookupArgs(args, &a));
    std::FILE* err = std::fopen(platform_test::Narrow(errPath).c_str(), "w+b");
    EXPECT_NE(err, nullptr);
    const int status = ovra::mkdic::RunLookup(Lib(), a, out, err);
    std::fclose(err);
    return std::make_pair(status, ReadFileOrEmpty(errPath));
  };
  const std::string sys = platform::Utf16ToUtf8(BuiltSysDic());
  const std::string user = platform::Utf16ToUtf8(BuiltUserDic());
  const std::u16string outPath = dir.File("out.txt");
  std::FILE* out = std::fopen(platform_test::Narrow(outPath).c_str(), "w+b");
  ASSERT_NE(out, nullptr);
  auto fine = run({"--sys", sys, "--user", user, "\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xAF\xEF\xBD\xBA\xEF\xBD\xB3"}, out);
  std::fclose(out);
  EXPECT_EQ(fine.first, 0) << fine.second;
  EXPECT_NE(ReadFileOrEmpty(outPath).find("\xE5\xAD\xA6\xE6\xA0\xA1"), std::string::npos);  // 学校

  // Output that cannot be written: a stream open for reading only.
  std::FILE* readOnly = std::fopen(platform_test::Narrow(outPath).c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  auto unwritten = run({"--sys", sys, "--user", user, "\xEF\xBD\xB6"}, readOnly);
  std::fclose(readOnly);
  EXPECT_EQ(unwritten.first, 1);
  EXPECT_NE(unwritten.second.find("standard output"), std::string::npos) << unwritten.second;

  // A user dictionary path one byte longer than a set takes for its user dictionary (the
  // system dictionary's limit): refused before the engine, and named.
  std::u16string folder = dir.Path();
  const size_t want = static_cast<size_t>(ovra::dic::kMaxUserPathBytes) + 1;
  while (folder.size() + 1 + 100 + 1 + 10 < want) {
    folder = platform::JoinPath(folder, std::u16string(100, u'd'));
    ASSERT_TRUE(platform::Ok(platform::CreateDirectory(folder)));
  }
  const size_t leaf = want - folder.size() - 1;
  const std::u16string longUser = platform::JoinPath(folder, std::u16string(leaf - 4, u'u') + u".DIC");
  ASSERT_EQ(longUser.size(), want);
  if (!platform::Ok(platform::WriteFileAtomic(longUser, ReadFileOrEmpty(BuiltUserDic())))) {
    GTEST_SKIP() << "this system makes no file with a path of " << want << " bytes";
  }
  out = std::fopen(platform_test::Narrow(outPath).c_str(), "w+b");
  ASSERT_NE(out, nullptr);
  auto refused = run({"--sys", sys, "--user", platform::Utf16ToUtf8(longUser), "\xEF\xBD\xB6"}, out);
  std::fclose(out);
  EXPECT_EQ(refused.first, 1);
  EXPECT_NE(refused.second.find(platform::Utf16ToUtf8(longUser)), std::string::npos)
      << refused.second;
  EXPECT_EQ(refused.second.find("engine error"), std::string::npos) << refused.second;
}

}  // namespace
