// The part-of-speech code table against the rules its callers rely on, over every word of
// mecab-ipadic: content words 1-78, particles 281-379, auxiliaries 456-524, numbers and
// symbols 392-414, the named codes of names, prefixes, suffixes and counters, and a user-word
// row for every code the dictionary utility sends.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "outside/ovra13mp/core/lex_compiler.h"
#include "outside/ovra13mp/core/lexicon.h"
#include "outside/ovra13mp/core/pos_table.h"

namespace {

using ovra::mp::PosFeature;

class CodeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(table_.Load(OVRA_MP_TABLE, &error)) << error;
  }
  int Code(const char* p1, const char* p2, const char* p3 = "*", const char* p4 = "*",
           const char* ctype = "*", const char* cform = "*", const char* surface = "",
           const char* unk = "") {
    PosFeature f;
    f.pos[0] = p1;
    f.pos[1] = p2;
    f.pos[2] = p3;
    f.pos[3] = p4;
    f.ctype = ctype;
    f.cform = cform;
    f.surface = surface;
    f.unknownCategory = unk;
    return table_.Classify(f);
  }
  ovra::mp::PosTable table_;
};

TEST_F(CodeTableTest, NamedCodes) {
  struct Case {
    int code;
    const char *p1, *p2, *p3, *p4, *ctype, *cform, *surface, *unk;
  } cases[] = {
      {7, "名詞", "固有名詞", "人名", "姓", "*", "*", "佐藤", ""},
      {8, "名詞", "固有名詞", "人名", "名", "*", "*", "花子", ""},
      {9, "名詞", "固有名詞", "人名", "一般", "*", "*", "", ""},
      {17, "名詞", "サ変接続", "*", "*", "*", "*", "研究", ""},
      {21, "名詞", "形容動詞語幹", "*", "*", "*", "*", "静か", ""},
      {30, "接頭詞", "名詞接続", "*", "*", "*", "*", "お", ""},
      {37, "名詞", "接尾", "一般", "*", "*", "*", "的", ""},
      {43, "名詞", "接尾", "助数詞", "*", "*", "*", "冊", ""},
      {44, "動詞", "自立", "*", "*", "五段・カ行イ音便", "基本形", "書く", ""},
      {64, "動詞", "自立", "*", "*", "一段", "基本形", "食べる", ""},
      {72, "形容詞", "自立", "*", "*", "形容詞・イ段", "基本形", "美しい", ""},
      {109, "動詞", "自立", "*", "*", "サ変・スル", "基本形", "する", ""},
      {281, "助詞", "格助詞", "一般", "*", "*", "*", "が", ""},
      {282, "助詞", "格助詞", "一般", "*", "*", "*", "を", ""},
      {295, "助詞", "係助詞", "*", "*", "*", "*", "は", ""},
      {304, "助詞", "係助詞", "*", "*", "*", "*", "も", ""},
      {289, "助詞", "連体化", "*", "*", "*", "*", "の", ""},
      {394, "記号", "読点", "*", "*", "*", "*", "、", ""},
      {404, "名詞", "数", "*", "*", "*", "*", "", "NUMERIC"},
      {408, "記号", "一般", "*", "*", "*", "*", "", "SYMBOL"},
      {414, "記号", "空白", "*", "*", "*", "*", "", "SPACE"},
      {1, "名詞", "一般", "*", "*", "*", "*", "", "KANJI"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(c.p1, c.p2, c.p3, c.p4, c.ctype, c.cform, c.surface, c.unk), c.code)
        << c.p1 << "," << c.p2 << "," << c.p3 << "," << c.p4 << " " << c.surface;
  }
}

TEST_F(CodeTableTest, EveryIpadicWordFallsInTheRangeOfItsKind) {
  std::string image, error;
  ovra::mp::CompileStats stats;
  ASSERT_TRUE(ovra::mp::CompileLexicon(OVRA_IPADIC_DIR, table_, &image, &stats, &error)) << error;
  EXPECT_EQ(stats.unclassified, 0u);
  ovra::mp::SystemLexicon lex;
  std::vector<uint32_t> aligned((image.size() + 3) / 4);
  std::memcpy(aligned.data(), image.data(), image.size());
  ASSERT_TRUE(lex.Attach(aligned.data(), image.size(), &error)) << error;

  std::set<int> used;
  for (uint32_t i = 0; i < lex.words().count(); ++i) used.insert(lex.words().entries()[i].code);
  for (uint32_t i = 0; i < lex.header().unknownCount; ++i) used.insert(lex.Unknown(i).code);
  auto in = [](int c, int lo, int hi) { return c >= lo && c <= hi; };
  for (int c : used) {
    bool ok = in(c, 1, 78) || in(c, 97, 98) || in(c, 105, 116) || in(c, 281, 379) ||
              in(c, 392, 414) || in(c, 456, 524);
    EXPECT_TRUE(ok) << "code " << c << " is in no range of the table";
  }
  // Codes IPADIC has no words for (README): they must stay empty so that nothing reads
  // them back as something else.
  for (int c : {12, 20, 22, 23, 75, 76, 77, 78}) EXPECT_EQ(used.count(c), 0u) << c;
  // Every code the dictionary utility sends (525 and 526 are stored as 30 and 37) has a row
  // of context ids for user words, except the empty ones.
  for (int c : {1, 7, 8, 9, 10, 11, 13, 17, 21, 24, 26, 27, 28, 29, 30, 36, 37, 43, 44, 46, 48,
                50, 52, 54, 56, 58, 60, 62, 64, 65, 68, 71, 72}) {
    EXPECT_NE(lex.CodeDefault(c), nullptr) << "no user-word row for code " << c;
  }
  // The rules of the candidate finder: the particles of examples, the endings after verbs
  // and the forms of する after nouns are there.
  for (int c : {281, 282, 283, 284, 285, 286, 287, 288, 290, 295, 304, 289, 308, 394, 97, 98,
                109, 110, 456, 459}) {
    EXPECT_EQ(used.count(c), 1u) << "code " << c << " is never given";
  }
}

}  // namespace
