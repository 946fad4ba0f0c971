#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_state.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::text {
namespace {

using testing::FreshLibrary;
using testing::Spec;

constexpr uint32_t kWithout932 = testing::kAllCodePages & ~kCps932;

const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(CodePageTest, LeadBytesByCharacterSet) {
  struct Row {
    uint32_t charSet;
    uint8_t byte;
    bool lead;
  } rows[] = {{128, 0x81, true}, {128, 0x9F, true}, {128, 0xA0, false}, {128, 0xE0, true},
              {128, 0xFC, true}, {128, 0xFD, false}, {129, 0x81, true}, {129, 0xFF, true},
              {134, 0xFE, true}, {134, 0xFF, false}, {136, 0xC6, true}, {136, 0xC7, false},
              {136, 0xC9, true}, {222, 0x20, true},  {0, 0x81, false},  {0x180, 0x81, true}};
  for (const Row& r : rows) {
    EXPECT_EQ(IsLeadByteOfCharSet(r.charSet, r.byte), r.lead)
        << "set " << r.charSet << " byte " << int(r.byte);
  }
}

TEST(CodePageTest, CharSetAndSupportMaps) {
  FreshLibrary(kCpsBase | kCps1252 | kCps932);
  EXPECT_EQ(CharSetToCodePage(128), 932u);
  EXPECT_EQ(CharSetToCodePage(2), 4u);
  EXPECT_EQ(CharSetToCodePage(1), 932u);  // the multibyte ANSI code page
  EXPECT_EQ(CharSetToCodePage(222), 874u);
  EXPECT_EQ(CharSetToCodePage(77), 0u);
  EXPECT_EQ(CodePageSupport(1252), 0);
  EXPECT_EQ(CodePageSupport(1250), -1);
  EXPECT_EQ(CodePageSupport(4), 0);
  EXPECT_EQ(CodePageSupport(932), 0);
  EXPECT_EQ(CodePageSupport(936), 2);
  EXPECT_EQ(CodePageSupport(1257), -1);
  EXPECT_EQ(CodePageSupport(0), 0);
}

// The acceptance case: the system lacks code page 932, so both directions read the library's
// own table files (931 for bytes to UTF-16, 932 for the way back).
TEST(CodePageTest, MissingCodePage932ReadsTheTableFiles) {
  FreshLibrary(kWithout932);
  char16_t out[8] = {};
  EXPECT_EQ(TxiMultiByteToWideChar(932, 0, Bytes("\x82\xA0"), 2, out, 8, nullptr), 1);
  EXPECT_EQ(out[0], u'\u3042');
  ASSERT_NE(Lib().codePageTable, nullptr);
  EXPECT_EQ(Lib().codePageTable->number, 931);

  // Row 0x85 of code page 932 is empty: the code converts to U+001F; a zero byte stays zero.
  EXPECT_EQ(TxiMultiByteToWideChar(932, 0, Bytes("\x85\x40" "A"), 4, out, 8, nullptr), 3);
  EXPECT_EQ(out[0], 0x001F);
  EXPECT_EQ(out[1], u'A');
  EXPECT_EQ(out[2], 0x0000);

  EXPECT_EQ(TxiWideCharToMultiByte(932, 0, u"\u3042", -1, nullptr, 0, nullptr, nullptr, nullptr),
            3);
  EXPECT_EQ(Lib().codePageTable->number, 932);
  uint8_t bytes[8] = {};
  EXPECT_EQ(TxiWideCharToMultiByte(932, 0, u"\u3042z\u0E01", 3, bytes, 8, nullptr, nullptr,
                                   nullptr),
            4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "\x82\xA0z\x1F");
}

// The table files agree with the platform's own code page 932 table on every unit.
TEST(CodePageTest, Table932AgreesWithThePlatformTable) {
  FreshLibrary(kWithout932);
  std::vector<char16_t> all;
  for (uint32_t u = 1; u < 0x10000; ++u) all.push_back(static_cast<char16_t>(u));
  std::vector<uint8_t> bytes(all.size() * 2);
  std::vector<int> codes;
  ASSERT_GT(TableWideToMultiByte(932, all.data(), static_cast<int>(all.size()), bytes.data(),
                                 static_cast<int>(bytes.size())),
            0);
  size_t pos = 0;
  int mismatches = 0;
  for (char16_t u : all) {
    int expect = platform::cp932::EncodeChar(u);
    if (u == 0x00A5) expect = 0x5C;  // Windows' best fit, kept by the table
    if (u == 0x203E) expect = 0x7E;
    int got;
    if (bytes[pos] != 0x1F && platform::cp932::IsLeadByte(bytes[pos])) {
      got = (bytes[pos] << 8) | bytes[pos + 1];
      pos += 2;
    } else {
      got = bytes[pos] == 0x1F ? -1 : bytes[pos];
      ++pos;
    }
    if (u == 0x1F) got = 0x1F;
    if (got != expect) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);

  // And back: every two-byte code the platform decodes.
  int decodeMismatches = 0;
  for (int lead : {0x81, 0x82, 0x88, 0x9F, 0xE0, 0xEA, 0xED, 0xFA, 0xFC}) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      uint8_t code[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
      char16_t u = 0;
      TableMultiByteToWide(931, code, 2, &u, 1, nullptr);
      char16_t expect = platform::cp932::DecodeChar(static_cast<uint16_t>((lead << 8) | trail));
      if (u != (expect ? expect : 0x001F)) ++decodeMismatches;
    }
  }
  EXPECT_EQ(decodeMismatches, 0);
}

