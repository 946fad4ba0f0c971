#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/str_table.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/commit_driver.h"
#include "ime/core/tests/notes_fixture.h"

namespace ovra::core::testing {
namespace {

using dic::DICNOTEREC;

struct CheckerFixture : NotesFixture {
  void SetUp() override {
    StartWith({{"ｺｰﾗ", {"コーラ", 8}}, {"ｲﾝﾘｮｳ", {"飲料", 8}}, {"ｼﾞｭｰｽ", {"ジュース", 8}}});
    ASSERT_NE(checker, nullptr);
  }

  FakeDic::Word& WordOf(const char16_t* hyoki) {
    for (auto& w : dic.words) {
      if (w.hyoki == hyoki) return w;
    }
    ADD_FAILURE() << "no such word";
    return dic.words.front();
  }
  static FakeDic::Note Note(uint16_t kind, const std::u16string& text,
                            std::vector<std::u16string> items = {}) {
    FakeDic::Note n;
    n.kind = kind;
    n.text = text;
    n.items = std::move(items);
    return n;
  }
};

TEST_F(CheckerFixture, WordCommentsBecomeTheClauseNote) {
  WordOf(u"天気").notes.push_back(Note(254, u"空の様子"));
  EXPECT_EQ(Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ"), "今日は|いい|天気です");
  EXPECT_EQ(Comment(2), u"空の様子");
  EXPECT_EQ(Comment(0), u"");
  EXPECT_TRUE(ctx->pBunsetsu[2].flags & 0x800000u);
  EXPECT_EQ(ctx->pBunsetsu[2].noteWord[0], 1);
  // Word comments need their own option: the proofreading switch does not show them.
  ctx->optWordComment = 0;
  Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  EXPECT_EQ(Comment(2), u"");
}

TEST_F(CheckerFixture, AReplacementCommentReplacesTheWordOnTheFirstCheckOnly) {
  WordOf(u"天気").notes.push_back(Note(254, u"天候のこと", {u"天候", u"空模様", u"日和"}));
  EXPECT_EQ(Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ"), "今日は|いい|天候です");
  EXPECT_EQ(Comment(2), u"置換：天候のこと");
  EXPECT_EQ(ctx->pBunsetsu[2].headHyokiLen, 4);
  EXPECT_TRUE(ctx->pBunsetsu[2].flags & 0x1000000u);
  // A clause noted before keeps its word: the note alone is filed.
  ConvertReading("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  checker->ResetFrom(0);
  ctx->pBunsetsu[2].flags = 0x800000u;
  EXPECT_EQ(checker->nCheckClause(ctx->nFocus + 2, 0), 1);
  EXPECT_EQ(U8(LiveText(*ctx, true)), "今日は|いい|天気です");
  EXPECT_EQ(Comment(2), u"天候のこと");
}

TEST_F(CheckerFixture, WindowModeListsTheReplacementsOnce) {
  owner.commentPos = 1;
  WordOf(u"天気").notes.push_back(Note(254, u"注", {u"天候", u"天候", u"日和"}));
  Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  ASSERT_TRUE(checker->bWindowMode());
  EXPECT_EQ(Comment(2), u"置換：注→天候，日和");
  ConvertReading("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  checker->ResetFrom(0);
  ctx->pBunsetsu[2].flags = 0x800000u;
  checker->fWindowMode = true;
  checker->nCheckClause(ctx->nFocus + 2, 0);
  EXPECT_EQ(Comment(2), u"注→天候，日和");
}

TEST_F(CheckerFixture, TrademarkNotesGiveWayToTheGenericTerm) {
  ctx->optKouseiShouhyou = 1;
  WordOf(u"コーラ").notes.push_back(Note(4, u"", {u"コーラ飲料"}));
  EXPECT_EQ(Check("ｺｰﾗｲﾝﾘｮｳ"), "コーラ|飲料");
  EXPECT_EQ(Comment(0), u"");
  EXPECT_EQ(Check("ｺｰﾗｼﾞｭｰｽ"), "コーラ|ジュース");
  EXPECT_EQ(Comment(0), u"商標名");
  ctx->optKouseiShouhyou = 0;
  Check("ｺｰﾗｼﾞｭｰｽ");
  EXPECT_EQ(Comment(0), u"");
}

TEST_F(CheckerFixture, KanaUsageAndMisuseNotesAreFiledForTheProofreading) {
  WordOf(u"天気").notes.push_back(Note(255, std::u16string(u"\x7F") + u"5天気予報",
                                       {u",00,ｲｲ,いい", u"two,fields"}));
  Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  const int k = ctx->nFocus + 2;
  EXPECT_TRUE(checker->bNoteFlag(k));
  CBunsetsuNote* n = checker->pFindNote(k);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->nKind, 5);
  const auto* m = static_cast<CBunsetsuMisuseNote*>(n);
  EXPECT_EQ(std::u16string(m->wText), u"天気予報");
  // The item with two fields only is left out.
  ASSERT_EQ(m->nEntries, 1);
  EXPECT_FALSE(m->entries[0].bHasYomi1);
  EXPECT_TRUE(m->entries[0].bHasYomi2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->entries[0].abYomi2)), Yomi("ｲｲ"));
  EXPECT_EQ(std::u16string(m->entries[0].wText), u"いい");
  EXPECT_EQ(checker->pFindNextNote(k), nullptr);
  // The misuse check reports it where the clause before ends as the entry says.
  EXPECT_EQ(Comment(2), u"「天気予報」の誤用");
}

TEST_F(CheckerFixture, NotesFollowTheClausesThroughAPartialCommit) {
  WordOf(u"天気").notes.push_back(Note(254, u"空の様子"));
  Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  ASSERT_EQ(LiveText(*ctx, true), u"今日は|いい|天気です");
  CommitClauses(*ctx, *engine, 2, 0);
  ASSERT_EQ(LiveText(*ctx, true), u"天気です");
  EXPECT_EQ(Comment(0), u"空の様子");
}

TEST(MisuseItemTest, FourFieldsMakeAnEntry) {
  struct Case {
    const char16_t* item;
    bool ok;
    bool yomi1, yomi2, text, flag;
    int digit;
  } cases[] = {
      {u"ﾅｲ!,14,ﾃｷｦ,的を", true, true, true, true, true, 4},
      {u",00,,的を", true, false, false, true, false, 0},
      {u"ﾅｲ,0", false},                    // two fields
      {u"a,b,c,d,e", false},               // five fields
      {u"かな,09,ﾃｷ,的", true, false, true, true, false, 9},  // hiragana is no reading
  };
  for (const Case& c : cases) {
    MISUSEENTRY e;
    EXPECT_EQ(CBunsetsuMisuseNote::bParseItem(c.item, &e), c.ok) << U8(c.item);
    if (!c.ok) continue;
    EXPECT_EQ(e.bHasYomi1, c.yomi1) << U8(c.item);
    EXPECT_EQ(e.bHasYomi2, c.yomi2) << U8(c.item);
    EXPECT_EQ(e.bHasText, c.text) << U8(c.item);
    EXPECT_EQ(e.bFlag, c.flag) << U8(c.item);
    EXPECT_EQ(e.nDigit, c.digit) << U8(c.item);
  }
}

TEST(NoteTextTest, TheRecordBoundsTheText) {
  // A damaged record: 65 characters and no terminator before the pointer that follows.
  DICNOTEREC note;
  std::memset(&note, 0, sizeof(note));
  note.nKind = 255;
  for (char16_t& c : note.szText) c = u'字';
  note.pHasItems = &note;
  note.nCount = 1;
  note.pItems[0] = u"語";
  char16_t out[81];
  const int n = nMakeNoteText(note, out, true, false, nullptr);
  EXPECT_EQ(n, 3 + 64);
  EXPECT_EQ(out[n], 0);
  EXPECT_EQ(nMakeNoteText(note, out, false, true, nullptr), 64 + 2);
  EXPECT_EQ(std::u16string(out + 64), u"→語");
  // Kinds without a comment text give none; an empty comment says what it offers.
  note.nKind = 1;
  EXPECT_EQ(nMakeNoteText(note, out, false, false, nullptr), 0);
  note.nKind = 254;
  note.szText[0] = 0;
  EXPECT_EQ(nMakeNoteText(note, out, true, false, nullptr), 9);
  EXPECT_EQ(std::u16string(out), u"置換：置換候補有り");
}

TEST_F(CheckerFixture, ExampleTablesArePrunedAndOrderedByTheItems) {
  dic.AddTextPair(7, 1, u"晴れ", u"晴天\n快晴\n");
  dic.AddTextPair(7, 2, u"雨", u"雨天\n\n小雨");
  dic.AddTextPair(8, 1, u"雪", u"降雪");
  DICNOTEREC note;
  for (auto [id, value] : {std::pair{7, 1}, {7, 2}, {8, 1}, {7, 1}, {9, 9}}) {
    std::memset(&note, 0, sizeof(note));
    note.nKind = 6;
    note.szText[0] = char16_t(id);
    note.szText[1] = char16_t(value);
    checker->AddExampleTable(note);
  }
  // The same table once; a pair the dictionary lacks gives none; a list shorter than four
  // characters gives none either.
  int count = 0;
  CStrTable* const* tables = checker->pGetResults(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(tables[2], nullptr);  // the end of the array for readers without the count
  EXPECT_EQ(tables[0]->Title(), u"晴れ");
  ASSERT_EQ(tables[0]->nRows(), 2u);
  EXPECT_EQ(tables[0]->Row(1), u"快晴");
  EXPECT_EQ(tables[1]->nRows(), 2u);  // the empty line is no row
  // Items name tables by their words at bytes 53 and 55.
  uint8_t items[2 * 57] = {};
  auto name = [&](int k, int id, int value) {
    items[k * 57 + 53] = uint8_t(id);
    items[k * 57 + 55] = uint8_t(value);
  };
  name(0, 7, 2);
  name(1, 7, 1);
  checker->PruneResults(items, 2);
  tables = checker->pGetResults(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(tables[0]->Title(), u"雨");
  EXPECT_EQ(tables[1]->Title(), u"晴れ");
  checker->PruneResults(items + 57, 1);
  tables = checker->pGetResults(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(tables[0]->Title(), u"晴れ");
  EXPECT_EQ(tables[1], nullptr);
  checker->ClearResults();
  EXPECT_EQ(checker->pGetResults(), nullptr);
}

TEST_F(CheckerFixture, LongHeadsAreNotCheckedAgain) {
  WordOf(u"天気").notes.push_back(Note(254, u"空の様子"));
  Check("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  const int k = ctx->nFocus + 2;
  // After a choice from the clause's list, the list's analysis decides the word.
  ASSERT_GT(ListClauseCands(*ctx, *engine, 2), 0);
  checker->SetNoteFlag(k);
  EXPECT_EQ(checker->bCheckBunsetsu(k, nullptr), 1);
  EXPECT_EQ(Comment(2), u"空の様子");
  // The same clause with a head of 33 reading bytes: nothing is looked up.
  ctx->pBunsetsu[2].headHyokiLen = 130;
  const int searches = dic.Count(dic::DICIME_SEARCH);
  checker->SetNoteFlag(k);
  EXPECT_EQ(checker->bCheckBunsetsu(k, nullptr), 0);
  EXPECT_EQ(dic.Count(dic::DICIME_SEARCH), searches);
  // A given text is kept as the clause's note.
  checker->SetNoteFlag(k);
  checker->bCheckBunsetsu(k, u"選んだ語");
  EXPECT_EQ(Comment(2), u"選んだ語");
}

}  // namespace
}  // namespace ovra::core::testing
