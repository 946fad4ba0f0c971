#include "tools/dicutil/ut_hinshi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace ovra::dicutil {
namespace {

std::vector<int> Selected(const CUtHinshiFilter& f) {
  std::vector<int> codes;
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (f.Sel(i) == 1) codes.push_back(i + 1);
  }
  return codes;
}

TEST(UtHinshiTableTest, ValidityConversionAndNames) {
  struct Case {
    int code, format, valid, conv;
  };
  const Case cases[] = {
      {12, 8, 0, 8},   {12, 13, 1, 12}, {41, 7, 1, 7},   {41, 9, 1, 10}, {2, 7, 0, 2},
      {4, 8, 1, 2},    {4, 7, 0, 2},    {32, 7, 0, 22},  {32, 8, 1, 22}, {14, 7, 1, 29},
      {0, 13, 0, -1},  {42, 13, 0, -1}, {1, 5, 1, 1},    {40, 12, 1, 40}, {38, 9, 0, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " in " << c.format);
    EXPECT_EQ(bUtIsHinshiValid(c.code, c.format), c.valid);
    EXPECT_EQ(nUtConvHinshiCode(c.code, c.format), c.conv);
  }
  EXPECT_EQ(std::u16string(UtGetHinshiName(2, 7)), u"固有名詞");
  EXPECT_EQ(std::u16string(UtGetHinshiName(2, 13)), u"固有人姓");
  EXPECT_EQ(std::u16string(UtGetHinshiName(2, -1)), u"固有人姓");
  EXPECT_EQ(std::u16string(UtGetHinshiName(22, 8)), u"ハ行五段");
  EXPECT_EQ(std::u16string(UtGetHinshiName(41, 10)), u"単漢字");
  EXPECT_EQ(UtGetHinshiName(2, 5), nullptr);
  EXPECT_EQ(UtGetHinshiName(30, 7), nullptr);  // format 7 has no code 30
  EXPECT_EQ(UtGetHinshiName(0, 13), nullptr);
}

TEST(UtHinshiTableTest, RowsHoldTheirCounts) {
  for (int format : {7, 8, 9, 10, 13}) {
    const uint8_t* mask = UtGetHinshiMask(format);
    int n = 0;
    for (int i = 0; i < kUtHinshiCount; ++i) n += mask[i];
    EXPECT_EQ(n, nUtHinshiCountOf(format)) << format;
  }
  // Each older table maps onto codes its format offers, and every own code has a name.
  for (int format : {7, 8}) {
    int count = 0;
    const UtOldHinshiRow* rows = UtOldHinshiTable(format, &count);
    EXPECT_EQ(count, nUtHinshiCountOf(format));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(bUtIsHinshiValid(rows[i].code, format), 1) << format << " row " << i;
      EXPECT_EQ(nUtConvHinshiCode(rows[i].code, format), rows[i].oldCode) << format << " row " << i;
    }
  }
}

TEST(UtHinshiFilterTest, RemapToNewerFormat) {
  struct Case {
    int from;
    std::vector<int> codes;
    int to;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {7, {31}, 13, {31, 32}},
      {7, {8}, 13, {2, 3, 4, 5, 6, 7, 8, 32}},
      {7, {8}, 8, {4, 5, 6, 8, 32}},  // 2 and 3 are not offered by format 8
      {7, {11, 19, 21, 37, 39}, 10, {11, 12, 19, 20, 21, 22, 32, 37, 38, 39, 40}},
      {7, {11}, 9, {11, 32}},
      {8, {4, 8}, 13, {2, 3, 4, 7, 8}},
      {8, {11, 37}, 13, {11, 12, 37, 38}},
      {13, {2, 31}, 7, {31}},  // narrowing only drops
      {8, {4}, 9, {4}},  // 2 and 3 added for 4, then dropped again: format 9 lacks them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    CUtHinshiFilter f(c.from);
    for (int code : c.codes) f.Sel(code - 1) = 1;
    f.SetKind(c.to);
    EXPECT_EQ(Selected(f), c.expected);
    EXPECT_EQ(f.nGetFormat(), c.to);
  }
}

