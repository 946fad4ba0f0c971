#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_charclass.h"
#include "lib/text/txi_color.h"
#include "lib/text/txi_state.h"

namespace ovra::text {
namespace {

using testing::FreshLibrary;
using testing::Spec;

TEST(CharClassTest, TellingRowsOfTheTable) {
  struct Row {
    char16_t u;
    uint16_t word;
  } rows[] = {{0x0041, 0x1FFF}, {0x007E, 0x5FFF}, {0x00A5, 0x0379}, {0x00E9, 0x45D3},
              {0x3042, 0x0E00}, {0x4E00, 0x1E00}, {0x4E02, 0x4400}, {0xAC00, 0x0800},
              {0xE000, 0x1E00}, {0xE758, 0x8000}, {0xFA70, 0x0000}, {0xFF61, 0x0200},
              {0x001F, 0x0000}, {0xD800, 0x0000}};
  for (const Row& r : rows) {
    EXPECT_EQ(ClassWord(r.u), r.word) << std::hex << "U+" << int(r.u);
  }
}

// The euro sign follows the bit definitions: every Windows code page holds it, it is a
// Western character that Shift-JIS lacks, and GB2312, Korean and Big5 hold it too.
TEST(CharClassTest, EuroSignFollowsTheCodePages) {
  uint16_t euro = ClassWord(0x20AC);
  EXPECT_EQ(euro & 0x00FF, 0x00FF);
  EXPECT_TRUE(euro & kCwWesternSingle);
  EXPECT_FALSE(euro & kCw932);
  EXPECT_EQ(euro & (kCw936 | kCw949 | kCw950), kCw936 | kCw949 | kCw950);
}

TEST(CharClassTest, ShiftJisFontRuns) {
  FreshLibrary();
  TXIFONTSPEC sjis = Spec(128);
  std::u16string text = u"a\u3042";
  std::vector<uint8_t> cls(text.size());
  EXPECT_EQ(ClassifyRuns(&sjis, &text[0], 2, cls.data()), 0);

  text = u"\u6f22\uE800\uF700x";
  cls.assign(text.size(), 0xEE);
  int flags = ClassifyRuns(&sjis, &text[0], 4, cls.data());
  EXPECT_EQ(flags, kRunsEudc);
  EXPECT_EQ(cls[0], 128);
  EXPECT_EQ(cls[1], kClassEudc1);
  EXPECT_EQ(cls[2], kClassEudc3);
  EXPECT_EQ(cls[3], 128);

  // A JIS X 0212 kanji is an extended character for a Shift-JIS font.
  text = u"\u4E02";
  EXPECT_EQ(ClassifyRuns(&sjis, &text[0], 1, cls.data()), kRunsExtended);
  EXPECT_EQ(cls[0], kClassExtended);
}

TEST(CharClassTest, AnsiFontOnAShiftJisSystemShowsTheYenSign) {
  FreshLibrary(testing::kAllCodePages, 932);
  TXIFONTSPEC ansi = Spec(0);
  std::u16string text = u"a\\b\u0416";  // a Cyrillic letter needs its own run
  std::vector<uint8_t> cls(text.size());
  EXPECT_EQ(ClassifyRuns(&ansi, &text[0], 4, cls.data()), kRunsOtherSets);
  EXPECT_EQ(text[1], 0x00A5);
  EXPECT_EQ(cls[3], 204);

  FreshLibrary(testing::kAllCodePages, 1252);
  text = u"a\\b";
  EXPECT_EQ(ClassifyRuns(&ansi, &text[0], 3, cls.data()), 0);
  EXPECT_EQ(text[1], u'\\');
  // The plain classifier keeps the backslash on a Western system as well.
  text = u"a\\b\u0416";
  ClassifyRunsPlain(&ansi, &text[0], 4, cls.data());
  EXPECT_EQ(text[1], u'\\');
}

// A font of a single-byte character set keeps the letters of its own code page; only what
// that code page lacks becomes the default character.
TEST(CharClassTest, CyrillicFontKeepsItsOwnLetters) {
  FreshLibrary();
  Lib().wideDefaultChar = u'?';
  TXIFONTSPEC cyrillic = Spec(204);
  std::u16string text = u"\u041F\u0440\u0438 \u0E01";
  std::vector<uint8_t> cls(text.size());
  ClassifyRuns(&cyrillic, &text[0], static_cast<int>(text.size()), cls.data());
  EXPECT_EQ(text, std::u16string(u"\u041F\u0440\u0438 ?"));
  EXPECT_EQ(cls[0], 204);
}

TEST(CharClassTest, CharacterKinds) {
  FreshLibrary();
  TXIFONTSPEC symbol = Spec(2, "Symbol");
  EXPECT_EQ(TxiGetCharKind(0x3042, nullptr), 3);
  EXPECT_EQ(TxiGetCharKind(u'A', nullptr), 5);
  EXPECT_EQ(TxiGetCharKind(u'1', nullptr), 13);
  EXPECT_EQ(TxiGetCharKind(u'A', &symbol), 20);
  EXPECT_EQ(TxiIsFullWidthChar(0xFF71, nullptr), 0);
  EXPECT_EQ(TxiIsFullWidthChar(0x4E00, nullptr), 1);
  EXPECT_EQ(TxiIsFullWidthChar(u'A', nullptr), 0);
  TXIFONTSPEC sjis = Spec(128);
  EXPECT_EQ(TxiIsFullWidthChar(0x3042, &sjis), 1);
  EXPECT_EQ(TxiIsFullWidthChar(u'A', &sjis), 0);
  TXIFONTSPEC unitMark = Spec(2, "KelvUnitMark");
  EXPECT_EQ(TxiIsFullWidthChar(u'A', &unitMark), 1);
  EXPECT_EQ(TxiIsCharOfCharSet(0x3042, &sjis), 1);
  EXPECT_EQ(TxiIsCharOfCharSet(0xAC00, &sjis), 0);
  TXIFONTSPEC kelvEdit = Spec(2, "KelvEditMark");
  EXPECT_EQ(TxiGetCharKindEx(u'A', &kelvEdit), 84);
  EXPECT_EQ(TxiGetCharKindEx(u'A', &unitMark), 49);
  EXPECT_EQ(TxiGetCharKindPair(0x3042, nullptr, nullptr) & 0xFFFF, 3u);
}

TEST(CharClassTest, RunCodeMappings) {
  EXPECT_EQ(EudcToBaseArea(0xE758), 0xE000);
  EXPECT_EQ(EudcToBaseArea(0xEEB0), 0xE000);
  EXPECT_EQ(EudcToBaseArea(0xF608), 0xE000);
  EXPECT_EQ(EudcToBaseArea(0xF900), 0x0020);
  EXPECT_EQ(EudcClassOf(0xE757), 0);
  uint8_t bytes[4];
  const char16_t marks[] = {0xFA70, 0xFA71, 0xFA72, 0xFA73};
  EXPECT_EQ(ToSymbolFontBytes(marks, 4, bytes), 4);
  EXPECT_EQ(bytes[0], 0x50);
  EXPECT_EQ(bytes[3], 0x53);
  EXPECT_EQ(ToSymbolFontBytes(marks, 0, bytes), 0);
}

TEST(ColorTest, NearestPureColor) {
  struct Row {
    uint32_t in, out;
  } rows[] = {{0xC8C8C8, 0xC0C0C0}, {0xA0A0A0, 0x808080}, {0xF8F8F8, 0xFFFFFF},
              {0x303030, 0x000000}, {0x0000F0, 0x0000FF}, {0x00F000, 0x00FF00},
              {0xF00000, 0xFF0000}, {0x00A0A0, 0x008080}, {0xA000A0, 0x800080}};
  for (const Row& r : rows) {
    EXPECT_EQ(NearestPureColor(16, r.in), r.out) << std::hex << r.in;
  }
  // With many levels a middle hue stays dark.
  EXPECT_EQ(NearestPureColor(256, 0x0000A0), 0x000080u);
}

}  // namespace
}  // namespace ovra::text
