// Engine instance costs through the module's exports: opening and closing an instance (private
// and shared key tables) and one command round trip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/tests/ce_dictionary_support.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/module/tests/ovra_api_loader.h"
#include "platform/library.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace {

using namespace ovra::ce;
using namespace ovra::ce::testing_api;

// The tables' name for this process (private tables ignore it).
std::u16string BenchSuffix() {
  return u"cebench" + platform::Utf8ToUtf16(std::to_string(platform::CurrentProcessId()));
}

void BM_OpenClosePrivate(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  OpenBlock block(false, BenchSuffix());
  for (auto _ : state) {
    CCeInstance* ce = A().open(block.b);
    benchmark::DoNotOptimize(ce);
    A().close(ce);
  }
}
BENCHMARK(BM_OpenClosePrivate)->Repetitions(5)->ReportAggregatesOnly(true);

// With another instance holding the named tables open (as in a running system), an open maps
// them without filling them.
void BM_OpenCloseShared(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  OpenBlock block(true, BenchSuffix());
  CCeInstance* holder = A().open(block.b);
  for (auto _ : state) {
    CCeInstance* ce = A().open(block.b);
    benchmark::DoNotOptimize(ce);
    A().close(ce);
  }
  A().close(holder);
}
BENCHMARK(BM_OpenCloseShared)->Repetitions(5)->ReportAggregatesOnly(true);

// One command that reports the visible state (the redraw of an open engine).
void BM_CommandRoundTrip(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  OpenBlock block(false, BenchSuffix());
  CCeInstance* ce = A().open(block.b);
  CECMDPARAM p = {};
  A().cmmu(CECMD_OPEN, ce, &p);
  for (auto _ : state) {
    std::memset(&p, 0, sizeof(p));
    A().cmmu(CECMD_REDRAW, ce, &p);
    benchmark::DoNotOptimize(p.wChange);
  }
  A().close(ce);
}
BENCHMARK(BM_CommandRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true);

// Typing a 60-character romaji sentence key by key, look-ahead conversion on as by default; the
// time is per key command (each iteration types the sentence and deletes it with Escape).
void BM_TypeSentencePerKey(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  static const char kSentence[] = "kinouhatomodatitoissyonieigawominiikimasitaomosirokattadesu.";
  constexpr int kKeys = sizeof(kSentence) - 1;
  static_assert(kKeys == 60, "a sentence of 60 typed characters");
  OpenBlock block(false, BenchSuffix());
  CCeInstance* ce = A().open(block.b);
  CECMDPARAM p = {};
  A().cmmu(CECMD_OPEN, ce, &p);
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      p = {};
      p.wKeyCode = uint8_t(kSentence[i]);
      A().cmmu(CECMD_KEY, ce, &p);
    }
    p = {};
    p.wKeyCode = 0x011B;
    A().cmmu(CECMD_KEY, ce, &p);
  }
  state.counters["per_key"] =
      benchmark::Counter(double(state.iterations()) * (kKeys + 1), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  A().close(ce);
}
BENCHMARK(BM_TypeSentencePerKey)->Repetitions(5)->ReportAggregatesOnly(true);

// The same sentence on an instance linked directly, with the system dictionary open in its
// current set, so that the look-ahead steps search the dictionary as they do in use.
void BM_TypeSentencePerKeyWithDictionary(benchmark::State& state) {
  static const char kSentence[] = "kinouhatomodatitoissyonieigawominiikimasitaomosirokattadesu.";
  constexpr int kKeys = sizeof(kSentence) - 1;
  uint8_t open[kOpenParamSize];
  std::memset(open, 0xFF, sizeof(open));
  std::memset(open + openp::kShareFlag, 0, 4);
  CCeInstance ce;
  if (!ce.bInit(open)) return state.SkipWithError("no instance");
  if (!testing_support::OpenSystemDictionary(ce)) return state.SkipWithError("no system dictionary");
  CECMDPARAM p = {};
  ce.CeCommand(CECMD_OPEN, &p);
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      p = {};
      p.wKeyCode = uint8_t(kSentence[i]);
      ce.CeCommand(CECMD_KEY, &p);
    }
    p = {};
    p.wKeyCode = 0x011B;
    ce.CeCommand(CECMD_KEY, &p);
  }
  state.counters["per_key"] =
      benchmark::Counter(double(state.iterations()) * (kKeys + 1), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeSentencePerKeyWithDictionary)->Repetitions(5)->ReportAggregatesOnly(true);

// An option query: the pipeline with nothing to report.
void BM_OptionQuery(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  OpenBlock block(false, BenchSuffix());
  CCeInstance* ce = A().open(block.b);
  CECMDPARAM p = {};
  for (auto _ : state) {
    p.nValue = -1;
    A().cmmu(CECMD_SPACE_KEY, ce, &p);
    benchmark::DoNotOptimize(p.nValue);
  }
  A().close(ce);
}
BENCHMARK(BM_OptionQuery)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
