#include "tools/aitrainer/core/tests/learner_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/cp932.h"
#include "platform/utf.h"

namespace ovra::ait::test {

std::u16string U(const char* utf8) { return platform::Utf8ToUtf16(utf8); }
std::string S(const char* utf8) { return platform::cp932::FromUtf16(U(utf8)); }

int FakeBridgeHost::ConvertText(WindowId, LayoutId, CONVERTTEXTREQ* r) {
  ++calls;
  last = *r;
  const std::string text(r->text, size_t(r->textLength));
  auto it = table.find(text);
  if (it == table.end()) return 0;
  std::u16string wide;
  int n = 0;
  r->wideClauses[0] = 0;
  for (const std::u16string& clause : it->second) {
    wide += clause;
    r->wideClauses[++n] = int32_t(wide.size());
  }
  std::memcpy(r->wide, wide.data(), wide.size() * 2);
  r->wideLength = int32_t(wide.size());
  const std::string narrow = platform::cp932::FromUtf16(wide);
  std::memcpy(r->reading, narrow.data(), narrow.size());
  r->readingLength = int32_t(narrow.size());
  r->readingClauses[0] = 0;
  r->readingClauses[n] = r->readingLength;
  r->clauseCount = n;
  for (int i = 0; i <= n; ++i) {
    r->clauseKind[i] = size_t(i) < attributes.size() ? attributes[size_t(i)] : 0;
  }
  return 1;
}

void FreshLearner(FakeBridgeHost* host, std::initializer_list<int> switchesOn) {
  AiDestroyLearner();
  AiSetBridgeHost(host);
  AiSetLexicons(OVRA_MP_LEX, "");
  ASSERT_TRUE(AiOpenAnalyzer());
  if (host != nullptr) {
    ASSERT_TRUE(AiAttachWindow(0x1234));
  }
  for (int k : switchesOn) AiSetOption(k, 1);
}

std::vector<AIWORD> LearnAll(const std::u16string& text) {
  std::vector<AIWORD> out;
  EXPECT_TRUE(AiBeginRun(1));
  EXPECT_TRUE(AiSetDocumentText(text));
  int percent = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    const int r = AiStep(&percent);
    if (r == kStepWords) {
      for (const auto& w : AiGetWords()) out.push_back(*w);
    } else if (r == kStepDocumentDone) {
      break;
    }
  }
  AiEndRun();
  return out;
}

std::vector<std::pair<int, std::u16string>> Candidates(const std::u16string& piece) {
  CCandidateFinder& f = AiGetLearner()->finder;
  std::vector<std::pair<int, std::u16string>> out;
  EXPECT_TRUE(AiBeginRun(1));
  EXPECT_EQ(f.AnalyzePiece(piece), 1);
  CSegmentedText k;
  while (f.NextCandidate(&k)) out.emplace_back(f.kind, k.text);
  AiEndRun();
  return out;
}

}  // namespace ovra::ait::test
