// Speed of a dictionary file: looking readings up in a file of 300,000 words, and adding words
// in bulk (batch mode, as a dictionary builder does) and one committed store at a time (as
// registrations do).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ovra::dic {
namespace {

// A fixed pseudo-random word set is made once and written to dictionary files in the temporary
// folder, and the file operations are then timed. The add benchmarks hand Build a list of pointers
// into that set and time the creating, filling and writing back of a whole file. The BigDic
// benchmarks share one file filled in reading order and time look-ups through a handle that SetUp
// opens and TearDown drops. The pointers stay valid because the set is a static vector that does
// not change once it is built.
struct Word {
  std::string yomi;
  std::u16string hyoki;
};

// 300,000 words over about 200,000 readings of 2-8 half-width kana.
const std::vector<Word>& Words() {
  static const std::vector<Word> words = [] {
    std::vector<Word> w;
    // The fixed seed gives the same words on every run with the same standard library, so timings
    // can be compared from run to run.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> len(2, 8);
    // 0xB1 to 0xDD are the 45 single-byte codes from ｱ to ﾝ.
    std::uniform_int_distribution<int> kana(0xB1, 0xDD);
    std::set<std::string> seen;
    while (w.size() < 300000) {
      std::string y;
      const int n = len(rng);
      for (int i = 0; i < n; ++i) y.push_back(static_cast<char>(kana(rng)));
      // A reading drawn before is skipped, so the one to three words of a reading lie next to each
      // other in the list.
      if (!seen.insert(y).second) continue;
      const int per = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < per && w.size() < 300000; ++k) {
        std::u16string h = u"語";
        // The running number makes every written form unique: with 12 words already made, the next
        // one is 語１２.
        for (char c : std::to_string(w.size())) h.push_back(static_cast<char16_t>(u'０' + (c - '0')));
        w.push_back({y, h});
      }
    }
    return w;
  }();
  return words;
}

std::u16string Path(const char* name) {
  // The process id keeps two runs at the same time off each other's files. The name must be ASCII,
  // because its chars are widened one by one to UTF-16 below.
  const std::string n = std::string("ovra_bench_") + std::to_string(platform::CurrentProcessId()) +
                        "_" + name;
  return platform::JoinPath(platform::TempFolder(), std::u16string(n.begin(), n.end()));
}

// Block count of the last Build that added all its words, kept here so that BM_BulkAddBatch can
// report it after its loop.
uint32_t g_blocks = 0;

// Adds the words (in the given order) to a new system dictionary; false on any failure.
bool Build(const std::u16string& path, const std::vector<const Word*>& order, bool batch) {
  // Removes the file of the iteration before, so that each build starts from nothing.
  platform::DeleteFile(path);
  if (!CSysDicFile::bCreateNew(path, reinterpret_cast<const uint8_t*>("bench"), false)) {
    return false;
  }
  CSysDicFile dic;
  dic.bSetName(path);
  dic.bSetAccess(kDicAccessReadWrite);
  if (!dic.bOpenDic()) return false;
  if (batch) dic.BeginBatch();
  const DICSEARCHOPT opt{};
  for (const Word* w : order) {
    // The key only points into the word's own strings, so the word has to outlive the call; the
    // static list sees to that.
    DICWORDKEY key{reinterpret_cast<const uint8_t*>(w->yomi.c_str()), w->hyoki.c_str(), 1, 1};
    if (!dic.bAddWord(key, &opt, nullptr, false)) return false;
  }
  g_blocks = dic.nGetBlockCount();
  return dic.bWriteBack();
}

