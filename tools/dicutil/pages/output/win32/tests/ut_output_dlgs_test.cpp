// The word-output page, its progress dialogs on the real engine and the system dictionary, and
// the part-of-speech dialogs, driven on the shared display as a user drives them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/tests/temp_dir.h"
#include "common/win32/tests/window_picture.h"
#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"
#include "tools/dicutil/pages/output/win32/ut_word_output_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_shell.h"
#include "platform/win32/wide.h"

namespace ovra::dicutil {
namespace {

using ut_test::Click;
using ut_test::Drive;
using ut_test::Picture;
using ut_test::PumpUntil;
using ut_test::PostKey;
using ut_test::Text;

const std::wstring kProgress = L"単語一覧出力";

using platform::win32::Wide;

// Serves the dialog's messages, timers left out (the driver's own tick must not come back
// into the step), until done() or about ten seconds.
class OutputDlgsTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    op_ = std::make_unique<CUtWordOutputOp>();
    host_ = ut_test::CreatePageHost(L"単語出力", 40, 40);
    page_ = std::make_unique<CWinWordOutputDlg>(op_.get());
    ASSERT_NE(page_->Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(132), host_), nullptr);
    ut_test::FitPageHost(host_, page_->Hwnd());
    page_->ShowView(0);
    out_ = File("words.txt");
  }
  void TearDown() override {
    UtSetJobRunner(nullptr);
    page_.reset();
    if (host_ != nullptr) DestroyWindow(host_);
    op_.reset();
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // The page filled for an output of the system dictionary's system words.
  void FillForSystemDictionary(bool comments) {
    HWND p = page_->Hwnd();
    SetDlgItemTextW(p, 1006, Wide(conn_test::SysDic()).c_str());
    SetDlgItemTextW(p, 1044, Wide(out_).c_str());
    CheckDlgButton(p, 1049, BST_UNCHECKED);
    CheckDlgButton(p, 1041, BST_CHECKED);
    CheckDlgButton(p, 1042, BST_UNCHECKED);
    CheckDlgButton(p, 1241, comments ? BST_CHECKED : BST_UNCHECKED);
  }
  void Run() { SendMessageW(page_->Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

  std::u16string settings_, out_;
  std::unique_ptr<CUtWordOutputOp> op_;
  std::unique_ptr<CWinWordOutputDlg> page_;
  HWND host_ = nullptr;
};

TEST_F(OutputDlgsTest, ThePageShowsItsSettings) {
  HWND p = page_->Hwnd();
  EXPECT_EQ(IsDlgButtonChecked(p, 1049), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, 1041), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, 1042), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, 1004)));  // only with comments
  EXPECT_EQ(Text(p, 1046), L"全品詞");
  FillForSystemDictionary(false);
  Picture(host_, L"dicutil_page_word_output");
}

