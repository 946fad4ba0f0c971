// The committed-history readers: the ring view, the record view and the cursor, over rings built
// by the test writer the way the entry layer writes them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ime/core/decision_cursor.h"
#include "ime/core/decision_hist.h"
#include "ime/core/decision_record.h"
#include "ime/core/tests/hist_ring_writer.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using testing::HistRec;
using testing::HistRingWriter;
using testing::U;
using testing::U8;
using testing::Yomi;

// head and headHyoki give the head's length in reading bytes and in written units, and infl gives
// the length of the inflection at the start of the tail. 書いた with 1, 1, 1 has the head ｶ, written
// 書, and the tail ｲﾀ, of which ｲ inflects. a10 to a12 are attribute bytes; 0x80 in a12 makes the
// word a five-row verb.
HistRec Rec(const char* yomi, const char* hyoki, int kind = kHistOrdinary, int head = -1,
            int headHyoki = -1, int infl = 0, uint8_t a10 = 0, uint8_t a11 = 0, uint8_t a12 = 0) {
  return testing::MakeHistRec(yomi, hyoki, kind, head, headHyoki, infl, a10, a11, a12);
}

// Binds a view to a record built by the writer.
void BindTo(CDecisionRecord& v, const HistRec& r, const HISTMATCH* m = nullptr) {
  const std::vector<uint8_t> bytes = HistRingWriter::Build(r);
  v.SetMatchOptions(m);
  v.Bind(0, 0, bytes.data(), int(bytes.size()));
}

