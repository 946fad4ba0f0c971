// What the utility's benchmarks share: temporary files named for the process, a session on a
// settings file of their own, and a progress view that lets a job run inline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/tests/dic_files.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil::bench {

using fixture::CreateUserDic;
using fixture::WinPath;

// "ovra_<kind>_bench_<process>_<name>" in the temporary folder (native form).
inline std::u16string Temp(const char* kind, const char* name) {
  return platform::JoinPath(
      platform::TempFolder(),
      platform::cp932::ToUtf16(std::string("ovra_") + kind + "_bench_" +
                               std::to_string(platform::CurrentProcessId()) + "_" + name));
}

// Opens the utility's session on a settings file of its own (native form) with the engines
// started; null, with the benchmark skipped, when it cannot. EndSession undoes it.
inline CUtDicSession* StartSession(benchmark::State& state, const std::u16string& settings) {
  platform::ProfileDocument doc;
  doc.SetString(u"環境", u"IDCode", u"OVRA13");
  doc.SetString(u"環境", u"Version", u"5.00");
  if (!platform::Ok(doc.Save(settings))) {
    state.SkipWithError("no settings file");
    return nullptr;
  }
  UtSettingsFiles().path[0] = WinPath(settings);
  UtSetEnvFile(WinPath(settings), true);
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr || !session->bLoadSetTables() || !session->bOpenEngines(UTIMEOPTIONS{})) {
    state.SkipWithError("the engine does not start");
    return nullptr;
  }
  return session;
}

inline void EndSession(const std::u16string& settings) {
  platform::DeleteFile(settings);
  UtSetEnvFile(u"", false);
  UtDestroyDicSession();
}

// A progress view that shows nothing: each state goes straight back to the operation, so a job
// on an inline runner runs to its end inside the call that starts it.
template <class Op>
class CSilentProgress : public CUtProgressView {
 public:
  explicit CSilentProgress(Op* op) : op_(op) {}
  int nStart() override { return 1; }
  bool bCancel() override { return op_->bCancel(); }
  int nRunModal() override { return 0; }
  int nShowMessage(const CDualString&, int, int) override { return 0; }
  void Beep() override {}
  void OnState(int, intptr_t) override { op_->OnProgress(this); }
  void SetItemText(int, const CDualString&) override {}
  void SetItemTextFit(int, const CDualString&) override {}
  void SetCount(int, int64_t) override {}
  void SetPercent(int) override {}
  void ShowDetail(int) override {}
  void SetWord(const CDualString&, const CDualString&, const CDualString&,
               const CUtWordEntry*) override {}

 private:
  Op* op_;
};

}  // namespace ovra::dicutil::bench
