// The environment dialogs under Windows, driven with a fake settings dialog and a recording
// prompt over the registry keys of the run: what they propose, what they register, remove and
// rename, what a refused entry or a failed registry write leaves, the per-user choice, and
// whether every caption fits its control. Pictures of every dialog and of their messages go into
// the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
// The profile writer of platform/, not the system's.
#undef WriteProfileString
#undef GetProfileString
#undef RegDeleteKey

#include <functional>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/env_profiles.h"
#include "tools/settings/tests/old_files.h"
#include "tools/settings/win32/env_dialogs.h"
#include "tools/settings/win32/tests/dialog_driver.h"

namespace ovra::settings {
namespace {

using platform::RegRoot;
using test::Press;
using test::SetText;
using test::Text;

// Copies at most 199 characters of the window text. The buffer starts zeroed, so a window without
// text gives an empty string, and the copy goes unit by unit because wchar_t and char16_t are both
// 16 bits wide on Windows.
std::u16string Caption(HWND window) {
  wchar_t buffer[200] = L"";
  GetWindowTextW(window, buffer, 200);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}




// The name carries its own .bmp extension here. A picture that can't be saved is a non-fatal
// failure, so the test goes on to its other checks.
void ShowAndShoot(HWND dialog, const wchar_t* name) {
  EXPECT_TRUE(test::ShowAndSavePicture(dialog, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name));
}

// Runs show() (a real message box owned by owner) while a watcher keeps its picture and presses
// the button.
template <typename F>
void WithRealBox(HWND owner, const wchar_t* picture, int button, F show) {
  test::WithOwnedMessageBox(owner, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + picture, button, show);
}

// One recorded message. Questions are recorded with MB_ICONQUESTION, so a test can tell from the
// icon whether the dialog asked or only reported.
struct Shown {
  std::u16string caption, text;
  UINT icon;
};

// Stands in for the message boxes of the dialogs under test: each call is recorded and answered at
// once, so no test blocks on a box. Setting picture makes one call go through the real prompt as
// well, to get its screenshot.
class RecordingPrompt : public EnvPrompt {
 public:
  std::vector<Shown> shown;
  // Returned for every question until a test changes it. It also decides which button is pressed
  // in a real box: IDYES for true, IDNO for false.
  bool answer = true;
  const wchar_t* picture = nullptr;  // when set, the next message is shown in a real box
  void Show(HWND owner, const std::u16string& caption, const std::u16string& text, UINT icon) override {
    shown.push_back({caption, text, icon});
    if (picture != nullptr) {
      // picture is cleared before the box opens, so it serves exactly one message; the ones after
      // it are only recorded.
      const wchar_t* p = picture;
      picture = nullptr;
      WithRealBox(owner, p, IDOK, [&] { DefaultEnvPrompt().Show(owner, caption, text, icon); });
    }
  }
  bool AskYesNo(HWND owner, const std::u16string& caption, const std::u16string& text) override {
    // AskYesNo gets no icon argument, so the question icon is filled in here to keep the records
    // of both methods comparable.
    shown.push_back({caption, text, MB_ICONQUESTION});
    if (picture != nullptr) {
      const wchar_t* p = picture;
      picture = nullptr;
      bool yes = false;
      WithRealBox(owner, p, answer ? IDYES : IDNO, [&] { yes = DefaultEnvPrompt().AskYesNo(owner, caption, text); });
      // The real prompt has to translate the pressed button into the same answer that the recorded
      // run gives.
      EXPECT_EQ(yes, answer);
    }
    return answer;
  }
};

// Stands in for the settings dialog behind the environment dialogs. It counts the calls that only
// have a side effect there, and saves a real file where the dialogs go on to read the result.
class FakeHost : public EnvDialogHost {
 public:
  // Not owned. It has to point at the test's settings before bSaveCurrentAs runs, which
  // dereferences it.
  PROPGLOBALS* g = nullptr;
  // The position the settings dialog's combo reports. The list dialog opens on it and refuses to
  // remove that entry.
  int selection = 0;
  int refreshed = 0, pushed = 0, notified = 0, ended = 0;
  bool saveWorks = true;
  std::vector<std::u16string> saved;
  void RefreshProfileCombo() override { ++refreshed; }
  // Every requested path is recorded, even when the save is made to fail, so an empty saved means
  // that the dialog never got as far as saving.
  bool bSaveCurrentAs(const std::u16string& path) override {
    saved.push_back(path);
    if (!saveWorks) {
      // A failed save leaves a broken file behind on purpose: the dialog has to delete it, which
      // the test checks through FileExists.
      platform::WriteFileAtomic(path, "partial");
      return false;
    }
    // As the settings dialog does: the copy with its identity, then a page's values.
    return bCopyCurrentSettingsAs(*g, path) &&
           platform::Ok(platform::WriteProfileString(u"入力・変換", u"句読点モード", u"0111", path));
  }
  int nComboSelection() override { return selection; }
  void PushSettingsLive() override { ++pushed; }
  int nNotifyAll() override { return ++notified; }
  void EndMainDialog() override { ++ended; }
};

// The default identity is one that the dialogs accept as an environment file. Passing another,
// such as OVRASTYLE13, makes a file that exists but is refused.
void WriteEnv(const std::u16string& file, const char16_t* id = u"OVRA13") { fixtures::WriteEnvIdentity(file, id); }

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// Each test works on the maker key of both registry roots and on files in its own folder. g is the
// in-memory state that the dialogs edit, while the registry holds what they have registered, so
// tests check the two separately.
class EnvDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (RegRoot root : {RegRoot::kCurrentUser, RegRoot::kLocalMachine}) platform::RegDeleteKey(root, MakerKey());
    SetProfileWriteHookForTesting(nullptr);
    g = PROPGLOBALS();
    g.installFolder = dir.Path() + u"\\";
    g.userName = u"taro";
    g.perUserTest = 1;
    host = FakeHost();
    // The assignment above replaced the whole host and with it this pointer, so it has to be set
    // again each time.
    host.g = &g;
    prompt = RecordingPrompt();
  }
  // An ASSERT that fails returns from the test at once, possibly with a hook installed whose
  // lambda refers to locals of that test. Clearing it here keeps it out of the next test.
  void TearDown() override { SetProfileWriteHookForTesting(nullptr); }
  // Entry 0 and entries 1..n-1 as files of the run ("ENV<i>.INI", named "環境<i>"); the entry
  // the input method starts with is `active`.
  void Register(int n, int active) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(Path(i));
    // A failing ASSERT leaves only this helper, not the calling test, which then runs on with
    // whatever is registered.
    ASSERT_TRUE(fixtures::RegisterEnvironments(paths, active));
    // The dialogs take their entries from g, so it is read back from the registry after every
    // registration made behind their back.
    LoadEnvironmentLists(&g);
    // The file being edited is entry 0 whatever `active` is, so a test can tell the edited file
    // from the one used at start.
    g.currentFile = Path(0);
  }
  std::u16string Path(int i) const { return dir.File(("ENV" + std::to_string(i) + ".INI").c_str()); }
  // Reads the names from the list control itself, in display order, to compare what the user sees
  // with what is registered.
  std::vector<std::u16string> ListBox(HWND dialog) {
    std::vector<std::u16string> out;
    HWND list = GetDlgItem(dialog, 1354);
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t buffer[100] = L"";
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      const std::wstring w = buffer;
      out.emplace_back(w.begin(), w.end());
    }
    return out;
  }
  // Loads into a fresh PROPGLOBALS, so the result comes from the registry and not from the lists
  // that the dialog has changed in g.
  std::vector<std::u16string> RegisteredNames() {
    PROPGLOBALS fresh;
    LoadEnvironmentLists(&fresh);
    return fresh.envNames;
  }
  std::vector<std::u16string> RegisteredPaths() {
    PROPGLOBALS fresh;
    LoadEnvironmentLists(&fresh);
    return fresh.envPaths;
  }

  platform_test::TempDir dir;
  PROPGLOBALS g;
  FakeHost host;
  RecordingPrompt prompt;
};

