// The committed-result history: record rules, the ring's wrap, results and texts, linear
// copies, and the history file with damaged and hand-edited files.
#include "ime/imm/decision_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/yomi_list_image.h"
#include "ime/imm/tests/imm_test_support.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace {

using ovra::DECISIONHIST;
using ovra::imm::AddHistoryRecord;

const uint8_t kNoAttr[6] = {0, 0, 0, 0, 0, 0};

// One stored record decoded for comparison. The six ints are filled in order from the record's
// first six bytes, so their declaration order must match the stored order. Since each count is a
// single byte, a record can hold at most 255 reading bytes and 255 written units.
struct Rec {
  int r, w, clause, f, c, kind;
  std::vector<uint8_t> reading;
  std::u16string written;
};

// Records newest first.
std::vector<Rec> Records(const DECISIONHIST& h) {
  // The walk hands over spans from the newest record back to the oldest, so index 0 is the last
  // record added. Returning true from the callback keeps the walk going, and a false result from
  // the walk itself fails the calling test.
  std::vector<Rec> out;
  const bool ok = ovra::WalkDecisionRing(h, [&](const ovra::DecisionRecordSpan& s) {
    // The record is copied into its own buffer, so the fixed offsets below count from the record's
    // start wherever it lies in the ring.
    std::vector<uint8_t> bytes(static_cast<size_t>(s.length));
    ovra::ReadDecisionRecord(h, s.start, s.length, bytes.data());
    Rec rec{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], {}, {}};
    // The reading starts after seven header bytes and takes one byte per character. The written
    // text follows it directly, so its first byte is at 7 + r.
    rec.reading.assign(bytes.begin() + 7, bytes.begin() + 7 + rec.r);
    for (int i = 0; i < rec.w; ++i) {
      // Written units are stored high byte first: 0x4E, 0xCA becomes U+4ECA, 今. Joining the bytes
      // by hand keeps the result independent of the machine's byte order.
      rec.written += static_cast<char16_t>((bytes[7 + rec.r + 2 * i] << 8) | bytes[8 + rec.r + 2 * i]);
    }
    out.push_back(rec);
    return true;
  });
  EXPECT_TRUE(ok);
  return out;
}

// Gives each test an empty ring in private memory and a lock name of its own, so tests running at
// the same time do not wait for each other.
class DecisionHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring_.reset(new DECISIONHIST);
    ovra::ResetDecisionRing(ring_.get());
  }
  // Adds a record without a reading, so its size depends on the units alone: 7 header bytes, 2 per
  // unit, 6 attribute bytes and a 2 byte trailer, or 15 + 2 * units. The position checks below
  // rest on this sum; 255 units give 525 bytes.
  bool AddText(int units, int kind = ovra::kDecisionKindText) {
    const std::u16string text(static_cast<size_t>(units), u'字');
    return AddHistoryRecord(ring_.get(), lock_, 0, units, 0, 0, units, kind, nullptr, text.data(),
                            kNoAttr);
  }
  std::unique_ptr<DECISIONHIST> ring_;
  const std::u16string lock_ = imm_test::UniqueName(u"ImmTestHistoryLock");
};

// Holds the lock on this thread while a second one records. The inner scope has to end before the
// join, because the recorder cannot finish until the lock is released.
TEST_F(DecisionHistoryTest, TheLastSourceChangesOnlyUnderTheHistoryLock) {
  ring_->lastSource = 7;
  std::thread recorder;
  {
    // Another process records into the ring: the new source waits for it like the records.
    ovra::CDecisionLock held(lock_);
    recorder = std::thread([&] {
      const std::u16string text = u"字";
      ovra::imm::AddCommittedText(ring_.get(), lock_, 8, text.data(), 1);
    });
    // Gives the recorder time to reach the lock. The wait can only hide a failure on a slow
    // machine, not cause one, since the value is 7 for as long as the recorder has not written.
    platform::SleepMs(200);
    EXPECT_EQ(ring_->lastSource, 7);
  }
  recorder.join();
  EXPECT_EQ(ring_->lastSource, 8);
  EXPECT_EQ(Records(*ring_).front().kind, ovra::kDecisionKindNewSource);
}

