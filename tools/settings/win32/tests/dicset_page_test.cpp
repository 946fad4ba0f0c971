// The dictionary-set page under Windows, hosted by a stand-in of the settings dialog, with a
// recording live link, dictionary files of its own and a settings file of its own: what it
// shows, the checks when a set or the page is left (the running input method's answers and,
// when it cannot answer, the library's own look at the files), renaming, the basic set, what
// OK sends and writes, and the learning-detail dialog. Pictures of the page, the detail dialog
// and the messages go into the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
// The profile writer of platform/, not the system's.
#undef WriteProfileString

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "common/util_block.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"
#include "tools/settings/win32/dicset_page.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/tests/dialog_driver.h"

namespace ovra::settings {
namespace {

constexpr int kHostTemplate = 9102;

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }
std::string U8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

std::u16string Text(HWND window) {
  wchar_t buffer[300] = L"";
  GetWindowTextW(window, buffer, 300);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

void Shoot(HWND window, const wchar_t* name) {
  EXPECT_TRUE(test::ShowAndSavePicture(window, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name));
}

// --- Driving the learning-detail dialog -------------------------------------------------------

struct Search {
  std::u16string caption;
  HWND found = nullptr;
};
BOOL CALLBACK FindShown(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  wchar_t cls[32] = L"";
  GetClassNameW(h, cls, 32);
  if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(h) && Text(h) == s->caption) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

std::function<void(HWND)> g_act;
std::u16string g_caption;
int g_ticks = 0;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_act) return;
  if (++g_ticks > 200) {
    ADD_FAILURE() << "no dialog " << U8(g_caption);
    g_act = nullptr;
    return;
  }
  Search s;
  s.caption = g_caption;
  EnumThreadWindows(GetCurrentThreadId(), FindShown, reinterpret_cast<LPARAM>(&s));
  if (s.found == nullptr) return;
  auto act = std::move(g_act);
  g_act = nullptr;
  act(s.found);
}

// Runs start (which opens a modal dialog) and acts on the dialog with that caption once shown.
void Drive(const std::u16string& caption, std::function<void(HWND)> act, const std::function<void()>& start) {
  g_caption = caption;
  g_act = std::move(act);
  g_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, Tick);
  start();
  test::DrainMessages();
  KillTimer(nullptr, timer);
  EXPECT_FALSE(g_act) << "the dialog did not show";
  g_act = nullptr;
}

// --- Stand-ins ----------------------------------------------------------------------------------

// Answers the page's questions from a queue (No when empty) and records every message.
class RecordingPrompt : public DicSetPrompt {
 public:
  std::deque<bool> answers;
  std::vector<std::string> shown;
  std::u16string lastCaption;
  void Warn(HWND, const std::u16string& caption, const std::u16string& text) override {
    lastCaption = caption;
    shown.push_back("warn " + U8(text));
  }
  bool Ask(HWND, const std::u16string& caption, const std::u16string& text) override {
    lastCaption = caption;
    shown.push_back("ask " + U8(text));
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  bool Mentions(const char* words) const {
    for (const std::string& s : shown) {
      if (s.find(words) != std::string::npos) return true;
    }
    return false;
  }
};

// The file dialog of the "参照..." buttons: where each opening started, and the answers in turn
// (a path chosen, or none for Cancel; Cancel when none is left).
class RecordingBrowser : public DicFileBrowser {
 public:
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> starts;
  bool Browse(HWND, const std::string& start, std::string* chosen) override {
    starts.push_back(start);
    if (answers.empty()) return false;
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (answer) *chosen = *answer;
    return answer.has_value();
  }
};

// --- A popup menu, read and answered from a timer while its loop runs -----------------------

struct MenuVisit {
  wchar_t key = 0;  // the access key typed, 0 for Esc
  bool shown = false;
  std::vector<std::u16string> items;
  RECT rect = {};
} g_menu;

void CALLBACK ReadMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND window = FindWindowExW(nullptr, nullptr, L"#32768", nullptr);
  while (window && !IsWindowVisible(window)) window = FindWindowExW(nullptr, window, L"#32768", nullptr);
  if (window == nullptr) return;
  KillTimer(nullptr, id);
  g_menu.shown = true;
  GetWindowRect(window, &g_menu.rect);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = L"";
    GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
    g_menu.items.push_back(std::u16string(text, text + lstrlenW(text)));
  }
  // The menu's loop takes the keys typed while it is open.
  if (g_menu.key != 0) {
    PostMessageW(window, WM_CHAR, g_menu.key, 0);
  } else {
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  }
}

// Runs open(), which may open a popup menu; the menu is read and answered with the access key
// `key` (0: Esc).
MenuVisit VisitMenu(wchar_t key, const std::function<void()>& open) {
  g_menu = MenuVisit();
  g_menu.key = key;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, ReadMenu);
  open();
  test::DrainMessages();
  KillTimer(nullptr, timer);
  return g_menu;
}

