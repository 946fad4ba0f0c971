#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/ovra13te/core/kanji_dic.h"
#include "outside/ovra13te/core/te_entries.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::te {
namespace {

std::string DkdPath() {
#ifdef _WIN32
  return std::string("Z:") + OVRA_TE_DKD;
#else
  return OVRA_TE_DKD;
#endif
}

std::string Sjis(const char16_t* text) { return platform::cp932::FromUtf16(text); }

class LibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int16_t err = -1;
    ASSERT_TRUE(KanDicAccessStart(DkdPath().c_str(), &err)) << DkdPath() << " err " << err;
    std::string bytes;
    ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(platform::cp932::ToUtf16(DkdPath()), &bytes)));
    ASSERT_EQ(dic_.Open(bytes), OpenResult::kOk);
  }
  static void TearDownTestSuite() {
    int16_t err;
    KanDicAccessEnd(&err);
  }

  // The radical entry of a form (the palette's numbering).
  static uint16_t RadicalOf(char32_t form) {
    RadicalEntry r;
    for (uint16_t n = 1; n <= dic_.RadicalCount(); ++n) {
      if (dic_.Radical(n, &r) && r.form == form) return n;
    }
    ADD_FAILURE() << "no radical entry for U+" << std::hex << static_cast<uint32_t>(form);
    return 0;
  }

  static std::u16string Search(const COND& cond, int16_t* err) {
    std::vector<char16_t> out(kKanjiDataBytes / 2 + 8, 0xFFFF);
    *err = -1;
    if (!GetKanjiDataW(&cond, out.data(), err, 2)) return {};
    // The string ends within the 32,768 bytes and nothing past them is written.
    for (size_t i = kKanjiDataBytes / 2; i < out.size(); ++i) EXPECT_EQ(out[i], 0xFFFF);
    return std::u16string(out.data());
  }

  static KanjiDic dic_;
};
KanjiDic LibraryTest::dic_;

COND Cond(const char16_t* reading, const char16_t* strokes) {
  COND c{};
  std::char_traits<char16_t>::copy(c.Yomi, reading, std::char_traits<char16_t>::length(reading));
  std::char_traits<char16_t>::copy(c.Kakusu, strokes, std::char_traits<char16_t>::length(strokes));
  return c;
}

TEST_F(LibraryTest, InfoOfGaku) {
  KJINFO info;
  int16_t err = -1;
  ASSERT_TRUE(GetKanjiInfoW(u'学', &info, &err));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(info.Kakusu, 8);
  EXPECT_NE(info.Jouyou, 0);
  EXPECT_EQ(info.Haitou, 1);
  EXPECT_EQ(std::string(info.OnYomi), Sjis(u"ガク"));
  EXPECT_NE(std::string(info.KunYomi).find(Sjis(u"まな(ぶ)")), std::string::npos);
  EXPECT_EQ(std::u16string(info.Itaiji).find(u'學'), 0u);
}

TEST_F(LibraryTest, InfoTextsEndWithinTheirFields) {
  // 生 and 下 have more kun readings than the field holds: whole readings are dropped.
  for (char16_t ch : {u'生', u'下', u'上', u'明'}) {
    KJINFO info;
    std::memset(&info, 0x7F, sizeof info);
    int16_t err;
    ASSERT_TRUE(GetKanjiInfoW(ch, &info, &err));
    for (std::string_view field : {std::string_view(info.OnYomi, sizeof info.OnYomi),
                        std::string_view(info.KunYomi, sizeof info.KunYomi),
                        std::string_view(info.BushuYomi, sizeof info.BushuYomi)}) {
      size_t end = field.find('\0');
      ASSERT_NE(end, std::string_view::npos);
      EXPECT_NE(field.substr(0, end).back(), ',');  // no reading cut in half
    }
    EXPECT_NE(std::u16string_view(info.Itaiji, 32).find(u'\0'), std::u16string_view::npos);
  }
}

TEST_F(LibraryTest, UnknownCharacter) {
  KJINFO info;
  int16_t err = -1;
  EXPECT_FALSE(GetKanjiInfoW(u'A', &info, &err));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(info.OnYomi[0], 0);
}

struct SearchCase {
  const char16_t* reading;
  const char16_t* strokes;
  char16_t expect;  // a kanji among the results
};

TEST_F(LibraryTest, ReadingSearch) {
  const SearchCase cases[] = {
      {u"まな", u"8", u'学'},   // kun up to its okurigana
      {u"まなぶ", u"", u'学'},  // kun whole
      {u"がく", u"8", u'学'},   // on in hiragana
      {u"ガク", u"", u'学'},    // on in katakana
      {u"やす", u"6", u'休'},
      {u"", u"1", u'一'},
      {u"", u"６", u'休'},     // full-width digits
      {u"", u"7-8", u'学'},
  };
  for (const auto& c : cases) {
    int16_t err;
    std::u16string found = Search(Cond(c.reading, c.strokes), &err);
    EXPECT_NE(found.find(c.expect), std::u16string::npos)
        << platform::cp932::FromUtf16(c.reading) << " " << platform::cp932::FromUtf16(c.strokes);
    EXPECT_EQ(err, 0);
  }
  int16_t err;
  std::u16string found = Search(Cond(u"まな", u"8"), &err);
  for (char16_t ch : found) {
    KJINFO info;
    GetKanjiInfoW(ch, &info, &err);
    EXPECT_EQ(info.Kakusu, 8);
  }
}