// A half-width kana is one byte and its voiced mark is a byte of its own, so ｶﾞｯｺｳﾆ counts as 6.
// The lengths in the tests below are counted that way.
std::string Bytes(const std::string& utf8) { return Yomi(utf8); }
// The pointer lasts as long as s does. A temporary may be passed straight into a call, since it
// lives to the end of the full expression, but a pointer that is kept needs a named string behind
// it.
const uint8_t* P(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The readings of the ring from newest to oldest.
std::vector<std::string> WalkOlder(const DECISIONHIST* b) {
  std::vector<std::string> out;
  CDecisionRing ring;
  // A block that cannot be attached and a ring without records both give an empty list, so callers
  // compare the size or the whole list.
  if (!ring.bAttach(b) || !ring.bStep(0)) return out;
  do {
    uint8_t img[kHistMaxRecord];
    const int n = ring.nCopyRecord(ring.nPosition(), img, sizeof(img));
    if (!n) break;
    // The first byte of a record is the length of its reading, so the reading is cut by that
    // length and not by a terminator.
    out.emplace_back(reinterpret_cast<const char*>(img + hr::kYomi), img[0]);
  } while (ring.bStep(1));
  return out;
}

// bStep takes a direction: 0 goes to the newest record, 1 to the next older one, 2 to the next
// newer one, and 3 is refused.
TEST(CDecisionRingTest, StepsOlderAndNewerWithinAnUnwrappedRing) {
  HistRingWriter w;
  ASSERT_TRUE(w.Add(Rec("ｱ", "亜")));
  ASSERT_TRUE(w.Add(Rec("ｲ", "以")));
  ASSERT_TRUE(w.Add(Rec("ｳ", "宇")));
  EXPECT_EQ(WalkOlder(w.Block()), (std::vector<std::string>{Bytes("ｳ"), Bytes("ｲ"), Bytes("ｱ")}));
  CDecisionRing ring;
  ASSERT_TRUE(ring.bAttach(w.Block()));
  ASSERT_TRUE(ring.bStep(0));
  const int newest = ring.nPosition();
  EXPECT_FALSE(ring.bStep(2)) << "nothing is newer than the newest record";
  // Two steps older lead from ｳ to ｱ, and two steps newer must return to the same position. The
  // refused steps in between have to leave the ring where it stands, or the count would no longer
  // come out.
  ASSERT_TRUE(ring.bStep(1));
  ASSERT_TRUE(ring.bStep(1));
  EXPECT_FALSE(ring.bStep(1)) << "the oldest record of an unwrapped ring has no older one";
  ASSERT_TRUE(ring.bStep(2));
  ASSERT_TRUE(ring.bStep(2));
  EXPECT_EQ(ring.nPosition(), newest);
  EXPECT_FALSE(ring.bStep(3));

  DECISIONHIST other = *w.Block();
  other.version = 2;
  CDecisionRing r2;
  EXPECT_FALSE(r2.bAttach(&other));
  EXPECT_FALSE(r2.bAttach(nullptr));
  other.version = 1;
  // With the wrap flag clear, a write position of 0 means an empty ring, although the old record
  // bytes are still there. Attaching therefore succeeds and the first step fails.
  other.writePos = 0;
  ASSERT_TRUE(r2.bAttach(&other));
  EXPECT_FALSE(r2.bStep(0)) << "an empty ring has no record";
}

TEST(CDecisionRingTest, AWrappedRingKeepsTheRecordsNotOverwritten) {
  HistRingWriter w;
  // Records of 15 + 2 * 2 + 4 = 23 bytes; 1,000 of them wrap the ring about twice.
  std::vector<std::string> all;
  for (int i = 0; i < 1000; ++i) {
    // The number is padded to three digits so that each reading, R000 to R999, has four bytes; a
    // varying length would spoil the fixed record size that the expected count rests on.
    std::string y = "R";
    y += char('0' + i / 100 % 10);
    y += char('0' + i / 10 % 10);
    y += char('0' + i % 10);
    HistRec r;
    r.yomi = y;
    r.hyoki = "xy";
    ASSERT_TRUE(w.Add(r));
    all.push_back(y);
  }
  ASSERT_TRUE(w.Block()->flags & kHistWrapped);
  const std::vector<std::string> seen = WalkOlder(w.Block());
  // Every record that fits in the ring after the newest is still whole: 12,288 / 23 = 534.
  ASSERT_EQ(seen.size(), size_t(kHistRingBytes / 23));
  // The walk starts at the newest record, so seen[0] is R999 and seen[533] is all[466], which is
  // R466.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], all[all.size() - 1 - i]);
}

TEST(CDecisionRingTest, ARecordReachingTheRingEndLeavesTheWritePositionAtTheEnd) {
  HistRingWriter w;
  // 12,288 = 16 records of 768 bytes (243 + 2 * 255 + 15).
  HistRec big;
  big.yomi = std::string(243, 'a');
  big.hyoki = std::string(255, 'b');
  // Sixteen times 768 fills the ring to its last byte. The write position then stays at
  // kHistRingBytes instead of returning to 0, because 0 with a clear wrap flag would read as an
  // empty ring.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(w.Add(big));
  EXPECT_EQ(w.Block()->writePos, kHistRingBytes);
  EXPECT_FALSE(w.Block()->flags & kHistWrapped);
  EXPECT_EQ(WalkOlder(w.Block()).size(), 16u);
  // This record takes 1 + 2 * 1 + 15 = 18 bytes at the start of the ring. That sets the wrap flag
  // and costs the oldest big record, so 15 big records and the small one remain.
  ASSERT_TRUE(w.Add(Rec("ｱ", "亜")));
  EXPECT_TRUE(w.Block()->flags & kHistWrapped);
  const auto seen = WalkOlder(w.Block());
  ASSERT_EQ(seen.size(), 16u) << "the first big record is overwritten by the small one";
  EXPECT_EQ(seen[0], Bytes("ｱ"));
  // Both lengths are the largest a byte can hold: 255 + 2 * 255 + 15 = 780. The record is built to
  // check its size and is not added to the ring.
  HistRec tooBig;
  tooBig.yomi = std::string(255, 'a');
  tooBig.hyoki = std::string(255, 'b');
  EXPECT_EQ(HistRingWriter::Build(tooBig).size(), 780u);
}

struct RecordCase {
  const char* what;
  HistRec rec;
  bool valid;
};

// Most rows break one rule of the shape. 今日はね with a written head of 2 leaves two units for the
// one-byte tail ﾊ, and an inflection of 3 bytes does not fit the two-byte tail ｲﾀ. A missing
// reading is accepted for a text record but not for an ordinary one.
TEST(CDecisionRecordTest, ValidityFollowsTheRecordShape) {
  const RecordCase cases[] = {
      {"noun", Rec("ｷｮｳ", "今日"), true},
      {"noun and particle", Rec("ｷｮｳﾊ", "今日は", kHistOrdinary, 3, 2), true},
      {"tail shorter than its written part", Rec("ｷｮｳﾊ", "今日はね", kHistOrdinary, 3, 2), false},
      {"kind 0", Rec("ｷｮｳ", "今日", 0), false},
      {"kind 6", Rec("ｷｮｳ", "今日", 6), false},
      {"text record without reading", Rec("", "abc", kHistText), true},
      {"ordinary record without reading", Rec("", "abc", kHistOrdinary), false},
      {"head written longer than the form", Rec("ｷｮｳ", "今日", kHistOrdinary, 3, 3), false},
      {"no head", Rec("ｷｮｳ", "今日", kHistOrdinary, 0, 2), false},
      {"inflection beyond the tail", Rec("ｶｲﾀ", "書いた", kHistOrdinary, 1, 1, 3), false},
      {"reading of 61 bytes", Rec(std::string(61, 'a').c_str(), "a"), false},
      {"written form of 81 units", Rec("a", std::string(81, 'b').c_str()), false},
  };
  for (const RecordCase& c : cases) {
    CDecisionRecord v;
    BindTo(v, c.rec);
    EXPECT_EQ(v.bIsValid(), c.valid) << c.what;
  }
}

TEST(CDecisionRecordTest, ATrailerThatDisagreesWithTheHeaderMakesTheRecordInvalid) {
  // ｷｮｳ and 今日 give a trailer of 3 + 2 * 2 + 15 = 22, the value that the header's lengths have to
  // reproduce.
  std::vector<uint8_t> bytes = HistRingWriter::Build(Rec("ｷｮｳ", "今日"));
  CDecisionRecord v;
  v.Bind(0, 0, bytes.data(), int(bytes.size()));
  EXPECT_TRUE(v.bIsValid());
  // The header now adds up to 2 + 4 + 15 = 21 against a trailer of 22.
  bytes[hr::kYomiLen] = 2;  // the trailer stays r + 2w + 15 of the real record
  v.Bind(0, 0, bytes.data(), int(bytes.size()));
  EXPECT_FALSE(v.bIsValid());
  EXPECT_EQ(v.nGetYomiLen(0, 0), 0) << "a malformed record reads as empty";
  EXPECT_FALSE(v.bMatchYomi(P(Bytes("ｷ")), 1, 0));
  // The header is put right first, so that the trailer, now 23 against 22, is the one thing wrong
  // with the record.
  bytes[hr::kYomiLen] = 3;
  bytes.back() += 1;  // trailer r + 2w + 16
  v.Bind(0, 0, bytes.data(), int(bytes.size()));
  EXPECT_FALSE(v.bIsValid());
}

TEST(CDecisionRecordTest, BareParticleMarkNeedsTheKanaWrittenForm) {
  CDecisionRecord v;
  WORDATTR a;
  BindTo(v, Rec("ｶﾞ", "が"));
  v.GetWordAttr(&a);
  EXPECT_TRUE(a.b[4] & 0x80);
  EXPECT_TRUE(v.bIsBareParticle(&a));
  // The reading is the same as before, so the written form alone decides that this is the noun and
  // not the particle.
  BindTo(v, Rec("ｶﾞ", "蛾"));
  v.GetWordAttr(&a);
  EXPECT_FALSE(a.b[4] & 0x80);
  BindTo(v, Rec("ﾉ", "の"));
  v.GetWordAttr(&a);
  EXPECT_TRUE(a.b[4] & 0x80);
  BindTo(v, Rec("ﾃﾝｷ", "天気", kHistMarked));
  v.GetWordAttr(&a);
  EXPECT_TRUE(a.b[4] & 0x80) << "a marked record always carries the mark";
}

// The inflection ｶﾞ is two bytes, the kana and its voiced mark. The form is told by the kana, so a
// look at the last byte alone would meet the mark and miss it.
TEST(CDecisionRecordTest, EndingFormCodeLooksPastAVoicedMark) {
  CDecisionRecord v;
  WORDATTR a;
  // 泳がない: head ｵﾖ, tail ｶﾞﾅｲ, the inflection ｶﾞ; a five-row verb.
  BindTo(v, Rec("ｵﾖｶﾞﾅｲ", "泳がない", kHistOrdinary, 2, 1, 2, 0, 0, 0x80));
  v.GetWordAttr(&a);
  EXPECT_EQ(a.b[15], 0x80);
  // 書いた: the inflection ｲ is the continuative (euphonic) form.
  BindTo(v, Rec("ｶｲﾀ", "書いた", kHistOrdinary, 1, 1, 1, 0, 0, 0x80));
  v.GetWordAttr(&a);
  EXPECT_EQ(a.b[15], 0x40);
}

// The second argument says how many reading bytes are in use. With 5, the head ｶﾞｯｺｳ is covered
// and the particle ﾆ is not, so the lengths shrink to 5 bytes and 2 units; with 6 the particle
// counts again.
TEST(CDecisionRecordTest, PartialUseKeepsTheTailOfInflectingWordsOnly) {
  CDecisionRecord v;
  BindTo(v, Rec("ｶﾞｯｺｳﾆ", "学校に", kHistOrdinary, 5, 2, 0, 0x80));
  EXPECT_EQ(v.nGetYomiLen(1, 5), 5) << "a noun keeps no uncovered particle";
  EXPECT_EQ(v.nGetHyokiLen(1, 5), 2);
  EXPECT_EQ(v.nGetYomiLen(1, 6), 6);
  EXPECT_EQ(v.nGetYomiLen(1, kDecisionNoLimit), 6);
  BindTo(v, Rec("ｶｲﾀ", "書いた", kHistOrdinary, 1, 1, 1, 0, 0, 0x80));
  // The limit of 1 covers just the head ｶ, yet all 3 bytes come back, because the bare stem of a
  // verb is no usable word without its ending.
  EXPECT_EQ(v.nGetYomiLen(1, 1), 3) << "an inflecting word keeps its whole tail";
  EXPECT_EQ(v.nGetHyokiLen(1, 1), 3);
  BUNSETSUREC b;
  const int cls = v.MakeBunsetsu(&b, 0, 0);
  EXPECT_EQ(cls, 0x20);
  // headHyokiLen is in bytes, so the single unit 書 counts 2. The tail ｲﾀ has 2 reading bytes, and
  // midLen is the 1 byte of it that inflects.
  EXPECT_EQ(b.headHyokiLen, 2);
  EXPECT_EQ(b.tailYomiLen, 2);
  EXPECT_EQ(uint32_t(b.flags), 0x80402000u);
  EXPECT_EQ(b.midLen, 1);
}

// nGetMatch tells how the last successful comparison ended: 0 when the typed text and the record
// end together, 1 when the record goes on, -1 when the typed text runs past the record.
TEST(CDecisionRecordTest, ComparisonsFoldLettersAndRespectVoicedMarks) {
  CDecisionRecord v;
  HISTMATCH m;
  BindTo(v, Rec("ﾊﾞｽ", "バス"), &m);
  const std::string ha = Bytes("ﾊ");
  // ﾊﾞｽ is stored as ﾊ, the mark, ｽ. A typed ﾊ stops in front of the mark and is thus another
  // kana, unless fVoicedPending allows for a mark still to come.
  EXPECT_FALSE(v.bMatchYomi(P(ha), 1, kMatchWhole));
  m.fVoicedPending = 1;
  EXPECT_TRUE(v.bMatchYomi(P(ha), 1, kMatchWhole));
  EXPECT_EQ(v.nGetMatch(), 1);

  BindTo(v, Rec("ABC", "Ａｂｃ"), &m);
  EXPECT_TRUE(v.bMatchYomi(P(std::string("abc")), 3, kMatchWhole));
  EXPECT_EQ(v.nGetMatch(), 0);
  // The narrow small a matches the wide capital Ａ, so both width and case are folded here;
  // kMatchExact turns this off for the call.
  EXPECT_TRUE(v.bMatchHyokiBytes(P(std::string("a")), 1, kMatchWhole));
  EXPECT_EQ(v.nGetMatch(), 1);
  EXPECT_FALSE(v.bMatchHyokiBytes(P(std::string("a")), 1, kMatchWhole | kMatchExact));
  HISTMATCH exact;
  exact.fCaseFold = 0;
  // The new options take effect on the record already bound, without another Bind.
  v.SetMatchOptions(&exact);
  EXPECT_FALSE(v.bMatchYomi(P(std::string("abc")), 3, kMatchWhole));

  BindTo(v, Rec("ｷｮｳ", "今日"), &m);
  const std::string longer = Bytes("ｷｮｳﾊ");
  EXPECT_FALSE(v.bMatchYomi(P(longer), 4, 0)) << "running past the record needs 0x02 or 0x04";
  EXPECT_TRUE(v.bMatchYomi(P(longer), 4, kMatchChain));
  EXPECT_EQ(v.nGetMatch(), -1);
  // The byte after the record's end is a voiced mark, which belongs to the ｳ before it. The typed
  // kana is then not the record's last one, so even a chain may not be cut there.
  const std::string voicedNext = Bytes("ｷｮｳﾞ");
  EXPECT_FALSE(v.bMatchYomi(P(voicedNext), 4, kMatchChain));
}

// The typed ｶ covers the first byte of ｶｷ, and one of the follow-on items has to supply the next.
// ｸ stands first in the list to show that a failing item does not end the trial; with the count
// cut to 1 only ｸ is left and the match fails.
TEST(CDecisionRecordTest, FollowOnListMustContinueWithinTheRecord) {
  CDecisionRecord v;
  BindTo(v, Rec("ｶｷ", "柿"));
  const std::string typed = Bytes("ｶ"), ki = Bytes("ｷ"), ku = Bytes("ｸ");
  FOLLOWLIST f;
  f.count = 2;
  f.item[0] = P(ku);
  f.len[0] = 1;
  f.item[1] = P(ki);
  f.len[1] = 1;
  EXPECT_TRUE(v.bMatchYomiEx(P(typed), 1, &f, kMatchWhole));
  EXPECT_EQ(v.nGetMatch(), 0) << "the follow-on reaches the record's end";
  f.count = 1;
  EXPECT_FALSE(v.bMatchYomiEx(P(typed), 1, &f, kMatchWhole));
}

// Cursor -------------------------------------------------------------------------------------

struct CDecisionCursorTest : ::testing::Test {
  HistRingWriter w;
  HISTMATCH match;
  // The cursor works on a copy of the ring taken here, so a test has to add its records before it
  // calls this.
  std::unique_ptr<CDecisionCursor> Cursor(int tag = 0) {
    int ok = 0;
    auto c = std::make_unique<CDecisionCursor>(w.Block(), tag, &ok, nullptr, &match);
    EXPECT_EQ(ok, 1);
    return c;
  }
  // Returns the record number of the oldest record in the match, counted from 0 for the newest, or
  // -1. The default 14 includes 0x02 and 0x04, which let a reading run past one record into the
  // next newer one.
  int Find(CDecisionCursor& c, const char* reading, int start = 0, int flags = 14) {
    const std::string y = Bytes(reading);
    return c.nFindYomi(P(y), int(y.size()), nullptr, 0, nullptr, start, flags);
  }
};

TEST_F(CDecisionCursorTest, AReadingTypedAcrossThreeCommitsIsAChainOfThree) {
  w.Add(Rec("ｷｮｳﾊ", "今日は", kHistOrdinary, 3, 2, 0, 0x80));
  w.Add(Rec("ｲｲ", "いい", kHistOrdinary, 1, 1, 1, 0, 0, 0x03));
  w.Add(Rec("ﾃﾝｷ", "天気", kHistOrdinary, -1, -1, 0, 0x80));
  auto c = Cursor();
  // The chain starts at ｷｮｳﾊ, the oldest of the three and so number 2, and goes on through numbers
  // 1 and 0.
  EXPECT_EQ(Find(*c, "ｷｮｳﾊｲｲﾃﾝｷ"), 2);
  EXPECT_EQ(c->nGetChainLen(), 3);
  EXPECT_EQ(c->nGetMatchState(), 0);
  // The reading now stops after the first byte of ﾃﾝｷ. The third record still belongs to the
  // chain, and the match state 1 says that it goes on beyond what was typed.
  EXPECT_EQ(Find(*c, "ｷｮｳﾊｲｲﾃ"), 2);
  EXPECT_EQ(c->nGetChainLen(), 3);
  EXPECT_EQ(c->nGetMatchState(), 1);
  uint8_t buf[64];
  const int n = c->nGetChainYomi(2, 3, buf, sizeof(buf), kDecisionNoLimit);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size_t(n)), Bytes("ｷｮｳﾊｲｲﾃﾝｷ"));
  EXPECT_EQ(c->nGetChainYomiLen(2, 3, kDecisionNoLimit), n);
  // ｷｮｳﾊ and ｲｲ together are 6 bytes, which would leave no room for the terminating zero. The join
  // therefore ends after the 4 bytes of the first record.
  uint8_t small[6];
  EXPECT_EQ(c->nGetChainYomi(2, 3, small, sizeof(small), kDecisionNoLimit), 4)
      << "the joined reading stops at the last record that fits the buffer";
  EXPECT_EQ(small[4], 0);

  HistRingWriter w2;
  w2.Add(Rec("ｷｮｳﾊ", "今日は", kHistOrdinary, 3, 2, 0, 0x80));
  w2.Add(Rec("ｲｲ", "いい", kHistNewSource, 1, 1, 1, 0, 0, 0x03));
  w2.Add(Rec("ﾃﾝｷ", "天気", kHistOrdinary, -1, -1, 0, 0x80));
  int ok = 0;
  CDecisionCursor c2(w2.Block(), 0, &ok);
  const std::string y = Bytes("ｷｮｳﾊｲｲﾃﾝｷ");
  EXPECT_EQ(c2.nFindYomi(P(y), int(y.size()), nullptr, 0, nullptr, 0, 14), -1)
      << "a new commit sequence inside the chain breaks it";
}

