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
#include "platform/cp932.h"
#include "platform/file.h"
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
  uint8_t open[kOpenBlockSize];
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

// Converting: an instance with the system dictionary built beside the benchmark (set 0, a user
// dictionary in memory), the worker thread off so that every step is counted where it runs.
struct DicBlock : OpenBlock {
  std::string sys = platform::cp932::FromUtf16(platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC"));
  explicit DicBlock(bool lookahead) : OpenBlock(false, BenchSuffix()) {
    static const char kNone[] = "";
    auto put = [&](int off, const void* v) { SetOpenPointer(b, off, v); };
    put(openp::kSetPaths, kNone);
    put(openp::kSetPaths + 64, sys.c_str());
    for (int i = 2; i < 6; ++i) put(openp::kSetPaths + 64 * i, kNone);
    b[openp::kSetOn] = 0;  // nothing learnt between iterations
    b[openp::kBaseSet] = b[openp::kBaseSet + 1] = 0;
    b[openp::kLookahead] = lookahead ? 1 : 0;
    b[openp::kUseThread] = b[openp::kUseThread + 1] = 0;
  }
};

int Key(CCeInstance* ce, uint16_t code) {
  CECMDPARAM p = {};
  p.wKeyCode = code;
  A().cmmu(CECMD_KEY, ce, &p);
  if (p.wStatus == 17) {
    CECMDPARAM r = {};
    A().cmmu(CECMD_HISTORY_REPLY, ce, &r);
  }
  return p.wStatus;
}

void Reset(CCeInstance* ce) {
  CECMDPARAM p = {};
  A().cmmu(CECMD_RESET_INPUT, ce, &p);
  A().cmmu(CECMD_CLEAR_UNDO, ce, &p);
}

// A 60-character romaji sentence typed key by key: the time per key command, with the
// typing-time look-ahead step after each finished unit (1) and without it (0).
constexpr char kSixty[] = "kyouhaasakaraamegafuttanodekasawomotteekimadearuiteikimasita";

void BM_KeyCommandTyping(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  DicBlock block(state.range(0) != 0);
  CCeInstance* ce = A().open(block.b);
  CECMDPARAM p = {};
  A().cmmu(CECMD_OPEN, ce, &p);
  const size_t keys = std::strlen(kSixty);
  for (auto _ : state) {
    for (size_t i = 0; i < keys; ++i) Key(ce, uint8_t(kSixty[i]));
    state.PauseTiming();
    Reset(ce);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys));
  state.counters["per_key_us"] =
      benchmark::Counter(double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
  A().close(ce);
}
BENCHMARK(BM_KeyCommandTyping)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Space on a typed sentence of 30 kana: the conversion of the whole reading through the
// instance (typing and resetting are not counted).
constexpr char kThirtyKana[] = "watasihamainitigakkoudenihonngowobennkyousiteimasitayo";

void BM_SpaceConversion30Kana(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  DicBlock block(true);
  CCeInstance* ce = A().open(block.b);
  CECMDPARAM p = {};
  A().cmmu(CECMD_OPEN, ce, &p);
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* k = kThirtyKana; *k; ++k) Key(ce, uint8_t(*k));
    state.ResumeTiming();
    Key(ce, 0x20);
    state.PauseTiming();
    Reset(ce);
    state.ResumeTiming();
  }
  A().close(ce);
}
BENCHMARK(BM_SpaceConversion30Kana)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
