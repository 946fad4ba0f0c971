// Converting through the engine instance with the built system dictionary: the conversion
// driver, converting and stepping through candidates, the candidate list and its window, the
// focus clause, the candidate and clause commands, registration and deletion of words and what
// learning makes of a choice. Each test runs with the worker thread off and on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/char_conv.h"
#include "ime/ce/ce_cand_data.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/tests/ce_instance_support.h"
#include "ime/ce/yomi_list.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "platform/utf.h"

namespace ovra::ce {
namespace {

using cetest::Cmd;
using cetest::DicSetFixture;
using cetest::Open;
using cetest::Query;

std::string U8(const char16_t* s, int units) { return platform::Utf16ToUtf8(std::u16string(s, size_t(units))); }

class ConversionTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ce = Open(dics.Block(GetParam()));
    ASSERT_TRUE(ce);
    Cmd(*ce, CECMD_OPEN, 0);
    ASSERT_EQ(ce->ceState, kStateInput);
  }

  CHenkanContext& C() { return *ce->pContext; }

  // Romaji typed key by key.
  void Type(const char* romaji) {
    for (const char* k = romaji; *k; ++k) Press(uint8_t(*k));
  }

  CECMDPARAM Press(uint16_t key) {
    CECMDPARAM p = {};
    p.wKeyCode = key;
    ce->CeCommand(CECMD_KEY, &p);
    return p;
  }

  // A key function run by its direct key code; a committed-history request is answered the way
  // a host without history answers it.
  int Key(int func) {
    const int result = Press(uint16_t(0x300 + func)).wStatus;
    if (result == kResultHistory) Cmd(*ce, CECMD_HISTORY_REPLY, 0);
    return result;
  }

  std::string Composition() { return U8(ce->wComp, ce->nCompBytes / 2); }

  std::string Clause(int i) {
    const CHenkanContext& c = C();
    const int h0 = c.pHyokiEnd[i] / 2, h1 = c.pHyokiEnd[i + 1] / 2;
    return U8(c.pHyoki + h0, h1 - h0);
  }

  std::string Candidate(int i) {
    char16_t t[104];
    const int n = ce->nGetCandText(0, i, t);
    return U8(t, n);
  }

  DicSetFixture dics;
  std::unique_ptr<CCeInstance> ce;
};

TEST_P(ConversionTest, TheOpenBlockOpensItsDictionarySet) {
  EXPECT_EQ(Query(*ce, CECMD_IS_DICSET_OPEN, 0), 1);
  EXPECT_EQ(Query(*ce, CECMD_IS_DICSET_OPEN, 3), 0) << "a closed slot answers 0, not -1";
  EXPECT_EQ(Query(*ce, CECMD_GET_CUR_DICSET), 0);
  EXPECT_EQ(ce->fUseThread, GetParam() ? 1u : 0u);
}

TEST_P(ConversionTest, SpaceConvertsAndStepsToTheNextCandidate) {
  Type("kyou");
  EXPECT_EQ(Composition(), "きょう");
  Key(8);
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_EQ(Composition(), "今日");
  Key(8);
  EXPECT_GT(ce->nCandCount, 2);
  EXPECT_EQ(ce->nCandIndex, 1);
  EXPECT_NE(Composition(), "今日");
  EXPECT_EQ(Composition(), Candidate(1));
}


TEST_P(ConversionTest, TheCandidateWindowOpensAfterTheSetNumberOfConversions) {
  struct Case {
    int16_t before;
    int firstSubState;
    bool firstRequest;
  } cases[] = {{2, 7, true}, {3, 2, false}};
  for (const Case& k : cases) {
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Cmd(*ce, CECMD_CANDLIST_AFTER, k.before);
    ASSERT_EQ(ce->optCandListAfter, k.before);
    Type("kyou");
    Key(8);
    ce->specialRequest = kNoRequest;
    Key(8);
    EXPECT_EQ(ce->ceSubState, k.firstSubState) << "conversions before the list: " << k.before;
    EXPECT_EQ(ce->specialRequest == 0x8000, k.firstRequest) << k.before;
    if (!k.firstRequest) {
      Key(8);
      EXPECT_EQ(ce->specialRequest, 0x8000) << "the second step opens the window";
      EXPECT_EQ(ce->ceSubState, 7);
    }
  }
}

