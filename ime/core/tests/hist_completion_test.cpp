// Completion and candidates from the committed history, over rings built by the test writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime/core/cand_records.h"
#include "ime/core/decision_cursor.h"
#include "ime/core/henkan_context.h"
#include "ime/core/hist_completion.h"
#include "ime/core/tests/hist_ring_writer.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using testing::HistRec;
using testing::HistRingWriter;
using testing::U;
using testing::U8;
using testing::Yomi;

// Inflection length is fixed at 0 and a10 goes to attribute byte 10. Head lengths left at -1 are
// stored by the ring writer as the full reading and the full written form, so a test passes them
// only when a particle follows the head.
HistRec Rec(const char* yomi, const char* hyoki, int kind, int head = -1, int headHyoki = -1,
            uint8_t a10 = 0x80) {
  return testing::MakeHistRec(yomi, hyoki, kind, head, headHyoki, 0, a10);
}

// Members are destroyed in reverse order, so the finder goes before the cursor, ring and context
// whose addresses it was given. Keep that order when adding members.
struct HistCompletionTest : ::testing::Test {
  CHenkanOwnerBase owner;
  CHenkanContext ctx{&owner};
  HistRingWriter ring;
  std::unique_ptr<CDecisionCursor> cursor;
  std::unique_ptr<CHistoryCandFinder> finder;
  std::vector<uint8_t> entries = std::vector<uint8_t>(50 * kCandItemBytes);
  // The capacity is counted in UTF-16 units, while InitList is given bytes: 1000 units are passed
  // as 2000.
  std::vector<char16_t> pool = std::vector<char16_t>(1000);

  // Builds a new cursor and finder, so nothing the previous finder had gathered carries over.
  // Tests fill the ring first and call this again after adding records.
  void Open(int mode = 0) {
    ctx.SetDefaultOptions();
    int ok = 0;
    cursor = std::make_unique<CDecisionCursor>(ring.Block(), 0, &ok);
    // A failed ASSERT leaves only this helper, which must therefore return void; the test body
    // would still run on.
    ASSERT_EQ(ok, 1);
    finder = std::make_unique<CHistoryCandFinder>(&ctx, cursor.get(), nullptr, nullptr, mode);
  }
  // A list whose first item is the clause as converted.
  void BindList(const std::string& first) {
    finder->InitList(0, entries.data(), 50, pool.data(), int(pool.size()) * 2);
    const std::u16string w = U(first);
    CANDITEM item = {};
    // The length is in bytes and must fit eight bits, so the text may have at most 127 units; 京
    // gives 2. The zeroed item leaves textOffset at 0, where the text is copied.
    item.writtenBytes = uint8_t(w.size() * 2);
    item.flags = 0x401;
    std::memcpy(pool.data(), w.data(), w.size() * 2);
    std::memcpy(entries.data(), &item, sizeof(item));
    finder->InitList(1, entries.data(), 50, pool.data(), int(pool.size()) * 2);
  }
  std::vector<std::string> ListTexts(int count) const {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      CANDITEM it;
      std::memcpy(&it, entries.data() + size_t(i) * kCandItemBytes, sizeof(it));
      // textOffset counts bytes from the start of the pool, hence the cast to bytes before it is
      // added.
      const char16_t* t = reinterpret_cast<const char16_t*>(
          reinterpret_cast<const uint8_t*>(pool.data()) + it.textOffset);
      out.push_back(U8(std::u16string(t, t + it.writtenBytes / 2)));
    }
    return out;
  }
  // Without keys, the converted reading serves as the keys too; given keys are passed unconverted.
  // An empty result stands for no completion.
  std::string Complete(const std::string& reading, const std::string& keys = "") {
    const std::string y = Yomi(reading);
    const std::string k = keys.empty() ? y : keys;
    const std::vector<uint8_t> attr(y.size(), 0x10);
    char16_t out[80];
    const int r = finder->nFindCompletion(reinterpret_cast<const uint8_t*>(y.data()), attr.data(),
                                          int(y.size()), reinterpret_cast<const uint8_t*>(k.data()),
                                          int(k.size()), 0, nullptr, out);
    // The buffer is not initialised, so it is read only after the finder reports success.
    return r ? U8(out) : std::string();
  }
};

TEST_F(HistCompletionTest, TheCandidateListOfAReadingListsItsHistoryForms) {
  ASSERT_TRUE(ring.Add(Rec("ｷｮｳ", "今日", kHistNewSource)));
  Open();
  BindList("京");
  const std::string y = Yomi("ｷｮｳ");
  uint32_t used = 0;
  const int n = finder->nBuildFromHistory(reinterpret_cast<const uint8_t*>(y.data()), 3,
                                          reinterpret_cast<const uint8_t*>(y.data()), 3, &used);
  // The count includes the converted clause at index 0, so one history form makes it at least 2.
  ASSERT_GE(n, 2);
  const auto texts = ListTexts(n);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "今日"), texts.end());
  CANDITEM it;
  std::memcpy(&it, entries.data() + kCandItemBytes, sizeof(it));
  EXPECT_EQ(uint32_t(it.flags), HistCandFlags(0, 0, 1));
  // Stepping wraps at both ends of the list.
  EXPECT_EQ(finder->nNextCand(n - 1), 0);
  EXPECT_EQ(finder->nPrevCand(0), n - 1);
}

