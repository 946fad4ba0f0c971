/*
 * Checks the character conversions against tables of literal inputs and results: reading bytes to
 * kana, full width to half width and back, class codes, whole-string width conversion,
 * per-character findings and the code page calls. Most tests walk a local case array and print the
 * failing character in hex. One test instead runs two conversions against each other, so that an
 * error in either table shows. Several output buffers are filled with a marker before the call,
 * which makes a missing terminator or a write past the end visible.
 */
#include "common/char_conv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace ovra::core {
namespace {

// The longest result, 0x and eight digits, takes 11 bytes with its NUL. Zero prints as plain 0,
// because the # flag adds no prefix to it.
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%#x", v);
  return buf;
}

// Spells a string as its code units, so that look-alike characters and separate marks can be told
// apart in a failure: ｶﾞ gives "0xff76 0xff9e ", with a space after each unit.
std::string Units(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += Hex(c) + " ";
  return out;
}

TEST(CharConvTest, ByteTests) {
  for (int b = 0; b < 256; ++b) {
    // The expected rule covers all 256 values: 0x80 counts as a lead byte and so does the whole
    // range from 0xE0 to 0xFF, while 0xA0 to 0xDF, where the single-byte kana lie, does not.
    const bool lead = (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
    EXPECT_EQ(IsSjisLeadByte(static_cast<uint8_t>(b)), lead) << Hex(b);
  }
  struct Case {
    uint8_t kana, next;
    int noVu;
    bool expected;
  };
  // 0xDE is the voiced mark and 0xDF the semi-voiced one. 0xCA takes either, 0xB6 only the first,
  // and 0xB3 pairs with 0xDE only while noVu is 0. The last row has a NUL after the kana, as at
  // the end of a string.
  const Case cases[] = {
      {0xB6, 0xDE, 0, true},   // ｶﾞ
      {0xBF, 0xDE, 0, true},   // ｿﾞ
      {0xC4, 0xDE, 0, true},   // ﾄﾞ
      {0xC5, 0xDE, 0, false},  // ﾅﾞ
      {0xCA, 0xDE, 0, true},   // ﾊﾞ
      {0xCE, 0xDF, 0, true},   // ﾎﾟ
      {0xCF, 0xDF, 0, false},  // ﾏﾟ
      {0xB6, 0xDF, 0, false},  // ｶﾟ
      {0xB3, 0xDE, 0, true},   // ｳﾞ
      {0xB3, 0xDE, 1, false},  // ｳﾞ without vu
      {0xB3, 0xDF, 0, false},
      {0xB1, 0xDE, 0, false},  // ｱﾞ
      {0xCA, 0x00, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsVoicedPair(c.kana, c.next, c.noVu), c.expected)
        << Hex(c.kana) << " " << Hex(c.next) << " " << c.noVu;
  }
}

TEST(CharConvTest, ReadingByteToSingleWidthChar) {
  struct Case {
    uint8_t b;
    char16_t half, key;  // HalfByteToChar, ConvKanaKeyChar
  };
  // The two functions differ only at 0xE0 to 0xE4, where the first gives a space and the second a
  // plain half-width letter, such as U+FF72 for 0xE0. From 0xA1 to 0xDF both add 0xFEC0: 0xB1
  // becomes U+FF71. Bytes with no character of their own become a space.
  const Case cases[] = {
      {0x20, 0x20, 0x20},     {0x21, 0x21, 0x21},     {0x41, 0x41, 0x41},
      {0x7E, 0x7E, 0x7E},     {0x7F, 0x20, 0x20},     {0x80, 0x20, 0x20},
      {0xA0, 0x20, 0x20},     {0xA1, 0xFF61, 0xFF61}, {0xB1, 0xFF71, 0xFF71},
      {0xDF, 0xFF9F, 0xFF9F}, {0xE0, 0x20, 0xFF72},   {0xE1, 0x20, 0xFF74},
      {0xE2, 0x20, 0xFF76},   {0xE3, 0x20, 0xFF79},   {0xE4, 0x20, 0xFF9C},
      {0xE5, 0x20, 0x20},     {0x00, 0x20, 0x20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HalfByteToChar(c.b), c.half) << Hex(c.b);
    EXPECT_EQ(ConvKanaKeyChar(c.b), c.key) << Hex(c.b);
  }
}

TEST(CharConvTest, ReadingBytesToKana) {
  struct Case {
    const char* bytes;
    // The marker is -2 because -1 is itself a tested input, a count that must produce nothing.
    int count;  // -2: the whole string
    const char16_t* hiragana;
    const char16_t* katakana;
  };
  // A mark joins the kana before it only when that kana has such a form and the mark lies within
  // the count; otherwise it comes out as a full-width mark of its own. So B3 DE gives two
  // characters in hiragana and one in katakana.
  const Case cases[] = {
      {"\xB3\xDE", -2, u"う゛", u"ヴ"},  // ｳﾞ joins only for katakana
      {"\xCA\xDF", -2, u"ぱ", u"パ"},
      {"\xCA\xDE", -2, u"ば", u"バ"},
      {"\xB6\xDE\xDE", -2, u"が゛", u"ガ゛"},  // a second mark stands alone
      {"\xB1\xDE", -2, u"あ゛", u"ア゛"},      // ｱ takes no mark
      {"\xE0\xE1\xE2\xE3\xE4", -2, u"ゐゑヵヶゎ", u"ヰヱヵヶヮ"},
      {"\xA6\xDD\xB0\xAF", -2, u"をんーっ", u"ヲンーッ"},
      {"\xA1\xA2\xA3\xA4\xA5", -2, u"。「」、・", u"。「」、・"},
      {"A1 \x80", -2, u"Ａ１\x3000\x3000", u"Ａ１\x3000\x3000"},
      {"\xB6\xDE", 1, u"か", u"カ"},          // the mark lies beyond the count
      {"\xB1\0\xB2", 3, u"あ", u"ア"},        // stops at a NUL byte
      {"\xB1", 0, u"", u""},
      {"\xB1", -1, u"", u""},
  };
  for (const Case& c : cases) {
    // The row with a NUL inside has to state its count of 3, since strlen would stop at 1 and
    // never offer the bytes behind the NUL.
    const int n = c.count == -2 ? static_cast<int>(std::strlen(c.bytes)) : c.count;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes);
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    // The filler leaves no NUL in the buffer, so reading it back as a string works only if the
    // function wrote the terminator, also for counts of 0 and -1.
    std::vector<char16_t> out(16, u'x');
    int written = KanaKeyBytesToKana(bytes, n, out.data(), 1, 0);
    EXPECT_EQ(std::u16string(out.data()), c.hiragana);
    // The returned length leaves out the terminator.
    EXPECT_EQ(written, static_cast<int>(std::char_traits<char16_t>::length(c.hiragana)));
    // Kinds 0 and 2 must both give katakana; kind 1 above gave hiragana.
    for (int kind : {0, 2}) {
      std::fill(out.begin(), out.end(), u'x');
      written = KanaKeyBytesToKana(bytes, n, out.data(), kind, 0);
      EXPECT_EQ(std::u16string(out.data()), c.katakana) << "kind " << kind;
      EXPECT_EQ(written, static_cast<int>(std::char_traits<char16_t>::length(c.katakana)));
    }
  }
  char16_t out[4];
  // This array has no NUL, so only the count of 1 ends the read.
  const uint8_t tilde[] = {'~'};
  KanaKeyBytesToKana(tilde, 1, out, 2, kPairTilde);
  EXPECT_EQ(out[0], u'～');
  KanaKeyBytesToKana(tilde, 1, out, 2, 0);
  EXPECT_EQ(out[0], u'￣');
}

