// The palette as a user meets it, run in this process: the start without the text library, the
// main dialog with the character box and its pictures, the second start's hand-over, the
// settings of another product, the window's minimum size, the registered list's drop rules.
#include <windows.h>

#include <commctrl.h>
// The portable profile and registry calls share names with the system's macros.
#undef WriteProfileString
#undef RegDeleteKey
#undef GetProfileString
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/tests/maker_key_main.h"
#include "common/user_profile.h"
#include "common/win32/tests/window_picture.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/tests/temp_dir.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/win32/cp_app.h"
#include "tools/charpalette/win32/cp_char_box.h"
#include "tools/charpalette/win32/cp_program.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"

namespace ovra::cp {
namespace {

const wchar_t kTitle[] = L"OVRA13文字ﾊﾟﾚｯﾄ";

// Face names are stored as the fonts name them: in code page 932.
std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// A settings file and an install folder of this test's own.
class CpAppTest : public testing::Test {
 protected:
  void SetUp() override {
    env_ = dir_.File("ovra13w.ini");
    const std::u16string key = ProfileKey();
    platform::RegSetDword(platform::RegRoot::kLocalMachine, key, u"Number", 1);
    platform::RegSetDword(platform::RegRoot::kLocalMachine, key, u"Active", 0);
    platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"File0", env_);
    platform::RegSetString(platform::RegRoot::kLocalMachine, MakerKey() + u"\\Common\\SETUP\\Folder",
                           u"OVRA13", dir_.Path());
  }
  void TearDown() override { charpalette::CpSetTextLibNameForTesting(nullptr); }

  // Runs the palette with a command line while the steps act on its windows.
  int RunWith(const std::string& line, const std::vector<ut_test::Step>& steps, bool* drove = nullptr) {
    // A palette that another run left open would take this start's line and end it at once.
    bool cleared = false;
    const std::wstring stray = ut_test::CloseStrayWindows(kTitle, &cleared);
    if (!stray.empty()) std::fwprintf(stderr, L"closed a palette window left open by %ls\n", stray.c_str());
    EXPECT_TRUE(cleared) << "a palette window that does not close is left open by another program";
    int result = -1;
    const bool ok = ut_test::Drive(steps, [&] {
      CCharPaletteApp app;
      result = app.Run(GetModuleHandleW(nullptr), line);
    });
    if (drove) *drove = ok;
    return result;
  }

