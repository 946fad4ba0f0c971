#include "tools/dicutil/ut_text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::dicutil {
namespace {

using platform_test::Narrow;

std::string Utf16Bytes(const std::u16string& s, bool bigEndian) {
  std::string out;
  for (char16_t c : s) {
    const char lo = static_cast<char>(c & 0xFF);
    const char hi = static_cast<char>(c >> 8);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

class UtTextFileTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& bytes, const char* name = "t.txt") {
    EXPECT_EQ(platform::WriteFileAtomic(dir_.File(name), bytes), platform::Err::kOk);
    return Narrow(dir_.File(name));
  }
  std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile(platform_test::Ascii(path), &bytes), platform::Err::kOk);
    return bytes;
  }
  // Every line of the file, read with the given limit; the buffer is checked for writes past
  // maxChars + 1 units.
  std::vector<std::u16string> ReadAll(const std::string& path, unsigned maxChars = 64) {
    CUtTextFile f;
    EXPECT_TRUE(f.bOpen(path.c_str(), 0));
    std::vector<std::u16string> lines;
    std::vector<char16_t> buf(maxChars + 8, u'#');
    while (f.bReadLine(buf.data(), maxChars)) {
      for (unsigned i = maxChars + 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], u'#');
      lines.emplace_back(buf.data());
      if (lines.size() > 100) break;
    }
    EXPECT_EQ(f.nGetError(), UTTF_ERR_IO);
    EXPECT_TRUE(f.bAtEof());
    return lines;
  }
  platform_test::TempDir dir_;
};

TEST_F(UtTextFileTest, ReadsEveryEncodingAndLineEnd) {
  using Lines = std::vector<std::u16string>;
  const std::u16string bom = u"\uFEFF";
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"sjis lf", Sjis(u"あさ\t朝\nabc\n"), {u"あさ\t朝", u"abc"}},
      {"sjis crlf", Sjis(u"あさ\r\n\r\nx"), {u"あさ", u"", u"x"}},
      {"sjis cr only", Sjis(u"あさ\rいぬ\r"), {u"あさ", u"いぬ"}},
      {"sjis lone cr in text mode", Sjis(u"ab\rcd\nef\n"), {u"ab", u"ef"}},
      {"utf16le crlf", Utf16Bytes(bom + u"あさ\r\n朝\r\n", false), {u"あさ", u"朝"}},
      {"utf16le lf, no last end", Utf16Bytes(bom + u"a\nb", false), {u"a", u"b"}},
      {"utf16le marks on lines", Utf16Bytes(bom + u"a\r\n" + bom + u"b\r\n", false),
       {u"a", u"b"}},
      {"utf16be crlf", Utf16Bytes(bom + u"あ\r\nい\r\n", true), {u"あ", u"", u"い", u""}},
      {"utf16be cr", Utf16Bytes(bom + u"あ\rい", true), {u"あ", u"い"}},
      {"utf16be odd byte", Utf16Bytes(bom + u"あ\n", true) + "\x30", {u"あ"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(Put(c.bytes)), c.lines) << c.what;
  }
}

