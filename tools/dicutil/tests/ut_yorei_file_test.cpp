#include "tools/dicutil/ut_yorei_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "tools/dicutil/tests/fixture_files.h"
#include "tools/dicutil/ut_hinshi.h"

namespace ovra::dicutil {
namespace {

using test::Sjis;
using test::Normalised;
using test::UtPath;

std::u16string FlagsOf(const CUtHinshiGroup& g) {
  std::u16string s;
  for (int i = 0; i < kUtRelationCount; ++i) s += static_cast<char16_t>(u'0' + g.Flag(i));
  return s;
}

TEST(UtYoreiFileTest, EveryExampleFixtureReadsAsExpected) {
  int files = 0;
  for (const auto& row : test::FixtureRows()) {
    if (row.kind != "yorei") continue;
    SCOPED_TRACE(row.name);
    ++files;
    CUtYoreiFile file(UtPath(test::FixturePath(row.name)).c_str(), UTYF_REGIST, 4);
    int error = 0;
    ASSERT_TRUE(file.nCheckOpen(&error)) << error;
    EXPECT_EQ(file.nGetFormat(), row.format);
    ASSERT_TRUE(file.bOpenFile(nullptr, nullptr));
    const auto expected = test::ExpectRows(row.name);
    size_t n = 0;
    CUtYoreiPair pair;
    while (file.bReadLine(&pair)) {
      ASSERT_LT(n, expected.size());
      const auto& e = expected[n++];
      for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(pair.GetWord(w).YomiBytes(), Normalised(e[3 * w]));
        EXPECT_EQ(pair.GetWord(w).HyokiText(), e[3 * w + 1]);
        EXPECT_EQ(pair.GetWord(w).nGetHinshi(), nUtFindHinshiName(e[3 * w + 2].c_str()));
        EXPECT_EQ(FlagsOf(pair.GetGroup(w)), e[6 + w]);
      }
    }
    EXPECT_EQ(file.nGetError(), UTTF_ERR_IO);
    EXPECT_TRUE(file.bAtEof());
    EXPECT_EQ(n, expected.size());
  }
  EXPECT_EQ(files, 5);
}

using UtYoreiFileDirTest = test::FileDirTest;

TEST_F(UtYoreiFileDirTest, CheckOpenCodes) {
  const std::string yorei = Put("!!yorei13\r\n", "y.txt");
  const std::string words = Put("!!DICUT13\r\n", "w.txt");
  const struct {
    std::string path;
    int mode;
    bool ok;
    int error, format;
  } cases[] = {
      {yorei, UTYF_REGIST, true, 0, 4},
      {words, UTYF_DELETE, false, UTWF_ERR_OTHERKIND, 0},
      {PathOf("none.txt"), UTYF_CORRECT, false, UTWF_ERR_NOFILE, 4},
      {PathOf("none.txt"), 0, true, 0, 4},
      {yorei, 0, false, UTWF_ERR_EXISTS, 4},
      {yorei, UTYF_REGIST | UTYF_RESULT | UTYF_OVERWRITE, true, 0, 4},
  };
  for (const auto& c : cases) {
    CUtYoreiFile file(c.path.c_str(), c.mode, 4);
    int error = 0;
    EXPECT_EQ(file.nCheckOpen(&error), c.ok) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(file.nGetFormat(), c.format) << c.path;
  }
}

TEST_F(UtYoreiFileDirTest, ListWrittenAndReadBack) {
  std::tm when{};
  for (int format : {0, 4}) {
    for (int encoding : {UTYF_SJIS, UTYF_UNICODE}) {
      SCOPED_TRACE(::testing::Message() << format << " " << encoding);
      const std::string path = PathOf("list.txt");
      CUtYoreiPair pair;
      pair.SetWords(CUtWordKey(CDualString(Sjis(u"とうきょう")), CDualString(std::u16string(u"東京、都")), 1, 2),
                    CUtWordKey(CDualString(Sjis(u"いく")), CDualString(std::u16string(u"行")), 23, 2));
      uint8_t f1[16] = {}, f2[16] = {};
      f1[2] = 1;
      f2[14] = 2;
      pair.SetGroupFlags(f1, f2);
      {
        CUtYoreiFile out(path.c_str(), UTYF_OVERWRITE | encoding, format);
        out.SetHeaderTime(when);
        ASSERT_TRUE(out.bOpenFile(Sjis(u"辞書").c_str(), nullptr));
        ASSERT_TRUE(out.bWriteYoreiLine(&pair, nullptr));
        out.bClose();
      }
      CUtYoreiFile in(path.c_str(), UTYF_REGIST, 4);
      int error = 0;
      ASSERT_TRUE(in.nCheckOpen(&error)) << error;
      EXPECT_EQ(in.nGetFormat(), format);
      ASSERT_TRUE(in.bOpenFile(nullptr, nullptr));
      CUtYoreiPair back;
      ASSERT_TRUE(in.bReadLine(&back)) << in.nGetError();
      EXPECT_EQ(back.GetWord(0).HyokiText(), u"東京、都");
      EXPECT_EQ(back.GetWord(1).nGetHinshi(), 23);
      EXPECT_EQ(FlagsOf(back.GetGroup(0)), u"001000000000000");
      EXPECT_EQ(FlagsOf(back.GetGroup(1)), u"000000000000001");
      EXPECT_FALSE(in.bReadLine(&back));
    }
  }
}

TEST_F(UtYoreiFileDirTest, DeletionResultListCommentsOutRefusedExamples) {
  const std::string input = Put(
      Sjis(u"!!YOREI13\nほん\t本\t名詞｜よむ\t読む\tマ行五段｜を\nほん\t本\t名詞\tよむ\n"), "in.txt");
  CUtYoreiFile in(input.c_str(), UTYF_DELETE, 4);
  int error = 0;
  ASSERT_TRUE(in.nCheckOpen(&error));
  ASSERT_TRUE(in.bOpenFile(nullptr, nullptr));
  CUtYoreiFile out(PathOf("out.err").c_str(), UTYF_DELETE | UTYF_RESULT | UTYF_SJIS, 4);
  std::tm when{};
  out.SetHeaderTime(when);
  ASSERT_TRUE(out.bOpenFile(Sjis(u"辞書").c_str(), Sjis(u"in.txt").c_str()));
  CUtYoreiPair pair;
  ASSERT_TRUE(in.bReadLine(&pair));
  const char16_t* refused[] = {u"削除できませんでした", u"二つ目", nullptr};
  ASSERT_TRUE(out.bWriteYoreiLine(&pair, refused));
  ASSERT_FALSE(in.bReadLine(&pair));
  EXPECT_EQ(in.nGetError(), UTYERR_FORMAT);
  const char16_t* format[] = {u"用例ﾌｧｲﾙの書式が不適切です", nullptr};
  ASSERT_TRUE(out.bWriteYoreiLine(nullptr, format, &in));
  out.bClose();
  EXPECT_EQ(platform::cp932::ToUtf16(Bytes("out.err")),
            u"!!YOREI13\r\n"
            u"!!用例一括処理;削除できた用例リスト（コメント付きは削除できなかった用例）\r\n"
            u"!!対象辞書;辞書\r\n!!テキストファイル;in.txt\r\n!!出力日時;00/01/00 00:00\r\n\r\n"
            u"!!ほん\t本\t名詞｜よむ\t読む\tマ行五段｜を\r\n!!削除できませんでした\r\n!!二つ目\r\n"
            u"!!ほん\t本\t名詞\tよむ\r\n!!用例ﾌｧｲﾙの書式が不適切です\r\n");
}

// Damaged inputs: cut, spliced and byte-flipped copies of every fixture are read to the end
// by the word, comment and example readers (the sanitizer build watches every access).
TEST(UtDamagedInputTest, ReadersSurviveDamagedFiles) {
  platform_test::TempDir dir;
  std::mt19937 rng(39);
  int lines = 0;
  for (const auto& row : test::FixtureRows()) {
    std::string original;
    ASSERT_EQ(platform::ReadWholeFile(test::FixturePath(row.name), &original), platform::Err::kOk);
    for (int round = 0; round < 12; ++round) {
      std::string bytes = original;
      const int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = rng() % bytes.size();
        switch (rng() % 4) {
          case 0: bytes[at] = static_cast<char>(rng()); break;
          case 1: bytes.erase(at, rng() % 16); break;
          case 2: bytes.insert(at, std::string(rng() % 300, static_cast<char>(rng()))); break;
          default: bytes.insert(at, bytes.substr(rng() % bytes.size(), rng() % 64)); break;
        }
      }
      const std::u16string file = dir.File("damaged.txt");
      ASSERT_EQ(platform::WriteFileAtomic(file, bytes), platform::Err::kOk);
      const std::string path = UtPath(file);
      for (int format : {0, 1, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14}) {
        CUtWordFile words(path.c_str(), UTWF_COMMENT, format);
        ASSERT_TRUE(words.bOpen(nullptr, 0));
        CUtWordKey key;
        CUtWordEntry comment;
        for (int guard = 0; guard < 10000; ++guard) {
          if (!words.nReadWordLine(&key, format % 2 == 0 ? &comment : nullptr) &&
              words.bAtEof()) {
            break;
          }
          ++lines;
          if (guard % 7 == 0) {
            UtFormatWordLine(format, key, &comment, true);
            comment.ToRecord();
          }
        }
      }
      for (int format = 0; format <= 4; ++format) {
        CUtYoreiFile examples(path.c_str(), UTYF_REGIST, format);
        ASSERT_TRUE(examples.bOpen(nullptr, 0));
        CUtYoreiPair pair;
        for (int guard = 0; guard < 10000; ++guard) {
          if (!examples.bReadLine(&pair) && examples.bAtEof()) break;
          ++lines;
          CDualString sample;
          pair.GetSampleText(&sample, guard % 16, guard % 2);
          UtFormatYoreiLine(format, pair, false);
        }
      }
    }
  }
  EXPECT_GT(lines, 1000);
}

// A damaged comment record from the engine: counts past five, texts without terminators.
TEST(UtDamagedInputTest, CommentRecordsOfAnyContent) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    UTCOMMENTREC rec;
    auto* bytes = reinterpret_cast<uint8_t*>(&rec);
    for (size_t i = 0; i < sizeof rec; ++i) bytes[i] = static_cast<uint8_t>(rng());
    CUtWordEntry entry;
    entry.FromRecord(rec);
    EXPECT_LE(entry.GetCount(), 5);
    EXPECT_LE(entry.CommentText().size(), 65u);
    for (int i = 0; i < entry.GetCount(); ++i) EXPECT_LE(entry.CandidateText(i).size(), 65u);
    entry.ToRecord();
  }
}

}  // namespace
}  // namespace ovra::dicutil
