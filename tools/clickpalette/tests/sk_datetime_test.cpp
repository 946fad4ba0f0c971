/*
 * Compares the date, time and kanji number texts with literal results. The tests walk tables of
 * inputs and expected texts, and each check streams its input so that a failure names its case.
 * Dates and times are passed in as fixed values, which lets the expected texts be literals.
 */
#include "tools/clickpalette/sk_datetime.h"

#include <gtest/gtest.h>

namespace ovra::sk {
namespace {

TEST(ClickPaletteTimeTest, TwelveHourFormatsAroundMidnightAndNoon) {
  struct Case {
    int hour, minute, format;
    const char16_t* text;
  };
  // Formats 2 and 5 count hours from 0 to 11, so 0:30 and 12:30 both show hour 0 and differ just
  // in the AM or PM part.
  const Case cases[] = {
      {0, 30, 2, u"0:30 AM"},    {0, 30, 5, u"午前0時30分"}, {12, 30, 2, u"0:30 PM"},
      {12, 30, 5, u"午後0時30分"}, {13, 5, 0, u"13:05"},      {9, 5, 1, u"09:05"},
      {13, 5, 3, u"13時05分"},    {9, 5, 4, u"09時05分"},    {23, 59, 2, u"11:59 PM"},
      // A format number from the shared block outside 0-5 is format 0.
      {13, 5, 6, u"13:05"},      {13, 5, -1, u"13:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeText(c.hour, c.minute, c.format, false), c.text)
        << c.hour << ":" << c.minute << " format " << c.format;
  }
  // The blank widens too: 1:05 PM gets U+3000 before its marker.
  EXPECT_EQ(TimeText(13, 5, 2, true), u"１：０５\u3000ＰＭ");
}

TEST(ClickPaletteDateTest, FormatsOfOneDay) {
  const LocalDate d{1999, 1, 5, 2};  // a Tuesday
  // The index is the format number, so the order of the entries matters.
  const char16_t* const expected[kDateFormatCount] = {
      u"99.1.5",     u"99/1/5",          u"99/01/05",        u"1999/1/5",        u"1999/01/05",
      u"1999年1月5日", u"1/5/99",          u"1/5/1999",        u"January 5, 1999", u"5 January, 1999",
      u"H11.1.5",    u"平成11年1月5日", u"平成一一年一月五日", u"平成十一年一月五日", u"1月5日",
  };
  for (int f = 0; f < kDateFormatCount; ++f) {
    EXPECT_EQ(DateText(d, f, false, false), expected[f]) << f;
  }
  // The weekday follows format 1 in brackets but leads formats 8 and 9.
  EXPECT_EQ(DateText(d, 1, true, false), u"99/1/5(火)");
  EXPECT_EQ(DateText(d, 8, true, false), u"Tuesday, January 5, 1999");
  EXPECT_EQ(DateText(d, 9, true, false), u"Tuesday, 5 January, 1999");
  EXPECT_EQ(DateText(d, 1, false, true), u"９９／１／５");
  EXPECT_EQ(DateText(d, 99, false, false), u"99.1.5");
  EXPECT_EQ(DateText(d, -3, false, false), u"99.1.5");
}

TEST(ClickPaletteDateTest, EraChangesOnTheirFirstDay) {
  struct Case {
    int y, m, d, format;
    const char16_t* text;
  };
  // An era year is the calendar year less the era's first year plus one: 2026 - 2019 + 1 = 8.
  // Format 12 writes numbers digit by digit (一〇), format 13 by place (十) and with 元 for year 1.
  const Case cases[] = {
      {1989, 1, 3, 11, u"昭和64年1月3日"},
      {1989, 1, 7, 10, u"S64.1.7"},
      {1989, 1, 8, 11, u"平成1年1月8日"},
      {1989, 1, 8, 13, u"平成元年一月八日"},
      {1989, 1, 8, 12, u"平成一年一月八日"},
      {2000, 10, 10, 12, u"平成一二年一〇月一〇日"},
      {2000, 10, 10, 13, u"平成十二年十月十日"},
      {2019, 4, 30, 11, u"平成31年4月30日"},
      {2019, 5, 1, 13, u"令和元年五月一日"},
      {2019, 5, 1, 10, u"R1.5.1"},
      {2026, 12, 15, 11, u"令和8年12月15日"},
      {1926, 12, 24, 10, u"T15.12.24"},
      {1926, 12, 25, 10, u"S1.12.25"},
      {1912, 7, 29, 10, u"M45.7.29"},
      {1912, 7, 30, 10, u"T1.7.30"},
      {1868, 1, 1, 10, u"M1.1.1"},
      // Before the first era the era formats give nothing.
      {1867, 12, 31, 11, u""},
      {1867, 12, 31, 3, u"1867/12/31"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateText({c.y, c.m, c.d, 0}, c.format, false, false), c.text)
        << c.y << "-" << c.m << "-" << c.d << " format " << c.format;
  }
}

TEST(ClickPaletteDateTest, KanjiNumbers) {
  struct Case {
    int value;
    const char16_t* digits;
    const char16_t* places;
  };
  // Places omit 一 before a unit: 110 is 百十, but 一一〇 as digits. Zero, negatives and 10000 give an
  // empty text.
  const Case cases[] = {
      {2005, u"二〇〇五", u"二千五"}, {1999, u"一九九九", u"千九百九十九"},
      {10, u"一〇", u"十"},          {11, u"一一", u"十一"},
      {1, u"一", u"一"},             {9999, u"九九九九", u"九千九百九十九"},
      {110, u"一一〇", u"百十"},     {0, u"", u""},
      {10000, u"", u""},             {-5, u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KanjiDigits(c.value), c.digits) << c.value;
    EXPECT_EQ(KanjiPlaces(c.value), c.places) << c.value;
  }
}

}  // namespace
}  // namespace ovra::sk
