/*
 * Tests both directions of number handling: a half-width kana reading becomes a string of ASCII
 * digits, and digits are written out in a chosen notation. Parse and Format wrap the two calls so
 * that table rows compare plain strings. The return code tells a refused reading (-1) from an
 * accepted one whose value is malformed (1), since both leave the digits empty.
 */
#include "ime/core/number_notation.h"

#include <gtest/gtest.h>

#include <string>

#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::Yomi;

// The buffer starts zeroed, so a call that writes nothing comes back as an empty string.
std::string Parse(const char* reading, int* result = nullptr) {
  const std::string y = Yomi(reading);
  char out[33] = {};
  const int r = ParseKanaNumber(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()), out);
  if (result) *result = r;
  return out;
}

// A ten, hundred or thousand with no digit before it counts as one: ｾﾝﾋｬｸ is 1000 + 100. ｲﾁｵｸﾆｾﾝﾏﾝ
// is 100000000 + 2000 x 10000 = 120000000.
TEST(NumberNotationTest, ParsesKanaNumerals) {
  struct Row {
    const char* reading;
    const char* digits;
  } rows[] = {
      {"ｻﾝﾋﾞｬｸ", "300"},
      {"ﾛｯﾋﾟｬｸ", "600"},
      {"ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞ", "325"},
      {"ｲﾁｵｸﾆｾﾝﾏﾝ", "120000000"},
      {"ｾﾝﾋｬｸ", "1100"},
      {"ｼﾞｭｳﾏﾝ", "100000"},
      {"ﾋｬｸﾆｼﾞｭｳﾏﾝ", "1200000"},
      {"ｻﾝｾﾞﾝﾏﾝ", "30000000"},
      {"ﾆｼﾞｭｳｵｸ", "2000000000"},
      {"ｲｯﾁｮｳ", "1000000000000"},
      {"ｷｭｳ", "9"},
      {"ﾊｯｾﾝ", "8000"},
      {"ｼﾞｭｯ", "10"},
  };
  for (const Row& row : rows) {
    int r = 0;
    EXPECT_EQ(Parse(row.reading, &r), row.digits) << row.reading;
    EXPECT_EQ(r, 1) << row.reading;
  }
}

TEST(NumberNotationTest, RefusesBrokenSequences) {
  // Each breaks one sequence rule: voiced hundreds after other digits, a leading zero word,
  // two digits in a row, a unit repeated, anything after the contracted ten, a forbidden start.
  for (const char* reading : {"ﾆﾋﾞｬｸ", "ｾﾞﾛ", "ﾚｲ", "ﾆｻﾝ", "ｾﾝｾﾝ", "ｼﾞｭｯﾆ", "ﾏﾝ", "ｸ", "ｵｸﾏﾝ",
                              "ﾁｮｳｵｸ", "ｻﾝｶ", "ｲ"}) {
    int r = 0;
    EXPECT_EQ(Parse(reading, &r), "") << reading;
    EXPECT_EQ(r, -1) << reading;
  }
}

TEST(NumberNotationTest, MalformedValueParsesButGivesNoDigits) {
  // 一万 followed by a second 万-group and a repeated tens place are valid word sequences whose
  // value is not a well-formed number.
  for (const char* reading : {"ｲﾁﾏﾝﾆﾏﾝ", "ﾆｼﾞｭｳｻﾝｼﾞｭｳ"}) {
    int r = 0;
    EXPECT_EQ(Parse(reading, &r), "") << reading;
    // A result of 1 alone promises no value; a caller has to check for empty digits too.
    EXPECT_EQ(r, 1) << reading;
  }
}

std::u16string Format(int type, const char* digits, bool oneThousand = false) {
  char16_t out[kNumberBufUnits + 1];
  const int n = FormatNumber(type, digits, int(std::char_traits<char>::length(digits)), out,
                             oneThousand);
  if (n < 0) return u"<none>";
  return std::u16string(out, size_t(n));
}

// Plain kanji drops 一 before 千, 百 and 十 but keeps it before 万, 億 and 兆. Empty places vanish in
// 二億一万 but show as 〇 in 三〇五.
TEST(NumberNotationTest, FormatsByNotation) {
  struct Row {
    int type;
    const char* digits;
    const char* text;
  } rows[] = {
      {kNumKanji, "1234", "千二百三十四"},
      {kNumKanji, "100000000", "一億"},
      {kNumKanji, "20000", "二万"},
      {kNumKanji, "100000000", "一億"},
      {kNumKanji, "200010000", "二億一万"},
      {kNumKanji, "1000000000000", "一兆"},
      {kNumKanji, "325", "三百二十五"},
      {kNumKanji, "110", "百十"},
      {kNumFormal, "1234", "壱千弐百参拾四"},
      {kNumFormal, "10", "壱拾"},
      {kNumKanjiDigits, "1234", "一二三四"},
      {kNumKanjiDigits, "305", "三〇五"},
      {kNumSeparated, "1234", "1,234"},
      {kNumSeparated, "1234567", "1,234,567"},
      {kNumSeparated, "123", "123"},
      {kNumCircled, "20", "⑳"},
      {kNumCircled, "7", "⑦"},
      {kNumRomanUpper, "10", "Ⅹ"},
      {kNumRomanLower, "4", "ⅳ"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Format(row.type, row.digits), U(row.text)) << row.type << " " << row.digits;
  }
  EXPECT_EQ(Format(kNumKanji, "1234", true), U("一千二百三十四"));
}

// The circled forms stop at 20 and the Roman ones at 10, both accepted above. "05" is refused
// although 5 is in range, because of its leading zero.
TEST(NumberNotationTest, OutOfRangeSymbolsFallBack) {
  for (auto [type, digits] : {std::pair{kNumCircled, "21"}, {kNumCircled, "05"},
                              {kNumCircled, "100"}, {kNumRomanUpper, "11"},
                              {kNumRomanLower, "0"}}) {
    EXPECT_EQ(Format(type, digits), u"<none>") << type << " " << digits;
  }
}

}  // namespace
}  // namespace ovra::core