TEST_P(ConversionTest, SelectingCandidatesAndReadingTheClause) {
  Type("kyou");
  Key(8);
  Key(8);
  const int count = ce->nCandCount;
  ASSERT_GT(count, 3);
  // 824: the count itself is a place (the reading), one past it is refused.
  EXPECT_EQ(Cmd(*ce, CECMD_SELECT_CAND, int16_t(count + 1)).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_SELECT_CAND, int16_t(count)).nValue, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_SELECT_CAND, 2).nValue, 0);
  EXPECT_EQ(Query(*ce, CECMD_SELECT_CAND), 2);
  EXPECT_EQ(Composition(), Candidate(2));
  // A query of 824 without the three buffers writes no candidate data; 822 writes it.
  std::vector<char16_t> texts(kCandDataMaxUnits + 1, u'#');
  std::vector<uint8_t> lengths(kCandDataMaxItems + 1, 0xEE), kinds(kCandDataMaxItems + 1, 0xEE);
  CECMDPARAM q = {};
  q.nValue = -1;
  q.pBuf[1] = texts.data();
  q.pBuf[2] = lengths.data();
  ce->CeCommand(CECMD_SELECT_CAND, &q);
  EXPECT_EQ(q.nValue, 2);
  EXPECT_EQ(q.nSub3, count);
  EXPECT_EQ(texts[0], u'#');
  EXPECT_EQ(lengths[0], 0xEE);
  const int sized = q.nSub2;  // the total the caller sizes its buffers by
  q = {};
  q.nValue = -1;
  q.pBuf[1] = texts.data();
  q.pBuf[2] = lengths.data();
  q.pBuf[3] = kinds.data();
  ce->CeCommand(CECMD_GET_CANDIDATES, &q);
  int units = 0;
  for (int i = 0; i < count; ++i) units += lengths[size_t(i)];
  EXPECT_EQ(q.nSub2, units);
  EXPECT_EQ(sized, units) << "the query without buffers answers the same total";
  EXPECT_EQ(lengths[size_t(count)], 0xEE) << "nothing past the candidates";
  EXPECT_EQ(texts[size_t(units)], u'#');
  EXPECT_EQ(U8(texts.data(), lengths[0]), Candidate(0));
  // 821: the current clause.
  char16_t written[120];
  uint8_t reading[220];
  std::fill(std::begin(reading), std::end(reading), uint8_t(0xEE));
  CECMDPARAM cl = {};
  cl.pBuf[0] = written;
  cl.pBuf[1] = reading;
  ce->CeCommand(CECMD_GET_CUR_CLAUSE, &cl);
  EXPECT_EQ(cl.nValue, 0);
  EXPECT_EQ(U8(written, cl.nSub1), Candidate(2));
  EXPECT_EQ(cl.nSub2, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reading), 3), cetest::Yomi("ｷｮｳ"));
  EXPECT_EQ(reading[3], 0xEE) << "no terminator after the reading";
  // 823: the records; with no buffer only their size.
  EXPECT_EQ(Cmd(*ce, CECMD_GET_BUNSETSU, 0).nValue, 73);
  core::BUNSETSUREC recs[2];
  EXPECT_EQ(Cmd(*ce, CECMD_GET_BUNSETSU, 0, 0, 0, recs).nValue, 73);
  EXPECT_EQ(recs[0].headHyokiLen, ce->pContext->aBunsetsu[0].headHyokiLen);
  // Nothing converted: 821 refuses, 823 counts none.
  Cmd(*ce, CECMD_RESET_INPUT, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_GET_CUR_CLAUSE, 0).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_GET_BUNSETSU, 0).nValue, 0);
}