TEST_F(DecisionHistoryTest, ARecordHoldsItsFieldsAndABigEndianTrailer) {
  const uint8_t reading[] = {0xB7, 0xAE, 0xB3};  // ｷｮｳ
  const uint8_t attr[6] = {1, 2, 3, 0, 5, 6};
  ASSERT_TRUE(AddHistoryRecord(ring_.get(), lock_, 3, 2, 0, 3, 2, 5, reading, u"今日", attr));
  // Three reading bytes, two units of two bytes each and 15 fixed bytes make 22. The same number
  // closes the record as 0, 22, which lets a reader find the record's start from its end.
  EXPECT_EQ(ring_->writePos, 3 + 4 + 15);
  const uint8_t expected[] = {3, 2, 0, 3, 2, 5, 0, 0xB7, 0xAE, 0xB3, 0x4E, 0xCA, 0x65, 0xE5,
                              1, 2, 3, 0, 5, 6, 0, 22};
  EXPECT_EQ(std::memcmp(ring_->ring, expected, sizeof expected), 0);
}

TEST_F(DecisionHistoryTest, RecordRules) {
  const uint8_t reading[] = {0xB1, 0xB2, 0xB3, 0xB4};
  // Only the fourth byte differs from kNoAttr, and it decides the last of the three tail cases.
  // With a stem of 1, four units leave a written tail of 3 against a reading tail of 4 - 2 = 2.
  // With this byte set the stem is stored as 2, which brings the written tail down to 2.
  uint8_t attrPartial[6] = {0, 0, 0, 4, 0, 0};
  const struct {
    int r, w, e, f, c, kind;
    const uint8_t* attr;
    bool accepted;
    int storedStem;
  } cases[] = {
      {4, 2, 0, 4, 2, 2, kNoAttr, true, 2},      // whole words
      {4, 2, 4, 0, 2, 2, kNoAttr, false, 0},     // clause byte not inside the reading
      {4, 2, 2, 3, 2, 2, kNoAttr, false, 0},     // clause byte and stem overlap
      {4, 2, 0, 5, 2, 2, kNoAttr, false, 0},     // stem longer than the reading
      {4, 3, 0, 2, 1, 2, kNoAttr, true, 1},      // a stem with as long a reading tail
      {4, 4, 0, 2, 1, 2, kNoAttr, false, 0},     // the written tail outruns the reading tail
      {4, 4, 0, 2, 1, 2, attrPartial, true, 2},  // ... unless the word allows one more unit
      {4, 0, 0, 4, 0, 2, kNoAttr, false, 0},     // no written form
      {0, 3, 7, 0, 1, 2, kNoAttr, true, 3},      // no reading: a text, stems whole
  };
  for (const auto& c : cases) {
    // Called by hand to get a new ring for each case. Without it the write position would not be 0
    // after a refusal, and an accepted case would find the earlier records too.
    SetUp();
    const bool ok = AddHistoryRecord(ring_.get(), lock_, c.r, c.w, c.e, c.f, c.c, c.kind,
                                     reading, u"日本語の", c.attr);
    EXPECT_EQ(ok, c.accepted) << c.r << "," << c.w << "," << c.e << "," << c.f << "," << c.c;
    if (!ok) {
      EXPECT_EQ(ring_->writePos, 0);
      continue;
    }
    const std::vector<Rec> recs = Records(*ring_);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].c, c.storedStem);
    // Without a reading the clause byte, the stem and the kind passed in are all replaced: the row
    // passes 7, 1 and 2, and the record holds 0, the full 3 units and the text kind.
    if (c.r == 0) {
      EXPECT_EQ(recs[0].kind, ovra::kDecisionKindText);
      EXPECT_EQ(recs[0].clause, 0);
    }
  }
  // A record of a ring's size or more is refused and leaves the ring alone.
  SetUp();
  // The record would need 4000 + 2 * 4200 + 15 = 12415 bytes, more than the ring's 12288.
  std::vector<uint8_t> big(4000, 0xB1);
  std::u16string text(4200, u'字');
  EXPECT_FALSE(AddHistoryRecord(ring_.get(), lock_, 4000, 4200, 0, 4000, 4200, 2, big.data(),
                                text.data(), kNoAttr));
  EXPECT_EQ(ring_->writePos, 0);
}

