// The word-batch page and its progress dialog under Wine: the page's fields and kinds, a run
// that registers a small file (against a fake dictionary, the job on its worker thread) with
// the dialog finished, details on, "閉じる" closing it; a run stopped at once; pictures of each.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/cp932.h"
#include "platform/tests/temp_dir.h"
#include "tools/dicutil/pages/batch/win32/ut_word_batch_dlg.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace {

using namespace ovra::dicutil;

using ut_test::WaitUntilClosable;

// A dictionary that takes every word. Held, it takes the first at once and each later one only
// once the test lets it go, so that a stop comes between two words.
class SlowDic : public CUtWordBatchDic {
 public:
  // The event is manual-reset and starts unset: once set it stays set, so a single SetEvent lets
  // the held word and every later one through.
  SlowDic() : release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~SlowDic() override { CloseHandle(release); }
  bool held = false;
  HANDLE release;
  int taken = 0;
  void SetDicPath(const CDualString& t) override { name = t; }
  int nCheckVersion(int32_t* error) override {
    *error = 0;
    return 0;
  }
  // The batch's interface gives codes 12 and above the duty to keep "対象辞書" up to date, and 13
  // falls in that range.
  int nVersion() const override { return 13; }
  CDualString GetDicName() override { return name; }
  int nBeginAccess(int32_t* error) override {
    *error = 0;
    return 0;
  }
  void EndAccess(bool) override {}
  // The count goes up only while held is true. The first held call sees 0 and returns at once, the
  // second sees 1 and waits on the event.
  int nAddWord(const UTWORDBUF&, int32_t*) override {
    // The limit keeps a test that never lets go from holding the job for good.
    if (held && taken++ > 0) WaitForSingleObject(release, 10000);
    return 0;
  }
  int nDeleteWord(const UTWORDBUF&, int32_t* msg) override {
    *msg = 35;
    return -1;
  }
  // Success with an empty mask is the interface's answer for a word the dictionary does not hold.
  int nCheckVariants(const UTWORDBUF&, int, int32_t* mask, int32_t*) override {
    *mask = 0;
    return 0;
  }
  CDualString name;
};

// Fixture with a real page window over a real operation; only the dictionary is a fake, so clicks
// run the job as in the utility.
class WordBatchDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    host_ = ut_test::CreatePageHost(L"単語一括処理ページ", 40, 40);
    ASSERT_NE(host_, nullptr) << GetLastError();
    auto dic = std::make_unique<SlowDic>();
    // The operation takes ownership in the next step, so this plain pointer is kept to steer the
    // fake and is valid only while op_ lives.
    dic_ = dic.get();
    op_ = std::make_unique<CUtWordBatchOp>(std::move(dic));
    page_ = std::make_unique<CWinWordBatchDlg>(op_.get());
    ASSERT_NE(page_->Create(UtInstance(), MAKEINTRESOURCEW(134), host_), nullptr) << GetLastError();
    ut_test::FitPageHost(host_, page_->Hwnd());
    page_->ShowPage(0);
    const std::u16string file = dir_.File("words.txt");
    std::u16string text = u"!!DICUT13\r\n";
    // Each pass shifts the last kana by one code, from あ (i = 0) to ど (i = 39), so that all 40
    // readings and written forms differ.
    for (int i = 0; i < 40; ++i) {
      text += u"たんご" + std::u16string(1, static_cast<char16_t>(u'あ' + i)) + u"\t単語" +
              std::u16string(1, static_cast<char16_t>(u'あ' + i)) + u"\t名詞\r\n";
    }
    // Binary mode keeps the "\r\n" already in the text from gaining a second CR. The unnamed
    // stream is closed at the end of the statement, so the file is complete before a run opens it.
    std::ofstream(platform::cp932::FromUtf16(file), std::ios::binary)
        << platform::cp932::FromUtf16(text);
    words_ = Win(file);
  }
  // The event is set first so that a word still waiting in the fake can return. The page goes
  // before its host window and before op_, to which it holds a plain pointer.
  void TearDown() override {
    SetEvent(dic_->release);
    page_.reset();
    DestroyWindow(host_);
  }
  static std::u16string Win(std::u16string p) {
    for (char16_t& c : p) {
      if (c == u'/') c = u'\\';
    }
    return p;
  }
  HWND Page() const { return page_->Hwnd(); }
  platform_test::TempDir dir_;
  HWND host_ = nullptr;
  SlowDic* dic_ = nullptr;
  std::unique_ptr<CUtWordBatchOp> op_;
  std::unique_ptr<CWinWordBatchDlg> page_;
  std::u16string words_;
};