// --- The list ---------------------------------------------------------------------------------

// The rename dialog answered without a window.
class TestListDlg : public CEnvListDlg {
 public:
  // state_ refers to the same settings as the base class, so a name stored by RunRename is the one
  // the base dialog then writes to the registry.
  TestListDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt) : CEnvListDlg(host, g, prompt), state_(g) {}
  std::u16string newName;
  int renamed = -1;

 protected:
  // Answers for the modal rename dialog that the list would open. The index is recorded even for a
  // cancelled rename, and an empty newName stands for Cancel.
  INT_PTR RunRename(int index) override {
    renamed = index;
    if (newName.empty()) return IDCANCEL;
    // Only the list in memory changes here. Writing the registry, refilling the list box and
    // reporting a failure remain the work of the dialog under test.
    state_.envNames[static_cast<size_t>(index)] = newName;
    return IDOK;
  }

 private:
  PROPGLOBALS& state_;
};

// LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand. Without it the dialog
// would not update the path shown in 1392.
void Select(HWND dialog, int index) {
  SendDlgItemMessageW(dialog, 1354, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1354, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1354)));
}

TEST_F(EnvDialogsTest, RemovingEntryTwoOfFiveKeepsTheOthersWithTheirNamesAndTheActiveFile) {
  // Entry 3 is active and entry 1 is selected in the combo, so entry 2 is neither of the protected
  // ones and can be removed.
  Register(5, 3);
  host.selection = 1;
  TestListDlg dlg(host, g, prompt);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvListTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SendDlgItemMessageW(h, 1354, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(h, 1392), Path(1));
  ShowAndShoot(h, L"settings_env_list.bmp");
  Select(h, 2);
  EXPECT_EQ(Text(h, 1392), Path(2));
  prompt.picture = L"settings_env_list_question.bmp";
  // The real question box is owned by this dialog, so the dialog is shown and painted before the
  // button brings the box up.
  ShowWindow(h, SW_SHOW);
  test::WaitUntilPainted(h);
  Press(h, 1353);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].caption, u"環境設定の削除");
  EXPECT_EQ(prompt.shown[0].text, u"環境設定”環境2”を削除します。\nよろしいですか？");
  // Entries 3 and 4 move down to positions 2 and 3 but keep their own names; nothing is
  // renumbered.
  const std::vector<std::u16string> names = {u"標準設定", u"環境1", u"環境3", u"環境4"};
  EXPECT_EQ(ListBox(h), names);
  EXPECT_EQ(RegisteredNames(), names);
  EXPECT_EQ(RegisteredPaths(), (std::vector<std::u16string>{Path(0), Path(1), Path(3), Path(4)}));
  std::u16string active;
  // An index of -1 asks for the active entry. It stood at position 3 and now stands at 2, so the
  // stored position has to follow the file for Path(3) to come back.
  ASSERT_TRUE(GetEnvFile(-1, &active));
  EXPECT_EQ(active, Path(3));
  // The same position stays selected and shows its path; the combo is refilled.
  EXPECT_EQ(SendDlgItemMessageW(h, 1354, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(h, 1392), Path(3));
  EXPECT_EQ(host.refreshed, 1);
  // The last entry removed: the new last one is selected.
  Select(h, 3);
  // Position 3 of four entries is 環境4. With three left that position no longer exists, so the
  // selection falls back to 2. This question is answered from the record alone, as picture was
  // used up.
  Press(h, 1353);
  EXPECT_EQ(SendDlgItemMessageW(h, 1354, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(RegisteredNames(), (std::vector<std::u16string>{u"標準設定", u"環境1", u"環境3"}));
  DestroyWindow(h);
}

TEST_F(EnvDialogsTest, TheDefaultTheSelectedAndTheActiveEntryAreNotRemoved) {
  struct Case {
    int select;
    // Doubles as the expected icon. The three refusals carry true, so if a guard failed, the
    // question would be answered with yes and an entry would disappear; only the last row reaches
    // the question and declines it.
    bool answer;
    std::u16string message;  // the only one shown
  } const cases[] = {
      {0, true, u"ﾃﾞﾌｫﾙﾄの設定は削除できません"},
      {1, true, u"選択中の環境設定は削除できません"},
      {3, true, u"起動用設定は削除できません"},
      {2, false, u"環境設定”環境2”を削除します。\nよろしいですか？"},
  };
  for (const Case& c : cases) {
    // Registers from scratch for each row, so that no row depends on what the one before it did to
    // the registry or to the prompt.
    SetUp();
    Register(5, 3);
    host.selection = 1;
    prompt.answer = c.answer;
    TestListDlg dlg(host, g, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvListTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    Select(h, c.select);
    Press(h, 1353);
    // Exactly one message means that a refusal comes instead of the question, not after it.
    ASSERT_EQ(prompt.shown.size(), 1u) << c.select;
    EXPECT_EQ(prompt.shown[0].text, c.message);
    EXPECT_EQ(prompt.shown[0].caption, u"環境設定の削除");
    EXPECT_EQ(prompt.shown[0].icon, static_cast<UINT>(c.answer ? MB_ICONEXCLAMATION : MB_ICONQUESTION));
    EXPECT_EQ(RegisteredPaths().size(), 5u);
    EXPECT_EQ(ListBox(h).size(), 5u);
    DestroyWindow(h);
  }
}

TEST_F(EnvDialogsTest, AFailedRegistryWriteKeepsTheOldListAndSaysSo) {
  Register(5, 3);
  host.selection = 1;
  TestListDlg dlg(host, g, prompt);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvListTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  ShowWindow(h, SW_SHOW);
  test::WaitUntilPainted(h);
  const std::vector<std::u16string> names = RegisteredNames();
  bool failed = false;
  // A hook that returns true makes the write of that value fail. Removing entry 2 of five moves
  // entry 4 to position 3, so File3 is among the values that have to be rewritten.
  SetProfileWriteHookForTesting([&](const std::u16string& name) {
    // Only the first write of File3 fails. The writes that put the old list back afterwards have
    // to succeed, or the registry could not be compared with its earlier state.
    if (failed || name != u"File3") return false;
    failed = true;
    return true;
  });
  Select(h, 2);
  prompt.answer = true;
  Press(h, 1353);
  SetProfileWriteHookForTesting(nullptr);
  // The first message is the question, answered with yes; the second reports the failure.
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text, u"登録できませんでした");
  EXPECT_EQ(prompt.shown[1].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(RegisteredNames(), names);
  EXPECT_EQ(RegisteredPaths(), (std::vector<std::u16string>{Path(0), Path(1), Path(2), Path(3), Path(4)}));
  // The list box has to agree with the restored registry, so the entry may not vanish from the
  // dialog either.
  EXPECT_EQ(ListBox(h), names);
  std::u16string active;
  ASSERT_TRUE(GetEnvFile(-1, &active));
  EXPECT_EQ(active, Path(3));
  // Its picture.
  prompt.picture = L"settings_env_list_message.bmp";
  prompt.Show(h, u"環境設定の削除", u"登録できませんでした", MB_ICONEXCLAMATION);
  DestroyWindow(h);
}

TEST_F(EnvDialogsTest, RenamingWritesTheNewNameOrReportsTheFailedWrite) {
  Register(3, 0);
  TestListDlg dlg(host, g, prompt);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvListTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  Select(h, 2);
  // Has to be set before the button is pressed, because RunRename takes its answer from it while
  // the press is handled.
  dlg.newName = u"仕事用";
  Press(h, 1355);
  EXPECT_EQ(dlg.renamed, 2);
  EXPECT_EQ(RegisteredNames()[2], u"仕事用");
  EXPECT_EQ(ListBox(h)[2], u"仕事用");
  EXPECT_EQ(SendDlgItemMessageW(h, 1354, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(host.refreshed, 1);
  // Unlike a one-time failure, this refuses every write of Name2, so the earlier name can only
  // survive because it was never overwritten.
  SetProfileWriteHookForTesting([](const std::u16string& name) { return name == u"Name2"; });
  dlg.newName = u"遊び用";
  Press(h, 1355);
  SetProfileWriteHookForTesting(nullptr);
  // RunRename has already put 遊び用 into g when the write fails. Registry and list box must still
  // show the name of the last successful rename.
  EXPECT_EQ(RegisteredNames()[2], u"仕事用");
  EXPECT_EQ(ListBox(h)[2], u"仕事用");
  // One message over both renames: the successful one says nothing.
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, u"登録できませんでした");
  DestroyWindow(h);
}

TEST_F(EnvDialogsTest, TheRenameDialogRefusesAnEmptyNameAndAnotherEntrysName) {
  Register(3, 0);
  struct Case {
    std::u16string name;
    std::u16string message;  // empty: accepted
  } const cases[] = {
      {u"", u"名称を入力してください"},
      {u"標準設定", u"既存の名称は選択できません"},
      {u"環境2", u"既存の名称は選択できません"},
      {u"環境1", u""},  // its own name
      {u"別名", u""},
  };
  bool first = true;
  for (const Case& c : cases) {
    // An accepted name changes g.envNames only in memory. Reading the registry again brings back
    // 環境1, which every row expects to find in the edit field.
    LoadEnvironmentLists(&g);
    RecordingPrompt p;
    CEnvRenameDlg dlg(g, 1, p);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvRenameTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Text(h, 1335), u"環境1");
    // The first row is the refused empty name, so the one-shot picture catches a message that is
    // sure to appear.
    if (first) {
      ShowAndShoot(h, L"settings_env_rename.bmp");
      p.picture = L"settings_env_rename_message.bmp";
      first = false;
    }
    SetText(h, 1335, c.name);
    Press(h, IDOK);
    if (c.message.empty()) {
      // An accepted OK destroys the window. The dialog object lives on and still tells the result.
      EXPECT_FALSE(IsWindow(h));
      EXPECT_EQ(dlg.result(), IDOK);
      EXPECT_EQ(g.envNames[1], c.name);
      EXPECT_TRUE(p.shown.empty());
    } else {
      ASSERT_TRUE(IsWindow(h));
      ASSERT_EQ(p.shown.size(), 1u);
      EXPECT_EQ(p.shown[0].text, c.message);
      EXPECT_EQ(p.shown[0].caption, u"名称変更");
      // A refused name must not reach the list, and the dialog stays open for another try.
      EXPECT_EQ(g.envNames[1], u"環境1");
      DestroyWindow(h);
    }
  }
}

// --- Registering a file -----------------------------------------------------------------------

class FakeBrowserForEnv : public PathBrowser {
 public:
  // An empty answer stands for a cancelled file dialog. The other three strings keep what the
  // dialog asked for, so that the test can check them.
  std::u16string answer, title, filter, start;
  bool Browse(HWND, const std::u16string& t, const std::u16string& f, const std::u16string& s,
              std::u16string* chosen) override {
    title = t;
    filter = f;
    start = s;
    if (answer.empty()) return false;
    *chosen = answer;
    return true;
  }
};

TEST_F(EnvDialogsTest, RegisteringAFileProposesANameAndRegistersAValidFile) {
  Register(2, 0);
  // Takes the name that the dialog would propose first. The proposal further down is therefore
  // ﾕｰｻﾞｰ設定1 and not ﾕｰｻﾞｰ設定.
  ASSERT_TRUE(bSetProfileName(Path(1), u"ﾕｰｻﾞｰ設定"));
  WriteEnv(dir.File("WORK.INI"));
  ASSERT_TRUE(bAddProfile(dir.File("WORK.INI")));
  // Mixed case on purpose: a later row tries the name in lower case and has to be refused.
  ASSERT_TRUE(bSetProfileName(dir.File("WORK.INI"), u"Work"));
  LoadEnvironmentLists(&g);
  FakeBrowserForEnv browser;
  CEnvAddDlg dlg(host, g, prompt, browser);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvFileTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Caption(h), u"ﾌｧｲﾙを指定して登録");
  // Registering a file and saving the current settings share one template, so caption and
  // description are what tells the two dialogs apart.
  EXPECT_EQ(Text(h, 1365), u"既存の環境設定ﾌｧｲﾙをﾘｽﾄに登録します。");
  EXPECT_EQ(Text(h, 1335), u"ﾕｰｻﾞｰ設定1");
  EXPECT_EQ(Text(h, 1388), dir.Path() + u"\\");
  ShowAndShoot(h, L"settings_env_add.bmp");
  // This file is never created. Browsing only copies the path into the field; whether the file
  // exists is checked at OK.
  browser.answer = dir.File("PICKED.INI");
  Press(h, 1387);
  EXPECT_EQ(browser.title, u"環境設定ﾌｧｲﾙの参照");
  EXPECT_EQ(browser.filter, u"環境設定ﾌｧｲﾙ(*.ini)|*.ini|すべてのﾌｧｲﾙ(*.*)|*.*|");
  // The browser starts in the folder without the trailing backslash that the edit field shows.
  EXPECT_EQ(browser.start, dir.Path());
  EXPECT_EQ(Text(h, 1388), dir.File("PICKED.INI"));

  const std::u16string style = dir.File("STYLE.INI");
  WriteEnv(style, u"OVRASTYLE13");
  const std::u16string good = dir.File("GOOD.INI");
  WriteEnv(good);
  // Apart from the entry under test, each refused row is filled in so that the named message is
  // the first one to apply. The relative path GOOD.INI is refused although a file of that name
  // exists in the run's folder.
  struct Case {
    std::u16string name, file, message;
  } const refusals[] = {
      {u"", good, u"名称を入力してください"},
      {u"新しい設定", u"", u"環境設定ﾌｧｲﾙ名を入力してください"},
      {u"新しい設定", u"GOOD.INI", u"ﾌｧｲﾙ名が不正です"},
      {u"新しい設定", dir.File("NONE.INI"), u"環境設定ﾌｧｲﾙが存在しません"},
      {u"新しい設定", style, u"環境設定ﾌｧｲﾙではありません"},
      {u"環境1", good, u""},  // no entry has this name: accepted below, not here
      {u"ﾕｰｻﾞｰ設定", good, u"既存の名称は指定できません"},
      {u"work", good, u"既存の名称は指定できません"},  // names compare without case
      {u"新しい設定", Path(1), u"すでに登録されている環境設定ﾌｧｲﾙです"},
  };
  // Used up by the first refusal, the empty name; the other refusals are only recorded.
  prompt.picture = L"settings_env_add_message.bmp";
  for (const Case& c : refusals) {
    if (c.message.empty()) continue;
    prompt.shown.clear();
    SetText(h, 1335, c.name);
    SetText(h, 1388, c.file);
    Press(h, IDOK);
    ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.message);
    EXPECT_EQ(prompt.shown[0].caption, u"環境設定の追加");
    // The two entries of Register and WORK.INI make three. A refusal may not add to them.
    EXPECT_EQ(RegisteredPaths().size(), 3u);
  }
  prompt.shown.clear();
  // The same window goes on after eight refusals, which shows that none of them left it in a state
  // where a valid entry no longer works.
  SetText(h, 1335, u"新しい設定");
  SetText(h, 1388, good);
  Press(h, IDOK);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(RegisteredPaths().back(), good);
  EXPECT_EQ(RegisteredNames().back(), u"新しい設定");
  // The lists in memory have to grow along with the registry, since the other dialogs read their
  // entries from g.
  EXPECT_EQ(g.envPaths.back(), good);
  EXPECT_EQ(g.envNames.back(), u"新しい設定");
  EXPECT_EQ(g.currentFile, Path(0));  // registering does not switch
}

TEST_F(EnvDialogsTest, AFailedRegistryWriteRegistersNothingAndSaysSo) {
  // With two entries registered, the new one takes position 2, so Name2 is its name value.
  // Whichever of the two writes fails, the registry must be back at two entries.
  for (const char16_t* failing : {u"Number", u"Name2"}) {
    SetUp();
    Register(2, 0);
    const std::u16string good = dir.File("GOOD.INI");
    WriteEnv(good);
    CEnvAddDlg dlg(host, g, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvFileTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    // Only the file is filled in; the name stays as proposed.
    SetText(h, 1388, good);
    // Installed after the registration and the opening of the dialog, so that only the writes of
    // the OK button can fail. The comparison is by content, since one side is a std::u16string.
    SetProfileWriteHookForTesting([&](const std::u16string& name) { return name == failing; });
    Press(h, IDOK);
    SetProfileWriteHookForTesting(nullptr);
    ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u"登録できませんでした");
    EXPECT_EQ(RegisteredPaths(), (std::vector<std::u16string>{Path(0), Path(1)}));
    EXPECT_EQ(g.envPaths.size(), 2u);
    DestroyWindow(h);
  }
}

TEST_F(EnvDialogsTest, RegisteringTheCurrentSettingsMakesAValidFileAndSwitchesToIt) {
  Register(2, 0);
  // Points entry 1 at USER.INI without creating that file. The name proposed for the new file then
  // carries a number: USER1.INI.
  ASSERT_TRUE(platform::Ok(platform::RegSetString(RegRoot::kLocalMachine, ProfileKey(), u"File1",
                                                  dir.Path() + u"\\USER.INI")));
  LoadEnvironmentLists(&g);
  g.currentFile = Path(0);
  CEnvSaveDlg dlg(host, g, prompt);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvFileTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Caption(h), u"現在の設定を登録");
  EXPECT_EQ(Text(h, 1365), u"現在の設定で環境設定ﾌｧｲﾙを作成し、ﾘｽﾄに追加します。");
  EXPECT_EQ(Text(h, 1388), dir.Path() + u"\\USER1.INI");
  // No entry has this name yet, so it is proposed without a number.
  EXPECT_EQ(Text(h, 1335), u"ﾕｰｻﾞｰ設定");
  ShowAndShoot(h, L"settings_env_save.bmp");
  // A file of that name exists: No keeps the dialog and the file.
  const std::u16string target = dir.Path() + u"\\USER1.INI";
  // Written after the dialog has opened. The proposal is already made, so the clash can only be
  // noticed when OK is pressed.
  ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(target, "old")));
  prompt.answer = false;
  prompt.picture = L"settings_env_save_question.bmp";
  ShowWindow(h, SW_SHOW);
  test::WaitUntilPainted(h);
  Press(h, IDOK);
  ASSERT_TRUE(IsWindow(h));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, u"同じ名前のﾌｧｲﾙがすでに存在します。\n上書きしてよろしいですか？");
  EXPECT_EQ(prompt.shown[0].caption, u"環境設定の新規作成");
  // No ends the attempt before the host is asked to save, so the existing file has not been
  // touched.
  EXPECT_TRUE(host.saved.empty());
  // Yes: the old file goes, the current settings come in with this version's identity.
  prompt.answer = true;
  Press(h, IDOK);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(host.saved, std::vector<std::u16string>{target});
  // Zero means a valid environment file, which the text \"old\" was not.
  EXPECT_EQ(nCheckEnvFile(target), 0);
  // This value is written by FakeHost's save, so finding it shows that the registered file is the
  // one the host produced.
  EXPECT_EQ(platform::GetProfileString(u"入力・変換", u"句読点モード", u"", target), u"0111");
  EXPECT_EQ(RegisteredPaths().back(), target);
  EXPECT_EQ(RegisteredNames().back(), u"ﾕｰｻﾞｰ設定");
  // Unlike registering an existing file, saving the current settings also makes the new file the
  // one being edited.
  EXPECT_EQ(g.currentFile, target);
}