TEST_F(DecisionHistoryTest, ARecordThatReachesTheEndLeavesTheRingFullAndTheNextWraps) {
  // 23 records of 525 bytes and one of 213 fill the ring exactly.
  for (int i = 0; i < 23; ++i) ASSERT_TRUE(AddText(255));
  ASSERT_TRUE(AddText(99));
  // A full ring keeps its write position at the size instead of going back to 0, and the wrapped
  // flag stays clear. Both change only when the next record is written, so code that reads the
  // position must accept 12288 as a valid value.
  EXPECT_EQ(ring_->writePos, 12288);
  EXPECT_EQ(ring_->flags & ovra::kDecisionWrapped, 0u);
  EXPECT_EQ(Records(*ring_).size(), 24u);

  ASSERT_TRUE(AddText(10));  // 35 bytes: written at the start
  EXPECT_EQ(ring_->writePos, 35);
  EXPECT_EQ(ring_->flags & ovra::kDecisionWrapped, 1u);
  // The first record (525 bytes) lost its head: 23 older records and the new one remain.
  const std::vector<Rec> recs = Records(*ring_);
  // The 35 new bytes cover only the head of the oldest record, but a record without its head
  // cannot be read, so the whole of it is gone. That leaves 24 - 1 + 1 records.
  ASSERT_EQ(recs.size(), 24u);
  EXPECT_EQ(recs[0].w, 10);
  EXPECT_EQ(recs[1].w, 99);

  // A record that does not fit before the end is split across it.
  for (int i = 0; i < 22; ++i) ASSERT_TRUE(AddText(255));
  const int before = ring_->writePos;
  ASSERT_TRUE(AddText(200));  // 415 bytes from before
  EXPECT_EQ(ring_->writePos, (before + 415) % 12288);
  EXPECT_EQ(Records(*ring_)[0].w, 200);
  EXPECT_TRUE(ovra::CheckDecisionRing(*ring_));
}

TEST_F(DecisionHistoryTest, ALiveRingWithADamagedHeaderIsResetBeforeItIsWritten) {
  ASSERT_TRUE(AddText(5));
  ring_->writePos = 99999;  // what a broken process could leave
  ASSERT_TRUE(AddText(3));
  // Three units take 15 + 6 = 21 bytes, so the write began at offset 0. The earlier record of five
  // units is lost with the reset, which is why a single record remains.
  EXPECT_EQ(ring_->writePos, 21);
  EXPECT_EQ(Records(*ring_).size(), 1u);
}

// A clause record of the engine with the fields the recorder reads.
std::vector<uint8_t> Clause(int writtenUnits, int tail, uint32_t flags, bool newPhrase = false,
                            int cls = 0) {
  std::vector<uint8_t> rec(73, 0);
  rec[0] = static_cast<uint8_t>(writtenUnits * 2);
  rec[1] = static_cast<uint8_t>(tail);
  std::memcpy(&rec[2], &flags, 4);
  rec[10] = newPhrase ? 0x80 : 0;
  rec[13] = static_cast<uint8_t>(cls);
  return rec;
}

