// The clean-up page and its progress dialog under Wine: the page's fields, a run with the
// enlarge option that finishes (the job on its worker thread, against a scripted dictionary),
// a run whose scan fails (its warning comes from the worker thread), pictures of each.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dicutil/pages/cleanup/win32/ut_dic_cleanup_dlg.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace {

using namespace ovra::dicutil;

using ut_test::WaitUntilClosable;

// The scan fails at its third step when asked to.
class ScriptDic : public CUtCleanupDic {
 public:
  bool fail = false;
  int ends = 0;
  bool endedFailed = false;
  int nBeginAccess(CUtTargetDic*, int32_t* count, int32_t*) override {
    *count = 8;
    return 0;
  }
  void EndAccess(CUtTargetDic*, bool failed) override {
    ++ends;
    endedFailed = failed;
  }
  int nScan(CUtTargetDic*, int32_t* position, int32_t*) override {
    ++*position;
    if (fail && *position == 3) return -1;
    return *position >= 8 ? 1 : 0;
  }
  int nRewrite(CUtTargetDic*, int32_t* position, int32_t* percent, int32_t*) override {
    *percent = (++*position) * 25;
    return *position >= 4 ? 1 : 0;
  }
};

class CleanupDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    host_ = ut_test::CreatePageHost(L"内容整理ページ", 40, 40);
    ASSERT_NE(host_, nullptr) << GetLastError();
    auto dic = std::make_unique<ScriptDic>();
    dic_ = dic.get();
    op_ = std::make_unique<CUtDicCleanupOp>(std::move(dic));
    page_ = std::make_unique<CWinDicCleanupDlg>(op_.get());
    ASSERT_NE(page_->Create(UtInstance(), MAKEINTRESOURCEW(138), host_), nullptr) << GetLastError();
    ut_test::FitPageHost(host_, page_->Hwnd());
    page_->ShowPage(0);
  }
  void TearDown() override {
    page_.reset();
    DestroyWindow(host_);
  }
  HWND Page() const { return page_->Hwnd(); }
  HWND host_ = nullptr;
  ScriptDic* dic_ = nullptr;
  std::unique_ptr<CUtDicCleanupOp> op_;
  std::unique_ptr<CWinDicCleanupDlg> page_;
};

TEST_F(CleanupDlgTest, PageHoldsTheDictionaryAndTheOption) {
  page_->SetDicText(CDualString(std::u16string(u"C:\\OVRA\\user.dic")));
  page_->SetExpand(true);
  EXPECT_TRUE(page_->bGetExpand());
  CDualString text;
  page_->GetDicText(&text);
  EXPECT_EQ(text.GetWide(), u"C:\\OVRA\\user.dic");
  ut_test::Picture(host_, L"dicutil_cleanup_page");
}

// The runs go through the progress dialog directly: the page's own check needs a real
// dictionary, which the native tests cover.
TEST_F(CleanupDlgTest, RunsFinishOrFailWithTheirStatus) {
  struct Case {
    bool fail;
    const wchar_t* status;
    int warnings;
    const wchar_t* picture;
  } cases[] = {
      {false, L"終了しました", 0, L"dicutil_cleanup_progress_done"},
      {true, L"中止しました", 1, L"dicutil_cleanup_progress_failed"},
  };
  for (const Case& c : cases) {
    dic_->fail = c.fail;
    dic_->ends = 0;
    std::wstring status, button;
    std::vector<std::wstring> warnings;
    const bool driven = ut_test::Drive(
        {{L"内容整理",
          [&](HWND dlg) {
            // The job shows its warning from its worker thread, over the dialog: it is answered
            // wherever it shows, until the job's last report has returned.
            ut_test::PumpUntil([&] {
              if (HWND box = ut_test::FindProcessDialog(L"内容整理", dlg)) {
                warnings.push_back(ut_test::Text(box, 0xFFFF));
                if (warnings.size() == 1) ut_test::Picture(box, L"dicutil_cleanup_warning");
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                // Gone before the next look, so that it is not answered twice.
                ut_test::PumpUntil([box] { return !IsWindowVisible(box); });
              }
              return op_->bReported();
            });
            WaitUntilClosable(dlg);
            status = ut_test::Text(dlg, 1139);
            button = ut_test::Text(dlg, IDCANCEL);
            ut_test::Picture(dlg, c.picture);
            ut_test::PostKey(dlg, VK_RETURN);
          }}},
        [&] {
          op_->PrepareRun();
          page_->nRunProgressDlg();
        });
    EXPECT_TRUE(driven) << c.fail;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(button, L"閉じる");
    ASSERT_EQ(warnings.size(), static_cast<size_t>(c.warnings)) << c.fail;
    if (c.warnings != 0) {
      EXPECT_EQ(warnings[0], L"内容整理を正しくできませんでした");
    }
    // The handle is closed once, with the failure flag when the scan failed.
    EXPECT_EQ(dic_->ends, 1);
    EXPECT_EQ(dic_->endedFailed, c.fail);
  }
}

}  // namespace
