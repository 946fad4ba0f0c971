// Dual strings: reading conversion, positions kept across the two forms, plain dual texts and
// the string table.
#include "ime/imm/dual_comp_str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/imm/code_converter.h"
#include "ime/imm/dual_string.h"
#include "ime/imm/str_table.h"
#include "platform/cp932.h"

namespace {

using ovra::imm::CDualCompStr;
using ovra::imm::CDualRegularizedReadCompStr;

// Converts through a buffer of two units per byte plus one, which also keeps &out[0] usable for an
// empty input. A negative result fails the test and gives an empty string, so the resize never
// sees a negative count.
std::u16string Reading(const std::string& bytes, bool hiragana = false) {
  std::u16string out(bytes.size() * 2 + 1, u'\0');
  const int n = ovra::imm::SjisKanaToWide(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &out[0],
                                          static_cast<int>(out.size()), hiragana);
  EXPECT_GE(n, 0);
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

// A voicing mark joins the kana before it when a combined character exists, so 0xB6 0xDE gives one
// unit while 0xB1 0xDE gives two. The result can therefore differ in length between the two
// scripts: 0xB3 0xDE is one katakana unit but two hiragana units. Bytes outside the kana and ASCII
// sets each become one question mark.
TEST(DualStringTest, ReadingBytesBecomeFullWidthKana) {
  const struct {
    const char* bytes;
    const char16_t* katakana;
    const char16_t* hiragana;
  } cases[] = {
      {"\xB6\xDE", u"ガ", u"が"},
      {"\xB3\xDE", u"ヴ", u"う゛"},  // there is no hiragana form of ヴ here
      {"\xCA\xDF", u"パ", u"ぱ"},
      {"\xB1\xDE", u"ア゛", u"あ゛"},  // a mark that joins nothing stays a mark
      {"\xB7\xAE\xB3\xCA", u"キョウハ", u"きょうは"},
      {"\xA1\xA2\xA3\xA4\xA5\xB0", u"。「」、・ー", u"。「」、・ー"},
      {"\xE0\xE1\xE2\xE3\xE4", u"ヰヱヵヶヮ", u"ゐゑヵヶゎ"},
      {"abc 1!", u"abc 1!", u"abc 1!"},
      {"\x80\xFF\x10", u"???", u"???"},
      {"\xCE\xDF\xCE\xDE\xCE", u"ポボホ", u"ぽぼほ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Reading(c.bytes), c.katakana);
    EXPECT_EQ(Reading(c.bytes, true), c.hiragana);
  }
  // The output must fit: one unit short fails.
  char16_t out[2];
  EXPECT_EQ(ovra::imm::SjisKanaToWide(reinterpret_cast<const uint8_t*>("\xB1\xB2\xB3"), 3, out, 2,
                                      false),
            -1);
}

TEST(DualStringTest, TheReadingSideOfACompositionIsShownAsKatakana) {
  const std::string reading = "\xB6\xDE\xAF\xBA\xB3";  // ｶﾞｯｺｳ
  const int32_t clauses[] = {0, 3, 5};
  const uint8_t attrs[] = {1, 1, 1, 2, 2};
  // Clause offsets, attributes and cursor are given in reading bytes and have to be mapped to wide
  // units. The first two bytes join into ガ, so every position after them moves down by one: clause
  // start 3 becomes 2, the end 5 becomes 4 and the cursor 3 becomes 2. The joined pair keeps a
  // single attribute.
  CDualRegularizedReadCompStr s(reading.data(), 5, 2, clauses, attrs, 3, 0);
  const ovra::imm::CWideSide* wide = s.GetWide();
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->text, u"ガッコウ");
  EXPECT_EQ(wide->clauses, (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(wide->attrs, (std::vector<uint8_t>{1, 1, 2, 2}));
  EXPECT_EQ(wide->cursor, 2);
}

TEST(DualStringTest, PositionsStayOnTheirCharacters) {
  // 今日は|いい|天気 with the cursor inside the second clause and the delta start in the third.
  const std::u16string text = u"今日はいい天気";
  const int32_t clauses[] = {0, 3, 5, 7};
  const uint8_t attrs[] = {2, 2, 2, 1, 1, 2, 2};
  // Each character here takes two bytes in code page 932, so offsets double: the clause starts 3
  // and 5 become 6 and 10, and the delta start 6 becomes 12. Attributes are per byte on the narrow
  // side, so each one is repeated for both bytes of its character.
  CDualCompStr s(text.data(), 7, 3, clauses, attrs, 4, 6);
  const ovra::imm::CNarrowSide* narrow = s.GetNarrow();
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->text, platform::cp932::FromUtf16(text));
  EXPECT_EQ(narrow->clauses, (std::vector<int32_t>{0, 6, 10, 14}));
  EXPECT_EQ(narrow->cursor, 8);  // after 今日はい
  EXPECT_EQ(narrow->deltaStart, 12);
  EXPECT_EQ(narrow->attrs, (std::vector<uint8_t>{2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2}));

  // Mixed widths, and back again from the narrow side.
  const std::u16string mixed = u"ｶﾅa漢";
  const int32_t mixedClauses[] = {0, 3, 4};
  CDualCompStr m(mixed.data(), 4, 2, mixedClauses, nullptr, 3, 0);
  EXPECT_EQ(m.GetNarrow()->clauses, (std::vector<int32_t>{0, 3, 5}));
  EXPECT_EQ(m.GetNarrow()->cursor, 3);
  EXPECT_FALSE(m.GetNarrow()->hasAttrs);
  // Built from the narrow side alone, so the wide text and positions have to be computed from
  // bytes. They must match the original to show that nothing is lost on the way.
  CDualCompStr back(*m.GetNarrow());
  EXPECT_EQ(back.GetWide()->text, mixed);
  EXPECT_EQ(back.GetWide()->clauses, (std::vector<int32_t>{0, 3, 4}));
  EXPECT_EQ(back.GetWide()->cursor, 3);
}

TEST(DualStringTest, UnusableClauseOffsetsMakeOneClause) {
  const std::u16string text = u"あいう";
  // Offsets are usable only if they start at 0, do not go backwards and end at the text length.
  // This array ends at 5 for a text of 3 units. A count of 0 or a null pointer leads to the same
  // single clause, 0 to 3, or 0 to 6 in bytes.
  const int32_t wrongEnd[] = {0, 2, 5};
  const int32_t notFromZero[] = {1, 3};
  const int32_t backwards[] = {0, 2, 1, 3};
  struct {
    int count;
    const int32_t* offsets;
  } cases[] = {{2, wrongEnd}, {1, notFromZero}, {3, backwards}, {0, wrongEnd}, {2, nullptr}};
  for (const auto& c : cases) {
    CDualCompStr s(text.data(), 3, c.count, c.offsets, nullptr, 0, 0);
    EXPECT_EQ(s.GetWide()->clauses, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(s.GetNarrow()->clauses, (std::vector<int32_t>{0, 6}));
  }
  // An empty string has no clause at all, not one clause of length zero.
  CDualCompStr empty;
  EXPECT_EQ(empty.GetWide()->ClauseCount(), 0);
  EXPECT_EQ(empty.GetNarrow()->text, "");
}

TEST(DualStringTest, CopiesAreDeepAndLatinStringsUseLatin1) {
  const std::u16string text = u"café";
  ovra::imm::CLatin1DualCompStr latin(text.data(), 4, 0, nullptr, nullptr, 4, 0);
  EXPECT_EQ(latin.GetNarrow()->text, "caf\xE9");
  ovra::imm::CLatin1DualCompStr copy = latin;
  EXPECT_EQ(copy.GetNarrow()->text, "caf\xE9");
  // Both objects are alive here, so different addresses mean that the copy owns its narrow side
  // and does not share it with the source.
  EXPECT_NE(copy.GetNarrow(), latin.GetNarrow());

  ovra::imm::CDualString font(std::string("MS Gothic"));
  ovra::imm::CDualString body(u"日本");
  ovra::imm::CDualCompStrWithFont drawn(font, body);
  // Only the body's text comes out; the font name is not part of the string.
  EXPECT_EQ(drawn.GetNarrow()->text, "\x93\xFA\x96\x7B");
}

TEST(DualStringTest, PlainDualTexts) {
  ovra::imm::CDualString wide(u"標準設定");
  EXPECT_EQ(wide.GetNarrow(), "\x95\x57\x8F\x80\x90\xDD\x92\xE8");
  ovra::imm::CDualString narrow(std::string("\x83\x65\x83\x58\x83\x67"));
  EXPECT_EQ(narrow.GetWide(), u"テスト");
  ovra::imm::CDualString empty;
  EXPECT_TRUE(empty.GetNarrow().empty());
  EXPECT_TRUE(empty.GetWide().empty());
  // The explicit length limits the text, so the third unit is not taken.
  ovra::imm::CDualString counted(u"abc", 2);
  EXPECT_EQ(counted.GetNarrow(), "ab");
}

TEST(DualStringTest, StringTableRows) {
  ovra::imm::CStrTable t(3, 7);
  EXPECT_EQ(t.nGetTag(), 3);
  EXPECT_EQ(t.nGetValue(), 7);
  t.SetTitle(u"候補");
  EXPECT_EQ(t.nGetTitleLength(), 2);
  EXPECT_EQ(std::u16string(t.pGetTitle()), u"候補");
  // The tab is taken out of the row text and counted as an item instead. Item 0 answers the length
  // of the row in units, 2 for "ab" and 3 for 日本語.
  t.AddRow(u"a\tb");
  t.AddRow(u"日本語");
  EXPECT_EQ(t.nGetRowCount(), 2);
  EXPECT_EQ(std::u16string(t.pGetRowText(0)), u"ab");
  EXPECT_EQ(t.nGetRowItemCount(0), 1);
  EXPECT_EQ(t.nGetRowItem(0, 0), 2);
  EXPECT_EQ(t.nGetRowItem(0, 1), 2);
  EXPECT_EQ(t.nGetRowItem(1, 0), 3);
  // An item or a row that does not exist gives -1, and a missing row's text is null, so callers
  // have to check before they use either.
  EXPECT_EQ(t.nGetRowItem(1, 2), -1);
  EXPECT_EQ(t.nGetRowItem(5, 0), -1);
  EXPECT_EQ(t.pGetRowText(2), nullptr);
}

}  // namespace
