// The word-comment batch page and its progress dialog on the shared display, on the real
// engine: a word file whose comments go onto the dictionary's words (one word registered first
// with "単語登録・削除も行う"), and pictures of each.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/cp932.h"
#include "platform/win32/wide.h"
#include "tools/dicutil/pages/commentbatch/win32/ut_comment_batch_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;
using platform::win32::Wide;
using ut_test::Click;
using ut_test::Drive;
using ut_test::Picture;
using ut_test::PumpUntil;
using ut_test::Text;

class CommentBatchDlgTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
  }
  void TearDown() override {
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  std::u16string settings_;
};

TEST_F(CommentBatchDlgTest, RegistersTheCommentsThroughItsProgressDialog) {
  const std::u16string dic = File("user.dic");
  ASSERT_TRUE(conn_test::CreateUserDic(dic));
  {
    std::ofstream out(Sjis(dir_.File("comments.txt")), std::ios::binary);
    out << platform::cp932::FromUtf16(
        u"!!DICUT13\r\n\r\n"
        u"えっくす\tＸ\t名詞\tえっくすの説明\tしない\t置き換え\r\n"
        u"わい\tＹ\t名詞\tわいの説明\r\n");
  }
  CUtCommentBatchOp op;
  HWND host = ut_test::CreatePageHost(L"辞書ユーティリティ");
  CWinCommentBatchDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(192), host), nullptr);
  ut_test::FitPageHost(host, page.Hwnd());
  page.ShowView(0);
  SetDlgItemTextW(page.Hwnd(), 1006, Wide(dic).c_str());
  SetDlgItemTextW(page.Hwnd(), 1007, Wide(File("comments.txt")).c_str());
  SetDlgItemTextW(page.Hwnd(), 1010, Wide(File("report.txt")).c_str());
  CheckDlgButton(page.Hwnd(), 1004, BST_CHECKED);
  Picture(host, L"dicutil_page_comment_batch");

  std::wstring status, label, count, label2, count2, button, comment, candidate;
  EXPECT_TRUE(Drive({{L"単語ｺﾒﾝﾄ一括処理",
                      [&](HWND h) {
                        PumpUntil([&] { return op.bReported(); });
                        status = Text(h, 1130);
                        label = Text(h, 1133);
                        count = Text(h, 1126);
                        label2 = Text(h, 1134);
                        count2 = Text(h, 1127);
                        button = Text(h, IDCANCEL);
                        Picture(h, L"dicutil_progress_194");
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(1049, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(status, L"終了しました") << op.nGetErrorId();
  EXPECT_EQ(label, L"登録できたｺﾒﾝﾄ数");
  EXPECT_EQ(count, L"2");
  EXPECT_EQ(label2, L"登録できなかったｺﾒﾝﾄ数");
  EXPECT_EQ(count2, L"0");
  EXPECT_EQ(button, L"閉じる");
  EXPECT_EQ(op.nDoneCount(), 2);
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
}

// Esc and Enter away from the page's buttons belong to the main dialog, as on every other page.
TEST_F(CommentBatchDlgTest, LeavesOkAndCancelToTheMainDialog) {
  CUtCommentBatchOp op;
  HWND host = ut_test::CreatePageHost(L"辞書ユーティリティ");
  CWinCommentBatchDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(192), host), nullptr);
  for (int command : {IDCANCEL, IDOK}) {
    SetFocus(GetDlgItem(page.Hwnd(), 1006));
    SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, host, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << command;
    EXPECT_EQ(LOWORD(msg.wParam), command);
    EXPECT_TRUE(IsWindow(page.Hwnd()));
  }
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
}

}  // namespace
}  // namespace ovra::dicutil
