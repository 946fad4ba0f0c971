// The main dialog as a user works it: the tab rows, Ctrl+Tab, Enter, the help button and the
// system menu, with stand-ins for the engines and the operations.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/win32/tests/window_picture.h"
#include "tools/dicutil/pages/dicfile/win32/ut_dic_create_dlg.h"
#include "tools/dicutil/pages/listedit/win32/ut_list_edit_dlg.h"
#include "tools/dicutil/pages/regist/win32/ut_word_regist_dlg.h"
#include "tools/dicutil/pages/yorei/win32/ut_yorei_regist_dlg.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_main_dlg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {
namespace {

using ut_test::Click;
using ut_test::Drive;

const std::wstring kTitle = L"OVRA13辞書ﾕｰﾃｨﾘﾃｨ";

// A click on tab `index` of a tab row, as the mouse gives it.
void ClickTab(HWND tab, int index) {
  RECT r{};
  TabCtrl_GetItemRect(tab, index, &r);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tab, WM_LBUTTONUP, 0, at);
  ovra::test::DrainMessages();
}

// Ctrl(+Shift)+Tab as the keyboard gives it to the focused window.
void CtrlTab(HWND dialog, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE pressed[256];
  std::memcpy(pressed, keys, sizeof keys);
  pressed[VK_CONTROL] = 0x80;
  pressed[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(pressed);
  HWND focus = GetFocus() ? GetFocus() : dialog;
  MSG msg{focus, WM_KEYDOWN, VK_TAB, 1};
  // The modal loop offers every message to the windows' pre-translation, from the target up.
  for (HWND w = focus; w; w = GetParent(w)) {
    if (auto* obj = wui::CWuiWnd::FromHandle(w)) {
      if (obj->PreTranslateMessage(&msg)) break;
    }
  }
  SetKeyboardState(keys);
}

bool Visible(CWinUtMainDlg& dlg, int index) { return IsWindowVisible(dlg.PageWindow(index)) != FALSE; }

int VisibleCount(CWinUtMainDlg& dlg) {
  int n = 0;
  for (int i = 0; i < kUtPageCount; ++i) n += Visible(dlg, i) ? 1 : 0;
  return n;
}

TEST(CWinUtMainDlgTest, TabsKeysEnterAndHelp) {
  CWinUtMainDlg dlg;
  dlg.openEngines = [](int32_t*) { return true; };
  dlg.createOperations = [] { return true; };
  UtSetHelpPath(L"C:\\OVRA13\\Ovra13ut.hlp");
  bool checked = false;
  std::wstring about;
  ASSERT_TRUE(Drive(
      {{kTitle,
        [&](HWND h) {
          HWND groups = GetDlgItem(h, 1063), pages = GetDlgItem(h, 1001);
          // Start: group 0, its one page.
          EXPECT_EQ(dlg.CurrentGroup(), 0);
          EXPECT_TRUE(Visible(dlg, 0));
          EXPECT_EQ(VisibleCount(dlg), 1);
          // The list-edit page with its list of words.
          EXPECT_NE(GetDlgItem(dlg.PageWindow(0), 1033), nullptr);
          // Every group shows its first page (and its picture).
          for (int g = 0; g < 6; ++g) {
            ClickTab(groups, g);
            EXPECT_EQ(dlg.CurrentGroup(), g);
            EXPECT_EQ(dlg.CurrentPage(), 0);
            EXPECT_TRUE(Visible(dlg, nUtPageIndex(g, 0))) << g;
            EXPECT_EQ(VisibleCount(dlg), 1) << g;
            EXPECT_EQ(TabCtrl_GetItemCount(pages), nUtPagesInGroup(g));
            const std::wstring name = L"dicutil_main_group" + std::to_wstring(g);
            ut_test::Picture(h, name.c_str());
          }
          // Group 4: Ctrl+Shift+Tab on page 0 goes round to 再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ.
          ClickTab(groups, 4);
          CtrlTab(h, true);
          EXPECT_EQ(dlg.CurrentPage(), 2);
          EXPECT_TRUE(Visible(dlg, nUtPageIndex(4, 2)));
          // The feedback page, with its "再変換辞書を新規作成する" box.
          EXPECT_NE(GetDlgItem(dlg.PageWindow(nUtPageIndex(4, 2)), 1059), nullptr);
          // Clicking the group that is selected changes nothing.
          ClickTab(groups, 4);
          EXPECT_EQ(dlg.CurrentPage(), 2);
          EXPECT_EQ(VisibleCount(dlg), 1);
          // Ctrl+Tab in group 0 keeps its one page.
          ClickTab(groups, 0);
          CtrlTab(h, false);
          EXPECT_EQ(dlg.CurrentGroup(), 0);
          EXPECT_EQ(dlg.CurrentPage(), 0);
          EXPECT_TRUE(Visible(dlg, 0));
          // Enter: the list-edit page runs its search, which with no dictionary named only
          // beeps and puts the focus into the dictionary field; a batch page gets nothing.
          SetDlgItemTextW(dlg.PageWindow(0), 1006, L"");
          SetFocus(GetDlgItem(dlg.PageWindow(0), 1039));
          SendMessageW(h, WM_COMMAND, IDOK, 0);
          ovra::test::DrainMessages();
          EXPECT_EQ(GetFocus(), GetDlgItem(dlg.PageWindow(0), 1006));
          EXPECT_TRUE(IsWindowVisible(h));
          ClickTab(groups, 2);
          SendMessageW(h, WM_COMMAND, IDOK, 0);
          ovra::test::DrainMessages();
          for (int p = 0; p < 3; ++p) EXPECT_TRUE(IsWindow(dlg.PageWindow(nUtPageIndex(2, p))));
          EXPECT_TRUE(IsWindowVisible(h));
          // The merge page runs its merge: with its fields empty it only beeps and puts the
          // focus on the read dictionary; the page and the main dialog stay.
          ClickTab(groups, 3);
          SendMessageW(h, WM_COMMAND, IDOK, 0);
          ovra::test::DrainMessages();
          EXPECT_TRUE(IsWindow(dlg.PageWindow(nUtPageIndex(3, 0))));
          EXPECT_EQ(GetFocus(), GetDlgItem(dlg.PageWindow(nUtPageIndex(3, 0)), 1054));
          EXPECT_TRUE(IsWindowVisible(h));
          // The help button: group 0 context 2, 単語ｺﾒﾝﾄ一括処理 1543.
          ClickTab(groups, 0);
          auto help = ut_test::HelpOf([&] { SendMessageW(h, WM_COMMAND, 9, 0); });
          EXPECT_EQ(help.size(), 1u);
          if (!help.empty()) {
            EXPECT_EQ(help[0].context, 2u);
            EXPECT_EQ(help[0].kind, wui::HelpKind::kTopic);
            EXPECT_EQ(help[0].path, L"C:\\OVRA13\\Ovra13ut.hlp>PROC1");
          }
          ClickTab(groups, 2);
          ClickTab(pages, 2);
          EXPECT_EQ(dlg.CurrentPage(), 2);
          help = ut_test::HelpOf([&] { SendMessageW(h, WM_COMMAND, 9, 0); });
          EXPECT_EQ(help.size(), 1u);
          if (!help.empty()) {
            EXPECT_EQ(help[0].context, 1543u);
          }
          // F1 on a tab: the pop-up of the tab under the mouse.
          RECT r{};
          TabCtrl_GetItemRect(groups, 3, &r);
          HELPINFO info{sizeof info, HELPINFO_WINDOW, 1063, groups, 0, {}};
          info.MousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
          ClientToScreen(groups, &info.MousePos);
          help = ut_test::HelpOf([&] { SendMessageW(groups, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)); });
          EXPECT_EQ(help.size(), 1u);
          if (!help.empty()) {
            EXPECT_EQ(help[0].context, 1359u);
          }
          // F1 and the context menu on 終了: its pop-up from the dialog's pairs.
          HWND quit = GetDlgItem(h, IDCANCEL);
          HELPINFO onQuit{sizeof onQuit, HELPINFO_WINDOW, IDCANCEL, quit, 0, {}};
          help = ut_test::HelpOf([&] { SendMessageW(h, WM_HELP, 0, reinterpret_cast<LPARAM>(&onQuit)); });
          EXPECT_EQ(help.size(), 1u);
          if (!help.empty()) {
            EXPECT_EQ(help[0].kind, wui::HelpKind::kPopup);
            EXPECT_EQ(help[0].context, 1376u);
            EXPECT_EQ(help[0].window, quit);
          }
          help = ut_test::HelpOf([&] { SendMessageW(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(quit), 0); });
          EXPECT_EQ(help.size(), 1u);
          if (!help.empty()) {
            EXPECT_EQ(help[0].kind, wui::HelpKind::kContextMenu);
          }
          checked = true;
          // The system menu's version entry.
          PostMessageW(h, WM_SYSCOMMAND, 16, 0);
        }},
       {L"OVRA13辞書ﾕｰﾃｨﾘﾃｨのﾊﾞｰｼﾞｮﾝ情報",
        [&](HWND box) {
          about = L"shown";
          ut_test::Picture(box, L"dicutil_about");
          Click(box, IDOK);
        }},
       {kTitle, [&](HWND h) { Click(h, IDCANCEL); }}},
      [&] { EXPECT_EQ(dlg.Run(GetModuleHandleW(nullptr)), IDCANCEL); }));
  EXPECT_TRUE(checked);
  EXPECT_EQ(about, L"shown");
  // The part-of-speech names came from the string table.
  EXPECT_STREQ(UtHinshiNameList[0], "\x96\xBC\x8E\x8C");  // 名詞
  EXPECT_STREQ(UtHinshiNameList[40], "\x92\x50\x8A\xBF\x8E\x9A");  // 単漢字
  UtSetHelpPath(L"");
}

