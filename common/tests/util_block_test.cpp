/*
 * Checks a set of helpers that work on code page 932 bytes: kana width conversion, JIS and Shift
 * JIS codes, file name and folder checks, file handles, and small string and number routines.
 * Japanese test text is written in UTF-16 and turned into bytes by one helper, so expected and
 * actual values are compared byte by byte. The path checks reach the disk through an interface,
 * which a fake with fixed sets of names answers here, while the handle tests use a real file in a
 * temporary folder.
 */
#include "common/util_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/tests/temp_dir.h"

namespace ovra::ut {
namespace {

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// The buffer allows two output bytes for each input byte and two more. The returned count sets the
// length of the result, so the tests need no terminator.
std::string Widen(int hiragana, const std::string& half, unsigned subst = 0) {
  std::vector<uint8_t> out(half.size() * 2 + 2);
  const int n = nUtConvKanaWidth(hiragana, reinterpret_cast<const uint8_t*>(half.data()),
                                 static_cast<int>(half.size()), out.data(), subst);
  return std::string(reinterpret_cast<const char*>(out.data()), n);
}

TEST(UtilBlockTest, ConvKanaWidth) {
  struct Case {
    int hiragana;
    std::u16string half;
    // Bits that pick another full-width form for single characters: without them ~ becomes ￣, with
    // the tilde bit it becomes ～. Characters whose bit is not set keep their usual form.
    unsigned subst;
    std::u16string full;
  } const cases[] = {
      {0, u"ｶﾞｷﾞ", 0, u"ガギ"},
      {1, u"ｶﾞｷﾞ", 0, u"がぎ"},
      {0, u"ｳﾞ", 0, u"ヴ"},
      {1, u"ｳﾞ", 0, u"う゛"},
      {0, u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", 0, u"パピプペポ"},
      {1, u"ﾊﾞﾎﾞ", 0, u"ばぼ"},
      {0, u"ﾄﾞﾅﾞ", 0, u"ドナ゛"},   // ﾅ takes no mark
      {0, u"ｶﾟ", 0, u"カ゜"},        // nor does ｶ take the semi-voiced one
      {0, u"ｧｨｩｪｫｬｭｮｯｦﾝｰ", 0, u"ァィゥェォャュョッヲンー"},
      {1, u"ｱｲｳｴｵﾜｦﾝ", 0, u"あいうえおわをん"},
      {0, u"ﾀﾁﾂﾃﾄﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛ", 0, u"タチツテトマミムメモヤユヨラリルレロ"},
      {0, u"A1z", 0, u"Ａ１ｚ"},
      {0, u"~", 0, u"￣"},
      {0, u"~", kUtSubstTilde, u"～"},
      {0, u"`*", 0, u"｀＊"},
      {0, u"`*", kUtSubstGrave | kUtSubstAsterisk, u"‘※"},
      {0, u"｡｢｣､･ﾞﾟ", 0, u"。「」、・゛゜"},
      {0, u" !\\", 0, u"　！￥"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Widen(c.hiragana, Sjis(c.half), c.subst), Sjis(c.full))
        << Sjis(c.half) << " hiragana " << c.hiragana;
  }
  // Four bytes go in and four come out: each mark joins the kana before it, so two pairs become
  // two characters of two bytes each.
  EXPECT_EQ(Widen(0, Sjis(u"ｶﾞｷﾞ")).size(), 4u);
}

TEST(UtilBlockTest, ExtraKanaCodes) {
  // The reading codes 0xE0-0xE4; ヵ and ヶ stay katakana in hiragana mode.
  EXPECT_EQ(Widen(0, "\xE0\xE1\xE2\xE3\xE4"), Sjis(u"ヰヱヵヶヮ"));
  EXPECT_EQ(Widen(1, "\xE0\xE1\xE2\xE3\xE4"), Sjis(u"ゐゑヵヶゎ"));
}

TEST(UtilBlockTest, ConversionStopsAtLengthOrNul) {
  // The explicit length of 4 keeps the NUL inside the string. Conversion ends there, and c is not
  // reached although the length covers it.
  EXPECT_EQ(Widen(0, std::string("ab\0c", 4)), Sjis(u"ａｂ"));
  // A mark beyond the length does not join.
  std::vector<uint8_t> out(8);
  const std::string half = Sjis(u"ｶﾞ");
  // The length covers ｶ alone. The mark does lie in memory behind it, so looking one byte ahead
  // without checking the length would give ガ here.
  EXPECT_EQ(nUtConvKanaWidth(0, reinterpret_cast<const uint8_t*>(half.data()), 1, out.data()), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), 2), Sjis(u"カ"));
}

TEST(UtilBlockTest, JisSjisArithmetic) {
  // Two JIS rows share one lead byte: rows 0x23 and 0x24 both have 0x82. The even row takes the
  // upper trail bytes, so 0x22 + 0x7E gives 0xA0.
  EXPECT_EQ(nUtJisToSjis(0x2422), 0x82A0);
  EXPECT_EQ(nUtSjisToJis(0x82A0), 0x2422);
  // Every JIS X 0208 code goes there and back, and agrees with the code page.
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      const uint16_t jis = static_cast<uint16_t>(j1 << 8 | j2);
      const uint16_t sjis = nUtJisToSjis(jis);
      ASSERT_EQ(nUtSjisToJis(sjis), jis) << std::hex << jis;
    }
  }
  // The round trip above would also pass if both functions were wrong in the same way. These codes
  // are compared with what the code page itself produces.
  const struct {
    char16_t c;
    uint16_t jis;
  } known[] = {{u'　', 0x2121}, {u'ア', 0x2522}, {u'ヶ', 0x2576}, {u'亜', 0x3021},
               {u'腕', 0x4F53}, {u'弌', 0x5021}, {u'熙', 0x7426}, {u'ゎ', 0x246E}};
  for (const auto& k : known) {
    const std::string s = Sjis(std::u16string(1, k.c));
    ASSERT_EQ(s.size(), 2u);
    // The bytes go through uint8_t first because char may be signed: 0x82 would otherwise widen to
    // a negative number and spoil the upper byte.
    const uint16_t sjis = static_cast<uint16_t>(static_cast<uint8_t>(s[0]) << 8 |
                                                static_cast<uint8_t>(s[1]));
    EXPECT_EQ(nUtJisToSjis(k.jis), sjis) << std::hex << k.jis;
    EXPECT_EQ(nUtSjisToJis(sjis), k.jis) << std::hex << sjis;
  }
}