// Invalid records are passed over but still take a number, so with ten of them in front the good
// record is found as number 10. One more makes the search give up before it gets there.
TEST_F(CDecisionCursorTest, ElevenInvalidRecordsEndTheSearch) {
  for (int invalid : {10, 11}) {
    HistRingWriter ring;
    ring.Add(Rec("ｷｮｳ", "今日"));
    std::vector<uint8_t> bad = HistRingWriter::Build(Rec("ｱｼﾀ", "明日"));
    // The reading ｱｼﾀ has 3 bytes; AddRaw stores the altered image as it is.
    bad[hr::kYomiLen] = 4;  // header and trailer disagree
    for (int i = 0; i < invalid; ++i) ring.AddRaw(bad);
    int ok = 0;
    CDecisionCursor c(ring.Block(), 0, &ok);
    const std::string y = Bytes("ｷｮｳ");
    const int found = c.nFindYomi(P(y), int(y.size()), nullptr, 0, nullptr, 0, 14);
    EXPECT_EQ(found, invalid == 10 ? 10 : -1) << invalid << " invalid records";
  }
}

TEST_F(CDecisionCursorTest, WrittenTextFindsARecordOnlyWithoutKanaCodes) {
  w.Add(Rec("ｴｰﾋﾞｰｼｰ", "ABC"));
  w.Add(Rec("ﾃﾝｷ", "天気"));
  auto c = Cursor();
  const std::string y = Bytes("ｴｲ"), text("ab");
  // ｴｲ does not fit the stored reading ｴｰﾋﾞｰｼｰ, so the hit comes from the text ab against the
  // written form ABC. The record is number 1 because 天気 was committed after it.
  EXPECT_EQ(c->nFindYomi(P(y), int(y.size()), P(text), 2, nullptr, 0, 14), 1);
  const std::string kanaText = Bytes("ｴ");
  EXPECT_EQ(c->nFindYomi(P(y), int(y.size()), P(kanaText), 1, nullptr, 0, 14), -1);
  // A start of 4096 is beyond the accepted record numbers, so the text that matched above finds
  // nothing.
  EXPECT_EQ(c->nFindYomi(P(y), int(y.size()), P(text), 2, nullptr, 4096, 14), -1);
}