TEST(CharConvTest, ToFullWidthChar) {
  struct Case {
    char16_t c;
    unsigned kind;
    uint16_t pair;
    char16_t expected;
  };
  // The kind bits combine: voiced and hiragana together turn ﾄ into ど. The hiragana bit leaves ｰ
  // as ー, and characters with no full-width counterpart, such as 0x1F or 漢, come back unchanged. A
  // pair bit redirects just its own symbol, as kPairGrave does in sending ` to ‘ instead of ｀.
  const Case cases[] = {
      {u'ｶ', 0, 0, u'カ'},
      {u'ｶ', kKindHiragana, 0, u'か'},
      {u'ｶ', kKindVoiced, 0, u'ガ'},
      {u'ﾄ', kKindVoiced | kKindHiragana, 0, u'ど'},
      {u'ﾎ', kKindSemiVoiced, 0, u'ポ'},
      {u'ﾊ', kKindSemiVoiced | kKindHiragana, 0, u'ぱ'},
      {u'ｳ', kKindVoiced, 0, u'ヴ'},
      {u'ｳ', kKindVoiced | kKindHiragana, 0, u'ゔ'},
      // Marks on kana that have no such form are ignored, not added to the code point.
      {u'ｱ', kKindVoiced, 0, u'ア'},
      {u'ｶ', kKindSemiVoiced, 0, u'カ'},
      {u'ﾏ', kKindSemiVoiced | kKindHiragana, 0, u'ま'},
      {u'ｦ', 0, 0, u'ヲ'},
      {u'ﾝ', kKindHiragana, 0, u'ん'},
      {u'ｧ', 0, 0, u'ァ'},
      {u'ｯ', kKindHiragana, 0, u'っ'},
      {u'ｰ', kKindHiragana, 0, u'ー'},
      {u'｡', 0, 0, u'。'},
      {u'･', 0, 0, u'・'},
      {u'ﾞ', 0, 0, u'゛'},
      {u'ﾟ', kKindVoiced, 0, u'゜'},
      {u' ', 0, 0, 0x3000},
      {u'"', 0, 0, u'”'},
      {u'\'', 0, 0, u'’'},
      {u'\\', 0, 0, u'￥'},
      {u'~', 0, 0, u'￣'},
      {u'~', 0, kPairTilde, u'～'},
      {u'`', 0, 0, u'｀'},
      {u'`', 0, kPairGrave, u'‘'},
      {u'*', 0, 0, u'＊'},
      {u'*', 0, kPairAsterisk, u'※'},
      {u'A', 0, 0, u'Ａ'},
      {u'z', 0, 0, u'ｚ'},
      {u'0', 0, 0, u'０'},
      {u'!', 0, 0, u'！'},
      {0x7F, 0, 0, 0x7F},
      {0x1F, 0, 0, 0x1F},
      {u'漢', 0, 0, u'漢'},
      {u'ア', 0, 0, u'ア'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToFullWidthChar(c.c, c.kind, c.pair), c.expected) << Hex(c.c) << " kind " << c.kind;
  }
}

