// The shared controls of the settings dialogs under Windows, in a dialog of their own: the menu
// button with real mouse clicks, the report list's cells as drawn, the marked list box, text
// fitting in the dialog's font, the palette faces, and help through the seam. One picture shows
// them all with the menu dropped.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/win32/tests/window_picture.h"
#include "lib/wui/wui_help.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "tools/settings/prop_helpers.h"
#include "tools/settings/style_file.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {
namespace {

constexpr int kDialog = 900, kButton = 1384, kList = 1100, kListBox = 1101, kLabel = 1102;

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

class CommonControls : public ::testing::Environment {
 public:
  void SetUp() override {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
  }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommonControls);

class SharedDialog : public wui::CWuiDialog {
 public:
  CMenuButton button;
  CPropListCtrl list;
  CPropListBox box;
  std::vector<int> commands;

 protected:
  BOOL OnInitDialog() override {
    button.SubclassDlgItem(kButton, Hwnd());
    button.AppendItem(MF_STRING, 64, L"現在の設定を登録(&N)...");
    button.AppendItem(MF_STRING, 80, L"ﾌｧｲﾙを指定して登録(&A)...");
    button.AppendItem(MF_STRING, 96, L"ﾌﾟﾛﾊﾟﾃｨ一覧編集(&L)...");
    button.AppendItem(MF_STRING, 112, L"ﾌﾟﾛﾊﾟﾃｨｺﾝﾊﾞｰﾄ(&C)...");
    list.SubclassDlgItem(kList, Hwnd());
    list.InsertColumn(0, L"ｷｰ", 60);
    list.InsertColumn(1, L"入力", 70);
    list.InsertColumn(2, L"変換", 70);
    const wchar_t* rows[][3] = {
        {L"Space", L"変換", L"次候補"}, {L"Enter", L"*****", L"確定"}, {L"Esc", L"取消", L"*****"}};
    for (int r = 0; r < 3; ++r) {
      list.InsertItem(r, rows[r][0]);
      list.SetItemText(r, 1, rows[r][1]);
      list.SetItemText(r, 2, rows[r][2]);
    }
    box.SubclassDlgItem(kListBox, Hwnd());
    box.SetMarkBitmap(685);
    return TRUE;
  }
  bool OnCommand(int id, int code, HWND control) override {
    if (control == nullptr) commands.push_back(id);
    return false;
  }
};

// The dialog shown at a fixed place of the screen.
struct Fixture {
  SharedDialog dlg;
  HWND h = nullptr;
  Fixture() {
    h = dlg.Create(Module(), MAKEINTRESOURCEW(kDialog), nullptr);
    SetWindowPos(h, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    test::WaitUntilPainted(h);
  }
  ~Fixture() { DestroyWindow(h); }
};

POINT CentreOf(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickAt(POINT p) {
  SetCursorPos(p.x, p.y);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

bool PopupMenuVisible() {
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu && IsWindowVisible(menu);
}

// The last click has reached its window: no mouse button message waits any more.
bool ClickHandled() { return HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) == 0; }

// What the timers see while the button's menu runs its own loop.
struct MenuWatch {
  HWND dialog = nullptr;
  POINT button{};
  int step = 0;
  bool openAfterFirstClick = false;
  bool openAfterSecondClick = false;
  bool openAfterThirdClick = false;
  bool openAfterFourthClick = false;
  POINT elsewhere{};
  bool pictureSaved = false;
  bool busy = false;
  DWORD start = 0;
} g_watch;

void CALLBACK WatchMenu(HWND, UINT, UINT_PTR id, DWORD) {
  // The picture pumps messages, which may bring this timer again.
  if (g_watch.busy) return;
  // Each step looks once the click before it has been handled: the first one once the menu
  // shows (or, if it never does, after a while, to record that).
  const bool late = GetTickCount() - g_watch.start > 3000;
  if (!ClickHandled() && !late) return;
  if (g_watch.step == 0 && !PopupMenuVisible() && !late) return;
  g_watch.start = GetTickCount();
  g_watch.busy = true;
  switch (g_watch.step++) {
    case 0:
      g_watch.openAfterFirstClick = PopupMenuVisible();
      if (HWND menu = FindWindowW(L"#32768", nullptr)) ovra::test::WaitUntilPainted(menu);
      ovra::test::WaitUntilPainted(g_watch.dialog);
      g_watch.pictureSaved = ovra::test::SaveWindowPicture(
          g_watch.dialog, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\settings_shared_controls.bmp");
      ClickAt(g_watch.button);  // on the button while its menu is open
      break;
    case 1:
      g_watch.openAfterSecondClick = PopupMenuVisible();
      if (g_watch.openAfterSecondClick) EndMenu();
      ClickAt(g_watch.button);  // a fresh click opens it again
      break;
    case 2:
      g_watch.openAfterThirdClick = PopupMenuVisible();
      ClickAt(g_watch.elsewhere);  // a click off the button closes the menu ...
      break;
    case 3:
      if (PopupMenuVisible()) EndMenu();
      ClickAt(g_watch.button);  // ... and the next click on the button opens it
      break;
    case 4:
      g_watch.openAfterFourthClick = PopupMenuVisible();
      if (PopupMenuVisible()) EndMenu();
      KillTimer(nullptr, id);
      break;
  }
  g_watch.busy = false;
}

TEST(CMenuButtonTest, AClickWhileTheMenuIsOpenClosesItWithoutReopening) {
  Fixture f;
  // The list in cell mode with a current cell and a marked list-box entry, for the picture.
  f.dlg.list.SetCellMode(true);
  f.dlg.list.SetCurrentColumn(1);
  f.dlg.list.SelectItem(1);
  static const wchar_t* names[] = {L"標準設定", L"ﾕｰｻﾞｰ設定1", L"ﾕｰｻﾞｰ設定2"};
  for (const wchar_t* n : names) f.dlg.box.AddItem(n);
  f.dlg.box.SetCurSel(2);
  SetFocus(f.dlg.list.Hwnd());
  test::WaitUntilPainted(f.h);

  g_watch = MenuWatch{};
  g_watch.dialog = f.h;
  g_watch.button = CentreOf(f.dlg.button.Hwnd());
  RECT label;
  GetWindowRect(GetDlgItem(f.h, kLabel), &label);
  g_watch.elsewhere = POINT{label.right + 10, label.top};  // the dialog's empty top right
  g_watch.start = GetTickCount();
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, WatchMenu);
  ClickAt(g_watch.button);
  EXPECT_TRUE(test::PumpUntil([] { return g_watch.step > 4; }, 20000));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_watch.openAfterFirstClick);
  EXPECT_TRUE(g_watch.pictureSaved);
  EXPECT_FALSE(g_watch.openAfterSecondClick);
  EXPECT_TRUE(g_watch.openAfterThirdClick);
  EXPECT_TRUE(g_watch.openAfterFourthClick);
  EXPECT_FALSE(PopupMenuVisible());
}

TEST(CMenuButtonTest, MenuCommandsReachTheDialogAndItemsGreyByCommand) {
  Fixture f;
  EXPECT_EQ(f.dlg.button.ItemCount(), 4);
  EXPECT_EQ(f.dlg.button.ItemCommand(3), 112u);
  // The menu sends its commands to the button, its owner; the button hands them on.
  SendMessageW(f.dlg.button.Hwnd(), WM_COMMAND, MAKEWPARAM(80, 0), 0);
  EXPECT_EQ(f.dlg.commands, std::vector<int>{80});
  f.dlg.button.EnableItem(64, MF_GRAYED);
  EXPECT_TRUE(GetMenuState(f.dlg.button.Menu(), 64, MF_BYCOMMAND) & MF_GRAYED);
  f.dlg.button.EnableItem(64, MF_ENABLED);
  EXPECT_FALSE(GetMenuState(f.dlg.button.Menu(), 64, MF_BYCOMMAND) & MF_GRAYED);
}

// The pixels of a list cell as drawn on the screen.
struct CellPixels {
  COLORREF corner;  // background, inside the cell's lower right corner
  int darkest;      // the lowest of the channel sums of the other pixels, 765 when none
  bool anyInk;
};

CellPixels ReadCell(HWND list, int item, int column) {
  RECT row;
  ListView_GetItemRect(list, item, &row, LVIR_BOUNDS);
  int left = row.left;
  for (int c = 0; c < column; ++c) left += ListView_GetColumnWidth(list, c);
  const int right = left + ListView_GetColumnWidth(list, column);
  HDC dc = GetDC(list);
  CellPixels p{GetPixel(dc, right - 2, row.bottom - 1), 765, false};
  for (int y = row.top + 1; y < row.bottom - 1; ++y) {
    for (int x = left + 2; x < right - 2; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == p.corner) continue;
      p.anyInk = true;
      const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
      if (sum < p.darkest) p.darkest = sum;
    }
  }
  ReleaseDC(list, dc);
  return p;
}

int Sum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

TEST(CPropListCtrlTest, MaskedCellsDrawGreyAndGreyBackedAsTheCurrentCell) {
  Fixture f;
  HWND list = f.dlg.list.Hwnd();
  f.dlg.list.SetCellMode(true);
  f.dlg.list.SetCurrentColumn(1);
  f.dlg.list.SelectItem(1);  // row 1: "Enter", "*****" (current), "確定"
  InvalidateRect(list, nullptr, TRUE);
  test::WaitUntilPainted(list);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  const int greySum = Sum(grey);

  // Not current: grey ink on the window colour, nothing as dark as ordinary text.
  const CellPixels masked = ReadCell(list, 2, 2);
  EXPECT_EQ(masked.corner, window);
  EXPECT_TRUE(masked.anyInk);
  EXPECT_GE(masked.darkest, greySum - 30);
  const CellPixels plain = ReadCell(list, 2, 1);
  EXPECT_TRUE(plain.anyInk);
  EXPECT_LT(plain.darkest, greySum - 100);

  // The current cell of the selected row: on grey when masked, on the highlight otherwise.
  EXPECT_EQ(ReadCell(list, 1, 1).corner, grey);
  EXPECT_EQ(ReadCell(list, 1, 2).corner, window);
  f.dlg.list.SetCurrentColumn(2);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  EXPECT_EQ(ReadCell(list, 1, 2).corner, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ReadCell(list, 1, 1).corner, window);
}

void Key(HWND w, int vk, bool ctrl = false) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
  SendMessageW(w, WM_KEYDOWN, vk, 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

TEST(CPropListCtrlTest, CellModeKeysMoveTheCurrentColumnWithinTheColumns) {
  Fixture f;
  HWND list = f.dlg.list.Hwnd();
  f.dlg.list.SetCellMode(true);
  f.dlg.list.SelectItem(0);
  struct Case {
    int start, vk;
    bool ctrl;
    int column;
  };
  const Case cases[] = {
      {1, VK_RIGHT, false, 2}, {2, VK_RIGHT, false, 2}, {1, VK_LEFT, false, 0},
      {0, VK_LEFT, false, 0},  {2, VK_HOME, false, 0},  {0, VK_END, false, 2},
      {1, VK_HOME, true, 1},   {1, VK_END, true, 1},
  };
  for (const Case& c : cases) {
    f.dlg.list.SetCurrentColumn(c.start);
    Key(list, c.vk, c.ctrl);
    EXPECT_EQ(f.dlg.list.GetCurrentColumn(), c.column) << c.start << " key " << c.vk << " ctrl " << c.ctrl;
  }
  // Row mode leaves the keys to the list.
  f.dlg.list.SetCellMode(false);
  f.dlg.list.SetCurrentColumn(1);
  Key(list, VK_RIGHT);
  EXPECT_EQ(f.dlg.list.GetCurrentColumn(), 1);
}

TEST(CPropListCtrlTest, ClicksSelectRowsAndInCellModeTheColumnUnderThePointer) {
  Fixture f;
  HWND list = f.dlg.list.Hwnd();
  auto click = [&](int item, int column, int dy = 0) {
    RECT row;
    ListView_GetItemRect(list, item, &row, LVIR_BOUNDS);
    int x = row.left + 5;
    for (int c = 0; c < column; ++c) x += ListView_GetColumnWidth(list, c);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, row.top + 3 + dy));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(x, row.top + 3 + dy));
  };
  f.dlg.list.SetCellMode(true);
  click(2, 2);
  EXPECT_EQ(f.dlg.list.nGetSelectedItem(), 2);
  EXPECT_EQ(f.dlg.list.GetCurrentColumn(), 2);
  EXPECT_EQ(GetFocus(), list);
  click(0, 1);
  EXPECT_EQ(f.dlg.list.nGetSelectedItem(), 0);
  EXPECT_EQ(f.dlg.list.GetCurrentColumn(), 1);
  // Below the last row nothing changes.
  click(2, 0, 60);
  EXPECT_EQ(f.dlg.list.nGetSelectedItem(), 0);
  EXPECT_EQ(f.dlg.list.GetCurrentColumn(), 1);
  // Row mode selects the row and leaves the column alone.
  f.dlg.list.SetCellMode(false);
  click(1, 2);
  EXPECT_EQ(f.dlg.list.nGetSelectedItem(), 1);
  EXPECT_EQ(f.dlg.list.GetCurrentColumn(), 1);
  EXPECT_EQ(f.dlg.list.SelectItem(99), -1);
}