// The factory's operations are made when the dialog starts; a page made before them would work
// on an operation of its own that the factory's slot (and whatever reaches the page's work
// through it) never sees.
TEST(CWinUtMainDlgTest, ThePagesWorkOnTheFactorysOperations) {
  CWinUtMainDlg dlg;
  dlg.openEngines = [](int32_t*) { return true; };
  dlg.createOperations = [] { return bUtCreateOperations(UtGetOpFactory()); };
  int pagesSeen = 0;
  ASSERT_TRUE(Drive({{kTitle, [&](HWND h) {
                        for (int i = 0; i < kUtPageCount; ++i) {
                          wui::CWuiWnd* page = wui::CWuiWnd::FromHandle(dlg.PageWindow(i));
                          ASSERT_NE(page, nullptr) << i;
                          if (auto* p = dynamic_cast<CWinListEditDlg*>(page)) {
                            EXPECT_EQ(&p->Op(), UtGetOperation(kOpListEdit));
                            ++pagesSeen;
                          } else if (auto* p = dynamic_cast<CWinWordRegistDlg*>(page)) {
                            EXPECT_EQ(&p->Op(), UtGetOperation(kOpWordRegist));
                            ++pagesSeen;
                          } else if (auto* p = dynamic_cast<CWinYoreiRegistDlg*>(page)) {
                            EXPECT_EQ(&p->Op(), UtGetOperation(kOpYoreiRegist));
                            ++pagesSeen;
                          } else if (auto* p = dynamic_cast<CWinDicCreateDlg*>(page)) {
                            EXPECT_EQ(&p->Op(), UtGetOperation(kOpDicCreate));
                            ++pagesSeen;
                          }
                        }
                        Click(h, IDCANCEL);
                      }}},
                    [&] { dlg.Run(GetModuleHandleW(nullptr)); }));
  EXPECT_EQ(pagesSeen, 4);
  UtDeleteOperations();
  UtDeleteOpFactory();
}