TEST(UtilBlockTest, JisToHalfInvertsHalfToJis) {
  // Every half-width character and mark pair that has a full-width form comes back.
  for (int mode = 0; mode < 2; ++mode) {
    // The mark sits in the high byte and the character in the low one. 0x20, a blank, means no
    // mark; 0xDE and 0xDF are the voiced and semi-voiced marks.
    for (int mark : {0x20, 0xDE, 0xDF}) {
      for (int c = 0x20; c <= 0xE4; ++c) {
        const uint16_t code = static_cast<uint16_t>(c | mark << 8);
        const uint16_t jis = nUtHalfToJis(code, mode);
        // Zero says the pair has no single full-width form, so there is nothing to convert back.
        if (jis == 0) continue;
        // The fixed pairs and ﾞ ﾟ after another character map to the mark's own form.
        if (c == 0xE2 || c == 0xE3 || (c >= 0xE0 && c <= 0xE4)) continue;
        EXPECT_EQ(nUtJisToHalf(jis), code) << std::hex << code << " mode " << mode;
      }
    }
  }
  // The shift binds tighter than the |, so this is 0xDEB3: ｳ in the low byte and its mark in the
  // high one.
  EXPECT_EQ(nUtJisToHalf(0x2574), 0xB3 | 0xDE << 8);  // ヴ
  // In row 0x23 the second byte equals the ASCII code, so 0x41 comes back with a blank as its
  // mark. 0xFFFF in the checks below means there is no half-width form.
  EXPECT_EQ(nUtJisToHalf(0x2341), 0x2041);             // Ａ
  EXPECT_EQ(nUtJisToHalf(0x3021), 0xFFFF);             // 亜
  EXPECT_EQ(nUtJisToHalf(0x2575), 0xFFFF);             // ヵ
  EXPECT_EQ(nUtJisToHalf(0x2321), 0xFFFF);             // unused column of row 0x23
}