TEST(CPropListBoxTest, TheFirstItemOfAnEmptyUnmarkedListIsMarkedAndShowsTheMark) {
  Fixture f;
  CPropListBox& box = f.dlg.box;
  static const wchar_t* names[] = {L"標準設定", L"ﾕｰｻﾞｰ設定1"};
  EXPECT_EQ(box.markedItem(), -1);
  box.AddItem(names[0]);
  box.AddItem(names[1]);
  EXPECT_EQ(box.markedItem(), 0);
  // The extent follows the widest text plus room for the mark.
  HDC dc = GetDC(box.Hwnd());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box.Hwnd(), WM_GETFONT, 0, 0)));
  SIZE s0, s1;
  GetTextExtentPoint32W(dc, names[0], lstrlenW(names[0]), &s0);
  GetTextExtentPoint32W(dc, names[1], lstrlenW(names[1]), &s1);
  SelectObject(dc, old);
  ReleaseDC(box.Hwnd(), dc);
  EXPECT_EQ(box.GetHorizontalExtent(), std::max(s0.cx, s1.cx) + 26);

  // The mark (red in the test bitmap) is drawn on the marked item only.
  auto redIn = [&](int item) {
    RECT r;
    SendMessageW(box.Hwnd(), LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    HDC d = GetDC(box.Hwnd());
    int red = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.left + (r.bottom - r.top); ++x) {
        const COLORREF c = GetPixel(d, x, y);
        if (GetRValue(c) > 180 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
      }
    }
    ReleaseDC(box.Hwnd(), d);
    return red;
  };
  InvalidateRect(box.Hwnd(), nullptr, TRUE);
  UpdateWindow(box.Hwnd());
  EXPECT_GT(redIn(0), 10);
  EXPECT_EQ(redIn(1), 0);
  box.SetMarkedItem(1);
  UpdateWindow(box.Hwnd());
  EXPECT_EQ(redIn(0), 0);
  EXPECT_GT(redIn(1), 10);

  // A mark kept across a reset stays where it was.
  box.ResetItems();
  EXPECT_EQ(box.GetHorizontalExtent(), 0);
  box.AddItem(names[0]);
  EXPECT_EQ(box.markedItem(), 1);
}

