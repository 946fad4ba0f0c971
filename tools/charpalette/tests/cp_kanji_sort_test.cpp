/*
 * Checks the ordering of kanji records and the text shown for each column of a kanji list. Rec
 * builds records by hand, CpSortKanjiRecords orders a copy of them, and Order reduces the result
 * to a string that can be compared at a glance. Column texts are compared as Shift-JIS bytes, the
 * encoding in which the records hold their readings.
 */
#include "tools/charpalette/cp_kanji_sort.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/cp932.h"

namespace ovra::cp {
namespace {

// The readings are copied without a terminator or a length check, so they must fit their fields,
// and their end depends on what a fresh KANJIREC holds after them.
KANJIREC Rec(char16_t ucs, int strokes, const char16_t* on, const char16_t* kun, int jouyou,
             int grade, const char16_t* variants = u"") {
  KANJIREC r;
  r.ucs = ucs;
  const int code = platform::cp932::EncodeChar(ucs);
  // Only a two-byte code is stored; 0 stands for a kanji without one, which the sort puts last
  // among ties.
  r.sjis = code > 0xFF ? static_cast<uint16_t>(code) : 0;
  r.info.Kakusu = static_cast<uint16_t>(strokes);
  std::string s = platform::cp932::FromUtf16(on);
  std::memcpy(r.info.OnYomi, s.data(), s.size());
  s = platform::cp932::FromUtf16(kun);
  std::memcpy(r.info.KunYomi, s.data(), s.size());
  r.info.Jouyou = static_cast<uint16_t>(jouyou);
  r.info.Haitou = static_cast<uint16_t>(grade);
  std::char_traits<char16_t>::copy(r.info.Itaiji, variants,
                                   std::char_traits<char16_t>::length(variants));
  return r;
}

std::u16string Order(const std::vector<KANJIREC>& records) {
  std::u16string out;
  for (const auto& r : records) out += static_cast<char16_t>(r.ucs);
  return out;
}

TEST(CpKanjiSortTest, Comparators) {
  const std::vector<KANJIREC> records = {
      Rec(u'学', 8, u"ガク", u"まな(ぶ)", 1, 1, u"學"),
      Rec(u'一', 1, u"イチ,イツ", u"ひと", 1, 1),
      Rec(u'\u4E02', 6, u"", u"", 0, 0),  // a kanji outside Shift-JIS
      Rec(u'休', 6, u"キュウ", u"やす(む),やす(まる),やす(める)", 1, 1),
      Rec(u'亜', 7, u"ア", u"", 1, 0),
  };
  struct Case {
    int comparator;
    std::u16string order;
  };
  const Case cases[] = {
      {0, u"一休\u4E02亜学"},    // strokes, ties by Shift-JIS code, no code last
      {12, u"亜一学休\u4E02"},
      {11, u"亜一学休\u4E02"},
      {13, u"亜一学休\u4E02"},
      {14, u"一\u4E02亜休学"},
      {3, u"亜一学休\u4E02"},    // first on reading; a missing one last
      {4, u"一亜学休\u4E02"},    // only 一 has a second on reading
      {7, u"休亜一学\u4E02"},
      {9, u"亜一学休\u4E02"},    // 常用 first, then the school year, then the code
      {10, u"学亜一休\u4E02"},   // variants first
  };
  for (const auto& c : cases) {
    // Each comparator gets a fresh copy. The starting order matches none of the expected ones, so
    // a sort that moved nothing would fail.
    std::vector<KANJIREC> sorted = records;
    CpSortKanjiRecords(&sorted, c.comparator);
    EXPECT_EQ(Order(sorted), c.order) << c.comparator;
  }
}

TEST(CpKanjiSortTest, ColumnTexts) {
  KANJIREC r = Rec(u'休', 6, u"キュウ", u"やす(む),やす(まる),やす(める)", 1, 1);
  auto sjis = [](const char16_t* t) { return platform::cp932::FromUtf16(t); };
  struct Case {
    int key;
    std::string text;
  };
  // Keys 11 to 14 show one kanji in four codes: for 休, Shift-JIS 8B78 is 区 21 点 57, written 02157,
  // and JIS adds 0x20 to both parts, giving 3559.
  const Case cases[] = {
      {1, sjis(u"6画")},         {3, sjis(u"キュウ")},   {4, ""},
      {6, sjis(u"やす(む)")},    {7, sjis(u"やす(まる)")}, {8, sjis(u"やす(める)")},
      {9, sjis(u"常用+1年")},    {11, "3559"},          {12, "8B78"},
      {13, "02157"},             {14, "4F11"},
  };
  for (const auto& c : cases) EXPECT_EQ(CpKanjiColumnText(r, c.key), c.text) << c.key;
  r.failed = 1;
  EXPECT_EQ(CpKanjiColumnText(r, 1), "");
  r.sjis = 0;
  EXPECT_EQ(CpKanjiColumnText(r, 12), "");
  // Readings filling their field without a NUL are read within it.
  KANJIREC full;
  std::memset(full.info.OnYomi, 'A', sizeof full.info.OnYomi);
  std::string token;
  EXPECT_TRUE(CpReadingToken(full.info.OnYomi, sizeof full.info.OnYomi, 0, &token));
  EXPECT_EQ(token.size(), sizeof full.info.OnYomi);
  // The column table is indexed by the same key that CpKanjiColumnText takes.
  EXPECT_EQ(std::u16string(CpKanjiSortColumns()[12].name), u"SJIS");
}

}  // namespace
}  // namespace ovra::cp
