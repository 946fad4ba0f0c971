// Reconversion through the engine instance: the host's text around the caret, cut into units by
// the morphological analysis (a small analyser of ours behind the analysis client's entry), goes
// to command 290 to choose and try a span and to 291 to install it; 293 serves the document feed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/ce/ce_instance.h"
#include "ime/ce/tests/ce_instance_support.h"
#include "ime/core/henkan_context.h"
#include "platform/utf.h"

namespace ovra::ce {
namespace {

using cetest::Cmd;
using cetest::DicSetFixture;
using cetest::Open;

// The analysis request of the client's block entry (8,212 bytes).
struct MORPHREQ {
  char16_t text[513];
  uint8_t reading[1026];
  int32_t textStarts[512];
  int32_t readingStarts[512];
  int16_t classes[512];
  int32_t count;
  int32_t caret;
  int16_t fourth[512];
  int32_t compLen;
  int32_t byteOffset;
};
static_assert(offsetof(MORPHREQ, reading) == 1026);
static_assert(offsetof(MORPHREQ, textStarts) == 2052);
static_assert(offsetof(MORPHREQ, readingStarts) == 4100);
static_assert(offsetof(MORPHREQ, classes) == 6148);
static_assert(offsetof(MORPHREQ, count) == 7172);
static_assert(offsetof(MORPHREQ, caret) == 7176);
static_assert(offsetof(MORPHREQ, fourth) == 7180);
static_assert(sizeof(MORPHREQ) == 8212);

// A lexicon of a few words: written form, reading (half-width katakana), part-of-speech class
// (1-78 content words, 200 a particle, 300 an auxiliary).
struct LexWord {
  const char* text;
  const char* reading;
  int16_t cls;
};
const LexWord kLexicon[] = {
    {"今日", "ｷｮｳ", 2}, {"明日", "ｱｼﾀ", 2}, {"天気", "ﾃﾝｷ", 2}, {"雨", "ｱﾒ", 2},   {"晴れ", "ﾊﾚ", 2},
    {"学校", "ｶﾞｯｺｳ", 2}, {"行く", "ｲｸ", 10}, {"は", "ﾊ", 200}, {"に", "ﾆ", 200}, {"です", "ﾃﾞｽ", 300},
    {"。", "｡", 400},
};

// The analyser behind MC_AnalyzeBlock: longest match over the lexicon, an unknown character is a
// unit of its own with "?" as its reading.
uint8_t AnalyzeBlock(MORPHREQ* q, int /*mode*/, int* error) {
  const std::u16string text(q->text);
  int units = 0, bytes = 0, count = 0;
  while (units < int(text.size()) && count < 500) {
    const LexWord* best = nullptr;
    size_t bestLen = 0;
    for (const LexWord& w : kLexicon) {
      const std::u16string t = platform::Utf8ToUtf16(w.text);
      if (t.size() > bestLen && text.compare(size_t(units), t.size(), t) == 0) best = &w, bestLen = t.size();
    }
    q->textStarts[count] = units;
    q->readingStarts[count] = bytes;
    const std::string r = best ? cetest::Yomi(best->reading) : std::string("?");
    std::memcpy(q->reading + bytes, r.data(), r.size());
    q->classes[count] = best ? best->cls : 0;
    units += best ? int(bestLen) : 1;
    bytes += int(r.size());
    ++count;
  }
  q->textStarts[count] = units;
  q->readingStarts[count] = bytes;
  q->reading[bytes] = 0;
  q->count = count;
  *error = 0;
  return 1;
}

// The engine block of commands 290 and 293 made from an analysed request, as the input context
// builds it.
CECMDPARAM HostBlock(MORPHREQ& q, int16_t value) {
  CECMDPARAM p = {};
  p.nValue = value;
  p.nSub1 = int16_t(std::strlen(reinterpret_cast<char*>(q.reading)));
  p.nSub2 = int16_t(std::u16string(q.text).size());
  p.nSub3 = int16_t(q.count);
  p.nSub4 = int16_t(q.caret);
  p.nSub5 = int16_t(q.compLen);
  p.pBuf[0] = q.reading;
  p.pBuf[1] = q.text;
  p.pBuf[2] = q.readingStarts;
  p.pBuf[3] = q.textStarts;
  p.pBuf[4] = q.classes;
  p.pBuf[5] = q.fourth;
  return p;
}

std::unique_ptr<MORPHREQ> Analyse(const char* utf8, int caret, int selection = 0) {
  auto q = std::make_unique<MORPHREQ>();
  std::memset(q.get(), 0, sizeof(MORPHREQ));
  const std::u16string t = platform::Utf8ToUtf16(utf8);
  std::memcpy(q->text, t.data(), t.size() * 2);
  q->caret = caret;
  q->compLen = selection;
  int error = -1;
  EXPECT_EQ(AnalyzeBlock(q.get(), 0, &error), 1);
  return q;
}

const int16_t* Outs(const CECMDPARAM& p) { return reinterpret_cast<const int16_t*>(p.pad268); }

class ReconvTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ce = Open(dics.Block(GetParam()));
    ASSERT_TRUE(ce);
    Cmd(*ce, CECMD_OPEN, 0);
  }
  std::string Composition() { return platform::Utf16ToUtf8(std::u16string(ce->wComp, size_t(ce->nCompBytes / 2))); }
  std::string Message(const CECMDPARAM& p) {
    return platform::Utf16ToUtf8(std::u16string(p.pMsgText ? p.pMsgText : u"", p.pMsgText ? size_t(p.nMsgLen) : 0));
  }
  DicSetFixture dics;
  std::unique_ptr<CCeInstance> ce;
};