TEST_F(UtTextFileTest, ChoosesTheReaderByTheFirstBytes) {
  // A line feed after the first 2,048 bytes does not count; the byte reader splits at CR.
  std::string head(2048, 'a');
  const std::string path = Put(head + "\r\n" + "b\n");
  EXPECT_TRUE(CUtTextFile::bHasNoLineFeed(path.c_str()));
  CUtTextFile f;
  ASSERT_TRUE(f.bOpen(path.c_str(), 0));
  EXPECT_TRUE(f.bIsByteReader());
  EXPECT_FALSE(f.bIsUnicode());
  std::vector<char16_t> buf(3000);
  ASSERT_TRUE(f.bReadLine(buf.data(), 2047));
  EXPECT_EQ(std::u16string(buf.data()).size(), 2047u);  // cut at the limit
  ASSERT_TRUE(f.bReadLine(buf.data(), 2047));
  EXPECT_EQ(std::u16string(buf.data()), u"");  // CR LF gives an empty line here
  ASSERT_TRUE(f.bReadLine(buf.data(), 2047));
  EXPECT_EQ(std::u16string(buf.data()), u"b");

  struct Case {
    std::string bytes;
    bool noLineFeed;
  };
  const Case cases[] = {
      {"", false},
      {"abc", true},
      {"abc\n", false},
      {"\x81\x0a", true},  // not a trail byte in real text, but the probe skips it
      {std::string(2047, 'x') + "\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CUtTextFile::bHasNoLineFeed(Put(c.bytes, "p.txt").c_str()), c.noLineFeed);
  }
  EXPECT_FALSE(CUtTextFile::bHasNoLineFeed(Narrow(dir_.File("none.txt")).c_str()));
}

TEST_F(UtTextFileTest, BadShiftJisReadsAsMiddleDot) {
  // 0x85 0x40 is unassigned; a lead byte before the line end does not swallow it.
  const std::string text = "a\x85\x40" "b\n\x82\xa0\x82\n" "c\n";
  EXPECT_EQ(ReadAll(Put(text)), (std::vector<std::u16string>{u"a・b", u"あ・", u"c"}));
  // The same through the byte reader.
  const std::string cr = "a\x85\x40" "b\r\x82\xa0\x82\r" "c\r";
  EXPECT_EQ(ReadAll(Put(cr)), (std::vector<std::u16string>{u"a・b", u"あ・", u"c"}));
}

TEST_F(UtTextFileTest, LongLinesStopAtTheLimit) {
  const std::u16string longKana(40, u'あ');
  const std::u16string longAscii(40, u'x');
  struct Case {
    std::string bytes;
    std::u16string first;
  };
  const Case cases[] = {
      {Sjis(longKana + u"\nz\n"), std::u16string(10, u'あ')},
      {Sjis(u"x" + longKana + u"\nz\n"), u"x" + std::u16string(9, u'あ')},
      {Sjis(longAscii + u"\nz\n"), std::u16string(10, u'x')},
      {Sjis(u"x" + longKana + u"\rz\r"), u"x" + std::u16string(9, u'あ')},  // byte reader
      {Utf16Bytes(u"\uFEFF" + longKana + u"\r\nz\r\n", false), std::u16string(10, u'あ')},
      {Utf16Bytes(u"\uFEFF" + longKana + u"\nz\n", true), std::u16string(10, u'あ')},
  };
  for (const Case& c : cases) {
    const auto lines = ReadAll(Put(c.bytes), 10);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], u"z");  // the rest of the long line is dropped, not a line of its own
  }
}

TEST_F(UtTextFileTest, EmptyMissingAndExisting) {
  const std::string empty = Put("");
  CUtTextFile f(empty.c_str());
  EXPECT_STREQ(f.GetPath(), empty.c_str());
  ASSERT_TRUE(f.bOpen(nullptr, 0));
  char16_t buf[8];
  EXPECT_FALSE(f.bReadLine(buf, 7));
  EXPECT_EQ(f.nGetError(), UTTF_ERR_IO);
  EXPECT_TRUE(f.bAtEof());
  EXPECT_TRUE(f.bExists());
  EXPECT_TRUE(f.bClose());
  EXPECT_TRUE(f.bClose());

  const std::string missing = Narrow(dir_.File("none.txt"));
  CUtTextFile g;
  g.SetPath(missing.c_str());
  g.SetPath(nullptr);
  EXPECT_STREQ(g.GetPath(), missing.c_str());
  EXPECT_FALSE(g.bExists());
  EXPECT_EQ(g.nGetError(), UTTF_ERR_NOTFOUND);
  EXPECT_FALSE(g.bOpen(nullptr, 0));
  EXPECT_EQ(g.nGetError(), UTTF_ERR_IO);
  EXPECT_FALSE(g.bReadLine(buf, 7));
  EXPECT_FALSE(g.bWriteLine(u"x"));

  // A path longer than the field is cut, never written past it.
  const std::string longPath(400, 'p');
  CUtTextFile h(longPath.c_str());
  EXPECT_EQ(std::string(h.GetPath()).size(), kUtPathBytes - 1);
}

