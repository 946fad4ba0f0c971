// Speed of the dictionary merge against the real engine, the job run inline:
//
//   BM_MergeUserDic: a user dictionary of 20,000 registered words merged into a new, empty one
//                    through the whole operation (validation, its own engine object, one read
//                    and one registration per word, the closing step). The target: within twice
//                    the engine's own 20,000 committed stores (dic_bench's
//                    BM_AddCommittedStores/20000).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "tools/dicutil/bench/bench_util.h"
#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace {

using namespace ovra::dicutil;
using bench::CreateUserDic;
using bench::Temp;
using bench::WinPath;

// Distinct readings of three or four half-width katakana, written forms their number.
bool FillUserDic(CDicEngine* engine, const std::u16string& path, int words) {
  // Opens the dictionary for writing, sends one add request per word and closes it again. Returns
  // false when the access cannot begin or a word is refused.
  CUtTargetDic target;
  target.nSetDicPath(path, 13);
  int32_t error = 0;
  if (target.nBeginAccess(2, &error, engine) != 0) return false;
  bool ok = true;
  for (int i = 0; i < words && ok; ++i) {
    std::string yomi;
    int n = i;
    do {
      // The number is written in base 40, lowest digit first, and filled up to three characters
      // with 0xB1. For i = 41 the bytes are B2 B2 B1. Three digits reach 64,000 words, so at
      // 20,000 no reading has a fourth.
      yomi += static_cast<char>(0xB1 + n % 40);  // ｱ ｲ ｳ ... ﾗ
      n /= 40;
    } while (n > 0 || yomi.size() < 3);
    // The request is one shared object, so the lock is held from the first field set until the
    // command has returned.
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = target.GetDescriptor();
    // Clears what the previous word left. The copies below write no terminator, so these zeros
    // also end the strings.
    r.word1 = UTWORDBUF{};
    yomi.copy(r.word1.szYomi, sizeof r.word1.szYomi - 1);
    const std::u16string hyoki = u"語" + platform::cp932::ToUtf16(std::to_string(i));
    hyoki.copy(r.word1.szHyoki, kUtWrittenUnits - 1);
    r.word1.nHinshi = 1;
    r.word1.nKind = 2;
    int32_t msg = 0;
    ok = nUtDicCommand(UTREQ_ADDWORD, &msg, engine) == 0;
  }
  // Reached after a refused word as well, so an access that was begun is also ended.
  target.nEndAccess(&error, engine, true);
  return ok;
}

// Stands in for the page without a window: it supplies the two paths, no file for unmerged words
// and no comments. It only borrows the operation and the progress view, so both must outlive it.
class PageView : public CUtDicMergeView {
 public:
  PageView(CUtDicMergeOp* op, CUtProgressView* progress) : op_(op), progress_(progress) {}
  std::u16string read, write;
  int GetReadDicText(CDualString* t) override {
    *t = CDualString(read);
    return static_cast<int>(read.size());
  }
  void SetReadDicText(const CDualString&) override {}
  int GetWriteDicText(CDualString* t) override {
    *t = CDualString(write);
    return static_cast<int>(write.size());
  }
  void SetWriteDicText(const CDualString&) override {}
  int nGetUnregFile(CDualString* p, int* u) override {
    *p = CDualString();
    *u = 0;
    return 0;
  }
  bool bSetUnregFile(const CDualString&, int) override { return true; }
  bool bGetCommentFlag() override { return false; }
  void SetCommentFlag(bool) override {}
  void ShowView(bool) override {}
  void HideView() override {}
  int nRunDetailDlg() override { return 1; }
  int nRunDicSetting(CUtTargetDic*, int) override { return 1; }
  int nRunFileSetupDlg(CDualString*, int*) override { return 1; }
  // The operation gets its view before it starts. The job runs inline, so the merge is over when
  // this returns.
  int nRunProgressDlg() override {
    op_->OnInitView(progress_);
    op_->bStart(progress_);
    return 0;
  }
  int nRunProgressDlg2() override { return nRunProgressDlg(); }
  int nMessageBox(const CDualString&, int, int) override { return 1; }
  void Beep() override {}
  void SetFocusTo(int) override {}

 private:
  CUtDicMergeOp* op_;
  CUtProgressView* progress_;
};

// The read dictionary is filled once; the write dictionary is made anew for each round with the
// clock stopped. A leftover one would already hold the words.
void BM_MergeUserDic(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  const std::u16string settings = Temp("merge", "ovra13w.ini");
  CUtDicSession* session = bench::StartSession(state, settings);
  if (session == nullptr) return;
  CDicEngine* engine = &session->Engine(13);
  const std::u16string readNative = Temp("merge", "read.dic");
  const std::u16string writeNative = Temp("merge", "write.dic");
  platform::DeleteFile(readNative);
  if (!CreateUserDic(engine, WinPath(readNative)) ||
      !FillUserDic(engine, WinPath(readNative), words)) {
    state.SkipWithError("the read dictionary cannot be made");
    return;
  }
  CUtInlineJobRunner runner;
  for (auto _ : state) {
    state.PauseTiming();
    platform::DeleteFile(writeNative);
    if (!CreateUserDic(engine, WinPath(writeNative))) {
      state.SkipWithError("the engine cannot create a user dictionary");
      // Leaves the loop and not the function, so the files and the session are still cleared up.
      break;
    }
    CUtDicMergeOp op;
    op.SetJobRunner(&runner);
    bench::CSilentProgress<CUtDicMergeOp> progress(&op);
    PageView view(&op, &progress);
    view.read = WinPath(readNative);
    view.write = WinPath(writeNative);
    state.ResumeTiming();
    const bool ran = op.bExecute(&view);
    state.PauseTiming();
    // A merge that lost words would look fast, so the count must match exactly.
    if (!ran || op.nMerged() != words) state.SkipWithError("the merge failed");
    state.ResumeTiming();
  }
  // Gives the words per second; three rounds of 20,000 make 60,000 items.
  state.SetItemsProcessed(state.iterations() * words);
  platform::DeleteFile(readNative);
  platform::DeleteFile(writeNative);
  bench::EndSession(settings);
}
// The number of rounds is fixed, so the library does not repeat the long untimed preparation to
// find one.
BENCHMARK(BM_MergeUserDic)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
