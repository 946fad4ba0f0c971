// The core's dictionary access: the command wrappers, the error mapping, the look-up step by
// word kind and the bracket and symbol tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ime/core/tests/engine_fixture.h"

namespace ovra::core {
namespace {

using namespace ovra::dic;
using testing::U;
using testing::Yomi;

// Starts with an empty dictionary: each test adds the words it looks up.
struct DicFixture : testing::EngineFixture {
  void SetUp() override { Start(false); }
  // The record only points into holder, hyoki and attr, so the caller has to keep all three alive
  // and leave holder unchanged while the record is in use.
  DICCANDREC Record(const std::string& yomiUtf8, std::string* holder, char16_t* hyoki, uint8_t* attr) {
    *holder = Yomi(yomiUtf8);
    DICCANDREC rec{};
    rec.pYomi = reinterpret_cast<const uint8_t*>(holder->c_str());
    rec.pHyoki = hyoki;
    rec.pAttr = attr;
    return rec;
  }
  void SetRange(const std::string& yomiUtf8) {
    const std::string y = Yomi(yomiUtf8);
    // Cleared in full first, so the new reading is terminated and keeps no tail of a longer one: ｷ
    // set after ｶﾞｯ must not leave ｯ behind.
    std::memset(engine->rangeText, 0, sizeof(engine->rangeText));
    std::memcpy(engine->rangeText, y.data(), y.size());
  }
};

// The same dictionary error can map differently by caller: error 1 becomes 3 from the reading
// check but 0 from a search.
TEST_F(DicFixture, DictionaryErrorsBecomeEngineErrors) {
  struct Row {
    int dicError;
    bool checkYomi;  // bCheckYomi reports with flag 1, the others with 0
    int engineError;
  } rows[] = {
      {19, false, 17}, {20, true, 17}, {21, false, 17}, {16, false, 4}, {17, false, 4},
      {1, true, 3},    {1, false, 0},  {5, true, 3},    {8, false, 0},  {2, false, 10},
      {3, false, 1},   {24, false, 19}, {25, false, 11}, {0, false, 2},  {6, false, 2},
      {7, true, 2},    {12, false, 0}, {26, false, 0},
  };
  for (const Row& row : rows) {
    // Only the command under test is made to fail, with the dictionary error of the row.
    dic.failCode = row.checkYomi ? DICIME_CHECKYOMI : DICIME_SEARCH;
    dic.failError = row.dicError;
    std::string y;
    char16_t h[66];
    uint8_t a[16] = {};
    DICCANDREC rec = Record("ｶ", &y, h, a);
    DICCANDDATA data{};
    const bool ok = row.checkYomi ? engine->bCheckYomi(&rec) : engine->bSearch(&rec, &data);
    EXPECT_FALSE(ok);
    // Taking the error also clears it, so each row starts with none pending. An expected 0 is a
    // real error here, since with nothing pending the result is -1.
    EXPECT_EQ(owner.TakePendingError(), row.engineError) << row.dicError;
  }
}

TEST_F(DicFixture, FirstPendingErrorIsKept) {
  dic.failCode = DICIME_SEARCH;
  std::string y;
  char16_t h[66];
  uint8_t a[16] = {};
  DICCANDREC rec = Record("ｶ", &y, h, a);
  DICCANDDATA data{};
  dic.failError = 16;
  engine->bSearch(&rec, &data);
  // Error 19 alone would give 17, but the 4 that came from error 16 is still pending and wins.
  dic.failError = 19;
  engine->bSearch(&rec, &data);
  EXPECT_EQ(owner.TakePendingError(), 4);
  EXPECT_EQ(owner.TakePendingError(), -1);
}

TEST_F(DicFixture, AttributeByteEightIsKeptInverted) {
  dic.Add("ｶ", "蚊", 8);
  std::string y;
  char16_t h[66];
  uint8_t a[16] = {};
  DICCANDREC rec = Record("ｶ", &y, h, a);
  DICCANDDATA data{};
  ASSERT_TRUE(engine->bSearch(&rec, &data));
  EXPECT_EQ(a[8], 0xFF);  // the dictionary reports 0
  // A marker value, so that a call which leaves byte 8 untouched cannot pass. It is planted again
  // before the next call for the same reason.
  a[8] = 0x33;
  ASSERT_TRUE(engine->bRegCacheLookup(&rec));
  EXPECT_EQ(a[8], 0xFE);  // whatever the cache held
  a[8] = 0x33;
  ASSERT_TRUE(engine->bRegCacheFirst(&rec, &data));
  EXPECT_EQ(a[8], 0);
}

TEST_F(DicFixture, ReusedBlockCarriesNoStalePointers) {
  // A search fills the second and third record fields; the reading check that follows must not
  // hand the engine those pointers again.
  dic.Add("ｶ", "蚊", 8);
  std::string y;
  char16_t h[66];
  uint8_t a[16] = {};
  DICCANDREC rec = Record("ｶ", &y, h, a);
  DICCANDDATA data{};
  uint8_t extra[64] = {};
  ASSERT_TRUE(engine->bSearchEx(&rec, &data, extra));
  ASSERT_TRUE(engine->bCheckYomi(&rec));
  // The block of the latest call, which is the reading check. It uses only the first record, so
  // the fields that bSearchEx filled have to be null again.
  const DICPARAM& last = dic.params.back();
  EXPECT_EQ(last.pRec, &rec);
  EXPECT_EQ(last.pRec2, nullptr);
  EXPECT_EQ(last.pRec3, nullptr);
  EXPECT_EQ(last.pBuf2, nullptr);
}

TEST_F(DicFixture, FailedInformationQueriesGiveDefinedValues) {
  dic.failCode = DICCMD_GETCURSET;
  dic.failError = 16;
  // A failed query for the current set gives -1, while a failed slot flag query gives 0, the same
  // as a flag that is not set.
  EXPECT_EQ(engine->nGetCurSet(), -1);
  dic.failCode = DICCMD_GETSLOTFLAG;
  EXPECT_EQ(engine->nGetSlotFlag(0), 0);
  // No command fails from here on, so the 1 below is the answer of the dictionary itself.
  dic.failCode = 0;
  EXPECT_EQ(engine->nGetSlotFlag(0), 1);
  // The slot travels in a record whose first integer is the slot number.
  engine->nGetLearnOpt(3, 5);
  const DICPARAM& p = dic.params.back();
  EXPECT_EQ(static_cast<const int32_t*>(p.pRec2)[0], 3);
  EXPECT_EQ(p.nType, 5);
}

TEST(HenkanEngineDicTest, NoteNormalisation) {
  DICNOTEREC note{};
  note.nKind = 255;
  // The literal is split because a hex escape takes in every hex digit that follows: in one piece,
  // \x7f6123 would be read as a single escape.
  const std::u16string text = u"\x7f" u"6123,45";
  std::memcpy(note.szText, text.c_str(), (text.size() + 1) * 2);
  // Any non-null pointer will do here; the test only checks that it is cleared.
  note.pHasItems = &note;
  CHenkanEngine::NormaliseNote(&note);
  EXPECT_EQ(note.nKind, 6);
  EXPECT_EQ(note.pHasItems, nullptr);
  // For digit 6 the rest of the text is a list of numbers, and each one is stored as the value of
  // a 16-bit unit: "123,45" becomes 123, 45 and a closing 0.
  EXPECT_EQ(note.szText[0], 123);
  EXPECT_EQ(note.szText[1], 45);
  EXPECT_EQ(note.szText[2], 0);

  DICNOTEREC plain{};
  plain.nKind = 254;
  const std::u16string t2 = u"\x7f" u"3abc";
  std::memcpy(plain.szText, t2.c_str(), (t2.size() + 1) * 2);
  CHenkanEngine::NormaliseNote(&plain);
  // The marker and the digit are removed and the digit becomes the kind. Unlike the list of kind
  // 6, the text itself stays as characters.
  EXPECT_EQ(plain.nKind, 3);
  EXPECT_EQ(std::u16string(plain.szText), u"abc");

  // Each case breaks just one condition: kind 1 comes with the valid digit 2, and kind 255 with
  // the invalid digit 9.
  for (uint16_t kind : {1, 255}) {  // another kind, or a digit outside 1-8, stays as it is
    DICNOTEREC n{};
    n.nKind = kind;
    const std::u16string t = kind == 1 ? u"\x7f" u"2x" : u"\x7f" u"9x";
    std::memcpy(n.szText, t.c_str(), (t.size() + 1) * 2);
    CHenkanEngine::NormaliseNote(&n);
    EXPECT_EQ(n.nKind, kind);
    EXPECT_EQ(std::u16string(n.szText), t);
  }
}

TEST_F(DicFixture, ReadingCheckCombinesClassesAndLongerReadings) {
  dic.Add("ｶ", "蚊", 8);
  dic.Add("ｶ", "書", 23);
  dic.Add("ｶﾞｯｺｳ", "学校", 8);
  engine->wordKind = 1;
  SetRange("ｶ");
  EXPECT_EQ(engine->nDicLookup(), 1);
  // lookClass starts at attribute byte 9, so index 1 is byte 10 and index 3 is byte 12. One
  // look-up reports the classes of both words read ｶ.
  EXPECT_EQ(engine->lookClass[1], 0x80);  // byte 10: the noun
  EXPECT_EQ(engine->lookClass[3], 0x80);  // byte 12: the five-row verb
  SetRange("ｶﾞｯ");
  EXPECT_EQ(engine->nDicLookup(), 0);     // only longer readings
  SetRange("ｷ");
  // The three results differ: 1 for a word with exactly this reading, 0 when it only begins longer
  // ones such as ｶﾞｯｺｳ, and -1 when nothing begins with it.
  EXPECT_EQ(engine->nDicLookup(), -1);
}

TEST_F(DicFixture, SearchHonoursTheCondition) {
  // The dictionary offers the words whose classes meet the condition; the hit test then
  // refuses a five-row verb of another row (買う is of the wa row).
  dic.Add("ｶ", "蚊", 8);
  dic.Add("ｶ", "買", 31);
  dic.Add("ｶ", "書", 23);
  engine->wordKind = 2;
  SetRange("ｶ");
  std::memset(engine->condMask, 0, sizeof(engine->condMask));
  // This bit already rules out the noun 蚊, but 買 and 書 are both five-row verbs, so the row bit in
  // byte 13 has to tell them apart.
  engine->condMask[12] = 0x80;  // a five-row verb is wanted
  engine->condMask[13] = 0x40;  // of the ka row
  engine->condPresent = 0;
  ASSERT_EQ(engine->nDicLookup(), 1);
  EXPECT_EQ(std::u16string(engine->lookHyoki), U("書"));
}

TEST_F(DicFixture, KindEightReturnsTheCacheFirst) {
  dic.Add("ｶ", "蚊", 8);
  testing::FakeDic::CacheWord c;
  c.yomi = Yomi("ｶ");
  c.hyoki = U("可");
  c.serial = 7;
  dic.cache.push_back(c);
  SetRange("ｶ");
  std::u16string seen;
  // Kind 7 has to run before kind 8. Of the four calls just two return 1, with the cache word 可
  // ahead of the dictionary word 蚊; the others add nothing to seen.
  for (int kind = 7; kind <= 8; ++kind) {
    engine->wordKind = int16_t(kind);
    for (int i = 0; i < (kind == 7 ? 1 : 3); ++i) {
      if (engine->nDicLookup() == 1) seen += std::u16string(engine->lookHyoki) + u",";
    }
  }
  EXPECT_EQ(seen, U("可,蚊,"));
}

TEST_F(DicFixture, GeneralLookupPrefersTheNewerCacheWord) {
  dic.Add("ｶ", "蚊", 8);
  testing::FakeDic::CacheWord c;
  c.yomi = Yomi("ｶ");
  c.hyoki = U("香");
  // The cache word gets the same noun class as 蚊, so it meets the condition set below and the
  // class cannot decide between the two.
  testing::HinshiAttr(8, c.attr);
  c.serial = 9;
  dic.cache.push_back(c);
  SetRange("ｶ");
  engine->wordKind = 2;
  std::memset(engine->condMask, 0, sizeof(engine->condMask));
  engine->condMask[10] = 0x80;
  ASSERT_EQ(engine->nDicLookup(), 1);
  EXPECT_EQ(std::u16string(engine->lookHyoki), U("香"));
}

TEST_F(DicFixture, BracketAndSymbolTables) {
  char16_t cands[40];
  ASSERT_TRUE(engine->GetBracketCands(0xA2, cands));  // ｢
  EXPECT_EQ(cands[0], u'「');
  ASSERT_TRUE(engine->GetBracketCands(0xA3, cands));
  EXPECT_EQ(cands[0], u'」');
  const uint8_t open[] = {'('};
  EXPECT_TRUE(engine->bIsBracketYomi(open, 1));
  const uint8_t two[] = {'(', ')'};
  EXPECT_FALSE(engine->bIsBracketYomi(two, 2));
  EXPECT_TRUE(engine->bIsBracketPair('[', ']'));
  EXPECT_FALSE(engine->bIsBracketPair('[', ')'));
  // The partner is found from either side, and a character that is no bracket gives 0.
  EXPECT_EQ(CHenkanEngine::nBracketPartner(u'『'), u'』');
  EXPECT_EQ(CHenkanEngine::nBracketPartner(u'）'), u'（');
  EXPECT_EQ(CHenkanEngine::nBracketPartner(u'a'), 0);

  // Learning a bracket moves it and its partner to the front.
  ASSERT_TRUE(engine->bLearnBracketCand(0xA2, u'『'));
  engine->GetBracketCands(0xA2, cands);
  EXPECT_EQ(cands[0], u'『');
  // The former first choice only moves down one place. The closing list read next has changed as
  // well, although only the opening bracket was learned.
  EXPECT_EQ(cands[1], u'「');
  engine->GetBracketCands(0xA3, cands);
  EXPECT_EQ(cands[0], u'』');

  ASSERT_TRUE(engine->GetSymbolCands(0xA1, cands));  // ｡
  EXPECT_EQ(cands[0], u'。');
  ASSERT_TRUE(engine->bLearnSymbolCand(0xA1, u'．'));
  engine->GetSymbolCands(0xA1, cands);
  EXPECT_EQ(cands[0], u'．');
  EXPECT_EQ(cands[1], u'。');

  // With the tables switched off the queries fail and learning is refused too.
  ctx->optSymbolTables = 0;
  EXPECT_FALSE(engine->bIsBracketYomi(open, 1));
  EXPECT_FALSE(engine->bIsOpenBracketKey('('));
  EXPECT_FALSE(engine->GetSymbolCands(0xA1, cands));
  EXPECT_FALSE(engine->bLearnSymbolCand(0xA1, u'。'));
  ctx->optSymbolTables = 1;
  // The order learned before the switch-off is still there, and the refused attempt to learn 。 has
  // not moved it back to the front.
  engine->GetSymbolCands(0xA1, cands);
  EXPECT_EQ(cands[0], u'．');
}

}  // namespace
}  // namespace ovra::core
