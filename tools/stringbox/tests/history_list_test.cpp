/*
 * Tests the history list on rings assembled byte by byte, and the joining of selected entries on
 * plain lists. The builder appends records oldest first, while the expected lists run newest
 * first, so each expectation reads in the reverse order of the Add calls.
 */
#include "tools/stringbox/history_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ovra::sbox {
namespace {

using List = std::vector<std::u16string>;

// An unwrapped ring with the given records appended oldest first, as the module writes them.
class RingBuilder {
 public:
  RingBuilder() : hist_(new DECISIONHIST) { ResetDecisionRing(hist_.get()); }
  // The lengths of the text and the reading are stored in one byte each, so neither may exceed
  // 255. Text units go in high byte first, as BuildHistoryList reads them.
  RingBuilder& Add(uint8_t kind, const std::u16string& written, const std::string& reading = "yomi") {
    std::vector<uint8_t> r;
    r.push_back(uint8_t(reading.size()));
    r.push_back(uint8_t(written.size()));
    r.insert(r.end(), {0, 0, 0, kind, 0});
    r.insert(r.end(), reading.begin(), reading.end());
    for (char16_t c : written) {
      r.push_back(uint8_t(c >> 8));
      r.push_back(uint8_t(c & 0xFF));
    }
    r.insert(r.end(), 6, 0);
    // The length counts its own two bytes: one unit with the reading "yomi" gives 7 + 4 + 2 + 6 +
    // 2 = 21.
    const size_t length = r.size() + 2;
    r.push_back(uint8_t(length >> 8));
    r.push_back(uint8_t(length & 0xFF));
    EXPECT_LE(size_t(hist_->writePos) + r.size(), size_t(kDecisionRingSize));
    std::memcpy(hist_->ring + hist_->writePos, r.data(), r.size());
    hist_->writePos += int32_t(r.size());
    ++hist_->recordCount;
    return *this;
  }
  const DECISIONHIST& Ring() const { return *hist_; }

 private:
  std::unique_ptr<DECISIONHIST> hist_;
};

TEST(HistoryListTest, JoinsContinuationRecordsIntoTheirCommitNewestFirst) {
  RingBuilder b;
  b.Add(kDecisionKindNewSource, u"漢").Add(kDecisionKindNext, u"字").Add(kDecisionKindNext, u"列");
  EXPECT_EQ(BuildHistoryList(b.Ring()), (List{u"漢字列"}));

  b.Add(kDecisionKindFirst, u"今日は").Add(kDecisionKindNext, u"晴れ").Add(kDecisionKindText, u"abc")
      .Add(kDecisionKindNewPhrase, u"です");
  // Only kDecisionKindNext continues a commit; the other kinds used here each open a new one.
  EXPECT_EQ(BuildHistoryList(b.Ring()), (List{u"です", u"abc", u"今日は晴れ", u"漢字列"}));
}

TEST(HistoryListTest, LeavesOutAnOverLongCommitAndListsTheOlderOnes) {
  RingBuilder b;
  // The middle commit has 60 + 41 = 101 units, one too many, and must not take its neighbours with
  // it.
  b.Add(kDecisionKindFirst, u"古い").Add(kDecisionKindFirst, std::u16string(60, u'長'))
      .Add(kDecisionKindNext, std::u16string(41, u'文'))
      .Add(kDecisionKindFirst, u"新しい");
  EXPECT_EQ(BuildHistoryList(b.Ring()), (List{u"新しい", u"古い"}));

  // Exactly 100 units is listed.
  RingBuilder exact;
  exact.Add(kDecisionKindFirst, std::u16string(60, u'長')).Add(kDecisionKindNext, std::u16string(40, u'文'));
  ASSERT_EQ(BuildHistoryList(exact.Ring()).size(), 1u);
  EXPECT_EQ(BuildHistoryList(exact.Ring())[0].size(), 100u);
}

TEST(HistoryListTest, ListsAtMost200CommitsAndNothingOfABrokenRing) {
  RingBuilder b;
  // The empty reading keeps each record at 17 bytes, 4250 for all 250, since the builder does not
  // wrap.
  for (int i = 0; i < 250; ++i) b.Add(kDecisionKindFirst, std::u16string(1, char16_t(u'あ' + i % 80)), "");
  const List list = BuildHistoryList(b.Ring());
  ASSERT_EQ(list.size(), 200u);
  // The last record added has i = 249, and 249 % 80 is 9, so the newest entry is the character 9
  // places after あ. The list ends at i = 50.
  EXPECT_EQ(list[0], std::u16string(1, char16_t(u'あ' + 249 % 80)));

  RingBuilder broken;
  broken.Add(kDecisionKindFirst, u"字");
  DECISIONHIST copy = broken.Ring();
  // A changed version alone must empty the list, although the record itself is intact.
  copy.version = 2;
  EXPECT_TRUE(BuildHistoryList(copy).empty());
}

TEST(HistoryListTest, JoinsSelectedEntriesOldestFirstWithin100Units) {
  const List entries = {u"新", u"中", u"古", std::u16string(99, u'長')};
  EXPECT_EQ(JoinSelectedEntries(entries, {0, 2}), std::u16string(u"古新"));
  EXPECT_EQ(JoinSelectedEntries(entries, {2, 0, 1}), std::u16string(u"古中新"));
  // 99 + 1 units just reach the limit of 100.
  EXPECT_EQ(JoinSelectedEntries(entries, {3, 0}), std::u16string(99, u'長') + u"新");
  EXPECT_FALSE(JoinSelectedEntries(entries, {3, 0, 1}).has_value()) << "101 units";
  EXPECT_FALSE(JoinSelectedEntries(entries, {}).has_value());
  // Four entries end at index 3, so 4 is the first index out of range.
  EXPECT_FALSE(JoinSelectedEntries(entries, {4}).has_value());
}

}  // namespace
}  // namespace ovra::sbox
