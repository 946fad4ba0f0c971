/*
 * Checks the font records and specs the library builds itself, and their conversion to a GDI
 * LOGFONT. Names come in two forms, code page 932 bytes or UTF-16, and nameEncoding (1 or 0) says
 * which one a record holds; Face and FaceW read them back accordingly. The last test makes small
 * 'OS/2' tables in memory to check which character sets a font declares.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_fontrec.h"
#include "lib/text/txi_state.h"

namespace ovra::text {
namespace {

using testing::FreshLibrary;

std::string Face(const TXIFONTSPEC& s) { return reinterpret_cast<const char*>(s.face); }

// Stops at the first zero or after 32 units, so a shorter buffer must hold a terminator. The units
// are copied out because a byte buffer need not be aligned for char16_t.
std::u16string FaceW(const uint8_t* bytes) {
  std::u16string out;
  for (int i = 0; i < 32; ++i) {
    char16_t u;
    std::memcpy(&u, bytes + 2 * i, 2);
    if (!u) break;
    out.push_back(u);
  }
  return out;
}

TEST(FontRecordTest, MakersFontsByNumber) {
  FreshLibrary();
  TXIFONTINFO rec;
  // Without 0x10000 in the number the names come back as UTF-16, the style name included; with it,
  // as code page 932 bytes. The rest of the number picks the font.
  ASSERT_EQ(TxiGetKelvFont(13, &rec), 1);
  EXPECT_EQ(rec.spec.nameEncoding, 0);
  EXPECT_EQ(FaceW(rec.spec.face), u"KelvOubunMark");
  EXPECT_EQ(rec.spec.weight, 700);
  EXPECT_EQ(rec.spec.italic, 255);
  EXPECT_EQ(rec.spec.charSet, 2);
  EXPECT_EQ(FaceW(rec.styleName), testing::U16("標準"));

  ASSERT_EQ(TxiGetKelvFont(0x10000 | 4, &rec), 1);
  EXPECT_EQ(rec.spec.nameEncoding, 1);
  EXPECT_EQ(Face(rec.spec), "KelvWabunMark");

  ASSERT_EQ(TxiGetKelvFont(0x10000 | 0, &rec), 1);
  EXPECT_EQ(Face(rec.spec), "CenturyOldst");
  EXPECT_EQ(rec.spec.charSet, 0);
  EXPECT_EQ(rec.spec.coverage, 1u);

  ASSERT_EQ(TxiGetKelvFont(0x10000 | 16, &rec), 1);
  EXPECT_EQ(Face(rec.spec), "KelvOubunMarkG");
  EXPECT_EQ(rec.spec.weight, 700);
  EXPECT_EQ(rec.spec.italic, 0);

  // A number past the list and a null record are both refused with 0.
  EXPECT_EQ(TxiGetKelvFont(18, &rec), 0);
  EXPECT_EQ(TxiGetKelvFont(1, nullptr), 0);
}

TEST(FontRecordTest, StyleNames) {
  uint8_t buf[24];
  // The length is in bytes and counts the terminator: two double-byte characters and a zero make
  // 5, while the same count in UTF-16 below makes 2 × 2 + 2 = 6.
  EXPECT_EQ(StyleName(1, 3, buf), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), testing::Sjis("標準"));
  EXPECT_EQ(StyleName(1, 6, buf), 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), testing::Sjis("太字 斜体"));
  EXPECT_EQ(StyleName(0, 2, buf), 6);
  EXPECT_EQ(FaceW(buf), testing::U16("斜体"));
  // Reads back the name just written, so both directions must agree on style 2.
  EXPECT_EQ(StyleOfName(buf, 0), 2);
}

TEST(FontRecordTest, MarkIndexes) {
  FreshLibrary();
  auto index = [](const char* face) {
    return MarkIndexOfFace(reinterpret_cast<const uint8_t*>(face), 1);
  };
  EXPECT_EQ(index("KelvEditMark"), 1);
  EXPECT_EQ(index("KelvHalfMark"), 8);
  EXPECT_EQ(index("KelvOubunMarkG"), 11);
  // The whole name must match; a known name with one more letter is not a mark font.
  EXPECT_EQ(index("KelvEditMarkX"), -1);
  EXPECT_EQ(index("CenturyOldst"), -1);
  EXPECT_EQ(index(""), 12);
}

TEST(FontRecordTest, MarkFontSpecsFromFileNames) {
  FreshLibrary();
  TXIFONTSPEC spec;
  EXPECT_EQ(TxiMakeMarkFontSpec(0x10000, "abcdefghijklmnopqrstuvwxyz", &spec), 0);
  EXPECT_EQ(TxiMakeMarkFontSpec(0x10000, "abc.fnt", nullptr), 0);

  ASSERT_EQ(TxiMakeMarkFontSpec(0x10000, "abc.fnt", &spec), 1);
  // The extension is dropped and a three-character prefix put in front, unlike the KelvEditMark
  // name below, which stays without one.
  EXPECT_EQ(Face(spec), testing::Sjis("ＶＸＧ") + "abc");
  EXPECT_EQ(spec.charSet, 128);
  EXPECT_EQ(spec.pitchAndFamily, 17);
  EXPECT_EQ(spec.coverage, 0x820001u);
  EXPECT_EQ(spec.nameEncoding, 1);

  // Only the last extension goes, so the dot in the middle survives. The spec is reused from the
  // call before, so each value checked must have been set anew.
  ASSERT_EQ(TxiMakeMarkFontSpec(1, u"KelvEditMark.v2.ttf", &spec), 1);
  EXPECT_EQ(spec.nameEncoding, 0);
  EXPECT_EQ(FaceW(spec.face), u"KelvEditMark.v2");
  EXPECT_EQ(spec.charSet, 2);
  EXPECT_EQ(spec.coverage, 0x80000000u);
  EXPECT_EQ(spec.height, 0);
}

TEST(FontRecordTest, SpecToLogFont) {
  FreshLibrary();
  TXIFONTSPEC spec = testing::Spec(128);
  spec.nameEncoding = 0;
  const char16_t face[] = u"\uFF2D\uFF33 \u660E\u671D";  // ＭＳ 明朝
  // sizeof includes the terminating zero unit, so the name ends properly whatever the spec held
  // before.
  std::memcpy(spec.face, face, sizeof face);
  TXIFONTLAYOUT layout{};
  // LOGFONT angles are in tenths of a degree: 900 is a quarter turn, and it must reach both
  // escapement and orientation.
  layout.angle = 900;
  TXIFONTSCALE scale{};
  scale.height = 24;
  TxiLogFont lf;
  ASSERT_EQ(TxiSpecToLogFont(&spec, &layout, &scale, &lf), 1);
  EXPECT_EQ(std::string(lf.lfFaceName), testing::Sjis("ＭＳ 明朝"));
  EXPECT_EQ(lf.lfHeight, 24);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 900);
  // Layout and scale are optional: without them the angle is 0 and the height is 16 instead of the
  // scale's 24.
  ASSERT_EQ(TxiSpecToLogFont(&spec, nullptr, nullptr, &lf), 1);
  EXPECT_EQ(lf.lfHeight, 16);
  EXPECT_EQ(lf.lfEscapement, 0);
}

// The code-page range of a font's 'OS/2' table: versions 1 to 5, and the run's own code page.
TEST(FontRecordTest, Os2CodePageRange) {
  // Font tables are big-endian: the version is at byte 0 and the first code-page range at 78, so
  // 0x20000 is stored as 00 02 00 00.
  auto table = [](unsigned version, uint32_t range) {
    std::string t(86, '\0');
    t[0] = static_cast<char>(version >> 8);
    t[1] = static_cast<char>(version & 0xFF);
    for (int i = 0; i < 4; ++i) t[78 + i] = static_cast<char>(range >> (24 - 8 * i));
    return t;
  };
  const uint8_t* p;
  std::string latin1 = table(1, 0x1);
  p = reinterpret_cast<const uint8_t*>(latin1.data());
  EXPECT_TRUE(Os2DeclaresCharSet(p, latin1.size(), 0));
  EXPECT_FALSE(Os2DeclaresCharSet(p, latin1.size(), 161));  // Latin 1 does not serve Greek
  EXPECT_FALSE(Os2DeclaresCharSet(p, latin1.size(), 238));
  for (unsigned version : {2u, 3u, 4u, 5u}) {
    // The bits are Latin 1 (0x1), Cyrillic (0x4, set 204), Greek (0x8, set 161) and Japanese
    // (0x20000, set 128). Turkish, set 162, would need 0x10 and is therefore refused.
    std::string modern = table(version, 0x1 | 0x4 | 0x8 | 0x20000);
    p = reinterpret_cast<const uint8_t*>(modern.data());
    EXPECT_TRUE(Os2DeclaresCharSet(p, modern.size(), 161)) << version;
    EXPECT_TRUE(Os2DeclaresCharSet(p, modern.size(), 204)) << version;
    EXPECT_TRUE(Os2DeclaresCharSet(p, modern.size(), 128)) << version;
    EXPECT_FALSE(Os2DeclaresCharSet(p, modern.size(), 162)) << version;
  }
  // Every range bit is set here, so only the version can be the reason for the refusal.
  for (unsigned version : {0u, 6u}) {
    std::string other = table(version, 0xFFFFFFFF);
    p = reinterpret_cast<const uint8_t*>(other.data());
    EXPECT_FALSE(Os2DeclaresCharSet(p, other.size(), 0)) << version;
  }
  // 80 bytes end in the middle of the range field at 78 to 81, so the bit for set 0 at its end
  // cannot be read.
  std::string cut = table(1, 0x1).substr(0, 80);
  EXPECT_FALSE(Os2DeclaresCharSet(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), 0));
}

}  // namespace
}  // namespace ovra::text
