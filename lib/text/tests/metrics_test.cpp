// The measuring rules that need no device: the em rule of the Japanese families set on a fixed
// em, and the overhang of the wide metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_metrics.h"
#include "lib/text/txi_records.h"

namespace ovra::text {
namespace {

using testing::Sjis;

TEST(TxiMetricsTest, EmRuleFacesByPrefixAndWritingDirection) {
  struct Row {
    const char* face;  // UTF-8, turned into code page 932 bytes
    bool vertical;
    bool em;
  } rows[] = {
      {"ＶＸ明朝", false, true},      {"ＶＸ", false, true},
      {"ＶＸ明朝", true, false},      {"@ＶＸ明朝", true, true},
      {"@ＶＸ明朝", false, false},    {"ＨＧ丸ゴシック", false, true},
      {"@ＨＧ丸ゴシック", true, true}, {"ＤＦＧ平成", false, true},
      {"@ＤＦＧ平成", true, true},     {"ＤＦ平成", false, false},
      {"ＨＦ明朝", false, false},      {"ＶＹ明朝", false, false},
      {"ＭＳ ゴシック", false, false}, {"@ＭＳ ゴシック", true, false},
      {"VX", false, false},             {"", false, false},
      {"@", true, false},
  };
  for (const Row& r : rows) {
    const std::string face = Sjis(r.face);
    EXPECT_EQ(IsEmRuleFace(face.c_str(), r.vertical), r.em)
        << r.face << (r.vertical ? " vertical" : " horizontal");
  }
  EXPECT_FALSE(IsEmRuleFace(nullptr, false));
}

TEST(TxiMetricsTest, FixedPitchAndListedFacesWithTheFlagTakeTheEmRule) {
  struct Row {
    bool variablePitch;
    uint32_t flags;
    bool face;
    bool em;
  } rows[] = {
      {false, 0, false, true},
      {false, kFfEmRule, true, true},
      {true, kFfEmRule, true, true},
      {true, kFfEmRule | kFfExtEudc, true, true},
      {true, kFfEmRule, false, false},
      {true, 0, true, false},
      {true, kFfExtJis | kFfExtEudc | kFfOutline, true, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TakesEmRule(r.variablePitch, r.flags, r.face), r.em)
        << r.variablePitch << " " << std::hex << r.flags << " " << r.face;
  }
}

TEST(TxiMetricsTest, EmRuleAdvancesOneEmPerDoubleByteCharacterAndHalfPerSingle) {
  struct Row {
    const char* text;  // UTF-8, converted to code page 932
    uint32_t charSet;
    int32_t height, leading;
    int maxChars;
    std::vector<int32_t> advances;
  } rows[] = {
      // A font 16 high with internal leading 2: full width 14, half width 7.
      {"亜a", 128, 16, 2, 8, {14, 7}},
      {"ｱ漢字1", 128, 16, 2, 8, {7, 14, 14, 7}},
      // An odd em: half of it rounded down.
      {"a亜", 128, 17, 2, 8, {7, 15}},
      // Without a lead byte of the set every byte is a character of its own.
      {"亜", 0, 16, 2, 8, {7, 7}},
      // No more advances than the caller has room for.
      {"亜亜亜", 128, 16, 2, 2, {14, 14}},
      {"", 128, 16, 2, 8, {}},
  };
  for (const Row& r : rows) {
    const std::string bytes = Sjis(r.text);
    int32_t adv[8];
    std::fill(adv, adv + 8, -1);
    int32_t sum = -1;
    const int n = EmRuleAdvances(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int>(bytes.size()), r.charSet,
                                 EmOf(r.height, r.leading), adv, r.maxChars, &sum);
    EXPECT_EQ(std::vector<int32_t>(adv, adv + n), r.advances) << r.text;
    int32_t total = 0;
    for (int32_t a : r.advances) total += a;
    EXPECT_EQ(sum, total) << r.text;
    if (n < 8) EXPECT_EQ(adv[n], -1) << r.text << ": written past the count";
  }
  // A lead byte at the very end has no second byte: it is a single-byte character.
  const uint8_t cut[] = {'a', 0x88};
  int32_t adv[2] = {};
  int32_t sum = 0;
  EXPECT_EQ(EmRuleAdvances(cut, 2, 128, 14, adv, 2, &sum), 2);
  EXPECT_EQ(adv[1], 7);
  EXPECT_EQ(sum, 14);
}

TEST(TxiMetricsTest, OverhangOfEastAsianFontsWithoutDescent) {
  struct Row {
    int32_t ascent, descent, leading;
    uint32_t charSet;
    int32_t overhang;
  } rows[] = {
      {16, 0, 2, 128, 1},        // 14 × 124 / 1024
      {1000, 0, 200, 128, 96},   // 800 × 124 / 1024 = 96.9, rounded down
      {8258, 0, 0, 136, 999},    // 1,023,992 / 1024, just below 1000
      {1000, 0, 200, 143, 96},   // the last East Asian set
      {1000, 0, 200, 127, 0},
      {1000, 0, 200, 144, 0},
      {1000, 0, 200, 0, 0},
      {1000, 1, 200, 128, 0},    // a descent: no overhang
      {1000, -1, 200, 128, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(WideMetricsOverhang(r.ascent, r.descent, r.leading, r.charSet), r.overhang)
        << r.ascent << " " << r.descent << " " << r.leading << " set " << r.charSet;
  }
}

}  // namespace
}  // namespace ovra::text