TEST_F(WordBatchDlgTest, PageHoldsTheKindsAndTheFields) {
  EXPECT_EQ(SendDlgItemMessageW(Page(), 1119, CB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(SendDlgItemMessageW(Page(), 1119, CB_GETCURSEL, 0, 0), 0);
  page_->SetDicText(CDualString(std::u16string(u"C:\\OVRA\\user.dic")));
  page_->SetWordFile(CDualString(words_), 2);
  page_->SetOutputFile(CDualString(std::u16string(u"C:\\OVRA\\report.err")), 1);
  CDualString path;
  // Starts at a value that is no kind, so a getter that left it untouched would fail the check.
  int kind = -1;
  page_->GetWordFile(&path, &kind);
  EXPECT_EQ(path.GetWide(), words_);
  EXPECT_EQ(kind, 2);
  // Kinds run from 0 to 7, so 8 is the first one refused.
  EXPECT_FALSE(page_->SetWordFile(path, 8));
  int unicode = 0;
  page_->GetOutputFile(&path, &unicode);
  EXPECT_EQ(unicode, 1);
  ut_test::Picture(host_, L"dicutil_batch_page");
}

TEST_F(WordBatchDlgTest, ARunFinishesAndCloses) {
  page_->SetDicText(CDualString(std::u16string(u"C:\\OVRA\\user.dic")));
  page_->SetWordFile(CDualString(words_), 0);
  // The texts are copied out while the dialog exists, since its controls are gone by the time they
  // are compared.
  std::wstring status, button;
  // The click on 1049 (register) is sent, not posted, and returns only after the progress dialog
  // has ended; the callback therefore has to work the dialog in the meantime.
  const bool driven = ut_test::Drive(
      {{L"単語一括処理",
        [&](HWND dlg) {
          WaitUntilClosable(dlg);
          status = ut_test::Text(dlg, 1130);
          button = ut_test::Text(dlg, IDCANCEL);
          ut_test::Picture(dlg, L"dicutil_batch_progress_done");
          ut_test::PostKey(dlg, VK_RETURN);
        }}},
      [&] { SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(1049, BN_CLICKED), 0); });
  EXPECT_TRUE(driven);
  EXPECT_EQ(status, L"終了しました");
  EXPECT_EQ(button, L"閉じる");
  // One for each line after the header, as the fake refuses none.
  EXPECT_EQ(op_->nDoneCount(), 40);
  EXPECT_EQ(ut_test::FindDialog(L"単語一括処理"), nullptr);
}

TEST_F(WordBatchDlgTest, AStopTurnsTheButtonIntoClose) {
  // Must be set before the click, because the job's thread reads it from the first word on.
  dic_->held = true;
  page_->SetDicText(CDualString(std::u16string(u"C:\\OVRA\\user.dic")));
  page_->SetWordFile(CDualString(words_), 0);
  std::wstring status, running;
  const bool driven = ut_test::Drive(
      {{L"単語一括処理",
        [&](HWND dlg) {
          // The first word's count shows while the second is held.
          ut_test::PumpUntil([&] { return ut_test::Text(dlg, 1126) == L"1"; });
          running = ut_test::Text(dlg, IDCANCEL);
          ut_test::Picture(dlg, L"dicutil_batch_progress_running");
          ut_test::Click(dlg, IDCANCEL);
          // The word is let go only after the operation has noted the stop. Released earlier, the
          // job could run through the remaining words, and the status would be that of a finished
          // run.
          ut_test::PumpUntil([&] { return op_->bCancelRequested(); });
          SetEvent(dic_->release);
          WaitUntilClosable(dlg);
          status = ut_test::Text(dlg, 1130);
          ut_test::Picture(dlg, L"dicutil_batch_progress_stopped");
          ut_test::PostKey(dlg, VK_ESCAPE);
        }}},
      [&] { SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(1049, BN_CLICKED), 0); });
  EXPECT_TRUE(driven);
  EXPECT_EQ(running, L"中止");
  EXPECT_EQ(status, L"中止しました");
  // Only an upper bound: the word held during the stop is still accepted by the fake once
  // released.
  EXPECT_LT(op_->nDoneCount(), 40);
  EXPECT_EQ(ut_test::FindDialog(L"単語一括処理"), nullptr);
}

}  // namespace
