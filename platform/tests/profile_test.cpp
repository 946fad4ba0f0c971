/*
 * Tests the INI-style settings parser and the calls that use it on disk. The ProfileDocument tests
 * parse bytes in memory, read or edit by section and key, and compare Serialize with the exact
 * bytes expected, so layout, comments and encoding are part of the contract. The ProfileFileTest
 * tests go through GetProfileString, WriteProfileString and their relatives on a real file and
 * compare its raw contents. Sjis and Utf16File build input and expected bytes in the two
 * encodings.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace platform {
namespace {

// The lossy check guards the test data itself: an expected text that code page 932 cannot hold
// would otherwise be compared in a mangled form.
std::string Sjis(const std::u16string& text) {
  bool lossy = false;
  std::string bytes = cp932::FromUtf16(text, &lossy);
  EXPECT_FALSE(lossy);
  return bytes;
}

// Builds a UTF-16LE file by hand, independent of the code under test: the byte order mark FF FE,
// then each unit low byte first, so 'k' becomes 6B 00. Surrogates need no special care because
// units are written one by one.
std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// For readable failure messages.
std::string Show(const std::u16string& s) { return Utf16ToUtf8(s); }

// A settings file as the suite writes them: Japanese sections and keys, with the characters
// whose second byte is '\' (ソ, 表) that trip byte-oriented parsers.
const char16_t kSettings[] =
    u"; 設定ファイル\r\n"
    u"[環境]\r\n"
    u"IDCode=OVRA13W\r\n"
    u"Version = 5.00 \r\n"
    u"[その他]\r\n"
    u"入力モード継承=する\r\n"
    u"表示色=ソフト\r\n"
    u"Quoted=\"  spaced  \"\r\n"
    u"Single='x'\r\n"
    u"Half=\"abc\r\n"
    u"Empty=\r\n"
    u"  Indented\t=  value with spaces  \r\n"
    u"Path=a=b\r\n"
    u"a line without an equals sign\r\n"
    u";commented=1\r\n"
    u"\r\n"
    u"[ＯＶＲＡパレット]\r\n"
    u"位置=10,20\r\n"
    u"[辞書・学習]\r\n"
    u"辞書セット１=C:\\辞書\\MAIN.DIC\r\n"
    u"[環境]\r\n"
    u"IDCode=second copy is never read\r\n"
    u"Extra=only in the second copy\r\n";

TEST(ProfileDocumentTest, ReadsShiftJisSettings) {
  ProfileDocument doc;
  doc.Parse(Sjis(kSettings));
  EXPECT_EQ(doc.encoding(), ProfileDocument::Encoding::kCp932);

  const struct {
    std::u16string section, key;
    bool found;
    std::u16string value;
  } rows[] = {
      {u"環境", u"IDCode", true, u"OVRA13W"},
      {u"環境", u"version", true, u"5.00"},           // ASCII case folds, value trimmed
      {u" 環境 ", u" IDCODE\t", true, u"OVRA13W"},    // names asked for are trimmed too
      {u"その他", u"入力モード継承", true, u"する"},
      {u"その他", u"表示色", true, u"ソフト"},
      {u"その他", u"Quoted", true, u"  spaced  "},   // quotes keep the blanks inside
      {u"その他", u"Single", true, u"x"},
      {u"その他", u"Half", true, u"\"abc"},          // unmatched quote stays
      {u"その他", u"Empty", true, u""},
      {u"その他", u"Indented", true, u"value with spaces"},
      {u"その他", u"Path", true, u"a=b"},            // the first '=' splits
      {u"その他", u"a line without an equals sign", false, u""},
      {u"その他", u";commented", false, u""},
      {u"その他", u"IDCode", false, u""},            // keys belong to their section
      {u"ＯＶＲＡパレット", u"位置", true, u"10,20"},
      {u"ｏｖｒａパレット", u"位置", false, u""},     // only ASCII letters fold
      {u"辞書・学習", u"辞書セット１", true, u"C:\\辞書\\MAIN.DIC"},
      {u"環境", u"Extra", false, u""},               // a repeated section is not read
      {u"ない", u"IDCode", false, u""},
  };
  for (const auto& row : rows) {
    // A lookup that fails must leave the output as it was, so the value starts with a marker that
    // no row expects.
    std::u16string value = u"unchanged";
    EXPECT_EQ(doc.GetString(row.section, row.key, &value), row.found)
        << Show(row.section) << "/" << Show(row.key);
    EXPECT_EQ(value, row.found ? row.value : u"unchanged")
        << Show(row.section) << "/" << Show(row.key);
  }

  EXPECT_EQ(doc.SectionNames(),
            (std::vector<std::u16string>{u"環境", u"その他", u"ＯＶＲＡパレット", u"辞書・学習"}));
  // Keys come back as spelled in the file, in file order. The comment and the line without '=' are
  // not keys, while a key with an empty value is.
  EXPECT_EQ(doc.SectionKeys(u"その他"),
            (std::vector<std::u16string>{u"入力モード継承", u"表示色", u"Quoted", u"Single",
                                         u"Half", u"Empty", u"Indented", u"Path"}));
  EXPECT_TRUE(doc.HasSection(u"辞書・学習"));
  EXPECT_FALSE(doc.HasSection(u"辞書"));
  EXPECT_TRUE(doc.SectionKeys(u"ない").empty());

  // Unchanged, the file is written back byte for byte.
  EXPECT_EQ(doc.Serialize(), Sjis(kSettings));
}

TEST(ProfileDocumentTest, IntegersReadLikeGetPrivateProfileInt) {
  const struct {
    std::u16string value;  // "(missing)": no key at all
    // Expected results for a default of 7, a number that no other row gives. "0b102" takes the
    // digits 1 and 0 and stops at 2, giving binary 10 = 2; "0X10" takes the 0 and stops at X;
    // "4294967295" is 2^32 - 1, which as a signed 32-bit value is -1.
    int expected;
  } rows[] = {
      {u"42", 42},
      {u"-42", -42},
      {u"+5", 5},
      {u"0x1F", 31},
      {u"0x1f", 31},
      {u"-0x10", -16},
      {u"0o17", 15},
      {u"0b101", 5},
      {u"0b102", 2},          // stops at the first digit out of the base
      {u"12abc", 12},         // garbage after the digits is ignored
      {u"abc", 0},            // present but unreadable: 0, not the default
      {u"0X10", 0},           // the prefix letter is lowercase only
      {u"\"12\"", 12},        // quotes come off first
      {u"\" 13\"", 13},
      {u"4294967295", -1},    // wraps modulo 2^32
      {u"", 7},               // empty: the default
      {u"\"\"", 7},
      {u"(missing)", 7},
  };
  for (const auto& row : rows) {
    ProfileDocument doc;
    if (row.value != u"(missing)") {
      doc.Parse(Sjis(u"[s]\r\nn=" + row.value + u"\r\n"));
    }
    EXPECT_EQ(doc.GetInt(u"s", u"n", 7), row.expected) << Show(row.value);
  }
}

TEST(ProfileDocumentTest, WritesKeepTheRestOfTheFile) {
  // The base has what an edit could disturb: a comment ahead of the first section, an indented key
  // with blanks around '=', a comment and a blank line after the last key, and a section with no
  // keys.
  const std::u16string base =
      u"; head\r\n[a]\r\nx=1\r\n  k = old value\r\n; note\r\n\r\n[b]\r\n\r\n[c]\r\ny=2\r\n";
  enum Op { kSet, kDeleteKey, kDeleteSection };
  const struct {
    Op op;
    std::u16string section, key, value;
    std::u16string expected;
    const char* what;
  } rows[] = {
      {kSet, u"a", u"x", u"9",
       u"; head\r\n[a]\r\nx=9\r\n  k = old value\r\n; note\r\n\r\n[b]\r\n\r\n[c]\r\ny=2\r\n",
       "replace a value"},
      {kSet, u"A", u"K", u"新しい",
       u"; head\r\n[a]\r\nx=1\r\n  k = 新しい\r\n; note\r\n\r\n[b]\r\n\r\n[c]\r\ny=2\r\n",
       "the line keeps its layout up to the value"},
      {kSet, u"a", u"x", u"1 ", base, "the same value leaves the line alone"},
      {kSet, u"a", u"z", u"3",
       u"; head\r\n[a]\r\nx=1\r\n  k = old value\r\nz=3\r\n; note\r\n\r\n[b]\r\n\r\n[c]\r\ny=2\r\n",
       "a new key goes after the last key line"},
      {kSet, u"b", u"z", u"3",
       u"; head\r\n[a]\r\nx=1\r\n  k = old value\r\n; note\r\n\r\n[b]\r\nz=3\r\n\r\n[c]\r\ny=2\r\n",
       "a new key in a section without keys goes under its header"},
      {kSet, u" 環境 ", u" IDCode ", u"OVRA",
       base + u"\r\n[環境]\r\nIDCode=OVRA\r\n", "a new section at the end after a blank line"},
      {kDeleteKey, u"a", u"X",
       {}, u"; head\r\n[a]\r\n  k = old value\r\n; note\r\n\r\n[b]\r\n\r\n[c]\r\ny=2\r\n",
       "delete a key"},
      {kDeleteKey, u"a", u"nothing", {}, base, "delete a missing key"},
      {kDeleteKey, u"c", u"x", {}, base, "delete a key of another section"},
      {kDeleteSection, u"A", {}, {}, u"; head\r\n[b]\r\n\r\n[c]\r\ny=2\r\n",
       "delete a section with its comments"},
      {kDeleteSection, u"c", {}, {}, u"; head\r\n[a]\r\nx=1\r\n  k = old value\r\n; note\r\n\r\n[b]\r\n\r\n",
       "delete the last section"},
  };
  // Each row edits a fresh copy of base, so rows do not build on each other. Deleting [a] takes
  // its header, keys, note and blank line up to [b], but "; head" stays because it stands before
  // the first header.
  for (const auto& row : rows) {
    ProfileDocument doc;
    doc.Parse(Sjis(base));
    switch (row.op) {
      // SetString returns true even when the line already holds the value: "1 " loses its trailing
      // blank, equals 1, and nothing is rewritten.
      case kSet: EXPECT_TRUE(doc.SetString(row.section, row.key, row.value)) << row.what; break;
      case kDeleteKey: doc.DeleteKey(row.section, row.key); break;
      case kDeleteSection: doc.DeleteSection(row.section); break;
    }
    EXPECT_EQ(doc.Serialize(), Sjis(row.expected)) << row.what;
  }
}

TEST(ProfileDocumentTest, NewSectionsAndDuplicates) {
  ProfileDocument empty;
  EXPECT_TRUE(empty.SetString(u"環境", u"IDCode", u"OVRA13W"));
  EXPECT_EQ(empty.Serialize(), Sjis(u"[環境]\r\nIDCode=OVRA13W\r\n"));

  ProfileDocument ends_blank;  // LF line ends are read, CRLF written
  ends_blank.Parse("[a]\nx=1\n\n");
  EXPECT_TRUE(ends_blank.SetString(u"b", u"y", u"2"));
  EXPECT_EQ(ends_blank.Serialize(), "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");

  ProfileDocument no_final_newline;
  // The last line has no line end. It must get one before the new key, or the two would run
  // together as x=1y=2.
  no_final_newline.Parse("[a]\r\nx=1");
  EXPECT_TRUE(no_final_newline.SetString(u"a", u"y", u"2"));
  EXPECT_EQ(no_final_newline.Serialize(), "[a]\r\nx=1\r\ny=2\r\n");

  // A key or section written twice by hand: the first copy is read and written, a delete
  // removes them all so the name is really gone.
  ProfileDocument dup;
  dup.Parse("[a]\r\nx=1\r\nx=2\r\n[b]\r\n[A]\r\nx=3\r\n");
  EXPECT_TRUE(dup.SetString(u"a", u"x", u"9"));
  EXPECT_EQ(dup.Serialize(), "[a]\r\nx=9\r\nx=2\r\n[b]\r\n[A]\r\nx=3\r\n");
  // Both x lines of the first [a] go, but x=3 under the repeated [A] stays. The lookup still
  // fails, since only the first copy of a section is read.
  dup.DeleteKey(u"a", u"x");
  EXPECT_FALSE(dup.GetString(u"a", u"x", nullptr));
  EXPECT_EQ(dup.Serialize(), "[a]\r\n[b]\r\n[A]\r\nx=3\r\n");
  dup.DeleteSection(u"a");
  EXPECT_EQ(dup.Serialize(), "[b]\r\n");
}

TEST(ProfileDocumentTest, RefusesTextThatWouldNotReadBack) {
  const struct {
    std::u16string section, key, value;
    const char* what;
  } rows[] = {
      {u"s", u"k", u"one\r\n[other]\r\nk2=two", "a value that would add lines"},
      {u"s", u"k", u"a\nb", "LF in a value"},
      {u"s\r\n", u"k", u"v", "CR LF in a section name"},
      {u"s", std::u16string(u"k\0x", 3), u"v", "NUL in a key"},
      {u"s", u"a=b", u"v", "'=' in a key"},
      {u"s", u";k", u"v", "a key read as a comment"},
      {u"s", u"[k]", u"v", "a key read as a section"},
      {u"s", u"k", u"caf\u00E9", "no code page 932 form in a Shift-JIS file"},
      {u"s", u"k", u"\U00020BB7", "a character outside the BMP in a Shift-JIS file"},
  };
  for (const auto& row : rows) {
    ProfileDocument doc;
    // The text is plain ASCII without a byte order mark, which makes it a Shift-JIS document. That
    // is why é is refused here and accepted in a UTF-16 file.
    doc.Parse("[s]\r\nk=old\r\n");
    EXPECT_FALSE(doc.SetString(row.section, row.key, row.value)) << row.what;
    EXPECT_EQ(doc.Serialize(), "[s]\r\nk=old\r\n") << row.what;
  }
}

TEST(ProfileDocumentTest, Utf16FilesStayUtf16) {
  ProfileDocument doc;
  doc.Parse(Utf16File(u"[環境]\r\nIDCode=OVRA13W\r\n名前=\U00020BB7野家\r\n"));
  EXPECT_EQ(doc.encoding(), ProfileDocument::Encoding::kUtf16Le);
  std::u16string value;
  EXPECT_TRUE(doc.GetString(u"環境", u"名前", &value));
  EXPECT_EQ(value, u"\U00020BB7野家");
  // What Shift-JIS cannot hold is fine here.
  EXPECT_TRUE(doc.SetString(u"環境", u"Café", u"\u00E9"));
  EXPECT_EQ(doc.Serialize(),
            Utf16File(u"[環境]\r\nIDCode=OVRA13W\r\n名前=\U00020BB7野家\r\nCafé=\u00E9\r\n"));

  ProfileDocument odd;  // cut in the middle of a unit
  // The extra byte is half a unit. It reads as U+FFFD instead of being dropped, so the value shows
  // that something was there.
  odd.Parse(Utf16File(u"[s]\r\nk=v") + "x");
  EXPECT_TRUE(odd.GetString(u"s", u"k", &value));
  EXPECT_EQ(value, u"v\uFFFD");
}

TEST(ProfileDocumentTest, DamagedLinesReadSensiblyAndSurviveRewrites) {
  // An undefined code, a lone lead byte before '=', a character cut at the end of a value, a
  // NUL, and the same damage in a comment: every other key still reads, and a write elsewhere
  // leaves the damaged lines' bytes exactly as they were.
  const std::string damaged = std::string("; \x85\x40 comment \x82\r\n") +
                              "[s]\r\n"
                              "k\x82=1\r\n"
                              "cut=ab\x82\r\n"
                              "nul=1" + std::string(1, '\0') + "2\r\n"
                              "ok=yes\r\n";
  ProfileDocument doc;
  doc.Parse(damaged);
  std::u16string value;
  // 82 begins a two-byte character, but '=' cannot be its second byte. The lone 82 reads as U+30FB
  // and the '=' still splits key from value.
  EXPECT_TRUE(doc.GetString(u"s", u"k\u30FB", &value));
  EXPECT_EQ(value, u"1");
  EXPECT_TRUE(doc.GetString(u"s", u"cut", &value));
  EXPECT_EQ(value, u"ab\u30FB");
  EXPECT_TRUE(doc.GetString(u"s", u"nul", &value));
  EXPECT_EQ(value, std::u16string(u"1\0" u"2", 3));
  // The NUL is kept in the string but ends the digits, so 1 NUL 2 reads as 1, not 12.
  EXPECT_EQ(doc.GetInt(u"s", u"nul", 7), 1);
  EXPECT_TRUE(doc.GetString(u"s", u"ok", &value));
  EXPECT_EQ(value, u"yes");
  EXPECT_TRUE(doc.SetString(u"s", u"ok", u"no"));
  // "yes" and CR LF are the last 5 bytes. Everything before them must be the original bytes, which
  // encoding the decoded text again would not give, since each lone 82 had become U+30FB.
  EXPECT_EQ(doc.Serialize(), damaged.substr(0, damaged.size() - 5) + "no\r\n");

  // Very long lines.
  const std::string long_value(1 << 20, 'v');
  const std::string long_name(100000, 'n');
  doc.Parse("[" + long_name + "]\r\n" + long_name + "=" + long_value + "\r\nafter=1\r\n");
  EXPECT_TRUE(doc.GetString(Utf8ToUtf16(long_name), Utf8ToUtf16(long_name), &value));
  EXPECT_EQ(value.size(), long_value.size());
  EXPECT_EQ(doc.GetInt(Utf8ToUtf16(long_name), u"after", 0), 1);
}

// Every prefix and every single-bit change of a file parses without harm, nothing is dropped
// when it is written back, and a second round changes nothing.
TEST(ProfileDocumentTest, TruncatedAndBitFlippedFilesParse) {
  for (const std::string& file : {Sjis(kSettings), Utf16File(kSettings)}) {
    auto check = [](const std::string& bytes) {
      ProfileDocument doc;
      doc.Parse(bytes);
      for (const std::u16string& section : doc.SectionNames()) {
        for (const std::u16string& key : doc.SectionKeys(section)) {
          std::u16string value;
          EXPECT_TRUE(doc.GetString(section, key, &value));
          doc.GetInt(section, key, 0);
        }
      }
      const std::string once = doc.Serialize();
      // The output may grow, for example when LF becomes CR LF or a final line end is added, but
      // must not shrink, as that would mean lost bytes.
      EXPECT_GE(once.size(), bytes.size());
      ProfileDocument again;
      again.Parse(once);
      // The first round brings line ends into their written form, so from then on the bytes are
      // stable.
      EXPECT_EQ(again.Serialize(), once);
    };
    for (size_t n = 0; n <= file.size(); ++n) check(file.substr(0, n));
    for (size_t i = 0; i < file.size(); ++i) {
      // Eight variants for each byte. In the UTF-16 file this also breaks the byte order mark,
      // since any change to FF FE makes it something else.
      for (int bit = 0; bit < 8; ++bit) {
        std::string flipped = file;
        flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
        check(flipped);
      }
    }
  }
}

// Profile files on disk, through the Win32-shaped calls.
class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap in time out of each other's folder.
    folder_ = JoinPath(TempFolder(), u"profile_test_" + Utf8ToUtf16(std::to_string(CurrentProcessId())));
    ASSERT_TRUE(Ok(CreateDirectories(folder_)));
    path_ = JoinPath(folder_, u"OVRA13W.INI");
    DeleteFile(path_);
  }
  void TearDown() override {
    // A test that stopped early may still have a failing write armed, and this must not carry over
    // into the next test.
    FailNthWriteForTesting(0);
    std::vector<std::u16string> names;
    // The folder must be empty before it can be removed, so the files in it go first.
    if (Ok(ListDirectory(folder_, &names))) {
      for (const auto& name : names) DeleteFile(JoinPath(folder_, name));
    }
    RemoveDirectory(folder_);
  }
  std::string Contents() {
    std::string bytes;
    EXPECT_TRUE(Ok(ReadWholeFile(path_, &bytes)));
    return bytes;
  }

  std::u16string folder_, path_;
};

TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndDeletesCreateNothing) {
  EXPECT_EQ(GetProfileString(u"環境", u"IDCode", u"def", path_), u"def");
  EXPECT_EQ(GetProfileInt(u"環境", u"Version", -3, path_), -3);
  EXPECT_TRUE(GetProfileSectionNames(path_).empty());
  EXPECT_TRUE(GetProfileSectionKeys(u"環境", path_).empty());
  const std::u16string in_missing_folder = JoinPath(JoinPath(folder_, u"none"), u"X.INI");
  EXPECT_EQ(GetProfileString(u"s", u"k", u"def", in_missing_folder), u"def");

  // A null value deletes the key and a null key deletes the section. With no file there is nothing
  // to delete, which counts as success.
  EXPECT_EQ(WriteProfileString(u"環境", u"IDCode", nullptr, path_), Err::kOk);
  EXPECT_EQ(WriteProfileString(u"環境", nullptr, nullptr, path_), Err::kOk);
  EXPECT_FALSE(FileExists(path_));
  EXPECT_FALSE(Ok(WriteProfileString(u"s", u"k", u"v", in_missing_folder)));
}

TEST_F(ProfileFileTest, WritesAndReadsShiftJisFile) {
  EXPECT_EQ(WriteProfileString(u"環境", u"IDCode", u"OVRA13W", path_), Err::kOk);
  EXPECT_EQ(WriteProfileString(u"環境", u"Version", u"5.00", path_), Err::kOk);
  EXPECT_EQ(WriteProfileString(u"その他", u"入力モード継承", u"する", path_), Err::kOk);
  EXPECT_EQ(WriteProfileString(u"その他", u"Count", u"0x20", path_), Err::kOk);
  EXPECT_EQ(Contents(), Sjis(u"[環境]\r\nIDCode=OVRA13W\r\nVersion=5.00\r\n\r\n"
                             u"[その他]\r\n入力モード継承=する\r\nCount=0x20\r\n"));
  EXPECT_EQ(GetProfileString(u"その他", u"入力モード継承", u"", path_), u"する");
  EXPECT_EQ(GetProfileInt(u"その他", u"count", 0, path_), 32);
  EXPECT_EQ(GetProfileSectionNames(path_), (std::vector<std::u16string>{u"環境", u"その他"}));
  EXPECT_EQ(GetProfileSectionKeys(u"環境", path_),
            (std::vector<std::u16string>{u"IDCode", u"Version"}));

  EXPECT_EQ(WriteProfileString(u"環境", u"Version", nullptr, path_), Err::kOk);
  EXPECT_EQ(WriteProfileString(u"その他", nullptr, nullptr, path_), Err::kOk);
  // The blank line that set off the deleted section stays, because it belongs to the end of 環境.
  EXPECT_EQ(Contents(), Sjis(u"[環境]\r\nIDCode=OVRA13W\r\n\r\n"));

  // Refused text changes nothing on disk.
  EXPECT_EQ(WriteProfileString(u"環境", u"IDCode", u"caf\u00E9", path_), Err::kInvalidArgument);
  EXPECT_EQ(WriteProfileString(u"環境", u"IDCode", u"a\r\nb=c", path_), Err::kInvalidArgument);
  EXPECT_EQ(Contents(), Sjis(u"[環境]\r\nIDCode=OVRA13W\r\n\r\n"));
}

TEST_F(ProfileFileTest, Utf16FileIsWrittenBackAsUtf16) {
  ASSERT_TRUE(Ok(WriteFileAtomic(path_, Utf16File(u"[環境]\r\nIDCode=OVRA13W\r\n"))));
  EXPECT_EQ(WriteProfileString(u"環境", u"名前", u"\U00020BB7", path_), Err::kOk);
  EXPECT_EQ(Contents(), Utf16File(u"[環境]\r\nIDCode=OVRA13W\r\n名前=\U00020BB7\r\n"));
  EXPECT_EQ(GetProfileString(u"環境", u"名前", u"", path_), u"\U00020BB7");
}

TEST_F(ProfileFileTest, FailedWriteLeavesOldOrNewContent) {
  const std::string old_content = Sjis(u"[環境]\r\nIDCode=OVRA13W\r\n");
  const std::string new_content = Sjis(u"[環境]\r\nIDCode=OVRA13W\r\n名前=新\r\n");
  bool succeeded = false, failed = false;
  // Fails the first write, then the second, and so on, until a save makes fewer writes than n and
  // gets through. If a save took 3 writes, rounds 1 to 3 would fail and round 4 would succeed.
  for (int n = 1; n <= 20 && !succeeded; ++n) {
    FailNthWriteForTesting(0);
    // Every round starts from the old content, with no failure armed, so that this write cannot be
    // the one that fails.
    ASSERT_TRUE(Ok(WriteFileAtomic(path_, old_content)));
    FailNthWriteForTesting(n);
    succeeded = Ok(WriteProfileString(u"環境", u"名前", u"新", path_));
    FailNthWriteForTesting(0);
    const std::string now = Contents();
    EXPECT_EQ(now, succeeded ? new_content : old_content) << "failing write " << n;
    failed = failed || !succeeded;
  }
  // At least one round must have failed, or the injected failure never reached the save and the
  // loop proved nothing. One must also have succeeded, which shows that 20 rounds were enough.
  EXPECT_TRUE(failed);
  EXPECT_TRUE(succeeded);
}

}  // namespace
}  // namespace platform
