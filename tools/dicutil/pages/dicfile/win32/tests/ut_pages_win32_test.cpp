// The registration and creation pages on the shared display, with the real engine: a user makes
// a dictionary on the creation page, is asked before it is replaced, registers a word into it on
// the registration page and sees a refused word stay in its fields.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The system header's name macro must not rename the platform function of the test main.
#undef RegDeleteKey
#include "common/tests/maker_key_main.h"
#include "platform/utf.h"
#include "tools/dicutil/pages/dicfile/win32/ut_dic_create_dlg.h"
#include "tools/dicutil/pages/regist/win32/ut_word_regist_dlg.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_pages.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {
namespace {

std::string ReadAll(const std::u16string& path) {
  std::string bytes;
  FILE* f = _wfopen(std::wstring(path.begin(), path.end()).c_str(), L"rb");
  if (f == nullptr) return bytes;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  fclose(f);
  return bytes;
}

// A top-level frame the size of the main dialog's page area, holding one page.
class PageHost {
 public:
  explicit PageHost(const wchar_t* title) {
    hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, L"#32770", title,
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 470, 400,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~PageHost() { DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
};

void SetSjis(HWND page, int id, const std::u16string& text) {
  UtSetDlgItemText(page, id, conn_test::Sjis(text).c_str());
}

class PagesWin32Test : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    const std::u16string settings = File("ovra13w.ini");
    conn_test::WriteSettings(settings, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings;
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
  }
};

TEST_F(PagesWin32Test, CreateAskRegisterAndRefuse) {
  const std::u16string dic = File("page");
  const std::u16string completed = dic + u".dic";

  // --- The creation page ---
  PageHost createHost(L"辞書作成");
  CWinDicCreateDlg create;
  ASSERT_NE(create.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(139), createHost.hwnd),
            nullptr);
  create.ShowPage(1);
  EXPECT_EQ(ut_test::Text(create.Hwnd(), 1062), L"OVRA13ﾕｰｻﾞｰ辞書");
  // Switching the kind brings the other default heading along.
  SendMessageW(GetDlgItem(create.Hwnd(), 1061), BM_CLICK, 0, 0);
  EXPECT_EQ(ut_test::Text(create.Hwnd(), 1062), L"OVRA13ｼｽﾃﾑ辞書");
  SendMessageW(GetDlgItem(create.Hwnd(), 1060), BM_CLICK, 0, 0);
  EXPECT_EQ(ut_test::Text(create.Hwnd(), 1062), L"OVRA13ﾕｰｻﾞｰ辞書");
  SetSjis(create.Hwnd(), 1006, dic);
  SendMessageW(create.Hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(ut_test::Text(create.Hwnd(), 1068), L"辞書を作成しました");
  EXPECT_EQ(ut_test::Text(create.Hwnd(), 1006), std::wstring(completed.begin(), completed.end()));
  EXPECT_EQ(GetFocus(), GetDlgItem(create.Hwnd(), 1006));
  ut_test::Picture(createHost.hwnd, L"dicutil_page_create");
  const std::string made = ReadAll(completed);
  ASSERT_FALSE(made.empty());

  // Again: the question, answered No, leaves the file as it was.
  bool asked = false;
  ASSERT_TRUE(ut_test::Drive({{L"辞書作成",
                               [&](HWND box) {
                                 asked = true;
                                 ut_test::Picture(box, L"dicutil_page_create_overwrite");
                                 ut_test::Click(box, IDNO);
                               }}},
                             [&] { SendMessageW(create.Hwnd(), WM_COMMAND, IDOK, 0); }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(create.Op().nGetErrorId(), kUtMsgUserDeclined);
  EXPECT_EQ(ReadAll(completed), made);
  // Editing the path clears the note.
  SetSjis(create.Hwnd(), 1006, dic + u"x");
  EXPECT_EQ(ut_test::Text(create.Hwnd(), 1068), L"");

  // --- The registration page ---
  PageHost registHost(L"単語登録");
  CWinWordRegistDlg regist;
  ASSERT_NE(regist.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129), registHost.hwnd),
            nullptr);
  regist.ShowPage(1);
  EXPECT_TRUE(IsDlgButtonChecked(regist.Hwnd(), 1069));
  EXPECT_FALSE(IsDlgButtonChecked(regist.Hwnd(), 1011));
  EXPECT_EQ(SendMessageW(GetDlgItem(regist.Hwnd(), 1022), CB_GETCOUNT, 0, 0), 32);
  SetSjis(regist.Hwnd(), 1006, completed);
  UtSetEditTextW(regist.Hwnd(), 1009, u"猫屋敷");
  SetSjis(regist.Hwnd(), 1010, u"ねこやしき");
  regist.SetHinshi(6);  // 固有組織
  EXPECT_TRUE(IsDlgButtonChecked(regist.Hwnd(), 1075));
  EXPECT_EQ(regist.nGetHinshi(), 6);
  regist.SetHinshi(33);  // 一段動詞, in the combo box
  EXPECT_TRUE(IsDlgButtonChecked(regist.Hwnd(), 1078));
  EXPECT_EQ(regist.nGetHinshi(), 33);
  regist.SetHinshi(1);
  ut_test::Picture(registHost.hwnd, L"dicutil_page_regist");
  SendMessageW(regist.Hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(regist.Op().nGetErrorId(), 0);
  EXPECT_EQ(ut_test::Text(regist.Hwnd(), 1009), L"");
  EXPECT_EQ(ut_test::Text(regist.Hwnd(), 1010), L"");
  EXPECT_EQ(GetFocus(), GetDlgItem(regist.Hwnd(), 1009));

  // The same word again: the refusal is shown and the word stays for mending.
  UtSetEditTextW(regist.Hwnd(), 1009, u"猫屋敷");
  SetSjis(regist.Hwnd(), 1010, u"ねこやしき");
  std::wstring shown;
  ASSERT_TRUE(ut_test::Drive({{L"単語登録",
                               [&](HWND box) {
                                 shown = ut_test::Text(box, 0xFFFF);
                                 ut_test::Picture(box, L"dicutil_page_regist_refused");
                                 ut_test::Click(box, IDOK);
                               }}},
                             [&] { SendMessageW(regist.Hwnd(), WM_COMMAND, IDOK, 0); }));
  EXPECT_EQ(regist.Op().nGetErrorId(), 32);
  EXPECT_EQ(shown, L"すでに登録されています");
  EXPECT_EQ(ut_test::Text(regist.Hwnd(), 1009), L"猫屋敷");
  EXPECT_EQ(GetFocus(), GetDlgItem(regist.Hwnd(), 1009));
  ut_test::Picture(registHost.hwnd, L"dicutil_page_regist_kept");

  // An empty dictionary field: a beep and the focus on it, no box.
  SetSjis(regist.Hwnd(), 1006, u"");
  SendMessageW(regist.Hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(regist.Op().nGetErrorId(), kUtMsgDicEmpty);
  EXPECT_EQ(GetFocus(), GetDlgItem(regist.Hwnd(), 1006));
}

// The input method as the outside library shows it to the fields: one context, the sub mode the
// fields switch (each setter answers the old value).
class SubModeLib : public IUtImeLib {
 public:
  void* GetContext(void*) override { return &sub; }
  void ReleaseContext(void*, void*) override {}
  void SetEditOptions(void*, void*, int, uint32_t) override {}
  void ResetEditOptions(void*, void*, int) override {}
  int IsOvraActive() override { return 1; }
  int GetImeLink() override { return 13; }
  int CanQuerySettings() override { return 0; }
  int GetOkuriganaMode(void*) override { return -1; }
  int OpenIme(void*) override { return Swap(&open, 1); }
  int CloseIme(void*) override { return Swap(&open, 0); }
  int GetConvMode(void*) override { return 0x19; }
  int SetConvMode(void*, int) override { return 0x19; }
  int SetSubMode(void*, int v) override { return Swap(&sub, v); }
  int GetFieldOption(void*) override { return 0; }
  int SetFieldOption(void*, int) override { return 0; }
  int GetOpenValue(void*) override { return 0; }
  static int Swap(int* slot, int v) {
    const int old = *slot;
    *slot = v;
    return old;
  }
  int sub = 7, open = 0;
};

// The reading field switches the input method to hiragana input while it has the focus, the word
// field to kanji conversion; leaving a field gives back what was set before.
TEST_F(PagesWin32Test, FieldsSwitchTheInputMethod) {
  SubModeLib lib;
  UtSetImeLib(&lib);
  CUtImeState state;
  UtSetPageImeState(&state);
  PageHost host(L"単語登録");
  CWinWordRegistDlg regist;
  ASSERT_NE(regist.Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129), host.hwnd), nullptr);
  regist.ShowPage(1);
  SetFocus(GetDlgItem(regist.Hwnd(), 1010));
  EXPECT_EQ(lib.sub, 1);
  SetFocus(GetDlgItem(regist.Hwnd(), 1009));
  EXPECT_EQ(lib.sub, 0);
  SetFocus(GetDlgItem(regist.Hwnd(), 1006));
  EXPECT_EQ(lib.sub, 7);
  UtSetPageImeState(nullptr);
  UtSetImeLib(nullptr);
}

}  // namespace
}  // namespace ovra::dicutil

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  CreateDirectoryW(OVRA_SCREENSHOT_DIR, nullptr);
  ut_test::RegisterEditClass();
  return ovra_test::RunTestsUnderMakerKey(argc, argv, u"OvraDicUtilPagesCTest");
}