TEST(UtHinshiFilterTest, FullSelectionBecomesFullRow) {
  CUtHinshiFilter f7(7);
  f7.SelectAll();
  f7.SetKind(13);
  EXPECT_EQ(f7.nCountSelected(), 41);
  CUtHinshiFilter f8(8);
  f8.SelectAll();
  f8.SetKind(10);
  EXPECT_EQ(f8.nCountSelected(), 41);
  // One short of full: only the pairs are added.
  CUtHinshiFilter g(8);
  g.SelectAll();
  g.Sel(0) = 0;
  g.SetKind(13);
  EXPECT_EQ(g.nCountSelected(), 40);
  EXPECT_EQ(g.Sel(0), 0);
}

TEST(UtHinshiFilterTest, TextCountAndValidity) {
  CUtHinshiFilter f(8);
  f.SelectAll();
  EXPECT_EQ(f.GetText().GetWide(), u"全品詞");
  EXPECT_EQ(f.bIsValid(), 1);
  f.ClearAll();
  EXPECT_EQ(f.bIsValid(), 0);
  for (int code : {1, 4, 5, 6, 8}) f.Sel(code - 1) = 1;
  EXPECT_EQ(f.GetText().GetWide(), u"５品詞");
  f.Sel(11) = 1;  // code 12 is not offered by format 8: not counted, and makes it invalid
  EXPECT_EQ(f.nCountSelected(), 5);
  EXPECT_EQ(f.bIsValid(), 0);
  CUtHinshiFilter big(13);
  for (int i = 0; i < 12; ++i) big.Sel(i) = 1;
  EXPECT_EQ(big.GetText().GetWide(), u"１２品詞");
  EXPECT_EQ(big.nGetNth(0), 1);
  EXPECT_EQ(big.nGetNth(11), 12);
  EXPECT_EQ(big.nGetNth(12), -1);
  // Set drops what the format does not offer.
  uint8_t bytes[CUtHinshiFilter::kBytes] = {};
  bytes[1] = bytes[3] = 1;
  CUtHinshiFilter s(13);
  s.Set(bytes, 7);
  EXPECT_EQ(Selected(s), std::vector<int>{});
  s.Set(bytes, 13);
  EXPECT_EQ(Selected(s), (std::vector<int>{2, 4}));
}

TEST(UtHinshiFilterTest, FindSelected) {
  CUtHinshiFilter f(8);
  f.Sel(2) = 1;   // 3 (as a current code)
  f.Sel(21) = 1;  // 22
  struct Case {
    int code, format, expected;
  };
  const Case cases[] = {
      {4, 8, 3}, {4, 13, -1}, {21, 8, 22}, {21, 13, -1}, {3, 13, 3}, {22, 13, 22}, {1, 8, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.nFindSelected(c.code, c.format), c.expected) << c.code << " in " << c.format;
  }
  f.Sel(1) = 1;  // 2 comes before 3
  EXPECT_EQ(f.nFindSelected(4, 9), 2);
}

// The selection dialog counts under the row of the format; formats below 7 count as 7, and
// formats from 10 on with every code.
TEST(UtHinshiTableTest, CountHinshiFlagsByTheFormatsRow) {
  uint8_t all[CUtHinshiFilter::kBytes];
  std::fill(all, all + CUtHinshiFilter::kBytes, uint8_t(1));
  const struct {
    int format, count;
  } cases[] = {{13, 41}, {10, 41}, {12, 41}, {9, 33}, {8, 33}, {7, 29}, {5, 29}, {0, 29}};
  for (const auto& c : cases) EXPECT_EQ(nUtCountHinshiFlags(c.format, all), c.count) << c.format;
  uint8_t one[CUtHinshiFilter::kBytes] = {};
  one[1] = 1;  // 固有人姓: current formats only
  EXPECT_EQ(nUtCountHinshiFlags(13, one), 1);
  EXPECT_EQ(nUtCountHinshiFlags(9, one), 0);
  EXPECT_EQ(nUtHinshiTableOffset(3), UtGetHinshiMask(7));
}

}  // namespace
}  // namespace ovra::dicutil
