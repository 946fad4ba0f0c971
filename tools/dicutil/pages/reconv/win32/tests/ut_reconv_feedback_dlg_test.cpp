// The re-conversion dictionary feedback page and its progress dialog on the shared display: a
// registered word of a real dictionary fed to a small in-memory analyser, the page's answer
// when no analyser is installed, and the word fed to the real analyser's DLL, loaded only when
// the page first needs it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/dicutil/pages/reconv/ut_reconv_morph_mp.h"
#include "tools/dicutil/pages/reconv/win32/ut_reconv_morph_load.h"
#include "tools/dicutil/pages/reconv/win32/ut_reconv_feedback_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_file_path.h"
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

// An analyser that accepts everything and keeps the appended words.
class MemoryMorph : public CUtMorphApi {
 public:
  explicit MemoryMorph(std::map<std::u16string, int>* words) : words_(words) {}
  int bInit(int, unsigned long) override { return 1; }
  int bUTInit(int) override { return 1; }
  int bClearDic() override { return 1; }
  int bAppendDic(const std::string&, int, int) override { return 1; }
  int bCheckDic() override { return 1; }
  int bUTCreateDic(const std::string&, const std::string&, int) override { return 1; }
  int bUTEditStart() override { return 1; }
  int bUTEditEnd() override { return 1; }
  int bUTTerm() override { return 1; }
  int bUTGetWord(const std::u16string&, std::vector<UtMorphEntry>*) override { return 0; }
  int bUTAppendWord(const std::u16string& hyoki, const std::string&, int code, int,
                    int) override {
    (*words_)[hyoki] = code;
    return 1;
  }

 private:
  std::map<std::u16string, int>* words_;
};

class ReconvDlgTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    dic_ = File("user.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(dic_));
    for (const char* name : {"OVRA13MP.LEX", "OVRA13MU.LEX"}) {
      std::ofstream(platform::Utf16ToUtf8(dir_.File(name)), std::ios::binary) << "lexicon";
    }
  }
  void TearDown() override {
    UtSetMorphFactory(nullptr);
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  void AddWord() {
    CUtTargetDic t;
    t.nSetDicPath(dic_, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.word1 = UTWORDBUF{};
      Sjis(u"ﾓﾘｶﾜ").copy(r.word1.szYomi, sizeof(r.word1.szYomi) - 1);
      std::u16string(u"森川").copy(r.word1.szHyoki, kUtWrittenUnits - 1);
      r.word1.nHinshi = 2;
      r.word1.nKind = 2;
      std::memset(r.attr, 0, sizeof r.attr);
      int32_t msg = 0;
      EXPECT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
    }
    ASSERT_EQ(t.nEndAccess(&error, engine, true), 0);
  }

  std::u16string settings_, dic_;
};