// The running input method's dictionary-set side: file answers by path (none: the query
// fails), and the setters recorded.
class FakeDicLive : public DicSetLive {
 public:
  std::map<std::string, ovl::OVLDICFILEINFO> files;
  std::vector<std::string> calls;
  int GetBaseDicSet() override { return -1; }
  void SetBaseDicSet(int index) override { calls.push_back("base " + std::to_string(index)); }
  int GetDicSetFiles(int, char* const[6]) override { return -1; }
  void SetDicSetFiles(int n, const char* const files[6]) override {
    calls.push_back("files " + std::to_string(n) + " " + files[0] + " " + files[1]);
  }
  int GetDicSetName(int, std::u16string*) override { return -1; }
  void SetDicSetName(int n, const std::u16string& name) override {
    calls.push_back("name " + std::to_string(n) + " " + U8(name));
  }
  int GetDicSetLearning(int) override { return -1; }
  void SetDicSetLearning(int n, int v) override { calls.push_back("learn " + std::to_string(n) + "=" + std::to_string(v)); }
  int GetDicSetAutoReg(int, int) override { return -1; }
  void SetDicSetAutoReg(int, int, int) override {}
  int GetDicSetCaseSense(int) override { return -1; }
  void SetDicSetCaseSense(int, int) override {}
  int GetDicSetAiLearn(int) override { return -1; }
  void SetDicSetAiLearn(int, int) override {}
  int GetDicFileInfo(const char* path, ovl::OVLDICFILEINFO* info) override {
    auto it = files.find(path);
    if (it == files.end()) return -1;
    *info = it->second;
    return 0;
  }
};

// Hosts the page in its tab strip; OK validates and applies it.
class CHostDlg : public wui::CWuiDialog {
 public:
  explicit CHostDlg(CDicSetPage& page) : page_(page) {}

 protected:
  BOOL OnInitDialog() override {
    test::ShowPageOnTab(Hwnd(), 1000, 2, page_, Module());
    return TRUE;
  }
  bool OnCommand(int id, int, HWND) override { return id == IDOK || id == IDCANCEL; }

 private:
  CDicSetPage& page_;
};

// The first bytes of a dictionary file as the engine writes them, with a title.
std::string DicFile(bool user, const char* product = "OVRA13") {
  std::string b(512, '\0');
  std::memcpy(&b[0], "DIC", 3);
  std::memcpy(&b[8], product, std::strlen(product));
  b[19] = 8;
  b[31] = 1;
  const std::string title = N(user ? u"ユーザー辞書です" : u"標準システム辞書 第１３版");
  std::memcpy(&b[64], title.data(), title.size());
  b[301] = user ? 1 : 0;
  return b;
}

class DicSetPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    Put(u"環境", u"IDCode", u"OVRA13");
    Put(u"環境", u"Version", u"5.00");
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(sys_, DicFile(false))));
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(user_, DicFile(true))));
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(text_, "辞書ではありません\r\n")));
    PROPGLOBALS& g = PropGlobals();
    g.currentFile = env_;
    g.privateDefaultFile = env_;
    g.modulePerUser = 0;
    g.libPerUser = 0;
    g.liveLink = 0;
    SetPropInstance(Module());
    SetPropLive(nullptr, &live_);
  }
  void TearDown() override {
    if (host_.Hwnd() != nullptr) DestroyWindow(host_.Hwnd());
    SetPropLive(nullptr, nullptr);
    PropGlobals().liveLink = 0;
  }
  void Put(const char16_t* section, const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(section, key, value.c_str(), env_)));
  }
  std::optional<std::u16string> Get(const char16_t* section, const char16_t* key) {
    platform::ProfileDocument doc;
    doc.Load(env_);
    std::u16string v;
    if (!doc.GetString(section, key, &v)) return std::nullopt;
    return v;
  }
  // Set index n (0-9) in the file: its section and files.
  void PutSet(int n, const std::u16string& name, const std::u16string& sys, const std::u16string& user) {
    const char16_t digit = n == 9 ? u'０' : static_cast<char16_t>(u'１' + n);
    const std::u16string section = std::u16string(u"辞書セット") + digit;
    Put(section.c_str(), u"辞書セット名称", u"\"" + name + u"\"");
    Put(section.c_str(), u"システム辞書", sys);
    Put(section.c_str(), u"ユーザー辞書", user);
  }
  HWND Open() {
    HWND h = host_.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr);
    EXPECT_NE(h, nullptr);
    EXPECT_NE(page_.Hwnd(), nullptr);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return page_.Hwnd();
  }
  HWND Tree() const { return GetDlgItem(page_.Hwnd(), kIdDicTree); }
  std::u16string Field(int id) const { return Text(GetDlgItem(page_.Hwnd(), id)); }
  void SetField(int id, const std::u16string& text) { SetDlgItemTextW(page_.Hwnd(), id, W(text)); }
  // A click on a set's item as the user makes it: the tree asks the page first.
  bool Choose(int n) {
    TreeView_SelectItem(Tree(), page_.ItemOfSet(n));
    return page_.current() == n;
  }
  std::u16string Label(int n) const {
    wchar_t buffer[300] = L"";
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = page_.ItemOfSet(n);
    item.pszText = buffer;
    item.cchTextMax = 300;
    TreeView_GetItem(Tree(), &item);
    const std::wstring w = buffer;
    return std::u16string(w.begin(), w.end());
  }
  // A key as the dialog loop offers it: to the objects from the focused window up.
  void Key(HWND target, WPARAM key) {
    MSG msg = {};
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    for (HWND h = target; h != nullptr; h = GetParent(h)) {
      if (wui::CWuiWnd* obj = wui::CWuiWnd::FromHandle(h)) {
        if (obj->PreTranslateMessage(&msg)) return;
      }
      if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
    }
    SendMessageW(target, WM_KEYDOWN, key, 0);
  }
  // Renames set n through its label edit, ended with Enter or Esc.
  void Rename(int n, const std::u16string& text, WPARAM endKey) {
    SetFocus(Tree());
    HWND edit = TreeView_EditLabel(Tree(), page_.ItemOfSet(n));
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, W(text));
    Key(edit, endKey);
    test::DrainMessages();
  }
  void LiveOn() { PropGlobals().liveLink = 1; }
  // A right click on set n's label as the mouse gives it: the press, with the release waiting.
  void RightClickSet(int n) {
    RECT label = {};
    ASSERT_TRUE(TreeView_GetItemRect(Tree(), page_.ItemOfSet(n), &label, TRUE));
    const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    PostMessageW(Tree(), WM_RBUTTONUP, 0, at);
    SendMessageW(Tree(), WM_RBUTTONDOWN, MK_RBUTTON, at);
  }
  // A click on button `id` of the page.
  void Click(int id) { SendDlgItemMessageW(page_.Hwnd(), id, BM_CLICK, 0, 0); }
  std::string SlotPath(int slot) const { return DicSlotPath(page_.working().sets[page_.current()], slot); }
  std::string Path(const std::u16string& p) const { return N(p); }

  platform_test::TempDir dir_;
  std::u16string env_ = dir_.File("OVRA13W.INI");
  std::u16string sys_ = dir_.File("SYS13.DIC");
  std::u16string user_ = dir_.File("USER13.DIC");
  std::u16string text_ = dir_.File("NOTES.DIC");
  FakeDicLive live_;
  RecordingPrompt prompt_;
  RecordingBrowser browser_;
  CDicSetPage page_{prompt_, browser_};
  CHostDlg host_{page_};
};

