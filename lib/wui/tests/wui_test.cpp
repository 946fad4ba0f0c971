// The class layer under Windows: objects found from handles, notifications reflected to
// subclassed children, the modal loop's pre-translation walk, nested modal loops, the tab host,
// the library holder and the help seam.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/win32/tests/window_picture.h"
#include "lib/wui/tests/wui_test_ids.h"
#include "lib/wui/wui.h"
#include "lib/wui/wui_controls.h"
#include "lib/wui/wui_help.h"

namespace wui {
namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// The tab control comes from a dialog template, and a dialog whose template names an unregistered
// window class isn't created, so the classes are registered before the first test runs.
class CommonControls : public ::testing::Environment {
 public:
  void SetUp() override {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
  }
};
// The environment is registered during static initialisation, before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommonControls);

// Records the key-downs offered to it and consumes them when told to.
std::vector<std::string>* g_offers = nullptr;

// Only key-downs are recorded. The loops also offer timer, paint and posted messages, whose number
// and order vary from run to run and would spoil the exact comparison of the lists.
bool Offer(const char* who, const MSG* msg, bool consume) {
  if (msg->message != WM_KEYDOWN) return false;
  if (g_offers) g_offers->push_back(who);
  return consume;
}

class RecordingEdit : public CWuiControl {
 public:
  bool consume = false;
  bool PreTranslateMessage(MSG* msg) override { return Offer("edit", msg, consume); }
};

class RecordingPage : public CWuiDialog {
 public:
  bool consume = false;
  bool PreTranslateMessage(MSG* msg) override { return Offer("page", msg, consume); }
};

// Counts the notifications its parent reflects to it. It sets *handled for the two it answers, so
// the parent's Dispatch returns before the dialog's own OnCommand or OnMessage runs.
class DrawnButton : public CWuiControl {
 public:
  int draws = 0, clicks = 0, colours = 0;
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  ~DrawnButton() override { DeleteObject(brush); }
  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override {
    if (msg == WM_DRAWITEM) {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      FillRect(d->hDC, &d->rcItem, brush);
      ++draws;
      *handled = true;
    } else if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
      ++clicks;
      *handled = true;
    }
    // The value counts only when *handled was set; otherwise Reflect drops it and the parent goes
    // on with its own handling.
    return TRUE;
  }
};

class ColouredLabel : public CWuiControl {
 public:
  int colours = 0;
  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override {
    if (msg != WM_CTLCOLORSTATIC) return 0;
    ++colours;
    *handled = true;
    // A stock brush belongs to the system, so unlike the brush of DrawnButton it isn't deleted.
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
};

// The dialog counts the notifications that get past reflection: a count that stays 0 proves that a
// child's object took them. Its timer code works only with the page set up by ModalMain.
class MainDialog : public CWuiDialog {
 public:
  bool consume = false;
  int drawsSeen = 0, commandsSeen = 0;
  RecordingPage page;
  RecordingEdit pageEdit;
  bool focusBefore = false;  // on the page's edit before the key
  bool focusAfter = false;   // still there after it
  DWORD timerStart = 0;

  bool PreTranslateMessage(MSG* msg) override { return Offer("main", msg, consume); }