TEST(SetDlgItemTextFitTest, CutsTextsTooWideForTheControlInTheDialogsFont) {
  Fixture f;
  HWND label = GetDlgItem(f.h, kLabel);
  RECT r;
  GetClientRect(label, &r);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(f.h, WM_GETFONT, 0, 0)));
  auto width = [&](const std::u16string& s) {
    SIZE size;
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(s.c_str()), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  };
  std::u16string shortText = u"標準設定";
  SetDlgItemTextFit(f.h, kLabel, &shortText);
  EXPECT_EQ(shortText, u"標準設定");
  const std::u16string longOne = u"C:\\Program Files\\Palindrova\\OVRA13\\ユーザー設定\\とても長いファイル名.INI";
  std::u16string text = longOne;
  SetDlgItemTextFit(f.h, kLabel, &text);
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 3), u"...");
  EXPECT_EQ(longOne.compare(0, text.size() - 3, text, 0, text.size() - 3), 0);
  EXPECT_LT(width(text), r.right);
  // One more character would no longer fit.
  EXPECT_GE(width(longOne.substr(0, text.size() - 2) + u"..."), r.right);
  wchar_t shown[200] = L"";
  GetWindowTextW(label, shown, 200);
  EXPECT_EQ(std::u16string(shown, shown + lstrlenW(shown)), text);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
}