TEST_F(LibraryTest, RadicalSearch) {
  struct Case {
    char32_t form;
    uint16_t place;  // + 1
    char16_t expect;
    bool found;
  };
  const Case cases[] = {
      {U'亻', 3, u'休', true},   // 左
      {U'宀', 1, u'字', true},   // 上
      {U'宀', 5, u'字', true},   // anywhere
      {U'宀', 2, u'字', false},  // 下: うかんむり sits on top
      {U'木', 4, u'休', true},   // a form without a usual place matches at any place
  };
  for (const auto& c : cases) {
    COND cond{};
    cond.Busno[0] = RadicalOf(c.form);
    cond.BusnoPos[0] = c.place;
    int16_t err;
    std::u16string found = Search(cond, &err);
    EXPECT_EQ(found.find(c.expect) != std::u16string::npos, c.found)
        << static_cast<uint32_t>(c.form) << " at " << c.place;
  }
  // Two radicals and a reading together.
  COND cond = Cond(u"やす", u"");
  cond.Busno[0] = RadicalOf(U'亻');
  cond.BusnoPos[0] = 3;
  cond.Busno[1] = RadicalOf(U'木');
  cond.BusnoPos[1] = 5;
  int16_t err;
  EXPECT_EQ(Search(cond, &err), u"休");
}

TEST_F(LibraryTest, SearchErrors) {
  struct Case {
    const char16_t* reading;
    const char16_t* strokes;
    int16_t err;
  };
  const Case cases[] = {
      {u"", u"3-10", 5},  {u"", u"3-8", 5},   {u"", u"9-3", 6},   {u"", u"x", 7},
      {u"", u"3-", 7},    {u"", u"-3", 7},    {u"", u"0", 7},     {u"", u"1-2-3", 7},
      {u"がく字", u"", 9}, {u"gaku", u"", 8},  {u"", u"", 2},      {u"ぬぬぬぬ", u"", 0},
      {u"まな", u"19", 0},
  };
  for (const auto& c : cases) {
    int16_t err;
    EXPECT_TRUE(Search(Cond(c.reading, c.strokes), &err).empty()) << c.err;
    EXPECT_EQ(err, c.err) << platform::cp932::FromUtf16(c.reading) << " "
                          << platform::cp932::FromUtf16(c.strokes);
  }
  COND bad{};
  bad.Busno[0] = 60000;
  bad.BusnoPos[0] = 1;
  int16_t err;
  EXPECT_TRUE(Search(bad, &err).empty());
  EXPECT_EQ(err, 2);
  bad.Busno[0] = RadicalOf(U'木');
  bad.BusnoPos[0] = 6;
  EXPECT_TRUE(Search(bad, &err).empty());
  EXPECT_EQ(err, 2);
}

TEST_F(LibraryTest, UnterminatedConditionIsReadWithinItsFields) {
  COND cond{};
  for (auto& c : cond.Yomi) c = u'あ';
  for (auto& c : cond.Kakusu) c = u'1';  // "1111111111" is malformed, not a longer read
  int16_t err;
  EXPECT_TRUE(Search(cond, &err).empty());
  EXPECT_EQ(err, 7);
}

TEST_F(LibraryTest, RadicalsOfKanji) {
  uint16_t busno[5];
  int16_t err;
  ASSERT_TRUE(GetBusnoByKanjiW(u'休', busno, &err));
  std::vector<uint16_t> got(busno, busno + 5);
  EXPECT_NE(std::find(got.begin(), got.end(), RadicalOf(U'亻')), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), RadicalOf(U'木')), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), RadicalOf(U'人')), got.end());
  EXPECT_EQ(busno[2], 0);
  EXPECT_FALSE(GetBusnoByKanjiW(u'A', busno, &err));
  EXPECT_EQ(err, 3);
  EXPECT_EQ(busno[0], 0);
}

TEST_F(LibraryTest, Variants) {
  char16_t out[4];
  int16_t err;
  ASSERT_TRUE(GetItaijiDataW(u'学', out, &err, 4));
  EXPECT_EQ(out[0], u'學');
  EXPECT_LE(std::char_traits<char16_t>::length(out), 3u);
}

// Damaged and foreign files are refused with the start's error codes and leave the library
// closed; a later good start still works.
TEST(LibraryStartTest, Errors) {
  std::string good;
  ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(platform::cp932::ToUtf16(DkdPath()), &good)));
  platform_test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    int16_t err;
  };
  std::string version = good;
  version[8] = 2;
  std::string pool = good;
  pool[44] = static_cast<char>(pool[44] + 2);  // pool offset no longer matches
  std::string count = good;
  count[19] = 0x7F;  // a huge kanji count
  std::string lastUnit = good;
  lastUnit[lastUnit.size() - 2] = 'x';  // the last text unterminated
  const Case cases[] = {
      {"version.dkd", version, 1},
      {"short.dkd", good.substr(0, 40), 2},
      {"cut.dkd", good.substr(0, good.size() / 2), 2},
      {"magic.dkd", "XXXX" + good.substr(4), 2},
      {"pool.dkd", pool, 2},
      {"count.dkd", count, 2},
      {"unterminated.dkd", lastUnit, 2},
  };
  int16_t err;
  KanDicAccessEnd(&err);
  for (const auto& c : cases) {
    std::u16string path = dir.File(c.name);
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(path, c.bytes)));
    err = -1;
    EXPECT_FALSE(KanDicAccessStart(platform::cp932::FromUtf16(path).c_str(), &err)) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
    KJINFO info;
    EXPECT_FALSE(GetKanjiInfoW(u'学', &info, &err));
    EXPECT_EQ(err, 1) << c.name;  // not open
    KanDicAccessEnd(&err);
  }
  EXPECT_FALSE(KanDicAccessStart(platform::cp932::FromUtf16(dir.File("none.dkd")).c_str(), &err));
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(KanDicAccessStart(DkdPath().c_str(), &err));
  KanDicAccessEnd(&err);
}

}  // namespace
}  // namespace ovra::te