 protected:
  bool OnCommand(int id, int code, HWND control) override {
    if (id == IDC_WUI_DRAWN) ++commandsSeen;
    // False leaves the command to the base handling, which ends the dialog on IDOK and IDCANCEL
    // and ignores the button's id.
    return false;
  }
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override {
    if (msg == WM_DRAWITEM) ++drawsSeen;
    if (msg == WM_TIMER) {
      // Once the loop runs and the dialog is active: the focus on the page's edit, then a Tab
      // key for the loop. Activation is polled (nothing tells the dialog when the system has
      // made it the foreground window); after a while the test goes on and the checks tell.
      if (GetForegroundWindow() != Hwnd() && GetTickCount() - timerStart < 5000) return 0;
      KillTimer(Hwnd(), wp);
      HWND edit = page.Item(IDC_WUI_PAGE_EDIT);
      SetFocus(edit);
      focusBefore = GetFocus() == edit;
      // The key is posted, not sent, because only messages taken from the queue pass through the
      // loop's pre-translation walk. The WM_APP + 1 posted after it arrives once the loop is done
      // with the key, so the focus is read at the right moment.
      PostMessageW(edit, WM_KEYDOWN, VK_TAB, 0);
      PostMessageW(Hwnd(), WM_APP + 1, 0, 0);
      *handled = true;
    } else if (msg == WM_APP + 1) {
      focusAfter = GetFocus() == page.Item(IDC_WUI_PAGE_EDIT);
      End(IDOK);
      *handled = true;
    }
    return 0;
  }
};

TEST(CWuiWndTest, MapFindsDialogsWindowsAndSubclassedControls) {
  MainDialog dlg;
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(IDD_WUI_MAIN), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(CWuiWnd::FromHandle(h), &dlg);

  DrawnButton button;
  ASSERT_TRUE(button.SubclassDlgItem(IDC_WUI_DRAWN, h));
  EXPECT_EQ(CWuiWnd::FromHandle(button.Hwnd()), &button);
  // A window has one object: a second subclassing is refused.
  DrawnButton again;
  EXPECT_FALSE(again.SubclassDlgItem(IDC_WUI_DRAWN, h));
  // Attaching uses the window without taking it.
  CWuiControl attached;
  // The edit control keeps its own procedure and gets no map entry, which is why the lookup that
  // follows gives null although the wrapper knows the handle.
  attached.Attach(dlg.Item(IDC_WUI_EDIT));
  EXPECT_EQ(CWuiWnd::FromHandle(dlg.Item(IDC_WUI_EDIT)), nullptr);

  class Plain : public CWuiWindow {};
  Plain window;
  HWND w = window.Create(Module(), L"WuiTestPlain", 0, 0, WS_POPUP, L"", RECT{0, 0, 50, 50}, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CWuiWnd::FromHandle(w), &window);

  // The handle is copied first, because the button's object forgets its window when the dialog is
  // destroyed and Hwnd() then gives null.
  HWND b = button.Hwnd();
  // Destroying the dialog destroys its controls too. The button's WM_NCDESTROY makes its object
  // unsubclass itself, so no call on the button is needed.
  DestroyWindow(h);
  window.Destroy();
  EXPECT_EQ(CWuiWnd::FromHandle(h), nullptr);
  EXPECT_EQ(CWuiWnd::FromHandle(b), nullptr);
  EXPECT_EQ(CWuiWnd::FromHandle(w), nullptr);
  EXPECT_EQ(button.Hwnd(), nullptr);
}

TEST(CWuiWndTest, NotificationsReachTheSubclassedChildAndNotTheParent) {
  MainDialog dlg;
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(IDD_WUI_MAIN), nullptr);
  ASSERT_NE(h, nullptr);
  DrawnButton button;
  ColouredLabel label;
  ASSERT_TRUE(button.SubclassDlgItem(IDC_WUI_DRAWN, h));
  ASSERT_TRUE(label.SubclassDlgItem(IDC_WUI_LABEL, h));
  ShowWindow(h, SW_SHOW);
  InvalidateRect(h, nullptr, TRUE);
  ovra::test::WaitUntilPainted(h);
  EXPECT_GT(button.draws, 0);
  EXPECT_EQ(dlg.drawsSeen, 0);
  EXPECT_GT(label.colours, 0);
  // The brush the label's object answered paints the label: white under its text.
  RECT lr;
  GetWindowRect(label.Hwnd(), &lr);
  HDC screen = GetDC(nullptr);
  // The right and bottom edges of a window rectangle lie just outside it. With a right edge of
  // 110, the pixel read is in column 108, inside the label and near the corner, away from the
  // text.
  EXPECT_EQ(GetPixel(screen, lr.right - 2, lr.bottom - 2), RGB(255, 255, 255));
  ReleaseDC(nullptr, screen);

