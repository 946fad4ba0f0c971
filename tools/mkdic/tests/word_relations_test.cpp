#include "tools/mkdic/word_relations.h"

#include <gtest/gtest.h>

namespace ovra::mkdic {
namespace {

TEST(WordRelationsTest, ParsesWordAndPairLines) {
  std::vector<RelationLine> lines;
  std::string error;
  ASSERT_TRUE(bParseRelations("# comment\n"
                              "W\tCABC\t箸\t1\t3501\t000000350202\t\n"
                              "P\tCABC\t箸\t1\tC0CDDE\t食べ\t33\t040000\r\n",
                              &lines, &error))
      << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].pair);
  EXPECT_EQ(lines[0].word.yomi, "\xCA\xBC");
  EXPECT_EQ(lines[0].word.hyoki, u"箸");
  EXPECT_EQ(lines[0].codes, std::string("\x35\x01", 2));
  EXPECT_EQ(lines[0].extra.size(), 6u);
  EXPECT_TRUE(lines[0].grammar.empty());
  EXPECT_TRUE(lines[1].pair);
  EXPECT_EQ(lines[1].partner.hinshi, 33);
  EXPECT_EQ(lines[1].code, std::string("\x04\x00\x00", 3));
}

TEST(WordRelationsTest, RefusesMalformedLinesNamingThem) {
  const char* bad[] = {
      "W\tCABC\t箸\t1\t350\t\t\n",        // odd hex
      "W\tCABC\t箸\t1\t35\t\t\n",         // one byte of codes: not a pair
      "W\tCABC\t箸\t1\t\t0000\t\n",       // extra data not a multiple of 3
      "W\tCABC\t箸\t42\t\t\t\n",          // no such part of speech
      "W\t\t箸\t1\t\t\t\n",               // empty reading
      "P\tCABC\t箸\t1\tC0CDDE\t食べ\t33\t04\n",  // code of one byte
      "X\tCABC\n",
  };
  for (const char* text : bad) {
    std::vector<RelationLine> lines;
    std::string error;
    EXPECT_FALSE(bParseRelations(text, &lines, &error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ovra::mkdic
