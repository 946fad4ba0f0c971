// Speed of the list edit's pager against the real engine.
//
//   BM_PageFromReading: one page of twelve words of the system dictionary read from a start
//                       reading (a new search each time, the dictionary opened for it); the
//                       target is 20 ms a page.
//   BM_PageInCache:     paging back and forth inside the cache, which sends no request.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "tools/dicutil/pages/listedit/ut_list_pager.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/tests/dic_files.h"
#include "tools/dicutil/ut_request.h"

namespace {

using namespace ovra::dicutil;
using fixture::WinPath;

// Start readings spread over the dictionary (half-width katakana, Shift-JIS).
const char* const kStarts[] = {"\xB6", "\xBB\xB8\xD7", "\xC0", "\xCA\xDD", "\xD4\xCF", "\xB1"};

struct Fixture {
  CDicEngine engine;
  CUtTargetDic target;
  bool ok = false;
  Fixture() {
    if (!engine.bDicCommand(ovra::dic::DICCMD_INIT, nullptr)) return;
    target.nCustom = 1;
    target.customPath = WinPath(platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC"));
    target.nCustomFormat = 13;
    ok = true;
  }
  int Read(CUtListPager* pager) {
    int32_t error = 0;
    if (target.nBeginAccess(0, &error, &engine) != 0) return kUtListFailed;
    const int end = pager->nRead(&engine);
    target.nEndAccess(&error, &engine, false);
    return end;
  }
};

void BM_PageFromReading(benchmark::State& state) {
  Fixture f;
  if (!f.ok) {
    state.SkipWithError("no engine");
    return;
  }
  CUtListPager pager;
  size_t i = 0;
  for (auto _ : state) {
    pager.BeginSearch(kStarts[i++ % (sizeof kStarts / sizeof kStarts[0])]);
    if (f.Read(&pager) == kUtListFailed || pager.Rows().size() != 12u) {
      state.SkipWithError("the system dictionary gave no page");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_PageFromReading)->Unit(benchmark::kMillisecond);

void BM_PageInCache(benchmark::State& state) {
  Fixture f;
  CUtListPager pager;
  pager.BeginSearch(kStarts[0]);
  if (!f.ok || f.Read(&pager) != kUtListPageDone) {
    state.SkipWithError("the system dictionary gave no page");
    return;
  }
  pager.bNextPage();
  f.Read(&pager);
  for (auto _ : state) {
    pager.bPrevPage();
    pager.bNextPage();
    benchmark::DoNotOptimize(pager.Rows());
  }
}
BENCHMARK(BM_PageInCache)->Unit(benchmark::kMicrosecond);

}  // namespace
