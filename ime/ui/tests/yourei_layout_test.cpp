#include "ime/ui/yourei_layout.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

// Every character ten pixels wide.
int Ten(const std::u16string& s) { return 10 * int(s.size()); }

TEST(YoureiLayoutTest, RowsWrapWithTheLineBreakRules) {
  // Room for four characters a line.
  EXPECT_EQ(YoureiWrapRow(u"あいうえおか", 40, Ten), (std::vector<std::u16string>{u"あいうえ", u"おか"}));
  // The next line would start with "。": the break moves one character earlier.
  EXPECT_EQ(YoureiWrapRow(u"あいうえ。か", 40, Ten), (std::vector<std::u16string>{u"あいう", u"え。か"}));
  // A line would end on "「": likewise.
  EXPECT_EQ(YoureiWrapRow(u"あいう「えお", 40, Ten), (std::vector<std::u16string>{u"あいう", u"「えお"}));
  // A room narrower than one character still takes one a line.
  EXPECT_EQ(YoureiWrapRow(u"あい", 5, Ten), (std::vector<std::u16string>{u"あ", u"い"}));
}

TEST(YoureiLayoutTest, UnwrappedRowsShowTheirShortestHead) {
  YoureiEntry::Row row{u"汽車に乗る、長い旅", {9, 5}};
  EXPECT_EQ(YoureiShortRow(row), u"汽車に乗る･･･");
  YoureiEntry::Row one{u"汽車", {2}};
  EXPECT_EQ(YoureiShortRow(one), u"汽車");
}

TEST(YoureiLayoutTest, ACutDropsATrailingOpeningBracket) {
  // "汽車「旅」" cut at its break after 「: the bracket goes, "･･･" follows.
  EXPECT_EQ(YoureiCutLine(u"汽車「旅」です", {7, 3}, 60, Ten), u"汽車･･･");
  // Fits: unchanged.
  EXPECT_EQ(YoureiCutLine(u"汽車", {2}, 60, Ten), u"汽車");
  // No break fits: character by character.
  EXPECT_EQ(YoureiCutLine(u"あいうえおかき", {7}, 60, Ten), u"あいう･･･");
}

TEST(YoureiLayoutTest, EntriesFillPagesAndATallOneHasItsOwn) {
  // Lines of 20 pixels on pages of 100: 2+2 lines fit, 3 more start a new page, 9 alone.
  std::vector<int> ends = YoureiPages({2, 2, 3, 9, 1}, 20, 100);
  EXPECT_EQ(ends, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(YoureiPages({}, 20, 100), (std::vector<int>{0}));
  std::vector<YoureiEntry> entries(5);
  entries[3].tag = 7;
  entries[3].value = 2;
  EXPECT_EQ(YoureiPageOf(entries, ends, 7, 2), 2);
  EXPECT_EQ(YoureiPageOf(entries, ends, 9, 9), 0);
}

TEST(YoureiLayoutTest, AnEntryIsItsTitleThenItsRowLines) {
  YoureiEntry e;
  e.title = u"きしゃ";
  e.rows = {{u"記者会見を開く", {7}}, {u"汽車", {2}}};
  auto lines = YoureiEntryLines(e, 10 + 40, true, Ten);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].title);
  EXPECT_EQ(lines[1].text, u"記者会見");
  EXPECT_EQ(lines[2].text, u"を開く");
  EXPECT_EQ(lines[3].text, u"汽車");
  EXPECT_EQ(YoureiEntryLines(e, 50, false, Ten).size(), 3u);
}

}  // namespace
}  // namespace ovra::ui
