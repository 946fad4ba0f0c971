// The date and time texts of the palette's date sheet: 15 date formats, 6 time formats, the
// Japanese eras by their exact first days, and numbers written in kanji.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::sk {

constexpr int kDateFormatCount = 15;
constexpr int kTimeFormatCount = 6;
// Menu commands of the formats and of the weekday switch.
constexpr int kCmdDateFirst = 40007;
constexpr int kCmdTimeFirst = 40100;
constexpr int kCmdWeekday = 40200;

struct LocalDate {
  int year, month, day;
  int weekday;  // 0 Sunday .. 6 Saturday
};

struct Era {
  const char16_t* name;  // empty string: no era
  char16_t letter;       // 0: no era
  int year;              // year of the era, 1 for its first year
};
// The era of a date, by the first day of each era (明治 1868-01-01, 大正 1912-07-30,
// 昭和 1926-12-25, 平成 1989-01-08, 令和 2019-05-01); before 明治, no era.
Era EraOf(int year, int month, int day);

// Kanji numbers of 1-9999 (an empty text otherwise): digit by digit (二〇〇五) or in place
// notation (二千五, 十一).
std::u16string KanjiDigits(int value);
std::u16string KanjiPlaces(int value);

// A stored format every process may write: anything out of range is format 0.
inline int BoundDateFormat(int32_t f) { return f >= 0 && f < kDateFormatCount ? f : 0; }
inline int BoundTimeFormat(int32_t f) { return f >= 0 && f < kTimeFormatCount ? f : 0; }

// The texts, in full-width forms when fullWidth (the space as U+3000); formats are bounded.
std::u16string DateText(const LocalDate& date, int format, bool weekday, bool fullWidth);
std::u16string TimeText(int hour, int minute, int format, bool fullWidth);

// Menu labels ("[yy/m/d]" and the like; empty where a format has none).
const char16_t* DateFormatLabel(int format);
const char16_t* TimeFormatLabel(int format);

}  // namespace ovra::sk