TEST(CodePageTest, TablePathsStayInsideTheirBuffers) {
  FreshLibrary(kWithout932);
  // Exactly sized heap copies, so that a read or write past them is caught by the sanitizer.
  std::unique_ptr<uint8_t[]> lone(new uint8_t[1]{0x82});
  char16_t out[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
  // A lead byte at the very end stands alone.
  EXPECT_EQ(TableMultiByteToWide(931, lone.get(), 1, out, 4, nullptr), 1);
  EXPECT_EQ(out[0], 0x001F);

  // Destination size: stops at it; a negative size with a destination bounds nothing and is
  // refused; a size of 0 counts.
  const uint8_t* text = Bytes("\x82\xA0\x82\xA2\x82\xA4");
  EXPECT_EQ(TableMultiByteToWide(931, text, 6, out, 2, nullptr), 2);
  EXPECT_EQ(out[2], 0xAAAA);
  EXPECT_EQ(TableMultiByteToWide(931, text, 6, out, -1, nullptr), 0);
  EXPECT_EQ(TableMultiByteToWide(931, text, 6, out, 0, nullptr), 3);

  uint8_t narrow[3] = {0xAA, 0xAA, 0xAA};
  // A two-byte code that does not fit whole is not split.
  EXPECT_EQ(TableWideToMultiByte(932, u"a\u3042", 2, narrow, 2), 1);
  EXPECT_EQ(narrow[1], 0xAA);
  EXPECT_EQ(TableWideToMultiByte(932, u"a\u3042", 2, narrow, -5), 0);
}

TEST(CodePageTest, SymbolCodePageCountsTheTerminator) {
  FreshLibrary();
  EXPECT_EQ(TxiWideCharToMultiByte(4, 0, u"abc", -1, nullptr, 0, nullptr, nullptr, nullptr), 4);
  uint8_t out[4];
  EXPECT_EQ(TxiWideCharToMultiByte(4, 0, u"abc", -1, out, 2, nullptr, nullptr, nullptr), 0);
  char16_t text[] = u"a\u3042";
  EXPECT_EQ(TxiWideCharToMultiByte(4, 0, text, 2, out, 4, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(text[1], u'\u3042');  // the caller's text is left alone
  EXPECT_EQ(TxiMultiByteToWideChar(4, 0, Bytes("abc"), -1, nullptr, 0, nullptr), 4);
}

TEST(CodePageTest, FontDescriptionChoosesTheCodePage) {
  FreshLibrary(kCpsBase | kCps932);  // no Windows-1250: its table is used
  TXIFONTSPEC ce = Spec(238);
  char16_t out[4] = {};
  // Neither the font's code page nor the caller's is installed: the font's table converts.
  EXPECT_EQ(TxiMultiByteToWideChar(1250, 0, Bytes("\xB9"), 1, out, 4, &ce), 1);
  EXPECT_EQ(out[0], u'\u0105');  // ą in Windows-1250
  EXPECT_EQ(Lib().codePageTable->number, 1250);
  uint8_t b[2] = {};
  EXPECT_EQ(TxiWideCharToMultiByte(1250, 0, u"\u0105", 1, b, 2, nullptr, nullptr, &ce), 1);
  EXPECT_EQ(b[0], 0xB9);

  // A face listed as carrying extended JIS glyphs converts through the Shift_JIS-2004 table.
  TXIFONTSPEC ext = Spec(128);
  ext.flags = 0x40;
  EXPECT_EQ(TxiWideCharToMultiByte(0, 0, u"\u4FE0", 1, b, 2, nullptr, nullptr, &ext), 2);
  EXPECT_EQ(Lib().codePageTable->number, 1084);
}

TEST(CodePageTest, DamagedTableFilesFailWithoutHarm) {
  platform_test::TempDir dir;
  FreshLibrary(kWithout932);
  std::string whole;
  ASSERT_EQ(platform::ReadWholeFile(testing::TableFolder() + u"VX_931.TBL", &whole),
            platform::Err::kOk);
  Lib().moduleFolder = dir.Path() + platform::kPathSeparator;
  for (size_t cut : {size_t(0), size_t(5), size_t(128), size_t(129), size_t(130), size_t(600),
                     whole.size() / 2, whole.size() - 1}) {
    FreeCodePageTable();
    ASSERT_EQ(platform::WriteFileAtomic(dir.File("VX_931.TBL"), whole.substr(0, cut)),
              platform::Err::kOk);
    char16_t out[4] = {0x1234, 0x1234, 0x1234, 0x1234};
    int n = TxiMultiByteToWideChar(932, 0, Bytes("\x82\xA0\x88\x9F"), 4, out, 4, nullptr);
    EXPECT_LE(n, 4) << "cut at " << cut;
    if (cut < 130) {
      EXPECT_EQ(n, 0) << "cut at " << cut;
    }
  }
  // A file far larger than any table is not a table.
  FreeCodePageTable();
  ASSERT_EQ(platform::WriteFileAtomic(dir.File("VX_931.TBL"), std::string(600000, '\x01')),
            platform::Err::kOk);
  char16_t out[2];
  EXPECT_EQ(TxiMultiByteToWideChar(932, 0, Bytes("\x82\xA0"), 2, out, 2, nullptr), 0);
}

TEST(CodePageTest, EscapeEncodingReadsMarkGlyphs) {
  FreshLibrary();
  TXIFONTSPEC gothicBold = Spec(128);
  gothicBold.pitchAndFamily = 0x31;
  gothicBold.weight = 700;
  char16_t out[8];
  uint8_t attrs[8];
  // Row 0x2E, column 'A': value 0x0D41, a Western mark glyph.
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, Bytes("\x1C\x2E\x41"), 3, out, 8, &gothicBold, attrs),
            1);
  EXPECT_EQ(out[0], u'A');
  EXPECT_EQ(attrs[0], 16);
  // Row '/' is always the upright Western form.
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, Bytes("\x1C/A"), 3, out, 8, &gothicBold, attrs), 1);
  EXPECT_EQ(attrs[0], 12);

  // Escaped 0x85 is the ellipsis of Windows-1252; an ordinary Western byte 0x85 stays.
  TXIFONTSPEC western = Spec(0);
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, Bytes("\x1C\x20\x85"), 3, out, 8, &western, attrs), 1);
  EXPECT_EQ(out[0], u'\u2026');
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, Bytes("\x85"), 1, out, 8, &western, attrs), 1);
  EXPECT_EQ(out[0], 0x0085);

  // Ordinary Shift-JIS text between escapes; -1 counts and writes the terminator.
  TXIFONTSPEC sjis = Spec(128);
  std::string text = testing::Sjis("あ") + "\x1C\x22\x30" + "b";
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, Bytes(text.c_str()), -1, out, 8, &sjis, attrs), 4);
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"\u3042" u"0" u"b", 3) + u'\0');
  EXPECT_EQ(attrs[0], 0);
  EXPECT_EQ(attrs[1], 4);  // the Japanese mark font
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, Bytes(text.c_str()), -1, nullptr, 0, &sjis, nullptr), 4);
}