TEST(CharConvTest, ToHalfWidthChar) {
  struct Case {
    char16_t c;
    int hira;
    uint16_t pair;
    // Wider than a character, because flags sit above the 16-bit code.
    uint32_t expected;
  };
  // A lost mark is reported as a flag beside the bare letter: ガ gives ｶ with kHalfNeedsVoiced. The
  // input coming back without a flag means that it has no half-width form under these arguments,
  // while kHalfAlready marks input that was half width to begin with. A pair bit moves the symbol
  // to its other partner: with kPairGrave, ‘ becomes ` and ｀ stays.
  const Case cases[] = {
      {u'ガ', 0, 0, kHalfNeedsVoiced | u'ｶ'},
      {u'パ', 0, 0, kHalfNeedsSemiVoiced | u'ﾊ'},
      {u'ヴ', 0, 0, kHalfNeedsVoiced | u'ｳ'},
      {u'ア', 0, 0, u'ｱ'},
      {u'ッ', 0, 0, u'ｯ'},
      {u'が', 1, 0, kHalfFromHiragana | kHalfNeedsVoiced | u'ｶ'},
      {u'ゔ', 1, 0, kHalfFromHiragana | kHalfNeedsVoiced | u'ｳ'},
      {u'ぁ', 1, 0, kHalfFromHiragana | u'ｧ'},
      {u'が', 0, 0, u'が'},  // hiragana only on request
      {u'ヮ', 0, 0, u'ヮ'},
      {u'ヰ', 0, 0, u'ヰ'},
      {u'ヱ', 0, 0, u'ヱ'},
      {u'ゎ', 1, 0, u'ゎ'},
      {u'ゐ', 1, 0, u'ゐ'},
      {u'ゑ', 1, 0, u'ゑ'},
      {u'ヵ', 0, 0, u'ヵ'},
      {u'ヷ', 0, 0, u'ヷ'},
      {u'A', 0, 0, kHalfAlready | u'A'},
      {0x7F, 0, 0, kHalfAlready | 0x7F},
      {u'ｱ', 0, 0, kHalfAlready | u'ｱ'},
      {0xFF60, 0, 0, kHalfAlready | 0xFF60},
      {u'Ａ', 0, 0, u'A'},
      {u'！', 0, 0, u'!'},
      {u'＂', 0, 0, u'＂'},
      {u'＇', 0, 0, u'＇'},
      {u'＼', 0, 0, u'＼'},
      {u'｀', 0, 0, u'`'},
      {u'｀', 0, kPairGrave, u'｀'},
      {u'＊', 0, 0, u'*'},
      {u'＊', 0, kPairAsterisk, u'＊'},
      {u'～', 0, 0, u'～'},
      {u'～', 0, kPairTilde, u'~'},
      {0x3000, 0, 0, u' '},
      {u'、', 0, 0, u'､'},
      {u'。', 0, 0, u'｡'},
      {u'「', 0, 0, u'｢'},
      {u'」', 0, 0, u'｣'},
      {u'゛', 0, 0, u'ﾞ'},
      {u'゜', 0, 0, u'ﾟ'},
      {u'・', 0, 0, u'･'},
      {u'ー', 0, 0, u'ｰ'},
      {u'’', 0, 0, u'\''},
      {u'”', 0, 0, u'"'},
      {u'￣', 0, 0, u'~'},
      {u'￣', 0, kPairTilde, u'￣'},
      {u'￥', 0, 0, u'\\'},
      {u'‘', 0, 0, u'‘'},
      {u'‘', 0, kPairGrave, u'`'},
      {u'※', 0, 0, u'※'},
      {u'※', 0, kPairAsterisk, u'*'},
      {u'漢', 1, 0, u'漢'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(ToHalfWidthChar(c.c, c.hira, c.pair)), Hex(c.expected)) << Hex(c.c);
  }
}