TEST_P(ReconvTest, TheCaretClauseIsChosenAndInstalled) {
  auto q = Analyse("今日は天気", 0);
  ASSERT_EQ(q->count, 3);
  CECMDPARAM p = HostBlock(*q, 0);
  ce->CeCommand(CECMD_RECONV_QUERY, &p);
  ASSERT_EQ(p.nValue, 0);
  const int16_t* o = Outs(p);
  EXPECT_EQ(o[0], 0) << "text offset";
  EXPECT_EQ(o[1], 3) << "text length: 今日は, the word with its particle";
  EXPECT_EQ(o[2], 0) << "first clause";
  EXPECT_EQ(o[3], 2) << "clause count";
  EXPECT_EQ(ce->ceState, kStateInput) << "the query leaves no composition";
  // 291 with the chosen span.
  const int first = o[2], n = o[3];
  CECMDPARAM s = {};
  s.nSub1 = int16_t(q->readingStarts[first + n] - q->readingStarts[first]);
  s.nSub2 = int16_t(q->textStarts[first + n] - q->textStarts[first]);
  s.pBuf[0] = q->reading + q->readingStarts[first];
  s.pBuf[1] = q->text + q->textStarts[first];
  ce->CeCommand(CECMD_RECONV_SET, &s);
  EXPECT_EQ(s.nValue, 0);
  EXPECT_EQ(ce->fReconverting, 1);
  EXPECT_EQ(ce->ceState, kStateCompose);
  EXPECT_EQ(Composition(), "今日は") << "the text that stood there comes first";
}

TEST_P(ReconvTest, BlocksThatDoNotDescribeTheTextAreRefused) {
  auto q = Analyse("今日は天気", 2);
  struct Case {
    const char* what;
    void (*damage)(MORPHREQ&, CECMDPARAM&);
  } cases[] = {
      {"first reading boundary not 0", [](MORPHREQ& m, CECMDPARAM&) { m.readingStarts[0] = 1; }},
      {"text boundaries not rising", [](MORPHREQ& m, CECMDPARAM&) { m.textStarts[2] = m.textStarts[1]; }},
      {"reading boundary past the reading", [](MORPHREQ& m, CECMDPARAM& p) { p.nSub1 = int16_t(m.readingStarts[3] - 1); }},
      {"text boundary past the text", [](MORPHREQ& m, CECMDPARAM& p) { p.nSub2 = int16_t(m.textStarts[3] - 1); }},
      {"no clauses", [](MORPHREQ&, CECMDPARAM& p) { p.nSub3 = 0; }},
  };
  for (const Case& c : cases) {
    auto copy = std::make_unique<MORPHREQ>(*q);
    CECMDPARAM p = HostBlock(*copy, 0);
    c.damage(*copy, p);
    const std::vector<uint8_t> before(copy->reading, copy->reading + sizeof(copy->reading));
    ce->CeCommand(CECMD_RECONV_QUERY, &p);
    EXPECT_EQ(p.nValue, -1) << c.what;
    EXPECT_EQ(Outs(p)[1], 0) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(copy->reading, copy->reading + sizeof(copy->reading)), before) << c.what;
    p = HostBlock(*copy, 0);
    c.damage(*copy, p);
    ce->CeCommand(CECMD_RECONV_CLAUSE, &p);
    EXPECT_EQ(p.nValue, -1) << c.what;
  }
}

