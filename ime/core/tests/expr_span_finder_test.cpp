#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/core/expr_span_finder.h"
#include "ime/core/tests/engine_fixture.h"

namespace ovra::core::testing {
namespace {

// A text as the morphological analyser hands it over: its morphemes with their readings and
// part-of-speech codes.
struct Morphs {
  std::u16string text;
  std::string yomi;
  std::vector<int32_t> ts{0}, ys{0};
  std::vector<int16_t> codes;

  Morphs& Add(const char* written, const char* reading, int code) {
    text += U(written);
    yomi += Yomi(reading);
    ts.push_back(int32_t(text.size()));
    ys.push_back(int32_t(yomi.size()));
    codes.push_back(int16_t(code));
    return *this;
  }
  int n() const { return int(codes.size()); }
};

struct SpanFixture : EngineFixture {
  struct Found {
    int result, ys, yl, ts, tl;
    BUNSETSUREC rec;
  };
  Found Find(const Morphs& m, int key, int direction) {
    Found f{};
    f.ys = f.yl = f.ts = f.tl = -1;
    CSpanFinder finder(engine.get());
    f.result = finder.nFindSpan(m.text.c_str(), reinterpret_cast<const uint8_t*>(m.yomi.c_str()),
                                m.n(), key, m.ts.data(), m.ys.data(), m.codes.data(), direction,
                                &f.ys, &f.yl, &f.ts, &f.tl, &f.rec);
    return f;
  }
};

TEST_F(SpanFixture, ANumberTakesItsPercentSignForward) {
  Morphs m;
  m.Add("50", "50", 23).Add("％", "%", 110).Add("本", "ﾎﾝ", 1);
  const Found f = Find(m, 0, 1);
  EXPECT_EQ(f.ts, 0);
  EXPECT_EQ(f.tl, 3);  // 50％, not the noun after it
  EXPECT_EQ(f.ys, 0);
  EXPECT_EQ(f.yl, 3);
  EXPECT_EQ(f.rec.headHyokiLen, 4);  // the number's two characters
  EXPECT_EQ(f.rec.tailYomiLen, 1);   // the sign
  // Backward from the sign's end the sign does not take the number.
  EXPECT_EQ(Find(m, 3, -1).tl, -1);
}

TEST_F(SpanFixture, AWordWithItsEndingsIsLookedUp) {
  Morphs m;
  m.Add("本", "ﾎﾝ", 1).Add("で", "ﾃﾞ", 200).Add("読", "ﾖ", 1);
  const Found f = Find(m, 0, 1);
  EXPECT_EQ(f.result, 1);  // 本 is in the dictionary as a noun
  EXPECT_EQ(f.tl, 2);
  EXPECT_EQ(f.yl, 4);
  EXPECT_EQ(f.rec.tailYomiLen, 2);
  Morphs unknown;
  unknown.Add("凪", "ﾅｷﾞ", 1).Add("で", "ﾃﾞ", 200);
  const Found g = Find(unknown, 0, 1);
  EXPECT_EQ(g.result, 0);
  EXPECT_EQ(g.tl, 2);  // the ranges are still reported
}

TEST_F(SpanFixture, BackwardNeedsAWordAtTheKeyOrBeforeIt) {
  Morphs m;
  m.Add("東京", "ﾄｳｷｮｳ", 30).Add("御", "ｺﾞ", 100).Add("本", "ﾎﾝ", 1);
  EXPECT_EQ(Find(m, 2, -1).tl, -1);  // code 100 at the key, code 30 before it: refused
  Morphs n;
  n.Add("東京", "ﾄｳｷｮｳ", 5).Add("御", "ｺﾞ", 100).Add("本", "ﾎﾝ", 1);
  const Found f = Find(n, 2, -1);
  EXPECT_EQ(f.ts, 0);
  EXPECT_EQ(f.tl, 2);
}

TEST_F(SpanFixture, SpansThatCannotBeAWordAreRefused) {
  Morphs suffixes;
  suffixes.Add("さん", "ｻﾝ", 110).Add("たち", "ﾀﾁ", 120);
  EXPECT_EQ(Find(suffixes, 0, 1).tl, -1);  // no content word
  Morphs odd;
  odd.Add("本", "ﾎﾝ", 1).Add("ｘ", "x", 393);
  const Found f = Find(odd, 2, -1);  // 393 joins backward and is no word of the table
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.tl, -1);
  // A content word of 65 characters: the ranges come back, the look-up does not happen.
  Morphs longWord;
  std::string w(65 * 3, '\0');
  std::string l;
  for (int i = 0; i < 65; ++i) {
    w.replace(size_t(i) * 3, 3, "亜");
  }
  longWord.Add(w.c_str(), "ｱ", 1);
  const int before = dic.Count(dic::DICIME_CHECKYOMI);
  const Found g = Find(longWord, 0, 1);
  EXPECT_EQ(g.result, 0);
  EXPECT_EQ(g.tl, 65);
  EXPECT_EQ(dic.Count(dic::DICIME_CHECKYOMI), before);
}

TEST_F(SpanFixture, OffsetsOfTheAnalyserAreChecked) {
  Morphs m;
  m.Add("本", "ﾎﾝ", 1).Add("で", "ﾃﾞ", 200);
  Morphs bad = m;
  bad.ts[1] = 5;  // past the text
  EXPECT_EQ(Find(bad, 0, 1).tl, -1);
  bad = m;
  bad.ys[2] = 1;  // going back
  EXPECT_EQ(Find(bad, 0, 1).tl, -1);
  bad = m;
  bad.ys[1] = -1;
  EXPECT_EQ(Find(bad, 0, 1).tl, -1);
  EXPECT_EQ(Find(m, 7, 1).tl, -1);  // a key that starts no morpheme
}

TEST_F(SpanFixture, AVerbFormThatEndsAClauseMarksTheRecord) {
  Morphs m;
  m.Add("話し", "ﾊﾅｼ", 48).Add("ます", "ﾏｽ", 200);
  const Found f = Find(m, 0, 1);
  EXPECT_EQ(f.rec.tailYomiLen, 2);
  EXPECT_EQ(f.rec.bunClass, 8);  // ends in ｽ
  EXPECT_NE(f.rec.attr.b[12], 0);
}

}  // namespace
}  // namespace ovra::core::testing