// Collects clauses in the flat form the recorder takes: texts joined together, with offset arrays
// that start at 0 and hold one entry more than there are clauses. Two clauses of 4 and 2 reading
// bytes give the offsets 0, 4, 6.
struct Result {
  std::vector<uint8_t> reading;
  std::vector<int32_t> readingClauses{0};
  std::u16string written;
  std::vector<int32_t> writtenClauses{0};
  std::vector<uint8_t> records;
  void Add(const std::vector<uint8_t>& r, const std::u16string& w, const std::vector<uint8_t>& rec) {
    reading.insert(reading.end(), r.begin(), r.end());
    readingClauses.push_back(static_cast<int32_t>(reading.size()));
    written += w;
    writtenClauses.push_back(static_cast<int32_t>(written.size()));
    records.insert(records.end(), rec.begin(), rec.end());
  }
  // The returned struct points into this object's vectors and string, so it is valid only while
  // the object lives and until the next Add, which may move their storage.
  ovra::imm::CommittedResult Get(bool continuation = false) const {
    ovra::imm::CommittedResult r;
    r.reading = reading.data();
    r.readingClauses = readingClauses.data();
    r.written = written.data();
    r.writtenClauses = writtenClauses.data();
    r.clauseRecords = records.data();
    r.clauseCount = static_cast<int>(readingClauses.size()) - 1;
    r.continuation = continuation;
    return r;
  }
};

TEST_F(DecisionHistoryTest, ResultsAreRecordedClauseByClauseWithTheirKinds) {
  Result r;
  r.Add({0xB7, 0xAE, 0xB3, 0xCA}, u"今日は", Clause(2, 1, 0));   // ｷｮｳﾊ 今日は
  r.Add({0xB2, 0xB2}, u"いい", Clause(2, 0, 0, true));           // a new phrase
  // Two clauses become two records, written in clause order, so the first clause is found at index
  // 1. Only that first one is marked as coming from a new source; the second takes its kind from
  // its own phrase bit.
  ASSERT_TRUE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 7, r.Get()));
  std::vector<Rec> recs = Records(*ring_);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].kind, ovra::kDecisionKindNewSource);
  EXPECT_EQ(recs[1].written, u"今日は");
  // The reading has 4 bytes and the clause record gives a tail of 1, so the stem is 3.
  EXPECT_EQ(recs[1].f, 3);  // reading stem: the reading without its tail
  EXPECT_EQ(recs[1].c, 2);
  EXPECT_EQ(recs[0].kind, ovra::kDecisionKindNewPhrase);
  EXPECT_EQ(ring_->lastSource, 7);

  // Source 7 is already the ring's last source, so no row is affected by a change of source. The
  // last row still gets the new source kind, because a result that is not a continuation counts as
  // a new start even from the same source. A phrase bit or the text flags take precedence over the
  // plain first kind.
  const struct {
    bool continuation;
    bool newPhrase;
    uint32_t flags;
    int kind;
  } firsts[] = {
      {true, false, 0, ovra::kDecisionKindFirst},
      {true, true, 0, ovra::kDecisionKindNewPhrase},
      {true, false, 0x84000000u, ovra::kDecisionKindText},
      {false, false, 0, ovra::kDecisionKindNewSource},
  };
  for (const auto& f : firsts) {
    Result next;
    next.Add({0xC3, 0xDD, 0xB7}, u"天気", Clause(2, 0, f.flags, f.newPhrase));
    ASSERT_TRUE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 7, next.Get(f.continuation)));
    EXPECT_EQ(Records(*ring_)[0].kind, f.kind);
  }
}

TEST_F(DecisionHistoryTest, OneClauseResultsOfABlankAreNotRecorded) {
  Result blank;
  blank.Add({0x20}, u"　", Clause(1, 0, 0));
  EXPECT_FALSE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 1, blank.Get()));
  Result ascii;
  // A leading blank is enough to refuse a single clause, even when other characters follow it.
  ascii.Add({0x20, 0xB1, 0xB2}, u" あい", Clause(3, 0, 0));
  EXPECT_FALSE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 1, ascii.Get()));
  EXPECT_EQ(ring_->writePos, 0);

  // The blank clause is refused only when it stands alone. Here a second clause follows it, so
  // both are recorded.
  Result two;
  two.Add({0x20}, u"　", Clause(1, 0, 0));
  two.Add({0xB1, 0xB2}, u"愛", Clause(1, 0, 0));
  EXPECT_TRUE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 1, two.Get()));
  EXPECT_EQ(Records(*ring_).size(), 2u);

  // Plain text has a narrower rule than results: a single blank is refused, but two blanks are
  // kept. The source is 1 both here and in the result before, so the kind is plain text until
  // source 2 writes.
  EXPECT_FALSE(ovra::imm::AddCommittedText(ring_.get(), lock_, 1, u"　", 1));
  EXPECT_TRUE(ovra::imm::AddCommittedText(ring_.get(), lock_, 1, u"　　", 2));
  EXPECT_EQ(Records(*ring_)[0].kind, ovra::kDecisionKindText);
  EXPECT_TRUE(ovra::imm::AddCommittedText(ring_.get(), lock_, 2, u"別", 1));
  EXPECT_EQ(Records(*ring_)[0].kind, ovra::kDecisionKindNewSource);
}

