// Memory-manager edits in a large block: inserts and deletes of 1 to 100 bytes at random
// places of a 10 MB byte-mode block, the way an editor's buffer is worked.
#include <benchmark/benchmark.h>

#include <vector>

#include "lib/misc/wmm_manager.h"

namespace {

void BM_WmmRandomEdits(benchmark::State& state) {
  misc::WmmManager manager(misc::PlatformPageSource(), misc::WmmSettings{});
  misc::WmmHandle h = manager.Create(0, 1);
  std::vector<uint8_t> chunk(1 << 20, 0x41);
  for (int i = 0; i < 10; ++i) {
    manager.Insert(h, manager.GetLength(h), static_cast<uint32_t>(chunk.size()), chunk.data());
  }
  uint32_t seed = 1;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  uint8_t bytes[100] = {};
  bool insert = true;
  for (auto _ : state) {
    const uint32_t len = manager.GetLength(h);
    const uint32_t n = 1 + next(100);
    if (insert) {
      benchmark::DoNotOptimize(manager.Insert(h, next(len + 1), n, bytes));
    } else {
      benchmark::DoNotOptimize(manager.Delete(h, next(len), n));
    }
    insert = !insert;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WmmRandomEdits);

}  // namespace