  platform_test::TempDir dir_;
  std::u16string env_;
};

// Which cells of a grid show a character on the screen, in the grid's order (the cells of the
// first visible row): a cell with a character has more than one colour inside its edges (the
// selected one shows its character light on the highlight colour).
std::vector<bool> InkedCells(HWND window, int cells, int cellW, int cellH) {
  std::vector<bool> out;
  HDC dc = GetDC(window);
  for (int i = 0; i < cells; ++i) {
    bool ink = false;
    // The selection frame lies along the cell's edges: look inside it.
    const COLORREF first = GetPixel(dc, i * cellW + 3, 3);
    for (int y = 3; y < cellH - 3 && !ink; ++y)
      for (int x = i * cellW + 3; x < (i + 1) * cellW - 3 && !ink; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        ink = c != first && c != CLR_INVALID;
      }
    out.push_back(ink);
  }
  ReleaseDC(window, dc);
  return out;
}
std::vector<bool> InkedCells(charpalette::CCharGrid* grid) {
  const SIZE cell = grid->GetCellSize();
  return InkedCells(grid->GetWindow(), grid->GetMetric(1), cell.cx, cell.cy);
}
std::vector<bool> InkedCells(HWND popup, int) {
  RECT rc;
  GetClientRect(popup, &rc);
  return InkedCells(popup, 1, rc.right, rc.bottom);
}

// The warning of a start without the input method, as every run in this process shows it.
ut_test::Step NoImeStep(std::wstring* text = nullptr) {
  return {kTitle, [text](HWND box) {
            if (text) *text = ut_test::Text(box, 0xFFFF);
            ut_test::Click(box, IDOK);
          }};
}

TEST_F(CpAppTest, WithoutTheTextLibraryThePaletteShowsWhyAndEnds) {
  charpalette::CpSetTextLibNameForTesting(L"no_such_vxtex.dll");
  std::wstring shown;
  bool drove = false;
  const int r = RunWith("", {{kTitle, [&](HWND box) {
                                shown = ut_test::Text(box, 0xFFFF);
                                ut_test::Click(box, IDOK);
                              }}},
                        &drove);
  EXPECT_TRUE(drove);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(shown, L"VXTEX.DLLがロードできません。");
}

TEST_F(CpAppTest, MainDialogWithTheCharacterBox) {
  // Something to show: a history and a registered list in the data file.
  {
    CpDataFile data;
    ASSERT_EQ(data.Open(dir_.File("OVRACP.BIN"), u""), kDataOk);
    for (char16_t c : std::u16string(u"字漢かなあ")) data.AddHistory(c, Sjis(u"ＭＳ ゴシック"));
    for (char16_t c : std::u16string(u"☆★〒")) data.AddRegistered(c, Sjis(u"ＭＳ 明朝"));
    ASSERT_TRUE(data.Close());
  }
  std::wstring warning;
  SIZE size = {}, minimum = {};
  int page = -1;
  int historyCount = -1;
  std::wstring face;
  std::vector<bool> inkedCells;
  std::vector<bool> zoomInked;
  bool zoomShown = false;
  const int r = RunWith("5", {NoImeStep(&warning), {kTitle, [&](HWND main) {
    ovra::test::WaitUntilPainted(main);
    RECT rc;
    GetWindowRect(main, &rc);
    size = {rc.right - rc.left, rc.bottom - rc.top};
    MINMAXINFO mm = {};
    SendMessageW(main, WM_GETMINMAXINFO, 0, LPARAM(&mm));
    minimum = {mm.ptMinTrackSize.x, mm.ptMinTrackSize.y};
    CCharBoxPage* box = CCharBoxPage::Instance();
    ASSERT_NE(box, nullptr);
    page = box->Hwnd() && IsWindowVisible(box->Hwnd()) ? 5 : -1;
    historyCount = box->Grid(0)->GetMetric(5);
    SetFocus(box->Grid(0)->GetWindow());
    box->Grid(0)->Select(1);
    // The cells' ink is read from the screen.
    ovra::test::WaitUntilPainted(main);
    face = ut_test::Text(box->Hwnd(), 1609);
    inkedCells = InkedCells(box->Grid(0));
    ut_test::Picture(main, L"charpalette_main_charbox");
    // With 文字を自動拡大 on, the focused grid shows the zoom view of its selected entry beside
    // the cell (not under the mouse).
    SetCursorPos(5, 1000);
    Cp().autoZoom = 1;
    HWND zoom = nullptr;
    // The grid's zoom timer shows the view.
    zoomShown = ovra::test::PumpUntil([&] {
      zoom = box->Grid(0)->Zoom() ? box->Grid(0)->Zoom()->Window() : nullptr;
      return zoom != nullptr && IsWindowVisible(zoom);
    }, 5000);
    if (zoomShown) {
      ovra::test::WaitUntilPainted(zoom);
      zoomInked = InkedCells(zoom, 1);
      ut_test::Picture(zoom, L"charpalette_zoom");
    }
    Cp().autoZoom = 0;
    box->Grid(0)->HideZoom();
    // The menu "編集" and the history's context menu.
    ut_test::PictureOfMenu(L"charpalette_menu_edit", [&] {
      RECT w;
      GetWindowRect(main, &w);
      TrackPopupMenu(GetSubMenu(GetMenu(main), 1), TPM_LEFTALIGN, w.left + 60, w.top + 40, 0, main, nullptr);
    });
    ut_test::PictureOfMenu(L"charpalette_context_history", [&] {
      RECT g;
      GetWindowRect(box->Grid(0)->GetWindow(), &g);
      SendMessageW(main, WM_CONTEXTMENU, WPARAM(box->Grid(0)->GetWindow()),
                   MAKELPARAM((g.left + g.right) / 2, (g.top + g.bottom) / 2));
    });
    PostMessageW(main, WM_COMMAND, 32780, 0);
  }}, {L"OVRA13文字ﾊﾟﾚｯﾄのﾊﾞｰｼﾞｮﾝ情報", [&](HWND version) {
    ut_test::Picture(version, L"charpalette_version");
    ut_test::Click(version, IDOK);
    PostMessageW(FindWindowW(nullptr, kTitle), WM_COMMAND, 32792, 0);
  }}});
  EXPECT_EQ(r, 0);
  EXPECT_EQ(warning, L"OVRA13が使用できません。");
  EXPECT_EQ(page, 5);
  EXPECT_EQ(historyCount, 5);
  EXPECT_EQ(face, L"ＭＳ ゴシック");
  // Every entry's cell shows a character, the cells behind the last entry nothing.
  ASSERT_GE(inkedCells.size(), 6u);
  for (size_t i = 0; i < inkedCells.size(); ++i) EXPECT_EQ(inkedCells[i], i < 5) << i;
  EXPECT_TRUE(zoomShown);
  EXPECT_EQ(zoomInked, std::vector<bool>{true});
  EXPECT_GE(size.cx, minimum.cx);
  EXPECT_GE(size.cy, minimum.cy);
  EXPECT_GT(minimum.cx, 200);
  // Closing wrote the page state and kept the lists.
  EXPECT_EQ(platform::GetProfileString(u"文字パレット", u"表示状態", u"", env_), u"5 0");
  CpDataFile again;
  ASSERT_EQ(again.Open(dir_.File("OVRACP.BIN"), u""), kDataOk);
  EXPECT_EQ(again.List(0).Count(), 5);
  EXPECT_EQ(again.List(1).Count(), 3);
}

TEST_F(CpAppTest, NeverOpensBelowTheDefaultSize) {
  ASSERT_EQ(platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", env_), platform::Err::kOk);
  ASSERT_EQ(platform::WriteProfileString(u"環境", u"Version", u"5.00", env_), platform::Err::kOk);
  ASSERT_EQ(platform::WriteProfileString(u"文字パレット", u"ウィンドウサイズ", u"50,40", env_), platform::Err::kOk);
  SIZE size = {}, minimum = {};
  RunWith("", {NoImeStep(), {kTitle, [&](HWND main) {
    RECT rc;
    GetWindowRect(main, &rc);
    size = {rc.right - rc.left, rc.bottom - rc.top};
    MINMAXINFO mm = {};
    SendMessageW(main, WM_GETMINMAXINFO, 0, LPARAM(&mm));
    minimum = {mm.ptMinTrackSize.x, mm.ptMinTrackSize.y};
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  }}});
  EXPECT_GE(size.cx, minimum.cx);
  EXPECT_GE(size.cy, minimum.cy);
}

// A hidden window of the palette's caption, as a run that went wrong leaves it, would take the
// start's line; the runs of these tests close it first and the palette opens.
TEST_F(CpAppTest, AWindowLeftWithThePalettesCaptionIsClosedBeforeARun) {
  HWND stray = CreateWindowW(L"STATIC", kTitle, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(stray, nullptr);
  bool drove = false, opened = false;
  RunWith("", {NoImeStep(), {kTitle, [&](HWND main) {
    opened = main != stray;
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  }}}, &drove);
  EXPECT_TRUE(drove);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(IsWindow(stray));
}

TEST_F(CpAppTest, SettingsOfAnotherProductAreNeitherReadNorWritten) {
  ASSERT_EQ(platform::WriteProfileString(u"環境", u"IDCode", u"XYZ13", env_), platform::Err::kOk);
  ASSERT_EQ(platform::WriteProfileString(u"環境", u"Version", u"5.00", env_), platform::Err::kOk);
  ASSERT_EQ(platform::WriteProfileString(u"文字パレット", u"表示状態", u"5 0", env_), platform::Err::kOk);
  std::string before;
  ASSERT_EQ(platform::ReadWholeFile(env_, &before), platform::Err::kOk);
  int page = -1;
  RunWith("", {NoImeStep(), {kTitle, [&](HWND main) {
    page = int(SendMessageW(GetDlgItem(main, 1000), TCM_GETCURSEL, 0, 0));
    PostMessageW(main, WM_COMMAND, 32775, 0);  // an option toggled: not written either
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  }}});
  EXPECT_EQ(page, 2);  // the default page, not the file's 5
  std::string after;
  ASSERT_EQ(platform::ReadWholeFile(env_, &after), platform::Err::kOk);
  EXPECT_EQ(after, before);
}

TEST_F(CpAppTest, SecondStartHandsItsLineToTheFirst) {
  int pageAfter = -1;
  int secondResult = -1;
  RunWith("4", {NoImeStep(), {kTitle, [&](HWND main) {
    CCharPaletteApp second;
    secondResult = second.Run(GetModuleHandleW(nullptr), "/SIGN:2:82a0");
    pageAfter = int(SendMessageW(GetDlgItem(main, 1000), TCM_GETCURSEL, 0, 0));
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  }}});
  EXPECT_EQ(secondResult, 0);
  EXPECT_EQ(pageAfter, 2);
}

TEST_F(CpAppTest, DraggingAHistoryEntryToTheRegisteredListCopiesItOnce) {
  {
    CpDataFile data;
    ASSERT_EQ(data.Open(dir_.File("OVRACP.BIN"), u""), kDataOk);
    data.AddHistory(u'あ', Sjis(u"ＭＳ ゴシック"));
    ASSERT_TRUE(data.Close());
  }
  int registered = -1, history = -1;
  std::wstring second;
  std::u16string order;
  RunWith("5", {NoImeStep(), {kTitle, [&](HWND main) {
    CCharBoxPage* box = CCharBoxPage::Instance();
    box->Drop(true, box->Grid(0)->GetWindow(), 0, box->Grid(1)->GetWindow(), 0);
    registered = Cp().data.List(1).Count();
    history = Cp().data.List(0).Count();
    // Reordering inside a list moves: 〒 from the head to the end.
    box->AddRegistered(u'★', Sjis(u"ＭＳ 明朝"));
    box->AddRegistered(u'〒', Sjis(u"ＭＳ 明朝"));
    box->Drop(false, box->Grid(1)->GetWindow(), 0, box->Grid(1)->GetWindow(), 3);
    for (int i = 0; i < Cp().data.List(1).Count(); ++i) order += char16_t(Cp().data.List(1).At(i).code);
    // The drop handler refuses the same character again, from a message posted meanwhile.
    PostMessageW(main, WM_COMMAND, 1602, 0);
  }}, {kTitle, [&](HWND box) {
    second = ut_test::Text(box, 0xFFFF);
    ut_test::Click(box, IDOK);
    PostMessageW(FindWindowW(nullptr, kTitle), WM_COMMAND, IDCANCEL, 0);
  }}});
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(history, 1);  // a drop from the history onto the registered list copies
  EXPECT_EQ(second, L"すでに登録されています。");
  EXPECT_EQ(order, u"★あ〒");
}

TEST_F(CpAppTest, TabFollowsThePagesOrderThenLeavesIt) {
  {
    CpDataFile data;
    ASSERT_EQ(data.Open(dir_.File("OVRACP.BIN"), u""), kDataOk);
    data.AddHistory(u'あ', Sjis(u"ＭＳ ゴシック"));
    ASSERT_TRUE(data.Close());
  }
  int afterCommit = 0, afterLast = 0, backFromFace = 0;
  std::wstring help;
  RunWith("5", {NoImeStep(), {kTitle, [&](HWND main) {
    CCharBoxPage* box = CCharBoxPage::Instance();
    auto tab = [&](int from, bool shift) {
      SetFocus(GetDlgItem(box->Hwnd(), from));
      if (shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
      }
      MSG m = {GetFocus(), WM_KEYDOWN, VK_TAB, 0};
      box->PreTranslateMessage(&m);
      if (shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
      }
      ovra::test::DrainMessages();
      HWND f = GetFocus();
      return f ? GetDlgCtrlID(f) : 0;
    };
    afterCommit = tab(1607, false);   // 確定 → the face field
    afterLast = tab(1603, false);     // 削除, the last: out of the page to the tab control
    backFromFace = tab(1609, true);
    PostMessageW(main, WM_COMMAND, 32789, 0);  // help contents without the help file
  }}, {kTitle, [&](HWND box) {
    help = ut_test::Text(box, 0xFFFF);
    ut_test::Click(box, IDOK);
    PostMessageW(FindWindowW(nullptr, kTitle), WM_COMMAND, IDCANCEL, 0);
  }}});
  EXPECT_EQ(afterCommit, 1609);
  EXPECT_EQ(afterLast, 1000);
  EXPECT_EQ(backFromFace, 1607);
  EXPECT_EQ(help, L"ヘルプが実行できません。");
}

}  // namespace
}  // namespace ovra::cp

int main(int argc, char** argv) {
  return ovra_test::RunTestsUnderMakerKey(argc, argv, u"OvraCharPaletteAppTest");
}