TEST(CodePageTest, EscapeCutOffByTheEndIsNotReadPast) {
  FreshLibrary();
  TXIFONTSPEC sjis = Spec(128);
  for (const char* tail : {"\x1C", "\x1C\x2E"}) {
    std::string s = std::string("A") + tail;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[s.size()]);
    std::memcpy(exact.get(), s.data(), s.size());
    char16_t out[4];
    EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, exact.get(), static_cast<int>(s.size()), out, 4,
                                       &sjis, nullptr),
              1);
  }
  std::unique_ptr<uint8_t[]> fd(new uint8_t[1]{0xFD});
  char16_t out[2];
  EXPECT_EQ(TxiMultiByteToWideCharEx(4, 0, fd.get(), 1, out, 2, &sjis, nullptr), 0);
}

TEST(CodePageTest, EscapeEncodingRoundTrip) {
  FreshLibrary();
  // Descriptions by attribute: 0 the text font, 4 the Japanese mark font, 1 a symbol font.
  std::vector<TXIFONTSPEC> descs(18, Spec(128));
  descs[1] = Spec(2, "Symbol");
  descs[4] = Spec(2, "KelvWabunMark");
  descs[10] = Spec(2, "KelvOubunMark");
  const char16_t text[] = u"\u3042A\u00E9";
  const uint8_t attrs[] = {0, 4, 10};
  uint8_t bytes[32];
  int n = TxiWideCharToMultiByteEx(3, 0, text, 3, bytes, 32, nullptr, nullptr, descs.data(), attrs);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), n),
            "\x82\xA0" "\x1C\x22\x41" "\x1C\x2E\xE9");
  EXPECT_EQ(TxiWideCharToMultiByteEx(3, 0, text, 3, nullptr, 0, nullptr, nullptr, descs.data(),
                                     attrs),
            n);

  char16_t back[8];
  uint8_t backAttrs[8];
  TXIFONTSPEC reader = Spec(128);
  EXPECT_EQ(TxiMultiByteToWideCharEx(3, 0, bytes, n, back, 8, &reader, backAttrs), 3);
  EXPECT_EQ(std::u16string(back, 3), std::u16string(text, 3));
  EXPECT_EQ(backAttrs[1], 4);
  EXPECT_EQ(backAttrs[2], 10);

  // Symbol glyphs of code page 4 travel as 0xFD and the glyph, attribute 1.
  const uint8_t symAttrs[] = {1};
  n = TxiWideCharToMultiByteEx(4, 0, u"\u00B7", 1, bytes, 32, nullptr, nullptr, descs.data(),
                               symAttrs);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), n), "\xFD\xB7");
  EXPECT_EQ(TxiMultiByteToWideCharEx(4, 0, bytes, n, back, 8, &reader, backAttrs), 1);
  EXPECT_EQ(back[0], 0xB7);
  EXPECT_EQ(backAttrs[0], 1);

  // Without attribute bytes the ANSI code page converts, whatever was asked.
  n = TxiWideCharToMultiByteEx(3, 0, u"\u3042", 1, bytes, 32, nullptr, nullptr, descs.data(),
                               nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), n), "\x82\xA0");
}