TEST_F(EnvDialogsTest, RegisteringTheCurrentSettingsReportsWhatFailed) {
  struct Case {
    // False makes FakeHost leave a partial file and report failure; no registry write needs to
    // fail in that row.
    bool saveWorks;
    const char16_t* failing;
    std::u16string message;
  } const cases[] = {
      {false, nullptr, u"ﾌｧｲﾙを作成できませんでした"},
      {true, u"Number", u"登録できませんでした"},
      {true, u"Name2", u"登録できませんでした"},
  };
  for (const Case& c : cases) {
    SetUp();
    Register(2, 0);
    host.saveWorks = c.saveWorks;
    CEnvSaveDlg dlg(host, g, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kEnvFileTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    // Taken from the field instead of being spelled out, so the check for leftovers follows
    // whatever name the dialog proposes.
    const std::u16string target = Text(h, 1388);
    if (c.failing != nullptr) {
      SetProfileWriteHookForTesting([&](const std::u16string& name) { return name == c.failing; });
    }
    Press(h, IDOK);
    SetProfileWriteHookForTesting(nullptr);
    ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.message);
    // Nothing is left: no file, no entry, the same settings file in edit.
    EXPECT_FALSE(platform::FileExists(target));
    EXPECT_EQ(RegisteredPaths().size(), 2u);
    EXPECT_EQ(g.currentFile, Path(0));
    DestroyWindow(h);
  }
}

