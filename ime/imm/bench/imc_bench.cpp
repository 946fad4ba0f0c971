// What the input-context layer costs an application: selecting a context (its engine instance
// and blocks), one entry-point call's controller, and a keystroke through both key entry
// points with its messages, over the heap port.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/user_profile.h"
#include "ime/imm/candidate_set.h"
#include "ime/imm/key_road.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/tests/context/heap_imc_port.h"
#include "ime/imm/tests/imm_test_support.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/tests/temp_dir.h"

namespace {

using namespace ovra::imm;

// The ini file lives in a temporary directory that is held by pointer and not deleted here, so it
// stays in place while the settings use it.
struct Process {
  platform_test::TempDir* dir;
  Process() {
    imm_test::PrepareEnvironment();
    dir = new platform_test::TempDir;
    ovra::SetMakerKeyForTesting(u"Software\\OvraImcBench\\" + platform_test::UniqueName(u"run"));
    ProcessSettings().Open(imm_test::TestConfig(dir->File("ovra13w.ini")));
    SetProcessEngine(CreateEngine(CDualString(std::u16string(u"bench"))));
  }
};

// The static is built on the first call, whichever benchmark runs first; later calls reuse it, so
// the process setup runs once.
void EnsureProcess() { static Process* p = new Process; (void)p; }

void BM_SelectAndDeselect(benchmark::State& state) {
  EnsureProcess();
  imc_test::CHeapImcPort port;
  for (auto _ : state) {
    ImcHandle himc = port.CreateContext(0);
    {
      // The inner scope destroys the selecting controller before the second one, built with false
      // as its last argument, releases the context's data.
      CWinUICtrlr c(port, himc, true, true);
      benchmark::DoNotOptimize(c.IsConstructed());
    }
    CWinUICtrlr c(port, himc, true, false);
    c.ReleaseContextData();
  }
}
BENCHMARK(BM_SelectAndDeselect)->Unit(benchmark::kMicrosecond);

struct Selected {
  imc_test::CHeapImcPort port;
  ImcHandle himc;
  Selected() {
    EnsureProcess();
    himc = port.CreateContext(0);
    // This controller selects the context and is gone when the constructor returns; the loops then
    // time fresh controllers on a context already set up.
    CWinUICtrlr c(port, himc, true, true);
  }
};

void BM_ControllerOfOneCall(benchmark::State& state) {
  Selected s;
  for (auto _ : state) {
    CWinUICtrlr c(s.port, s.himc, false, false);
    c.Raise(chg::kPrivate);
  }
  // The loop does not clear the port's messages, so the total divided by the iterations gives the
  // average per call.
  state.counters["messages"] = double(s.port.generated.size()) / double(state.iterations());
}
BENCHMARK(BM_ControllerOfOneCall)->Unit(benchmark::kNanosecond);

void BM_KeystrokeThroughBothEntries(benchmark::State& state) {
  Selected s;
  std::vector<uint8_t> storage(sizeof(uint32_t) + 10 * sizeof(IMCTRANSMSG));
  auto* list = reinterpret_cast<IMCTRANSMSGLIST*>(storage.data());
  for (auto _ : state) {
    {
      CWinUICtrlr c(s.port, s.himc, false, false);
      benchmark::DoNotOptimize(KeyRoadProcessKey(c, 'A', 'a', 0, s.port.keys));
    }
    CWinUICtrlr c(s.port, s.himc, false, false);
    KeyRoadToAsciiEx(c, 'A', 'a', 0, s.port.keys);
    // Matches the ten messages that fit in the storage after its leading 32-bit count; set in each
    // pass so that no earlier count carries over.
    list->uMsgCount = 10;
    benchmark::DoNotOptimize(c.GenerateMessages(list));
  }
}
BENCHMARK(BM_KeystrokeThroughBothEntries)->Unit(benchmark::kMicrosecond);

void BM_CandidateListOf100(benchmark::State& state) {
  Selected s;
  CCandidateSet set;
  for (int i = 0; i < 100; ++i) {
    CCandidateItem item;
    // The digit repeats every ten items, so the hundred candidates share ten texts: item 37 is
    // 候補7.
    item.writtenForm = CDualString(std::u16string(u"候補") + char16_t(u'0' + i % 10));
    set.items.push_back(item);
  }
  for (auto _ : state) {
    CWinUICtrlr c(s.port, s.himc, false, false);
    benchmark::DoNotOptimize(c.OpenCandList(false, true, set, 0));
  }
}
BENCHMARK(BM_CandidateListOf100)->Unit(benchmark::kMicrosecond);

}  // namespace
