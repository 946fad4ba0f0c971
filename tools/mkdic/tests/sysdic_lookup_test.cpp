// The dictionaries the build made, looked up the way the conversion engine looks them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/dictionary/dic_param.h"
#include "platform/file.h"
#include "platform/system.h"
#include "tools/mkdic/dic_client.h"
#include "tools/mkdic/dic_lookup.h"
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

}  // namespace
