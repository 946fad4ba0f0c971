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
      {"ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞｴﾝ", "325|円", "a number read out in kana, then its counter"},
      {"ﾜﾀｼﾊﾎﾝｦﾖﾐﾏｽ", "私は|本を|読みます", "three clauses"},
      {"ﾍﾞﾝｷｮｳｼﾏｼﾀ", "勉強しました", "a noun taking suru"},
  };
  for (const Row& row : rows) {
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