TEST_P(ReconvTest, AnExactSelectionTooLongToConvertWholeGivesMessage20) {
  // Two clauses of 60 units each: an exact selection of both passes the 100 units of a span.
  std::string big(60 * 3, '\0');
  big.clear();
  for (int i = 0; i < 60; ++i) big += "雨";
  const std::string text = big + big;
  auto q = Analyse(text.c_str(), 0, 120);
  // The analyser splits by word: merge them into two clauses of 60 units.
  q->count = 2;
  q->textStarts[1] = 60, q->textStarts[2] = 120;
  q->readingStarts[1] = 120, q->readingStarts[2] = 240;
  q->reading[200] = 0;
  q->classes[0] = q->classes[1] = 2;
  CECMDPARAM p = HostBlock(*q, 1);
  p.nSub1 = 240;
  std::vector<uint8_t> reading(241, 0xB1);
  p.pBuf[0] = reading.data();
  ce->CeCommand(CECMD_RECONV_QUERY, &p);
  EXPECT_EQ(p.nValue, -1);
  EXPECT_NE(Message(p).find("指定した範囲が大きすぎます"), std::string::npos) << Message(p);
  // A selection that does not end on a clause boundary is refused without a message.
  q = Analyse("今日は天気", 0, 1);
  p = HostBlock(*q, 1);
  ce->CeCommand(CECMD_RECONV_QUERY, &p);
  EXPECT_EQ(p.nValue, -1);
}

TEST_P(ReconvTest, TheReconversionCopyIsCutAtItsLimits) {
  std::vector<uint8_t> reading(250, 0xB1);  // ｱ
  std::vector<char16_t> text(120, u'亜');
  CECMDPARAM s = {};
  s.nSub1 = 250;
  s.nSub2 = 120;
  s.pBuf[0] = reading.data();
  s.pBuf[1] = text.data();
  ce->CeCommand(CECMD_RECONV_SET, &s);
  EXPECT_EQ(ce->reconvYomiLen, 200);
  EXPECT_EQ(ce->reconvHyokiLen, 200) << "100 units, in bytes";
}

TEST_P(ReconvTest, TheDocumentFeedNeedsExactlyOneTypedKey) {
  auto q = Analyse("今日は天気", 3);
  CECMDPARAM p = HostBlock(*q, 0);
  ce->CeCommand(CECMD_RECONV_CLAUSE, &p);
  EXPECT_EQ(p.nValue, -1) << "nothing typed";
  ce->CeResetConversion();
  ce->ceState = kStateCompose;
  ce->ceSubState = 1;
  ce->abPendKeys[0] = 'k', ce->abPendKeys[1] = 'a';
  ce->abPendAttr[0] = ce->abPendAttr[1] = 1;
  ce->nPendLen = 2;
  p = HostBlock(*q, 0);
  ce->CeCommand(CECMD_RECONV_CLAUSE, &p);
  EXPECT_EQ(p.nValue, -1) << "two typed keys";
  ce->nPendLen = 1;
  p = HostBlock(*q, 0);
  ce->CeCommand(CECMD_RECONV_CLAUSE, &p);
  EXPECT_EQ(p.nValue, 0);
}

INSTANTIATE_TEST_SUITE_P(Worker, ReconvTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Thread" : "Direct"; });

}  // namespace
}  // namespace ovra::ce