// --- The page -------------------------------------------------------------------------------------

TEST_F(DicSetPageTest, FirstDisplayShowsTheBasicSetWithTheBookAndEveryName) {
  PutSet(0, u"標準", sys_, user_);
  PutSet(3, u"仕事用", sys_, u"");
  Put(u"辞書・学習", u"基本辞書セットNo", u"4");
  HWND page = Open();
  EXPECT_EQ(page_.current(), 3);
  EXPECT_EQ(Label(0), u"標準");
  EXPECT_EQ(Label(3), u"仕事用");
  EXPECT_EQ(Label(9), u"辞書０");
  for (int n = 0; n < kDicSets; ++n) EXPECT_EQ(page_.ItemImage(n), n == 3 ? 0 : 1) << n;
  EXPECT_EQ(TreeView_GetSelection(Tree()), page_.ItemOfSet(3));
  EXPECT_EQ(Field(kIdSystemDic), sys_);
  EXPECT_EQ(Field(kIdUserDic), u"");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kIdDicHeading)));
  EXPECT_FALSE(page_.bIsModified());
  // The heading of the focused field's dictionary: the module cannot say, so the file's own.
  SetFocus(GetDlgItem(page, kIdSystemDic));
  test::DrainMessages();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kIdDicHeading)));
  EXPECT_EQ(Text(GetDlgItem(page, kIdDicHeading)), u"標準システム辞書 第１３版");
  Shoot(host_.Hwnd(), L"settings_dicset.bmp");
  SetFocus(Tree());
  test::DrainMessages();
  EXPECT_EQ(Text(GetDlgItem(page, kIdDicHeading)), u"");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kIdDicHeading)));
}

TEST_F(DicSetPageTest, AnEmptySetIsLeftFreelyButRefusedAsTheBasicSet) {
  PutSet(0, u"標準", sys_, user_);
  LiveOn();
  Open();
  ASSERT_EQ(page_.current(), 0);
  // Set 1 has six empty paths: it may be left without a word.
  ASSERT_TRUE(Choose(1));
  ASSERT_TRUE(Choose(2));
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_TRUE(page_.bValidate());
  // Made the basic set, it is refused when the page is left.
  ASSERT_TRUE(Choose(1));
  SendMessageW(page_.Hwnd(), WM_COMMAND, MAKEWPARAM(kIdBasicSet, BN_CLICKED), 0);
  EXPECT_EQ(page_.ItemImage(1), 0);
  EXPECT_EQ(page_.ItemImage(0), 1);
  ASSERT_TRUE(Choose(0));
  EXPECT_FALSE(page_.bValidate());
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0], "warn 基本辞書セットは無効な辞書セットです");
  EXPECT_EQ(prompt_.lastCaption, u"辞書・学習  設定");
  EXPECT_EQ(page_.current(), 1);
}