// --- Shared or per-user -----------------------------------------------------------------------

class TestUserEnvDlg : public CUserEnvDlg {
 public:
  using CUserEnvDlg::CUserEnvDlg;
  std::vector<int> modes;

 protected:
  // Takes the place of the modal folder question and answers it like a cancelled one. A switch
  // that can't create its folder therefore ends in failure without waiting for a user.
  bool RunFolderDialog(int mode, std::u16string*) override {
    modes.push_back(mode);
    return false;
  }
};

// The low word of DM_GETDEFID's answer is the control id; the high word holds a flag that would
// spoil the comparison.
LRESULT DefId(HWND h) { return LOWORD(SendMessageW(h, DM_GETDEFID, 0, 0)); }

TEST_F(EnvDialogsTest, ThePerUserChoiceOffersItsCommandOnlyForAChange) {
  Register(2, 0);
  TestUserEnvDlg dlg(host, g, prompt);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kUserEnvTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsDlgButtonChecked(h, 1144));
  EXPECT_FALSE(IsDlgButtonChecked(h, 1145));
  // The marked choice is the state already in force, so there is nothing to execute and Enter may
  // only close the dialog.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 1147)));
  EXPECT_EQ(DefId(h), IDCANCEL);
  ShowAndShoot(h, L"settings_user_env.bmp");
  // CheckDlgButton sets the mark but sends no notification. The Press after it is what makes the
  // dialog look at the choice and update its command and default button.
  CheckDlgButton(h, 1145, BST_CHECKED);
  Press(h, 1145);
  EXPECT_FALSE(IsDlgButtonChecked(h, 1144));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 1147)));
  EXPECT_EQ(DefId(h), 1147);
  // Back at the state in force, so the command has to be switched off again and the default has to
  // return to ｷｬﾝｾﾙ.
  CheckDlgButton(h, 1144, BST_CHECKED);
  Press(h, 1144);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 1147)));
  EXPECT_EQ(DefId(h), IDCANCEL);
  // Enter while "ｷｬﾝｾﾙ" is the default does nothing but close.
  Press(h, IDCANCEL);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dlg.result(), CUserEnvDlg::kNothingDone);
  EXPECT_TRUE(host.saved.empty());
  uint32_t v = 7;
  // SetUp deleted the key, so a successful read would mean that the cancelled dialog had stored a
  // choice.
  EXPECT_FALSE(platform::Ok(platform::RegGetDword(RegRoot::kCurrentUser, ProductKey(), u"UsePrivate", &v)));
}

