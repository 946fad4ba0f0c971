/*
 * Writes candidate, composition and guide-line blocks byte by byte, then reads them back through
 * CandList, ReadCompCopy and ReadGuideCopy to hold the offsets, the length caps and the handling
 * of damaged values. CandBlock fixes its layout from the number of texts; appending a string
 * returns its offset, which a Set call then stores in an array or the trailer. CompBlock fills a
 * whole composition in one call, and the guide tests write straight into a byte vector. String
 * offsets in candidate and composition blocks count from the list or the wide header, not from the
 * start of the block.
 */
#include "ime/ui/ui_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ovra::ui {
namespace {

// Copies through memcpy because some fields sit at offsets that are not multiples of four, such as
// 854 + 2 * 79 + 402 = 1414. The caller must keep at + 4 within the vector; nothing here checks
// it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A candidate block in the module's layout: CANDIDATEINFO, the list at 144, ten arrays, the
// trailer, then the texts.
class CandBlock {
 public:
  explicit CandBlock(const std::vector<std::u16string>& texts) : block_(kCandBlockSize, 0) {
    Put32(block_, 0, kCandBlockSize);
    Put32(block_, 4, 1);
    Put32(block_, 8, kCandListAt);
    n_ = uint32_t(texts.size());
    Put32(block_, L(8), n_);
    Put32(block_, L(20), 9);
    // The first string goes right after the 24-byte header, the ten arrays of n_ words and the
    // trailer, so n_ must be final before anything is appended.
    text_ = 24 + 4 * (10 * n_ + kCandTrailerWords);
    // Array 1 holds the offsets of the candidate texts.
    for (uint32_t i = 0; i < n_; ++i) SetEntry(1, i, Wide(texts[i]));
  }
  // Appends a UTF-16 string and returns its offset from the list. The terminator is never written:
  // the block starts zeroed, and advancing by two extra bytes leaves a zero unit behind the text.
  uint32_t Wide(const std::u16string& s) {
    uint32_t at = text_;
    std::memcpy(&block_[L(at)], s.data(), 2 * s.size());
    text_ += uint32_t(2 * s.size() + 2);
    return at;
  }
  // The same for byte strings, with a one-byte terminator. Strings lie back to back in call order,
  // which the nested reading list depends on.
  uint32_t Bytes(const std::string& s) {
    uint32_t at = text_;
    std::memcpy(&block_[L(at)], s.data(), s.size());
    text_ += uint32_t(s.size() + 1);
    return at;
  }
  // Entry i of array k. With three texts, SetEntry(6, 2, v) writes at 24 + 4 * (6 * 3 + 2) = 104
  // from the list.
  void SetEntry(uint32_t k, uint32_t i, uint32_t v) { Put32(block_, L(24 + 4 * (k * n_ + i)), v); }
  // The trailer follows the tenth array: with three texts, word j is at 24 + 4 * (30 + j) = 144 +
  // 4 * j from the list.
  void SetTrailer(uint32_t j, uint32_t v) { Put32(block_, L(24 + 4 * (10 * n_ + j)), v); }
  // Changes the stored word only. Overwriting the count at 8 leaves n_ alone, so later SetEntry
  // and SetTrailer calls still use the layout the block was built with.
  void SetHeader(uint32_t at, uint32_t v) { Put32(block_, L(at), v); }
  // The list works on this object's own bytes: what SetPageSize stores shows up in bytes(). The
  // CandBlock must therefore outlive the list.
  CandList List() { return CandList(block_.data(), uint32_t(block_.size())); }
  std::vector<uint8_t>& bytes() { return block_; }