TEST_F(DicSetPageTest, LeavingASetChecksItsFilesWithTheModuleOrTheLibrarysOwnLook) {
  struct Case {
    const char* what;
    bool answered;  // the module answers the file query
    bool text;      // the system dictionary is a text file (else a user dictionary)
    const char* reason;
  } const cases[] = {
      {"module says: not a dictionary", true, true, "システム辞書が辞書として扱えません"},
      {"no answer: the library reads a text file", false, true, "システム辞書が辞書として扱えません"},
      {"no answer: the library reads the user flag", false, false,
       "システム辞書にはユーザー辞書を設定できません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string sys = c.text ? text_ : user_;
    PutSet(0, u"標準", sys, user_);
    live_.files.clear();
    if (c.answered) {
      live_.files[Path(sys)] = {1, 0, c.text ? 0 : 1, 13, c.text ? 0 : 1};
      live_.files[Path(user_)] = {1, 0, 1, 13, 1};
    }
    LiveOn();
    prompt_.shown.clear();
    RecordingPrompt prompt;
    CDicSetPage page(prompt);
    CHostDlg host(page);
    ASSERT_NE(host.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr), nullptr);
    HWND tree = GetDlgItem(page.Hwnd(), kIdDicTree);
    // No: the selection stays and the system field has the focus.
    TreeView_SelectItem(tree, page.ItemOfSet(1));
    EXPECT_EQ(page.current(), 0);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0], std::string("ask ") + c.reason +
                                   "\n\nこの設定では[標準]の辞書セットは\n無効です。よろしいですか？");
    EXPECT_EQ(GetFocus(), GetDlgItem(page.Hwnd(), kIdSystemDic));
    // Yes: the selection moves and the set is not asked about again.
    prompt.answers = {true};
    TreeView_SelectItem(tree, page.ItemOfSet(1));
    EXPECT_EQ(page.current(), 1);
    TreeView_SelectItem(tree, page.ItemOfSet(0));
    TreeView_SelectItem(tree, page.ItemOfSet(1));
    EXPECT_EQ(page.current(), 1);
    EXPECT_EQ(prompt.shown.size(), 2u);
    DestroyWindow(host.Hwnd());
  }
}

TEST_F(DicSetPageTest, AFileTheRunningInputMethodHoldsPassesWhenItCannotBeAsked) {
  // The engine keeps its dictionaries open: the library cannot read them and lets them pass.
  PutSet(0, u"標準", text_, user_);
  LiveOn();
  Open();
  int error = 0;
  const intptr_t held = ut::nUtOpenFile(Path(text_), 3, &error);
  ASSERT_NE(held, ut::kUtInvalidHandle);
  EXPECT_TRUE(Choose(1));
  ut::nUtCloseFile(held);
  EXPECT_TRUE(prompt_.shown.empty()) << prompt_.shown[0];
  // Once it is free, the text file is seen for what it is.
  ASSERT_TRUE(Choose(0));
  SetField(kIdUserDic, u"");
  SetField(kIdUserDic, user_);
  EXPECT_FALSE(Choose(1));
  EXPECT_TRUE(prompt_.Mentions("システム辞書が辞書として扱えません"));
}

TEST_F(DicSetPageTest, APathEditedBackKeepsTheSetCheckedAndACaseChangeDoesNot) {
  PutSet(0, u"標準", sys_, u"");
  LiveOn();
  Open();
  // The empty user dictionary is asked about; Yes stops learning and the set counts as checked.
  prompt_.answers = {true};
  ASSERT_TRUE(Choose(1));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0],
            "ask ユーザー辞書が設定されていません\n\nこの辞書セットは学習しません\nよろしいですか？");
  EXPECT_EQ(page_.working().sets[0].learning, 1);
  ASSERT_TRUE(Choose(0));
  EXPECT_EQ(SendDlgItemMessageW(page_.Hwnd(), kIdLearning, CB_GETCURSEL, 0, 0), 1);
  SetField(kIdSystemDic, sys_);  // the same text
  ASSERT_TRUE(Choose(1));
  EXPECT_EQ(prompt_.shown.size(), 1u);
  ASSERT_TRUE(Choose(0));
  std::u16string lower = sys_;
  for (char16_t& ch : lower) ch = (ch >= u'A' && ch <= u'Z') ? ch - u'A' + u'a' : ch;
  ASSERT_NE(lower, sys_);
  SetField(kIdSystemDic, lower);
  EXPECT_FALSE(Choose(1));
  EXPECT_EQ(prompt_.shown.size(), 2u);
}

