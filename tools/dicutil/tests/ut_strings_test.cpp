/*
 * Checks the text helpers: UTF-16 copies and compares, half-width and full-width conversion,
 * number and date formatting, Shift-JIS byte comparisons, file checks and path joining. Most tests
 * walk a table of inputs and expected results, with rows placed at the edges of each rule. The
 * width correspondence flags are state shared between calls, so the tests that use them load or
 * set them before each check. The byte-oriented helpers have to step over two-byte characters,
 * whose second byte can look like a letter or a backslash.
 */
#include "tools/dicutil/ut_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"

namespace ovra::dicutil {
namespace {

TEST(UtStringsWTest, CopyLengthFindAndCompare) {
  char16_t buf[16];
  // The filler makes a stray write visible: the copy below may change units 0 to 3 only, three
  // characters and the terminator.
  UtFillW(buf, u'#', 16);
  EXPECT_EQ(UtStrCpyW(buf, u"あいう"), 3);
  EXPECT_EQ(std::u16string(buf), u"あいう");
  EXPECT_EQ(buf[4], u'#');  // nothing written past the terminator
  EXPECT_EQ(nUtStrLenW(u""), 0);
  EXPECT_EQ(nUtStrLenW(u"abcd"), 4);
  // Returns the number of units appended, 2, not the new total of 5.
  EXPECT_EQ(nUtStrCatW(buf, u"xy"), 2);
  EXPECT_EQ(std::u16string(buf), u"あいうxy");
  EXPECT_EQ(nUtFindCharW(u"abcb", u'b'), 1);
  EXPECT_EQ(nUtFindCharW(u"abc", u'a'), 0);
  EXPECT_EQ(nUtFindCharW(u"abc", u'z'), -1);
  EXPECT_EQ(UtStrCpyUntilW(buf, u"ab,cd", u','), 2);
  // The stop character is copied as well but not counted: this unit held う before the call.
  EXPECT_EQ(buf[2], u',');

  struct Case {
    const char16_t* a;
    const char16_t* b;
    int cmp;
  };
  // A text that is a prefix of the other sorts first. 0xFF00 would be negative as a signed 16-bit
  // value and sort before 'a'.
  const Case cases[] = {
      {u"abc", u"abc", 0},  {u"abc", u"abd", -1}, {u"abd", u"abc", 1},
      {u"ab", u"abc", -1},  {u"abc", u"ab", 1},   {u"\xFF00", u"a", 1},  // unsigned units
      {u"", u"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nUtStrCmpW(c.a, c.b), c.cmp) << std::string(c.a, c.a + nUtStrLenW(c.a)).size();
    // Same ordering with the sign turned round.
    EXPECT_EQ(nUtStrCmpW2(c.a, c.b), -c.cmp);
  }
}

TEST(UtStringsWTest, MovesAndFillsObeyTheirCounts) {
  char16_t buf[8] = {u'a', u'b', u'c', u'd', u'e', 0, 0, 0};
  // Overlapping, moved one unit to the right.
  EXPECT_EQ(UtStrNCpyW(buf + 1, buf, 4), 4);
  // A plain front-to-back copy would read units it had just overwritten and give "aaaaa".
  EXPECT_EQ(std::u16string(buf, 5), u"aabcd");
  EXPECT_EQ(UtStrNCpyW(buf, u"zz", 0), 0);
  EXPECT_EQ(UtStrNCpyW(buf, u"zz", -3), 0);
  EXPECT_EQ(buf[0], u'a');

  char16_t fill[4] = {u'x', u'x', u'x', 0};
  UtFillW(fill, u'-', 0);
  // 0x8000 is one more than the largest signed 16-bit value. Like 0 and -1 it must write nothing,
  // as the array has only four units.
  UtFillW(fill, u'-', 0x8000);
  UtFillW(fill, u'-', -1);
  EXPECT_EQ(std::u16string(fill), u"xxx");
  UtFillW(fill, u'-', 2);
  EXPECT_EQ(std::u16string(fill), u"--x");

  char16_t copy[4] = {u'q', u'q', u'q', 0};
  UtCopyW(copy, u"ab", 0);
  EXPECT_EQ(std::u16string(copy), u"qqq");
  UtCopyW(copy, u"ab", 2);
  // Exactly two units are copied and no terminator is added, so the old third unit survives.
  EXPECT_EQ(std::u16string(copy), u"abq");
}

TEST(UtWidthCorrTest, FlagsFromTheSettingsFile) {
  platform_test::TempDir dir;
  const std::u16string ini = dir.File("ovra13w.ini");
  struct Case {
    const char16_t* tilde;  // nullptr: key missing
    const char16_t* grave;
    const char16_t* star;
    int flags[3];
  };
  // The defaults are 1, 0, 0. A missing key or the exact default text keeps the default, and any
  // other text flips it: するよ turns the first flag off, while しないよ turns the second on.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, {1, 0, 0}},
      {u"する", u"しない", u"しない", {1, 0, 0}},
      {u"しない", u"する", u"する", {0, 1, 1}},
      {u"", u"", u"", {0, 1, 1}},  // anything but the default is the opposite
      {u"するよ", u"しないよ", u"しない", {0, 1, 0}},
  };
  const char16_t* keys[3] = {u"半角全角対応(~:～)", u"半角全角対応(`:‘)", u"半角全角対応(*:※)"};
  for (const Case& c : cases) {
    // Starting without a file is what makes a nullptr entry a missing key instead of a leftover
    // from the previous row.
    platform::DeleteFile(ini);
    const char16_t* values[3] = {c.tilde, c.grave, c.star};
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr) {
        ASSERT_EQ(platform::WriteProfileString(u"入力・変換", keys[i], values[i], ini),
                  platform::Err::kOk);
      }
    }
    UtLoadWidthCorrespondence(ini);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(UtGetWidthCorrespondence(i), c.flags[i]) << i;
  }
}