TEST_F(UtTextFileTest, ProbesOfMarksAndDictionaries) {
  struct Case {
    std::string bytes;
    bool unicode;
    int bigEndian;
    bool dic;
  };
  const Case cases[] = {
      {"\xFF\xFE", true, 0, false},
      {"\xFE\xFF" "a", true, 1, false},
      {"\xFF", false, -1, false},
      {"ab", false, -1, false},
      {std::string("DIC\0\0\0\0\0", 8), false, -1, true},
      {std::string("DIC\0\0\0\0", 7), false, -1, false},
      {std::string("DIC\0\0\0\0\1", 8), false, -1, false},
      {std::string("DIX\0\0\0\0\0", 8), false, -1, false},
  };
  for (const Case& c : cases) {
    const std::string path = Put(c.bytes);
    int big = -1;
    EXPECT_EQ(bUtIsUnicodeFile(path.c_str(), &big), c.unicode);
    EXPECT_EQ(big, c.bigEndian);
    EXPECT_EQ(bUtIsUnicodeFile(path.c_str(), nullptr), c.unicode);
    EXPECT_EQ(bUtIsDicFile(path.c_str()), c.dic);
  }
  const std::string missing = Narrow(dir_.File("none.txt"));
  EXPECT_FALSE(bUtIsUnicodeFile(missing.c_str(), nullptr));
  EXPECT_FALSE(bUtIsDicFile(missing.c_str()));
  EXPECT_EQ(UtRemoveFile(missing.c_str()), -1);
  const std::string there = Put("x", "x.txt");
  EXPECT_EQ(UtRemoveFile(there.c_str()), 0);
  EXPECT_FALSE(platform::FileExists(dir_.File("x.txt")));
}

TEST_F(UtTextFileTest, WritesEachEncodingAndReadsItBack) {
  const std::string path = Narrow(dir_.File("out.txt"));
  const std::vector<std::u16string> lines = {u"あさ\t朝\t名詞", u"", u"～※abc"};
  struct Case {
    int flags;
    std::string expected;
  };
  const Case cases[] = {
      {UTTF_WRITE, Sjis(u"あさ\t朝\t名詞\r\n\r\n～※abc\r\n")},
      {UTTF_UPDATE | UTTF_SJIS, Sjis(u"あさ\t朝\t名詞\r\n\r\n～※abc\r\n")},
      {UTTF_UPDATE | UTTF_UNICODE,
       Utf16Bytes(u"\uFEFFあさ\t朝\t名詞\r\n\r\n～※abc\r\n", false)},
  };
  for (const Case& c : cases) {
    UtRemoveFile(path.c_str());
    CUtTextFile f(path.c_str());
    ASSERT_TRUE(f.bOpen(nullptr, c.flags));
    for (const auto& line : lines) ASSERT_TRUE(f.bWriteLine(line.c_str()));
    f.bClose();
    EXPECT_EQ(Bytes(path), c.expected) << c.flags;
    EXPECT_EQ(ReadAll(path), lines) << c.flags;
  }
  // A character without a Shift-JIS form becomes '?'.
  UtRemoveFile(path.c_str());
  CUtTextFile f(path.c_str());
  ASSERT_TRUE(f.bOpen(nullptr, UTTF_WRITE));
  ASSERT_TRUE(f.bWriteLine(u"a\x0101"));
  f.bClose();
  EXPECT_EQ(Bytes(path), "a?\r\n");
}

