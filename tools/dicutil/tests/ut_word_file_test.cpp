#include "tools/dicutil/ut_word_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "tools/dicutil/tests/fixture_files.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_yorei_file.h"

namespace ovra::dicutil {
namespace {

using test::ExpectRows;
using test::FixtureRows;
using test::Sjis;
using test::Normalised;
using test::UtPath;

TEST(UtWordFileTest, EveryWordFixtureReadsAsExpected) {
  int files = 0;
  for (const auto& row : FixtureRows()) {
    if (row.kind != "word" && row.kind != "comment") continue;
    SCOPED_TRACE(row.name);
    ++files;
    const bool comments = row.kind == "comment";
    // Headed own formats are found from their header; the others are chosen by the caller.
    const bool headed = row.format == 0 || (row.format >= 9 && row.format <= 12);
    CUtWordFile file(UtPath(test::FixturePath(row.name)).c_str(),
                     comments ? UTWF_COMMENT : 0, headed ? 0 : row.format);
    int error = 0;
    ASSERT_TRUE(file.nCheckOpen(&error)) << error;
    EXPECT_EQ(file.nGetFormat(), row.format);
    ASSERT_TRUE(file.bOpenFile(nullptr, 0, nullptr, nullptr, nullptr));
    std::vector<std::vector<std::u16string>> expected = ExpectRows(row.name);
    size_t n = 0;
    CUtWordKey key;
    CUtWordEntry comment;
    while (true) {
      comment.Clear();
      if (!file.nReadWordLine(&key, comments ? &comment : nullptr)) {
        EXPECT_EQ(file.nGetError(), UTTF_ERR_IO);
        EXPECT_TRUE(file.bAtEof());
        break;
      }
      ASSERT_LT(n, expected.size());
      const std::vector<std::u16string>& e = expected[n++];
      EXPECT_EQ(key.YomiBytes(), Normalised(e[0])) << Sjis(e[0]);
      EXPECT_EQ(key.HyokiText(), e[1]);
      EXPECT_EQ(key.nGetHinshi(), nUtFindHinshiName(e[2].c_str())) << Sjis(e[1]);
      if (comments) {
        EXPECT_EQ(comment.CommentText(), e[3]);
        EXPECT_EQ(comment.GetAutoReplace(), e[4] == u"1" ? 1 : 0);
        ASSERT_EQ(comment.GetCount(), e.size() - 5);
        for (size_t i = 5; i < e.size(); ++i) {
          EXPECT_EQ(comment.CandidateText(static_cast<int>(i - 5)), e[i]);
        }
      }
    }
    EXPECT_EQ(n, expected.size());
  }
  EXPECT_EQ(files, 17);
}

using UtWordFileDirTest = test::FileDirTest;

TEST_F(UtWordFileDirTest, CheckOpenCodes) {
  const std::string words = Put("!!DICUT13\r\n" + Sjis(u"あさ\t朝\t名詞") + "\r\n", "w.txt");
  const std::string otherHead = Put("!!DICUT13x\r\n", "x.txt");
  const std::string example = Put("!!YOREI13\r\n", "y.txt");
  const std::string dic = Put(std::string("DIC\0\0\0\0\0more", 12), "d.dic");
  const std::string gen9 = Put("!!DICUT9\r\n", "g9.txt");
  const std::string oak = Put(Sjis(u"登録単語ファイル   V01.00") + "\r\n", "oak.txt");
  const std::string csv = Put(Sjis(u"あさ,朝,一般名詞") + "\r\n", "csv.txt");
  struct Case {
    std::string path;
    int mode, format;
    bool ok;
    int error, formatAfter;
  };
  const Case cases[] = {
      {words, 0, 0, true, 0, 0},
      {words, UTWF_COMMENT, 0, true, 0, 0},
      {otherHead, 0, 0, false, UTWF_ERR_NOHEADER, 0},
      {example, 0, 0, false, UTWF_ERR_OTHERKIND, 0},
      {dic, 0, 0, false, UTWF_ERR_DICFILE, 0},
      {gen9, UTWF_COMMENT, 0, false, UTWF_ERR_NOTCOMMENT, 0},
      {gen9, 0, 0, true, 0, 12},
      {otherHead, 0, 13, true, 0, 13},  // a caller's format stands
      {oak, 0, 8, true, 0, 8},
      {csv, 0, 8, true, 0, 14},
      {PathOf("none.txt"), 0, 0, false, UTWF_ERR_NOFILE, 0},
      {PathOf("none.txt"), UTWF_LIST, 0, true, 0, 0},
      {words, UTWF_LIST, 0, false, UTWF_ERR_EXISTS, 0},
      {words, UTWF_LIST | UTWF_APPEND, 0, true, 0, 0},
      {"relative.txt", 0, 0, false, UTWF_ERR_BADPATH, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
    CUtWordFile file(c.path.c_str(), c.mode, c.format);
    int error = 0;
    EXPECT_EQ(file.nCheckOpen(&error), c.ok);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(file.nGetFormat(), c.formatAfter);
  }
}

// The file checks of the common block, answered by a stand-in: a locked file, and a file that
// does not open on a drive of unknown type. Folders are the real ones: a path on a drive is
// checked for its folder, a UNC path (the native build's spelling) is not.
class StandInFs : public ut::UtFileSystem {
 public:
  explicit StandInFs(int open, bool driveKnown = true) : open_(open), driveKnown_(driveKnown) {}
  bool DirectoryExists(const std::string& path) override {
    return ut::UtDefaultFileSystem().DirectoryExists(path);
  }
  int TryOpenForReading(const std::string&) override { return open_; }
  bool DriveKnown(const std::string&) override { return driveKnown_; }

 private:
  int open_;
  bool driveKnown_;
};

TEST_F(UtWordFileDirTest, CheckOpenReportsLockedFilesAndUnknownDrives) {
  const std::string words = Put("!!DICUT13\r\n", "w.txt");
  const struct {
    int open;
    bool driveKnown;
    bool ok;
    int error;
  } cases[] = {{3, true, false, UTWF_ERR_SHARING}, {1, false, false, UTWF_ERR_BADPATH},
               {1, true, true, 0}, {0, true, true, 0}};
  for (const auto& c : cases) {
    StandInFs fs(c.open, c.driveKnown);
    CUtWordFile file(words.c_str(), 0, 0);
    int error = 0;
    EXPECT_EQ(file.nCheckOpen(&error, fs), c.ok) << c.open;
    EXPECT_EQ(error, c.error) << c.open;
  }
}

TEST_F(UtWordFileDirTest, WrittenListsReadBackInEveryOwnFormat) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 14;
  const struct {
    const char16_t* yomi;
    const char16_t* hyoki;
    int hinshi, kind;
  } words[] = {{u"あさ", u"朝", 1, 2},        {u"ゐど", u"井戸,\"'", 1, 1},
               {u"がっこう", u"学校", 9, 4},  {u"いく", u"行", 23, 2},
               {u"ヴぁいおりん", u"ヴァイオリン", 8, 2}};
  for (int format : {0, 9, 10, 12}) {
    for (int encoding : {UTWF_SJIS, UTWF_UNICODE}) {
      SCOPED_TRACE(::testing::Message() << format << " " << encoding);
      const std::string path = PathOf("list.txt");
      {
        CUtWordFile out(path.c_str(), UTWF_LIST | UTWF_OVERWRITE | encoding, format);
        out.SetHeaderTime(when);
        int error = 0;
        ASSERT_TRUE(out.nCheckOpen(&error) || error == UTWF_ERR_OTHERKIND) << error;
        out.bReopen(path.c_str(), UTWF_LIST | UTWF_OVERWRITE | encoding, format);
        ASSERT_TRUE(out.bOpenFile(Sjis(u"辞書").c_str(), 2, "", "", nullptr));
        for (const auto& w : words) {
          CUtWordKey key(CDualString(Sjis(w.yomi)), CDualString(std::u16string(w.hyoki)), w.hinshi,
                         w.kind);
          ASSERT_TRUE(out.bWriteWordLine(&key, nullptr, nullptr));
        }
        out.bClose();
      }
      CUtWordFile in(path.c_str(), 0, 0);
      int error = 0;
      ASSERT_TRUE(in.nCheckOpen(&error)) << error;
      // Lists of generations 12 and 11 carry the current header.
      EXPECT_EQ(in.nGetFormat(), format == 12 ? 12 : 0);
      ASSERT_TRUE(in.bOpenFile(nullptr, 0, nullptr, nullptr, nullptr));
      for (const auto& w : words) {
        CUtWordKey key;
        ASSERT_TRUE(in.nReadWordLine(&key, nullptr)) << in.nGetError();
        EXPECT_EQ(key.YomiBytes(), Normalised(w.yomi));
        EXPECT_EQ(key.HyokiText(), w.hyoki);
        EXPECT_EQ(key.nGetHinshi(), w.hinshi);
      }
      CUtWordKey key;
      EXPECT_FALSE(in.nReadWordLine(&key, nullptr));
      EXPECT_TRUE(in.bAtEof());
    }
  }
}

TEST_F(UtWordFileDirTest, AppendingUtf16AddsNoSecondMark) {
  const std::string path = PathOf("a.txt");
  std::tm when{};
  for (int round = 0; round < 2; ++round) {
    CUtWordFile out(path.c_str(), UTWF_LIST | UTWF_APPEND | UTWF_UNICODE, 0);
    out.SetHeaderTime(when);
    ASSERT_TRUE(out.bOpenFile(nullptr, 0, nullptr, nullptr, nullptr));
    CUtWordKey key(CDualString(Sjis(u"あ")), CDualString(std::u16string(u"亜")), 1, 2);
    ASSERT_TRUE(out.bWriteWordLine(&key, nullptr, nullptr));
  }
  const std::string bytes = Bytes("a.txt");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
  // The second block follows an empty line.
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  }
  EXPECT_NE(text.find(u"あ\t亜\t名詞*\r\n\r\n!!DICUT13\r\n"), std::u16string::npos);
}

TEST_F(UtWordFileDirTest, ResultListsKeepRefusedLinesAndMarkDeletions) {
  const std::string input =
      Put(Sjis(u"!!DICUT13\nあさ\t朝\t名詞\nーあ\t朝\t名詞\n\t朝\t名詞\nいと\t糸\t名詞\n"), "in.txt");
  CUtWordFile in(input.c_str(), 0, 0);
  int error = 0;
  ASSERT_TRUE(in.nCheckOpen(&error));
  ASSERT_TRUE(in.bOpenFile(nullptr, 0, nullptr, nullptr, nullptr));
  const std::string result = PathOf("out.err");
  CUtWordFile out(result.c_str(), UTWF_BATCH | UTWF_DELETE | UTWF_SJIS, 0);
  std::tm when{};
  out.SetHeaderTime(when);
  ASSERT_TRUE(out.bOpenFile(Sjis(u"辞書").c_str(), 0, nullptr, nullptr, Sjis(u"in.txt").c_str()));
  CUtWordKey key;
  ASSERT_TRUE(in.nReadWordLine(&key, nullptr));
  ASSERT_TRUE(out.bWriteWordLine(&key, nullptr, nullptr));
  ASSERT_FALSE(in.nReadWordLine(&key, nullptr));
  EXPECT_EQ(in.nGetError(), 7);
  ASSERT_TRUE(out.bWriteWordLine(nullptr, nullptr, u"読みの先頭文字が不適切です", &in));
  // A line without a reading is refused with its own code, not the earlier one.
  ASSERT_FALSE(in.nReadWordLine(&key, nullptr));
  EXPECT_EQ(in.nGetError(), UTWERR_FORMAT);
  ASSERT_TRUE(in.nReadWordLine(&key, nullptr));
  EXPECT_EQ(key.HyokiText(), u"糸");
  ASSERT_TRUE(out.bWriteWordLine(&key, nullptr, u"削除できませんでした"));
  out.bClose();
  const std::u16string text = platform::cp932::ToUtf16(Bytes("out.err"));
  EXPECT_EQ(text,
            u"!!DICUT13\r\n!!一括削除;削除できた単語リスト(注釈付きは削除できなかった単語)\r\n"
            u"!!対象辞書;辞書\r\n!!テキストファイル;in.txt\r\n!!選択形式;OVRA\r\n"
            u"!!出力日時;00/01/00 00:00\r\n\r\n"
            u"あさ\t朝\t名詞\r\n!!ーあ\t朝\t名詞\r\n!!読みの先頭文字が不適切です\r\n"
            u"!!いと\t糸\t名詞\r\n!!削除できませんでした\r\n");
}

}  // namespace
}  // namespace ovra::dicutil