TEST(UtWidthCorrTest, FullToHalfFollowsTheFlags) {
  struct Case {
    int flags[3];
    uint16_t in;
    bool replaced;
    uint16_t out;
  };
  // Inputs are Shift-JIS codes and replacements are ASCII. Each symbol depends on its own flag
  // alone: 0x81A6 stays as it is with the other two flags on and the third off.
  const Case cases[] = {
      {{1, 0, 0}, 0x8160, true, 0x7E},   // ～ -> ~
      {{0, 0, 0}, 0x8160, false, 0x8160},
      {{0, 1, 0}, 0x8165, true, 0x60},   // ‘ -> `
      {{0, 0, 1}, 0x81A6, true, 0x2A},   // ※ -> *
      {{1, 1, 0}, 0x81A6, false, 0x81A6},
      {{1, 1, 1}, 0x8150, false, 0x8150},  // the plain full-width ￣ is not a correspondence
      {{1, 1, 1}, 0x82A0, false, 0x82A0},
  };
  for (const Case& c : cases) {
    // All three flags are set for every row because they persist from one row to the next.
    for (int i = 0; i < 3; ++i) UtSetWidthCorrespondence(i, c.flags[i]);
    uint16_t code = c.in;
    EXPECT_EQ(bUtFullToHalfCorr(&code), c.replaced) << std::hex << c.in;
    EXPECT_EQ(code, c.out) << std::hex << c.in;
  }
  UtLoadWidthCorrespondence(u"");  // back to the defaults
}

TEST(UtFormatTest, NumbersDigitsAndCase) {
  struct NumCase {
    uint32_t n;
    const char* text;
  };
  // Includes both sides of the first comma, 999 and 1,000, and the largest 32-bit value, whose
  // text needs 13 characters and a terminator.
  const NumCase nums[] = {{0, "0"},         {999, "999"},           {1000, "1,000"},
                          {12345, "12,345"}, {1234567, "1,234,567"}, {100000, "100,000"},
                          {4294967295u, "4,294,967,295"}};
  char buf[32];
  for (const NumCase& c : nums) EXPECT_STREQ(UtFormatNumber(c.n, buf), c.text);

  // The result counts bytes: four digits at two bytes each make 8. Codes run upward from 0x824F
  // for ０, so ９ is 0x8258.
  EXPECT_EQ(nUtDigitsToZenkaku("0129", buf), 8);
  EXPECT_STREQ(buf, "\x82\x4F\x82\x50\x82\x51\x82\x58");  // ０１２９
  EXPECT_EQ(nUtDigitsToZenkaku("", buf), 0);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "junk");
  // Fails at the third character, after two valid digits, and must leave an empty text, neither
  // the partial output nor the old contents.
  EXPECT_EQ(nUtDigitsToZenkaku("12a4", buf), -1);
  EXPECT_STREQ(buf, "");
  // '/' and ':' are the ASCII neighbours of '0' and '9', so they catch a range check that is off
  // by one.
  EXPECT_EQ(nUtDigitsToZenkaku("/", buf), -1);
  EXPECT_EQ(nUtDigitsToZenkaku(":", buf), -1);

  struct SwapCase {
    const char* in;
    bool changed;
    const char* out;
  };
  // "@[`{" are the characters just outside A-Z and a-z. In the last row 0x41 equals 'A' but is a
  // trail byte, and the z after it shows that scanning resumes at the right place.
  const SwapCase swaps[] = {
      {"abcXYZ", true, "ABCxyz"},
      {"123", false, "123"},
      {"@[`{", false, "@[`{"},
      {"\x83\x41z", true, "\x83\x41Z"},  // ア keeps its trail byte 0x41
  };
  for (const SwapCase& c : swaps) {
    char text[16];
    // The swap works in place, so the literal is first copied into a writable buffer.
    std::strcpy(text, c.in);
    EXPECT_EQ(bUtSwapCaseA(text), c.changed) << c.in;
    EXPECT_STREQ(text, c.out);
  }
}

