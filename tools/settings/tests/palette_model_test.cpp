// The tool bar's functions, options and button list as the palette page keeps them: the
// section of the settings file, the style's background colour, and the editing rules.
#include "tools/settings/palette_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"

namespace ovra::settings {
namespace {

// Buttons hold table rows, which are turned into function codes here so that expected lists do not
// depend on the order of the table.
std::vector<int> Codes(const PALETTESETTINGS& s) {
  std::vector<int> codes;
  for (int i = 0; i < s.count; ++i) codes.push_back(PaletteFuncCode(s.buttons[i].row));
  return codes;
}

// Fills the bar directly, without the parser or the insertion rules. The codes must be ones the
// table knows, since an unknown one would be stored as row -1, and at most 64 of them fit.
void SetCodes(PALETTESETTINGS* s, const std::vector<int>& codes) {
  s->count = static_cast<int16_t>(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    s->buttons[i] = PALETTEBUTTON{0, static_cast<int16_t>(FindPaletteFunc(codes[i])), {}};
  }
}

// The first n rows of the table, as codes.
std::vector<int> FirstCodes(int n) {
  std::vector<int> codes;
  for (int row = 0; row < n; ++row) codes.push_back(PaletteFuncCode(row));
  return codes;
}

// Puts the body behind a valid identity, converted to CP932 as a settings file on disk would be.
// The name is fixed, so a second call with the same folder replaces the earlier file.
std::u16string SettingsFile(const platform_test::TempDir& dir, const std::u16string& body) {
  const std::u16string path = dir.File("ovra13w.ini");
  platform::ProfileDocument doc;
  doc.SetString(u"環境", u"IDCode", u"OVRA13");
  doc.SetString(u"環境", u"Version", u"5.00");
  doc.Parse(doc.Serialize() + platform::cp932::FromUtf16(body));
  EXPECT_TRUE(platform::Ok(doc.Save(path)));
  return path;
}

// Rows run from 0 to 91. Either lookup answers -1 for something it does not know, so row 92 and
// code 999 both give -1.
TEST(PaletteModelTest, TableRowsAndCodes) {
  EXPECT_EQ(PaletteFuncCode(0), 8);
  EXPECT_EQ(PaletteFuncCode(19), 26);  // 辞書ｾｯﾄ0変換 after the nine others
  EXPECT_EQ(PaletteFuncCode(91), 189);
  EXPECT_EQ(PaletteFuncCode(92), -1);
  EXPECT_EQ(PaletteFuncCode(-1), -1);
  EXPECT_EQ(FindPaletteFunc(189), 91);
  EXPECT_EQ(FindPaletteFunc(999), -1);
  EXPECT_EQ(FindPaletteFunc(7), -1);  // a key function the bar does not offer
  // Every code names exactly one row.
  for (int row = 0; row < kPaletteFuncCount; ++row) {
    // Going from row to code and back would fail if two rows shared a code, because the search can
    // return just one of them.
    EXPECT_EQ(FindPaletteFunc(PaletteFuncCode(row)), row) << row;
  }
  EXPECT_EQ(std::u16string(PaletteFuncAt(60).name), u"ﾒﾆｭｰ");
}

// The faces are generated in the order of data/settings/palette_functions.txt (face n for row n).
TEST(PaletteModelTest, PictureListFollowsTheTable) {
  // The path is a macro that the build has to define. The ASSERT stops the test here if the file
  // cannot be opened.
  std::ifstream in(OVRA_PALETTE_FUNCTIONS);
  ASSERT_TRUE(in.good());
  std::vector<int> codes;
  std::string line;
  while (std::getline(in, line)) {
    // Empty lines and lines starting with # are skipped. The others may hold several codes, so how
    // the file is broken into lines does not matter.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int code = 0;
    while (words >> code) codes.push_back(code);
  }
  std::vector<int> table;
  for (int row = 0; row < kPaletteFuncCount; ++row) table.push_back(PaletteFuncCode(row));
  // Comparing the whole lists catches a missing, added or swapped code, each of which would give
  // later buttons the wrong picture.
  EXPECT_EQ(codes, table);
}

TEST(PaletteModelTest, DefaultsHoldNineButtonsAndTheOptions) {
  PALETTESETTINGS s;
  ResetPaletteSettings(&s);
  EXPECT_EQ(Codes(s), (std::vector<int>{34, 180, 188, 182, 178, 65, 179, 144, 176}));
  // The place after the last button carries row -1 as the end mark.
  EXPECT_EQ(s.buttons[9].row, -1);
  EXPECT_EQ(s.showWhenOff, 1);
  EXPECT_EQ(s.buttonSize, 0);
  EXPECT_EQ(s.toolTips, 1);
  EXPECT_EQ(s.dimUnavailable, 0);
  EXPECT_EQ(s.background, 1);
  EXPECT_EQ(s.backSysColor, kPaletteFaceSysColor);
}

// Words that are not plain known codes are dropped and the rest close up: "34,abc,999,65" leaves
// 34 and 65. A sign makes a word invalid, a repeated code is kept once, and a number too large for
// an integer is skipped. A count of zero or less gives an empty bar.
TEST(PaletteModelTest, ButtonListKeepsValidCodesUpToTheCount) {
  struct Case {
    int count;
    const char16_t* text;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {4, u"34,abc,999,65", {34, 65}},
      {2, u"34,180,188,182,178", {34, 180}},
      {9, u"34,180", {34, 180}},
      {3, u"34,,65", {34, 65}},
      {3, u"-34,+65,34", {34}},
      {2, u"34,99999999999999999999", {34}},
      {0, u"34,65", {}},
      {-5, u"34,65", {}},
      {3, u"", {}},
      {3, u"65,", {65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count));
    PALETTESETTINGS s;
    ResetPaletteSettings(&s);
    ParsePaletteButtonList(&s, c.count, c.text);
    EXPECT_EQ(Codes(s), c.codes);
    // The end mark must follow the new, shorter list, although the reset had put nine buttons
    // there.
    EXPECT_EQ(s.buttons[s.count].row, -1);
  }
}

// A full list has no place left for the end mark, so a write one place too far would show up in
// the colour field.
TEST(PaletteModelTest, CountAboveSixtyFourFillsOnlyTheSixtyFourPlaces) {
  // Seventy valid codes and a count of 1000: the list has 64 places and the count follows.
  std::u16string text;
  // The first 70 rows give 70 different known codes, so nothing but the limit can shorten the
  // list.
  for (int i = 0; i < 70; ++i) {
    if (i > 0) text += u',';
    const std::string d = std::to_string(PaletteFuncCode(i));
    text += std::u16string(d.begin(), d.end());
  }
  PALETTESETTINGS s;
  ResetPaletteSettings(&s);
  s.backColor = 0x123456;  // the field behind the list stays as it was
  ParsePaletteButtonList(&s, 1000, text);
  EXPECT_EQ(s.count, 64);
  EXPECT_EQ(Codes(s), FirstCodes(64));
  EXPECT_EQ(s.backColor, 0x123456u);
}

// Reads a section with good, unknown and missing values, changes two fields, writes it back and
// checks the text. The file says four buttons but names two known ones, so the count written back
// is 2.
TEST(PaletteModelTest, SectionRoundTripsAndKeepsWhatTheFileLacks) {
  platform_test::TempDir dir;
  const std::u16string file = SettingsFile(dir,
      u"[ＯＶＲＡパレット]\r\n日本語入力オフで表示=しない\r\nボタンサイズ=精細\r\n"
      u"ツールヒント表示=ぜひ\r\nパレット背景=スケルトン\r\nボタン数=4\r\nボタン列=34,abc,999,65\r\n");
  PALETTESETTINGS s;
  ResetPaletteSettings(&s);
  // Set away from its default of 0, so that a kept value can be told from one that was reset while
  // reading.
  s.dimUnavailable = 1;
  ASSERT_TRUE(ReadPaletteSection(&s, file));
  EXPECT_EQ(s.showWhenOff, 0);
  EXPECT_EQ(s.buttonSize, 1);
  EXPECT_EQ(s.toolTips, 1);         // an unknown word keeps the value
  EXPECT_EQ(s.dimUnavailable, 1);   // a missing key keeps the value
  EXPECT_EQ(s.background, 2);
  EXPECT_EQ(Codes(s), (std::vector<int>{34, 65}));

  s.toolTips = 0;
  s.dimUnavailable = 7;  // outside its words: written empty
  ASSERT_TRUE(WritePaletteSection(s, file));
  const auto get = [&](const char16_t* key) {
    return platform::GetProfileString(u"ＯＶＲＡパレット", key, u"?", file);
  };
  EXPECT_EQ(get(u"日本語入力オフで表示"), u"しない");
  EXPECT_EQ(get(u"ボタンサイズ"), u"精細");
  EXPECT_EQ(get(u"ツールヒント表示"), u"しない");
  EXPECT_EQ(get(u"無効機能ボタンを淡色表示"), u"");
  EXPECT_EQ(get(u"パレット背景"), u"スケルトン");
  EXPECT_EQ(get(u"ボタン数"), u"2");
  EXPECT_EQ(get(u"ボタン列"), u"34,65");
  // Keys already in the section stay where they were, and the one it lacked is added at the end.
  EXPECT_EQ(platform::GetProfileSectionKeys(u"ＯＶＲＡパレット", file),
            (std::vector<std::u16string>{u"日本語入力オフで表示", u"ボタンサイズ", u"ツールヒント表示",
                                         u"パレット背景", u"ボタン数", u"ボタン列",
                                         u"無効機能ボタンを淡色表示"}));

  // Without a button list the buttons stay, whatever the count says.
  const std::u16string bare = SettingsFile(dir, u"[ＯＶＲＡパレット]\r\nボタン数=3\r\n");
  PALETTESETTINGS d;
  ResetPaletteSettings(&d);
  // Reads successfully, but a count of 3 without a list does not shorten the nine default buttons.
  ASSERT_TRUE(ReadPaletteSection(&d, bare));
  EXPECT_EQ(d.count, 9);

  // A file that is not a settings file of the suite is not read.
  const std::u16string other = dir.File("other.ini");
  // This file has the section but no identity, so the read must fail and leave the record as it
  // was.
  platform::WriteProfileString(u"ＯＶＲＡパレット", u"ボタン数", u"0", other);
  PALETTESETTINGS t;
  ResetPaletteSettings(&t);
  EXPECT_FALSE(ReadPaletteSection(&t, other));
  EXPECT_EQ(t.count, 9);
}

// The first digit of the entry picks the kind and the next six are its value. With 2 or 3 they are
// a system colour number, so 00000F gives 15. With 0 or 1 they are the colour itself, so A0B0C0
// gives 0xA0B0C0 and the system colour becomes -1.
TEST(PaletteModelTest, StyleEntryGivesTheBackgroundColour) {
  struct Case {
    const char* entry;  // the 14 characters of entry 32
    bool read;
    int sysColor;
    uint32_t color;
  };
  const Case cases[] = {
      {"200000F0000000", true, 15, 0},
      {"300000F0000000", true, 15, 0},
      {"0A0B0C0D000000", true, -1, 0xA0B0C0},
      {"1A0B0C0D000000", true, -1, 0xA0B0C0},
      {"0A0B0CXX000000", false, 99, 0x111111},
      {"X00000000000000", false, 99, 0x111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    PALETTESETTINGS s;
    ResetPaletteSettings(&s);
    // Marker values that no row produces, so a rejected entry can be seen to have changed neither
    // field.
    s.backSysColor = 99;
    s.backColor = 0x111111;
    // Entries are 14 characters long, so entry 32 starts at 32 x 14 = 448.
    const std::string text = std::string(448, '0') + c.entry;
    EXPECT_EQ(PaletteBackColorFromStyle(text, &s), c.read);
    EXPECT_EQ(s.backSysColor, c.sysColor);
    // For a system colour the colour field is not compared, and the 0 in those rows has no
    // meaning.
    if (c.sysColor == -1 || !c.read) {
      EXPECT_EQ(s.backColor, c.color);
    }
  }
  PALETTESETTINGS s;
  ResetPaletteSettings(&s);
  // Entry 32 ends at 462, so a text of 450 characters breaks off inside it and is refused.
  EXPECT_FALSE(PaletteBackColorFromStyle(std::string(450, '0'), &s));
}

// Rows already on the bar are reported and need no place. With 63 buttons, rows 70 and 1 fit
// without truncation because row 1 is there already, while 70, 71 and 72 fill the last place and
// lose two. A bar that was full beforehand reports full, not truncated, with -1 as the first
// index. A position past the end, such as 99 with 62 buttons, means the end.
TEST(PaletteModelTest, InsertSkipsButtonsOnTheBarAndStopsAtSixtyFour) {
  struct Case {
    int before;  // buttons on the bar: the first rows of the table
    int at;
    std::vector<int> rows;
    int inserted, first;
    bool full, truncated;
    std::vector<int> already;
  };
  const Case cases[] = {
      {63, 63, {70, 71, 72}, 1, 63, false, true, {}},
      {64, 0, {70}, 0, -1, true, false, {}},
      {3, 1, {1, 80, 81}, 2, 1, false, false, {1}},
      {62, 99, {0, 70, 71}, 2, 62, false, false, {0}},
      {63, 0, {70, 1}, 1, 0, false, false, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    PALETTESETTINGS s;
    ResetPaletteSettings(&s);
    // The bar holds rows 0 to before - 1, so a listed row below that number counts as already
    // present.
    SetCodes(&s, FirstCodes(c.before));
    const PaletteAddResult r = PaletteInsertRows(&s, c.at, c.rows);
    EXPECT_EQ(r.inserted, c.inserted);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.full, c.full);
    EXPECT_EQ(r.truncated, c.truncated);
    EXPECT_EQ(r.alreadyOnBar, c.already);
    EXPECT_EQ(s.count, c.before + c.inserted);
  }
  // Inserted in list order at the place given.
  PALETTESETTINGS s;
  ResetPaletteSettings(&s);
  SetCodes(&s, {8, 158, 159});
  PaletteInsertRows(&s, 1, {FindPaletteFunc(34), FindPaletteFunc(65)});
  EXPECT_EQ(Codes(s), (std::vector<int>{8, 34, 65, 158, 159}));
}

// A gap is counted on the bar before anything moves: 0 is in front of the first button and 5
// behind the last. The result is the gap less the selected buttons in front of it. Moving buttons
// 0 and 3 to gap 2 gathers them in order at index 2 - 1 = 1. Gaps 1 and 2 both border button 1, so
// moving it there changes nothing.
TEST(PaletteModelTest, RemoveAndMoveTheSelectedButtons) {
  struct Case {
    std::vector<int> selected;
    int gap;  // -1: remove
    std::vector<int> codes;
    int result;
  };
  // The bar 8, 158, 159, 12, 13.
  const Case cases[] = {
      {{1, 3}, -1, {8, 159, 13}, 1},
      {{}, -1, {8, 158, 159, 12, 13}, -1},
      {{0, 1, 2, 3, 4}, -1, {}, 0},
      {{1}, 4, {8, 159, 12, 158, 13}, 3},
      {{1}, 1, {8, 158, 159, 12, 13}, 1},
      {{1}, 2, {8, 158, 159, 12, 13}, 1},
      {{3, 4}, 0, {12, 13, 8, 158, 159}, 0},
      {{0, 2}, 5, {158, 12, 13, 8, 159}, 3},
      {{0, 3}, 2, {158, 8, 12, 159, 13}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gap) + " " + std::to_string(c.selected.size()));
    PALETTESETTINGS s;
    ResetPaletteSettings(&s);
    SetCodes(&s, {8, 158, 159, 12, 13});
    for (int i : c.selected) s.buttons[i].selected = 1;
    const int result = c.gap < 0 ? PaletteRemoveSelected(&s) : PaletteMoveSelected(&s, c.gap);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Codes(s), c.codes);
  }
}

// A result of -1 means there is no scroll range, up to 14 buttons in size 0 and 9 in size 1. The
// longer bars give the count less 16 or less 10, so 64 buttons give 48 and 54. Near the start two
// neighbouring counts share a result: 15 and 16 both give 1.
TEST(PaletteModelTest, ScrollRangeByButtonCountAndSize) {
  struct Case {
    int count, size, max;
  };
  const Case cases[] = {
      {0, 0, -1},  {14, 0, -1}, {15, 0, 1},  {16, 0, 1},  {19, 0, 4},  {20, 0, 4},
      {21, 0, 5},  {64, 0, 48}, {9, 1, -1},  {10, 1, 1},  {13, 1, 4},  {14, 1, 4},
      {15, 1, 5},  {64, 1, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.size));
    EXPECT_EQ(PaletteScrollMax(c.count, c.size), c.max);
  }
}

