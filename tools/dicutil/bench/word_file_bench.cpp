// Parsing speed of word files: every line of a large word file (written by
// data/dicutil/gen_wordfiles.py from mecab-ipadic's words) read and split into a word key, in
// the current own format (Shift-JIS, CR LF), the MS-IME format with quoted written forms
// (UTF-16) and the WXG format (Shift-JIS, LF). Reported as lines per second; the target is
// 500,000 or more.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp932.h"
#include "tools/dicutil/ut_word_file.h"

namespace {

void ParseWordFile(benchmark::State& state, const char* name, int format) {
  const std::string path = std::string(OVRA_DICUTIL_BENCH_DIR) + "/" + name;
  // The utility's path form: the share form of a POSIX path maps to the same file.
  std::string utPath = "\\" + path;
  for (char& c : utPath) {
    if (c == '/') c = '\\';
  }
  int64_t lines = 0;
  for (auto _ : state) {
    ovra::dicutil::CUtWordFile file(utPath.c_str(), 0, format);
    int error = 0;
    if (!file.nCheckOpen(&error) || !file.bOpenFile(nullptr, 0, nullptr, nullptr, nullptr)) {
      state.SkipWithError("word file missing");
      return;
    }
    ovra::dicutil::CUtWordKey key;
    while (file.nReadWordLine(&key, nullptr) || !file.bAtEof()) ++lines;
    benchmark::DoNotOptimize(key);
  }
  state.SetItemsProcessed(lines);
}

}  // namespace

BENCHMARK_CAPTURE(ParseWordFile, dicut13_sjis, "bench_dicut13.txt", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseWordFile, msime_utf16, "bench_msime.txt", 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseWordFile, wxg_sjis, "bench_wxg.txt", 6)->Unit(benchmark::kMillisecond);