TEST_P(ConversionTest, PreviousCandidateRightAfterConvertingIsTheLast) {
  Type("kyou");
  Key(8);
  Key(9);
  ASSERT_GT(ce->nCandCount, 2);
  EXPECT_EQ(ce->nCandIndex, ce->nCandCount - 1);
  EXPECT_EQ(Composition(), Candidate(ce->nCandCount - 1));
}

TEST_P(ConversionTest, SteppingPastTheLastCandidateShowsTheReadingOnce) {
  ce->optCandEndNotice = 1;
  Type("kyou");
  Key(8);
  Key(8);
  const int count = ce->nCandCount;
  for (int i = 1; i < count; ++i) Key(8);
  EXPECT_EQ(ce->ceSubState, 3);
  EXPECT_EQ(Composition(), "きょう");
  Key(8);
  EXPECT_EQ(ce->nCandIndex, 0);
  EXPECT_EQ(Composition(), Candidate(0));
}

TEST_P(ConversionTest, ConvertsASentenceIntoClausesAndMovesTheFocus) {
  Type("gakkouniiku");
  Key(8);
  EXPECT_EQ(Composition(), "学校に行く");
  ASSERT_EQ(ce->pContext->nBunsetsu, 2);
  EXPECT_EQ(Clause(0), "学校に");
  // Next, previous, last, first.
  Key(55);
  EXPECT_EQ(ce->pContext->nFocus, 0) << "no clause before the first";
  Key(54);
  EXPECT_EQ(ce->pContext->nFocus, 1);
  EXPECT_EQ(Clause(0), "行く");
  Key(54);
  EXPECT_EQ(ce->pContext->nFocus, 1) << "the last clause is the last";
  // Space now steps the candidates of the focus clause only.
  Key(8);
  Key(8);
  EXPECT_EQ(Composition().substr(0, std::string("学校に").size()), "学校に");
  EXPECT_NE(ce->nCandIndex, 0);
  Key(57);
  EXPECT_EQ(ce->pContext->nFocus, 0);
  EXPECT_EQ(Clause(0), "学校に");
  Key(56);
  EXPECT_EQ(ce->pContext->nFocus, 1);
  // Committing takes every clause, fixed and live.
  ce->CommitAll();
  EXPECT_EQ(U8(ce->pContext->wResultHyoki, ce->pContext->nResultHyokiLen / 2).substr(0, std::string("学校に").size()),
            "学校に");
  EXPECT_EQ(ce->pContext->nResultBunsetsu, 2);
}

// The typo correction of a typed reading: slips the user made are mended, but a reading that
// converts to words and particles is not exchanged for the reading of an unlikely slip (a
// particle the reading begins with is no typo, nor are keys that give their reading back).
TEST_P(ConversionTest, TypoCorrectionMendsSlipsButKeepsReadingsThatConvert) {
  struct Row {
    const char* keys;
    const char* want;
    const char* what;
  } rows[] = {
      {"kyuuukyuusha", "救急車", "a doubled vowel key"},
      {"tennnou", "天皇", "a tripled n"},
      {"honya", "本屋", "a single n before ya"},
      {"karanokyuuukyuusha", "からの救急車", "a doubled vowel after a leading particle"},
      {"nikyuuukyuushawoyobu", "に救急車を呼ぶ", "the particle stays one in the corrected reading"},
      {"tominasu", "と見なす", "not read as tomin-asu"},
      {"karanoyoukyuu", "からの要求", "not read as karan-o"},
      {"hahennkousaremasenn", "は変更されません", "nn is one n"},
      {"hajikkoudekimasenn", "は実行できません", "keys read again into the same reading"},
  };
  for (const Row& row : rows) {
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Type(row.keys);
    Key(8);
    EXPECT_EQ(Composition(), row.want) << row.keys << ": " << row.what;
  }
}

