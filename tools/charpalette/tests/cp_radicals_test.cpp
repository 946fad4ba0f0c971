#include "tools/charpalette/cp_radicals.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/cp932.h"

namespace ovra::cp {
namespace {

std::string Sjis(const char16_t* text) { return platform::cp932::FromUtf16(text); }

// A small string table: radical entries 501.. and a sorted reading index 3001...
CpStringSource Table(std::map<int, std::string>* strings) {
  return [strings](int id, std::string* out) {
    auto it = strings->find(id);
    if (it == strings->end()) return false;
    *out = it->second;
    return true;
  };
}

std::map<int, std::string> Fixture() {
  return {
      {501, Sjis(u"0001:1:いち")},
      {502, Sjis(u"0002:1:ぼう,たてぼう")},
      {503, Sjis(u"0003:2:ひと/じん")},
      {504, Sjis(u"0004:2:にんべん")},
      {505, Sjis(u"0005:3:うかんむり")},
      {3001, Sjis(u"いち,0001")},
      {3002, Sjis(u"うかんむり,0005")},
      {3003, Sjis(u"たてぼう,0002")},
      {3004, Sjis(u"にんべん,0004")},
      {3005, Sjis(u"ひと,0003")},
      {3006, Sjis(u"ひとやね,0003")},
      {3007, Sjis(u"ひとやね,0004")},
      {3008, Sjis(u"ぼう,0002")},
  };
}

TEST(CpRadicalGroupsTest, StrokeBoundariesAndLayout) {
  auto strings = Fixture();
  CpRadicalGroups groups;
  groups.Load(Table(&strings));
  EXPECT_EQ(groups.Count(0), 2);
  EXPECT_EQ(groups.Count(1), 2);
  EXPECT_EQ(groups.Count(2), 1);
  EXPECT_EQ(groups.Total(), 5);
  struct Case {
    int n, strokes;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 3}, Case{6, -1}, Case{0, -1}}) {
    EXPECT_EQ(groups.CpStrokesOfRadical(c.n), c.strokes) << c.n;
  }
  // The table's counts of 1 .. 23 strokes laid out in 10 columns: each group starts a row.
  groups.SetCounts({7, 33, 65, 103, 118, 119, 130, 163, 151, 136, 121, 113, 70, 54, 52, 32, 23,
                    13, 13, 6, 7, 3, 1});
  EXPECT_EQ(groups.Total(), 1533);
  EXPECT_EQ(groups.CpStrokesOfRadical(7), 1);
  EXPECT_EQ(groups.CpStrokesOfRadical(8), 2);
  EXPECT_EQ(groups.CpStrokesOfRadical(1533), 23);
  EXPECT_EQ(groups.CpStrokesOfRadical(1534), -1);
  groups.Layout(10);
  EXPECT_EQ(groups.LastCell(0), 9);    // 7 entries in one row
  EXPECT_EQ(groups.LastCell(1), 49);   // 33 entries in four rows
  struct CellCase {
    int cell, radical, strokes;
  };
  const CellCase cells[] = {
      {0, 1, 1},   {6, 7, 1},   {7, 8, 1},    // the empty rest of a row: beyond the group
      {10, 8, 2},  {42, 40, 2}, {50, 41, 3},
      {groups.LastCell(22), 1533 + 9, 23}, {groups.LastCell(22) + 1, -1, -1},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(groups.CpRadicalOfCell(c.cell), c.radical) << c.cell;
    EXPECT_EQ(groups.CpStrokesOfCell(c.cell), c.strokes) << c.cell;
  }
  EXPECT_EQ(CpRadicalBitmapId(100, false), 201);
  EXPECT_EQ(CpRadicalBitmapId(101, false), 202);
  EXPECT_EQ(CpRadicalBitmapId(1, true), 301);
  EXPECT_EQ(CpRadicalBitmapId(1533, true), 316);
}

TEST(CpRadicalReadingTest, HalfKana) {
  struct Case {
    const char16_t* text;
    std::string half;
  };
  const Case cases[] = {
      {u"がっこう", "\xB6\xDE\xAF\xBA\xB3"},
      {u"ガッコウ", "\xB6\xDE\xAF\xBA\xB3"},
      {u"ぱぴぷぺぽ", "\xCA\xDF\xCB\xDF\xCC\xDF\xCD\xDF\xCE\xDF"},
      {u"abcひと漢", "\xCB\xC4"},          // ASCII and kanji dropped
      {u"ｶﾞｯｺｳ", "\xB6\xDE\xAF\xBA\xB3"},  // half-width copied
      {u"ん", "\xDD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CpToHalfKana(Sjis(c.text)), c.half);
  }
  EXPECT_EQ(CpToHalfKana(std::string("\x82", 1)), "");  // a lone lead byte at the end
}

TEST(CpRadicalReadingTest, Lookups) {
  auto strings = Fixture();
  auto table = Table(&strings);
  EXPECT_EQ(CpFindReading(table, CpToHalfKana(Sjis(u"にんべん"))), 3);
  EXPECT_EQ(CpFindReading(table, CpToHalfKana(Sjis(u"ひ"))), 4);     // first of the longest prefix
  EXPECT_EQ(CpFindReading(table, CpToHalfKana(Sjis(u"ひとや"))), 5);
  EXPECT_EQ(CpFindReading(table, CpToHalfKana(Sjis(u"たかい"))), 2);
  EXPECT_EQ(CpFindReading(table, CpToHalfKana(Sjis(u"ゆ"))), -1);
  EXPECT_EQ(CpFindReadingOfRadical(table, 4, Sjis(u"ひとやね")), 6);
  EXPECT_EQ(CpFindReadingOfRadical(table, 5, Sjis(u"ひとやね")), -1);
  std::string out;
  EXPECT_TRUE(CpRadicalByName(table, Sjis(u"ひと/じん"), &out));
  EXPECT_EQ(out, Sjis(u"0003:2:ひと/じん"));
  EXPECT_TRUE(CpRadicalByName(table, Sjis(u"ぼう,たてぼう"), &out));
  EXPECT_EQ(out.substr(0, 4), "0002");
  EXPECT_FALSE(CpRadicalByName(table, Sjis(u"ない"), &out));
  EXPECT_EQ(CpRadicalNames(table, 2), Sjis(u"ぼう,たてぼう"));
  EXPECT_EQ(CpRadicalNames(table, 9), "");
  EXPECT_TRUE(CpFirstRadicalOfStrokes(table, 2, &out));
  EXPECT_EQ(out, Sjis(u"0003:2:ひと"));
  EXPECT_FALSE(CpFirstRadicalOfStrokes(table, 4, &out));
  EXPECT_FALSE(CpRadicalString(table, 0, &out));
  EXPECT_FALSE(CpRadicalString(table, 1534, &out));
  std::string reading;
  EXPECT_EQ(CpReadingEntry(table, 99, &reading), -1);
  EXPECT_TRUE(reading.empty());
}

}  // namespace
}  // namespace ovra::cp
