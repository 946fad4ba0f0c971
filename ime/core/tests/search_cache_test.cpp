#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_item_buf.h"
#include "ime/core/cand_records.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"
#include "ime/core/tests/fake_dic.h"
#include "ime/core/tests/test_text.h"
#include "ime/core/tests/core_fixture.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::U8;
using testing::Yomi;
using namespace ovra::dic;

// A dictionary that answers like FakeDic but claims more block bytes than it was offered, as a
// damaged dictionary file could.
class OverclaimingDic : public testing::FakeDic {
 public:
  DICBOOL bDicImeCommand(int32_t code, DICPARAM* p) override {
    const DICBOOL r = FakeDic::bDicImeCommand(code, p);
    if ((code == DICIME_SEARCHEX || code == DICIME_SEARCHEXNEXT) && p->pRec3) {
      auto* v = static_cast<DICITEMVIEW*>(p->pRec3);
      v->nPart1 = v->nCapacity + 7;
      v->nPart2 = 0xFFFFFFF0u;
    }
    return r;
  }
};

struct CacheFixture : ::testing::Test {
  CHenkanOwnerBase owner;
  std::unique_ptr<testing::FakeDic> dic = std::make_unique<testing::FakeDic>();
  std::unique_ptr<CHenkanContext> ctx;
  std::unique_ptr<CHenkanEngine> engine;
  SEGREC rec{};
  std::string reading;

  void Start(testing::FakeDic* d = nullptr) {
    if (d) dic.reset(d);
    testing::MakeEngineObjects(&owner, dic.get(), &ctx, &engine);
  }
  // Sets the reading and makes the engine ready to search it (a conversion leaves the reading,
  // the work block and an empty cache behind).
  void Read(const std::string& r) {
    reading = Yomi(r);
    ctx->ClearComposition();
    ctx->SetYomi(reinterpret_cast<const uint8_t*>(reading.data()), int(reading.size()));
    ConvertAll(*ctx, *engine);
  }
  // Searches the head [first, first + len) of the reading as a noun segment on a side.
  int Search(int first, int len, int side = 0) {
    rec = SEGREC{};
    rec.b[sg::kUsed] = 4;
    rec.b[sg::kLen] = uint8_t(len);
    rec.b[sg::kHead] = uint8_t(len);
    rec.A(10) = 0xFF;
    rec.A(11) = 0xFF;
    rec.A(12) = 0xFF;
    engine->pSideLeft->nKind = 2;
    engine->pSideRight->nKind = 3;
    engine->sideNumber = int16_t(side);
    engine->checkKind = 3;
    engine->searchFirst = int16_t(first);
    engine->searchLast = int16_t(first + len - 1);
    engine->pSearchRec = rec.b;
    return engine->nSearchSegment();
  }
  // The written forms of a side's current result.
  std::vector<std::string> Result(int side = 0) {
    std::vector<std::string> out;
    const int f = engine->nSideFirstEntry(side);
    for (int i = 0; f >= 0 && i < 32 && f + i < kCacheEntries; ++i) {
      const CANDENTRY* e = engine->CacheEntry(f + i);
      if (e->hasData == -1) break;
      std::u16string w(e->writtenLen, u'\0');
      std::memcpy(&w[0], engine->CachePool() + e->writtenStart, e->writtenLen * 2);
      out.push_back(U8(w));
    }
    return out;
  }
  int Searches() const { return dic->Count(DICIME_SEARCHEX) + dic->Count(DICIME_GETCANDINFO); }
};

TEST_F(CacheFixture, RepeatedSearchIsAnsweredFromTheCache) {
  Start();
  dic->Add("ｷｮｳ", "今日", 8);
  dic->Add("ｷｮｳ", "京", 5);
  dic->Add("ﾃﾝｷ", "天気", 8);
  Read("ｷｮｳﾃﾝｷ");
  const int before = Searches();
  ASSERT_EQ(Search(0, 3), 1);
  EXPECT_EQ(Searches(), before + 1);
  EXPECT_EQ(Result(), (std::vector<std::string>{"今日", "京"}));
  ASSERT_EQ(Search(3, 3), 1);
  EXPECT_EQ(Searches(), before + 2);
  // Both readings again, on the other side too: no dictionary search, the same answers, and the
  // slot answering becomes the most recently used.
  ASSERT_EQ(Search(0, 3, 1), 1);
  EXPECT_EQ(Result(1), (std::vector<std::string>{"今日", "京"}));
  EXPECT_EQ(engine->cacheOrder[0], engine->sideSlot[1]);
  ASSERT_EQ(Search(3, 3), 1);
  EXPECT_EQ(Result(), (std::vector<std::string>{"天気"}));
  EXPECT_EQ(Searches(), before + 2);

  // A search that finds nothing is remembered as nothing.
  EXPECT_EQ(Search(1, 2), 0);
  EXPECT_EQ(Search(1, 2), 0);
  EXPECT_EQ(Searches(), before + 3);
  EXPECT_TRUE(Result().empty());
}

