// The two conversion dialogs under Windows, driven with fake hosts: what they propose, what
// they hand to the conversion routines, what a refusal or a failing host leaves, and whether
// every caption fits its control. Pictures of both dialogs and of a message box go into the
// build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
// The profile writer of platform/, not the system's.
#undef WriteProfileString

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/key_model.h"
#include "tools/settings/style_file.h"
#include "tools/settings/tests/old_files.h"
#include "tools/settings/win32/convert_dialogs.h"
#include "tools/settings/win32/tests/dialog_driver.h"

namespace ovra::settings {
namespace {

namespace fx = fixtures;

// The pointer belongs to the string and is valid only while that string lives unchanged; for a
// temporary, that means until the end of the full expression. The cast relies on wchar_t being 16
// bits wide on Windows.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

using test::Press;
using test::SetText;
using test::Text;


// Loads the file again on each call, so it sees what is on disk at that moment. A missing key
// gives nullopt and a key with an empty value gives an empty string, which lets the tests tell a
// value not converted from one left blank.
std::optional<std::u16string> Get(const std::u16string& file, const char16_t* section, const char16_t* key) {
  platform::ProfileDocument doc;
  doc.Load(file);
  std::u16string v;
  if (!doc.GetString(section, key, &v)) return std::nullopt;
  return v;
}

// Shows a dialog made modeless and keeps its picture.
void ShowAndShoot(HWND dialog, const wchar_t* name) {
  // The name is passed with its .bmp ending, as nothing is added here.
  EXPECT_TRUE(test::ShowAndSavePicture(dialog, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name));
}

// One message as the dialog handed it to its host. Questions are kept in the same form with
// warning set to false.
struct Shown {
  std::u16string caption, text;
  bool warning;
};

// A real message box owned by the dialog: a watcher keeps its picture and closes it.
void ShowRealBox(HWND owner, const std::u16string& caption, const std::u16string& text, bool warning,
                 const wchar_t* picture) {
  test::WithOwnedMessageBox(owner, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + picture, IDOK,
                            [&] { ShowConvertMessage(owner, caption, text, warning); });
}

// Stands for the user in the file dialog. An empty answer means the user cancelled: Browse returns
// false and leaves the output untouched. The title and filter are recorded in both cases.
class FakeBrowser : public PathBrowser {
 public:
  std::u16string answer;
  std::u16string title, filter;
  bool Browse(HWND, const std::u16string& t, const std::u16string& f, const std::u16string&,
              std::u16string* chosen) override {
    title = t;
    filter = f;
    if (answer.empty()) return false;
    *chosen = answer;
    return true;
  }
};

// No version has a registered file here, so what the dialog detects depends on the layouts a test
// puts in the list.
class FakeLayouts : public ImeLayoutQuery {
 public:
  std::vector<std::u16string> layouts;
  std::u16string ImeFileOfVersion(int) override { return u""; }
  std::vector<std::u16string> KeyboardLayoutImeFiles() override { return layouts; }
};

// The messages a dialog shows through its host, and the answer to its questions.
struct MessageLog {
  HWND owner = nullptr;
  const wchar_t* picture = nullptr;  // when set, the first message is shown in a real box
  std::vector<Shown> shown;
  bool answer = true;
  void Note(const std::u16string& caption, const std::u16string& text, bool warning) {
    // Recorded before the real box opens, so the entry is there whatever happens while the box is
    // up.
    shown.push_back({caption, text, warning});
    if (picture != nullptr) {
      ShowRealBox(owner, caption, text, warning, picture);
      // Cleared after the first box, so later messages are only recorded and cannot stop the test
      // with a box that nobody closes.
      picture = nullptr;
    }
  }
  bool NoteQuestion(const std::u16string& caption, const std::u16string& text) {
    shown.push_back({caption, text, false});
    return answer;
  }
};

// Succeeds at everything unless a test clears one of the three flags, and records the files it was
// asked to save and to add. Questions get yes by default, through the answer of MessageLog.
class FakePropHost : public PropConvertHost, public MessageLog {
 public:
  std::vector<std::u16string> added, saved;
  bool save = true, addProfile = true, setName = true;
  void Show(const std::u16string& caption, const std::u16string& text, bool warning) override {
    Note(caption, text, warning);
  }
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override {
    return NoteQuestion(caption, text);
  }
  std::vector<RegisteredEnv> Environments() override { return {}; }
  // One fixed name counts as taken, so a test provokes the refusal of an existing name by entering
  // exactly this one.
  bool bStyleNameExists(const std::u16string& name) override { return name == u"既存"; }
  bool bSaveCurrentAs(const std::u16string& file) override {
    saved.push_back(file);
    // Leaves a small version-13 settings file for the conversion to write into, with a single
    // value of its own. It is written even when save is false; the failure is told by the return
    // value alone.
    fx::WriteOldSettings(file, 13, {{u"句読点モード", u"0101"}});
    return save;
  }
  bool bAddProfile(const std::u16string&) override { return addProfile; }
  bool bSetProfileName(const std::u16string&, const std::u16string&) override { return setName; }
  void AddEnvironment(const std::u16string& file, const std::u16string&) override { added.push_back(file); }
};

// Reports three listed styles unless a test sets count; at 30 the list counts as full.
class FakeStyleHost : public StyleConvertHost, public MessageLog {
 public:
  int count = 3;
  void Show(const std::u16string& caption, const std::u16string& text, bool warning) override {
    Note(caption, text, warning);
  }
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override {
    return NoteQuestion(caption, text);
  }
  bool bStyleNameExists(const std::u16string& name) override { return name == u"既存"; }
  int nStyleCount() override { return count; }
};

// Writes the bytes as given, without a byte order mark or conversion, and replaces an existing
// file. The function returns void because ASSERT_NE leaves it with a plain return.
void WriteRaw(const std::u16string& path, const std::string& text) {
  HANDLE f = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
  // The file was opened with no sharing, so it has to be closed before the dialog can read it.
  CloseHandle(f);
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// --- The property conversion ------------------------------------------------------------------

// An older version's settings detected through version 9's keyboard layout, its file in the
// Windows folder, the new files proposed in the folder of this version.
struct PropFixture {
  // Declared first and so destroyed last, after the members that were set up with paths inside it.
  platform_test::TempDir dir;
  COldEnvInfo oldEnv;
  FakeLayouts layouts;
  FakePropHost host;
  FakeBrowser browser;
  std::u16string source;
  PropFixture() {
    source = dir.File("OVRA9W.INI");
    fx::WriteOldSettings(source, 9, {{u"漢字変換モード", u"単文節"}});
    // The layout's file name and the file name of the source both carry version 9. Emptying this
    // list is what makes the dialog propose nothing.
    layouts.layouts = {u"ovra9w$$.dll"};
  }
  // Both folders are the same temporary one, so the old file is found there and the new ones are
  // proposed beside it.
  PropConvertFolders Folders() const { return {dir.Path(), dir.Path()}; }
};

TEST(PropertyConvertDialogTest, OpensWithTheDetectedVersionsProposals) {
  PropFixture f;
  CPropertyConvertDlg dlg(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Text(h, 1003), f.source);
  EXPECT_EQ(Text(h, 1005), u"OVRA9設定");
  // The new files are proposed under fixed names in the fixture's folder, while the settings name
  // and the style name are formed from the detected version, 9.
  EXPECT_EQ(Text(h, 1004), f.dir.File("USER.INI"));
  EXPECT_EQ(Text(h, 1007), f.dir.File("USER.STY"));
  EXPECT_EQ(Text(h, 1515), u"OVRA9");
  EXPECT_TRUE(IsDlgButtonChecked(h, 1512));
  EXPECT_FALSE(IsDlgButtonChecked(h, 1513));
  // The style of a source older than version 12 cannot be converted here.
  for (int id : {1513, 1009, 1007, 1008}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
  ShowAndShoot(h, L"settings_prop_convert.bmp");

  // The source changes: a version-12 settings file offers its style.
  const std::u16string v12 = f.dir.File("V12.INI");
  // The file has to exist before its path is entered, because the dialog reads the version from it
  // as soon as the field changes.
  fx::WriteOldSettings(v12, 12, {});
  SetText(h, 1003, v12);
  EXPECT_EQ(Text(h, 1515), u"OVRA12");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 1513)));
  // Offering the style is not yet choosing it: the file field stays disabled until 1513 is
  // checked.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 1007)));
  CheckDlgButton(h, 1513, BST_CHECKED);
  // CheckDlgButton sets the mark without sending a command, so this press is what makes the dialog
  // enable the style fields.
  Press(h, 1513);
  for (int id : {1009, 1007, 1008}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, id))) << id;
  // A path to no file gives no version, and the style fields are disabled again although 1513 was
  // checked a moment ago.
  SetText(h, 1003, f.dir.File("NONE.INI"));
  EXPECT_EQ(Text(h, 1515), u"(不明)");
  for (int id : {1513, 1009, 1007, 1008}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
  DestroyWindow(h);

  // Nothing detected: nothing proposed.
  f.layouts.layouts.clear();
  CPropertyConvertDlg none(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
  h = none.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  for (int id : {1003, 1004, 1005, 1007, 1009}) EXPECT_EQ(Text(h, id), u"") << id;
  DestroyWindow(h);
}

TEST(PropertyConvertDialogTest, BrowsingFillsTheFieldsWithTheirOwnTitles) {
  struct Case {
    int command;  // a button, or a command of the source menu
    int field;
    std::u16string title;
  } const cases[] = {
      {32799, 1003, u"変換元INIﾌｧｲﾙの参照"},
      {1006, 1004, u"環境設定ﾌｧｲﾙの参照"},
      {1008, 1007, u"ｽﾀｲﾙﾌｧｲﾙの参照"},
  };
  for (const Case& c : cases) {
    PropFixture f;
    const std::u16string chosen = f.dir.File("CHOSEN.INI");
    fx::WriteOldSettings(chosen, 11, {});
    // The two trailing spaces are expected to be gone from the field, so the dialog has to trim
    // what the browser returns.
    f.browser.answer = chosen + u"  ";
    CPropertyConvertDlg dlg(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    if (c.command == 32799) {
      // A menu command has 0 in the high word and no control handle, unlike the press of a button.
      SendMessageW(h, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    } else {
      Press(h, c.command);
    }
    EXPECT_EQ(f.browser.title, c.title) << c.command;
    EXPECT_EQ(Text(h, c.field), chosen) << c.command;
    // A newly chosen source is also examined at once: its version 11 shows in 1515. The other two
    // fields name files to be written and have no such effect.
    if (c.field == 1003) {
      EXPECT_EQ(Text(h, 1515), u"OVRA11");
    }
    DestroyWindow(h);
  }
}

TEST(PropertyConvertDialogTest, RunsTheConversionWithTheFieldsAndEndsWithTheSwitch) {
  PropFixture f;
  CPropertyConvertDlg dlg(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  const std::u16string destination = f.dir.File("MIGRATED.INI");
  // Replaces the proposed USER.INI, so the checks on the host show that the field's text is used
  // and not the proposal.
  SetText(h, 1004, destination);
  SetText(h, 1005, u"移行した設定");
  Press(h, IDOK);
  // The dialog destroys its own window when it ends, so the outcome is read from the object and
  // not from the controls.
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_TRUE(f.host.shown.empty());
  ASSERT_EQ(f.host.saved, std::vector<std::u16string>{destination});
  EXPECT_EQ(f.host.added, std::vector<std::u16string>{destination});
  // The version-9 value went through the migration table.
  EXPECT_EQ(Get(destination, u"入力・変換", u"漢字変換モード"), u"連文節");

  // Without 入力・変換 the section is reset to the defaults instead.
  PropFixture g;
  CPropertyConvertDlg defaults(g.host, g.oldEnv, g.layouts, g.Folders(), g.browser);
  h = defaults.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  // The source is version 9, so its style is not on offer either; with 1512 cleared nothing is
  // left to convert.
  CheckDlgButton(h, 1512, BST_UNCHECKED);
  // Nothing chosen to convert is refused first.
  Press(h, IDOK);
  ASSERT_TRUE(IsWindow(h));
  ASSERT_EQ(g.host.shown.size(), 1u);
  EXPECT_EQ(g.host.shown[0].text, u"変換対象が設定されていません");
  // The focus shows the user which control the message is about. GetFocus can tell because the
  // dialog belongs to the test's own thread.
  EXPECT_EQ(GetFocus(), GetDlgItem(h, 1512));
  DestroyWindow(h);
}

TEST(PropertyConvertDialogTest, AVersion12SourceBringsItsStyleUnderTheNamesGiven) {
  PropFixture f;
  const std::u16string oldStyle = f.dir.File("OLD.STY");
  KEYASSIGNIMAGE keys;
  GetDefaultKeyTable(&keys);
  // The default key table is formatted as a style file stores it; the old style needs valid
  // contents to pass as a version-12 source.
  fx::WriteOldStyle(oldStyle, 12, {{u"キー", platform::cp932::ToUtf16(FormatKeyValue(keys))}});
  const std::u16string v12 = f.dir.File("V12.INI");
  fx::WriteOldSettings(v12, 12, {});
  platform::WriteProfileString(u"スタイル", u"{DD8DBB8C-CC82-5883-835E-8343838B0000}", u"旧スタイル", v12);
  // An entry of the style list is the name, a comma and the path. Both entries carry the name
  // 旧スタイル, which connects the settings to OLD.STY.
  platform::WriteProfileString(u"スタイル", u"スタイル１", (u"旧スタイル," + oldStyle).c_str(), v12);
  CPropertyConvertDlg dlg(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  SetText(h, 1003, v12);
  CheckDlgButton(h, 1513, BST_CHECKED);
  Press(h, 1513);
  // The name already in the list of the settings in force is refused first.
  SetText(h, 1009, u"既存");
  Press(h, IDOK);
  ASSERT_TRUE(IsWindow(h));
  ASSERT_EQ(f.host.shown.size(), 1u);
  EXPECT_EQ(f.host.shown[0].text, u"既存のｽﾀｲﾙ名は設定できません");
  EXPECT_EQ(GetFocus(), GetDlgItem(h, 1009));
  const std::u16string styleFile = f.dir.File("MINE.STY");
  SetText(h, 1009, u"移行したｽﾀｲﾙ");
  SetText(h, 1007, styleFile);
  // Read before OK is pressed, because the window and its fields are gone afterwards.
  const std::u16string destination = Text(h, 1004);
  Press(h, IDOK);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_TRUE(bIsStyleFile(styleFile));
  // The new settings list the converted style in the same form of name, comma and path, but with
  // the name and file entered here and not those of the source.
  EXPECT_EQ(Get(destination, u"スタイル", u"スタイル１"), u"移行したｽﾀｲﾙ," + styleFile);
}

TEST(PropertyConvertDialogTest, AFailingHostEndsWithTheMessageAndWithoutTheSwitch) {
  // Each case lets one host call fail and the others succeed. A failed save has its own message; a
  // failure of either profile call gives the same one.
  struct Case {
    bool save, addProfile, setName;
    std::u16string message;
  } const cases[] = {
      {false, true, true, u"ﾌｧｲﾙを作成できませんでした"},
      {true, false, true, u"登録できませんでした"},
      {true, true, false, u"登録できませんでした"},
  };
  for (const Case& c : cases) {
    PropFixture f;
    f.host.save = c.save;
    f.host.addProfile = c.addProfile;
    f.host.setName = c.setName;
    CPropertyConvertDlg dlg(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    Press(h, IDOK);
    EXPECT_FALSE(IsWindow(h)) << c.message.size();
    // The window closes here too, so the result is what tells a failure from a success: IDCANCEL,
    // and no environment added.
    EXPECT_EQ(dlg.result(), IDCANCEL);
    // Stops the test if nothing was shown, since back() on an empty vector is undefined.
    ASSERT_FALSE(f.host.shown.empty());
    EXPECT_EQ(f.host.shown.back().text, c.message);
    EXPECT_EQ(f.host.shown.back().caption, u"ﾌﾟﾛﾊﾟﾃｨｺﾝﾊﾞｰﾄ");
    EXPECT_TRUE(f.host.added.empty());
  }
}

TEST(PropertyConvertDialogTest, ARefusedSourceShowsItsMessageAndKeepsTheDialog) {
  PropFixture f;
  const std::u16string v13 = f.dir.File("OVRA13W.INI");
  fx::WriteOldSettings(v13, 13, {});
  // The first source exists and is readable but already has the current version; the second is
  // empty; the third names a file that is not there. The three are told apart by their messages.
  struct Case {
    std::u16string source;
    std::u16string message;
    bool warning;
  } const cases[] = {
      {v13, u"OVRA13の環境設定ﾌｧｲﾙは変換できません", false},
      {u"", u"変換元環境設定ﾌｧｲﾙ名を入力してください", false},
      {f.dir.File("NONE.INI"), u"変換元環境設定ﾌｧｲﾙは存在しません", false},
  };
  bool first = true;
  for (const Case& c : cases) {
    // A new host for each case, so the count of one message below covers this case alone.
    FakePropHost host;
    CPropertyConvertDlg dlg(host, f.oldEnv, f.layouts, f.Folders(), f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    // The first case also shows its message in a real box. The window has to be visible and
    // painted before that, and the host needs its handle as the box's owner.
    if (first) {
      ShowWindow(h, SW_SHOW);
      test::WaitUntilPainted(h);
      host.owner = h;
      host.picture = L"settings_prop_convert_message.bmp";
      first = false;
    }
    SetText(h, 1003, c.source);
    Press(h, IDOK);
    ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, c.message);
    EXPECT_EQ(host.shown[0].warning, c.warning);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, 1003));
    // The refusal comes before the host is asked to save, so a bad source leaves no new file.
    EXPECT_TRUE(host.saved.empty());
    DestroyWindow(h);
  }
}

// --- The style conversion ---------------------------------------------------------------------

struct StyleFixture {
  platform_test::TempDir dir;
  FakeStyleHost host;
  FakeBrowser browser;
  // The three places the dialog is given all lead to the one temporary folder, which keeps files
  // of the real Windows folder out of the result.
  StyleConvertPlaces places;
  StyleFixture() {
    places.windowsFolder = dir.Path();
    places.currentFolder = dir.Path();
    places.installFolder = dir.Path();
  }
};

// A version-10 style with a key table and colours, no romaji.
std::u16string WriteV10Style(const platform_test::TempDir& dir) {
  const std::u16string path = dir.File("OLD10.STY");
  const std::string keys = fx::FunctionKeyTable({{34, {0x0141}}});
  std::u16string colours;
  // Builds 41 groups of 14 characters, 574 in all; a group is twice a digit and six hex digits,
  // here 0 00FFFF and 0 FF0000.
  for (int i = 0; i < 41; ++i) colours += u"000FFFF0FF0000";
  // Each byte of the key text becomes one UTF-16 unit, which is correct only as long as the text
  // is plain ASCII.
  fx::WriteOldStyle(path, 10, {{u"キー", std::u16string(keys.begin(), keys.end())},
                               {u"表示色", colours},
                               {u"ユーザ定義色", u"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}});
  return path;
}

TEST(StyleConvertDialogTest, OpensWithTheGuessedSourceAndEveryKind) {
  StyleFixture f;
  // Written before the dialog is created, because the source is looked for while it opens. The
  // version in this file also gives the proposed name and the file USROVRA8.STY.
  const std::u16string v8 = f.dir.File("OVRA8W.INI");
  fx::WriteOldStyle(v8, 8, {{u"表示色", u"0000000000000000000000000000000000000000000000000000000000000000"}});
  CStyleConvertDlg dlg(f.host, f.places, f.browser);
  HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kStyleConvertTemplate), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Text(h, 2305), v8);
  EXPECT_EQ(Text(h, 2302), u"ﾕｰｻﾞｰOVRA8");
  EXPECT_EQ(Text(h, 2303), f.dir.Path() + u"\\USROVRA8.STY");
  for (int id : {1007, 1008, 1009}) EXPECT_TRUE(IsDlgButtonChecked(h, id)) << id;
  ShowAndShoot(h, L"settings_style_convert.bmp");
  DestroyWindow(h);
}

TEST(StyleConvertDialogTest, RunsTheChosenKindsAndEndsWithTheStyle) {
  StyleFixture f;
  const std::u16string source = WriteV10Style(f.dir);
  struct Case {
    bool keys, romaji, colours;
    int listCount;
    std::u16string message;  // the last one shown, empty for none
  } const cases[] = {
      {true, false, true, 3, u""},
      {true, true, false, 3, u"変換元のｽﾀｲﾙにﾛｰﾏ字の記述が\nありません"},
      {false, false, true, 30, u"これ以上登録できません。\nｽﾀｲﾙ一覧に登録できるｽﾀｲﾙは30個までです。\nｽﾀｲﾙﾌｧｲﾙのみ作成します。"},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakeStyleHost host;
    host.count = c.listCount;
    CStyleConvertDlg dlg(host, f.places, f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kStyleConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    // Each case writes its own file, NEW0.STY to NEW2.STY, so a value left by an earlier case
    // cannot satisfy a later check. The number has gone up by the time it is printed, so failures
    // count from 1.
    const std::u16string destination = f.dir.File(("NEW" + std::to_string(n++) + ".STY").c_str());
    SetText(h, 2305, source);
    SetText(h, 2302, u"変換したｽﾀｲﾙ");
    SetText(h, 2303, destination);
    // The dialog opens with the three kinds checked, so the unwanted ones have to be cleared
    // explicitly.
    CheckDlgButton(h, 1007, c.keys ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(h, 1008, c.romaji ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(h, 1009, c.colours ? BST_CHECKED : BST_UNCHECKED);
    Press(h, 1116);
    EXPECT_FALSE(IsWindow(h)) << n;
    EXPECT_EQ(dlg.result(), IDOK) << n;
    EXPECT_TRUE(dlg.converted()) << n;
    // The limit itself counts as full: with 3 styles the new one is listed, with 30 it is not.
    EXPECT_EQ(dlg.listed(), c.listCount < 30) << n;
    EXPECT_EQ(dlg.request().name, u"変換したｽﾀｲﾙ");
    EXPECT_EQ(host.shown.empty() ? u"" : host.shown.back().text, c.message) << n;
    EXPECT_TRUE(bIsStyleFile(destination)) << n;
    // A kind that was not chosen must leave no key at all, not an empty one; Get returning nullopt
    // makes that difference visible.
    EXPECT_EQ(Get(destination, u"カスタマイズ", u"キー").has_value(), c.keys) << n;
    EXPECT_EQ(Get(destination, u"カスタマイズ", u"表示色").has_value(), c.colours) << n;
    // Absent in each case: either it was not chosen or the source has none.
    EXPECT_FALSE(Get(destination, u"カスタマイズ", u"ローマ字").has_value()) << n;
  }
}

TEST(StyleConvertDialogTest, ARefusedSourceOrAFailedWriteKeepsTheDialogWithItsMessage) {
  StyleFixture f;
  const std::u16string source = WriteV10Style(f.dir);
  const std::u16string plain = f.dir.File("PLAIN.STY");
  // A readable profile file without the marks of a style, so the refusal comes from its contents
  // and not from a missing file.
  WriteRaw(plain, "[その他]\r\nx=1\r\n");
  struct Case {
    std::u16string source, name, destination;
    std::u16string message;
    int focus;
  } const cases[] = {
      {plain, u"新", f.dir.File("A.STY"), u"ｽﾀｲﾙﾌｧｲﾙではありません", 2305},
      {u"", u"新", f.dir.File("A.STY"), u"ｽﾀｲﾙﾌｧｲﾙ名を入力してください", 2305},
      {source, u"既存", f.dir.File("A.STY"), u"既存のｽﾀｲﾙ名は設定できません", 2302},
      {source, u"", f.dir.File("A.STY"), u"ｽﾀｲﾙ名を入力してください", 2302},
      // The destination's folder does not exist.
      {source, u"新", f.dir.File("GONE") + u"\\A.STY", u"OVRA13ｽﾀｲﾙのﾌｧｲﾙ名が不適切です", 2303},
  };
  bool first = true;
  for (const Case& c : cases) {
    FakeStyleHost host;
    CStyleConvertDlg dlg(host, f.places, f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kStyleConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    if (first) {
      ShowWindow(h, SW_SHOW);
      test::WaitUntilPainted(h);
      host.owner = h;
      host.picture = L"settings_style_convert_message.bmp";
      first = false;
    }
    SetText(h, 2305, c.source);
    SetText(h, 2302, c.name);
    SetText(h, 2303, c.destination);
    Press(h, 1116);
    ASSERT_TRUE(IsWindow(h)) << c.focus;
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().text, c.message);
    EXPECT_EQ(host.shown.back().caption, u"ｽﾀｲﾙｺﾝﾊﾞｰﾄ");
    // These refusals arrive as warnings, whereas those of the property conversion come without the
    // flag.
    EXPECT_TRUE(host.shown.back().warning);
    if (c.focus != 0) {
      EXPECT_EQ(GetFocus(), GetDlgItem(h, c.focus)) << c.focus;
    }
    EXPECT_FALSE(dlg.converted());
    // The dialog is still working after the refusal, and Cancel ends it in the normal way with
    // IDCANCEL.
    Press(h, IDCANCEL);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dlg.result(), IDCANCEL);
  }
}

// --- What the user reads: every caption and item whole, nothing overlapping ---------------

using test::ExpectCaptionsFit;
using test::ExpectNothingOverlaps;

TEST(ConvertDialogsTextTest, EveryCaptionFitsItsControlAndNothingOverlaps) {
  {
    // The inner blocks end the first fixture and its trace before the second dialog is made, so a
    // failure is reported under the right dialog.
    PropFixture f;
    const std::u16string v12 = f.dir.File("V12.INI");
    fx::WriteOldSettings(v12, 12, {});
    CPropertyConvertDlg dlg(f.host, f.oldEnv, f.layouts, f.Folders(), f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kPropConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    SetText(h, 1003, v12);
    // This control's text is filled in here, so the fit is measured with a realistic name and not
    // with an empty control.
    SetText(h, 1537, u"ﾏｲ設定(OVRA12)");
    SCOPED_TRACE("property conversion");
    ExpectCaptionsFit(h, 11);
    ExpectNothingOverlaps(h);
    DestroyWindow(h);
  }
  {
    StyleFixture f;
    CStyleConvertDlg dlg(f.host, f.places, f.browser);
    HWND h = dlg.Create(Module(), MAKEINTRESOURCEW(kStyleConvertTemplate), nullptr);
    ASSERT_NE(h, nullptr);
    SCOPED_TRACE("style conversion");
    ExpectCaptionsFit(h, 11);
    ExpectNothingOverlaps(h);
    DestroyWindow(h);
  }
}

}  // namespace
}  // namespace ovra::settings
