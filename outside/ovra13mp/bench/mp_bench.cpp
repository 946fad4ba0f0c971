// Speed of the analyser: throughput over Japanese text, one analysis of a 100-character
// sentence as the client runs it (lexicons appended again, best path), and the 50-best
// analysis of a reverse conversion.
#include <benchmark/benchmark.h>

#include <string>

#include "outside/ovra13mp/core/morph.h"

namespace {

const char16_t kSentence[] =
    u"今日は朝から晴れていたので、駅前の書店まで歩いて出かけ、新しく出た辞書と料理の本を二冊買った。"
    u"帰りに公園で友人に会い、来週の旅行の予定について一時間ほど話し合ってから家に戻った。";

CMorph& Ready() {
  static CMorph* m = [] {
    auto* x = new CMorph;
    x->bInit(8, 2);
    x->bAnalyzeInit(0x631, 1);
    x->bAppendDic(OVRA_MP_LEX, -1, MORPH_MB_SJIS);
    return x;
  }();
  return *m;
}

void BM_Throughput(benchmark::State& state) {
  CMorph& m = Ready();
  std::u16string text;
  while (text.size() < 20000) text += kSentence;
  CMorphResult r;
  for (auto _ : state) {
    m.bAnalyzeExec(text.data(), static_cast<int>(text.size()), r);
    benchmark::DoNotOptimize(r.nGetSentenceCnt());
  }
  // Bytes of the text as UTF-8 (three a character), the measure of "1 MB a second".
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 3);
}
BENCHMARK(BM_Throughput)->Unit(benchmark::kMillisecond);

void BM_RequestOf100Characters(benchmark::State& state) {
  CMorph& m = Ready();
  std::u16string text(kSentence, 100);
  CMorphResult r;
  for (auto _ : state) {
    m.bInit(8, 2);
    m.bAnalyzeInit(0x631, 1);
    m.bClearDic();
    m.bAppendDic(OVRA_MP_LEX, -1, MORPH_MB_SJIS);
    m.AnalyzeExecStart();
    m.bAnalyzeExec(text.data(), static_cast<int>(text.size()), r);
    char buf[548];
    for (int s = 0; s < r.nGetSentenceCnt(); ++s) {
      for (int i = 0; i < r.nGetMorphCnt(s, 0); ++i) {
        CMorphMorph mm;
        r.bGetMorph(s, 0, i, mm);
        benchmark::DoNotOptimize(m.nGetYomi(mm, buf, MORPH_MB_SJIS));
      }
    }
    m.AnalyzeExecEnd();
    m.bAnalyzeTerm();
  }
}
BENCHMARK(BM_RequestOf100Characters)->Unit(benchmark::kMicrosecond);

void BM_FiftyBestOfAWord(benchmark::State& state) {
  CMorph& m = Ready();
  std::u16string text = u"学校の先生";
  CMorphResult r;
  for (auto _ : state) {
    m.bAnalyzeExecMid(text.data(), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()), 16, r);
    benchmark::DoNotOptimize(r.nGetPathCnt(0));
  }
}
BENCHMARK(BM_FiftyBestOfAWord)->Unit(benchmark::kMicrosecond);

}  // namespace