TEST(UtFormatTest, DateAndTimeTexts) {
  platform::LocalTime t{};
  t.year = 2007;
  t.month = 8;
  t.day = 31;
  t.hour = 9;
  t.minute = 5;
  char buf[16];
  EXPECT_STREQ(UtFormatDateYYMMDD(t, buf), "07/08/31");
  EXPECT_STREQ(UtFormatTimeHHMM(t, buf), "09:05");
  t.year = 2026;
  t.month = 12;
  t.day = 1;
  t.hour = 23;
  t.minute = 59;
  EXPECT_STREQ(UtFormatDateYYMMDD(t, buf), "26/12/01");
  EXPECT_STREQ(UtFormatTimeHHMM(t, buf), "23:59");
  UtInitTime();
  // The current time varies, so only the lengths are checked: three two-digit fields with two
  // slashes make 8, and two with a colon make 5.
  EXPECT_EQ(std::strlen(UtGetDateYYMMDD(buf)), 8u);
  EXPECT_EQ(std::strlen(UtGetTimeHHMM(buf)), 5u);
}

TEST(UtCompareTest, ByteComparisons) {
  struct Case {
    const char* a;
    const char* b;
    int rev;
    int matchI;
  };
  // The first result is a reversed comparison, 1 when a sorts before b. The second is -1 for a
  // match ignoring ASCII case and 0 otherwise, and it needs the whole text to match, so "ab" does
  // not match "abc". 0x82 sorts after 'a' only when bytes are unsigned.
  const Case cases[] = {
      {"abc", "abc", 0, -1},
      {"abc", "ABC", -1, -1},  // 'a' > 'A'
      {"ABC", "abd", 1, 0},
      {"ab", "abc", 1, 0},
      {"", "", 0, 0},  // empty texts never match
      {"a", "", -1, 0},
      {"\x82\xa0", "a", -1, 0},  // unsigned bytes
      {"\x83\x41", "\x83\x61", 1, 0},  // trail bytes are not letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nUtStrCmpRevA(c.a, c.b), c.rev) << c.a << " " << c.b;
    EXPECT_EQ(nUtStrMatchI(c.a, c.b), c.matchI) << c.a << " " << c.b;
  }
}

TEST(UtCompareTest, ReadOnlyAndAccess) {
  platform_test::TempDir dir;
  // The checks take narrow paths while the file is created through its UTF-16 path, so both forms
  // must name the same file.
  const std::string file = platform_test::Narrow(dir.File("a.txt"));
  const std::string missing = platform_test::Narrow(dir.File("none.txt"));
  ASSERT_EQ(platform::WriteFileAtomic(dir.File("a.txt"), "x"), platform::Err::kOk);
  EXPECT_EQ(nUtCheckReadOnly(file.c_str()), 0);
  EXPECT_EQ(nUtCheckReadOnly(missing.c_str()), -1);
  EXPECT_EQ(nUtAccess(file.c_str(), 0), 0);
  // Mode 0 asks whether the file exists and 6 asks for reading and writing, as with the C
  // library's access.
  EXPECT_EQ(nUtAccess(file.c_str(), 6), 0);
  EXPECT_EQ(nUtAccess(missing.c_str(), 0), -1);
}

TEST(UtPathTest, FolderAndNameJoinWithOneSeparator) {
  struct Case {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* path;
  } cases[] = {
      {u"C:\\Suite", u"OVRA13MP.LEX", u"C:\\Suite\\OVRA13MP.LEX"},    // as the installer stores it
      {u"C:\\Suite\\", u"OVRA13MP.LEX", u"C:\\Suite\\OVRA13MP.LEX"},  // kept with its separator
      {u"C:\\Suite\\", u"\\OVRA13MP.LEX", u"C:\\Suite\\OVRA13MP.LEX"},
      {u"C:\\", u"a.ini", u"C:\\a.ini"},
      {u"C:", u"a.ini", u"C:\\a.ini"},
      {u"\\\\srv\\share", u"a.ini", u"\\\\srv\\share\\a.ini"},
      {u"Z:/tmp/x/", u"a.ini", u"Z:/tmp/x/a.ini"},
      {u"D:\\表", u"a.ini", u"D:\\表\\a.ini"},  // 表's second Shift-JIS byte is 0x5C
      {u"D:\\Me", u"", u"D:\\Me\\"},
      {u"D:\\Me\\", u"", u"D:\\Me\\"},
      {u"", u"OVRA13MP.LEX", u"OVRA13MP.LEX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UtJoinPath(c.folder, c.name), c.path)
        << platform::cp932::FromUtf16(c.folder) << " + " << platform::cp932::FromUtf16(c.name);
  }
}

}  // namespace
}  // namespace ovra::dicutil
