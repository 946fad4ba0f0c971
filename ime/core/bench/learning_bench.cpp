// The learning pass after a commit of a 10-clause sentence, through the dictionary engine
// library with the built system dictionary and a user dictionary file on disk (a copy of the
// empty bin/OVRA13U1.DIC in a temporary folder); two of the clauses carry a candidate the user
// chose. Only the pass is timed (its end writes the user dictionary back); converting and
// choosing run outside the timing. The median of repeated runs is the figure to read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/char_conv.h"
#include "engine/dictionary/dic_engine_api.h"
#include "ime/core/commit_driver.h"
#include "ime/core/bench/bench_text.h"
#include "ime/core/conv_driver.h"
#include "ime/core/dic_library_link.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace {

using namespace ovra::core;

using bench::Reading;

void BM_LearnTenClauseCommit(benchmark::State& state) {
  ovra::dic::CDicEngineLibrary lib;
  if (!lib.bLoad()) {
    state.SkipWithError("OVRA13DE cannot be loaded");
    return;
  }
  const std::u16string bin = platform::ExecutableFolder();
  const std::u16string folder = platform::JoinPath(platform::TempFolder(), u"ovra13_learn_bench");
  platform::CreateDirectories(folder);
  const std::u16string user = platform::JoinPath(folder, u"BENCHU.DIC");
  if (!platform::Ok(platform::CopyFile(platform::JoinPath(bin, u"OVRA13U1.DIC"), user, false))) {
    state.SkipWithError("bin/OVRA13U1.DIC cannot be copied");
    return;
  }
  CDicLibraryLink link(lib);
  int error = 0;
  if (!link.bOpen(platform::JoinPath(bin, u"OVRA13S.DIC"), user, &error)) {
    state.SkipWithError("the dictionaries cannot be opened");
    return;
  }
  CHenkanOwnerBase owner;
  CHenkanContext ctx(&owner);
  ctx.SetDefaultOptions();
  CHenkanEngine engine(&ctx, &owner, &link, nullptr);
  engine.ResetState();
  const std::string y = Reading("わたしはきのうともだちとえきのちかくのみせでえいがをみてからいえにかえった");
  const char16_t* chosen[2] = {u"昨日", u"帰った"};
  int clauses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ctx.ClearComposition();
    ctx.SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    ConvertAll(ctx, engine);
    clauses = ctx.nBunsetsu;
    for (int i = 0; i < ctx.nBunsetsu; ++i) {
      const int n = ListClauseCands(ctx, engine, i);
      for (int k = 1; k < n; ++k) {
        const std::u16string t = CandText(ctx, engine, k);
        if (t == chosen[0] || t == chosen[1]) {
          ChooseCandidate(ctx, engine, i, k);
          break;
        }
      }
    }
    for (int k = 0; k < 30; ++k) ctx.learn.abSrc[k] = 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine.nLearnResult(ctx.nBunsetsu));
  }
  state.counters["clauses"] = clauses;
  platform::DeleteFile(user);
}
BENCHMARK(BM_LearnTenClauseCommit)->Unit(benchmark::kMicrosecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
