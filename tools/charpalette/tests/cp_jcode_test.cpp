/*
 * Checks the conversions between Shift-JIS, JIS, 区点, 大漢和 numbers and Unicode, and the mapping of
 * those codes to positions in a character grid. The cases run from pure code arithmetic and text
 * parsing, through the table of dash variants, to grid positions and the saved state, and the
 * later ones build on the earlier forms. 区点 and 大漢和 numbers are held as one decimal digit per hex
 * digit, so 0x6294 means 区 62 点 94. The conversions report an invalid code as 0, while the parsers
 * use -1 or a false result.
 */
#include "tools/charpalette/cp_jcode.h"

#include <gtest/gtest.h>

namespace ovra::cp {
namespace {

// Two 区 share one lead byte, and trail bytes from 0x9F up belong to the second. For 0x82A0, lead
// 0x82 is the second lead, giving 区 3 and 4; trail 0xA0 picks 区 4, 点 2. JIS adds 0x20 to both
// numbers, so 0x2422. The rows sit on the edges where this arithmetic changes: the end of lead
// 0x9F, the jump to 0xE0 and the user-defined area.
TEST(CpCodeConversionTest, Table) {
  struct Case {
    uint32_t sjis, jis, kuten;
  };
  const Case cases[] = {
      {0x8140, 0x2121, 0x0101},   // the ideographic space
      {0x82A0, 0x2422, 0x0402},   // あ
      {0x889F, 0x3021, 0x1601},   // 亜
      {0x9FFC, 0x5E7E, 0x6294},   // last of lead 0x9F
      {0xE040, 0x5F21, 0x6301},   // first lead after the gap
      {0xEAA4, 0x7426, 0x8406},   // 熙
      {0xF040, 0x7F21, 0x9501},   // the first user-defined character
      {0xF09E, 0x7F7E, 0x9594},
      {0xF09F, 0x8021, 0x9601},
      {0xFCFC, 0x987E, 0x12094},  // the last one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CpSjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
    EXPECT_EQ(CpJisToSjis(c.jis), c.sjis) << std::hex << c.jis;
    EXPECT_EQ(CpSjisToKuten(c.sjis), c.kuten) << std::hex << c.sjis;
    EXPECT_EQ(CpKutenToSjis(c.kuten), c.sjis) << std::hex << c.kuten;
  }
  // Invalid codes give 0.
  for (uint32_t sjis : {0x813Fu, 0x817Fu, 0x81FDu, 0xA040u, 0xDF40u, 0xEFFDu, 0xF03Fu, 0xFCFDu}) {
    // The trail byte must lie in 0x40-0xFC without 0x7F, and leads 0xA0-0xDF are not double-byte
    // leads. The codes miss these limits by one step, such as 0x813F and 0x81FD, so a loosened
    // bound shows up here.
    EXPECT_EQ(CpSjisToJis(sjis), 0u) << std::hex << sjis;
    EXPECT_EQ(CpSjisToKuten(sjis), 0u) << std::hex << sjis;
  }
  // Low bytes stop at 0x21 and 0x7E, and rows at 0x21 and 0x98, because 区 120 is 0x20 + 120 =
  // 0x98.
  for (uint32_t jis : {0x2120u, 0x217Fu, 0x987Fu, 0x9921u, 0x2021u}) {
    EXPECT_EQ(CpJisToSjis(jis), 0u) << std::hex << jis;
  }
  // 点 runs from 1 to 94 and 区 ends at 120. 0x010A and 0x0A01 fail for another reason: a hex digit
  // above 9 is not a decimal digit.
  for (uint32_t kuten : {0x0100u, 0x0195u, 0x12101u, 0x010Au, 0x0A01u, 0x20101u}) {
    EXPECT_EQ(CpKutenToSjis(kuten), 0u) << std::hex << kuten;
  }
}

// Failure is -1 because 0 is a valid value. The whole text must be hex digits, so a dash mark as
// in 1' is refused here, although CpCodeOfEnteredText accepts one after a 大漢和 number.
TEST(CpCodeConversionTest, ParseHex) {
  EXPECT_EQ(CpParseHex(u"00aF"), 0xAF);
  EXPECT_EQ(CpParseHex(u"12345"), 0x12345);
  EXPECT_EQ(CpParseHex(u"12G"), -1);
  EXPECT_EQ(CpParseHex(u"1'"), -1);
  EXPECT_EQ(CpParseHex(u""), -1);
  EXPECT_EQ(CpParseHex(u"123456789"), -1);
}

// Decimal fields of the stored settings: a sign only in front, a length limit counting it.
TEST(CpCodeConversionTest, ParseDecimal) {
  const struct {
    const char16_t* text;
    size_t maxChars;
    bool ok;
    int64_t value;
  } cases[] = {
      {u"0", 6, true, 0},           {u"-12", 6, true, -12},     {u"123456", 6, true, 123456},
      {u"1234567", 6, false, 0},    {u"-", 6, false, 0},        {u"", 6, false, 0},
      {u"1-2", 6, false, 0},        {u"+1", 6, false, 0},       {u"12a", 6, false, 0},
      {u"-9999999999", 11, true, -9999999999LL},
      {u"9999999999999999999999", 30, false, 0},  // would not fit: refused, not wrapped
  };
  for (const auto& c : cases) {
    // The 77 is a marker: after a refused text it must still be there, so a caller can preset a
    // default and keep it when parsing fails.
    int64_t v = 77;
    EXPECT_EQ(c.ok, CpParseDecimal(c.text, c.maxChars, &v)) << std::u16string(c.text).size();
    EXPECT_EQ(c.ok ? c.value : 77, v);
  }
}

// Unfinished input is filled with zeros on the right, to four digits or to five for 大漢和, then
// moved to a usable code. So 88 becomes 0x8800 and then 0x8840, and the 大漢和 text 5 becomes 50000,
// which is cut to the last number, 49964. JIS and 区点 input comes back as Shift-JIS, while 大漢和 and
// Unicode keep their own numbering.
TEST(CpCodeTextTest, Table) {
  struct Case {
    int system;
    const char16_t* text;
    uint32_t code;
  };
  const Case cases[] = {
      {kCodeSjis, u"88", 0x8840},    // 0x8800 clamped to the first trail byte
      {kCodeSjis, u"A0", 0xE040},    // no lead bytes between 0xA0 and 0xDF
      {kCodeSjis, u"817F", 0x817E},
      {kCodeSjis, u"81FF", 0x81FC},
      {kCodeSjis, u"FF", 0xFCFC},    // 0xFF00 above the table
      {kCodeSjis, u"0041", 0x41},    // a single byte kept
      {kCodeSjis, u"0001", 0x20},
      {kCodeJis, u"30", 0x889F},     // 0x3000 -> JIS 0x3021
      {kCodeJis, u"7F21", 0xF040},
      {kCodeJis, u"99", 0xFCFC},     // the last JIS row
      {kCodeKuten, u"1201", CpKutenToSjis(0x1201)},
      {kCodeKuten, u"012", CpKutenToSjis(0x0120)},
      {kCodeKuten, u"1200", CpKutenToSjis(0x1201)},  // 点 00 -> 01
      {kCodeKuten, u"12AA", CpKutenToSjis(0x1294)},  // digits above 9 -> 9, 点 99 -> 94
      {kCodeKuten, u"12100", 0xFCFC},                // above 区 120 点 94
      {kCodeKuten, u"3FFFF", 0xFCFC},
      {kCodeDaikanwa, u"462", 0x46200},
      {kCodeDaikanwa, u"5", 0x49964},
      {kCodeDaikanwa, u"00000", 0x1},
      {kCodeDaikanwa, u"1A", 0x19000},
      {kCodeUnicode, u"4E", 0x4E00},
      {kCodeUnicode, u"1F", 0x1F00},
      {kCodeUnicode, u"0000", 0x20},
      {kCodeUnicode, u"FFFF", 0xFFFD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CpParseCodeText(c.system, c.text), c.code)
        << c.system << " " << std::u16string(c.text).size();
  }
}

// Entered text is taken as it stands, without the filling and clamping of CpParseCodeText: 817F is
// refused here but becomes 0x817E there. One or two dash marks after a 大漢和 number select its
// variant, whose cell code is returned, so 462' gives 0x46B.
TEST(CpCodeTextTest, Enter) {
  struct Case {
    int system;
    const char16_t* text;
    bool valid;
    uint32_t code;
  };
  const Case cases[] = {
      {kCodeSjis, u"82A0", true, 0x82A0},
      {kCodeSjis, u"1F", false, 0},
      {kCodeSjis, u"41", true, 0x41},
      {kCodeSjis, u"817F", false, 0},
      {kCodeJis, u"2422", true, 0x82A0},
      {kCodeJis, u"2420", false, 0},
      {kCodeKuten, u"0402", true, 0x82A0},
      {kCodeKuten, u"0495", false, 0},
      {kCodeDaikanwa, u"462'", true, 0x46B},
      {kCodeDaikanwa, u"2076\"", true, 0x207C},
      {kCodeDaikanwa, u"463'", false, 0},  // no dash variant of 463
      {kCodeDaikanwa, u"49965", false, 0},
      {kCodeDaikanwa, u"0", false, 0},
      {kCodeUnicode, u"1F", false, 0},     // typing it selects U+1F00, Enter refuses it
      {kCodeUnicode, u"D800", false, 0},
      {kCodeUnicode, u"4E00", true, 0x4E00},
  };
  for (const auto& c : cases) {
    uint32_t code = 0xDEAD;
    EXPECT_EQ(CpCodeOfEnteredText(c.system, c.text, &code), c.valid) << c.system;
    // The output is compared only for accepted text, so these cases promise nothing about its
    // value after a refusal.
    if (c.valid) {
      EXPECT_EQ(code, c.code) << c.system;
    }
  }
}

// Dash variants occupy cells in the same decade as their base number, using last digits a decimal
// number cannot have: 462 with a dash is 0x46B. The digit does not tell the number of dashes,
// since 628 and 629 share a decade and their single-dash forms take 0x62B and 0x62C.
TEST(CpDashTableTest, Entries) {
  struct Case {
    uint32_t base;
    bool doubleDash;
    uint32_t cell;
    char16_t ch;
  };
  const Case cases[] = {
      {0x366, false, 0x36B, 0x25A1},     {0x462, false, 0x46B, 0x4F1D},
      {0x628, false, 0x62B, 0x4FA1},     {0x629, false, 0x62C, 0x4FAE},
      {0x2076, false, 0x207B, 0x5264},   {0x2076, true, 0x207C, 0x25A1},
      {0x32477, false, 0x3247B, 0x25A1}, {0x32477, true, 0x3247C, 0x862D},
      {0x43256, false, 0x4325B, 0x25A1}, {0x43256, true, 0x4325C, 0x25A1},
  };
  for (const auto& c : cases) {
    const CpDashEntry* e = CpFindDash(c.base, c.doubleDash);
    ASSERT_NE(e, nullptr) << std::hex << c.base;
    // The stored cell also carries the kDoubleDash flag, which must be masked off before it is
    // compared with a grid code.
    EXPECT_EQ(e->cell & ~kDoubleDash, c.cell);
    EXPECT_EQ((e->cell & kDoubleDash) != 0, c.doubleDash);
    EXPECT_EQ(e->ch, c.ch);
    // Lookup by cell takes the code without the flag and must reach the very same entry as lookup
    // by base number.
    EXPECT_EQ(CpDashOfCell(c.cell), e);
  }
  EXPECT_EQ(CpFindDash(0x463, false), nullptr);
  EXPECT_EQ(CpFindDash(0x462, true), nullptr);
  EXPECT_EQ(CpFindDash(0x50000, false), nullptr);
  // The argument is a plain number here, not the digit-per-nibble form: 49965 is one past the last
  // entry, and 0 is not an entry.
  EXPECT_EQ(CpDaikanwaChar(1), U'一');
  EXPECT_EQ(CpDaikanwaChar(0), 0u);
  EXPECT_EQ(CpDaikanwaChar(49965), 0u);
}

// Except for 大漢和, a grid starts with 224 items for 0x20-0xFF and a separator of 16 items, or 8
// when enlarged, so the double-byte part starts at item 240 or 232. Rows then hold 96 items for
// JIS, 192 for Shift-JIS and 160 for 区点. Item 240 + 94 * 96 + 1 is therefore JIS row 0x21 + 94 =
// 0x7F, column 0x21. Unused positions still have a code but cannot be selected.
TEST(CpJapaneseItemsTest, Layout) {
  struct Case {
    int system;
    bool enlarged;
    int item;
    uint32_t code;
    bool selectable;
  };
  const Case cases[] = {
      {kCodeJis, false, 0, 0x20, true},
      {kCodeJis, false, 223, 0xFF, true},
      {kCodeJis, false, 224, 0, false},      // separator
      {kCodeJis, false, 240, 0x2120, false},
      {kCodeJis, false, 241, 0x2121, true},
      {kCodeJis, false, 240 + 94 * 96 + 1, 0x7F21, true},
      {kCodeJis, true, 224, 0, false},       // the separator shrinks to 8 items
      {kCodeJis, true, 232, 0x2120, false},
      {kCodeJis, true, 233, 0x2121, true},
      {kCodeSjis, false, 240, 0x8140, true},
      {kCodeSjis, false, 240 + 0x3F, 0x817F, false},
      {kCodeSjis, false, 240 + 0xBD, 0x81FD, false},
      {kCodeSjis, false, 240 + 31 * 192, 0xE040, true},
      {kCodeKuten, false, 240, 0x100, false},
      {kCodeKuten, false, 241, 0x101, true},
      {kCodeKuten, false, 240 + 0x0A, 0x10A, false},
      {kCodeKuten, false, 240 + 0x94, 0x194, true},
      {kCodeKuten, false, 240 + 0x95, 0x195, false},
      {kCodeKuten, false, 240 + 119 * 160 + 0x94, 0x12094, true},
      // 8 columns: the first row of a decade is 0-4 and A-C, the second 5-9 and F, D, E.
      {kCodeKuten, true, 232 + 5, 0x10A, false},
      {kCodeKuten, true, 232 + 8, 0x105, true},
      {kCodeKuten, true, 232 + 13, 0x10F, false},
      {kCodeKuten, true, 232 + 14, 0x10D, false},
      {kCodeDaikanwa, false, 0, 0, false},   // number 0
      {kCodeDaikanwa, false, 1, 1, true},
      {kCodeDaikanwa, false, 4 * 160 + 0x6B, 0x46B, true},   // the dash cell of 462
      {kCodeDaikanwa, false, 4 * 160 + 0x6C, 0x46C, false},
      {kCodeDaikanwa, false, 4 * 160 + 0x6A, 0x46A, false},
      {kCodeDaikanwa, true, 4 * 160 + 0x60 + 6, 0x46B, true},
      {kCodeDaikanwa, false, 499 * 160 + 0x64, 0x49964, true},
      {kCodeDaikanwa, false, 499 * 160 + 0x65, 0x49965, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CpJCodeOfItem(c.system, c.item, c.enlarged), c.code)
        << c.system << " " << c.enlarged << " " << c.item;
    EXPECT_EQ(CpJIsSelectable(c.system, c.item, c.enlarged), c.selectable)
        << c.system << " " << c.enlarged << " " << c.item;
  }
  // JIS gives 240 + 120 * 96 = 11760. The enlarged 大漢和 grid stops after the decade of 49964: 499 *
  // 160 + 7 * 16 = 79952.
  EXPECT_EQ(CpJItemCount(kCodeJis, false), 11760);
  EXPECT_EQ(CpJItemCount(kCodeSjis, true), 11752);
  EXPECT_EQ(CpJItemCount(kCodeKuten, false), 19440);
  EXPECT_EQ(CpJItemCount(kCodeDaikanwa, true), 79952);
}

// CpJItemOfCode expects Shift-JIS for 区点, while CpJCodeOfItem answers in the numbering of the
// grid, hence 0x889F in and 0x1601 out. A code below the first item, such as 0x10, has no position
// and gives -1.
TEST(CpJapaneseItemsTest, CodeToItemTakesTheNextSelectable) {
  EXPECT_EQ(CpJCodeOfItem(kCodeSjis, CpJItemOfCode(kCodeSjis, 0x817F, false), false), 0x8180u);
  EXPECT_EQ(CpJCodeOfItem(kCodeKuten, CpJItemOfCode(kCodeKuten, 0x889F, true), true), 0x1601u);
  EXPECT_EQ(CpJCodeOfItem(kCodeDaikanwa, CpJItemOfCode(kCodeDaikanwa, 0x46A, false), false),
            0x46Bu);
  EXPECT_EQ(CpJCodeOfItem(kCodeDaikanwa, CpJItemOfCode(kCodeDaikanwa, 0x46C, false), false),
            0x470u);
  EXPECT_EQ(CpJItemOfCode(kCodeJis, 0x10, false), -1);
}

// Every selectable item of every system in both widths leads to its code and back.
TEST(CpJapaneseItemsTest, RoundTripOverEverySelectableItem) {
  for (int system : {kCodeJis, kCodeSjis, kCodeKuten, kCodeDaikanwa}) {
    for (bool enlarged : {false, true}) {
      int selectable = 0;
      for (int item = 0; item < CpJItemCount(system, enlarged); ++item) {
        if (!CpJIsSelectable(system, item, enlarged)) continue;
        ++selectable;
        // The code must be in the form CpJItemOfCode takes: the cell number for 大漢和, Shift-JIS for
        // the other three.
        const uint32_t code = system == kCodeDaikanwa ? CpJCodeOfItem(system, item, enlarged)
                                                      : CpJSjisOfItem(system, item, enlarged);
        ASSERT_NE(code, 0u) << system << " " << enlarged << " " << item;
        ASSERT_EQ(CpJItemOfCode(system, code, enlarged), item)
            << system << " " << enlarged << " " << item << " " << std::hex << code;
      }
      // Without this check the loop would also pass if nothing were selectable.
      EXPECT_GT(selectable, 0);
    }
  }
}

}  // namespace
}  // namespace ovra::cp

