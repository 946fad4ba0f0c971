// The word-record builders on hand-made candidates and conversions, and the bridge's logic
// behind its host.
#include <gtest/gtest.h>

#include "tools/aitrainer/core/ai_learner.h"
#include "tools/aitrainer/core/tests/learner_test_util.h"

namespace ovra::ait::test {
namespace {

// A candidate of the given (notation, reading, code) parts.
CSegmentedText Cand(std::initializer_list<std::tuple<const char16_t*, const char*, int>> parts) {
  CSegmentedText k;
  k.Clear();
  for (const auto& [n, r, c] : parts) k.Append(n, S(r), c);
  return k;
}

// A conversion of the given clauses.
CSegmentedText Conv(std::initializer_list<const char16_t*> clauses) {
  CSegmentedText v;
  v.Clear();
  for (const char16_t* c : clauses) v.Append(c, "", 0);
  return v;
}

TEST(WordRecordsTest, KatakanaClassThroughSuffixBase) {
  struct Row {
    CSegmentedText k;
    int hinshi;
  } rows[] = {
      {Cand({{u"ポロ", "ﾎﾟﾛ", 1}, {u"ピ", "ﾋﾟ", 37}}), 1},  // suffix base 1
      {Cand({{u"ポロピ", "ﾎﾟﾛﾋﾟ", 37}}), 21},              // one morpheme: its own class
      {Cand({{u"ポロ", "ﾎﾟﾛ", 1}, {u"ピ", "ﾋﾟ", 38}}), 9},  // suffix base 17 has no class
      {Cand({{u"ポロピ", "ﾎﾟﾛﾋﾟ", 400}}), 9},
      {Cand({{u"ポロピ", "ﾎﾟﾛﾋﾟ", 10}}), 5},
  };
  for (const Row& r : rows) {
    CAiLearner l;
    l.finder.kind = 2;
    ASSERT_EQ(l.AddKatakanaWord(r.k, Conv({})), 1);
    EXPECT_EQ(l.words[0]->class1, r.hinshi) << r.k.values.back();
  }
}

TEST(WordRecordsTest, ClassSuffixBaseAndParticleTables) {
  const std::pair<int, int> classes[] = {{1, 1},   {7, 2},   {14, 9},  {20, 10}, {33, 19},
                                         {525, 19}, {40, 21}, {526, 21}, {45, 9}, {64, 33},
                                         {69, 35},  {78, 41},  {0, 9}};
  for (auto [code, hinshi] : classes) EXPECT_EQ(HinshiFromMorph(code), hinshi) << code;
  EXPECT_EQ(SuffixBaseCode(42), 1);
  EXPECT_EQ(SuffixBaseCode(39), 21);
  EXPECT_EQ(SuffixBaseCode(41), 26);
  EXPECT_EQ(SuffixBaseCode(5), 5);
  struct Flags {
    int code;
    uint8_t b0, b1, b2;
  } flags[] = {{281, 0x80, 0, 0}, {287, 0x01, 0, 0}, {304, 0, 0x20, 0},
               {300, 0, 0x10, 0}, {394, 0, 0, 0x80}, {0, 0, 0x08, 0}};
  for (const Flags& f : flags) {
    uint8_t b[3] = {9, 9, 9};
    SetParticleFlags(f.code, b);
    EXPECT_EQ(b[0], f.b0) << f.code;
    EXPECT_EQ(b[1], f.b1) << f.code;
    EXPECT_EQ(b[2], f.b2) << f.code;
  }
}

TEST(WordRecordsTest, WidthForms) {
  EXPECT_EQ(ToFullWidth(u"A-1"), u"\uFF21\uFF0D\uFF11");
  EXPECT_EQ(ToFullWidth(u"\t\u00E9"), u"");
  EXPECT_EQ(ToFullWidth(u"ｶﾞﾊﾟｳﾞｰ｡x"), u"ガパヴー。ｘ");
  EXPECT_EQ(ToFullWidth(u"\"~"), u"“～");
  EXPECT_EQ(ToHalfWidth(u"ガ、"), u"\uFF76\uFF9E,");
  EXPECT_EQ(ToHalfWidth(u"ヴァＷ１ー漢"), u"ｳﾞｧW1ｰ漢");
  // Only alphabetic and katakana words take the width mode.
  CAiLearner l;
  l.widthMode = 2;
  const CSegmentedText k = Cand({{u"ガム", "ｶﾞﾑ", 1}});
  l.finder.kind = 2;
  EXPECT_EQ(l.MakeNotation(k, 0, 1), u"ｶﾞﾑ");
  l.finder.kind = 3;
  EXPECT_EQ(l.MakeNotation(k, 0, 1), u"ガム");
}

TEST(WordRecordsTest, CompoundPairsByAlignedStretches) {
  const CSegmentedText k = Cand({{u"甲", "ｺｳ", 1}, {u"乙", "ｵﾂ", 1}, {u"丙", "ﾍｲ", 1},
                                 {u"丁", "ﾃｲ", 1}});
  CAiLearner l;
  l.finder.kind = 5;
  // Converted as one stretch with another notation: the three adjacent pairs.
  ASSERT_EQ(l.AddCompoundPairs(k, Conv({u"高悪兵体"})), 1);
  ASSERT_EQ(l.words.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l.words[size_t(i)]->kind, kAiPair);
    EXPECT_EQ(l.words[size_t(i)]->notation1, k.NotationOf(i));
    EXPECT_EQ(l.words[size_t(i)]->notation2, k.NotationOf(i + 1));
  }
  // Converted as written in every stretch: nothing.
  l.words.clear();
  EXPECT_EQ(l.AddCompoundPairs(k, Conv({u"甲乙", u"丙丁"})), 0);
  // Without a conversion: every pair.
  l.words.clear();
  EXPECT_EQ(l.AddCompoundPairs(k, Conv({})), 1);
  EXPECT_EQ(l.words.size(), 3u);
}

TEST(WordRecordsTest, AlignBoundaries) {
  std::vector<AlignedBoundary> z;
  EXPECT_EQ(AlignBoundaries({0, 1, 3, 4}, 3, {0, 3, 4}, 2, &z), 3);
  EXPECT_EQ(z[1].offset, 3);
  EXPECT_EQ(z[1].candidateIndex, 2);
  EXPECT_EQ(z[1].conversionIndex, 1);
  EXPECT_EQ(AlignBoundaries({1, 2}, 1, {0, 2}, 1, &z), 1);
}

TEST(WordRecordsTest, ExampleRejectsMarkedClausesAndLongParts) {
  const CSegmentedText k = Cand({{u"計算", "ｹｲｻﾝ", 17}, {u"を", "ｦ", 282}, {u"開始", "ｶｲｼ", 17}});
  CAiLearner l;
  uint8_t attrs[kBridgeAttrBytes] = {0, 1};
  EXPECT_EQ(l.AddExample(k, Conv({u"計算を", u"会誌"}), attrs), 0);
  attrs[1] = 0;
  ASSERT_EQ(l.AddExample(k, Conv({u"計算を", u"会誌"}), attrs), 1);
  EXPECT_EQ(l.words[0]->class1, 9);
  EXPECT_EQ(l.words[0]->particle[0], 0x40);
  EXPECT_EQ(l.AddExample(k, Conv({u"計算を", u"開始"}), attrs), 0);  // converted as written
}

class BridgeTest : public testing::Test {
 protected:
  FakeBridgeHost host_;
};

TEST_F(BridgeTest, AttachSwitchesAndRestoreGivesBack) {
  CImeBridge b(0, 13, &host_);
  EXPECT_EQ(b.ModuleLayout(), 0xE0200411u);
  ASSERT_TRUE(b.Attach(0x10));
  EXPECT_TRUE(b.Switched());
  EXPECT_EQ(host_.current, 0xE0200411u);
  EXPECT_TRUE(b.Restore());
  EXPECT_EQ(host_.current, 0x0411u);
  EXPECT_FALSE(b.Usable());
  // The active layout already a module of a later version: nothing is switched.
  struct Later : FakeBridgeHost {
    std::string ImeFileName(LayoutId) override { return "ovra14w.ime"; }
  } later;
  CImeBridge c(0, 13, &later);
  ASSERT_TRUE(c.Attach(0x10));
  EXPECT_FALSE(c.Switched());
  EXPECT_TRUE(c.Restore());
  EXPECT_EQ(later.current, 0x0411u);
  EXPECT_FALSE(CImeBridge::IsModuleFileName("OVRA12W.IME"));
  EXPECT_FALSE(CImeBridge::IsModuleFileName("OVRAxxW.IME"));
  // No module installed: no attach, no conversion.
  struct None : FakeBridgeHost {
    std::vector<std::pair<LayoutId, std::string>> ImeLayouts() override { return {}; }
  } none;
  CImeBridge d(0, 13, &none);
  EXPECT_FALSE(d.Attach(0x10));
  CSegmentedText v;
  uint8_t attrs[kBridgeAttrBytes] = {};
  EXPECT_EQ(d.Convert("ABC", &v, attrs), 0);
}

TEST_F(BridgeTest, ConvertFillsTheRequestAndTheRecord) {
  CImeBridge b(0, 13, &host_);
  ASSERT_TRUE(b.Attach(0x10));
  host_.table["Milano"] = {u"Milano"};
  host_.table[S("ﾐﾗﾉ")] = {u"ミラ", u"の"};
  CSegmentedText v;
  uint8_t attrs[kBridgeAttrBytes] = {};
  ASSERT_EQ(b.Convert("Milano", &v, attrs), 1);
  EXPECT_EQ(host_.last.dicSet, -1);
  EXPECT_EQ(host_.last.textLength, 6);
  EXPECT_EQ(v.text, u"Milano");
  b.SetSlot(3);
  ASSERT_EQ(b.Convert(S("ﾐﾗﾉ"), &v, attrs), 2);
  EXPECT_EQ(host_.last.dicSet, 3);
  EXPECT_EQ(v.text, u"ミラの");
  EXPECT_EQ(v.wideOffsets, (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(v.second, S("ﾐﾗﾉ"));
  EXPECT_EQ(v.values.size(), 3u);
  // Both offset arrays end with a 0 after count + 1 entries.
  int32_t wide[kBridgeClauses], narrow[kBridgeClauses];
  std::fill(wide, wide + kBridgeClauses, 7);
  std::fill(narrow, narrow + kBridgeClauses, 7);
  CDualString r;
  ASSERT_EQ(b.ConvertRaw(S("ﾐﾗﾉ"), &r, wide, narrow, attrs), 2);
  EXPECT_EQ(wide[3], 0);
  EXPECT_EQ(narrow[3], 0);
  // An escape that fails leaves an empty result.
  EXPECT_EQ(b.Convert(S("ﾅｲ"), &v, attrs), 0);
  EXPECT_TRUE(v.text.empty());
}

TEST_F(BridgeTest, ResultLengthsBeyondTheBuffersAreRefused) {
  struct Wild : FakeBridgeHost {
    int ConvertText(WindowId, LayoutId, CONVERTTEXTREQ* r) override {
      r->wideLength = 5000;
      r->readingLength = -3;
      r->clauseCount = 4000;
      return 1;
    }
  } wild;
  CImeBridge b(0, 13, &wild);
  ASSERT_TRUE(b.Attach(0x10));
  CSegmentedText v;
  uint8_t attrs[kBridgeAttrBytes] = {};
  EXPECT_EQ(b.Convert(S("ｱ"), &v, attrs), 0);
  EXPECT_TRUE(v.text.empty());
}

TEST_F(BridgeTest, InputStateOfTheRun) {
  CImeBridge b(0, 13, &host_);
  ASSERT_TRUE(b.Attach(0x10));
  host_.caps = true;
  host_.romaji = false;
  b.ReadInputState();
  EXPECT_TRUE(b.CapsLock());
  EXPECT_FALSE(b.RomajiInput());
  host_.romaji = true;
  b.ReadInputState();
  EXPECT_TRUE(b.RomajiInput());
}

}  // namespace
}  // namespace ovra::ait::test