TEST(CodePageTest, InputCodePageFollowsTheLayout) {
  FreshLibrary();
  const uint32_t us = 0x04090409, jp = 0xE0010411;
  EXPECT_EQ(TxiSetLayoutCharSet(0, us), 1252u);
  EXPECT_EQ(TxiSetLayoutCharSet(128, us), 1252u);  // recorded once, argument ignored later
  EXPECT_EQ(TxiSetLayoutCharSet(0, jp), 932u);      // a Japanese layout's 0 reads as 128
  EXPECT_EQ(TxiSetLayoutCharSet(0, jp), 932u);
  for (uint32_t i = 0; i < 48; ++i) TxiSetLayoutCharSet(0, 0x1000 + i);
  EXPECT_EQ(TxiSetLayoutCharSet(0, 0x2000), 932u);  // the 51st layout: no pair left
  EXPECT_EQ(TxiSyncLayoutCodePage(), 932u);  // the thread's (stand-in) layout is Japanese
  EXPECT_EQ(TxiCharToWideChar(0, 0x82A0), u'\u3042');
  EXPECT_EQ(TxiCharToWideChar(1252, 0xE9), u'\u00E9');
}

TEST(CodePageTest, CharToWideCharWithoutTheSystemCodePage) {
  FreshLibrary(kWithout932);
  Lib().sys.mbToWide = nullptr;  // the system converts nothing
  EXPECT_EQ(TxiCharToWideChar(932, 0x82A0), u'\u3042');
}

}  // namespace
}  // namespace ovra::text
