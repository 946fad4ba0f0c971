// Speed of the word batch against the real engine, the job run inline:
//
//   BM_ImportMsIme: a 20,000-line MS-IME word file registered into a new, empty user
//                   dictionary through the whole operation (validation, file reading, one
//                   request per word, the closing step). The target: within 1.5 times the
//                   engine's own 20,000 committed stores (dic_bench's BM_AddCommittedStores/20000).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "tools/dicutil/bench/bench_util.h"
#include "tools/dicutil/pages/batch/ut_word_batch_op.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace {

using namespace ovra::dicutil;
using bench::CreateUserDic;
using bench::Temp;
using bench::WinPath;

// An MS-IME list: distinct readings of three or four hiragana, written forms their number.
void WriteMsImeFile(const std::u16string& native, int lines) {
  std::u16string text = u";MS-IME の単語一覧\r\n";
  for (int i = 0; i < lines; ++i) {
    std::u16string yomi;
    int n = i;
    do {
      yomi += static_cast<char16_t>(u'あ' + 2 * (n % 40));  // あ い う ... without small kana
      n /= 40;
    } while (n > 0 || yomi.size() < 3);
    text += yomi + u"\t\"語" + platform::cp932::ToUtf16(std::to_string(i)) + u"\":名詞\r\n";
  }
  std::ofstream(platform::cp932::FromUtf16(native), std::ios::binary)
      << platform::cp932::FromUtf16(text);
}

class PageView : public CUtWordBatchView {
 public:
  PageView(CUtWordBatchOp* op, CUtProgressView* progress) : op_(op), progress_(progress) {}
  std::u16string dic, input;
  int GetDicText(CDualString* t) override {
    *t = CDualString(dic);
    return static_cast<int>(dic.size());
  }
  void SetDicText(const CDualString&) override {}
  void GetWordFile(CDualString* p, int* k) override {
    *p = CDualString(input);
    *k = 3;  // "MS_IME"
  }
  bool SetWordFile(const CDualString&, int) override { return true; }
  void GetOutputFile(CDualString* p, int* u) override {
    *p = CDualString();
    *u = 0;
  }
  void SetOutputFile(const CDualString&, int) override {}
  void ShowView(int) override {}
  void HideView() override {}
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  int nRunFileDialog(CDualString*, const char16_t*, const char16_t*, const char16_t*) override {
    return 1;
  }
  int nRunProgressDlg() override {
    op_->OnInitView(progress_);
    op_->bStart(progress_);
    return 0;
  }
  int nMessageBox(const CDualString&, int, int) override { return 1; }
  void Beep() override {}
  void SetFocusItem(int) override {}

 private:
  CUtWordBatchOp* op_;
  CUtProgressView* progress_;
};

void BM_ImportMsIme(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::u16string settings = Temp("batch", "ovra13w.ini");
  CUtDicSession* session = bench::StartSession(state, settings);
  if (session == nullptr) return;
  const std::u16string words = Temp("batch", "msime.txt");
  WriteMsImeFile(words, lines);
  const std::u16string dicNative = Temp("batch", "user.dic");
  const std::u16string dic = WinPath(dicNative);
  CUtInlineJobRunner runner;
  for (auto _ : state) {
    state.PauseTiming();
    platform::DeleteFile(dicNative);
    if (!CreateUserDic(&session->Engine(13), dic)) {
      state.SkipWithError("the engine cannot create a user dictionary");
      break;
    }
    CUtWordBatchOp op;
    op.SetJobRunner(&runner);
    bench::CSilentProgress<CUtWordBatchOp> progress(&op);
    PageView view(&op, &progress);
    view.dic = dic;
    view.input = WinPath(words);
    state.ResumeTiming();
    const bool ran = op.bExecute(&view, 0);
    state.PauseTiming();
    if (!ran || op.nDoneCount() != lines) state.SkipWithError("the import failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
  platform::DeleteFile(dicNative);
  platform::DeleteFile(words);
  bench::EndSession(settings);
}
BENCHMARK(BM_ImportMsIme)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