TEST_F(ReconvDlgTest, ThePageFeedsARegisteredWordAndSaysWhenNoAnalyserIsThere) {
  AddWord();
  std::map<std::u16string, int> fed;
  UtSetMorphFactory([&fed] { return std::make_unique<MemoryMorph>(&fed); });
  CUtReconvFeedbackOp op;
  op.SetLexiconPaths(CDualString(File("OVRA13MP.LEX")), CDualString(File("OVRA13MU.LEX")));
  HWND host = ut_test::CreatePageHost(L"辞書ユーティリティ");
  CWinReconvFeedbackDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(198), host), nullptr);
  ut_test::FitPageHost(host, page.Hwnd());
  page.ShowView(false);
  SetDlgItemTextW(page.Hwnd(), 1006, Wide(dic_).c_str());
  Picture(host, L"dicutil_page_reconv");
  std::wstring status, count, button;
  EXPECT_TRUE(Drive({{L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ",
                      [&](HWND h) {
                        PumpUntil([&] { return op.bReported(); });
                        CheckDlgButton(h, 1158, BST_CHECKED);
                        SendMessageW(h, WM_COMMAND, MAKEWPARAM(1158, BN_CLICKED), 0);
                        status = Text(h, 1130);
                        count = Text(h, 1126);
                        button = Text(h, IDCANCEL);
                        Picture(h, L"dicutil_progress_199");
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(status, L"検索を終了しました") << op.nGetErrorId();
  EXPECT_EQ(count, L"1");
  EXPECT_EQ(button, L"閉じる");
  ASSERT_EQ(fed.size(), 1u);
  EXPECT_EQ(fed[u"森川"], 7);

  // Without the analyser the page says the re-conversion dictionary is not set up.
  UtSetMorphFactory(nullptr);
  std::wstring warning;
  EXPECT_TRUE(Drive({{L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ",
                      [&](HWND h) {
                        warning = Text(h, 0xFFFF);
                        Click(h, IDOK);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(warning, L"再変換辞書がｾｯﾄｱｯﾌﾟされていません");
  EXPECT_EQ(op.nGetErrorId(), 57396);
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
}

// The analyser is taken from the install folder only. With an install folder that lacks it, a
// file of its name in the current folder (another library of the suite as the stand-in) and the
// one beside this program are both left alone, and the feedback has no analyser. (Once the
// analyser is loaded it stays for the process, so this comes before the test that loads it.)
TEST_F(ReconvDlgTest, TheAnalyserIsTakenFromTheInstallFolderOnly) {
  ASSERT_EQ(GetModuleHandleW(L"Ovra13mp.dll"), nullptr);
  const std::u16string program = conn_test::WinPath(platform::ExecutableFolder());
  const std::u16string current = File("current");
  ASSERT_TRUE(CreateDirectoryW(Wide(current).c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(Wide(program + u"\\OVRA13DA.DLL").c_str(),
                        Wide(current + u"\\Ovra13mp.dll").c_str(), FALSE));
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(current).c_str()));
  CUtFilePath::SetInstallFolderForTesting(Sjis(conn_test::WinPath(dir_.Path())));
  UtRegisterMorphLibrary();
  EXPECT_EQ(UtMorphFactoryRef()(), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"Ovra13mp.dll"), nullptr);
  CUtFilePath::SetInstallFolderForTesting("");
  SetCurrentDirectoryW(saved);
}

TEST_F(ReconvDlgTest, TheRealAnalyserIsLoadedOnlyWhenThePageNeedsIt) {
  AddWord();
  // The analyser of this build is in the program's folder, which stands for the install folder.
  CUtFilePath::SetInstallFolderForTesting(Sjis(conn_test::WinPath(platform::ExecutableFolder())));
  UtRegisterMorphLibrary();
  EXPECT_EQ(GetModuleHandleW(L"Ovra13mp.dll"), nullptr);
  // The system lexicon of this build; no re-conversion dictionary yet.
  const std::u16string system =
      conn_test::WinPath(platform::JoinPath(platform::ExecutableFolder(), u"OVRA13MP.LEX"));
  DeleteFileW(Wide(File("OVRA13MU.LEX")).c_str());
  CUtReconvFeedbackOp op;
  op.SetLexiconPaths(CDualString(system), CDualString(File("OVRA13MU.LEX")));
  HWND host = ut_test::CreatePageHost(L"辞書ユーティリティ");
  CWinReconvFeedbackDlg page(&op);
  ASSERT_NE(page.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(198), host), nullptr);
  page.ShowView(false);
  SetDlgItemTextW(page.Hwnd(), 1006, Wide(dic_).c_str());
  std::wstring question, status, count;
  EXPECT_TRUE(Drive({{L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ",
                      [&](HWND h) {
                        question = Text(h, 0xFFFF);
                        Click(h, IDYES);
                      }},
                     {L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ",
                      [&](HWND h) {
                        PumpUntil([&] { return op.bReported(); });
                        CheckDlgButton(h, 1158, BST_CHECKED);
                        SendMessageW(h, WM_COMMAND, MAKEWPARAM(1158, BN_CLICKED), 0);
                        status = Text(h, 1130);
                        count = Text(h, 1126);
                        Picture(h, L"dicutil_progress_199_analyser");
                        Click(h, IDCANCEL);
                      }}},
                    [&] {
                      SendMessageW(page.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    }));
  EXPECT_EQ(question, L"再変換辞書ﾌｧｲﾙが見つかりません。\n新規作成しますか？");
  EXPECT_EQ(status, L"検索を終了しました") << op.nGetErrorId();
  EXPECT_EQ(count, L"1");
  EXPECT_NE(GetModuleHandleW(L"Ovra13mp.dll"), nullptr);

  // The analyser now holds the word with its reading and part of speech (固有人姓).
  std::unique_ptr<CUtMorphApi> morph = UtMorphFactoryRef()();
  ASSERT_NE(morph, nullptr);
  std::vector<UtMorphEntry> found;
  EXPECT_EQ(morph->bInit(8, 2), 1);
  EXPECT_EQ(morph->bUTInit(1), 1);
  morph->bClearDic();
  EXPECT_EQ(morph->bAppendDic(CDualString(File("OVRA13MU.LEX")).GetNarrow(), -1, 1), 1);
  EXPECT_EQ(morph->bAppendDic(CDualString(system).GetNarrow(), -1, 1), 1);
  EXPECT_EQ(morph->bUTGetWord(u"森川", &found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].code, 7);
  EXPECT_EQ(found[0].yomi, u"モリカワ");
  morph->bUTTerm();
  DestroyWindow(page.Hwnd());
  DestroyWindow(host);
  CUtFilePath::SetInstallFolderForTesting("");
}

}  // namespace
}  // namespace ovra::dicutil