TEST_P(ConversionTest, ResizingTheFocusClauseKeepsTheWholeReading) {
  // Shortening or lengthening the focus clause converts it again up to its new end; the reading
  // after it is converted again too, never lost.
  const std::string reading = "がっこうにいく";
  auto reading_of_composition = [&] {
    const CHenkanContext& c = C();
    char16_t t[201];
    const int n = core::KanaKeyBytesToKana(c.pYomi, c.nYomiLen, t, 1, 0);
    return U8(t, n);
  };
  Type("gakkouniiku");
  Key(8);
  ASSERT_EQ(C().nBunsetsu, 2);
  const int first = C().pYomiEnd[1];
  Key(53);  // one character shorter
  Key(8);
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_LT(C().pYomiEnd[1], first);
  EXPECT_EQ(reading_of_composition(), reading);
  EXPECT_EQ(C().pYomiEnd[C().nBunsetsu], C().nYomiLen) << "every reading byte belongs to a clause";
  Key(52);  // and back
  Key(8);
  EXPECT_EQ(C().pYomiEnd[1], first);
  EXPECT_EQ(Clause(0), "学校に");
  EXPECT_EQ(reading_of_composition(), reading);
  EXPECT_EQ(C().pYomiEnd[C().nBunsetsu], C().nYomiLen);
  // The host's resize of the focus clause does the same.
  ce->ResizeFocusClause(first - 1);
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_LT(C().pYomiEnd[1], first);
  EXPECT_EQ(reading_of_composition(), reading);
  EXPECT_EQ(C().pYomiEnd[C().nBunsetsu], C().nYomiLen);
}

TEST_P(ConversionTest, AClauseFromTheHistoryIsConvertedAgainInsteadOfStepped) {
  Type("kyou");
  Key(8);
  ASSERT_EQ(Composition(), "今日");
  ce->pContext->pBunsetsu[0].flags |= 0x2000000u;  // taken from the committed history
  Key(8);
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_EQ(ce->nCandCount, 0) << "no candidate list: the clause was converted alone";
  const uint32_t flags = ce->pContext->pBunsetsu[0].flags;
  EXPECT_EQ(flags & 0x2000000u, 0u);
  EXPECT_EQ(Composition(), "今日");
}

TEST_P(ConversionTest, CandidatePagesAndSorting) {
  Type("kyou");
  Key(8);
  Key(8);
  ce->nPageItems = 9;
  ce->nPageWidth = 56;
  ce->nCandIndex = 0;
  ce->nPageFirst = ce->nPageEnd = 0;
  ce->LayoutPage();
  EXPECT_LE(ce->nPageEnd - ce->nPageFirst, 9);
  EXPECT_GE(ce->nPageEnd - ce->nPageFirst, 1);
  const int firstEnd = ce->nPageEnd;
  Key(62);
  EXPECT_EQ(ce->nCandIndex, firstEnd);
  EXPECT_EQ(ce->nPageFirst, firstEnd);
  // Back from the first page wraps to the last one.
  Key(63);
  EXPECT_EQ(ce->nPageFirst, 0);
  Key(63);
  EXPECT_EQ(ce->nPageEnd, ce->nCandCount);
  EXPECT_EQ(ce->nCandIndex, ce->nPageFirst);
  // Code order, and the same key again restores the dictionary order.
  std::vector<std::string> before;
  for (int i = 0; i < ce->nCandCount; ++i) before.push_back(Candidate(i));
  Key(141);
  EXPECT_EQ(ce->nSortKind, 1);
  for (int i = 1; i < ce->nCandCount; ++i) {
    char16_t a[104], b[104];
    ce->nGetCandText(0, i - 1, a);
    ce->nGetCandText(0, i, b);
    EXPECT_LE(a[0], b[0]) << i;
  }
  Key(141);
  EXPECT_EQ(ce->nSortKind, 0);
  ASSERT_EQ(ce->nCandCount, int(before.size()));
  for (int i = 0; i < ce->nCandCount; ++i) EXPECT_EQ(Candidate(i), before[size_t(i)]) << i;
}