 private:
  static size_t L(uint32_t at) { return kCandListAt + at; }
  std::vector<uint8_t> block_;
  uint32_t n_ = 0, text_ = 0;
};

TEST(UiBlocksTest, CandidateListFieldsAreReadByOffset) {
  CandBlock b({u"記者", u"汽車", u"貴社"});
  uint32_t reading = b.Bytes("\xB7\xBC\xAC");  // ｷｼｬ
  b.SetTrailer(kCandReading, reading);
  b.SetEntry(2, 1, 3);  // the whole reading after 汽車
  b.SetEntry(3, 1, 3);
  // Array 4 is the flag behind HasComment, and array 6 holds the offset of the comment's text.
  b.SetEntry(4, 2, 1);
  b.SetEntry(6, 2, b.Wide(u"会社の敬称"));
  b.SetEntry(5, 0, 1);
  // Only the low 16 bits count as the tag and they are sign-extended: 0xFFFF reads as -1, not
  // 65535.
  b.SetEntry(8, 0, 0xFFFF);  // tag -1 as a 16-bit value
  b.SetTrailer(kCandViewFlag, 1);
  b.SetTrailer(kCandShowFlag, 1);
  b.SetTrailer(kCandKind, 1);
  b.SetTrailer(kCandSwitchRow, 1);
  b.SetTrailer(kCandSwitchText, b.Wide(u"変換候補へ"));
  b.SetHeader(12, 2);
  CandList l = b.List();
  ASSERT_TRUE(l.Present());
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Selection(), 2);
  EXPECT_EQ(l.Text(1), u"汽車");
  EXPECT_EQ(l.ReadingPart(1), "\xB7\xBC\xAC");
  EXPECT_TRUE(l.ReadingPart(0).empty());
  EXPECT_TRUE(l.HasComment(2));
  EXPECT_EQ(l.Comment(2), u"会社の敬称");
  EXPECT_TRUE(l.HasArrow(0));
  EXPECT_EQ(l.Tag(0), -1);
  EXPECT_EQ(l.Layout(), 1);
  EXPECT_TRUE(l.Shown());
  EXPECT_EQ(l.Kind(), 1);
  EXPECT_TRUE(l.HasSwitchRow());
  EXPECT_EQ(l.SwitchText(), u"変換候補へ");
  EXPECT_FALSE(l.HasMorePages());
  EXPECT_TRUE(l.Text(3).empty());  // past the count
}

TEST(UiBlocksTest, AlternativeReadingsAndTheReadingLine) {
  CandBlock b({u"a", u"b"});
  // A nested list: dwSize, style, count 2, ..., first string offset at +24, then the strings.
  std::vector<uint8_t>& bytes = b.bytes();
  // Reserves 28 bytes for the nested list's header and first offset. The filler takes 28 bytes
  // plus a terminator, so the next appended string starts at nested + 29.
  uint32_t nested = b.Bytes(std::string(28, '\x01'));
  size_t at = kCandListAt + nested;
  Put32(bytes, at, 40);
  Put32(bytes, at + 8, 2);
  Put32(bytes, at + 24, 29);  // after the 28 bytes and their terminator
  // These two must be appended straight after the filler. Only the first string's offset is
  // stored; the second reading is found by stepping over the first one's terminator.
  b.Bytes("\xB6\xB2");
  b.Bytes("\xB6\xDE\xB2");
  b.SetTrailer(kCandAltReadings, nested);
  b.SetTrailer(kCandReadingLine, 1);
  CandList l = b.List();
  auto readings = l.AltReadings();
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_EQ(readings[1], "\xB6\xDE\xB2");
  EXPECT_TRUE(l.HasReadingLine());
}

TEST(UiBlocksTest, DamagedCandidateBlocksReadAsLessNeverOutside) {
  {
    CandBlock b({u"a"});
    // Ten arrays of 0x40000000 four-byte entries take 0xA00000000 bytes, which is 0 in 32 bits. A
    // size check done in 32-bit arithmetic would let this count through.
    b.SetHeader(8, 0x40000000);  // a count whose arrays cannot fit
    EXPECT_FALSE(b.List().Present());
    EXPECT_TRUE(b.List().Text(0).empty());
  }
  {
    CandBlock b({u"a", u"b"});
    b.SetEntry(1, 0, 0xFFFFFF00);   // far outside
    // Offsets count from the list, so this one lands on the block's last two bytes. The text has
    // to stop at the end of the block, since no terminator follows, and reads as the single unit
    // "x".
    b.SetEntry(1, 1, kCandBlockSize - kCandListAt - 2);  // the last unit, unterminated
    std::vector<uint8_t>& bytes = b.bytes();
    bytes[kCandBlockSize - 2] = 'x';
    b.SetTrailer(kCandSwitchText, 0x80000000);  // negative
    // Counted from the list, this offset points kCandListAt bytes beyond the end of the block.
    b.SetTrailer(kCandAltReadings, kCandBlockSize);
    b.SetEntry(2, 0, 50);  // reading part longer than the reading
    b.SetEntry(3, 0, 50);
    // A selection past the end is held to the last candidate: 99 with two texts reads as 1.
    b.SetHeader(12, 99);   // selection past the end
    CandList l = b.List();
    EXPECT_TRUE(l.Text(0).empty());
    EXPECT_EQ(l.Text(1), u"x");
    EXPECT_TRUE(l.SwitchText().empty());
    EXPECT_TRUE(l.AltReadings().empty());
    EXPECT_TRUE(l.ReadingPart(0).empty());
    EXPECT_EQ(l.Selection(), 1);
  }
  // Truncated blocks at many lengths.
  CandBlock b({u"記者", u"汽車"});
  // Sizes 0, 7, ... 399 end before the list, inside its header or further on. The results are
  // dropped, as the calls only have to return; index 2 is also past the count of two.
  for (uint32_t size = 0; size < 400; size += 7) {
    CandList l(b.bytes().data(), size);
    for (int i = 0; i < 3; ++i) (void)l.Text(i);
    (void)l.AltReadings();
    (void)l.Reading();
  }
}

