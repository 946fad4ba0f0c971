#include "tools/clickpalette/sk_datetime.h"

#include "common/char_conv.h"

namespace ovra::sk {

namespace {

const char16_t* const kWeekdays[7] = {u"(日)", u"(月)", u"(火)", u"(水)", u"(木)", u"(金)", u"(土)"};
const char16_t* const kWeekdayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                          u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[12] = {u"January", u"February", u"March",     u"April",
                                         u"May",     u"June",     u"July",      u"August",
                                         u"September", u"October", u"November", u"December"};
const char16_t kKanjiDigit[10] = {u'〇', u'一', u'二', u'三', u'四',
                                  u'五', u'六', u'七', u'八', u'九'};

struct EraStart {
  int year, month, day;
  const char16_t* name;
  char16_t letter;
};
// Newest first.
const EraStart kEras[] = {
    {2019, 5, 1, u"令和", u'R'},
    {1989, 1, 8, u"平成", u'H'},
    {1926, 12, 25, u"昭和", u'S'},
    {1912, 7, 30, u"大正", u'T'},
    {1868, 1, 1, u"明治", u'M'},
};

std::u16string Num(int v, int width = 0) {
  std::u16string s;
  if (v < 0) v = 0;
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v > 0);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

std::u16string ToFull(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c == u' ') {
      out += u'\u3000';
    } else if (c < 0x80) {
      out += core::ToFullWidthChar(c, 0, core::kPairTilde);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Era EraOf(int year, int month, int day) {
  const long key = static_cast<long>(year) * 10000 + month * 100 + day;
  for (const EraStart& e : kEras) {
    if (key >= static_cast<long>(e.year) * 10000 + e.month * 100 + e.day) {
      return {e.name, e.letter, year - e.year + 1};
    }
  }
  return {u"", 0, 0};
}

std::u16string KanjiDigits(int value) {
  if (value < 1 || value > 9999) return {};
  std::u16string out;
  for (char16_t c : Num(value)) out += kKanjiDigit[c - u'0'];
  return out;
}

std::u16string KanjiPlaces(int value) {
  if (value < 1 || value > 9999) return {};
  static const char16_t kPlace[4] = {0, u'十', u'百', u'千'};
  std::u16string out;
  for (int place = 3; place >= 0; --place) {
    int div = 1;
    for (int i = 0; i < place; ++i) div *= 10;
    const int d = value / div % 10;
    if (d == 0) continue;
    if (place == 0) {
      out += kKanjiDigit[d];
    } else {
      if (d != 1) out += kKanjiDigit[d];
      out += kPlace[place];
    }
  }
  return out;
}

std::u16string DateText(const LocalDate& dt, int format, bool weekday, bool fullWidth) {
  format = BoundDateFormat(format);
  const int y = dt.year, m = dt.month, d = dt.day;
  const int wd = dt.weekday >= 0 && dt.weekday < 7 ? dt.weekday : 0;
  const int month = m >= 1 && m <= 12 ? m - 1 : 0;
  std::u16string s;
  const Era era = EraOf(y, m, d);
  const bool eraFormat = format >= 10 && format <= 13;
  if (eraFormat && era.letter == 0) return {};
  switch (format) {
    case 0: s = Num(y % 100, 2) + u"." + Num(m) + u"." + Num(d); break;
    case 1: s = Num(y % 100, 2) + u"/" + Num(m) + u"/" + Num(d); break;
    case 2: s = Num(y % 100, 2) + u"/" + Num(m, 2) + u"/" + Num(d, 2); break;
    case 3: s = Num(y) + u"/" + Num(m) + u"/" + Num(d); break;
    case 4: s = Num(y) + u"/" + Num(m, 2) + u"/" + Num(d, 2); break;
    case 5: s = Num(y) + u"年" + Num(m) + u"月" + Num(d) + u"日"; break;
    case 6: s = Num(m) + u"/" + Num(d) + u"/" + Num(y % 100, 2); break;
    case 7: s = Num(m) + u"/" + Num(d) + u"/" + Num(y); break;
    case 8:
      s = std::u16string(kMonthNames[month]) + u" " + Num(d) + u", " + Num(y);
      if (weekday) s = std::u16string(kWeekdayNames[wd]) + u", " + s;
      break;
    case 9:
      s = Num(d) + u" " + kMonthNames[month] + u", " + Num(y);
      if (weekday) s = std::u16string(kWeekdayNames[wd]) + u", " + s;
      break;
    case 10: s = std::u16string(1, era.letter) + Num(era.year) + u"." + Num(m) + u"." + Num(d); break;
    case 11:
      s = std::u16string(era.name) + Num(era.year) + u"年" + Num(m) + u"月" + Num(d) + u"日";
      break;
    case 12:
      s = std::u16string(era.name) + KanjiDigits(era.year) + u"年" + KanjiDigits(m) + u"月" +
          KanjiDigits(d) + u"日";
      break;
    case 13:
      s = std::u16string(era.name) + (era.year == 1 ? std::u16string(u"元") : KanjiPlaces(era.year)) +
          u"年" + KanjiPlaces(m) + u"月" + KanjiPlaces(d) + u"日";
      break;
    case 14: s = Num(m) + u"月" + Num(d) + u"日"; break;
  }
  if (weekday && format != 8 && format != 9) s += kWeekdays[wd];
  return fullWidth ? ToFull(s) : s;
}

std::u16string TimeText(int hour, int minute, int format, bool fullWidth) {
  format = BoundTimeFormat(format);
  const int h12 = hour >= 12 ? hour - 12 : hour;
  const bool pm = hour >= 12;
  std::u16string s;
  switch (format) {
    case 0: s = Num(hour) + u":" + Num(minute, 2); break;
    case 1: s = Num(hour, 2) + u":" + Num(minute, 2); break;
    case 2: s = Num(h12) + u":" + Num(minute, 2) + (pm ? u" PM" : u" AM"); break;
    case 3: s = Num(hour) + u"時" + Num(minute, 2) + u"分"; break;
    case 4: s = Num(hour, 2) + u"時" + Num(minute, 2) + u"分"; break;
    case 5: s = std::u16string(pm ? u"午後" : u"午前") + Num(h12) + u"時" + Num(minute, 2) + u"分"; break;
  }
  return fullWidth ? ToFull(s) : s;
}

const char16_t* DateFormatLabel(int format) {
  switch (format) {
    case 1: return u"[yy/m/d]";
    case 2: return u"[yy/mm/dd]";
    case 3: return u"[yyyy/m/d]";
    case 4: return u"[yyyy/mm/dd]";
    default: return u"";
  }
}

const char16_t* TimeFormatLabel(int format) {
  switch (format) {
    case 0: return u"[h:mm]";
    case 1: return u"[hh:mm]";
    case 3: return u"[h時mm分]";
    case 4: return u"[hh時mm分]";
    default: return u"";
  }
}

}  // namespace ovra::sk