TEST_P(ConversionTest, ALongCandidateGetsAPageOfItsOwn) {
  Type("kyou");
  Key(8);
  Key(8);
  ce->nPageItems = 9;
  ce->nPageWidth = 6;  // narrower than one candidate with its label
  ce->nCandIndex = 0;
  ce->nPageFirst = ce->nPageEnd = 0;
  ce->LayoutPage();
  EXPECT_EQ(ce->nPageEnd - ce->nPageFirst, 1);
}


// Registration and deletion -----------------------------------------------------------------------

class RegisterTest : public ConversionTest {
 protected:
  // 384 with a Shift-JIS reading; the answer at +256.
  int16_t Register(const char* reading, const char16_t* word, int16_t hinshi = 1) {
    CECMDPARAM p = {};
    p.nSub3 = hinshi;
    p.pBuf[0] = const_cast<char*>(reading);
    p.pBuf[1] = const_cast<char16_t*>(word);
    ce->CeCommand(CECMD_REGISTER_WORD, &p);
    return p.nValue;
  }
  int16_t Delete(const char* reading, const char16_t* word, int16_t hinshi = -1) {
    CECMDPARAM p = {};
    p.nSub3 = hinshi;
    p.pBuf[0] = const_cast<char*>(reading);
    p.pBuf[1] = const_cast<char16_t*>(word);
    ce->CeCommand(CECMD_DELETE_WORD, &p);
    return p.nValue;
  }
  bool InList(const std::string& word) {
    for (int i = 0; i < ce->nCandCount; ++i) {
      if (Candidate(i) == word) return true;
    }
    return false;
  }
};

TEST_P(RegisterTest, LettersAreRegisteredInBothCasesWhenTheSlotSaysSo) {
  struct Case {
    int16_t value9;
    const char* reading;
    bool swapped;
  } cases[] = {{0, "abc", true}, {1, "abd", false}, {0, "\x82\xA0\x82\xA2", false}};  // あい
  for (const Case& k : cases) {
    ASSERT_GE(Cmd(*ce, CECMD_DICSET_VALUE9, k.value9, 0).nValue, 0);
    ASSERT_EQ(Register(k.reading, u"試験語"), 0) << k.reading;
    std::string other = k.reading;
    for (char& ch : other) ch = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    // A word is deleted only when it is there.
    EXPECT_EQ(Delete(k.reading, u"試験語"), 0) << k.reading;
    if (other != k.reading) {
      EXPECT_EQ(Delete(other.c_str(), u"試験語"), k.swapped ? 0 : -1) << other;
    }
  }
  // A failed registration never answers 0.
  EXPECT_NE(Register("", u"空"), 0);
}

TEST_P(RegisterTest, ADeletedWordLeavesTheNextCandidateList) {
  ASSERT_EQ(Register("\xB7\xAE\xB3", u"響子"), 0);  // ｷｮｳ
  Type("kyou");
  Key(8);
  Key(8);
  ASSERT_TRUE(InList("響子"));
  int at = -1;
  for (int i = 0; i < ce->nCandCount; ++i) {
    if (Candidate(i) == "響子") at = i;
  }
  ASSERT_GE(at, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_SELECT_CAND, int16_t(at)).nValue, 0);
  ce->ceSubState = 7;
  // The question goes to the host as the key's request word, and the next keys answer it.
  EXPECT_EQ(Key(58), 0x8543);  // request 0x4003, its two bytes or-ed
  EXPECT_EQ(ce->ceState, kStateWordDelete);
  Press('x');
  EXPECT_EQ(ce->ceState, kStateWordDelete) << "not an answer: the question stays";
  Press('y');
  EXPECT_EQ(ce->ceState, kStateCompose);
  Cmd(*ce, CECMD_RESET_INPUT, 0);
  Type("kyou");
  Key(8);
  Key(8);
  EXPECT_FALSE(InList("響子"));
  // "No" (the kana of the N key too) deletes nothing.
  EXPECT_EQ(ce->nConfirmAnswer(-1, 0xD0), 0);
  EXPECT_EQ(ce->nConfirmAnswer(-1, 0xDD), 1);
  EXPECT_EQ(ce->nConfirmAnswer(-1, 'q'), -1);
}

