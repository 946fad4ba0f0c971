// Reconversion of the application's text with a fixture analyser standing in for the
// morphological-analysis client: the range around the caret, the refusals (a too long string,
// a forged structure) and the spans the engine chooses.
#include <cstring>
#include <string>
#include <vector>

#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/module_state.h"
#include "ime/imm/morph_req.h"
#include "ime/imm/reconversion.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;
using ovra::ce::CECMDPARAM;

constexpr uint32_t kQuery = 0x20000;
constexpr uint32_t kSet = 0x10000;

// What the fixture analyser was handed, and its answer: one unit per character, the reading
// one "A" per unit.
struct Analysis {
  int calls = 0;
  std::u16string text;
  int32_t caret = -1, offset = -1, compLength = -1, mode = -1;
  int32_t forcedCount = -1;  // a count to report instead of the real one
};
Analysis g_analysis;

uint8_t FixtureAnalyse(MORPHREQ* q, int mode, int32_t* error) {
  ++g_analysis.calls;
  g_analysis.text = q->text;
  g_analysis.caret = q->caret;
  g_analysis.offset = q->textOffset;
  g_analysis.compLength = q->compLength;
  g_analysis.mode = mode;
  const int32_t n = int32_t(g_analysis.text.size());
  for (int32_t i = 0; i <= n; ++i) {
    q->textStart[i] = i;
    q->readingStart[i] = i;
  }
  std::memset(q->reading, 'A', size_t(n));
  q->count = g_analysis.forcedCount >= 0 ? g_analysis.forcedCount : n;
  *error = 0;
  return 1;
}

// The engine's side of the reconversion commands.
struct EngineSide {
  int16_t first = 0, units = 0;  // span chosen by command 290 (words 268, 270)
  int16_t unitFirst = 0, unitCount = 0;  // units for command 291 (words 272, 274)
  int messages = 0;
  int16_t message = 0;
  int set291 = 0;
  std::u16string text291;
};
EngineSide g_engine;

bool AnswerReconvert(int code, ovra::ce::CCeInstance*, CECMDPARAM* p, int* result) {
  switch (code) {
    case ovra::ce::CECMD_RECONV_QUERY:
      p->nValue = 0;
      ovra::ce::SetReconvAnswer(*p, 0, g_engine.first);
      ovra::ce::SetReconvAnswer(*p, 1, g_engine.units);
      ovra::ce::SetReconvAnswer(*p, 2, g_engine.unitFirst);
      ovra::ce::SetReconvAnswer(*p, 3, g_engine.unitCount);
      break;
    case ovra::ce::CECMD_RECONV_SET:
      ++g_engine.set291;
      g_engine.text291.assign(static_cast<const char16_t*>(p->pBuf[1]), size_t(p->nSub2));
      p->nValue = 0;
      break;
    case ovra::ce::CECMD_SHOW_MESSAGE:
      ++g_engine.messages;
      g_engine.message = p->nValue;
      break;
    default:
      return false;
  }
  *result = 1;
  return true;
}

// A RECONVERTSTRING with its string right behind the header.
std::vector<uint8_t> MakeRequest(const std::u16string& s, uint32_t caret, uint32_t compLen = 0,
                                 uint32_t targetLen = 0) {
  std::vector<uint8_t> b(32 + 2 * (s.size() + 1), 0);
  auto* r = reinterpret_cast<IMCRECONVERTSTRING*>(b.data());
  r->dwSize = uint32_t(b.size());
  r->dwStrLen = uint32_t(s.size());
  r->dwStrOffset = 32;
  r->dwCompStrOffset = r->dwTargetStrOffset = 2 * caret;
  r->dwCompStrLen = compLen;
  r->dwTargetStrLen = targetLen;
  std::memcpy(b.data() + 32, s.data(), 2 * s.size());
  return b;
}
IMCRECONVERTSTRING* R(std::vector<uint8_t>& b) {
  return reinterpret_cast<IMCRECONVERTSTRING*>(b.data());
}