TEST_F(OutputDlgsTest, StoppedOutputOfTheSystemDictionaryClosesWithEnterOrEsc) {
  for (WORD key : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
    DeleteFileW(Wide(out_).c_str());
    FillForSystemDictionary(false);
    std::wstring before, after, readingAfterToggle, readingLater;
    bool finished = false, hidden = false, stillOpen = false;
    ASSERT_TRUE(Drive({{kProgress,
                        [&](HWND h) {
                          // The job is running: details off and on again show nothing
                          // until the next word comes.
                          before = Text(h, IDCANCEL);
                          SendMessageW(h, WM_COMMAND, MAKEWPARAM(1158, BN_CLICKED), 0);
                          SendMessageW(h, WM_COMMAND, MAKEWPARAM(1158, BN_CLICKED), 0);
                          readingAfterToggle = Text(h, 1132);
                          PumpUntil([&] { return !Text(h, 1132).empty(); });
                          readingLater = Text(h, 1132);
                          if (key == VK_RETURN) Picture(h, L"dicutil_progress_151");
                          Click(h, IDCANCEL);  // 中止
                          finished = PumpUntil([&] { return Text(h, IDCANCEL) == L"閉じる"; });
                          after = Text(h, IDCANCEL);
                          hidden = !IsWindowVisible(GetDlgItem(h, 1158));
                          if (key == VK_RETURN) Picture(h, L"dicutil_progress_151_stopped");
                          // The focus is on the button; the key closes the dialog.
                          PumpUntil([&] { return GetFocus() == GetDlgItem(h, IDCANCEL); });
                          PostKey(GetFocus(), key);
                          // A dialog that ends is hidden at once and goes with its loop.
                          PumpUntil([&] { return !IsWindowVisible(h); });
                          stillOpen = IsWindowVisible(h) != FALSE;
                        }}},
                      [&] { Run(); }));
    EXPECT_EQ(before, L"中止");
    EXPECT_TRUE(readingAfterToggle.empty());
    EXPECT_FALSE(readingLater.empty());
    EXPECT_TRUE(finished);
    EXPECT_EQ(after, L"閉じる");
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(stillOpen) << key;
    EXPECT_TRUE(op_->bReported());
    EXPECT_FALSE(op_->bCompleted());
    std::ifstream in(std::wstring(out_.begin(), out_.end()).c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.compare(0, 11, "!!DICUT13\r\n"), 0);
    // Not remembered when overwritten next time round: the file-exists box is answered.
  }
}

// Pixels of the dialog between the bottom of control `above` and the bottom of control
// `line`, across `line`, that are not the dialog's face colour.
int MarkedPixels(HWND dialog, int above, int line) {
  RECT a{}, l{};
  GetWindowRect(GetDlgItem(dialog, above), &a);
  GetWindowRect(GetDlgItem(dialog, line), &l);
  RECT band{l.left, a.bottom, l.right, l.bottom};
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&band), 2);
  HDC dc = GetDC(dialog);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  int marked = 0;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = band.left; x < band.right; ++x) marked += GetPixel(dc, x, y) != face ? 1 : 0;
  }
  ReleaseDC(dialog, dc);
  return marked;
}

TEST_F(OutputDlgsTest, CommentOutputShowsDialog195) {
  FillForSystemDictionary(true);
  std::wstring label;
  int drawn = 0, leftOver = -1;
  ASSERT_TRUE(Drive({{kProgress,
                      [&](HWND h) {
                        label = Text(h, 1133);
                        Picture(h, L"dicutil_progress_195");
                        Click(h, IDCANCEL);
                        PumpUntil([&] { return Text(h, IDCANCEL) == L"閉じる"; });
                        // The last word stays drawn; turning the details off erases it with
                        // whatever of its glyphs stood above its line.
                        drawn = MarkedPixels(h, 1158, 1131);
                        CheckDlgButton(h, 1158, BST_UNCHECKED);
                        SendMessageW(h, WM_COMMAND, MAKEWPARAM(1158, BN_CLICKED), 0);
                        ovra::test::WaitUntilPainted(h);
                        leftOver = MarkedPixels(h, 1158, 1131);
                        Click(h, IDCANCEL);
                      }}},
                    [&] { Run(); }));
  EXPECT_EQ(label, L"出力した単語･ｺﾒﾝﾄ数");
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(leftOver, 0);
}

class NeverStarts : public CUtJobRunner {
 public:
  bool bRun(CUtThreadedOp*, int, CUtProgressSink*) override { return false; }
};