TEST_P(RegisterTest, TheChosenCandidateComesFirstAfterTheCommit) {
  Type("kyou");
  Key(8);
  Key(8);
  const std::string first = Candidate(0);
  int pick = -1;
  for (int i = 1; i < ce->nCandCount; ++i) {
    if (Candidate(i) == "京") pick = i;
  }
  ASSERT_GT(pick, 0);
  Cmd(*ce, CECMD_SELECT_CAND, int16_t(pick));
  EXPECT_EQ(Composition(), "京");
  ce->CommitAll();
  EXPECT_EQ(U8(ce->pContext->wResultHyoki, ce->pContext->nResultHyokiLen / 2), "京");
  Cmd(*ce, CECMD_CLEAR_UNDO, 0);
  Type("kyou");
  Key(8);
  EXPECT_EQ(Composition(), "京") << "was " << first;
}

TEST_P(RegisterTest, APartialCommitLearnsTheClauseItCommits) {
  Type("kyouhaiku");
  Key(8);
  ASSERT_GE(C().nBunsetsu, 2);
  ASSERT_EQ(Clause(0).rfind("今日", 0), 0u) << Clause(0);
  Key(8);
  int pick = -1;
  for (int i = 1; i < ce->nCandCount && pick < 0; ++i) {
    if (Candidate(i) == "京") pick = i;
  }
  ASSERT_GT(pick, 0);
  Cmd(*ce, CECMD_SELECT_CAND, int16_t(pick));
  Key(27);
  EXPECT_EQ(U8(C().wResultHyoki, C().nResultHyokiLen / 2), "京は");
  EXPECT_EQ(ce->ceSubState, 2) << "the rest stays converted";
  Cmd(*ce, CECMD_RESET_INPUT, 0);
  Cmd(*ce, CECMD_CLEAR_UNDO, 0);
  Type("kyou");
  Key(8);
  EXPECT_EQ(Composition(), "京");
}

TEST_P(RegisterTest, CommittingADeletedHistoryWordTakesItOffTheDeletedList) {
  // A history word the user deleted comes back once the user commits it again.
  std::memcpy(ce->wDelWord, u"今日", 3 * sizeof(char16_t));
  ce->DeleteHistoryWord();
  ASSERT_TRUE(ce->pDeletedCands);
  ASSERT_TRUE(ce->pDeletedCands->Contains(u"今日", 2));
  Cmd(*ce, CECMD_RESET_INPUT, 0);
  Type("kyou");
  Key(8);
  ASSERT_EQ(Composition(), "今日");
  ce->CommitAll();
  EXPECT_FALSE(ce->pDeletedCands->Contains(u"今日", 2));
  // The shared copy the next instance loads follows.
  CYomiList shared(nullptr);
  ASSERT_TRUE(shared.bLoad(ce->pShared->ctxSettings + 48, kYomiListBytes));
  EXPECT_FALSE(shared.Contains(u"今日", 2));
}