namespace ovra::cp {
namespace {

// The value holds the current code, the code of the other kind of grid and the character, in
// decimal. The flag says which code is the 大漢和 one, and so which range applies to each: 33440 is
// Shift-JIS 0x82A0, and 1122 is 0x462, number 462. A bad field falls back alone, as in the row
// where only the character 40 survives.
TEST(CpJCodeStateTest, Table) {
  struct Case {
    const char16_t* value;
    bool daikanwa;
    uint32_t current, other;
    char16_t ch;
  };
  const Case cases[] = {
      {u"33440,1,12354", false, 33440, 1, 0x3042},
      {u"33440", false, 33440, 1, 32},               // missing fields keep their values
      {u"31,0,65534", false, 32, 1, 32},              // out of range: the start values
      {u"64765,300000,40", false, 32, 1, 40},
      {u"x,2,3", false, 32, 2, 32},
      {u"1122,33440,20013", true, 1122, 33440, 20013},
      {u"0,31,10", true, 1, 32, 0x4E00},
      {u"400000,64764,65534", true, 1, 64764, 0x4E00},   // above 大漢和 49964
      {u"300000,64764,20013", true, 1, 64764, 20013},    // 0x493E0 is no decade
      {u"", false, 32, 1, 32},
  };
  for (const auto& c : cases) {
    CpJCodeState s;
    CpParseJCodeState(c.value, c.daikanwa, &s);
    EXPECT_EQ(s.currentCode, c.current) << std::u16string(c.value).size();
    EXPECT_EQ(s.otherCode, c.other);
    EXPECT_EQ(s.currentChar, c.ch);
  }
}

}  // namespace
}  // namespace ovra::cp
