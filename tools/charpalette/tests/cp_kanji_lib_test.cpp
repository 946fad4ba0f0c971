#include "tools/charpalette/cp_kanji_lib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace ovra::cp {
namespace {

// What the fake library does: its entries write what a careless or hostile library might.
struct FakeState {
  std::vector<std::u16string> tried;   // paths the loader was asked for
  std::u16string present;              // the only path that loads
  bool withoutData = false;            // the library lacks Get_KanjiDataW
  int16_t startErr = -1;               // -1: the dictionary opens
  std::string startedWith;
  int starts = 0, ends = 0;
  bool fillWholeBuffer = false;        // no NUL anywhere in the output
  bool unterminatedInfo = false;       // every text fills its field, a lead byte last
};
FakeState g_fake;

int OVRA13TE_CALL FakeStart(const char* path, int16_t* err) {
  ++g_fake.starts;
  g_fake.startedWith = path;
  *err = g_fake.startErr < 0 ? 0 : g_fake.startErr;
  return g_fake.startErr < 0;
}
int OVRA13TE_CALL FakeEnd(int16_t* err) {
  ++g_fake.ends;
  *err = 0;
  return 1;
}
int OVRA13TE_CALL FakeInfo(char16_t ch, KJINFO* info, int16_t* err) {
  if (ch != u'学') {
    *err = 0;
    return 0;
  }
  if (g_fake.unterminatedInfo) {
    // "ガク" repeated to the last byte, which is the lead byte of a further ガ.
    std::memset(info->OnYomi, 'x', sizeof info->OnYomi);
    for (size_t i = 0; i + 1 < sizeof info->OnYomi; i += 2) {
      info->OnYomi[i] = '\x83';
      info->OnYomi[i + 1] = '\x4B';
    }
    info->OnYomi[63] = '\x83';
    std::memset(info->KunYomi, 'a', sizeof info->KunYomi);
    std::memset(info->BushuYomi, '\x82', sizeof info->BushuYomi);  // lead bytes only
    for (auto& u : info->Itaiji) u = u'學';
  } else {
    std::strcpy(info->OnYomi, platform::cp932::FromUtf16(u"ガク").c_str());
  }
  info->Kakusu = 8;
  *err = 0;
  return 1;
}
int OVRA13TE_CALL FakeData(const COND* cond, char16_t* out, int16_t* err, int mode) {
  if (mode != 2 || cond->Busno[0] == 999) {
    *err = 6;
    return 0;
  }
  const size_t units = kKanjiDataBytes / sizeof(char16_t);
  if (g_fake.fillWholeBuffer) {
    for (size_t i = 0; i < units; ++i) out[i] = u'字';
  } else {
    out[0] = u'学';
    out[1] = 0;
    out[2] = u'X';  // beyond the terminator: not read
  }
  *err = 0;
  return 1;
}
int OVRA13TE_CALL FakeBusno(char16_t, uint16_t* busno, int16_t* err) {
  busno[0] = 10;
  busno[1] = 80;
  busno[2] = 0;
  busno[3] = 7;  // after the first zero: not a radical of the kanji
  *err = 0;
  return 1;
}

class FakeLoader : public CpKanjiLibLoader {
 public:
  bool Load(const std::u16string& path, CpKanjiEntries* out) override {
    g_fake.tried.push_back(path);
    if (path != g_fake.present) return false;
    *out = {FakeStart, FakeEnd, FakeInfo, g_fake.withoutData ? nullptr : FakeData, nullptr, FakeBusno};
    return true;
  }
  void Free() override {}
};

class CpKanjiLibTest : public testing::Test {
 protected:
  void SetUp() override {
    g_fake = FakeState();
    g_fake.present = u"C:\\prog\\ovra13te.dll";
    lib_.SetFolders(u"C:\\ovra\\", u"C:\\prog");
  }
  CpKanjiLib lib_{std::make_unique<FakeLoader>()};
};

// By full path only: the install folder first, then the program's folder, and the dictionary
// beside the library found.
TEST_F(CpKanjiLibTest, LoadsByFullPathAndOpensTheDictionaryBesideIt) {
  EXPECT_EQ(lib_.Open(), 0);
  const std::vector<std::u16string> tried = {u"C:\\ovra\\ovra13te.dll", u"C:\\prog\\ovra13te.dll"};
  EXPECT_EQ(g_fake.tried, tried);
  EXPECT_EQ(g_fake.startedWith, "C:\\prog\\OVRA13.dkd");
  EXPECT_EQ(lib_.Open(), 0);
  EXPECT_EQ(g_fake.starts, 1);  // opened once
  lib_.Close();
  EXPECT_EQ(g_fake.ends, 1);
  EXPECT_EQ(CpKanjiLibCandidates(u"", u"D:\\p\\"), std::vector<std::u16string>{u"D:\\p\\ovra13te.dll"});
  EXPECT_EQ(CpKanjiLibCandidates(u"D:\\p", u"D:\\p\\"), std::vector<std::u16string>{u"D:\\p\\ovra13te.dll"});
  EXPECT_TRUE(CpKanjiLibCandidates(u"", u"").empty());  // never a bare name
}

// A missing library, or one without a required entry, is 16016 each time, and the next use
// tries again.
TEST_F(CpKanjiLibTest, MissingLibraryIsReportedAndTriedAgain) {
  g_fake.present = u"nowhere";
  KJINFO info;
  EXPECT_EQ(lib_.GetKanjiInfo(u'学', &info), 16016);
  g_fake.present = u"C:\\ovra\\ovra13te.dll";
  g_fake.withoutData = true;
  EXPECT_EQ(lib_.Load(), 16016);
  g_fake.withoutData = false;
  EXPECT_EQ(lib_.GetKanjiInfo(u'学', &info), 0);
  EXPECT_EQ(lib_.LoadedPath(), u"C:\\ovra\\ovra13te.dll");
  EXPECT_EQ(info.Kakusu, 8);
}

TEST_F(CpKanjiLibTest, DictionaryErrorsAndLibraryErrorsBecomeMessages) {
  struct Case {
    int16_t err;
    int msg;
  };
  for (const Case& c : {Case{0, 16200}, Case{1, 16202}, Case{2, 16203}}) {
    g_fake.startErr = c.err;
    EXPECT_EQ(lib_.Open(), c.msg) << c.err;
    EXPECT_FALSE(lib_.IsOpen());
  }
  g_fake.startErr = -1;
  EXPECT_EQ(lib_.Open(), 0);  // tried again after a failure
  const std::pair<int, int> table[] = {{-4, 16055}, {0, 16054}, {4, 16054}, {1, 16051}, {2, 16052},
                                       {3, 16053}, {5, 16056}, {6, 16057}, {7, 16058}, {8, 16059},
                                       {9, 16060}, {42, 16052}};
  for (const auto& t : table) EXPECT_EQ(CpKanjiErrToMsg(t.first), t.second) << t.first;
  COND cond{};
  cond.Busno[0] = 999;
  std::u16string found = u"old";
  EXPECT_EQ(lib_.GetKanjiData(cond, &found), 16057);
  EXPECT_TRUE(found.empty());
}

// The library's texts are read within their fields, its output within its buffer.
TEST_F(CpKanjiLibTest, AnswersAreReadWithinTheirFields) {
  g_fake.unterminatedInfo = true;
  KJINFO info;
  ASSERT_EQ(lib_.GetKanjiInfo(u'学', &info), 0);
  EXPECT_EQ(std::strlen(info.OnYomi), 62u);  // the half ガ at the end dropped
  EXPECT_EQ(platform::cp932::ToUtf16(info.OnYomi).substr(0, 4), u"ガガガガ");
  EXPECT_EQ(std::strlen(info.KunYomi), 95u);
  EXPECT_EQ(std::strlen(info.BushuYomi), 62u);  // pairs of 0x82 0x82 until the last byte
  EXPECT_EQ(std::u16string(info.Itaiji).size(), 31u);

  COND cond{};
  std::u16string found;
  ASSERT_EQ(lib_.GetKanjiData(cond, &found), 0);
  EXPECT_EQ(found, u"学");
  g_fake.fillWholeBuffer = true;
  ASSERT_EQ(lib_.GetKanjiData(cond, &found), 0);
  EXPECT_EQ(found.size(), kKanjiDataBytes / 2);

  std::vector<uint16_t> radicals;
  ASSERT_EQ(lib_.GetBusnoByKanji(u'休', &radicals), 0);
  EXPECT_EQ(radicals, (std::vector<uint16_t>{10, 80}));

  const char field[4] = {'a', '\x82', '\xA0', '\x82'};
  EXPECT_EQ(CpKanjiFieldText(field, 4), std::string("a\x82\xA0"));
  EXPECT_EQ(CpKanjiFieldText(field, 2), "a");
}

}  // namespace
}  // namespace ovra::cp