TEST_F(DicSetPageTest, NamesOfSixtyFourCharactersPassAndEscPutsTheOldLabelBack) {
  PutSet(0, u"標準", sys_, user_);
  LiveOn();
  live_.files[Path(sys_)] = {1, 0, 1, 13, 0};
  live_.files[Path(user_)] = {1, 0, 1, 13, 1};
  Open();
  Rename(0, u"書きかけ", VK_ESCAPE);
  EXPECT_EQ(Label(0), u"標準");
  Rename(0, std::u16string(64, u'辞'), VK_RETURN);
  EXPECT_EQ(Label(0), std::u16string(64, u'辞'));
  EXPECT_TRUE(page_.bValidate()) << (prompt_.shown.empty() ? "" : prompt_.shown[0]);
  Rename(2, std::u16string(65, u'a'), VK_RETURN);
  EXPECT_EQ(Label(2), std::u16string(65, u'a'));
  prompt_.shown.clear();
  EXPECT_FALSE(page_.bValidate());
  ASSERT_FALSE(prompt_.shown.empty());
  EXPECT_EQ(prompt_.shown[0], "warn 辞書セット名称は64文字以内です");
  // The name's label is being edited for the user to shorten.
  EXPECT_NE(TreeView_GetEditControl(Tree()), nullptr);
  TreeView_EndEditLabelNow(Tree(), TRUE);
  // Two sets named alike but for case: a question, and No keeps the page.
  Rename(2, u"DIC", VK_RETURN);
  Rename(3, u"dic", VK_RETURN);
  prompt_.shown.clear();
  EXPECT_FALSE(page_.bValidate());
  EXPECT_TRUE(prompt_.Mentions("[DIC]の辞書セット名が複数設定されています"));
}

TEST_F(DicSetPageTest, ADoubleClickMakesTheBasicSetWithTheBook) {
  PutSet(0, u"標準", sys_, user_);
  Open();
  ASSERT_EQ(page_.ItemImage(0), 0);
  RECT r = {};
  ASSERT_TRUE(TreeView_GetItemRect(Tree(), page_.ItemOfSet(4), &r, TRUE));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(Tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(Tree(), WM_LBUTTONUP, 0, at);
  SendMessageW(Tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(Tree(), WM_LBUTTONUP, 0, at);
  test::DrainMessages();
  EXPECT_EQ(page_.current(), 4);
  EXPECT_EQ(page_.working().basicSet, 4);
  EXPECT_EQ(page_.ItemImage(4), 0);
  EXPECT_EQ(page_.ItemImage(0), 1);
  EXPECT_TRUE(page_.bIsModified());
}

TEST_F(DicSetPageTest, WithoutTheLiveLinkTheTabIsLeftUncheckedAndTheValuesAreStillWritten) {
  PutSet(0, u"標準", text_, user_);
  Open();
  // Leaving a set still looks at its files (the library's own look): Yes goes on.
  prompt_.answers = {true};
  Rename(5, u"新しいセット", VK_RETURN);
  ASSERT_TRUE(Choose(5));
  EXPECT_TRUE(prompt_.Mentions("システム辞書が辞書として扱えません"));
  SetField(kIdSystemDic, u"C:\\NOWHERE\\X.DIC");
  SendMessageW(page_.Hwnd(), WM_COMMAND, MAKEWPARAM(kIdBasicSet, BN_CLICKED), 0);
  prompt_.shown.clear();
  EXPECT_TRUE(page_.bValidate());
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_TRUE(page_.bApply());
  EXPECT_TRUE(page_.fileWritten());
  EXPECT_TRUE(live_.calls.empty());
  EXPECT_EQ(Get(u"辞書・学習", u"基本辞書セットNo"), u"6");
  EXPECT_EQ(Get(u"辞書セット６", u"辞書セット名称"), u"新しいセット");
  EXPECT_EQ(Get(u"辞書セット６", u"システム辞書"), u"C:\\NOWHERE\\X.DIC");
}

TEST_F(DicSetPageTest, ApplySendsLiveAndWritesOnlyWhenThePerUserFlagsAgree) {
  PutSet(0, u"標準", sys_, user_);
  struct Case {
    int module, library;
    int learning;  // chosen in the list
    const char16_t* inFile;
  } const cases[] = {{0, 0, 1, u"しない"}, {1, 0, 0, u"しない"}, {1, 1, 0, u"する"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module * 2 + c.library);
    PropGlobals().modulePerUser = c.module;
    PropGlobals().libPerUser = c.library;
    LiveOn();
    live_.calls.clear();
    RecordingPrompt prompt;
    CDicSetPage page(prompt);
    CHostDlg host(page);
    ASSERT_NE(host.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr), nullptr);
    SendDlgItemMessageW(page.Hwnd(), kIdLearning, CB_SETCURSEL, c.learning, 0);
    EXPECT_TRUE(page.bApply());
    EXPECT_EQ(page.fileWritten(), c.module == c.library);
    EXPECT_EQ(Get(u"辞書セット１", u"学習"), std::u16string(c.inFile));
    // The live numbering: 1 learns, 0 does not.
    const std::string sent = "learn 0=" + std::to_string(1 - c.learning);
    EXPECT_NE(std::find(live_.calls.begin(), live_.calls.end(), sent), live_.calls.end());
    DestroyWindow(host.Hwnd());
  }
}

TEST_F(DicSetPageTest, KeysEnterOnAButtonTabAtTheEdgesAndFocusEdges) {
  HWND page = Open();
  HWND host = host_.Hwnd();
  // Enter on 詳細設定 opens the detail dialog instead of pressing the settings dialog's OK.
  bool opened = false;
  Drive(u"学習・登録  詳細設定", [&](HWND d) {
    opened = true;
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
  }, [&] {
    MSG enter = {GetDlgItem(page, kIdLearnDetail), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(page_.PreTranslateMessage(&enter));
    test::DrainMessages();
  });
  EXPECT_TRUE(opened);
  // Enter on 基本辞書ｾｯﾄ makes the selected set the basic one.
  ASSERT_TRUE(Choose(7));
  MSG enterBasic = {GetDlgItem(page, kIdBasicSet), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_TRUE(page_.PreTranslateMessage(&enterBasic));
  test::DrainMessages();
  EXPECT_EQ(page_.working().basicSet, 7);
  MSG enterOnField = {GetDlgItem(page, kIdSystemDic), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_FALSE(page_.PreTranslateMessage(&enterOnField));

  BYTE keys[256] = {};
  auto press = [&](int id, bool shift, bool ctrl) {
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    SetFocus(GetDlgItem(page, id));
    MSG tab = {GetDlgItem(page, id), WM_KEYDOWN, VK_TAB, 0};
    const bool used = page_.PreTranslateMessage(&tab);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    return used;
  };
  EXPECT_TRUE(press(kIdLearnDetail, false, false));
  EXPECT_EQ(GetFocus(), GetDlgItem(host, IDOK));
  EXPECT_TRUE(press(kIdDicTree, true, false));
  EXPECT_EQ(GetFocus(), GetDlgItem(host, 1000));
  EXPECT_FALSE(press(kIdLearnDetail, false, true));  // Ctrl+Tab: the settings dialog's
  EXPECT_FALSE(press(kIdSystemDic, true, false));
  page_.FocusEdge(false);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kIdDicTree));
  page_.FocusEdge(true);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kIdLearnDetail));
}