class ReconversionTest : public ImcTest {
 protected:
  void SetUp() override {
    ImcTest::SetUp();
    g_analysis = Analysis();
    g_engine = EngineSide();
    saved_ = ProcessHooks();
    InstallReconversionHooks();
    ProcessHooks().analyzeBlock = &FixtureAnalyse;
  }
  void TearDown() override {
    ProcessHooks() = saved_;
    ImcTest::TearDown();
  }
  int Query(ImcHandle himc, std::vector<uint8_t>& b, uint32_t index = kQuery) {
    return EntryImeSetCompositionString(himc, index, b.data(), uint32_t(b.size()), nullptr, 0);
  }
  ModuleHooks saved_;
};

const std::u16string kWeather = u"今日は晴れ。明日は雨。";

TEST_F(ReconversionTest, TheCaretChoosesTheSentenceAroundIt) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  struct Case {
    uint32_t caret;
    std::u16string text;
    int32_t offset, caretInText;
  } cases[] = {{6, u"明日は雨。", 12, 0}, {2, u"今日は晴れ。", 0, 2}, {8, u"明日は雨。", 12, 2}};
  for (const Case& k : cases) {
    std::vector<uint8_t> b = MakeRequest(kWeather, k.caret);
    g_engine.first = 1;
    g_engine.units = 2;
    ASSERT_EQ(Query(himc, b), 1) << k.caret;
    EXPECT_EQ(g_analysis.text, k.text) << k.caret;
    EXPECT_EQ(g_analysis.offset, k.offset) << k.caret;
    EXPECT_EQ(g_analysis.caret, k.caretInText) << k.caret;
    EXPECT_EQ(g_analysis.mode, 0);
    // The engine's span becomes the application's composition and target.
    EXPECT_EQ(R(b)->dwCompStrOffset, uint32_t(k.offset + 2)) << k.caret;
    EXPECT_EQ(R(b)->dwTargetStrOffset, uint32_t(k.offset + 2));
    EXPECT_EQ(R(b)->dwCompStrLen, 2u);
    EXPECT_EQ(R(b)->dwTargetStrLen, 2u);
  }
}

TEST_F(ReconversionTest, FindersStopAtMarginsPunctuationAndParticles) {
  // Forty units after the last punctuation, no particle: 30 (reconversion) or 25 (document
  // feed) units before the caret.
  std::u16string s = u"。" + std::u16string(60, u'ア');
  int start = -1, end = -1;
  ASSERT_TRUE(FindTextStart(s.data(), int(s.size()), 41, &start, kFindReconvert));
  EXPECT_EQ(start, 11);
  ASSERT_TRUE(FindTextStart(s.data(), int(s.size()), 41, &start, kFindDocFeed));
  EXPECT_EQ(start, 16);
  ASSERT_TRUE(FindTextEnd(s.data(), int(s.size()), 10, &end, kFindReconvert));
  EXPECT_EQ(end, 40);

  // A full stop between two digits does not end the range.
  const std::u16string digits = u"値は３．５です";
  ASSERT_TRUE(FindTextEnd(digits.data(), int(digits.size()), 0, &end, kFindReconvert));
  EXPECT_EQ(end, int(digits.size()) - 1);
  ASSERT_TRUE(FindTextStart(digits.data(), int(digits.size()), 6, &start, kFindReconvert));
  EXPECT_EQ(start, 0);

  // A particle far enough before the caret with no hiragana beside it starts the range.
  const std::u16string particle = u"東京で会議" + std::u16string(12, u'ア');
  ASSERT_TRUE(FindTextStart(particle.data(), int(particle.size()), 16, &start, kFindReconvert));
  EXPECT_EQ(start, 3);

  // A caret past the text, or no text, finds no range and reads nothing.
  EXPECT_FALSE(FindTextStart(kWeather.data(), int(kWeather.size()), 12, &start, kFindReconvert));
  EXPECT_FALSE(FindTextEnd(kWeather.data(), int(kWeather.size()), 12, &end, kFindReconvert));
  EXPECT_FALSE(FindTextStart(kWeather.data(), 0, 0, &start, kFindReconvert));
}

TEST_F(ReconversionTest, ALongStringIsRefusedWithError20BeforeAnalysis) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  std::vector<uint8_t> b = MakeRequest(std::u16string(600, u'あ'), 10);
  EXPECT_EQ(Query(himc, b), 0);
  EXPECT_EQ(g_analysis.calls, 0);
  EXPECT_EQ(g_engine.messages, 1);
  EXPECT_EQ(g_engine.message, 20);
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_RECONV_QUERY), 0);
}