TEST_F(UtTextFileTest, AppendingKeepsTheFilesEncoding) {
  // UTF-16 little-endian: no second mark.
  const std::string le = Put(Utf16Bytes(u"\uFEFFa\r\n", false), "le.txt");
  CUtTextFile f(le.c_str());
  ASSERT_TRUE(f.bOpen(nullptr, UTTF_WRITE | UTTF_APPEND));
  EXPECT_TRUE(f.bIsUnicode());
  ASSERT_TRUE(f.bWriteLine(u"b"));
  f.bClose();
  EXPECT_EQ(Bytes(le), Utf16Bytes(u"\uFEFF" u"a\r\nb\r\n", false));

  // Big-endian stays big-endian, so the appended line reads back.
  const std::string be = Put(Utf16Bytes(u"\uFEFFa\n", true), "be.txt");
  ASSERT_TRUE(f.bOpen(be.c_str(), UTTF_WRITE | UTTF_APPEND));
  ASSERT_TRUE(f.bWriteLine(u"い"));
  f.bClose();
  EXPECT_EQ(ReadAll(be), (std::vector<std::u16string>{u"a", u"い", u""}));

  // Overwriting a big-endian file starts a little-endian one with its mark.
  ASSERT_TRUE(f.bOpen(be.c_str(), UTTF_WRITE));
  ASSERT_TRUE(f.bWriteLine(u"x"));
  f.bClose();
  EXPECT_EQ(Bytes(be), Utf16Bytes(u"\uFEFFx\r\n", false));

  // Shift-JIS appended, and update mode appending reads what is there.
  const std::string sj = Put(Sjis(u"あ\r\n"), "sj.txt");
  ASSERT_TRUE(f.bOpen(sj.c_str(), UTTF_UPDATE | UTTF_APPEND));
  ASSERT_TRUE(f.bWriteLine(u"い"));
  ASSERT_TRUE(f.bSeek(0, 0));
  char16_t buf[8];
  ASSERT_TRUE(f.bReadLine(buf, 7));
  EXPECT_EQ(std::u16string(buf), u"あ");
  ASSERT_TRUE(f.bWriteLine(u"う"));  // still at the end
  f.bClose();
  EXPECT_EQ(Bytes(sj), Sjis(u"あ\r\nい\r\nう\r\n"));
}

TEST_F(UtTextFileTest, SeekMovesTheReadingPosition) {
  const std::string path = Put(Sjis(u"ab\ncd\n"));
  CUtTextFile f(path.c_str());
  ASSERT_TRUE(f.bOpen(nullptr, 0));
  char16_t buf[8];
  ASSERT_TRUE(f.bReadLine(buf, 7));
  ASSERT_TRUE(f.bSeek(-3, 2));
  ASSERT_TRUE(f.bReadLine(buf, 7));
  EXPECT_EQ(std::u16string(buf), u"cd");
  EXPECT_FALSE(f.bReadLine(buf, 7));
  ASSERT_TRUE(f.bSeek(1, 0));
  ASSERT_TRUE(f.bReadLine(buf, 7));
  EXPECT_EQ(std::u16string(buf), u"b");
  ASSERT_TRUE(f.bSeek(1, 1));
  ASSERT_TRUE(f.bReadLine(buf, 7));
  EXPECT_EQ(std::u16string(buf), u"d");
  EXPECT_FALSE(f.bSeek(-1, 0));
  EXPECT_FALSE(f.bSeek(0, 7));
}

TEST_F(UtTextFileTest, FailedWriteIsReported) {
  const std::string path = Narrow(dir_.File("full.txt"));
  for (int flags : {UTTF_WRITE, UTTF_UPDATE | UTTF_UNICODE}) {
    CUtTextFile f(path.c_str());
    ASSERT_TRUE(f.bOpen(nullptr, flags));
    ASSERT_TRUE(f.bWriteLine(u"a"));
    platform::FailNthWriteForTesting(1);
    EXPECT_FALSE(f.bWriteLine(u"b"));
    platform::FailNthWriteForTesting(0);
    EXPECT_EQ(f.nGetError(), UTTF_ERR_IO);
    f.bClose();
  }
}

TEST_F(UtTextFileTest, DamagedInputNeverOverrunsTheBuffer) {
  // Every prefix of a mixed file, and every byte flipped, in each encoding.
  const std::u16string text = u"\uFEFFあさ\t朝\r\nabc\rい\n\x30FB";
  const std::string sources[] = {Sjis(u"あさ\t朝\r\nabc\rい\n"), Utf16Bytes(text, false),
                                 Utf16Bytes(text, true)};
  for (const std::string& src : sources) {
    for (size_t len = 0; len <= src.size(); ++len) ReadAll(Put(src.substr(0, len)), 3);
    for (size_t i = 0; i < src.size(); ++i) {
      for (uint8_t mask : {0x01, 0x80, 0xFF}) {
        std::string bad = src;
        bad[i] = static_cast<char>(bad[i] ^ mask);
        ReadAll(Put(bad), 3);
      }
    }
  }
}

}  // namespace
}  // namespace ovra::dicutil
