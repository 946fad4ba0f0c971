#include <benchmark/benchmark.h>

#include <string>

#include "outside/ovra13te/core/kanji_dic.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace {

using ovra::te::KanjiDic;

std::string Bytes() {
  std::string bytes;
  platform::ReadWholeFile(platform::cp932::ToUtf16(OVRA_TE_DKD), &bytes);
  return bytes;
}

// Opening includes reading the file and checking every record. Target: under 50 ms.
void BM_OpenDictionary(benchmark::State& state) {
  for (auto _ : state) {
    KanjiDic dic;
    benchmark::DoNotOptimize(dic.Open(Bytes()));
  }
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

// A reading search over the whole dictionary. Target: under 5 ms.
void BM_ReadingSearch(benchmark::State& state) {
  KanjiDic dic;
  dic.Open(Bytes());
  ovra::te::SearchCondition cond;
  cond.reading = u"コウ";
  int16_t err;
  for (auto _ : state) benchmark::DoNotOptimize(dic.Search(cond, &err));
}
BENCHMARK(BM_ReadingSearch)->Unit(benchmark::kMillisecond);

// The slowest kind: a radical anywhere, which visits every kanji.
void BM_RadicalSearch(benchmark::State& state) {
  KanjiDic dic;
  dic.Open(Bytes());
  ovra::te::SearchCondition cond;
  cond.radical[0] = 50;
  cond.place[0] = 5;
  int16_t err;
  for (auto _ : state) benchmark::DoNotOptimize(dic.Search(cond, &err));
}
BENCHMARK(BM_RadicalSearch)->Unit(benchmark::kMillisecond);

}  // namespace