TEST_F(ReconversionTest, AForgedStructureIsRefusedBeforeAnythingIsRead) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  struct Case {
    const char* what;
    void (*forge)(IMCRECONVERTSTRING* r, uint32_t bytes);
  } cases[] = {
      {"string past the size", [](IMCRECONVERTSTRING* r, uint32_t) { r->dwStrOffset = 4000; }},
      {"length past the size", [](IMCRECONVERTSTRING* r, uint32_t) { r->dwStrLen = 0x7FFFFFFF; }},
      {"size past the buffer", [](IMCRECONVERTSTRING* r, uint32_t n) { r->dwSize = n + 64; }},
      {"size below the header", [](IMCRECONVERTSTRING* r, uint32_t) { r->dwSize = 16; }},
      {"composition past the string",
       [](IMCRECONVERTSTRING* r, uint32_t) { r->dwCompStrOffset = 2 * 12; }},
      {"composition length wraps",
       [](IMCRECONVERTSTRING* r, uint32_t) { r->dwCompStrLen = 0xFFFFFFFF; }},
      {"target past the string",
       [](IMCRECONVERTSTRING* r, uint32_t) { r->dwTargetStrOffset = 0xFFFFFFFE; }},
      {"odd string offset", [](IMCRECONVERTSTRING* r, uint32_t) { r->dwStrOffset = 33; }},
  };
  for (const Case& k : cases) {
    for (uint32_t index : {kQuery, kSet}) {
      std::vector<uint8_t> b = MakeRequest(kWeather, 6);
      k.forge(R(b), uint32_t(b.size()));
      EXPECT_EQ(Query(himc, b, index), 0) << k.what;
    }
  }
  EXPECT_EQ(g_analysis.calls, 0);
  EXPECT_EQ(spy.Log().entries.size(), 0u);
}

TEST_F(ReconversionTest, SettingReconvertsTheUnitsTheEngineChose) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  std::vector<uint8_t> b = MakeRequest(kWeather, 6);
  g_engine.first = 0;
  g_engine.units = 2;
  g_engine.unitFirst = 0;
  g_engine.unitCount = 2;
  ASSERT_EQ(Query(himc, b, kSet), 1);
  EXPECT_EQ(g_engine.set291, 1);
  EXPECT_EQ(g_engine.text291, u"明日");
  EXPECT_EQ(R(b)->dwCompStrOffset, 12u);
  EXPECT_EQ(R(b)->dwCompStrLen, 2u);

  // Units the analysis never had are not sent.
  g_engine.unitFirst = 3;
  g_engine.unitCount = 9;
  std::vector<uint8_t> c = MakeRequest(kWeather, 6);
  EXPECT_EQ(Query(himc, c, kSet), 0);
  EXPECT_EQ(g_engine.set291, 1);
}

TEST_F(ReconversionTest, AnEngineSpanOutsideTheTextLeavesTheStructureAlone) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  std::vector<uint8_t> b = MakeRequest(kWeather, 6);
  g_engine.first = 3;
  g_engine.units = 40;
  EXPECT_EQ(Query(himc, b), 0);
  EXPECT_EQ(R(b)->dwCompStrOffset, 12u);
  EXPECT_EQ(R(b)->dwCompStrLen, 0u);
}

TEST_F(ReconversionTest, AnAnalyserCountBeyondItsArraysIsBounded) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  g_analysis.forcedCount = 100000;
  std::vector<uint8_t> b = MakeRequest(kWeather, 6);
  // The starts past the real units read as zero and decrease: the answer is not used.
  EXPECT_EQ(Query(himc, b), 0);
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_RECONV_QUERY), 0);
}

TEST_F(ReconversionTest, WithoutTheAnalyserNothingIsReconverted) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerReconvert);
  ProcessHooks().analyzeBlock = nullptr;
  std::vector<uint8_t> b = MakeRequest(kWeather, 6);
  EXPECT_EQ(Query(himc, b), 0);
  EXPECT_EQ(g_engine.messages, 0);
}

}  // namespace

}  // namespace imc_test
