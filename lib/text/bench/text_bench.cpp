// Speed of the text library's own conversions and classification: a line of 1,000 units
// through the code-page 932 tables (the system lacking the code page), and through the
// run classification that drawing and measuring do before every call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_charclass.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_state.h"

namespace ovra::text {
namespace {

constexpr uint32_t kWithout932 = testing::kAllCodePages & ~kCps932;

std::u16string Line() {
  std::u16string text;
  const char16_t* sample = u"日本語の文章と Latin text, 12345. かなカナ漢字、句読点。";
  while (text.size() < 1000) text += sample;
  text.resize(1000);
  return text;
}

void BM_TableWideToMultiByte(benchmark::State& state) {
  testing::FreshLibrary(kWithout932);
  std::u16string text = Line();
  std::vector<uint8_t> out(2 * text.size());
  for (auto _ : state) {
    int n = TxiWideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                   static_cast<int>(out.size()), nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TableWideToMultiByte);

// The multibyte direction of a double-byte table reads its file at every call.
void BM_TableMultiByteToWide(benchmark::State& state) {
  testing::FreshLibrary(kWithout932);
  std::u16string text = Line();
  std::vector<uint8_t> bytes(2 * text.size());
  int n = TxiWideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                 static_cast<int>(bytes.size()), nullptr, nullptr, nullptr);
  std::vector<char16_t> out(text.size());
  for (auto _ : state) {
    int m = TxiMultiByteToWideChar(932, 0, bytes.data(), n, out.data(),
                                   static_cast<int>(out.size()), nullptr);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TableMultiByteToWide);

void BM_ClassifyRuns(benchmark::State& state) {
  testing::FreshLibrary();
  Lib().wideLastChar = 0xFFE5;
  TXIFONTSPEC spec = testing::Spec(128);
  spec.flags = kFfExtEudc;
  const std::u16string line = Line();
  std::u16string text = line;
  std::vector<uint8_t> classes(text.size());
  for (auto _ : state) {
    text = line;
    int flags = ClassifyRuns(&spec, &text[0], static_cast<int>(text.size()), classes.data());
    benchmark::DoNotOptimize(flags);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ClassifyRuns);

}  // namespace
}  // namespace ovra::text
