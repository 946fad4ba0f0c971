// The dictionary-merge page, its details dialog and its progress dialogs on the shared display,
// on the real engine: the details kept or dropped, a merge through 150 with one word already
// there, a merge with comments through 196, and pictures of each.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32/wide.h"
#include "tools/dicutil/pages/merge/win32/ut_dic_merge_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"

namespace ovra::dicutil {
namespace {

using conn_test::Yomi;
using platform::win32::Wide;
using ut_test::Click;
using ut_test::Drive;
using ut_test::Picture;
using ut_test::PumpUntil;
using ut_test::Text;

// One word as Add writes it. The reading goes through Yomi before it is stored, the written form
// is UTF-16 already, and a null comment means that no comment record is made for the word.
struct DicWord {
  const char* yomi;
  const char16_t* hyoki;
  const char16_t* comment;
};

// Each test gets its own settings file, two newly created user dictionaries and a page on a host
// window. The page works on op_ by pointer, so a test drives the controls and then reads the
// outcome either from the dialogs or directly from the operation.
class DicMergeDlgTest : public conn_test::ConnTest {
 protected:
  // The settings file has to be written and selected before the session loads its tables and opens
  // the engines, and the dictionaries and the page come after that. A failed ASSERT leaves the
  // rest undone, and the test body is then not run.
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
    host_ = ut_test::CreatePageHost(L"辞書ユーティリティ");
    page_ = std::make_unique<CWinDicMergeDlg>(&op_);
    ASSERT_NE(page_->Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(136), host_), nullptr);
    ut_test::FitPageHost(host_, page_->Hwnd());
    page_->ShowView(false);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, so the page may not exist yet. The window is
    // destroyed while its page object is still alive, and the host goes last because it is the
    // parent.
    if (page_ != nullptr) DestroyWindow(page_->Hwnd());
    page_.reset();
    DestroyWindow(host_);
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // Fills a dictionary directly through the engine, without the merge. One access is begun and
  // ended around all the words. The ASSERTs only leave this function, so the calling test goes on
  // after a failure here.
  void Add(const std::u16string& dic, const std::vector<DicWord>& words) {
    CUtTargetDic t;
    t.nSetDicPath(dic, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    for (const DicWord& w : words) {
      // The request record is shared, so the lock is held from filling it until the word and its
      // comment are both written. The guard is local to the loop body and lets go after each word.
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.target = t.GetDescriptor();
      r.word1 = UTWORDBUF{};
      const std::string y = Yomi(w.yomi);
      y.copy(r.word1.szYomi, y.size());
      // Copying at most kUtWrittenUnits - 1 units into the zeroed buffer leaves a terminating zero
      // after the longest form.
      std::u16string(w.hyoki).copy(r.word1.szHyoki, kUtWrittenUnits - 1);
      r.word1.nHinshi = 1;
      r.word1.nKind = 2;
      // Kept so that the comment request can be given exactly the word that was added, whatever
      // the add leaves in the shared record.
      const UTWORDBUF word = r.word1;
      int32_t msg = 0;
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
      if (w.comment != nullptr) {
        CUtWordEntry entry;
        entry.SetComment(CDualString(std::u16string(w.comment)));
        entry.AddCandidate(CDualString(std::u16string(u"置き換え")));
        r.word1 = word;
        ASSERT_EQ(nUtDicCommand(UTREQ_SETCOMMENT, &msg, engine, nullptr, entry.ToRecord()), 0);
      }
    }
    t.nEndAccess(&error, engine, true);
  }
  void SetField(int id, const std::u16string& text) {
    SetDlgItemTextW(page_->Hwnd(), id, Wide(text).c_str());
  }
  // Runs the merge through its progress dialog; the dialog's texts at the finish.
  struct Finish {
    std::wstring status, count, count2, label2, button, file, word;
  };
  // Presses OK on the page and works the progress dialog from the handler. The texts are copied
  // out before the click that closes the dialog, since its controls are gone afterwards.
  Finish RunMerge(const wchar_t* picture) {
    Finish f;
    EXPECT_TRUE(Drive({{L"辞書合併",
                        [&](HWND h) {
                          // Without this wait the counts and the button would be read in the
                          // middle of the run.
                          PumpUntil([&] { return op_.bReported(); });
                          f.status = Text(h, 1130);
                          f.count = Text(h, 1126);
                          f.count2 = Text(h, 1127);
                          f.label2 = Text(h, 1134);
                          f.button = Text(h, IDCANCEL);
                          f.file = Text(h, 1137);
                          f.word = Text(h, 1132);
                          Picture(h, picture);
                          Click(h, IDCANCEL);
                        }}},
                      [&] {
                        SendMessageW(page_->Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      }));
    return f;
  }

  std::u16string settings_, a_, b_;
  HWND host_ = nullptr;
  // Declared before page_, which holds its address: members are destroyed in reverse order, so the
  // operation outlives the page.
  CUtDicMergeOp op_;
  std::unique_ptr<CWinDicMergeDlg> page_;
};

// The kinds are a mask of 2 and 4, and 6 is the default. Both cases clear 1114: Cancel must leave
// 6, while OK takes the 4 away and leaves 2.
TEST_F(DicMergeDlgTest, DetailsAreKeptOnOkAndDroppedOnCancel) {
  SetField(1054, a_);
  Picture(host_, L"dicutil_page_dic_merge");
  struct Case {
    int button;           // how the details dialog ends
    bool automatic;       // 1114 as the user leaves it
    int kinds;            // the operation's kinds afterwards
    const wchar_t* picture;
  } cases[] = {
      {IDCANCEL, false, 6, L"dicutil_dialog_142"},
      {IDOK, false, 2, nullptr},
  };
  for (const Case& c : cases) {
    // Starts as true so that the check below fails if the handler never ran.
    bool autoAsRegEnabled = true;
    std::wstring hinshi;
    EXPECT_TRUE(Drive({{L"辞書合併  詳細設定",
                        [&](HWND h) {
                          hinshi = Text(h, 1116);
                          if (c.picture != nullptr) Picture(h, c.picture);
                          // A click on 1114 clears it and takes 1115 with it.
                          if (!c.automatic) PostMessageW(GetDlgItem(h, 1114), BM_CLICK, 0, 0);
                          // The click is only posted, so the box has to be seen cleared before the
                          // state of 1115 means anything.
                          PumpUntil([&] { return IsDlgButtonChecked(h, 1114) == BST_UNCHECKED; });
                          autoAsRegEnabled = IsWindowEnabled(GetDlgItem(h, 1115)) != FALSE;
                          Click(h, c.button);
                        }}},
                      [&] {
                        SendMessageW(page_->Hwnd(), WM_COMMAND, MAKEWPARAM(1053, BN_CLICKED), 0);
                      }));
    EXPECT_FALSE(hinshi.empty());
    EXPECT_FALSE(autoAsRegEnabled);
    EXPECT_EQ(op_.nKinds(), c.kinds);
  }
  // A reversed range is refused with the dialog left open.
  std::wstring warning;
  bool stillOpen = false;
  // The handlers follow the order of the windows: the details, the warning over them, then the
  // details again. Reaching the third one shows that OK did not close the dialog.
  EXPECT_TRUE(Drive({{L"辞書合併  詳細設定",
                      [&](HWND h) {
                        SetDlgItemTextW(h, 1039, L"ん");
                        SetDlgItemTextW(h, 1118, L"あ");
                        Click(h, IDOK);
                      }},
                     {L"辞書合併",
                      [&](HWND h) {
                        // 0xFFFF is the id of the text control in a standard Windows message box.
                        warning = Text(h, 0xFFFF);
                        Click(h, IDOK);
                      }},
                     {L"辞書合併  詳細設定",
                      [&](HWND h) {
                        stillOpen = true;
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      SendMessageW(page_->Hwnd(), WM_COMMAND, MAKEWPARAM(1053, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(warning, L"開始読みと終了読みが逆です");
  EXPECT_TRUE(stillOpen);
}

// Of the two words in the first dictionary, the second is also in the write dictionary. The first
// run therefore merges one and turns one away, giving 1 and 1.
TEST_F(DicMergeDlgTest, MergesThroughItsProgressDialogs) {
  Add(a_, {{"ｴｯｸｽ", u"Ｘ", nullptr}, {"ﾜｲ", u"Ｙ", u"わいの説明"}});
  Add(b_, {{"ﾜｲ", u"Ｙ", nullptr}});
  SetField(1054, a_);
  SetField(1055, b_);
  SetField(1010, File("unreg.txt"));
  Finish f = RunMerge(L"dicutil_progress_150");
  EXPECT_EQ(f.status, L"終了しました") << op_.nGetErrorId();
  EXPECT_EQ(f.button, L"閉じる");
  EXPECT_EQ(f.count, L"1");
  EXPECT_EQ(f.count2, L"1");
  EXPECT_EQ(f.label2, L"合併できなかった単語数");
  EXPECT_FALSE(f.file.empty());
  EXPECT_EQ(op_.nMerged(), 1);
  EXPECT_EQ(op_.nNotMerged(), 1);

  // With comments, into a fresh dictionary and without a file: 196.
  const std::u16string c = File("c.dic");
  ASSERT_TRUE(conn_test::CreateUserDic(c));
  // The read dictionary in 1054 stays as it was. The new target holds neither word, so both go in
  // and the counts are 2 and 0, which also shows that the counters start afresh with each run.
  SetField(1055, c);
  SetField(1010, u"");
  CheckDlgButton(page_->Hwnd(), 1241, BST_CHECKED);
  f = RunMerge(L"dicutil_progress_196");
  EXPECT_EQ(f.status, L"終了しました") << op_.nGetErrorId();
  EXPECT_EQ(f.file, L"(作成しない)");
  EXPECT_EQ(f.count, L"2");
  EXPECT_EQ(f.count2, L"0");
  EXPECT_EQ(op_.nNotMerged(), 0);
  // The page and its host are still there after both runs.
  EXPECT_TRUE(IsWindow(page_->Hwnd()));
}

}  // namespace
}  // namespace ovra::dicutil
