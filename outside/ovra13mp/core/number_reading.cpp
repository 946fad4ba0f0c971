#include "outside/ovra13mp/core/number_reading.h"

#include <cstdint>

namespace ovra::mp {
namespace {

int DigitOf(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'０' && c <= u'９') return c - u'０';
  switch (c) {
    case u'〇': return 0;
    case u'一': return 1;
    case u'二': return 2;
    case u'三': return 3;
    case u'四': return 4;
    case u'五': return 5;
    case u'六': return 6;
    case u'七': return 7;
    case u'八': return 8;
    case u'九': return 9;
    default: return -1;
  }
}

int SmallUnit(char16_t c) { return c == u'十' ? 10 : c == u'百' ? 100 : c == u'千' ? 1000 : 0; }
uint64_t BigUnit(char16_t c) {
  return c == u'万' ? 10000ull : c == u'億' ? 100000000ull : c == u'兆' ? 1000000000000ull : 0;
}

const char16_t* const kDigit[] = {u"ゼロ", u"イチ", u"ニ", u"サン", u"ヨン",
                                  u"ゴ",   u"ロク", u"ナナ", u"ハチ", u"キュウ"};

// 1-9999.
std::u16string ReadGroup(int v) {
  std::u16string s;
  int th = v / 1000, hu = v / 100 % 10, te = v / 10 % 10, on = v % 10;
  if (th) {
    s += th == 1 ? u"セン" : th == 3 ? u"サンゼン" : th == 8 ? u"ハッセン"
                                                   : std::u16string(kDigit[th]) + u"セン";
  }
  if (hu) {
    s += hu == 1 ? u"ヒャク" : hu == 3 ? u"サンビャク" : hu == 6 ? u"ロッピャク"
         : hu == 8 ? u"ハッピャク" : std::u16string(kDigit[hu]) + u"ヒャク";
  }
  if (te) s += te == 1 ? std::u16string(u"ジュウ") : std::u16string(kDigit[te]) + u"ジュウ";
  if (on) s += kDigit[on];
  return s;
}

std::u16string ReadValue(uint64_t v) {
  if (v == 0) return u"ゼロ";
  static const char16_t* const kBig[] = {u"", u"マン", u"オク", u"チョウ"};
  int groups[4];
  for (int i = 0; i < 4; ++i) {
    groups[i] = static_cast<int>(v % 10000);
    v /= 10000;
  }
  std::u16string s;
  for (int i = 3; i >= 0; --i) {
    if (!groups[i]) continue;
    std::u16string g = ReadGroup(groups[i]);
    if (i > 0 && groups[i] == 1) g = i == 3 ? u"イッ" : u"イチ";  // 一万, 一億, 一兆
    s += g + kBig[i];
  }
  return s;
}

}  // namespace

std::u16string NumberReading(std::u16string_view text) {
  if (text.empty()) return {};
  bool units = false;
  for (char16_t c : text) {
    if (DigitOf(c) < 0 && !SmallUnit(c) && !BigUnit(c)) return {};
    units = units || SmallUnit(c) || BigUnit(c);
  }
  if (!units) {
    bool digitwise = text.size() > 1 && DigitOf(text[0]) == 0;
    if (text.size() > 16 || digitwise) {
      std::u16string s;
      for (char16_t c : text) s += kDigit[DigitOf(c)];
      return s;
    }
    uint64_t v = 0;
    for (char16_t c : text) v = v * 10 + static_cast<uint64_t>(DigitOf(c));
    return ReadValue(v);
  }
  // Kanji positional notation, digits allowed before the units (2千, 三百五十).
  uint64_t total = 0, section = 0, lastBig = UINT64_MAX;
  int64_t num = -1;
  for (char16_t c : text) {
    int d = DigitOf(c);
    if (d >= 0) {
      num = num < 0 ? d : num * 10 + d;
      if (num > 9999) return {};
    } else if (int u = SmallUnit(c)) {
      section += static_cast<uint64_t>(num < 0 ? 1 : num) * static_cast<uint64_t>(u);
      num = -1;
    } else {
      uint64_t big = BigUnit(c);
      section += static_cast<uint64_t>(num < 0 ? 0 : num);
      if (section > 9999 || big >= lastBig) return {};  // 万万, 万億 and the like
      lastBig = big;
      total += (section == 0 ? 1 : section) * big;
      section = 0;
      num = -1;
    }
  }
  section += static_cast<uint64_t>(num < 0 ? 0 : num);
  if (section > 9999) return {};
  return ReadValue(total + section);
}

}  // namespace ovra::mp
