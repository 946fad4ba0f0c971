// The example-merge page and its progress dialog on the shared display, on the real engine: the
// examples of one dictionary merged into another whose words are there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "tools/dicutil/pages/yoreimerge/win32/ut_yorei_merge_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "platform/win32/wide.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;
using ut_test::Click;
using ut_test::Drive;
using ut_test::Picture;
using ut_test::PumpUntil;
using ut_test::Text;

using platform::win32::Wide;

// Both tests' dictionaries are made fresh for each case: a.dic is the one read, b.dic the one
// written. The settings file is written and registered before the set tables and engines load,
// because those are the first calls that can depend on it.
class YoreiMergeDlgTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    a_ = File("a.dic");
    b_ = File("b.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(a_));
    ASSERT_TRUE(conn_test::CreateUserDic(b_));
  }
  void TearDown() override {
    // The environment file is process-wide state, so it is cleared here and does not keep naming a
    // file of a finished test.
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // 森 and 泉 in a dictionary, with the example 森の泉 when asked.
  void Fill(const std::u16string& dic, bool example) {
    CUtTargetDic t;
    t.nSetDicPath(dic, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    // Access 2 here goes with true in nEndAccess below, since words are added; HasExample only
    // reads and uses 0 with false. A failed ASSERT leaves only Fill, not the test that called it.
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    {
      // The request block is shared, so the lock covers both filling it and running the commands.
      // The scope ends before nEndAccess.
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      auto word = [](UTWORDBUF* b, const char16_t* yomi, const char16_t* hyoki) {
        *b = UTWORDBUF{};
        // copy adds no terminator; the cleared buffer and the limit of one unit less than its size
        // provide it.
        Sjis(yomi).copy(b->szYomi, sizeof(b->szYomi) - 1);
        std::u16string(hyoki).copy(b->szHyoki, kUtWrittenUnits - 1);
        b->nHinshi = 1;
        b->nKind = 2;
      };
      int32_t msg = 0;
      std::memset(r.attr, 0, sizeof r.attr);
      word(&r.word1, u"ﾓﾘ", u"森");
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0);
      word(&r.word1, u"ｲｽﾞﾐ", u"泉");
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0);
      // The two words are added in either case, because the merge can place an example only where
      // the write dictionary already holds its words.
      if (example) {
        word(&r.word1, u"ﾓﾘ", u"森");
        word(&r.word2, u"ｲｽﾞﾐ", u"泉");
        r.relation1[0] = 0x08;
        r.relation1[1] = 0x00;
        r.relation2[0] = 0x00;
        r.relation2[1] = 0x08;
        r.nValue2 = 0;
        ASSERT_EQ(nUtDicCommand(UTREQ_ADDYOREI, &msg, engine), 0) << msg;
      }
    }
    ASSERT_EQ(t.nEndAccess(&error, engine, true), 0);
  }
  // A dictionary that cannot be opened also gives false, just like one without examples.
  bool HasExample(const std::u16string& dic) {
    CUtTargetDic t;
    t.nSetDicPath(dic, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    if (t.nBeginAccess(0, &error, engine) != 0) return false;
    int res = 1;
    {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.target = t.GetDescriptor();
      r.nValue1 = 0;
      int32_t msg = 0;
      // Result 1 means nothing found yet, so the search goes on with nValue1 at 3 instead of the
      // starting 0. Result 0 is an example, and other values end the loop. The cap of 1000 rounds
      // keeps a search that stays at 1 from hanging the test, and then the answer is false.
      for (int i = 0; i < 1000 && res == 1; ++i) {
        res = nUtDicCommand(UTREQ_GETYOREI, &msg, engine);
        r.nValue1 = 3;
      }
    }
    t.nEndAccess(&error, engine, false);
    return res == 0;
  }

  std::u16string settings_, a_, b_;
};

TEST_F(YoreiMergeDlgTest, ThePageMergesTheExamplesUnderItsProgressDialog) {
  Fill(a_, true);
  Fill(b_, false);
  ASSERT_FALSE(HasExample(b_));

  CUtYoreiMergeOp op;
  HWND host = ut_test::CreatePageHost(L"辞書ユーティリティ");
  CWinYoreiMergeDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(137), host), nullptr);
  ut_test::FitPageHost(host, page.Hwnd());
  page.ShowView(false);
  SetDlgItemTextW(page.Hwnd(), 1054, Wide(a_).c_str());
  SetDlgItemTextW(page.Hwnd(), 1055, Wide(b_).c_str());
  CheckDlgButton(page.Hwnd(), 1058, BST_CHECKED);
  Picture(host, L"dicutil_page_yorei_merge");
  std::wstring status, readName, writeName, button;
  EXPECT_TRUE(Drive({{L"用例合併",
                      [&](HWND h) {
                        // The job is not run inline here, so the texts are read only once the
                        // operation has reported its end; before that they would be those of a
                        // running merge.
                        PumpUntil([&] { return op.bReported(); });
                        status = Text(h, 1130);
                        readName = Text(h, 1146);
                        writeName = Text(h, 1148);
                        button = Text(h, IDCANCEL);
                        Picture(h, L"dicutil_progress_152");
                        // SendMessageW below does not return until the click has been handled, so
                        // this handler has to close the dialog itself. By now the button reads
                        // 閉じる.
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(status, L"終了しました") << op.nGetErrorId();
  EXPECT_EQ(button, L"閉じる");
  EXPECT_FALSE(readName.empty());
  EXPECT_FALSE(writeName.empty());
  EXPECT_EQ(op.nGetErrorId(), 0);
  // The check opens b.dic through the session's engine while the merge used the operation's own
  // one, so it shows what another engine sees afterwards.
  EXPECT_TRUE(HasExample(b_));

  // The same dictionary twice is refused before any dialog.
  SetDlgItemTextW(page.Hwnd(), 1055, Wide(a_).c_str());
  std::wstring warning;
  ASSERT_TRUE(Drive({{L"用例合併",
                      [&](HWND h) {
                        // 0xFFFF is the id of the static text in a system message box.
                        warning = Text(h, 0xFFFF);
                        Click(h, IDOK);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(op.nGetErrorId(), 24);
  EXPECT_EQ(warning, L"読み出し辞書と書き込み辞書の対象となる辞書ﾌｧｲﾙが重複しています");
  // The page goes first: destroying the host would destroy its child windows too and leave
  // page.Hwnd() stale.
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
}

}  // namespace
}  // namespace ovra::dicutil