// --- Help ------------------------------------------------------------------------------------

using test::ExpectHelp;
using test::HelpAnswer;
using test::MenuOf;
using test::PopupOf;
using test::kNoHelp;

TEST_F(EnvDialogsTest, F1AndARightClickOnAControlShowItsTopic) {
  Register(3, 0);
  CEnvAddDlg add(host, g, prompt);
  CEnvSaveDlg save(host, g, prompt);
  TestListDlg list(host, g, prompt);
  CEnvRenameDlg rename(g, 1, prompt);
  const test::ControlHelp rows[] = {
      {&add, kEnvFileTemplate, 1388, 186, 1387, 186},
      {&save, kEnvFileTemplate, 1335, 183, 1387, 184},
      {&list, kEnvListTemplate, 1353, 189, IDOK, 995},
      {&rename, kEnvRenameTemplate, 1335, 190, 1335, 190},
  };
  for (const auto& row : rows) {
    // Names the row in a failure message by its topic, which differs from row to row.
    SCOPED_TRACE(row.f1Topic);
    test::ExpectControlHelp(row, Module());
  }
}

TEST_F(EnvDialogsTest, ThePerUserChoiceOffersHelpOnItsChoicesButNotOnItsFrameOrNote) {
  Register(2, 0);
  TestUserEnvDlg dlg(host, g, prompt);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kUserEnvTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  auto item = [&](int id) { return GetDlgItem(h, id); };
  // GetWindowRect gives screen coordinates, and the two points below are built from them.
  RECT frame, button;
  GetWindowRect(item(1157), &frame);
  GetWindowRect(item(1147), &button);
  // Inside the frame left of the choices, and left of the buttons below the frame: on no
  // control.
  const POINT inFrame = {frame.left + 3, (frame.top + frame.bottom) / 2};
  const POINT belowFrame = {frame.left + 3, (button.top + button.bottom) / 2};
  // The descriptions 1155 and 1156 lead to the same topics as the choices 1144 and 1145: 191 and
  // 192. Frame and note give no help at all, while a click on the bare dialog below the frame
  // still opens the menu, with no control and no topic.
  const struct {
    const char* name;
    std::function<void()> act;
    HelpAnswer want;
  } cases[] = {
      {"F1 on a choice", [&] { test::PressF1On(h, 1144); }, PopupOf(1144, 191)},
      {"F1 on a description", [&] { test::PressF1On(h, 1156); }, PopupOf(1156, 192)},
      {"F1 on the frame", [&] { test::PressF1On(h, 1157); }, kNoHelp},
      {"F1 on the note", [&] { test::PressF1On(h, 1149); }, kNoHelp},
      {"click on a choice", [&] { test::RightClickOn(h, 1145); }, MenuOf(1145, 192)},
      {"click on a description", [&] { test::RightClick(h, h, test::CentreOf(item(1155))); }, MenuOf(1155, 191)},
      {"click inside the frame", [&] { test::RightClick(h, h, inFrame); }, kNoHelp},
      {"click on the note", [&] { test::RightClick(h, h, test::CentreOf(item(1149))); }, kNoHelp},
      {"click on 実行", [&] { test::RightClickOn(h, 1147); }, MenuOf(1147, 116)},
      {"click below the frame", [&] { test::RightClick(h, h, belowFrame); }, MenuOf(0, 0)},
      {"the menu key on a choice", [&] { test::ContextMenuKey(h, item(1144)); }, MenuOf(1144, 191)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The action is passed on without being run, so ExpectHelp decides when it happens and can
    // catch the answer it causes.
    ExpectHelp(h, c.act, c.want);
  }
  DestroyWindow(h);
}

TEST_F(EnvDialogsTest, ExecutingTheSwitchEndsWithZeroOrOneAndItsMessage) {
  Register(2, 0);
  {
    // The three blocks build on each other: this one switches to per-user, the next starts from
    // there and goes back, and the last starts from the shared state again.
    TestUserEnvDlg dlg(host, g, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kUserEnvTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    CheckDlgButton(h, 1145, BST_CHECKED);
    Press(h, 1145);
    Press(h, 1147);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dlg.result(), CUserEnvDlg::kSwitched);
    EXPECT_TRUE(prompt.shown.empty());
    // The counters run on over the whole test, so they are compared only here, after the first
    // switch.
    EXPECT_EQ(host.pushed, 1);
    EXPECT_EQ(host.notified, 1);
    EXPECT_EQ(g.libPerUser, 1);
    EXPECT_TRUE(ProfileListIsPerUser());
    // The per-user list names copies in a folder called after the user under the install folder:
    // entry 0 becomes taro\\ENV0.INI.
    EXPECT_EQ(RegisteredPaths(), (std::vector<std::u16string>{dir.Path() + u"\\taro\\ENV0.INI",
                                                              dir.Path() + u"\\taro\\ENV1.INI"}));
  }
  {
    // Back to shared: the choice starts on 固有環境.
    TestUserEnvDlg dlg(host, g, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kUserEnvTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsDlgButtonChecked(h, 1145));
    CheckDlgButton(h, 1144, BST_CHECKED);
    Press(h, 1144);
    Press(h, 1147);
    EXPECT_EQ(dlg.result(), CUserEnvDlg::kSwitched);
    EXPECT_EQ(g.libPerUser, 0);
    EXPECT_FALSE(ProfileListIsPerUser());
  }
  {
    // No install folder: nowhere for the copies.
    g.installFolder.clear();
    // privateFolder is emptied as well, so neither setting can supply a place for the copies. The
    // folder question is then answered by TestUserEnvDlg with a refusal, and the switch fails.
    g.privateFolder.clear();
    TestUserEnvDlg dlg(host, g, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kUserEnvTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    ShowWindow(h, SW_SHOW);
    test::WaitUntilPainted(h);
    prompt.picture = L"settings_user_env_message.bmp";
    CheckDlgButton(h, 1145, BST_CHECKED);
    Press(h, 1145);
    Press(h, 1147);
    EXPECT_EQ(dlg.result(), CUserEnvDlg::kFailed);
    // Also proves that switching back to shared was silent, since the records were not cleared
    // between the blocks.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, u"ﾕｰｻﾞｰ別の設定");
    EXPECT_EQ(prompt.shown[0].text, u"固有環境の作成ができませんでした");
  }
}

TEST_F(EnvDialogsTest, TheFolderQuestionTakesOnlyAnAbsolutePath) {
  struct Case {
    int mode;
    std::u16string text;
  } const modes[] = {
      {0, u"下記のﾕｰｻﾞｰ固有ﾌｫﾙﾀﾞを作成できませんでした。\n別のﾌｫﾙﾀﾞを指定してください。"},
      {1, u"ﾕｰｻﾞｰ固有ﾌｫﾙﾀﾞを指定してください。"},
  };
  for (const Case& c : modes) {
    // Goes in as the proposed text and comes out as the answer, so it is followed through every
    // refusal below.
    std::u16string folder = u"C:\\OVRA\\taro";
    CUserFolderDlg dlg(c.mode, &folder, prompt);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kUserFolderTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Text(h, 1151), c.text);
    EXPECT_EQ(Text(h, 1150), folder);
    if (c.mode == 0) {
      ShowAndShoot(h, L"settings_user_folder.bmp");
      prompt.picture = L"settings_user_folder_message.bmp";
    }
    // Three ways of not being absolute: a relative path, a path without a drive, and a drive
    // without a root. The last two depend on the current drive or its current folder.
    for (const std::u16string& bad : {std::u16string(u"OVRA\\taro"), std::u16string(u"\\OVRA"), std::u16string(u"C:OVRA")}) {
      prompt.shown.clear();
      SetText(h, 1150, bad);
      Press(h, IDOK);
      ASSERT_TRUE(IsWindow(h));
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].text, u"絶対ﾊﾟｽで指定してください");
      EXPECT_EQ(prompt.shown[0].caption, u"ﾕｰｻﾞｰ固有ﾌｫﾙﾀﾞの指定");
      // The caller's string changes only with an accepted answer.
      EXPECT_EQ(folder, u"C:\\OVRA\\taro");
    }
    // A network path has no drive letter and still counts as absolute.
    SetText(h, 1150, u"\\\\server\\share\\taro");
    Press(h, IDOK);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(folder, u"\\\\server\\share\\taro");
  }
}

