// Converting whole sentences of 10, 30 and 60 kana through the engine objects and the dictionary
// engine library with the built system dictionary (bin/OVRA13S.DIC), with and without the
// segment-pair pass, and building the candidate list of every clause of a converted sentence (as
// a user paging through each clause would); the median of repeated runs is the figure to read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "common/char_conv.h"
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

struct Setup {
  ovra::dic::CDicEngineLibrary lib;
  std::unique_ptr<CDicLibraryLink> link;
  CHenkanOwnerBase owner;
  std::unique_ptr<CHenkanContext> ctx;
  std::unique_ptr<CHenkanEngine> engine;

  Setup() {
    if (!lib.bLoad()) {
      std::fprintf(stderr, "OVRA13DE cannot be loaded\n");
      std::exit(1);
    }
    link = std::make_unique<CDicLibraryLink>(lib);
    const std::u16string bin = platform::ExecutableFolder();
    int error = 0;
    if (!link->bOpen(platform::JoinPath(bin, u"OVRA13S.DIC"), u"", &error)) {
      std::fprintf(stderr, "bin/OVRA13S.DIC cannot be opened (engine error %d)\n", error);
      std::exit(1);
    }
    ctx = std::make_unique<CHenkanContext>(&owner);
    ctx->SetDefaultOptions();
    engine = std::make_unique<CHenkanEngine>(ctx.get(), &owner, link.get(), nullptr);
    engine->ResetState();
  }
};

Setup& Shared() {
  static Setup* s = new Setup();
  return *s;
}

using bench::Reading;

const char* const kSentences[3] = {
    // 10 kana
    "わたしはがくせいです",
    // 30 kana
    "きのうはともだちといっしょにえきのちかくのみせでえいがをみた",
    // 60 kana
    "らいしゅうのかいぎではあたらしいけいかくについてみんなでよくはなしあうのでしりょうをかならずじゅんびしておいてくださいね",
};