TEST_F(CDecisionCursorTest, PositioningReachesEveryRecordFromAnyOther) {
  for (int i = 0; i < 40; ++i) {
    std::string y = "a";
    y += char('A' + i % 26);
    y += char('0' + i / 26);
    w.Add(Rec(y.c_str(), "x"));
  }
  auto c = Cursor();
  CDecisionRecord v;
  // The order mixes long jumps, steps to a neighbour and both ends, so the cursor has to move in
  // either direction from wherever the last call left it. 40 is one past the oldest record.
  const int order[] = {5, 39, 0, 38, 20, 19, 21, 1, 39, 40};
  for (int n : order) {
    const bool ok = c->bGetRecord(n, &v);
    if (n == 40) {
      EXPECT_FALSE(ok);
      continue;
    }
    ASSERT_TRUE(ok) << n;
    // Record numbers count back from the newest. Number 5 is the record added with i = 34, whose
    // reading is aI1.
    const int i = 39 - n;
    const std::string want = std::string("a") + char('A' + i % 26) + char('0' + i / 26);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.pGetYomi()), 3), want) << n;
    EXPECT_EQ(v.nGetRecordNumber(), n);
  }
  EXPECT_FALSE(c->bGetRecord(4096, &v));
  EXPECT_FALSE(c->bGetRecord(-1, &v));
}