TEST_F(DecisionHistoryTest, SymbolsAroundAPlainClauseAreRecordedAlone) {
  Result r;
  // ｢ﾄｳｷｮｳ｣ 「東京」 as plain text.
  r.Add({0xA2, 0xC4, 0xB3, 0xB7, 0xAE, 0xB3, 0xA3}, u"「東京」", Clause(4, 0, 0x84000000u));
  ASSERT_TRUE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 3, r.Get()));
  const std::vector<Rec> recs = Records(*ring_);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[2].written, u"「");
  EXPECT_EQ(recs[2].kind, ovra::kDecisionKindNewSource);
  EXPECT_EQ(recs[1].written, u"東京");
  EXPECT_EQ(recs[1].reading, (std::vector<uint8_t>{0xC4, 0xB3, 0xB7, 0xAE, 0xB3}));
  EXPECT_EQ(recs[1].kind, ovra::kDecisionKindNext);
  EXPECT_EQ(recs[1].f, 5);
  EXPECT_EQ(recs[1].c, 2);
  EXPECT_EQ(recs[0].written, u"」");
  EXPECT_EQ(recs[0].kind, ovra::kDecisionKindNext);

  // A converted word keeps its brackets.
  SetUp();
  Result word;
  word.Add({0xA2, 0xC4, 0xB3, 0xB7, 0xAE, 0xB3, 0xA3}, u"「東京」", Clause(4, 0, 0x400000u));
  ASSERT_TRUE(ovra::imm::AddCommittedResult(ring_.get(), lock_, 3, word.Get()));
  EXPECT_EQ(Records(*ring_).size(), 1u);
}

TEST_F(DecisionHistoryTest, LinearCopiesRunFromTheOldestRecord) {
  // The records take 415, 417 and so on up to 473 bytes, 13320 in all, so the ring wraps once. The
  // 1032 bytes past the end cover the two oldest records and part of the third. Unit counts stay
  // below 256 and differ from each other, so a count identifies its record.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(AddText(200 + i % 50));
  ASSERT_EQ(ring_->flags & ovra::kDecisionWrapped, 1u);
  const std::vector<Rec> live = Records(*ring_);
  const std::unique_ptr<DECISIONHIST> copy = ovra::imm::CopyHistoryRing(ring_.get(), lock_);
  // The copy must be in hand before its fields are read, since the function returns a pointer that
  // can be null.
  ASSERT_TRUE(copy);
  // The copy has its records in one run from offset 0, so the wrapped flag has to be clear even
  // though the live ring has it set.
  EXPECT_EQ(copy->flags, 0u);
  EXPECT_EQ(copy->recordCount, static_cast<int32_t>(live.size()));
  const std::vector<Rec> linear = Records(*copy);
  ASSERT_EQ(linear.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(linear[i].w, live[i].w);
  // The oldest record starts at offset 0.
  EXPECT_EQ(copy->ring[1], live.back().w);

  ovra::imm::ClearHistoryRing(ring_.get(), lock_);
  EXPECT_EQ(ring_->writePos, 0);
  EXPECT_TRUE(Records(*ring_).empty());
}

// Keeps a settings block to save from, and a temporary directory for the file. Index 0 of the
// history array is ring 1 and index 1 is ring 2, the one that mode 2 keeps.
class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_.reset(new ovra::SETTINGSBLOCK());
    std::memset(block_.get(), 0, sizeof *block_);
    for (DECISIONHIST& h : block_->history) ovra::ResetDecisionRing(&h);
    path_ = dir_.File("OVRARH.BIN");
  }
  // The assertion returns only from this helper, so after a refused record the test is marked as
  // failed but still runs on.
  void Fill(int ring, const std::u16string& text) {
    ASSERT_TRUE(ovra::imm::AddCommittedText(&block_->history[ring], lock_, 1, text.data(),
                                            static_cast<int>(text.size())));
  }
  // Stands for the block of a later session: all zero, empty rings and the given save mode.
  // Loading into it leaves block_ as it was saved, so the two can be compared.
  std::unique_ptr<ovra::SETTINGSBLOCK> Fresh(int mode) {
    std::unique_ptr<ovra::SETTINGSBLOCK> b(new ovra::SETTINGSBLOCK());
    std::memset(b.get(), 0, sizeof *b);
    for (DECISIONHIST& h : b->history) ovra::ResetDecisionRing(&h);
    b->opt.historySave = mode;
    return b;
  }
  platform_test::TempDir dir_;
  std::unique_ptr<ovra::SETTINGSBLOCK> block_;
  std::u16string path_;
  const std::u16string lock_ = imm_test::UniqueName(u"ImmTestFileLock");
};

