#include "common/str_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace ovra::core {
namespace {

// Byte strings with Shift-JIS / half-width kana content, written as escapes so the compare
// direction of high bytes is visible.
const char kDeSho[] = "\xC3\xDE\xBC\xAE";           // ﾃﾞｼｮ
const char kDeShou[] = "\xC3\xDE\xBC\xAE\xB3";      // ﾃﾞｼｮｳ
const char kDesu[] = "\xC3\xDE\xBD";                // ﾃﾞｽ
const char kDeWild[] = "\xC3\xDE\xFD";              // ﾃﾞ + wildcard

std::u16string Widen(const char* bytes) {
  std::u16string out;
  for (const char* p = bytes; *p != 0; ++p) out += static_cast<char16_t>(static_cast<uint8_t>(*p));
  return out;
}

TEST(StrRoutinesTest, CompareOrdersByUnsignedUnits) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {"abc", "abd", -1},
      {"abd", "abc", 1},
      {"ab", "abc", -1},   // the terminator is the smaller unit
      {"abc", "ab", 1},
      {"\xB1", "a", 1},    // 0xB1 sorts above ASCII: compared unsigned
      {"a", "\xB1", -1},
      {kDeSho, kDeShou, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(StrCmpA(c.a, c.b), c.expected);
    // The UTF-16 form orders the same units the same way.
    EXPECT_EQ(StrCmpW(Widen(c.a).c_str(), Widen(c.b).c_str()), c.expected);
  }
  EXPECT_EQ(StrCmpW(u"\xFF71", u"\x3042"), 1);  // above 0x7FFF still unsigned
}

TEST(StrRoutinesTest, WildcardMatchAnswersPrefixWithSign) {
  struct Case {
    const char* pattern;
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {kDeSho, kDeShou, 0},       // pattern ends first: text continues
      {kDeSho, kDeSho, 1},        // both end together
      {kDeSho, kDesu, -1},        // plain mismatch
      {kDeSho, "\xC3\xDE", -1},   // text ends before the pattern
      {kDeWild, kDeShou, 0},      // wildcard accepts any continuation
      {kDeWild, kDesu, 0},
      {kDeWild, "\xC3\xDE", 0},   // ... and the end of the text
      {kDeWild, "\xC3\xDF", -1},  // the wildcard is not reached
      {"", "", 1},
      {"", "a", 0},
      {"a", "", -1},
      {"\xC3\xFD\xC4", "\xC3\xFD\xC4", 1},  // a wildcard met by itself is an equal unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(StrMatchWildA(c.pattern, c.text), c.expected);
    EXPECT_EQ(StrMatchWildW(Widen(c.pattern).c_str(), Widen(c.text).c_str()), c.expected);
  }
  // Only U+00FD is the UTF-16 wildcard, not a unit whose low byte is 0xFD.
  EXPECT_EQ(StrMatchWildW(u"\x30C7\x30FD", u"\x30C7\x30B9"), -1);
}

TEST(StrRoutinesTest, PrefixCompare) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case cases[] = {
      {u"あい", u"あいう", 1}, {u"あい", u"あい", 0}, {u"あい", u"あ", -1},
      {u"あい", u"あう", -1},  {u"", u"あ", 1},       {u"", u"", 0},
      {u"あ", u"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(StrPrefixCmpW(c.a, c.b), c.expected);
  }
}

TEST(StrRoutinesTest, CopyCatLengthAndSearch) {
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(StrCopyA(buf, ""), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], 'x');  // exactly one byte written

  EXPECT_EQ(StrCopyA(buf, "\xB1\xB2"), 2);
  StrCatA(buf, "ab");
  EXPECT_STREQ(buf, "\xB1\xB2" "ab");
  EXPECT_EQ(StrLenA(buf), 4);
  EXPECT_EQ(buf[5], 'x');

  EXPECT_EQ(StrChrA(buf, 0xB2), buf + 1);  // high byte found as unsigned
  EXPECT_EQ(StrChrA(buf, 'b'), buf + 3);
  EXPECT_EQ(StrChrA(buf, 'z'), nullptr);
  EXPECT_EQ(StrChrA(buf, 0), nullptr);  // never the terminator
  EXPECT_EQ(StrChrA("", 'a'), nullptr);

  char16_t w[8];
  std::fill(std::begin(w), std::end(w), u'x');
  EXPECT_EQ(StrCopyW(w, u""), 0);
  EXPECT_EQ(w[1], u'x');
  EXPECT_EQ(StrCopyW(w, u"かな"), 2);
  StrCatW(w, u"漢");
  EXPECT_EQ(std::u16string(w), u"かな漢");
  EXPECT_EQ(StrLenW(w), 3);
  EXPECT_EQ(w[4], u'x');
}