TEST_P(RegisterTest, DictionaryFileCommands) {
  EXPECT_EQ(Query(*ce, CECMD_GET_HINSHI_COUNT), 41);
  std::vector<uint8_t> names(41 * 16);
  EXPECT_EQ(Cmd(*ce, CECMD_GET_HINSHI_NAMES, 0, 0, 0, names.data()).nValue, 0);
  EXPECT_NE(names[4], 0) << "the first name is there";
  // Inspecting the system dictionary; creating a dictionary is refused while converting.
  std::vector<uint8_t> info(20);
  CECMDPARAM p = {};
  p.pBuf[0] = const_cast<char*>(dics.SysPath().c_str());
  p.pBuf[1] = info.data();
  ce->CeCommand(CECMD_INSPECT_DIC, &p);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(info[0], 1) << "exists";
  Type("kyou");
  Key(8);
  const std::string path = dics.UserPath() + ".new";
  p = {};
  p.nValue = 1;
  p.pBuf[0] = const_cast<char*>(path.c_str());
  ce->CeCommand(CECMD_CREATE_DIC, &p);
  EXPECT_EQ(p.nValue, -1);
  EXPECT_FALSE(platform::FileExists(platform::cp932::ToUtf16(path)));
}


TEST_P(RegisterTest, DictionarySetCommands) {
  // The base set: an index the engine refuses is refused; a change resets the clause marks.
  EXPECT_EQ(Cmd(*ce, CECMD_BASE_DICSET, 10).nValue, -1);
  EXPECT_EQ(Query(*ce, CECMD_BASE_DICSET), 0);
  ce->pContext->awMark[0] = 0x0100;
  EXPECT_EQ(Cmd(*ce, CECMD_BASE_DICSET, 0).nValue, 0);
  EXPECT_EQ(ce->pContext->awMark[0], 0);
  // Slot values: set answers the old value; refused while converting.
  const int16_t value8 = Query(*ce, CECMD_DICSET_VALUE8, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_DICSET_VALUE8, 2, 0).nValue, value8);
  EXPECT_EQ(Query(*ce, CECMD_DICSET_VALUE8, 0), 2);
  EXPECT_GE(Cmd(*ce, CECMD_DICSET_LEARNOPT, 3, 0, 2).nValue, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_DICSET_LEARNOPT, -1, 0, 2).nValue, 3);
  EXPECT_EQ(Query(*ce, CECMD_DICSET_ENABLE, 0), 1);
  EXPECT_EQ(Query(*ce, CECMD_BASE_DICSET_ENABLE), 1);
  char16_t wname[65] = u"標準";
  CECMDPARAM p = {};
  p.nValue = 0;
  p.pBuf[0] = wname;
  ce->CeCommand(CECMD_DICSET_NAME, &p);
  EXPECT_EQ(p.nValue, 0);
  char16_t back[65] = {};
  p = {};
  p.nValue = -1;
  p.pBuf[0] = back;
  ce->CeCommand(CECMD_DICSET_NAME, &p);
  EXPECT_EQ(std::u16string(back), u"標準");
  // The set's paths come back.
  char paths[6][262] = {};
  p = {};
  p.nValue = -1;
  for (int i = 0; i < 6; ++i) p.pBuf[i] = paths[i];
  ce->CeCommand(CECMD_DICSET_PATHS, &p);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(std::string(paths[1]), dics.SysPath());
  EXPECT_EQ(std::string(paths[0]), dics.UserPath());
  Type("kyou");
  Key(8);
  EXPECT_EQ(Cmd(*ce, CECMD_DICSET_VALUE8, 1, 0).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_BASE_DICSET, 0).nValue, -1);
  // A write-back while composing makes the next key read the sets again.
  EXPECT_EQ(Cmd(*ce, CECMD_FLUSH_DICSET, 0).nValue, 0);
  EXPECT_EQ(ce->fDicSetReload, 1);
  EXPECT_EQ(ce->fDicSetFlushed, 1);
  ce->pContext->markValue = 5;
  ce->CeReloadDicSetInfo();
  EXPECT_EQ(ce->pContext->markValue, 0);
  EXPECT_EQ(ce->fDicSetReload, 0);
}