TEST_F(DicSetPageTest, ASwitchReloadsWhatRefreshShowsAndARegisteredFileGetsTheSets) {
  PutSet(0, u"標準", sys_, user_);
  Open();
  Rename(0, u"変更済み", VK_RETURN);
  EXPECT_TRUE(page_.bIsModified());
  // Another settings file: its sets replace the edited ones once the page is refreshed.
  const std::u16string other = dir_.File("OTHER.INI");
  {
    platform::ProfileDocument doc;
    doc.SetString(u"環境", u"IDCode", u"OVRA13");
    doc.SetString(u"環境", u"Version", u"5.00");
    doc.SetString(u"辞書セット３", u"辞書セット名称", u"\"別の環境\"");
    doc.SetString(u"辞書・学習", u"基本辞書セットNo", u"3");
    ASSERT_TRUE(platform::Ok(doc.Save(other)));
  }
  PropGlobals().currentFile = other;
  page_.OnProfileSwitched(false);
  EXPECT_TRUE(page_.bIsReloadPending());
  EXPECT_EQ(Label(0), u"変更済み");
  page_.Refresh();
  EXPECT_FALSE(page_.bIsReloadPending());
  EXPECT_EQ(Label(0), u"辞書１");
  EXPECT_EQ(Label(2), u"別の環境");
  EXPECT_EQ(page_.current(), 2);
  EXPECT_EQ(page_.ItemImage(2), 0);
  EXPECT_EQ(page_.ItemImage(0), 1);
  EXPECT_FALSE(page_.bIsModified());
  // Registering: the page's sets as shown, or the current file's when the page is not in use.
  const std::u16string copy = dir_.File("COPY.INI");
  EXPECT_TRUE(page_.bWriteToFile(copy, true, false));
  platform::ProfileDocument written;
  written.Load(copy);
  std::u16string name;
  EXPECT_TRUE(written.GetString(u"辞書セット３", u"辞書セット名称", &name));
  EXPECT_EQ(name, u"別の環境");
  PropGlobals().currentFile = dir_.File("NOT_OURS.INI");
  {
    platform::ProfileDocument doc;
    doc.SetString(u"環境", u"IDCode", u"OTHER");
    ASSERT_TRUE(platform::Ok(doc.Save(PropGlobals().currentFile)));
  }
  EXPECT_FALSE(page_.bWriteToFile(dir_.File("COPY2.INI"), false, false));
  EXPECT_FALSE(platform::FileExists(dir_.File("COPY2.INI")));
}

// --- The learning-detail dialog -------------------------------------------------------------------