TEST_F(OutputDlgsTest, AWorkerThatCannotStartFinishesWith38) {
  NeverStarts never;
  UtSetJobRunner(&never);
  FillForSystemDictionary(false);
  std::wstring message, button, status;
  ASSERT_TRUE(Drive({{L"単語出力",
                      [&](HWND box) {
                        message = Text(box, 0xFFFF);
                        Picture(box, L"dicutil_progress_unstarted_message");
                        Click(box, IDOK);
                      }},
                     {kProgress,
                      [&](HWND h) {
                        button = Text(h, IDCANCEL);
                        status = Text(h, 1130);
                        Picture(h, L"dicutil_progress_unstarted");
                        Click(h, IDCANCEL);
                      }}},
                    [&] { Run(); }));
  EXPECT_EQ(message, L"ﾒﾓﾘ不足のため実行できません");
  EXPECT_EQ(button, L"閉じる");
  EXPECT_EQ(status, L"中止しました");
}

TEST_F(OutputDlgsTest, TargetHinshiDialogRefusesAnEmptyChoiceAndKeepsGeneration8Boxes) {
  CUtHinshiFilter filter(8);
  filter.SelectAll();
  CWinTargetHinshiDlg dialog;
  dialog.SetCaption(L"単語出力");
  EXPECT_EQ(dialog.bSetFilter(filter), 1);
  int disabled = 0, tickedDisabled = 0, ticked = 0;
  std::wstring refusal;
  bool stayed = false;
  int result = -2;
  ASSERT_TRUE(Drive({{L"対象品詞の設定",
                      [&](HWND h) {
                        for (int id = 1069; id <= 1109; ++id) {
                          if (!IsWindowEnabled(GetDlgItem(h, id))) ++disabled;
                        }
                        Picture(h, L"dicutil_target_hinshi");
                        Click(h, 1111);  // 全解除
                        Click(h, IDOK);
                      }},
                     {L"単語出力",
                      [&](HWND box) {
                        refusal = Text(box, 0xFFFF);
                        Click(box, IDOK);
                      }},
                     {L"対象品詞の設定",
                      [&](HWND h) {
                        stayed = true;
                        SendMessageW(h, WM_COMMAND, MAKEWPARAM(1110, BN_CLICKED), 0);  // 全設定
                        for (int id = 1069; id <= 1109; ++id) {
                          const bool on = IsDlgButtonChecked(h, id) == BST_CHECKED;
                          ticked += on;
                          if (on && !IsWindowEnabled(GetDlgItem(h, id))) ++tickedDisabled;
                        }
                        Click(h, IDOK);
                      }}},
                    [&] { result = dialog.nUtRunModal(GetModuleHandleW(nullptr), host_); }));
  EXPECT_EQ(disabled, 41 - nUtHinshiCountOf(8));
  EXPECT_GT(disabled, 0);
  EXPECT_EQ(refusal, L"品詞を設定してください");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(tickedDisabled, 0);
  EXPECT_EQ(ticked, nUtHinshiCountOf(8));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dialog.Filter().nCountSelected(), nUtHinshiCountOf(8));
}

TEST_F(OutputDlgsTest, SearchConditionsRefuseOnlyAutomaticWordsOnGeneration7) {
  UtListSearchRecord record;
  record.generation = 7;
  record.kinds = 4;
  std::memset(record.flags, 1, 41);
  CWinListSearchDlg dialog(&record);
  std::wstring summary, refusal;
  INT_PTR result = 0;
  ASSERT_TRUE(Drive({{L"一覧編集 検索条件の設定",
                      [&](HWND h) {
                        summary = Text(h, 1046);
                        Picture(h, L"dicutil_list_search");
                        Click(h, IDOK);
                      }},
                     {L"一覧編集",
                      [&](HWND box) {
                        refusal = Text(box, 0xFFFF);
                        Click(box, IDOK);
                      }},
                     {L"一覧編集 検索条件の設定", [&](HWND h) { Click(h, IDCANCEL); }}},
                    [&] { result = dialog.Run(GetModuleHandleW(nullptr), host_); }));
  EXPECT_EQ(summary, L"全品詞");
  EXPECT_EQ(refusal, L"単語の種類が設定されていません");
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(record.kinds, 4);  // unchanged after Cancel
}

}  // namespace
}  // namespace ovra::dicutil