TEST_P(RegisterTest, WidthConversionCommands) {
  // Kind 5 stores bit 0 only; 4 is "follow learning".
  EXPECT_EQ(Cmd(*ce, CECMD_WIDTH_KIND, 5, 1).nValue, 4);
  EXPECT_EQ(Query(*ce, CECMD_WIDTH_KIND, 1), 1);
  Cmd(*ce, CECMD_WIDTH_KIND, 4, 1);
  EXPECT_EQ(Query(*ce, CECMD_WIDTH_KIND, 1), 4);
  EXPECT_EQ(Query(*ce, CECMD_WIDTH_KIND, 3), -1);
  // Kind 7 reads and writes list 0; a symbol moved into list 1 leaves the half-width marks.
  uint8_t list[42] = "#$";
  Cmd(*ce, CECMD_WIDTH_CHARS, 0, 7, 0, list);
  uint8_t back[42] = {};
  Cmd(*ce, CECMD_WIDTH_CHARS, -1, 0, 0, back);
  EXPECT_STREQ(reinterpret_cast<char*>(back), "#$");
  const auto halfMarks = [&] { return std::string(reinterpret_cast<char*>(ce->pContext->abOtherSymbols)); };
  uint8_t none[2] = {};
  Cmd(*ce, CECMD_WIDTH_CHARS, 0, 2, 0, none);
  EXPECT_NE(halfMarks().find('!'), std::string::npos);
  uint8_t full[42] = "!";
  Cmd(*ce, CECMD_WIDTH_CHARS, 0, 1, 0, full);
  EXPECT_EQ(halfMarks().find('!'), std::string::npos);
  // A list longer than 40 bytes is cut at 40.
  uint8_t longList[60];
  std::memset(longList, '%', sizeof(longList));
  longList[59] = 0;
  Cmd(*ce, CECMD_WIDTH_CHARS, 0, 2, 0, longList);
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(ce->pContext->abLearnSymbols)), 40u);
  // Width switch 0/1 only; the apply words take any value; the candidate fields two bits.
  EXPECT_EQ(Cmd(*ce, CECMD_WIDTH_CONV, 2).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_WIDTH_CONV, 1).nValue, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_WIDTH_APPLY, 7, 2).nValue, 0);
  EXPECT_EQ(ce->pContext->optWidthApplyPostConv, 7);
  EXPECT_EQ(Cmd(*ce, CECMD_WIDTH_APPLY_ALT, 1, 3).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_ADD_WIDTH_CANDS, 7, 3).nValue, 0);
  EXPECT_EQ(ce->pContext->optAddWidthCands >> 24, 3u);
  EXPECT_GE(Cmd(*ce, CECMD_WIDTH_PAIRS, 5).nValue, 0);
  EXPECT_EQ(Query(*ce, CECMD_WIDTH_PAIRS), 5);
  EXPECT_EQ(ce->pContext->widthPairs, 5);
}


TEST_P(RegisterTest, ConvertingWithAnotherDictionarySet) {
  // Set 2 with the same dictionaries.
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub1 = 2;
  p.pBuf[0] = const_cast<char*>(dics.UserPath().c_str());
  p.pBuf[1] = const_cast<char*>(dics.SysPath().c_str());
  for (int i = 2; i < 6; ++i) p.pBuf[i] = const_cast<char*>("");
  ce->CeCommand(CECMD_DICSET_PATHS, &p);
  ASSERT_EQ(p.nValue, 0);
  Type("kyou");
  Key(19);  // 辞書ｾｯﾄ3変換
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_EQ(ce->CeGetCurDicSet(), 2);
  EXPECT_EQ(ce->pContext->markValue, 2);
  EXPECT_EQ(Composition(), "今日");
  EXPECT_EQ(ce->fTempDicSet, 1) << "the set stays for this conversion";
}

INSTANTIATE_TEST_SUITE_P(Worker, RegisterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Thread" : "Direct"; });

INSTANTIATE_TEST_SUITE_P(Worker, ConversionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Thread" : "Direct"; });

}  // namespace
}  // namespace ovra::ce