TEST(PaletteFaceTest, EdgesAndGradationOfTheRaisedBox) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
  HGDIOBJ old = SelectObject(dc, bmp);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(bIsTrueColour(dc));
  PaletteFace face;
  face.face = RGB(0, 0, 200);
  face.background = kPaletteGradation;
  const RECT r = {0, 0, 30, 20};
  PaintRaisedBox(dc, r, face, false);
  EXPECT_EQ(GetPixel(dc, 5, 0), RGB(255, 255, 255));  // white top
  EXPECT_EQ(GetPixel(dc, 0, 5), RGB(255, 255, 255));  // white left
  EXPECT_EQ(GetPixel(dc, 29, 5), RGB(128, 128, 128)); // grey right
  EXPECT_EQ(GetPixel(dc, 5, 18), RGB(128, 128, 128)); // grey inner bottom
  EXPECT_EQ(GetPixel(dc, 5, 19), RGB(0, 0, 0));       // black bottom
  EXPECT_EQ(GetPixel(dc, 5, 1), RGB(228, 228, 238));  // row 1 of 20 from 240 towards the face
  face.background = kPalettePlain;
  PaintRaisedBox(dc, r, face, false);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 200));
  PaintRaisedBox(dc, r, face, true);  // pressed: the face inverted
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 55));
  PaintSunkenOutline(dc, r);
  EXPECT_EQ(GetPixel(dc, 5, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 29, 5), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(PropHelpTest, HelpGoesThroughTheSeamWithTheLibrarysHelpPaths) {
  std::vector<wui::HelpRequest> seen;
  wui::SetHelpHandler([&](const wui::HelpRequest& r) { seen.push_back(r); });
  PropGlobals().helpPath = u"C:\\OVRA13\\OVRA13PR.HLP";
  PropGlobals().appHelpPath = u"C:\\OVRA13\\OVRA13PR.HLP>PROC1";
  Fixture f;
  static const DWORD pairs[] = {1383, 181, kButton, 182, 0, 0};

  PropHelpTopic(f.h, 1022);
  HELPINFO info{};
  info.cbSize = sizeof(info);
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = kButton;
  info.hItemHandle = f.dlg.button.Hwnd();
  EXPECT_TRUE(OnHelpShared(&info, pairs));
  OnContextMenuShared(f.dlg.button.Hwnd(), pairs);
  info.iContextType = HELPINFO_MENUITEM;
  OnHelpShared(&info, pairs);  // menus have no help
  wui::SetHelpHandler(nullptr);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, wui::HelpKind::kTopic);
  EXPECT_EQ(seen[0].path, L"C:\\OVRA13\\OVRA13PR.HLP>PROC1");
  EXPECT_EQ(seen[0].context, 1022u);
  EXPECT_EQ(seen[0].window, f.h);
  EXPECT_EQ(seen[1].kind, wui::HelpKind::kPopup);
  EXPECT_EQ(seen[1].path, L"C:\\OVRA13\\OVRA13PR.HLP");
  EXPECT_EQ(seen[1].context, 182u);
  EXPECT_EQ(seen[1].window, f.dlg.button.Hwnd());
  EXPECT_EQ(seen[2].kind, wui::HelpKind::kContextMenu);
  EXPECT_EQ(seen[2].context, 182u);
  EXPECT_EQ(seen[2].pairs, pairs);
}

