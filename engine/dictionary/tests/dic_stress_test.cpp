// Many words in one file: block splits, deletion and compaction keep every word findable and
// the block table consistent.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/tests/dic_test_util.h"

namespace ovra::dic {
namespace {

using testing::CheckInvariants;
using testing::CreateDic;
using testing::HasWord;
using testing::NumberedHyoki;
using testing::OpenDic;
using testing::RandomYomi;
using testing::TempDir;

// Keeps what was added outside the dictionary, so each later stage can be compared with it. The
// index decides a word's fate: even ones are deleted, odd ones stay.
struct Stored {
  std::string yomi;
  std::u16string hyoki;
};

// The parameter is true for a user dictionary and false for a system one.
class DicStressTest : public ::testing::TestWithParam<bool> {};

TEST_P(DicStressTest, TwentyThousandReadingsSurviveSplitsDeletionAndCompaction) {
  const bool user = GetParam();
  TempDir dir;
  const auto path = dir.File("big.dic");
  ASSERT_TRUE(CreateDic(path, user));
  std::mt19937 rng(user ? 1234 : 4321);
  std::vector<Stored> words;
  std::set<std::string> seen;
  {
    auto dic = OpenDic(path, user, true);
    ASSERT_NE(dic, nullptr);
    const DICSEARCHOPT opt{};
    while (words.size() < 20000) {
      std::string y = RandomYomi(rng, 1, 9);
      // Short readings run out quickly, with just 45 possible single bytes, so repeats are drawn
      // again. Every reading then has exactly one word, and deleting it cannot touch another
      // entry.
      if (!seen.insert(y).second) continue;
      Stored s{y, NumberedHyoki(static_cast<uint32_t>(words.size()))};
      DICWORDKEY key{reinterpret_cast<const uint8_t*>(s.yomi.c_str()), s.hyoki.c_str(), 1, 1};
      ASSERT_TRUE(dic->bAddWord(key, &opt, nullptr, false))
          << words.size() << " error " << GetDicError();
      words.push_back(s);
    }
    // The count must rise above these floors, otherwise the additions would not have exercised
    // block splits.
    EXPECT_GT(dic->nGetBlockCount(), user ? 468u : 20u);
    ASSERT_EQ(CheckInvariants(dic.get()), "");
    // Splitting the large blocks keeps every word.
    int32_t next = 0;
    int32_t progress = 0;
    bool more = true;
    const uint32_t blocks = dic->nGetBlockCount();
    // Each step hands its next position to the following one. The guard stops a run that never
    // finishes, and the progress check below then fails.
    for (uint32_t guard = 0; more && guard < 5000; ++guard) {
      ASSERT_TRUE(dic->bSplitLargeStep(next, &next, &progress, &more)) << GetDicError();
    }
    EXPECT_EQ(progress, 100);
    EXPECT_GE(dic->nGetBlockCount(), blocks);
    ASSERT_EQ(CheckInvariants(dic.get()), "");
    ASSERT_TRUE(dic->bWriteBack());
  }
  auto dic = OpenDic(path, user, true);
  ASSERT_NE(dic, nullptr);
  ASSERT_EQ(CheckInvariants(dic.get()), "");
  for (const auto& w : words) ASSERT_TRUE(HasWord(dic.get(), w.yomi, w.hyoki)) << w.yomi;

  // Delete every other word.
  const DICSEARCHOPT opt{};
  for (size_t i = 0; i < words.size(); i += 2) {
    DICWORDKEY key{reinterpret_cast<const uint8_t*>(words[i].yomi.c_str()),
                   words[i].hyoki.c_str(), -1, 7};
    ASSERT_TRUE(dic->bDeleteWord(key, &opt)) << i << " error " << GetDicError();
  }
  ASSERT_TRUE(dic->bWriteBack());
  // The new object opens the file before the assignment destroys the old one, so the deletions
  // must already have been written back.
  dic = OpenDic(path, user, true);
  ASSERT_NE(dic, nullptr);
  for (size_t i = 0; i < words.size(); ++i) {
    ASSERT_EQ(HasWord(dic.get(), words[i].yomi, words[i].hyoki), i % 2 == 1) << i;
  }

  // Compaction: every block in file order, then the file is cut behind the last block.
  const uint64_t before = testing::FileSize(path);
  // Compaction starts from -1, unlike the split loop's 0, and each step then supplies the next
  // position.
  int32_t next = -1;
  bool more = true;
  for (uint32_t guard = 0; more && guard < 5000; ++guard) {
    ASSERT_TRUE(dic->bCompactStep(next, &next, &more)) << GetDicError();
  }
  EXPECT_FALSE(more);
  ASSERT_EQ(CheckInvariants(dic.get()), "");
  ASSERT_TRUE(dic->bWriteBack());
  const uint64_t after = testing::FileSize(path);
  EXPECT_LT(after, before) << "before " << before;

  // Reopening for reading only makes the final checks depend on what compaction left on disk.
  dic = OpenDic(path, user, false);
  ASSERT_NE(dic, nullptr);
  ASSERT_EQ(CheckInvariants(dic.get()), "");
  size_t found = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const bool has = HasWord(dic.get(), words[i].yomi, words[i].hyoki);
    ASSERT_EQ(has, i % 2 == 1) << i;
    found += has ? 1 : 0;
  }
  EXPECT_EQ(found, words.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(SystemAndUser, DicStressTest, ::testing::Bool());

}  // namespace
}  // namespace ovra::dic
