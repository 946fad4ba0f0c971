// Engine instance costs through the module's exports: opening and closing an instance (private
// and shared key tables) and one command round trip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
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

}  // namespace