TEST_F(DicSetPageTest, LearningDetailKeepsItsValuesOnOkOnlyAndResetsToTheDefaults) {
  HWND page = Open();
  const std::u16string caption = u"学習・登録  詳細設定";
  // Defaults: the reset button is grey. Change 未登録語 to しない and AI to する(簡易), OK.
  Drive(caption, [&](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kIdLearnReset)));
    EXPECT_TRUE(GetWindowLongPtrW(d, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    EXPECT_EQ(SendDlgItemMessageW(d, 1070, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(IsDlgButtonChecked(d, kIdCaseSense), BST_CHECKED);
    SendDlgItemMessageW(d, 1074, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageW(d, kIdAiLearning, CB_SETCURSEL, 1, 0);
    CheckDlgButton(d, kIdCaseSense, BST_UNCHECKED);
    PostMessageW(d, WM_COMMAND, IDOK, 0);
  }, [&] { SendMessageW(page, WM_COMMAND, MAKEWPARAM(kIdLearnDetail, BN_CLICKED), 0); });
  const DICSETITEM& set = page_.working().sets[0];
  EXPECT_EQ(set.autoReg[4], 0);
  EXPECT_EQ(set.aiLearning, 1);
  EXPECT_EQ(set.caseSense, 0);
  // Changed values: the reset button is live and shows the defaults; Cancel keeps the set.
  Drive(caption, [&](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kIdLearnReset)));
    EXPECT_EQ(SendDlgItemMessageW(d, 1074, CB_GETCURSEL, 0, 0), 0);
    Shoot(d, L"settings_dicset_detail.bmp");
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(kIdLearnReset, BN_CLICKED), 0);
    EXPECT_EQ(SendDlgItemMessageW(d, 1074, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageW(d, kIdAiLearning, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(IsDlgButtonChecked(d, kIdCaseSense), BST_CHECKED);
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
  }, [&] { SendMessageW(page, WM_COMMAND, MAKEWPARAM(kIdLearnDetail, BN_CLICKED), 0); });
  EXPECT_EQ(page_.working().sets[0].autoReg[4], 0);
  EXPECT_EQ(page_.working().sets[0].aiLearning, 1);
}

TEST_F(DicSetPageTest, ADetailDialogThatCannotStartIsReportedAndTheSetKeepsItsValues) {
  HWND page = Open();
  // A module without template 154.
  page_.SetDetailTemplates(GetModuleHandleW(L"kernel32.dll"));
  const DICSETITEM before = page_.working().sets[0];
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(kIdLearnDetail, BN_CLICKED), 0);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0], "warn 起動できませんでした");
  EXPECT_EQ(prompt_.lastCaption, u"学習・登録  詳細設定");
  EXPECT_EQ(std::memcmp(page_.working().sets[0].autoReg, before.autoReg, sizeof before.autoReg), 0);
}

// --- What the user sees ---------------------------------------------------------------------------

TEST_F(DicSetPageTest, EveryCaptionFitsItsControlAndNothingOverlaps) {
  HWND page = Open();
  {
    SCOPED_TRACE("page");
    test::ExpectCaptionsFit(page, 10);
    test::ExpectItemsFit(page);
    test::ExpectNothingOverlaps(page);
  }
  CLearnDetailDlg detail;
  HWND h = detail.Create(Module(), MAKEINTRESOURCEW(kLearnDetailTemplate), page);
  ASSERT_NE(h, nullptr);
  SCOPED_TRACE("detail");
  test::ExpectCaptionsFit(h, 13);
  test::ExpectItemsFit(h);
  test::ExpectNothingOverlaps(h);
  DestroyWindow(h);
}

TEST_F(DicSetPageTest, TheMessagesAsTheUserSeesThem) {
  PutSet(0, u"標準", text_, user_);
  PutSet(2, u"学習なし", sys_, u"");
  LiveOn();
  CDicSetPage page(DefaultDicSetPrompt());
  CHostDlg host(page);
  ASSERT_NE(host.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr), nullptr);
  ShowWindow(host.Hwnd(), SW_SHOW);
  HWND tree = GetDlgItem(page.Hwnd(), kIdDicTree);
  const std::wstring dir = std::wstring(OVRA_SCREENSHOT_DIR) + L"\\";
  EXPECT_TRUE(test::WithOwnedMessageBox(host.Hwnd(), dir + L"settings_dicset_invalid.bmp", IDYES,
                                        [&] { TreeView_SelectItem(tree, page.ItemOfSet(2)); }));
  EXPECT_EQ(page.current(), 2);
  EXPECT_TRUE(test::WithOwnedMessageBox(host.Hwnd(), dir + L"settings_dicset_user_empty.bmp", IDNO,
                                        [&] { TreeView_SelectItem(tree, page.ItemOfSet(3)); }));
  EXPECT_EQ(page.current(), 2);
  // With its user dictionary set 2 is fine; the basic set 0 is not: the warning.
  SetDlgItemTextW(page.Hwnd(), kIdUserDic, W(user_));
  EXPECT_TRUE(test::WithOwnedMessageBox(host.Hwnd(), dir + L"settings_dicset_basic_invalid.bmp", IDOK, [&] {
    EXPECT_FALSE(page.bValidate());
  }));
  DestroyWindow(host.Hwnd());
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

// --- The tree's menu and the browse buttons -----------------------------------------------------