// The half-width letters of the kana table against the independent half-to-full table: every
// kana with a half-width form comes back as itself.
TEST(CharConvTest, KanaRoundTripsThroughHalfWidth) {
  for (char16_t kata = 0x30A1; kata <= 0x30F4; ++kata) {
    for (int hira : {0, 1}) {
      // Hiragana lie 0x60 below their katakana: ガ at 0x30AC gives が at 0x304C.
      const char16_t c = hira ? static_cast<char16_t>(kata - 0x60) : kata;
      const uint32_t h = ToHalfWidthChar(c, hira, 0);
      if (h == c) continue;  // ヮ ヰ ヱ / ゎ ゐ ゑ, pinned in the table above
      unsigned kind = hira ? kKindHiragana : 0;
      // The flags of the first conversion become the kind bits of the second. Without them が would
      // come back as か.
      if (h & kHalfNeedsVoiced) kind |= kKindVoiced;
      if (h & kHalfNeedsSemiVoiced) kind |= kKindSemiVoiced;
      // The cast drops the flags and leaves the bare half-width letter.
      EXPECT_EQ(ToFullWidthChar(static_cast<char16_t>(h), kind, 0), c) << Hex(c);
    }
  }
  // The class codes of both kana table builds agree with the same table.
  for (char16_t kata = 0x30A1; kata <= 0x30FA; ++kata) {
    const uint32_t v = GetCharClass(kata, 0, kDictionary);
    // The low 16 bits of a class code carry the mark in the high byte and the kana in the low one:
    // ガ has 0x81DEB6, so 0xDEB6 goes in, and ガ must come out.
    const char16_t full = HalfKanaToFull(static_cast<uint16_t>(v), 0, 0);
    // Only these read as a different letter: ヮ ヰ ヱ ヵ ヶ become their substitutes and
    // ヷ ヸ ヹ ヺ carry a mark on a letter that takes none.
    const std::u16string substitutes = u"ヮヰヱヵヶヷヸヹヺ";
    if (substitutes.find(kata) == std::u16string::npos) {
      EXPECT_EQ(full, kata) << Hex(kata);
    }
    const uint32_t conv = GetCharClass(kata, 0, kConversion);
    // The two builds may disagree on these five letters only. ヷ to ヺ are compared here, although
    // the check above skips them.
    if (std::u16string(u"ヮヰヱヵヶ").find(kata) == std::u16string::npos) {
      EXPECT_EQ(conv, v) << Hex(kata);
    }
  }
}

TEST(CharConvTest, CharClassRanges) {
  struct Case {
    char16_t c;
    uint16_t pair;
    uint32_t expected;
  };
  // Each value is a class byte above a 16-bit code. Full-width forms keep the code of their
  // half-width partner and add 0x80 to the class: A is 0x420041 and Ａ is 0xC20041. For voiced kana
  // the code also holds the mark, as in 0x90DEB6 for が. Characters without a class give a bare
  // 0x20. A pair bit gives a class to one symbol of a pair and takes it from the other.
  const Case cases[] = {
      {0x0000, 0, 0x080000},  {0x002F, 0, 0x08002F},  {u' ', 0, 0x080020},
      {u'0', 0, 0x040030},    {u'9', 0, 0x040039},    {u':', 0, 0x08003A},
      {u'@', 0, 0x080040},    {u'A', 0, 0x420041},    {u'Z', 0, 0x42005A},
      {u'[', 0, 0x08005B},    {u'`', 0, 0x080060},    {u'a', 0, 0x020061},
      {u'z', 0, 0x02007A},    {u'{', 0, 0x08007B},    {u'~', 0, 0x08007E},
      {0x007F, 0, 0x20},      {0x00E9, 0, 0x20},      {0x1FFF, 0, 0x20},
      {0x3040, 0, 0x20},      {u'ぁ', 0, 0x9000A7},   {u'あ', 0, 0x9000B1},
      {u'が', 0, 0x90DEB6},   {u'ぱ', 0, 0x90DFCA},   {u'ゔ', 0, 0x90DEB3},
      {0x3095, 0, 0x20},      {0x30A0, 0, 0x20},      {u'ァ', 0, 0x8100A7},
      {u'ガ', 0, 0x81DEB6},   {u'ポ', 0, 0x81DFCE},   {u'ッ', 0, 0x8100AF},
      {u'ン', 0, 0x8100DD},   {u'ヴ', 0, 0x81DEB3},   {u'ヷ', 0, 0x81DEDC},
      {u'ヺ', 0, 0x81DEA6},   {0x3000, 0, 0x880020},  {u'、', 0, 0xA800A4},
      {u'。', 0, 0xA800A1},   {u'「', 0, 0xA800A2},   {u'」', 0, 0xA800A3},
      {u'・', 0, 0xA800A5},   {u'゛', 0, 0x9100DE},   {u'゜', 0, 0x9100DF},
      {u'ー', 0, 0x9100B0},   {0x30FD, 0, 0x20},      {u'’', 0, 0x880027},
      {u'”', 0, 0x880022},    {u'‘', 0, 0x20},        {u'‘', kPairGrave, 0x880060},
      {u'※', 0, 0x20},        {u'※', kPairAsterisk, 0x88002A},
      {u'＂', 7, 0x20},       {u'＇', 7, 0x20},       {u'＼', 7, 0x20},
      {u'＊', 0, 0x88002A},   {u'＊', kPairAsterisk, 0x20},
      {u'｀', 0, 0x880060},   {u'｀', kPairGrave, 0x20},
      {u'～', 0, 0x20},       {u'～', kPairTilde, 0x88007E},
      {u'￣', 0, 0x88007E},   {u'￣', kPairTilde, 0x20},
      {u'￥', 0, 0x88005C},   {u'！', 0, 0x880021},   {u'／', 0, 0x88002F},
      {u'０', 0, 0x840030},   {u'９', 0, 0x840039},   {u'：', 0, 0x88003A},
      {u'＠', 0, 0x880040},   {u'Ａ', 0, 0xC20041},   {u'Ｚ', 0, 0xC2005A},
      {u'［', 0, 0x88005B},   {u'ａ', 0, 0x820061},   {u'ｚ', 0, 0x82007A},
      {u'｛', 0, 0x88007B},   {u'｝', 0, 0x88007D},   {0xFF00, 0, 0x20},
      {0xFF5F, 0, 0x20},      {0xFF60, 0, 0x20},      {u'｡', 0, 0x2800A1},
      {u'･', 0, 0x2800A5},    {u'ｦ', 0, 0x0100A6},    {u'ｰ', 0, 0x0100B0},
      {u'ﾟ', 0, 0x0100DF},    {0xFFA0, 0, 0x20},      {u'漢', 0, 0x20},
      {0xE000, 0, 0x20},      {0xFFFF, 0, 0x20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(GetCharClass(c.c, c.pair)), Hex(c.expected)) << Hex(c.c) << " pair " << c.pair;
  }

  // The five rows where the two builds differ, in katakana and hiragana.
  struct Row {
    char16_t kata, hira;
    uint16_t conversion, dictionary;
  };
  // The dictionary codes are those of plain kana, and they match what ConvKanaKeyChar makes of the
  // conversion codes: 0xE0 becomes U+FF72 there, the letter whose byte is 0xB2. ヵ and ヶ have 0 for
  // hiragana, which skips that half of the check.
  const Row rows[] = {
      {u'ヮ', u'ゎ', 0xE4, 0xDC}, {u'ヰ', u'ゐ', 0xE0, 0xB2}, {u'ヱ', u'ゑ', 0xE1, 0xB4},
      {u'ヵ', 0, 0xE2, 0xB6},     {u'ヶ', 0, 0xE3, 0xB9},
  };
  for (const Row& r : rows) {
    // Leaving out the third argument must select the conversion build.
    EXPECT_EQ(Hex(GetCharClass(r.kata, 0)), Hex(0x810000u | r.conversion));
    EXPECT_EQ(Hex(GetCharClass(r.kata, 0, kDictionary)), Hex(0x810000u | r.dictionary));
    if (r.hira != 0) {
      EXPECT_EQ(Hex(GetCharClass(r.hira, 0, kConversion)), Hex(0x900000u | r.conversion));
      EXPECT_EQ(Hex(GetCharClass(r.hira, 0, kDictionary)), Hex(0x900000u | r.dictionary));
    }
  }
}