// Strings that run past what the windows draw are cut at a fixed length: at the cap exactly,
// one under it whole.
TEST(UiBlocksTest, OverlongCandidateFieldsAreCutAtTheirCaps) {
  // Texts and comments are cut at 256 units, the switch text at 64 and the reading at 255 bytes. A
  // length of 256 is therefore whole as a text but loses one byte as a reading.
  const struct {
    int length;
    size_t text, comment, switchText, reading;
  } kCases[] = {
      {255, 255, 255, 64, 255},
      {256, 256, 256, 64, 255},
      {257, 256, 256, 64, 255},
      {63, 63, 63, 63, 63},
      {64, 64, 64, 64, 64},
      {400, 256, 256, 64, 255},
  };
  for (const auto& c : kCases) {
    std::u16string longText(size_t(c.length), u'字');
    CandBlock b({longText});
    b.SetEntry(6, 0, b.Wide(longText));
    b.SetEntry(4, 0, 1);
    b.SetTrailer(kCandSwitchText, b.Wide(longText));
    b.SetTrailer(kCandReading, b.Bytes(std::string(size_t(c.length), '\xB6')));
    CandList l = b.List();
    EXPECT_EQ(l.Text(0).size(), c.text) << c.length;
    EXPECT_EQ(l.Comment(0).size(), c.comment) << c.length;
    EXPECT_EQ(l.SwitchText().size(), c.switchText) << c.length;
    EXPECT_EQ(l.Reading().size(), c.reading) << c.length;
  }
}

TEST(UiBlocksTest, AlternativeReadingsAreCutInNumberAndLength) {
  // At most 64 readings are returned, each of at most 255 bytes. The first row group varies the
  // count, the second the length.
  const struct {
    uint32_t count;
    size_t readingLength;
    size_t readings, kept;
  } kCases[] = {
      {63, 3, 63, 3}, {64, 3, 64, 3}, {65, 3, 64, 3}, {1000, 3, 64, 3},
      {2, 254, 2, 254}, {2, 255, 2, 255}, {2, 256, 2, 255}, {2, 300, 2, 255},
  };
  for (const auto& c : kCases) {
    CandBlock b({u"a", u"b"});
    std::vector<uint8_t>& bytes = b.bytes();
    uint32_t nested = b.Bytes(std::string(28, '\x01'));
    size_t at = kCandListAt + nested;
    // The nested dwSize keeps its 0x01 filler here, so the readings must come out whatever that
    // word holds.
    Put32(bytes, at + 8, c.count);
    Put32(bytes, at + 24, 29);
    // Seventy strings are enough even for a count of 1000, being more than the 64 that are read.
    // Each is filled with its own letter, so a wrong start shows up in the comparison below.
    for (int n = 0; n < 70 && n < int(c.count); ++n) b.Bytes(std::string(c.readingLength, char('A' + n % 26)));
    b.SetTrailer(kCandAltReadings, nested);
    auto readings = b.List().AltReadings();
    ASSERT_EQ(readings.size(), c.readings) << c.count << " of " << c.readingLength;
    EXPECT_EQ(readings[0].size(), c.kept) << c.count << " of " << c.readingLength;
    // An over-long reading is skipped whole: the next one starts with its own letter.
    EXPECT_EQ(readings[1], std::string(c.kept, 'B')) << c.count << " of " << c.readingLength;
  }
}

TEST(UiBlocksTest, PageSizeIsHeldBetweenOneAndAHundred) {
  // The stored word is held to its range as an unsigned value: 0xFFFFFFFF reads as 100, where a
  // signed -1 would have given 1.
  const struct {
    uint32_t stored;
    int read;
  } kCases[] = {{0, 1}, {1, 1}, {2, 2}, {99, 99}, {100, 100}, {101, 100}, {0xFFFFFFFF, 100}};
  for (const auto& c : kCases) {
    CandBlock b({u"a"});
    b.SetHeader(20, c.stored);
    EXPECT_EQ(b.List().PageSize(), c.read) << c.stored;
  }
  CandBlock b({u"a", u"b"});
  CandList l = b.List();
  // The setter takes a signed value, so zero and negatives are stored as 1. The stored word is
  // checked directly, because PageSize() would hide a bad one by clamping it again.
  const struct {
    int set;
    uint32_t stored;
  } kWrites[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {35, 35}};
  for (const auto& c : kWrites) {
    l.SetPageSize(c.set);
    uint32_t v;
    std::memcpy(&v, b.bytes().data() + kCandListAt + 20, 4);
    EXPECT_EQ(v, c.stored) << c.set;
  }
  l.SetPageStart(-3);
  EXPECT_EQ(l.PageStart(), 0);
}

