// Learning speed: a megabyte of our text through the learner with every kind of candidate
// switched on, the analyser over its lexicon and the module answered by the bridge's host.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/utf.h"
#include "tools/aitrainer/core/ai_learner.h"

namespace {

using namespace ovra::ait;

// A module that converts nothing it is asked for as written: every candidate is judged new.
class EchoHost : public CImeBridgeHost {
 public:
  // The digits in the name must make a number above 12 for IsModuleFileName; here they are 13, so
  // Attach finds the module already current and switches nothing.
  std::vector<std::pair<LayoutId, std::string>> ImeLayouts() override {
    return {{1, "OVRA13W.IME"}};
  }
  LayoutId CurrentLayout() override { return 1; }
  std::string ImeFileName(LayoutId) override { return "OVRA13W.IME"; }
  bool ActivateLayout(LayoutId) override { return true; }
  bool CapsLockOn() override { return false; }
  // Bit 0x10 is set in 0x19, so ReadInputState takes the input as romaji.
  bool ConversionMode(WindowId, uint32_t* mode) override {
    *mode = 0x19;
    return true;
  }
  // Widens each byte to one UTF-16 unit and gives the same bytes back as the reading, at most 100
  // of them, as one clause from 0 to n. The answer must be 1, since ConvertRaw takes any other
  // value as a failure.
  int ConvertText(WindowId, LayoutId, CONVERTTEXTREQ* r) override {
    const int n = r->textLength < 100 ? r->textLength : 100;
    for (int i = 0; i < n; ++i) r->wide[i] = char16_t(uint8_t(r->text[i]));
    std::memcpy(r->reading, r->text, size_t(n));
    r->wideLength = r->readingLength = n;
    r->clauseCount = 1;
    r->wideClauses[0] = r->readingClauses[0] = 0;
    r->wideClauses[1] = r->readingClauses[1] = n;
    r->clauseKind[0] = r->clauseKind[1] = 0;
    return 1;
  }
};

// Appends the sample whole, so the result can run past 1 MiB by up to one sample. An empty sample
// has to return early, or the loop would never end.
std::u16string Megabyte() {
  std::ifstream in(OVRA_AIT_SAMPLE, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::u16string one = platform::Utf8ToUtf16(ss.str());
  std::u16string text;
  if (one.empty()) return text;
  while (text.size() * 2 < (1u << 20)) text += one;  // 1 MiB of UTF-16
  return text;
}

void BM_LearnMegabyte(benchmark::State& state) {
  static EchoHost host;
  AiDestroyLearner();
  AiSetBridgeHost(&host);
  AiSetLexicons(OVRA_MP_LEX, "");
  if (!AiOpenAnalyzer() || !AiAttachWindow(1)) {
    state.SkipWithError("analyser or bridge not ready");
    return;
  }
  for (int k : {1, 2, 3, 4, 5, 6, 20}) AiSetOption(k, 1);
  const std::u16string text = Megabyte();
  if (text.empty()) {
    state.SkipWithError("sample text missing");
    return;
  }
  size_t words = 0;
  for (auto _ : state) {
    AiBeginRun(1);
    AiSetDocumentText(text);
    int percent = 0;
    // Only kStepDocumentDone ends the loop; words are added up at each kStepWords answer on the
    // way.
    for (;;) {
      const int r = AiStep(&percent);
      if (r == kStepWords) words += AiGetWords().size();
      if (r == kStepDocumentDone) break;
    }
    AiEndRun();
  }
  // Two bytes per UTF-16 unit, so the rate refers to the text in memory and not to the UTF-8
  // sample file.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
  state.counters["words"] = benchmark::Counter(double(words), benchmark::Counter::kAvgIterations);
  AiDestroyLearner();
  AiSetBridgeHost(nullptr);
}
BENCHMARK(BM_LearnMegabyte)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
