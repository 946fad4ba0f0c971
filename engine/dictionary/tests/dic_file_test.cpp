// File access, byte routines and the segments of a dictionary file.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_ext_header_seg.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_fixed_rec_seg.h"
#include "engine/dictionary/dic_header_seg.h"
#include "engine/dictionary/dic_recent_ring.h"
#include "engine/dictionary/dic_single_yomi_seg.h"
#include "engine/dictionary/dic_word_pair_seg.h"
#include "engine/dictionary/tests/dic_test_util.h"

namespace ovra::dic {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

TEST(CDicFileTest, OpenCreateAndAccess) {
  TempDir dir;
  const auto path = dir.File("f.bin");
  CDicFile f;
  f.bSetName(path);
  EXPECT_FALSE(f.bOpen());
  EXPECT_EQ(GetDicError(), DICERR_NOTFOUND);
  DICFILEINFO info;
  EXPECT_FALSE(f.bGetFileInfo(&info));
  EXPECT_EQ(GetDicError(), DICERR_NOTFOUND);
  ASSERT_TRUE(f.bCreate());
  EXPECT_FALSE(f.bCreate());
  EXPECT_EQ(GetDicError(), DICERR_INUSE);
  ASSERT_TRUE(f.bWriteAt(0, "0123456789", 10));
  EXPECT_EQ(f.nGetSize(), 10);
  ASSERT_TRUE(f.bClose());
  // The first handle is closed by now, so this refusal comes from the file's existence and not
  // from a lock.
  CDicFile g;
  EXPECT_FALSE(g.bCreateAs(path));
  EXPECT_EQ(GetDicError(), DICERR_EXISTS);

  // The same access keeps the file open; another one closes it for the next open.
  ASSERT_TRUE(f.bOpenAs(path, kDicAccessRead));
  ASSERT_TRUE(f.bSetAccess(kDicAccessRead));
  EXPECT_TRUE(f.IsOpen());
  EXPECT_FALSE(f.bOpen());
  EXPECT_EQ(GetDicError(), DICERR_INUSE);
  EXPECT_TRUE(f.IsOpen());
  ASSERT_TRUE(f.bSetAccess(kDicAccessReadWrite));
  EXPECT_FALSE(f.IsOpen());
  ASSERT_TRUE(f.bOpen());
  // Opened for writing, the file is exclusive.
  CDicFile other;
  other.bSetName(path);
  other.bSetAccess(kDicAccessRead);
  EXPECT_FALSE(other.bOpen());
  EXPECT_EQ(GetDicError(), DICERR_INUSE);

  // Zero-length transfers fail without an error; a short read is an error.
  char buf[16];
  // DICERR_NOWORD is just a marker here: if it is still set after both calls, neither of them
  // touched the error code.
  SetDicError(DICERR_NOWORD);
  EXPECT_FALSE(f.bRead(buf, 0));
  EXPECT_FALSE(f.bWrite(buf, 0));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
  // The file has ten bytes, so ten from offset 5 would find five; the call fails instead of
  // passing on a partial read.
  EXPECT_FALSE(f.bReadAt(5, buf, 10));
  EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
  ASSERT_TRUE(f.bSeek(2));
  ASSERT_TRUE(f.bRead(buf, 3));
  EXPECT_EQ(std::string(buf, 3), "234");
  ASSERT_TRUE(f.bTruncate(4));
  EXPECT_EQ(f.nGetSize(), 4);
  ASSERT_TRUE(f.bClose());

  // File information: the previous record comes back, the new one is kept.
  DICFILEINFO first;
  // A null argument is allowed and simply records the current state, here the four bytes left by
  // the truncation.
  ASSERT_TRUE(f.bGetFileInfo(nullptr));
  const DICFILEINFO recorded = f.RecordedInfo();
  ASSERT_TRUE(WriteAll(path, "longer contents"));
  ASSERT_TRUE(f.bGetFileInfo(&first));
  EXPECT_EQ(first.sizeLow, recorded.sizeLow);
  EXPECT_EQ(f.RecordedInfo().sizeLow, 15u);
}

// After a failed write the object refuses writes and truncations until it is closed and opened
// again, so later steps of an update cannot land in a file that lacks an earlier one.
TEST(CDicFileTest, AFailedWriteBlocksFurtherWritesUntilReopened) {
  TempDir dir;
  const auto path = dir.File("w.bin");
  ASSERT_TRUE(WriteAll(path, "abcdef"));
  CDicFile f;
  ASSERT_TRUE(f.bOpenAs(path, kDicAccessReadWrite));
  // The hook counts writes, and 1 makes the next one fail. It is set back to 0 before the later
  // calls, so their refusal comes from the object's own state and not from the hook.
  platform::FailNthWriteForTesting(1);
  EXPECT_FALSE(f.bWriteAt(0, "X", 1));
  platform::FailNthWriteForTesting(0);
  EXPECT_EQ(GetDicError(), DICERR_IO);
  EXPECT_TRUE(f.WriteFailed());
  EXPECT_FALSE(f.bWriteAt(1, "Y", 1));
  EXPECT_FALSE(f.bTruncate(2));
  ASSERT_TRUE(f.bClose());
  EXPECT_EQ(ReadAll(path), "abcdef");
  ASSERT_TRUE(f.bOpen());
  EXPECT_TRUE(f.bWriteAt(1, "Y", 1));
  ASSERT_TRUE(f.bClose());
  EXPECT_EQ(ReadAll(path), "aYcdef");
}

TEST(CDicBytesTest, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int cmp;
    int starts;
  } cases[] = {
      {"AB", "ABC", -1, 0}, {"ABC", "AB", 1, -1},   {"AB", "AB", 0, 1},
      {"\xB1", "A", 1, -1}, {"", "A", -1, 0},        {"B", "A", 1, -1},
  };
  // nCompareBytes takes bytes as unsigned, so 0xB1 sorts after 'A'. nStartsWith answers 1 for
  // equal strings, 0 when the first ends inside the second (AB against ABC), and -1 otherwise,
  // including when the first is the longer one.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const auto* a = reinterpret_cast<const uint8_t*>(c.a);
    const auto* b = reinterpret_cast<const uint8_t*>(c.b);
    EXPECT_EQ(nCompareBytes(a, b), c.cmp);
    EXPECT_EQ(nStartsWith(a, b), c.starts);
  }
  const auto* x = reinterpret_cast<const uint8_t*>("ovRA12x");
  const auto* y = reinterpret_cast<const uint8_t*>("OVRA12y");
  EXPECT_EQ(nCompareBytesNoCase(x, y, 6), 0);
  EXPECT_EQ(nCompareBytesNoCase(x, y, 7), -1);
  EXPECT_EQ(nCompareBytesN(x, y, 1), 1);  // 'o' sorts after 'O'
  const char16_t text[] = u"語A";
  uint8_t big[4];
  // The length is in bytes, so 4 covers two units. High bytes come first: 語 is U+8A9E and is
  // stored as 8A 9E whatever the machine's byte order.
  CopyWideToBig(big, text, 4);
  EXPECT_EQ(big[0], 0x8A);
  EXPECT_EQ(big[1], 0x9E);
  EXPECT_EQ(big[3], 'A');
  char16_t back[2];
  CopyBigToWide(back, big, 4);
  EXPECT_EQ(std::u16string(back, 2), u"語A");
}