TEST(CharConvTest, ConvertWidthCharFlags) {
  struct Case {
    char16_t c, next;
    uint32_t sel;
    uint32_t expected;
  };
  // sel turns on conversion by group and direction, so kWidthDigitToFull leaves a letter alone.
  // The result tells the direction taken; no flag means that the character was kept.
  // kWidthMarkUsed says that next went into the result: ｶ with ﾞ sets it, ｱ with ﾞ does not.
  const Case cases[] = {
      {u'ガ', 0, kWidthKanaToHalf, kWidthToHalf | kWidthNeedsVoiced | u'ｶ'},
      {u'ペ', 0, kWidthKanaToHalf, kWidthToHalf | kWidthNeedsSemiVoiced | u'ﾍ'},
      {u'ヮ', 0, kWidthKanaToHalf, kWidthToHalf | u'ﾜ'},  // through the extra code 0xE4
      {u'ー', 0, kWidthKanaToHalf, kWidthToHalf | u'ｰ'},
      {u'ガ', 0, kWidthKanaToFull, u'ガ'},
      {u'が', 0, 0x30303, u'が'},  // hiragana is in no group
      {u'ｶ', u'ﾞ', kWidthKanaToFull, kWidthToFull | kWidthMarkUsed | u'ガ'},
      {u'ﾎ', u'ﾟ', kWidthKanaToFull, kWidthToFull | kWidthMarkUsed | u'ポ'},
      {u'ｳ', u'ﾞ', kWidthKanaToFull, kWidthToFull | kWidthMarkUsed | u'ヴ'},
      {u'ｱ', u'ﾞ', kWidthKanaToFull, kWidthToFull | u'ア'},  // mark left for the next step
      {u'ﾞ', 0, kWidthKanaToFull, kWidthToFull | u'゛'},
      {u'ｶ', u'ﾞ', kWidthKanaToHalf, u'ｶ'},
      {u'Ａ', 0, kWidthLatinToHalf, kWidthToHalf | u'A'},
      {u'a', 0, kWidthLatinToFull, kWidthToFull | u'ａ'},
      {u'a', 0, kWidthDigitToFull, u'a'},
      {u'１', 0, kWidthDigitToHalf, kWidthToHalf | u'1'},
      {u'1', 0, kWidthDigitToFull, kWidthToFull | u'１'},
      {u'１', 0, kWidthLatinToHalf, u'１'},
      {u'！', 0, 0x30303, u'！'},  // symbols follow the lists only
      {u'漢', 0, 0x30303, u'漢'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(ConvertWidthChar(c.c, c.next, 0, c.sel, nullptr, nullptr)), Hex(c.expected))
        << Hex(c.c);
  }
  // Symbol lists: only the first 40 codes count.
  const std::string late = std::string(40, '#') + "!";
  // The ! stands at position 41 of the list, so it is not found, while # is among the first 40.
  EXPECT_EQ(ConvertWidthChar(u'！', 0, 0, 0, late.c_str(), ""), u'！');
  EXPECT_EQ(ConvertWidthChar(u'＃', 0, 0, 0, late.c_str(), ""), kWidthToHalf | u'#');
  // The fifth argument lists symbols to bring to half width, the sixth those to bring to full
  // width. With sel at 0 only these lists can cause a change.
  EXPECT_EQ(ConvertWidthChar(u'#', 0, 0, 0, "", "#"), kWidthToFull | u'＃');
  EXPECT_EQ(ConvertWidthChar(u'#', 0, 0, 0, "#", ""), u'#');  // the half list is for full input
  EXPECT_EQ(ConvertWidthChar(0x3000, 0, 0, 0, " ", ""), kWidthToHalf | u' ');
  // List entries are single Shift-JIS bytes, and 0xA5 is the half-width ･.
  EXPECT_EQ(ConvertWidthChar(u'･', 0, 0, 0, "", "\xA5"), kWidthToFull | u'・');
  // The list names the same half-width ~ in both calls; the pair bit alone decides which
  // full-width form comes out.
  EXPECT_EQ(ConvertWidthChar(u'~', 0, kPairTilde, 0, "", "~"), kWidthToFull | u'～');
  EXPECT_EQ(ConvertWidthChar(u'~', 0, 0, 0, "", "~"), kWidthToFull | u'￣');
  EXPECT_EQ(ConvertWidthChar(u'～', 0, 0, 0, "~", ""), u'～');  // unpaired: not a symbol
}

