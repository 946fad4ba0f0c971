#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "tools/aitrainer/app/source_text.h"

namespace {

using namespace ovra::ai;
using platform::cp932::FromUtf16;
using platform::cp932::ToUtf16;

std::u16string Data(const char* name) {
  return platform_test::Ascii(std::string(OVRA_AI_TEST_DATA) + "/" + name);
}
std::u16string Read(const char* name) {
  std::u16string text;
  EXPECT_TRUE(ReadSourceText(Data(name), &text)) << name;
  return text;
}
std::string Strip(const std::u16string& html) { return StripHtml(FromUtf16(html)); }

TEST(TextEncoding, DetectsEachKind) {
  struct Case {
    std::string bytes;
    int kind;
  } cases[] = {
      {"plain words\r\n", kEncAscii},
      {FromUtf16(u"日本語のテキスト"), kEncShiftJis},
      {"\xA5\xD1\xA5\xF3\xA5\xCA", kEncEucJp},  // パンナ in EUC-JP
      {"\x1B$B%(%9\x1B(B", kEncIso2022},
      {std::string("\xFF\xFE" "A\0B\0", 6), kEncUtf16},
      {std::string("\x00\x01\x02\x03\x04", 5), kEncUnknown},
      // After a byte above 0xFC a Shift-JIS pair contradicts.
      {"\xFF" + FromUtf16(u"日本語の文"), kEncUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectTextEncoding(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.kind)
        << c.kind;
  }
}

TEST(TextEncoding, ConvertsJapaneseEncodingsAndLineEnds) {
  EXPECT_EQ(ConvertToShiftJis("\xA5\xD1\xA5\xF3\x8E\xB6\n"), FromUtf16(u"パンｶ\r\n"));
  EXPECT_EQ(ConvertToShiftJis("a\x1B$B%Q\x1B(Bb\x0E\x36\x0F\r"), FromUtf16(u"aパbｶ\r\n"));
  EXPECT_EQ(ConvertToShiftJis(FromUtf16(u"表示\r値\n")), FromUtf16(u"表示\r\n値\r\n"));
  EXPECT_EQ(ConvertToShiftJis(FromUtf16(u"表\r\n示\r\r\n")), FromUtf16(u"表\r\n示\r\n\r\n"));
  // A block that does not fit stops at a character boundary.
  const std::string sjis = FromUtf16(u"日本");
  uint8_t out[3];
  size_t consumed = 0, produced = 0;
  int shift = 0, order = 1;
  ConvertTextBlock(reinterpret_cast<const uint8_t*>(sjis.data()), sjis.size(), &consumed, out, 3,
                   &produced, kEncShiftJis, &shift, &order);
  EXPECT_EQ(produced, 2u);
  EXPECT_EQ(consumed, 2u);
}

TEST(TextEncoding, WideToAnsiDropsMarksAndDefaultsToSpace) {
  const char16_t units[] = {0xFEFF, u'あ', 0xD83D, 0xDE00, u'b'};
  uint8_t out[16];
  bool defaulted = false;
  const size_t n = WideToAnsiDroppingMarks(false, units, 5, out, sizeof out, &defaulted);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), FromUtf16(u"あ b"));
  EXPECT_TRUE(defaulted);
}

TEST(StripHtml, DocumentsFromFiles) {
  struct Case {
    const char* file;
    std::u16string text;
  } cases[] = {
      {"page_sjis.Htm",
       u"グラニータの作り方\n\n凍らせた果汁をフォークで崩します。\n\nレモン\nオレンジ\n"
       u"一行目\n二行目\n\nR&D と AB <b>\n\n"},
      {"nobody.html", u"本文だけが残るカプチーノの話。"},
      {"style.htm", u"スタイル文残る文"},
      {"page_euc.shtml", u"ティラミスとパンナコッタ、ｶﾀｶﾅも少し。\n\n"},
      {"page_jis.html", u"エスプレッソとマキアート\n\n"},
      {"notes.shtml", u"<P>ただの文字</P>\n"},  // no "<HTML" within its first bytes: text
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.file), c.text) << c.file;
}

TEST(StripHtml, EntitiesMarkupAndBlocks) {
  struct Case {
    std::u16string html, text;
  } cases[] = {
      {u"<body>a &foo bar</body>", u"a bar"},        // unknown entity dropped with its word
      {u"<body>x &amp y</body>", u"x &y"},          // terminated by the space
      {u"<body>&#65 z</body>", u"A z"},             // a space terminator is kept
      {u"<body>a > b</body>", u"a  b"},             // ">" never copied
      {u"<body><a href=\"x>y\">link</a></body>", u"y\"link"},  // markup ends at the first ">"
      {u"<body>a<br>b<div>c</body>", u"a\nb\n\nc"},
      {u"<body>qq<blockquote>r<br>s</blockquote>t</body>", u"qq\n\n    r\n    s\n\nt"},
      {u"<body><ol><li>one\n  \n<li>two\n</ol>\nthree</body>", u"one\ntwo\nthree"},
      {u"<body><!-- <p>hidden --><form>f</form>v</body>", u"v"},
      {u"<html><head><title>t</title></html>", u""},  // neither body nor head end
      {u"<BoDy>折り返した\n行</BODY>", u"折り返した行"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf16(Strip(c.html)), c.text) << FromUtf16(c.html);
}

TEST(StripHtml, KeywordsFoldCaseAtCharacterStarts) {
  // 0x81 0x40 is the full-width space, but not when 0x81 is a trail byte.
  const std::string text = FromUtf16(u"ア") + "\x88\x81@" + "<bOdY";
  const auto matches = FindHtmlKeywords(text);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].pos, 5u);
  EXPECT_EQ(matches[0].code, 0x01010100u);
  EXPECT_EQ(HtmlKeywords().size(), 140u);
}