// Builds a composition block with the text, one attribute byte per character and two clauses. The
// offsets it stores count from the wide header.
std::vector<uint8_t> CompBlock(const std::u16string& text, const std::vector<uint8_t>& attrs,
                               bool placeholder) {
  std::vector<uint8_t> b(kCompBlockSize, 0);
  size_t h = kCompWideHeaderAt;
  // This length is in bytes, while strLen in the copy counts characters.
  Put32(b, h + 44, uint32_t(2 * text.size()));  // dwCompStrLen
  Put32(b, h + 48, kCompWideStrAt);
  std::memcpy(&b[h + kCompWideStrAt], text.data(), 2 * text.size());
  Put32(b, h + 28, uint32_t(attrs.size()));  // dwCompAttrLen
  Put32(b, h + 32, kCompWideAttrAt);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!attrs.empty()) std::memcpy(&b[h + kCompWideAttrAt], attrs.data(), attrs.size());
  // Two clauses need three boundary words: the 0 already in the zeroed block, then 2, then the
  // text's length. For きょうは that gives 0, 2, 4.
  Put32(b, h + 36, 12);  // two clauses
  Put32(b, h + 40, kCompWideClauseAt);
  Put32(b, h + kCompWideClauseAt + 4, 2);
  Put32(b, h + kCompWideClauseAt + 8, uint32_t(text.size()));
  if (placeholder) Put32(b, kCompWideHeaderAt + kCompWidePrivateAt + 12, 1);
  return b;
}

TEST(UiBlocksTest, CompositionCopyWithAttributesClausesAndPlaceholder) {
  auto block = CompBlock(u"きょうは", {1, 1, 0, 0}, false);
  CompCopy c;
  ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 0, &c));
  EXPECT_EQ(c.text, u"きょうは");
  EXPECT_EQ(c.attr, (std::vector<uint8_t>{1, 1, 0, 0}));
  EXPECT_EQ(c.clauses, (std::vector<uint32_t>{0, 2, 4}));
  EXPECT_FALSE(c.placeholder);
  block = CompBlock(u"", {}, true);
  // With no text and the placeholder word set, the copy shows "_" although strLen stays 0, and its
  // one attribute is the third argument, here 6.
  ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 6, &c));
  EXPECT_EQ(c.text, u"_");
  EXPECT_EQ(c.strLen, 0);
  EXPECT_EQ(c.attr, (std::vector<uint8_t>{6}));
}

TEST(UiBlocksTest, ACompositionLongerThanTheWriterAllowsIsCut) {
  auto block = CompBlock(u"あ", {0}, false);
  // 5000 bytes would be 2500 characters. The string and the attributes are each cut at
  // kCompMaxChars, and the clause values are held to that limit too.
  Put32(block, kCompWideHeaderAt + 44, 5000);  // an oversized length
  Put32(block, kCompWideHeaderAt + 28, 5000);
  Put32(block, kCompWideHeaderAt + 36, 0xFFFFFFF0u);
  CompCopy c;
  ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 0, &c));
  EXPECT_EQ(c.strLen, kCompMaxChars);
  EXPECT_EQ(c.attr.size(), size_t(kCompMaxChars));
  for (uint32_t v : c.clauses) EXPECT_LE(v, uint32_t(kCompMaxChars));
  Put32(block, kCompWideHeaderAt + 48, kCompBlockSize);  // string offset past the block
  // A bad string offset empties the text but does not fail the read; a block that ends inside the
  // wide header, as below, does.
  ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 0, &c));
  EXPECT_EQ(c.strLen, 0);
  EXPECT_FALSE(ReadCompCopy(block.data(), kCompWideHeaderAt + 10, 0, &c));
}