struct WidthCase {
  const char16_t* src;
  uint32_t sel;
  int maximum;
  const char16_t* expected;
  // 1 when something was converted, 0 when the text came out as it was, and -1 when the output
  // ended before the input did.
  int result;
};

// GoogleTest finds this overload through the parameter's namespace and prints a failing case with
// it; otherwise it would dump the raw bytes of the struct.
void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << Units(c.src) << "sel " << Hex(c.sel) << " max " << c.maximum;
}

class ConvertWidthStringTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ConvertWidthStringTest, Converts) {
  const WidthCase& c = GetParam();
  const std::u16string src = c.src;
  // Eight units more than the function's own limit, so that an overrun lands on the filler and is
  // seen.
  std::vector<char16_t> dst(kMaxWidthOutput + 8, u'#');
  // A value the function cannot return, so a count it forgot to set does not pass.
  int outCount = -7;
  const int result = ConvertWidthString(src.data(), static_cast<int>(src.size()), dst.data(),
                                        &outCount, c.maximum, 0, c.sel, "!?", "()");
  EXPECT_EQ(result, c.result);
  // This must stop the test: the count becomes a string length next, where a negative value would
  // turn into a huge one.
  ASSERT_GE(outCount, 0);
  EXPECT_EQ(Units(std::u16string(dst.data(), outCount)), Units(c.expected));
  // Nothing is written past the count: no terminator and no overshooting mark.
  for (size_t i = outCount; i < dst.size(); ++i) EXPECT_EQ(dst[i], u'#') << i;
}

// ー follows the character before it: it turns into ｰ after カ or ｶ but stays after 漢, after another
// kept ー and at the start. In the ｶﾞｷﾟﾊﾟｳﾞ row ｷ has no semi-voiced form, so its mark comes out as
// ゜ and eight units become five. A maximum of 0 or less gives -1 with nothing written.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertWidthStringTest,
    ::testing::Values(
        WidthCase{u"ガ", kWidthKanaToHalf, 10, u"ｶﾞ", 1},
        WidthCase{u"パンダ", kWidthKanaToHalf, 10, u"ﾊﾟﾝﾀﾞ", 1},
        WidthCase{u"漢ー", kWidthKanaToHalf, 10, u"漢ー", 0},     // ー after a kanji kept
        WidthCase{u"ー", kWidthKanaToHalf, 10, u"ー", 0},         // ... and at the start
        WidthCase{u"カー", kWidthKanaToHalf, 10, u"ｶｰ", 1},       // ー after ｶ follows it
        WidthCase{u"ガー", kWidthKanaToHalf, 10, u"ｶﾞｰ", 1},
        WidthCase{u"ｶー", kWidthKanaToHalf, 10, u"ｶｰ", 1},
        WidthCase{u"漢ーー", kWidthKanaToHalf, 10, u"漢ーー", 0},
        WidthCase{u"ひらがなー", 0x30303, 10, u"ひらがなー", 0},  // hiragana never changes
        WidthCase{u"ひらがな", 0x0, 10, u"ひらがな", 0},
        WidthCase{u"ｶﾞｷﾟﾊﾟｳﾞ", kWidthKanaToFull, 10, u"ガキ゜パヴ", 1},
        WidthCase{u"Ab１2", kWidthLatinToFull | kWidthDigitToHalf, 10, u"Ａｂ12", 1},
        WidthCase{u"！？＃(a)", 0, 10, u"!?＃（a）", 1},
        // The kana and its mark go out together or not at all, within the caller's maximum.
        WidthCase{u"アガ", kWidthKanaToHalf, 2, u"ｱ", -1},
        WidthCase{u"アガ", kWidthKanaToHalf, 3, u"ｱｶﾞ", 1},
        WidthCase{u"ガ", kWidthKanaToHalf, 1, u"", -1},
        WidthCase{u"アイウ", kWidthKanaToHalf, 2, u"ｱｲ", -1},
        WidthCase{u"アイ", 0, 0, u"", -1},
        WidthCase{u"アイ", 0, -5, u"", -1},
        WidthCase{u"", kWidthKanaToHalf, 10, u"", 0}));

