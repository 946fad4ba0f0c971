#include "tools/dicutil/ut_yorei_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"

namespace ovra::dicutil {
namespace {

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }
std::u16string Wide(const std::string& s) { return platform::cp932::ToUtf16(s); }

std::string FlagsOf(const CUtHinshiGroup& g) {
  std::string s;
  for (int i = 0; i < kUtRelationCount; ++i) s += static_cast<char>('0' + g.Flag(i));
  return s;
}

TEST(UtYoreiFormatTest, HeaderDetection) {
  const struct {
    std::u16string line;
    int format;
  } cases[] = {{u"!!YOREI13", 4}, {u"!!yorei13", 4}, {u"!!YOREI12;x", 3}, {u"!!YOREI11", 2},
               {u"!!YOREI10", 1}, {u"!!YOREI9", 0},  {u"!!YOREI1", -1},   {u"!YOREI13", -1},
               {u"!!DICUT13", -1}, {u"", -1}};
  for (const auto& c : cases) EXPECT_EQ(nUtDetectYoreiHeader(c.line), c.format) << Sjis(c.line);
}

struct LineCase {
  int format;
  std::u16string line;
  int error;  // -1: read
  const char* flags1;
  const char* flags2;
};

TEST(UtYoreiLineReaderTest, LinesAndErrors) {
  const std::u16string h64(64, u'字');
  const LineCase cases[] = {
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜が　を、に", -1, "110000000000000",
       "001000000000000"},
      {4, u"とうきょう,東京,名詞|いく,行,カ行五段|", -1, "111111111111100", "000000000000011"},
      {4, u"とうきょう、東京、名詞｜いく、行、23｜が", -1, "100000000000000", "000000000000000"},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\t｜", -1, "000000000000000", "000000000000000"},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜、に", -1, "000000000000000",
       "001000000000000"},
      {4, u"とうきょう\t東京\t名詞\tいく\t行\tカ行五段", 8, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく,行,カ行五段｜", 8, "", ""},  // the line's separator is TAB
      {0, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜", 8, "", ""},  // no TAB in YOREI9
      {1, u"とうきょう、東京、名詞｜いく、行、カ行五段｜", -1, "111111111111100",
       "000000000000011"},
      {0, u"とうきょう、東京、固有名詞｜いく、行、17｜", -1, "111111111111100", "000000000000011"},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜が　　を", 6, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜がをにへとで", 6, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜まで", 6, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜が、まで", 7, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\tカ行五段｜が、に、を", 7, "", ""},
      {4, std::u16string(17, u'が') + u"\t東京\t名詞｜いく\t行\t名詞｜", 402, "", ""},
      {4, u"とうきょう\t東京\t名詞｜" + std::u16string(17, u'が') + u"\t行\t名詞｜", 413, "", ""},
      {4, std::u16string(33, u'あ') + u"\t東京\t名詞｜いく\t行\t名詞｜", 0, "", ""},
      {4, u"とうきょう\t東京\t名詞｜" + std::u16string(33, u'あ') + u"\t行\t名詞｜", 1, "", ""},
      {4, u"ーと\t東京\t名詞｜いく\t行\t名詞｜", 401, "", ""},
      {4, u"と!\t東京\t名詞｜いく\t行\t名詞｜", 400, "", ""},
      {4, u"とうきょう\t東\x01京\t名詞｜いく\t行\t名詞｜", 404, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\x02\t名詞｜", 415, "", ""},
      {4, u"とうきょう\t東京\t名詞x｜いく\t行\t名詞｜", 4, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t行\t名詞x｜", 5, "", ""},
      {4, u"とうきょう\t" + h64 + u"\t名詞｜いく\t行\t名詞｜", -1, "111111111111100",
       "111111111111100"},
      {4, u"とうきょう\t" + h64 + u"字\t名詞｜いく\t行\t名詞｜", 2, "", ""},
      {4, u"とうきょう\t東京\t名詞｜いく\t" + h64 + u"字\t名詞｜", 3, "", ""},
      {4, u"とうきょう\t東京\t" + std::u16string(65, u'名') + u"｜いく\t行\t名詞｜", 8, "", ""},
      {4, u"\t東京\t名詞｜いく\t行\t名詞｜", 8, "", ""},
      {0, u"とうきょう、\"東京、都\"、名詞形動｜いく、’行’、カ行五段｜", -1, "111111111111111",
       "000000000000011"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << ": " << Sjis(c.line));
    CUtYoreiLineReader reader(c.format);
    CUtYoreiPair pair;
    int error = -1;
    const bool ok = reader.bParse(c.line, &pair, &error);
    EXPECT_EQ(ok, c.error < 0);
    EXPECT_EQ(error, c.error);
    if (!ok) continue;
    EXPECT_EQ(FlagsOf(pair.GetGroup(0)), c.flags1);
    EXPECT_EQ(FlagsOf(pair.GetGroup(1)), c.flags2);
  }
}

TEST(UtYoreiLineReaderTest, WordsOfALine) {
  CUtYoreiLineReader reader(UTYFMT_YOREI9);
  CUtYoreiPair pair;
  int error = -1;
  ASSERT_TRUE(reader.bParse(u"とうきょう、\"東京、都\"、名詞形動｜いく、’行’、カ行五段｜", &pair, &error));
  EXPECT_EQ(Wide(pair.GetWord(0).YomiBytes()), u"ﾄｳｷｮｳ");
  EXPECT_EQ(pair.GetWord(0).HyokiText(), u"東京、都");
  EXPECT_EQ(pair.GetWord(0).nGetHinshi(), 11);
  EXPECT_EQ(pair.GetWord(1).HyokiText(), u"行");
  EXPECT_EQ(pair.GetWord(1).nGetHinshi(), 23);
  EXPECT_EQ(reader.GetSep(), u'、');
}

TEST(UtYoreiFormatTest, WrittenLinesReadBack) {
  struct Example {
    int hinshi1, hinshi2;
    const char* flags1;
    const char* flags2;
    const char* back1;  // what reading the line gives
    const char* back2;
  };
  const Example examples[] = {
      {1, 23, "110000000000000", "001000000000000", "110000000000000", "001000000000000"},
      {1, 23, "120000000000000", "000000000000000", "110000000000000", "000000000000000"},
      {1, 23, "000000000000000", "000000000000000", "111111111111100", "000000000000011"},
      {1, 23, "000000000000000", "000000000000011", "000000000000000", "000000000000011"},
      {14, 1, "002020000000100", "222222222222100", "001010000000100", "111111111111100"},
  };
  for (int format : {0, 4}) {
    for (const Example& e : examples) {
      CUtYoreiPair pair;
      pair.SetWords(CUtWordKey(CDualString(Sjis(u"とうきょう")), CDualString(std::u16string(u"東京")),
                               e.hinshi1, 2),
                    CUtWordKey(CDualString(Sjis(u"いく")), CDualString(std::u16string(u"行,")),
                               e.hinshi2, 2));
      uint8_t f1[16] = {}, f2[16] = {};
      for (int i = 0; i < 15; ++i) {
        f1[i] = static_cast<uint8_t>(e.flags1[i] - '0');
        f2[i] = static_cast<uint8_t>(e.flags2[i] - '0');
      }
      pair.SetGroupFlags(f1, f2);
      const std::u16string line = UtFormatYoreiLine(format, pair, false);
      SCOPED_TRACE(::testing::Message() << format << ": " << Sjis(line));
      CUtYoreiLineReader reader(format);
      CUtYoreiPair back;
      int error = -1;
      ASSERT_TRUE(reader.bParse(line, &back, &error)) << error;
      for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(back.GetWord(w).YomiBytes(), pair.GetWord(w).YomiBytes());
        EXPECT_EQ(back.GetWord(w).HyokiText(), pair.GetWord(w).HyokiText());
        EXPECT_EQ(back.GetWord(w).nGetHinshi(), pair.GetWord(w).nGetHinshi());
      }
      EXPECT_EQ(FlagsOf(back.GetGroup(0)), e.back1);
      EXPECT_EQ(FlagsOf(back.GetGroup(1)), e.back2);
    }
  }
}

TEST(UtYoreiFormatTest, LineLayoutAndHeaders) {
  CUtYoreiPair pair;
  pair.SetWords(CUtWordKey(CDualString(Sjis(u"あさ")), CDualString(std::u16string(u"朝")), 1, 2),
                CUtWordKey(CDualString(Sjis(u"くる")), CDualString(std::u16string(u"来る")), 34, 2));
  uint8_t f1[16] = {1, 1}, f2[16] = {};
  f2[13] = 2;
  pair.SetGroupFlags(f1, f2);
  EXPECT_EQ(UtFormatYoreiLine(4, pair, false),
            u"あさ\t朝\t名詞｜くる\t来る\tカ変動詞｜が\u3000を、用言連体");
  EXPECT_EQ(UtFormatYoreiLine(0, pair, true), u"!!あさ、朝、一般名詞｜くる、来る、カ変動詞｜が\u3000を、用言連体");
  UtYoreiHeaderInfo info;
  info.dicName = u"辞書";
  info.textName = u"a.txt";
  info.when.tm_year = 99;
  info.when.tm_mon = 0;
  info.when.tm_mday = 2;
  info.when.tm_hour = 23;
  info.when.tm_min = 59;
  using Lines = std::vector<std::u16string>;
  EXPECT_EQ(UtYoreiHeaderBlock(4, 0, info),
            (Lines{u"!!YOREI13", u"!!用例一覧出力", u"!!対象辞書;辞書", u"!!出力日時;99/01/02 23:59", u""}));
  EXPECT_EQ(UtYoreiHeaderBlock(0, UTYF_CORRECT | UTYF_RESULT, info),
            (Lines{u"!!YOREI9", u"!!用例一括校正", u"!!対象辞書;辞書", u"!!テキストファイル;a.txt",
                   u"!!出力日時;99/01/02 23:59", u""}));
  EXPECT_EQ(UtYoreiHeaderBlock(3, UTYF_DELETE | UTYF_RESULT, info)[1],
            u"!!用例一括処理;削除できた用例リスト（コメント付きは削除できなかった用例）");
  EXPECT_EQ(UtYoreiHeaderBlock(3, UTYF_REGIST | UTYF_RESULT, info)[1],
            u"!!用例一括処理;登録できなかった用例リスト");
}

}  // namespace
}  // namespace ovra::dicutil