TEST_F(CacheFixture, StaysCorrectWhenTheDictionaryChanges) {
  Start();
  dic->Add("ｷｮｳ", "今日", 8);
  Read("ｷｮｳ");
  ASSERT_EQ(Search(0, 3), 1);
  dic->Add("ｷｮｳ", "峡", 8);  // a word registered meanwhile
  // Learning drops the readings it learns: the next search asks the dictionary again.
  EXPECT_TRUE(engine->bDropCachedYomi(reinterpret_cast<const uint8_t*>(reading.c_str())));
  const int before = Searches();
  ASSERT_EQ(Search(0, 3), 1);
  EXPECT_EQ(Searches(), before + 1);
  EXPECT_EQ(Result(), (std::vector<std::string>{"今日", "峡"}));
  // A new conversion starts with an empty cache.
  dic->Add("ｷｮｳ", "境", 8);
  engine->nResetHenkan(0);
  ASSERT_EQ(Search(0, 3), 1);
  EXPECT_EQ(Searches(), before + 2);
  EXPECT_EQ(Result(), (std::vector<std::string>{"今日", "峡", "境"}));
}

TEST_F(CacheFixture, EvictionKeepsTheOtherResultsWhole) {
  Start();
  // Three readings whose results take about 3,000 bytes each: the pool holds two.
  const char* readings[3] = {"ｱ", "ｲ", "ｳ"};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 24; ++i) {
      std::u16string w(60, char16_t(u'ア' + 2 * r));
      w[0] = char16_t(0x4E00 + i);
      dic->AddBytes(Yomi(readings[r]), w, 8);
    }
  }
  Read("ｱｲｳ");
  ASSERT_EQ(Search(0, 1), 1);
  ASSERT_EQ(Search(1, 1), 1);
  const std::vector<std::string> second = Result();
  ASSERT_EQ(second.size(), 24u);
  ASSERT_EQ(Search(2, 1), 1);  // evicts the first, the least recently used
  EXPECT_LT(engine->cacheTextUsed, uint32_t(kCachePoolBytes));
  const int before = Searches();
  ASSERT_EQ(Search(1, 1), 1);  // still cached, and its entries follow their moved text
  EXPECT_EQ(Searches(), before);
  EXPECT_EQ(Result(), second);
  ASSERT_EQ(Search(0, 1), 1);  // the evicted one is searched again
  EXPECT_EQ(Searches(), before + 1);
  EXPECT_EQ(Result().size(), 24u);
}

TEST_F(CacheFixture, OneSearchKeepsWhatFitsItsLimits) {
  struct Row {
    int words;
    int units;
    size_t kept;
    const char* shows;
  } rows[] = {
      {40, 1, 31, "31 entries at most"},
      {40, 64, 28, "4,094 bytes at most: 28 entries of 146 bytes"},
      {20, 64, 20, "all of them"},
  };
  for (const Row& r : rows) {
    Start(new testing::FakeDic);
    for (int i = 0; i < r.words; ++i) {
      std::u16string w(size_t(r.units), u'字');
      w[0] = char16_t(0x4E00 + i);
      dic->AddBytes(Yomi("ｶ"), w, 8);
      dic->Last().extra.assign(18, uint8_t(i));
    }
    Read("ｶ");
    ASSERT_EQ(Search(0, 1), 1) << r.shows;
    const std::vector<std::string> got = Result();
    EXPECT_EQ(got.size(), r.kept) << r.shows;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(U(got[i])[0], char16_t(0x4E00 + i)) << r.shows;
  }
  // The dictionary is offered only the space that is left: once the blocks no longer fit, the
  // later candidates come without them.
  Start(new testing::FakeDic);
  for (int i = 0; i < 10; ++i) {
    dic->Add("ｶ", "蚊", 8);
    dic->Last().grammar.assign(1000, 0);
  }
  Read("ｶ");
  ASSERT_EQ(Search(0, 1), 1);
  ASSERT_EQ(Result().size(), 10u);
  const int f = engine->nSideFirstEntry(0);
  for (int i = 0; i < 10; ++i) {
    const CANDENTRY* e = engine->CacheEntry(f + i);
    EXPECT_EQ(uint32_t(e->linkStart - e->grammarStart), i < 4 ? 1000u : 0u) << i;
  }
}