TEST_F(CDecisionCursorTest, ChainChecksRefuseUnitsCutInsideAPhrase) {
  struct Case {
    const char* what;
    std::vector<HistRec> recs;  // oldest first; the chain is all of them
    // The expected answer of nCheckChain: 0 refuses the chain, 2 accepts it, and 1 is the lesser
    // answer given when a particle such as ﾊ stands as a record inside it.
    int result;
  };
  const Case cases[] = {
      {"noun, particle, noun", {Rec("ﾜﾀｼ", "私", 2, -1, -1, 0, 0x80), Rec("ﾉ", "の", 1),
                                Rec("ﾎﾝ", "本", 1, -1, -1, 0, 0x80)}, 2},
      {"ending in a bare particle", {Rec("ｷｮｳ", "今日", 2, -1, -1, 0, 0x80), Rec("ﾊ", "は", 1)}, 0},
      {"a particle alone", {Rec("ｶﾞ", "が", 2)}, 0},
      {"a bare particle inside", {Rec("ｷｮｳ", "今日", 2, -1, -1, 0, 0x80), Rec("ﾊ", "は", 1),
                                  Rec("ﾃﾝｷ", "天気", 1, -1, -1, 0, 0x80)}, 1},
      {"an opening bracket after the first record", {Rec("ｱ", "亜", 2, -1, -1, 0, 0x80),
                                                     Rec("(", "（", 1), Rec("ｲ", "以", 1)}, 0},
      {"balanced brackets", {Rec("(", "（", 2), Rec("ｱ", "亜", 1, -1, -1, 0, 0x80),
                             Rec(")", "）", 1)}, 2},
      {"unbalanced brackets", {Rec("(", "（", 2), Rec("ｱ", "亜", 1, -1, -1, 0, 0x80)}, 0},
      {"question mark in the oldest head", {Rec("ﾅﾆ?", "何？", 2), Rec("ｱ", "亜", 1)}, 2},
      {"question mark in a later head", {Rec("ｱ", "亜", 2), Rec("ﾅﾆ?", "何？", 1)}, 0},
      {"full stops after letters", {Rec("abc.def", "abc.def", 2)}, 2},
      {"full stop after kana in a later head", {Rec("ｱ", "亜", 2), Rec("ｲ.ｳ", "い.う", 1)}, 0},
      {"full stop after kana in an address", {Rec("http", "http", 2), Rec("ｲ.ｳ", "い.う", 1)}, 2},
  };
  for (const Case& c : cases) {
    HistRingWriter ring;
    for (const HistRec& r : c.recs) ring.Add(r);
    int ok = 0;
    CDecisionCursor cur(ring.Block(), 0, &ok);
    const int k = int(c.recs.size());
    // The chain is named by its oldest record, which has the number k - 1, and by its length.
    EXPECT_EQ(cur.nCheckChain(k - 1, k), c.result) << c.what;
  }
  HistRingWriter ring;
  // The oldest record gets kind 2 and the others kind 1, as in the cases above, so the two checks
  // below differ in the chain length alone.
  for (int i = 0; i < 16; ++i) ring.Add(Rec("ｱ", "亜", i ? 1 : 2, -1, -1, 0, 0x80));
  int ok = 0;
  CDecisionCursor cur(ring.Block(), 0, &ok);
  EXPECT_EQ(cur.nCheckChain(15, 15), 2);
  EXPECT_EQ(cur.nCheckChain(15, 16), 0) << "a chain of 16 records is never accepted";
}

