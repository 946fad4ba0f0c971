#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "ime/core/tests/engine_fixture.h"

namespace ovra::core {
namespace {

using testing::U8;
using testing::Yomi;

struct ConversionFixture : testing::EngineFixture {
  std::string Convert(const std::string& reading, ConvertStats* stats = nullptr) {
    const ConvertStats s = ConvertReading(reading);
    if (stats) *stats = s;
    return U8(LiveText(*ctx, true));
  }
};

TEST_F(ConversionFixture, SentencesConvertToTheirClauses) {
  struct Row {
    const char* reading;
    const char* text;
    const char* shows;
  } rows[] = {
      {"ｶﾞｯｺｳﾆｲｸ", "学校に|行く", "a noun with a particle, a five-row verb"},
      {"ﾃｶﾞﾐｦｶｷﾏｼﾀ", "手紙を|書きました", "the verb's row chosen among homophone stems"},
      {"ﾀﾍﾞﾅｶｯﾀ", "食べなかった", "a one-row verb with a negative past"},
      {"ｳﾂｸｼｶｯﾀ", "美しかった", "an adjective's past"},
      {"ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞｴﾝ", "三百二十五|円", "a number read out in kana, then its counter"},
      {"ﾜﾀｼﾊﾎﾝｦﾖﾐﾏｽ", "私は|本を|読みます", "three clauses"},
      {"ﾍﾞﾝｷｮｳｼﾏｼﾀ", "勉強しました", "a noun taking suru"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Convert(row.reading), row.text) << row.shows;
  }
}

// Where the grammar reads a stretch in more than one way, the reading of frequent, well-formed
// words wins. Each row starts from the sample words and the row's own (in list order).
TEST_F(ConversionFixture, ChoiceTakesTheFrequentWellFormedReading) {
  struct Word {
    const char* yomi;
    const char* hyoki;
    int hinshi;
    uint32_t serial;  // not 0: learned
  };
  struct Row {
    const char* reading;
    std::vector<Word> words;
    const char* text;
    const char* shows;
  } rows[] = {
      {"ﾃﾞﾝｹﾞﾝｦｷﾙ", {{"ﾃﾞﾝｹﾞﾝ", "電源", 1, 0}, {"ｷ", "切", 30, 0}, {"ｷ", "着", 33, 0}},
       "電源を|切る", "two conjugation classes of a stretch, one code: the word first in the list"},
      {"ﾃﾞﾝｹﾞﾝｦｷﾙ", {{"ﾃﾞﾝｹﾞﾝ", "電源", 1, 0}, {"ｷ", "切", 30, 0}, {"ｷ", "着", 33, 7}},
       "電源を|着る", "a learned word counts as first in its list"},
      {"ﾀｲﾍﾝ", {{"ﾀｲﾍﾝ", "大変", 11, 0}, {"ﾀｲﾍﾝ", "たいへん", 14, 0}}, "大変",
       "two words without conjugation found under two codes: the one first in the list"},
      {"ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ", {}, "今日は|いい|天気です",
       "between conjugation classes the code order holds, though 言う is first in the list"},
      {"ﾎﾝﾉﾀｶｻ", {{"ﾀｶ", "高", 37, 0}, {"ﾀｶ", "多寡", 1, 0}}, "本の|高さ",
       "an adjective made a noun by さ counts as a noun against a noun of its stretch"},
      {"ｼﾞｭｳﾌﾞﾝﾆｿﾉﾎﾝｦﾖﾑ",
       {{"ｼﾞｭｳﾌﾞﾝ", "十分", 1, 0}, {"ｼﾞｭｳﾌﾞﾝ", "十分", 14, 0}, {"ｿﾉ", "その", 15, 0},
        {"ｿ", "素", 11, 0}},
       "十分に|その|本を|読む", "a one-kana noun found first gives way to a longer word"},
      {"ｼｶｼ､ﾎﾝｦﾖﾐﾏｽ", {{"ｼｶｼ", "しかし", 16, 0}, {"ｼｶ", "歯科", 1, 0}, {"ｼ", "氏", 21, 0}},
       "しかし、|本を|読みます", "a conjunction takes the mark after it"},
      {"ｺﾉﾖｳﾆｶｷﾏｽ", {{"ｺﾉ", "この", 15, 0}, {"ｺ", "個", 1, 0}}, "このように|書きます",
       "an adnominal takes よう"},
      {"ﾎﾝﾉﾘｽﾄ", {{"ﾘｽﾄ", "リスト", 1, 0}, {"ﾘｽ", "リス", 1, 0}}, "本の|リスト",
       "a loan word in katakana keeps its last kana from a particle"},
      {"ﾕｰｻﾞｰﾒｲﾏﾀﾊｺﾒﾝﾄ",
       {{"ﾕｰｻﾞｰ", "ユーザー", 1, 0}, {"ﾒｲ", "名", 21, 0}, {"ﾒ", "目", 1, 0},
        {"ｲﾏﾀ", "井俣", 2, 0}, {"ﾏﾀﾊ", "または", 16, 0}, {"ｺﾒﾝﾄ", "コメント", 9, 0}},
       "ユーザー|名|または|コメント", "a tie goes against the lane that reads a bare one-kana noun"},
      {"ﾎﾝｶﾂﾄﾞｳﾊﾋｼﾞｮｳﾆ",
       {{"ﾎﾝｶ", "本歌", 1, 0}, {"ﾂﾄﾞｳ", "津堂", 5, 0}, {"ｶﾂﾄﾞｳ", "活動", 9, 0},
        {"ﾋｼﾞｮｳ", "非常", 11, 0}},
       "本|活動は|非常に", "a tie goes against the lane that reads a name"},
  };
  for (const Row& row : rows) {
    dic = testing::FakeDic();
    Start();
    for (const Word& w : row.words) {
      dic.Add(w.yomi, w.hyoki, w.hinshi);
      dic.Last().serial = w.serial;
    }
    EXPECT_EQ(Convert(row.reading), row.text) << row.shows;
  }
}

TEST_F(ConversionFixture, CompositionLimitsHold) {
  // 200 reading bytes of one-byte words: the clauses stop at 100 over the whole composition,
  // the written form at 200 bytes, and nothing runs past the tables.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "ﾆ";
  ConvertStats s;
  Convert(many, &s);
  EXPECT_LE(ctx->nBunsetsu, kMaxBunsetsu);
  EXPECT_LE(ctx->nHyokiLen, kMaxHyokiBytes);
  EXPECT_LE(s.steps, kMaxStepIterations);
  for (int i = 0; i < ctx->nBunsetsu; ++i) EXPECT_LE(ctx->pYomiEnd[i], ctx->pYomiEnd[i + 1]);

  // A long sentence whose written form would pass 200 bytes is cut there.
  std::string longSentence;
  while (longSentence.size() < 3 * 180) longSentence += "ﾎﾟﾋﾟﾌﾟﾍﾟ";
  Convert(longSentence, &s);
  EXPECT_LE(ctx->nHyokiLen, kMaxHyokiBytes);
  EXPECT_GT(ctx->nHyokiLen, 0);
  EXPECT_LE(ctx->pYomiEnd[ctx->nBunsetsu], ctx->nYomiLen);

  // A reading longer than the composition takes is cut to 200 bytes.
  std::string tooLong;
  for (int i = 0; i < 300; ++i) tooLong += "ｱ";
  Convert(tooLong, &s);
  EXPECT_EQ(ctx->nYomiLen, kMaxYomi);
}

TEST_F(ConversionFixture, StepsAreBoundedWhateverTheReading) {
  // Symbols, letters and kana the dictionary does not know still end within the step limit.
  for (const char* r : {"!!!???", "ｧｨｩｪｫ", "ﾞﾞﾞﾞ", "abcｱｲｳ123", "ｰｰｰｰｰ"}) {
    ConvertStats s;
    Convert(r, &s);
    EXPECT_TRUE(s.done) << r;
    EXPECT_EQ(ctx->pYomiEnd[ctx->nBunsetsu], ctx->nYomiLen) << r;
  }
}

}  // namespace
}  // namespace ovra::core
