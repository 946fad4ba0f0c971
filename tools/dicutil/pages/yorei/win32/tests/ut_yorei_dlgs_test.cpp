// The example registration page and its four dialogs on the shared display, on the real engine:
// an example typed on the page, its details changed and registered; a word held under two
// parts of speech; a word the dictionary lacks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "tools/dicutil/pages/yorei/win32/ut_yorei_regist_dlg.h"
#include "tools/dicutil/pages/yoreibatch/win32/ut_yorei_batch_dlg.h"
#include "tools/dicutil/pages/yoreiout/win32/ut_yorei_output_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_shell.h"
#include "platform/win32/wide.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;
using ut_test::Click;
using ut_test::Drive;
using ut_test::Picture;
using ut_test::PumpUntil;
using ut_test::PostKey;
using ut_test::Text;

using platform::win32::Wide;

// Gives each test a fresh user dictionary and a live registration page in a host window. Tests put
// words straight into the dictionary with Add, type through Fill, start the page with Run inside
// Drive, whose handlers work the dialogs by caption, and read the stored result back with
// FirstExample.
class YoreiDlgsTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    // The settings file has to exist and be named as the environment file before the session loads
    // its tables and opens the engines.
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    dic_ = File("user.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(dic_));
    host_ = ut_test::CreatePageHost(L"用例登録", 40, 40);
    page_ = std::make_unique<CWinYoreiRegistDlg>();
    ASSERT_NE(page_->Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(130), host_), nullptr);
    ut_test::FitPageHost(host_, page_->Hwnd());
    page_->ShowView(false);
  }
  // The page goes before its host window, and both go before the base class takes its part down.
  // The host may be null, because an ASSERT in SetUp can stop before it is created.
  void TearDown() override {
    page_.reset();
    if (host_ != nullptr) DestroyWindow(host_);
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // Registers a word through the engine, bypassing the page, so a test can decide what the look-up
  // will find. The reading is given in half-width katakana, while Fill types hiragana. The ASSERT
  // leaves this helper alone; the calling test goes on.
  void Add(const std::u16string& yomi, const std::u16string& hyoki, int hinshi) {
    CUtTargetDic t;
    t.nSetDicPath(dic_, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.word1 = UTWORDBUF{};
      Sjis(yomi).copy(r.word1.szYomi, sizeof(r.word1.szYomi) - 1);
      hyoki.copy(r.word1.szHyoki, kUtWrittenUnits - 1);
      r.word1.nHinshi = hinshi;
      r.word1.nKind = 2;
      std::memset(r.attr, 0, sizeof r.attr);
      int32_t msg = 0;
      // EXPECT rather than ASSERT, so a failed command still reaches nEndAccess below and the
      // target is not left open.
      EXPECT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
    }
    t.nEndAccess(&error, engine, true);
  }
  // The first example's masks as "1→2 2→1" in hex, empty when there is none.
  std::string FirstExample() {
    CUtTargetDic t;
    t.nSetDicPath(dic_, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    // A dictionary that cannot be opened also gives the empty string, so an empty result alone
    // does not prove that there is no example.
    if (t.nBeginAccess(0, &error, engine) != 0) return "";
    std::string out;
    {
      // One guard spans the whole loop, because the engine continues from the request block and
      // the masks are read from it afterwards.
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.target = t.GetDescriptor();
      r.nHandleKind = t.nHandle;
      r.nValue1 = 0;
      int32_t msg = 0;
      int res = 1;
      // Result 1 asks for another call and 0 means that an example was delivered; other results
      // end the search. The limit of 1000 calls keeps a search without end from hanging the test.
      for (int i = 0; i < 1000 && res == 1; ++i) {
        res = nUtDicCommand(UTREQ_GETYOREI, &msg, engine);
        r.nValue1 = 3;  // nothing yet: the engine goes on where it stopped
      }
      if (res == 0) {
        char masks[16];
        // Two bytes for each direction make nine characters with the space, such as "FFF8 0808",
        // and ten with the terminator.
        std::snprintf(masks, sizeof masks, "%02X%02X %02X%02X", r.relation1[0], r.relation1[1],
                      r.relation2[0], r.relation2[1]);
        out = masks;
      }
    }
    t.nEndAccess(&error, engine, false);
    return out;
  }
  // The ids are the page's edit boxes: 1006 the dictionary, 1026 and 1027 written form and reading
  // of word 1, 1011 and 1012 those of word 2.
  void Fill(const wchar_t* w1, const wchar_t* y1, const wchar_t* w2, const wchar_t* y2) {
    HWND p = page_->Hwnd();
    SetDlgItemTextW(p, 1006, Wide(dic_).c_str());
    SetDlgItemTextW(p, 1026, w1);
    SetDlgItemTextW(p, 1027, y1);
    SetDlgItemTextW(p, 1011, w2);
    SetDlgItemTextW(p, 1012, y2);
  }
  // SendMessageW returns after the page has handled the command, and the modal dialogs run within
  // that time. A test therefore hands Run to Drive rather than calling it first.
  void Run() { SendMessageW(page_->Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

  std::u16string settings_, dic_;
  std::unique_ptr<CWinYoreiRegistDlg> page_;
  HWND host_ = nullptr;
};

// Follows one example through both dialogs to the stored masks. ゆっくり is an adverb (14) and 森 a
// noun (1), each held once, so no part-of-speech question comes up.
TEST_F(YoreiDlgsTest, AnExampleWithChangedDetailsIsRegistered) {
  Add(u"ﾕｯｸﾘ", u"ゆっくり", 14);
  Add(u"ﾓﾘ", u"森", 1);
  Fill(L"ゆっくり", L"ゆっくり", L"森", L"もり");
  Picture(host_, L"dicutil_page_yorei_regist");
  std::wstring notice, noticeAfter, caption, preview, previewAfterMove;
  // Each starts as the opposite of what is expected, so a details handler that did not run would
  // fail the checks.
  bool naEnabled = true, niEnabled = false, naChecked = false;
  ASSERT_TRUE(Drive({{L"用例登録",
                      [&](HWND h) {
                        notice = Text(h, 1139);
                        Picture(h, L"dicutil_yorei_info");
                        Click(h, 1110);
                      }},
                     {L"単語１→単語２ 用例の詳細設定",
                      [&](HWND h) {
                        naEnabled = IsWindowEnabled(GetDlgItem(h, 1145)) != 0;  // を
                        niEnabled = IsWindowEnabled(GetDlgItem(h, 1146)) != 0;  // に
                        naChecked = IsDlgButtonChecked(h, 1155) == BST_CHECKED;  // 助詞なし
                        // The focus starts on the first checked box, here 助詞なし at position 12, so
                        // the preview joins the words with no particle.
                        preview = Text(h, 1139);
                        Picture(h, L"dicutil_yorei_detail");
                        // Up from 助詞なし (1155): の is disabled for 副詞, so the step goes
                        // on to 1148 (と), whose preview follows.
                        PostKey(GetDlgItem(h, 1155), VK_UP);
                      }},
                     {L"単語１→単語２ 用例の詳細設定",
                      [&](HWND h) {
                        // The same caption is listed twice because the arrow key is posted: the
                        // dialog has to process it after the first handler returns, before the new
                        // preview can be read.
                        previewAfterMove = Text(h, 1139);
                        // Box 1148 is position 5 and relation 4, stored as bit 15 - 4 = 11.
                        // Together with 助詞なし, relation 12 at bit 3, that makes 0x0800 + 0x0008 =
                        // 0808.
                        SendMessageW(GetDlgItem(h, 1148), BM_CLICK, 0, 0);
                        Click(h, IDOK);
                      }},
                     {L"用例登録",
                      [&](HWND h) {
                        // The sentence about default details is expected to be gone once the
                        // details were confirmed.
                        noticeAfter = Text(h, 1139);
                        Click(h, 1049);
                      }}},
                    [&] { Run(); }));
  EXPECT_EQ(notice, L"ﾃﾞﾌｫﾙﾄの用例情報で登録します｡\nよろしいですか？");
  EXPECT_FALSE(naEnabled);
  EXPECT_TRUE(niEnabled);
  EXPECT_TRUE(naChecked);
  EXPECT_EQ(preview, L"ゆっくり 森 ");
  EXPECT_EQ(previewAfterMove, L"ゆっくり と 森 ");
  EXPECT_EQ(noticeAfter, L"");
  // The engine gives the smaller reading (ﾓﾘ) first: the common row from 名詞 to 副詞, then
  // と (bit 11) and 助詞なし (bit 3) from 副詞 to 名詞.
  EXPECT_EQ(FirstExample(), "FFF8 0808");
  // A confirmed registration empties the fields of both words; one box of each word is checked.
  HWND p = page_->Hwnd();
  EXPECT_EQ(Text(p, 1026), L"");
  EXPECT_EQ(Text(p, 1012), L"");
}

// 研究 is entered under 1 and 9, so bChooseHinshi has to ask, while 森 has a single entry and passes
// without a dialog.
TEST_F(YoreiDlgsTest, AWordUnderTwoPartsOfSpeechIsChosen) {
  Add(u"ｹﾝｷｭｳ", u"研究", 1);
  Add(u"ｹﾝｷｭｳ", u"研究", 9);
  Add(u"ﾓﾘ", u"森", 1);
  Fill(L"研究", L"けんきゅう", L"森", L"もり");
  int count = 0;
  std::wstring message, second;
  ASSERT_TRUE(Drive({{L"用例登録 単語１ 品詞の選択",
                      [&](HWND h) {
                        count = int(SendDlgItemMessageW(h, 1033, LB_GETCOUNT, 0, 0));
                        message = Text(h, 1139);
                        wchar_t buf[32] = {};
                        SendDlgItemMessageW(h, 1033, LB_GETTEXT, 1, LPARAM(buf));
                        second = buf;
                        // List indexes start at 0, so 1 is the second entry, 名詞サ変. LB_SETCURSEL
                        // sends the dialog no selection notice; the choice counts when OK is
                        // clicked.
                        SendDlgItemMessageW(h, 1033, LB_SETCURSEL, 1, 0);
                        Picture(h, L"dicutil_yorei_hinshi_select");
                        Click(h, IDOK);
                      }},
                     {L"用例登録", [&](HWND h) { Click(h, IDCANCEL); }}},
                    [&] { Run(); }));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(second, L"名詞サ変");
  EXPECT_EQ(message, L"単語１は複数の品詞を持っています。\n品詞をひとつ選択してください");
  // The choice stays in the pair even though the information dialog was cancelled.
  EXPECT_EQ(page_->Op().Pair().GetWord(0).nGetHinshi(), 9);
  // Cancelled at the information dialog: the words stay, the names go.
  EXPECT_EQ(Text(page_->Hwnd(), 1026), L"研究");
  // 1025 shows word 1's part of speech, which bExecute clears on Cancel.
  EXPECT_EQ(Text(page_->Hwnd(), 1025), L"");
}

// Word 2 is the absent one here, so the look-up of word 1 succeeds first and the dialog then opens
// for index 1.
TEST_F(YoreiDlgsTest, AMissingWordIsOfferedForRegistration) {
  Add(u"ﾓﾘ", u"森", 1);
  Fill(L"森", L"もり", L"深海", L"しんかい");
  int comboCount = 0;
  std::wstring word, lastEntry;
  ASSERT_TRUE(Drive({{L"用例登録 単語の登録",
                      [&](HWND h) {
                        word = Text(h, 1131);
                        comboCount = int(SendDlgItemMessageW(h, 1022, CB_GETCOUNT, 0, 0));
                        wchar_t buf[32] = {};
                        // The last entry is fetched to show that the list does not end with 単漢字, a
                        // part of speech that bAppendWord would refuse.
                        SendDlgItemMessageW(h, 1022, CB_GETLBTEXT, comboCount - 1, LPARAM(buf));
                        lastEntry = buf;
                        Picture(h, L"dicutil_yorei_append_word");
                        Click(h, IDOK);  // 登録 as 名詞
                      }},
                     {L"用例登録", [&](HWND h) { Click(h, IDCANCEL); }}},
                    [&] { Run(); }));
  EXPECT_EQ(word, L"深海");
  EXPECT_EQ(comboCount, 31);
  EXPECT_NE(lastEntry, L"単漢字");
  // Found(1) is word 2's set. Its single mark comes from bAppendWord after the registration, so no
  // part-of-speech question follows and the next dialog is the information one.
  EXPECT_EQ(page_->Op().Found(1).nCountSelected(), 1);
  EXPECT_EQ(page_->Op().Pair().GetWord(1).nGetHinshi(), 1);
}

// The example output page after a registration: the progress dialog counts the one example.
TEST_F(YoreiDlgsTest, TheOutputPageWritesTheRegisteredExample) {
  Add(u"ﾓﾘ", u"森", 1);
  Add(u"ｲｽﾞﾐ", u"泉", 1);
  Fill(L"森", L"もり", L"泉", L"いずみ");
  ASSERT_TRUE(Drive({{L"用例登録", [&](HWND h) { Click(h, 1049); }}}, [&] { Run(); }));
  // Nine characters mean that an example was stored; without one, the count checked below would
  // say nothing about the output page.
  ASSERT_EQ(FirstExample().size(), 9u);

  // Declared before the page that points to it, so it is destroyed after the page.
  CUtYoreiOutputOp op;
  HWND host = ut_test::CreatePageHost(L"用例出力");
  CWinYoreiOutputDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(133), host), nullptr);
  ut_test::FitPageHost(host, page.Hwnd());
  page.ShowView(0);
  const std::u16string out = File("yorei.txt");
  // Here 1006 names the dictionary to read and 1010 the text file to write.
  SetDlgItemTextW(page.Hwnd(), 1006, Wide(dic_).c_str());
  SetDlgItemTextW(page.Hwnd(), 1010, Wide(out).c_str());
  Picture(host, L"dicutil_page_yorei_output");
  std::wstring count, status, label;
  ASSERT_TRUE(Drive({{L"用例一覧出力",
                      [&](HWND h) {
                        // The button says "閉じる" before the job's last report has shown.
                        PumpUntil([&] { return op.bReported(); });
                        // The dialog is gone once Drive returns, so its texts are copied here and
                        // compared afterwards.
                        count = Text(h, 1126);
                        status = Text(h, 1130);
                        label = Text(h, 1133);
                        Picture(h, L"dicutil_progress_153");
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(count, L"1");
  EXPECT_EQ(status, L"検索を終了しました");
  EXPECT_EQ(label, L"出力した用例数");
  // The page's window is destroyed before its host, while the page object and its operation still
  // exist.
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
}

// The example batch page proofreads the list the output wrote: one example done.
TEST_F(YoreiDlgsTest, TheBatchPageProofreadsAnExampleList) {
  // Builds its input with the real pages: one example is registered, the output page writes it to
  // list.txt, and the batch page reads that list.
  Add(u"ﾓﾘ", u"森", 1);
  Add(u"ｲｽﾞﾐ", u"泉", 1);
  Fill(L"森", L"もり", L"泉", L"いずみ");
  ASSERT_TRUE(Drive({{L"用例登録", [&](HWND h) { Click(h, 1049); }}}, [&] { Run(); }));
  const std::u16string list = File("list.txt");
  {
    CUtYoreiOutputOp out;
    CWinYoreiOutputDlg outPage(&out);
    ASSERT_NE(outPage.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(133), host_), nullptr);
    SetDlgItemTextW(outPage.Hwnd(), 1006, Wide(dic_).c_str());
    SetDlgItemTextW(outPage.Hwnd(), 1010, Wide(list).c_str());
    ASSERT_TRUE(Drive({{L"用例一覧出力",
                        [&](HWND h) {
                          // The list has to be finished before the batch page reads it, so the
                          // handler waits for the job's report before it closes the dialog.
                          PumpUntil([&] { return out.bReported(); });
                          Click(h, IDCANCEL);
                        }}},
                      [&] {
                        SendMessageW(outPage.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      }));
    // Destroyed inside the block, while outPage and the operation it uses are still alive.
    DestroyWindow(outPage.Hwnd());
  }
  CUtYoreiBatchOp op;
  HWND host = ut_test::CreatePageHost(L"用例一括処理");
  CWinYoreiBatchDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(135), host), nullptr);
  ut_test::FitPageHost(host, page.Hwnd());
  page.ShowView(0);
  SetDlgItemTextW(page.Hwnd(), 1006, Wide(dic_).c_str());
  // 1007 is the list to read and 1010 the report to write, so the list from the output page is not
  // overwritten.
  SetDlgItemTextW(page.Hwnd(), 1007, Wide(list).c_str());
  SetDlgItemTextW(page.Hwnd(), 1010, Wide(File("report.txt")).c_str());
  Picture(host, L"dicutil_page_yorei_batch");
  std::wstring count, label, status;
  ASSERT_TRUE(Drive({{L"用例一括処理",
                      [&](HWND h) {
                        PumpUntil([&] { return op.bReported(); });
                        count = Text(h, 1126);
                        label = Text(h, 1133);
                        status = Text(h, 1130);
                        Picture(h, L"dicutil_progress_149");
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      // This run is started by button 1052, unlike the other pages here, which
                      // start with IDOK.
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(1052, BN_CLICKED), 0);
                    }));
  // The count is checked in the operation and in the dialog, so a wrong display can be told from a
  // wrong result.
  EXPECT_EQ(op.nDoneCount(), 1);
  EXPECT_EQ(count, L"1");
  EXPECT_EQ(label, L"校正した用例数");
  EXPECT_EQ(status, L"終了しました");
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
}

}  // namespace
}  // namespace ovra::dicutil