TEST(UiBlocksTest, CompositionClausesAreCutAtOneMoreThanTheCharacters) {
  // The clause length is in bytes, four to a boundary. A hundred characters have at most 101
  // boundaries, so 102 words are cut to 101, and 3 bytes do not make up even one.
  const struct {
    uint32_t clauseBytes;
    size_t clauses;
  } kCases[] = {{4 * 100, 100}, {4 * 101, 101}, {4 * 102, 101}, {4 * 1000, 101}, {3, 0}};
  for (const auto& c : kCases) {
    auto block = CompBlock(u"あ", {0}, false);
    Put32(block, kCompWideHeaderAt + 36, c.clauseBytes);
    CompCopy copy;
    ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 0, &copy));
    EXPECT_EQ(copy.clauses.size(), c.clauses) << c.clauseBytes;
  }
  // A hundred characters are read whole.
  auto block = CompBlock(std::u16string(100, u'あ'), {}, false);
  CompCopy copy;
  ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 0, &copy));
  EXPECT_EQ(copy.strLen, 100);
  Put32(block, kCompWideHeaderAt + 44, 2 * 99);
  ASSERT_TRUE(ReadCompCopy(block.data(), uint32_t(block.size()), 0, &copy));
  EXPECT_EQ(copy.strLen, 99);
}

TEST(UiBlocksTest, GuideStringsAreCutAtTheirCaps) {
  // A block larger than the writer's, every byte of the strings set and none terminated.
  std::vector<uint8_t> b(2000, 0x31);
  Put32(b, kGuideKindAt, 2);
  // The guide text is measured by this stored length, so the largest value must still be cut to
  // the 128 units of its area.
  Put32(b, kGuideWideLenAt, 0xFFFFFFFF);
  // The list count is held between 1 and 10 as an unsigned value: 0 gives one character and
  // 0xFFFFFFFF gives ten.
  const struct {
    uint32_t listCount;
    size_t chars;
  } kCases[] = {{0, 1}, {1, 1}, {9, 9}, {10, 10}, {11, 10}, {0xFFFFFFFF, 10}};
  for (const auto& c : kCases) {
    Put32(b, 676, c.listCount);
    GuideCopy g;
    ASSERT_TRUE(ReadGuideCopy(b.data(), uint32_t(b.size()), &g));
    EXPECT_EQ(g.chars.size(), c.chars) << c.listCount;
    EXPECT_EQ(g.text.size(), size_t(128));
    EXPECT_EQ(g.typed.size(), size_t(80));
    EXPECT_EQ(g.comment.size(), size_t(200));
    EXPECT_EQ(g.commentIndex.size(), size_t(101));
  }
  // Terminated one short of the caps, the strings are whole.
  b.assign(kGuideLineSize, 0x31);
  Put32(b, kGuideWideLenAt, 127);
  Put32(b, 676, 1);
  // Zeroes unit 79 of the typed text. Put32 covers two units, bytes 1012 to 1015, and so stops
  // just before the comment at 1016.
  Put32(b, 854 + 2 * 79, 0);
  Put32(b, 1016 + 2 * 199, 0);
  GuideCopy g;
  ASSERT_TRUE(ReadGuideCopy(b.data(), uint32_t(b.size()), &g));
  EXPECT_EQ(g.text.size(), size_t(127));
  EXPECT_EQ(g.typed.size(), size_t(79));
  EXPECT_EQ(g.comment.size(), size_t(199));
  EXPECT_EQ(g.commentIndex.size(), size_t(101));
}

TEST(UiBlocksTest, GuideLineFields) {
  std::vector<uint8_t> b(kGuideLineSize, 0);
  Put32(b, kGuideKindAt, 2);
  Put32(b, 676, 3);
  Put32(b, 680, 1);
  b[684] = 2;
  Put32(b, 688, 2);
  const char16_t chars[] = u"亜唖娃";
  // Three characters without their terminator: the list count of 3 at 676 says how many to read.
  std::memcpy(&b[692], chars, 6);
  const char16_t typed[] = u"3021";
  std::memcpy(&b[854], typed, 10);
  Put32(b, kGuideWideLenAt, 500);  // longer than its area: cut
  GuideCopy g;
  ASSERT_TRUE(ReadGuideCopy(b.data(), uint32_t(b.size()), &g));
  EXPECT_EQ(g.kind, 2u);
  EXPECT_EQ(g.listCount, 3);
  EXPECT_EQ(g.chars, u"亜唖娃");
  EXPECT_EQ(g.typed, u"3021");
  // The text area is all zeros here, yet the full area is returned: the stored length decides, not
  // the first zero unit.
  EXPECT_EQ(g.text.size(), size_t((kGuideAttrAt - kGuideWideTextAt) / 2));
  EXPECT_FALSE(ReadGuideCopy(b.data(), 100, &g));
}

}  // namespace
}  // namespace ovra::ui
