// The history the module writes, read back by the conversion core's readers: both must agree
// on every record, also once the ring has wrapped.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/decision_hist.h"
#include "ime/core/decision_cursor.h"
#include "ime/core/decision_record.h"
#include "ime/imm/decision_history.h"
#include "ime/imm/tests/imm_test_support.h"

namespace {

using ovra::DECISIONHIST;

class HistoryReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring_.reset(new DECISIONHIST);
    ovra::ResetDecisionRing(ring_.get());
  }
  // The records as the core's cursor reads them, newest first.
  std::vector<std::u16string> CoreWritten() {
    int ok = 0;
    ovra::core::CDecisionCursor cursor(ring_.get(), 0, &ok);
    EXPECT_EQ(ok, 1);
    std::vector<std::u16string> out;
    ovra::core::CDecisionRecord view;
    for (int n = 0; cursor.bGetRecord(n, &view); ++n) {
      const int units = view.nGetHyokiLen(0, 0);
      out.emplace_back(view.pGetHyoki(), view.pGetHyoki() + units);
    }
    return out;
  }
  // The same from the module's own walk. The core uses at most the first 100 units of a
  // written form (the engine's limit), so longer ones are compared by those.
  std::vector<std::u16string> ModuleWritten() {
    std::vector<std::u16string> out;
    EXPECT_TRUE(ovra::WalkDecisionRing(*ring_, [&](const ovra::DecisionRecordSpan& s) {
      std::vector<uint8_t> rec(static_cast<size_t>(s.length));
      ovra::ReadDecisionRecord(*ring_, s.start, s.length, rec.data());
      std::u16string w;
      for (int i = 0; i < rec[1]; ++i) {
        w += static_cast<char16_t>((rec[7 + rec[0] + 2 * i] << 8) | rec[8 + rec[0] + 2 * i]);
      }
      out.push_back(w.substr(0, 100));
      return true;
    }));
    return out;
  }
  std::unique_ptr<DECISIONHIST> ring_;
  const std::u16string lock_ = imm_test::UniqueName(u"ImmReadersLock");
};

TEST_F(HistoryReadersTest, ACommittedResultReadsBackClauseByClause) {
  // ｷｮｳﾊ 今日は (head ｷｮｳ/今日, tail ﾊ) | ｲｲ いい | ﾃﾝｷﾃﾞｽ 天気です (tail ﾃﾞｽ)
  const uint8_t reading[] = {0xB7, 0xAE, 0xB3, 0xCA, 0xB2, 0xB2, 0xC3, 0xDD, 0xB7, 0xC3, 0xDE, 0xBD};
  const int32_t readingClauses[] = {0, 4, 6, 12};
  const std::u16string written = u"今日はいい天気です";
  const int32_t writtenClauses[] = {0, 3, 5, 9};
  std::vector<uint8_t> records(3 * 73, 0);
  records[0] = 4;   // written head: 2 units
  records[1] = 1;   // reading tail: 1 byte
  records[6 + 3] = 0;
  records[73] = 4;
  records[146] = 4;
  records[147] = 3;
  records[146 + 6] = 0x11;  // the first attribute byte travels with the record
  ovra::imm::CommittedResult r;
  r.reading = reading;
  r.readingClauses = readingClauses;
  r.written = written.data();
  r.writtenClauses = writtenClauses;
  r.clauseRecords = records.data();
  r.clauseCount = 3;
  ASSERT_TRUE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 4, r));

  int ok = 0;
  ovra::core::CDecisionCursor cursor(ring_.get(), 1, &ok);
  ASSERT_EQ(ok, 1);
  ovra::core::CDecisionRecord view;
  ASSERT_TRUE(cursor.bGetRecord(2, &view));  // the oldest: the first clause
  EXPECT_EQ(view.nGetKind(), ovra::kDecisionKindNewSource);
  EXPECT_EQ(view.nGetYomiLen(0, 0), 4);
  EXPECT_EQ(std::memcmp(view.pGetYomi(), reading, 4), 0);
  EXPECT_EQ(view.nGetHeadYomiLen(), 3);
  EXPECT_EQ(view.nGetHeadHyokiLen(), 2);
  EXPECT_EQ(std::u16string(view.pGetHyoki(), view.pGetHyoki() + view.nGetHyokiLen(0, 0)),
            u"今日は");
  EXPECT_TRUE(view.bIsValid());
  ASSERT_TRUE(cursor.bGetRecord(0, &view));
  EXPECT_EQ(view.nGetKind(), ovra::kDecisionKindNext);
  EXPECT_EQ(view.nGetTailYomiLen(), 3);
  EXPECT_EQ(view.pGetAttrBytes()[0], 0x11);
  EXPECT_EQ(std::u16string(view.pGetHyoki(), view.pGetHyoki() + view.nGetHyokiLen(0, 0)),
            u"天気です");
  EXPECT_EQ(view.nGetBunsetsuFlags() & 0x40000000u, 0x40000000u);  // the second ring's tag
  EXPECT_FALSE(cursor.bGetRecord(3, &view));

  // The core finds the clause by its reading.
  const uint8_t typed[] = {0xC3, 0xDD, 0xB7};
  EXPECT_EQ(cursor.nFindYomi(typed, 3, nullptr, 0, nullptr, 0, 0), 0);
}

TEST_F(HistoryReadersTest, BothWalksAgreeOnEveryRecordOfAWrappedRing) {
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 700; ++i) {
      const std::u16string text(static_cast<size_t>(1 + (i * 7 + round) % 40),
                                static_cast<char16_t>(u'亜' + i % 50));
      ASSERT_TRUE(ovra::imm::AddCommittedText(ring_.get(), lock_, i % 3, text.data(),
                                              static_cast<int>(text.size())));
      if (i % 97 == 0) {
        const std::vector<std::u16string> module = ModuleWritten();
        const std::vector<std::u16string> core = CoreWritten();
        ASSERT_EQ(core, module) << "round " << round << " record " << i;
      }
    }
    EXPECT_NE(ring_->flags & ovra::kDecisionWrapped, 0u);
    EXPECT_EQ(CoreWritten(), ModuleWritten());
    // A record that exactly reaches the end of the ring: short texts until the room left
    // suits one (records without a reading have an odd length, so the room's parity alternates).
    auto room = [&] { return ovra::kDecisionRingSize - ring_->writePos; };
    for (int guard = 0; guard < 2000 && !(room() >= 17 && room() <= 525 && room() % 2 == 1);
         ++guard) {
      ASSERT_TRUE(ovra::imm::AddCommittedText(ring_.get(), lock_, 8, u"小", 1));
    }
    const std::u16string fill(static_cast<size_t>((room() - 15) / 2), u'満');
    ASSERT_TRUE(ovra::imm::AddCommittedText(ring_.get(), lock_, 9, fill.data(),
                                            static_cast<int>(fill.size())));
    EXPECT_EQ(ring_->writePos, ovra::kDecisionRingSize);
    EXPECT_EQ(CoreWritten(), ModuleWritten());
  }
}

}  // namespace