TEST_F(HistCompletionTest, ACompletionMustAddEnoughSyllables) {
  ASSERT_TRUE(ring.Add(Rec("ﾜﾀｼﾀﾁﾉﾈ", "私達のね", kHistNewSource)));
  Open(0);
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉ"), "") << "one syllable more than six typed is not worth showing";
  // The reading has 12 bytes, 11 of them head (6 for ﾜﾀｼﾀﾁﾉ, 5 for ｶﾞｯｺｳ), and the written head
  // has 5 of 6 units. The last byte and unit are the particle.
  ring.Add(Rec("ﾜﾀｼﾀﾁﾉｶﾞｯｺｳﾆ", "私達の学校に", kHistNewSource, 11, 5));
  Open(0);
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉ"), "私達の学校") << "the particle the typing did not reach is left out";
}

TEST_F(HistCompletionTest, ShortReadingsAreSearchedOnlyInTheFrequentModes) {
  ASSERT_TRUE(ring.Add(Rec("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ", "今日はいい天気です", kHistNewSource)));
  Open(0);
  EXPECT_EQ(Complete("ｷｮ"), "");
  EXPECT_EQ(finder->nWinner(), -1) << "mode 0 runs no search for two typed bytes";
  Open(1);
  Complete("ｷｮ");
  EXPECT_EQ(finder->nWinner(), 0) << "mode 1 does";
}

TEST_F(HistCompletionTest, AChainIsCutBeforeTheRecordThatPassesSixtyFourUnits) {
  ring.Add(Rec("ｱｲ", "あい", kHistNewSource));
  // The temporary string lives until the end of this statement, and the record copies its text.
  ring.Add(Rec("ｳｴ", std::string(40, 'x').c_str(), kHistContinued));
  HistRec big = Rec("ｵｶ", "", kHistContinued);
  big.hyoki = std::string(40, 'y');
  ring.Add(big);
  Open(2);
  std::u16string text;
  const std::string y = Yomi("ｱｲｳｴｵ");
  ASSERT_TRUE(finder->bBuild(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()), nullptr, 0, 0,
                             nullptr, false, false, &text, nullptr));
  // The first two records give 2 + 40 = 42 units; the third would make 82.
  EXPECT_LE(text.size(), 64u);
  EXPECT_EQ(U8(text.substr(0, 2)), "あい");
}

TEST_F(HistCompletionTest, PunctuationBeforeTheReadingIsAPrefix) {
  ring.Add(Rec("!?", "！？", kHistNewSource, -1, -1, 0));
  Open(2);
  std::u16string text;
  const std::string y = "!";
  ASSERT_TRUE(finder->bBuild(reinterpret_cast<const uint8_t*>(y.data()), 1, nullptr, 0, 0, nullptr,
                             false, false, &text, nullptr));
  EXPECT_EQ(U8(text), "！？") << "a reading of punctuation only is searched whole";
  // A leading bracket is a prefix: the rest is searched, and the bracket the user committed
  // before it comes back in front.
  ring.Add(Rec("(", "「", kHistNewSource, -1, -1, 0));
  // The continued kind ties this record to the bracket before it, which lets the bracket come back
  // although only ｱ is searched.
  ring.Add(Rec("ｱｲ", "愛", kHistContinued));
  Open(2);
  const std::string z = "(" + Yomi("ｱ");
  ASSERT_TRUE(finder->bBuild(reinterpret_cast<const uint8_t*>(z.data()), 2, nullptr, 0, 0, nullptr,
                             false, false, &text, nullptr));
  EXPECT_EQ(U8(text), "「愛");
}

TEST_F(HistCompletionTest, ACompletionOfTheSecondRingTypedPastTwiceGivesWayToTheFirst) {
  ring.Add(Rec("ﾜﾀｼﾀﾁﾉｲｴﾉﾄﾅﾘﾆ", "私達の家の隣に", kHistNewSource, 12, 6));
  HistRingWriter ring2;
  ring2.Add(Rec("ﾜﾀｼﾀﾁﾉｶﾞｯｺｳﾆ", "私達の学校に", kHistNewSource, 11, 5));
  ctx.SetDefaultOptions();
  int ok = 0;
  // Set up by hand because Open gives the finder no second cursor.
  cursor = std::make_unique<CDecisionCursor>(ring.Block(), 0, &ok);
  CDecisionCursor second(ring2.Block(), 1, &ok);
  finder = std::make_unique<CHistoryCandFinder>(&ctx, cursor.get(), &second, nullptr, 0);
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉ"), "私達の学校") << "the second ring wins";
  // ﾎ departs from the ｶﾞ that the shown completion continues with, so this counts as one
  // rejection of it.
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉﾎﾝ"), "");  // typed past it
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉ"), "私達の学校");
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉﾎﾝ"), "");  // and again
  int count = 0;
  const std::u16string t = U("私達の学校");
  EXPECT_TRUE(finder->bRejected(t.data(), int(t.size()), &count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉ"), "私達の家の隣");
  // Once the rejections are forgotten and the finder is reset, the second ring's form wins again.
  finder->nForgetRejected(t.data(), int(t.size()));
  finder->nReset();
  EXPECT_EQ(Complete("ﾜﾀｼﾀﾁﾉ"), "私達の学校");
}

}  // namespace
}  // namespace ovra::core