// Insertion scrolls forward just far enough: in size 0 from position 0, index 22 changes nothing
// and 23 moves to 6, while from position 8 index 26 moves to 9. Removal pulls the position back to
// the new maximum, so position 10 with 25 buttons becomes 25 - 16 = 9, and to 0 once the buttons
// need no scrolling.
TEST(PaletteModelTest, ScrollFollowsInsertionsAndRemovals) {
  struct Case {
    bool insert;
    int position, n, size, result;  // n: the index after the last inserted / the count
  };
  const Case cases[] = {
      {true, 0, 22, 0, 0},   {true, 0, 23, 0, 6},   {true, 8, 25, 0, 8},  {true, 8, 26, 0, 9},
      {true, 0, 16, 1, 0},   {true, 0, 17, 1, 6},   {false, 0, 3, 0, 0},  {false, 10, 26, 0, 10},
      {false, 10, 25, 0, 9}, {false, 6, 16, 1, 6},  {false, 6, 15, 1, 5}, {false, 6, 8, 1, 0},
      {false, 3, 21, 0, 3},  {false, 3, 15, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.insert) + " " + std::to_string(c.position) + " " +
                 std::to_string(c.n) + " " + std::to_string(c.size));
    EXPECT_EQ(c.insert ? PaletteScrollAfterInsert(c.position, c.n, c.size)
                       : PaletteScrollAfterRemove(c.position, c.n, c.size),
              c.result);
  }
  // The scroll position is not itself the index of the first button shown: position 3 still starts
  // at button 0, and position 7 starts at button 2.
  EXPECT_EQ(PaletteFirstVisible(3), 0);
  EXPECT_EQ(PaletteFirstVisible(7), 2);
}

}  // namespace
}  // namespace ovra::settings