TEST_F(HistoryFileTest, SavedRingsComeBackAsTheModeSays) {
  Fill(0, u"一つ目");
  Fill(1, u"二つ目");
  // A deleted-candidate list of one record: 今日.
  const uint8_t list[] = {0, 8, 0x4E, 0xCA, 0x65, 0xE5, 0, 0};
  std::memcpy(block_->deletedCands, list, sizeof list);

  block_->opt.historySave = 2;
  ASSERT_TRUE(ovra::imm::SaveHistoryFile(block_.get(), path_, lock_));
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(path_, &bytes), platform::Err::kOk);
  // The file has a 32 byte header, then 12312 bytes per saved ring, which is a 24 byte ring header
  // and 12288 bytes of records, and last the 1024 byte list.
  EXPECT_EQ(bytes.size(), 32u + 12312 + 1024);  // ring 2 only
  EXPECT_EQ(bytes.substr(0, 26), "OVRA RESULT STRING HISTORY");
  EXPECT_EQ(bytes[28], 3);
  EXPECT_EQ(bytes[31], 2);

  // The block asks for both rings but the file has only the second, so the first has to stay
  // empty.
  auto loaded = Fresh(3);
  ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
  EXPECT_TRUE(Records(loaded->history[0]).empty());
  const std::vector<Rec> ring2 = Records(loaded->history[1]);
  ASSERT_EQ(ring2.size(), 1u);
  EXPECT_EQ(ring2[0].written, u"二つ目");
  EXPECT_EQ(loaded->history[1].lastSource, 0);  // sources do not outlive a session
  EXPECT_EQ(std::memcmp(loaded->deletedCands, list, sizeof list), 0);

  block_->opt.historySave = 3;
  ASSERT_TRUE(ovra::imm::SaveHistoryFile(block_.get(), path_, lock_));
  loaded = Fresh(3);
  ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
  EXPECT_EQ(Records(loaded->history[0])[0].written, u"一つ目");
  EXPECT_EQ(Records(loaded->history[1])[0].written, u"二つ目");
  // Mode 2 keeps ring 2 only, even from a file that has both.
  loaded = Fresh(2);
  ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
  EXPECT_TRUE(Records(loaded->history[0]).empty());
  EXPECT_EQ(Records(loaded->history[1]).size(), 1u);
  // Modes 0 and 1 neither save nor load.
  block_->opt.historySave = 1;
  EXPECT_FALSE(ovra::imm::SaveHistoryFile(block_.get(), dir_.File("other.bin"), lock_));
  EXPECT_FALSE(platform::FileExists(dir_.File("other.bin")));
  loaded = Fresh(1);
  // A marker that shows whether the load touched the list. In modes that load, the list is
  // replaced or emptied; in mode 1 the marker has to survive.
  loaded->deletedCands[0] = 0x55;
  ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
  EXPECT_TRUE(Records(loaded->history[1]).empty());
  EXPECT_EQ(loaded->deletedCands[0], 0x55);
}

