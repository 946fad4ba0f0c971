#include "tools/mkdic/word_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ovra::mkdic::CWordListReader;
using ovra::mkdic::WordLine;

TEST(CWordListReaderTest, ReadsWordsAndPassesOverCommentsAndEmptyLines) {
  const std::string text =
      "# system dictionary word list\n"
      "\n"
      "B6DEAFBAB3\t\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xAF\xEF\xBD\xBA\xEF\xBD\xB3\t"
      "\xE5\xAD\xA6\xE6\xA0\xA1\t1\t1624\r\n"   // ｶﾞｯｺｳ 学校, CR LF line end
      "B6\t\xEF\xBD\xB6\t\xE6\x9B\xB8\t23\t100";  // ｶ 書, no final line end
  CWordListReader r(text);
  WordLine w;
  std::string error;
  ASSERT_EQ(r.Next(&w, &error), CWordListReader::Result::kWord) << error;
  EXPECT_EQ(w.yomi, "\xB6\xDE\xAF\xBA\xB3");
  EXPECT_EQ(w.hyoki, u"学校");
  EXPECT_EQ(w.hinshi, 1);
  EXPECT_EQ(r.nLine(), 3u);
  ASSERT_EQ(r.Next(&w, &error), CWordListReader::Result::kWord) << error;
  EXPECT_EQ(w.yomi, "\xB6");
  EXPECT_EQ(w.hyoki, u"書");
  EXPECT_EQ(w.hinshi, 23);
  EXPECT_EQ(r.Next(&w, &error), CWordListReader::Result::kEnd);
}

TEST(CWordListReaderTest, NamesTheLineAndReasonOfAMalformedLineAndGoesOn) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"B6\tx\ty\t23", "5 tab-separated fields"},
      {"B6\tx\ty\t23\t1\textra", "5 tab-separated fields"},
      {"B\tx\ty\t23\t1", "even number"},
      {"\tx\ty\t23\t1", "even number"},
      {"ZZ\tx\ty\t23\t1", "not hex"},
      {"00B6\tx\ty\t23\t1", "zero byte"},
      {"B6\tx\t\t23\t1", "empty written form"},
      {"B6\tx\ty\t0\t1", "1-41"},
      {"B6\tx\ty\t42\t1", "1-41"},
      {"B6\tx\ty\t-1\t1", "1-41"},
      {"B6\tx\ty\t\t1", "1-41"},
      {"B6\tx\ty\t100\t1", "1-41"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("# head\n") + c.line + "\nB6\tx\ty\t41\t1\n";
    CWordListReader r(text);
    WordLine w;
    std::string error;
    ASSERT_EQ(r.Next(&w, &error), CWordListReader::Result::kError) << c.line;
    EXPECT_NE(error.find("line 2:"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    // The next line is read as usual.
    ASSERT_EQ(r.Next(&w, &error), CWordListReader::Result::kWord) << c.line;
    EXPECT_EQ(w.hinshi, 41);
  }
}

// Cut and bit-flipped lists end in words or errors, never a crash or a word that breaks the
// engine's limits on what a line can carry.
TEST(CWordListReaderTest, DamagedListsGiveErrorsOrWords) {
  const std::string good =
      "# list\n"
      "B6DEAFBAB3\t-\t\xE5\xAD\xA6\xE6\xA0\xA1\t1\t1624\n"
      "B6\t-\t\xE6\x9B\xB8\t23\t100\n";
  auto read_all = [](const std::string& text) {
    CWordListReader r(text);
    WordLine w;
    std::string error;
    for (int guard = 0; guard < 100; ++guard) {
      const CWordListReader::Result res = r.Next(&w, &error);
      if (res == CWordListReader::Result::kEnd) return;
      if (res == CWordListReader::Result::kWord) {
        EXPECT_FALSE(w.yomi.empty());
        EXPECT_EQ(w.yomi.find('\0'), std::string::npos);
        EXPECT_FALSE(w.hyoki.empty());
        EXPECT_TRUE(w.hinshi >= 1 && w.hinshi <= 41);
      }
    }
    ADD_FAILURE() << "the reader does not come to an end";
  };
  for (size_t n = 0; n <= good.size(); ++n) read_all(good.substr(0, n));
  for (size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
      read_all(bad);
    }
  }
}

}  // namespace
