// Speed of the request layer against the real engine.
//
//   BM_RegisterWords: 10,000 words registered one request each (UTREQ_ADDWORD) into a new user
//                     dictionary opened as the target; the target is 2 s for the 10,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "tools/dicutil/bench/bench_util.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_request.h"

namespace {

using namespace ovra::dicutil;
using bench::CreateUserDic;
using bench::WinPath;

void BM_RegisterWords(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  const std::u16string native = platform::JoinPath(
      platform::TempFolder(),
      u"ovra_conn_bench_" + platform::cp932::ToUtf16(std::to_string(platform::CurrentProcessId())) +
          u".dic");
  const std::u16string path = WinPath(native);
  for (auto _ : state) {
    state.PauseTiming();
    platform::DeleteFile(native);
    CDicEngine engine;
    if (!engine.bDicCommand(ovra::dic::DICCMD_INIT, nullptr) || !CreateUserDic(&engine, path)) {
      state.SkipWithError("the engine cannot create a user dictionary");
      return;
    }
    CUtTargetDic target;
    target.nCustom = 1;
    target.customPath = path;
    target.nCustomFormat = 13;
    int32_t error = 0;
    if (target.nBeginAccess(1, &error, &engine) != 0) {
      state.SkipWithError("the new user dictionary does not open");
      return;
    }
    state.ResumeTiming();
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    int failed = 0;
    for (int i = 0; i < words; ++i) {
      // Readings of three to four half-width kana from the 46 of ｱ to ﾝ; written forms the
      // reading's number.
      r.word1 = UTWORDBUF{};
      int n = i;
      int len = 0;
      do {
        r.word1.szYomi[len++] = static_cast<char>(0xB1 + n % 45);
        n /= 45;
      } while (n > 0 || len < 3);
      const std::string digits = std::to_string(i);
      for (size_t d = 0; d < digits.size(); ++d) r.word1.szHyoki[d] = digits[d];
      r.word1.nHinshi = 1;
      r.word1.nKind = 2;
      int32_t msg = 0;
      if (nUtDicCommand(UTREQ_ADDWORD, &msg, &engine) != 0) ++failed;
    }
    state.PauseTiming();
    target.nEndAccess(&error, &engine, true);
    if (failed != 0) state.SkipWithError("a registration failed");
    state.ResumeTiming();
  }
  platform::DeleteFile(native);
  state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_RegisterWords)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