  // BM_CLICK is sent, so the WM_COMMAND it causes has been handled when the call returns and the
  // counts can be checked at once.
  SendMessageW(button.Hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(dlg.commandsSeen, 0);
  // Without an object the parent handles its child's notification itself.
  button.Unsubclass();
  SendMessageW(dlg.Item(IDC_WUI_DRAWN), BM_CLICK, 0, 0);
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(dlg.commandsSeen, 1);
  DestroyWindow(h);
}

class ModalMain : public MainDialog {
 protected:
  BOOL OnInitDialog() override {
    // WM_INITDIALOG is handled inside Create, so the page is bound to its window when the next
    // line asks for its handle.
    page.Create(Module(), MAKEINTRESOURCEW(IDD_WUI_PAGE), Hwnd());
    pageEdit.SubclassDlgItem(IDC_WUI_PAGE_EDIT, page.Hwnd());
    ShowWindow(page.Hwnd(), SW_SHOW);
    timerStart = GetTickCount();
    SetTimer(Hwnd(), 1, 5, nullptr);
    return TRUE;
  }
};

// Each case runs a fresh modal dialog, lets one object or none consume a Tab key, and compares who
// was offered it. With "page" as the consumer, the list ends at "page" and the main dialog isn't
// asked.
TEST(CWuiDialogTest, KeysAreOfferedFromTheTargetUpItsParentsBeforeTheDialogManager) {
  struct Case {
    const char* consumer;  // who consumes the key, "" for nobody
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"", {"edit", "page", "main"}},
      {"edit", {"edit"}},
      {"page", {"edit", "page"}},
      {"main", {"edit", "page", "main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.consumer);
    std::vector<std::string> offers;
    g_offers = &offers;
    ModalMain dlg;
    dlg.consume = std::string(c.consumer) == "main";
    dlg.page.consume = std::string(c.consumer) == "page";
    dlg.pageEdit.consume = std::string(c.consumer) == "edit";
    EXPECT_EQ(dlg.DoModal(Module(), MAKEINTRESOURCEW(IDD_WUI_MAIN), nullptr), IDOK);
    // The list is local to this pass, so the global pointer is cleared before the list goes out of
    // scope.
    g_offers = nullptr;
    EXPECT_EQ(offers, c.offered);
    ASSERT_TRUE(dlg.focusBefore);
    // A consumed Tab never reaches the dialog manager: the focus stays on the edit.
    EXPECT_EQ(dlg.focusAfter, *c.consumer != '\0');
  }
}

class InnerDialog : public CWuiDialog {
 public:
  HWND outer = nullptr;
  bool outerEnabled = true;

 protected:
  BOOL OnInitDialog() override {
    // The check waits for a posted message because DoModal disables the owner only after the
    // dialog is created. During WM_INITDIALOG the owner would still be enabled.
    PostMessageW(Hwnd(), WM_APP, 0, 0);
    return TRUE;
  }
  INT_PTR OnMessage(UINT msg, WPARAM, LPARAM, bool* handled) override {
    if (msg != WM_APP) return 0;
    outerEnabled = IsWindowEnabled(outer) != FALSE;
    End(5);
    *handled = true;
    return 0;
  }
};

class OuterDialog : public CWuiDialog {
 public:
  HWND owner = nullptr;
  bool ownerEnabledWhileRunning = true;
  bool outerEnabledAfterInner = false;
  INT_PTR innerResult = 0;
  InnerDialog inner;

 protected:
  BOOL OnInitDialog() override {
    PostMessageW(Hwnd(), WM_APP, 0, 0);
    return TRUE;
  }
  INT_PTR OnMessage(UINT msg, WPARAM, LPARAM, bool* handled) override {
    if (msg != WM_APP) return 0;
    ownerEnabledWhileRunning = IsWindowEnabled(owner) != FALSE;
    inner.outer = Hwnd();
    // The inner loop runs inside this message handler. The outer loop stands still until the inner
    // DoModal returns 5, and only then does End(7) end the outer dialog.
    innerResult = inner.DoModal(Module(), MAKEINTRESOURCEW(IDD_WUI_INNER), Hwnd());
    outerEnabledAfterInner = IsWindowEnabled(Hwnd()) != FALSE;
    End(7);
    *handled = true;
    return 0;
  }
};

// The results 7 and 5 differ from each other and from IDOK and IDCANCEL, so a mixed-up or default
// result would show. The owner must be disabled while the outer dialog runs, the outer one while
// the inner runs, and each enabled again afterwards.
TEST(CWuiDialogTest, NestedModalLoopsDisableAndEnableTheirOwners) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, Module(), nullptr);
  ASSERT_NE(owner, nullptr);
  OuterDialog outer;
  outer.owner = owner;
  EXPECT_EQ(outer.DoModal(Module(), MAKEINTRESOURCEW(IDD_WUI_MAIN), owner), 7);
  EXPECT_EQ(outer.innerResult, 5);
  EXPECT_FALSE(outer.ownerEnabledWhileRunning);
  EXPECT_FALSE(outer.inner.outerEnabled);
  EXPECT_TRUE(outer.outerEnabledAfterInner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(outer.Hwnd(), nullptr);
  EXPECT_EQ(outer.inner.Hwnd(), nullptr);
  DestroyWindow(owner);
}

TEST(CWuiDialogTest, ModalDialogThatCannotBeCreatedAnswersMinusOne) {
  CWuiDialog dlg;
  // No template is expected under 999. Creation then fails before any window is bound, and DoModal
  // returns without running a loop or disabling anything.
  EXPECT_EQ(dlg.DoModal(Module(), MAKEINTRESOURCEW(999), nullptr), -1);
}

TEST(CWuiTabHostTest, ShowsOnePageAtATimeInTheDisplayArea) {
  CWuiDialog dlg;
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(IDD_WUI_MAIN), nullptr);
  ASSERT_NE(h, nullptr);
  CWuiTab tab;
  tab.Attach(dlg.Item(IDC_WUI_TAB));
  tab.InsertItem(0, L"one");
  tab.InsertItem(1, L"two");
  CWuiDialog a, b;
  ASSERT_NE(a.Create(Module(), MAKEINTRESOURCEW(IDD_WUI_PAGE), h), nullptr);
  ASSERT_NE(b.Create(Module(), MAKEINTRESOURCEW(IDD_WUI_PAGE), h), nullptr);
  CWuiTabHost host;
  host.SetTab(tab.Hwnd());
  host.AddPage(a.Hwnd());
  host.AddPage(b.Hwnd());
  ShowWindow(h, SW_SHOW);
  const RECT area = tab.DisplayRect();
  // The order a, b, a covers the first showing, a switch to another page and a return to a page
  // that was hidden before.
  for (CWuiDialog* shown : {&a, &b, &a}) {
    host.ShowPage(shown->Hwnd());
    CWuiDialog* hidden = shown == &a ? &b : &a;
    EXPECT_TRUE(IsWindowVisible(shown->Hwnd()));
    EXPECT_FALSE(IsWindowVisible(hidden->Hwnd()));
    EXPECT_EQ(host.Current(), shown->Hwnd());
    RECT r;
    GetWindowRect(shown->Hwnd(), &r);
    // Passing 2 points maps both corners of the rectangle at once, from the screen to the dialog's
    // client area, the coordinates in which DisplayRect is expected.
    MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &area));
  }
  DestroyWindow(h);
}

