// Dictionaries cross from one build to another: a user copies a dictionary between machines,
// and the dictionary utility of one width opens what the module of the other wrote. The engine
// of every build must write the bytes of the shipped 32-bit engine and read what it wrote. The
// fixtures were written by the 32-bit build; with OVRA_WRITE_FIXTURES=<folder> a build writes
// its own files there instead of comparing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/dictionary/tests/dic_test_util.h"
#include "platform/file.h"
#include "platform/utf.h"

namespace ovra::dic {
namespace {

using testing::BuildDic;
using testing::CheckInvariants;
using testing::FixedDate;
using testing::HasWord;
using testing::OpenDic;
using testing::ReadAll;
using testing::TempDir;
using testing::TestWord;

// Enough words to fill several blocks: readings of one to six kana in an order that is not
// sorted, written forms of kanji, kana and Latin letters, nouns and verbs of both kinds.
const std::vector<TestWord>& Words() {
  static const std::vector<TestWord> words = [] {
    std::vector<TestWord> out;
    for (uint32_t i = 0; i < 600; ++i) {
      TestWord w;
      const uint32_t length = 1 + (i * 7) % 6;
      for (uint32_t k = 0; k < length; ++k) w.yomi.push_back(char(0xB1 + (i * 13 + k * 29) % 45));
      switch (i % 3) {
        case 0: w.hyoki = u"語" + platform::Utf8ToUtf16(std::to_string(i)); break;
        case 1: w.hyoki = std::u16string(1, char16_t(0x4E00 + i)) + u"か"; break;
        default: w.hyoki = u"Word" + platform::Utf8ToUtf16(std::to_string(i)); break;
      }
      w.hinshi = (i % 5 == 0) ? 3 : 1;
      w.kind = 1 + i % 2;
      out.push_back(w);
    }
    return out;
  }();
  return words;
}

std::u16string Fixture(const char* name) {
  return platform::Utf8ToUtf16(std::string(OVRA_DIC_FIXTURES) + "/" + name);
}

const struct {
  bool user;
  const char* name;
} kFiles[] = {{true, "width-user.dic"}, {false, "width-sys.dic"}};

TEST(DicAcrossWidthsTest, ThisBuildWritesTheBytesOfTheShippedBuild) {
  FixedDate date;
  TempDir dir;
  const char* out = std::getenv("OVRA_WRITE_FIXTURES");
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::u16string path = dir.File(f.name);
    ASSERT_TRUE(BuildDic(path, f.user, Words()));
    if (out != nullptr) {
      const std::u16string to = platform::Utf8ToUtf16(std::string(out) + "/" + f.name);
      ASSERT_TRUE(platform::Ok(platform::CopyFile(path, to, false)));
      continue;
    }
    const std::string written = ReadAll(path), shipped = ReadAll(Fixture(f.name));
    ASSERT_FALSE(shipped.empty()) << "no fixture";
    EXPECT_TRUE(written == shipped) << "this build wrote " << written.size()
                                    << " bytes unlike the 32-bit build's " << shipped.size();
  }
}

TEST(DicAcrossWidthsTest, ReadsAndExtendsTheDictionariesOfTheShippedBuild) {
  TempDir dir;
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::u16string path = dir.File(f.name);
    ASSERT_TRUE(platform::Ok(platform::CopyFile(Fixture(f.name), path, false)));
    {
      auto dic = OpenDic(path, f.user, false);
      ASSERT_TRUE(dic);
      EXPECT_EQ(CheckInvariants(dic.get()), "");
      for (const TestWord& w : Words()) EXPECT_TRUE(HasWord(dic.get(), w.yomi, w.hyoki));
    }
    // A word added here is found by the next reader beside the shipped build's words.
    auto dic = OpenDic(path, f.user, true);
    ASSERT_TRUE(dic);
    ASSERT_TRUE(testing::AddWords(dic.get(), {TestWord{"\xB1\xB2", u"追加", 1, 1}}));
    ASSERT_TRUE(dic->bWriteBack());
    dic.reset();
    auto again = OpenDic(path, f.user, false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(HasWord(again.get(), "\xB1\xB2", u"追加"));
    EXPECT_TRUE(HasWord(again.get(), Words()[0].yomi, Words()[0].hyoki));
    EXPECT_EQ(CheckInvariants(again.get()), "");
  }
}

}  // namespace
}  // namespace ovra::dic