void BM_Convert(benchmark::State& state) {
  Setup& s = Shared();
  const std::string y = Reading(kSentences[state.range(0)]);
  s.ctx->optPairPass = int16_t(state.range(1));
  for (auto _ : state) {
    s.ctx->ClearComposition();
    s.ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    const ConvertStats st = ConvertAll(*s.ctx, *s.engine);
    benchmark::DoNotOptimize(st.clausesTaken);
  }
  state.counters["kana"] = double(platform::Utf8ToUtf16(kSentences[state.range(0)]).size());
  state.counters["clauses"] = double(s.ctx->nBunsetsu);
  s.ctx->optPairPass = 1;
}
// Second argument: the segment-pair pass on (1) or off (0).
BENCHMARK(BM_Convert)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A reading that begins with a particle (23 kana): converted whole, then with the particle held
// as a clause of its own, and whole once more when that loses (the worst case); the cost of the
// particle choice is the difference to a sentence of the same length.
void BM_ConvertLeadParticle(benchmark::State& state) {
  Setup& s = Shared();
  static const char* const kLead[2] = {
      "のれこーどのさいずがふせいなのでよみこめません",        // the split wins
      "からだのちょうしがわるいのできょうはやすみます",        // the whole reading wins
  };
  const std::string y = Reading(kLead[state.range(0)]);
  for (auto _ : state) {
    s.ctx->ClearComposition();
    s.ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    const ConvertStats st = ConvertAll(*s.ctx, *s.engine);
    benchmark::DoNotOptimize(st.clausesTaken);
  }
  state.counters["kana"] = double(platform::Utf8ToUtf16(kLead[state.range(0)]).size());
  state.counters["clauses"] = double(s.ctx->nBunsetsu);
}
BENCHMARK(BM_ConvertLeadParticle)
    ->DenseRange(0, 1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The refinement passes after a conversion (re-analysis and clause review): the same sentences
// converted with the passes (second argument 1) and without (0); their cost per conversion is
// the difference of the medians. Sentence 3 is one the passes rewrite (a case frame).
void BM_ConvertRefined(benchmark::State& state) {
  Setup& s = Shared();
  static const char* const kRewritten = "きしゃのきしゃがきしゃできしゃした";
  const char* text = state.range(0) == 3 ? kRewritten : kSentences[state.range(0)];
  const std::string y = Reading(text);
  const ConvertHooks hooks = RefineHooks(*s.ctx, *s.engine);
  const bool refine = state.range(1) != 0;
  for (auto _ : state) {
    s.ctx->ClearComposition();
    s.ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    const ConvertStats st = ConvertAll(*s.ctx, *s.engine, refine ? &hooks : nullptr);
    benchmark::DoNotOptimize(st.clausesTaken);
  }
  state.counters["kana"] = double(platform::Utf8ToUtf16(text).size());
  state.counters["clauses"] = double(s.ctx->nBunsetsu);
}
BENCHMARK(BM_ConvertRefined)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The passes alone: each iteration converts the sentence untimed, then times the re-analysis
// and the review over its clauses (their cost per conversion).
void BM_RefinePasses(benchmark::State& state) {
  Setup& s = Shared();
  static const char* const kRewritten = "きしゃのきしゃがきしゃできしゃした";
  const char* text = state.range(0) == 3 ? kRewritten : kSentences[state.range(0)];
  const std::string y = Reading(text);
  for (auto _ : state) {
    state.PauseTiming();
    s.ctx->ClearComposition();
    s.ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    ConvertAll(*s.ctx, *s.engine);
    state.ResumeTiming();
    const ConvertHooks hooks = RefineHooks(*s.ctx, *s.engine);
    hooks.reanalyze();
    hooks.review();
    benchmark::DoNotOptimize(s.ctx->nHyokiLen);
  }
  state.counters["clauses"] = double(s.ctx->nBunsetsu);
}
BENCHMARK(BM_RefinePasses)
    ->DenseRange(0, 3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Look-ups of readings in the system dictionary as a conversion makes them: every reading of
// up to 12 kana that starts at some kana of the sentences above (the look-ups run into the
// blocks a conversion reaches, not a random word of the whole file). The figure per look-up is
// 1 / items_per_second.
void BM_LookupReadings(benchmark::State& state) {
  Setup& s = Shared();
  std::vector<std::string> keys;
  for (const char* text : kSentences) {
    const std::string y = Reading(text);
    for (size_t i = 0; i < y.size(); ++i) {
      for (size_t n = 1; n <= 12 && i + n <= y.size(); ++n) keys.push_back(y.substr(i, n));
    }
  }
  uint8_t attr[16] = {};
  int64_t found = 0;
  for (auto _ : state) {
    for (const std::string& k : keys) {
      ovra::dic::DICCANDREC rec{};
      rec.pYomi = reinterpret_cast<const uint8_t*>(k.c_str());
      rec.pAttr = attr;
      ovra::dic::DICPARAM p{};
      p.pRec = &rec;
      found += s.link->bDicImeCommand(ovra::dic::DICIME_CHECKYOMI, &p) != 0 && rec.nStatus == 1;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
  state.counters["readings"] = double(keys.size());
}
BENCHMARK(BM_LookupReadings)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CandidateLists(benchmark::State& state) {
  Setup& s = Shared();
  const std::string y = Reading(kSentences[state.range(0)]);
  s.ctx->ClearComposition();
  s.ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
  ConvertAll(*s.ctx, *s.engine);
  int items = 0;
  for (auto _ : state) {
    items = 0;
    for (int i = 0; i < s.ctx->nBunsetsu; ++i) items += ListClauseCands(*s.ctx, *s.engine, i);
    benchmark::DoNotOptimize(items);
  }
  state.counters["clauses"] = double(s.ctx->nBunsetsu);
  state.counters["candidates"] = double(items);
}
BENCHMARK(BM_CandidateLists)
    ->DenseRange(0, 2)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Converting with the clause note checker and the proofreading after the conversion, as the
// input method runs them (second argument 1), against the conversion alone (0).
void BM_ConvertWithChecks(benchmark::State& state) {
  Setup& s = Shared();
  const std::string y = Reading(kSentences[state.range(0)]);
  ConvertHooks hooks;
  hooks.checks = state.range(1) != 0;
  for (auto _ : state) {
    s.ctx->ClearComposition();
    s.ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    const ConvertStats st = ConvertAll(*s.ctx, *s.engine, &hooks);
    benchmark::DoNotOptimize(st.clausesTaken);
  }
  int noted = 0;
  for (int i = 0; i < s.ctx->nBunsetsu; ++i) noted += ClauseComment(*s.ctx, *s.engine, i).empty() ? 0 : 1;
  state.counters["kana"] = double(platform::Utf8ToUtf16(kSentences[state.range(0)]).size());
  state.counters["noted"] = double(noted);
}
BENCHMARK(BM_ConvertWithChecks)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
