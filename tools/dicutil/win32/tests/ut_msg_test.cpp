// Messages and the two message dialogs, as a user sees and answers them.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {
namespace {

using ut_test::Click;
using ut_test::Drive;
using ut_test::Step;

// Both constants must hold the same text: this one titles the dialogs and the wide one is what
// Drive looks for.
const CDualString kCaption(u"辞書ﾃｽﾄ");
const std::wstring kCaptionW = L"辞書ﾃｽﾄ";

// The parameter is a copy, so the reference from GetWide stays valid until the result is built,
// even when the caller passes a temporary.
std::wstring W(CDualString text) {
  const std::u16string& w = text.GetWide();
  return std::wstring(w.begin(), w.end());
}

// The message text of a message box (its static 0xFFFF).
std::wstring BoxText(HWND box) { return ut_test::Text(box, 0xFFFF); }

// Id 9999 has no string, so both the box and UtLoadMessage give the general read/write error; id
// 38 shows that an existing string is not replaced by it.
TEST(UtMessagesTest, MissingStringShowsTheFallback) {
  std::wstring shown;
  ASSERT_TRUE(Drive({{kCaptionW, [&](HWND box) {
                        shown = BoxText(box);
                        Click(box, IDOK);
                      }}},
                    [] { UtMessageBoxById(GetModuleHandleW(nullptr), nullptr, kCaption, 9999, MB_ICONWARNING); }));
  EXPECT_EQ(shown, L"正しく読み書きできませんでした");
  EXPECT_EQ(W(UtLoadMessage(9999)), L"正しく読み書きできませんでした");
  EXPECT_EQ(W(UtLoadMessage(38)), L"ﾒﾓﾘ不足のため実行できません");
}

// With flag 0 the add button (6) is disabled, and Enter gives 1, the same result as the cancel
// button of type 4 in TypedResults. An unthinking Enter therefore does not overwrite the file.
TEST(UtMessagesTest, FileExistsDialogWithoutAddAnswersCancelOnEnter) {
  int result = 0;
  bool addEnabled = true;
  std::wstring name;
  ASSERT_TRUE(Drive({{kCaptionW, [&](HWND dlg) {
                        addEnabled = IsWindowEnabled(GetDlgItem(dlg, 6)) != FALSE;
                        name = ut_test::Text(dlg, 1138);
                        ut_test::Picture(dlg, L"dicutil_file_exist");
                        // The key goes to the control that has the focus, so the answer depends on
                        // the dialog's own focus and default button.
                        ut_test::PostKey(GetFocus(), VK_RETURN);
                      }}},
                    [&] {
                      result = nUtMessageBoxTyped(GetModuleHandleW(nullptr), nullptr,
                                                  CDualString(u"D:\\出力\\words.txt"), kCaption, 4, 0);
                    }));
  EXPECT_FALSE(addEnabled);
  EXPECT_EQ(name, L"D:\\出力\\words.txt");
  EXPECT_EQ(result, 1);
}

TEST(UtMessagesTest, TypedResults) {
  // The result depends on the type as well as the button: IDCANCEL gives 1 in type 4 but -1 in
  // type 5, while yes and no give 2 and 3 in both type 3 and type 5.
  const struct {
    int type, flag, button, want;
  } cases[] = {
      {4, 1, 6, 2},         // 追加
      {4, 1, 1111, 4},      // 上書き
      {4, 1, IDCANCEL, 1},  // ｷｬﾝｾﾙ
      {5, 0, 6, 2},         // はい
      {5, 0, 7, 3},         // いいえ
      {5, 0, IDCANCEL, -1}, // Esc
      {3, 0, IDYES, 2},
      {3, 0, IDNO, 3},
      {1, 0, IDOK, 0},
      {2, 0, IDOK, 0},
  };
  for (const auto& c : cases) {
    // 99 is not among the wanted results, so a call that leaves result unset is noticed.
    int result = 99;
    // EXPECT rather than ASSERT, so one failing case does not stop the others; the streamed type
    // and button name the case.
    EXPECT_TRUE(Drive({{kCaptionW, [&](HWND dlg) { Click(dlg, c.button); }}}, [&] {
      result = nUtMessageBoxTyped(GetModuleHandleW(nullptr), nullptr, CDualString(u"D:\\a.txt"),
                                  kCaption, c.type, c.flag);
    })) << c.type << "/" << c.button;
    EXPECT_EQ(result, c.want) << c.type << "/" << c.button;
  }
  // An unknown type returns -1 without a box. There is no Drive here to answer one, so a box would
  // block the test.
  EXPECT_EQ(nUtMessageBoxTyped(GetModuleHandleW(nullptr), nullptr, CDualString(u"x"), kCaption, 7, 0), -1);
}

TEST(UtMessagesTest, OldHinshiNoticeHelpKeepsItOpen) {
  int result = 0;
  std::vector<wui::HelpRequest> help;
  bool openAfterHelp = false;
  UtSetHelpPath(L"C:\\OVRA13\\Ovra13ut.hlp");
  ASSERT_TRUE(Drive({{kCaptionW, [&](HWND dlg) {
                        ut_test::Picture(dlg, L"dicutil_old_hinshi");
                        // Sent rather than posted, so the help command has been handled before the
                        // next line looks at the dialog.
                        help = ut_test::HelpOf([&] { SendMessageW(dlg, WM_COMMAND, 9, 0); });
                        openAfterHelp = IsWindowVisible(dlg) != FALSE;
                        Click(dlg, 7);
                      }}},
                    [&] {
                      result = nUtMessageBoxTyped(GetModuleHandleW(nullptr), nullptr, CDualString(u"x"),
                                                  kCaption, 5, 0);
                    }));
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].context, 123u);
  EXPECT_EQ(help[0].path, L"C:\\OVRA13\\Ovra13ut.hlp>PROC1");
  EXPECT_TRUE(openAfterHelp);
  EXPECT_EQ(result, 3);
  // The help path outlives the dialog, so it is cleared for the tests that follow.
  UtSetHelpPath(L"");
}

