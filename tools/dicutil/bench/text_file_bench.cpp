// Reading speed of the line-oriented text file under the word files: 500,000 word lines in
// Shift-JIS and in UTF-16, read line by line (the word-file parser adds its field splitting on
// top). Reported as lines per second.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "tools/dicutil/ut_text_file.h"

namespace {

constexpr int kLines = 500000;

std::string MakeFile(bool unicode) {
  const std::u16string line = u"あさごはん\t朝ご飯\t名詞\r\n";
  std::string bytes;
  if (unicode) bytes = "\xFF\xFE";
  for (int i = 0; i < kLines; ++i) {
    if (unicode) {
      for (char16_t c : line) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
    } else {
      bytes += platform::cp932::FromUtf16(line);
    }
  }
  const std::u16string path =
      platform::JoinPath(platform::TempFolder(), unicode ? u"ovra_tf_bench16.txt" : u"ovra_tf_bench.txt");
  platform::WriteFileAtomic(path, bytes);
  return platform::cp932::FromUtf16(path);
}

void ReadLines(benchmark::State& state, bool unicode) {
  const std::string path = MakeFile(unicode);
  char16_t buf[2048];
  for (auto _ : state) {
    ovra::dicutil::CUtTextFile f(path.c_str());
    if (!f.bOpen(nullptr, 0)) state.SkipWithError("open");
    int n = 0;
    while (f.bReadLine(buf, 2047)) ++n;
    if (n != kLines) state.SkipWithError("line count");
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kLines) * state.iterations(), benchmark::Counter::kIsRate);
  ovra::dicutil::UtRemoveFile(path.c_str());
}

void BM_ReadShiftJisLines(benchmark::State& state) { ReadLines(state, false); }
void BM_ReadUtf16Lines(benchmark::State& state) { ReadLines(state, true); }
BENCHMARK(BM_ReadShiftJisLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUtf16Lines)->Unit(benchmark::kMillisecond);

}  // namespace