TEST_F(DicSetPageTest, ARightClickSelectsTheSetAndItsMenuRenamesItOrShowsTheTreesHelp) {
  Open();
  const struct {
    wchar_t key;
    int set;
    bool renames;
    bool helps;
  } cases[] = {{L'm', 3, true, false}, {L'w', 5, false, true}, {0, 7, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    MenuVisit visit;
    const std::vector<wui::HelpRequest> help =
        test::HelpRequestsOf([&] { visit = VisitMenu(c.key, [&] { RightClickSet(c.set); }); });
    ASSERT_TRUE(visit.shown);
    EXPECT_EQ(visit.items, (std::vector<std::u16string>{u"名前の変更(&M)", u"ﾍﾙﾌﾟ(&W)"}));
    // The click chose the set before the menu came.
    EXPECT_EQ(page_.current(), c.set);
    EXPECT_EQ(TreeView_GetSelection(Tree()), page_.ItemOfSet(c.set));
    HWND edit = TreeView_GetEditControl(Tree());
    EXPECT_EQ(edit != nullptr, c.renames);
    if (edit != nullptr) {
      EXPECT_EQ(Text(edit), Label(c.set));
      Key(edit, VK_ESCAPE);
      test::DrainMessages();
    }
    ASSERT_EQ(help.size(), c.helps ? 1u : 0u);
    if (c.helps) {
      EXPECT_EQ(help[0].kind, wui::HelpKind::kPopup);
      EXPECT_EQ(help[0].window, Tree());
      EXPECT_EQ(help[0].context, 74u);
    }
  }
}

TEST_F(DicSetPageTest, TheMenuKeyOpensTheTreesMenuUnderTheSelectedSetAndElsewhereThePagesHelp) {
  HWND page = Open();
  ASSERT_TRUE(Choose(4));
  RECT label = {};
  ASSERT_TRUE(TreeView_GetItemRect(Tree(), page_.ItemOfSet(4), &label, TRUE));
  MapWindowPoints(Tree(), nullptr, reinterpret_cast<POINT*>(&label), 2);
  const MenuVisit visit = VisitMenu(0, [&] { test::ContextMenuKey(page, Tree()); });
  ASSERT_TRUE(visit.shown);
  EXPECT_EQ(visit.items.size(), 2u);
  EXPECT_EQ(visit.rect.left, label.left);
  EXPECT_EQ(visit.rect.top, label.bottom);

  // Beside the tree a right click asks for the control's help, and no menu of the tree comes.
  bool menu = true;
  test::ExpectHelp(page, [&] { menu = VisitMenu(0, [&] { test::RightClickOn(page, kIdBasicSet); }).shown; },
                   test::MenuOf(kIdBasicSet, 75));
  EXPECT_FALSE(menu);
}

TEST_F(DicSetPageTest, EachBrowseButtonStartsAtItsFullPathOrTheLastChoiceAndFillsItsSlot) {
  Open();
  const int fields[kDicSlots] = {kIdSystemDic, kIdUserDic, kIdAuxDic1, kIdAuxDic2, kIdAuxDic3, kIdAuxDic4};
  const int buttons[kDicSlots] = {kIdBrowseSystem, kIdBrowseUser, kIdBrowseAux1,
                                  kIdBrowseAux2,   kIdBrowseAux3, kIdBrowseAux4};
  // Every button shares the last choice; a chosen file goes into its own field and slot only.
  std::string last;
  for (int slot = 0; slot < kDicSlots; ++slot) {
    SCOPED_TRACE(slot);
    SetField(fields[slot], u"名前だけ.DIC");
    const std::string chosen = "C:\\DIC\\CHOSEN" + std::to_string(slot) + ".DIC";
    browser_.answers = {chosen};
    browser_.starts.clear();
    Click(buttons[slot]);
    ASSERT_EQ(browser_.starts.size(), 1u);
    EXPECT_EQ(browser_.starts[0], last);
    EXPECT_EQ(N(Field(fields[slot])), chosen);
    EXPECT_EQ(SlotPath(slot), chosen);
    if (slot > 0) {
      EXPECT_NE(SlotPath(slot - 1), chosen);
    }
    last = chosen;
  }

  // The field's own path when it is a full one (a drive with its root, or a share).
  const struct {
    const char16_t* field;
    bool full;
  } starts[] = {{u"D:\\辞書\\A.DIC", true}, {u"d:\\A.DIC", true}, {u"\\\\SERVER\\SHARE\\A.DIC", true},
                {u"D:A.DIC", false},        {u"\\A.DIC", false},   {u"A.DIC", false},
                {u"", false}};
  for (const auto& c : starts) {
    SCOPED_TRACE(U8(c.field));
    SetField(kIdAuxDic2, c.field);
    browser_.answers = {std::nullopt};
    browser_.starts.clear();
    Click(kIdBrowseAux2);
    ASSERT_EQ(browser_.starts.size(), 1u);
    EXPECT_EQ(browser_.starts[0], c.full ? N(c.field) : last);
    // Cancel leaves the field and the slot.
    EXPECT_EQ(Field(kIdAuxDic2), c.field);
    EXPECT_EQ(SlotPath(3), N(c.field));
  }
}

TEST_F(DicSetPageTest, EditingThePerUserFileTheUserButtonKeepsItsOwnLastChoiceFromTheUsersFolder) {
  PROPGLOBALS& g = PropGlobals();
  g.libPerUser = 1;
  g.privateFolder = u"C:\\Users\\ユーザー\\";
  Open();
  const std::string mine = N(u"C:\\Users\\ユーザー\\MINE.DIC");
  // The user button starts in the user's folder; the others are not led there.
  SetField(kIdUserDic, u"");
  browser_.answers = {mine, std::nullopt, std::nullopt};
  Click(kIdBrowseUser);
  SetField(kIdSystemDic, u"");
  Click(kIdBrowseSystem);
  SetField(kIdUserDic, u"");
  Click(kIdBrowseUser);
  EXPECT_EQ(browser_.starts, (std::vector<std::string>{N(g.privateFolder), "", mine}));
}

}  // namespace
}  // namespace ovra::settings