// The clicks waiting for the first dialog the owner shows.
struct OwnedClicks {
  // A timer callback gets no pointer to data of its own, so the request is kept in one global.
  // Only one ClickInDialog can therefore be under way at a time.
  HWND owner;
  std::vector<int> buttons;
  DWORD start;
  bool clicked;
} g_clicks;

// Looks for the dialog from a timer that the dialog's own loop serves: once it shows, its
// initialisation is over and it takes clicks.
void CALLBACK ClickTick(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = test::FindOwnedDialog(GetCurrentThreadId(), g_clicks.owner);
  if (box == nullptr) {
    // Gives up after ten seconds. The unsigned difference stays right even when the tick count
    // wraps around in between.
    if (GetTickCount() - g_clicks.start > 10000) KillTimer(nullptr, id);
    return;
  }
  // The timer goes before the first click. A click whose handler runs a message loop would
  // otherwise let this function fire again and click twice.
  KillTimer(nullptr, id);
  g_clicks.clicked = true;
  // SendMessage returns once a click is handled, so a choice has taken effect before the command
  // button after it is clicked.
  for (int button : g_clicks.buttons) SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
}

// Runs show(), which opens a dialog owned by `owner` and waits for it, and clicks its buttons
// one after another once it shows.
void ClickInDialog(HWND owner, std::vector<int> buttons, const std::function<void()>& show) {
  g_clicks = OwnedClicks{owner, std::move(buttons), GetTickCount(), false};
  // Without a window the given id is ignored and the system picks one, so the returned id is the
  // one to keep. Ticks arrive only while show() runs a message loop.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, ClickTick);
  show();
  // Usually ClickTick has already stopped the timer and this call merely fails. It matters when
  // show() returns without any dialog, as the timer would otherwise run on into later tests.
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_clicks.clicked) << "no dialog showed";
}