// The first argument chooses reading order (1) or the random order of generation (0), the second
// the number of words. Sorting happens before the timed loop, and words of equal reading may end
// up in any order among themselves.
void BM_BulkAddBatch(benchmark::State& state) {
  const bool sorted = state.range(0) != 0;
  const uint32_t count = static_cast<uint32_t>(state.range(1));
  std::vector<const Word*> order;
  for (uint32_t i = 0; i < count; ++i) order.push_back(&Words()[i]);
  if (sorted) {
    std::sort(order.begin(), order.end(),
              [](const Word* a, const Word* b) { return a->yomi < b->yomi; });
  }
  const auto path = Path("bulk.dic");
  for (auto _ : state) {
    if (!Build(path, order, true)) state.SkipWithError("build failed");
  }
  // The size has to be read before the file is deleted at the end.
  platform::FileInfo info;
  platform::GetFileInfo(path, &info);
  state.counters["file_MB"] = static_cast<double>(info.size) / (1024.0 * 1024.0);
  state.counters["blocks"] = g_blocks;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  platform::DeleteFile(path);
}
// Each iteration builds a complete file, so the count is fixed at one instead of being left to the
// library to raise.
BENCHMARK(BM_BulkAddBatch)
    ->Args({1, 300000})
    ->Args({0, 300000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Words go in unsorted, as they were generated, and without batch mode; the item rate is therefore
// stores per second.
void BM_AddCommittedStores(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  std::vector<const Word*> order;
  for (uint32_t i = 0; i < count; ++i) order.push_back(&Words()[i]);
  const auto path = Path("stores.dic");
  for (auto _ : state) {
    if (!Build(path, order, false)) state.SkipWithError("build failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  platform::DeleteFile(path);
}
BENCHMARK(BM_AddCommittedStores)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Look-ups in the 300,000-word dictionary: the reading's summary (bLookupYomi, what a
// conversion asks first) and its word list (bPrepareYomi), for readings present and absent.
class BigDic : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    // Shared by all BigDic benchmarks, and SetUp runs before every measuring run, so only the
    // first successful call pays for the build. After a failed build the flag stays false and the
    // next SetUp tries again.
    static bool built = false;
    path_ = Path("big.dic");
    if (!built) {
      std::vector<const Word*> order;
      for (const auto& w : Words()) order.push_back(&w);
      std::sort(order.begin(), order.end(),
                [](const Word* a, const Word* b) { return a->yomi < b->yomi; });
      built = Build(path_, order, true);
    }
    dic_ = std::make_unique<CSysDicFile>();
    dic_->bSetName(path_);
    dic_->bSetAccess(kDicAccessRead);
    dic_->bOpenDic();
  }
  void TearDown(const benchmark::State&) override { dic_.reset(); }
  // The file is deleted here and not in TearDown, because the later runs open it again without
  // rebuilding it.
  ~BigDic() override { platform::DeleteFile(path_); }

 protected:
  std::u16string path_;
  std::unique_ptr<CSysDicFile> dic_;
};

// Every reading asked for is stored, so each iteration must report status 1; the count checks this
// after the loop and also keeps the result in use.
BENCHMARK_DEFINE_F(BigDic, LookupYomi)(benchmark::State& state) {
  const auto& words = Words();
  std::mt19937 rng(9);
  uint64_t found = 0;
  for (auto _ : state) {
    // The draw is inside the timed loop, so the random number generator is a small part of each
    // figure.
    const Word& w = words[rng() % words.size()];
    uint8_t summary[4];
    int32_t value = 0;
    int32_t status = 0;
    dic_->bLookupYomi(reinterpret_cast<const uint8_t*>(w.yomi.c_str()), summary, &value, &status);
    found += status == 1;
  }
  if (found != state.iterations()) state.SkipWithError("a stored reading was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_REGISTER_F(BigDic, LookupYomi);

BENCHMARK_DEFINE_F(BigDic, PrepareYomi)(benchmark::State& state) {
  const auto& words = Words();
  std::mt19937 rng(10);
  for (auto _ : state) {
    const Word& w = words[rng() % words.size()];
    int32_t status = 0;
    dic_->bPrepareYomi(reinterpret_cast<const uint8_t*>(w.yomi.c_str()), &status, true);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_REGISTER_F(BigDic, PrepareYomi);

BENCHMARK_DEFINE_F(BigDic, LookupAbsentYomi)(benchmark::State& state) {
  std::mt19937 rng(11);
  for (auto _ : state) {
    // Nine kana, while stored readings have at most eight, so none of these can be present. 0xB1 +
    // 44 is 0xDD, the same range as in Words().
    char y[10] = {static_cast<char>(0xB1 + rng() % 45), static_cast<char>(0xB1 + rng() % 45),
                  static_cast<char>(0xB1 + rng() % 45), static_cast<char>(0xB1 + rng() % 45),
                  static_cast<char>(0xB1 + rng() % 45), static_cast<char>(0xB1 + rng() % 45),
                  static_cast<char>(0xB1 + rng() % 45), static_cast<char>(0xB1 + rng() % 45),
                  static_cast<char>(0xB1 + rng() % 45), 0};
    uint8_t summary[4];
    int32_t value = 0;
    int32_t status = 0;
    dic_->bLookupYomi(reinterpret_cast<const uint8_t*>(y), summary, &value, &status);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_REGISTER_F(BigDic, LookupAbsentYomi);

// What a conversion pays when its set was closed in between (another process may have written
// the file): the reopen with its freshness check, then a look-up.
BENCHMARK_DEFINE_F(BigDic, ReopenLookupYomi)(benchmark::State& state) {
  const auto& words = Words();
  std::mt19937 rng(12);
  uint64_t found = 0;
  for (auto _ : state) {
    // Closing is timed together with the reopening. The name and access mode set in SetUp still
    // hold, so nothing but bOpenDic is needed.
    dic_->bCloseDic();
    if (!dic_->bOpenDic()) state.SkipWithError("the file does not open again");
    const Word& w = words[rng() % words.size()];
    uint8_t summary[4];
    int32_t value = 0;
    int32_t status = 0;
    dic_->bLookupYomi(reinterpret_cast<const uint8_t*>(w.yomi.c_str()), summary, &value, &status);
    found += status == 1;
  }
  if (found != state.iterations()) state.SkipWithError("a stored reading was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_REGISTER_F(BigDic, ReopenLookupYomi);

}  // namespace
}  // namespace ovra::dic