TEST(SourceText, ReadsTextFilesByNameAndMark) {
  EXPECT_EQ(Read("plain_sjis.TXT"),
            u"ベルジョルノ商会のスパゲティは評判です。\r\nMilano の工房でテラコッタを焼きました。\r\n");
  EXPECT_EQ(Read("plain_utf16.txt"), Read("plain_sjis.TXT"));
  // FE FF is no mark the reader knows: the bytes are ANSI text.
  std::string raw;
  ASSERT_EQ(platform::ReadWholeFile(Data("plain_utf16be.txt"), &raw), platform::Err::kOk);
  EXPECT_EQ(Read("plain_utf16be.txt"), ToUtf16(raw));
  std::u16string none;
  EXPECT_FALSE(ReadSourceText(Data("missing.txt"), &none));
}

// A document saved in UTF-8 (no mark) is read as UTF-8, not turned into other characters by
// the ANSI code page; text that both encodings take stays Shift-JIS.
TEST(SourceText, Utf8DocumentsAreReadAsUtf8) {
  EXPECT_EQ(Read("plain_utf8.txt"), Read("plain_sjis.TXT"));
  EXPECT_EQ(Strip(Read("page_utf8.html")), Strip(Read("page_euc.shtml")));
  EXPECT_NE(Read("page_utf8.html").find(u"ティラミスとパンナコッタ"), std::u16string::npos);
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xEF\xBB\xBF\xE8\xA9\x95\xE5\x88\xA4", u"評判"},  // UTF-8 with its mark
      {"\xC3\xBD", u"ﾃｽ"},             // Shift-JIS ﾃｽ, also UTF-8 ý: Shift-JIS
      {FromUtf16(u"評判です"), u"評判です"},  // Shift-JIS, no UTF-8
      {"plain", u"plain"},                 // ASCII: either
      {"\xE8\xA9", u""},                    // a cut UTF-8 character: not UTF-8
  };
  platform_test::TempDir dir;
  for (const Case& c : cases) {
    const std::u16string path = dir.File("case.txt");
    ASSERT_EQ(platform::WriteFileAtomic(path, c.bytes), platform::Err::kOk);
    std::u16string text;
    ASSERT_TRUE(ReadSourceText(path, &text));
    if (!c.text.empty()) EXPECT_EQ(text, c.text);
    EXPECT_EQ(IsUtf8NotShiftJis(c.bytes), c.text == u"評判") << c.bytes;
  }
}

// A file undecided by its name is HTML when "<HTML" begins within its first 508 bytes.
TEST(SourceText, HtmlKeywordIsLookedForUpToByte507) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("page.shtml");
  for (size_t at : {507u, 508u}) {
    ASSERT_EQ(platform::WriteFileAtomic(path, std::string(at, ' ') + "<html><body>AB</body></html>"),
              platform::Err::kOk);
    std::u16string text;
    ASSERT_TRUE(ReadSourceText(path, &text));
    EXPECT_EQ(text.find(u"<html>") == std::u16string::npos, at == 507) << at;
  }
}

// A NUL ends the text; a document that went on after it is marked as cut.
TEST(SourceText, TextEndsAtANulAndTheCutIsTold) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("zero.txt");
  CSourceText text;
  ASSERT_EQ(platform::WriteFileAtomic(path, std::string("ab\0cd", 5)), platform::Err::kOk);
  ASSERT_TRUE(text.Load(path));
  EXPECT_EQ(text.Text(), u"ab");
  EXPECT_TRUE(text.Cut());
  ASSERT_EQ(platform::WriteFileAtomic(path, std::string("ab\0", 3)), platform::Err::kOk);
  ASSERT_TRUE(text.Load(path));
  EXPECT_EQ(text.Text(), u"ab");
  EXPECT_FALSE(text.Cut());
}

TEST(SourceText, ExtensionIsAfterTheLastDot) {
  EXPECT_EQ(GetExtension(u"C:\\docs\\report.2000.exe"), u"exe");
  EXPECT_EQ(GetExtension(u"C:\\v1.2\\README"), u"");
  EXPECT_EQ(GetExtension(u"a."), u"");
}

struct FakeReader : DocumentReader {
  int calls = 0;
  bool Extract(const std::u16string&, std::u16string* text) override {
    ++calls;
    *text = u"表\r\n計算";
    return true;
  }
};

TEST(SourceText, LoadJoinsLinesAndAsksTheReaderForOtherKinds) {
  FakeReader reader;
  CSourceText text;
  ASSERT_TRUE(text.Load(Data("plain_sjis.TXT"), &reader));
  EXPECT_EQ(reader.calls, 0);
  EXPECT_EQ(text.Text().find(u'\n'), std::u16string::npos);
  EXPECT_EQ(text.Length(), text.Text().size());
  ASSERT_TRUE(text.Load(Data("page_sjis.Htm"), &reader));
  EXPECT_EQ(reader.calls, 0);
  ASSERT_TRUE(text.Load(u"C:\\book.xls", &reader));
  EXPECT_EQ(text.Text(), u"表  計算");
  // Without a reader an unknown kind is read as text (and fails only when unreadable).
  EXPECT_FALSE(text.Load(u"C:\\nowhere\\book.xls", nullptr));
}

}  // namespace