TEST_F(EnvDialogsTest, TheSettingsDialogEndsAfterAPerUserSwitchOnly) {
  Register(2, 0);
  HWND owner = CreateWindowW(L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             Module(), nullptr);
  ASSERT_NE(owner, nullptr);
  // Cancel: nothing switched, the settings dialog stays.
  ClickInDialog(owner, {IDCANCEL}, [&] { EXPECT_TRUE(RunEnvironmentCommand(0x20, owner, host, g, prompt)); });
  EXPECT_EQ(host.ended, 0);
  EXPECT_EQ(g.libPerUser, 0);
  // 固有環境 and 実行: switched, and the settings dialog ends.
  ClickInDialog(owner, {1145, 1147}, [&] { EXPECT_TRUE(RunEnvironmentCommand(0x20, owner, host, g, prompt)); });
  EXPECT_EQ(host.ended, 1);
  EXPECT_EQ(g.libPerUser, 1);
  EXPECT_EQ(host.pushed, 1);
  // A registration refills the combo.
  ClickInDialog(owner, {IDOK}, [&] { EXPECT_TRUE(RunEnvironmentCommand(64, owner, host, g, prompt)); });
  EXPECT_EQ(host.refreshed, 1);
  // OK accepts the proposed name and file, so command 64 ends in exactly one save through the
  // host.
  EXPECT_EQ(host.saved.size(), 1u);
  // A command that belongs to none of these dialogs is left to the caller, without opening
  // anything.
  EXPECT_FALSE(RunEnvironmentCommand(112, owner, host, g, prompt));
  DestroyWindow(owner);
}

