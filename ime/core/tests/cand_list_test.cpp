#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime/core/cand_records.h"
#include "ime/core/tests/engine_fixture.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::U8;
using testing::Yomi;

struct CandListFixture : testing::EngineFixture {
  // The candidates of clause i as shown.
  std::vector<std::string> List(int clause) {
    std::vector<std::string> out;
    const int n = ListClauseCands(*ctx, *engine, clause);
    for (int i = 0; i < n; ++i) out.push_back(U8(CandText(*ctx, *engine, i)));
    return out;
  }
  const CANDITEM& Item(int i) const {
    return *reinterpret_cast<const CANDITEM*>(ctx->pCandList + i * sizeof(CANDITEM));
  }
};

TEST_F(CandListFixture, ClauseListsItsWordsThenTheKanaForms) {
  ConvertReading("ｷｮｳ");
  ASSERT_EQ(ctx->nBunsetsu, 1);
  // The clause as converted first, the dictionary's other words in its order, then hiragana,
  // katakana and half-width katakana, each once.
  EXPECT_EQ(List(0), (std::vector<std::string>{"今日", "京", "強", "きょう", "キョウ", "ｷｮｳ"}));
  EXPECT_EQ(uint32_t(Item(0).flags) & kItemPlain, 0u);
  EXPECT_EQ(uint32_t(Item(3).flags), kItemPlain);
  EXPECT_EQ(int(Item(3).uncovered), 0);

  // A dictionary word that reads like a text conversion is listed where the dictionary puts it,
  // and the conversion does not repeat it.
  dic.Add("ｷｮｳ", "きょう", 8);
  ConvertReading("ｷｮｳ");
  EXPECT_EQ(List(0), (std::vector<std::string>{"今日", "京", "強", "きょう", "キョウ", "ｷｮｳ"}));
  EXPECT_EQ(uint32_t(Item(3).flags) & kItemPlain, 0u);
}

TEST_F(CandListFixture, CandidatesKeepTheClauseTail) {
  ConvertReading("ｷｮｳﾊ");
  ASSERT_EQ(ctx->nBunsetsu, 1);
  // Each word is followed by the particle in kana; 強 (a single kanji) takes no particle.
  EXPECT_EQ(List(0), (std::vector<std::string>{"今日は", "京は", "きょうは", "キョウハ", "ｷｮｳﾊ"}));
  EXPECT_EQ(int(Item(1).uncovered), 1);
  EXPECT_EQ(int(Item(2).uncovered), 0);
}

TEST_F(CandListFixture, NumbersAreListedInEveryNotationOnce) {
  ConvertReading("ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞ");
  const std::vector<std::string> list = List(0);
  ASSERT_FALSE(list.empty());
  for (const char* want : {"325", "三二五", "三百二十五", "参百弐拾五", "さんびゃくにじゅうご"}) {
    EXPECT_EQ(std::count(list.begin(), list.end(), want), 1) << want;
  }
}

TEST_F(CandListFixture, KanaOfAnUnknownReadingEndsBeforeItsParticle) {
  // Nothing in the dictionary reads ﾎｹﾞ: the clause is its reading in kana, and the kana
  // candidates are cut before the trailing particle (whose kana then follows as the uncovered
  // reading, so that both read the same and the list holds the text once).
  ConvertReading("ﾎｹﾞﾊ");
  EXPECT_EQ(List(0), (std::vector<std::string>{"ほげは", "ホゲハ", "ﾎｹﾞﾊ"}));
  EXPECT_EQ(engine->nFindTailSplit(4), 3);
  EXPECT_EQ(engine->nFindTailSplit(3), 3);  // ﾎｹﾞ ends in no particle
}

TEST_F(CandListFixture, SymbolKeysListTheirSymbols) {
  struct Row {
    const char* reading;
    std::vector<std::string> list;
  } rows[] = {
      {"ｰ", {"ー", "－", "―", "‐", "～"}},
      {"｢", {"「", "『", "【", "〔", "〈", "《"}},
  };
  for (const Row& r : rows) {
    ConvertReading(r.reading);
    std::vector<std::string> list = List(0);
    // The half-width forms of the key itself come last (text conversions).
    while (!list.empty() && U(list.back()).size() == 1 && U(list.back())[0] >= 0xFF61) list.pop_back();
    EXPECT_EQ(list, r.list) << r.reading;
  }
}

TEST_F(CandListFixture, WordCommentsAddTheirReplacementsAsAlternatives) {
  dic.Add("ﾃﾞｨｽｸ", "ディスク", 8);
  dic.Last().notes.push_back({254, u"表記ゆれ", {u"ディスク", u"ディスケット"}});
  dic.Add("ﾃﾞｨｽｸ", "円盤", 8);
  dic.Last().notes.push_back({254, u"多すぎ", {u"一", u"二", u"三", u"四", u"五", u"六"}});
  ConvertReading("ﾃﾞｨｽｸ");
  const std::vector<std::string> list = List(0);
  // ディスク carries its comment; its first replacement is itself and is dropped, the second
  // follows it as an alternative. 円盤's note has six replacements: none of them is listed.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0], "ディスク");
  EXPECT_EQ(list[1], "ディスケット");
  EXPECT_NE(uint32_t(Item(1).flags) & kItemAlternative, 0u);
  EXPECT_EQ(list[2], "円盤");
  EXPECT_NE(uint32_t(Item(0).flags) & kItemNoted, 0u);
  EXPECT_EQ(int(Item(0).secondLen), 4);
  for (const char* none : {"一", "六"}) EXPECT_EQ(std::find(list.begin(), list.end(), none), list.end());
}

TEST_F(CandListFixture, FullListsAndTextBuffersStopAddingAndKeepWhatIsListed) {
  struct Row {
    int words;
    int units;     // written length of each word
    bool fitsAll;  // every word listed, and the text conversions after them
    const char* shows;
  } rows[] = {
      {600, 2, false, "the list stops at 500 items"},
      {300, 64, false, "the text buffer stops at 30,720 bytes"},
      {40, 4, true, "a list that fits is complete"},
  };
  for (const Row& r : rows) {
    testing::FakeDic many;
    for (int i = 0; i < r.words; ++i) {
      std::u16string w;
      w.push_back(char16_t(0x4E00 + i));
      while (int(w.size()) < r.units) w.push_back(u'字');
      many.AddBytes(Yomi("ｹｰ"), w, 8);
    }
    CHenkanEngine e(ctx.get(), &owner, &many, nullptr);
    e.ResetState();
    ConvertReading("ｹｰ", &e);
    const int n = ListClauseCands(*ctx, e, 0);
    EXPECT_LE(n, int(kItemMaxCount)) << r.shows;
    EXPECT_LE(ctx->nCandPoolUsed, kTextBufMax) << r.shows;
    if (r.fitsAll) {
      EXPECT_EQ(n, r.words + 3) << r.shows;  // and けー, ケー, ｹｰ
    } else {
      EXPECT_LT(n, r.words + 1) << r.shows;
      if (r.units == 2) {
        EXPECT_EQ(n, int(kItemMaxCount)) << r.shows;
      }
    }
    // Every item listed is whole: its text lies in the buffer and reads as a dictionary word.
    for (int i = 1; i < n && i < r.words; ++i) {
      const CANDITEM& it = Item(i);
      ASSERT_LE(uint32_t(it.textOffset) + it.writtenBytes, ctx->nCandPoolUsed) << r.shows;
      EXPECT_EQ(int(it.writtenBytes), 2 * r.units) << r.shows;
    }
  }
}

}  // namespace
}  // namespace ovra::core
