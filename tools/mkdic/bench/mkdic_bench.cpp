// Speed of building the system dictionary through the engine's exports, and of looking
// readings up in the dictionary the build made.
//
//   BM_BuildWords/N: the first N words of the build's word list into a new file (the whole list,
//                    about 250,000 words, is timed by running ovra13mkdic).
//   BM_LookupBuilt:  DICIME_SEARCH / SEARCHNEXT over every candidate of readings spread across
//                    bin/OVRA13S.DIC.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_lookup.h"
#include "tools/mkdic/sys_dic_builder.h"
#include "tools/mkdic/word_list.h"

namespace {

using namespace ovra::mkdic;

const ovra::dic::CDicEngineLibrary& Lib() {
  static const ovra::dic::CDicEngineLibrary* lib = [] {
    auto* l = new ovra::dic::CDicEngineLibrary();
    if (!l->bLoad()) {
      std::fprintf(stderr, "OVRA13DE cannot be loaded\n");
      std::abort();
    }
    return l;
  }();
  return *lib;
}

const std::string& WordList() {
  static const std::string text = [] {
    std::string t;
    if (!platform::Ok(platform::ReadWholeFile(platform::Utf8ToUtf16(OVRA_MKDIC_WORDLIST), &t))) {
      std::fprintf(stderr, "the word list %s cannot be read\n", OVRA_MKDIC_WORDLIST);
      std::abort();
    }
    return t;
  }();
  return text;
}

// The list cut after its n-th word line.
std::string FirstWords(const std::string& list, int64_t n) {
  size_t pos = 0;
  for (int64_t words = 0; pos < list.size() && words < n;) {
    size_t end = list.find('\n', pos);
    if (end == std::string::npos) end = list.size() - 1;
    if (list[pos] != '#' && list[pos] != '\n') ++words;
    pos = end + 1;
  }
  return list.substr(0, pos);
}

void BM_BuildWords(benchmark::State& state) {
  const std::string list = FirstWords(WordList(), state.range(0));
  const std::u16string out = platform::JoinPath(
      platform::TempFolder(),
      platform::Utf8ToUtf16("ovra_mkdic_bench_" + std::to_string(platform::CurrentProcessId()) +
                            ".dic"));
  CSysDicBuilder builder(Lib());
  BuildStats stats;
  for (auto _ : state) {
    std::string error;
    if (!builder.bBuild(list, out, BuildOptions{}, &stats, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  platform::DeleteFile(out);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stats.added));
  state.counters["words"] = static_cast<double>(stats.added);
  state.counters["file_bytes"] = static_cast<double>(stats.fileBytes);
}
BENCHMARK(BM_BuildWords)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LookupBuilt(benchmark::State& state) {
  // Every 97th distinct reading of the list: short and long, common and rare.
  std::vector<std::string> readings;
  {
    CWordListReader r(WordList());
    WordLine w;
    std::string error, last;
    uint32_t n = 0;
    while (r.Next(&w, &error) == CWordListReader::Result::kWord) {
      if (w.yomi == last) continue;
      last = w.yomi;
      if (n++ % 97 == 0) readings.push_back(w.yomi);
    }
  }
  const std::u16string bin = platform::ExecutableFolder();
  CDicLookup look(Lib());
  std::string error;
  if (!look.bOpen(platform::JoinPath(bin, u"OVRA13S.DIC"), platform::JoinPath(bin, u"OVRA13U1.DIC"),
                  &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<LookupCandidate> cands;
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    if (!look.bSearch(readings[i], &cands, &error, false)) {
      state.SkipWithError(error.c_str());
      break;
    }
    found += static_cast<int64_t>(cands.size());
    if (++i == readings.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["readings"] = static_cast<double>(readings.size());
  state.counters["candidates_per_reading"] =
      state.iterations() != 0 ? static_cast<double>(found) / static_cast<double>(state.iterations())
                              : 0.0;
}
BENCHMARK(BM_LookupBuilt)->Unit(benchmark::kMicrosecond);

}  // namespace