TEST_F(HistoryFileTest, TheStoredHeaderIsBigEndianAndScrambled) {
  Fill(1, u"あ");
  block_->opt.historySave = 2;
  ASSERT_TRUE(ovra::imm::SaveHistoryFile(block_.get(), path_, lock_));
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(path_, &bytes), platform::Err::kOk);
  const uint8_t key = static_cast<uint8_t>(bytes[30]);
  uint8_t header[24];
  // Every stored byte is combined by XOR with the key byte at offset 30, so applying the key again
  // gives the plain value. The 24 bytes are six 32-bit words: the fourth is 0x3000, or 12288, and
  // the fifth is the write position, 15 + 2 = 17 for one unit.
  for (int i = 0; i < 24; ++i) header[i] = static_cast<uint8_t>(bytes[32 + i]) ^ key;
  const uint8_t expected[24] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0x30, 0, 0, 0, 0, 17, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(header, expected, 24), 0);

  // A file written with another key reads back just as well.
  for (size_t i = 32; i < 32 + 12312; ++i) {
    // One XOR removes the old key and puts on the new one. The key byte in the header has to
    // change with it, or the loader would decode the ring with the wrong key.
    bytes[i] = static_cast<char>(bytes[i] ^ key ^ 0x3C);
  }
  bytes[30] = 0x3C;
  ASSERT_EQ(platform::WriteFileAtomic(path_, bytes), platform::Err::kOk);
  auto loaded = Fresh(2);
  ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
  EXPECT_EQ(Records(loaded->history[1])[0].written, u"あ");
}

TEST_F(HistoryFileTest, OtherFilesAreIgnored) {
  const char* contents[] = {"", "OVRA RESULT", "NOT A HISTORY FILE AT ALL......................"};
  for (const char* c : contents) {
    ASSERT_EQ(platform::WriteFileAtomic(path_, c), platform::Err::kOk);
    auto loaded = Fresh(3);
    loaded->deletedCands[0] = 0x55;
    ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
    EXPECT_TRUE(Records(loaded->history[1]).empty());
    // Unlike mode 1, a load in mode 3 clears the list even when the file is of no use, so the 0x55
    // set above must not remain.
    EXPECT_EQ(loaded->deletedCands[0], 0);  // looked for: an empty list
  }
}