// In the file these segments lie in the order 9, 6, 7, 8, not by number, so growing one shifts the
// offsets of those behind it and leaves earlier ones alone. Growth comes in steps of 1,024 until
// the length is strictly greater than what is needed: 1,023 fits in 1,024, but 1,024 needs one
// more step, and 5,000 needs 4,096 more, making 5,120. Segments 8 and 1 are refused.
TEST(CDicExtHeaderSegTest, GrowingASegmentMovesTheSegmentsBehindIt) {
  struct Case {
    uint32_t seg;
    uint32_t needed;
    bool grows;
    uint32_t growth;
  } cases[] = {
      {7, 1023, false, 0}, {7, 1024, true, 1024}, {9, 1024, true, 1024},
      {6, 5000, true, 4096}, {8, 5000, false, 0}, {1, 5000, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seg);
    CDicExtHeaderSeg e;
    e.SetSegCount(11);
    e.SetDir(kSegPairYomi, 1000, 1024);
    e.SetDir(kSegSummary, 2024, 1024);
    e.SetDir(kSegBlockTable, 3048, 1024);
    e.SetDir(kSegBlockArea, 4072, 0);
    uint32_t grown = 0;
    EXPECT_EQ(e.bGrowSeg(c.needed, c.seg, &grown), c.grows);
    EXPECT_EQ(grown, c.growth);
    const uint32_t g = c.growth;
    EXPECT_EQ(e.Dir(kSegPairYomi).offset, 1000u);
    EXPECT_EQ(e.Dir(kSegSummary).offset, 2024u + (c.seg == 9 ? g : 0));
    EXPECT_EQ(e.Dir(kSegBlockTable).offset, 3048u + (c.seg == 9 || c.seg == 6 ? g : 0));
    EXPECT_EQ(e.Dir(kSegBlockArea).offset, 4072u + g);
    if (c.grows) {
      EXPECT_EQ(e.Dir(c.seg).length, 1024u + g);
      EXPECT_GT(e.Dir(c.seg == 9 ? 6 : c.seg == 6 ? 7 : 8).offset - e.Dir(c.seg).offset,
                c.needed);
    }
  }
}

