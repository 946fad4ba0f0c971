// Engine instance costs through the module's exports: opening and closing an instance (private
// and shared key tables) and one command round trip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/library.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace {

using namespace ovra::ce;

struct Api {
  platform::Library lib;
  PFN_OVRAOPEN open = nullptr;
  PFN_OVRACLOSE close = nullptr;
  PFN_OVRACMMU cmmu = nullptr;
  Api() {
    if (!platform::Ok(lib.Load(u"OVRA13W.IME"))) return;
    open = reinterpret_cast<PFN_OVRAOPEN>(lib.Resolve(kOrdOVRAopen));
    close = reinterpret_cast<PFN_OVRACLOSE>(lib.Resolve(kOrdOVRAclose));
    cmmu = reinterpret_cast<PFN_OVRACMMU>(lib.Resolve(kOrdOVRAcmmu));
  }
};

Api& A() {
  static Api api;
  return api;
}

struct Block {
  uint8_t b[kOpenParamSize];
  std::u16string suffix = u"cebench" + platform::Utf8ToUtf16(std::to_string(platform::CurrentProcessId()));
  explicit Block(bool share) {
    std::memset(b, 0xFF, sizeof(b));
    const uint32_t flag = share ? 1 : 0;
    std::memcpy(b + openp::kShareFlag, &flag, 4);
    const uint32_t p = uint32_t(reinterpret_cast<uintptr_t>(suffix.c_str()));
    std::memcpy(b + openp::kNameSuffix, &p, 4);
  }
};

void BM_OpenClosePrivate(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  Block block(false);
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
  Block block(true);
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
  Block block(false);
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

// An option query: the pipeline with nothing to report.
void BM_OptionQuery(benchmark::State& state) {
  if (!A().open) return state.SkipWithError("OVRA13W not found");
  Block block(false);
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
struct DicBlock : Block {
  std::string sys = platform::cp932::FromUtf16(platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC"));
  explicit DicBlock(bool lookahead) : Block(false) {
    static const char kNone[] = "";
    auto put = [&](int off, const void* v) {
      const uint32_t p = uint32_t(reinterpret_cast<uintptr_t>(v));
      std::memcpy(b + off, &p, 4);
    };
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
