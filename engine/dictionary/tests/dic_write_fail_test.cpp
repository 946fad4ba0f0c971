// Failing writes: whichever write of a store fails, the file opens afterwards with the old or
// the new word list, and the object writes nothing more until it is opened again.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "platform/file.h"

namespace ovra::dic {
namespace {

using testing::CheckInvariants;
using testing::CreateDic;
using testing::HasWord;
using testing::NumberedHyoki;
using testing::OpenDic;
using testing::RandomYomi;
using testing::ReadAll;
using testing::TempDir;
using testing::TestWord;
using testing::WriteAll;

const DICSEARCHOPT kOpt{};

// One change to try against the failing writes; the word is a copy, so it stays valid whatever
// happens to the list it came from.
struct Op {
  const char* name;
  TestWord word;  // the word the operation adds or deletes
  bool add;
};

TEST(DicWriteFailTest, EveryFailingWriteLeavesTheOldOrTheNewWords) {
  TempDir dir;
  const auto path = dir.File("w.dic");
  ASSERT_TRUE(CreateDic(path, true));
  std::vector<TestWord> words;
  {
    auto dic = OpenDic(path, true, true);
    ASSERT_NE(dic, nullptr);
    std::mt19937 rng(3);
    std::set<std::string> seen;
    // Many words under "ｱ" fill that block almost to a split.
    while (words.size() < 1200) {
      std::string y = "\xB1" + RandomYomi(rng, 1, 3);
      // Each reading is used once, so every word can be looked up and deleted without touching
      // another one.
      if (!seen.insert(y).second) continue;
      words.push_back({y, NumberedHyoki(static_cast<uint32_t>(words.size()))});
      ASSERT_TRUE(dic->bAddWord(words.back().Key(), &kOpt, nullptr, false));
    }
    ASSERT_TRUE(dic->bWriteBack());
  }
  const std::string base = ReadAll(path);
  const Op ops[] = {
      {"add to an existing reading", {words[5].yomi, u"新語"}, true},
      {"add a new reading", {"\xB1\xDD\xDD\xDD", u"新語"}, true},
      {"add to another block", {"\xC0\xC0", u"新語"}, true},
      {"delete", words[7], false},
  };
  for (const auto& op : ops) {
    SCOPED_TRACE(op.name);
    int succeeded_at = 0;
    // n moves the failure one write further each round. The first success means that the operation
    // needed fewer than n writes, so every one of its writes has failed once by then.
    for (int n = 1; n <= 40 && succeeded_at == 0; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(WriteAll(path, base));
      auto dic = OpenDic(path, true, true);
      ASSERT_NE(dic, nullptr);
      DICWORDKEY key = op.word.Key();
      // Deletes whatever the part of speech.
      if (!op.add) key.nHinshi = -1;
      // Armed only after the file is open, so writes made while opening are not counted; 0
      // switches it off again.
      platform::FailNthWriteForTesting(n);
      const bool ok = op.add ? dic->bAddWord(key, &kOpt, nullptr, false)
                             : dic->bDeleteWord(key, &kOpt);
      platform::FailNthWriteForTesting(0);
      if (ok) {
        succeeded_at = n;
      } else {
        EXPECT_EQ(GetDicError(), DICERR_IO);
        // Nothing more is written by this object.
        const TestWord other{"\xB2\xB2", u"他"};
        // The failure is switched off by now, so this refusal has to come from the object itself.
        EXPECT_FALSE(dic->bAddWord(other.Key(), &kOpt, nullptr, false));
      }
      dic->bCloseDic();
      dic = OpenDic(path, true, false);
      ASSERT_NE(dic, nullptr) << "error " << GetDicError();
      ASSERT_EQ(CheckInvariants(dic.get()), "");
      for (const auto& w : words) {
        // After a failed delete the word may be there or not; both are valid outcomes, so it is
        // left out of the check.
        if (!op.add && &w == &words[7]) continue;
        ASSERT_TRUE(HasWord(dic.get(), w.yomi, w.hyoki)) << w.yomi;
      }
      const bool has = HasWord(dic.get(), op.word.yomi, op.word.hyoki);
      if (ok) {
        EXPECT_EQ(has, op.add);
      }
    }
    // A success at n = 1 would mean that no write ever failed, and 0 that none of the 40 rounds
    // succeeded.
    EXPECT_GT(succeeded_at, 1);  // at least one write could fail
  }
}

TEST(DicWriteFailTest, AFailedSplitKeepsTheBlockItSplit) {
  TempDir dir;
  const auto path = dir.File("s.dic");
  ASSERT_TRUE(CreateDic(path, false));
  std::vector<TestWord> words;
  std::mt19937 rng(4);
  std::set<std::string> seen;
  auto dic = OpenDic(path, false, true);
  ASSERT_NE(dic, nullptr);
  // Add words until the next one splits the only block; remember the file before it.
  std::string before;
  TestWord splitting;
  for (;;) {
    std::string y = RandomYomi(rng, 2, 5);
    if (!seen.insert(y).second) continue;
    TestWord w{y, NumberedHyoki(static_cast<uint32_t>(words.size()))};
    // Closing before the copy brings the file up to date, so before holds exactly the words added
    // so far and not the one about to be tried.
    dic->bCloseDic();
    before = ReadAll(path);
    dic = OpenDic(path, false, true);
    ASSERT_TRUE(dic->bAddWord(w.Key(), &kOpt, nullptr, false));
    if (dic->nGetBlockCount() > 1) {
      splitting = w;
      break;
    }
    // Reached only when no split happened; the splitting word stays out of the list, as it may be
    // missing after a failed write.
    words.push_back(w);
  }
  dic.reset();
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE(n);
    // The object lets go of the file before its bytes are replaced, and the next one starts
    // without the state left by the failed write.
    dic.reset();
    ASSERT_TRUE(WriteAll(path, before));
    dic = OpenDic(path, false, true);
    platform::FailNthWriteForTesting(n);
    const bool ok = dic->bAddWord(splitting.Key(), &kOpt, nullptr, false);
    platform::FailNthWriteForTesting(0);
    dic->bCloseDic();
    dic = OpenDic(path, false, false);
    ASSERT_NE(dic, nullptr) << "error " << GetDicError() << " at " << LastDicCorruptSite()
                            << " check line " << BlockTableCheckLine();
    ASSERT_EQ(CheckInvariants(dic.get()), "");
    // The words that were there before the split must survive every failing write, whichever of
    // the two blocks they were meant for.
    for (const auto& w : words) ASSERT_TRUE(HasWord(dic.get(), w.yomi, w.hyoki)) << w.yomi;
    // The first run without a failure shows that all writes of the split have been tried, so the
    // loop can end.
    if (ok) {
      EXPECT_TRUE(HasWord(dic.get(), splitting.yomi, splitting.hyoki));
      break;
    }
  }
}

}  // namespace
}  // namespace ovra::dic