TEST(CDicExtHeaderSegTest, SaveLeavesTheFormatWordsAlone) {
  TempDir dir;
  const auto path = dir.File("e.bin");
  ASSERT_TRUE(WriteAll(path, std::string(512, '\x5A')));
  CDicFile f;
  ASSERT_TRUE(f.bOpenAs(path, kDicAccessReadWrite));
  CDicExtHeaderSeg e;
  e.SetSegCount(2);
  e.SetDir(0, 256, 256);
  e.SetDir(1, 512, 768);
  e.SetWord78(0x01020304);
  // The file is filled with 0x5A, so bytes the save leaves alone can be recognised: the first 64
  // of the header must still hold the filler afterwards.
  ASSERT_TRUE(e.bSave(&f, 256, 256));
  ASSERT_TRUE(f.bClose());
  const std::string b = ReadAll(path);
  EXPECT_EQ(b.substr(0, 256 + 64), std::string(256 + 64, '\x5A'));
  EXPECT_EQ(b.substr(256 + 78, 4), std::string("\x01\x02\x03\x04", 4));
  // Directory pairs start at header byte 128 and take eight bytes, offset then length, high byte
  // first. Pair 1 is therefore at 136, with 512 as 00 00 02 00 and 768 as 00 00 03 00.
  EXPECT_EQ(b.substr(256 + 136, 8), std::string("\0\0\2\0\0\0\3\0", 8));
  EXPECT_EQ(b.substr(256 + 144, 8), std::string(8, '\0'));  // pairs beyond the count
  EXPECT_FALSE(e.bSetBlockCount(2049));
  EXPECT_TRUE(e.bSetBlockCount(2048));
}

TEST(CDicHeaderSegTest, MagicAndDate) {
  CDicHeaderSeg h;
  std::memcpy(h.magic, "DICPLS1", 8);
  EXPECT_FALSE(h.bIsDicMagic());
  std::memcpy(h.magic, "DIC\0\0\0\0\0", 8);
  EXPECT_TRUE(h.bIsDicMagic());
  // Dates are stored with two decimal digits per byte, so 24, 12 and 31 become 0x24, 0x12 and
  // 0x31.
  h.SetDate(2024, 12, 31);
  uint8_t image[128];
  h.BuildImage(image);
  EXPECT_EQ(image[21], 0x24);
  EXPECT_EQ(image[22], 0x12);
  EXPECT_EQ(image[23], 0x31);
  EXPECT_EQ(image[31], 1);
  EXPECT_EQ(image[60], 0x19);
}

TEST(CDicSegmentTest, TablesAndTheirWrites) {
  TempDir dir;
  const auto path = dir.File("s.bin");
  ASSERT_TRUE(WriteAll(path, std::string(2048, '\0')));
  CDicFile f;
  ASSERT_TRUE(f.bOpenAs(path, kDicAccessReadWrite));

  // Segment 1: nothing is written while unchanged; the same value does not make it dirty.
  CDicSingleYomiSeg s;
  s.SetByte(0xB1, 0);
  s.SetWord(0xB1, 0xFFFF);
  EXPECT_FALSE(s.IsDirty());
  ASSERT_TRUE(s.bSave(&f, 0, 768));
  EXPECT_FALSE(s.bLoad(&f, 0, 767));
  EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
  s.SetWord(0xB1, 7);
  ASSERT_TRUE(s.bSave(&f, 0, 768));
  CDicSingleYomiSeg back;
  ASSERT_TRUE(back.bLoad(&f, 0, 768));
  EXPECT_EQ(back.nGetWord(0xB1), 7);
  EXPECT_EQ(back.nGetWord(0xB2), 0xFFFF);  // the whole table was written

  // Segment 6: equal summaries share an index; the 257th grows the buffer to 512 records.
  CDicFixedRecSeg r;
  ASSERT_TRUE(r.bAlloc(1024));
  ASSERT_TRUE(r.bSetLayout(4, 0));
  uint32_t idx = 0;
  uint8_t rec[4] = {1, 0, 0, 0};
  ASSERT_TRUE(r.bAddRecord(&idx, rec));
  EXPECT_EQ(idx, 0u);
  ASSERT_TRUE(r.bAddRecord(&idx, rec));
  EXPECT_EQ(idx, 0u);
  EXPECT_EQ(r.nGetCount(), 1u);
  for (uint32_t i = 1; i < 257; ++i) {
    // Two bytes of the counter keep 256 distinct from 0, and the 1 in the third byte keeps these
    // records apart from the first one, so no two are equal and each takes a new index.
    uint8_t x[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 1, 0};
    ASSERT_TRUE(r.bAddRecord(&idx, x));
  }
  EXPECT_EQ(r.nGetCount(), 257u);
  EXPECT_EQ(r.Capacity(), 512u * 4);
  EXPECT_FALSE(r.bGetRecord(257, rec));
  EXPECT_TRUE(r.bGetRecord(256, rec));
  // 600 records of four bytes need 2,400, more than the 2,048 allocated, so the layout is refused.
  EXPECT_FALSE(r.bSetLayout(4, 600));
}