TEST(CharConvTest, ConvertWidthStringStopsAtItsOwnLimit) {
  // 99 kana and a voiced one: the pair would be units 100 and 101 of a 100-unit buffer.
  std::u16string src(99, u'ア');
  // ガ needs two units in half width, and after the 99 before it only one is left of the 100.
  src += u'ガ';
  std::vector<char16_t> dst(210, u'#');
  int outCount = 0;
  // The caller allows 200 units and the buffer holds more, so only the function's own limit can
  // stop it.
  int result = ConvertWidthString(src.data(), static_cast<int>(src.size()), dst.data(),
                                  &outCount, 200, 0, kWidthKanaToHalf, nullptr, nullptr);
  EXPECT_EQ(result, -1);
  // The pair is held back whole: the count stays at 99 although one more unit would have fitted.
  EXPECT_EQ(outCount, 99);
  EXPECT_EQ(dst[98], u'ｱ');
  EXPECT_EQ(dst[99], u'#');

  // 101 plain characters with room for 200: the 100-unit working limit still holds.
  const std::u16string many(101, u'a');
  result = ConvertWidthString(many.data(), 101, dst.data(), &outCount, 200, 0,
                              kWidthLatinToFull, nullptr, nullptr);
  EXPECT_EQ(result, -1);
  // Single units do fill the limit completely, so dst[99] is the last one written.
  EXPECT_EQ(outCount, kMaxWidthOutput);
  EXPECT_EQ(dst[99], u'ａ');

  // Counts outside the 16-bit range do nothing.
  for (int count : {-1, 0x8000}) {
    // A count that is not 0 beforehand shows that the function resets it even when it refuses the
    // input. The result is then 0, not the -1 of an output that was too small.
    outCount = 5;
    EXPECT_EQ(ConvertWidthString(many.data(), count, dst.data(), &outCount, 10, 0, 0x30303,
                                 nullptr, nullptr),
              0);
    EXPECT_EQ(outCount, 0);
  }
}

TEST(CharConvTest, ClassifyCharsClassBytes) {
  const std::u16string text = u"aA1!あア漢ｶー";
  // The extra word at the end must keep its filler, which shows that one word is written for each
  // character and no more.
  std::vector<uint16_t> words(text.size() + 1, 0xEEEE);
  const uint16_t all = ClassifyChars(0, text.data(), static_cast<int>(text.size()),
                                     words.data(), 0);
  // In mode 0 each word is the class byte of GetCharClass without the code: ー has 0x9100B0 there
  // and 0x91 here. 漢 has no class and gets 0.
  const std::vector<uint16_t> expected = {0x02, 0x42, 0x04, 0x08, 0x90, 0x81, 0x00, 0x01, 0x91,
                                          0xEEEE};
  EXPECT_EQ(words, expected);
  // The return value joins the words with OR, here 0xDF, so a caller can tell which bits occur at
  // all without walking the array.
  EXPECT_EQ(all, 0x02 | 0x42 | 0x04 | 0x08 | 0x90 | 0x81 | 0x01 | 0x91);
}

TEST(CharConvTest, ClassifyCharsCodePageFindings) {
  // ① NEC row 13 and 纊 IBM extension are machine dependent, 亜 (0x889F) just past the range
  // is not; é and a surrogate pair have no Shift-JIS form; U+E000 is user defined, and its
  // code 0xF040 lies in the machine-dependent range too. U+0080 becomes the single byte 0x80,
  // which looks like a lead byte, and must not shift the words of the characters after it.
  const std::u16string text = u"①纊亜aé\xD83D\xDE00\xE000\x0080①";
  // One entry per UTF-16 unit, so both halves of the surrogate pair carry 0x8000. For U+E000 two
  // findings add up: 0x2000 for user defined and 0x4000 for machine dependent give 0x6000.
  const std::vector<uint16_t> findings = {0x4000, 0x4000, 0,      0,      0x8000,
                                          0x8000, 0x8000, 0x6000, 0,      0x4000};
  const std::vector<uint16_t> classes = {0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0};
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    std::vector<uint16_t> words(text.size(), 0xEEEE);
    const uint16_t all = ClassifyChars(mode, text.data(), static_cast<int>(text.size()),
                                       words.data(), 0);
    uint16_t expectedAll = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Mode 1 reports the findings alone and mode 2 adds the class bytes. Only a has one in this
      // text, so the joined result is 0xE000 in mode 1 and 0xE002 in mode 2.
      const uint16_t want = static_cast<uint16_t>(findings[i] | (mode == 1 ? 0 : classes[i]));
      EXPECT_EQ(Hex(words[i]), Hex(want)) << "index " << i;
      expectedAll |= want;
    }
    EXPECT_EQ(all, expectedAll);
  }
}