// Damaged and hand-edited files: each load either restores a ring that checks out or leaves
// it empty, never anything else (the sanitizer build watches the reads).
TEST_F(HistoryFileTest, DamagedFilesLoadWithoutHarm) {
  // The first ring gets 3760 bytes and does not wrap. The second gets 22800 and does, so the good
  // file starts from both kinds of live ring.
  for (int i = 0; i < 40; ++i) Fill(0, std::u16string(static_cast<size_t>(20 + i % 90), u'語'));
  for (int i = 0; i < 500; ++i) Fill(1, std::u16string(static_cast<size_t>(1 + i % 30), u'か'));
  block_->opt.historySave = 3;
  ASSERT_TRUE(ovra::imm::SaveHistoryFile(block_.get(), path_, lock_));
  std::string good;
  ASSERT_EQ(platform::ReadWholeFile(path_, &good), platform::Err::kOk);
  const uint8_t key = static_cast<uint8_t>(good[30]);

  // The seed is fixed, so a failing round repeats with the same bytes on the next run.
  std::mt19937 rng(20240611);
  // Writes the bytes, loads them into a new block and checks both rings and the list. The file is
  // always created anew, so a short input is not followed by the rest of a longer one before it.
  // An assertion here leaves only the lambda, and the caller's loop goes on.
  auto check = [&](const std::string& bytes) {
    // Written in place without a flush: hundreds of files, and none needs to be durable.
    platform::File f;
    ASSERT_EQ(f.Open(path_, platform::File::kWrite, platform::File::kShareNone,
                     platform::File::Disposition::kCreateAlways),
              platform::Err::kOk);
    if (!bytes.empty()) {
      ASSERT_EQ(f.WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size())), platform::Err::kOk);
    }
    ASSERT_EQ(f.Close(), platform::Err::kOk);
    auto loaded = Fresh(3);
    ovra::imm::LoadHistoryFile(loaded.get(), path_, lock_);
    for (const DECISIONHIST& h : loaded->history) {
      ASSERT_TRUE(ovra::CheckDecisionRing(h));
      // A ring that loaded must still take records.
      DECISIONHIST copy = h;
      EXPECT_TRUE(ovra::imm::AddCommittedText(&copy, lock_, 9, u"後", 1));
      EXPECT_TRUE(ovra::CheckDecisionRing(copy));
    }
    EXPECT_TRUE(ovra::YomiImageChainValid(loaded->deletedCands));
  };
  // Stores a value high byte first and under the file's own key, so the loader decodes exactly v.
  // Without the key it would see an unrelated number and the chosen edge values would go untested.
  auto setHeaderWord = [&](std::string* bytes, size_t ringAt, int field, uint32_t v) {
    for (int b = 0; b < 4; ++b) {
      (*bytes)[ringAt + 4 * field + b] = static_cast<char>(((v >> (24 - 8 * b)) & 0xFF) ^ key);
    }
  };

  // Write positions out of range, odd and just wrong.
  for (uint32_t wp : {12289u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 1u, 5000u, 12287u}) {
    std::string bytes = good;
    setHeaderWord(&bytes, 32, 4, wp);
    setHeaderWord(&bytes, 32 + 12312, 4, wp);
    check(bytes);
  }
  // Flags, versions and sizes.
  for (uint32_t v : {0u, 2u, 0x3001u, 0xFFFFFFFFu}) {
    std::string bytes = good;
    // The two rings are damaged in different words, the first in word 0 and the second in word 3,
    // so one file covers both cases.
    setHeaderWord(&bytes, 32, 0, v);
    setHeaderWord(&bytes, 32 + 12312, 3, v);
    check(bytes);
  }
  // Random bit flips, random bytes over records, truncation at many lengths.
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 20);
    for (int f = 0; f < flips; ++f) {
      // Damage starts at offset 32 so that the signature and the key stay intact. Otherwise the
      // file could be turned away at its header and the code that reads rings and lists would not
      // be reached.
      const size_t at = 32 + rng() % (bytes.size() - 32);
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
    }
    check(bytes);
  }
  for (int round = 0; round < 100; ++round) {
    std::string bytes = good;
    for (size_t at = 32; at < bytes.size(); ++at) bytes[at] = static_cast<char>(rng());
    check(bytes);
  }
  // The file has 25680 bytes, so the steps give 26 lengths from 0 to 24925. They cut inside the
  // file header, in both rings and, with the last one, in the list that starts at 24656.
  for (size_t length = 0; length <= good.size(); length += 997) check(good.substr(0, length));
}

TEST_F(HistoryFileTest, TheRingsAreSavedUnderTheHistoryLock) {
  Fill(1, u"保存");
  block_->opt.historySave = 2;
  std::thread saver;
  {
    // Another recorder holds the lock: the save waits for it instead of copying a ring that
    // may be half written.
    ovra::CDecisionLock held(lock_);
    // The saver runs on its own thread because this one holds the lock. The file must not appear
    // during the wait, and the lock is released at the end of the scope so that the join can
    // return.
    saver = std::thread([&] { ovra::imm::SaveHistoryFile(block_.get(), path_, lock_); });
    platform::SleepMs(300);
    EXPECT_FALSE(platform::FileExists(path_));
  }
  saver.join();
  EXPECT_TRUE(platform::FileExists(path_));
}

}  // namespace