TEST(UtilBlockTest, HalfToJisRefusesMarksOnOtherCharacters) {
  const struct {
    // 0xDEB6 is ｶ with the voiced mark and gives ガ, 0x252C, or が, 0x242C, in hiragana mode. ｳ with
    // that mark works in katakana only, which fits the conversion test, where hiragana mode writes
    // う and the mark apart. A high byte of 0 counts as no mark, like a blank.
    uint16_t code;
    int hiragana;
    uint16_t jis;
  } cases[] = {
      {0x20B6, 0, 0x252B}, {0xDEB6, 0, 0x252C}, {0xDEB6, 1, 0x242C}, {0xDFCA, 0, 0x2551},
      {0xDEC4, 0, 0x2549}, {0xDEC5, 0, 0},      {0xDFC9, 0, 0},      {0xDFB6, 0, 0},
      {0xDEB3, 0, 0x2574}, {0xDEB3, 1, 0},      {0x00B0, 1, 0x213C}, {0x2030, 0, 0x2330},
      {0x207A, 0, 0x237A}, {0x207F, 0, 0},      {0x20E2, 1, 0x2575}, {0x0080, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nUtHalfToJis(c.code, c.hiragana), c.jis) << std::hex << c.code;
  }
}

// Stands in for the disk. Names match exactly, case included, and folders are stored without a
// closing backslash, so the code under test has to ask for them in that form.
class FakeFs : public UtFileSystem {
 public:
  std::set<std::string> folders;
  std::set<std::string> files;
  std::set<std::string> locked;
  std::set<std::string> drives;
  bool DirectoryExists(const std::string& path) override { return folders.count(path) > 0; }
  // Gives the codes the file check passes on: 0 for opened, 1 for not found, 3 for in use. The
  // locked set is asked first, so a locked file need not be in the files set too.
  int TryOpenForReading(const std::string& path) override {
    if (locked.count(path)) return 3;
    return files.count(path) ? 0 : 1;
  }
  bool DriveKnown(const std::string& root) override { return drives.count(root) > 0; }
};