// The two overwrite questions put the name in capitals, full-width characters unchanged
// (d:\dic\ユーザ.txt becomes D:\DIC\ユーザ.TXT); the sharing violation text keeps the name as given.
TEST(UtMessagesTest, Texts) {
  EXPECT_EQ(W(UtConfirmOverwrite(CDualString(u"d:\\dic\\ユーザ.txt"))),
            L"同じ名前のﾌｧｲﾙが存在します。\n上書きしてよろしいですか？\n\"D:\\DIC\\ユーザ.TXT\"");
  EXPECT_EQ(W(UtConfirmReconvOverwrite(CDualString(u"r.dic"))),
            L"再変換辞書ﾌｧｲﾙが存在します。\n上書きしてよろしいですか？\n\"R.DIC\"");
  EXPECT_EQ(W(UtSharingViolationText(CDualString(u"D:\\a.txt"))), L"共有違反です\n\"D:\\a.txt\"");
  EXPECT_EQ(W(UtVersionMismatchText(true, false)),
            L"すでに存在する出力ﾌｧｲﾙと\n現在のﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが一致しません\n\n"
            L"作成するﾌｧｲﾙを用例ﾌｧｲﾙとして使用すると\n正しい結果が得られない場合があります\n"
            L"新規にﾌｧｲﾙを作成することをおすすめします\n\n    追加してよろしいですか");
  // A long name is cut so that the whole text stays within 299 bytes.
  const std::string text = UtConfirmOverwrite(CDualString(std::string(400, 'a'))).GetNarrow();
  // The limit counts narrow bytes, not characters. The 400-byte name is what gets shortened: the
  // closing quote after it must survive.
  EXPECT_LE(text.size(), 299u);
  EXPECT_EQ(text.back(), '"');
}

