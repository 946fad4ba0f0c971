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
#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace {

using namespace ovra::dicutil;

std::u16string Temp(const char* name) {
  return platform::JoinPath(
      platform::TempFolder(),
      u"ovra_merge_bench_" +
          platform::cp932::ToUtf16(std::to_string(platform::CurrentProcessId()) + "_" + name));
}

// "/tmp/a" as the utility holds it: "\\tmp\a".
std::u16string WinPath(std::u16string p) {
  for (char16_t& c : p) {
    if (c == u'/') c = u'\\';
  }
  if (!p.empty() && p[0] == u'\\' && (p.size() < 2 || p[1] != u'\\')) p = u"\\" + p;
  return p;
}

bool CreateUserDic(CDicEngine* engine, const std::u16string& path) {
  static const char kTitle[] = "OVRA13\xD5\xB0\xBB\xDE\xB0\x8E\xAB\x8F\x91";
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  r.target = UTTARGETDESC{};
  r.target.nSetNo = -1;
  r.target.nGeneration = 13;
  platform::cp932::FromUtf16(path).copy(r.target.szNameOrPath, sizeof(r.target.szNameOrPath) - 1);
  r.nHandleKind = 0;
  r.nValue1 = 1;
  r.pHeading = kTitle;
  int32_t msg = 0;
  return nUtDicCommand(UTREQ_CREATEDICFILE, &msg, engine) == 0;
}

// Distinct readings of three or four half-width katakana, written forms their number.
bool FillUserDic(CDicEngine* engine, const std::u16string& path, int words) {
  CUtTargetDic target;
  target.nSetDicPath(path, 13);
  int32_t error = 0;
  if (target.nBeginAccess(2, &error, engine) != 0) return false;
  bool ok = true;
  for (int i = 0; i < words && ok; ++i) {
    std::string yomi;
    int n = i;
    do {
      yomi += static_cast<char>(0xB1 + n % 40);  // ｱ ｲ ｳ ... ﾗ
      n /= 40;
    } while (n > 0 || yomi.size() < 3);
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = target.GetDescriptor();
    r.word1 = UTWORDBUF{};
    yomi.copy(r.word1.szYomi, sizeof r.word1.szYomi - 1);
    const std::u16string hyoki = u"語" + platform::cp932::ToUtf16(std::to_string(i));
    hyoki.copy(r.word1.szHyoki, kUtWrittenUnits - 1);
    r.word1.nHinshi = 1;
    r.word1.nKind = 2;
    int32_t msg = 0;
    ok = nUtDicCommand(UTREQ_ADDWORD, &msg, engine) == 0;
  }
  target.nEndAccess(&error, engine, true);
  return ok;
}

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

class Progress : public CUtProgressView {
 public:
  explicit Progress(CUtDicMergeOp* op) : op_(op) {}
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
  CUtDicMergeOp* op_;
};

void BM_MergeUserDic(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  const std::u16string settings = Temp("ovra13w.ini");
  {
    platform::ProfileDocument doc;
    doc.SetString(u"環境", u"IDCode", u"OVRA13");
    doc.SetString(u"環境", u"Version", u"5.00");
    if (!platform::Ok(doc.Save(settings))) {
      state.SkipWithError("no settings file");
      return;
    }
  }
  UtSettingsFiles().path[0] = WinPath(settings);
  UtSetEnvFile(WinPath(settings), true);
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr || !session->bLoadSetTables() || !session->bOpenEngines(UTIMEOPTIONS{})) {
    state.SkipWithError("the engine does not start");
    return;
  }
  CDicEngine* engine = &session->Engine(13);
  const std::u16string readNative = Temp("read.dic");
  const std::u16string writeNative = Temp("write.dic");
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
      break;
    }
    CUtDicMergeOp op;
    op.SetJobRunner(&runner);
    Progress progress(&op);
    PageView view(&op, &progress);
    view.read = WinPath(readNative);
    view.write = WinPath(writeNative);
    state.ResumeTiming();
    const bool ran = op.bExecute(&view);
    state.PauseTiming();
    if (!ran || op.nMerged() != words) state.SkipWithError("the merge failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * words);
  platform::DeleteFile(readNative);
  platform::DeleteFile(writeNative);
  platform::DeleteFile(settings);
  UtSetEnvFile(u"", false);
  UtDestroyDicSession();
}
BENCHMARK(BM_MergeUserDic)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