TEST_F(CacheFixture, SearchByIdAsksForThatCandidateOnly) {
  Start();
  dic->Add("ｷｮｳ", "今日", 8);
  dic->Add("ｷｮｳ", "京", 5);
  Read("ｷｮｳ");
  auto byId = [&](uint32_t id) {
    rec = SEGREC{};
    rec.b[sg::kLen] = rec.b[sg::kHead] = 3;
    rec.A(10) = 0x80;
    engine->sideNumber = 0;
    engine->searchFirst = 0;
    engine->searchLast = 2;
    engine->pSearchRec = rec.b;
    engine->curCandId = id;
    return engine->nSearchSegmentById();
  };
  const int before = Searches();
  ASSERT_EQ(byId(1 | (1 << 10)), 1);
  EXPECT_EQ(Result(), (std::vector<std::string>{"京"}));
  ASSERT_EQ(byId(0 | (1 << 10)), 1);  // another id of the same reading is another search
  EXPECT_EQ(Result(), (std::vector<std::string>{"今日"}));
  EXPECT_EQ(Searches(), before + 2);
  ASSERT_EQ(byId(1 | (1 << 10)), 1);
  EXPECT_EQ(Searches(), before + 2);
}

TEST_F(CacheFixture, BlocksTheDictionaryOverclaimsAreNotTaken) {
  Start(new OverclaimingDic);
  dic->Add("ｷｮｳ", "今日", 8);
  dic->Last().grammar = {0x08, 0x00, 0x12, 0x34};
  Read("ｷｮｳ");
  ASSERT_EQ(Search(0, 3), 1);
  const CANDENTRY* e = engine->CacheEntry(engine->nSideFirstEntry(0));
  EXPECT_EQ(uint32_t(e->linkStart), uint32_t(e->grammarStart));
  EXPECT_EQ(uint32_t(e->codesStart), uint32_t(e->grammarStart));
  EXPECT_EQ(Result(), (std::vector<std::string>{"今日"}));
}

TEST_F(CacheFixture, DamagedBlocksAreIndexedOnlyWhereWhole) {
  // Grammar and link blocks of random bytes and lengths: the index keeps only sections that lie
  // whole in their block, and matching the pairs reads nothing outside them.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Start(new testing::FakeDic);
    for (int i = 0; i < 3; ++i) {
      dic->Add("ｷｮｳ", i ? "京" : "今日", 8);
      dic->Last().grammar.resize(rng() % 40);
      dic->Last().link.resize(rng() % 40);
      dic->Last().codes.resize(rng() % 13);
      for (auto& b : dic->Last().grammar) b = uint8_t(rng());
      for (auto& b : dic->Last().link) b = uint8_t(rng());
      for (auto& b : dic->Last().codes) b = uint8_t(rng());
    }
    Read("ｷｮｳ");
    ASSERT_EQ(Search(0, 3, 0), 1);
    engine->LockSlot(0);
    ASSERT_EQ(Search(0, 3, 1), 1);
    const int f = engine->nSideFirstEntry(0);
    for (int i = 0; i < 3; ++i) {
      const CANDENTRY* e = engine->CacheEntry(f + i);
      SECTIONINDEX idx{};
      engine->IndexSections(&idx, f + i);
      for (uint16_t at : idx.at) {
        if (!at) continue;
        EXPECT_GE(at, uint32_t(e->grammarStart));
        EXPECT_LT(at, uint32_t(e->writtenStart));
      }
    }
    engine->pSideLeft->pRecord = rec.b;
    engine->pSideRight->pRecord = rec.b;
    engine->pLeftResult = &engine->pairResult[2];
    engine->pRightResult = &engine->pairResult[3];
    engine->resultMode = 2;
    engine->nMatchCandPairs();
    engine->UnlockAllSlots();
  }
}

}  // namespace
}  // namespace ovra::core