TEST(CharConvTest, ClassifyCharsLooksAtHundredCharacters) {
  const std::u16string text(150, u'A');
  // The limit of 100 has to hold both with and without the code page findings.
  for (int mode : {0, 2}) {
    std::vector<uint16_t> words(150, 0xEEEE);
    ClassifyChars(mode, text.data(), 150, words.data(), 0);
    // Index 99 is the last character looked at; the word after it keeps its filler although the
    // count said 150.
    EXPECT_EQ(words[99], 0x42);
    EXPECT_EQ(words[100], 0xEEEE);
  }
  std::vector<uint16_t> words(4, 0xEEEE);
  // Counts of 0 and 0x8000 return 0 and leave the array as it was.
  EXPECT_EQ(ClassifyChars(0, text.data(), 0, words.data(), 0), 0);
  EXPECT_EQ(ClassifyChars(0, text.data(), 0x8000, words.data(), 0), 0);
  EXPECT_EQ(words[0], 0xEEEE);
}

TEST(CharConvTest, ClassifyCharsExMarksUnpairedSymbols) {
  // With tilde pairing, ‘ ※ ￣ have no class of their own; the Ex form still counts them as
  // full-width symbols unless only the code-page findings are asked for.
  const std::u16string text = u"‘※￣～｀a";
  struct Case {
    int mode;
    std::vector<uint16_t> expected;
  };
  // In modes 0 and 2 the five symbols share 0x88 and a has 0x02, which join to 0x8A. None of the
  // six has a code page finding, so mode 1 gives zeros throughout.
  const Case cases[] = {
      {0, {0x88, 0x88, 0x88, 0x88, 0x88, 0x02}},
      {1, {0, 0, 0, 0, 0, 0}},
      {2, {0x88, 0x88, 0x88, 0x88, 0x88, 0x02}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> words(text.size(), 0xEEEE);
    const uint16_t all = ClassifyCharsEx(c.mode, text.data(), static_cast<int>(text.size()),
                                         words.data());
    EXPECT_EQ(words, c.expected) << "mode " << c.mode;
    EXPECT_EQ(all, c.mode == 1 ? 0 : 0x8A) << "mode " << c.mode;
  }
  // Without tilde pairing ￣ would be classified and ～ not: Ex always pairs the tilde.
  std::vector<uint16_t> words(2);
  // The plain form with a pair value of 0 gives the contrast: ￣ has a class here and ～ has none.
  ClassifyChars(0, u"￣～", 2, words.data(), 0);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x88, 0}));
}

TEST(CharConvTest, AnsiConversions) {
  char16_t wide[8];
  // The literal is split because \xA0 followed directly by a would be read as one longer escape.
  // Four bytes give three characters, since あ takes two.
  EXPECT_EQ(AnsiToWide("\x82\xA0" "a\xB1", 4, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 3), u"あaｱ");
  // A count of -1 means text up to its NUL, and the NUL is converted and counted as well.
  EXPECT_EQ(AnsiToWide("\x82\xA0", -1, wide, 8), 2);  // with the terminator
  EXPECT_EQ(wide[1], 0);
  EXPECT_EQ(AnsiToWide("\x82\xA0" "a", 3, nullptr, 0), 2);  // size asked
  // Output that does not fit gives 0, not the length of a partial result.
  EXPECT_EQ(AnsiToWide("\x82\xA0" "a", 3, wide, 1), 0);     // does not fit
  EXPECT_EQ(AnsiToWide("a", 0, wide, 8), 0);
  // Only -1 has the special meaning; other negative counts are refused like 0.
  EXPECT_EQ(AnsiToWide("a", -2, wide, 8), 0);
  EXPECT_EQ(AnsiToWide(nullptr, 1, wide, 8), 0);

  char bytes[8];
  // The way back gives 2 + 1 + 1 bytes for the three characters.
  EXPECT_EQ(WideToAnsi(u"あaｱ", 3, bytes, 8), 4);
  EXPECT_EQ(std::string(bytes, 4), "\x82\xA0" "a\xB1");
  EXPECT_EQ(WideToAnsi(u"é", 1, bytes, 8), 1);
  // A character without a Shift-JIS form becomes a question mark and still counts as one byte.
  EXPECT_EQ(bytes[0], '?');
  // Two bytes for あ and one for the terminator.
  EXPECT_EQ(WideToAnsi(u"あ", -1, bytes, 8), 3);
  EXPECT_EQ(bytes[2], 0);
  // A null buffer of size 0 asks for the length: 4 bytes, which is why the 3 offered next are
  // refused.
  EXPECT_EQ(WideToAnsi(u"ああ", 2, nullptr, 0), 4);
  EXPECT_EQ(WideToAnsi(u"ああ", 2, bytes, 3), 0);
  EXPECT_EQ(WideToAnsi(u"あ", 0, bytes, 8), 0);
}

}  // namespace
}  // namespace ovra::core