// Each text is a value of its own: texts built on two threads at once never mix.
TEST(UtMessagesTest, TextsOfTwoThreadsStayApart) {
  // Both threads add to the counter, so it is atomic; the mismatches are checked once, after the
  // join.
  std::atomic<int> wrong{0};
  auto build = [&](int id, const wchar_t* want) {
    for (int i = 0; i < 300; ++i) {
      if (W(UtLoadMessage(id)) != want) ++wrong;
    }
  };
  std::thread worker(build, 46, L"共有違反です");
  build(38, L"ﾒﾓﾘ不足のため実行できません");
  worker.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The part-of-speech selection: a confirmed dialog hands its selection back; a cancelled one
// leaves the earlier selection, recounted under the format's row.
TEST(UtMessagesTest, HinshiSelectionConfirmedOrCancelled) {
  // Static, so that the runner can write to it without capturing anything.
  static int s_seenFormat = 0;
  // The runner gets no selection as an argument; it works through the context that
  // nUtRunHinshiDialog provides for the duration of the call, which is null again afterwards.
  UtSetHinshiDialogRunner([](HINSTANCE, HWND) -> INT_PTR {
    UTHINSHIDLGCTX* ctx = UtHinshiDlgContext();
    s_seenFormat = ctx->format;
    ctx->work[0] = 1;
    ctx->work[1] = 1;
    ctx->count = 2;
    ctx->confirmed = 1;
    return IDOK;
  });
  uint8_t sel[42] = {};
  sel[5] = 1;
  int count = 1;
  EXPECT_EQ(nUtRunHinshiDialog(GetModuleHandleW(nullptr), nullptr, sel, 13, &count, kCaption, nullptr), 0);
  EXPECT_EQ(s_seenFormat, 13);
  EXPECT_EQ(count, 2);
  // The work copy starts from the caller's selection, so entry 5 survives beside the newly set 0
  // and 1. The count of 2 above is the runner's own figure, handed back without recounting these
  // three.
  EXPECT_EQ(sel[0] + sel[1] + sel[5], 3);
  EXPECT_EQ(UtHinshiDlgContext(), nullptr);

  UtSetHinshiDialogRunner([](HINSTANCE, HWND) -> INT_PTR {
    UtHinshiDlgContext()->work[0] = 1;
    return IDCANCEL;
  });
  uint8_t before[42] = {};
  before[1] = 1;  // 固有人姓: not in format 9's row
  before[0] = 1;
  // A stale count that must be replaced. Entries 0 and 1 are set, but only 0 is in format 9's row,
  // so the recount gives 1 while before[1] itself stays set.
  count = 7;
  EXPECT_EQ(nUtRunHinshiDialog(GetModuleHandleW(nullptr), nullptr, before, 9, &count, kCaption, nullptr), 0);
  EXPECT_EQ(before[0], 1);
  EXPECT_EQ(before[1], 1);
  EXPECT_EQ(count, 1);
  UtSetHinshiDialogRunner(nullptr);
}

// A box a job asks for from the worker thread shows on the thread of the window that owns it.
TEST(UtMessagesTest, WorkerBoxShowsOnTheOwnersThread) {
  // Created on this thread, which also creates the owner window and handles its messages.
  ASSERT_TRUE(UtCreateMessageHost());
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 80,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  DWORD boxThread = 0;
  int result = 99;
  std::atomic<bool> done{false};
  ASSERT_TRUE(Drive({{kCaptionW, [&](HWND box) {
                        boxThread = GetWindowThreadProcessId(box, nullptr);
                        Click(box, IDOK);
                      }}},
                    [&] {
                      // The worker waits for its answer while the box runs on this thread, so this
                      // thread must keep handling messages; joining at once would leave both
                      // waiting for each other.
                      std::thread worker([&] {
                        result = nUtMessageBoxTyped(GetModuleHandleW(nullptr), owner,
                                                    CDualString(u"進行中"), kCaption, 1, 0);
                        done = true;
                      });
                      while (!done) {
                        // Setting done wakes nobody, so the wait ends after at most 50 ms and the
                        // loop looks at the flag again.
                        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                        MSG msg;
                        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                          if (!IsDialogMessageW(GetActiveWindow(), &msg)) {
                            TranslateMessage(&msg);
                            DispatchMessageW(&msg);
                          }
                        }
                      }
                      worker.join();
                    }));
  // Drive and this check run in the test's own thread, the one that created the owner, so equality
  // means the box did not appear on the worker.
  EXPECT_EQ(boxThread, GetCurrentThreadId());
  EXPECT_EQ(result, 0);
  DestroyWindow(owner);
  UtDestroyMessageHost();
}

}  // namespace
}  // namespace ovra::dicutil
