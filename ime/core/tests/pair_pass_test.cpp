/*
 * Tests how the engine relates neighbouring clauses, from the small tests on a tail up to whole
 * conversions. The shape tests call static engine functions directly on tail bytes. The fixture
 * tests convert a reading with the pair pass off and on and compare the live text, with "|"
 * between clauses, so that a difference can be laid to the pass. Words are added to the fake
 * dictionary before converting, and their order matters because earlier entries tend to win.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/core/segment_side.h"
#include "ime/core/tests/engine_fixture.h"

namespace ovra::core {
namespace {

using testing::U8;
using testing::Yomi;

// The result is a bit mask, not an index: でも sets bits 26 and 20 together, and 0 means that no
// particle was recognized.
uint32_t Flags(const char* tail) {
  const std::string t = Yomi(tail);
  return CHenkanEngine::nParticleFlags(reinterpret_cast<const uint8_t*>(t.data()), int(t.size()));
}

// In half-width kana the voiced mark is a byte of its own, so が takes two bytes and か one. The
// search does not simply take the last particle: in ﾃﾞｽｶ the leading で decides, and the final か is
// not reported.
TEST(PairShapeTest, ParticleOfATail) {
  struct Row {
    const char* tail;
    uint32_t flags;
    const char* shows;
  } rows[] = {
      {"ｶﾞ", 1u << 31, "が"},
      {"ｶﾞ､", 1u << 31, "が with a comma"},
      {"ｶﾞﾊ", 0, "the が entry matches first and refuses the longer tail"},
      {"ﾉ", 1u << 23, "の"},
      {"ﾉﾐ", 0, "の followed by み lets the search go on, and nothing else matches"},
      {"ﾉﾊ", 0, "の followed by another kana is refused at once"},
      {"ｶﾗ", 1u << 24, "から"},
      {"ﾀﾞｶﾗ", 0, "だから is no から"},
      {"ﾃﾞﾓ", (1u << 26) | (1u << 20), "でも"},
      {"ﾏﾃﾞ", 1u << 20, "まで"},
      {"ｦ", 1u << 30, "を"},
      {"ｶ", 1u << 15, "a one-byte か"},
      {"ﾃﾞｽｶ", 1u << 26, "で is found before the か at the end"},
      {"ﾆｼﾃﾓ", 0, "に before a form of する"},
      {"ﾆｽﾙ", 1u << 29, "に: する is two bytes only"},
      {"", 0, "no tail"},
  };
  for (const Row& r : rows) EXPECT_EQ(Flags(r.tail), r.flags) << r.shows;
}

TEST(PairShapeTest, EndingsOfARightTail) {
  auto test = [](bool (*f)(const uint8_t*, int), const char* tail) {
    const std::string t = Yomi(tail);
    return f(reinterpret_cast<const uint8_t*>(t.data()), int(t.size()));
  };
  // The last argument selects the ending, 1 for the passive and 2 for the causative. These lambdas
  // capture nothing, so they convert to plain function pointers and fit the same table column as
  // the static methods.
  auto passive = [](const uint8_t* t, int n) { return CHenkanEngine::bPassiveOrCausative(t, n, 1); };
  auto causative = [](const uint8_t* t, int n) { return CHenkanEngine::bPassiveOrCausative(t, n, 2); };
  struct Row {
    bool (*f)(const uint8_t*, int);
    const char* tail;
    bool want;
  } rows[] = {
      {passive, "ｶﾚﾙ", true},
      {passive, "ﾗﾚﾊﾞ", false},
      {passive, "ｶﾞﾚﾀ", true},
      {causative, "ｻｾﾙ", true},
      {causative, "ｲｾﾙ", false},
      {CHenkanEngine::bDesireEnding, "ｷﾀｲ", true},
      {CHenkanEngine::bDesireEnding, "ｷﾞﾀｸ", true},
      {CHenkanEngine::bDesireEnding, "ﾀﾗ", false},
      {CHenkanEngine::bEaseEnding, "ｲﾔｽｲ", true},
      {CHenkanEngine::bEaseEnding, "ﾔｽ", false},
      {CHenkanEngine::bTeAruEnding, "ｲﾃｱﾙ", true},
      {CHenkanEngine::bTeAruEnding, "ﾝﾃﾞｱﾙ", true},
      {CHenkanEngine::bDekiEnding, "ﾃﾞｷﾙ", true},
      {CHenkanEngine::bDekiEnding, "ﾃﾞｽ", false},
  };
  for (const Row& r : rows) EXPECT_EQ(test(r.f, r.tail), r.want) << r.tail;
}

struct PairFixture : testing::EngineFixture {
  std::string Convert(const std::string& reading, bool pairPass = true) {
    // Set on every call, so the choice made by an earlier conversion in the same test cannot carry
    // over.
    ctx->optPairPass = pairPass ? 1 : 0;
    ConvertReading(reading);
    return U8(LiveText(*ctx, true));
  }
};

// Both ends are inclusive: 10 to 41 is 32 bytes and passes, 10 to 42 is 33 and fails. A last
// position before the first is refused as well.
TEST_F(PairFixture, SearchRangesAreAtMost32Bytes) {
  engine->searchFirst = 10;
  engine->searchLast = 41;
  EXPECT_TRUE(engine->bRangeOk());
  engine->searchLast = 42;
  EXPECT_FALSE(engine->bRangeOk());
  engine->searchLast = 9;
  EXPECT_FALSE(engine->bRangeOk());
}

// 橋 and 渡る belong together by a key of 橋 found in a list of 渡: the relation moves 橋 before
// 箸, which the dictionary lists first.
void AddBridgeWords(testing::FakeDic& d, bool relation) {
  d.Add("ﾊｼ", "箸", 8);
  d.Add("ﾊｼ", "橋", 8);
  // The bytes 0x21 0x07 recur in the list given to 渡 below, and the two must stay alike for the
  // pair to be found. Last() is the word just added, so this line has to follow 橋 directly.
  if (relation) d.Last().grammar = {0x08, 0x00, 0x21, 0x07};  // F1 bit 3: a key
  d.Add("ﾜﾀ", "渡", 30);
  // F1 bit 2: a list of 8-byte items; the key, the code for 渡 as the right word (を before it).
  if (relation) d.Last().grammar = {0x04, 0x00, 0x01, 0x21, 0x07, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00};
}

TEST_F(PairFixture, RelationMovesThePartnerCandidateUp) {
  AddBridgeWords(dic, false);
  EXPECT_EQ(Convert("ﾊｼｦﾜﾀﾙ"), "箸を|渡る");
  testing::FakeDic related;
  testing::AddSampleWords(related);
  AddBridgeWords(related, true);
  // A second engine over the related dictionary shares the fixture's context. The dictionary is
  // declared first and so outlives the engine that was handed its address.
  CHenkanEngine e(ctx.get(), &owner, &related, nullptr);
  e.ResetState();
  auto convert = [&](bool on) {
    ctx->optPairPass = on ? 1 : 0;
    ConvertReading("ﾊｼｦﾜﾀﾙ", &e);
    return U8(LiveText(*ctx, true));
  };
  // With the relation present but the pass off, 箸 stays, which shows that the dictionary data
  // alone does not move 橋.
  EXPECT_EQ(convert(false), "箸を|渡る");
  EXPECT_EQ(convert(true), "橋を|渡る");
  EXPECT_GT(e.nPairRecorded, 0);
}

TEST_F(PairFixture, HonorificSuffixFollowsAName) {
  // Every honorific reading has another suffix listed first (the sample words have 山 for ｻﾝ),
  // which the segmentation alone takes.
  dic.Add("ﾀﾅｶ", "田中", 2);
  dic.Add("ﾊﾅｺ", "花子", 3);
  dic.Add("ｻﾝ", "さん", 21);
  dic.Add("ｸﾝ", "訓", 8);
  dic.Add("ｸﾝ", "薫", 21);
  // くん stands before 君 on purpose: the pass takes the first fitting honorific, so swapping these
  // two lines would change the expected text.
  dic.Add("ｸﾝ", "くん", 21);
  dic.Add("ｸﾝ", "君", 21);
  dic.Add("ｻﾏ", "狭間", 21);
  dic.Add("ｻﾏ", "様", 21);
  dic.Add("ﾁｬﾝ", "チャン", 21);
  dic.Add("ﾁｬﾝ", "ちゃん", 21);
  // Both names have the same part of speech as 田中, so only the length of the run, five bytes
  // against six, separates the last two rows.
  dic.Add("ﾀﾀﾀﾀﾀ", "多田多田多", 2);
  dic.Add("ﾀﾀﾀﾀﾀﾀ", "多田多田多田", 2);
  struct Row {
    const char* reading;
    const char* without;  // the pass off
    const char* with;
    const char* shows;
  } rows[] = {
      {"ﾀﾅｶｻﾝ", "田中|山", "田中|さん", "さん after a surname"},
      {"ﾀﾅｶｸﾝ", "田中|薫", "田中|くん", "くん or 君, whichever the dictionary lists first"},
      {"ﾀﾅｶｻﾏ", "田中|狭間", "田中|様", "様 after a surname"},
      {"ﾊﾅｺﾁｬﾝ", "花子|チャン", "花子|ちゃん", "ちゃん after a given name"},
      {"ﾀﾅｶﾁｬﾝ", "田中|チャン", "田中|チャン", "ちゃん wants a given name"},
      {"ﾃﾝｻﾝ", "天|山", "天|山", "no name: no honorific"},
      {"ﾀﾀﾀﾀﾀｻﾝ", "多田多田多|山", "多田多田多|さん", "a run of five equal bytes pairs"},
      {"ﾀﾀﾀﾀﾀﾀｻﾝ", "多田多田多田|山", "多田多田多田|山", "a run of six is never paired"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Convert(r.reading, false), r.without) << r.shows;
    EXPECT_EQ(Convert(r.reading, true), r.with) << r.shows;
  }
}

TEST_F(PairFixture, DictionaryWithoutRelationsChangesNothing) {
  const char* readings[] = {"ｶﾞｯｺｳﾆｲｸ", "ﾃｶﾞﾐｦｶｷﾏｼﾀ", "ﾜﾀｼﾊﾎﾝｦﾖﾐﾏｽ", "ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞｴﾝ", "ﾍﾞﾝｷｮｳｼﾏｼﾀ"};
  for (const char* r : readings) {
    EXPECT_EQ(Convert(r, true), Convert(r, false)) << r;
  }
  // Equal texts alone would not reveal a pair that was recorded but left the same words chosen, so
  // the counter is checked too.
  EXPECT_EQ(engine->nPairRecorded, 0);
}

}  // namespace
}  // namespace ovra::core
