// Reconversion with the real pieces on both sides: the analysis client over this build's
// analyser cuts the application's text into units, and the engine instance over the built system
// dictionary chooses the span of commands 290 and 291 from them, as the input context sends them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/morph_req.h"
#include "ime/ce/tests/ce_instance_support.h"
#include "platform/utf.h"
#include "tools/morphclient/mc_engine.h"

namespace {

using namespace ovra::ce;
using cetest::DicSetFixture;
using cetest::Open;

std::string BinDir() {
  std::string p = OVRA_MP_LEX;
  return p.substr(0, p.find_last_of('/'));
}

// The block of commands 290 and 293 as the input context builds it from an analysed request.
CECMDPARAM HostBlock(ovra::MORPHREQ& q, int16_t value) {
  CECMDPARAM p = {};
  p.nValue = value;
  p.nSub1 = int16_t(strnlen(q.reading, sizeof q.reading - 1));
  p.pBuf[0] = q.reading;
  p.nSub2 = int16_t(std::char_traits<char16_t>::length(q.text));
  p.pBuf[1] = q.text;
  p.nSub3 = int16_t(q.count);
  p.pBuf[2] = q.readingStart;
  p.pBuf[3] = q.textStart;
  p.pBuf[4] = q.unitClass;
  p.pBuf[5] = q.fourth;
  p.nSub4 = int16_t(q.caret);
  p.nSub5 = int16_t(q.compLength);
  return p;
}

const int16_t* Outs(const CECMDPARAM& p) { return reinterpret_cast<const int16_t*>(p.pad268); }

class ReconvWithAnalyserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    analyser_.Init(BinDir().c_str(), "", "OVRA13MC.DLL", "OVRA13MP.LEX", "OVRA13MU.LEX");
    ce_ = Open(dics_.Block(false));
    ASSERT_TRUE(ce_);
    cetest::Cmd(*ce_, CECMD_OPEN, 0);
  }
  // The request the input context fills for a text, its caret and selection, analysed.
  std::unique_ptr<ovra::MORPHREQ> Analyse(const std::u16string& text, int caret, int selection) {
    auto q = std::make_unique<ovra::MORPHREQ>();
    std::memset(q.get(), 0, sizeof *q);
    text.copy(q->text, text.size());
    q->caret = caret;
    q->compLength = selection;
    int error = -1;
    EXPECT_EQ(analyser_.AnalyzeBlock(q.get(), &error), 1);
    EXPECT_EQ(error, 0);
    return q;
  }
  ovra::mc::CMcEngine analyser_;
  DicSetFixture dics_;
  std::unique_ptr<CCeInstance> ce_;
};

TEST_F(ReconvWithAnalyserTest, ASelectedWordIsTheSpanAndComesBackAsItsComposition) {
  struct Case {
    std::u16string text;
    int caret, selection;
    int16_t value;  // 1: the selection is taken exactly
    int first, units;
  };
  const Case cases[] = {
      {u"今日", 0, 2, 1, 0, 2},
      {u"今日", 0, 2, 0, 0, 2},
      {u"今日は晴れです", 0, 2, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.text) + " value " + std::to_string(c.value));
    auto q = Analyse(c.text, c.caret, c.selection);
    CECMDPARAM p = HostBlock(*q, c.value);
    ce_->CeCommand(CECMD_RECONV_QUERY, &p);
    ASSERT_EQ(p.nValue, 0);
    const int16_t* o = Outs(p);
    EXPECT_EQ(o[0], c.first) << "text offset";
    EXPECT_EQ(o[1], c.units) << "text length";
  }
}

// The user has just typed and committed the word the selection holds: the query still takes it.
TEST_F(ReconvWithAnalyserTest, AfterTheWordWasTypedAndCommittedTheSelectionIsStillTheSpan) {
  for (const char* k = "kyou"; *k; ++k) {
    CECMDPARAM key = {};
    key.wKeyCode = uint8_t(*k);
    ce_->CeCommand(CECMD_KEY, &key);
  }
  CECMDPARAM convert = {};
  convert.wKeyCode = 0x300 + 8;
  ce_->CeCommand(CECMD_KEY, &convert);
  CECMDPARAM enter = {};
  enter.wKeyCode = 0x0D;
  ce_->CeCommand(CECMD_KEY, &enter);
  cetest::Cmd(*ce_, CECMD_RESET_INPUT, 0);
  auto q = Analyse(u"今日", 0, 2);
  CECMDPARAM p = HostBlock(*q, 1);
  ce_->CeCommand(CECMD_RECONV_QUERY, &p);
  ASSERT_EQ(p.nValue, 0);
  EXPECT_EQ(Outs(p)[0], 0);
  EXPECT_EQ(Outs(p)[1], 2);
}

}  // namespace