// --- What the user reads: every caption and item whole, nothing overlapping ---------------

using test::ExpectCaptionsFit;
using test::ExpectNothingOverlaps;

TEST_F(EnvDialogsTest, EveryCaptionFitsItsControlAndNothingOverlaps) {
  Register(3, 0);
  CEnvAddDlg add(host, g, prompt);
  CEnvSaveDlg save(host, g, prompt);
  TestListDlg list(host, g, prompt);
  CEnvRenameDlg rename(g, 1, prompt);
  TestUserEnvDlg user(host, g, prompt);
  std::u16string folder = u"C:\\OVRA\\taro";
  // Both modes are laid out separately because their texts differ in length: two lines when the
  // folder could not be made, one when it is only asked for.
  CUserFolderDlg folderMissing(0, &folder, prompt), folderNeeded(1, &folder, prompt);
  const struct {
    const char* name;
    wui::CWuiDialog* dialog;
    // The number of captions passed to ExpectCaptionsFit for this dialog. It has to be adjusted
    // when a template gains or loses a text.
    int templateId, captions;
  } cases[] = {
      {"register a file", &add, kEnvFileTemplate, 6},
      {"register the current settings", &save, kEnvFileTemplate, 6},
      {"list", &list, kEnvListTemplate, 6},
      {"rename", &rename, kEnvRenameTemplate, 4},
      {"per-user", &user, kUserEnvTemplate, 8},
      {"folder not made", &folderMissing, kUserFolderTemplate, 3},
      {"folder needed", &folderNeeded, kUserFolderTemplate, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = c.dialog->Create(Module(), MAKEINTRESOURCEW(c.templateId), nullptr);
    ASSERT_NE(h, nullptr);
    ExpectCaptionsFit(h, c.captions);
    ExpectNothingOverlaps(h);
    DestroyWindow(h);
  }
}

}  // namespace
}  // namespace ovra::settings