// A 12-unit buffer holding 0, 1, 2 ... so a smeared move shows as repeated values.
template <typename Unit>
std::array<Unit, 12> Ramp() {
  std::array<Unit, 12> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<Unit>(i + 1);
  return a;
}

TEST(StrRoutinesTest, MovesShiftOverlappingRangesByOneUnit) {
  {  // bytes one up: the first unit is not smeared over the range
    auto a = Ramp<uint8_t>();
    MemMoveA(6, &a[2], &a[3]);
    EXPECT_EQ(a, (std::array<uint8_t, 12>{1, 2, 3, 3, 4, 5, 6, 7, 8, 10, 11, 12}));
  }
  {  // bytes one down
    auto a = Ramp<uint8_t>();
    MemMoveA(6, &a[3], &a[2]);
    EXPECT_EQ(a, (std::array<uint8_t, 12>{1, 2, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12}));
  }
  {  // onto itself
    auto a = Ramp<uint8_t>();
    MemMoveA(6, &a[2], &a[2]);
    EXPECT_EQ(a, Ramp<uint8_t>());
  }
  {
    auto a = Ramp<char16_t>();
    MemMoveW(6, &a[2], &a[3]);
    EXPECT_EQ(a, (std::array<char16_t, 12>{1, 2, 3, 3, 4, 5, 6, 7, 8, 10, 11, 12}));
  }
  {
    auto a = Ramp<uint16_t>();
    MemMoveW(6, &a[3], &a[2]);
    EXPECT_EQ(a, (std::array<uint16_t, 12>{1, 2, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12}));
  }
}

TEST(StrRoutinesTest, CountsOutsideSixteenBitRangeDoNothing) {
  for (int count : {0, -1, -100, 0x8000, 0x12345}) {
    SCOPED_TRACE(count);
    auto bytes = Ramp<uint8_t>();
    MemMoveA(count, &bytes[0], &bytes[1]);
    MemFillBytes(bytes.data(), count, 0xEE);
    MemZero(bytes.data(), count);
    EXPECT_EQ(bytes, Ramp<uint8_t>());

    auto words = Ramp<char16_t>();
    MemMoveW(count, &words[0], &words[1]);
    FillWordsN(words.data(), count, u'x');
    FillWords(words.data(), count);
    CopyWordsFwd(count, &words[0], &words[1]);
    CopyWordsBack(count, &words[1], &words[0]);
    EXPECT_EQ(words, Ramp<char16_t>());
  }
}

TEST(StrRoutinesTest, FillsWriteExactlyCountUnits) {
  // Odd counts and counts that leave a partial 32-bit word.
  for (int count : {1, 3, 5, 7}) {
    SCOPED_TRACE(count);
    auto bytes = Ramp<uint8_t>();
    MemFillBytes(&bytes[1], count, 0xA5);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(bytes[i], (i >= 1 && i <= count) ? 0xA5 : i + 1) << i;
    }
    MemZero(&bytes[1], count);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], (i >= 1 && i <= count) ? 0 : i + 1) << i;

    auto words = Ramp<uint16_t>();
    FillWordsN(&words[1], count, 0xBEEF);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(words[i], (i >= 1 && i <= count) ? 0xBEEF : i + 1) << i;
    }
    FillWords(&words[1], count);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], (i >= 1 && i <= count) ? 0 : i + 1) << i;
  }
}

TEST(StrRoutinesTest, DirectedWordCopiesKeepTheirOrder) {
  {  // front to back: correct when the destination lies below the source
    auto a = Ramp<uint16_t>();
    CopyWordsFwd(6, &a[3], &a[2]);
    EXPECT_EQ(a, (std::array<uint16_t, 12>{1, 2, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12}));
  }
  {  // and it does not guard the other overlap: the first unit runs through the range
    auto a = Ramp<uint16_t>();
    CopyWordsFwd(4, &a[0], &a[1]);
    EXPECT_EQ(a, (std::array<uint16_t, 12>{1, 1, 1, 1, 1, 6, 7, 8, 9, 10, 11, 12}));
  }
  {  // back to front: correct when the destination lies above the source
    auto a = Ramp<char16_t>();
    CopyWordsBack(6, &a[2], &a[3]);
    EXPECT_EQ(a, (std::array<char16_t, 12>{1, 2, 3, 3, 4, 5, 6, 7, 8, 10, 11, 12}));
  }
}

}  // namespace
}  // namespace ovra::core