TEST(UtilBlockTest, BadFileNames) {
  FakeFs fs;
  fs.folders = {"C:\\DIC", "C:\\DIC\\SUB", "\\\\srv\\share"};
  const struct {
    // Reserved names are compared up to the first dot, so Clock.a.b is refused as CLOCK. The match
    // has to be whole: NULL is not NUL, and LPT2 is not on the list though LPT1 is.
    const char* path;
    bool bad;
  } cases[] = {
      {"C:\\NEW.DIC", false},          // a new file in a drive's root
      {"C:\\DIC\\NEW.DIC", false},     // in an existing folder
      {"C:\\MISSING\\NEW.DIC", true},  // in a folder that does not exist
      {"C:\\DIC\\SUB", true},          // an existing folder
      {"C:\\DIC\\NUL.TXT", true},      // reserved device names, any case, before the dot
      {"C:\\DIC\\nul", true},
      {"C:\\DIC\\Clock.a.b", true},
      {"C:\\DIC\\LPT1.DIC", true},
      {"C:\\DIC\\LPT2.DIC", false},
      {"C:\\DIC\\NULL.TXT", false},
      {"C:\\DIC\\", true},             // no file title
      {"DIC\\A.DIC", true},            // not absolute
      {"C:A.DIC", true},
      {"\\\\srv\\share\\A.DIC", false},
      {"\\\\srv\\share", true},
      {"\\\\srv\\none\\x\\A.DIC", false},  // share paths pass without a folder check
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(bUtIsBadFileName(c.path, fs), c.bad) << c.path;
  // A double-byte character whose trail byte is a backslash does not cut the path: 表 is
  // 0x95 0x5C.
  const std::string kanjiFolder = "C:\\" + Sjis(u"表");
  fs.folders.insert(kanjiFolder);
  EXPECT_FALSE(bUtIsBadFileName(kanjiFolder + "\\A.DIC", fs));
  EXPECT_TRUE(bUtIsBadFileName("C:\\" + Sjis(u"表") + "X\\A.DIC", fs));
}

TEST(UtilBlockTest, CheckFile) {
  FakeFs fs;
  fs.files = {"C:\\A.DIC"};
  fs.locked = {"C:\\L.DIC"};
  // A share is looked up by its server part alone, a drive by its letter and colon. An unknown one
  // gives 2, not the 1 that trying to open the file would give.
  fs.drives = {"C:", "\\\\srv"};
  EXPECT_EQ(nUtCheckFile("C:\\A.DIC", fs), 0);
  EXPECT_EQ(nUtCheckFile("C:\\L.DIC", fs), 3);
  EXPECT_EQ(nUtCheckFile("C:\\MISSING.DIC", fs), 1);
  EXPECT_EQ(nUtCheckFile("Q:\\A.DIC", fs), 2);
  EXPECT_EQ(nUtCheckFile("\\\\srv\\share\\A.DIC", fs), 1);
  EXPECT_EQ(nUtCheckFile("\\\\other\\share\\A.DIC", fs), 2);
}

TEST(UtilBlockTest, BrowseStartFolder) {
  FakeFs fs;
  fs.folders = {"C:\\OVRA", "C:\\DIC", "C:\\DIC\\SUB"};
  const struct {
    // The file title is cut off first, then one folder after another until one exists: DEEP and
    // GONE are missing, so DIC is the answer. A folder found this way ends in exactly one
    // backslash, also when the install folder already had one.
    const char* start;
    const char* install;
    const char* folder;
  } cases[] = {
      {"C:\\DIC\\SUB\\A.DIC", "", "C:\\DIC\\SUB\\"},
      {"C:\\DIC\\GONE\\DEEP\\A.DIC", "", "C:\\DIC\\"},   // up to the nearest that exists
      {"C:\\GONE\\A.DIC", "", "C:\\"},                       // the drive root
      {"", "C:\\OVRA", "C:\\OVRA\\"},                         // the install folder
      {"", "C:\\OVRA\\", "C:\\OVRA\\"},
      {"A.DIC", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UtBrowseStartFolder(c.start, c.install, fs), c.folder) << c.start;
  }
}

TEST(UtilBlockTest, FileWrappers) {
  platform_test::TempDir dir;
  const std::string path = platform::cp932::FromUtf16(dir.File("A.DAT"));
  // Starts at a value no check below expects, so a call that leaves it unset is noticed.
  int error = -5;
  EXPECT_EQ(nUtOpenFile(path, 1, &error), kUtInvalidHandle);  // not there
  EXPECT_EQ(error, 1);
  EXPECT_EQ(nUtCreateFile(path, 3, &error), kUtInvalidHandle);  // only mode 10 creates
  EXPECT_EQ(error, 1);
  const intptr_t h = nUtCreateFile(path, 10, &error);
  ASSERT_NE(h, kUtInvalidHandle);
  EXPECT_EQ(error, 0);
  uint32_t n = 5;
  EXPECT_EQ(nUtWriteFile(h, "hello", &n), 5);
  // Created exclusive: a second open is a sharing violation.
  EXPECT_EQ(nUtOpenFile(path, 1, &error), kUtInvalidHandle);
  EXPECT_EQ(error, 3);
  // Two back from the end of five bytes is position 3, and the new position is the result.
  EXPECT_EQ(nUtSeekFile(h, -2, 2), 3);
  EXPECT_EQ(nUtSeekFile(h, -4, 1), -1);  // before the start: unchanged
  char buf[8] = {};
  n = 8;
  // Eight bytes are asked for but only two are left. That they are "lo" shows the failed seek kept
  // position 3.
  EXPECT_EQ(nUtReadFile(h, buf, &n), 2);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(nUtCloseFile(h), 0);
  // The first close ended the handle, so a second one reports -1.
  EXPECT_EQ(nUtCloseFile(h), -1);
  // The file exists, so it is the mode 4 that is refused here, with the same error 1 as a missing
  // file.
  EXPECT_EQ(nUtOpenFile(path, 4, &error), kUtInvalidHandle);
  EXPECT_EQ(error, 1);
  const intptr_t r1 = nUtOpenFile(path, 1, &error);
  const intptr_t r2 = nUtOpenFile(path, 1, &error);  // readers share
  EXPECT_NE(r2, kUtInvalidHandle);
  // Mode 3 cannot share with the two open readers and gives the same sharing error as the
  // exclusive handle did.
  EXPECT_EQ(nUtOpenFile(path, 3, &error), kUtInvalidHandle);
  EXPECT_EQ(error, 3);
  nUtCloseFile(r1);
  nUtCloseFile(r2);
  EXPECT_EQ(nUtDeleteFile(path), 0);
  EXPECT_EQ(nUtDeleteFile(path), 1);
}

TEST(UtilBlockTest, LastBackslashSkipsTrailBytes) {
  size_t pos = 99;
  EXPECT_FALSE(bUtFindLastBackslash(Sjis(u"表"), &pos));
  EXPECT_TRUE(bUtFindLastBackslash("a\\b\\" + Sjis(u"表"), &pos));
  EXPECT_EQ(pos, 3u);
}

TEST(UtilBlockTest, StringsAndNumbers) {
  char buf[32];
  const struct {
    const char* text;
    // An empty string counts as 0. A sign, a blank or any other non-digit gives -1, as does a
    // number above 2147483647.
    int value;
  } toInt[] = {{"0", 0}, {"", 0}, {"123", 123}, {"12a", -1}, {"-5", -1}, {" 5", -1},
               {"2147483647", 2147483647}, {"2147483648", -1}, {"99999999999", -1}};
  for (const auto& c : toInt) EXPECT_EQ(nUtStrToInt(c.text), c.value) << c.text;
  const struct {
    // The smallest int has no positive counterpart, so a conversion that simply negates it would
    // overflow.
    int value;
    const char* text;
  } toStr[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {1000, "1000"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : toStr) EXPECT_STREQ(UtIntToStr(c.value, buf), c.text);

  // Never splits a double-byte character: 表 (2 bytes) after "ab" does not fit in 3 bytes.
  const std::string s = "ab" + Sjis(u"表") + "c";
  EXPECT_STREQ(UtMbsNCpy(buf, s.c_str(), 3), "ab");
  // The limit counts bytes without the terminator: 2 + 2 bytes fit in 4, and the terminator is
  // written behind them, so the buffer needs one byte more than the limit.
  EXPECT_EQ(std::string(UtMbsNCpy(buf, s.c_str(), 4)), "ab" + Sjis(u"表"));
  EXPECT_EQ(std::string(UtMbsNCpy(buf, s.c_str(), 10)), s);

  EXPECT_EQ(nUtStrCmpA("abc", "abd"), -1);
  EXPECT_EQ(nUtStrCmpA("abd", "abc"), 1);
  EXPECT_EQ(nUtStrCmpA("abc", "abc"), 0);
  EXPECT_EQ(nUtStrCmpA("ab", "abc"), -1);
  EXPECT_EQ(nUtStrCmpA("\x82\xa0", "a"), 1);  // bytes compare unsigned
  EXPECT_EQ(nUtStrNCmpA("abcx", "abcy", 3), 0);
  EXPECT_EQ(nUtStrICmpA("AbC", "aBc"), 0);
  // Shows that case is folded before ordering: as plain bytes a, 0x61, would sort after B, 0x42.
  EXPECT_EQ(nUtStrICmpA("a", "B"), -1);
  EXPECT_EQ(nUtStrNICmpA("ABx", "aby", 2), 0);
  EXPECT_EQ(nUtStrNICmpA("ABx", "aby", 3), -1);
}

}  // namespace
}  // namespace ovra::ut