// The result is 2 in both checks, so the flag is what tells the caller of the question mark. The
// second check covers the newest record alone and has to clear what the first one left.
TEST_F(CDecisionCursorTest, QuestionMarkInTheFirstRecordLeavesTheStopFlagSet) {
  w.Add(Rec("ﾅﾆ?", "何？", 2));
  w.Add(Rec("ｱ", "亜", 1, -1, -1, 0, 0x80));
  auto c = Cursor();
  EXPECT_EQ(c->nCheckChain(1, 2), 2);
  EXPECT_TRUE(c->bStopFlag());
  EXPECT_EQ(c->nCheckChain(0, 1), 2);
  EXPECT_FALSE(c->bStopFlag());
}

TEST_F(CDecisionCursorTest, AnAbsentOrForeignBlockGivesACursorWithoutCopy) {
  // ok starts at 1 so that the 0 expected below must come from the constructor.
  int ok = 1;
  CDecisionCursor none(nullptr, 0, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_FALSE(none.bGoNewest());
  EXPECT_EQ(Find(none, "ｱ"), -1);
  w.Block()->version = 3;
  CDecisionCursor foreign(w.Block(), 0, &ok);
  EXPECT_EQ(ok, 0);

  struct FailingLock : IHistoryLock {
    bool bLock() override { return false; }
    void Unlock() override {}
  } lock;
  // The version is valid again, which leaves the refused lock as the reason for the failure.
  w.Block()->version = 1;
  CDecisionCursor locked(w.Block(), 0, &ok, &lock);
  EXPECT_EQ(ok, 0) << "no copy is taken without the history lock";
}

TEST_F(CDecisionCursorTest, TheCopyIsTakenUnderTheLock) {
  struct CountingLock : IHistoryLock {
    int locks = 0, unlocks = 0;
    // Counts the call and grants the lock, since the count is above 0 after the increment.
    bool bLock() override { return ++locks > 0; }
    void Unlock() override { ++unlocks; }
  } lock;
  w.Add(Rec("ｱ", "亜"));
  int ok = 0;
  CDecisionCursor c(w.Block(), 1, &ok, &lock);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(lock.locks, 1);
  EXPECT_EQ(lock.unlocks, 1);
  w.Add(Rec("ｲ", "以"));  // later commits do not reach an existing cursor
  CDecisionRecord v;
  ASSERT_TRUE(c.bGetRecord(0, &v));
  EXPECT_EQ(v.pGetYomi()[0], uint8_t(Bytes("ｱ")[0]));
  // Tag 1 adds the bit 0x40000000 to the value 0x80402000 that an ordinary record gave with tag 0
  // further up.
  EXPECT_EQ(v.nGetBunsetsuFlags(), 0xC0402000u) << "the second ring's tag travels into the flags";
}

// Damaged images: whatever the header and ring hold, nothing is read outside the copy (the
// sanitizer build watches the reads) and the searches end.
TEST(CDecisionCursorDamageTest, RandomRingsAndWritePositionsStayInsideTheCopy) {
  // The fixed seed gives the same damage in each run, so a failing round can be repeated.
  std::mt19937 rng(1234);
  const std::string y = Bytes("ｱｲｳ");
  for (int round = 0; round < 300; ++round) {
    HistRingWriter w;
    DECISIONHIST& b = *w.Block();
    // Every third round is pure noise. The others keep real records and overwrite up to 40 bytes,
    // which gets the readers past the first checks and into half-valid data.
    if (round % 3 == 0) {
      for (auto& byte : b.ring) byte = uint8_t(rng());
    } else {
      for (int i = 0; i < 200; ++i) {
        HistRec r;
        r.yomi = std::string(1 + rng() % 20, char('a' + rng() % 3));
        r.hyoki = std::string(1 + rng() % 10, 'x');
        w.Add(r);
      }
      for (int i = 0; i < 40; ++i) b.ring[rng() % kHistRingBytes] = uint8_t(rng());
    }
    const int32_t positions[] = {0, 1, 2, 15, int32_t(rng() % kHistRingBytes), kHistRingBytes,
                                 kHistRingBytes + 1, -5, 0x7FFFFFFF};
    // The positions cover the start, the exact end, one past it, a negative value and the largest
    // integer; a reader that trusted the header would index outside the ring.
    b.writePos = positions[round % 9];
    b.flags = int32_t(rng() & 1);
    if (round % 7 == 0) b.ringSize = int32_t(rng());
    int ok = 0;
    CDecisionCursor c(&b, round & 1, &ok);
    c.nFindYomi(P(y), 3, P(std::string("ab")), 2, nullptr, 0, 14);
    c.nFindYomi(P(y), 3, nullptr, 0, nullptr, 5, 0);
    for (int a = 0; a < 20; ++a) {
      c.nCheckChain(a, 1 + a % 4);
      c.nChooseChainLen(a, 1, nullptr, 0, 0);
      uint8_t buf[128];
      const int n = c.nGetChainYomi(a, 3, buf, sizeof(buf), kDecisionNoLimit);
      // The strict bound keeps a byte for the terminating zero.
      EXPECT_LT(n, int(sizeof(buf)));
    }
    CDecisionRing ring;
    if (ring.bAttach(&b) && ring.bStep(0)) {
      // The limit is larger than the 12,288 bytes of the ring, so a walk that reaches it must be
      // visiting the same places again.
      int steps = 0;
      while (ring.bStep(1) && steps < 20000) ++steps;
      EXPECT_LT(steps, 20000) << "walking older ends";
    }
  }
}

}  // namespace
}  // namespace ovra::core
