#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core::testing {
namespace {

// A store over a context whose sentence has `clauses` clauses.
struct TextStoreFixture : ::testing::Test {
  CHenkanOwnerBase owner;
  CHenkanContext ctx{&owner};
  CBunsetsuChecker store{&ctx, nullptr, nullptr};

  void Clauses(int n) { ctx.nBunsetsu = int16_t(n); }
  std::u16string Text(int clause) const {
    const char16_t* t = store.pGetReplaceText(clause);
    return t ? std::u16string(t, t + store.nTextLength(clause)) : std::u16string();
  }
  std::u16string Note(int clause) const {
    const char16_t* t = store.pGetNoteText(clause);
    return t ? std::u16string(t, t + store.nGetNoteLength(clause)) : std::u16string();
  }
};

TEST_F(TextStoreFixture, NotesAndMessagesShareAClauseText) {
  Clauses(3);
  ASSERT_TRUE(store.bAppendNoteText(1, u"注意"));
  ASSERT_TRUE(store.bAppendNoteText(1, u"注意"));  // once only
  EXPECT_EQ(Text(1), u"注意");
  ASSERT_TRUE(store.bAppendNoteText(1, u"用法"));
  EXPECT_EQ(Text(1), u"注意\n用法");
  // A message goes in front, one line feed before the notes; it counts to the messages.
  ASSERT_TRUE(store.bAppendKouseiText(1, u"「で」の連続"));
  ASSERT_TRUE(store.bAppendKouseiText(1, u"「で」の連続"));
  EXPECT_EQ(Text(1), u"「で」の連続\n注意\n用法");
  EXPECT_EQ(store.nGetKouseiLength(1), 7);
  EXPECT_EQ(Note(1), u"注意\n用法");
  // Forgetting the notes leaves the message alone, without the separator.
  store.ForgetClause(1);
  EXPECT_EQ(Text(1), u"「で」の連続");
  EXPECT_EQ(store.nGetKouseiLength(1), 6);
  EXPECT_EQ(store.nGetNoteLength(1), 0);
  // A note after messages alone gets the separator counted with the messages.
  ASSERT_TRUE(store.bAppendNoteText(1, u"注意"));
  EXPECT_EQ(Text(1), u"「で」の連続\n注意");
  EXPECT_EQ(Note(1), u"注意");
  store.ClearKouseiText(1);
  EXPECT_EQ(Text(1), u"注意");
  EXPECT_EQ(store.nGetKouseiLength(1), 0);
  // The neighbours were never touched.
  EXPECT_EQ(Text(0), u"");
  EXPECT_EQ(Text(2), u"");
  EXPECT_EQ(store.nTextStart(2), store.nTextEnd());
}

TEST_F(TextStoreFixture, LimitsShortenOrRefuse) {
  Clauses(3);
  // A clause of 79 units takes no further line of any length: fewer than 2 units would fit.
  const std::u16string long79(79, u'あ');
  ASSERT_TRUE(store.bAppendNoteText(0, long79.c_str()));
  EXPECT_FALSE(store.bAppendNoteText(0, u"い"));
  EXPECT_FALSE(store.bAppendKouseiText(0, u"いいいいいい"));
  EXPECT_EQ(Text(0), long79);
  // A clause of 70 units takes a line shortened to what fits.
  const std::u16string long70(70, u'う');
  ASSERT_TRUE(store.bAppendNoteText(1, long70.c_str()));
  ASSERT_TRUE(store.bAppendNoteText(1, u"えええええええええええええええ"));
  EXPECT_EQ(store.nTextLength(1), 80);
  EXPECT_EQ(Text(1).substr(70), u"\nえええええええええ");
  // All texts together stop at 200 units: with 199 stored nothing more goes in.
  const std::u16string long40(40, u'お');
  ASSERT_TRUE(store.bAppendNoteText(2, long40.c_str()));
  EXPECT_EQ(store.nTextEnd(), 199);
  EXPECT_FALSE(store.bAppendNoteText(2, u"かか"));
  EXPECT_EQ(store.nTextEnd(), 199);
  EXPECT_EQ(Text(2), long40);
}

TEST_F(TextStoreFixture, ClausesOutsideTheSentenceHaveNoText) {
  Clauses(2);
  ASSERT_TRUE(store.bAppendNoteText(1, u"注意"));
  EXPECT_EQ(store.GetReplaceSpan(1), (uint32_t(2) | (uint32_t(2) << 16)));
  EXPECT_EQ(store.GetReplaceSpan(2), 0u);
  EXPECT_EQ(store.GetReplaceSpan(-1), 0u);
  EXPECT_EQ(store.nGetKouseiLength(5), 0);
  EXPECT_EQ(store.nGetKouseiLength(-1), 0);
  EXPECT_EQ(store.pGetReplaceText(0), nullptr);
}

TEST_F(TextStoreFixture, DropHeadRenumbersTheRest) {
  Clauses(3);
  ASSERT_TRUE(store.bAppendNoteText(0, u"一"));
  ASSERT_TRUE(store.bAppendNoteText(1, u"二二"));
  ASSERT_TRUE(store.bAppendKouseiText(2, u"三三三"));
  ASSERT_TRUE(store.bAppendNoteText(2, u"注"));
  store.DropHeadText(2);
  EXPECT_EQ(store.nTextStart(0), 0);
  EXPECT_EQ(Text(0), u"三三三\n注");
  EXPECT_EQ(store.nGetKouseiLength(0), 4);
  EXPECT_EQ(store.nTextEnd(), 5);
  EXPECT_EQ(store.nTextLength(1), 0);
  EXPECT_EQ(store.wReplace[5], 0);
  // Dropping the whole sentence empties the store.
  store.DropHeadText(3);
  EXPECT_EQ(store.nTextEnd(), 0);
  EXPECT_EQ(store.wReplace[0], 0);
}

TEST_F(TextStoreFixture, ResetFromClearsTheLaterClauses) {
  Clauses(60);
  for (int i = 0; i < 200; ++i) store.wReplace[i] = char16_t(u'a' + i % 20);
  for (int k = 0; k <= 100; ++k) store.awReplaceStart[k] = int16_t(std::min(2 * k, 200));
  for (int k = 0; k < 100; ++k) store.awReplacePending[k] = 1;
  std::memset(store.abFound, 1, sizeof(store.abFound));
  store.ResetFrom(5);
  EXPECT_EQ(store.wReplace[9], u'a' + 9);  // clauses 0-4 keep their texts
  EXPECT_EQ(store.wReplace[10], 0);
  EXPECT_EQ(store.awReplaceStart[4], 8);
  for (int k = 6; k <= 100; ++k) EXPECT_EQ(store.awReplaceStart[k], 10) << k;
  EXPECT_EQ(store.awReplacePending[4], 1);
  EXPECT_EQ(store.awReplacePending[5], 0);
  EXPECT_EQ(store.abFound[4], 1);
  EXPECT_EQ(store.abFound[5], 0);
  store.ResetFrom(100);  // only the note list
  EXPECT_EQ(store.wReplace[9], u'a' + 9);
  store.ResetFrom(0);
  EXPECT_EQ(store.wReplace[0], 0);
  EXPECT_EQ(store.awReplaceStart[50], 0);
  EXPECT_EQ(store.awReplacePending[0], 0);
}

TEST_F(TextStoreFixture, MovesAreCheckedAgainstTheText) {
  Clauses(2);
  ASSERT_TRUE(store.bAppendNoteText(0, u"あい"));
  EXPECT_EQ(store.nMoveText(0, 5, 2), 0);   // past the end of all text
  EXPECT_EQ(store.nMoveText(0, -1, 2), 0);
  EXPECT_EQ(store.nMoveText(0, 1, -3), 0);  // would start before the buffer
  EXPECT_EQ(store.nMoveText(0, 0, 0), 0);
  EXPECT_EQ(store.nRemoveText(0, 0, 3), 0);  // more than the clause holds
  EXPECT_EQ(Text(0), u"あい");
  EXPECT_EQ(store.nRemoveText(0, 0, 1), -1);
  EXPECT_EQ(Text(0), u"い");
  EXPECT_EQ(store.nTextEnd(), 1);
}

}  // namespace
}  // namespace ovra::core::testing