// Ends itself, once its modal loop runs, with the result it was given.
class EndingDialog : public CPropResultDialog {
 public:
  EndingDialog(int templateId, INT_PTR ending) : CPropResultDialog(templateId, kNothingDone), ending_(ending) {}
  static constexpr INT_PTR kNothingDone = 2;

 protected:
  BOOL OnInitDialog() override {
    ResetResult();
    PostMessageW(Hwnd(), WM_APP, 0, 0);
    return TRUE;
  }
  INT_PTR OnMessage(UINT msg, WPARAM, LPARAM, bool* handled) override {
    if (msg != WM_APP) return 0;
    *handled = true;
    if (ending_ >= 0) {
      Finish(ending_);
    } else {
      End(IDCANCEL);  // closed without a button's result
    }
    return TRUE;
  }

 private:
  INT_PTR ending_;
};

TEST(CPropResultDialogTest, RunAnswersTheResultItsButtonsGaveOrMinusOneWhenItCannotShow) {
  const struct {
    int templateId;
    INT_PTR ending, run;
  } cases[] = {
      {kDialog, 0, 0},
      {kDialog, IDOK, IDOK},
      {kDialog, -1, EndingDialog::kNothingDone},
      {kDialog + 1, IDOK, -1},  // no such template
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.templateId << " " << c.ending);
    EndingDialog dlg(c.templateId, c.ending);
    EXPECT_EQ(dlg.Run(Module(), nullptr), c.run);
    EXPECT_EQ(dlg.result(), c.run == -1 ? EndingDialog::kNothingDone : c.run);
  }
}