TEST(CWuiListTest, ListAndComboItemsGiveTheirTextsWholeAndNothingPastTheEnd) {
  // Neither control has a sort style, so strings keep the order in which they were added and index
  // i matches items[i].
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr, nullptr,
                              Module(), nullptr);
  HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 100, 100,
                               nullptr, nullptr, Module(), nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(combo, nullptr);
  CWuiListBox l;
  CWuiComboBox c;
  l.Attach(list);
  c.Attach(combo);
  // The texts have 4, 1 and 8 characters, full-width and half-width ones among them, so a buffer
  // counted wrongly would cut or lengthen at least one.
  const wchar_t* items[] = {L"標準設定", L"a", L"ﾕｰｻﾞｰ設定1"};
  for (const wchar_t* item : items) {
    l.AddString(item);
    c.AddString(item);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l.GetText(i), items[i]);
    EXPECT_EQ(c.GetLBText(i), items[i]);
  }
  // The valid indexes are 0 to 2, so 3 is just past the end. -1 is also what a combo box answers
  // when nothing is selected; both must give an empty text.
  EXPECT_EQ(l.GetText(3), L"");
  EXPECT_EQ(c.GetLBText(-1), L"");
  DestroyWindow(list);
  DestroyWindow(combo);
}

TEST(CWuiLibraryTest, FreesWhatItLoaded) {
  wchar_t exe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path = exe;
  // The DLL is looked for beside the test program: everything up to the last separator is kept, so
  // C:\t\a.exe gives C:\t\wui_test_dll.dll.
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"wui_test_dll.dll";
  // If the library were already loaded, someone else's reference would keep it in the process and
  // the check after the block would prove nothing.
  ASSERT_EQ(GetModuleHandleW(L"wui_test_dll.dll"), nullptr);
  {
    // The inner block sets the lifetime: both holders are gone at its end, before the module is
    // looked up again. The function pointer must not be called after that.
    CWuiLibrary lib(path);
    ASSERT_TRUE(lib);
    auto answer = lib.Proc<int (*)()>("WuiTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.Proc<int (*)()>("Missing"), nullptr);
    // Handed on, it is freed once, by its new holder.
    CWuiLibrary moved(std::move(lib));
    EXPECT_FALSE(lib);
    EXPECT_NE(GetModuleHandleW(L"wui_test_dll.dll"), nullptr);
  }
  EXPECT_EQ(GetModuleHandleW(L"wui_test_dll.dll"), nullptr);
  CWuiLibrary missing(L"Z:\\no\\such\\library.dll");
  EXPECT_FALSE(missing);
}

struct WinHelpCallSeen {
  std::wstring path;
  UINT command;
  ULONG_PTR data;
};
// The hook is a plain function pointer that can carry no state, so the calls are recorded in a
// global and cleared before each request.
std::vector<WinHelpCallSeen> platform_calls;
BOOL RecordWinHelp(HWND, LPCWSTR path, UINT command, ULONG_PTR data) {
  platform_calls.push_back({path, command, data});
  return TRUE;
}

TEST(HelpSeamTest, RecordsRequestsAndShowsNothingWithoutTheFile) {
  std::vector<HelpRequest> seen;
  SetHelpHandler([&](const HelpRequest& r) { seen.push_back(r); });
  // The list holds pairs of control id and help number and ends with 0, 0. Looking up 1384 gives
  // 182, while an id that isn't listed gives 0.
  static const DWORD pairs[] = {1383, 181, 1384, 182, 0, 0};
  HelpRequest topic;
  topic.kind = HelpKind::kTopic;
  topic.path = L"C:\\x\\OVRA13PR.HLP>PROC1";
  topic.context = 1002;
  ShowHelp(topic);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, HelpKind::kTopic);
  EXPECT_EQ(seen[0].path, topic.path);
  EXPECT_EQ(seen[0].context, 1002u);
  // The handler refers to the local list, so it is taken out while the list still exists. From
  // here on, ShowHelp goes to the system's handler again.
  SetHelpHandler(nullptr);

  // The part from '>' on names a help window, not a file, and is cut off. A path without '>' comes
  // back unchanged.
  EXPECT_EQ(HelpFileOf(L"C:\\x\\OVRA13PR.HLP>PROC1"), L"C:\\x\\OVRA13PR.HLP");
  EXPECT_EQ(HelpFileOf(L"OVRA13PR.HLP"), L"OVRA13PR.HLP");
  EXPECT_EQ(HelpIdOf(pairs, 1384), 182u);
  EXPECT_EQ(HelpIdOf(pairs, 1383), 181u);
  EXPECT_EQ(HelpIdOf(pairs, 1), 0u);
  EXPECT_EQ(HelpIdOf(pairs, 181), 0u);  // a help number is no control
  EXPECT_EQ(HelpIdOf(nullptr, 1383), 0u);

  // The system's handler calls the help system only for a help file that exists.
  platform_calls.clear();
  SetWinHelpCallForTesting(&RecordWinHelp);
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring file = std::wstring(temp) + L"wui_help_test.hlp";
  struct Case {
    HelpKind kind;
    const DWORD* pairs;
    UINT command;
    ULONG_PTR data;
  };
  // A popup request has two forms: without pairs the context number is passed, with pairs the
  // address of the list. The command changes along with the data.
  const Case cases[] = {
      {HelpKind::kTopic, nullptr, HELP_CONTEXT, 1002},
      {HelpKind::kPopup, nullptr, HELP_CONTEXTPOPUP, 1002},
      {HelpKind::kPopup, pairs, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs)},
      {HelpKind::kContextMenu, pairs, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pairs)},
  };
  for (bool exists : {false, true}) {
    if (exists) {
      // An empty file is enough, since only its existence counts here. The handle is closed at
      // once because it was opened without sharing.
      HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(f, INVALID_HANDLE_VALUE);
      CloseHandle(f);
    } else {
      // A file left by an earlier run would turn the first pass into the wrong case.
      DeleteFileW(file.c_str());
    }
    for (const Case& c : cases) {
      platform_calls.clear();
      HelpRequest r;
      r.kind = c.kind;
      r.path = file + L">PROC1";
      r.context = 1002;
      r.pairs = c.pairs;
      ShowHelp(r);
      if (!exists) {
        EXPECT_TRUE(platform_calls.empty());
        continue;
      }
      ASSERT_EQ(platform_calls.size(), 1u);
      // The existence check must use the path without its window part, as no file name can contain
      // '>', yet the help system gets the whole path.
      EXPECT_EQ(platform_calls[0].path, r.path);
      EXPECT_EQ(platform_calls[0].command, c.command);
      EXPECT_EQ(platform_calls[0].data, c.data);
    }
  }
  DeleteFileW(file.c_str());
  SetWinHelpCallForTesting(nullptr);
}

}  // namespace
}  // namespace wui