// A pair is stored once, its words in sorted order, and bits in the entry tell which direction was
// set. Clearing one direction leaves the other as it was, which is why い/あ survives the clearing
// of あ/い.
TEST(CDicWordPairSegTest, PairsShareOneEntryAndOldEntriesFallOff) {
  CDicWordPairSeg s;
  ASSERT_TRUE(s.bReset());
  ASSERT_TRUE(s.bSet(u"あ", u"い", 1));  // あ sorts first: bits 0x50
  EXPECT_TRUE(s.bQuery(u"あ", u"い", 1));
  EXPECT_TRUE(s.bQuery(u"あ", u"い", 2));
  EXPECT_FALSE(s.bQuery(u"い", u"あ", 1));  // asks for 0x80
  ASSERT_TRUE(s.bSet(u"い", u"あ", 2));
  EXPECT_TRUE(s.bQuery(u"い", u"あ", 2));
  ASSERT_TRUE(s.bClear(u"あ", u"い", 1));
  EXPECT_FALSE(s.bQuery(u"あ", u"い", 2));
  EXPECT_TRUE(s.bQuery(u"い", u"あ", 2));
  EXPECT_FALSE(s.bClear(u"う", u"え", 1));
  EXPECT_FALSE(s.bSet(u"う", u"え", 3));
  // Long pairs push the oldest out of the 1,022 bytes.
  const std::u16string a(60, u'甲');
  // Sixty units on each side make 240 bytes of text a pair, so ten pairs (2,400 bytes) cannot stay
  // within 1,022. The partner changes with i, which gives ten different entries and not ten
  // updates of one.
  for (int i = 0; i < 10; ++i) {
    std::u16string b(60, static_cast<char16_t>(u'乙' + i));
    ASSERT_TRUE(s.bSetAll(a.c_str(), b.c_str()));
  }
  EXPECT_FALSE(s.bQuery(u"い", u"あ", 2));
  EXPECT_TRUE(s.bQuery(a.c_str(), std::u16string(60, static_cast<char16_t>(u'乙' + 9)).c_str(), 1));
  EXPECT_FALSE(s.bQuery(a.c_str(), std::u16string(60, u'乙').c_str(), 1));
}

// The ring has 102 slots: the 103rd record goes into slot 0 and leaves the write position at 1.
// The other 18 bytes stay zero, so the first byte alone tells the records apart.
TEST(CDicRecentRingTest, WrapsAndFindsTheNewestRecord) {
  CDicRecentRing ring;
  ASSERT_TRUE(ring.bReset());
  uint8_t r[19] = {};
  for (int i = 0; i < 103; ++i) {
    r[0] = static_cast<uint8_t>(i + 1);
    ring.Add(r);
  }
  EXPECT_EQ(ring.nWritePos(), 1u);
  r[0] = 1;
  EXPECT_FALSE(ring.bContains(r));  // overwritten by the 103rd
  r[0] = 103;
  EXPECT_TRUE(ring.bContains(r));
  r[0] = 50;
  // Invalidation finds a record by its contents, so a second try with the same bytes has nothing
  // left to match.
  EXPECT_TRUE(ring.bInvalidate(r));
  EXPECT_FALSE(ring.bContains(r));
  EXPECT_FALSE(ring.bInvalidate(r));
}

}  // namespace
}  // namespace ovra::dic