// Folders and style files on a real disk (the portable tests cannot form drive paths).
TEST(PropHelpersWinTest, FoldersAndTheCurrentStyleFile) {
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring wbase = std::wstring(temp) + L"prop_helpers_" + std::to_wstring(GetCurrentProcessId());
  const std::string base = platform::cp932::FromUtf16(std::u16string(wbase.begin(), wbase.end()));
  EXPECT_FALSE(bIsFolder(base));
  EXPECT_TRUE(bMakeFolder(base));
  EXPECT_TRUE(bIsFolder(base));
  EXPECT_TRUE(bMakeFolder(base));                    // already a folder
  EXPECT_FALSE(bMakeFolder(base + "\\a\\b"));      // one level only
  std::string folder = base;
  AddBackslash(&folder);
  EXPECT_TRUE(bIsFolder(folder));

  const std::u16string settings = platform::cp932::ToUtf16(folder + "settings.ini");
  const std::string style = folder + "s.sty";
  platform::ProfileDocument doc;
  ASSERT_TRUE(doc.SetString(u"スタイル", u"スタイル１", u"標準," + platform::cp932::ToUtf16(style)));
  ASSERT_TRUE(doc.SetString(u"スタイル", u"現在のスタイル", u"標準"));
  ASSERT_TRUE(platform::Ok(doc.Save(settings)));
  std::string name, path;
  EXPECT_FALSE(bGetCurrentStylePath(settings, &name, &path));  // no style file yet
  ASSERT_EQ(bWriteStyleIdentity(platform::cp932::ToUtf16(style)), 1);
  EXPECT_TRUE(bGetCurrentStylePath(settings, &name, &path));
  EXPECT_EQ(path, style);
  EXPECT_EQ(platform::cp932::ToUtf16(name), u"標準");

  DeleteFileW((wbase + L"\\s.sty").c_str());
  DeleteFileW((wbase + L"\\settings.ini").c_str());
  RemoveDirectoryW(wbase.c_str());
}

}  // namespace
}  // namespace ovra::settings