// The version entry of the system menu carries string 101 as the string table holds it, after
// a separator, at every start: its text must be whole, not read from a freed buffer.
TEST(CWinUtMainDlgTest, TheSystemMenuHasTheVersionEntry) {
  for (int start = 0; start < 3; ++start) {
    CWinUtMainDlg dlg;
    dlg.openEngines = [](int32_t*) { return true; };
    dlg.createOperations = [] { return true; };
    std::wstring entry;
    UINT before = 0;
    ASSERT_TRUE(Drive({{kTitle, [&](HWND h) {
                          HMENU sys = GetSystemMenu(h, FALSE);
                          wchar_t text[64] = {};
                          GetMenuStringW(sys, 16, text, 64, MF_BYCOMMAND);
                          entry = text;
                          const int count = GetMenuItemCount(sys);
                          for (int i = 1; i < count; ++i) {
                            if (GetMenuItemID(sys, i) == 16) before = GetMenuState(sys, i - 1, MF_BYPOSITION);
                          }
                          Click(h, IDCANCEL);
                        }}},
                      [&] { dlg.Run(GetModuleHandleW(nullptr)); }));
    EXPECT_EQ(entry, L"ﾊﾞｰｼﾞｮﾝ情報 (&A)...") << start;
    EXPECT_TRUE(before & MF_SEPARATOR) << start;
  }
}

TEST(CWinUtMainDlgTest, FailingEnginesShowTheirMessageAndEndWithMinusOne) {
  CWinUtMainDlg dlg;
  dlg.openEngines = [](int32_t* message) {
    *message = 57386;
    return false;
  };
  dlg.createOperations = [] { return true; };
  std::wstring shown;
  INT_PTR result = 0;
  ASSERT_TRUE(Drive({{kTitle, [&](HWND box) {
                        shown = ut_test::Text(box, 0xFFFF);
                        ut_test::Picture(box, L"dicutil_cannot_start");
                        Click(box, IDOK);
                      }}},
                    [&] { result = dlg.Run(GetModuleHandleW(nullptr)); }));
  EXPECT_EQ(shown, L"OVRA13辞書ﾕｰﾃｨﾘﾃｨを起動できませんでした");
  EXPECT_EQ(result, -1);
}

}  // namespace
}  // namespace ovra::dicutil
